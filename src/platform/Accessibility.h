#pragma once
#include <QList>
#include <QString>
#include <utility>

class QWidget;

// A control and what it is, for a control whose caption does not say it (a list, a slider, a
// picture, a box whose caption is one letter of a word spelled by labels beside it).
using ControlName = std::pair<QWidget*, QString>;

// A control with a caption needs nothing here: assistive tools read its caption without the
// access-key ampersand, and follow it when it changes. The controls given are named as given (a
// drop-down list, which assistive tools read by its current value, also describes itself so).
void NameUncaptionedControls(const QList<ControlName>& names);

// The name assistive tools read for a control.
QString AccessibleNameOf(QWidget* control);

// Tab moves through the window's controls in reading order: rows from the top, each from the
// left; a frame's or a compound control's own controls in turn where the frame stands.
void TabInReadingOrder(QWidget* window);
