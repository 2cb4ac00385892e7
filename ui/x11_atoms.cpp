/*
 * Wraps the two XCB lookups needed to set window properties: the application's connection, and
 * atoms by name.
 */
#include "ui/x11_atoms.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

namespace ringcore::ui {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  // The 0 makes the server create the atom if it does not exist yet.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  // XCB allocates the reply with malloc and leaves freeing it to the caller.
  std::free(reply);
  return atom;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace ringcore::ui
