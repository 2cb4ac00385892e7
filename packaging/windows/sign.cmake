# CPack runs this before it packs (CPACK_PRE_BUILD_SCRIPTS). Given a certificate, it signs the
# program in the folder that the installer and the zip pack, and writes sign.nsh, which the
# installer's script includes, with the commands that sign the uninstaller as makensis makes
# it and the installer once it is written. Without one, sign.nsh is empty and nothing changes:
# the release stays byte for byte the same from run to run.
#
# The publisher names the files in the environment of cpack (packaging/release/build passes it on):
#   RINGCORE_SIGN_CERT           the certificate chain, PEM or DER (-certs of osslsigncode)
#   RINGCORE_SIGN_KEY            its private key, PEM or DER
#   RINGCORE_SIGN_PASSWORD_FILE  optional: the key's password, in a file of its own
# The signing time is SOURCE_DATE_EPOCH when that is set, so that a signed release is the
# same on every run with the same certificate.
set(sign_nsh "${CPACK_TOPLEVEL_DIRECTORY}/sign.nsh")
set(cert "$ENV{RINGCORE_SIGN_CERT}")
set(key "$ENV{RINGCORE_SIGN_KEY}")
if(cert STREQUAL "" AND key STREQUAL "")
  file(WRITE "${sign_nsh}" "")
  return()
endif()
foreach(file IN ITEMS "${cert}" "${key}" "$ENV{RINGCORE_SIGN_PASSWORD_FILE}")
  if(NOT file STREQUAL "" AND NOT EXISTS "${file}")
    message(FATAL_ERROR "sign.cmake: no file ${file} (RINGCORE_SIGN_CERT, RINGCORE_SIGN_KEY, "
                        "RINGCORE_SIGN_PASSWORD_FILE)")
  endif()
endforeach()
if(cert STREQUAL "" OR key STREQUAL "")
  message(FATAL_ERROR "sign.cmake: RINGCORE_SIGN_CERT and RINGCORE_SIGN_KEY go together")
endif()
find_program(osslsigncode osslsigncode REQUIRED)
set(sign_options -certs "${cert}" -key "${key}" -h sha256 -n "${CPACK_NSIS_PACKAGE_NAME}")
if(NOT "$ENV{RINGCORE_SIGN_PASSWORD_FILE}" STREQUAL "")
  list(APPEND sign_options -readpass "$ENV{RINGCORE_SIGN_PASSWORD_FILE}")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  list(APPEND sign_options -time "$ENV{SOURCE_DATE_EPOCH}")
endif()

file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${osslsigncode}" sign ${sign_options} -in "${program}"
                          -out "${program}.signed"
                  COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
  file(RENAME "${program}.signed" "${program}")
endforeach()

# makensis runs a finalize command through the shell, %1 the file it has written, and fails
# the build when it ends other than with 0. The options go into a script of their own: makensis
# hands a command to the shell in its locale, which need not hold the package's non-ASCII name.
set(sign_script "${CPACK_TOPLEVEL_DIRECTORY}/sign-file")
set(command "'${osslsigncode}' sign")
foreach(option IN LISTS sign_options)
  string(REPLACE "'" "'\\''" option "${option}")
  string(APPEND command " '${option}'")
endforeach()
file(WRITE "${sign_script}" "#!/bin/sh
set -eu
${command} -in \"$1\" -out \"$1.signed\"
mv -- \"$1.signed\" \"$1\"
")
file(CHMOD "${sign_script}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE "${sign_nsh}" "!uninstfinalize `\"${sign_script}\" \"%1\"` = 0
!finalize `\"${sign_script}\" \"%1\"` = 0
")
