# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 GCC (g++-mingw-w64-x86-64-posix).
# Used both to build Qt (packaging/windows/build-qt) and, by the windows preset, to build the
# program against that Qt, whose prefix build-qt prints last: export_windows_qt of .ci/lib.sh
# puts it into RINGCORE_QT_WINDOWS, which the preset reads (packaging/windows/build).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RINGCORE_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix-thread flavour, not win32: its libstdc++ has std::thread, std::mutex and
# std::jthread, which C++20 code and Qt need. The program then ships libwinpthread-1.dll.
set(CMAKE_C_COMPILER ${RINGCORE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RINGCORE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RINGCORE_MINGW_TRIPLE}-windres)

# Windows headers and import libraries; nothing of the Linux host may leak into the target.
set(CMAKE_FIND_ROOT_PATH /usr/${RINGCORE_MINGW_TRIPLE})
# A prefix given through CMAKE_PREFIX_PATH (the cross-built Qt) sits outside that root. A root
# path is searched as it is rather than rerooted, so each such prefix becomes a root as well.
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
endforeach()
if(DEFINED ENV{CMAKE_PREFIX_PATH})
  string(REPLACE ":" ";" env_prefixes "$ENV{CMAKE_PREFIX_PATH}")
  foreach(prefix IN LISTS env_prefixes)
    list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
  endforeach()
endif()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)

# Build tools (moc, rcc, uic of the host Qt, windres) run on the host; libraries, headers and
# CMake packages must be Windows ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
