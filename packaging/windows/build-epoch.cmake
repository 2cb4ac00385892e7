# CPack's project configuration, read for each generator before it installs anything: the
# time of the build (RINGCORE_BUILD_EPOCH, cmake/Reproducible.cmake) for whatever cpack runs,
# unless its caller set one. strip writes SOURCE_DATE_EPOCH into each PE file it strips,
# sign.cmake takes it as the signing time, and the packed files get it.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_RINGCORE_BUILD_EPOCH}")
endif()
