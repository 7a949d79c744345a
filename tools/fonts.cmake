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
# Either program, built alone (its target only, as `tools/dev.sh run`
# does), finds its pictures beside it: the ROM-set window and the
# edition's pages are drawn in font.bmp's letters.
add_dependencies(quorbles quorbles_pictures)
add_dependencies(quorbles-arcade quorbles_pictures)
