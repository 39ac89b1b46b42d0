/*
 * Builds the password window and passes its key presses through a gate that decides when the
 * options callback runs. GateTextBox offers a key to Text1_KeyPress before handling it; that
 * method gives the box's text and caret to GateKeyPress and, once unlocked, hides the window, runs
 * the callback and unloads. Timer1 reveals the hint meanwhile.
 */
#include "options/Form4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "platform/Accessibility.h"
#include "platform/ControlTable.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"

GateTextBox::GateTextBox(QWidget* parent) : QLineEdit(parent) {}

void GateTextBox::keyPressEvent(QKeyEvent* event) {
  const int key = KeyAscii(event);
  if (key != 0 && onKeyPress) {
    // The handler can unload the window and delete this box. The guarded pointer turns null then,
    // so the base class is not called on a deleted object.
    QPointer<GateTextBox> self(this);
    if (!onKeyPress(key) || !self) return;
  }
  QLineEdit::keyPressEvent(event);
}

FormWidget* Form4::Build() {
  auto* w = new FormWidget;
  w->setWindowTitle(QStringLiteral("Password"));
  SetWindowRole(w, WindowRole::Dialog);
  w->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  w->setFixedSize(PixelsFromTwips(4605), PixelsFromTwips(4500));
  w->setAutoFillBackground(true);
  SetBackColor(w, RGB(0, 0, 0));
  constexpr ControlTableStyle kStyle{RowOrder::LastRowOnTop, RowOrder::LastRowOnTop, true};
  ::BuildControls(*this, ControlTable(), kStyle, w);
  // The hint text is set once per build, while each key press reads the configuration again.
  Label2->setText(GateHintText(ReadGateConfig().accessCode));
  TabInReadingOrder(w);

  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
  Text1->onKeyPress = [this](int key) { return Text1_KeyPress(key); };
  Timer1->start();
  Text1->setFocus();

  w->onClose = [this] { Unload(); };
  return w;
}

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const ControlRow<Form4>> Form4::ControlTable() {
  using K = ControlKind;
  constexpr ControlColour kBlack = Rgb(0, 0, 0);
  // clang-format off
  static const ControlRow<Form4> rows[] = {
    {Member<&Form4::Label1>(),
     {.kind = K::Label, .caption = "Enter Password", .place = {360, 360, 3495, 375}, .back = kBlack,
      .fore = Rgb(192, 255, 255), .font = {"MS Sans Serif", 18}, .align = Qt::AlignCenter}},
    {Member<&Form4::Text1>(),
     {.kind = K::TextBox, .place = {840, 1080, 2415, 495}, .name = "Password",
      .align = Qt::AlignCenter},
     [](Form4&, QWidget* parent) -> QObject* { return new GateTextBox(parent); }},
    // The hint: its caption names the access code configured when the window opens.
    {Member<&Form4::Label2>(),
     {.kind = K::Label, .place = {480, 2040, 3975, 2055}, .back = kBlack,
      .fore = SystemColour(QPalette::ToolTipBase), .font = {"MS Sans Serif", 13.5},
      .start = AtStart::Hidden}},
    {Member<&Form4::Timer1>(), {.kind = K::Timer, .number = 3000}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

void Form4::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

bool Form4::Text1_KeyPress(int keyAscii) {
  GateBox box{Text1->text(), Text1->cursorPosition()};
  const bool unlocked = GateKeyPress(box, keyAscii, ReadGateConfig().accessCompareText);
  // The gate may have changed both values, so they go back before the box handles the key. The
  // caret comes second because setText moves it to the end.
  Text1->setText(box.text);
  Text1->setCursorPosition(box.caret);
  if (unlocked) {
    // Hidden first because the callback is modal and returns only when its window closes;
    // unloading waits until then.
    Hide();
    if (showAdvancedOptions_) showAdvancedOptions_();
    Unload();
    return false;
  }
  return true;
}

void Form4::Timer1_Timer() { Label2->show(); }
