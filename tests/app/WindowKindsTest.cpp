#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "support/Form1Fixture.h"

namespace {
class WindowKindsTest : public Form1Test {
 protected:
  void SetUp() override { LoadForm(); }
};
}  // namespace

// What the windows whose rows name their border ask of the window manager: caption buttons, a
// frame, the task bar.
TEST_F(WindowKindsTest, EachWindowAsksForTheButtonsItsRowGives) {
  struct Case {
    const char* name;
    LoadableWindow* window;
    bool frameless;
    bool minimise;
    bool maximise;
    bool fixedSize;
  };
  const Case cases[] = {
      {"splash", &program->Splash(), true, false, false, true},
      {"Change Skin", &program->ChangeSkinWindow(), false, false, false, true},
      {"Tip of the Day", &program->TipWindow(), false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.window->Load();
    ASSERT_TRUE(c.window->IsLoaded());
    const QWidget* w = c.window->Widget();
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
    if (!c.frameless) {
      // Without CustomizeWindowHint the window manager draws its own full set of buttons.
      const bool customised = flags.testFlag(Qt::CustomizeWindowHint);
      EXPECT_EQ(!customised || flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
      EXPECT_EQ(customised && flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
    }
    EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixedSize);
    c.window->Unload();
  }
  // The splash is a splash to the window manager: no caption, kept out of the task bar.
  program->Splash().Load();
  EXPECT_EQ(program->Splash().Widget()->windowType(), Qt::SplashScreen);
}

TEST_F(WindowKindsTest, TheNarrowChangeSkinWindowKeepsItsRightColumnOutOfView) {
  Form2& skin = program->ChangeSkinWindow();
  skin.Load();
  EXPECT_LE(skin.Widget()->width(), PixelsFromTwips(4680));
  skin.Command2_Click();  // "A&dvanced" widens it
  EXPECT_EQ(skin.Widget()->OuterSize().width(), PixelsFromTwips(7620));
}

// A window "placed where the windowing system puts new windows" gets no place from the program;
// a modal one opens centred over the window it belongs to.
TEST_F(WindowKindsTest, ThePasswordWindowIsPlacedByTheWindowManagerAndTheOptionsOverTheirOwner) {
  ShowForm();
  Form4& password = program->PasswordWindow();
  password.Show();
  ProcessEventsFor(0);
  ASSERT_TRUE(password.IsLoaded());
  EXPECT_FALSE(password.Widget()->testAttribute(Qt::WA_Moved));
  password.Unload();

  // Another window of the program shown elsewhere, and active, must not take the options over.
  Form2& skin = program->ChangeSkinWindow();
  skin.Show();
  skin.Widget()->move(form->Widget()->frameGeometry().bottomRight() + QPoint(50, 50));
  skin.Widget()->activateWindow();
  ProcessEventsFor(0);

  Form5& options = program->AdvancedOptionsWindow();
  QPoint centre;
  QTimer::singleShot(0, [&] {
    centre = options.Widget()->frameGeometry().center();
    options.Command1->click();
  });
  options.ShowModal();
  const QPoint owner = form->Widget()->frameGeometry().center();
  EXPECT_LE((centre - owner).manhattanLength(), 4)
      << centre.x() << "," << centre.y() << " over " << owner.x() << "," << owner.y();
}

TEST(MessageBoxLook, TheWholeTitleFitsHoweverShortTheText) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(kProgramTitle, QStringLiteral("x"));
  box->show();
  QFont caption = QApplication::font();
  caption.setBold(true);
  caption.setPointSizeF(caption.pointSizeF() * 1.25);
  EXPECT_GE(box->width(), QFontMetrics(caption).horizontalAdvance(kProgramTitle) + 100);
  EXPECT_EQ(box->windowTitle(), kProgramTitle);
  EXPECT_EQ(box->text(), QStringLiteral("x"));
  EXPECT_EQ(box->buttons().size(), 1);
}
