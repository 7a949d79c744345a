/*
 * Runs the ending as three phases counted by step_phase: a screen clear, the ending scene, and the
 * way out to the ranking or a restart. The scene is a step machine of its own. step_ending calls
 * run_ending once a frame, which dispatches on scene_sequence_step and repeats a step until that
 * step moves the byte on. The steps share child slots 0 to 2 and the board counters of the staff
 * roll, the entrances and the background. step_busy carries the end back to step_ending, which
 * then advances the phase.
 */
#include "game/stages/ending.h"

#include "game/core/common_routine_vector.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stages/play_mode_phases.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t child_0 = object_slots::child_objects;
constexpr uint16_t child_1 = object_slots::child_objects + object::size;
constexpr uint16_t child_2 = object_slots::child_objects + 2 * object::size;
constexpr uint32_t placement_size = 8;
constexpr uint8_t staff_entry_frames = 160;
constexpr uint8_t creep_frames = 104;
constexpr uint16_t creep_lines = 27;
constexpr uint8_t zoom_start = 96;
constexpr uint8_t zoom_end = 48;
constexpr uint8_t last_zoom_animation = 7;

void next_ending_step()
{
    uint8_t step = board_read(board_address::scene_sequence_step);
    board_write(board_address::scene_sequence_step, static_cast<uint8_t>(step + 1));
}

// The ending's word tables take the index doubled as a signed byte: an
// index of 64 or more reads before the table.
uint16_t ending_word(const LoadedTable& table, uint8_t index)
{
    // Index 3 doubles to 6 and reads entry 3. Index 64 doubles to 0x80, which is -128 as a signed
    // byte, and reads entry -64. Index 128 loses its top bit and reads entry 0.
    return table_word(table, static_cast<int8_t>(static_cast<uint8_t>(index << 1)) / 2);
}

bool animation_ended(uint16_t object_address)
{
    return (field_byte(object_address, object::animation_flags) & 0x01) != 0;
}

void set_zoom(uint16_t object_address, uint8_t zoom)
{
    field_byte(object_address, object::zoom_x) = zoom;
    field_byte(object_address, object::zoom_y) = zoom;
}

// Child slot 0 floats up and grows by one every 16 frames.
void float_first_child()
{
    field_byte(child_0, object::flags) |= 0x10;
    set_field_word(child_0, object::z_speed, 4);
    if ((ram_byte(static_cast<uint16_t>(ram::frame_counter + 1)) & 0x0F) == 0) {
        field_byte(child_0, object::zoom_x) += 1;
        field_byte(child_0, object::zoom_y) += 1;
    }
}

void hold_second_child()
{
    field_byte(child_1, object::animation_flags) = 0x40;
}

// Reached from a skip press and from the last frame of step 6. step_ending tests step_busy right
// after run_ending returns, so the phase moves on in this same frame.
void ending_over()
{
    vec_clear_all_objects();
    ram_byte(ram::step_busy) = 0;
}

void ending_step_0()
{
    vec_queue_main_command(0x0000);
    request_palette_of_kind(1, 0x0F90);
    request_palette_of_kind(2, 0x003A);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    vec_clear_all_objects();
    vec_clear_sprite_ram();
    reserve_sprite_slots(object_slots::enemy_objects, 0x0800);
    // draw_staff_roll removes the entry at the index before it shows the next, so from 0 the first
    // entry shown is 1.
    board_write(board_address::staff_roll_index, 0);
    next_ending_step();
}

void ending_step_1()
{
    // The step repeats until the pending clears are done; a layer filled earlier could be cleared
    // again.
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    set_layer_priorities(63, 54);
    set_ram_word(ram::scene_map, 0x8E00);
    vec_set_scene_tile_banks();
    vec_tilemap_fill_layer(0x0026);
    vec_tilemap_fill_layer(0x0126);
    set_layer_priorities(19, 44);
    place_ending_actor(0x0000);
    set_actor_zoom(place_ending_actor(0x0100), 64);
    next_ending_step();
}

// Waits for bit 1 of child slot 0's animation flags, not the bit 0 that animation_ended tests. The
// overrides of y, speeds and zoom must follow the placement, which writes every field of the
// object.
void ending_step_3()
{
    draw_staff_roll();
    hold_second_child();
    if ((field_byte(child_0, object::animation_flags) & 0x02) == 0) return;
    vec_request_sound(0x0101);
    uint16_t actor = place_ending_actor(0x0500);
    uint16_t y = record_word(ram_record(actor, object::size), object::size, object::y);
    set_actor_word(actor, object::y, static_cast<uint16_t>(y - 2));
    // As signed words the speeds are -16 in x and 480 in z.
    set_actor_word(actor, object::x_speed, 0xFFF0);
    set_actor_word(actor, object::z_speed, 0x01E0);
    set_actor_zoom(actor, 64);
    next_ending_step();
}

// The zoom cycle already runs here, so step 5 takes it over at whatever zoom and animation it has
// reached.
void ending_step_4()
{
    draw_staff_roll();
    ending_zoom_cycle_step();
    hold_second_child();
    if (animation_ended(child_0)) next_ending_step();
}

void ending_step_5()
{
    hold_second_child();
    draw_staff_roll();
    if (ending_zoom_cycle_step()) {
        request_palette_of_kind(4, 0x0440);
        request_palette_of_kind(4, 0x0840);
        request_palette_of_kind(4, 0x0220);
        // 0x0180 gives step 6 a wait of 384 frames.
        board_write_word(board_address::ending_closing_timer, 0x0180);
        next_ending_step();
        return;
    }
    float_first_child();
}

void ending_step_6()
{
    hold_second_child();
    float_first_child();
    uint16_t timer = board_read_word(board_address::ending_closing_timer);
    board_write_word(board_address::ending_closing_timer, static_cast<uint16_t>(timer - 1));
    // The tests use the value read this frame. From 384, the 256th frame reads 129 and requests
    // the palette with 128 frames left, and the 384th reads 1 and ends the scene.
    if (timer == 1) {
        ending_over();
    } else if (timer - 1 == 128) {
        request_palette_of_kind(2, 0x0048);
    }
}

}  // namespace

uint16_t step_clear_screen()
{
    clear_sprite_ram();
    clear_all_layers();
    clear_scene_state();
    ram_byte(ram::step_phase) += 1;
    return 0;
}

uint16_t step_ending()
{
    // Set again before every run, so a 0 found afterwards can only come from the ending finishing
    // in this frame.
    ram_byte(ram::step_busy) = 1;
    select_rom_bank(0x11);
    run_ending();
    if (ram_byte(ram::step_busy) == 0) {
        ram_byte(ram::hud_active) = 0;
        queue_main_command(0x0000);
        ram_byte(ram::step_phase) += 1;
    }
    return 0;
}

// Leaves step_phase alone, so it can be called again each frame until the layer clears are done.
uint16_t step_after_ending()
{
    ram_byte(ram::hud_active) = 0;
    if (ram_byte(ram::layer_clears_pending) != 0) return 0;
    clear_all_objects();
    enter_ranking_or_restart();
    return 0;
}

void run_ending()
{
    // Tested ahead of the dispatch, so a skip works in whichever step is current and that step
    // does not run.
    if (vec_check_skip_buttons(0xC000)) {
        ending_over();
        return;
    }
    ram_byte(ram::hud_active) = 0;
    // Bit 7 plays no part: 0x83 runs step 3. From 7 to 127 no step runs, and nothing here moves
    // the byte on.
    switch (board_read(board_address::scene_sequence_step) & 0x7F) {
    case 0: ending_step_0(); break;
    case 1: ending_step_1(); break;
    case 2: ending_family_walk(); break;
    case 3: ending_step_3(); break;
    case 4: ending_step_4(); break;
    case 5: ending_step_5(); break;
    case 6: ending_step_6(); break;
    default: break;
    }
}

// The low byte of the argument is ignored: 0x0500 picks record 5, which starts 40 bytes into the
// table.
uint16_t place_ending_actor(uint16_t argument)
{
    return place_actor_from_record(table_element(ending_placements, argument >> 8, placement_size));
}

// Runs two independent clocks, the entrances and the background creep. Only the creep ends the
// step, even if entrances are still to come.
void ending_family_walk()
{
    draw_staff_roll();
    uint8_t entrance = board_read(board_address::family_entrance_index);
    uint16_t wait = ending_word(ending_family_waits, entrance);
    if (wait != 0xFFFF) {
        uint16_t frames = board_read_word(board_address::family_wait_frames);
        // The count stops once it reaches the wait. The entrance then also needs child slot 0's
        // animation to have ended, so it can come later than the table's figure.
        if (frames < wait) {
            board_write_word(board_address::family_wait_frames, static_cast<uint16_t>(frames + 1));
        } else if (animation_ended(child_0)) {
            place_ending_actor(0x0200);
            board_write_word(board_address::family_wait_frames, 0);
            board_write(board_address::family_entrance_index, static_cast<uint8_t>(entrance + 1));
        }
    }
    uint8_t creep = board_read(board_address::background_creep_frames);
    // The counter restarts at 1, not 0, because the moving frame counts too; that keeps the moves
    // 104 frames apart. With counter and line both at 0, the first move comes in frame 105 and the
    // step ends in frame 2913, when 27 lines have been moved and one more interval has passed.
    if (creep == creep_frames) {
        board_write(board_address::background_creep_frames, 0);
        uint16_t line = ram_word(ram::layer_a_scroll_y);
        if (line == creep_lines) {
            place_ending_actor(0x0400);
            board_write(board_address::scene_sequence_step, 3);
            return;
        }
        set_ram_word(ram::layer_a_scroll_y, static_cast<uint16_t>(line + 1));
        creep = 0;
    }
    board_write(board_address::background_creep_frames, static_cast<uint8_t>(creep + 1));
}

// Changes the entry when its countdown reads 0. The old title and name are dealt with first, while
// the index still points at them. An entry lasts 161 calls: 160 count down to 0 and the next makes
// the change.
void draw_staff_roll()
{
    uint8_t frames = board_read(board_address::staff_roll_frames);
    if (frames != 0) {
        board_write(board_address::staff_roll_frames, static_cast<uint8_t>(frames - 1));
        return;
    }
    uint8_t entry = board_read(board_address::staff_roll_index);
    draw_big_text(ending_word(staff_roll_titles, entry));
    vec_erase_text_at(ending_word(staff_roll_names, entry));
    entry = static_cast<uint8_t>(entry + 1);
    board_write(board_address::staff_roll_index, entry);
    draw_big_text_colored(ending_word(staff_roll_titles, entry), 0x4000);
    vec_print_text_at(0, ending_word(staff_roll_names, entry));
    board_write(board_address::staff_roll_frames, staff_entry_frames);
}

// Shrinks child slot 2 by one zoom unit every third call, using its action byte as the call
// counter. From 96 to 48 takes 48 units, or 144 calls, and then the next animation starts again at
// 96.
uint8_t ending_zoom_cycle_step()
{
    field_byte(child_2, object::flags) |= 0x10;
    set_field_word(child_2, object::z_speed, static_cast<uint16_t>(field_word(child_2, object::z_speed) - 4));
    uint8_t& frames = field_byte(child_2, object::action);
    frames += 1;
    if (frames != 3) return 0;
    frames = 0;
    uint8_t zoom = static_cast<uint8_t>(field_byte(child_2, object::zoom_x) - 1);
    // The end is found by equality, so the zoom must start above 48; from 48 or less it would
    // count down through 0 and wrap to 255 first. The value 48 itself is never stored.
    if (zoom != zoom_end) {
        set_zoom(child_2, zoom);
        return 0;
    }
    if (field_byte(child_2, object::animation) == last_zoom_animation) {
        field_byte(child_2, object::flags) = 0;
        return 1;
    }
    set_zoom(child_2, zoom_start);
    field_byte(child_2, object::animation) += 1;
    return 0;
}
