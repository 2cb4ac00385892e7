# RINGCORE_WINDOWS_DLL_DIRS: the folders holding the DLLs that a program of this build loads on
# Windows, Qt's and those of the compiler's runtime (libstdc++, libgcc, winpthreads), which
# MinGW-w64 keeps among its link libraries. The tests run under wine with these folders on the
# DLL search path; the installed program gets copies of the DLLs it loads (packaging/windows).
set(RINGCORE_WINDOWS_DLL_DIRS)
if(QT6_INSTALL_PREFIX)
  list(APPEND RINGCORE_WINDOWS_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In the C locale: GCC translates the "libraries:" that the line is found by.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_CXX_COMPILER} -print-search-dirs
    OUTPUT_VARIABLE search_dirs
    COMMAND_ERROR_IS_FATAL ANY)
  # "libraries: =dir:dir:...", the "=" standing for the (empty) sysroot.
  if(NOT search_dirs MATCHES "(^|\n)libraries: =?([^\n]*)")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} -print-search-dirs names no library folders")
  endif()
  string(REPLACE ":" ";" library_dirs "${CMAKE_MATCH_2}")
  foreach(dir IN LISTS library_dirs)
    if(IS_DIRECTORY "${dir}")
      file(REAL_PATH "${dir}" dir)
      list(APPEND RINGCORE_WINDOWS_DLL_DIRS "${dir}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES RINGCORE_WINDOWS_DLL_DIRS)

# Qt's Chinese texts (the message box's 确定), which are the same on every platform: the host's
# copy (package qt6-translations-l10n).
if(RINGCORE_BUILD_APP)
  find_path(RINGCORE_QT_TRANSLATIONS_DIR qtbase_zh_CN.qm
            PATHS /usr/share/qt6/translations
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
            DOC "Folder of qtbase_zh_CN.qm, Qt's Chinese texts")
endif()
