/*
 * Keeps two positions for the timed skin rotation, a tick counter and a list index, both in the
 * settings. Each tick with the change switched on compares the counter with the interval, and when
 * it is above, the helper puts the next listed picture on the background before the tick is
 * counted.
 */
#include "skins/AutoSkinChange.h"

#include <algorithm>

#include "app/Module1.h"
#include "platform/Colour.h"
#include "platform/Random.h"
#include "skins/SkinList.h"

namespace {
// Shows the next skin; false when its picture could not be loaded.
bool ChangeSkin(Settings& s, const SkinState& skins, TickState& tick, SkinBackground& background) {
  s.SkinTickCount = 0;
  tick.AutoSkinCount = CountSkins(s);
  Randomize();
  if (s.SkinDisplayModeCopyIs(0)) background.SetStretch(false);
  if (s.SkinDisplayModeCopyIs(1)) {
    if (skins.BackgroundWidth) background.SetWidth(*skins.BackgroundWidth);
    background.SetStretch(true);
  }
  // A negative index read from a damaged file wraps like one past the end.
  int rotation = s.SkinRotationIndex.Int();
  if (rotation >= tick.AutoSkinCount || rotation < 0) {
    rotation = 0;
    s.SkinRotationIndex = 0;
  }
  if (!s.SkinPaths[static_cast<size_t>(rotation)].isEmpty()) {
    background.SetVisible(false);
    const double r1 = Rnd();
    const double r2 = Rnd();
    const double r3 = Rnd();
    background.SetBackColor(
        RGB(static_cast<int>(150 * r1), static_cast<int>(150 * r2), static_cast<int>(150 * r3)));
    int slot = rotation;
    // The product is cut to a whole slot: 4 skins and a draw of 0.6 give 2.4, so slot 2.
    if (s.ShuffleSkins == 1) {
      slot = std::clamp(static_cast<int>(tick.AutoSkinCount * Rnd()), 0, kMostSkins - 1);
    }
    if (!background.LoadPicture(s.SkinPaths[static_cast<size_t>(slot)])) return false;
    if (s.SkinDisplayMode == 2)
      background.CentrePicture();
    else
      background.PlaceAtTopLeft();
  }
  background.SetVisible(true);
  s.SkinRotationIndex = rotation + 1;
  return true;
}
}  // namespace

bool AutomaticSkinChangeTick(Settings& s, const SkinState& skins, TickState& tick,
                             SkinBackground& background) {
  if (s.AutoChangeSkin != 1) return true;
  // With an interval of 5 the tick that finds 6 changes the skin; the counter then goes to 0 and
  // on to 1.
  if (s.SkinTickCount.Number() > s.SkinIntervalTicks.Number()) {
    if (!ChangeSkin(s, skins, tick, background)) return false;
  }
  s.SkinTickCount = s.SkinTickCount.Number() + 1;
  return true;
}
