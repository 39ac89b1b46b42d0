#pragma once
#include <QString>
#include <functional>

struct PlaylistState;

// The playlist model over the arrays of PlaylistState. Entries occupy slots 0..PlaylistCount-1
// of PlaylistPaths and PlaylistNames with no gaps, and the slot behind the last entry is empty.
// Every function here keeps its subscripts inside the arrays, also on damaged state (a count or
// index outside the list, a full ShufflePlayed), and acts as on valid state everywhere else.

inline constexpr int kPlaylistCapacity = 50;
// ShufflePlayed's mark for a slot that holds no played entry.
inline constexpr int kShuffleFree = 100;
// What a shuffled entry's list item shows in front of its name once played in the current pass.
inline const QString kShuffleMark = QStringLiteral(" #  ");

enum class AddOutcome {
  NothingSelected,  // no file name: nothing happens
  Full,             // 50 entries already: the caller shows the capacity message
  Added,
};

// One file offered to the playlist: its name as listed and its engine target.
struct PlaylistFile {
  QString name;
  QString target;
};

// Appends one entry and empties the name slot behind it.
AddOutcome AddPlaylistEntry(PlaylistState& m, const PlaylistFile& file);

// Add All Files: selectFile(i) selects file i of the browser and returns it. Files with an empty
// name are skipped; the loop stops at the first file that does not fit. Afterwards the name slot
// behind the last entry is empty.
struct AddAllOutcome {
  int added = 0;
  int refusedAt = -1;  // index of the file that did not fit, -1 when none was refused
};
AddAllOutcome AddAllPlaylistEntries(PlaylistState& m, int fileCount,
                                    const std::function<PlaylistFile(int)>& selectFile);

// Empties the list and forgets the place and the shuffle pass. The names are left as they are.
void ClearPlaylist(PlaylistState& m);

// Removes entry k (k >= 0); the entries behind it move up. Returns the index to select afterwards:
// k (the entry that moved up), or -1 when k was the last entry. PlaylistNext and PlaylistCurrent
// are left alone. A negative k (no selection) changes nothing and gives -1.
int DeletePlaylistEntry(PlaylistState& m, int k);

// A new shuffle pass: every slot of ShufflePlayed free.
void ResetShufflePass(PlaylistState& m);

// The entry's target or name; "" for an index outside the entry slots 0..49.
QString PlaylistPathAt(const PlaylistState& m, int index);
QString PlaylistNameAt(const PlaylistState& m, int index);

// The number of entries as playback sees it: the first empty slot among PlaylistPaths(0..49), or
// 50 when none is empty.
int PlaylistEntryCount(const PlaylistState& m);
// The number of entries played in the current shuffle pass: the first free slot of ShufflePlayed,
// or the slot count when none is free (a full pass: nothing more can be picked).
int ShuffleUsedCount(const PlaylistState& m);

// Reseeds the generator from the clock and draws the stepping direction of a pick: 0 or 1.
int DrawShuffleDirection();

// Picks an unplayed entry: a random start and, when that one was played, the nearest unplayed
// entry in direction d (0 down, 1 up), wrapping around the ends, within count + 1 steps. On
// success the entry becomes PlaylistCurrent and is recorded in ShufflePlayed(used). The start is
// drawn even when the pass is exhausted.
bool ShufflePick(PlaylistState& m, int count, int used, int direction);

// Leaving shuffle: in-order playback goes on behind the last shuffled entry.
void ContinueInOrderAfterShuffle(PlaylistState& m);
// Entering shuffle: the entry before PlaylistNext counts as the current one.
void ContinueShuffleFromOrder(PlaylistState& m);
