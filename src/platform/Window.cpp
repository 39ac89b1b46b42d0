#include "platform/Window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

FormWidget::FormWidget(QWidget* parent) : QWidget(parent) {}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frameMargins_ = frameGeometry().size() - size();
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

void FormWidget::NoticeFrameChange() {
  const QSize margins = frameGeometry().size() - size();
  if (margins == frameMargins_) return;
  frameMargins_ = margins;
  if (onResize) onResize();
}

bool FormWidget::event(QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Show) NoticeFrameChange();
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

void LoadableWindow::ShowModal() {
  Load();
  if (!IsLoaded()) return;
  QPointer<FormWidget> widget = widget_;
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
