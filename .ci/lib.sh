# Shell functions that the project's scripts source: running as root, Debian's packages, Debian's
# Python and the Windows Qt. Defines functions only; the sourcing script keeps its own shell
# options.
# shellcheck shell=bash

# The source tree's root, whatever folder the sourcing script is in.
_lib_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Runs a command as root: directly when the script already runs as root, else through sudo.
run_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Prints, one a line, those of the named packages that dpkg does not have fully installed
# (unpacked only, or removed with its configuration kept, counts as missing). One dpkg-query
# for all of them, so that a check of a hundred installed packages stays well under a second.
missing_packages() {
  [ $# -gt 0 ] || return 0
  local -A installed=()
  local name status package
  while IFS=$'\t' read -r name status; do
    [ "$status" != "install ok installed" ] || installed[$name]=1
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null || true)
  for package in "$@"; do
    [ -n "${installed[$package]:-}" ] || printf '%s\n' "$package"
  done
}

# apt-get update at most once in a script's run; apt_update_again forgets that it ran, for
# after a change to apt's sources.
apt_update() {
  [ -z "${_lib_apt_updated:-}" ] || return 0
  run_root apt-get update
  _lib_apt_updated=1
}
apt_update_again() {
  _lib_apt_updated=
  apt_update
}

# True when apt has a version of the package to install (a candidate): a real package, not a
# name that others only provide.
apt_knows() {
  local candidate
  candidate=$(LC_ALL=C apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

# A CUPS server that is not there. The maintainer scripts run with it, so that they leave
# the machine's printing as it was: printer-driver-cups-pdf's postinst adds a "PDF" queue on
# the system's scheduler when one runs (/run/cups/certs, as on a systemd machine with cups)
# and makes it the default printer when there is none, after which the program prints to a
# file instead of warning. Its lpstat and lpadmin read CUPS_SERVER and reach no scheduler,
# and it adds no queue; the tests need only its backend, in a scheduler of their own.
_lib_no_cups_server=/nonexistent/cups.sock

# systemd's run-time preset folders (a tmpfs: gone at the next boot). While dpkg installs,
# a preset there says "disable *": a unit that a package brings for the first time is then
# neither enabled (deb-systemd-helper asks systemctl preset on a first install only) nor
# started (deb-systemd-invoke starts no disabled unit). So cups-daemon adds no scheduler that
# starts at every boot; the tests start one of their own. The units of packages installed
# before keep their state, also when this run upgrades them, and so does a unit that the
# admin enabled. apt runs the hooks while it holds dpkg's lock, so no other install sees it.
_lib_systemd_run=/run/systemd
_lib_preset_name=00-zanmiro-ringcore-install-deps.preset

# Where systemd is not installed (a minimal root, a container), deb-systemd-helper makes a
# new unit's links itself and asks no preset; its state folders name each unit it has seen
# installed (UNIT.dsh-also). A unit that appears there during an install is disabled again
# with deb-systemd-helper itself, which keeps that state: an upgrade then finds it disabled
# and leaves it so, as does a later install of systemd. invoke-rc.d starts nothing there.
_lib_dsh_states=(/var/lib/systemd/deb-systemd-helper-enabled
                 /var/lib/systemd/deb-systemd-user-helper-enabled)
_lib_has_systemctl() { [ -x /bin/systemctl ] || [ -x /usr/bin/systemctl ]; }
_lib_dsh_units() {
  local state file
  for state in "${_lib_dsh_states[@]}"; do
    for file in "$state"/*.dsh-also; do
      [ -e "$file" ] && printf '%s\n' "$file"
    done
  done
  return 0
}
_lib_disable_new_units() {
  local -A seen=()
  local file unit flags
  for file in "$@"; do seen[$file]=1; done
  while IFS= read -r file; do
    [ -z "${seen[$file]:-}" ] || continue
    unit=$(basename "$file" .dsh-also)
    flags=()
    [[ $file != "${_lib_dsh_states[1]}"/* ]] || flags=(--user)
    # It acts only for a maintainer script, which it knows by this variable.
    run_root env DPKG_MAINTSCRIPT_PACKAGE=zanmiro-ringcore-install-deps \
      deb-systemd-helper "${flags[@]}" disable "$unit"

    echo "install-deps: left the new unit $unit disabled (no systemd here)" >&2
  done < <(_lib_dsh_units)
}

# Installs, without recommended packages, those of the named packages that are missing, with
# their services left disabled and stopped. Waits up to 5 minutes for another apt or dpkg run
# to let go of dpkg's lock (apt says so).
install_packages() {
  local missing status=0 units=() systemctl=true
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  apt_update
  # As it was before the install, which may bring systemd itself.
  _lib_has_systemctl || { systemctl=false; mapfile -t units < <(_lib_dsh_units); }
  local dirs=("$_lib_systemd_run/system-preset" "$_lib_systemd_run/user-preset") files=() file
  for file in "${dirs[@]}"; do files+=("$file/$_lib_preset_name"); done
  local add="mkdir -p ${dirs[*]}" remove="rm -f ${files[*]}; rmdir ${dirs[*]} 2>/dev/null; true"
  for file in "${files[@]}"; do add+=" && echo 'disable *' > $file"; done
  run_root env DEBIAN_FRONTEND=noninteractive CUPS_SERVER="$_lib_no_cups_server" \
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 \
    -o "DPkg::Pre-Invoke::=$add" -o "DPkg::Post-Invoke::=$remove" "${missing[@]}" ||
    status=$?
  # Also when dpkg failed and apt ran no Post-Invoke.
  run_root sh -c "$remove"
  "$systemctl" || _lib_disable_new_units "${units[@]}"
  return "$status"
}

# Runs Debian's Python with the arguments: the one whose modules come from Debian's packages
# (pytest, fontTools, the X tools' bindings), as the build finds it (cmake/DebianPython.cmake).
debian_python() {
  /usr/bin/python3 "$@"
}

# Exports RINGCORE_QT_WINDOWS, the prefix of the Windows Qt that the windows preset builds
# against: the last line of packaging/windows/build-qt, which builds that Qt into its cache the
# first time (and waits while another run builds it) and then finds it there at once.
export_windows_qt() {
  local prefix
  prefix=$("$_lib_root/packaging/windows/build-qt" | tail -n1)
  if [ ! -d "$prefix" ]; then
    echo "packaging/windows/build-qt printed no Qt prefix as its last line, but '$prefix'" >&2
    return 1
  fi
  export RINGCORE_QT_WINDOWS=$prefix
}
