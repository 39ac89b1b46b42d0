#pragma once
#include <optional>

// Where the background picture goes in the display mode "Centre (Maintain Ratio)". Sizes are in
// twips except the picture's, which is in HIMETRIC (twips x 1.76).
struct CentredSkinInput {
  double scaleWidth = 0;  // the window's inner size
  double scaleHeight = 0;
  double pictureWidthHimetric = 0;
  double pictureHeightHimetric = 0;
  double boxWidth = 0;  // the box once stretching is off, i.e. the picture's natural size
  double boxHeight = 0;
};

struct CentredSkinPlacement {
  double width = 0;
  double height = 0;
  double top = 0;
  double left = 0;
};

// A picture larger than the window shrinks to the limiting side keeping its proportions; either
// way it is centred (a box larger than the window gets a negative top or left). Nothing is placed
// (nullopt) when the window has no inner area, as while it is minimised.
std::optional<CentredSkinPlacement> PlaceCentredSkin(const CentredSkinInput& in);
