#include "ui/taskbar_hint.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>

#if defined(RINGCORE_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace ringcore::ui {

#if defined(RINGCORE_HAVE_XCB)
namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void SetSkipTaskbar(QWidget& window) {
#if defined(RINGCORE_HAVE_XCB)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) {
    return;
  }
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());  // creates the native window
  const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
  const std::array<xcb_atom_t, 2> skip = {InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) {
    return;
  }
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(skip.size()), skip.data());
  xcb_flush(connection);
#elif defined(Q_OS_WIN)
  window.setWindowFlag(Qt::Tool, true);  // tool windows get no task-bar button
#else
  (void)window;
#endif
}

}  // namespace ringcore::ui
