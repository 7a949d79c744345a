// The board's video as the runtime sees it: reset, and the composition of a
// board frame into the 320 x 224 picture.
#pragma once

#include <cstdint>

struct StateSerializer;

constexpr int board_picture_width = 320;
constexpr int board_picture_height = 224;

void reset_video();
// Renders the board's frame into `picture` (rows of 320 pixels, 0x00RRGGBB);
// with none, only the per-frame tracking runs.
void render_board_frame(uint32_t* picture);
void video_state_sections(StateSerializer* serializer);
