// What assistive tools read of every window, and where Tab goes.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
// What is read for a control: a drop-down list is read by its value and says what it is in its
// description.
QString ReadAs(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return qobject_cast<QComboBox*>(w) ? a->text(QAccessible::Description)
                                     : a->text(QAccessible::Name);
}

// The controls Tab reaches from the focused one, one round.
QStringList TabStops(QWidget* window, int presses) {
  QStringList names;
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    QWidget* now = window->focusWidget();
    names.append(now ? ReadAs(now) : QStringLiteral("(none)"));
  }
  return names;
}

std::string Describe(QWidget* w) {
  return std::string(w->metaObject()->className()) + " at " + std::to_string(w->x()) + "," +
         std::to_string(w->y());
}

class AccessibilityTest : public Form1Test {
 protected:
  void SetUp() override { LoadForm(); }
  void TearDown() override {
    for (LoadableWindow* w : Windows()) w->Unload();
    Form1Test::TearDown();
  }
  std::vector<LoadableWindow*> Windows() {
    return {&program->MainWindow(),     &program->ChangeSkinWindow(),
            &program->PasswordWindow(), &program->AdvancedOptionsWindow(),
            &program->TipWindow(),      &program->Splash()};
  }
};

// Everything a screen reader walks to, window by window: what each window is, and no control
// that takes the focus without a name.
TEST_F(AccessibilityTest, EveryWindowSaysWhatItIsAndEveryControlHasAName) {
  const struct {
    LoadableWindow* window;
    QAccessible::Role role;
    const char* name;
  } windows[] = {
      {&program->MainWindow(), QAccessible::Window, "QUARVELINE Media Player"},
      {&program->ChangeSkinWindow(), QAccessible::Dialog, "Change Skin"},
      {&program->PasswordWindow(), QAccessible::Dialog, "Password"},
      {&program->AdvancedOptionsWindow(), QAccessible::Dialog, "Advanced Options"},
      {&program->TipWindow(), QAccessible::Dialog, "Tip of the Day"},
      {&program->Splash(), QAccessible::Window, "QUARVELINE Media Player"},
  };
  // The title bar scrolls and shows the time: that is no name for the window.
  Tick(3);
  for (const auto& w : windows) {
    w.window->Load();
    ASSERT_TRUE(w.window->IsLoaded());
    SCOPED_TRACE(w.name);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.window->Widget());
    EXPECT_EQ(window->role(), w.role);
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromLatin1(w.name));
    int seen = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
      for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        ++seen;
        const QString name = c->text(QAccessible::Name);
        if (c->state().focusable) {
          EXPECT_FALSE(name.trimmed().isEmpty() && c->text(QAccessible::Description).isEmpty())
              << c->role();
        }
        EXPECT_FALSE(name.contains(QLatin1Char('&'))) << name.toStdString();
        walk(c);
      }
    };
    walk(window);
    EXPECT_GT(seen, 0);
  }
}

// A label drawn twice for its shadow, and letters that spell a box's name, are read once.
TEST_F(AccessibilityTest, WhatPlaysIsReadOnceAsTheLabelsTextAndToldWhenItChanges) {
  Form1& f = *form;
  engine.url = QStringLiteral("/music/Evening Song.mp3");
  engine.state = MediaEngine::Playing;
  f.ShowNowPlayingName();
  QAccessibleInterface* label = QAccessible::queryAccessibleInterface(f.Label3);
  EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Evening Song.mp3"));
  EXPECT_EQ(label->text(QAccessible::Description), QStringLiteral("Now playing"));
  // Its shadow is not in the window, nor are the letters beside the shuffle box.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.Widget());
  QStringList labels;
  for (int i = 0; i < window->childCount(); ++i) {
    QObject* o = window->child(i)->object();
    EXPECT_NE(o, f.Label4);
    EXPECT_NE(o, f.Label5);
    EXPECT_NE(o, f.Label6);
    if (window->child(i)->role() == QAccessible::StaticText)
      labels.append(window->child(i)->text(QAccessible::Name));
  }
  EXPECT_EQ(labels.count(QStringLiteral("Evening Song.mp3")), 1)
      << labels.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(labels.contains(QStringLiteral("Shuffle")));

  // The time is told (its name set) at once, then at most once a second, the latest text last.
  QLabel* time = f.MediaPlayer1->TimeText();
  EXPECT_TRUE(WaitUntil([&] { return AccessibleNameOf(time) == QStringLiteral("0:00"); }, 5000));
  ProcessEventsFor(1100);
  for (double position : {1.0, 2.0, 3.0, 4.0}) {
    engine.position = position;
    f.MediaPlayer1->Refresh();
  }
  EXPECT_EQ(time->text(), QStringLiteral("0:04"));
  EXPECT_EQ(AccessibleNameOf(time), QStringLiteral("0:01"));
  EXPECT_TRUE(WaitUntil([&] { return AccessibleNameOf(time) == QStringLiteral("0:04"); }, 5000));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(time)->text(QAccessible::Description),
            QStringLiteral("Time"));
}

// The colour swatches are drawn as buttons and are option buttons of one group.
TEST_F(AccessibilityTest, TheColourSwatchesAreOptionButtons) {
  Form5& options = program->AdvancedOptionsWindow();
  options.Load();
  SetValue(options.Check3, 1);
  for (size_t i = 0; i < options.Swatches.size(); ++i) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(options.Swatches.at(i));
    EXPECT_EQ(a->role(), QAccessible::RadioButton) << i;
    EXPECT_TRUE(a->state().checkable);
    EXPECT_EQ(a->state().checked, i == 2) << i;  // the default colour
  }
  // Pressed by a screen reader, one is selected and the colour stored.
  QAccessibleInterface* white = QAccessible::queryAccessibleInterface(options.Swatches.at(4));
  white->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(white->state().checked);
  EXPECT_EQ(State().settings.FixedPlayColor, QStringLiteral("16777215"));
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(options.Swatches.at(2))->state().checked);
}

TEST_F(AccessibilityTest, ControlsWithoutAUsefulCaptionSayWhatTheyAre) {
  Form1& f = *form;
  MediaPlayer1& player = *f.MediaPlayer1;
  Form2& skin = program->ChangeSkinWindow();
  skin.Load();
  const std::vector<std::pair<QWidget*, QString>> expected = {
      {f.Command1, QStringLiteral("PLAY")},
      {f.Command10, QStringLiteral("STOP")},
      {f.Check1, QStringLiteral("Repeat")},
      {f.Check2, QStringLiteral("Enable PlayList")},
      {f.Check3, QStringLiteral("Shuffle")},
      {f.List1, QStringLiteral("Playlist")},
      {f.Drive1, QStringLiteral("Drive")},
      {f.Dir1, QStringLiteral("Folders")},
      {f.File1, QStringLiteral("Files")},
      {player.PlayPauseButton(), QStringLiteral("Play")},
      {player.StopButton(), QStringLiteral("Stop")},
      {player.SeekBar(), QStringLiteral("Seek")},
      {player.MuteButton(), QStringLiteral("Mute")},
      {player.VolumeBar(), QStringLiteral("Volume")},
      {skin.Check3, QStringLiteral("Shuffle")},
      {skin.List1, QStringLiteral("Skins")},
      {skin.Drive1, QStringLiteral("Drive")},
      {skin.Dir1, QStringLiteral("Folders")},
      {skin.File1, QStringLiteral("Files")},
      {skin.Command1, QStringLiteral("Apply")}};
  for (const auto& [control, name] : expected) {
    // A drop-down list is read by its value, and says what it is in its description.
    const QAccessible::Text what =
        qobject_cast<QComboBox*>(control) ? QAccessible::Description : QAccessible::Name;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(what), name)
        << Describe(control);
  }

  // A caption that changes is read as it is now.
  SetValue(f.Check5, 1);
  f.Command14_Click();
  EXPECT_EQ(AccessibleNameOf(f.Command14), QStringLiteral("B"));
}

// Tab follows the places of the controls, not the order they were made in.
TEST(TabInReadingOrder, RowsFromTheTopEachFromTheLeftFramesInTurn) {
  QWidget window;
  auto button = [&](QWidget* parent, const char* name, int x, int y) {
    auto* b = new QPushButton(QString::fromLatin1(name), parent);
    b->setGeometry(x, y, 40, 20);
    return b;
  };
  QWidget* frame = new QWidget(&window);
  frame->setGeometry(0, 40, 100, 100);
  // Made in an order of their own.
  button(&window, "lowRight", 200, 200);
  button(frame, "inFrameLow", 10, 50);
  button(&window, "topRight", 120, 0);
  button(frame, "inFrameTop", 10, 10);
  QPushButton* topLeft = button(&window, "topLeft", 0, 0);
  button(&window, "beside", 120, 40);  // level with the frame, to its right
  auto* label = new QLabel(QStringLiteral("not a stop"), &window);
  label->setGeometry(0, 30, 50, 10);

  TabInReadingOrder(&window);
  QStringList order;
  QWidget* w = topLeft;
  do {
    if (auto* b = qobject_cast<QPushButton*>(w)) order.append(b->text());
    w = w->nextInFocusChain();
  } while (w != topLeft && order.size() < 20);
  EXPECT_EQ(order, QStringList({QStringLiteral("topLeft"), QStringLiteral("topRight"),
                                QStringLiteral("inFrameTop"), QStringLiteral("inFrameLow"),
                                QStringLiteral("beside"), QStringLiteral("lowRight")}));
}

// The narrow Change Skin window cuts off its right column: Tab stays in what shows.
TEST_F(AccessibilityTest, AControlOutsideItsWindowTakesNoFocusUntilItIsBack) {
  Form2& skin = program->ChangeSkinWindow();
  skin.Show();
  ProcessEventsFor(20);
  QWidget* w = skin.Widget();
  const QList<QWidget*> right = {skin.Check2, skin.Combo1,   skin.Command3, skin.Command5,
                                 skin.List1,  skin.Command4, skin.Check3};
  for (QWidget* c : right) EXPECT_EQ(c->focusPolicy(), Qt::NoFocus) << ReadAs(c).toStdString();
  skin.Drive1->setFocus();
  const QStringList narrow = TabStops(w, 7);
  EXPECT_EQ(narrow, QStringList({QStringLiteral("Folders"), QStringLiteral("Files"),
                                 QStringLiteral("Apply"), QStringLiteral("Display Mode"),
                                 QStringLiteral("Animate Preview"), QStringLiteral("Advanced"),
                                 QStringLiteral("Drive")}));

  skin.Command2_Click();  // wide
  ProcessEventsFor(20);
  for (QWidget* c : right) EXPECT_NE(c->focusPolicy(), Qt::NoFocus) << ReadAs(c).toStdString();
  skin.Drive1->setFocus();
  EXPECT_EQ(
      TabStops(w, 14),
      QStringList({QStringLiteral("Folders"), QStringLiteral("Files"), QStringLiteral("Apply"),
                   QStringLiteral("Display Mode"), QStringLiteral("Animate Preview"),
                   QStringLiteral("Advanced"), QStringLiteral("Automatically change skin"),
                   QStringLiteral("Change every"), QStringLiteral("Add to Skin List"),
                   QStringLiteral("Add All Files"), QStringLiteral("Skins"),
                   QStringLiteral("Clear List"), QStringLiteral("Shuffle"),
                   QStringLiteral("Drive")}));
}

// Columns are read down one after the other, unless a row spans them or a column holds a single
// control.
TEST(ReadingOrder, ColumnsAreReadDownUnlessARowSpansThem) {
  struct Button {
    const char* name;
    int x, y, width;
  };
  const struct {
    const char* layout;
    std::vector<Button> buttons;  // made in an order of their own
    QStringList order;
  } cases[] = {
      {"two columns",
       {{"rightTop", 100, 0, 40},
        {"leftLow", 0, 60, 40},
        {"rightLow", 100, 30, 40},
        {"leftTop", 0, 0, 40},
        {"leftMiddle", 0, 30, 40}},
       {QStringLiteral("leftTop"), QStringLiteral("leftMiddle"), QStringLiteral("leftLow"),
        QStringLiteral("rightTop"), QStringLiteral("rightLow")}},
      {"a row across the columns",
       {{"rightTop", 100, 0, 40},
        {"across", 0, 100, 150},
        {"leftLow", 0, 60, 40},
        {"rightLow", 100, 30, 40},
        {"leftTop", 0, 0, 40},
        {"leftMiddle", 0, 30, 40}},
       {QStringLiteral("leftTop"), QStringLiteral("rightTop"), QStringLiteral("leftMiddle"),
        QStringLiteral("rightLow"), QStringLiteral("leftLow"), QStringLiteral("across")}},
      {"a box below, beside a column of buttons",
       {{"box", 0, 100, 80},
        {"third", 100, 60, 40},
        {"first", 100, 0, 40},
        {"second", 100, 30, 40}},
       {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
        QStringLiteral("box")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    QWidget window;
    window.resize(400, 300);
    for (const Button& b : c.buttons)
      (new QPushButton(QString::fromLatin1(b.name), &window))->setGeometry(b.x, b.y, b.width, 20);
    QStringList order;
    for (QWidget* w : ReadingOrder(&window)) order.append(static_cast<QPushButton*>(w)->text());
    EXPECT_EQ(order, c.order);
  }
}

// Enter presses the focused button, check box or option button, as Space does; a list's own
// Enter stays the list's.
TEST_F(AccessibilityTest, EnterPressesTheFocusedButton) {
  ShowForm();
  Form1& f = *form;
  Form5& options = program->AdvancedOptionsWindow();
  options.Show();
  ProcessEventsFor(20);
  int stops = 0;
  QObject::connect(f.Command10, &QPushButton::clicked, [&] { ++stops; });
  const struct {
    const char* what;
    QWidget* control;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> pressed;
  } cases[] = {
      {"STOP", f.Command10, Qt::NoModifier, [&] { return stops == 1; }},
      {"STOP, keypad Enter", f.Command10, Qt::KeypadModifier, [&] { return stops == 2; }},
      {"Repeat", f.Check1, Qt::NoModifier, [&] { return Value(f.Check1) == 1; }},
      {"A to B", f.Check5, Qt::NoModifier, [&] { return f.Check5->isChecked(); }},
      {"an option button", options.Option1, Qt::NoModifier,
       [&] { return options.Option1->isChecked() && State().settings.ThemeMode == 0; }},
      {"Close", options.Command1, Qt::NoModifier, [&] { return !options.IsLoaded(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.control->setFocus();
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
      if (key == Qt::Key_Return && c.modifiers == Qt::KeypadModifier) continue;
      if (key == Qt::Key_Enter && c.modifiers != Qt::KeypadModifier) continue;
      QKeyEvent enter(QEvent::KeyPress, key, c.modifiers);
      QApplication::sendEvent(c.control, &enter);
    }
    EXPECT_TRUE(c.pressed());
  }

  // Enter in the playlist plays the entry, as before.
  SetValue(f.Check2, 1);
  f.List1->addItem(QStringLiteral("a.mp3"));
  State().playlist.PlaylistPaths[0] = QStringLiteral("/music/a.mp3");
  State().playlist.PlaylistCount = 1;
  f.List1->SetListIndex(0);
  f.List1->setFocus();
  engine.urlsSet.clear();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(f.List1, &enter);
  EXPECT_EQ(engine.urlsSet, QStringList({QStringLiteral("/music/a.mp3")}));
}
}  // namespace

namespace {
class FullScreenTest : public Form1Test {
 protected:
  void SetUp() override {
    LoadForm();
    ShowForm();
    player = form->MediaPlayer1;
  }
  // The window's controls as drawn; the tick's colours stand still, since it is not run here.
  QImage Controls() { return form->Widget()->grab().toImage(); }
  ::MediaPlayer1* player = nullptr;
};

void SendKey(QWidget* w, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
}  // namespace

// In and out again, by every way there is: the video alone fills the screen, then the window is
// back where it was, as it was, pixel for pixel.
TEST_F(FullScreenTest, TheVideoFillsTheScreenAndLeavingGivesTheWindowBackExactly) {
  QWidget* w = form->Widget();
  const QRect place = w->geometry();
  const QRect playerPlace = player->geometry();
  QWidget* above = nullptr;
  const QObjectList& siblings = w->children();
  for (qsizetype i = siblings.indexOf(player) + 1; i < siblings.size() && !above; ++i)
    if (auto* s = qobject_cast<QWidget*>(siblings.at(i))) above = s;
  form->File1->setFocus();
  const QImage before = Controls();

  auto doubleClick = [&] {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(player->VideoArea(), &dbl);
  };
  const struct {
    const char* in;
    std::function<void()> enter;
    std::function<void()> leave;
  } ways[] = {
      {"a double click on the video", doubleClick, doubleClick},
      {"the desktop's media controls", [&] { player->SetFullScreen(true); },
       [&] { player->SetFullScreen(false); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.in);
    way.enter();
    ProcessEventsFor(20);
    ASSERT_TRUE(player->IsFullScreen());
    EXPECT_TRUE(w->isFullScreen());
    EXPECT_EQ(player->geometry(), w->rect());
    EXPECT_FALSE(player->SeekBar()->isVisible());
    EXPECT_EQ(player->VideoArea()->size(), w->size());
    // Tab has nowhere to go but the video.
    SendKey(player->VideoArea(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), player->VideoArea());

    way.leave();
    ProcessEventsFor(20);
    EXPECT_FALSE(player->IsFullScreen());
    EXPECT_FALSE(w->isFullScreen());
    EXPECT_EQ(w->geometry(), place);
    EXPECT_EQ(player->geometry(), playerPlace);
    EXPECT_EQ(QApplication::focusWidget(), form->File1);
    const QObjectList& now = w->children();
    EXPECT_GT(now.indexOf(above), now.indexOf(player));
    EXPECT_TRUE(Controls() == before);
  }
}
