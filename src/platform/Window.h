#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

// A top-level window widget that reports its events to the object that owns it.
class FormWidget : public QWidget {
  Q_OBJECT
 public:
  explicit FormWidget(QWidget* parent = nullptr);

  std::function<void()> onResize;
  // Runs when the window becomes active, and once when it is first shown; it must do the same
  // when it runs again.
  std::function<void()> onActivate;
  std::function<void()> onClose;  // the user closed the window: the owner unloads it
  // Runs before the focused control sees the key; return true to swallow it.
  std::function<bool(QKeyEvent*)> onKeyPreview;

  // The frame the old platform drew around the client area for each kind of border. The outer
  // sizes the program sets and reads include it, whatever frame the window manager really draws
  // (none, thin, thick, shadows, client-side), so that the designed layout fits the client area
  // on every desktop.
  enum class Border { Sizable, ToolWindow };
  void SetBorder(Border border) { border_ = border; }
  QSize FrameSize() const;
  QSize OuterSize() const { return size() + FrameSize(); }
  // Set the outer width or height in pixels; a window of fixed size stays fixed at the new size.
  void SetOuterWidth(int pixels);
  void SetOuterHeight(int pixels);
  // What the window manager really draws around the client area: nothing until it has framed
  // the window. Only for placing windows on the screen.
  QSize DrawnFrameSize() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // Tab follows the reading order of the controls as they stand now.
  bool focusNextPrevChild(bool next) override;

 private:
  void SetClientSize(QSize client);
  // The activation steps run on the first show too: a window that is never activated (a
  // compositor without focus, a session that starts it in the background) still gets them.
  bool activationRan_ = false;
  Border border_ = Border::Sizable;
};

// A window of the program: loaded while its widget exists. The object itself lives for the whole
// run, so members of the window outlive its closing; only the controls are rebuilt when it is
// loaded again.
class LoadableWindow {
 public:
  virtual ~LoadableWindow();

  bool IsLoaded() const { return !widget_.isNull(); }
  // Creates the widget and its controls, then runs the load handler. Does nothing when loaded.
  void Load();
  // Runs the unload handler, then destroys the widget and its controls.
  void Unload();
  // Loads if needed, then shows the window modeless and brings it to the front.
  void Show();
  // Loads if needed, then shows the window modally; returns when it is closed or hidden.
  void ShowModal();
  // Loads if needed (without showing), then hides the window.
  void Hide();

  FormWidget* Widget() const { return widget_.data(); }
  // The window this one opens centred over (when it is shown), modal or not.
  void SetOwner(const LoadableWindow* owner) { owner_ = owner; }

 protected:
  // Builds the window's widget with all its controls.
  virtual FormWidget* Build() = 0;
  virtual void Form_Load() {}
  virtual void Form_Unload() {}
  // Clears the window's pointers to its controls once they are on their way out, so that none
  // points at a control of an unloaded window.
  virtual void ForgetControls() {}

 private:
  QPointer<FormWidget> widget_;
  const LoadableWindow* owner_ = nullptr;
  QPointer<FormWidget> unloaded_;  // unloaded, waiting for its deferred deletion
  bool unloading_ = false;
};
