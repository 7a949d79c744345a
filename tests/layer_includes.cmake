# The lowest layers of the runtime include nothing from above them: the log
# includes nothing of the project, and the files layer, which every layer
# above shares, only itself and the log (no circle through runtime/board,
# whose stops and state stream use the files layer). Run as a script with
# SOURCE, the source tree.
set(layers
    "runtime/log=runtime/log"
    "runtime/files=runtime/files runtime/log")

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
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
      set(included "${CMAKE_MATCH_1}")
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
