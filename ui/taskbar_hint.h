#pragma once

#include <memory>

class QWidget;
class QWindow;

namespace ringcore::ui {

// Keeps a top-level window out of the task bar (and, on X11, the pager) while it keeps
// its normal caption. Call it before the window is shown.
//  - X11: Qt has no flag for this, so the window's _NET_WM_STATE gets the two EWMH atoms
//    before it is mapped; Qt merges its own states into what it finds there.
//  - Windows: a top-level window that has an owner gets no task-bar button unless it
//    has WS_EX_APPWINDOW, which Qt never sets; a tool window would lose the normal
//    caption. So the window is owned by a hidden window, which is returned: keep it
//    until the window is gone.
// Off Windows on a platform other than X11 (offscreen, Wayland) it does nothing and
// returns nullptr.
[[nodiscard]] std::unique_ptr<QWindow> KeepOutOfTaskbar(QWidget& window);

}  // namespace ringcore::ui
