#!/usr/bin/env bash
# Checks the Debian package made on this machine (Debian 12) on Debian 13 (trixie), in a
# minbase chroot made by mmdebstrap from this machine's own Debian mirror:
#   metainfo  appstream 1.0 validates the installed metainfo (and the package's tree)
#   package   apt-get installs the package, the program runs the worked example under
#             Xvfb (keys from xdotool, results read through the accessibility bus), and
#             apt-get purges it again
#
# Usage: test-debian13.sh STEP BUILD_DIR APP_ID PACKAGE
# Exits 77 (skipped) without root or mmdebstrap.
#
# The chroot is made once and kept under $RINGCORE_CHROOT_CACHE, else
# ${XDG_CACHE_HOME:-$HOME/.cache}/zanmiro-ringcore: one per mirror, suite, tool list and
# the package's Depends, whose packages it holds already, so a run downloads nothing.
# Making it costs about a minute and 200 MB of downloads, and keeps about 650 MB. Every run
# gets a copy of its own (an overlay mount), in a mount and process namespace that ends
# with the run, so the cached chroot is never changed and nothing is left running.
set -euo pipefail
shopt -s inherit_errexit

readonly kSkipped=77
readonly kSuite=trixie
readonly kStamp=.make-chroot-complete
# What the test runs inside the chroot besides the package: an X server, keys, the session
# and accessibility buses with their Python client, and the metainfo validator.
readonly kTools=(xvfb xdotool dbus at-spi2-core python3-pyatspi appstream)
readonly kTitle="欢迎您使用Zanmiro--环形变压器铁芯参数程序"
readonly kAdviceTitle="环形铁芯材质判断"
readonly kAdviceText="在当前的初级空载电流指标情形下您需要选取铁损小于5.892W/Kg 的铁芯材料"
readonly kInside=/tmp/ringcore  # the test's files inside the chroot

apt=(apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive

Say() { printf 'debian13 [%2d s]: %s\n' "$SECONDS" "$*" >&2; }
Fail() {
  Say "FAIL: $*"
  exit 1
}

# --- On the host -----------------------------------------------------------------------

# The URI of the host's main Debian archive: the apt source whose suites hold the host's
# own release (not -updates or -security).
HostMirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || Fail "/etc/os-release names no release"
  local files=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${files[0]}" ]; then
    awk -v RS= -v want="$codename" '
      /(^|\n)Enabled: *no/ { next }
      {
        deb = 0; uri = ""; suite = 0
        n = split($0, line, "\n")
        for (i = 1; i <= n; i++) {
          if (line[i] ~ /^Types:/ && line[i] ~ /[ \t]deb([ \t]|$)/) deb = 1
          if (line[i] ~ /^URIs:/) { split(line[i], w, /[ \t]+/); uri = w[2] }
          if (line[i] ~ /^Suites:/) {
            m = split(line[i], s, /[ \t]+/)
            for (j = 2; j <= m; j++) if (s[j] == want) suite = 1
          }
        }
        if (deb && suite && uri != "") { print uri; exit }
      }' "${files[@]}"
  fi
  if [ -e /etc/apt/sources.list ]; then
    awk -v want="$codename" '$1 == "deb" {
        i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++; if ($i ~ /\]$/ && $i ~ /^\[|=/) i++
        if ($(i + 1) == want) { print $i; exit }
      }' /etc/apt/sources.list
  fi
}

# EnsureChroot DEB: sets chroot_root to the cached chroot for DEB's dependencies, making it
# first when there is none. Holds a shared lock on the cache for the rest of the run, so
# that no other run removes it meanwhile.
EnsureChroot() {
  local deb=$1 mirror
  mirror=$(HostMirror | head -n 1)
  [ -n "$mirror" ] || Fail "no Debian mirror found in /etc/apt/sources.list{,.d/*.sources}"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local key
  key=$(printf '%s\n' "$mirror" "$kSuite" "${kTools[@]}" "$depends" | sha256sum | cut -c1-12)
  local name=debian13-$key
  local cache_root=${RINGCORE_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zanmiro-ringcore}
  local dir=$cache_root/$name
  chroot_root=$dir/root

  mkdir -p "$cache_root"
  exec 8>"$cache_root/.debian13.lock"
  flock -s 8
  if [ -e "$dir/$kStamp" ]; then
    Say "cached chroot $dir ($(cat "$dir/$kStamp"))"
    return
  fi
  flock -u 8
  flock 8
  if [ -e "$dir/$kStamp" ]; then
    flock -s 8
    Say "cached chroot $dir ($(cat "$dir/$kStamp"))"
    return
  fi
  # With the lock held exclusively no run uses a chroot: every other one is of an older
  # package or tool list, or unfinished, and is removed.
  rm -rf "$cache_root"/debian13-* "$cache_root"/.work-debian13-*

  local scratch started=$SECONDS
  scratch=$(mktemp -d "$cache_root/.work-$name-XXXXXX")
  chmod 755 "$scratch"
  cp "$deb" "$scratch/package.deb"
  Say "making the $kSuite chroot from $mirror in $scratch (about a minute)"
  # The package is installed while apt has its lists, and purged again: what stays are
  # the packages it depends on, so that a run installs it without the network.
  local package
  package=$(dpkg-deb -f "$deb" Package)
  mmdebstrap --variant=minbase --include="$(IFS=,; echo "${kTools[*]}")" \
    --customize-hook="copy-in $scratch/package.deb /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install -y -q --no-install-recommends /tmp/package.deb" \
    --customize-hook="chroot \"\$1\" apt-get purge -y -q $package" \
    --customize-hook="rm -f \"\$1\"/tmp/package.deb" \
    "$kSuite" "$scratch/root" "$mirror" >"$scratch/mmdebstrap.log" 2>&1 ||
    Fail "mmdebstrap could not make the $kSuite chroot: $(tail -n 20 "$scratch/mmdebstrap.log")"
  mkdir "$dir"
  mv -T "$scratch/root" "$chroot_root"
  rm -rf "$scratch"
  echo "$kSuite from $mirror, made $(date -u +%Y-%m-%dT%H:%MZ), key $key" >"$dir/$kStamp"
  Say "made $dir in $((SECONDS - started)) s, $(du -sh "$dir" | cut -f1)"
  flock -s 8
}

Main() {
  [ $# -eq 4 ] || { echo "usage: $0 metainfo|package BUILD_DIR APP_ID PACKAGE" >&2; exit 2; }
  local step=$1 build app_id=$3 package=$4
  case $step in metainfo | package) ;; *) Fail "unknown step '$step'" ;; esac
  build=$(realpath "$2")
  if [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null; then
    Say "SKIP: the Debian 13 chroot needs root and mmdebstrap"
    exit "$kSkipped"
  fi

  work=$(mktemp -d -t ringcore-debian13.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  trap 'exit 143' TERM INT HUP

  Say "cpack"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null
  local debs=("$work"/deb/*.deb)
  [ -e "${debs[0]}" ] || Fail "cpack made no package"
  [ ${#debs[@]} -eq 1 ] || Fail "cpack made ${#debs[@]} packages"
  mkdir "$work/files"
  cp "${debs[0]}" "$work/files/$package.deb"
  local here
  here=$(dirname "$(realpath "$0")")
  cp "$here/../tests/e2e/atspi_check.py" "$here/validate-metainfo" "$(realpath "$0")" \
    "$work/files/"

  EnsureChroot "$work/files/$package.deb"
  # The namespace's first process is the next shell: when it ends, the kernel ends every
  # other process in it and drops its mounts. A network of its own: the run needs none, and
  # its X server's display number cannot clash with the host's.
  export RINGCORE_SECONDS=$SECONDS
  unshare --mount --propagation private --pid --fork --kill-child --net -- \
    bash "$(realpath "$0")" --in-namespace "$step" "$work" "$chroot_root" "$app_id" "$package"
}

# --- In the private namespace ----------------------------------------------------------

InNamespace() {
  local step=$1 work=$2 lower=$3 app_id=$4 package=$5
  local root=$work/root
  SECONDS=$RINGCORE_SECONDS
  mkdir "$root" "$work/upper" "$work/overlay-work"
  if ! mount -t overlay overlay \
      -o "lowerdir=$lower,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
    # An overlay on an overlay root (a container) may be refused: a copy does the same.
    Say "no overlay mount here, copying the chroot"
    rmdir "$root"
    cp -a "$lower" "$root"
  fi
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mkdir -p "$root$kInside"
  cp "$work"/files/* "$root$kInside/"
  chmod -R a+rX "$root$kInside"  # apt's download user reads the .deb
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    RINGCORE_SECONDS="$SECONDS" \
    /bin/bash "$kInside/$(basename "$0")" --in-chroot "$step" "$app_id" "$package"
}

# --- In the chroot ---------------------------------------------------------------------

InstallPackage() {
  local package=$1
  Say "apt-get install $package on $(. /etc/os-release && echo "$PRETTY_NAME")"
  "${apt[@]}" install "$kInside/$package.deb" >"$kInside/apt.log" 2>&1 ||
    Fail "apt-get install: $(cat "$kInside/apt.log")"
  [ "$(dpkg-query -W -f='${Status}' "$package")" = "install ok installed" ] ||
    Fail "$package is not installed"
  Say "installed; its Qt: $(dpkg-query -W -f='${Package} ${Version}  ' \
    libqt6core6t64 libqt6widgets6 2>/dev/null || true)"
}

StepMetainfo() {
  local app_id=$1 package=$2
  InstallPackage "$package"
  local metainfo=/usr/share/metainfo/$app_id.metainfo.xml
  [ -s "$metainfo" ] || Fail "$metainfo is not installed"
  Say "validate-metainfo: the installed metainfo"
  bash "$kInside/validate-metainfo" validate "$metainfo" >&2 || Fail "the installed metainfo"
  # The metainfo against the desktop entry and icons it names, in the package's own tree.
  mkdir "$kInside/tree"
  dpkg-deb -x "$kInside/$package.deb" "$kInside/tree"
  Say "validate-metainfo: the package's files"
  bash "$kInside/validate-metainfo" validate-tree "$kInside/tree" >&2 || Fail "the package's tree"
  Say "PASS: the metainfo validates with appstream $(appstreamcli --version | awk '{ print $NF }')"
}

Atspi() { python3 "$kInside/atspi_check.py" "$@"; }

Key() { xdotool key --delay 30 "$@"; }

# ExpectFocus NAME: the field with this accessible name has the focus.
ExpectFocus() {
  Atspi wait-focus --pid "$app_pid" --name "$1" --timeout 10 || Fail "the focus is not in $1"
}

RunWorkedExample() {
  local app_id=$1 work=$kInside/run
  mkdir -m 700 "$work"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  local deadline=$((SECONDS + 20))
  until [ -s "$work/display" ]; do
    [ "$SECONDS" -lt "$deadline" ] || Fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$work/display")
  export DISPLAY
  export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  Say "Xvfb on $DISPLAY; starting /usr/bin/$app_id"
  "/usr/bin/$app_id" >"$work/app.log" 2>&1 &
  app_pid=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name 'Zanmiro--' |
    head -n 1) || Fail "no window within 30 s: $(cat "$work/app.log")"
  Atspi wait-window --pid "$app_pid" --title "$kTitle" --timeout 30 ||
    Fail "the window is not on the accessibility bus: $(cat "$work/app.log")"
  # No window manager gives the focus here: the X server's own focus does.
  xdotool windowfocus --sync "$window"

  Say "the worked example, from the keyboard"
  ExpectFocus "空载电流I0(mA)"
  # The tab order from I0: B, F, VIN, G, AE, LE, HT, ID, OD.
  Key Tab Tab Tab Tab Tab Tab Tab Tab Tab
  ExpectFocus "铁芯外径OD(mm)"
  xdotool type --delay 30 100
  Key Return
  ExpectFocus "铁芯内径ID(mm)"
  xdotool type --delay 30 60
  Key Return
  ExpectFocus "铁芯高度HT(mm)"
  xdotool type --delay 30 40
  # Enter walks on through LE, AE, G, VIN, F and B to I0.
  Key Return Return Return Return Return Return Return
  ExpectFocus "空载电流I0(mA)"
  xdotool type --delay 30 50
  Key Return
  Atspi wait-alert --pid "$app_pid" --title "$kAdviceTitle" --text "$kAdviceText" \
    --button "确定" --timeout 10 >/dev/null || Fail "the advice box did not show as expected"
  Say "the advice box '$kAdviceTitle' shows; Enter closes it"
  Key Return
  Atspi wait-no-alert --pid "$app_pid" --title "$kAdviceTitle" --timeout 5 ||
    Fail "Enter did not close the advice box"
  Atspi expect-fields --pid "$app_pid" --timeout 5 \
    "磁路长度LE(mm)=25.12CM" \
    "有效截面积AE(mm^2)=7.60CM^2" \
    "铁芯净重G(Kg)=1.605KG" \
    "初级圈数(TS)=749TS" \
    "单位铁损（W）=5.892" \
    "总铁损（W）=9.457" \
    "测试线圈电压(V)=7.049V" \
    "测试电流(mA)=1326.354A" >&2 || Fail "the results differ from the worked example"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
}

StepPackage() {
  local app_id=$1 package=$2
  InstallPackage "$package"
  [ -x "/usr/bin/$app_id" ] || Fail "/usr/bin/$app_id is not installed"
  # The session bus starts the accessibility bus for the program, as on a desktop. What
  # the buses say goes to a log; this script's own messages to fd 3.
  dbus-run-session -- bash "$0" --run-example "$SECONDS" "$app_id" \
    3>&2 >"$kInside/session.log" 2>&1 || exit 1
  Say "apt-get purge $package"
  "${apt[@]}" purge "$package" >"$kInside/apt.log" 2>&1 ||
    Fail "apt-get purge: $(cat "$kInside/apt.log")"
  local status
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || true
  [ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] ||
    Fail "$package is not purged: $status"
  [ ! -e "/usr/bin/$app_id" ] || Fail "/usr/bin/$app_id is left behind"
  Say "PASS: installed, ran the worked example and purged on $kSuite"
}

InChroot() {
  local step=$1 app_id=$2 package=$3
  SECONDS=${RINGCORE_SECONDS:-0}
  case $step in
    metainfo) StepMetainfo "$app_id" "$package" ;;
    package) StepPackage "$app_id" "$package" ;;
  esac
}

case ${1:-} in
  --in-namespace) shift; InNamespace "$@" ;;
  --in-chroot) shift; InChroot "$@" ;;
  --run-example)
    exec 2>&3 3>&-
    SECONDS=$2
    shift 2
    RunWorkedExample "$@" ;;
  *) Main "$@" ;;
esac
