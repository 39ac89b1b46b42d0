#include <QApplication>

#include "platform/Application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpApplication(app);
  return 0;
}
