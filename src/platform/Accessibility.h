#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

class QAbstractButton;
class QKeyEvent;
class QTimer;
class QWidget;

// A control and what it is, for a control whose caption does not say it (a list, a slider, a
// picture, a box whose caption is one letter of a word spelled by labels beside it).
using ControlName = std::pair<QWidget*, QString>;

// A control with a caption needs nothing here: assistive tools read its caption without the
// access-key ampersand, and follow it when it changes. The controls given are named as given (a
// drop-down list, which assistive tools read by its current value, also describes itself so).
void NameUncaptionedControls(const QList<ControlName>& names);

// The name assistive tools read for a control.
QString AccessibleNameOf(QWidget* control);

// What a window is to assistive tools: a frame (the main window) or a dialog beside it.
enum class WindowRole { Frame, Dialog };
// The name is the window's caption unless one is given (a caption that scrolls is no name).
void SetWindowRole(QWidget* window, WindowRole role, const QString& name = QString());

// Controls drawn to make up another one (a label drawn twice a few twips apart, the letters that
// spell a check box's name) are not read on their own: the window lists only `shown`.
void ReadAsOne(QWidget* shown, const QList<QWidget*>& partsOfIt);

// Buttons of one exclusive group that are drawn as buttons but are option buttons.
void ReadAsOptionButtons(const QList<QAbstractButton*>& buttons);

// A control's accessible name kept to a text it shows that changes often (a running time): the
// change is told at once when the last was told at least `intervalMs` ago, else when that much
// time has passed, with the text shown then.
class PacedName {
 public:
  PacedName(QWidget* control, int intervalMs);
  ~PacedName();
  PacedName(const PacedName&) = delete;
  PacedName& operator=(const PacedName&) = delete;
  void Set(const QString& text);

 private:
  void Tell();
  QPointer<QWidget> control_;
  int intervalMs_;
  QString text_;
  QElapsedTimer told_;
  QTimer* later_ = nullptr;
};

// The controls of a window that Tab visits, in reading order: the window is cut into columns from
// the left wherever no control spans the gap, each read down, or else into bands from the top,
// and so on within each; where no cut can be made, the rows from the top, each from the left. A
// frame's or a compound control's own controls follow in turn where it stands. Only controls
// that can take focus now count: shown, enabled, and not wholly outside the window's client area;
// a group of option buttons counts once, at the one selected.
QList<QWidget*> ReadingOrder(QWidget* window);

// Qt's focus chain in reading order as the window stands now, for what goes by the chain (the
// first control focused in a new window).
void TabInReadingOrder(QWidget* window);

// Moves the focus to the next (or previous) control in reading order, round the end. False when
// the window has none.
bool FocusNextInReadingOrder(QWidget* window, bool next);

// A control that lies wholly outside the client area of its window (the part of a window that a
// narrow width cuts off) takes no focus until it is back inside; the focus leaves it.
void KeepFocusInClientArea(QWidget* window);

// Enter or keypad Enter on a focused button, check box or option button presses it, as on the old
// platform. Runs for keys that the focused control left alone; true when it pressed one.
bool PressFocusedButton(QWidget* window, const QKeyEvent* key);
