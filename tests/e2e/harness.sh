# shellcheck shell=bash disable=SC2034,SC2154  # variables shared with the sourcing script
# Sourced by the end-to-end tests: a private X server with a window manager, a private CUPS
# scheduler whose default queue writes PDF files, the waiting and stopping they need, and
# the window manager's frame around the program's window.
#
# The sourcing script sets before use:
#   e2e_name      its name, for messages and for the files it leaves on failure
#   work          its private folder (StartX, StartCups)
#   failure_shot  where Fail leaves a picture of the screen, or empty
#   geometry      the window's geometry data that the build writes
#                 (tests/e2e/window_geometry): each control's object name, its rectangle in
#                 pixels at 1x in the client area, a field's symbol, whether it takes input
#                 and its caption; the first row names the columns, the second is Form1,
#                 the client area
#   app_pid       the program, and app_log its output, for WaitExit
# StartX sets DISPLAY, xvfb_pid and icewm_pid; StartCups sets CUPS_SERVER, CUPS_SERVERROOT
# and cupsd_pid, and the queue's files land in $work/pdf.

# What both tests expect: the exit status of a skipped run, the window's title, and the
# worked example's advice box and results (field symbol, text).
readonly kSkip=77
readonly kTitle="欢迎您使用Zanmiro--环形变压器铁芯参数程序"
readonly kAdviceTitle="环形铁芯材质判断"
readonly kAdviceText="在当前的初级空载电流指标情形下您需要选取铁损小于5.892W/Kg 的铁芯材料"
readonly kResults=(
  "LE 25.12CM"
  "AE 7.60CM^2"
  "G 1.605KG"
  "LMIN 120.0"
  "PMAX 498.5 W"
  "N1 749TS"
  "PU 5.892"
  "PFE 9.457"
  "VT 7.049V"
  "IT 1326.354A"
)
# The Debian interpreter: pyatspi comes as a Debian package, not from pip.
readonly kPython=/usr/bin/python3
kHarnessDir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly kHarnessDir

Say() { printf '%s [%2d s]: %s\n' "$e2e_name" "$SECONDS" "$*" >&2; }

Fail() {
  Say "FAIL: $*"
  if [ -n "${DISPLAY:-}" ] && [ -n "${failure_shot:-}" ]; then
    import -display "$DISPLAY" -window root "$failure_shot" 2>/dev/null &&
      Say "the screen at the moment of failure: $failure_shot"
  fi
  exit 1
}

# WaitFor SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds.
WaitFor() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || Fail "timed out after ${seconds} s waiting for $what"
    sleep 0.1
  done
}

# SkipUnlessReady [MISSING...]: ends the run as skipped when something is missing, or when
# it does not run as root, which the cups-pdf backend needs.
SkipUnlessReady() {
  if [ $# -gt 0 ]; then
    Say "SKIP: missing $*"
    exit "$kSkip"
  fi
  if [ "$(id -u)" -ne 0 ]; then
    Say "SKIP: the cups-pdf backend runs only for a scheduler started as root"
    exit "$kSkip"
  fi
}

# MissingTools TOOL...: prints those of the commands that are not installed.
MissingTools() {
  local tool path
  for tool in "$@"; do
    path=$(type -P "$tool") && [ -x "$path" ] || printf '%s\n' "$tool"
  done
}

# Alive PID: the process runs. One that ended but was not reaped (its parent gone, and
# the container's init may never reap it) counts as ended.
Alive() {
  local state
  state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

StopPid() {
  local pid=$1
  [ -n "$pid" ] && Alive "$pid" || return 0
  kill "$pid" 2>/dev/null || return 0
  local deadline=$((SECONDS + 5))
  while Alive "$pid"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill -KILL "$pid" 2>/dev/null || true
      return 0
    fi
    sleep 0.1
  done
}

# The end of a run: stops the window manager, CUPS and the X server, keeps the logs of a
# failed run (not of a skipped one) in $PWD/$e2e_name-logs, removes $work and exits with
# `status`. `what` names the logs in the message.
FinishRun() {
  local status=$1 what=$2
  StopPid "${icewm_pid:-}"
  StopPid "${cupsd_pid:-}"
  StopPid "${xvfb_pid:-}"
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ "$status" -ne "$kSkip" ]; then
    local logs="$PWD/$e2e_name-logs"
    rm -rf "$logs"
    mkdir -p "$logs"
    cp "$work"/*.log "$work"/cups/log/* "$logs"/ 2>/dev/null || true
    Say "the logs of $what: $logs"
  fi
  rm -rf "$work"
  exit "$status"
}

# StartX: Xvfb on a free display and icewm with a task bar, its titles in a CJK face.
StartX() {
  local display_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$display_file" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  WaitFor 20 "Xvfb to choose a display" test -s "$display_file"
  DISPLAY=:$(tr -d '\n' <"$display_file")
  export DISPLAY
  WaitFor 20 "Xvfb on $DISPLAY" xprop -root _XKB_RULES_NAMES
  Say "Xvfb on $DISPLAY"

  mkdir "$work/icewm"
  cat >"$work/icewm/preferences" <<'EOF'
TitleFontNameXft="Noto Sans CJK SC:size=10"
NormalTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ActiveTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ShowTaskBar=1
TaskBarShowClock=0
TaskBarShowAPMStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
EOF
  ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
  icewm_pid=$!
  WaitFor 20 "icewm to manage the screen" WmRunning
}

WmRunning() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

StartCups() {
  local cups="$work/cups"
  mkdir -p "$cups"/{server,client,spool,tmp,cache,state,log} "$work/pdf"
  # The filters run as the scheduler's unprivileged user and keep their files here.
  chmod 1777 "$cups/tmp"
  cat >"$cups/server/cups-files.conf" <<EOF
ServerRoot $cups/server
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
Printcap $cups/printcap
EOF
  cat >"$cups/server/cupsd.conf" <<EOF
Listen $cups/socket
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # cups-pdf reads its settings from /etc/cups only: the scheduler gets a private mount
  # namespace in which that file is ours, so the output lands in $work/pdf and nothing
  # outside $work changes.
  cat >"$cups/cups-pdf.conf" <<EOF
Out $work/pdf
AnonDirName $work/pdf
Spool $cups/cups-pdf-spool
Log $cups/log
Grp lp
EOF
  # shellcheck disable=SC2016  # expanded by the inner shell
  unshare --mount --propagation private -- sh -c \
    'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' \
    cupsd "$cups/cups-pdf.conf" "$cups/server/cupsd.conf" "$cups/server/cups-files.conf" \
    >"$cups/log/cupsd.out" 2>&1 &
  cupsd_pid=$!

  export CUPS_SERVER="$cups/socket"
  # The client library reads lpoptions from here and from $HOME: neither may name
  # another default printer.
  export CUPS_SERVERROOT="$cups/client"
  unset PRINTER LPDEST
  WaitFor 20 "cupsd at $CUPS_SERVER" SchedulerRunning
  local model
  model=$(lpinfo -m | awk '$1 ~ /CUPS-PDF_noopt\.ppd$/ { print $1; exit }')
  [ -n "$model" ] || Fail "lpinfo -m lists no CUPS-PDF_noopt.ppd model"
  local out
  out=$(lpadmin -p PDF -E -v cups-pdf:/ -m "$model" 2>&1) || Fail "lpadmin -p PDF: $out"
  out=$(lpadmin -d PDF 2>&1) || Fail "lpadmin -d PDF: $out"
  lpstat -d | grep -q 'destination: PDF$' ||
    Fail "PDF is not the default printer: $(lpstat -d 2>&1)"
  Say "CUPS at $CUPS_SERVER, default printer PDF ($model)"
}

SchedulerRunning() {
  lpstat -r | grep -q 'is running'
}

# The scheduler's errors, for a failure message.
CupsErrors() {
  grep '^E ' "$work/cups/log/error_log" 2>/dev/null | tail -n 5 || true
}

WaitForPrintout() {
  local deadline=$((SECONDS + 60))
  until compgen -G "$work/pdf/*.pdf" >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# CheckPrintout: waits for the one printed page and checks that it is not blank; sets
# printout to the PDF file.
CheckPrintout() {
  local pdf
  WaitForPrintout ||
    Fail "no PDF file from the cups-pdf queue in $work/pdf within 60 s: $(CupsErrors)"
  pdf=$(compgen -G "$work/pdf/*.pdf" | head -n 1)
  # cups-pdf writes into a temporary file and renames it when Ghostscript is done.
  WaitFor 20 "a readable PDF in $pdf" pdfinfo "$pdf"
  local pages
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  [ "$pages" = 1 ] || Fail "the printout has $pages pages, expected 1"
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$work/page" ||
    Fail "pdftoppm cannot render $pdf"
  local mean
  mean=$(convert "$work/page.png" -colorspace Gray -format '%[fx:mean]' info:)
  if ! awk -v m="$mean" 'BEGIN { exit !(m < 0.99) }'; then
    cp "$pdf" "$PWD/$e2e_name-printout.pdf"
    Fail "the printed page is blank (mean grey $mean): $PWD/$e2e_name-printout.pdf $(CupsErrors)"
  fi
  printout=$pdf
  Say "printed: $(basename "$pdf"), $pages page, mean grey $mean"
}

# The window manager's frame: FindFrame, TitleButtons, CheckTitleButtons and ClickCloseBox
# work on the program's X window $window.

# FindFrame: sets frame to the window manager's frame around the program's window, the
# window's ancestor that is a child of the root.
FindFrame() {
  local id=$window line level
  for level in 1 2 3 4 5; do
    line=$(xwininfo -tree -id "$id" | grep 'Parent window id:') || return 1
    if [[ "$line" == *"(the root window)"* ]]; then
      [ "$level" -gt 1 ] || return 1
      frame=$id
      return 0
    fi
    id=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$line")
  done
  return 1
}

# TitleButtons: "NAME WIDTH HEIGHT X Y" for each of icewm's title-bar buttons of the frame,
# X and Y on the screen.
TitleButtons() {
  # Lines like: 0x2000ec "Close": ()  28x19+592+0  +597+5
  xwininfo -tree -id "$frame" | awk '
    $2 ~ /^"[A-Za-z]+":$/ && $3 == "()" && split($4, size, /[x+]/) >= 2 &&
      split($5, at, /\+/) == 3 {
      print substr($2, 2, length($2) - 3), size[1], size[2], at[2], at[3]
    }'
}

# The decorations follow the window's hints: a close box, no minimise or maximise button.
CheckTitleButtons() {
  local buttons
  buttons=$(TitleButtons | awk '{ print $1 }' | sort | tr '\n' ' ')
  [[ " $buttons" == *" Close "* ]] || Fail "the title bar has no close box: $buttons"
  if [[ " $buttons" == *" Minimize "* ]] || [[ " $buttons" == *" Maximize "* ]]; then
    Fail "the title bar has a minimise or maximise button: $buttons"
  fi
}

ClickCloseBox() {
  local where
  where=$(TitleButtons | awk '$1 == "Close" { print int($4 + $2 / 2), int($5 + $3 / 2) }')
  [ -n "$where" ] || Fail "the close box of the frame $frame is gone"
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $where click 1
}

# CropScreen WINDOW FILE: saves the part of the screen that WINDOW covers.
CropScreen() {
  local w h x y
  read -r w h x y < <(ScreenRect "$1")
  mkdir -p "$(dirname "$2")"
  import -window root -crop "${w}x$h+$x+$y" +repage "$2"
}

# ScreenRect WINDOW: "WIDTH HEIGHT X Y" of an X window on the screen.
ScreenRect() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }'
}

# The window's geometry data.

# GeometryRow WHAT: the row of the control that WHAT names, by its object name, a field's
# symbol or its caption, as "OBJECT X Y WIDTH HEIGHT SYMBOL ENABLED CAPTION", tab-separated.
GeometryRow() {
  awk -F '\t' -v what="$1" '
    NR > 1 && ($1 == what || $6 == what || $8 == what) { print; found = 1; exit }
    END { exit !found }' "$geometry" || Fail "no control '$1' in $geometry"
}

# ClientRect WHAT: "X Y WIDTH HEIGHT" of a control in the client area, in pixels at 1x.
ClientRect() {
  GeometryRow "$1" | awk -F '\t' '{ print $2, $3, $4, $5 }'
}

# ClientSize: "WIDTH HEIGHT" of the client area, in pixels at 1x.
ClientSize() {
  ClientRect Form1 | awk '{ print $3, $4 }'
}

# CaptionOf FIELD: the caption of a field, by which a screen reader names it.
CaptionOf() {
  GeometryRow "$1" | cut -f 8
}

# TakesInput FIELD: the field is enabled, so a person can select and copy its text.
TakesInput() {
  [ "$(GeometryRow "$1" | cut -f 7)" = 1 ]
}

# The worked example.

Type() {
  xdotool type --delay 20 "$1"
}

Enter() {
  xdotool key Return
}

# TypeWorkedExample CLICK_FIELD [CHECK_FOCUS]: types the worked example up to Enter in I0,
# which opens the advice box. CLICK_FIELD FIELD clicks a field (by its symbol) so that the
# keys that follow go there; CHECK_FOCUS FIELD, where given, checks that Enter moved the
# focus to the field.
TypeWorkedExample() {
  local click=$1 check=${2:-:}
  "$click" OD
  Type 100
  Enter
  "$check" ID
  Type 60
  Enter
  "$check" HT
  Type 40
  "$click" I0
  Type 50
  Enter
}

# CheckCursors PICTURE CLIENT_X CLIENT_Y [FOCUSED]: no field but FOCUSED (a symbol or caption;
# none when empty) shows a text cursor in PICTURE, a picture of the window at 1x whose
# client area starts at CLIENT_X CLIENT_Y.
CheckCursors() {
  local shown kept="$PWD/$e2e_name-cursors.png"
  shown=$("$kPython" "$kHarnessDir/cursor_check.py" "$1" "$geometry" "$2" "$3" \
    --focused "${4:-}") && return 0
  cp "$1" "$kept" || kept=$1
  Fail "fields without the focus show a text cursor: ${shown:-the check failed}: $kept"
}

# ClientInFrame: "X Y" of the client area's X window $window in the frame $frame.
ClientInFrame() {
  local _w _h window_x window_y frame_x frame_y
  read -r _w _h window_x window_y < <(ScreenRect "$window")
  read -r _w _h frame_x frame_y < <(ScreenRect "$frame")
  echo $((window_x - frame_x)) $((window_y - frame_y))
}

# CheckFrameCursors FILE CLIENT_X CLIENT_Y [FOCUSED]: takes a picture of the frame $frame into
# FILE and checks it with CheckCursors; CLIENT_X CLIENT_Y: the client area in the frame.
CheckFrameCursors() {
  CropScreen "$frame" "$1" || Fail "cannot take a picture of the window into $1"
  CheckCursors "$@"
  Say "no field without the focus shows a text cursor${4:+ (the focus is in $4)}"
}

# The program's end.

# VisibleWindows: the titles of the windows on the screen, for a failure message.
VisibleWindows() {
  local id names=()
  for id in $(xdotool search --all --onlyvisible --name . 2>/dev/null); do
    names+=("'$(xdotool getwindowname "$id" 2>/dev/null)'")
  done
  echo "${names[*]:-none}"
}

# WaitExit SECONDS WHAT: waits for the program $app_pid to end and checks its status 0.
WaitExit() {
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  while Alive "$app_pid"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      Fail "the program did not end within ${seconds} s after $what; the windows on the" \
        "screen: $(VisibleWindows)"
    fi
    sleep 0.1
  done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] ||
    Fail "the program ended with status $status after $what: $(tail -n 5 "$app_log")"
}
