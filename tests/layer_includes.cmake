# The lowest layers of the runtime include nothing from above them: the log
# includes nothing of the project, and the files layer, which every layer
# above shares, only itself and the log (no circle through runtime/board,
# whose stops and state stream use the files layer). The host, which both
# programs share, reaches the edition through the host frame's services;
# only the host files listed below include from edition/. An include is
# judged by the file it leads to, however it is spelt (see include_places).
# Run as a script with SOURCE, the source tree (a whole path, or one
# relative to the working folder).
set(layers
    "runtime/log=runtime/log"
    "runtime/files=runtime/files runtime/log")

# The files of runtime/host that include from edition/, each for its
# reason:
# - host_frame_work.cpp fills the core's host services with the edition's
#   functions (the arcade program's services start from them too);
# - pacing.cpp and host_present.cpp hold the bodies of services that the
#   edition gives its part to (the frame's volume; the overlay, the
#   CONTROLS page's prompts and the picture's width);
# - state_line.cpp writes the state line, whose fields are the edition's;
# - host_startup.cpp is quorbles's own start-up, which starts the edition.
# Another file that includes from edition/ fails the check, and so does a
# listed file that no longer does (the list says what is there).
set(host_edition_includers
    host_frame_work.cpp
    pacing.cpp
    host_present.cpp
    state_line.cpp
    host_startup.cpp)

# A relative SOURCE is taken from the folder the script runs in. The tree,
# the sources found in it and the places their includes lead to are all
# whole paths then, so that a place reached from the including file's
# folder ("../../edition/...") is matched to the tree as one reached from
# its top is.
cmake_path(ABSOLUTE_PATH SOURCE NORMALIZE)
cmake_path(SET tree NORMALIZE "${SOURCE}/")

# Where in the tree each include of a source may lead, whatever its
# spelling: quoted or in angle brackets, with "." and ".." in it, with
# backslashes as the Windows compilers take them. A name may be found from
# the including file's folder (a quoted one: the compilers look there
# first) and from the top of the tree (the one folder the project gives
# them), so both places are kept, as paths within the tree, normalised;
# one that leaves the tree (a system header's) is left out. Sets `out` to
# the includes as written, and for each of them `out`_PLACES_<n> to its
# places and `out`_FILE_<n> to the file the compiler takes (the first
# place that is there, if any). An include that names its file through a
# macro has the place "?": where it leads cannot be told here.
function(include_places source out)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include(_next)?([ \t\"<]|$)")
  get_filename_component(folder "${source}" DIRECTORY)
  string(LENGTH "${tree}" tree_length)
  set(written "")
  set(at 0)
  foreach(line IN LISTS lines)
    set(places "")
    set(taken "")
    if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*(\"([^\"]+)\"|<([^>]+)>)")
      list(APPEND written "${CMAKE_MATCH_2}")
      set(quoted "${CMAKE_MATCH_3}")
      set(name "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
      string(REPLACE "\\" "/" name "${name}")
      set(bases "${tree}")
      if(NOT quoted STREQUAL "")
        set(bases "${folder}/" "${tree}")
      endif()
      foreach(base IN LISTS bases)
        cmake_path(SET place NORMALIZE "${base}${name}")
        string(FIND "${place}" "${tree}" from)
        if(NOT from EQUAL 0)
          continue()
        endif()
        string(SUBSTRING "${place}" ${tree_length} -1 inside)
        list(APPEND places "${inside}")
        if(taken STREQUAL "" AND EXISTS "${place}" AND NOT IS_DIRECTORY "${place}")
          set(taken "${inside}")
        endif()
      endforeach()
    else()
      string(REGEX REPLACE "^[ \t]*#[ \t]*include(_next)?[ \t]*" "" line "${line}")
      string(STRIP "${line}" line)
      list(APPEND written "${line}")
      set(places "?")
    endif()
    set(${out}_PLACES_${at} "${places}" PARENT_SCOPE)
    set(${out}_FILE_${at} "${taken}" PARENT_SCOPE)
    math(EXPR at "${at} + 1")
  endforeach()
  set(${out} "${written}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer IN LISTS layers)
  string(REPLACE "=" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  separate_arguments(allowed)
  file(GLOB sources "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "${folder}: no sources found under ${SOURCE}")
  endif()
  foreach(source IN LISTS sources)
    include_places("${source}" includes)
    set(at 0)
    foreach(included IN LISTS includes)
      set(taken "${includes_FILE_${at}}")
      set(places "${includes_PLACES_${at}}")
      math(EXPR at "${at} + 1")
      if(taken STREQUAL "" AND NOT places STREQUAL "?")
        continue()  # not a file of the tree: a system header
      endif()
      get_filename_component(included_folder "${taken}" DIRECTORY)
      list(FIND allowed "${included_folder}" found)
      if(found LESS 0 OR places STREQUAL "?")
        file(RELATIVE_PATH name "${SOURCE}" "${source}")
        if(places STREQUAL "?")
          string(APPEND faults "\n  ${name} includes ${included}, whose file cannot be told")
        else()
          string(APPEND faults "\n  ${name} includes ${included} (${taken})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "A low layer includes from above it:${faults}")
endif()

file(GLOB host_sources "${SOURCE}/runtime/host/*.h" "${SOURCE}/runtime/host/*.cpp")
if(NOT host_sources)
  message(FATAL_ERROR "runtime/host: no sources found under ${SOURCE}")
endif()
set(includers_found "")
foreach(source IN LISTS host_sources)
  get_filename_component(file_name "${source}" NAME)
  include_places("${source}" includes)
  set(at 0)
  foreach(included IN LISTS includes)
    # Any place in edition/, found or not (a file system that ignores case
    # finds Edition/ too), or one that cannot be told.
    set(reaches_edition FALSE)
    foreach(place IN LISTS includes_PLACES_${at})
      string(TOLOWER "${place}" place)
      if(place MATCHES "^edition/" OR place STREQUAL "?")
        set(reaches_edition TRUE)
      endif()
    endforeach()
    if(reaches_edition)
      list(APPEND includers_found "${file_name}")
      list(FIND host_edition_includers "${file_name}" found)
      if(found LESS 0)
        string(APPEND faults "\n  runtime/host/${file_name} includes ${included}")
        if(includes_PLACES_${at} STREQUAL "?")
          string(APPEND faults ", whose file cannot be told")
        endif()
      endif()
    endif()
    math(EXPR at "${at} + 1")
  endforeach()
endforeach()
foreach(listed IN LISTS host_edition_includers)
  list(FIND includers_found "${listed}" at)
  if(at LESS 0)
    string(APPEND faults "\n  runtime/host/${listed} is listed but includes nothing from edition/")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "The host reaches the edition through its services; "
                      "only the files listed in tests/layer_includes.cmake include from edition/:${faults}")
endif()
