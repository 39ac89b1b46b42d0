/*
 * Settles who draws the window frames. A short connection of its own lists what the compositor
 * offers; if the decoration manager is among it, an environment variable turns Qt's frames off.
 */
#include "platform/WaylandFrames.h"

#include <QGuiApplication>
#include <cstring>
#include <wayland-client.h>

#include "platform/Logging.h"

namespace {
void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
}
// Has to exist: libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
}  // namespace

bool WaylandCompositorDrawsFrames() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool offered = false;
  static const wl_registry_listener kListener{&OnGlobal, &OnGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offered);
  // Blocks until the compositor has answered the registry request, so OnGlobal has run before the
  // result is read.
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

void LeaveFramesToTheCompositor() {
  // Needs a QGuiApplication: without one the platform name is empty.
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  // The user's own choice stands.
  if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) return;
  if (!WaylandCompositorDrawsFrames()) {
    qCDebug(lcDesktop) << "the compositor draws no frames: Qt draws them";
    return;
  }
  qCDebug(lcDesktop) << "the compositor draws the frames";
  qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}
