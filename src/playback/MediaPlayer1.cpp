#include "playback/MediaPlayer1.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/Accessibility.h"
#include "platform/StartupTrace.h"
#include "playback/MediaEngine.h"
#include "playback/MediaTransport.h"
#include "playback/VideoFrameSource.h"

namespace {
constexpr int kPollMs = 250;
// The running time is told to assistive tools at most once a second.
constexpr int kTimeToldEveryMs = 1000;
// Keys move the seek bar by 5 s and a page by 30 s, or by a twentieth and a fifth of a short item.
constexpr int kSeekStepMs = 5000;
constexpr int kSeekPageMs = 30000;
constexpr int kVolumeStep = 5;
constexpr int kVolumePage = 20;

// A bar that a click sets to the place clicked, along its whole width, and that follows the mouse
// while held, as media players' bars do; the toolkit's own moves a page towards a click.
class JumpingBar final : public QSlider {
 public:
  explicit JumpingBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || maximum() <= minimum()) {
      QSlider::mousePressEvent(event);
      return;
    }
    event->accept();
    setSliderDown(true);
    Follow(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!isSliderDown()) {
      QSlider::mouseMoveEvent(event);
      return;
    }
    event->accept();
    Follow(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
      QSlider::mouseReleaseEvent(event);
      return;
    }
    event->accept();
    Follow(event);
    setSliderDown(false);
  }

 private:
  void Follow(const QMouseEvent* event) {
    const int x = std::clamp(static_cast<int>(event->position().x()), 0, width());
    setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), x, width()));
  }
};

// Shows the engine's video. A picture from the engine is rendered at this widget's size, so
// painting is a copy; while the widget is not on screen it asks for no frames at all. An engine
// that draws with the graphics processor draws into a window of its own, embedded here, and
// nothing is painted but the black behind it.
class VideoView final : public QWidget {
 public:
  VideoView(VideoFrameSource* output, QWidget* parent) : QWidget(parent), output_(output) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!output_) return;
    connect(output_, &VideoFrameSource::frameChanged, this, [this] {
      if (drawn_)
        TraceStartup("frame");
      else
        update();
    });
    connect(output_, &VideoFrameSource::pathChosen, this, &VideoView::embedWindow);
    embedWindow();
  }
  std::function<void()> onDoubleClick;
  // Full screen keeps the focus here: Tab has nowhere else to go.
  bool keepsFocus = false;
  ~VideoView() override {
    if (output_) output_->removeView(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!output_ || drawn_) return;
    const QImage frame = output_->frame();
    if (frame.isNull()) return;
    // A frame from before a resize is stretched until the next one comes at the new size.
    painter.drawImage(rect(), frame);
    TraceStartup("frame");
  }
  void resizeEvent(QResizeEvent*) override {
    if (drawn_) drawn_->setGeometry(rect());
    tellSize();
  }
  void showEvent(QShowEvent*) override { tellSize(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && onDoubleClick) {
      onDoubleClick();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  bool focusNextPrevChild(bool next) override {
    return keepsFocus || QWidget::focusNextPrevChild(next);
  }
  void hideEvent(QHideEvent*) override {
    if (output_) output_->removeView(this);
  }

 private:
  void embedWindow() {
    if (drawn_ || !output_) return;
    QWindow* window = output_->createWindow();
    if (!window) return;
    drawn_ = QWidget::createWindowContainer(window, this);
    // The engine's window takes the clicks on the picture.
    window->installEventFilter(this);
    // Drops on the picture go to the main window, as anywhere else on it.
    drawn_->setAcceptDrops(false);
    drawn_->setFocusPolicy(Qt::NoFocus);
    drawn_->setGeometry(rect());
    if (isVisible()) drawn_->show();
    output_->removeView(this);
  }

  void tellSize() {
    if (!output_ || drawn_) return;
    if (isVisible())
      output_->setViewSize(this, size() * devicePixelRatioF());
    else
      output_->removeView(this);
  }

  QPointer<VideoFrameSource> output_;
  QWidget* drawn_ = nullptr;  // the container of the engine's window
};

// The engine's own control draws its transport in fixed colours of its own, whatever the window
// around it or the desktop shows.
QPalette TransportPalette() {
  QPalette palette(QColor(225, 225, 225), QColor(236, 236, 236));
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  return palette;
}

QToolButton* TransportButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}
}  // namespace

MediaPlayer1::MediaPlayer1(MediaEngine* engine, QWidget* parent)
    : QWidget(parent), engine_(engine), transport_(engine ? engine->transport() : nullptr) {
  video_ = new VideoView(engine ? engine->videoFrames() : nullptr, this);
  video_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  auto* bar = new QWidget(this);
  bar->setPalette(TransportPalette());
  bar->setAutoFillBackground(true);
  seek_ = new JumpingBar(bar);
  seek_->setToolTip(tr("Position"));
  seek_->setFocusPolicy(Qt::TabFocus);
  playPause_ = TransportButton(QStyle::SP_MediaPlay, tr("Play"), bar);
  stop_ = TransportButton(QStyle::SP_MediaStop, tr("Stop"), bar);
  time_ = new QLabel(bar);
  time_->setAlignment(Qt::AlignCenter);
  mute_ = TransportButton(QStyle::SP_MediaVolume, tr("Mute"), bar);
  mute_->setCheckable(true);
  volume_ = new JumpingBar(bar);
  volume_->setRange(0, 100);
  volume_->setToolTip(tr("Volume"));
  volume_->setFocusPolicy(Qt::TabFocus);
  volume_->setFixedWidth(56);
  volume_->setSingleStep(kVolumeStep);
  volume_->setPageStep(kVolumePage);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(1);
  buttons->addWidget(playPause_);
  buttons->addWidget(stop_);
  buttons->addWidget(time_, 1);
  buttons->addWidget(mute_);
  buttons->addWidget(volume_);
  auto* barLayout = new QVBoxLayout(bar);
  barLayout->setContentsMargins(2, 1, 2, 1);
  barLayout->setSpacing(0);
  barLayout->addWidget(seek_);
  barLayout->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(video_, 1);
  layout->addWidget(bar);
  // Below the transport where a control of the window covers the control's bottom: nothing to
  // click there.
  footer_ = new QWidget(this);
  footer_->setPalette(TransportPalette());
  footer_->setAutoFillBackground(true);
  footer_->setFixedHeight(0);
  layout->addWidget(footer_);
  bar_ = bar;

  // The transport buttons show icons only.
  NameUncaptionedControls({{video_, tr("Video")},
                           {bar, tr("Transport")},
                           {seek_, tr("Seek")},
                           {playPause_, tr("Play")},
                           {stop_, tr("Stop")},
                           {mute_, tr("Mute")},
                           {volume_, tr("Volume")},
                           {footer_, tr("Transport margin")}});
  // The time is read as its text; what it is goes with it.
  time_->setAccessibleDescription(tr("Time"));
  timeName_ = std::make_unique<PacedName>(time_, kTimeToldEveryMs);

  static_cast<VideoView*>(video_)->onDoubleClick = [this] { SetFullScreen(!IsFullScreen()); };
  auto* toggle = new QShortcut(this);
  toggle->setKeys(QList<QKeySequence>{
      QKeySequence(Qt::AltModifier | Qt::Key_Return), QKeySequence(Qt::AltModifier | Qt::Key_Enter),
      QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Enter)});
  toggle->setContext(Qt::WindowShortcut);
  connect(toggle, &QShortcut::activated, this, [this] { SetFullScreen(!IsFullScreen()); });
  leaveFullScreen_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  leaveFullScreen_->setContext(Qt::WindowShortcut);
  leaveFullScreen_->setEnabled(false);  // Esc is the lists' own otherwise
  connect(leaveFullScreen_, &QShortcut::activated, this, [this] { SetFullScreen(false); });

  connect(playPause_, &QToolButton::clicked, this, &MediaPlayer1::PlayPause_Click);
  connect(stop_, &QToolButton::clicked, this, [this] {
    if (engine_) engine_->stop();
    Refresh();
  });
  connect(seek_, &QSlider::sliderPressed, this, [this] { seeking_ = true; });
  connect(seek_, &QSlider::sliderReleased, this, &MediaPlayer1::Seek_Released);
  connect(seek_, &QSlider::actionTriggered, this, &MediaPlayer1::Seek_Action);
  connect(volume_, &QSlider::valueChanged, this, &MediaPlayer1::Volume_Changed);
  connect(mute_, &QToolButton::toggled, this, &MediaPlayer1::Mute_Toggled);

  if (engine_) engine_->AddListener(this);
  // Only an engine that does not report its changes is read on a timer: a timer that runs for
  // nothing wakes the program four times a second.
  if (!engine_ || !engine_->reportsChanges()) {
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &MediaPlayer1::Refresh);
  }
  Refresh();
}

MediaPlayer1::~MediaPlayer1() {
  if (engine_) engine_->RemoveListener(this);
  if (windowed_ && window() != this) window()->removeEventFilter(this);
}

void MediaPlayer1::EngineChanged() { Refresh(); }

void MediaPlayer1::EngineGone() {
  engine_ = nullptr;
  transport_ = nullptr;
  Refresh();
}

QString MediaPlayer1::FormatTime(double seconds) {
  const qint64 total = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds) : 0;
  const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
  if (h > 0)
    return QStringLiteral("%1:%2:%3")
        .arg(h)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

void MediaPlayer1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepTransportClear();
}

void MediaPlayer1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepTransportClear();
}

QList<QRect> MediaPlayer1::CoveringControls() const {
  QList<QRect> covered;
  const QWidget* parent = parentWidget();
  if (!parent) return covered;
  // Siblings after this one in the parent's list lie above it, whether shown now or later.
  const QObjectList& siblings = parent->children();
  for (qsizetype i = siblings.indexOf(const_cast<MediaPlayer1*>(this)) + 1; i < siblings.size();
       ++i) {
    const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
    if (!sibling || sibling->isWindow()) continue;
    const QRect mine = sibling->geometry().translated(-pos()) & rect();
    if (!mine.isEmpty()) covered.append(mine);
  }
  return covered;
}

void MediaPlayer1::KeepTransportClear() {
  // The engine control's layout is the program's to choose: the transport moves up until no
  // control of the window above it covers a part that takes clicks.
  const QList<QRect> covered = CoveringControls();
  const int barHeight = bar_->sizeHint().height();
  constexpr int kSideMargin = 2;
  int bottom = height();
  for (bool moved = true; moved;) {
    moved = false;
    const QRect band(kSideMargin, bottom - barHeight, width() - 2 * kSideMargin, barHeight);
    for (const QRect& r : covered)
      if (r.intersects(band) && r.top() < bottom) {
        bottom = r.top();
        moved = true;
      }
  }
  // Where there is no room above the covering controls, the transport keeps its place.
  if (bottom < barHeight + height() / 4) bottom = height();
  footer_->setFixedHeight(height() - bottom);
}

void MediaPlayer1::showEvent(QShowEvent*) {
  KeepTransportClear();
  Refresh();
  if (poll_) poll_->start();
  emit FullScreenChanged();
}

void MediaPlayer1::hideEvent(QHideEvent* event) {
  if (poll_) poll_->stop();
  // Hidden by the window's own controls (a panel button, the picture viewer): out of full screen.
  if (!event->spontaneous() && IsFullScreen()) SetFullScreen(false);
  emit FullScreenChanged();
}

bool MediaPlayer1::CanFullScreen() const {
  QWidget* w = window();
  return w != this && isVisibleTo(w);
}

void MediaPlayer1::SetFullScreen(bool on) {
  QWidget* w = window();
  if (on == IsFullScreen() || (on && !CanFullScreen())) return;
  if (on) {
    Windowed before;
    before.place = geometry();
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !before.above; ++i)
      if (auto* sibling = qobject_cast<QWidget*>(siblings.at(i)); sibling && !sibling->isWindow())
        before.above = sibling;
    before.windowState = w->windowState();
    before.windowPlace = w->geometry();
    before.focus = w->focusWidget();
    windowed_ = before;
    bar_->hide();
    footer_->hide();
    raise();
    w->installEventFilter(this);
    w->setWindowState((before.windowState & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    setGeometry(w->rect());
    static_cast<VideoView*>(video_)->keepsFocus = true;
    video_->setFocus(Qt::OtherFocusReason);
    leaveFullScreen_->setEnabled(true);
  } else {
    const Windowed before = *std::exchange(windowed_, std::nullopt);
    leaveFullScreen_->setEnabled(false);
    static_cast<VideoView*>(video_)->keepsFocus = false;
    w->setWindowState(before.windowState);
    if (!(before.windowState & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      keepPlace_ = before.windowPlace;
      keptSince_.start();
      w->setGeometry(keepPlace_);
    } else {
      w->removeEventFilter(this);
    }
    if (before.above) stackUnder(before.above);
    setGeometry(before.place);
    bar_->show();
    footer_->show();
    KeepTransportClear();
    if (before.focus) before.focus->setFocus(Qt::OtherFocusReason);
  }
  emit FullScreenChanged();
}

bool MediaPlayer1::eventFilter(QObject* watched, QEvent* event) {
  constexpr int kKeepPlaceMs = 1000;
  QWidget* w = window();
  const bool placed = event->type() == QEvent::Resize || event->type() == QEvent::Move;
  if (watched != w || !placed) return QWidget::eventFilter(watched, event);
  // The window manager sizes a full-screen window when it gets to it.
  if (IsFullScreen()) {
    setGeometry(w->rect());
  } else if (keptSince_.isValid() && keptSince_.elapsed() < kKeepPlaceMs) {
    if (w->geometry() != keepPlace_ && !w->isFullScreen() && !w->isMaximized())
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (QWidget* top = window(); top != this) top->setGeometry(keepPlace_);
          },
          Qt::QueuedConnection);
  } else {
    keptSince_.invalidate();
    w->removeEventFilter(this);
  }
  return QWidget::eventFilter(watched, event);
}

void MediaPlayer1::Refresh() {
  const bool usable = engine_ && engine_->enabled();
  const int state = engine_ ? engine_->playState() : MediaEngine::Undefined;
  const double position = engine_ ? engine_->currentPosition() : 0;
  const double length = transport_ ? transport_->duration() : 0;

  const bool playing = state == MediaEngine::Playing || state == MediaEngine::Buffering;
  const bool showPause = transport_ && playing;
  if (showPause != showsPause_) {
    showsPause_ = showPause;
    playPause_->setIcon(
        style()->standardIcon(showPause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause_->setToolTip(showPause ? tr("Pause") : tr("Play"));
  }
  playPause_->setEnabled(usable);
  stop_->setEnabled(usable);

  const int lengthMs = length > 0 ? static_cast<int>(std::min(length * 1000.0, 2.0e9)) : 0;
  seek_->setEnabled(usable && lengthMs > 0);
  if (!seeking_) {
    const QSignalBlocker block(seek_);
    seek_->setRange(0, lengthMs);
    seek_->setPageStep(std::clamp(lengthMs / 5, 1, kSeekPageMs));
    seek_->setSingleStep(std::clamp(lengthMs / 20, 1, kSeekStepMs));
    const int value =
        static_cast<int>(std::clamp(position * 1000.0, 0.0, static_cast<double>(lengthMs)));
    // Positions come many times a second: the bar is repainted only when its handle moves.
    const int span = std::max(1, seek_->width());
    if (QStyle::sliderPositionFromValue(0, lengthMs, value, span) !=
            QStyle::sliderPositionFromValue(0, lengthMs, seek_->value(), span) ||
        value == 0 || value == lengthMs)
      seek_->setValue(value);
  }
  const double shown = seeking_ ? seek_->sliderPosition() / 1000.0 : position;
  time_->setText(lengthMs > 0 ? FormatTime(shown) + QStringLiteral(" / ") + FormatTime(length)
                              : FormatTime(shown));
  timeName_->Set(time_->text());
  time_->setEnabled(usable);

  mute_->setEnabled(usable && transport_);
  volume_->setEnabled(usable && transport_);
  if (transport_) {
    const QSignalBlocker blockMute(mute_);
    const QSignalBlocker blockVolume(volume_);
    const bool muted = transport_->muted();
    mute_->setChecked(muted);
    if (muted != showsMuted_) {
      showsMuted_ = muted;
      mute_->setIcon(
          style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    }
    if (!volume_->isSliderDown()) volume_->setValue(transport_->volume());
  }
}

void MediaPlayer1::PlayPause_Click() {
  if (!engine_ || !engine_->enabled()) return;
  const int state = engine_->playState();
  if (transport_ && (state == MediaEngine::Playing || state == MediaEngine::Buffering))
    transport_->setPaused(true);
  else if (transport_ && state == MediaEngine::Paused)
    transport_->setPaused(false);
  else if ((state == MediaEngine::Stopped || state == MediaEngine::MediaEnded) &&
           !engine_->URL().isEmpty())
    engine_->setURL(engine_->URL());  // play again what was stopped
  Refresh();
}

void MediaPlayer1::Seek_Action(int action) {
  // Dragging seeks once, on release; keys seek at once.
  if (action == QAbstractSlider::SliderMove || !engine_) return;
  // A step counts from where the item is: the bar shows that only to the pixel.
  const double now = engine_->currentPosition() * 1000.0;
  double target = seek_->sliderPosition();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      target = now + seek_->singleStep();
      break;
    case QAbstractSlider::SliderSingleStepSub:
      target = now - seek_->singleStep();
      break;
    case QAbstractSlider::SliderPageStepAdd:
      target = now + seek_->pageStep();
      break;
    case QAbstractSlider::SliderPageStepSub:
      target = now - seek_->pageStep();
      break;
    default:  // to the start or the end
      break;
  }
  target = std::clamp(target, static_cast<double>(seek_->minimum()),
                      static_cast<double>(seek_->maximum()));
  engine_->setCurrentPosition(target / 1000.0);
  Refresh();
}

void MediaPlayer1::Seek_Released() {
  seeking_ = false;
  if (engine_) engine_->setCurrentPosition(seek_->sliderPosition() / 1000.0);
  Refresh();
}

void MediaPlayer1::Volume_Changed(int value) {
  if (transport_) transport_->setVolume(value);
}

void MediaPlayer1::Mute_Toggled(bool checked) {
  if (transport_) transport_->setMuted(checked);
  Refresh();
}
