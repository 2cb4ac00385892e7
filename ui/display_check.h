#pragma once

#include <optional>

#include <QString>

namespace ringcore::ui {

// Whether the window will have a display, asked before Qt's application object exists:
// Qt aborts (SIGABRT, with advice to reinstall) when its platform plugin finds none. Returns
// the one line that says what is missing, in the current language, or nothing when the
// window can open: on X11 the display answers within a few seconds, or Qt is asked for a
// platform that needs none (offscreen, minimal, vnc...) or for Wayland, which Qt itself then
// tries.
std::optional<QString> MissingDisplay();

}  // namespace ringcore::ui
