# Runs one host script against the program on a fresh data folder:
#   cmake -DPROGRAM=<plumvale> -DSCRIPT=<file.plv> -DDATA=<folder> [-DREADME=<README.md>] [-DMEDIATION=<network>]
#         -P RunHostScript.cmake
# The folder is emptied first, so every run starts as a fresh install. A <name>.sdk.json next to
# the script is passed as the simulated SDKs' file, and the words of a <name>.args file are added to
# the command line (such as "--scene PartyPickers"). A script whose first line is
# "# tests/e2e/<name>.plv" is printed in the README: the block that starts with that line must be
# the script itself.
foreach(var PROGRAM SCRIPT DATA)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunHostScript: ${var} is not set")
  endif()
endforeach()
get_filename_component(script_dir "${SCRIPT}" DIRECTORY)
get_filename_component(script_name "${SCRIPT}" NAME_WE)

if(DEFINED README)
  file(READ "${README}" readme)
  file(READ "${SCRIPT}" script_text)
  set(heading "# tests/e2e/${script_name}.plv\n")
  string(FIND "${script_text}" "${heading}" own)
  string(FIND "${readme}" "\n${heading}" at)
  if(own EQUAL 0 AND at LESS 0)
    message(FATAL_ERROR "${README} does not print ${script_name}.plv, whose first line says it does")
  endif()
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${readme}" ${at} -1 printed)
    string(FIND "${printed}" "```" end)
    if(end LESS 0)
      message(FATAL_ERROR "${README}: the block of ${heading} is not closed")
    endif()
    string(SUBSTRING "${printed}" 0 ${end} printed)
    if(NOT printed STREQUAL script_text)
      message(FATAL_ERROR "${README} prints ${script_name}.plv otherwise than ${SCRIPT} holds it; keep them the same")
    endif()
  endif()
endif()

set(sdk_args)
if(EXISTS "${script_dir}/${script_name}.sdk.json")
  set(sdk_args --sdk "${script_dir}/${script_name}.sdk.json")
endif()
# -DMEDIATION=<network> runs the script with the "settings" section's MEDIATION set to it, over
# the script's own SDK file; "if sdk settings MEDIATION <network>" blocks tell the two runs apart.
if(DEFINED MEDIATION)
  set(sdk_text "{}")
  if(EXISTS "${script_dir}/${script_name}.sdk.json")
    file(READ "${script_dir}/${script_name}.sdk.json" sdk_text)
  endif()
  string(JSON settings_type ERROR_VARIABLE no_settings TYPE "${sdk_text}" settings)
  if(no_settings)
    string(JSON sdk_text SET "${sdk_text}" settings "{}")
  endif()
  string(JSON sdk_text SET "${sdk_text}" settings MEDIATION "\"${MEDIATION}\"")
  set(merged "${DATA}.sdk.json")
  file(WRITE "${merged}" "${sdk_text}")
  set(sdk_args --sdk "${merged}")
endif()
set(extra_args)
if(EXISTS "${script_dir}/${script_name}.args")
  file(READ "${script_dir}/${script_name}.args" extra_text)
  string(STRIP "${extra_text}" extra_text)
  separate_arguments(extra_args UNIX_COMMAND "${extra_text}")
endif()
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND "${PROGRAM}" --data "${DATA}" --seed 1 --clock "2026-01-05 09:00:00" ${sdk_args} ${extra_args} --script "${SCRIPT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (exit status ${status}); the engine log is ${DATA}/log.txt")
endif()
