# The time that the packages give their files, for the scripts CPack runs (staging-tree.cmake,
# windows/sorted-zip.cmake): the commit's (SOURCE_DATE_EPOCH), or else noon UTC of the
# release date (cmake/Reproducible.cmake).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(package_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(package_epoch "${CPACK_RINGCORE_RELEASE_EPOCH}")
endif()
if(NOT package_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time to give the packed files: SOURCE_DATE_EPOCH is "
                      "\"${package_epoch}\"")
endif()
