# The lowest layers of the runtime include nothing from above them: the log
# includes nothing of the project, and the files layer, which every layer
# above shares, only itself and the log (no circle through runtime/board,
# whose stops and state stream use the files layer). The host, which both
# programs share, reaches the edition through the host frame's services;
# only the host files listed below include from edition/. Run as a script
# with SOURCE, the source tree.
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

# The project's includes of a source: the quoted names.
function(quoted_includes source out)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
    list(APPEND names "${CMAKE_MATCH_1}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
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
    quoted_includes("${source}" includes)
    foreach(included IN LISTS includes)
      get_filename_component(included_folder "${included}" DIRECTORY)
      list(FIND allowed "${included_folder}" at)
      if(at LESS 0)
        file(RELATIVE_PATH name "${SOURCE}" "${source}")
        string(APPEND faults "\n  ${name} includes ${included}")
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
  quoted_includes("${source}" includes)
  foreach(included IN LISTS includes)
    if(included MATCHES "^edition/")
      list(APPEND includers_found "${file_name}")
      list(FIND host_edition_includers "${file_name}" at)
      if(at LESS 0)
        string(APPEND faults "\n  runtime/host/${file_name} includes ${included}")
      endif()
    endif()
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
