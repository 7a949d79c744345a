# The board core: runtime, memory bus, EEPROM chip, video.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eeprom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blank_assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_table_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_tiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_mixer.cpp
)

# The settings file, and writing owned files through a temporary name.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_replace.cpp
)
# The players' controls and controls.ini, the input script and the actions
# file: no SDL (the host gives the names of keys and controller inputs).
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actions_file.cpp
)
# The host frame's order of work, its pacing and the presentation's
# arithmetic: no SDL, the host fills in the clock, events and window.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_frame_work.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation.cpp
)
