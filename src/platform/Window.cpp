#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

FormWidget::FormWidget(QWidget* parent) : QWidget(parent) {}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sized by the user or the window manager: their size stands from now on.
  if (size() != askedClient_) wantedOuter_ = QSize();
  if (FrameChanged()) ApplyOuterSize();
  if (onResize) onResize();
}

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    NoticeFrameChange();
    if (onActivate) onActivate();
  }
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // Destruction is the owner's business (LoadableWindow::Unload); never delete here.
  event->ignore();
  if (onClose) onClose();
}

QSize FormWidget::FrameSize() const {
  // Before the window is framed Qt may report a frame smaller than the client area.
  const QSize frame = frameGeometry().size() - size();
  return {std::max(0, frame.width()), std::max(0, frame.height())};
}

bool FormWidget::FrameChanged() {
  const QSize margins = FrameSize();
  if (margins == frameMargins_) return false;
  frameMargins_ = margins;
  return true;
}

void FormWidget::NoticeFrameChange() {
  if (!FrameChanged()) return;
  ApplyOuterSize();
  if (onResize) onResize();
}

void FormWidget::SetOuterWidth(int pixels, int clientAtMost) {
  wantedOuter_.setWidth(pixels);
  clientWidthAtMost_ = clientAtMost;
  ApplyOuterSize();
}

void FormWidget::SetOuterHeight(int pixels) {
  wantedOuter_.setHeight(pixels);
  ApplyOuterSize();
}

void FormWidget::ApplyOuterSize() {
  if (isMaximized() || isFullScreen() || isMinimized()) return;
  const QSize frame = FrameSize();
  QSize client = size();
  if (wantedOuter_.width() > 0)
    client.setWidth(std::clamp(wantedOuter_.width() - frame.width(), 1, clientWidthAtMost_));
  if (wantedOuter_.height() > 0)
    client.setHeight(std::max(wantedOuter_.height() - frame.height(), 1));
  askedClient_ = client;
  if (client == size()) return;
  // A window of fixed size keeps it fixed at the new size.
  if (minimumWidth() == maximumWidth()) setFixedWidth(client.width());
  if (minimumHeight() == maximumHeight()) setFixedHeight(client.height());
  resize(client);
}

bool FormWidget::event(QEvent* event) {
  // Not on a move or a show: while the window manager frames the window, Qt's idea of its place
  // is the frame's corner, and a resize then sent it to (0, 0), its title bar above the screen.
  // Activation and resizes come once it is placed.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    // Key preview: the window sees key presses before its controls.
    if (event->type() == QEvent::KeyPress && onKeyPreview &&
        onKeyPreview(static_cast<QKeyEvent*>(event)))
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

void LoadableWindow::Show() {
  Load();
  if (!IsLoaded()) return;
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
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
  QSize outer = window->OuterSize();
  if (const auto* form = qobject_cast<const FormWidget*>(owner); form && outer == window->size())
    outer += form->FrameSize();
  window->move(owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  window->winId();
  if (window->windowHandle() && owner->windowHandle())
    window->windowHandle()->setTransientParent(owner->windowHandle());
}
}  // namespace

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
