#pragma once

// Built off Windows only, where XCB is always there.
#include <xcb/xcb.h>

namespace ringcore::ui {

// The X atom of a name, XCB_ATOM_NONE when the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

// The X connection of the running application, or nullptr when it is not on X11.
xcb_connection_t* X11Connection();

}  // namespace ringcore::ui
