/*
 * Drives the MediaPlayer1 widget with three engines: FakeMediaEngine without transport extras,
 * TransportEngine, which records what it is asked, and the real MpvEngine playing a clip made by
 * ffmpeg. Controls are worked through clicks, keys and mouse events, and the results read from the
 * engine and from what the widget shows. The later tests turn to MpvVideoOutput and how it chooses
 * between OpenGL and software drawing. That choice is steered by an environment variable or a
 * static probe program, which the tests set before they make an engine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "playback/MediaPlayer1.h"
#include "playback/MediaTransport.h"
#include "playback/MpvEngine.h"
#include "playback/MpvVideoOutput.h"
#include "support/FakeMediaEngine.h"
#include "support/TestSupport.h"

namespace {
// An engine with the transport extras; what the widget does to it is recorded.
class TransportEngine final : public MediaEngine, public MediaTransport {
 public:
  void setURL(const QString& target) override {
    url = target;
    urlsSet.append(target);
    state = Transitioning;
  }
  QString URL() const override { return url; }
  void setEnabled(bool value) override { isEnabled = value; }
  bool enabled() const override { return isEnabled; }
  // state is an int so that tests can assign the enumerators directly; it has to hold one of them
  // for this cast.
  PlayState playState() const override { return static_cast<PlayState>(state); }
  void stop() override { state = Stopped; }
  // The object is its own transport, so the controls for seeking and volume are usable with it.
  MediaTransport* transport() override { return this; }
  double currentPosition() const override { return position; }
  // Only records the request and leaves position alone, so a test can tell a seek that the widget
  // asked for from a place that the engine reported.
  void setCurrentPosition(double seconds) override { positionsSet.append(seconds); }
  bool paused() const override { return state == Paused; }
  void setPaused(bool value) override { state = value ? Paused : Playing; }
  double duration() const override { return length; }
  int volume() const override { return level; }
  void setVolume(int value) override { level = value; }
  bool muted() const override { return mute; }
  void setMuted(bool value) override { mute = value; }

  QString url;
  QStringList urlsSet;
  QList<double> positionsSet;
  bool isEnabled = true;
  int state = Playing;
  // Five seconds into a one-minute item: the time text reads 0:05 / 1:00 until a test changes
  // these.
  double position = 5;
  double length = 60;
  int level = 100;
  bool mute = false;
};

// The five controls that are enabled and disabled together when the engine has a transport.
QList<QWidget*> Transport(const MediaPlayer1& player) {
  return {player.PlayPauseButton(), player.StopButton(), player.SeekBar(), player.MuteButton(),
          player.VolumeBar()};
}
}  // namespace

TEST(MediaPlayer1, FormatsTimes) {
  // Fractions are cut off, not rounded, so 59.9 gives 0:59. Hours appear from 3600 s on, with
  // padded minutes: 3725 is 1 h, 2 min and 5 s, so 1:02:05. Negative, NaN and infinite values show
  // as 0:00.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},       {59.9, "0:59"}, {61, "1:01"},  {600, "10:00"},     {3600, "1:00:00"},
      {3725, "1:02:05"}, {-3, "0:00"},   {NAN, "0:00"}, {INFINITY, "0:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MediaPlayer1::FormatTime(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(MediaPlayer1, HasTheDesignedSizeAndIsUsableOnlyWhileTheEngineIsEnabled) {
  FakeMediaEngine engine;
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  player.show();
  EXPECT_EQ(player.Engine(), &engine);
  for (QWidget* control : {player.PlayPauseButton(), player.StopButton()})
    EXPECT_FALSE(control->isEnabled());
  // click() on a disabled button emits nothing, so the engine is not told to stop.
  player.StopButton()->click();
  EXPECT_EQ(engine.stopCalls, 0);

  engine.setEnabled(true);
  player.Refresh();
  for (QWidget* control : {player.PlayPauseButton(), player.StopButton()})
    EXPECT_TRUE(control->isEnabled());
  // Without transport extras there is no length to seek in and no volume to set.
  EXPECT_FALSE(player.SeekBar()->isEnabled());
  EXPECT_FALSE(player.VolumeBar()->isEnabled());
  EXPECT_FALSE(player.MuteButton()->isEnabled());
  EXPECT_GT(player.VideoArea()->height(), 200);  // the transport takes the bottom only
}

TEST(MediaPlayer1, TheTransportKeepsItsOwnColoursOnAnyWindow) {
  // The window's colour, as a skin apply picks it, must not reach the transport: its icons and
  // time text are dark.
  const auto transportColours = [](QColor windowColour) {
    QWidget window;
    QPalette palette = window.palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      palette.setColor(role, windowColour);
    window.setPalette(palette);
    TransportEngine engine;
    auto* player = new MediaPlayer1(&engine, &window);
    QStringList colours;
    // Each part adds four colours, so indexes 0 to 3 belong to the panel behind the buttons, 4 to
    // 7 to the time text and 8 to 11 to the seek bar.
    for (QWidget* part :
         {player->PlayPauseButton()->parentWidget(), static_cast<QWidget*>(player->TimeText()),
          static_cast<QWidget*>(player->SeekBar())})
      for (QPalette::ColorRole role :
           {QPalette::Window, QPalette::Button, QPalette::WindowText, QPalette::ButtonText})
        colours.append(part->palette().color(role).name());
    return colours;
  };
  const QStringList onDark = transportColours(QColor(28, 22, 113));
  EXPECT_EQ(onDark, transportColours(QColor(94, 30, 75)));
  EXPECT_EQ(onDark, transportColours(Qt::white));
  // Index 0 is the panel's Window colour and 6 the time text's WindowText. Lightness runs from 0
  // to 255, so a gap above 128 is more than half the scale.
  const QColor back(onDark.at(0)), text(onDark.at(6));
  EXPECT_GT(std::abs(back.lightness() - text.lightness()), 128)
      << back.name().toStdString() << " " << text.name().toStdString();
}

TEST(MediaPlayer1, ActsOnAPlainEngine) {
  FakeMediaEngine engine;
  engine.setEnabled(true);
  MediaPlayer1 player(&engine, nullptr);

  engine.position = 75;
  player.Refresh();
  // Only the position shows, since this engine offers no length.
  EXPECT_EQ(player.TimeText()->text(), QStringLiteral("1:15"));

  player.StopButton()->click();
  EXPECT_EQ(engine.stopCalls, 1);

  // PLAY after STOP opens the same target again; while playing it does nothing.
  engine.url = QStringLiteral("/m/a.mp3");
  engine.state = MediaEngine::Stopped;
  player.PlayPauseButton()->click();
  EXPECT_EQ(engine.urlsSet, QStringList{QStringLiteral("/m/a.mp3")});
  engine.state = MediaEngine::Playing;
  player.PlayPauseButton()->click();
  EXPECT_EQ(engine.urlsSet.size(), 1);
  // Nothing set yet: nothing to play.
  engine.url.clear();
  engine.state = MediaEngine::Stopped;
  player.PlayPauseButton()->click();
  EXPECT_EQ(engine.urlsSet.size(), 1);
}

TEST(MediaPlayer1, TransportPausesSeeksAndSetsTheVolume) {
  TransportEngine engine;
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  player.show();
  for (QWidget* control : Transport(player)) EXPECT_TRUE(control->isEnabled());
  EXPECT_EQ(player.TimeText()->text(), QStringLiteral("0:05 / 1:00"));
  // The seek bar counts in milliseconds: 60 s is 60000 and 5 s is 5000.
  EXPECT_EQ(player.SeekBar()->maximum(), 60000);
  EXPECT_EQ(player.SeekBar()->value(), 5000);

  player.PlayPauseButton()->click();
  EXPECT_EQ(engine.state, MediaEngine::Paused);
  player.PlayPauseButton()->click();
  EXPECT_EQ(engine.state, MediaEngine::Playing);

  // A page step on the bar seeks at once (a fifth of a one-minute item); the engine is asked for
  // the new place.
  player.SeekBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(engine.positionsSet.size(), 1);
  // A fifth of 60 s is 12 s, and 5 + 12 is 17.
  EXPECT_DOUBLE_EQ(engine.positionsSet[0], 17.0);

  player.VolumeBar()->setValue(35);
  EXPECT_EQ(engine.level, 35);
  player.MuteButton()->click();
  EXPECT_TRUE(engine.mute);

  // What the engine reports shows without the widget writing it back.
  engine.level = 70;
  engine.mute = false;
  engine.position = 30;
  player.Refresh();
  EXPECT_EQ(player.VolumeBar()->value(), 70);
  EXPECT_FALSE(player.MuteButton()->isChecked());
  EXPECT_EQ(player.SeekBar()->value(), 30000);
  // Still the one seek from the page step. Moving the slider to 30000 in Refresh() must not count
  // as a user's move, or each refresh would send the engine back to the place it had just
  // reported.
  EXPECT_EQ(engine.positionsSet.size(), 1);
  EXPECT_EQ(engine.level, 70);

  engine.isEnabled = false;
  player.Refresh();
  for (QWidget* control : Transport(player)) EXPECT_FALSE(control->isEnabled());
}

namespace {
// Places the event at a fraction of the widget's width, half way down. sendEvent delivers at once,
// so the effect can be checked on the next line. The last argument holds the buttons still down
// after the event, hence NoButton for a release.
void Mouse(QWidget* w, QEvent::Type type, double fraction, Qt::MouseButtons buttons) {
  const QPointF at(w->width() * fraction, w->height() / 2.0);
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
}  // namespace

TEST(MediaPlayer1, TheSeekBarSeeksWhereItIsClickedAndWhereItIsDraggedTo) {
  struct Case {
    double press;
    double release;  // dragged there first when not the place pressed
  } cases[] = {{0.75, 0.75}, {0.25, 0.25}, {0.9, 0.9}, {0.2, 0.75}, {0.6, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press << " -> " << c.release);
    TransportEngine engine;
    // Puts the handle at 24.5 / 60, about 0.41 of the bar, away from each place pressed, so the
    // presses land beside it.
    engine.position = 24.5;
    MediaPlayer1 player(&engine, nullptr);
    player.resize(233, 337);
    player.show();
    QSlider* bar = player.SeekBar();
    Mouse(bar, QEvent::MouseButtonPress, c.press, Qt::LeftButton);
    if (c.release != c.press) {
      // The drag goes in two steps, from 0.2 to 0.75 by way of 0.475, and neither may seek.
      Mouse(bar, QEvent::MouseMove, (c.press + c.release) / 2, Qt::LeftButton);
      Mouse(bar, QEvent::MouseMove, c.release, Qt::LeftButton);
    }
    // Nothing is sought while the bar is held: only where it is let go.
    EXPECT_TRUE(engine.positionsSet.isEmpty());
    Mouse(bar, QEvent::MouseButtonRelease, c.release, Qt::NoButton);
    ASSERT_EQ(engine.positionsSet.size(), 1);
    // 0.02 of the bar is 1.2 s of the minute, which leaves room for rounding to whole pixels.
    EXPECT_NEAR(engine.positionsSet[0] / engine.length, c.release, 0.02);
  }
}

TEST(MediaPlayer1, KeysSeekAndChangeTheVolumeInSteps) {
  // On the film the steps are 5 s and 30 s; on the minute they shrink to a twentieth and a fifth,
  // 3 s and 12 s, which gives 27.5 and 36.5. Page down on the film would land at -5.5 and stops at
  // 0.
  struct Case {
    const char* what;
    double length;  // of the item, s
    int key;
    double sought;  // -1: nothing
    int volume;
  } cases[] = {
      // From 24.5 s in and volume 50: 5 s and 30 s steps, smaller on a short item.
      {"right, film", 7200, Qt::Key_Right, 29.5, 50},
      {"left, film", 7200, Qt::Key_Left, 19.5, 50},
      {"up, film", 7200, Qt::Key_Up, 29.5, 50},
      {"page up, film", 7200, Qt::Key_PageUp, 54.5, 50},
      {"page down, film", 7200, Qt::Key_PageDown, 0, 50},
      {"home, film", 7200, Qt::Key_Home, 0, 50},
      {"end, film", 7200, Qt::Key_End, 7200, 50},
      {"right, a minute", 60, Qt::Key_Right, 27.5, 50},
      {"page up, a minute", 60, Qt::Key_PageUp, 36.5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransportEngine engine;
    engine.position = 24.5;
    engine.length = c.length;
    engine.level = 50;
    MediaPlayer1 player(&engine, nullptr);
    player.show();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    // Sent straight to the bar, so it does not depend on which widget has the focus.
    QApplication::sendEvent(player.SeekBar(), &press);
    ASSERT_EQ(engine.positionsSet.size(), 1);
    EXPECT_DOUBLE_EQ(engine.positionsSet[0], c.sought);
    EXPECT_EQ(engine.level, c.volume);
  }

  // Arrow keys change the volume by 5 and page keys by 20, so 50 becomes 55, 45, 70 or 30; Home
  // and End go to the ends, 0 and 100.
  const struct {
    int key;
    int volume;
  } volumeCases[] = {{Qt::Key_Right, 55},    {Qt::Key_Left, 45}, {Qt::Key_PageUp, 70},
                     {Qt::Key_PageDown, 30}, {Qt::Key_Home, 0},  {Qt::Key_End, 100}};
  for (const auto& c : volumeCases) {
    SCOPED_TRACE(c.key);
    TransportEngine engine;
    engine.level = 50;
    MediaPlayer1 player(&engine, nullptr);
    player.show();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(player.VolumeBar(), &press);
    EXPECT_EQ(engine.level, c.volume);
    EXPECT_TRUE(engine.positionsSet.isEmpty());
  }
}

TEST(MediaPlayer1, RefreshesItselfWhileShown) {
  FakeMediaEngine engine;
  MediaPlayer1 player(&engine, nullptr);
  player.show();
  engine.setEnabled(true);
  // Refresh() is not called here: the new position has to reach the text through the player's own
  // polling.
  engine.position = 42;
  ASSERT_TRUE(WaitUntil([&] { return player.TimeText()->text() == QStringLiteral("0:42"); }, 2000));
  EXPECT_TRUE(player.StopButton()->isEnabled());
}

namespace {
// A two-second video, red over blue, made by ffmpeg; "" where ffmpeg is missing or fails.
QString MakeVideo() {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString path = QDir(TestHome()).filePath(QStringLiteral("red-over-blue.mkv"));
  QProcess process;
  // ffmpeg draws the clip itself: 160 by 120 pixels, two seconds at ten pictures a second, red,
  // with a blue box over rows 60 to 119. -y lets a later call in the same folder replace the file.
  process.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("color=c=red:s=160x120:d=2:r=10,"
                                        "drawbox=x=0:y=60:w=160:h=60:color=blue:t=fill"),
                         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                         QStringLiteral("2"), path});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return path;
}

// The limits are wide because lossy encoding and colour conversion shift the colours a little.
bool IsRed(QRgb c) { return qRed(c) > 160 && qGreen(c) < 90 && qBlue(c) < 90; }
bool IsBlue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 90 && qGreen(c) < 90; }

// What the player shows: on the OpenGL path the picture is in a window of the engine's, so only
// the screen has it; the software path paints it into the widget.
QImage Shot(MediaPlayer1& player, MpvVideoOutput::Path path) {
  if (path == MpvVideoOutput::Path::OpenGL)
    return player.screen()->grabWindow(player.winId()).toImage();
  return player.grab().toImage();
}

// Plays the video in a player and checks what the player shows; the player shows before the video
// starts, or only once it plays.
void ExpectVideoInsideTheWidget(MpvVideoOutput::Path expectedPath, bool showFirst) {
  // Being void, the function may use ASSERT and GTEST_SKIP; either one ends this function only, so
  // the tests do nothing more after calling it.
  const QString video = MakeVideo();
  ASSERT_FALSE(video.isEmpty())
      << "ffmpeg (installed by scripts/deps.sh) could not make the test video";
  MpvEngine engine;
  ASSERT_TRUE(engine.isReady());
  if (engine.videoOutput()->path() != expectedPath)
    GTEST_SKIP() << "this render path is not available here";
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  if (showFirst) player.show();
  engine.setEnabled(true);
  engine.setURL(video);
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 6000));
  if (!showFirst) {
    // At 0.3 s pictures have gone by before there is a widget on screen. The clip lasts two
    // seconds, so its picture has to be seen in the 1.7 s that remain, in spite of the longer
    // limit below.
    ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.3; }, 6000));
    player.show();
  }

  QWidget* area = player.VideoArea();
  QImage shot;
  // Reads the latest shot by reference, at fractions of its size, so shot has to be filled first.
  auto at = [&](double x, double y) {
    return shot.pixel(int(shot.width() * x), int(shot.height() * y));
  };
  // The picture is letterboxed into the area: look above and below its middle.
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Shot(player, expectedPath).copy(area->geometry());
        return !shot.isNull() && IsRed(at(0.5, 0.4)) && IsBlue(at(0.5, 0.6));
      },
      6000))
      << std::hex << at(0.5, 0.4) << " " << at(0.5, 0.6);
  // A 4:3 picture 233 pixels wide is about 175 high, less than the area, so the corner at 0.02
  // lies in the black bar above it.
  EXPECT_EQ(QColor(at(0.02, 0.02)), QColor(Qt::black));  // the bars around the picture
  if (expectedPath == MpvVideoOutput::Path::Software) {
    // Painted into a surface with an alpha channel (a Wayland window's), the picture and its bars
    // are opaque: nothing of what lies behind the window shows through.
    QImage painted(area->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    area->render(&painted);
    // Counts the pixels instead of stopping at the first, so a failure tells how much of the area
    // is see-through.
    int seeThrough = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) seeThrough += qAlpha(painted.pixel(x, y)) != 255;
    EXPECT_EQ(seeThrough, 0) << "of " << painted.width() * painted.height() << " pixels";
  }
  if (expectedPath == MpvVideoOutput::Path::OpenGL)
    EXPECT_TRUE(engine.videoOutput()->frame().isNull());  // nothing is read back
  else
    EXPECT_EQ(engine.videoOutput()->frame().size(), area->size() * area->devicePixelRatioF());

  // When the item ends the area is dark again.
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 6000));
  // The engine can report the end before the area has been painted again, so the black is waited
  // for.
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Shot(player, expectedPath).copy(area->geometry());
        return QColor(at(0.5, 0.4)) == QColor(Qt::black);
      },
      2000))
      << std::hex << at(0.5, 0.4);
  EXPECT_TRUE(engine.videoOutput()->frame().isNull());
}
}  // namespace

namespace {
// Has to stand before the engine: the variable is then set when the engine is made and taken back
// only after the engine is gone, so it does not reach the next test.
struct ForcedVideoPath {
  explicit ForcedVideoPath(const char* path) { qputenv("QUARVELINE_VIDEO", path); }
  ~ForcedVideoPath() { qunsetenv("QUARVELINE_VIDEO"); }
};
}  // namespace

TEST(MediaPlayer1, ShowsVideoThroughTheSoftwareRenderer) {
  ForcedVideoPath forced("sw");
  ExpectVideoInsideTheWidget(MpvVideoOutput::Path::Software, true);
}

// The clip is already running when the widget first appears, so drawing has to begin in the middle
// of an item.
TEST(MediaPlayer1, ShowsVideoStartedBeforeThePlayerShowedThroughTheSoftwareRenderer) {
  ForcedVideoPath forced("sw");
  ExpectVideoInsideTheWidget(MpvVideoOutput::Path::Software, false);
}

// These run where an OpenGL context can be made on a display (tests/support/xvfb-run.sh).
TEST(MediaPlayer1, ShowsVideoThroughOpenGLWhereAvailable) {
  ForcedVideoPath forced("gl");
  ExpectVideoInsideTheWidget(MpvVideoOutput::Path::OpenGL, true);
}

TEST(MediaPlayer1, ShowsVideoStartedBeforeThePlayerShowedThroughOpenGLWhereAvailable) {
  ForcedVideoPath forced("gl");
  ExpectVideoInsideTheWidget(MpvVideoOutput::Path::OpenGL, false);
}

namespace {
// A paused picture comes back when the player is hidden and shown again.
void ExpectPausedPictureBackAfterHiding(MpvVideoOutput::Path expectedPath) {
  const QString video = MakeVideo();
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the test video";
  MpvEngine engine;
  if (engine.videoOutput()->path() != expectedPath)
    GTEST_SKIP() << "this render path is not available here";
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  player.show();
  engine.setURL(video);
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.3; }, 6000));
  // A paused item brings no new pictures, so what shows after hide() and show() has to be the
  // picture it stands on, drawn again.
  engine.setPaused(true);
  QWidget* area = player.VideoArea();
  auto showsPicture = [&] {
    const QImage shot = Shot(player, expectedPath).copy(area->geometry());
    return !shot.isNull() && IsRed(shot.pixel(shot.width() / 2, shot.height() * 2 / 5)) &&
           IsBlue(shot.pixel(shot.width() / 2, shot.height() * 3 / 5));
  };
  ASSERT_TRUE(WaitUntil(showsPicture, 6000));
  player.hide();
  // Gives the hiding time to take effect before the player is shown again.
  ProcessEventsFor(300);
  player.show();
  EXPECT_TRUE(WaitUntil(showsPicture, 3000));
  EXPECT_EQ(engine.playState(), MediaEngine::Paused);
}
}  // namespace

TEST(MediaPlayer1, KeepsThePausedPictureWhileHiddenThroughTheSoftwareRenderer) {
  ForcedVideoPath forced("sw");
  ExpectPausedPictureBackAfterHiding(MpvVideoOutput::Path::Software);
}

TEST(MediaPlayer1, KeepsThePausedPictureWhileHiddenThroughOpenGLWhereAvailable) {
  ForcedVideoPath forced("gl");
  ExpectPausedPictureBackAfterHiding(MpvVideoOutput::Path::OpenGL);
}

TEST(MediaPlayer1, VideoPlaysOnWhileNoPlayerShowsIt) {
  const QString video = MakeVideo();
  ASSERT_FALSE(video.isEmpty())
      << "ffmpeg (installed by scripts/deps.sh) could not make the test video";
  MpvEngine engine;
  MediaPlayer1 player(&engine, nullptr);  // never shown
  engine.setURL(video);
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 6000));
  // Half the clip has to go by with no widget to draw it; playback must not wait for its pictures
  // to be drawn.
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 1.0; }, 6000));
  EXPECT_TRUE(engine.videoOutput()->frame().isNull());  // taken, never drawn
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 6000));
}

TEST(MediaPlayer1, OutlivesOrPrecedesItsEngine) {
  // The player may be destroyed before the engine and the engine before the player.
  auto engine = std::make_unique<MpvEngine>();
  {
    // Dies first while the engine lives on and is then handed to another player.
    MediaPlayer1 first(engine.get(), nullptr);
    first.show();
  }
  MediaPlayer1 second(engine.get(), nullptr);
  second.show();
  engine->setEnabled(true);
  second.Refresh();
  ASSERT_TRUE(second.StopButton()->isEnabled());
  engine.reset();
  // The player has let go of the destroyed engine by itself; no Refresh() is called in between.
  EXPECT_EQ(second.Engine(), nullptr);
  EXPECT_FALSE(second.StopButton()->isEnabled());
  ProcessEventsFor(300);  // polls with no engine
  // Hiding, showing, clicking and painting all have to work without an engine. The button is
  // disabled by now, so the click does nothing.
  second.hide();
  second.show();
  second.StopButton()->click();
  EXPECT_FALSE(second.grab().isNull());
}

TEST(MediaPlayer1, FollowsASignallingEngineWithoutATimer) {
  const QString video = MakeVideo();
  if (video.isEmpty()) GTEST_SKIP() << "ffmpeg could not make the test video";
  ForcedVideoPath forced("sw");
  MpvEngine engine;
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  player.show();
  engine.setEnabled(true);
  engine.setURL(video);
  // The position shows as the engine reports it, with no timer of the player running.
  ASSERT_TRUE(
      WaitUntil([&] { return player.TimeText()->text().startsWith(QStringLiteral("0:01")); }, 6000))
      << player.TimeText()->text().toStdString();
  // MpvEngine announces its changes, so the polling that a plain engine needs would be wasted
  // here. The search covers all timers below the player in the object tree.
  for (const QTimer* timer : player.findChildren<QTimer*>()) EXPECT_FALSE(timer->isActive());
  // The bar counts milliseconds, so at 0:01 it should stand near 1000 or past it.
  EXPECT_GT(player.SeekBar()->value(), 900);
}

TEST(MpvVideoOutput, KnowsTheRenderersThatDrawOnTheProcessor) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The word LLVM does not decide: the Radeon's name has it too and is hardware. A renderer
  // without a name does not count as software.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

namespace {
// Names the program that asks the display for its renderer, for as long as it lives.
struct RendererProbe {
  // The probe is a static setting that engines made later would share, so it is cleared again at
  // the end of the scope.
  explicit RendererProbe(const QString& program) { MpvVideoOutput::SetRendererProbe(program); }
  ~RendererProbe() { MpvVideoOutput::SetRendererProbe(QString()); }
};

// A probe that runs `script` in the shell.
QString FakeProbe(const char* name, const char* script) {
  const QString path = QDir(TestHome()).filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QByteArray("#!/bin/sh\n") + script + "\n");
  // Closed before it is run, since Linux refuses to execute a file that is still open for writing.
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

bool OnADisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Whether an OpenGL driver that draws on the processor is loaded into this process.
bool DriverLoaded() {
  // Linux lists the files mapped into the process here, shared libraries among them. If the list
  // cannot be read the answer is no.
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = maps.readAll();
  return text.contains("libLLVM") || text.contains("_dri.so") || text.contains("libgallium");
}
}  // namespace

// These run on a display (tests/support/on-display.sh): elsewhere the path is software at once.
TEST(MpvVideoOutput, ChoosesItsPathByTheRendererThatTheProbeNames) {
  if (!OnADisplay()) GTEST_SKIP() << "no display";
  // A probe that does not end well means software, even one that named hardware and then exited
  // with 1. In "hangs", exec replaces the shell, so ending the probe ends the sleep too and leaves
  // no child behind.
  struct Case {
    const char* name;
    const char* script;  // null: no such program
    MpvVideoOutput::Path path;
  } cases[] = {
      {"hardware", "echo 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)'", MpvVideoOutput::Path::OpenGL},
      {"llvmpipe", "echo 'llvmpipe (LLVM 15.0.6, 256 bits)'", MpvVideoOutput::Path::Software},
      {"fails", "echo 'NVIDIA GeForce GTX 1060'; exit 1", MpvVideoOutput::Path::Software},
      {"silent", "exit 0", MpvVideoOutput::Path::Software},
      {"crashes", "kill -SEGV $$", MpvVideoOutput::Path::Software},
      {"missing", nullptr, MpvVideoOutput::Path::Software},
      {"hangs", "exec sleep 30", MpvVideoOutput::Path::Software},
  };
  for (const Case& c : cases) {
    const QString program = c.script ? FakeProbe(c.name, c.script)
                                     : QDir(TestHome()).filePath(QStringLiteral("no-such-probe"));
    ASSERT_FALSE(program.isEmpty()) << c.name;
    RendererProbe probe(program);
    MpvEngine engine;
    ASSERT_TRUE(engine.isReady()) << c.name;
    // No events have been processed since the engine was made, so the probe's answer cannot have
    // been taken in yet.
    EXPECT_EQ(engine.videoOutput()->path(), MpvVideoOutput::Path::None) << c.name;
    // The user-interface thread goes on meanwhile; a probe that never answers is given up on.
    ASSERT_TRUE(WaitUntil([&] { return engine.videoOutput()->chosen(); }, 6000)) << c.name;
    EXPECT_EQ(engine.videoOutput()->path(), c.path) << c.name;
  }
}

TEST(MpvVideoOutput, AnItemAskedForBeforeThePathIsChosenOpensWithItsVideo) {
  if (!OnADisplay()) GTEST_SKIP() << "no display";
  const QString video = MakeVideo();
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the test video";
  // The half second keeps the choice open long enough for setURL() to come first.
  RendererProbe probe(FakeProbe("slow", "sleep 0.5; echo 'AMD Radeon RX 580 Series'"));
  MpvEngine engine;
  MediaPlayer1 player(&engine, nullptr);
  player.resize(233, 337);
  player.show();
  engine.setURL(video);
  EXPECT_FALSE(engine.videoOutput()->chosen());
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 6000));
  EXPECT_EQ(engine.videoOutput()->path(), MpvVideoOutput::Path::OpenGL);
  // The waiting item was loaded once, and not a first time before the path was known.
  EXPECT_EQ(engine.loadRequests(), 1);
  // The player made before the choice draws through the path chosen.
  QWidget* area = player.VideoArea();
  QImage shot;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Shot(player, MpvVideoOutput::Path::OpenGL).copy(area->geometry());
        return !shot.isNull() && IsRed(shot.pixel(shot.width() / 2, shot.height() * 2 / 5)) &&
               IsBlue(shot.pixel(shot.width() / 2, shot.height() * 3 / 5));
      },
      6000));
  EXPECT_TRUE(engine.hasVideo());

  // Stopped while it waits, an item never starts.
  RendererProbe slower(FakeProbe("slower", "sleep 0.5; echo 'AMD Radeon RX 580 Series'"));
  MpvEngine stopped;
  stopped.setURL(video);
  stopped.stop();
  ASSERT_TRUE(WaitUntil([&] { return stopped.videoOutput()->chosen(); }, 6000));
  // Leaves time after the choice for a load that should not come.
  ProcessEventsFor(500);
  EXPECT_EQ(stopped.playState(), MediaEngine::Stopped);
  EXPECT_EQ(stopped.loadRequests(), 0);

  // Asked for twice while it waits, only the second item opens.
  const QString copy = QDir(TestHome()).filePath(QStringLiteral("copy.mkv"));
  // The copy has the same content under another name, so mpvPath() can tell which of the two was
  // opened.
  ASSERT_TRUE(QFile::copy(video, copy));
  MpvEngine twice;
  twice.setURL(video);
  twice.setURL(copy);
  ASSERT_TRUE(WaitUntil([&] { return twice.playState() == MediaEngine::Playing; }, 6000));
  EXPECT_EQ(twice.loadRequests(), 1);
  EXPECT_TRUE(twice.mpvPath().endsWith(QStringLiteral("copy.mkv")))
      << twice.mpvPath().toStdString();
}

TEST(MpvVideoOutput, TakesTheSoftwarePathWhereOpenGLIsDrawnInSoftwareWithoutLoadingTheDriver) {
  if (!OnADisplay()) GTEST_SKIP() << "no display";
  // Taken before anything here touches OpenGL, because a driver that an earlier test loaded may
  // still be mapped and would be blamed on this engine.
  const bool loadedBefore = DriverLoaded();
  RendererProbe probe(QStringLiteral(QUARVELINE_GL_PROBE));
  MpvEngine engine;
  ASSERT_TRUE(engine.isReady());
  ASSERT_TRUE(WaitUntil([&] { return engine.videoOutput()->chosen(); }, 6000));
  // Has to come before the context below, which loads the driver itself.
  const bool loadedByEngine = !loadedBefore && DriverLoaded();

  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) GTEST_SKIP() << "no OpenGL here";
  // Asks OpenGL in this process for the renderer's name, so that the path chosen through the real
  // probe can be compared with what is truly there.
  const QByteArray renderer(
      reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
  context.doneCurrent();
  const bool software = IsSoftwareRenderer(renderer);
  EXPECT_EQ(engine.videoOutput()->path(),
            software ? MpvVideoOutput::Path::Software : MpvVideoOutput::Path::OpenGL)
      << renderer.toStdString();
  if (loadedBefore) {
    GTEST_SKIP() << "an earlier test loaded the driver: run this one alone";
  }
  // On the OpenGL path the engine needs the driver, so only the software path promises to leave it
  // out.
  if (software) {
    EXPECT_FALSE(loadedByEngine);
  }
}
