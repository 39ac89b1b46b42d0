/*
 * Tests the title-bar logic without the main window: cutting the visible part, scrolling it,
 * choosing the next text and escaping it for Qt. A small helper holds the scroll state and options
 * between updates and supplies the reload callback, so tests can count reloads and see when a new
 * text first shows. An update shows the text at the current position first and moves or reloads
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "app/Module1.h"
#include "mainwindow/TitleBar.h"

namespace {
QString Spaces(int n) { return QString(n, QLatin1Char(' ')); }
// 161 spaces and 31 characters of product title make 192, two more than the first update shows.
QString Title() { return Spaces(161) + ProductTitle(); }

struct Right {
  const char* s;
  int n;
  const char* expected;
};

// A count beyond the length gives the whole text; zero or a negative count gives an empty one.
TEST(TitleBarTest, RightOfTakesTheLastCharacters) {
  const Right cases[] = {
      {"abcdef", 2, "ef"}, {"abcdef", 6, "abcdef"}, {"abcdef", 9, "abcdef"},
      {"abcdef", 0, ""},   {"abcdef", -1, ""},      {"", 3, ""},
  };
  for (const Right& c : cases)
    EXPECT_EQ(RightOf(QString::fromUtf8(c.s), c.n), QString::fromUtf8(c.expected))
        << c.s << " " << c.n;
}

// A title bar whose reloads give a fixed text and are counted.
struct Scroller {
  QString Update() {
    return UpdateTitleBar(scroll, options, [this] {
      ++reloads;
      return next;
    });
  }
  TitleScroll scroll{Title(), kScrollStart};
  TitleOptions options;
  // 166 spaces plus 8 characters: at 174 it is shorter than the restart position 189.
  QString next = Spaces(kNamePadding) + QStringLiteral("song.mp3");
  int reloads = 0;
};

TEST(TitleBarTest, TheTitleEntersFromTheRightOneCharacterPerUpdate) {
  ASSERT_EQ(Title().size(), 192);
  Scroller s;
  EXPECT_EQ(s.Update(), Spaces(159) + ProductTitle());
  EXPECT_EQ(s.scroll.pos, 189);
  EXPECT_EQ(s.Update(), Spaces(158) + ProductTitle());
  EXPECT_EQ(s.scroll.pos, 188);
  EXPECT_EQ(s.reloads, 0);
}

TEST(TitleBarTest, TheUpdateAtZeroShowsNothingOrTheTimeAloneThenReloads) {
  for (const bool showTime : {false, true}) {
    Scroller s;
    s.options.showTime = showTime;
    s.options.timeText = QStringLiteral("13:05:09");
    const QString time = showTime ? s.options.timeText : QString();
    // Skips to the last visible character, so the next two updates cover the end of the cycle.
    s.scroll.pos = 1;
    EXPECT_EQ(s.Update(), time + QStringLiteral("0"));  // the title's last character
    EXPECT_EQ(s.scroll.pos, 0);
    EXPECT_EQ(s.reloads, 0);

    EXPECT_EQ(s.Update(), time);
    EXPECT_EQ(s.reloads, 1);
    EXPECT_EQ(s.scroll.text, s.next);
    EXPECT_EQ(s.scroll.pos, 189);

    // The new text is shorter than 189: it shows whole, the time in front of its spaces.
    EXPECT_EQ(s.Update(), time + s.next);
  }
}

TEST(TitleBarTest, ACycleShowsPositions189DownToZero) {
  Scroller s;
  s.scroll.pos = 0;
  s.Update();  // reloads
  QList<int> shown;
  // The update at 0 makes the second reload and ends the loop, after its position was recorded:
  // 189 down to 0 are 190 entries.
  while (s.reloads == 1) {
    shown.append(s.scroll.pos);
    s.Update();
  }
  ASSERT_EQ(shown.size(), 190);
  EXPECT_EQ(shown.front(), 189);
  EXPECT_EQ(shown.back(), 0);
}

// The reloaded text appears one update late: the first still shows the title, 29 + 31 = 60
// characters, the second the name, 52 + 8 = 60.
TEST(TitleBarTest, ScrollingOffShowsTheLast60AndReloadsOnEveryUpdate) {
  Scroller s;
  s.options.scrollTitle = false;
  s.options.showTime = true;
  s.options.timeText = QStringLiteral("1:05:09 PM");
  EXPECT_EQ(s.Update(), QStringLiteral("1:05:09 PM") + Spaces(29) + ProductTitle());
  EXPECT_EQ(s.scroll.pos, 189);
  EXPECT_EQ(s.reloads, 1);
  EXPECT_EQ(s.Update(), QStringLiteral("1:05:09 PM") + Spaces(52) + QStringLiteral("song.mp3"));
  EXPECT_EQ(s.scroll.pos, 189);
  EXPECT_EQ(s.reloads, 2);

  // Scrolling on again goes on from 189.
  s.options.scrollTitle = true;
  s.options.showTime = false;
  EXPECT_EQ(s.Update(), s.next);
  EXPECT_EQ(s.scroll.pos, 188);
}

struct Reload {
  const char* what;
  TitleReload in;
  bool name;  // the now-playing name behind its padding, else the title
};

// Only a shuffle value of exactly 1 brings in the other conditions. A current entry of 0 counts as
// an entry, -1 does not; a next entry alone is enough too.
TEST(TitleBarTest, ReloadGivesTheNameOrTheTitle) {
  const Reload cases[] = {
      {"shuffle off, nothing played", {0, 0, 0, 0, 0, 0}, true},
      {"shuffle off, playing", {0, 3, 0, 0, 0, 0}, true},
      {"shuffle value other than 1", {-1, 3, 0, 0, 0, 0}, true},
      {"shuffle on, playing", {1, 3, 2, 1, 3, 1}, false},
      {"shuffle on, paused, list in use", {1, 2, 2, 1, 3, 1}, true},
      {"paused, next 0 but a current entry", {1, 2, 0, 0, 3, 1}, true},
      {"paused, next 0 and no current entry", {1, 2, 0, -1, 3, 1}, false},
      {"paused, next set, no current entry", {1, 2, 1, -1, 3, 1}, true},
      {"paused, empty list", {1, 2, 2, 1, 0, 1}, false},
      {"paused, playlist off", {1, 2, 2, 1, 3, 0}, false},
      {"stopped", {1, 1, 2, 1, 3, 1}, false},
  };
  const QString title = Title();
  for (const Reload& c : cases) {
    const QString expected = c.name ? Spaces(166) + QStringLiteral("song.mp3") : title;
    EXPECT_EQ(ReloadedScrollText(c.in, title, QStringLiteral("song.mp3")), expected) << c.what;
  }
  // All-zero input means shuffle off, so the name is chosen; an empty one leaves the padding
  // alone.
  EXPECT_EQ(ReloadedScrollText({}, title, QString()), Spaces(166));
}

// Qt replaces or drops "[*]" in window titles, so runs, nested and broken forms of it must all
// come through unchanged.
TEST(TitleBarTest, TheWindowShowsTheCaptionExactly) {
  const char* captions[] = {
      "",       "   song.mp3", "a [*] b.mp3", "[*]",  "[*][*]",   "[*][*][*]",
      "[[*]*]", "x[*",         "*]y",         "[**]", "%1 & <b>",
  };
  QWidget window;
  window.winId();  // the platform window that carries the title
  ASSERT_NE(window.windowHandle(), nullptr);
  for (const char* c : captions) {
    const QString caption = QString::fromUtf8(c);
    window.setWindowTitle(WindowTitleFor(caption));
    EXPECT_EQ(window.windowHandle()->title(), caption) << c;
  }
}
}  // namespace
