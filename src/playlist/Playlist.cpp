/*
 * Keeps the playlist as parallel arrays of targets and names, filled from the front. Adding writes
 * at PlaylistCount and then raises it, while deleting shifts both arrays down together so that a
 * name stays beside its target. A shuffle pass is a log of picked indexes: ShuffleUsedCount finds
 * its first free slot, ShufflePick takes that slot as `used` and writes the next pick there, and
 * ResetShufflePass starts the log afresh. The two Continue functions carry the place over between
 * PlaylistCurrent and PlaylistNext when the order of play changes.
 */
#include "playlist/Playlist.h"

#include <algorithm>
#include <cmath>

#include "app/Module1.h"
#include "platform/Random.h"

namespace {
constexpr int kPathSlots =
    static_cast<int>(std::tuple_size_v<decltype(PlaylistState::PlaylistPaths)>);
constexpr int kNameSlots =
    static_cast<int>(std::tuple_size_v<decltype(PlaylistState::PlaylistNames)>);
constexpr int kShuffleSlots =
    static_cast<int>(std::tuple_size_v<decltype(PlaylistState::ShufflePlayed)>);
// The slots past the capacity let a delete read slot i + 1 at i = 49, and let an add to slot 49
// empty name slot 50, without leaving the arrays.
static_assert(kPathSlots == kPlaylistCapacity + 1 && kNameSlots == kPlaylistCapacity + 2);

// A count that went negative through damage would index before the arrays.
void RepairNegativeCount(PlaylistState& m) {
  if (m.PlaylistCount < 0) m.PlaylistCount = 0;
}

// Steps 3, 4 (the name) and 6 of an add; the caller has checked there is room.
void AppendEntry(PlaylistState& m, const PlaylistFile& file) {
  m.PlaylistPaths[m.PlaylistCount] = file.target;
  m.PlaylistNames[m.PlaylistCount] = file.name;
  ++m.PlaylistCount;
}

bool HasRoom(const PlaylistState& m) { return m.PlaylistCount < kPlaylistCapacity; }
}  // namespace

AddOutcome AddPlaylistEntry(PlaylistState& m, const PlaylistFile& file) {
  if (file.name.isEmpty()) return AddOutcome::NothingSelected;
  RepairNegativeCount(m);
  if (!HasRoom(m)) return AddOutcome::Full;
  const int at = m.PlaylistCount;
  AppendEntry(m, file);
  m.PlaylistNames[at + 1].clear();
  return AddOutcome::Added;
}

AddAllOutcome AddAllPlaylistEntries(PlaylistState& m, int fileCount,
                                    const std::function<PlaylistFile(int)>& selectFile) {
  AddAllOutcome outcome;
  RepairNegativeCount(m);
  for (int i = 0; i < fileCount; ++i) {
    const PlaylistFile file = selectFile(i);
    // Skipped before the room check, so a nameless file is never reported as the one refused, even
    // when the list is full.
    if (file.name.isEmpty()) continue;
    if (!HasRoom(m)) {
      outcome.refusedAt = i;
      break;
    }
    AppendEntry(m, file);
    ++outcome.added;
  }
  // A damaged count above the capacity has no name slot behind it to empty.
  if (m.PlaylistCount < kNameSlots) m.PlaylistNames[m.PlaylistCount].clear();
  return outcome;
}

void ClearPlaylist(PlaylistState& m) {
  m.PlaylistNext = 0;
  m.PlaylistCount = 0;
  m.PlaylistCurrent = -1;
  ResetShufflePass(m);
  for (int i = 0; i < kPlaylistCapacity; ++i) m.PlaylistPaths[i].clear();
}

int DeletePlaylistEntry(PlaylistState& m, int k) {
  if (k < 0) return -1;
  // Runs to the capacity rather than to PlaylistCount, so the empty slot behind the last entry
  // moves up too and ends the list.
  for (int i = k; i < kPlaylistCapacity; ++i) {
    m.PlaylistPaths[i] = m.PlaylistPaths[i + 1];
    m.PlaylistNames[i] = m.PlaylistNames[i + 1];
  }
  m.PlaylistNames[kPlaylistCapacity].clear();
  m.PlaylistPaths[kPlaylistCapacity].clear();
  if (m.PlaylistCount > 0) --m.PlaylistCount;
  // The count is already lowered here: of three entries, deleting k = 2 leaves 2 and gives -1,
  // while deleting k = 1 gives 1.
  return k != m.PlaylistCount ? k : -1;
}

void ResetShufflePass(PlaylistState& m) { m.ShufflePlayed.fill(kShuffleFree); }

QString PlaylistPathAt(const PlaylistState& m, int index) {
  // Slot 50 is the empty slot behind a full list, never an entry.
  if (index < 0 || index >= kPlaylistCapacity) return QString();
  return m.PlaylistPaths[index];
}

QString PlaylistNameAt(const PlaylistState& m, int index) {
  if (index < 0 || index >= kPlaylistCapacity) return QString();
  return m.PlaylistNames[index];
}

// Goes by the targets, not by PlaylistCount, so an entry with an empty target ends the list here.
int PlaylistEntryCount(const PlaylistState& m) {
  for (int i = 0; i < kPlaylistCapacity; ++i)
    if (m.PlaylistPaths[i].isEmpty()) return i;
  return kPlaylistCapacity;
}

int ShuffleUsedCount(const PlaylistState& m) {
  for (int i = 0; i < kShuffleSlots; ++i)
    if (m.ShufflePlayed[i] == kShuffleFree) return i;
  return kShuffleSlots;
}

int DrawShuffleDirection() {
  Randomize();
  return std::clamp(static_cast<int>(2 * Rnd()), 0, 1);
}

bool ShufflePick(PlaylistState& m, int count, int used, int direction) {
  count = std::clamp(count, 0, kPlaylistCapacity);
  int c = static_cast<int>(count * Rnd());
  if (count > 0) c = std::clamp(c, 0, count - 1);
  if (used < 0 || used >= count) return false;  // the pass is exhausted
  // With count 4, entries 2 and 1 played (used = 2) and a start at 2, direction 0 steps to 1 and
  // picks 0; direction 1 picks 3.
  for (int step = 0; step <= count; ++step) {
    // Slot `used` holds the free mark, so it never matches an index.
    bool played = false;
    for (int j = 0; j <= used; ++j)
      if (m.ShufflePlayed[j] == c) played = true;
    if (!played) {
      m.PlaylistCurrent = c;
      m.ShufflePlayed[used] = c;
      return true;
    }
    if (direction == 0) {
      if (--c < 0) c = count - 1;
    } else {
      if (++c > count - 1) c = 0;
    }
  }
  return false;
}

void ContinueInOrderAfterShuffle(PlaylistState& m) {
  const double next = m.PlaylistCurrent + 1;
  // Valid state gives 0..50; anything else (damage) is held there.
  m.PlaylistNext = std::isfinite(next)
                       ? static_cast<int16_t>(std::clamp(std::nearbyint(next), 0.0,
                                                         static_cast<double>(kPlaylistCapacity)))
                       : 0;
}

// The reverse of the step above: next 5 makes 4 current, and next 0 gives -1, no entry.
void ContinueShuffleFromOrder(PlaylistState& m) { m.PlaylistCurrent = m.PlaylistNext - 1; }
