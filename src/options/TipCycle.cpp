#include "options/TipCycle.h"

void TipCycle::Next() {
  ++TipIndex;
  if (TipIndex > TipLines.size()) TipIndex = 1;
}

void TipCycle::Previous() {
  --TipIndex;
  if (TipIndex < 1) TipIndex = static_cast<int32_t>(TipLines.size());
}

std::optional<QString> TipCycle::Current() const {
  if (TipLines.isEmpty()) return std::nullopt;
  // Only an index moved by hand can leave the range; show nothing rather than read past the end.
  if (TipIndex < 1 || TipIndex > TipLines.size()) return std::nullopt;
  return TipLines.at(TipIndex - 1);
}

QString TipsNotFoundMessage() {
  const QString name = QStringLiteral("TIPOFDAY.TXT");
  return QStringLiteral("That the ") + name + QStringLiteral(" file was not found? ") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("Create a text file named ") + name +
         QStringLiteral(" using NotePad with 1 tip per line. ") +
         QStringLiteral("Then place it in the same directory as the application. ");
}
