# The page suite's axe-core (the accessibility checker that the suite loads into the page)
# in the build folder, as package-lock.json pins it, installed by `npm ci` from the npm
# registry with npm's cache in the build folder too. Sets RINGCORE_AXE_SCRIPT, the script
# that the target page_axe installs.
find_program(RINGCORE_NPM npm REQUIRED)
set(axe_source ${CMAKE_CURRENT_LIST_DIR})
set(axe_dir ${CMAKE_CURRENT_BINARY_DIR}/page-axe)
set(RINGCORE_AXE_SCRIPT ${axe_dir}/node_modules/axe-core/axe.min.js)
add_custom_command(
  OUTPUT ${RINGCORE_AXE_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${axe_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${axe_source}/package.json
          ${axe_source}/package-lock.json ${axe_dir}
  COMMAND ${RINGCORE_NPM} ci --prefix ${axe_dir} --cache ${axe_dir}/npm-cache
          --omit=dev --ignore-scripts --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${RINGCORE_AXE_SCRIPT}
  DEPENDS ${axe_source}/package.json ${axe_source}/package-lock.json
  COMMENT "The page suite's axe-core (npm ci)"
  VERBATIM)
add_custom_target(page_axe ALL DEPENDS ${RINGCORE_AXE_SCRIPT})
