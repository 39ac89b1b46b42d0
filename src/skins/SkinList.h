#pragma once
#include <QString>

#include "app/SettingsTable.h"

struct Settings;

// The skin list kept in the settings record: entries in slots 0 .. SkinCount - 1, "" paths from
// there on, at most 80 entries. Slot 80 of both arrays is spare and always empty.
constexpr int kMostSkins = 80;

// One entry: the picture's full path and the text the Change Skin list shows for it.
struct SkinEntry {
  QString path;
  QString text;
};

// The entry for file `name` in `folder`: "sea.jpg ( /home/u/Pics/ ) " for a folder, and
// "a.bmp ( / ) " for a root, which already ends in the separator.
SkinEntry SkinEntryFor(const QString& folder, const QString& name);

// SkinCount held inside 0..80, whatever the record says.
int SkinEntryCount(const Settings& s);

// Stores the entry in the next slot; false (nothing changes) when the list is full.
bool AddSkin(Settings& s, const SkinEntry& entry);
// Removes the entry in `slot`; the entries after it move down one slot.
void DeleteSkin(Settings& s, int slot);
// Empties the list. The display texts stay: without a path they are never shown.
void ClearSkins(Settings& s);

// The list's back colour for n entries: RGB(180 + n, 280 - 2n, 200 - n).
long SkinListColorFor(int entries);

// The automatic change interval in 100 ms ticks for an entry of the interval list; 0 outside it.
int SkinIntervalTicksFor(int index);
constexpr int kSkinIntervalChoices = static_cast<int>(kSkinIntervalTicks.size());

// The index of the first empty path among slots 0..79, or 80 when none is empty.
int CountSkins(const Settings& s);
