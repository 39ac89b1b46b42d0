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
  return QLocale::system().toString(CurrentClock().Now().time(), QLocale::LongFormat);
}
