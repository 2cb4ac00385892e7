# CPack runs this on the packages it has made (CPACK_POST_BUILD_SCRIPTS): the zip gets its
# entries in sorted order with one time, as packaging/windows/sorted_zip.py describes.
include(${CMAKE_CURRENT_LIST_DIR}/../release/package-epoch.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(
      COMMAND "${CPACK_RINGCORE_PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/sorted_zip.py" "${package}"
              "${package_epoch}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
