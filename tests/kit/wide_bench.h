// A made-up stage for WIDE's tests on the game bench: the stand-in scene
// map cut to three 256-pixel sections (768 pixels; distinct tile codes and
// floor kinds per block), scene_map 0x8000 (a scene with bit 7), a camera
// path whose segment stops the camera at x 400, a play frame of stage 1
// (game_step 2) in the game page, WIDE 20:9 and the board's fixed layer
// masking 16 pixels at each end.
#pragma once

#include <cstdint>

#include "edition/wide.h"

constexpr uint16_t layer_a_x = 0x48BE;
constexpr uint16_t layer_a_y = 0x48C5;
constexpr uint16_t layer_b_x = 0x48CE;
constexpr uint16_t layer_b_y = 0x48D5;
constexpr uint16_t layer_a_tiles = 0x2800;
constexpr uint16_t layer_b_tiles = 0x3000;
constexpr int32_t made_up_map_length = 768;
constexpr int32_t camera_stop = 400;

void place_wide_stage();
// The edition's page, its started flag and --arcade-start, as WIDE reads
// them.
void set_wide_flow(WideFlow flow);
// Camera x and layer A's x scroll at once.
void set_camera_and_layer_a(uint16_t x);
// Layer A's note as a scene-start fill of 44 columns at its x scroll
// leaves it, in the step WIDE has seen.
void note_layer_a_fill();
// Masks `cells` of the fixed layer's 64 cells of columns 12 and 50.
void mask_fixed_layer(int cells);
// Sides as the controller leaves them while they show (show mode 2, no
// left limit), with the margin.
void set_wide_sides(int32_t left, int32_t right, int32_t margin);
