# CPack runs this on the tree it has staged for the installer (CPACK_PRE_BUILD_SCRIPTS): the
# uninstaller's Delete and RMDir lines in sorted order, and the list of installed files that the
# installer and the uninstaller check, copy aside and free of their read-only flag
# (CPACK_RINGCORE_INSTALLED_FILES: for each file, its path pushed and ${FUNCTION} called, so
# that a file of another program in the folder never stops them). CPack's NSIS generator would list them in
# the order that the file system returns the names (another on tmpfs than on ext4), and it
# keeps lists that are set already. Every file, then every folder below the top, the deepest
# first: RMDir removes only an empty folder.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
  return()
endif()
set(tree "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
set(folders ${entries})
if(files)
  list(REMOVE_ITEM folders ${files})
endif()
list(SORT files)
list(SORT folders ORDER DESCENDING)

set(delete_files "")
set(installed_files "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND delete_files "  Delete \"$INSTDIR\\${file}\"\n")
  string(APPEND installed_files "  Push \"${file}\"\n  Call \${FUNCTION}\n")
endforeach()
set(delete_folders "")
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND delete_folders "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
set(CPACK_NSIS_DELETE_FILES "${delete_files}")
set(CPACK_NSIS_DELETE_DIRECTORIES "${delete_folders}")
set(CPACK_RINGCORE_INSTALLED_FILES "${installed_files}")
