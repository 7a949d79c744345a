# The SDL host layer.
target_sources(quorbles_host PRIVATE
)
# The host's picture, its overlays and font, the hash lines, frame dumps and
# state line: no SDL, so they live in the core, where the edition's overlays
# and start-up reach them too.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_bmp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hash_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_line.cpp
)
# The window that asks for the ROM set.
target_sources(quorbles_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host_romset_window.cpp)
# The inputs over SDL: events, keyboard, game controllers, their names.
target_sources(quorbles_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_control_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_input.cpp
)
# The host frame's SDL side: presentation, window settings, clock, audio
# queue, quitting and LAN play's entries.
target_sources(quorbles_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_present.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_lan_services.cpp
)
# The start-up of quorbles: its command line and the pieces both programs'
# start-ups share (no SDL), and the SDL start-up itself.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_startup_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_command_line.cpp
)
target_sources(quorbles_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host_startup.cpp)
