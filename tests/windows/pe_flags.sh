#!/usr/bin/env bash
# Installs the Windows build as it ships (`cmake --install`, the folder that the installer and
# the zip pack) and checks every .exe and .dll in it: each has ASLR with high entropy
# (DYNAMIC_BASE, HIGH_ENTROPY_VA) and DEP (NX_COMPAT), and the program has a stack protector,
# whose guard and failure handler it imports from libssp-0.dll, shipped beside it.
#
# Usage: pe_flags.sh BUILD_DIR OBJDUMP PROGRAM
#   OBJDUMP  the target's objdump (x86_64-w64-mingw32-objdump)
#   PROGRAM  the program's file name in the installed folder
set -euo pipefail

build=${1:?usage: pe_flags.sh BUILD_DIR OBJDUMP PROGRAM}
objdump=${2:?usage: pe_flags.sh BUILD_DIR OBJDUMP PROGRAM}
program=${3:?usage: pe_flags.sh BUILD_DIR OBJDUMP PROGRAM}
# IMAGE_DLLCHARACTERISTICS_* of the PE optional header.
declare -A required=([HIGH_ENTROPY_VA]=0x20 [DYNAMIC_BASE]=0x40 [NX_COMPAT]=0x100)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/install" >/dev/null
cd "$work/install"

mapfile -t files < <(find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
[ ${#files[@]} -gt 0 ] || fail "the installed folder holds no .exe or .dll"
[ -f "$program" ] || fail "$program is not installed"
bad=0
for file in "${files[@]}"; do
  value=$("$objdump" -p "$file" | awk '$1 == "DllCharacteristics" && !seen++ { print $2 }')
  [ -n "$value" ] || fail "$file: objdump shows no DllCharacteristics"
  missing=()
  for flag in "${!required[@]}"; do
    (((0x$value & required[$flag]) != 0)) || missing+=("$flag")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: ${file#./} (DllCharacteristics $value) lacks ${missing[*]}" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ] || exit 1
echo "${#files[@]} files have ${!required[*]}"

# The import table lists each DLL ("DLL Name: ...") and below it the names taken from it.
imports=$("$objdump" -p "$program" | awk '
  /DLL Name:/ { dll = tolower($3) }
  dll != "" && $NF ~ /^__stack_chk_(fail|guard)$/ { print dll, $NF }')
for symbol in __stack_chk_fail __stack_chk_guard; do
  grep -qx "libssp-0.dll $symbol" <<<"$imports" ||
    fail "$program imports no $symbol from libssp-0.dll: it has no stack protector"
done
[ -n "$(find . -maxdepth 1 -iname libssp-0.dll)" ] ||
  fail "libssp-0.dll, which $program loads, is not installed beside it"
echo "$program has a stack protector (libssp-0.dll)"
