/*
 * Tries WaylandCompositorDrawsFrames() against a small Wayland server run inside the test.
 * FakeCompositor announces the globals of a case from its own thread, since the test's thread is
 * busy in the call under test. The client end of the socket travels through WAYLAND_SOCKET, and
 * Environment puts the variables back afterwards.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

#include "platform/WaylandFrames.h"

namespace {
// A compositor of nothing but the globals named, on one end of a socket pair whose other end the
// client side takes from WAYLAND_SOCKET, as a compositor hands it to the clients it starts.
class FakeCompositor {
 public:
  explicit FakeCompositor(const std::vector<std::string>& globals) : names_(globals) {
    display_ = wl_display_create();
    // Each global keeps a pointer to its wl_interface, and that one points into a string of
    // names_. Reserving first keeps push_back from moving the elements already handed out.
    interfaces_.reserve(names_.size());
    for (const std::string& name : names_) {
      interfaces_.push_back(wl_interface{name.c_str(), 1, 0, nullptr, 0, nullptr});
      wl_global_create(display_, &interfaces_.back(), 1, nullptr,
                       [](wl_client*, void*, uint32_t, uint32_t) {});
    }
    int ends[2] = {-1, -1};
    // On failure clientEnd_ stays -1 and no thread starts; the test checks for the first,
    // joinable() in the destructor covers the second.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    wl_client_create(display_, ends[0]);
    clientEnd_ = ends[1];
    loop_ = std::thread([this] {
      wl_event_loop* events = wl_display_get_event_loop(display_);
      while (!stop_) {
        // The limit of 10 ms bounds how long the destructor has to wait until stop_ is seen.
        wl_event_loop_dispatch(events, 10);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~FakeCompositor() {
    // The thread uses display_, so it has to be joined before the clients and the display are
    // destroyed.
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  int ClientEnd() const { return clientEnd_; }

 private:
  std::vector<std::string> names_;
  std::vector<wl_interface> interfaces_;
  wl_display* display_ = nullptr;
  int clientEnd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread loop_;
};

struct Environment {
  Environment() : socket(qgetenv("WAYLAND_SOCKET")), display(qgetenv("WAYLAND_DISPLAY")) {}
  ~Environment() {
    qputenv("WAYLAND_SOCKET", socket);
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again.
    if (socket.isNull()) qunsetenv("WAYLAND_SOCKET");
    qputenv("WAYLAND_DISPLAY", display);
    if (display.isNull()) qunsetenv("WAYLAND_DISPLAY");
  }
  QByteArray socket, display;
};
}  // namespace

TEST(WaylandFrames, ACompositorDrawsFramesWhereItOffersXdgDecoration) {
  struct Case {
    const char* name;
    std::vector<std::string> globals;
    bool drawsFrames;
  };
  const Case cases[] = {
      {"sway or KDE", {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"}, true},
      {"weston or GNOME", {"wl_compositor", "wl_shm", "xdg_wm_base"}, false},
      {"a namesake", {"wl_compositor", "zxdg_decoration_manager_v1_x"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Environment restored;
    FakeCompositor compositor(c.globals);
    ASSERT_GE(compositor.ClientEnd(), 0);
    qputenv("WAYLAND_SOCKET", QByteArray::number(compositor.ClientEnd()));
    EXPECT_EQ(WaylandCompositorDrawsFrames(), c.drawsFrames);
  }
}

TEST(WaylandFrames, NoCompositorDrawsNoFrames) {
  const Environment restored;
  const QTemporaryDir empty;
  qunsetenv("WAYLAND_SOCKET");
  qputenv("WAYLAND_DISPLAY", empty.filePath(QStringLiteral("wayland-9")).toLocal8Bit());
  EXPECT_FALSE(WaylandCompositorDrawsFrames());
}
