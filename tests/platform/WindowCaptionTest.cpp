// On an X server, as a window manager reads it: the caption reaches the window as one property
// where the window manager says it reads that one. Runs on a private X server (see the CMake list);
// offscreen it has nothing to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/WindowCaption.h"
#include "support/TestSupport.h"

namespace {
// Null on any platform but X11, because only there does the application offer this native
// interface.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. The 0 asks it to create an atom it does not know yet, so a
// missing reply is what leads to XCB_ATOM_NONE. The caller owns the reply and has to release it
// with free().
xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      Connection(), xcb_intern_atom(Connection(), 0, static_cast<uint16_t>(qstrlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// xcb counts the length to read in units of four bytes, so 1024 reads up to 4096 bytes. A property
// that is not set gives an empty array, as a failed request does.
QByteArray Property(xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      Connection(),
      xcb_get_property(Connection(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr);
  QByteArray value;
  if (reply)
    value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                       xcb_get_property_value_length(reply));
  std::free(reply);
  return value;
}

// What a window manager announces on the root window: the hints it reads.
void AnnounceSupported(const std::vector<xcb_atom_t>& atoms) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
  // Replaces the whole list; with no atoms the property stays but holds nothing.
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, root, Atom("_NET_SUPPORTED"),
                      XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(Connection());
  // Runs after the new list has been sent, so that the next caption goes by this list and not by
  // one read earlier.
  ForgetWindowManagerForTesting();
}

class WindowCaptionTest : public testing::Test {
 protected:
  void SetUp() override {
    // googletest runs TearDown even after a skip in SetUp, which is why the connection is checked
    // there too.
    if (!Connection()) GTEST_SKIP() << "needs an X server";
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(WaitUntil(
        [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000));
  }
  void TearDown() override {
    if (Connection()) AnnounceSupported({});
  }
  QByteArray NetWmName() { return Property(Id(), Atom("_NET_WM_NAME")); }
  QByteArray WmName() { return Property(Id(), XCB_ATOM_WM_NAME); }
  xcb_window_t Id() const { return static_cast<xcb_window_t>(window.winId()); }

  QWidget window;
};
}  // namespace

TEST_F(WindowCaptionTest, AWindowManagerThatReadsNetWmNameGetsThatPropertyAlone) {
  AnnounceSupported({Atom("_NET_SUPPORTED"), Atom("_NET_WM_NAME")});
  SetWindowCaption(&window, QStringLiteral("12:00:01   QUARVELINE"));
  EXPECT_EQ(NetWmName(), QByteArray("12:00:01   QUARVELINE"));
  // Taken after the first caption, so whatever title the window got when it was shown is already
  // in it, and a difference below can only come from the second call.
  const QByteArray before = WmName();
  SetWindowCaption(&window, QStringLiteral("12:00:02  QUARVELINE \u00e9"));
  EXPECT_EQ(NetWmName(), QStringLiteral("12:00:02  QUARVELINE \u00e9").toUtf8());
  EXPECT_EQ(WmName(), before) << "the old property is not written again";
  EXPECT_EQ(WindowCaption(&window), QStringLiteral("12:00:02  QUARVELINE \u00e9"));
}

TEST_F(WindowCaptionTest, AnyOtherWindowManagerGetsBothAsQtWritesThem) {
  for (const bool announced : {false, true}) {
    SCOPED_TRACE(announced ? "_NET_SUPPORTED without _NET_WM_NAME" : "no _NET_SUPPORTED");
    if (announced)
      AnnounceSupported({Atom("_NET_SUPPORTED")});
    else
      AnnounceSupported({});
    // The two passes use different captions, so values left by the first cannot make the second
    // succeed.
    const QString caption = announced ? QStringLiteral("second") : QStringLiteral("first");
    SetWindowCaption(&window, caption);
    ProcessEventsFor(50);
    EXPECT_EQ(NetWmName(), caption.toUtf8());
    EXPECT_EQ(WmName(), caption.toUtf8());
    EXPECT_EQ(window.windowTitle(), caption);
  }
}
