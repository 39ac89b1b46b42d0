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

// The widths are outer ones: the tool window's 6 px of side borders come off them, whatever
// frame the platform draws, so the narrow window shows none of its right column (from 312 px).
TEST_F(WindowKindsTest, ChangeSkinIsNarrowThenWideByItsOuterWidth) {
  Form2& skin = program->ChangeSkinWindow();
  skin.Show();
  ProcessEventsFor(0);
  ASSERT_TRUE(skin.IsLoaded());
  FormWidget* w = skin.Widget();
  EXPECT_EQ(w->width(), 311);
  EXPECT_EQ(w->OuterSize().width(), PixelsFromTwips(4755));
  EXPECT_EQ(w->OuterSize().height(), w->height() + 22);
  skin.Command2_Click();  // "A&dvanced" widens it
  ProcessEventsFor(0);
  EXPECT_EQ(w->width(), 502);
  EXPECT_EQ(w->OuterSize().width(), PixelsFromTwips(7620));
  // Still of fixed size: the user cannot drag the column into view or away.
  EXPECT_EQ(w->minimumWidth(), w->maximumWidth());
}

// The Password window (modeless) and the Advanced Options (modal) open centred over the main
// window, even with another window of the program shown elsewhere and active.
TEST_F(WindowKindsTest, PasswordAndOptionsOpenCentredOverTheMainWindow) {
  if (QGuiApplication::platformName() == QLatin1String("wayland"))
    GTEST_SKIP() << "a Wayland compositor places the windows of its clients itself";
  ShowForm();
  Form2& skin = program->ChangeSkinWindow();
  skin.Show();
  skin.Widget()->move(form->Widget()->frameGeometry().bottomRight() + QPoint(50, 50));
  skin.Widget()->activateWindow();
  ProcessEventsFor(0);
  const QPoint owner = form->Widget()->frameGeometry().center();

  Form4& password = program->PasswordWindow();
  password.Show();
  ProcessEventsFor(0);
  ASSERT_TRUE(password.IsLoaded());
  QPoint centre = password.Widget()->frameGeometry().center();
  EXPECT_LE((centre - owner).manhattanLength(), 4) << "Password " << centre.x() << "," << centre.y()
                                                   << " over " << owner.x() << "," << owner.y();
  password.Unload();
  ProcessEventsFor(0);

  Form5& options = program->AdvancedOptionsWindow();
  QTimer::singleShot(0, [&] {
    centre = options.Widget()->frameGeometry().center();
    options.Command1->click();
  });
  options.ShowModal();
  EXPECT_LE((centre - owner).manhattanLength(), 4)
      << "Advanced Options " << centre.x() << "," << centre.y() << " over " << owner.x() << ","
      << owner.y();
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
