#include "options/Form4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"

GateTextBox::GateTextBox(QWidget* parent) : QLineEdit(parent) {}

void GateTextBox::keyPressEvent(QKeyEvent* event) {
  const int key = KeyAscii(event);
  if (key != 0 && onKeyPress) {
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

  Label1 = new QLabel(QStringLiteral("Enter Password"), w);
  PlaceInTwips(Label1, 360, 360, 3495, 375);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setAutoFillBackground(true);
  SetBackColor(Label1, RGB(0, 0, 0));
  SetForeColor(Label1, RGB(192, 255, 255));
  Label1->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 18));

  Text1 = new GateTextBox(w);
  PlaceInTwips(Text1, 840, 1080, 2415, 495);
  Text1->setAlignment(Qt::AlignCenter);

  Label2 = new QLabel(GateHintText(ReadGateConfig().accessCode), w);
  PlaceInTwips(Label2, 480, 2040, 3975, 2055);
  Label2->setTextFormat(Qt::PlainText);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setAutoFillBackground(true);
  SetBackColor(Label2, RGB(0, 0, 0));
  SetForeColor(Label2, PackedFromColor(DesignPalette().color(QPalette::ToolTipBase)));
  Label2->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 13.5));
  Label2->hide();

  NameUncaptionedControls({{Text1, QStringLiteral("Password")}});
  TabInReadingOrder(w);

  Timer1 = new QTimer(w);
  Timer1->setInterval(3000);
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
  Text1->onKeyPress = [this](int key) { return Text1_KeyPress(key); };
  Timer1->start();
  Text1->setFocus();

  w->onClose = [this] { Unload(); };
  return w;
}

bool Form4::Text1_KeyPress(int keyAscii) {
  GateBox box{Text1->text(), Text1->cursorPosition()};
  const bool unlocked = GateKeyPress(box, keyAscii, ReadGateConfig().accessCompareText);
  Text1->setText(box.text);
  Text1->setCursorPosition(box.caret);
  if (unlocked) {
    Hide();
    if (showAdvancedOptions_) showAdvancedOptions_();
    Unload();
    return false;
  }
  return true;
}

void Form4::Timer1_Timer() { Label2->show(); }
