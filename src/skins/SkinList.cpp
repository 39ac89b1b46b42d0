/*
 * Keeps the skin list in the settings record as two parallel arrays, paths and display texts, with
 * SkinCount as the next free slot. Adding and deleting take the count through SkinEntryCount, so a
 * number outside 0..80 in the record cannot lead a store past the arrays.
 */
#include "skins/SkinList.h"

#include <QDir>
#include <algorithm>
#include <array>

#include "app/Module1.h"
#include "platform/Colour.h"
#include "platform/ProgramFolder.h"

namespace {

bool EndsInSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator());
}
}  // namespace

SkinEntry SkinEntryFor(const QString& folder, const QString& name) {
  const QString shownFolder = EndsInSeparator(folder) ? folder : folder + QDir::separator();
  return {JoinPath(folder, name),
          name + QStringLiteral(" ( ") + shownFolder + QStringLiteral(" ) ")};
}

int SkinEntryCount(const Settings& s) { return std::clamp(s.SkinCount.Int(), 0, kMostSkins); }

bool AddSkin(Settings& s, const SkinEntry& entry) {
  const int slot = SkinEntryCount(s);
  if (slot >= kMostSkins) return false;
  s.SkinPaths[slot] = entry.path;
  s.SkinListTexts[slot] = entry.text;
  s.SkinCount = slot + 1;
  return true;
}

void DeleteSkin(Settings& s, int slot) {
  if (slot < 0 || slot >= kMostSkins) return;
  // The last pass has i = 79 and reads slot 80, which is why both arrays have a spare slot.
  for (int i = slot; i < kMostSkins; ++i) {
    s.SkinPaths[i] = s.SkinPaths[i + 1];
    s.SkinListTexts[i] = s.SkinListTexts[i + 1];
  }
  s.SkinPaths[kMostSkins].clear();
  s.SkinListTexts[kMostSkins].clear();
  s.SkinCount = std::max(SkinEntryCount(s) - 1, 0);
}

void ClearSkins(Settings& s) {
  s.SkinCount = 0;
  for (int i = 0; i < kMostSkins; ++i) s.SkinPaths[i].clear();
}

// Green stays above 255 up to 12 entries (280 - 24 = 256), so the list's first additions change
// red and blue alone.
long SkinListColorFor(int entries) { return RGB(180 + entries, 280 - 2 * entries, 200 - entries); }

int SkinIntervalTicksFor(int index) {
  if (index < 0 || index >= kSkinIntervalChoices) return 0;
  return static_cast<int>(kSkinIntervalTicks[static_cast<size_t>(index)]);
}

// Looks at the paths alone; SkinCount plays no part.
int CountSkins(const Settings& s) {
  for (int i = 0; i < kMostSkins; ++i)
    if (s.SkinPaths[i].isEmpty()) return i;
  return kMostSkins;
}
