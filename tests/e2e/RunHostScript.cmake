# Runs one host script against the program on a fresh data folder:
#   cmake -DPROGRAM=<plumvale> -DSCRIPT=<file.plv> -DDATA=<folder> -P RunHostScript.cmake
# The folder is emptied first, so every run starts as a fresh install.
foreach(var PROGRAM SCRIPT DATA)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunHostScript: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND "${PROGRAM}" --data "${DATA}" --seed 1 --clock "2026-01-05 09:00:00" --script "${SCRIPT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (exit status ${status}); the engine log is ${DATA}/log.txt")
endif()
