/*
 * Cuts, chooses and escapes the title bar's text from plain values, keeping no state between
 * calls.
 */
#include "mainwindow/TitleBar.h"

QString RightOf(const QString& s, int n) {
  if (n <= 0) return QString();
  if (n >= s.size()) return s;
  return s.right(n);
}

QString ReloadedScrollText(const TitleReload& r, const QString& titleText,
                           const QString& nowPlayingName) {
  const QString named = QString(kNamePadding, QLatin1Char(' ')) + nowPlayingName;
  if (r.shufflePlaylist != 1) return named;
  constexpr int kPaused = 2;
  // PlaylistNext 0 with PlaylistCurrent -1 means an unused playlist; with shufflePlaylist 1, even
  // a paused player then gets titleText.
  const bool playlistInUse = r.playlistNext != 0 || r.playlistCurrent != -1;
  if (r.playState == kPaused && playlistInUse && r.listCount >= 1 && r.playlistBoxValue == 1)
    return named;
  return titleText;
}

QString WindowTitleFor(const QString& caption) {
  QString title = caption;
  title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  return title;
}
