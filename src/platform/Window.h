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

  // The decorations the window manager draws around the client area: none until it has framed
  // the window, and none where no window manager draws a frame.
  QSize FrameSize() const;
  // The client area plus the decorations.
  QSize OuterSize() const { return size() + FrameSize(); }
  // Sets the outer width or height in pixels. The frame is not known before the window manager
  // has framed the window: the outer size asked for is set again as soon as it is, so that the
  // first size shown is the one asked for. clientAtMost caps the client width whatever the frame.
  void SetOuterWidth(int pixels, int clientAtMost = 1 << 20);
  void SetOuterHeight(int pixels);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void NoticeFrameChange();
  bool FrameChanged();
  void ApplyOuterSize();
  // The decorations' size last seen: a window manager adds its frame after the window is first
  // sized, which changes the outer size without a resize of the client area.
  QSize frameMargins_;
  // The outer size asked for (0: none), kept until the user or the window manager sizes the
  // window otherwise.
  QSize wantedOuter_;
  int clientWidthAtMost_ = 1 << 20;
  QSize askedClient_;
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
  // The window a modal showing of this one opens centred over (when it is shown).
  void SetOwner(const LoadableWindow* owner) { owner_ = owner; }

 protected:
  // Builds the window's widget with all its controls.
  virtual FormWidget* Build() = 0;
  virtual void Form_Load() {}
  virtual void Form_Unload() {}

 private:
  QPointer<FormWidget> widget_;
  const LoadableWindow* owner_ = nullptr;
  QPointer<FormWidget> unloaded_;  // unloaded, waiting for its deferred deletion
  bool unloading_ = false;
};
