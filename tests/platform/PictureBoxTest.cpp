#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "platform/PictureBox.h"
#include "support/TestSupport.h"

static void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace {
class PictureBoxTest : public testing::Test {
 protected:
  void SetUp() override { limit_ = QImageReader::allocationLimit(); }
  void TearDown() override {
    QImageReader::setAllocationLimit(limit_);
    PictureBox::SetDecodeBoundForTesting(QSize());
    PictureBox::SetBackgroundDecodeFromPixelsForTesting(0);
    PictureBox::ForgetDecodedPictures();
  }

  // Left half red, right half blue, so that a scaled drawing can be told from a cropped one.
  static QImage TwoColours(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
  }
  QString Write(const QString& name, const QImage& image) {
    const QString path = QDir(TestHome()).filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }

  QWidget parent;
  int limit_ = 0;
};

TEST_F(PictureBoxTest, NaturalSizeInTwipsAndHimetric) {
  PictureBox box(&parent);
  box.Move(0, 0, 3000, 3000);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("p.bmp"), TwoColours(40, 30))));
  EXPECT_DOUBLE_EQ(box.PictureWidthHimetric(), 40 * 15 * 1.76);
  EXPECT_DOUBLE_EQ(box.PictureHeightHimetric(), 30 * 15 * 1.76);
  // Stretched, the box keeps its size; without stretching it takes the picture's.
  EXPECT_EQ(box.Width(), 3000);
  box.SetStretch(false);
  EXPECT_EQ(box.Width(), 600);
  EXPECT_EQ(box.Height(), 450);
  // Loading while stretching is off gives the new picture's size at once.
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("q.bmp"), TwoColours(10, 20))));
  EXPECT_EQ(box.Width(), 150);
  EXPECT_EQ(box.Height(), 300);
}

TEST_F(PictureBoxTest, TwipsReadBackExactlyWhilePixelsRound) {
  PictureBox box(&parent);
  box.Move(7, 8, 8900, 6645);
  EXPECT_EQ(box.Left(), 7);
  EXPECT_EQ(box.Width(), 8900);
  EXPECT_EQ(box.Height(), 6645);
  EXPECT_EQ(box.geometry(), QRect(0, 1, 593, 443));
}

TEST_F(PictureBoxTest, WithoutAPictureTurningStretchingOffKeepsTheSize) {
  PictureBox box(&parent);
  box.Move(0, 0, 1500, 750);
  box.SetStretch(false);
  EXPECT_EQ(box.Width(), 1500);
  EXPECT_EQ(box.Height(), 750);
  EXPECT_EQ(box.PictureWidthHimetric(), 0);
}

struct BadFile {
  const char* name;
  const char* fileName;  // nullptr: no path at all
  const char* content;   // nullptr: the file does not exist
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class PictureBoxLoadFailureTest : public PictureBoxTest,
                                  public testing::WithParamInterface<BadFile> {};

TEST_P(PictureBoxLoadFailureTest, LeavesThePreviousPicture) {
  const BadFile& c = GetParam();
  PictureBox box(&parent);
  box.SetStretch(false);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("good.bmp"), TwoColours(8, 6))));
  const qint64 before = box.Picture().cacheKey();
  QString path;
  if (c.fileName) {
    path = QDir(TestHome()).filePath(QString::fromUtf8(c.fileName));
    if (c.content) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
  }
  EXPECT_FALSE(box.LoadPicture(path));
  EXPECT_EQ(box.Picture().cacheKey(), before);
  EXPECT_EQ(box.NaturalSize(), QSize(8, 6));
  EXPECT_EQ(box.Width(), 120);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureBoxLoadFailureTest,
    testing::Values(BadFile{"NoPath", nullptr, nullptr}, BadFile{"Missing", "gone.jpg", nullptr},
                    BadFile{"Empty", "empty.jpg", ""},
                    BadFile{"NotAPicture", "text.jpg", "just some words"},
                    BadFile{"BrokenBitmap", "cut.bmp", "BM and nothing after"}),
    [](const testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

// A skin path is stored: a pipe put in its place would block the window's thread in the open.
TEST_F(PictureBoxTest, ASpecialFileIsNoPictureAndNeverBlocks) {
  PictureBox box(&parent);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("good.bmp"), TwoColours(8, 6))));
  const qint64 before = box.Picture().cacheKey();
  const QString path = QDir(TestHome()).filePath(QStringLiteral("special.bmp"));
  for (const SpecialFileCase& c : kSpecialFiles) {
    MakeSpecialFile(c.kind, path);
    EXPECT_FALSE(box.LoadPicture(path)) << c.name;
    EXPECT_EQ(box.Picture().cacheKey(), before) << c.name;
  }
}

TEST_F(PictureBoxTest, APictureBeyondTheAllocationLimitCannotBeLoaded) {
  const QString large =
      Write(QStringLiteral("large.png"), TwoColours(1000, 1000));  // 4 MB as 32-bit pixels
  const QString small = Write(QStringLiteral("small.png"), TwoColours(400, 400));  // 640 KB
  QImageReader::setAllocationLimit(1);
  PictureBox box(&parent);
  box.Move(0, 0, 150, 150);  // shown small: decoding small would fit, but the picture does not
  EXPECT_FALSE(box.LoadPicture(large));
  EXPECT_FALSE(box.HasPicture());
  EXPECT_TRUE(box.LoadPicture(small));
  EXPECT_EQ(box.NaturalSize(), QSize(400, 400));
}

TEST_F(PictureBoxTest, ALargePictureIsDecodedNoFinerThanTheScreen) {
  PictureBox::SetDecodeBoundForTesting(QSize(100, 100));
  PictureBox box(&parent);
  box.SetStretch(false);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("big.jpg"), TwoColours(400, 200))));
  EXPECT_EQ(box.Picture().size(), QSize(100, 50));
  // Everything the program reads is the picture's own size.
  EXPECT_EQ(box.NaturalSize(), QSize(400, 200));
  EXPECT_DOUBLE_EQ(box.PictureWidthHimetric(), 400 * 15 * 1.76);
  EXPECT_EQ(box.Width(), 6000);
  EXPECT_EQ(box.Height(), 3000);
}

TEST_F(PictureBoxTest, DecodedAtTheShownSizeAndFinerWhenShownLarger) {
  PictureBox box(&parent);
  box.Move(0, 0, 750, 375);  // 50 x 25 pixels
  const QString path = Write(QStringLiteral("big.png"), TwoColours(400, 200));
  ASSERT_TRUE(box.LoadPicture(path));
  EXPECT_EQ(box.Picture().size(), QSize(50, 25));

  box.Move(0, 0, 3000, 1500);  // 200 x 100 pixels
  box.grab();                  // drawing asks for the finer picture
  ASSERT_TRUE(WaitUntil([&] { return box.Picture().width() >= 200; }, 5000));
  EXPECT_EQ(box.Picture().size(), QSize(200, 100));

  box.SetStretch(false);  // natural size: the whole picture
  box.grab();
  ASSERT_TRUE(WaitUntil([&] { return box.Picture().size() == QSize(400, 200); }, 5000));
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 100), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(390, 100), QColor(Qt::blue));
}

TEST_F(PictureBoxTest, ALateFinerPictureDoesNotReplaceANewerOne) {
  PictureBox box(&parent);
  box.Move(0, 0, 750, 375);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("big.png"), TwoColours(400, 200))));
  box.Move(0, 0, 3000, 1500);
  box.grab();  // a finer decode is on its way
  QImage green(30, 30, QImage::Format_RGB32);
  green.fill(Qt::green);
  box.SetPicture(green);
  ProcessEventsFor(300);
  EXPECT_EQ(box.Picture().size(), QSize(30, 30));
  EXPECT_EQ(box.NaturalSize(), QSize(30, 30));
}

TEST_F(PictureBoxTest, AtItsOwnScaleOnlyThePartInTheWindowIsDecoded) {
  PictureBox::SetDecodeBoundForTesting(QSize(20, 20));  // no room beyond the window
  parent.resize(100, 60);
  const QString path = Write(QStringLiteral("wide.png"), TwoColours(400, 200));
  PictureBox box(&parent);
  box.SetStretch(false);
  ASSERT_TRUE(box.LoadPicture(path));
  EXPECT_EQ(box.NaturalSize(), QSize(400, 200));
  EXPECT_EQ(box.Width(), 6000);
  EXPECT_TRUE(box.HoldsPart());
  EXPECT_EQ(box.Picture().size(), QSize(100, 60));
  EXPECT_EQ(parent.grab().toImage().pixelColor(50, 30), QColor(Qt::red));

  // The same file again needs no decode.
  PictureBox again(&parent);
  again.SetStretch(false);
  ASSERT_TRUE(again.LoadPicture(path));
  EXPECT_EQ(again.Picture().cacheKey(), box.Picture().cacheKey());
  again.hide();

  // Moved, the part that comes into the window is decoded and drawn where it belongs.
  box.SetLeft(-300 * 15);
  parent.grab();
  ASSERT_TRUE(
      WaitUntil([&] { return box.Picture().cacheKey() != again.Picture().cacheKey(); }, 5000));
  EXPECT_EQ(box.Picture().size(), QSize(100, 60));
  EXPECT_EQ(parent.grab().toImage().pixelColor(50, 30), QColor(Qt::blue));

  // A window that shows all of it gets all of it.
  box.SetLeft(0);
  parent.resize(500, 300);
  parent.grab();
  ASSERT_TRUE(WaitUntil([&] { return !box.HoldsPart(); }, 5000));
  EXPECT_EQ(box.Picture().size(), QSize(400, 200));
  const QImage whole = parent.grab().toImage();
  EXPECT_EQ(whole.pixelColor(10, 100), QColor(Qt::red));
  EXPECT_EQ(whole.pixelColor(390, 100), QColor(Qt::blue));

  // Stretched to another size, the whole picture is decoded again, not the part.
  PictureBox stretched(&parent);
  PictureBox::ForgetDecodedPictures();
  parent.resize(100, 60);
  stretched.SetStretch(false);
  ASSERT_TRUE(stretched.LoadPicture(path));
  ASSERT_TRUE(stretched.HoldsPart());
  stretched.SetStretch(true);
  stretched.Move(0, 0, 1200, 600);  // 80 x 40 pixels
  stretched.grab();
  ASSERT_TRUE(WaitUntil([&] { return !stretched.HoldsPart(); }, 5000));
  const QImage small = stretched.grab().toImage();
  EXPECT_EQ(small.pixelColor(5, 20), QColor(Qt::red));
  EXPECT_EQ(small.pixelColor(75, 20), QColor(Qt::blue));
}

TEST_F(PictureBoxTest, StretchingDrawsTheWholePictureAtTheBoxSize) {
  PictureBox box(&parent);
  box.SetPicture(TwoColours(20, 10));
  box.Move(0, 0, 1200, 300);  // 80 x 20 pixels
  const QImage shown = box.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(80, 20));
  EXPECT_EQ(shown.pixelColor(2, 10), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(77, 10), QColor(Qt::blue));
  // Repeated drawing (the labels above redraw every tick) shows the same.
  EXPECT_EQ(box.grab().toImage(), shown);
}
}  // namespace

namespace {
// Every file above 10 000 pixels counts as very large.
class LargePictureBoxTest : public PictureBoxTest {
 protected:
  void SetUp() override {
    PictureBoxTest::SetUp();
    PictureBox::SetBackgroundDecodeFromPixelsForTesting(10000);
  }
};
}  // namespace

TEST_F(LargePictureBoxTest, IsDecodedInTheBackgroundWhileItsSizeHoldsAtOnce) {
  PictureBox box(&parent);
  box.Move(0, 0, 1500, 750);  // 100 x 50 pixels
  QImage green(30, 30, QImage::Format_RGB32);
  green.fill(Qt::green);
  box.SetPicture(green);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("big.png"), TwoColours(400, 200))));
  EXPECT_TRUE(box.HasPicture());
  EXPECT_EQ(box.NaturalSize(), QSize(400, 200));
  EXPECT_DOUBLE_EQ(box.PictureWidthHimetric(), 400 * 15 * 1.76);
  // Until it is decoded the previous picture stays drawn.
  EXPECT_TRUE(box.Decoding());
  EXPECT_EQ(box.grab().toImage().pixelColor(50, 25), QColor(Qt::green));
  ASSERT_TRUE(WaitUntil([&] { return !box.Decoding(); }, 5000));
  EXPECT_EQ(box.Picture().size(), QSize(100, 50));
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 25), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(90, 25), QColor(Qt::blue));

  // Without stretching the box takes the natural size before the picture is decoded.
  PictureBox natural(&parent);
  natural.SetStretch(false);
  ASSERT_TRUE(natural.LoadPicture(Write(QStringLiteral("other.png"), TwoColours(300, 100))));
  EXPECT_EQ(natural.Width(), 4500);
  EXPECT_EQ(natural.Height(), 1500);
}

TEST_F(LargePictureBoxTest, TheSameFileLoadsAgainAtOnceAndAChangedOneIsDecodedAnew) {
  const QString path = Write(QStringLiteral("skin.png"), TwoColours(400, 200));
  PictureBox first(&parent);
  first.Move(0, 0, 1500, 750);
  ASSERT_TRUE(first.LoadPicture(path));
  ASSERT_TRUE(WaitUntil([&] { return !first.Decoding(); }, 5000));

  // Again, in another box of the same size or smaller: nothing to decode.
  PictureBox again(&parent);
  again.Move(0, 0, 1500, 750);
  ASSERT_TRUE(again.LoadPicture(path));
  EXPECT_FALSE(again.Decoding());
  EXPECT_EQ(again.Picture().cacheKey(), first.Picture().cacheKey());

  // Shown larger, the kept picture is too coarse: it is decoded again.
  PictureBox larger(&parent);
  larger.Move(0, 0, 4500, 2250);
  ASSERT_TRUE(larger.LoadPicture(path));
  EXPECT_TRUE(larger.Decoding());
  ASSERT_TRUE(WaitUntil([&] { return !larger.Decoding(); }, 5000));
  EXPECT_EQ(larger.Picture().size(), QSize(300, 150));

  // The file changed on disk: another picture.
  QImage blue(400, 300, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  Write(QStringLiteral("skin.png"), blue);
  PictureBox changed(&parent);
  changed.Move(0, 0, 1500, 750);
  ASSERT_TRUE(changed.LoadPicture(path));
  EXPECT_EQ(changed.NaturalSize(), QSize(400, 300));
  ASSERT_TRUE(WaitUntil([&] { return !changed.Decoding(); }, 5000));
  EXPECT_EQ(changed.grab().toImage().pixelColor(10, 25), QColor(Qt::blue));
}

TEST_F(LargePictureBoxTest, APictureGivenWhileDecodingWins) {
  PictureBox box(&parent);
  box.Move(0, 0, 1500, 750);
  ASSERT_TRUE(box.LoadPicture(Write(QStringLiteral("big.png"), TwoColours(400, 200))));
  QImage green(30, 30, QImage::Format_RGB32);
  green.fill(Qt::green);
  box.SetPicture(green);
  EXPECT_FALSE(box.Decoding());
  ProcessEventsFor(500);
  EXPECT_EQ(box.Picture().size(), QSize(30, 30));
  EXPECT_EQ(box.NaturalSize(), QSize(30, 30));
}
