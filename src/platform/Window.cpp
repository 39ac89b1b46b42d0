#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/Application.h"

FormWidget::FormWidget(QWidget* parent) : QWidget(parent) { UseDesignLook(this); }

namespace {
// The old platform's frames: 4 px borders and a 19 px caption for a sizable window, 3 px borders
// and a 16 px caption for a tool window.
constexpr QSize kSizableFrame(8, 27);
constexpr QSize kToolWindowFrame(6, 22);
}  // namespace

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResize) onResize();
  KeepFocusInClientArea(this);
}

bool FormWidget::focusNextPrevChild(bool next) { return FocusNextInReadingOrder(this, next); }

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    activationRan_ = true;
    if (onActivate) onActivate();
  }
}

void FormWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activationRan_ || event->spontaneous()) return;
  activationRan_ = true;
  if (onActivate) onActivate();
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // Destruction is the owner's business (LoadableWindow::Unload); never delete here.
  event->ignore();
  if (onClose) onClose();
}

QSize FormWidget::FrameSize() const {
  return border_ == Border::ToolWindow ? kToolWindowFrame : kSizableFrame;
}

QSize FormWidget::DrawnFrameSize() const {
  // Before the window is framed Qt may report a frame smaller than the client area.
  const QSize frame = frameGeometry().size() - size();
  return {std::max(0, frame.width()), std::max(0, frame.height())};
}

void FormWidget::SetOuterWidth(int pixels) {
  SetClientSize({std::max(pixels - FrameSize().width(), 1), height()});
}

void FormWidget::SetOuterHeight(int pixels) {
  SetClientSize({width(), std::max(pixels - FrameSize().height(), 1)});
}

void FormWidget::SetClientSize(QSize client) {
  if (isMaximized() || isFullScreen() || isMinimized() || client == size()) return;
  if (minimumWidth() == maximumWidth()) setFixedWidth(client.width());
  if (minimumHeight() == maximumHeight()) setFixedHeight(client.height());
  resize(client);
}

bool FormWidget::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    // Key preview: the window sees key presses before its controls.
    if (event->type() == QEvent::KeyPress && onKeyPreview &&
        onKeyPreview(static_cast<QKeyEvent*>(event)))
      return true;
    // Here only when the focused control left the key alone.
    if (event->type() == QEvent::KeyPress &&
        PressFocusedButton(this, static_cast<QKeyEvent*>(event)))
      return true;
  }
  return QWidget::event(event);
}

LoadableWindow::~LoadableWindow() {
  delete widget_.data();
  delete unloaded_.data();
}

void LoadableWindow::Load() {
  if (IsLoaded()) return;
  widget_ = Build();
  Form_Load();
}

void LoadableWindow::Unload() {
  if (!IsLoaded() || unloading_) return;
  unloading_ = true;
  Form_Unload();
  FormWidget* widget = widget_.data();
  widget_.clear();
  ForgetControls();
  if (widget) {
    // Deleted once control is back in the event loop (this may run inside one of its events);
    // until then none of its controls or timers may reach the handlers any more.
    widget->hide();
    widget->blockSignals(true);
    for (QObject* child : widget->findChildren<QObject*>()) child->blockSignals(true);
    widget->onResize = nullptr;
    widget->onActivate = nullptr;
    widget->onClose = nullptr;
    widget->onKeyPreview = nullptr;
    delete unloaded_.data();
    unloaded_ = widget;
    widget->deleteLater();
  }
  unloading_ = false;
}

namespace {
// The window a modal window belongs to: its owner, the active one, or else a shown window of the
// program.
QWidget* OwnerOf(const QWidget* window, QWidget* owner) {
  if (owner && owner->isVisible()) return owner;
  QWidget* active = QApplication::activeWindow();
  if (active && active != window && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && qobject_cast<FormWidget*>(w)) return w;
  return nullptr;
}

void CentreOverOwner(FormWidget* window, QWidget* ownerWidget) {
  QWidget* owner = OwnerOf(window, ownerWidget);
  if (!owner) return;
  // Not framed yet: the owner's frame is the best guess of the one it will get.
  QSize frame = window->DrawnFrameSize();
  if (const auto* form = qobject_cast<const FormWidget*>(owner); form && frame.isNull())
    frame = form->DrawnFrameSize();
  const QSize outer = window->size() + frame;
  // A place of the program's own: the window manager keeps it rather than using its own rule.
  window->move(owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  window->winId();
  if (window->windowHandle() && owner->windowHandle())
    window->windowHandle()->setTransientParent(owner->windowHandle());
}
}  // namespace

void LoadableWindow::Show() {
  Load();
  if (!IsLoaded()) return;
  // A window that belongs to another opens centred over it.
  if (owner_ && !widget_->isVisible() && !widget_->testAttribute(Qt::WA_Moved))
    CentreOverOwner(widget_, owner_->Widget());
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
}

void LoadableWindow::ShowModal() {
  Load();
  if (!IsLoaded()) return;
  QPointer<FormWidget> widget = widget_;
  // A modal window without a place of its own opens centred over the window it belongs to.
  if (!widget->testAttribute(Qt::WA_Moved))
    CentreOverOwner(widget, owner_ ? owner_->Widget() : nullptr);
  widget->setWindowModality(Qt::ApplicationModal);
  widget->show();
  widget->raise();
  widget->activateWindow();
  QEventLoop loop;
  QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
  // Hiding ends the modal show too (the old toolkit returned from a modal show on hide).
  struct HideWatcher : QObject {
    QEventLoop* loop;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) loop->quit();
      return false;
    }
  } watcher;
  watcher.loop = &loop;
  widget->installEventFilter(&watcher);
  if (widget->isVisible()) loop.exec();
  if (widget) {
    widget->removeEventFilter(&watcher);
    widget->setWindowModality(Qt::NonModal);
  }
}

void LoadableWindow::Hide() {
  Load();
  if (IsLoaded()) widget_->hide();
}
