# Included by a cross build: builds write_facts for the build machine, with its compiler and
# its Qt (qt6-base-dev), and writes the facts into tests/facts/facts.json of this build,
# where the installer's end-to-end test reads them.
include(ExternalProject)
set(RINGCORE_FACTS_FILE ${PROJECT_BINARY_DIR}/tests/facts/facts.json)
ExternalProject_Add(facts_host
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/tests/facts/host
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DRINGCORE_FACTS_FILE=${RINGCORE_FACTS_FILE}
    -DRINGCORE_VERSION=${PROJECT_VERSION}
  INSTALL_COMMAND ""
  # The window's tables and the engine are its sources: the host build decides whether
  # anything changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${RINGCORE_FACTS_FILE})
# The batch's bytes on the build machine (tests/facts/batch_bytes.cpp).
set(RINGCORE_HOST_BATCH_BYTES ${PROJECT_BINARY_DIR}/tests/facts/host/batch_bytes)
