#pragma once
#include <QString>

struct Settings;
struct SkinState;
struct TickState;

// What the automatic skin change does to the main window's background.
class SkinBackground {
 public:
  virtual ~SkinBackground() = default;
  virtual void SetStretch(bool on) = 0;
  virtual void SetWidth(double twips) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetBackColor(long packed) = 0;
  // False when the picture cannot be loaded; the previous one stays.
  virtual bool LoadPicture(const QString& path) = 0;
  virtual void CentrePicture() = 0;
  virtual void PlaceAtTopLeft() = 0;
};

// One tick of the automatic skin change: counts the tick and, once the interval has passed,
// shows the next skin (in list order or at random) on a new random back colour. False when a
// picture failed to load: the rest of that tick is skipped, the counter is not advanced, and the
// same slot is tried at the next change.
bool AutomaticSkinChangeTick(Settings& s, const SkinState& skins, TickState& tick,
                             SkinBackground& background);

// The main window as the Change Skin window reaches it.
class SkinnedWindow : public SkinBackground {
 public:
  virtual bool IsLoaded() const = 0;
  // Loads the window first when it is not loaded.
  virtual void Show() = 0;
  virtual void Repaint() = 0;
};
