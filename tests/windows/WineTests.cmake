# The tests of a cross build for Windows. GoogleTest is built for Windows from Debian's source
# (package googletest) as part of this build. Every test program runs under wine through the
# driver's wine_run (tests/driver/ringcore_driver/wine_run.py), with a wine prefix and an X
# server of its own under the build directory, and with the folders of Qt and the MinGW-w64
# runtime on wine's DLL path.
set(RINGCORE_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's source, built for the Windows tests")
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${RINGCORE_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)

set(wine_run ${CMAKE_COMMAND} -E env PYTHONPATH=${RINGCORE_DRIVER_DIR}
    ${RINGCORE_PYTHON3} -B -m ringcore_driver.wine_run --state ${CMAKE_BINARY_DIR}/wine)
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
  # What Windows says of a window (its frame, its close box, a message box's texts), for the
  # installer's end-to-end test: a tool of the test, neither installed nor shipped.
  enable_language(C)
  add_executable(window_info ${CMAKE_CURRENT_LIST_DIR}/window_info.c)
  target_compile_options(window_info PRIVATE -municode)
  target_link_options(window_info PRIVATE -municode)
  target_link_libraries(window_info PRIVATE ringcore_warnings version)

  # The wine session of the runner above under many programs that start and end at once,
  # with stand-ins for wine's tools: no wine needed.
  ringcore_add_driver_suite(wine_session SUITE test_wine_run.py LABELS windows TIMEOUT 180)
  # The installer test's typing of the worked example, against lost clicks: no wine needed.
  ringcore_add_driver_suite(windows_adapter SUITE test_windows_adapter.py LABELS windows
                            TIMEOUT 60)

  # The installed folder's PE files, read on the host: no wine needed.
  ringcore_add_driver_suite(pe_flags SUITE test_pe_flags.py LABELS windows TIMEOUT 120
    ARGS --build-dir ${CMAKE_BINARY_DIR} --objdump ${CMAKE_OBJDUMP}
         --program $<TARGET_FILE:ringcore>)

  # The installer and the installed program in a fresh wine prefix (as root: the private
  # CUPS queue's cups-pdf backend needs it). It needs the packages of `cpack --preset
  # windows`, as tests/windows/run makes them; the other tests do not wait for it.
  set(package ${RINGCORE_WINDOWS_PACKAGES_DIR}/${RINGCORE_WINDOWS_PACKAGE_FILE_NAME})
  ringcore_add_driver_suite(installer SUITE test_installer.py LABELS windows installer
    TIMEOUT 1200
    ARGS --installer ${package}.exe --zip ${package}.zip
         --window-info $<TARGET_FILE:window_info>
         --nsis-template ${PROJECT_SOURCE_DIR}/packaging/windows/NSIS.template.in
         --build-dir ${CMAKE_BINARY_DIR} --command ${RINGCORE_COMMAND} --app-id ${RINGCORE_APP_ID})

  # --batch under wine: the same bytes as the build machine's engine gives.
  set(batch_dll_dirs)
  foreach(dir IN LISTS RINGCORE_WINDOWS_DLL_DIRS)
    list(APPEND batch_dll_dirs --dll-dir ${dir})
  endforeach()
  ringcore_add_driver_suite(batch_wine SUITE test_batch.py LABELS windows TIMEOUT 900
    ARGS --program $<TARGET_FILE:ringcore> --wine-state ${CMAKE_BINARY_DIR}/wine
         ${batch_dll_dirs} --native ${RINGCORE_HOST_BATCH_BYTES})
  set_tests_properties(batch_wine PROPERTIES RESOURCE_LOCK wine_desktop)

  # The deployment of the Windows folder in a French locale, and broken on purpose.
  ringcore_add_driver_suite(deploy SUITE test_deploy.py LABELS windows TIMEOUT 300
                            ARGS --build-dir ${CMAKE_BINARY_DIR})
endif()
