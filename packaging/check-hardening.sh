#!/usr/bin/env bash
# Checks that the program is built as Debian builds its packages (cmake/Hardening.cmake):
# hardening-check (devscripts) on the installed binary answers yes to every line, but for three
# answers that no binary of this program on Debian 12 can change, each checked another way:
#
# - Fortify Source functions, "no, only unprotected functions found!": accepted when the only
#   such functions are memcpy, memmove and memset. libstdc++ calls them as compiler built-ins
#   (std::string, std::vector, std::fill), which bypass glibc's checked wrappers whatever
#   _FORTIFY_SOURCE says. Any other checkable function called unchecked fails.
# - Stack clash protection, "unknown": GCC probes only stack frames over 4 KiB or of variable
#   size, and the program has none, so there is no probe to find. Every compilation unit of the
#   unstripped build binary must then name -fstack-clash-protection in its debug information.
# - Control flow integrity, "no": accepted while the C library the program loads carries no CET
#   mark. The linker marks a program only when every object it links is marked, and Debian 12's
#   C start files (crt1.o, crti.o) are not; the loader enables CET only when every object it
#   loads is marked, libc.so.6 included, and Debian 12's is not. The compilation units must name
#   -fcf-protection, so that the program's own code is ready for where CET does apply.
#
# Usage: check-hardening.sh INSTALLED_BINARY BUILD_BINARY
#   BUILD_BINARY  the same program before packaging strips it, with its debug information
set -euo pipefail
shopt -s inherit_errexit

installed=${1:?usage: check-hardening.sh INSTALLED_BINARY BUILD_BINARY}
built=${2:?usage: check-hardening.sh INSTALLED_BINARY BUILD_BINARY}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v hardening-check >/dev/null || fail "no hardening-check (.ci/install-deps test)"

# Exits non-zero on any "no"; each line is judged below.
report=$(hardening-check --verbose "$installed") || true
echo "$report"

x86=false
case $(uname -m) in x86_64 | i?86) x86=true ;; esac
lines=0
unprotected=()
needs_flags=false
while IFS= read -r line; do
  case $line in
    $'\tunprotected: '*) unprotected+=("${line#*: }") ;;
    $'\t'*) ;;
    ' '*': '*)
      lines=$((lines + 1))
      case $line in
        *': yes'*) ;;
        ' Fortify Source functions: no, only unprotected functions found!') ;;
        ' Stack clash protection: unknown, no -fstack-clash-protection instructions found')
          needs_flags=true ;;
        ' Control flow integrity: no, not found!')
          libc=$(ldd "$installed" | awk '$1 == "libc.so.6" { print $3 }')
          [ -n "$libc" ] || fail "ldd finds no libc.so.6 for $installed"
          if readelf --notes "$libc" | grep -q 'x86 feature: IBT, SHSTK'; then
            fail "$libc is marked for CET, $installed is not"
          fi
          needs_flags=true ;;
        *) fail "hardening-check:$line" ;;
      esac ;;
  esac
done <<<"$report"
[ "$lines" -ge 7 ] || fail "hardening-check answered $lines questions, not the 7 expected"
for name in "${unprotected[@]}"; do
  case $name in
    memcpy | memmove | memset) ;;
    *) fail "$name is called without _FORTIFY_SOURCE's check" ;;
  esac
done

if $needs_flags; then
  producers=$(readelf --debug-dump=info "$built" | grep DW_AT_producer) ||
    fail "$built has no debug information that names its compiler options"
  required=(-fstack-protector-strong -fstack-clash-protection)
  if $x86; then
    required+=(-fcf-protection)
  fi
  units=0
  while IFS= read -r producer; do
    units=$((units + 1))
    for option in "${required[@]}"; do
      [[ " $producer " == *" $option"[=\ ]* ]] || fail "a unit is built without $option: $producer"
    done
  done <<<"$producers"
  echo "all $units compilation units of $built name ${required[*]}"
fi
echo "hardening check passed"
