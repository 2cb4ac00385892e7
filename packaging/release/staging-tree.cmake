# CPack runs this on the tree it has installed, before it packs it (CPACK_PRE_BUILD_SCRIPTS of
# the Debian package and of the Windows installer and zip). The packages store each file's
# time and mode: every file and folder gets the time of the commit (SOURCE_DATE_EPOCH), or
# else noon UTC of the release date, and the modes the umask would vary (0755 for folders and
# programs, 0644 for the rest), so that two builds of one commit pack alike.
include(${CMAKE_CURRENT_LIST_DIR}/package-epoch.cmake)
set(tree "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${tree}")
  message(FATAL_ERROR "CPack staged no tree at \"${tree}\"")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${tree}" -exec touch -h -d "@${package_epoch}" {} +
                COMMAND_ERROR_IS_FATAL ANY)
