# Runs make_made_up_set (TOOL) in an empty folder (WORK) with a folder to
# write: it writes the ROM set and the pack there and says so in one line
# on the standard output, naming both by their paths; a folder it cannot
# make is said on the error stream, with nothing on the standard output.
# The cases: "ARGUMENT|EXIT CODE|THE STANDARD OUTPUT (%W: WORK)".
set(cases
    "set|0|The made-up game written: the ROM set set/rom and the assets pack set/quorbles.assets"
    "set/|0|The made-up game written: the ROM set set/rom and the assets pack set/quorbles.assets"
    "a b/c|0|The made-up game written: the ROM set a b/c/rom and the assets pack a b/c/quorbles.assets"
    "%W/set|0|The made-up game written: the ROM set %W/set/rom and the assets pack %W/set/quorbles.assets"
    # A file stands where the folder should be.
    "taken|1|")

foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" parts "${case}")
  string(REPLACE "%W" "${WORK}" argument "${CMAKE_MATCH_1}")
  set(expected_code "${CMAKE_MATCH_2}")
  string(REPLACE "%W" "${WORK}" expected_out "${CMAKE_MATCH_3}")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(WRITE "${WORK}/taken" "a file\n")
  execute_process(COMMAND "${TOOL}" "${argument}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code STREQUAL expected_code)
    message(FATAL_ERROR "make_made_up_set \"${argument}\": exit ${code}, not ${expected_code}\n${out}${err}")
  endif()
  if(expected_code EQUAL 0)
    if(NOT out STREQUAL "${expected_out}\n" OR NOT err STREQUAL "")
      message(FATAL_ERROR "make_made_up_set \"${argument}\" says:\n${out}\nand not:\n${expected_out}\n"
                          "(error stream: ${err})")
    endif()
    # What the line names is there: the pack and the folder of the set.
    string(REGEX REPLACE "/$" "" folder "${argument}")
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${WORK}/${folder}")
    endif()
    file(GLOB rom_files "${folder}/rom/*")
    list(LENGTH rom_files rom_count)
    if(NOT EXISTS "${folder}/quorbles.assets" OR NOT rom_count EQUAL 14)
      message(FATAL_ERROR "make_made_up_set \"${argument}\": the pack or the set's 14 files are not there "
                          "(${rom_count} files in ${folder}/rom)")
    endif()
  elseif(NOT out STREQUAL "" OR NOT err MATCHES "^taken/rom cannot be made: ")
    message(FATAL_ERROR "make_made_up_set \"${argument}\": out: ${out}\nerr: ${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
