# Files that the build makes, written so that every generator builds them: one target owns each
# file that a custom command makes (a second target naming it would get a copy of the rule, and
# Unix Makefiles runs the copies at once), and a file that names a configuration's binary is
# written for each configuration.

# ringcore_resources_own_their_files(TARGET): after the last qt_add_resources of TARGET. Qt lists
# every file of a target's resources in a target of its own for IDEs, <TARGET>_other_files,
# which would own a generated one (a compiled catalogue, a font subset) beside the resources'
# target; emptied, it leaves the resources' target the one owner.
function(ringcore_resources_own_their_files target)
  if(TARGET ${target}_other_files)
    set_property(TARGET ${target}_other_files PROPERTY SOURCES "")
  endif()
endfunction()

# ringcore_generate_per_configuration(FOLDER NAME CONTENT): writes FOLDER/NAME at generate time,
# with CONTENT's generator expressions evaluated, as file(GENERATE) does. A generator that makes
# several configurations from one tree (Ninja Multi-Config) gets FOLDER/<Config>/NAME for each
# of them, a single-configuration build (every preset) the one FOLDER/NAME that its scripts
# read.
function(ringcore_generate_per_configuration folder name content)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    string(APPEND folder "/$<CONFIG>")
  endif()
  file(GENERATE OUTPUT "${folder}/${name}" CONTENT "${content}")
endfunction()
