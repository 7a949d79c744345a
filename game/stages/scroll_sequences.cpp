/*
 * Frame-by-frame routines that drive scrolling, music cues and screen shake from a few bytes of
 * work RAM. The rise and the stage 5 and 7 routines read scroll_step, do one frame of work and
 * raise the step once a position, speed or enemy count is reached; stage 6 uses the same byte as a
 * running frame counter. Stages 5, 6 and 7 run the camera path on each call, while the rise moves
 * the camera itself and joins the camera path only in its last step. Positions count in 1/256
 * pixel, and reading one as a word gives its whole pixels.
 */
#include "game/stages/scroll_sequences.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/stages/camera_path.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t stage_5_cues = 0x7948;     // bank 0x13: {camera x, sound request} by scroll_step
constexpr uint8_t stage_5_cue_count = 8;
constexpr uint16_t origin_x_port = 0x1FA0;    // high byte, then low at 0x1FA1
constexpr uint16_t origin_y_port = 0x1FA2;

constexpr uint16_t rise_full_speed = 144;
constexpr int16_t rise_slow_down_above = 1248;
constexpr int16_t rise_top = 1280;
constexpr uint16_t arena_floor = 0x4460;      // 6 rows of 9 cells, rows 64 bytes apart
constexpr uint16_t arena_floor_rows = 6;
constexpr uint16_t arena_floor_columns = 9;
constexpr uint16_t floor_row_bytes = 64;
constexpr uint8_t open_floor = 0x10;
constexpr uint8_t rise_boss_type = 0x3E;
constexpr uint8_t rise_boss_partner_type = 0xED;
constexpr uint8_t enemies_left_for_the_boss = 2;
constexpr uint16_t arena_column_offset = 304;
constexpr uint16_t arena_map_y_offset = 0xFF00;
constexpr uint8_t first_rise_cue_step = 6;
constexpr uint8_t last_rise_cue_step = 13;

constexpr int16_t stage_7_music_x = 1552;

void next_scroll_step()
{
    ram_byte(ram::scroll_step) += 1;
}

// The sum wraps at 16 bits, so callers subtract one by adding 0xFFFF.
void add_to_word(uint16_t address, uint16_t amount)
{
    set_ram_word(address, static_cast<uint16_t>(ram_word(address) + amount));
}

void write_origin(uint16_t port, uint16_t word)
{
    board_write(port, static_cast<uint8_t>(word >> 8));
    board_write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(word));
}

void next_music_part()
{
    ram_byte(ram::scene_music_part) += 1;
    vec_play_scene_music();
}

}  // namespace

void screen_shake_step()
{
    uint8_t& toggle = ram_byte(ram::shake_frame_toggle);
    // With the toggle at 0 a call only sets it to 1 and waits. While steps remain the toggle is
    // put back to 1, so the next call takes a step; after the last step it stays at 0.
    if (toggle != 1) {
        toggle = static_cast<uint8_t>(toggle + 1);
        return;
    }
    toggle = 0;
    uint8_t& count = ram_byte(ram::shake_step_count);
    // The mask repeats the eight table words for shakes longer than eight steps. The word is a
    // signed distance in 1/256 pixel.
    int16_t displacement = static_cast<int16_t>(table_word(screen_shake_steps, count & 7));
    set_ram_position(ram::layer_a_scroll_x, ram_position(ram::layer_a_scroll_x) + displacement);
    set_ram_position(ram::layer_b_scroll_x, ram_position(ram::layer_b_scroll_x) + displacement);
    // The origin moves against the scroll and by whole pixels: a displacement of 0x0200 adds 2
    // pixels to both layers and takes 2 from the origin.
    add_to_word(ram::screen_offset_x, static_cast<uint16_t>(-static_cast<int8_t>(displacement >> 8)));
    write_origin(origin_x_port, ram_word(ram::screen_offset_x));
    count = static_cast<uint8_t>(count + 1);
    if (count == table_byte(screen_shake_lengths, ram_byte(ram::screen_shake_kind))) {
        ram_byte(ram::scroll_mode) = 0;
        ram_byte(ram::screen_shake_kind) = 0;
    } else {
        toggle = 1;
    }
}

void run_rise_sequence()
{
    uint8_t step = ram_byte(ram::scroll_step);
    switch (step) {
    case 0: rise_start(); break;
    case 1: rise_accelerate(); break;
    case 2:
        rise_scroll_step();
        // Slowing down starts on the frame after the rise reads 1249 or more, which leaves
        // rise_end about 31 pixels to brake in.
        if (static_cast<int16_t>(ram_word(ram::camera_rise)) > rise_slow_down_above) next_scroll_step();
        break;
    case 3: rise_end(); break;
    case 4: rise_spawn_boss_pair(); break;
    case 5: rise_final_step(); break;
    default:
        // Steps 6-13 would run a cue on an address the caller never set.
        if (step >= first_rise_cue_step && step <= last_rise_cue_step)
            stop_program("run_rise_sequence met the scroll step", step);
        break;
    }
}

void rise_start()
{
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::stream_rows) = 1;
    ram_byte(ram::main_layer) = 1;
    vec_request_sound(0x5A00);
    next_music_part();
    next_scroll_step();
}

void rise_accelerate()
{
    // One unit of speed is gained every second frame, so going from 0 to 144 takes about 288
    // frames. Full speed is 144/256, a little over half a pixel per frame.
    if ((ram_byte(ram::frame_counter_low) & 1) == 0) {
        add_to_word(ram::camera_rise_speed, 1);
        if (ram_word(ram::camera_rise_speed) >= rise_full_speed) {
            set_ram_word(ram::camera_rise_speed, rise_full_speed);
            next_scroll_step();
        }
    }
    rise_scroll_step();
}

// Moves the rise by one frame at the current speed; the accelerating, steady and slowing steps all
// go through here. The row offset is chosen first, from layer A's scroll before this frame's
// movement, and the table index advances by at most one entry per call.
void rise_scroll_step()
{
    uint8_t& index = ram_byte(ram::rise_offset_index);
    const uint8_t* entry = table_element(stage_3_part_2_layer_offsets, index, 4);
    if (static_cast<int16_t>(record_word(entry, 4, 0)) > static_cast<int16_t>(ram_word(ram::layer_a_scroll_y))) {
        set_ram_word(ram::layer_a_row_offset, record_word(entry, 4, 2));
    } else {
        index = static_cast<uint8_t>(index + 1);
        // The word after the entry: the next entry's threshold.
        set_ram_word(ram::layer_a_row_offset, record_word(table_element(stage_3_part_2_layer_offsets, index, 4), 4, 0));
    }
    int32_t rise = ram_position(ram::camera_rise) + ram_word(ram::camera_rise_speed);
    // Camera rise and layer A's y get the same value, so they cannot drift apart. The pushes are
    // zeroed on each call, so none builds up during the rise.
    set_ram_position(ram::camera_rise, rise);
    set_ram_position(ram::layer_a_scroll_y, rise);
    set_ram_word(ram::camera_push_x, 0);
    set_ram_word(ram::camera_push_y, 0);
}

// Takes one unit off the speed per call. From 144 the 31 pixels need about 75 calls, so the top is
// reached with the speed still near 69. The speed is added as an unsigned word: if the braking
// distance were long enough for it to pass below 0, the camera would jump by almost 256 pixels.
void rise_end()
{
    add_to_word(ram::camera_rise_speed, 0xFFFF);
    rise_scroll_step();
    if (static_cast<int16_t>(ram_word(ram::camera_rise)) < rise_top) return;
    set_ram_word(ram::camera_rise_speed, 0);
    // The last movement can overshoot by a fraction of a pixel, so both positions are set to
    // exactly 1280 with no fraction.
    set_ram_position(ram::layer_a_scroll_y, rise_top * 256);
    set_ram_position(ram::camera_rise, rise_top * 256);
    // Rewrites the cells 0x4460-0x4468 in the first row down to 0x45A0-0x45A8 in the sixth.
    for (uint16_t row = 0; row < arena_floor_rows; ++row)
        for (uint16_t column = 0; column < arena_floor_columns; ++column)
            ram_byte(static_cast<uint16_t>(arena_floor + row * floor_row_bytes + column)) = open_floor;
    vec_request_sound(0x5B00);
    next_scroll_step();
}

void rise_spawn_boss_pair()
{
    if (board_read(board_address::live_enemy_count) > enemies_left_for_the_boss) return;
    // Both records or neither: with either list full the step comes again
    // on a later frame, so that no type lands in a record that is not free.
    if (free_record_count(0) == 0 || free_record_count(1) == 0) return;
    field_byte(vec_allocate_object(0).second, object::type) = rise_boss_type;
    field_byte(vec_allocate_object(1).second, object::type) = rise_boss_partner_type;
    next_scroll_step();
}

// This step does not raise scroll_step itself, so the offsets are written again on each frame it
// runs. The map y offset 0xFF00 is -256 as a signed word.
void rise_final_step()
{
    camera_path_step();
    set_ram_word(ram::layer_a_column_offset, arena_column_offset);
    set_ram_word(ram::layer_b_column_offset, arena_column_offset);
    set_ram_word(ram::layer_a_map_y_offset, arena_map_y_offset);
}

// Raising scroll_step along with the sound request is what keeps a cue from repeating on the next
// frame. The camera x is compared as a signed word.
void camera_cue_step(uint16_t cue)
{
    const uint8_t* entry = data_record_at(cue, 4);
    if (static_cast<int16_t>(ram_word(ram::camera_x)) < static_cast<int16_t>(record_word(entry, 4, 0))) return;
    uint16_t sound = record_word(entry, 4, 2);
    next_scroll_step();
    ram_byte(ram::scene_music_part) += 1;
    vec_request_sound(sound);
}

void stage_5_camera_step()
{
    camera_path_step();
    uint8_t step = ram_byte(ram::scroll_step);
    // Step 7 reads the last entry, at 0x7964; from step 8 on no cue is looked up. At most one cue
    // fires per frame, so if the camera is already past two of them the second follows a frame
    // later.
    if (step < stage_5_cue_count) camera_cue_step(static_cast<uint16_t>(stage_5_cues + 4 * step));
}

void stage_6_scroll_step()
{
    add_to_word(ram::layer_a_scroll_y, 1);
    uint8_t step = ram_byte(ram::scroll_step);
    // Every eighth frame layer B moves one pixel, and bit 5 of the step picks the direction: steps
    // 0, 8, 16 and 24 add 1, steps 32, 40, 48 and 56 take it away. The bob is 4 pixels over 64
    // frames, and since 256 is a multiple of 64 the byte's wrap leaves no jump.
    if ((step & 7) == 0) {
        bool back = (step & 0x20) != 0;
        add_to_word(ram::layer_b_scroll_y, back ? 0xFFFF : 1);
        // On a flipped screen the origin has to move the other way to follow the same bob.
        bool origin_back = ram_byte(ram::flip_screen) != 0 ? !back : back;
        add_to_word(ram::screen_offset_y, origin_back ? 0xFFFF : 1);
    }
    ram_byte(ram::scroll_step) = static_cast<uint8_t>(step + 1);
    write_origin(origin_x_port, ram_word(ram::screen_offset_x));
    write_origin(origin_y_port, ram_word(ram::screen_offset_y));
    camera_path_step();
}

void stage_7_camera_step()
{
    camera_path_step();
    switch (ram_byte(ram::scroll_step)) {
    case 0:
        if (static_cast<int16_t>(ram_word(ram::camera_x)) >= stage_7_music_x) {
            // Leaving step 0 makes the music cue fire once. Steps 1 and 2 do nothing here beyond
            // the camera path.
            ram_byte(ram::scroll_step) = 1;
            next_music_part();
        }
        break;
    case 3:
    case 4:
    case 5: screen_shake_step(); break;
    default: break;
    }
}
