# ringcore_add_driver_suite(NAME SUITE FILE [LABELS ...] [TIMEOUT S] [ARGS ...]): one ctest
# test that runs one suite file of the driver with Debian's pytest (RINGCORE_PYTHON3), given
# the facts file and ARGS. A run whose every test was skipped exits with 77: ctest reports it
# as skipped. A failed test leaves its pictures and logs in the test's folder of the build, and
# pytest's temporary folders stay in its tmp/ until the next run.
set(RINGCORE_DRIVER_DIR ${CMAKE_CURRENT_LIST_DIR})

function(ringcore_add_driver_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUITE;TIMEOUT" "LABELS;ARGS")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/${name})
  # pytest makes its --basetemp in a folder that exists.
  file(MAKE_DIRECTORY ${artifacts})
  add_test(NAME ${name}
    COMMAND ${RINGCORE_PYTHON3} -m pytest -c ${RINGCORE_DRIVER_DIR}/pytest.ini
            --rootdir ${RINGCORE_DRIVER_DIR} ${RINGCORE_DRIVER_DIR}/${arg_SUITE}
            --facts ${RINGCORE_FACTS_FILE} --artifacts ${artifacts} --basetemp ${artifacts}/tmp
            ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT ${arg_TIMEOUT} LABELS "driver;${arg_LABELS}"
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
endfunction()
