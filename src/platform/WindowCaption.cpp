/*
 * Sets a top-level window's caption, through Qt or by writing one X11 property directly.
 * SetWindowCaption stores the caption on the widget, then takes the direct path only on an xcb
 * connection, with a native window, and when the root window's list names _NET_WM_NAME. That
 * answer is kept in two process-wide variables, so later captions cost no round trip for it.
 * WindowCaption reads the stored copy, because a direct write leaves Qt's own window title
 * unchanged.
 */
#include "platform/WindowCaption.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace {
constexpr const char* kCaption = "quarvelineCaption";

struct Atoms {
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t utf8String = XCB_ATOM_NONE;
};

std::optional<Atoms>& KnownWindowManager() {
  static std::optional<Atoms> known;  // the atoms when _NET_WM_NAME alone will do
  return known;
}
// Tells "asked, and the answer was no" from "not asked yet"; both leave the atoms empty.
bool g_asked = false;

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Once per run: three atoms and the root window's list, a few round trips.
std::optional<Atoms> ReadsNetWmName(xcb_connection_t* connection) {
  if (g_asked) return KnownWindowManager();
  // Set before the checks below, so a failed attempt also counts as the answer and is not
  // repeated.
  g_asked = true;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  const xcb_atom_t supported = Intern(connection, "_NET_SUPPORTED");
  Atoms atoms{Intern(connection, "_NET_WM_NAME"), Intern(connection, "UTF8_STRING")};
  if (supported == XCB_ATOM_NONE || atoms.netWmName == XCB_ATOM_NONE ||
      atoms.utf8String == XCB_ATOM_NONE)
    return std::nullopt;
  constexpr uint32_t kMostAtoms = 4096;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, kMostAtoms);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  bool listed = false;
  if (reply && reply->format == 32) {
    const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes four: 240 bytes are 60 atoms.
    const int n = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < n && !listed; ++i) listed = list[i] == atoms.netWmName;
  }
  std::free(reply);
  if (listed) KnownWindowManager() = atoms;
  return KnownWindowManager();
}
}  // namespace

void SetWindowCaption(QWidget* window, const QString& caption) {
  if (!window) return;
  // An unset property also reads as an empty string, so an empty caption is always written, never
  // taken for a repeat.
  if (window->property(kCaption).toString() == caption && !caption.isEmpty()) return;
  window->setProperty(kCaption, caption);
  xcb_connection_t* connection = X11Connection();
  const QWindow* handle = window->windowHandle();
  const std::optional<Atoms> atoms =
      connection && handle && handle->handle() ? ReadsNetWmName(connection) : std::nullopt;
  if (!atoms) {
    window->setWindowTitle(caption);
    return;
  }
  const QByteArray text = caption.toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()),
                      atoms->netWmName, atoms->utf8String, 8, static_cast<uint32_t>(text.size()),
                      text.constData());
  // xcb only queues the request; without the flush the new caption could wait in the buffer.
  xcb_flush(connection);
}

QString WindowCaption(const QWidget* window) {
  const QVariant caption = window->property(kCaption);
  return caption.isValid() ? caption.toString() : window->windowTitle();
}

void ForgetWindowManagerForTesting() {
  g_asked = false;
  // Without this reset, a new list lacking _NET_WM_NAME would still return the old atoms.
  KnownWindowManager().reset();
}
