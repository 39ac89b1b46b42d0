#pragma once
#include <QString>

// The scrolling title bar of the main window, over plain data: the window only writes the
// caption this returns.

// How many characters of the scroll text a fresh cycle starts from.
constexpr int kScrollStart = 190;
// Spaces in front of a now-playing name: they push it in from the right edge.
constexpr int kNamePadding = 166;
// The part of the scroll text a fixed caption shows.
constexpr int kFixedTitleWidth = 60;

// The last n characters of s (all of s when shorter, empty when n is 0 or less).
QString RightOf(const QString& s, int n);

// What a reload reads of the playlist and the engine.
struct TitleReload {
  int shufflePlaylist = 0;
  int playState = 0;
  int playlistNext = 0;
  double playlistCurrent = 0;
  int listCount = 0;
  int playlistBoxValue = 0;  // Check2
};

// The text a new scroll cycle shows: the product title, or the now-playing name behind its
// padding.
QString ReloadedScrollText(const TitleReload& reload, const QString& titleText,
                           const QString& nowPlayingName);

struct TitleScroll {
  QString text;            // ScrollText
  int pos = kScrollStart;  // ScrollPos
};

struct TitleOptions {
  bool scrollTitle = true;
  bool showTime = false;
  QString timeText;
};

// One title update: returns the caption and moves the scroll on. `reload` gives the next scroll
// text; it is only asked when a cycle ends, so it reads the engine only then.
template <typename Reload>
QString UpdateTitleBar(TitleScroll& scroll, const TitleOptions& options, Reload&& reload) {
  const QString shown = RightOf(scroll.text, options.scrollTitle ? scroll.pos : kFixedTitleWidth);
  QString caption = options.showTime ? options.timeText + shown : shown;
  if (!options.scrollTitle) scroll.pos = 0;
  if (scroll.pos < 1) {
    scroll.text = reload();
    scroll.pos = kScrollStart;
  }
  --scroll.pos;
  return caption;
}

// The text to hand to the toolkit so that the window's title bar shows `caption` exactly: Qt
// takes "[*]" as the place of the window-modified mark and drops it, and reads a doubled one as a
// literal.
QString WindowTitleFor(const QString& caption);
