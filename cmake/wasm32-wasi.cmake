# Builds the engine for WebAssembly (wasm32-wasi) with Debian's clang-14, lld, wasi-libc and
# libc++ 14 for wasm32 (clang-14 lld-14 wasi-libc libc++-14-dev-wasm32
# libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32, llvm-14), as the web preset does. CMake 3.25
# has no WASI platform: Generic, with the .wasm suffix.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(RINGCORE_WASM ON)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
# wasm-ld links only archives with a symbol index, which GNU ar cannot write for wasm objects:
# LLVM's archiver and ranlib (llvm-14, which clang-14 only recommends). Forced over the cache,
# so that a build folder configured before they were installed takes them too.
foreach(tool IN ITEMS ar ranlib)
  string(TOUPPER "${tool}" variable)
  find_program(ringcore_llvm_${tool} NAMES llvm-${tool}-14 NO_CACHE)
  if(NOT ringcore_llvm_${tool})
    message(FATAL_ERROR "llvm-${tool}-14 not found: the wasm build needs LLVM's archiver "
                        "(Debian: llvm-14, as .ci/install-deps web installs)")
  endif()
  set(CMAKE_${variable} "${ringcore_llvm_${tool}}" CACHE FILEPATH "wasm32 ${tool}" FORCE)
endforeach()
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc and libc++ lie in Debian's usual places under the target's triple.
set(CMAKE_SYSROOT /usr)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# WASI has no exceptions in clang 14 and no threads; lld links, compiler-rt's wasm32
# builtins come from libclang-rt-14-dev-wasm32.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
# The wasm stack has no guard page: an overflow runs into the data below it and corrupts
# memory without a trap. 1 MiB, stated rather than left to lld's 64 KiB default, and the
# stack placed first, so that an overflow runs off the bottom of linear memory and traps.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-z,stack-size=1048576 -Wl,--stack-first")

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
