/*
 * Takes one of two paths, chosen at compile time: a hidden owner window on Windows, or
 * window-manager hints written straight to the native window on X11. Only the Windows path hands
 * back an object.
 */
#include "ui/taskbar_hint.h"

#include <QWidget>
#include <QWindow>

#if !defined(Q_OS_WIN)
#include <array>

#include "ui/x11_atoms.h"
#endif

namespace ringcore::ui {

std::unique_ptr<QWindow> KeepOutOfTaskbar(QWidget& window) {
#if defined(Q_OS_WIN)
  auto owner = std::make_unique<QWindow>();
  owner->create();
  window.winId();  // creates the window's QWindow; Qt sets the owner when it shows it
  window.windowHandle()->setTransientParent(owner.get());
  return owner;
#else
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) {
    return nullptr;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());  // creates the native window
  const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
  const std::array<xcb_atom_t, 2> skip = {InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) {
    return nullptr;
  }
  // Appending keeps the states already in the property, where replacing would drop them. The 32 is
  // the bits per item, and the length counts items, here 2.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(skip.size()), skip.data());
  // XCB buffers requests, so this sends the change now.
  xcb_flush(connection);
  return nullptr;
#endif
}

}  // namespace ringcore::ui
