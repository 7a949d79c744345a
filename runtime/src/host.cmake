# The SDL host layer.
target_sources(quorbles_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/host_stand_in.cpp
)
