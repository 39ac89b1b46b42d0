#pragma once
#include <QString>

class GraphicalButton;
class Label;
class QCheckBox;
class QWidget;

// Controls as the windows' tables give them: a caption, a place and size in twips, a back colour.
Label* NewLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                double height);
GraphicalButton* NewButton(QWidget* parent, const QString& caption, double left, double top,
                           double width, double height, long backColor);
QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, double left, double top,
                       double width, double height, long backColor);
