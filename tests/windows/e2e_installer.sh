#!/usr/bin/env bash
# Installs the Windows program with its NSIS installer into a fresh wine prefix that sees no
# CJK font of the host, and drives it there as a person would: starts it from its Start-menu
# shortcut, types the worked example, reads the advice box and the results, prints to a
# private CUPS queue that writes PDF files and reads the printed page, closes the window,
# and finally removes the program with its uninstaller.
#
# Usage: e2e_installer.sh INSTALLER GEOMETRY [ZIP]
#   INSTALLER  the NSIS installer (.exe); it must install silently with /S
#   GEOMETRY   the window's geometry data that the build writes (tests/e2e/window_geometry)
#   ZIP        the zip of the same build: every file in it must be installed as it is there
# Exit status 0 when every check passed, 77 when a tool it needs is missing or it does not
# run as root (the cups-pdf backend needs that), 1 otherwise.
# E2E_SCREENSHOT=FILE keeps a picture of the window in its frame with the results there,
# taken in a run that lets wine see the host's CJK fonts, so that a title bar that wine
# draws shows Chinese too; no field without the focus may show a text cursor in it. On
# failure a picture of the whole screen and the logs are left in the working directory.
set -euo pipefail
shopt -s inherit_errexit

readonly kPrintTitle="打印"
readonly kNoPrinterText="打印失败：系统中没有默认打印机。"
# The only host fonts that wine sees in the functional runs: Latin ones, so every Chinese
# text the program shows must come from a font it ships.
readonly kLatinFonts=/usr/share/fonts/truetype/dejavu
# What wine draws its title bars with in the screenshot run.
readonly kCaptionFace="Noto Sans CJK SC"
readonly kUninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly here
e2e_name=e2e_installer
# shellcheck source-path=SCRIPTDIR source=../e2e/harness.sh
. "$here/../e2e/harness.sh"

CheckTools() {
  local missing mingw
  mingw=x86_64-w64-mingw32-gcc
  type -P "$mingw-posix" >/dev/null && mingw=$mingw-posix
  mapfile -t missing < <(MissingTools wine wineboot wineserver Xvfb icewm xdotool xprop \
    xwininfo wmctrl xclip import convert cupsd lpadmin lpinfo lpstat pdfinfo pdftoppm \
    tesseract fc-list unshare "$mingw" "$kPython")
  [ -e /usr/lib/cups/backend/cups-pdf ] || missing+=(cups-pdf)
  [ -d "$kLatinFonts" ] || missing+=(fonts-dejavu-core)
  local language
  for language in eng chi_sim; do
    if type -P tesseract >/dev/null && ! tesseract --list-langs 2>/dev/null | grep -qx "$language"; then
      missing+=("tesseract-ocr-${language//_/-}")
    fi
  done
  if [ -n "${E2E_SCREENSHOT:-}" ] && ! fc-list ":family=$kCaptionFace" | grep -q .; then
    missing+=(fonts-noto-cjk)
  fi
  SkipUnlessReady "${missing[@]}"
  cc=$mingw
}

CleanUp() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
  fi
  FinishRun "$status" "wine, the X server, icewm and CUPS"
}

# The wine prefix.

# The fontconfig set-up that wine reads for the host's fonts, with the Latin fonts alone.
WriteLatinFontConfig() {
  latin_fonts_conf="$work/fonts-latin.conf"
  cat >"$latin_fonts_conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$kLatinFonts</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
</fontconfig>
EOF
  local cjk
  cjk=$(FONTCONFIG_FILE=$latin_fonts_conf fc-list :lang=zh family)
  [ -z "$cjk" ] || Fail "the Latin font set-up still holds CJK fonts: $cjk"
  FONTCONFIG_FILE=$latin_fonts_conf fc-list | grep -q . ||
    Fail "the Latin font set-up holds no font at all"
}

# Every wine command of the test runs with these: whatever one wine process sees of the
# host's fonts lands in the prefix's font cache and is seen by all of them.
StartPrefix() {
  mkdir -m 700 "$work/runtime" "$work/home"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
  export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
  # No Mono and Gecko installers, and no menu entries and icons for the host's desktop.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  export FONTCONFIG_FILE=$latin_fonts_conf
  wineboot --init >"$work/wineboot.log" 2>&1 || Fail "wineboot --init: $(tail -n 5 "$work/wineboot.log")"
  # Wine's windows take the input focus from the window manager directly, as icewm hands
  # it out on a click or when a window maps: wine's own answer to WM_TAKE_FOCUS comes late
  # or not at all for a window that a box of its own has just disabled.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f \
    >/dev/null 2>&1 || Fail "cannot set wine's X11 driver to take no focus"
  wineserver -w
  drive_c="$WINEPREFIX/drive_c"
  [ -d "$drive_c/Program Files" ] || Fail "the prefix has no C:\\Program Files"
  Say "wine prefix $WINEPREFIX ($(wine --version)), fonts from $kLatinFonts only"
}

# Snapshot NAME: the files and folders of C:, one per line as "f PATH" or "d PATH", without
# the temporary folders.
Snapshot() {
  (cd "$drive_c" && find . -mindepth 1 \( -type d -printf 'd %P\n' -o -printf 'f %P\n' \)) |
    grep -v -E '^[fd] (windows/temp|users/[^/]+/(Temp|AppData/Local/Temp))(/|$)' |
    LC_ALL=C sort >"$work/$1.list"
}

UninstallKeys() {
  wine reg query "$kUninstallKey" 2>/dev/null | tr -d '\r' | grep '^HKEY_' | LC_ALL=C sort || true
}

# RegValue KEY NAME: the data of a REG_SZ value. reg query prints in the ANSI code page,
# which has no Chinese; an exported key is UTF-16.
RegValue() {
  local file="$work/value.reg"
  rm -f "$file"
  wine reg export "$1" "$(wine winepath -w "$file" 2>/dev/null | tr -d '\r')" /y >/dev/null 2>&1 ||
    return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" |
    sed 's/\\"/"/g; s/\\\\/\\/g' | head -n 1
}

# Installing.

Install() {
  local installer=$1 zip=$2
  Snapshot before
  UninstallKeys >"$work/keys-before.list"
  local status=0
  wine "$installer" /S >"$work/install.log" 2>&1 || status=$?
  wineserver -w
  [ "$status" -eq 0 ] || Fail "the installer ended with status $status"
  Snapshot installed
  UninstallKeys >"$work/keys-installed.list"
  LC_ALL=C comm -13 "$work/before.list" "$work/installed.list" >"$work/new.list"
  [ -s "$work/new.list" ] || Fail "the installer wrote no file"

  # Everything lands in one folder of the 64-bit Program Files, but the shortcuts.
  local programs_re='^[fd] (ProgramData|users/[^/]+/AppData/Roaming)/Microsoft/Windows/Start Menu/Programs/'
  local top
  top=$(grep -v -E "$programs_re" "$work/new.list" | sed 's/^[fd] //' | cut -d/ -f1-2 | sort -u)
  if [ "$(wc -l <<<"$top")" -ne 1 ] || [[ "$top" != "Program Files/"* ]]; then
    Fail "the installer wrote outside one folder of C:\\Program Files: $(tr '\n' ' ' <<<"$top")"
  fi
  install_dir="$drive_c/$top"
  grep -q '^[fd] Program Files (x86)/' "$work/new.list" &&
    Fail "the installer wrote into C:\\Program Files (x86)"

  local keys
  keys=$(LC_ALL=C comm -13 "$work/keys-before.list" "$work/keys-installed.list")
  if [ -z "$keys" ] || [ "$(wc -l <<<"$keys")" -ne 1 ]; then
    Fail "expected one new uninstall entry in $kUninstallKey, got: $keys"
  fi
  uninstall_key=$keys
  local display_name uninstall_string
  display_name=$(RegValue "$uninstall_key" DisplayName)
  uninstall_string=$(RegValue "$uninstall_key" UninstallString)
  [ -n "$display_name" ] || Fail "the uninstall entry $uninstall_key has no DisplayName"
  # winepath gives the path through dosdevices/c:, a link to drive_c.
  uninstaller=$(realpath -m "$(wine winepath -u "$(tr -d '"' <<<"$uninstall_string")" 2>/dev/null |
    tr -d '\r')")
  if [[ "$uninstaller" != "$install_dir/"* ]] || [ ! -f "$uninstaller" ]; then
    Fail "the uninstall entry names '$uninstall_string', not a file in $install_dir"
  fi

  local exes
  mapfile -t exes < <(find "$install_dir" -maxdepth 1 -type f -iname '*.exe' ! -samefile "$uninstaller")
  [ ${#exes[@]} -eq 1 ] || Fail "expected one program in $install_dir, found: ${exes[*]}"
  program=${exes[0]}

  mapfile -t shortcuts < <(grep -E "$programs_re" "$work/new.list" | grep -i '^f .*\.lnk$' |
    sed "s|^f |$drive_c/|")
  shortcut=
  local lnk
  for lnk in "${shortcuts[@]}"; do
    ShortcutNames "$lnk" "$(basename "$program")" && shortcut=$lnk
  done
  [ -n "$shortcut" ] || Fail "no Start-menu shortcut names $(basename "$program"): ${shortcuts[*]}"

  [ -z "$zip" ] || CompareWithZip "$zip"
  Say "installed: $(grep -c '^f ' "$work/new.list") files in $install_dir," \
    "the Start-menu shortcut '${shortcut#"$drive_c/"}', the uninstall entry" \
    "'${uninstall_key##*\\}' ($display_name)"
}

# ShortcutNames LNK NAME: the shortcut's target path ends in NAME (a .lnk holds the path in
# the ANSI code page and, from Windows 2000 on, in UTF-16 as well).
ShortcutNames() {
  "$kPython" - "$1" "$2" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read().lower()
name = sys.argv[2].lower()
sys.exit(0 if name.encode() + b"\0" in data or name.encode("utf-16-le") + b"\0\0" in data else 1)
EOF
}

# Every file of the zip (one top folder) is installed with the same content. CPack strips
# the copy of each package apart, and strip stamps a PE file with the time it wrote it: the
# header's time stamp and checksum are left out of the comparison.
CompareWithZip() {
  local report
  report=$("$kPython" - "$1" "$install_dir" <<'EOF'
import os, struct, sys, zipfile

def content(data):
    if data[:2] != b"MZ" or len(data) < 64:
        return data
    pe = struct.unpack_from("<I", data, 60)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return data
    data = bytearray(data)
    data[pe + 8:pe + 12] = bytes(4)  # TimeDateStamp
    data[pe + 88:pe + 92] = bytes(4)  # CheckSum
    return bytes(data)

archive, folder = sys.argv[1], sys.argv[2]
bad = []
with zipfile.ZipFile(archive) as z:
    files = [i for i in z.infolist() if not i.is_dir()]
    for info in files:
        rel = info.filename.split("/", 1)[1] if "/" in info.filename else info.filename
        path = os.path.join(folder, rel)
        if not os.path.isfile(path):
            bad.append("missing " + rel)
        elif content(open(path, "rb").read()) != content(z.read(info)):
            bad.append("differs %s (%d bytes installed, %d in the zip)"
                       % (rel, os.path.getsize(path), info.file_size))
print(len(files))
print("\n".join(bad[:10]))
sys.exit(1 if bad or not files else 0)
EOF
  ) || Fail "the installed files differ from the zip $1: $(tail -n +2 <<<"$report")"
  Say "all $(head -n 1 <<<"$report") files of $(basename "$1") are installed as they are there"
}

Uninstall() {
  local status=0
  wine "$uninstaller" /S >"$work/uninstall.log" 2>&1 || status=$?
  # The uninstaller runs a copy of itself from the temporary folder and returns at once.
  wineserver -w
  [ "$status" -eq 0 ] || Fail "the uninstaller ended with status $status"
  Snapshot uninstalled
  local left
  left=$(LC_ALL=C comm -12 "$work/new.list" "$work/uninstalled.list")
  [ -z "$left" ] || Fail "the uninstaller left: $(head -n 10 <<<"$left" | tr '\n' ' ')"
  UninstallKeys | grep -qxF "$uninstall_key" && Fail "the uninstall entry $uninstall_key is left"
  Say "uninstalled: every installed file and folder, the shortcut and the uninstall entry are gone"
}

# The window.

WindowInfo() {
  wine "$work/window_info.exe" "$kTitle" 2>/dev/null | tr -d '\r'
}

# StartFromShortcut RUN: starts the program from its Start-menu shortcut, waits for its
# window and sets window (the X window), info (what Windows says of it), client_x and
# client_y (the client area on the screen) and frame (the X window of its frame).
StartFromShortcut() {
  app_log="$work/app-$1.log"
  # start /wait returns the exit status of the program the shortcut starts.
  wine start /wait /unix "$shortcut" >"$app_log" 2>&1 &
  app_pid=$!
  local deadline=$((SECONDS + 60))
  until window=$(XWindows 'Zanmiro--'); do
    [ "$SECONDS" -lt "$deadline" ] ||
      Fail "the window did not appear within 60 s (wine: $(tail -n 5 "$app_log"))"
    sleep 0.1
  done
  window=$(head -n 1 <<<"$window")
  local name
  name=$(xdotool getwindowname "$window")
  [ "$name" = "$kTitle" ] || Fail "window title: expected '$kTitle', got '$name'"
  WaitFor 10 "the window to be known to Windows by its title" WindowInfo
  info=$(WindowInfo)
  read -r client_x client_y client_w client_h < <(awk '$1 == "client" { print $2, $3, $4, $5 }' <<<"$info")
  FindWineFrame
}

# Wine leaves a window's frame to the window manager, and its X window is the client area;
# a tool window's frame wine draws itself, in an X window of the whole window's size.
FindWineFrame() {
  local outer x_size
  outer=$(awk '$1 == "window" { print $4 " by " $5 }' <<<"$info")
  x_size=$(XSize "$window")
  if [ "$x_size" = "$client_w by $client_h" ]; then
    frame_by="the window manager"
    WaitFor 10 "icewm to frame the window" FindFrame
  elif [ "$x_size" = "$outer" ]; then
    frame_by=wine
    frame=$window
  else
    Fail "the X window is $x_size: neither the window ($outer) nor its client area" \
      "($client_w by $client_h)"
  fi
}

XSize() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w " by " h }'
}

# The frame as Windows knows it: a fixed dialog frame with a title and a close box only, no
# task-bar button (the window is owned or a tool window), and the client area of the
# window's geometry. On the X side: of fixed size, kept out of the task bar, and where the
# window manager draws the frame, with a close box only.
CheckWindow() {
  local size
  read -r -a size < <(ClientSize)
  [ "$client_w x $client_h" = "${size[0]} x ${size[1]}" ] ||
    Fail "client area: expected ${size[0]} x ${size[1]}, got $client_w x $client_h"
  local style want
  style=" $(awk '$1 == "style" { $1 = ""; print }' <<<"$info") "
  for want in caption sysmenu; do
    [[ "$style" == *" $want "* ]] || Fail "the window's style lacks $want:$style"
  done
  for want in thickframe minimizebox maximizebox; do
    [[ "$style" != *" $want "* ]] || Fail "the window's style has $want:$style"
  done
  grep -qx 'taskbar no' <<<"$info" ||
    Fail "the window has a task-bar button: $(grep -E '^(style|owned)' <<<"$info" | tr '\n' ' ')"
  grep -q '^closebox ' <<<"$info" || Fail "the window has no close box"

  local x_size hints state
  x_size=$(XSize "$window")
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  if [[ "$hints" != *"minimum size: $x_size"* ]] || [[ "$hints" != *"maximum size: $x_size"* ]]; then
    Fail "the window is not of fixed size $x_size: $hints"
  fi
  state=$(xprop -id "$window" _NET_WM_STATE)
  [[ "$state" == *_NET_WM_STATE_SKIP_TASKBAR* ]] || Fail "the window is in the task bar: $state"
  [ "$frame_by" = wine ] || CheckTitleButtons
  Say "window: title, client area $client_w x $client_h, fixed dialog frame (drawn by" \
    "$frame_by) with a close box only, no task-bar button ($(grep '^owned' <<<"$info"), style" \
    "$(xargs <<<"$style"))"
}

# ClickControl WHAT: clicks the centre of a control, by the window's geometry (see
# ClientRect).
ClickControl() {
  local x y w h
  read -r x y w h < <(ClientRect "$1")
  xdotool mousemove --sync $((client_x + x + w / 2)) $((client_y + y + h / 2)) click 1
}

# ClickFieldIntoWindow FIELD: clicks a field and waits for the window to have the input
# focus, for the keys that follow. Under wine and icewm the window comes up without it, and
# may not get it back when a box of its own closes; as on Windows, a click into a window in
# the background gives it the focus and goes on to the control. A click that comes while
# wine still holds the window disabled for the box is lost: it is tried again.
ClickFieldIntoWindow() {
  local try deadline
  for try in 1 2 3; do
    ClickControl "$1"
    deadline=$((SECONDS + 2))
    while [ "$SECONDS" -lt "$deadline" ]; do
      [ "$(xdotool getwindowfocus -f 2>/dev/null)" != "$window" ] || return 0
      sleep 0.1
    done
  done
  WaitFocus "$window" "the window, clicked into $try times,"
}

# XWindows REGEX: the visible X windows whose title matches; status 0 when there are some,
# 1 when there are none, 2 when the X server could not tell. A search fails on a window
# that goes away while it looks at it, as wine's windows come and go: it is done again.
XWindows() {
  local try out status
  for try in 1 2 3 4 5; do
    status=0
    out=$(xdotool search --onlyvisible --name "$1" 2>"$work/xdotool.err") || status=$?
    if [ ! -s "$work/xdotool.err" ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return "$status"
    fi
    sleep 0.1
  done
  Say "xdotool search '$1' failed $try times: $(head -n 1 "$work/xdotool.err")"
  return 2
}

# WaitFocus WINDOW WHAT: waits until WINDOW has the X input focus, which keys go to: a
# window that has just appeared or come back gets it a moment later, from wine.
WaitFocus() {
  local deadline=$((SECONDS + 10)) focus
  until focus=$(xdotool getwindowfocus -f 2>/dev/null) && [ "$focus" = "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
      Fail "$2 did not get the input focus within 10 s: it is on $focus" \
        "'$(xdotool getwindowname "$focus" 2>/dev/null)'"
    sleep 0.1
  done
}

AdviceBox() {
  XWindows "^$kAdviceTitle\$"
}

# Whether no window with the title (an extended regular expression) is shown; XWindows
# itself exits 1 for none, and more for a failed search.
NoWindowTitled() {
  local status=0
  XWindows "$1" >/dev/null || status=$?
  [ "$status" -eq 1 ]
}

ClipboardText() {
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true
}

# Clipboard COMMAND...: runs COMMAND, which copies, and prints what it put on the clipboard:
# the clipboard once it changed. (Taking the clipboard from the X side first, to see the
# change, races with the program's copy while wine takes over what X holds.) A copy that
# does not arrive is tried again, twice.
Clipboard() {
  local before text deadline
  before=$(ClipboardText)
  local _
  for _ in 1 2 3; do
    "$@"
    deadline=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$deadline" ]; do
      text=$(ClipboardText)
      if [ -n "$text" ] && [ "$text" != "$before" ]; then
        printf '%s' "$text"
        return 0
      fi
      sleep 0.1
    done
  done
  Fail "three copies left the clipboard as it was: '$before'"
}

CopyField() {
  ClickFieldIntoWindow "$1"
  xdotool key ctrl+a ctrl+c
}

# TypeWorkedExampleInWine: types the worked example up to the advice box it opens, and waits
# for the box to have the focus.
TypeWorkedExampleInWine() {
  TypeWorkedExample ClickFieldIntoWindow
  WaitFor 10 "the advice box '$kAdviceTitle'" AdviceBox
  WaitFocus "$(AdviceBox)" "the advice box"
}

# CloseAdviceBox: Enter, the box's default button 确定.
CloseAdviceBox() {
  Enter
  WaitFor 5 "Enter to close the advice box" NoWindowTitled "^$kAdviceTitle\$"
}

# CheckBoxText TITLE TEXT: the message box that has the focus reads TITLE and TEXT and has
# the one button 确定. Qt's message box on Windows copies its title, text and buttons with
# Ctrl+C, laid out as a Windows message box does.
CheckBoxText() {
  local rule=--------------------------- copied expected
  copied=$(Clipboard xdotool key ctrl+c)
  expected=$(printf '%s\n' "$rule" "$1" "$rule" "$2" "$rule" "确定   " "$rule")
  [ "$copied" = "$expected" ] ||
    Fail "the box reads, copied:"$'\n'"$copied"$'\n'"expected:"$'\n'"$expected"
}

CheckAdviceBox() {
  CheckBoxText "$kAdviceTitle" "$kAdviceText"
  CloseAdviceBox
  Say "advice box: title, text and its button 确定 as expected; Enter closed it"
}

CheckCopiedResults() {
  local row field text copied
  for row in "${kResults[@]}"; do
    field=${row%% *} text=${row#* }
    # The disabled fields are read from the printout only.
    TakesInput "$field" || continue
    copied=$(Clipboard CopyField "$field")
    [ "$copied" = "$text" ] || Fail "the field $field reads '$copied', expected '$text'"
  done
  Say "results copied from the fields: as expected"
}

# ReadPrinted WHAT INSET PREPARE LANGUAGE [CHARACTERS]: the text that OCR reads in a control
# of the printed window (see ClientRect), cut out INSET pixels inside its edges, with the
# ImageMagick options PREPARE applied.
ReadPrinted() {
  local x y w h crop
  read -r x y w h < <(ClientRect "$1")
  crop=$(awk -v s="$print_scale" -v px="$print_x" -v py="$print_y" -v i="$2" -v x="$x" \
    -v y="$y" -v w="$w" -v h="$h" 'BEGIN {
      printf "%dx%d+%d+%d", (w - 2 * i) * s, (h - 2 * i) * s, px + (x + i) * s, py + (y + i) * s }')
  local prepare
  read -r -a prepare <<<"$3"
  convert "$print_page" -crop "$crop" +repage -colorspace Gray "${prepare[@]}" \
    -bordercolor white -border 30 "$work/read.png"
  tesseract "$work/read.png" - --psm 7 -l "$4" ${5:+-c tessedit_char_whitelist="$5"} 2>/dev/null |
    tr -d '\n'
}

# The OCR of the printout confuses a few shapes of these faces, differently for each way a
# field is prepared for it; both sides are read alike, and any one reading may match. The
# caret of CM^2 reads as itself, as A or 4, or not at all.
readonly kPrepared=("" "-normalize -threshold 60%" "-resize 50%")
Fold() {
  tr -d ' ' <<<"$1" | sed -E 's/CM[A4^]?2$/CM2/' | tr T 7
}

# Reads the printed page: at 300 dpi, the window found on it as the part that is not white,
# each control cut out by the window's geometry table. The button captions show that the
# Chinese texts print in a face the program brought along; the results, that they print.
CheckPrintedWindow() {
  print_page="$work/page300.png"
  pdftoppm -png -r 300 -f 1 -l 1 -singlefile "$printout" "${print_page%.png}" ||
    Fail "pdftoppm cannot render $printout at 300 dpi"
  local w h client_w client_h
  read -r w h print_x print_y < <(convert "$print_page" -trim -format '%w %h %X %Y\n' info: |
    tr -d +)
  read -r client_w client_h < <(ClientSize)
  awk -v w="$w" -v h="$h" -v cw="$client_w" -v ch="$client_h" \
    'BEGIN { r = (w / cw) / (h / ch); exit !(r > 0.99 && r < 1.01) }' ||
    Fail "the printed window is $w x $h, not in the proportions of $client_w x $client_h"
  print_scale=$(awk -v w="$w" -v cw="$client_w" 'BEGIN { print w / cw }')
  local caption row field text prepare read_text readings misread=()
  for caption in 计算 打印 结束; do
    # Inside the focus rectangle.
    read_text=$(ReadPrinted "$caption" 4 "" chi_sim)
    [ "${read_text// /}" = "$caption" ] || misread+=("button '$read_text' (expected '$caption')")
  done
  for row in "${kResults[@]}"; do
    field=${row%% *} text=${row#* } readings=
    for prepare in "${kPrepared[@]}"; do
      # Inside the field's border.
      read_text=$(ReadPrinted "$field" 2 "$prepare" eng '0123456789.CMKGTSVAW^ ')
      [ "$(Fold "$read_text")" != "$(Fold "$text")" ] || continue 2
      readings+=" '$read_text'"
    done
    misread+=("$field$readings (expected '$text')")
  done
  if [ ${#misread[@]} -gt 0 ]; then
    cp "$printout" "$PWD/$e2e_name-printout.pdf"
    Fail "the printout reads ${misread[*]}: $PWD/$e2e_name-printout.pdf"
  fi
  Say "printed page (${w} x ${h} pixels at 300 dpi): the button captions and the results as expected"
}

# ClickTheCloseBox: the close box of the frame, whoever draws it.
ClickTheCloseBox() {
  if [ "$frame_by" != wine ]; then
    ClickCloseBox
    return
  fi
  local x y
  read -r x y < <(awk '$1 == "closebox" { print $2, $3 }' <<<"$info")
  xdotool mousemove --sync "$x" "$y" click 1
}

# CheckNoCursorAfterWorkedExample FILE: a picture of the window in its frame, taken once the
# advice box has closed, in which no field shows a text cursor: the worked example leaves the
# focus on 计算. Where the window manager draws the frame, wine places the client area on
# the X side apart from where Windows says it is (which is where wine takes the clicks):
# the picture is placed by the X windows then. A frame that wine draws is one X window, laid
# out as Windows says.
CheckNoCursorAfterWorkedExample() {
  local x y
  if [ "$frame_by" = wine ]; then
    read -r x y < <(awk '$1 == "window" { wx = $2; wy = $3 }
      $1 == "client" { cx = $2; cy = $3 } END { print cx - wx, cy - wy }' <<<"$info")
  else
    read -r x y < <(ClientInFrame)
  fi
  # Away from the window, so that no control shows the pointer over it.
  xdotool mousemove --sync 1020 10
  sleep 0.5
  CheckFrameCursors "$1" "$x" "$y"
}

PrintFailureBox() {
  XWindows "^$kPrintTitle\$"
}

# The runs.

RunWorkedExample() {
  Say "run 1: the worked example, printing, the close box"
  StartFromShortcut 1
  CheckWindow
  TypeWorkedExampleInWine
  CheckAdviceBox
  CheckNoCursorAfterWorkedExample "$work/window-1.png"
  CheckCopiedResults
  ClickControl "打印"
  CheckPrintout
  CheckPrintedWindow
  ClickTheCloseBox
  WaitExit 10 "its close box was clicked"
  Say "run 1 passed"
}

RunCloseRequest() {
  Say "run 2: the window manager's close request"
  StartFromShortcut 2
  # What the window manager sends on Alt+F4 or its own close command: WM_DELETE_WINDOW.
  wmctrl -i -c "$window"
  WaitExit 10 "the window manager asked it to close"
  Say "run 2 passed"
}

RunWithoutPrinter() {
  Say "run 3: printing with no printer, its warning, the button 结束"
  lpadmin -x PDF || Fail "cannot remove the printer PDF"
  StartFromShortcut 3
  TypeWorkedExampleInWine
  CloseAdviceBox
  ClickControl "打印"
  WaitFor 20 "the warning box '$kPrintTitle'" PrintFailureBox
  WaitFocus "$(PrintFailureBox)" "the warning box"
  CheckBoxText "$kPrintTitle" "$kNoPrinterText"
  Enter
  WaitFor 5 "Enter to close the warning box" NoWindowTitled "^$kPrintTitle\$"
  ClickControl "结束"
  WaitExit 10 "结束 was clicked"
  Say "run 3 passed"
}

# The screenshot, in a prefix that sees the host's CJK fonts and draws its title bars with
# one of them. The last run: the prefix keeps the fonts it once saw in its font cache.
RunScreenshot() {
  [ -n "${E2E_SCREENSHOT:-}" ] || return 0
  Say "run 4: the screenshot"
  wineserver -w
  unset FONTCONFIG_FILE
  local face
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
      /d "$kCaptionFace" /f >/dev/null 2>&1 || Fail "cannot replace the font $face"
  done
  StartFromShortcut 4
  TypeWorkedExampleInWine
  CloseAdviceBox
  CheckNoCursorAfterWorkedExample "$E2E_SCREENSHOT"
  ClickTheCloseBox
  WaitExit 10 "its close box was clicked"
  Say "screenshot of the window: $E2E_SCREENSHOT"
}

Main() {
  if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    Say "usage: $0 INSTALLER GEOMETRY [ZIP]"
    exit 2
  fi
  local installer zip=
  installer=$(realpath -m "$1")
  geometry=$(realpath -m "$2")
  [ -f "$installer" ] || Fail "no installer at $1"
  [ -f "$geometry" ] || Fail "no window geometry data at $2"
  if [ $# -eq 3 ]; then
    zip=$(realpath -m "$3")
    [ -f "$zip" ] || Fail "no zip at $3"
  fi
  CheckTools

  failure_shot="$PWD/$e2e_name-failure.png"
  rm -rf "$failure_shot" "$PWD/$e2e_name-printout.pdf" "$PWD/$e2e_name-logs" \
    "$PWD/$e2e_name-cursors.png"
  work=$(mktemp -d /tmp/ringcore-e2e-win.XXXXXX)
  # The filters and backends of the scheduler run as another user and read from here.
  chmod 755 "$work"
  trap CleanUp EXIT
  trap 'exit 1' INT TERM

  "$cc" -municode -O1 -s -o "$work/window_info.exe" "$here/window_info.c" ||
    Fail "cannot build window_info.exe"
  StartX
  StartCups
  WriteLatinFontConfig
  StartPrefix
  Install "$installer" "$zip"
  RunWorkedExample
  RunCloseRequest
  RunWithoutPrinter
  RunScreenshot
  wineserver -w
  Uninstall
  Say "PASS"
}

Main "$@"
