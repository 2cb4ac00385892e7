# The tests of a cross build for Windows. GoogleTest is built for Windows from Debian's source
# (package googletest) as part of this build. Every test program runs under wine through
# wine-run, with a wine prefix and an X server of its own under the build directory, and with
# the folders of Qt and the MinGW-w64 runtime on wine's DLL path.
set(RINGCORE_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's source, built for the Windows tests")
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${RINGCORE_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)

set(wine_run ${CMAKE_CURRENT_LIST_DIR}/wine-run --state ${CMAKE_BINARY_DIR}/wine)
foreach(dir IN LISTS RINGCORE_WINDOWS_DLL_DIRS)
  list(APPEND wine_run --dll-dir ${dir})
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run} --)
# The test cases are listed when ctest starts, not after each link: the build needs no wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

if(RINGCORE_BUILD_APP)
  # The facts for the installer's end-to-end test, which runs on this machine.
  include(${PROJECT_SOURCE_DIR}/tests/facts/HostBuild.cmake)

  # The test programs load Qt from its prefix, where Qt looks for its plugins too, and Qt's
  # Chinese texts (the advice box's 确定) from the host's copy, which the installed program
  # carries beside it. Wine shows the host's root as drive Z:. Qt reads qt.conf beside the
  # program, and Qt's project set-up puts every program of a Windows build into one folder.
  set(program_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  if(NOT program_dir)
    set(program_dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(CONFIGURE OUTPUT ${program_dir}/qt.conf
       CONTENT "[Paths]
Prefix=Z:${QT6_INSTALL_PREFIX}
Translations=Z:${RINGCORE_QT_TRANSLATIONS_DIR}
")
endif()

if(RINGCORE_BUILD_APP)
  # The installed folder's PE files, read on the host: no wine needed.
  add_test(NAME pe_flags
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pe_flags.sh ${CMAKE_BINARY_DIR} ${CMAKE_OBJDUMP}
                   $<TARGET_FILE_NAME:ringcore>)
  set_tests_properties(pe_flags PROPERTIES TIMEOUT 120)

  # The deployment of the Windows folder in a French locale, and broken on purpose.
  include(${PROJECT_SOURCE_DIR}/tests/driver/DriverSuite.cmake)
  ringcore_add_driver_suite(deploy SUITE test_deploy.py TIMEOUT 300
                            ARGS --build-dir ${CMAKE_BINARY_DIR})
endif()
