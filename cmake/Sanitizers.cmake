# Build-wide instrumentation. Included before any target is defined, so the engine, the
# window, the tests and the fuzzers are all compiled alike; a library built without the
# instrumentation would hide its faults from the checks. RINGCORE_SANITIZE and
# RINGCORE_BUILD_FUZZERS are options of the top level.
if(RINGCORE_SANITIZE OR RINGCORE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "The sanitizer and fuzz builds need GCC or Clang")
  endif()
  # The first report ends the process, so a test that triggers one fails; frame pointers
  # keep the reported stacks whole.
  set(RINGCORE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
  if(RINGCORE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "RINGCORE_BUILD_FUZZERS needs -DCMAKE_CXX_COMPILER=clang++ (libFuzzer)")
    endif()
    # Coverage feedback from all code; only the fuzz executables link libFuzzer itself.
    list(APPEND RINGCORE_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${RINGCORE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
