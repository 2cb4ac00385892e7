# The page suite's Firefox bridge (bridge.mjs) in the build folder, with the puppeteer-core
# of package-lock.json that `npm ci` installs beside it from the npm registry: ESM imports
# look for node_modules beside the importing file, not on a search path. npm's cache stays
# in the build folder too. Sets RINGCORE_FIREFOX_BRIDGE, which the target firefox_bridge
# builds.
find_program(RINGCORE_NPM npm REQUIRED)
set(bridge_source ${CMAKE_CURRENT_LIST_DIR})
set(bridge_dir ${CMAKE_CURRENT_BINARY_DIR}/firefox-bridge)
set(RINGCORE_FIREFOX_BRIDGE ${bridge_dir}/bridge.mjs)
add_custom_command(
  OUTPUT ${bridge_dir}/node_modules/.package-lock.json
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bridge_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bridge_source}/package.json
          ${bridge_source}/package-lock.json ${bridge_dir}
  COMMAND ${RINGCORE_NPM} ci --prefix ${bridge_dir} --cache ${bridge_dir}/npm-cache
          --omit=dev --ignore-scripts --no-audit --no-fund --loglevel=error
  DEPENDS ${bridge_source}/package.json ${bridge_source}/package-lock.json
  COMMENT "The Firefox bridge's puppeteer-core (npm ci)"
  VERBATIM)
add_custom_command(
  OUTPUT ${RINGCORE_FIREFOX_BRIDGE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bridge_source}/bridge.mjs ${bridge_dir}
  DEPENDS ${bridge_source}/bridge.mjs ${bridge_dir}/node_modules/.package-lock.json
  VERBATIM)
add_custom_target(firefox_bridge ALL DEPENDS ${RINGCORE_FIREFOX_BRIDGE})
