#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The tips read so far in this run and the number of the one shown (1-based; 0 before the first).
struct TipCycle {
  QStringList TipLines;
  int32_t TipIndex = 0;

  void Append(const QStringList& lines) { TipLines.append(lines); }
  // One step forwards or backwards, wrapping at either end.
  void Next();
  void Previous();
  // The tip numbered TipIndex; nullopt when there are no tips.
  std::optional<QString> Current() const;
};

// "That the TIPOFDAY.TXT file was not found? ..." with its line breaks and trailing spaces.
QString TipsNotFoundMessage();
