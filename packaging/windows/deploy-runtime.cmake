# Run by `cmake --install` (packaging/windows/CMakeLists.txt): copies every DLL that the program
# and the Qt plugins load, and those DLLs load in turn, from the build's DLL folders into the
# top of the installed folder, and strips them. Windows' own DLLs stay out.
#
# RINGCORE_DEPLOY_EXECUTABLE  the program's .exe in the build tree
# RINGCORE_DEPLOY_MODULES     the Qt plugins it loads by name at run time
# RINGCORE_DEPLOY_DLL_DIRS    the folders to take DLLs from, searched in this order
# RINGCORE_DEPLOY_SCRATCH_DIR a folder of the build, in which each install makes a scratch
#                             folder of its own and removes it
# RINGCORE_DEPLOY_OBJDUMP, RINGCORE_DEPLOY_STRIP  the target's binutils
# RINGCORE_DEPLOY_REQUIRED    the files, relative to the installed folder, without which the
#                             program does not start; the deployment fails when one is missing

# file(GET_RUNTIME_DEPENDENCIES) reads the import tables with objdump and looks each DLL up by
# its name in lower case, as Windows ignores case. The host's file system does not, so the
# lookup goes through a folder of links named in lower case to the DLLs of every folder, the
# first folder's winning as in a search. Each install makes that folder anew, under a name of
# its own (mktemp creates it or fails, never reusing one), so that installs of one build that
# run at once (ctest's suites, cpack beside them) never see each other's links.
file(MAKE_DIRECTORY "${RINGCORE_DEPLOY_SCRATCH_DIR}")
execute_process(
  COMMAND mktemp -d "${RINGCORE_DEPLOY_SCRATCH_DIR}/dll-names.XXXXXXXX"
  OUTPUT_VARIABLE names_dir
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
foreach(dir IN LISTS RINGCORE_DEPLOY_DLL_DIRS)
  file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" name)
    if(NOT EXISTS "${names_dir}/${name}")
      file(CREATE_LINK "${dll}" "${names_dir}/${name}" SYMBOLIC)
    endif()
  endforeach()
endforeach()

# CMake finds the imports in objdump's text ("DLL Name: ..."), which objdump translates: in a
# French locale it finds none, and the folder would ship without Qt. objdump runs in the C
# locale, in which gettext also ignores LANGUAGE. Only objdump: this script runs inside cpack,
# whose later tools (makensis, and the signing commands it runs) keep the caller's locale.
set(caller_lc_all "$ENV{LC_ALL}")
set(caller_has_lc_all OFF)
if(DEFINED ENV{LC_ALL})
  set(caller_has_lc_all ON)
endif()
set(ENV{LC_ALL} C)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${RINGCORE_DEPLOY_OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${RINGCORE_DEPLOY_EXECUTABLE}"
  MODULES ${RINGCORE_DEPLOY_MODULES}
  DIRECTORIES "${names_dir}"
  # API sets: names that Windows maps onto its own DLLs, never files.
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(caller_has_lc_all)
  set(ENV{LC_ALL} "${caller_lc_all}")
else()
  unset(ENV{LC_ALL})
endif()

# The DLLs themselves, not the links, so that the scratch folder goes before any check below
# can stop the install.
set(resolved_dlls)
foreach(link IN LISTS resolved)
  file(REAL_PATH "${link}" dll)
  list(APPEND resolved_dlls "${dll}")
endforeach()
file(REMOVE_RECURSE "${names_dir}")

# Every PE imports at least KERNEL32.dll: no import at all means that objdump's output was not
# understood.
if(NOT resolved AND NOT unresolved)
  message(FATAL_ERROR "${RINGCORE_DEPLOY_OBJDUMP} names no DLL that "
                      "${RINGCORE_DEPLOY_EXECUTABLE} imports: its output is not understood")
endif()

# A DLL that no folder holds must be one of Windows' own, and MinGW-w64 has an import library
# for each of those; anything else is missing, and the installed program would not start.
set(missing)
foreach(name IN LISTS unresolved)
  string(REGEX REPLACE "\\.[^.]*$" "" base "${name}")
  set(found FALSE)
  foreach(dir IN LISTS RINGCORE_DEPLOY_DLL_DIRS)
    if(EXISTS "${dir}/lib${base}.a")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "None of the DLL folders (${RINGCORE_DEPLOY_DLL_DIRS}) holds ${missing}, "
                      "which the program loads")
endif()

set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(dll IN LISTS resolved_dlls)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}" TYPE SHARED_LIBRARY FILES "${dll}")
  get_filename_component(name "${dll}" NAME)
  execute_process(COMMAND "${RINGCORE_DEPLOY_STRIP}" "${destination}/${name}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(absent)
foreach(name IN LISTS RINGCORE_DEPLOY_REQUIRED)
  if(NOT EXISTS "${destination}/${name}")
    list(APPEND absent "${name}")
  endif()
endforeach()
if(absent)
  list(JOIN absent ", " absent)
  message(FATAL_ERROR "The installed folder ${destination} lacks ${absent}, without which the "
                      "program does not start")
endif()
