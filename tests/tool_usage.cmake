# Runs a tool (TOOL, named NAME) the ways a person asks for its usage or
# gets its arguments wrong, each in an empty folder (WORK): --help and -h
# give the usage on the standard output and exit 0, bad use gives it on the
# error stream and exits 2, and neither writes a file. The cases are each
# tool's own: "<exit code> <arguments...>".
if(NAME STREQUAL "song_test_wav")
  set(cases "0 --help" "0 -h" "0 --effect --help" "0 out.wav --help" "2" "2 --effect" "2 --script"
            "2 --bogus" "2 --effect --script out.wav" "2 out.wav 10 extra")
elseif(NAME STREQUAL "chip_test_wav")
  set(cases "0 --help" "0 -h" "0 out.wav --help" "2" "2 --bogus" "2 -x.wav fm"
            "2 out.wav fm extra")
elseif(NAME STREQUAL "busy_run_script")
  set(cases "0 --help" "0 -h" "2 0" "2 -1" "2 x" "2 2x" "2 1 2")
elseif(NAME STREQUAL "whole_game_leg_finder")
  set(cases "0 --help" "0 -h" "0 --write x.txt --help" "2 x" "2 --write" "2 --write --most-frames" "2 --most-frames"
            "2 --most-frames 0" "2 --most-frames 12345678" "2 --most-frames 2x" "2 --most-frames -5")
else()
  message(FATAL_ERROR "no cases for ${NAME}")
endif()

foreach(case IN LISTS cases)
  separate_arguments(words UNIX_COMMAND "${case}")
  list(POP_FRONT words expected)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  execute_process(COMMAND "${TOOL}" ${words} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code STREQUAL expected)
    message(FATAL_ERROR "${NAME} ${words}: exit ${code}, not ${expected}\n${out}${err}")
  endif()
  if(expected EQUAL 0)
    set(usage_on "${out}")
  else()
    set(usage_on "${err}")
  endif()
  if(NOT usage_on MATCHES "^usage: ${NAME} ")
    message(FATAL_ERROR "${NAME} ${words}: no usage where it belongs\nout: ${out}\nerr: ${err}")
  endif()
  file(GLOB left LIST_DIRECTORIES true "${WORK}/*" "${WORK}/.*")
  if(left)
    message(FATAL_ERROR "${NAME} ${words}: wrote ${left}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
