#pragma once
#include <QDateTime>
#include <QString>

// The time of day, behind an interface so that tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime Now() const = 0;
};

Clock& CurrentClock();
// nullptr restores the system clock.
void SetClock(Clock* clock);

// The locale's time of day with hours, minutes and seconds, as shown in the title bar.
QString TimeOfDayText();
