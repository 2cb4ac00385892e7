#pragma once

namespace ringcore::ui {

// The program's exit statuses, which the manual page, --help's reader and the README state.
// Plain C++, so that the facts writer of the tests (Qt Core only) carries them to the tests.
enum class ExitStatus : int {
  Success = 0,   // the window was closed, help or version written, or every row computed
  Failure = 1,   // no display for the window, or a table that could not be read or written
  Usage = 2,     // a usage error
  BadRows = 3,   // a table computed, with bad rows marked in its output
  BadTable = 4,  // a table whose header cannot be used: nothing computed or written
};

constexpr int CodeOf(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace ringcore::ui
