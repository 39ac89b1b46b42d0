#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QTimeZone>
#include <optional>

namespace {
// The local time without the C library's, which looks at /etc/localtime on every call (ten times
// a second for the title): the zone is read once, and again when the system's zone changes.
class SystemClock final : public Clock {
 public:
  QDateTime Now() const override {
    if (!zone_) Load();
    return QDateTime::currentDateTimeUtc().toTimeZone(*zone_);
  }

 private:
  void Load() const {
    zone_ = QTimeZone::systemTimeZone();
    if (watcher_ || !QCoreApplication::instance()) return;
    // A new zone replaces the link in /etc: the folder is watched, not the file it named. The
    // watcher goes with the application.
    watcher_ =
        new QFileSystemWatcher(QStringList{QStringLiteral("/etc")}, QCoreApplication::instance());
    QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, watcher_,
                     [this] { zone_.reset(); });
    QObject::connect(watcher_, &QObject::destroyed, [this] {
      watcher_ = nullptr;
      zone_.reset();
    });
  }

  mutable std::optional<QTimeZone> zone_;
  mutable QFileSystemWatcher* watcher_ = nullptr;
};
SystemClock g_system;
Clock* g_clock = &g_system;
}  // namespace

Clock& CurrentClock() { return *g_clock; }
void SetClock(Clock* clock) { g_clock = clock ? clock : &g_system; }

QString TimeOfDayText() {
  // The locale's long time format without its time-zone part: hours, minutes and seconds.
  static const QLocale locale = QLocale::system();
  static const QString format = [] {
    QString f = locale.timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
  }();
  // The title asks ten times a second; the text changes once.
  static int shownSecond = -1;
  static QString shown;
  const QTime now = CurrentClock().Now().time();
  const int second = now.msecsSinceStartOfDay() / 1000;
  if (second != shownSecond) {
    shown = locale.toString(now, format);
    shownSecond = second;
  }
  return shown;
}
