/*
 * Plays the opening story as a state machine advanced once a frame by opening_sequence. The step
 * byte selects a main routine, which either does the work itself or runs a sub-step from a list in
 * the same table; in step 1 a walk over the object slots runs a small state list for the figures
 * as well. Step, sub-step, timer and scroll speed live in board memory, while a figure's state,
 * countdown and angle live in its object record. A routine that finishes raises the advance flag,
 * and opening_sequence then moves the step on and restarts the sub-step at 0.
 */
#include "game/stages/opening.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

namespace {

// The opening's work bytes in bonus_state.
constexpr uint16_t advance_flag = board_address::bonus_state + 2;
// One byte shared by the steps. It is often set by the routine that ends a step for the step that
// follows: opening_scroll_speeding leaves 24 here for opening_pan_layer_b.
constexpr uint16_t step_timer = board_address::bonus_state + 3;
constexpr uint16_t scroll_speed = board_address::bonus_state + 5;   // signed 8.8 word
// Holds the board address that request_palette_of_kind returned in end_of_figures_step, so that
// end_of_second_picture can write 0 to that slot.
constexpr uint16_t palette_slot = board_address::bonus_state + 7;   // word

// OpeningPlacement n stands at 0x7F43 + 10 n in bank 0x13.
constexpr uint16_t placements = 0x7F43;
constexpr uint32_t placement_size = 10;

constexpr uint16_t player_0 = object_slots::players;
// The walk steps through the player slots by this distance, but through the enemy slots by
// object::size.
constexpr uint16_t player_stride = 0xC0;
constexpr uint16_t enemy_0 = object_slots::enemy_objects;
constexpr uint16_t enemy_1 = object_slots::enemy_objects + object::size;
constexpr uint16_t child_0 = object_slots::child_objects;

constexpr uint16_t skip_after_64_frames = 0x4000;
constexpr uint16_t layer_a_44_columns = 0x002C;
constexpr uint16_t layer_b_44_columns = 0x012C;
constexpr uint16_t layer_b_36_columns = 0x0124;
// The second byte of the scene_map word. Writing it alone changes the section and leaves the first
// byte as the last full write set it.
constexpr uint16_t scene_map_section = ram::scene_map + 1;

// First entries of the lists.
constexpr int32_t step_3_list = 6;
constexpr int32_t step_4_list = 9;
constexpr int32_t step_5_list = 11;
constexpr int32_t player_0_list = 26;
constexpr int32_t player_1_list = 28;
constexpr int32_t player_2_list = 31;
constexpr int32_t player_3_list = 33;
// These four entries, like the three from 35, are reached by slot number and not by state. The
// routine found there then picks from its own list by the figure's state.
constexpr int32_t player_figures = 22;
constexpr int32_t enemy_figures = 35;
constexpr int32_t enemy_1_list = 38;
constexpr int32_t enemy_2_list = 43;
constexpr int32_t enemy_3_list = 47;
constexpr int32_t enemy_0_list = 51;
constexpr int32_t child_0_list = 55;

uint16_t placement(uint8_t n)
{
    // Record 12, for example, stands at 0x7F43 + 120 = 0x7FBB.
    return static_cast<uint16_t>(placements + placement_size * n);
}

void raise_advance_flag()
{
    // The flag may be raised anywhere in a step's routine, since opening_sequence reads it after
    // the routine has returned.
    board_write(advance_flag, 1);
}

// The step timer acts on the N-th call after it was set to N.
bool step_timer_acts()
{
    // The byte is lowered even when it reads 0, and then wraps to 255, so a timer set to 0 acts on
    // the 256th call.
    uint8_t frames = board_read(step_timer);
    board_write(step_timer, static_cast<uint8_t>(frames - 1));
    return frames == 1;
}

void set_step_timer(uint8_t frames)
{
    board_write(step_timer, frames);
}

bool skip_pressed()
{
    return vec_check_skip_buttons(skip_after_64_frames) != 0;
}

void next_sub_step()
{
    // The running list has already read its index for this frame, so the new sub-step first runs
    // in the next one.
    board_write(board_address::scene_sub_step, static_cast<uint8_t>(board_read(board_address::scene_sub_step) + 1));
}

void draw_layers(uint16_t first, uint16_t second)
{
    // The priorities 63 and 54 stand while the layers are filled, and 19 and 44 are put back
    // afterwards. The picture set-ups that fill layers by hand keep the same bracket.
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(first);
    if (second != 0) vec_tilemap_fill_layer(second);
    set_layer_priorities(19, 44);
}

void set_scene_section(uint8_t section)
{
    ram_byte(scene_map_section) = section;
}

// Layer A's y moves by the scroll speed: the signed 8.8 speed added to its
// 16.8 position, the fraction carrying into the word.
void scroll_layer_a_by_speed()
{
    // The cast makes speeds from 0x8000 up negative: 0xFA00 is -1536, or -6 pixels a frame.
    // Without it the layer would jump 250 pixels the other way.
    int16_t speed = static_cast<int16_t>(board_read_word(scroll_speed));
    set_ram_position(ram::layer_a_scroll_y, ram_position(ram::layer_a_scroll_y) + speed);
}

uint16_t add_to_scroll_speed(uint16_t amount)
{
    // The 16-bit sum wraps on purpose, which takes a negative speed through zero: 0xFFFA + 10
    // gives 0x0004.
    uint16_t speed = static_cast<uint16_t>(board_read_word(scroll_speed) + amount);
    board_write_word(scroll_speed, speed);
    return speed;
}

void stream_layer_a_rows(uint8_t on)
{
    ram_byte(ram::stream_layer_a) = on;
    ram_byte(ram::stream_rows) = on;
    ram_byte(ram::tile_stream_burst) = on;
}

void end_of_figures_step()
{
    request_palette_of_kind(1, 0x0F05);
    set_ram_word(ram::layer_a_scroll_y, 0);
    set_ram_word(ram::layer_a_scroll_x, 0xFFF0);
    set_layer_priorities(63, 54);
    set_ram_word(ram::scene_map, 0x8100);
    vec_set_scene_tile_banks();
    vec_tilemap_fill_layer(layer_a_44_columns);
    set_layer_priorities(19, 44);
    vec_clear_layer_b();
    ram_byte(ram::start_check_frames) = 0;
    // The returned slot address is kept because the next step's end has to clear that slot.
    board_write_word(palette_slot, request_palette_of_kind(2, 3));
    vec_request_sound(0x3F25);
    vec_clear_all_objects();
    // The actor is placed after vec_clear_all_objects, which would otherwise take it away again.
    // Its speed is set separately because placing writes no speeds.
    set_actor_word(place_opening_actor(placement(12)), object::y_speed, 0x0180);
    // A screen shake of kind 1 from the next frame's camera step.
    set_ram_word(ram::scroll_mode, 0x0101);
    // Times step 2, whose routine counts this down without setting a timer of its own.
    set_step_timer(80);
    raise_advance_flag();
}

void end_of_second_picture()
{
    board_write(board_read_word(palette_slot), 0);
    set_ram_word(ram::layer_b_scroll_y, 0);
    set_ram_word(ram::layer_b_scroll_x, 0xFFF0);
    set_layer_priorities(63, 54);
    // Layer B is filled with section 0 and layer A with section 1, so the section byte has to
    // change between the two fills. The scroll values in force during a fill are set before it,
    // and layer B gets its starting x of 240 for the later pan afterwards.
    set_scene_section(0);
    vec_tilemap_fill_layer(layer_b_36_columns);
    set_scene_section(1);
    set_ram_word(ram::layer_b_scroll_x, 240);
    set_ram_word(ram::layer_a_scroll_x, 16);
    set_ram_word(ram::layer_a_scroll_y, 512);
    vec_tilemap_fill_layer(layer_a_44_columns);
    set_layer_priorities(19, 44);
    vec_clear_all_objects();
    place_opening_actor(placement(13));
    raise_advance_flag();
}

// The last picture's scene: the end of step 4, or a press in step 3.
void set_up_last_picture()
{
    set_ram_word(ram::layer_a_scroll_y, 0);
    set_ram_word(ram::layer_b_scroll_y, 0);
    set_ram_word(ram::layer_a_scroll_x, 272);
    set_ram_word(ram::layer_b_scroll_x, 272);
    set_scene_section(0);
    draw_layers(layer_a_44_columns, layer_b_44_columns);
    vec_clear_all_objects();
    place_opening_actor(placement(15));
    raise_advance_flag();
}

void end_opening()
{
    // Clearing step_busy tells the caller that the opening is over. The raised flag still moves
    // the step byte from 5 to 6, and entry 6 is a sub-step of step 3, so the caller must not run
    // another frame after this.
    ram_byte(ram::step_busy) = 0;
    vec_clear_all_objects();
    raise_advance_flag();
}

// The figure walk of step 1: the player slots, enemy slots 1-3 (each then
// facing the way it moves), enemy slot 0 and, once filled, child slot 0.
void run_opening_figures()
{
    uint16_t object = player_0;
    for (int32_t n = 0; n < 4; ++n) {
        // The walk goes on from the object handed back, not from the one passed in. A routine that
        // places an actor returns the object its record names, so that record must name the slot
        // being walked or the following slots are missed.
        object = run_opening_list(player_figures + n, 0, object);
        object = static_cast<uint16_t>(object + player_stride);
    }
    object = enemy_1;
    for (int32_t n = 0; n < 3; ++n) {
        object = run_opening_list(enemy_figures + n, 0, object);
        // Bit 0x40 is rebuilt each frame from the sign of the x speed and the other facing bits
        // are kept. A speed of 0xFE00 sets it; a speed of 0 or above clears it, whatever the state
        // routine stored.
        uint8_t facing = static_cast<uint8_t>(actor_byte(object, object::facing) & ~0x40);
        if (actor_word(object, object::x_speed) & 0x8000) facing |= 0x40;
        set_actor_byte(object, object::facing, facing);
        object = static_cast<uint16_t>(object + object::size);
    }
    run_opening_list(enemy_0_list, actor_byte(enemy_0, opening_field::actor_state), enemy_0);
    // Child slot 0 is looked at last, so an object dropped by enemy 1 already runs its first state
    // in the frame in which it is placed.
    if (actor_byte(child_0, object::flags) != 0)
        run_opening_list(child_0_list, actor_byte(child_0, opening_field::actor_state), child_0);
}

// A figure's state routine that has done its state.
uint16_t next_state(uint16_t object)
{
    // Placing does not write the state byte, so a figure must have state 0 before its first frame.
    // Raising it by one here then selects the second entry of its list from the next frame on.
    set_actor_byte(object, opening_field::actor_state,
                   static_cast<uint8_t>(actor_byte(object, opening_field::actor_state) + 1));
    return object;
}

uint16_t run_figure_list(int32_t base, uint16_t object)
{
    return run_opening_list(base, actor_byte(object, opening_field::actor_state), object);
}

// The countdown byte: true in the call in which the value read was 1.
bool countdown_ends(uint16_t object)
{
    // Works like the step timer, but on the figure's own byte: 168 ends on the 168th call, and 0
    // would last 256 calls.
    uint8_t frames = actor_byte(object, opening_field::countdown);
    set_actor_byte(object, opening_field::countdown, static_cast<uint8_t>(frames - 1));
    return frames == 1;
}

bool animation_ended(uint16_t object)
{
    // Placing writes 0x80 to these flags, so the end bit is clear on a new figure.
    return (actor_byte(object, object::animation_flags) & 0x01) != 0;
}

uint16_t walk_in(uint8_t record)
{
    uint16_t figure = place_opening_actor(placement(record));
    set_actor_byte(figure, object::facing, 0x40);
    // 0xFF00 is -256 as a signed word, which moves the figure left.
    set_actor_word(figure, object::x_speed, 0xFF00);
    return figure;
}

uint16_t appear_with_countdown(uint8_t record, uint8_t angle)
{
    uint16_t figure = place_opening_actor(placement(record));
    set_actor_byte(figure, opening_field::countdown, 96);
    // The angle is not used yet. It waits through the turning state until circle reads it.
    set_actor_byte(figure, opening_field::angle, angle);
    return next_state(figure);
}

// Two angle steps a frame; once the angle passes 255 the figure leaves to
// the right.
uint16_t circle(uint16_t object, uint8_t speed)
{
    // The sum is kept in 16 bits so that passing 255 can be seen; the stored byte alone would wrap
    // to 0. From 160 the figure turns for 47 calls, up to 254, and the 48th reaches 256 and sends
    // it off with speed 0x0200.
    uint16_t angle = static_cast<uint16_t>(actor_byte(object, opening_field::angle) + 2);
    set_actor_byte(object, opening_field::angle, static_cast<uint8_t>(angle));
    if (angle > 0xFF) {
        set_actor_word(object, object::x_speed, 0x0200);
        set_actor_word(object, object::y_speed, 0);
        return next_state(object);
    }
    // Angle and speed travel in one word, the angle in the high byte: angle 162 with speed 64
    // gives 0xA240. The test above keeps the angle within a byte.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(angle << 8 | speed));
    return object;
}

// The blinking figure of the last picture is the object in enemy slot 0:
// flags 4 keep its record but draw nothing, 0x80 draws it again.
constexpr uint8_t figure_hidden = 0x04;
constexpr uint8_t figure_shown = 0x80;

void blink_figure(uint8_t flags)
{
    field_byte(enemy_0, object::flags) = flags;
}

// The list constants above are positions in this array, so inserting an entry means correcting
// those behind it. A list's order is also its play order, since states and sub-steps go up by one.
OpeningRoutine const opening_routines[57] = {
    opening_first_picture, opening_figures_step, opening_second_picture,      // 0-2
    opening_scroll_step, opening_pan_step, opening_last_picture,              // 3-5
    opening_start_scroll, opening_scroll_slowing, opening_scroll_speeding,    // 6-8: step 3
    opening_pan_layer_b, opening_wait_last_picture,                           // 9-10: step 4
    opening_blink_begin, opening_blink_sounds,                                // 11-21: step 5
    opening_blink_off, opening_blink_on, opening_blink_off, opening_blink_on,
    opening_blink_off, opening_blink_on, opening_blink_off, opening_blink_on,
    opening_last_wait,
    opening_player_0_figure, opening_player_1_figure,                         // 22-25
    opening_player_2_figure, opening_player_3_figure,
    opening_player_0_walks_in, opening_figure_rest,                           // 26-27: player 0
    opening_player_1_walks_in, opening_player_1_stops, opening_figure_rest,   // 28-30: player 1
    opening_player_2_walks_in, opening_figure_rest,                           // 31-32: player 2
    opening_player_3_walks_in, opening_figure_rest,                           // 33-34: player 3
    opening_enemy_1_figure, opening_enemy_2_figure, opening_enemy_3_figure,   // 35-37
    opening_enemy_1_runs_in, opening_enemy_1_stops, opening_enemy_1_drops,    // 38-42: enemy 1
    opening_circle_64, opening_figure_rest,
    opening_enemy_2_appears, opening_enemy_turns, opening_circle_32,          // 43-46: enemy 2
    opening_figure_rest,
    opening_enemy_3_appears, opening_enemy_turns, opening_circle_32,          // 47-50: enemy 3
    opening_figure_rest,
    opening_enemy_0_appears, opening_enemy_0_holds, opening_enemy_0_vanishes, // 51-54: enemy 0
    opening_figure_rest,
    opening_dropped_falls, opening_dropped_ends,                              // 55-56: child 0
};

}  // namespace

// An entry outside the table is tolerated here, and run_opening_list therefore tests the routine
// for null before calling it.
const DispatchTable<OpeningRoutine> opening_routine_table = {"opening_routine_table", opening_routines, 0, 57,
                                                             dispatch_outside_does_nothing};

uint16_t run_opening_list(int32_t base, uint8_t index, uint16_t object)
{
    // The index is doubled in a byte and read back as signed, so 0 to 63 count forwards and 64 to
    // 127 count backwards: 5 gives +5, while 127 becomes 254, then -2, then -1. From 128 up the
    // pattern repeats.
    int32_t entry = base + static_cast<int8_t>(static_cast<uint8_t>(index << 1)) / 2;
    OpeningRoutine routine = dispatch_entry(opening_routine_table, entry);
    return routine ? routine(object) : object;
}

void opening_sequence()
{
    // Bit 7 is left out of the step number, but the increment below works on the whole byte and so
    // keeps it.
    uint8_t step = board_read(board_address::scene_sequence_step) & 0x7F;
    // Main steps get object 0, as they only hand it on or back.
    if (step <= 56) opening_routines[step](0);
    if (board_read(advance_flag) == 0) return;
    board_write(advance_flag, 0);
    board_write(board_address::scene_sequence_step,
                static_cast<uint8_t>(board_read(board_address::scene_sequence_step) + 1));
    // Restarting the sub-step here lets the next step's list begin at its first entry, wherever
    // the last one stopped.
    board_write(board_address::scene_sub_step, 0);
}

// The record holds the object's address at 0, kind at 2, pose at 3, and x, y and z as words from
// 4. Speeds, facing, state and countdown keep their old values, so a caller that needs them must
// set them after this returns.
uint16_t place_opening_actor(uint16_t at)
{
    // Every field is read before the first write: the record's copy may
    // share the record windows with the object's.
    const uint8_t* record = data_record_at(at, placement_size);
    uint16_t actor = record_word(record, placement_size, 0);
    uint8_t kind = record_byte(record, placement_size, 2);
    uint8_t pose = record_byte(record, placement_size, 3);
    uint16_t x = record_word(record, placement_size, 4);
    uint16_t y = record_word(record, placement_size, 6);
    uint16_t z = record_word(record, placement_size, 8);
    set_actor_byte(actor, object::flags, 0x80);
    set_actor_byte(actor, object::animation_flags, 0x80);
    set_actor_byte(actor, object::kind, kind);
    set_actor_byte(actor, object::animation, static_cast<uint8_t>(pose | 0x80));
    set_actor_word(actor, object::x, x);
    set_actor_word(actor, object::y, y);
    set_actor_word(actor, object::z, z);
    return actor;
}

uint16_t opening_first_picture(uint16_t object)
{
    vec_set_scroll_x(0);
    vec_set_scroll_y(16);
    request_palette_of_kind(1, 0x0E81);
    request_palette_of_kind(1, 0x0805);
    vec_request_sound(0x9100);
    vec_request_sound(0x4600);
    set_layer_priorities(63, 54);
    set_ram_word(ram::scene_map, 0x8200);
    vec_set_scene_tile_banks();
    vec_tilemap_fill_layer(layer_a_44_columns);
    vec_tilemap_fill_layer(layer_b_44_columns);
    set_layer_priorities(19, 44);
    place_opening_actor(placement(9));
    place_opening_actor(placement(11));
    // Gives step 1 its length: the figures walk for 175 frames and the 176th call ends the step.
    // Player 1, placed in the first frame with a countdown of 168, stops in frame 169 and so still
    // fits.
    set_step_timer(176);
    raise_advance_flag();
    return object;
}

uint16_t opening_figures_step(uint16_t object)
{
    // A press leaves the timer uncounted, which does no harm because end_of_figures_step sets it
    // anew. The figures are not run in the ending frame, since their objects are being cleared.
    if (skip_pressed() || step_timer_acts())
        end_of_figures_step();
    else
        run_opening_figures();
    return object;
}

uint16_t opening_second_picture(uint16_t object)
{
    if (skip_pressed() || step_timer_acts()) end_of_second_picture();
    return object;
}

uint16_t opening_scroll_step(uint16_t object)
{
    if (skip_pressed()) {
        // A press has to pass over step 4 as well. The step goes from 3 to 4 here, and the flag
        // raised by set_up_last_picture takes it to 5 at the end of the same frame.
        board_write(board_address::scene_sequence_step,
                    static_cast<uint8_t>(board_read(board_address::scene_sequence_step) + 1));
        set_up_last_picture();
        return object;
    }
    run_opening_list(step_3_list, board_read(board_address::scene_sub_step), object);
    return object;
}

uint16_t opening_pan_step(uint16_t object)
{
    run_opening_list(step_4_list, board_read(board_address::scene_sub_step), object);
    return object;
}

uint16_t opening_last_picture(uint16_t object)
{
    if (skip_pressed()) {
        end_opening();
        return object;
    }
    run_opening_list(step_5_list, board_read(board_address::scene_sub_step), object);
    return object;
}

uint16_t opening_start_scroll(uint16_t object)
{
    set_ram_word(ram::layer_a_row_offset, 0);
    // Starts at -6 pixels a frame; the next two sub-steps add 10/256 a frame, so the movement
    // slows, turns and speeds up the other way.
    board_write_word(scroll_speed, 0xFA00);
    stream_layer_a_rows(1);
    vec_request_sound(0x0101);
    next_sub_step();
    return object;
}

uint16_t opening_scroll_slowing(uint16_t object)
{
    set_field_word(enemy_0, object::z_speed, 0x0070);
    // The high byte is 0 once the speed is no longer negative. From -1536 in steps of 10 that is
    // the 154th call, with a speed of 4; the 153 calls before it move the layer by about -458
    // pixels in total.
    if ((add_to_scroll_speed(10) >> 8) == 0) {
        request_palette_of_kind(2, 4);
        set_step_timer(152);
        // The row offset changes from 0 to 224 at the moment the scroll turns from negative to
        // positive speeds.
        set_ram_word(ram::layer_a_row_offset, 224);
        next_sub_step();
    } else {
        scroll_layer_a_by_speed();
    }
    return object;
}

uint16_t opening_scroll_speeding(uint16_t object)
{
    // With the timer at 152, 151 calls speed the layer up, from 4 to 1514 (nearly 6 pixels a
    // frame), and carry it about 451 pixels back.
    if (step_timer_acts()) {
        stream_layer_a_rows(0);
        set_step_timer(24);
        raise_advance_flag();
        return object;
    }
    add_to_scroll_speed(10);
    set_field_word(enemy_0, object::z_speed, 0xFFA0);
    scroll_layer_a_by_speed();
    return object;
}

uint16_t opening_pan_layer_b(uint16_t object)
{
    if (step_timer_acts()) {
        // Placing leaves an old z speed in the object, so it is zeroed here.
        set_actor_word(place_opening_actor(placement(14)), object::z_speed, 0);
        vec_request_sound(0x4400);
        set_step_timer(64);
        next_sub_step();
    } else {
        // The timer of 24 allows 23 of these moves, which takes layer B from x 240 to 470.
        set_ram_word(ram::layer_b_scroll_x, static_cast<uint16_t>(ram_word(ram::layer_b_scroll_x) + 10));
    }
    return object;
}

uint16_t opening_wait_last_picture(uint16_t object)
{
    if (step_timer_acts()) set_up_last_picture();
    return object;
}

uint16_t opening_blink_begin(uint16_t object)
{
    next_sub_step();
    return object;
}

uint16_t opening_blink_sounds(uint16_t object)
{
    // The figure stays visible for 56 frames before the first blink.
    set_step_timer(56);
    vec_request_sound(0x3F09);
    vec_request_sound(0x3F0A);
    vec_request_sound(0x3F0B);
    next_sub_step();
    return object;
}

uint16_t opening_blink_off(uint16_t object)
{
    if (!step_timer_acts()) return object;
    // Hiding changes the flags alone, so the figure's record survives until it is shown again.
    blink_figure(figure_hidden);
    set_step_timer(8);
    next_sub_step();
    return object;
}

uint16_t opening_blink_on(uint16_t object)
{
    if (!step_timer_acts()) return object;
    vec_request_sound(0x4A00);
    blink_figure(figure_shown);
    // Sub-step 9 is the last of the four blink-ons (entry 20), and its longer time is for
    // opening_last_wait. The number must be read before next_sub_step raises it. Counted from the
    // sounds, the figure comes back after 64, 80, 96 and 112 frames and the opening ends after
    // 240.
    set_step_timer(board_read(board_address::scene_sub_step) == 9 ? 128 : 8);
    next_sub_step();
    return object;
}

uint16_t opening_last_wait(uint16_t object)
{
    if (step_timer_acts()) end_opening();
    return object;
}

uint16_t opening_player_0_figure(uint16_t object) { return run_figure_list(player_0_list, object); }
uint16_t opening_player_1_figure(uint16_t object) { return run_figure_list(player_1_list, object); }
uint16_t opening_player_2_figure(uint16_t object) { return run_figure_list(player_2_list, object); }
uint16_t opening_player_3_figure(uint16_t object) { return run_figure_list(player_3_list, object); }
uint16_t opening_enemy_1_figure(uint16_t object) { return run_figure_list(enemy_1_list, object); }
uint16_t opening_enemy_2_figure(uint16_t object) { return run_figure_list(enemy_2_list, object); }
uint16_t opening_enemy_3_figure(uint16_t object) { return run_figure_list(enemy_3_list, object); }

uint16_t opening_figure_rest(uint16_t object)
{
    // Closes most of the state lists: the state is not raised, so the figure stays here and keeps
    // the speeds it has.
    return object;
}

// The object passed in is ignored; the one named by the placement record is filled and returned.
uint16_t opening_player_0_walks_in(uint16_t) { return next_state(walk_in(0)); }
uint16_t opening_player_2_walks_in(uint16_t) { return next_state(walk_in(2)); }
uint16_t opening_player_3_walks_in(uint16_t) { return next_state(walk_in(3)); }

uint16_t opening_player_1_walks_in(uint16_t)
{
    uint16_t figure = walk_in(1);
    set_actor_byte(figure, opening_field::countdown, 168);
    return next_state(figure);
}

uint16_t opening_player_1_stops(uint16_t object)
{
    if (!countdown_ends(object)) return object;
    set_actor_byte(object, object::animation, 0xD1);
    set_actor_word(object, object::x_speed, 0);
    return next_state(object);
}

uint16_t opening_enemy_1_runs_in(uint16_t)
{
    uint16_t figure = place_opening_actor(placement(5));
    set_actor_word(figure, object::x_speed, 0xFE00);
    // Stored three states ahead: stopping and dropping come first, and opening_circle_64 then
    // starts from this angle.
    set_actor_byte(figure, opening_field::angle, 160);
    set_actor_byte(figure, object::facing, 0x60);
    return next_state(figure);
}

uint16_t opening_enemy_1_stops(uint16_t object)
{
    // The comparison is signed, so an x beyond the left edge, such as 0xFFF0 (-16), also counts as
    // having arrived.
    if (static_cast<int16_t>(actor_word(object, object::x)) > 160) return object;
    set_actor_byte(object, object::animation, 0x8D);
    set_actor_byte(object, object::facing, 0x88);
    set_actor_word(object, object::x_speed, 0);
    set_actor_word(object, object::y, static_cast<uint16_t>(actor_word(object, object::y) - 8));
    return next_state(object);
}

// The figure drops what child slot 0's record places, and goes on itself.
uint16_t opening_enemy_1_drops(uint16_t object)
{
    // Waits for the animation started by opening_enemy_1_stops to end, so the drop comes on its
    // last picture.
    if (!animation_ended(object)) return object;
    set_actor_byte(object, object::facing, 0);
    place_opening_actor(placement(16));
    set_actor_byte(object, object::animation, 0x80);
    return next_state(object);
}

uint16_t opening_circle_64(uint16_t object) { return circle(object, 64); }
uint16_t opening_circle_32(uint16_t object) { return circle(object, 32); }
uint16_t opening_enemy_2_appears(uint16_t) { return appear_with_countdown(6, 160); }
// Starting from 128 instead of 160, this figure turns for 63 calls and leaves on the 64th, 16
// later than enemy 2.
uint16_t opening_enemy_3_appears(uint16_t) { return appear_with_countdown(7, 128); }

uint16_t opening_enemy_turns(uint16_t object)
{
    if (!countdown_ends(object)) return object;
    set_actor_byte(object, object::animation, 0x90);
    return next_state(object);
}

uint16_t opening_enemy_0_appears(uint16_t)
{
    uint16_t figure = place_opening_actor(placement(4));
    set_actor_byte(figure, opening_field::countdown, 32);
    return next_state(figure);
}

uint16_t opening_enemy_0_holds(uint16_t object)
{
    // The bit is set again on each call of this state, the last one included. The next state no
    // longer sets it and waits for the animation to end.
    set_actor_byte(object, object::animation_flags, static_cast<uint8_t>(actor_byte(object, object::animation_flags) | 0x40));
    if (!countdown_ends(object)) return object;
    vec_request_sound(0x5900);
    return next_state(object);
}

uint16_t opening_enemy_0_vanishes(uint16_t object)
{
    if (!animation_ended(object)) return object;
    // Enemy slot 0 is run whatever its flags say, so the state also moves on to the resting entry.
    set_actor_byte(object, object::flags, 0);
    return next_state(object);
}

uint16_t opening_dropped_falls(uint16_t object)
{
    // The object stays in this state until vec_apply_gravity reports its flag, and then changes
    // animation.
    if (!vec_apply_gravity(object).flag) return object;
    vec_request_sound(0x6F00);
    set_actor_byte(object, object::animation, 0x8A);
    return next_state(object);
}

uint16_t opening_dropped_ends(uint16_t object)
{
    // The state is not raised, so this is tried again each frame. Once the slot's flags are 0,
    // run_opening_figures no longer comes here.
    free_object_when_animation_ended(object);
    return object;
}
