// What assistive tools read of every window, and where Tab goes.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
// Every control of a window as a user meets it: the internals of lists and drop-down lists (their
// scroll bars, viewports and pop-ups) belong to the list.
QList<QWidget*> ControlsOf(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    bool inside = false;
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QComboBox*>(up) ||
          qobject_cast<QAbstractSpinBox*>(up))
        inside = true;
    if (!inside) controls.append(w);
  }
  return controls;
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

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName) {
  for (LoadableWindow* window : Windows()) {
    window->Load();
    ASSERT_TRUE(window->IsLoaded());
    SCOPED_TRACE(window->Widget()->windowTitle().toStdString());
    const QList<QWidget*> controls = ControlsOf(window->Widget());
    EXPECT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
      const QString name = AccessibleNameOf(control);
      EXPECT_FALSE(name.trimmed().isEmpty()) << Describe(control);
      EXPECT_FALSE(name.contains(QLatin1Char('&'))) << name.toStdString();
    }
  }
}

TEST_F(AccessibilityTest, ControlsWithoutAUsefulCaptionSayWhatTheyAre) {
  Form1& f = *form;
  MediaPlayer1& player = *f.MediaPlayer1;
  Form2& skin = program->ChangeSkinWindow();
  skin.Load();
  const std::vector<std::pair<QWidget*, QString>> expected = {{f.Command1, "PLAY"},
                                                              {f.Command10, "STOP"},
                                                              {f.Check1, "Repeat"},
                                                              {f.Check2, "Enable PlayList"},
                                                              {f.Check3, "Shuffle"},
                                                              {f.List1, "Playlist"},
                                                              {f.Drive1, "Drive"},
                                                              {f.Dir1, "Folders"},
                                                              {f.File1, "Files"},
                                                              {player.PlayPauseButton(), "Play"},
                                                              {player.StopButton(), "Stop"},
                                                              {player.SeekBar(), "Seek"},
                                                              {player.MuteButton(), "Mute"},
                                                              {player.VolumeBar(), "Volume"},
                                                              {skin.Check3, "Shuffle"},
                                                              {skin.List1, "Skins"},
                                                              {skin.Drive1, "Drive"},
                                                              {skin.Dir1, "Folders"},
                                                              {skin.File1, "Files"},
                                                              {skin.Command1, "Apply"}};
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
  EXPECT_EQ(order,
            QStringList({"topLeft", "topRight", "inFrameTop", "inFrameLow", "beside", "lowRight"}));
}

TEST_F(AccessibilityTest, TheMainWindowTabsInReadingOrder) {
  Form1& f = *form;
  // Pairs in reading order: the second comes after the first when tabbing from the first.
  const std::vector<std::pair<QWidget*, QWidget*>> pairs = {
      {f.Text1, f.Command13},   {f.Command13, f.Drive1}, {f.Drive1, f.Dir1},  {f.Dir1, f.File1},
      {f.Command2, f.Command1}, {f.Command1, f.Check1},  {f.Check1, f.Check2}};
  for (const auto& [first, second] : pairs) {
    int steps = 0;
    QWidget* w = first;
    while (w != second && steps < 200) {
      w = w->nextInFocusChain();
      ++steps;
    }
    ASSERT_EQ(w, second) << Describe(first) << " -> " << Describe(second);
    // Nothing placed before `first` lies in between.
    for (QWidget* between = first->nextInFocusChain(); between != second;
         between = between->nextInFocusChain()) {
      if ((between->focusPolicy() & Qt::TabFocus) &&
          between->parentWidget() == first->parentWidget()) {
        EXPECT_FALSE(between->y() < first->y()) << Describe(between);
      }
    }
  }
}
}  // namespace
