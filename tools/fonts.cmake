# The program's own pictures, font.bmp and input_prompts.bmp, made by
# make_font_bmps beside the programs in the build tree and installed with
# them. Included from tools/CMakeLists.txt after the tools are defined.
set(quorbles_pictures ${CMAKE_BINARY_DIR}/font.bmp ${CMAKE_BINARY_DIR}/input_prompts.bmp)
add_custom_command(
  OUTPUT ${quorbles_pictures}
  COMMAND make_font_bmps ${CMAKE_BINARY_DIR}
  DEPENDS make_font_bmps
  COMMENT "Making font.bmp and input_prompts.bmp"
  VERBATIM)
add_custom_target(quorbles_pictures ALL DEPENDS ${quorbles_pictures})
install(FILES ${quorbles_pictures} DESTINATION bin)
