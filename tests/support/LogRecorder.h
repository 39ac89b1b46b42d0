#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <mutex>

// Every message of one logging category (such as "quarveline.metafile") while it lives, from any
// thread; other categories go on to the handler that was there before.
class LogRecorder {
 public:
  explicit LogRecorder(const char* category) {
    Category() = category;
    {
      std::lock_guard lock(Mutex());
      Messages().clear();
    }
    Previous() = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (qstrcmp(context.category, Category()) == 0) {
            std::lock_guard held(Mutex());
            Messages().append(text);
          } else if (Previous()) {
            Previous()(type, context, text);
          }
        });
  }
  ~LogRecorder() { qInstallMessageHandler(Previous()); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  QStringList messages() const {
    std::lock_guard lock(Mutex());
    return Messages();
  }
  // True when a message holds each part, the parts in this order.
  bool saidInOrder(const QStringList& parts) const {
    const QStringList said = messages();
    qsizetype at = 0;
    for (const QString& part : parts) {
      while (at < said.size() && !said[at].contains(part)) ++at;
      if (at++ >= said.size()) return false;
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
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
  }
};
