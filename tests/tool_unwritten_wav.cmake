# Runs a WAV tool (TOOL, named NAME) with its WAV file in a folder that is
# not there (under WORK): it ends with exit code 1, names the file and says
# why on the error stream, and writes nothing. ARGS follow the file's path.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(path "${WORK}/missing/out.wav")
separate_arguments(words UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${TOOL}" "${path}" ${words} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "${NAME}: exit ${code}, not 1\n${out}${err}")
endif()
if(NOT err STREQUAL "The WAV file ${path} cannot be written: No such file or directory\n")
  message(FATAL_ERROR "${NAME}: not the file and its reason on the error stream\nerr: ${err}")
endif()
file(GLOB left LIST_DIRECTORIES true "${WORK}/*" "${WORK}/.*")
if(left)
  message(FATAL_ERROR "${NAME}: wrote ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
