#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHandler g_handler;
int g_open = 0;
}  // namespace

void MsgBox(const QString& text) {
  ++g_open;
  if (g_handler) {
    g_handler(kProgramTitle, text);
  } else {
    QMessageBox box(QMessageBox::NoIcon, kProgramTitle, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
  --g_open;
}

bool MessageBoxIsOpen() { return g_open > 0; }

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }
