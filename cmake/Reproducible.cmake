# The same sources give the same objects wherever they are built: the compiler writes the
# source and build folders into debug information and __FILE__, and those bytes reach the
# stripped program through its build id, a hash of the whole linked file. Mapped to fixed
# names, two clones in different folders build alike. A property of the build tree rather
# than of a target, so it holds for every object of it, moc's and rcc's output included. The
# build folder comes last: GCC takes the last matching map, and a preset's folder lies inside
# the source folder. Without a trailing slash, as the compiler's working folder (the build
# folder itself, DW_AT_comp_dir) must match too.
if(NOT MSVC)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
endif()

# Every package CPack makes (packaging/, packaging/windows/) gets fixed file times and modes
# before it is packed. Its time without SOURCE_DATE_EPOCH: noon UTC of the release date.
execute_process(
  COMMAND date --utc --date "${RINGCORE_RELEASE_DATE} 12:00" +%s
  OUTPUT_VARIABLE CPACK_RINGCORE_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/release/staging-tree.cmake)
