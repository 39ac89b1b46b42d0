#pragma once
#include <QLineEdit>
#include <functional>
#include <span>

#include "options/PasswordGate.h"
#include "platform/Window.h"

class QLabel;
class QTimer;
template <class Form>
struct ControlRow;

// The password box: the window sees each key's code first, then the box handles the key itself.
class GateTextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit GateTextBox(QWidget* parent = nullptr);
  // Runs before the box's own handling; return false when the box must not handle the key any
  // more (its window has gone).
  std::function<bool(int keyAscii)> onKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The "Password" window in front of the Advanced Options window.
class Form4 : public LoadableWindow {
 public:
  // Opens the Advanced Options window modally once the gate opens.
  void SetAdvancedOptions(std::function<void()> showModal) {
    showAdvancedOptions_ = std::move(showModal);
  }

  // ---- controls (valid while loaded) ----
  QLabel* Label1 = nullptr;  // "Enter Password"
  GateTextBox* Text1 = nullptr;
  QLabel* Label2 = nullptr;  // the hint
  QTimer* Timer1 = nullptr;

  // Returns false when the gate opened (the window is gone by then).
  bool Text1_KeyPress(int keyAscii);
  void Timer1_Timer();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;

 private:
  static std::span<const ControlRow<Form4>> ControlTable();

  std::function<void()> showAdvancedOptions_;
};
