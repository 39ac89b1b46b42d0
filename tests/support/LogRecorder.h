#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Every message of one logging category (such as "quarveline.metafile") while it lives; other
// categories go on to the handler that was there before.
class LogRecorder {
 public:
  explicit LogRecorder(const char* category) {
    Category() = category;
    Messages().clear();
    Previous() = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (qstrcmp(context.category, Category()) == 0)
            Messages().append(text);
          else if (Previous())
            Previous()(type, context, text);
        });
  }
  ~LogRecorder() { qInstallMessageHandler(Previous()); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  const QStringList& messages() const { return Messages(); }
  // True when a message holds each part, the parts in this order.
  bool saidInOrder(const QStringList& parts) const {
    qsizetype at = 0;
    for (const QString& part : parts) {
      while (at < Messages().size() && !Messages()[at].contains(part)) ++at;
      if (at++ >= Messages().size()) return false;
    }
    return true;
  }

 private:
  static const char*& Category() {
    static const char* category = nullptr;
    return category;
  }
  static QStringList& Messages() {
    static QStringList messages;
    return messages;
  }
  static QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
  }
};
