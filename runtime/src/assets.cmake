# The assets: regions and pieces, ROM set reader, inflate, pack, folder loader.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/assets_regions.cpp
)
