# Runs make_made_up_set (TOOL) in an empty folder (WORK) with a folder to
# write: it writes the ROM set and the pack there and says so in one line
# on the standard output, naming both by their paths; a folder it cannot
# make is said on the error stream, with nothing on the standard output.
# Then the files in its way (below).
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

# It writes only its own files, never through a link, never over a file it
# did not write. Each case makes the folder set in WORK, runs the tool on it
# and checks its exit code, and that the file of the player's named is as it
# was. A file it wrote before (its mark, made_up_set.txt, knows it: here
# "123456789", whose CRC-32 is the check value cbf43926) is written again,
# through a rename: a hard link's other name keeps the old bytes.
function(run_tool_on_set expected_code what)
  execute_process(COMMAND "${TOOL}" set WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code STREQUAL expected_code)
    message(FATAL_ERROR "make_made_up_set, ${what}: exit ${code}, not ${expected_code}\n${out}${err}")
  endif()
  set(tool_out "${out}" PARENT_SCOPE)
  set(tool_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_text path text what)
  file(READ "${path}" held)
  if(NOT held STREQUAL "${text}")
    message(FATAL_ERROR "make_made_up_set, ${what}: ${path} holds '${held}', not '${text}'")
  endif()
endfunction()

set(mark_head "make_made_up_set wrote these files of the made-up game here (each with its size and CRC-32):\n")
set(cases link hard_link_own foreign foreign_rom foreign_mark rerun)
foreach(case IN LISTS cases)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/set")
  file(WRITE "${WORK}/players.txt" "the player's")
  if(case STREQUAL "link")
    # A link at the pack's name: refused, naming it, nothing written.
    file(CREATE_LINK "${WORK}/players.txt" "${WORK}/set/quorbles.assets" SYMBOLIC)
    run_tool_on_set(1 "a link at the pack's name")
    if(NOT tool_err STREQUAL "set/quorbles.assets is a link: nothing is written through a link. Nothing was written.\n")
      message(FATAL_ERROR "make_made_up_set, a link at the pack's name, says: ${tool_err}")
    endif()
    expect_text("${WORK}/players.txt" "the player's" "a link at the pack's name")
    file(GLOB written "${WORK}/set/*")
    if(NOT written STREQUAL "${WORK}/set/quorbles.assets" OR NOT IS_SYMLINK "${WORK}/set/quorbles.assets")
      message(FATAL_ERROR "make_made_up_set, a link at the pack's name, left: ${written}")
    endif()
  elseif(case STREQUAL "hard_link_own")
    # Its own earlier pack, with another name (a hard link): written again,
    # the other name keeps the old bytes.
    file(WRITE "${WORK}/set/quorbles.assets" "123456789")
    file(CREATE_LINK "${WORK}/set/quorbles.assets" "${WORK}/other_name")
    file(WRITE "${WORK}/set/made_up_set.txt" "${mark_head}quorbles.assets 9 cbf43926\n")
    run_tool_on_set(0 "its own pack with another name")
    expect_text("${WORK}/other_name" "123456789" "its own pack with another name")
    file(SIZE "${WORK}/set/quorbles.assets" pack_size)
    if(pack_size LESS 1000)
      message(FATAL_ERROR "make_made_up_set, its own pack with another name: the pack was not written")
    endif()
  elseif(case STREQUAL "foreign" OR case STREQUAL "foreign_mark")
    # A pack it did not write (one built from a real set): kept, nothing
    # written, even where its mark knows other bytes at that name.
    file(WRITE "${WORK}/set/quorbles.assets" "a real pack")
    if(case STREQUAL "foreign_mark")
      file(WRITE "${WORK}/set/made_up_set.txt" "${mark_head}quorbles.assets 9 cbf43926\n")
    endif()
    run_tool_on_set(1 "a pack it did not write")
    if(NOT tool_err MATCHES "^set/quorbles.assets is not the made-up game's")
      message(FATAL_ERROR "make_made_up_set, a pack it did not write, says: ${tool_err}")
    endif()
    expect_text("${WORK}/set/quorbles.assets" "a real pack" "a pack it did not write")
    if(EXISTS "${WORK}/set/rom")
      message(FATAL_ERROR "make_made_up_set, a pack it did not write: the ROM set was written")
    endif()
  elseif(case STREQUAL "foreign_rom")
    # A file of the player's at a ROM file's name, through a hard link:
    # neither name is written, nor anything else.
    file(MAKE_DIRECTORY "${WORK}/set/rom")
    file(CREATE_LINK "${WORK}/players.txt" "${WORK}/set/rom/part_03.bin")
    run_tool_on_set(1 "a file of the player's at a ROM file's name")
    expect_text("${WORK}/players.txt" "the player's" "a file of the player's at a ROM file's name")
    file(GLOB written "${WORK}/set/*" "${WORK}/set/rom/*")
    if(NOT written STREQUAL "${WORK}/set/rom;${WORK}/set/rom/part_03.bin")
      message(FATAL_ERROR "make_made_up_set, a file of the player's at a ROM file's name, left: ${written}")
    endif()
  elseif(case STREQUAL "rerun")
    # Run again on its own output, as the build does: written, and its own
    # files are the same.
    run_tool_on_set(0 "its first run")
    file(READ "${WORK}/set/quorbles.assets" first_pack HEX)
    run_tool_on_set(0 "a run again on its own output")
    file(READ "${WORK}/set/quorbles.assets" second_pack HEX)
    if(NOT first_pack STREQUAL second_pack)
      message(FATAL_ERROR "make_made_up_set, a run again on its own output: the pack differs")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
