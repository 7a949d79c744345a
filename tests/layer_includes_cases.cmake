# Runs the layers' check (CHECK, tests/layer_includes.cmake) on a small
# made-up tree in WORK, each case the tree with one include added, and each
# case with SOURCE given four ways: as a whole path, as "." from the tree,
# as "tree" from its folder and as "../tree" from a folder beside it. The
# check's verdict and the fault it names are the same whichever way the
# tree is named.
#
# The tree: the log; the files layer, which includes the log; the host's
# listed files, each of which includes edition/edition_frame.h; and one
# host file not on the list, host_plain.cpp, with its header.
set(tree_files
    "runtime/log/log.h="
    "runtime/files/file.h=#include \"runtime/log/log.h\""
    "runtime/host/host_plain.h="
    "runtime/host/host_plain.cpp=#include \"runtime/host/host_plain.h\""
    "edition/edition_frame.h=")
foreach(listed host_frame_work.cpp pacing.cpp host_present.cpp state_line.cpp host_startup.cpp)
  list(APPEND tree_files "runtime/host/${listed}=#include \"edition/edition_frame.h\"")
endforeach()

# "FILE|THE LINE ADDED TO IT|THE FAULT'S LINE" (no fault: the check passes).
set(cases
    "runtime/host/host_plain.cpp||"
    "runtime/host/host_plain.cpp|#include \"../../edition/edition_frame.h\"|runtime/host/host_plain.cpp includes \"../../edition/edition_frame.h\""
    "runtime/host/host_plain.cpp|#include \"edition/edition_frame.h\"|runtime/host/host_plain.cpp includes \"edition/edition_frame.h\""
    "runtime/host/host_plain.cpp|#include \"../../Edition/edition_frame.h\"|runtime/host/host_plain.cpp includes \"../../Edition/edition_frame.h\""
    "runtime/files/file.h|#include \"../host/host_plain.h\"|runtime/files/file.h includes \"../host/host_plain.h\" (runtime/host/host_plain.h)"
    "runtime/log/log.h|#include \"../files/file.h\"|runtime/log/log.h includes \"../files/file.h\" (runtime/files/file.h)"
    # Out of the tree and back into it: the log's header, which the files
    # layer may include.
    "runtime/files/file.h|#include \"../../../tree/runtime/log/log.h\"|")

# "THE FOLDER THE CHECK RUNS IN|SOURCE", WORK/tree being the tree.
set(namings "${WORK}|${WORK}/tree" "${WORK}/tree|." "${WORK}|tree" "${WORK}/beside|../tree")

foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" parts "${case}")
  set(changed "${CMAKE_MATCH_1}")
  set(added "${CMAKE_MATCH_2}")
  set(fault "${CMAKE_MATCH_3}")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/beside")
  foreach(entry IN LISTS tree_files)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 text)
    if(name STREQUAL changed AND NOT added STREQUAL "")
      string(APPEND text "\n${added}")
    endif()
    file(WRITE "${WORK}/tree/${name}" "${text}\n")
  endforeach()
  foreach(naming IN LISTS namings)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" parts "${naming}")
    set(folder "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${source} -P "${CHECK}" WORKING_DIRECTORY "${folder}"
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(said "${out}${err}")
    string(REGEX REPLACE "[ \t\n]+" " " said_flat "${said}")
    set(what "${changed} with \"${added}\", SOURCE ${source} from ${folder}")
    if(fault STREQUAL "")
      if(NOT code EQUAL 0)
        message(FATAL_ERROR "${what}: the check fails, and should pass:\n${said}")
      endif()
    else()
      if(code EQUAL 0)
        message(FATAL_ERROR "${what}: the check passes, and should name: ${fault}")
      endif()
      string(FIND "${said_flat}" " ${fault}" found)
      if(found LESS 0)
        message(FATAL_ERROR "${what}: the check fails without naming: ${fault}\n${said}")
      endif()
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")
