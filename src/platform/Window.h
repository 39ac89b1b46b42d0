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
  std::function<void()> onActivate;
  std::function<void()> onClose;  // the user closed the window: the owner unloads it
  // Runs before the focused control sees the key; return true to swallow it.
  std::function<bool(QKeyEvent*)> onKeyPreview;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void NoticeFrameChange();
  // The decorations' size last seen: a window manager adds its frame after the window is first
  // sized, which changes the outer size without a resize of the client area.
  QSize frameMargins_;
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

 protected:
  // Builds the window's widget with all its controls.
  virtual FormWidget* Build() = 0;
  virtual void Form_Load() {}
  virtual void Form_Unload() {}

 private:
  QPointer<FormWidget> widget_;
  QPointer<FormWidget> unloaded_;  // unloaded, waiting for its deferred deletion
  bool unloading_ = false;
};
