#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include "app/Settings.h"
#include "options/Form4.h"
#include "options/Form5.h"
#include "options/PasswordGate.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "support/TestSupport.h"

namespace {
// The password window wired to its own Advanced Options window, as the program wires them.
class Form4Test : public testing::Test {
 protected:
  Form4Test() {
    form.SetAdvancedOptions([this] { options.ShowModal(); });
  }
  void TearDown() override {
    options.Unload();
    form.Unload();
    ProcessEventsFor(0);
  }

  // One key press as the keyboard delivers it to the box.
  static void Press(QWidget* box, int qtKey, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
  }
  void Type(const QString& text) {
    for (QChar c : text) {
      if (!form.IsLoaded()) return;
      const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode())
                                                                : int(Qt::Key_unknown);
      Press(form.Text1, key, QString(c));
    }
  }

  Settings settings;  // the program would own them
  Form5 options{settings};
  Form4 form;
};

// What the test saw while the Advanced Options window was open modally.
struct ModalView {
  bool ran = false;
  bool optionsShown = false;
  bool optionsModal = false;
  bool passwordLoaded = false;
  bool passwordVisible = true;
  QObject scope;  // a check that never ran must not run in a later test
};

// Once the modal loop runs, records what is on screen and closes the Advanced Options window.
void CloseOptionsWhenModal(ModalView& view, Form4& password, Form5& options) {
  QTimer::singleShot(0, &view.scope, [&view, &password, &options] {
    view.ran = true;
    view.optionsShown = options.IsLoaded() && options.Widget()->isVisible();
    view.optionsModal = options.IsLoaded() && options.Widget()->isModal();
    view.passwordLoaded = password.IsLoaded();
    view.passwordVisible = view.passwordLoaded && password.Widget()->isVisible();
    if (options.IsLoaded()) options.Command1->click();
  });
}
}  // namespace

TEST_F(Form4Test, OpensWithAnEmptyBoxAndTheHintHiddenUntilTheTimer) {
  form.Show();
  ASSERT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Password"));
  EXPECT_EQ(form.Text1->text(), QString());
  EXPECT_FALSE(Visible(form.Label2));
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 3000);
  form.Timer1_Timer();
  EXPECT_TRUE(Visible(form.Label2));
  EXPECT_EQ(form.Label2->text(), GateHintText(DefaultAccessCode()));
  EXPECT_TRUE(form.Label2->text().contains(QStringLiteral("Password is open4 ")));
}

TEST_F(Form4Test, TypingTheHintedCodeOpensTheOptionsModallyAndThenTheGateIsGone) {
  form.Show();
  ModalView view;
  CloseOptionsWhenModal(view, form, options);
  Type(DefaultAccessCode());
  ASSERT_TRUE(view.ran);
  EXPECT_TRUE(view.optionsShown);
  EXPECT_TRUE(view.optionsModal);
  EXPECT_TRUE(view.passwordLoaded);
  EXPECT_FALSE(view.passwordVisible);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(options.IsLoaded());
}

TEST_F(Form4Test, AConfiguredCodeIsHintedAndUnlocks) {
  {
    QSettings store(QStringLiteral("QUARVELINE"), QStringLiteral("quarveline"));
    store.setValue(QStringLiteral("Password/AccessCode"), QStringLiteral("Ab3"));
  }
  form.Show();
  form.Timer1_Timer();
  EXPECT_TRUE(form.Label2->text().contains(QStringLiteral("Password is Ab3 ")));
  ModalView view;
  CloseOptionsWhenModal(view, form, options);
  Type(QStringLiteral("Ab3"));
  EXPECT_TRUE(view.ran);
  EXPECT_FALSE(form.IsLoaded());
}

TEST_F(Form4Test, WrongCodeStaysAndEnterClearsIt) {
  form.Show();
  Type(QStringLiteral("open5"));
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_FALSE(options.IsLoaded());
  EXPECT_FALSE(form.Text1->text().isEmpty());
  Press(form.Text1, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(form.Text1->text(), QString());
  // From the emptied box the code works again.
  ModalView view;
  CloseOptionsWhenModal(view, form, options);
  Type(DefaultAccessCode());
  EXPECT_TRUE(view.ran);
}

TEST_F(Form4Test, TheBoxHandlesEachKeyAsTheGateRuleExpects) {
  // The real box and the rule's model of it must agree key for key, or the derived compare text
  // would not unlock.
  const struct {
    const char* name;
    std::vector<std::pair<int, QString>> keys;  // Qt key and its text
  } cases[] = {
      {"letters",
       {{Qt::Key_X, QStringLiteral("x")},
        {Qt::Key_Y, QStringLiteral("y")},
        {Qt::Key_Z, QStringLiteral("z")}}},
      {"backspace",
       {{Qt::Key_X, QStringLiteral("x")},
        {Qt::Key_Y, QStringLiteral("y")},
        {Qt::Key_Backspace, QStringLiteral("\b")}}},
      {"backspace first",
       {{Qt::Key_Backspace, QStringLiteral("\b")}, {Qt::Key_Q, QStringLiteral("q")}}},
      {"space and digits",
       {{Qt::Key_Space, QStringLiteral(" ")},
        {Qt::Key_4, QStringLiteral("4")},
        {Qt::Key_4, QStringLiteral("4")}}},
  };
  form.Show();
  for (const auto& c : cases) {
    form.Text1->clear();
    GateBox model;
    for (const auto& [qtKey, text] : c.keys) {
      const int ascii = qtKey == Qt::Key_Backspace ? kBackspaceKey : text.at(0).unicode();
      GateKeyPress(model, ascii, CompareTextFor(DefaultAccessCode()));
      TextBoxKey(model, ascii);
      Press(form.Text1, qtKey, text);
      EXPECT_EQ(form.Text1->text(), model.text) << c.name;
    }
  }
}

TEST_F(Form4Test, BackspacePutsItsCharacterInFrontBeforeTheBoxDeletes) {
  form.Show();
  Type(QStringLiteral("x"));
  ASSERT_EQ(form.Text1->text(), QStringLiteral("xx"));
  Press(form.Text1, Qt::Key_Backspace, QStringLiteral("\b"));
  // The caret stands at the start after the handler's assignment: nothing is left to delete.
  EXPECT_EQ(form.Text1->text(), QStringLiteral("\bxx"));
}

TEST_F(Form4Test, AnotherClickWhileOpenOnlyBringsItToTheFront) {
  form.Show();
  FormWidget* first = form.Widget();
  Type(QStringLiteral("ab"));
  form.Timer1_Timer();
  const QString typed = form.Text1->text();
  form.Show();
  EXPECT_EQ(form.Widget(), first);
  EXPECT_EQ(form.Text1->text(), typed);
  EXPECT_TRUE(Visible(form.Label2));
}

TEST_F(Form4Test, ReopeningAfterUnlockStartsFresh) {
  form.Show();
  form.Timer1_Timer();
  ModalView view;
  CloseOptionsWhenModal(view, form, options);
  Type(DefaultAccessCode());
  ASSERT_FALSE(form.IsLoaded());
  ProcessEventsFor(0);
  form.Show();
  ASSERT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.Text1->text(), QString());
  EXPECT_FALSE(Visible(form.Label2));
}

TEST_F(Form4Test, TheCloseBoxUnloadsIt) {
  form.Show();
  Type(QStringLiteral("ab"));
  form.Widget()->close();
  EXPECT_FALSE(form.IsLoaded());
  ProcessEventsFor(0);
  form.Show();
  EXPECT_EQ(form.Text1->text(), QString());
}

TEST_F(Form4Test, TheOptionsWindowEditsTheSettingsWhileOpenedThroughTheGate) {
  form.Show();
  bool ran = false;
  QObject timerScope;  // a timer left over must not outlive this scope
  QTimer::singleShot(0, &timerScope, [&ran, this] {
    ran = options.IsLoaded();
    if (!ran) return;
    SetValue(options.Check2, 0);
    options.Widget()->close();
  });
  Type(DefaultAccessCode());
  EXPECT_TRUE(ran);
  EXPECT_EQ(settings.ScrollTitle.Number(), 0);
  EXPECT_FALSE(form.IsLoaded());
}
