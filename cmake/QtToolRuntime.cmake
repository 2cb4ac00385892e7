# How the build runs its own Qt programs (the facts writer, the page's data writer and picture
# renderer): with a runtime folder of their own in the build folder, 0700 as Qt wants it.
# Without XDG_RUNTIME_DIR (as under sudo, in CI, on a server) Qt makes $TMPDIR/runtime-$USER
# and leaves it there.
set(ringcore_tool_runtime ${PROJECT_BINARY_DIR}/tool-runtime)
file(MAKE_DIRECTORY ${ringcore_tool_runtime})
file(CHMOD ${ringcore_tool_runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# The start of a custom command's COMMAND that runs a Qt program.
set(RINGCORE_RUN_QT_TOOL ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${ringcore_tool_runtime})
