/*
 * Sends each message to the handler if one is set, else to the installed dialog, else to the log.
 */
#include "platform/MessageBox.h"

#include <QDebug>

namespace {
MessageBoxHandler g_handler;
MessageBoxHandler g_dialog;
// A count, not a flag: when a second box opens inside the first, closing it leaves 1, still open.
int g_open = 0;
}  // namespace

void MsgBox(const QString& text) {
  ++g_open;
  if (g_handler)
    g_handler(kProgramTitle, text);
  else if (g_dialog)
    g_dialog(kProgramTitle, text);
  else
    qWarning().noquote() << text;
  --g_open;
}

bool MessageBoxIsOpen() { return g_open > 0; }

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

void SetMessageBoxDialog(MessageBoxHandler dialog) { g_dialog = std::move(dialog); }
