# ringcore_hardening: what the program and its libraries link PRIVATE to be built as Debian
# builds its packages (dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all): a strong
# stack protector, fortified C library calls, stack-clash protection, control-flow protection
# (x86), PIE, read-only relocations and immediate binding. On Windows (MinGW-w64) the stack
# protector from MinGW-w64's libssp, and ASLR with high entropy and DEP, which
# tests/driver/test_pe_flags.py checks on every installed file; _FORTIFY_SOURCE is set there
# too, but the program calls no function that MinGW-w64 checks (docs/hardening.md).
#
# None of these changes a floating-point result: they add checks around stack frames, calls
# and buffer sizes, and leave -ffp-contract=off (ringcore_exact_arithmetic) as it is.
#
# Empty in the sanitizer and fuzz builds: ASan replaces the C library's string functions, which
# the fortified ones would bypass, and instruments the stack itself.
add_library(ringcore_hardening INTERFACE)

if(RINGCORE_SANITIZE OR RINGCORE_BUILD_FUZZERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()
# WebAssembly keeps the call stack's return addresses out of linear memory and has no
# ELF to harden: the flags below mean nothing there, and wasm-ld refuses the -z ones.
if(RINGCORE_WASM)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# _FORTIFY_SOURCE needs optimisation (glibc warns without it), so Debug builds go without. A
# level set by the compiler or the environment's CPPFLAGS gives way to this one; as options,
# not definitions, so that the -U comes before the -D on the command line.
set(fortify "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_compile_options(ringcore_hardening INTERFACE
  -fstack-protector-strong "${fortify}" -Wformat -Werror=format-security)

if(WIN32)
  # At link time the option adds libssp, which holds the stack protector's guard (the program
  # then ships libssp-0.dll). Windows probes every stack page
  # itself (___chkstk_ms), so stack-clash protection has nothing to add there.
  target_link_options(ringcore_hardening INTERFACE
    -fstack-protector-strong -Wl,--dynamicbase,--high-entropy-va,--nxcompat)
  return()
endif()

check_cxx_compiler_flag(-fstack-clash-protection RINGCORE_HAVE_STACK_CLASH_PROTECTION)
if(RINGCORE_HAVE_STACK_CLASH_PROTECTION)
  target_compile_options(ringcore_hardening INTERFACE -fstack-clash-protection)
endif()
# Intel CET: indirect branches land only on marked targets, returns only where they came from.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  check_cxx_compiler_flag(-fcf-protection RINGCORE_HAVE_CF_PROTECTION)
  if(RINGCORE_HAVE_CF_PROTECTION)
    target_compile_options(ringcore_hardening INTERFACE -fcf-protection)
  endif()
endif()
target_compile_options(ringcore_hardening INTERFACE -Wdate-time)
target_link_options(ringcore_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
# PIE whatever the compiler's default: a consumer of this target gets POSITION_INDEPENDENT_CODE,
# which links its executables with -pie once the linker is known to take it. Qt's own -fPIC,
# which Qt's headers demand, still comes after CMake's -fPIE and wins on the command line.
check_pie_supported(LANGUAGES CXX)
set_target_properties(ringcore_hardening PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)
