#include "ui/taskbar_hint.h"

#include <array>

#include <QWidget>

#include "ui/x11_atoms.h"

namespace ringcore::ui {

void SetSkipTaskbar(QWidget& window) {
#if defined(RINGCORE_HAVE_XCB)
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) {
    return;
  }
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
