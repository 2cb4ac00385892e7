# Packs the page's folder into the release's zip, run by the web_zip target (cmake -P):
# its files under one folder NAME, in sorted order with one time and normalised modes, as
# the Windows zip (packaging/windows/sorted_zip.py), so that every build writes the same
# bytes.
#   -DSITE=folder -DZIP=file -DNAME=folder-in-zip -DPYTHON=python3
#   -DSORTED_ZIP=sorted_zip.py -DCPACK_RINGCORE_RELEASE_EPOCH=seconds
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/release/package-epoch.cmake)
get_filename_component(zip_dir ${ZIP} DIRECTORY)
set(staging ${zip_dir}/staging)
file(REMOVE_RECURSE ${staging} ${ZIP})
file(MAKE_DIRECTORY ${staging})
file(COPY ${SITE}/ DESTINATION ${staging}/${NAME})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${NAME}
  WORKING_DIRECTORY ${staging}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${PYTHON} ${SORTED_ZIP} ${ZIP} ${package_epoch}
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${staging})
