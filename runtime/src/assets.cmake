# The assets: regions and pieces, the built-in layout, CRC-32, inflate and
# the ROM set reader.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/assets_regions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/romset.cpp
)

# zlib is a reference for the inflate and ROM set tests and benchmarks only;
# the game never links it. Those targets are made later in the configure
# run, so the link is added once the whole tree has been read.
find_package(ZLIB QUIET GLOBAL)
if(ZLIB_FOUND)
  function(quorbles_link_zlib_reference)
    foreach(target inflate_test romset_test inflate_bench romset_bench inflate_fuzz_replay inflate_fuzzer)
      if(TARGET ${target})
        target_link_libraries(${target} PRIVATE ZLIB::ZLIB)
        target_compile_definitions(${target} PRIVATE QUORBLES_ZLIB_REFERENCE=1)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quorbles_link_zlib_reference)
endif()

# The assets pack file.
target_sources(quorbles_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/assets_pack.cpp)

# The assets folder's pictures, samples and music.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/media_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/samples.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midi_music.cpp
)

# The assets folder: its loader and the program data's line language.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/assets_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets_folder_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_lines.cpp
)
target_sources(quorbles_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/assets_layout_source.cpp)

# Building the pack from a ROM set (7z sets through libarchive) and finding
# the assets at start-up.
target_sources(quorbles_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/assets_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets_find.cpp
)
find_package(LibArchive REQUIRED)
target_link_libraries(quorbles_core PUBLIC LibArchive::LibArchive)
