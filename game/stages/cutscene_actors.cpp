/*
 * Places the cutscenes' actors from 8-byte placement records and then drives them frame by frame
 * with small routines. A routine does one frame's work on the record it is given and, when its
 * part is over, adds 1 to a byte of that record, so that the next dispatch picks the following row
 * of the table in cutscene_steps.cpp. Child actors step by their type byte, object list 1 actors
 * by their state byte, and closing actors by an action byte beneath the state. Delays, countdowns
 * and stop offsets live in the actor's record and must be set before the routine that reads them
 * runs.
 */
#include "game/stages/cutscene_actors.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_steps.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

// Layout: record address word at 0, kind byte at 2, animation byte at 3, x word at 4, z word at 6.
constexpr uint32_t placement_size = 8;
// In the address word this means the caller's record; in x or z it leaves the record's present
// value untouched.
constexpr uint16_t no_word = 0xFFFF;
constexpr uint8_t player_actor_count = 4;

}  // namespace

// The placement number travels in the high byte of `second`, so 24 << 8 picks placement 24. y is
// not in the placement and always starts at 128. Callers use the returned address for zoom, facing
// and speed, since the placement may have chosen another record than `given`.
uint16_t spawn_scene_actor(uint16_t given, uint16_t second)
{
    const uint8_t* placement = table_element(object_12_placements, second >> 8, placement_size);
    uint16_t object = record_word(placement, placement_size, 0);
    uint8_t kind = record_byte(placement, placement_size, 2);
    uint8_t animation = record_byte(placement, placement_size, 3);
    uint16_t x = record_word(placement, placement_size, 4);
    uint16_t z = record_word(placement, placement_size, 6);
    if (object == no_word) object = given;
    set_actor_byte(object, object::flags, object_flag::active);
    set_actor_byte(object, object::kind, kind);
    set_actor_byte(object, object::animation, static_cast<uint8_t>(animation | 0x80));
    if (x != no_word) set_actor_word(object, object::x, x);
    set_actor_word(object, object::y, 128);
    if (z != no_word) set_actor_word(object, object::z, z);
    return object;
}

void spawn_player_actors(uint16_t object)
{
    uint16_t lead = spawn_scene_actor(object, 24 << 8);
    set_actor_word(lead, object::x_speed, 512);
    set_actor_zoom(lead, 64);
    set_actor_byte(lead, object::facing, 64);
    // Bit n stands for player n: a value of 5 places actors 25 and 27 and skips 26 and 28.
    uint8_t players = ram_byte(ram::scene_players);
    for (uint8_t n = 0; n < player_actor_count; ++n) {
        if (!(players >> n & 1)) continue;
        uint16_t actor = spawn_scene_actor(object, static_cast<uint16_t>((25 + n) << 8));
        set_actor_zoom(actor, 64);
        set_actor_byte(actor, object::facing, 64);
    }
    board_write_word(cutscene::timer, 240);
    advance_cutscene_step(board_address::scene_sequence_step);
}

// The record is width, height, tile code and attribute, then one screen address word per player.
// Argument 0x0201 means record 1 and player 2, whose address is the word at record + 8. A zero
// width or height writes nothing.
void blank_absent_player_area(uint16_t argument)
{
    uint16_t record = table_word(absent_player_blanks, argument & 0x7F);
    uint8_t width = rom_byte_at(record);
    uint8_t height = rom_byte_at(static_cast<uint16_t>(record + 1));
    uint8_t code = rom_byte_at(static_cast<uint16_t>(record + 2));
    uint8_t attribute = rom_byte_at(static_cast<uint16_t>(record + 3));
    uint16_t at = data_word_at(static_cast<uint16_t>(record + 4 + 2 * (argument >> 8)));
    for (uint8_t row = 0; row < height; ++row) {
        for (uint8_t cell = 0; cell < width; ++cell) {
            // A cell's attribute lies 0x2000 below its code, so both writes use the same position.
            board_write(static_cast<uint16_t>(at - 0x2000), attribute);
            board_write(at, code);
            at = static_cast<uint16_t>(at + 1);
        }
        // Rows are 64 cells apart: after a width of 10, adding 54 reaches the same column one row
        // down.
        at = static_cast<uint16_t>(at + 64 - width);
    }
}

void child_actor_launch(uint16_t object)
{
    // The launch happens on the call that finds the delay at 0, so a delay of 1 launches on the
    // second call.
    uint8_t& delay = field_byte(object, actor_field::start_delay);
    if (delay != 0) {
        delay = static_cast<uint8_t>(delay - 1);
        return;
    }
    uint8_t player = field_byte(object, actor_field::player_index);
    if (player != 4) vec_request_sound(static_cast<uint16_t>(0x3F28 + player));
    // Launch records are 4 bytes: order number 4 reads the x speed at 0x7976 and the z speed at
    // 0x7978.
    uint16_t launch = static_cast<uint16_t>(child_actor_launches + 4 * field_byte(object, actor_field::order_number));
    set_field_word(object, object::x_speed, data_word_at(launch));
    set_field_word(object, object::z_speed, data_word_at(static_cast<uint16_t>(launch + 2)));
    field_byte(object, object::type) += 1;
}

void child_actor_fly(uint16_t object)
{
    // Held in 16 bits so that passing 0xFF can be seen: 0xFE + 2 gives 0x100, where a byte would
    // show 0. From a zoom of 48 this takes 104 calls.
    uint16_t zoom = static_cast<uint16_t>(field_byte(object, object::zoom_x) + 2);
    set_actor_zoom(object, static_cast<uint8_t>(zoom));
    if (zoom > 0xFF) {
        uint8_t player = field_byte(object, actor_field::player_index);
        // As a byte, player - 104 is 0x98 + player, so players 0-3 get 0x98-0x9B.
        field_byte(object, object::animation) = player == 4 ? 0x8E : static_cast<uint8_t>(player - 104);
        set_actor_zoom(object, 64);
        field_byte(object, actor_field::zoom_wraps) += 1;
        // Only scene 6 goes on to child_actor_land; in other scenes the actor stays in this
        // routine and its zoom can wrap again.
        if (ram_byte(ram::scene_number) == 6) field_byte(object, object::type) += 1;
    }
    field_byte(object, object::flags) |= object_flag::zoomed;
    uint16_t x_speed = field_word(object, object::x_speed);
    set_field_word(object, object::x_speed, x_speed < 8 ? 0 : static_cast<uint16_t>(x_speed - 8));
    // The z speed climbs by 22 a frame but is held at -16 or lower: -30 would become -8 and is set
    // to -16.
    int16_t z_speed = static_cast<int16_t>(field_word(object, object::z_speed) + 22);
    if (z_speed > -16) z_speed = -16;
    set_field_word(object, object::z_speed, static_cast<uint16_t>(z_speed));
}

void child_actor_land(uint16_t object)
{
    // The zoom restarts at 64 after its wrap and gains 2 a call, so bit 7 appears after 32 more
    // calls. That is well before a second wrap, which would add to the type byte again from inside
    // child_actor_fly.
    if (field_byte(object, actor_field::zoom_wraps) != 0 && (field_byte(object, object::zoom_x) & 0x80)) {
        vec_request_sound(0x4E00);
        field_byte(object, object::animation) = 0x9C;
        set_actor_zoom(object, 64);
        field_byte(object, object::type) += 1;
        return;
    }
    child_actor_fly(object);
}

namespace {

constexpr uint8_t list_1_actor_count = 4;
constexpr uint8_t closing_actor_count = 7;
// These bases are row positions in the table of cutscene_steps.cpp; inserting a row there shifts
// the later ones, and they must be changed with it.
constexpr uint8_t list_1_state_list = 58;
// Row 72 is null, so a closing record in state 0 does nothing; states 1-4 lead to the four kinds.
constexpr uint8_t closing_state_list = 72;
constexpr uint8_t kind_1_actions = 77;
constexpr uint8_t kind_3_actions = 81;
constexpr uint8_t kind_4_actions = 85;
constexpr uint8_t kind_2_actions = 89;
constexpr uint16_t line_up_lead = 0x5520;

uint16_t list_1_record(uint8_t n)
{
    return static_cast<uint16_t>(object_slots::object_list_1 + object::size * n);
}

void next_state(uint16_t object)
{
    field_byte(object, object::state) += 1;
}

void next_action(uint16_t object)
{
    field_byte(object, object::action) += 1;
}

void run_actions(uint16_t object, uint8_t base_entry)
{
    dispatch_cutscene_entry(base_entry, field_byte(object, object::action), object);
}

bool countdown_ends(uint16_t object)
{
    return count_down(field_byte(object, actor_field::countdown));
}

bool every_32nd_frame()
{
    return (ram_byte(ram::frame_counter_low) & 0x1F) == 0;
}

// Waits while the actor's x + its stop offset lies less than 32 past the mark.
bool short_of_mark(uint16_t object)
{
    // The sum wraps in 16 bits and is read as signed, so an actor before the mark counts as short
    // of it. With mark 200 and offset 20, x 100 gives -80 and x 212 gives 32, which stops the
    // actor. A larger offset stops it further left.
    uint16_t reach = static_cast<uint16_t>(field_word(object, object::x) +
                                           field_word(object, actor_field::stop_offset) -
                                           board_read_word(line_up_mark_x));
    return static_cast<int16_t>(reach) < 32;
}

}  // namespace

void run_list_1_actor_states()
{
    for (uint8_t n = 0; n < list_1_actor_count; ++n) {
        uint16_t record = list_1_record(n);
        if (!(field_byte(record, object::flags) & 0x80)) continue;
        dispatch_cutscene_entry(list_1_state_list, field_byte(record, object::state), record);
    }
}

void list_1_actor_descend(uint16_t object)
{
    if (static_cast<int16_t>(field_word(object, object::z)) >= 192) {
        // Read again on each call, so the descent follows a change of the scroll speed.
        set_field_word(object, object::z_speed, static_cast<uint16_t>(-board_read_word(stage_8_scroll_speed)));
        return;
    }
    field_byte(object, object::animation) = 0x97;
    set_field_word(object, object::z_speed, 0);
    next_state(object);
}

void list_1_actor_land(uint16_t object)
{
    apply_gravity(object);
    // Signed, so an actor that has dropped below 0 still counts as landed.
    if (static_cast<int16_t>(field_word(object, object::z)) > 56) return;
    field_byte(object, object::animation) = 0xD4;
    set_field_word(object, object::z_speed, 0);
    vec_request_sound(static_cast<uint16_t>(0x3F24 + field_byte(object, object::kind)));
    next_state(object);
}

void list_1_actor_wait_frame(uint16_t object)
{
    if (field_byte(object, object::frame_index) != 3) return;
    field_byte(object, object::animation) = 0xDF;
    field_byte(object, actor_field::list_1_countdown) = 96;
    next_state(object);
}

void list_1_actor_pause(uint16_t object)
{
    if (!count_down(field_byte(object, actor_field::list_1_countdown))) return;
    field_byte(object, object::animation) = 0xDC;
    next_state(object);
}

void list_1_actor_walk_off(uint16_t object)
{
    if (!(field_byte(object, object::animation_flags) & 1)) return;
    field_byte(object, object::animation) = 0x81;
    set_field_word(object, object::x_speed, 768);
    field_byte(object, object::facing) = 0;
    next_state(object);
}

void list_1_actor_leave(uint16_t object)
{
    // Zero flags end the dispatching too: run_list_1_actor_states skips records without bit 7, so
    // no further state is needed.
    if (static_cast<int16_t>(field_word(object, object::x)) >= 336) field_byte(object, object::flags) = 0;
}

void run_closing_actor_states(uint16_t object)
{
    if (!cutscene_timer_ends(cutscene::timer)) {
        for (uint8_t n = 0; n < closing_actor_count; ++n) {
            uint16_t record = list_1_record(n);
            dispatch_cutscene_entry(closing_state_list, field_byte(record, object::state), record);
        }
        return;
    }
    // On the frame the timer ends the actors are not run. The clears come before placement 39 is
    // spawned, so that they don't take the new actor with them.
    vec_clear_object_list_1_records();
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    request_palette_of_kind(1, 0x0E8F);
    set_ram_word(ram::scene_map, 0x8D03);
    vec_set_scene_tile_banks();
    // Unlike fill_cutscene_layers, this leaves the priorities at 63 and 54 after the fills.
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(0x0026);
    vec_tilemap_fill_layer(0x0126);
    vec_clear_all_objects();
    spawn_scene_actor(object, 39 << 8);
    request_palette_of_kind(2, 0x39);
    vec_request_sound(0x8B00);
    board_write_word(cutscene::timer, 320);
    advance_cutscene_step(board_address::scene_sequence_step);
}

// The state byte stays on the kind while the action byte counts through that kind's four rows, the
// last of them null, where the actor rests.
void run_closing_actor_kind_1(uint16_t object) { run_actions(object, kind_1_actions); }
void run_closing_actor_kind_2(uint16_t object) { run_actions(object, kind_2_actions); }
void run_closing_actor_kind_3(uint16_t object) { run_actions(object, kind_3_actions); }
void run_closing_actor_kind_4(uint16_t object) { run_actions(object, kind_4_actions); }

void actor_wait_32(uint16_t object)
{
    field_byte(object, actor_field::countdown) = 32;
    next_action(object);
}

void actor_wait_128(uint16_t object)
{
    field_byte(object, actor_field::countdown) = 128;
    next_action(object);
}

namespace {

void move_after_wait(uint16_t object, uint16_t speed)
{
    if (!countdown_ends(object)) return;
    set_field_word(object, object::x_speed, speed);
    if (speed == 768) field_byte(object, object::animation) = 0x81;
    next_action(object);
}

}  // namespace

void actor_run_after_wait(uint16_t object) { move_after_wait(object, 768); }
void actor_walk_after_wait(uint16_t object) { move_after_wait(object, 512); }
void actor_stroll_after_wait(uint16_t object) { move_after_wait(object, 256); }

void actor_pose_after_wait(uint16_t object)
{
    // Tied to the global frame counter, not to the actor's countdown, so the first request can
    // come up to 31 frames into the wait.
    if (every_32nd_frame()) vec_request_sound(0x4500);
    if (!countdown_ends(object)) return;
    field_byte(object, object::animation) = 0xAE;
    next_action(object);
}

void actor_stop_at_mark_with_call(uint16_t object)
{
    if (short_of_mark(object)) return;
    vec_request_sound(static_cast<uint16_t>(0x3F08 + field_byte(object, actor_field::line_up_player)));
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::animation) = 0x9E;
    next_action(object);
}

void actor_stop_at_mark(uint16_t object)
{
    if (short_of_mark(object)) return;
    set_field_word(object, object::x_speed, 0);
    // Steps back to the animation before the present one and sets bit 7 whatever it was: 0x05
    // becomes 0x84.
    field_byte(object, object::animation) = static_cast<uint8_t>((field_byte(object, object::animation) - 1) | 0x80);
    next_action(object);
}

void actor_finish_line_up(uint16_t object)
{
    if (!(field_byte(object, object::animation_flags) & 1)) return;
    // 15 has all four player bits set; with a player absent neither sound is requested.
    if (ram_byte(ram::scene_players) == 15) {
        vec_request_sound(0x3F09);
        vec_request_sound(0x3F0A);
    }
    field_byte(line_up_lead, object::flags) = 0;
    next_action(object);
}
