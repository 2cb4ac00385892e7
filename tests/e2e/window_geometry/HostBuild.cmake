# Included by a cross build: builds write_window_geometry for the build machine, with its
# compiler and its Qt (qt6-base-dev), and writes the window's geometry into
# tests/e2e/window_geometry.tsv of this build, where the installer's end-to-end test reads it.
include(ExternalProject)
set(RINGCORE_WINDOW_GEOMETRY_FILE ${PROJECT_BINARY_DIR}/tests/e2e/window_geometry.tsv)
ExternalProject_Add(window_geometry_host
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/tests/e2e/window_geometry_host
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DRINGCORE_WINDOW_GEOMETRY_FILE=${RINGCORE_WINDOW_GEOMETRY_FILE}
  INSTALL_COMMAND ""
  # The window's tables are its sources: the host build decides whether anything changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${RINGCORE_WINDOW_GEOMETRY_FILE})
