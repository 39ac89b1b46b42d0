#include "platform/Clock.h"

#include <QLocale>

namespace {
class SystemClock final : public Clock {
 public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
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
