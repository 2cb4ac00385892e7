#pragma once

class QWidget;

namespace ringcore::ui {

// Keeps a top-level window out of the task bar and the pager. Qt has no flag for this
// on X11, so the window's _NET_WM_STATE gets the two EWMH atoms before it is mapped;
// Qt merges its own states into what it finds there. On Windows the tool-window
// style does it.
void SetSkipTaskbar(QWidget& window);

}  // namespace ringcore::ui
