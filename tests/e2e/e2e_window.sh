#!/usr/bin/env bash
# Drives the real program on a private X server as a person would: types the worked
# example, reads the results through the accessibility bus, prints to a private CUPS
# queue that writes PDF files, and closes the window with its close box.
#
# Usage: e2e_window.sh PROGRAM GEOMETRY
#   PROGRAM   the program
#   GEOMETRY  the window's geometry data that the build writes (tests/e2e/window_geometry)
# Exit status 0 when every check passed, 77 when a tool it needs is missing or it does not
# run as root (the cups-pdf backend needs that), 1 otherwise.
# E2E_SCREENSHOT=FILE keeps the picture of the window with the results there, in which no
# field without the focus may show a text cursor. On failure a picture of the whole screen
# is left in the working directory.
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly here
e2e_name=e2e_window
# shellcheck source-path=SCRIPTDIR source=harness.sh
. "$here/harness.sh"

Atspi() { "$kPython" "$here/atspi_check.py" "$@"; }

# Outside the session bus: X server, window manager and CUPS.

CheckTools() {
  local missing
  mapfile -t missing < <(MissingTools Xvfb icewm xdotool xprop xwininfo import convert \
    dbus-run-session cupsd lpadmin lpinfo lpstat pdfinfo pdftoppm unshare "$kPython")
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi-bus-launcher)
  [ -e /usr/lib/cups/backend/cups-pdf ] || missing+=(cups-pdf)
  if [ -x "$kPython" ] && ! "$kPython" -c 'import pyatspi' 2>/dev/null; then
    missing+=(python3-pyatspi)
  fi
  SkipUnlessReady "${missing[@]}"
}

CleanUpOutside() {
  local status=$?
  trap - EXIT INT TERM
  # Whatever the session left when it was cut short.
  local pid
  if [ -e "$work/session.pids" ]; then
    while read -r pid; do StopPid "$pid"; done <"$work/session.pids"
  fi
  FinishRun "$status" "the program, the X server, icewm and CUPS"
}

Main() {
  [ $# -eq 2 ] || { Say "usage: $0 PROGRAM GEOMETRY"; exit 2; }
  local program
  program=$(realpath -m "$1")
  geometry=$(realpath -m "$2")
  [ -x "$program" ] || Fail "no program at $1"
  [ -f "$geometry" ] || Fail "no window geometry data at $2"
  CheckTools

  failure_shot="$PWD/$e2e_name-failure.png"
  rm -rf "$failure_shot" "$PWD/$e2e_name-printout.pdf" "$PWD/$e2e_name-logs" \
    "$PWD/$e2e_name-cursors.png"
  work=$(mktemp -d /tmp/ringcore-e2e.XXXXXX)
  # The filters and backends of the scheduler run as another user and read from here.
  chmod 755 "$work"
  trap CleanUpOutside EXIT
  trap 'exit 1' INT TERM

  StartX
  StartCups

  mkdir -m 700 "$work/runtime" "$work/home"
  export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" LANG=C.UTF-8
  export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export E2E_WORK="$work" E2E_FAILURE_SHOT="$failure_shot" E2E_SECONDS=$SECONDS
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER
  dbus-run-session -- bash "${BASH_SOURCE[0]}" --in-session "$program" "$geometry" || exit 1
  Say "PASS"
}

# Inside the session bus: accessibility bus, the program's two runs.

CleanUpInside() {
  local status=$?
  trap - EXIT INT TERM
  StopPid "${app_pid:-}"
  StopPid "${atspi_pid:-}"
  wait 2>/dev/null || true
  exit "$status"
}

# Remembers a process for the outside cleanup, should this shell be cut short.
Track() {
  echo "$1" >>"$work/session.pids"
}

# PidOf NAME: the process that owns NAME on the session bus.
PidOf() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" | awk '{ print $2 }'
}

# The session bus starts the accessibility bus launcher on the first request for it, as
# it would for the program; the launcher starts the bus and the registry.
StartAtspi() {
  Track "$(PidOf org.freedesktop.DBus)"
  WaitFor 20 "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress
  atspi_pid=$(PidOf org.a11y.Bus)
  Track "$atspi_pid"
}

# StartBuiltProgram PROGRAM RUN: starts the program, waits for its window on the screen and
# on the accessibility bus, and sets window and frame.
StartBuiltProgram() {
  local program=$1 run=$2
  app_log="$work/app-$run.log"
  "$program" >"$app_log" 2>&1 &
  app_pid=$!
  Track "$app_pid"
  window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$app_pid" \
    --name 'Zanmiro--' | head -n 1) ||
    Fail "the window did not appear within 20 s (program output: $(cat "$app_log"))"
  Atspi wait-window --pid "$app_pid" --title "$kTitle" --timeout 20 ||
    Fail "the window is not on the accessibility bus"
  WaitFor 10 "icewm to frame the window" FindFrame
}

CheckWindowProperties() {
  local name state hints
  name=$(xdotool getwindowname "$window")
  [ "$name" = "$kTitle" ] || Fail "window title: expected '$kTitle', got '$name'"
  name=$(xprop -id "$window" _NET_WM_NAME)
  [ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$kTitle\"" ] || Fail "_NET_WM_NAME: $name"

  state=$(xprop -id "$window" _NET_WM_STATE)
  local atom
  for atom in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
    [[ "$state" == *"$atom"* ]] || Fail "_NET_WM_STATE lacks $atom: $state"
  done

  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  local min max size
  min=$(sed -n 's/.*program specified minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
  max=$(sed -n 's/.*program specified maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
  size=$(xwininfo -id "$window" |
    awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w " by " h }')
  if [ -z "$min" ] || [ "$min" != "$max" ] || [ "$min" != "$size" ]; then
    Fail "the window is not of fixed size: min '$min', max '$max', size '$size' ($hints)"
  fi
  CheckTitleButtons
  Say "window $window: title, skip-taskbar/pager state, fixed size $size and title-bar buttons" \
    "checked"
}

# ClickAccessible ROLE NAME: clicks the centre of the program's control, where the
# accessibility bus says it is.
ClickAccessible() {
  local where
  where=$(Atspi centre --pid "$app_pid" --role "$1" --name "$2") || Fail "cannot find the $1 '$2'"
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $where click 1
}

# ClickAccessibleField FIELD: clicks a field (by its symbol) and waits for its focus.
ClickAccessibleField() {
  ClickAccessible text "$(CaptionOf "$1")"
  ExpectFocus "$1" "clicking the field"
}

# ExpectFocus FIELD [WHAT]: waits for the focus in a field (by its symbol), moved there by
# WHAT (Enter).
ExpectFocus() {
  Atspi wait-focus --pid "$app_pid" --name "$(CaptionOf "$1")" --timeout 5 ||
    Fail "${2:-Enter} did not put the focus in $1"
}

# TypeWorkedExampleSeenByAtspi: types the worked example from where the focus starts, I0, up
# to the advice box it opens; sets ok_button to where the box's OK button is.
TypeWorkedExampleSeenByAtspi() {
  Atspi wait-focus --pid "$app_pid" --name "$(CaptionOf I0)" --timeout 10 ||
    Fail "the focus does not start in I0"
  TypeWorkedExample ClickAccessibleField ExpectFocus
  ok_button=$(Atspi wait-alert --pid "$app_pid" --title "$kAdviceTitle" --text "$kAdviceText" \
    --button "确定" --timeout 10) || Fail "the advice box did not show as expected"
}

# WaitQuietExit SECONDS WHAT: waits for the program to end with status 0 and no warning of
# Qt's or crash on its stderr.
WaitQuietExit() {
  WaitExit "$@"
  if grep -E 'QObject|QWidget|QPainter|QPrinter|destroyed|Segmentation|Abort|core dumped' \
    "$app_log" >&2; then
    Fail "the program warned on stderr after $2"
  fi
}

CheckResults() {
  local row pairs=()
  for row in "${kResults[@]}"; do
    pairs+=("$(CaptionOf "${row%% *}")=${row#* }")
  done
  Atspi expect-fields --pid "$app_pid" --timeout 5 "${pairs[@]}" >&2 ||
    Fail "the results differ from the worked example"
}

# CheckWindowPicture: a picture of the window in its frame, in which no field without the
# focus shows a text cursor; kept in $E2E_SCREENSHOT where that is set.
CheckWindowPicture() {
  local picture=$work/window.png focused client_x client_y
  # Away from the window, so that no control shows the pointer over it.
  xdotool mousemove --sync 1000 700
  focused=$(Atspi focused-field --pid "$app_pid") || Fail "cannot tell which field has the focus"
  read -r client_x client_y < <(ClientInFrame)
  CheckFrameCursors "$picture" "$client_x" "$client_y" "$focused"
  [ -n "${E2E_SCREENSHOT:-}" ] || return 0
  mkdir -p "$(dirname "$E2E_SCREENSHOT")"
  cp "$picture" "$E2E_SCREENSHOT" || Fail "cannot save the screenshot to $E2E_SCREENSHOT"
  Say "screenshot of the window: $E2E_SCREENSHOT"
}

InSession() {
  local program=$1
  geometry=$2
  SECONDS=$E2E_SECONDS
  work=$E2E_WORK
  failure_shot=$E2E_FAILURE_SHOT
  trap CleanUpInside EXIT
  trap 'exit 1' INT TERM
  StartAtspi

  Say "run 1: the worked example, printing and closing"
  StartBuiltProgram "$program" 1
  CheckWindowProperties
  TypeWorkedExampleSeenByAtspi
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $ok_button click 1
  Atspi wait-no-alert --pid "$app_pid" --title "$kAdviceTitle" --timeout 5 ||
    Fail "clicking 确定 did not close the advice box"
  CheckResults
  CheckWindowPicture
  ClickAccessible button "打印"
  CheckPrintout
  ClickCloseBox
  WaitQuietExit 5 "its close box was clicked"
  Say "run 1 passed"

  Say "run 2: closing the window while the advice box is open"
  StartBuiltProgram "$program" 2
  TypeWorkedExampleSeenByAtspi
  ClickCloseBox
  WaitQuietExit 5 "its close box was clicked while the advice box was open"
  Say "run 2 passed"
}

if [ "${1:-}" = --in-session ]; then
  shift
  InSession "$@"
else
  Main "$@"
fi
