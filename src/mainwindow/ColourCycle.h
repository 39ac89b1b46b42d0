#pragma once
#include <QString>
#include <optional>

// The slow colour motion of the main window over plain data: one 8-bit level that rises and
// falls, the colours taken from it, and the activity bar of squares.

// Step of the ramp before the colours: sets the level from the counter, or wraps the counter and
// turns the ramp round. Returns true on a wrap tick (the colours then keep their state).
bool RampLevelStep(int& colorStep, int& rampFalling, int& colorLevel);
// The counter moves on every tick, wrap ticks included.
inline void RampCounterStep(int& colorStep) { ++colorStep; }

long CyclingPlayColour(int level);  // PLAY button
long RepeatColour(int level);       // Repeat box
long BarColour(int level);          // the activity bar
long EchoColour(int level);         // the offset copy of the now-playing name
// A light colour from three draws in [0, 1), in the order red, green, blue.
long FlickerColour(double r1, double r2, double r3);

// The fixed PLAY colour written as decimal text, or nothing when the text is no colour (not a
// number, or outside 0..&HFFFFFF): the button then keeps the colour it has.
std::optional<long> FixedColourFrom(const QString& text);

// The caption the activity bar grows to.
inline const QString kFullBar = QStringLiteral("nnnnnnnnnn");
// One playing tick of the bar: one more square, or, when full, empty again with the alignment
// moved on (left -> right -> centre -> left).
void ActivityBarStep(QString& caption, int& alignment);
