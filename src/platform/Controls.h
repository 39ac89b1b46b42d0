#pragma once
#include <QFont>
#include <QString>

#include "platform/Colour.h"

class QAbstractButton;
class QPixmap;
class QWidget;

// Places and sizes in twips convert to logical pixels at 15 twips per pixel.
constexpr double kTwipsPerPixel = 15.0;
int PixelsFromTwips(double twips);
void PlaceInTwips(QWidget* widget, double left, double top, double width, double height);

// A control's own Visible flag, whatever its parent shows (Qt's isVisible() also needs every
// ancestor shown).
bool Visible(const QWidget* widget);
void SetVisible(QWidget* widget, bool visible);

// Check box and toggle-box values: 0 unticked, 1 ticked. Setting a different value raises the
// control's change handler, as a user's click does.
int Value(const QAbstractButton* box);
void SetValue(QAbstractButton* box, int value);

// Back and fore colours as packed values; the value set is kept on the widget so that it reads
// back exactly as written. A control takes a colour only from its own settings, or else keeps the
// system colour of its kind: the back colour of a window, a frame or a plain box colours that
// widget alone, never the controls on it.
void SetBackColor(QWidget* widget, long packed);
// A window's background picture, drawn from its top left corner; it covers its back colour.
void SetBackPicture(QWidget* widget, const QPixmap& picture);
long BackColor(const QWidget* widget);
void SetForeColor(QWidget* widget, long packed);
long ForeColor(const QWidget* widget);

// A font by family name and size in points.
QFont NamedFont(const QString& family, double points, bool bold = false, bool italic = false);
