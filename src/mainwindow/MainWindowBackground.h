/*
 * Lets code that knows only the SkinnedWindow interface change the main window's background
 * through one adapter object.
 */
#pragma once
#include "skins/AutoSkinChange.h"

class Form1;

// The main window's Image1 and back colour.
class MainWindowBackground final : public SkinnedWindow {
 public:
  explicit MainWindowBackground(Form1& form) : form_(form) {}
  void SetStretch(bool on) override;
  void SetWidth(double twips) override;
  void SetVisible(bool visible) override;
  void SetBackColor(long packed) override;
  bool LoadPicture(const QString& path) override;
  void CentrePicture() override;
  void PlaceAtTopLeft() override;
  bool IsLoaded() const override;
  void Show() override;
  void Repaint() override;

 private:
  // Held by reference and not owned, so the form must outlive this object.
  Form1& form_;
};
