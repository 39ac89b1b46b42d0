#include "mainwindow/CentreSkinPicture.h"

namespace {
constexpr double kHimetricPerTwip = 1.76;

// The comparisons were made on single-precision values; keep them so, or a picture a hair larger
// than the window would shrink here and not in the original.
float Single(double value) { return static_cast<float>(value); }
}  // namespace

std::optional<CentredSkinPlacement> PlaceCentredSkin(const CentredSkinInput& in) {
  const double sw = in.scaleWidth;
  const double sh = in.scaleHeight;
  if (!(sw > 0) || !(sh > 0)) return std::nullopt;  // the quotients below would be undefined

  const double pw = in.pictureWidthHimetric / kHimetricPerTwip;
  const double ph = in.pictureHeightHimetric / kHimetricPerTwip;
  CentredSkinPlacement out;
  out.width = in.boxWidth;
  out.height = in.boxHeight;

  if (Single(ph) > Single(sh) || Single(pw) > Single(sw)) {
    const double rH = ph / sh;
    const double rW = pw / sw;
    if (rW >= rH) {
      // Tests the box's width against the picture's height: a portrait picture that is too wide
      // for a narrow window keeps its natural size.
      if (Single(out.width / sw) >= Single(ph / sw)) {
        out.width = (pw * sw) / pw;
        out.height = (ph * sw) / pw;
      }
    } else {
      out.height = (ph * sh) / ph;
      out.width = (pw * sh) / ph;
    }
  }

  out.top = (sh - out.height) / 2;
  out.left = (sw - out.width) / 2;
  return out;
}
