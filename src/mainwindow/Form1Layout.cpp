// Layout, resize, activation and the background picture of the main window.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>
#include <algorithm>

#include "app/Module1.h"
#include "mainwindow/CentreSkinPicture.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MediaPlayerLayout.h"
#include "mainwindow/OtherWindows.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Random.h"

namespace {
constexpr double kMinimumOuterWidth = 8900;
constexpr double kMinimumOuterHeight = 7070;
// The caption and borders the window's outer height includes.
constexpr double kCaptionAndBorders = 425;
constexpr double kChangeSkinTop = 5160;

// Outer sizes set in twips are kept on the window, so that they read back exactly while the
// window still has the pixel size they rounded to.
constexpr const char* kOuterWidthTwips = "quarvelineOuterWidthTwips";
constexpr const char* kOuterWidthPixels = "quarvelineOuterWidthPixels";
constexpr const char* kOuterHeightTwips = "quarvelineOuterHeightTwips";
constexpr const char* kOuterHeightPixels = "quarvelineOuterHeightPixels";
// Set by every resize run, so that a size change can tell whether Qt delivered its event.
constexpr const char* kResizeRan = "quarvelineResizeRan";
constexpr const char* kResizeDepth = "quarvelineResizeDepth";
// A window manager that refuses the minimum size must not make the nested resizes recurse
// without end.
constexpr int kMostNestedResizes = 4;

double ReadBack(const QWidget* w, const char* twipsKey, const char* pixelsKey, int pixels) {
  const QVariant twips = w->property(twipsKey);
  if (twips.isValid() && w->property(pixelsKey).toInt() == pixels) return twips.toDouble();
  return pixels * kTwipsPerPixel;
}
}  // namespace

void Form1::Form_Resize() {
  FormWidget* w = Widget();
  if (!w) return;
  w->setProperty(kResizeRan, true);
  const int depth = w->property(kResizeDepth).toInt();
  w->setProperty(kResizeDepth, depth + 1);

  // Changing the size raises a resize that runs inside this one. Qt sends no event while the
  // window is not yet shown or when the pixel size does not change, so raise it here then.
  auto resizeNested = [this, w](auto setSize) {
    w->setProperty(kResizeRan, false);
    setSize();
    if (!w->property(kResizeRan).toBool()) Form_Resize();
  };

  if (!w->isMinimized()) {
    if (depth < kMostNestedResizes) {
      if (OuterWidth() < kMinimumOuterWidth)
        resizeNested([this] { SetOuterWidth(kMinimumOuterWidth); });
      if (OuterHeight() < kMinimumOuterHeight)
        resizeNested([this] { SetOuterHeight(kMinimumOuterHeight); });
    }
    skins_.BackgroundWidth = static_cast<float>(OuterWidth());
    skins_.BackgroundHeight = static_cast<float>(OuterHeight() - kCaptionAndBorders);
  }

  if (settings_.SkinDisplayMode == 2) {
    CentreSkinPicture();
  } else if (skins_.BackgroundWidth && skins_.BackgroundHeight) {
    // Unset only when the window was minimised before it was ever sized: keep the design size.
    Image1->SetWidth(*skins_.BackgroundWidth);
    Image1->SetHeight(*skins_.BackgroundHeight);
  }

  w->setProperty(kResizeDepth, depth);
}

void Form1::Form_Activate() {
  FormWidget* w = Widget();
  if (!w) return;
  const Settings& s = settings_;

  // Theme.
  SetVisible(Check4, s.ThemeMode == 1);
  if (Visible(Check4)) {
    if (Value(Check4) == 1) {
      for (QWidget* c : EveryControl()) SetVisible(c, false);
      for (QWidget* c : QList<QWidget*>{Check4, Command2, Image1}) SetVisible(c, true);
    } else {
      ShowMediaPlayerLayout(*this, playback_.ABButtonShown == 1);
    }
  }
  if (!Visible(Check4)) {
    for (QWidget* c : {Command3, Command4, Command5, Command8}) SetVisible(c, true);
    Command2->move(Command2->x(), PixelsFromTwips(kChangeSkinTop));
    SetVisible(Command2, true);
    SetBackColor(Drive1, RGB(150, 150, 250));
    SetBackColor(File1, RGB(200, 205, 250));
    SetBackColor(Dir1, RGB(200, 205, 250));
  }

  // The skin last applied from the Change Skin window.
  if (skins_.SkinApplied == 1) {
    if (s.SkinDisplayModeCopyIs(0)) Image1->SetStretch(false);  // takes the natural size
    if (s.SkinDisplayModeCopyIs(1) && skins_.BackgroundWidth && skins_.BackgroundHeight) {
      Image1->SetWidth(*skins_.BackgroundWidth);
      Image1->SetHeight(*skins_.BackgroundHeight);
    }
    Image1->SetStretch(true);
    if (s.AutoChangeSkin == 0 && !skins_.AppliedSkinPath.isEmpty()) {
      // From here on a failure ends the activation silently: the Change Skin window is then not
      // brought back to the front.
      if (!Image1->LoadPicture(skins_.AppliedSkinPath)) return;
      const double r1 = Rnd();
      const double r2 = Rnd();
      const double r3 = Rnd();
      SetBackColor(w, RGB(static_cast<int>(155 * r1), static_cast<int>(155 * r2),
                          static_cast<int>(155 * r3)));
      if (s.SkinDisplayMode == 2) {
        CentreSkinPicture();
      } else {
        Image1->SetTop(0);
        Image1->SetLeft(0);
      }
    }
  }

  if (skins_.SkinWindowRaised == 0) Windows().ShowChangeSkinWindow();
  skins_.SkinWindowRaised = 1;
}

void Form1::CentreSkinPicture() {
  if (!IsLoaded()) return;
  CentredSkinInput in;
  in.scaleWidth = ScaleWidth();
  in.scaleHeight = ScaleHeight();
  // Without an inner area (minimised) there is nowhere to centre: leave the picture as it is.
  if (!(in.scaleWidth > 0) || !(in.scaleHeight > 0)) return;
  Image1->SetStretch(false);
  in.pictureWidthHimetric = Image1->PictureWidthHimetric();
  in.pictureHeightHimetric = Image1->PictureHeightHimetric();
  in.boxWidth = Image1->Width();
  in.boxHeight = Image1->Height();
  if (const auto placed = PlaceCentredSkin(in)) {
    Image1->SetWidth(placed->width);
    Image1->SetHeight(placed->height);
    Image1->SetTop(placed->top);
    Image1->SetLeft(placed->left);
  }
  Image1->SetStretch(true);
}

double Form1::OuterWidth() const {
  const FormWidget* w = Widget();
  if (!w) return 0;
  return ReadBack(w, kOuterWidthTwips, kOuterWidthPixels, w->OuterSize().width());
}

double Form1::OuterHeight() const {
  const FormWidget* w = Widget();
  if (!w) return 0;
  return ReadBack(w, kOuterHeightTwips, kOuterHeightPixels, w->OuterSize().height());
}

void Form1::SetOuterWidth(double twips) {
  FormWidget* w = Widget();
  if (!w) return;
  const int outer = PixelsFromTwips(twips);
  w->setProperty(kOuterWidthTwips, twips);
  w->setProperty(kOuterWidthPixels, outer);
  w->SetOuterWidth(outer);
}

void Form1::SetOuterHeight(double twips) {
  FormWidget* w = Widget();
  if (!w) return;
  const int outer = PixelsFromTwips(twips);
  w->setProperty(kOuterHeightTwips, twips);
  w->setProperty(kOuterHeightPixels, outer);
  w->SetOuterHeight(outer);
}

double Form1::ScaleWidth() const {
  const FormWidget* w = Widget();
  return w ? w->width() * kTwipsPerPixel : 0;
}

double Form1::ScaleHeight() const {
  const FormWidget* w = Widget();
  return w ? w->height() * kTwipsPerPixel : 0;
}
