# The core tests of the WebAssembly build: GoogleTest built for wasm32-wasi from Debian's
# source (package googletest), without exceptions and threads, which WASI lacks; every
# test program runs under Debian's Node.js (web/run-wasi.mjs).
set(RINGCORE_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's source, built for the WebAssembly tests")
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON)
add_subdirectory(${RINGCORE_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)
# GoogleTest's own flags ask for exceptions, and its output capture for dup(), which WASI
# has not.
foreach(target IN ITEMS gtest gtest_main)
  target_compile_options(${target} PRIVATE -fno-exceptions)
  target_compile_definitions(${target} PUBLIC GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
endforeach()
find_program(RINGCORE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RINGCORE_NODE} --no-warnings
    ${PROJECT_SOURCE_DIR}/web/run-wasi.mjs)
# The test cases are listed when ctest starts, not after each link.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
