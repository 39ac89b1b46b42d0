#include "options/PasswordGate.h"

#include <QChar>

#include "platform/UserSettingsStore.h"

bool GateKeyPress(GateBox& box, int keyAscii, const QString& compareText) {
  box.text = QChar(static_cast<char16_t>(keyAscii)) + box.text;
  box.caret = 0;
  if (box.text == compareText) return true;
  if (keyAscii == kEnterKey) {
    box.text.clear();
    box.caret = 0;
  }
  return false;
}

void TextBoxKey(GateBox& box, int keyAscii) {
  box.caret = qBound(0, box.caret, static_cast<int>(box.text.size()));
  if (keyAscii == kBackspaceKey) {
    if (box.caret > 0) {
      box.text.remove(box.caret - 1, 1);
      --box.caret;
    }
    return;
  }
  if (keyAscii < 32 || keyAscii == 127) return;
  box.text.insert(box.caret, QChar(static_cast<char16_t>(keyAscii)));
  ++box.caret;
}

QString CompareTextFor(const QString& code) {
  if (code.isEmpty()) return QString();
  GateBox box;
  for (qsizetype i = 0; i + 1 < code.size(); ++i) {
    // Nothing can match on the way: each earlier text is shorter than the final one.
    GateKeyPress(box, code.at(i).unicode(), QString());
    TextBoxKey(box, code.at(i).unicode());
  }
  return code.back() + box.text;
}

QString GateHintText(const QString& code) {
  return QString(9, QLatin1Char(' ')) + QStringLiteral("Password is ") + code +
         QString(68, QLatin1Char(' ')) +
         QStringLiteral(
             "This has been intensionally put so that you don't change the advanced settings too "
             "often.");
}

QString DefaultAccessCode() { return QStringLiteral("open4"); }

GateConfig ReadGateConfig() {
  const QString section = QStringLiteral("Password");
  const QString code = ReadUserSetting(section, QStringLiteral("AccessCode"), QString());
  const QString compareText =
      ReadUserSetting(section, QStringLiteral("AccessCompareText"), QString());
  GateConfig config;
  // An empty code could never be typed, so the gate would stay shut for good.
  config.accessCode = code.isEmpty() ? DefaultAccessCode() : code;
  // The hint promises that typing its code unlocks: a compare text alone would break that promise
  // with the default code showing. Only both together are the user's own pair.
  config.accessCompareText =
      !code.isEmpty() && !compareText.isEmpty() ? compareText : CompareTextFor(config.accessCode);
  return config;
}
