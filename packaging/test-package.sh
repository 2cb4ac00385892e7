#!/usr/bin/env bash
# Installs the program both ways a user gets it and checks each: `cmake --install` into a
# staging tree (desktop entry and metainfo must validate), and the Debian package built by
# CPack (lintian without errors; apt-get installs it; the installed binary is hardened and opens
# its window on an X server of its own). Removes the package again, also when a check fails.
#
# Usage: test-package.sh BUILD_DIR APP_ID PACKAGE
# Exits 77 (skipped) without root or apt-get, or when PACKAGE was installed by hand: a
# test does not replace or remove what the user installed.
set -euo pipefail

build=$(realpath "${1:?usage: test-package.sh BUILD_DIR APP_ID PACKAGE}")
app_id=${2:?usage: test-package.sh BUILD_DIR APP_ID PACKAGE}
package=${3:?usage: test-package.sh BUILD_DIR APP_ID PACKAGE}
here=$(cd "$(dirname "$0")" && pwd)
readonly skipped=77
readonly window_timeout=60
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "SKIP: installing the package needs root and apt-get"
  exit "$skipped"
fi

# Two runs at once (two build directories) would remove each other's package.
exec 9>/tmp/"$package"-package-test.lock
flock --timeout 900 9

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ]
}

# This test installs with --mark-auto, so an automatic package is one it left behind when
# it was killed; a manual one was installed by the user.
if is_installed; then
  if [ "$(apt-mark showauto "$package")" = "$package" ]; then
    echo "removing $package left installed by an earlier run"
    "${apt[@]}" purge "$package"
  else
    echo "SKIP: $package is installed by hand; remove it to run this test"
    exit "$skipped"
  fi
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt's download user reads the .deb from here
xvfb_pid=
app_pid=
installed=false
cleanup() {
  set +e
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if $installed; then
    "${apt[@]}" purge "$package" >/dev/null || echo "FAIL: could not remove $package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== cmake --install into a staging tree"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
"$here/validate-metainfo" validate "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo"
# Cross-checks the metainfo against the desktop entry and icons it names.
"$here/validate-metainfo" validate-tree "$stage" || fail "the staged tree"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null
shopt -s nullglob
debs=("$work"/deb/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb is not $package"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-noto-cjk; do
  grep -qw -- "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

echo "== lintian"
lintian --fail-on error "$deb"

echo "== apt-get install"
installed=true
"${apt[@]}" install --mark-auto "$deb"
is_installed || fail "$package is not installed"
for file in /usr/bin/"$app_id" \
            /usr/share/applications/"$app_id".desktop \
            /usr/share/metainfo/"$app_id".metainfo.xml \
            /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128}/apps/"$app_id".png \
            /usr/share/icons/hicolor/scalable/apps/"$app_id".svg; do
  [ -s "$file" ] || fail "$file is not installed"
done
[ -x /usr/bin/"$app_id" ] || fail "/usr/bin/$app_id is not executable"

echo "== hardening-check /usr/bin/$app_id"
bash "$here/check-hardening.sh" /usr/bin/"$app_id" "$(<"$build/program-path")"

echo "== start /usr/bin/$app_id on its own X server"
mkdir -m 700 "$work/runtime"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

# xcb by name, so that a missing platform plugin fails here.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  /usr/bin/"$app_id" >"$work/app.log" 2>&1 &
app_pid=$!
windows=$(timeout "$window_timeout" xdotool search --sync --onlyvisible --name Zanmiro) ||
  fail "no window within ${window_timeout} s: $(cat "$work/app.log")"
window=${windows%%$'\n'*}
# The desktop entry's StartupWMClass names this class; the icon comes from the
# resources compiled into the binary.
wm_class=$(xprop -id "$window" WM_CLASS)
[[ $wm_class == *"\"$app_id\""* ]] || fail "WM_CLASS is not $app_id: $wm_class"
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == *'Icon (32 x 32)'* ]] || fail "the window has no 32 x 32 icon: ${icon:0:80}"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

echo "== remove"
"${apt[@]}" purge "$package" >/dev/null
installed=false
! is_installed || fail "$package is still installed"
[ ! -e /usr/bin/"$app_id" ] || fail "/usr/bin/$app_id is left behind"
echo "package test passed"
