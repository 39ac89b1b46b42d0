#pragma once
#include "platform/Widgets.h"

// A transparent label in the symbol font of the activity bar: its caption is kept exactly as set
// (letters n), and each n is drawn as a filled square of about the font's height, since no free
// font carries those glyphs.
class SymbolLabel : public Label {
  Q_OBJECT
 public:
  explicit SymbolLabel(QWidget* parent = nullptr);

  // 0 left, 1 right, 2 centre.
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int alignment_ = 0;
};
