// The game's RAM variables: one named address each, in one place. Work RAM
// (0x4000-0x5FFF) is reached through the accessors of work_ram.h; the game's
// work bytes in tile-chip RAM (board 0x1840-0x18FF) and the palette effect
// slots (board 0x3C00-0x3DFF) only through the bus, as the game does.
#pragma once

#include <cstdint>

namespace ram {

// Mode and sequencing.
constexpr uint16_t game_mode = 0x4800;          // 0 boot, 1 attract, 2 play, 3 boot, 4 test mode
constexpr uint16_t attract_part = 0x4801;
constexpr uint16_t mode_phase = 0x4802;
constexpr uint16_t game_step = 0x4803;
constexpr uint16_t step_phase = 0x4804;
constexpr uint16_t step_sub_phase = 0x4805;
constexpr uint16_t step_argument = 0x4806;
constexpr uint16_t page_timer = 0x4809;
constexpr uint16_t step_timer = 0x480A;         // word: the game over's and the bonus intros' countdown
constexpr uint16_t title_timer = 0x480B;        // byte; also counts the player entry's last 64 frames alone
constexpr uint16_t entry_step_timer = 0x480B;   // word 0x480B-0x480C: the player entry's frames
constexpr uint16_t rom_bank_shadow = 0x480E;
constexpr uint16_t video_control_shadow = 0x480F;  // copy of port 0x1FC2
constexpr uint16_t coin_meter_outputs = 0x4810;    // copy of port 0x1FC0
constexpr uint16_t demo_running = 0x4811;
constexpr uint16_t interrupt_busy = 0x4812;
constexpr uint16_t attract_sounds = 0x4813;
constexpr uint16_t difficulty_setting = 0x4814;
constexpr uint16_t frame_counter = 0x4815;      // big-endian word; low byte 0x4816
constexpr uint16_t frame_counter_low = 0x4816;

// Coins and credits.
constexpr uint16_t coin_slots = 0x4817;         // four 8-byte slot records: 0x4817, 0x481F, 0x4827, 0x482F
constexpr uint16_t slot_1_coins_per_credit = 0x481C;
constexpr uint16_t slot_1_credits_per_coinage = 0x481D;
constexpr uint16_t slot_2_coins_per_credit = 0x4824;
constexpr uint16_t slot_2_credits_per_coinage = 0x4825;
constexpr uint16_t credits = 0x4837;            // word, the shared credits (common slots)
constexpr uint16_t four_coin_slots = 0x4839;
constexpr uint16_t first_credit_extra_coins = 0x483A;
constexpr uint16_t separate_coin_slots = 0x483B;

// Players and frames.
constexpr uint16_t player_inputs = 0x4840;
constexpr uint16_t playing = 0x4850;            // bits 0-3: players in the game
constexpr uint16_t coins_this_frame = 0x4851;
constexpr uint16_t sprite_control_shadow = 0x4855;  // copy of port 0x1FA5
constexpr uint16_t frame_done = 0x4856;
constexpr uint16_t players = 0x4857;
constexpr uint16_t random_word = 0x4858;
constexpr uint16_t lives_per_credit = 0x485A;
constexpr uint16_t entry_start_presses = 0x485B;
constexpr uint16_t layer_clears_pending = 0x485D;
constexpr uint16_t demo_index = 0x485E;
constexpr uint16_t flip_screen = 0x485F;
constexpr uint16_t rank = 0x4861;
constexpr uint16_t rank_time_bonus = 0x4862;
constexpr uint16_t rank_step_frames = 0x4863;
constexpr uint16_t scene_number = 0x4867;
constexpr uint16_t hud_active = 0x486A;
constexpr uint16_t difficulty_level = 0x486B;

// Scene state (cleared together from 0x4870).
constexpr uint16_t clear_scene_state = 0x4870;
constexpr uint16_t text_page = 0x4871;
constexpr uint16_t step_busy = 0x4872;
constexpr uint16_t start_check_frames = 0x4878;
constexpr uint16_t palette_request_kind = 0x487E;
constexpr uint16_t screen_offset_x = 0x4886;    // scroll origin words, to ports 0x1FA0-0x1FA3
constexpr uint16_t screen_offset_y = 0x4889;
constexpr uint16_t screen_offset_x_extra = 0x4888;  // the byte after each scroll origin word,
constexpr uint16_t screen_offset_y_extra = 0x488B;  // cleared with the scroll origin
constexpr uint16_t scene_music_part = 0x4880;
constexpr uint16_t idle_frames = 0x4893;

// Scratch bytes of the routine that runs; no value survives a call.
constexpr uint16_t work_temporaries = 0x48E8;   // 0x48E8-0x48FF
constexpr uint16_t work_word_48f0 = 0x48F0;     // sums, print_hex_word's colour
// Bonus stages: the race time (BCD seconds, hundredths); the results' ranks
// (byte 0 also the '%' number and the markers' pose); the markers' x base and
// y words (the x word also print_decimal_byte's tile address).
constexpr uint16_t bonus_time = 0x487A;
constexpr uint16_t bonus_ranks = 0x48F0;
constexpr uint16_t bonus_marker_x = 0x48F8;
constexpr uint16_t bonus_marker_y = 0x48FA;
// Bonus stage 1: the players left in a loop over the four players (bonus 2:
// the playing bits left for the figures' set-up), the grow sign of the zoom
// step and the player being pumped. Bonus stage 2: the character of the
// players' pass and the level object's signed x shift.
constexpr uint16_t bonus_players_left = 0x48F1;
constexpr uint16_t bonus_grow_sign = 0x48F2;
constexpr uint16_t bonus_pumped_player = 0x48F3;
constexpr uint16_t bonus_character = 0x48F0;
constexpr uint16_t bonus_level_shift = 0x48F2;

// Rings.
constexpr uint16_t sound_queue = 0x4900;        // write pointer 0x4900, read pointer 0x4902, slots 0x4904-0x493F
constexpr uint16_t sound_queue_write = 0x4900;
constexpr uint16_t sound_queue_read = 0x4902;
constexpr uint16_t sound_queue_first_slot = 0x4904;
constexpr uint16_t sound_queue_last_byte = 0x493F;
constexpr uint16_t command_ring = 0x4940;       // write pointer 0x4940, read pointer 0x4942, slots 0x4944-0x497F
constexpr uint16_t command_ring_write = 0x4940;
constexpr uint16_t command_ring_read = 0x4942;
constexpr uint16_t command_ring_first_slot = 0x4944;
constexpr uint16_t command_ring_end = 0x4980;

// Players' status records (8 bytes each); the score word is at +4.
constexpr uint16_t player_status_records = 0x49D0;

// The settings record: a copy of EEPROM bytes 104-125.
constexpr uint16_t settings_record = 0x59F0;
constexpr uint16_t settings_coinage = 0x59F1;
constexpr uint16_t settings_difficulty = 0x59F4;
constexpr uint16_t settings_lives = 0x59F5;
constexpr uint16_t settings_demo_sound = 0x59F6;
constexpr uint16_t settings_flip = 0x59F7;
constexpr uint16_t settings_coin_slots = 0x59F8;
constexpr uint16_t settings_counter_mode = 0x59F9;
constexpr uint16_t settings_extra_coins = 0x59FA;
constexpr uint16_t eeprom_work_bytes = 0x5A00;  // 0x5A00 address, 0x5A01 byte to write, 0x5A02 bits read
constexpr uint16_t eeprom_address = 0x5A00;
constexpr uint16_t eeprom_write_data = 0x5A01;
constexpr uint16_t eeprom_bits_read = 0x5A02;

// Objects: the floor map, spawning, the camera the objects read, the
// top-score table and the object routines' scratch bytes.
constexpr uint16_t floor_map = 0x4000;          // 32 rows of 64 cells, 0x4000-0x47FF
constexpr uint16_t spawn_list_position = 0x4873;  // word: the next SpawnListEntry (bank 0x1B)
constexpr uint16_t rise_spawning = 0x488D;
constexpr uint16_t camera_locks = 0x48A7;       // nonzero: the camera's x push is ignored
constexpr uint16_t camera_y_lock = 0x48A8;      // nonzero: the camera's y push is ignored
constexpr uint16_t camera_x = 0x48AC;           // 16.8
constexpr uint16_t camera_y = 0x48B2;           // 16.8
constexpr uint16_t camera_rise = 0x48B8;        // 16.8
constexpr uint16_t top_scores = 0x4980;         // 10 records of 8 bytes, best first
constexpr uint16_t direction_dx = 0x48E8;       // word |dx| of a direction
constexpr uint16_t direction_dy = 0x48EA;       // word |dy|
constexpr uint16_t direction_dx_sign = 0x48EC;
constexpr uint16_t direction_dy_sign = 0x48ED;
constexpr uint16_t floor_offset_x = 0x48E9;     // 8.8 offsets a floor cell lookup adds
constexpr uint16_t floor_offset_y = 0x48ED;
constexpr uint16_t floor_move_cell_under = 0x48F0;
constexpr uint16_t floor_move_cell_ahead = 0x48F1;
constexpr uint16_t floor_move_probe = 0x48F2;
constexpr uint16_t ranking_entry = 0x48F0;      // 6 bytes: the top_scores entry to insert
constexpr uint16_t fine_offset_x = 0x48F8;      // 8.8 offsets of floor_cell_at_fine_offset
constexpr uint16_t fine_offset_y = 0x48FA;
// The floor stamping of the stage objects: the columns left to do and the
// first column of the obstacle stamp.
constexpr uint16_t stamp_columns_left = 0x48F4;
constexpr uint16_t stamp_first_column = 0x48F5;
constexpr uint16_t floor_map_end = 0x4800;      // just past the floor map

// Enemies: the scratch words of the nearest-player search and of the
// aiming and retargeting.
constexpr uint16_t nearest_player_distance = 0x48EC;   // word: the best |dx| + |dy| so far
constexpr uint16_t enemy_old_target = 0x48F0;          // word: the target before a retarget
constexpr uint16_t aim_left_side = 0x48F0;             // 0x40 while the aimed-at object lies left
constexpr uint16_t goon_grab_facing = 0x48F0;          // the held player's facing bit 6 while a goon grabs
constexpr uint16_t robot_pieces_left = 0x48F4;         // the burst's pieces still to spawn

// The sprite list and the tilemap streaming: the scene's map set, the
// streaming switches and pending strips, the previous frame's camera and
// the two layers' scroll records (16.8 axis records, each followed by the
// previous frame's word and an offset word), and the sprite build's
// scratch bytes.
constexpr uint16_t sprites_frozen = 0x4879;
constexpr uint16_t tile_stream_burst = 0x4899;
constexpr uint16_t column_strips_pending = 0x489A;  // bit 0 layer B, bit 1 layer A, bit 2 the floor map
constexpr uint16_t row_strips_pending = 0x489B;
constexpr uint16_t stream_columns = 0x489C;
constexpr uint16_t stream_rows = 0x489D;
constexpr uint16_t map_bank = 0x489E;
constexpr uint16_t main_layer = 0x48A6;         // 0: layer A carries the floor map
constexpr uint16_t stream_layer_a = 0x48A9;
constexpr uint16_t stream_layer_b = 0x48AA;

// Reset, frame interrupts, coins, sequencing, stage flow and the HUD.
constexpr uint16_t coin_slot_size = 8;          // coin_slots records, 8 bytes apart
constexpr uint16_t slot_1_meter_pending = 0x481A;
constexpr uint16_t slot_1_meter_timer = 0x481B;
constexpr uint16_t slot_2_meter_pending = 0x4822;
constexpr uint16_t slot_2_meter_timer = 0x4823;
constexpr uint16_t coin_switches = 0x483D;      // active-high coin bits of this frame
constexpr uint16_t coin_switches_before = 0x483E;      // of the frame before
constexpr uint16_t coin_switches_two_before = 0x483F;  // of two frames before
constexpr uint16_t player_input_size = 4;       // player_inputs records, 4 bytes apart
constexpr uint16_t boss_beaten = 0x487D;
constexpr uint16_t scene_map = 0x4875;          // word
constexpr uint16_t scene_players = 0x4885;
constexpr uint16_t idle_object_active = 0x488F;
constexpr uint16_t idle_object = 0x4890;        // word
constexpr uint16_t camera_segment_kind = 0x4892;
constexpr uint16_t camera_x_before = 0x48AF;
constexpr uint16_t camera_y_before = 0x48B5;
constexpr uint16_t camera_rise_before = 0x48BB;
constexpr uint16_t layer_a_scroll_x = 0x48BE;   // 16.8 axis records of the two layers
constexpr uint16_t layer_a_scroll_x_before = 0x48C1;
constexpr uint16_t layer_a_column_offset = 0x48C3;
constexpr uint16_t layer_a_scroll_y = 0x48C5;
constexpr uint16_t layer_a_scroll_y_before = 0x48C8;
constexpr uint16_t layer_a_row_offset = 0x48CA;
constexpr uint16_t layer_b_scroll_x = 0x48CE;
constexpr uint16_t layer_b_scroll_x_before = 0x48D1;
constexpr uint16_t layer_b_column_offset = 0x48D3;
constexpr uint16_t layer_b_scroll_y = 0x48D5;
constexpr uint16_t layer_b_scroll_y_before = 0x48D8;
constexpr uint16_t layer_b_row_offset = 0x48DA;
constexpr uint16_t sprite_pieces_left = 0x48F2;
constexpr uint16_t sprite_block_entries = 0x48F3;   // entries used in the current block
constexpr uint16_t sprite_attribute_base = 0x48F4;  // 0xC0, | 0x10 facing left
constexpr uint16_t sprite_flags_before = 0x48F6;    // animation_flags before the step
constexpr uint16_t sprite_shadow_wanted = 0x48F7;
constexpr uint16_t step_sprite_priority = 0x48FA;
constexpr uint16_t object_sprite_priority = 0x48FB;
constexpr uint16_t scroll_speed_x = 0x48DE;     // word
constexpr uint16_t rom_sum = 0x48FA;            // word: the self test's ROM sum
constexpr uint16_t player_slot_states = 0x49F0; // one byte per player
constexpr uint16_t hud_records = 0x4A00;        // four 7-byte HUD records
constexpr uint16_t hud_record_size = 7;
constexpr uint16_t continue_digit = 0x4A1C;     // BCD count of the continue screen
constexpr uint16_t power_on_failure_flag = 0x5D02;
constexpr uint16_t power_on_results = 0x5D03;   // seven result bytes
constexpr uint16_t work_ram_first = 0x4000;
constexpr uint16_t work_ram_last = 0x5FFF;

// The operator's test mode (0x5900-0x59EF cleared when it starts; the self
// test's bytes 0x5A10-0x5A1F cleared at its first step).
constexpr uint16_t test_screen = 0x5908;
constexpr uint16_t test_screen_step = 0x5909;
constexpr uint16_t menu_item_bytes = 0x590A;      // 3 x the items of the current menu
constexpr uint16_t menu_cursor_address = 0x590B;  // word: the byte that holds the cursor
constexpr uint16_t menu_items_address = 0x590D;   // word: the first item
constexpr uint16_t menu_repeat = 0x5914;
constexpr uint16_t sound_test_a_number = 0x5915;
constexpr uint16_t sound_test_b_number = 0x5916;
constexpr uint16_t sound_test_timer = 0x5917;
constexpr uint16_t text_vertical = 0x591A;
constexpr uint16_t first_credit_choice = 0x591B;
constexpr uint16_t extra_coins_choice = 0x591C;
constexpr uint16_t test_settings_first = 0x5A58;  // 0x5A58-0x5A67 stand for EEPROM bytes 104-119
constexpr uint16_t test_settings_last = 0x5A67;
constexpr uint16_t test_coinage = 0x5A59;
constexpr uint16_t test_difficulty = 0x5A5C;
constexpr uint16_t test_lives = 0x5A5D;
constexpr uint16_t test_attract_sounds = 0x5A5E;
constexpr uint16_t test_screen_flip = 0x5A5F;
constexpr uint16_t test_coin_slot_mode = 0x5A60;
constexpr uint16_t test_coin_counter_mode = 0x5A61;
constexpr uint16_t test_extra_coins = 0x5A62;
constexpr uint16_t self_test_step = 0x5A10;
constexpr uint16_t self_test_part = 0x5A11;
constexpr uint16_t tile_lane_sums = 0x5A12;       // four big-endian words
constexpr uint16_t self_test_result = 0x5A1A;
constexpr uint16_t sound_board_absent = 0x5A1B;
constexpr uint16_t self_test_last = 0x5A1F;       // the self test's bytes: self_test_step to here
constexpr uint16_t tile_read_first_bank = 0x48F8;
constexpr uint16_t sprite_read_address = 0x48F4;  // high byte, then a 16-bit counter

// The players: status records and their machine, the continue counts they
// start, the camera pushes and the scratch bytes of the movement limits.
constexpr uint16_t player_status_record_size = 8;
constexpr uint16_t continue_player = 0x4A1D;    // the player whose descriptor the continue screen uses
constexpr uint16_t continue_tick_digit = 0x4A21;
constexpr uint16_t continue_frames = 0x4A22;    // frames towards the next step of continue_digit
constexpr uint16_t camera_push_x = 0x48E4;      // signed word, 8.8 pixels a frame
constexpr uint16_t camera_push_y = 0x48E6;      // signed word, summed over the frame
constexpr uint16_t player_x_limit = 0x48F8;     // word: the right limit in use, or the edge step's left one
constexpr uint16_t edge_right_limit = 0x48FA;   // word: the edge step's right limit
constexpr uint16_t edge_cell_layer = 0x48F0;    // layer bits of the cell ahead of an edge step
constexpr uint16_t map_cell_layer = 0x48F2;     // layer bits of the cell the map limit looked at last
constexpr uint16_t entry_strip_count = 0x48F2;  // cells of the entry strip looked at
constexpr uint16_t entry_strip_height = 0x48F3; // the entry strip's highest floor, x 8

// The attract parts, the title and profile pages and the demo: the typed
// profile texts' counters, the running demo's frames and input scripts (the
// demo's work area 0x5800-0x58FF is cleared when a demo starts) and the
// sprite font's work words.
constexpr uint16_t profile_text_counters = 0x4883;  // two bytes, one per text of a page
constexpr uint16_t demo_work_area = 0x5800;
constexpr uint16_t demo_work_area_last = 0x58FF;
constexpr uint16_t demo_frames_left = 0x5800;   // word
constexpr uint16_t demo_inputs = 0x5810;        // four 16-byte records: script word, frames, input, complement
constexpr uint16_t demo_input_size = 16;
constexpr uint16_t sprite_font_x = 0x48F8;      // work words of write_sprite_entry
constexpr uint16_t sprite_font_y = 0x48FA;
constexpr uint16_t sprite_font_code = 0x48FC;
// Stages and story: the player-slot counter of the scene scripts' walks
// over the players.
constexpr uint16_t player_slot_counter = 0x48F0;
// Stages and story: the camera path, the scroll sequences and the screen
// shake.
constexpr uint16_t camera_free_frames = 0x4865;   // word: path-test frames without a camera hold
constexpr uint16_t rise_offset_index = 0x488E;    // entry of stage_3_part_2_layer_offsets in use
constexpr uint16_t shake_frame_toggle = 0x4895;   // 0/1: a shake step every second frame
constexpr uint16_t shake_step_count = 0x4896;     // shake steps made; a shake does not clear it
constexpr uint16_t scroll_mode = 0x4897;          // 1 while a screen shake runs
constexpr uint16_t screen_shake_kind = 0x4898;    // the running shake's entry of screen_shake_lengths
constexpr uint16_t saved_camera_y = 0x489F;       // word: camera y low byte and fraction
constexpr uint16_t stage_entry = 0x48A4;          // word: the camera path's current segment
constexpr uint16_t scroll_step = 0x48AB;          // step of the stage's scroll sequence
constexpr uint16_t layer_a_map_y_offset = 0x48CC; // word
constexpr uint16_t scroll_speed_y = 0x48E0;       // word, signed 8.8
constexpr uint16_t camera_rise_speed = 0x48E2;    // word, unsigned 8.8
constexpr uint16_t ratio_operand = 0x48F0;        // word: the speed a ratio applies to
constexpr uint16_t layer_pair_speed_x = 0x48F2;   // words: the speeds move_layer_pair adds
constexpr uint16_t layer_pair_speed_y = 0x48F4;

// Bosses: the hurt gauge's scratch bytes (its argument word, the piece
// count being worked out and the vitality above the last piece), the
// heading or floor layer a shared boss routine leaves in 0x48F0, and the
// x and y ranges of the player searches; and the camera's vertical scroll
// speed that the idle object moves against.
constexpr uint16_t gauge_argument = 0x48E8;     // word: piece vitality, row
constexpr uint16_t gauge_count = 0x48EA;
constexpr uint16_t gauge_difference = 0x48EE;
constexpr uint16_t boss_heading = 0x48F0;       // turn_heading_toward's heading
constexpr uint16_t boss_floor_layer = 0x48F0;   // the layer bits of wall_and_floor_tests' cell
constexpr uint16_t boss_chance_byte = 0x48F0;   // the wrestler's jump sum, the stage 7 boss's first helper
constexpr uint16_t player_range_x = 0x48F8;     // word
constexpr uint16_t player_range_y = 0x48FA;     // word
// Stages and story: the stage steps' scene bytes and the camera path's
// current segment (cleared with the scene state at each stage start).
constexpr uint16_t story_scene_step = 0x4877;   // the story scene's step in its slice
constexpr uint16_t music_change_request = 0x487C;
constexpr uint16_t scene_over = 0x4881;
constexpr uint16_t scene_countdown = 0x4882;
// Stage objects: the circle routine's argument and results in
// work_temporaries, which the park's orbiting enemies read.
constexpr uint16_t polar_first_offset = 0x48E8;   // word: R cos t
constexpr uint16_t polar_second_offset = 0x48EA;  // word: R sin t
constexpr uint16_t polar_argument = 0x48EC;       // word: angle (high byte), radius (low byte)
constexpr uint16_t polar_position = 0x48EF;       // the angle's position in its quadrant, 0-63
// The stage 6 boss's chain: the number of the link being made, and the
// head's swing offset + 16; the final fight's objects: the rows and columns
// of layer B still to blank, and the held piece's x offset from its parent.
constexpr uint16_t chain_link_count = 0x48F4;
constexpr uint16_t chain_swing_sum = 0x48F0;      // word
constexpr uint16_t blank_rows_left = 0x48F0;
constexpr uint16_t blank_columns_left = 0x48F1;
constexpr uint16_t held_piece_offset = 0x48F0;    // word

}  // namespace ram

// Board addresses the game reaches through the bus.
namespace board_address {

constexpr uint16_t palette_ram = 0x0000;        // 2048 big-endian colour words while video bank bit 0 is set
constexpr uint16_t text_layer_codes = 0x2000;   // tile codes; attributes at code address - 0x2000
constexpr uint16_t palette_slots = 0x3C00;      // 64 PaletteEffectSlot records of 8 bytes
constexpr uint16_t tile_flip_register = 0x1E80;
constexpr uint16_t mixer_registers = 0x1FB0;
constexpr uint16_t coin_port = 0x1F80;
constexpr uint16_t test_port = 0x1F81;
constexpr uint16_t coin_counter_port = 0x1FC0;
constexpr uint16_t control_port = 0x1FC2;
constexpr uint16_t sprite_control_port = 0x1FA5;
constexpr uint16_t sound_interrupt_port = 0x1FC4;
constexpr uint16_t sound_latch_code = 0x1FC6;
constexpr uint16_t sound_latch_parameter = 0x1FC7;
constexpr uint16_t watchdog_port = 0x1FCA;
constexpr uint16_t mixer_register_9 = 0x1FB9;    // palette effects: the flash's mixer values
constexpr uint16_t mixer_register_10 = 0x1FBA;
constexpr uint16_t backdrop_colour = 0x0C00;     // palette word of the backdrop colour
constexpr uint16_t flash_block_first = 0x0C00;   // palette bytes 0x0C00-0x0DFF: the flash block
constexpr uint16_t flash_block_last = 0x0DFF;

// The object engine's work bytes in tile-chip RAM.
constexpr uint16_t nearest_player = 0x1872;      // word
constexpr uint16_t enemy_player_count = 0x1874;
constexpr uint16_t live_enemy_count = 0x1876;
constexpr uint16_t enemies_allowed = 0x1885;
constexpr uint16_t enemy_speed = 0x1886;         // word
constexpr uint16_t spawn_hold_189c = 0x189C;     // nonzero: the enemy limit locks the camera instead

// The sprite RAM's drawing buckets and the shared reaction countdown.
constexpr uint16_t drawing_buckets = 0x3000;     // 192 words, extra RAM while video bank bit 1 is set
constexpr uint16_t grab_reaction_counter = 0x187B;
constexpr uint16_t tile_bank_registers_a = 0x1D80;   // tile ROM banks 0 and 1
constexpr uint16_t tile_bank_registers_b = 0x1F00;   // tile ROM banks 2 and 3

// Reset, frame interrupts and the HUD.
constexpr uint16_t layer_a_codes = 0x2800;
constexpr uint16_t layer_b_codes = 0x3000;
constexpr uint16_t tile_chip_control = 0x1D00;   // bit 2 frame interrupt enable
constexpr uint16_t line_scroll_control = 0x1C80;
constexpr uint16_t player_ports = 0x1F90;        // four, active low
constexpr uint16_t script_event_flag = 0x184B;
constexpr uint16_t players_ready = 0x184E;
constexpr uint16_t ordinary_enemy_count = 0x1883;

// The object list walkers' counters and the enemies' attack bookkeeping.
constexpr uint16_t least_attacked_player = 0x1870;   // word: the player object with the fewest attackers
constexpr uint16_t attackers_allowed_per_player = 0x1877;
constexpr uint16_t enemy_wait_stagger = 0x1878;
constexpr uint16_t list_1_objects_run = 0x1879;
constexpr uint16_t child_objects_run = 0x187A;
constexpr uint16_t previous_live_enemy_count = 0x1880;

// The enemies' chance accumulator: each random byte they draw moves it on.
constexpr uint16_t rotation_value = 0x189E;

// The operator's test mode and its self test.
constexpr uint16_t tile_bank_port = 0x1E00;
constexpr uint16_t sprite_register_4 = 0x1FA4;
constexpr uint16_t sprite_register_6 = 0x1FA6;
constexpr uint16_t sprite_register_7 = 0x1FA7;
constexpr uint16_t sprite_rom_read_high = 0x1FC8;
constexpr uint16_t sprite_rom_read_low = 0x1FC9;
constexpr uint16_t tile_rom_window = 0x2000;

// The players' work bytes.
constexpr uint16_t stage_parameters = 0x1840;    // four signed words: the scene's vertical push limits
constexpr uint16_t current_player_record = 0x1848;  // word: the PlayerStatusRecord being updated
constexpr uint16_t players_standing = 0x184C;
constexpr uint16_t companions_following = 0x184D;
constexpr uint16_t player_entry_x = 0x1858;      // word
constexpr uint16_t boss_gauge_shown = 0x185A;

// The ranking pages' line scroll and the name entry's work bytes in
// tile-chip RAM (cleared with the game state).
constexpr uint16_t line_scroll_words = 0x1A00;   // 256 big-endian words, 0x1A00-0x1BFF
constexpr uint16_t sprite_entries = 0x2000;      // 256 entries of 16 bytes while video bank bit 1 is set
constexpr uint16_t name_entry_state = 0x3840;
constexpr uint16_t name_entry_players = 0x3842;  // 4 bytes per player: place, sprite entry word, initial
constexpr uint16_t name_entry_initials = 0x3852; // 3 bytes per player
constexpr uint16_t name_entry_timer = 0x385E;    // word
constexpr uint16_t name_entry_order = 0x3860;    // 2 bytes per entry: player, place

// Stages and story: the scene's stage parameters and the words through
// which scripts and objects find each other.
constexpr uint16_t scene_byte_1850 = 0x1850;     // cleared at each scene load
constexpr uint16_t scene_event_object = 0x1852;  // word
constexpr uint16_t script_partner_object = 0x1854;  // word; its high byte a count in scene 11
// The ending's bytes in bonus_state (0x18E0-0x18FF, cleared by the command
// that ends a closing scene).
constexpr uint16_t bonus_state = 0x18E0;          // 32 bytes; its first byte is the ending's step
constexpr uint16_t scene_sequence_step = 0x18E0;
constexpr uint16_t scene_sub_step = 0x18E1;        // the step of a sequence's sub-list
constexpr uint16_t ending_closing_timer = 0x18E2;   // word
constexpr uint16_t staff_roll_frames = 0x18E4;
constexpr uint16_t staff_roll_index = 0x18E6;
constexpr uint16_t family_wait_frames = 0x18E7;     // word
constexpr uint16_t family_entrance_index = 0x18E9;
constexpr uint16_t background_creep_frames = 0x18EA;

constexpr uint16_t throw_hold_byte = 0x0031;    // a player's throw waits while this reads nonzero
// Stage objects: the police car's sign that it has stopped (nonzero from
// then on for the rest of the scene).
constexpr uint16_t police_car_stopped = 0x1884;
// Enemies: a byte the park's orbit spawner clears when it is set up.
constexpr uint16_t orbit_spawner_byte = 0x1881;
// Bosses: the stage 7 boss's defeats (the kind 0xA1 enemies of type 0x32
// leave while it is not 0).
constexpr uint16_t stage_7_boss_down_count = 0x187E;
// Bosses: the stage 6 boss's threshold of its current phase for the number
// of players, kept by each of its hit tests.
constexpr uint16_t dreamland_boss_threshold = 0x188C;
// Stage objects: the height the obstacle floor stamping adds, and the
// count of scenery pieces that have laid their floor.
constexpr uint16_t stamp_height = 0x188B;
constexpr uint16_t scene_piece_counter = 0x184A;
// The girls with food of the current group: the food drops they made and
// the walk-offs they started.
constexpr uint16_t girl_food_drops = 0x187C;
constexpr uint16_t girl_walk_offs = 0x187D;
// The rising scenery's signal (nonzero) that the prop of list-1 type 0x20
// waits for.
constexpr uint16_t scenery_signal = 0x187F;
// Bonus stages: the bonus 2 phase timer (the phase itself is the first
// byte of stage_parameters), and the results screen's phase, timer, last
// placed level, placed count and rank pass.
constexpr uint16_t bonus_2_timer = 0x1841;
constexpr uint16_t results_phase = 0x1842;
constexpr uint16_t results_timer = 0x1843;
constexpr uint16_t results_last_level = 0x1844;
constexpr uint16_t results_placed = 0x1845;
constexpr uint16_t results_rank_pass = 0x1846;
constexpr uint16_t results_scroll_word = 0x00A0;  // word read by the results' box column
// The stage 6 boss's chain: the head's x offset from the boss, -16 to 15
// (big-endian word).
constexpr uint16_t chain_swing_offset = 0x1888;
// The final fight's close: the target's y and the camera when the closing
// scene's actor dropped in (big-endian words; its x is the line-up mark at
// 0x18F4), and the striker's bits (high nibble of its +0x5B), which the
// cutscene after it reads.
constexpr uint16_t final_mark_y = 0x18F6;
constexpr uint16_t final_mark_camera_x = 0x18F8;
constexpr uint16_t final_mark_camera_y = 0x18FA;
constexpr uint16_t final_striker_bits = 0x18FC;

}  // namespace board_address
