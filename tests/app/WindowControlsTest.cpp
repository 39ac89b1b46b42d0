// What a window keeps of its controls while it is not loaded: nothing.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frmSplash.h"
#include "options/Form4.h"
#include "options/frmTip.h"
#include "platform/PictureBox.h"
#include "platform/Widgets.h"
#include "support/Form1Fixture.h"

namespace {
using Controls = std::vector<std::pair<std::string, QObject*>>;

// Every control member of the window, named as the window names it.
Controls PasswordControls(const Form4& f) {
  return {{"Label1", f.Label1}, {"Text1", f.Text1}, {"Label2", f.Label2}, {"Timer1", f.Timer1}};
}

Controls TipControls(const frmTip& f) {
  return {{"Picture1", f.Picture1}, {"Label1", f.Label1},         {"lblTipText", f.lblTipText},
          {"cmdOK", f.cmdOK},       {"cmdNextTip", f.cmdNextTip}, {"Command1", f.Command1},
          {"Check1", f.Check1}};
}

Controls SplashControls(const frmSplash& f) {
  return {{"Frame1", f.Frame1},
          {"imgLogo", f.imgLogo},
          {"lblCompanyProduct", f.lblCompanyProduct},
          {"lblVersion", f.lblVersion},
          {"Timer1", f.Timer1}};
}

bool IsInside(const QObject* control, const QObject* window) {
  for (const QObject* o = control; o; o = o->parent())
    if (o == window) return true;
  return false;
}

class WindowControlsTest : public Form1Test {
 protected:
  void SetUp() override { LoadForm(); }
};
}  // namespace

// Each window unloaded first the way its user (or its own timer) unloads it, then by the program.
TEST_F(WindowControlsTest, UnloadingClearsEveryControlPointerAndLoadingMakesThemAgain) {
  const struct {
    const char* name;
    LoadableWindow* window;
    std::function<Controls()> controls;
    std::function<void()> unload;
  } cases[] = {
      {"Password", &program->PasswordWindow(),
       [this] { return PasswordControls(program->PasswordWindow()); },
       [this] { program->PasswordWindow().Widget()->close(); }},
      {"Tip of the Day", &program->TipWindow(),
       [this] { return TipControls(program->TipWindow()); },
       [this] { program->TipWindow().cmdOK->click(); }},
      {"splash", &program->Splash(), [this] { return SplashControls(program->Splash()); },
       [this] {
         for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      c.window->Load();
      ASSERT_TRUE(c.window->IsLoaded());
      for (const auto& [name, control] : c.controls()) {
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(IsInside(control, c.window->Widget())) << name;
      }
      if (opening == 1)
        c.unload();
      else
        c.window->Unload();
      ASSERT_FALSE(c.window->IsLoaded());
      for (const auto& [name, control] : c.controls()) EXPECT_EQ(control, nullptr) << name;
      ProcessEventsFor(0);  // the old widget goes
    }
  }
}

// The tip's labels lie on its white picture box and the splash's controls in its frame, at their
// places there; the splash's labels are as wide as their captions.
TEST_F(WindowControlsTest, ControlsLieInTheBoxesThatHoldThem) {
  frmTip& tip = program->TipWindow();
  tip.Load();
  frmSplash& splash = program->Splash();
  splash.Load();
  const struct {
    const char* name;
    QWidget* control;
    QWidget* box;
    QPoint place;
  } cases[] = {
      {"Label1", tip.Label1, tip.Picture1, {36, 12}},
      {"lblTipText", tip.lblTipText, tip.Picture1, {12, 56}},
      {"imgLogo", splash.imgLogo, splash.Frame1, {24, 72}},
      {"lblCompanyProduct", splash.lblCompanyProduct, splash.Frame1, {24, 24}},
      {"lblVersion", splash.lblVersion, splash.Frame1, {239, 64}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->parentWidget(), c.box) << c.name;
    EXPECT_EQ(c.control->pos(), c.place) << c.name;
  }
  EXPECT_EQ(tip.Picture1->parentWidget(), tip.Widget());
  EXPECT_EQ(splash.Frame1->parentWidget(), splash.Widget());
  for (Label* label : {splash.lblCompanyProduct, splash.lblVersion}) {
    EXPECT_EQ(label->size(), label->sizeHint()) << label->text().toStdString();
    EXPECT_GT(label->width(), 50);
  }
}
