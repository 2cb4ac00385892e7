# The same sources give the same objects wherever they are built: the compiler writes the
# source and build folders into debug information and __FILE__. Mapped to fixed names, two
# clones in different folders build alike, debug information included. A property of the
# build tree rather than of a target, so it holds for every object of it, moc's and rcc's
# output included. The build folder comes last: GCC takes the last matching map, and a
# preset's folder lies inside the source folder. Without a trailing slash, as the compiler's
# working folder (the build folder itself, DW_AT_comp_dir) must match too.
if(NOT MSVC)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
endif()

# ringcore_shipped_build_id(TARGET): the ELF program TARGET gets a build ID that hashes what
# the loader maps of it (cmake/build_id.py) rather than the linker's hash of the whole file,
# whose debug information, which the package's strip drops, holds the system headers' line
# numbers: those change between point releases of libc6-dev and linux-libc-dev that declare
# the same. The linker makes a 20-byte SHA-1 note, which the tool overwrites; the tool fails
# the link when the program has none.
function(ringcore_shipped_build_id target)
  if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return()
  endif()
  target_link_options(${target} PRIVATE LINKER:--build-id=sha1)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${RINGCORE_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/build_id.py $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# Every package CPack makes (packaging/, packaging/windows/) gets fixed file times and modes
# before it is packed. Its time without SOURCE_DATE_EPOCH: noon UTC of the release date.
execute_process(
  COMMAND date --utc --date "${RINGCORE_RELEASE_DATE} 12:00" +%s
  OUTPUT_VARIABLE CPACK_RINGCORE_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/release/staging-tree.cmake)

# The time of this build's sources: SOURCE_DATE_EPOCH when it is set, else the commit's, from
# git or from packaging/release/source-commit in an unpacked source tarball, else the release date's.
# The Windows build links and packs with it (a PE file holds the time it was written, and
# strip writes it again), so that every build of one commit makes one program: the zip's and
# the installer's are the same bytes. Read when the build is configured.
set(RINGCORE_BUILD_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT RINGCORE_BUILD_EPOCH)
  execute_process(
    COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct HEAD
    OUTPUT_VARIABLE RINGCORE_BUILD_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT RINGCORE_BUILD_EPOCH AND EXISTS "${PROJECT_SOURCE_DIR}/packaging/release/source-commit")
  file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/release/source-commit" source_commit LIMIT_COUNT 1)
  if(source_commit MATCHES "^[0-9a-f]+ ([0-9]+)$")
    set(RINGCORE_BUILD_EPOCH "${CMAKE_MATCH_1}")
  endif()
endif()
if(NOT RINGCORE_BUILD_EPOCH)
  set(RINGCORE_BUILD_EPOCH "${CPACK_RINGCORE_RELEASE_EPOCH}")
endif()
if(NOT RINGCORE_BUILD_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the build: SOURCE_DATE_EPOCH or the commit's time is "
                      "\"${RINGCORE_BUILD_EPOCH}\"")
endif()
if(WIN32)
  # ld stamps a PE file with SOURCE_DATE_EPOCH when it is set.
  foreach(language C CXX)
    set(CMAKE_${language}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
                                            SOURCE_DATE_EPOCH=${RINGCORE_BUILD_EPOCH})
  endforeach()
endif()
