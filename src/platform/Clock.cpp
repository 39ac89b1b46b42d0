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
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  format = format.trimmed();
  return QLocale::system().toString(CurrentClock().Now().time(), format);
}
