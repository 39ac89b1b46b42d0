// A whole session with the real engine, as a user runs it on a desktop: start, a video on the
// software path, the Change Skin window, the Advanced Options behind the password, the end. It
// runs offscreen with the suite and once more as a native Wayland client (scripts/test-wayland),
// where what the program hands the compositor must be opaque.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "mainwindow/Form1.h"
#include "options/Form4.h"
#include "options/Form5.h"
#include "options/PasswordGate.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "playback/MpvEngine.h"
#include "playback/MpvVideoOutput.h"
#include "program/Program.h"
#include "skins/Form2.h"
#include "support/TestSupport.h"

static void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace {
// A 4:3 video of one green, so that the wider video area letterboxes it with black bars.
QString MakeGreenVideo() {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString path = QDir(TestHome()).filePath(QStringLiteral("green.avi"));
  QProcess process;
  process.start(ffmpeg,
                {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=c=0x00a000:s=160x120:d=20:r=10"), QStringLiteral("-c:v"),
                 QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"), path});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return path;
}

struct ForcedSoftwarePath {
  ForcedSoftwarePath() { qputenv("QUARVELINE_VIDEO", "sw"); }
  ~ForcedSoftwarePath() { qunsetenv("QUARVELINE_VIDEO"); }
};

// What the window last handed the platform for the widget's area: the window surface itself.
QImage SurfaceUnder(const QWidget* widget) {
  QBackingStore* store = widget->window()->backingStore();
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
    return {};
  const auto* surface = static_cast<const QImage*>(store->paintDevice());
  const qreal ratio = surface->devicePixelRatio();
  const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)) * ratio, widget->size() * ratio);
  return surface->copy(area);
}

bool IsGreen(QRgb c) { return qGreen(c) > 120 && qRed(c) < 60 && qBlue(c) < 60; }
}  // namespace

TEST(DesktopSession, AVideoAndEveryWindowShowAsDesigned) {
  const QString video = MakeGreenVideo();
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg (installed by scripts/deps.sh) could not make the video";
  QFile(QDir(TestHome()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
  ForcedSoftwarePath software;
  MpvEngine engine;
  ASSERT_TRUE(engine.isReady());
  bool ended = false;
  Form1Services services;
  services.engine = &engine;
  services.arguments = {video};
  services.onUnloaded = [&] { ended = true; };
  Program program(services, /*runTimers=*/true);
  program.Start();

  Form1& form = program.MainWindow();
  ASSERT_TRUE(WaitUntil([&] { return form.IsLoaded() && form.Widget()->isVisible(); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 10000));
  EXPECT_EQ(engine.videoOutput()->path(), MpvVideoOutput::Path::Software);
  EXPECT_EQ(form.Widget()->size(), QSize(585, 444));
  EXPECT_EQ(form.Widget()->OuterSize(), QSize(593, 471));

  // The picture in the middle of the video area, black bars beside it, every pixel opaque.
  const QWidget* area = form.MediaPlayer1->VideoArea();
  QImage shot;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = SurfaceUnder(area);
        return !shot.isNull() && IsGreen(shot.pixel(shot.width() / 2, shot.height() / 2));
      },
      10000))
      << "no video in the window's surface";
  EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(Qt::black)) << std::hex << shot.pixel(1, 1);
  int seeThrough = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) seeThrough += qAlpha(shot.pixel(x, y)) != 255;
  EXPECT_EQ(seeThrough, 0) << "of " << shot.width() * shot.height() << " pixels";

  // Change Skin opens narrow and widens by "A&dvanced".
  form.Command2->click();
  Form2& skin = program.ChangeSkinWindow();
  ASSERT_TRUE(WaitUntil([&] { return skin.IsLoaded() && skin.Widget()->isVisible(); }, 5000));
  EXPECT_EQ(skin.Widget()->width(), 311);
  skin.Command2->click();
  ProcessEventsFor(50);
  EXPECT_EQ(skin.Widget()->width(), 502);
  skin.Widget()->close();
  ProcessEventsFor(50);

  // The password window's code opens the Advanced Options, at their designed size.
  form.Command12->click();
  Form4& password = program.PasswordWindow();
  ASSERT_TRUE(
      WaitUntil([&] { return password.IsLoaded() && password.Widget()->isVisible(); }, 5000));
  EXPECT_EQ(password.Widget()->size(), QSize(PixelsFromTwips(4605), PixelsFromTwips(4500)));
  Form5& options = program.AdvancedOptionsWindow();
  QSize optionsSize;
  QTimer::singleShot(200, [&] {
    if (!options.IsLoaded()) return;
    optionsSize = options.Widget()->size();
    options.Command1->click();  // "Close"
  });
  for (const QChar c : ReadGateConfig().accessCode) {
    if (!password.IsLoaded()) break;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(password.Text1, &press);
  }
  EXPECT_EQ(optionsSize, QSize(PixelsFromTwips(5625), PixelsFromTwips(6600)));

  program.EndRun();
  EXPECT_TRUE(WaitUntil([&] { return ended; }, 10000));
  EXPECT_FALSE(form.IsLoaded());
}
