# CPack runs this on the Debian package it has made (CPACK_POST_BUILD_SCRIPTS): Installed-Size
# as dpkg counts it. CPack adds up the sizes that the file system gives each file and folder,
# and a folder's size is the file system's own (4096 on ext4, less on tmpfs), so the field
# would vary with where the package is built. Counted here as dpkg-gencontrol does (KiB, each
# regular file rounded up, every other entry 1, the top folder too) and packed again with
# dpkg-deb, which sorts the entries and takes their times from SOURCE_DATE_EPOCH.
include(${CMAKE_CURRENT_LIST_DIR}/../release/package-epoch.cmake)
find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${dpkg_deb}" --raw-extract "${package}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  set(kib 1)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK "${tree}/${entry}" OR IS_DIRECTORY "${tree}/${entry}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${tree}/${entry}" size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  set(control "${tree}/DEBIAN/control")
  file(READ "${control}" fields)
  if(NOT fields MATCHES "\nInstalled-Size: [0-9]+\n")
    message(FATAL_ERROR "${package}: its control file has no Installed-Size")
  endif()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" fields
                       "${fields}")
  file(WRITE "${control}" "${fields}")
  execute_process(COMMAND touch -h -d "@${package_epoch}" "${control}" COMMAND_ERROR_IS_FATAL ANY)
  # gzip, as CPack packs: xz's output would depend on whether dpkg-deb runs it in threads.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${package_epoch}"
            "${dpkg_deb}" --root-owner-group -Zgzip -z9 --build "${tree}" "${package}"
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
