// Prints the name of the OpenGL renderer of the display it runs on and exits; fails where no
// OpenGL context can be made. The player asks it in a process of its own, so that a driver that
// draws on the processor (with its compiler of tens of megabytes) never loads into the player
// when the player then draws without OpenGL.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return 1;
  const auto* renderer = context.functions()->glGetString(GL_RENDERER);
  if (!renderer) return 1;
  std::printf("%s\n", reinterpret_cast<const char*>(renderer));
  std::fflush(stdout);
  // Nothing to tidy up for anyone: the answer is out, and unloading the driver takes time.
  std::_Exit(0);
}
