// What the menus' machine and their drawing share: the pages' items and
// the CONTROLS grid.
#pragma once

#include <cstdint>

namespace menu_items {

// Items of the pages with a cursor.
enum MenuItem : int32_t {
    item_arcade = 0,
    item_vexton_mode = 1,
    item_multiplayer = 2,
    item_options = 3,
    item_travix_code = 4,
    item_exit = 5,
};
enum OptionsItem : int32_t {
    options_controls = 0,
    options_difficulty = 1,
    options_lives = 2,
    options_continues = 3,
    options_demo_sound = 4,
    options_screen = 5,
    options_video = 6,
    options_volume = 7,
    options_sound = 8,
    options_back = 9,
};
enum VideoItem : int32_t {
    video_window = 0,
    video_full_screen = 1,
    video_pixels = 2,
    video_integer_scale = 3,
    video_wide = 4,
    video_vsync = 5,
    video_fps = 6,
    video_back = 7,
};
enum TravixItem : int32_t {
    travix_stage = 0,
    travix_lives = 1,
    travix_health = 2,
    travix_repeat_characters = 3,
    travix_start = 4,
    travix_back = 5,
};
enum LanItem : int32_t {
    lan_host = 0,
    lan_join = 1,
    lan_name = 2,
    lan_back = 3,
};
// The CONTROLS grid: the player line, the rows UP to START, DEFAULTS, BACK.
constexpr int32_t controls_player_line = 0;
constexpr int32_t controls_last_left_row = 4;
constexpr int32_t controls_first_right_row = 5;
constexpr int32_t controls_last_right_row = 7;
constexpr int32_t controls_defaults = 8;
constexpr int32_t controls_back = 9;
constexpr int32_t controls_items = 10;
constexpr int32_t control_rows = 7;
constexpr int32_t vexton_mode_items = 5;
constexpr int32_t vexton_back = 4;

}  // namespace menu_items

// The TRAVIX CODE line shows on the main menu.
bool travix_line_shown();
// The place of a control row's name on the CONTROLS page (row 0 to 6).
void control_row_place(int32_t row, int* x, int* y);
