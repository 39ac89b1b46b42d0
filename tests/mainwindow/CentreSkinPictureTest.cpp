#include <gtest/gtest.h>

#include "mainwindow/CentreSkinPicture.h"

namespace {
constexpr double kHimetricPerTwip = 1.76;

struct PlacementCase {
  const char* name;
  double scaleWidth, scaleHeight;
  double naturalWidth, naturalHeight;  // twips; the box takes this size once stretching is off
  double width, height, top, left;     // expected
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// A picture's natural size as the loader reports it (HIMETRIC) and as the box takes it (twips).
CentredSkinInput InputFor(const PlacementCase& c) {
  CentredSkinInput in;
  in.scaleWidth = c.scaleWidth;
  in.scaleHeight = c.scaleHeight;
  in.pictureWidthHimetric = c.naturalWidth * kHimetricPerTwip;
  in.pictureHeightHimetric = c.naturalHeight * kHimetricPerTwip;
  in.boxWidth = c.naturalWidth;
  in.boxHeight = c.naturalHeight;
  return in;
}

class CentreSkinPictureTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(CentreSkinPictureTest, PlacesTheBox) {
  const PlacementCase& c = GetParam();
  const auto placed = PlaceCentredSkin(InputFor(c));
  ASSERT_TRUE(placed.has_value());
  EXPECT_NEAR(placed->width, c.width, 1e-6);
  EXPECT_NEAR(placed->height, c.height, 1e-6);
  EXPECT_NEAR(placed->top, c.top, 1e-6);
  EXPECT_NEAR(placed->left, c.left, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, CentreSkinPictureTest,
    testing::Values(
        // Wider than the window: the width limits.
        PlacementCase{"WidthLimits", 9000, 6000, 20000, 10000, 9000, 4500, 750, 0},
        // Smaller than the window: natural size, centred.
        PlacementCase{"Fits", 9000, 6000, 4000, 3000, 4000, 3000, 1500, 2500},
        // Taller than the window: the height limits.
        PlacementCase{"HeightLimits", 9000, 6000, 3000, 12000, 1500, 6000, 0, 3750},
        // Too wide for a narrow window, but portrait: the width test compares the box's width
        // with the picture's height, fails, and the natural size stays.
        PlacementCase{"PortraitTooWideKeepsNaturalSize", 3000, 9000, 4000, 6000, 4000, 6000, 1500,
                      -500},
        // Exactly the window's size is not larger than it.
        PlacementCase{"ExactlyTheWindow", 9000, 6000, 9000, 6000, 9000, 6000, 0, 0},
        // Larger than the window only below single precision: it counts as fitting.
        PlacementCase{"LargerOnlyInDoublePrecisionFits", 9000, 6000, 4000, 6000.0001, 4000,
                      6000.0001, -0.00005, 2500},
        // Both sides too large, the width limiting more: scaled to the window's width.
        PlacementCase{"BothTooLargeWidthLimits", 9000, 6000, 18000, 6000 * 1.5, 9000, 4500, 750, 0},
        // Both too large, the height limiting more.
        PlacementCase{"BothTooLargeHeightLimits", 9000, 6000, 12000, 18000, 4000, 6000, 0, 2500}),
    [](const testing::TestParamInfo<PlacementCase>& row) { return std::string(row.param.name); });

TEST(CentreSkinPictureGuardTest, AWindowWithoutInnerAreaPlacesNothing) {
  for (const auto& [sw, sh] :
       {std::pair{0.0, 6000.0}, std::pair{9000.0, 0.0}, std::pair{0.0, 0.0}}) {
    CentredSkinInput in;
    in.scaleWidth = sw;
    in.scaleHeight = sh;
    in.pictureWidthHimetric = 20000 * kHimetricPerTwip;
    in.pictureHeightHimetric = 10000 * kHimetricPerTwip;
    in.boxWidth = 20000;
    in.boxHeight = 10000;
    EXPECT_FALSE(PlaceCentredSkin(in).has_value()) << sw << " x " << sh;
  }
}

TEST(CentreSkinPictureGuardTest, WidthTestRoundsBothQuotientsToSinglePrecision) {
  // The box is a hair narrower than the picture is high; in double precision the width test
  // would fail, in single precision the two quotients are equal and the picture is scaled.
  CentredSkinInput in;
  in.scaleWidth = 3000;
  in.scaleHeight = 9000;
  in.pictureWidthHimetric = 4000.0001 * kHimetricPerTwip;
  in.pictureHeightHimetric = 4000.0001 * kHimetricPerTwip;
  in.boxWidth = 4000;
  in.boxHeight = 4000.0001;
  ASSERT_LT(in.boxWidth / in.scaleWidth,
            (in.pictureHeightHimetric / kHimetricPerTwip) / in.scaleWidth);
  const auto placed = PlaceCentredSkin(in);
  ASSERT_TRUE(placed.has_value());
  EXPECT_NEAR(placed->width, 3000, 1e-6);
  EXPECT_NEAR(placed->height, 3000, 1e-6);
  EXPECT_NEAR(placed->top, 3000, 1e-6);
  EXPECT_NEAR(placed->left, 0, 1e-6);
}
}  // namespace
