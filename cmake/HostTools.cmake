# The start of a stand-alone build of tools for the build machine, never shipped: the facts
# writer's of a cross build (tests/facts/HostBuild.cmake) and the page's (web/host/). Included
# after project(); the build that starts this one passes the version on as RINGCORE_VERSION.
# Sets ringcore_root and takes the top level's names and settings from the same files; the
# including file finds its Qt and adds the folders its tools are built from.
if(NOT RINGCORE_VERSION)
  message(FATAL_ERROR "RINGCORE_VERSION is not set: a stand-alone build of the build machine's "
                      "tools is started by the project's build, which passes it")
endif()
set(PROJECT_VERSION ${RINGCORE_VERSION})
get_filename_component(ringcore_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${ringcore_root}/cmake/Identity.cmake)
include(${ringcore_root}/cmake/BuildSettings.cmake)
include(${ringcore_root}/cmake/GeneratedFiles.cmake)
include(${ringcore_root}/cmake/QtToolRuntime.cmake)
add_library(ringcore_hardening INTERFACE)
