/*
 * Each function makes one control as a child of the given parent, which then owns it, and places
 * it in twips; buttons and check boxes also get a back colour.
 */
#include "platform/ControlFactory.h"

#include <QCheckBox>

#include "platform/Controls.h"
#include "platform/Widgets.h"

Label* NewLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                double height) {
  auto* label = new Label(parent);
  label->setText(caption);
  PlaceInTwips(label, left, top, width, height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

GraphicalButton* NewButton(QWidget* parent, const QString& caption, double left, double top,
                           double width, double height, long backColor) {
  auto* button = new GraphicalButton(caption, parent);
  PlaceInTwips(button, left, top, width, height);
  SetBackColor(button, backColor);
  return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, double left, double top,
                       double width, double height, long backColor) {
  auto* box = new QCheckBox(caption, parent);
  PlaceInTwips(box, left, top, width, height);
  // Has Qt fill the whole rectangle with the background colour, as a check box draws no back of
  // its own.
  box->setAutoFillBackground(true);
  SetBackColor(box, backColor);
  return box;
}
