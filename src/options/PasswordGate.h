#pragma once
#include <QString>

#include "platform/KeyCodes.h"

// The password box's content and caret, as the gate's key rule sees them.
struct GateBox {
  QString text;
  int caret = 0;
};

// The window's own handling of a key, before the box sees it: the key's character goes in front
// of the text, which then unlocks the gate when it equals compareText; otherwise Enter empties the
// box. Assigning the text puts the caret at its start, as the old toolkit's text boxes did.
// Returns true when the gate opens.
bool GateKeyPress(GateBox& box, int keyAscii, const QString& compareText);

// The box's usual handling of the same key afterwards: a printable character goes in at the caret
// (replacing nothing), Backspace deletes the character before the caret, other control keys change
// nothing.
void TextBoxKey(GateBox& box, int keyAscii);

// The text that the rule compares with when code is typed into the empty box one key per
// character: the compare text that makes exactly that typing unlock the gate.
QString CompareTextFor(const QString& code);

// The caption of the hint label.
QString GateHintText(const QString& code);

// The gate's two values: read from the per-user store (section "Password", keys "AccessCode" and
// "AccessCompareText"). A missing or empty code falls back to the built-in default. The compare
// text is derived from the code shown in the hint, so that typing that code unlocks, unless both
// keys are set: then the user chose the pair on purpose.
struct GateConfig {
  QString accessCode;
  QString accessCompareText;
};
QString DefaultAccessCode();
GateConfig ReadGateConfig();
