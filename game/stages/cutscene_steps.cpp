/*
 * Runs the cutscenes as lists of step routines kept end to end in one table. A stage's dispatcher
 * is called once a frame with its list's first row; the step byte selects the row, and the routine
 * adds 1 to that byte when its work is over. Steps hand time to each other through a shared timer
 * word, which one step sets and the next counts down, and the ending steps here clear step_busy. A
 * second byte, the sub-step, runs a nested or parallel list. The actor routines use the same
 * table, indexed by bytes of the actors' own records.
 */
#include "game/stages/cutscene_steps.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/stages/cutscene_actors.h"
#include "game/stages/stage_7_8_cutscene_steps.h"
#include "game/stages/story_scenes.h"
#include "game/stages/wave_line_scroll.h"
#include "runtime/board/board.h"

namespace {

constexpr uint16_t step_byte = board_address::scene_sequence_step;
constexpr uint16_t sub_step_byte = board_address::scene_sub_step;
// The array has this fixed size: a row too many fails to compile, but a row too few leaves a null
// at the end, which silently does nothing.
constexpr int32_t entry_count = 93;

// The lists' first entries.
constexpr uint8_t stage_1_list = 0;
// Each base is the position of the list's first row in `entries`. A row added in the middle moves
// the bases after it, including those kept in cutscene_actors.cpp.
constexpr uint8_t stage_2_list = 5;
// Rows 13 and 14, run by the sub-step byte while the main step stands on continue_cutscene_steps.
constexpr uint8_t sub_list = 13;
// Rows 15-18, chosen by a child record's type byte.
constexpr uint8_t child_actor_list = 15;
constexpr uint8_t stage_5_list = 19;
constexpr uint8_t stage_6_list = 25;
constexpr uint8_t stage_6_closing_list = 28;
constexpr uint8_t bonus_2_list = 32;
constexpr uint8_t stage_7_list = 37;
constexpr uint8_t stage_7_parallel_list = 41;
constexpr uint8_t stage_7_closing_list = 45;
constexpr uint8_t stage_8_list = 51;
constexpr uint8_t stage_8_closing_list = 64;

// Rows count as 2 bytes each: list 51 lies 102 bytes into the table. Steps that place actors pass
// this address on as the fallback record, which is used only when a placement names none.
constexpr uint16_t list_address(uint8_t entry)
{
    return static_cast<uint16_t>(cutscene::table_address + 2 * entry);
}

// Entries 72, 80, 84, 88 and 92 are routines that do nothing: null rows.
constexpr CutsceneRoutine entries[entry_count] = {
    start_stage_1_closing_timer, place_stage_1_closing_actors, raise_stage_1_closing_actors,
    wait_stage_1_closing_timer, end_stage_1_closing_scene,
    blank_screen_for_cutscene, set_up_stage_2_cutscene_screen, continue_cutscene_steps, fill_layer_a_for_cutscene,
    place_player_cutscene_actors, sway_player_cutscene_actors, sway_player_cutscene_actors,
    end_cutscene_clearing_objects,
    place_player_child_actors, continue_cutscene_steps_alt,
    child_actor_launch, child_actor_fly, child_actor_land, free_object_when_animation_ended,
    blank_screen_for_cutscene, set_up_stage_5_cutscene_screen, continue_cutscene_steps, restart_line_up_screen,
    fade_stage_5_cutscene, end_stage_5_cutscene_with_wave,
    start_stage_6_cutscene_timer, flash_stage_6_cutscene, end_stage_6_cutscene,
    blank_screen_with_scene_map, wait_then_set_up_line_up_screen, start_cutscene_timer_192,
    end_stage_6_closing_with_wave,
    blank_screen_for_bonus_2_cutscene, set_up_bonus_2_cutscene_screen, start_bonus_2_cutscene_scroll,
    scroll_bonus_2_cutscene, end_cutscene_after_timer,
    place_stage_7_cutscene_actors, wait_for_stage_7_camera, wait_for_scene_over, lift_stage_7_cutscene,
    wait_for_stage_7_signal, place_stage_7_actor_chain, move_stage_7_actor_chain, clear_stage_7_signal,
    blank_screen_for_stage_7_closing, set_up_stage_7_closing_screen, spawn_player_actors,
    fly_stage_7_closing_actors, slow_stage_7_closing_actors, end_stage_7_closing_scene,
    blank_screen_for_stage_8_cutscene, set_up_stage_8_cutscene_screen, scroll_stage_8_cutscene,
    stop_stage_8_cutscene_actors, land_stage_8_lead_actor, wait_stage_8_lead_actor_gone, end_stage_8_cutscene,
    list_1_actor_descend, list_1_actor_land, list_1_actor_wait_frame, list_1_actor_pause, list_1_actor_walk_off,
    list_1_actor_leave,
    blank_screen_for_stage_8_closing, set_up_stage_8_closing_screen, wait_stage_8_closing_timer,
    set_up_stage_8_closing_layer_b, place_stage_8_closing_actors, line_up_ending_actors,
    run_closing_actor_states, end_stage_8_closing_scene,
    nullptr, run_closing_actor_kind_1, run_closing_actor_kind_2, run_closing_actor_kind_3,
    run_closing_actor_kind_4,
    actor_wait_32, actor_run_after_wait, actor_stop_at_mark_with_call, nullptr,
    actor_wait_32, actor_walk_after_wait, actor_stop_at_mark, nullptr,
    actor_wait_32, actor_stroll_after_wait, actor_stop_at_mark, nullptr,
    actor_wait_128, actor_pose_after_wait, actor_finish_line_up, nullptr,
};

// A step list's entry for its step byte, with the list's address as the
// routine's object.
void run_list(uint8_t base_entry, uint16_t index_byte)
{
    dispatch_cutscene_entry(base_entry, board_read(index_byte), list_address(base_entry));
}

void run_list_clearing_hud(uint8_t base_entry)
{
    // Done on each frame the dispatcher gets this far, so a flag set again in between does not
    // last. The stage 1, 6 and 7 dispatchers that call run_list directly leave it alone.
    ram_byte(ram::hud_active) = 0;
    run_list(base_entry, step_byte);
}

// The dispatchers that test the skip buttons first: a press that counts
// runs the dispatcher's own ending and nothing else.
bool skip_pressed(uint16_t wait)
{
    return vec_check_skip_buttons(wait) != 0;
}

void set_scene_map_low(uint8_t low)
{
    // The low byte is the second of the word: 0x8402 with 3 written here becomes 0x8403. The tile
    // banks are not set again.
    ram_byte(static_cast<uint16_t>(ram::scene_map + 1)) = low;
}

void blank_screen()
{
    request_palette_of_kind(1, 0x0880);
    request_palette_of_kind(1, 0x0E89);
    vec_queue_main_command(0);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    vec_clear_all_objects();
    vec_clear_sprite_ram();
}

// The saved word holds the address of a slot, and it is the slot that gets the 0. The saved word
// keeps its address, so a second call writes to the same place.
void clear_saved_slot(uint16_t saved)
{
    board_write(board_read_word(saved), 0);
}

uint16_t stage_1_actor(uint8_t n)
{
    return board_read_word(static_cast<uint16_t>(cutscene::stage_1_actors + 2 * n));
}

constexpr uint8_t player_count = 4;
constexpr uint8_t child_actor_count = 5;

}  // namespace

const DispatchTable<CutsceneRoutine> cutscene_step_table = {
    "CutsceneStepTable", entries, 0, entry_count, dispatch_outside_does_nothing};

// The doubled index is taken as a signed byte, so only 0-63 count forward: 2 from base 58 gives
// row 60, but 64 doubles to 128, reads as -128 and goes 64 rows back. Lists have no end marker;
// index 5 from base 0 is already the first row of the stage 2 list, so a list's last step has to
// end the scene without relying on a stop.
void dispatch_cutscene_entry(uint8_t base_entry, uint8_t index, uint16_t object)
{
    int32_t offset = static_cast<int8_t>(static_cast<uint8_t>(2 * index)) / 2;
    CutsceneRoutine routine = dispatch_entry(cutscene_step_table, base_entry + offset);
    if (routine) routine(object);
}

void advance_cutscene_step(uint16_t step)
{
    board_write(step, static_cast<uint8_t>(board_read(step) + 1));
}

// A timer set to N ends on the Nth call, the one that finds 1. A timer already at 0 wraps to
// 0xFFFF and runs on for 65535 more calls, so set it before the waiting step begins. The call
// itself counts, so make it once a frame for a given timer.
bool cutscene_timer_ends(uint16_t timer)
{
    uint16_t frames = board_read_word(timer);
    board_write_word(timer, static_cast<uint16_t>(frames - 1));
    return frames == 1;
}

void clear_bonus_state()
{
    board_write(board_address::bonus_state, 0);
    // Only the first byte is set to 0 directly; each later byte copies the one before it, which
    // carries the zero along. This works only in ascending order.
    for (uint16_t at = board_address::bonus_state + 1; at < board_address::bonus_state + cutscene::bonus_state_size;
         ++at)
        board_write(at, board_read(static_cast<uint16_t>(at - 1)));
}

void set_cutscene_timer(uint16_t frames)
{
    board_write_word(cutscene::timer, frames);
}

bool cutscene_timer_done()
{
    return cutscene_timer_ends(cutscene::timer);
}

void next_cutscene_step()
{
    advance_cutscene_step(step_byte);
}

// The set-up steps return on this without advancing, so the same step is tried again next frame
// and nothing is placed or filled in the meantime.
bool layer_clears_waiting()
{
    return ram_byte(ram::layer_clears_pending) != 0;
}

// The priorities are 63 and 54 only while the layers are filled, then 19 and 44. A `second` of 0
// means no second fill, so 0 cannot be used as its fill argument.
void fill_cutscene_layers(uint16_t first, uint16_t second)
{
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(first);
    if (second) vec_tilemap_fill_layer(second);
    set_layer_priorities(19, 44);
}

void set_cutscene_scene_map(uint16_t map)
{
    set_ram_word(ram::scene_map, map);
    vec_set_scene_tile_banks();
}

uint16_t place_cutscene_actor(uint16_t object, uint8_t placement)
{
    return spawn_scene_actor(object, static_cast<uint16_t>(placement << 8));
}

bool scene_player_present(uint8_t n)
{
    return (ram_byte(ram::scene_players) >> n & 1) != 0;
}

// The dispatchers.
void run_stage_1_cutscene_steps() { run_list(stage_1_list, step_byte); }
void run_stage_2_cutscene_steps() { run_list_clearing_hud(stage_2_list); }
void run_stage_5_cutscene_steps() { run_list_clearing_hud(stage_5_list); }
void run_stage_6_cutscene_steps() { run_list(stage_6_list, step_byte); }
void run_bonus_2_cutscene_steps() { run_list_clearing_hud(bonus_2_list); }
void run_stage_8_closing_cutscene_steps() { run_list_clearing_hud(stage_8_closing_list); }

void run_stage_6_closing_cutscene_steps()
{
    if (skip_pressed(0x6000)) {
        ram_byte(ram::step_busy) = 0;
        return;
    }
    run_list_clearing_hud(stage_6_closing_list);
}

void run_stage_7_cutscene_steps()
{
    // Two sequences share the frame. The main one goes first, so a sub-step it changes takes
    // effect in the same frame.
    run_list(stage_7_list, step_byte);
    run_list(stage_7_parallel_list, sub_step_byte);
}

void run_stage_7_closing_cutscene_steps()
{
    if (skip_pressed(0x8000)) {
        vec_clear_all_objects();
        ram_byte(ram::step_busy) = 0;
        return;
    }
    run_list_clearing_hud(stage_7_closing_list);
}

void run_stage_8_cutscene_steps()
{
    if (skip_pressed(0x8000)) {
        // Stage 8 leaves its whole ending to this call, where the other skippable scenes clear
        // step_busy themselves.
        abort_stage_8_cutscene();
        return;
    }
    run_list_clearing_hud(stage_8_list);
}

// Stage 1's closing scene (its timer is the word at 0x18E7).
void start_stage_1_closing_timer(uint16_t)
{
    // The scene has a timer word of its own. The steps pass on 128, 224, 256 and 192 frames, 800
    // in all after this call.
    board_write_word(cutscene::stage_1_timer, 128);
    next_cutscene_step();
}

void place_stage_1_closing_actors(uint16_t)
{
    if (!cutscene_timer_ends(cutscene::stage_1_timer)) return;
    vec_request_sound_in_play(0x9600);
    constexpr uint8_t animations[] = {0x93, 0x92, 0xA1};
    constexpr uint16_t heights[] = {0xFF10, 0xFF70, 0xFF10};
    for (uint8_t n = 0; n < 3; ++n) {
        RoutineResult child = allocate_object(2);
        // A full child list leaves this actor out: its word stays 0.
        uint16_t record = child.flag ? child.second : 0;
        // Stored even when it is 0, since the later steps read all three words and would otherwise
        // find an old address there.
        board_write_word(static_cast<uint16_t>(cutscene::stage_1_actors + 2 * n), record);
        if (!record) continue;
        field_byte(record, object::flags) = object_flag::active;
        field_byte(record, object::type) = 0;
        field_byte(record, object::kind) = 15;
        field_byte(record, object::facing) = 32;
        set_field_word(record, object::x, 224);
        set_field_word(record, object::y, n == 2 ? 254 : 256);
        field_byte(record, object::animation) = animations[n];
        // Read as signed these start below zero, at -240, -144 and -240;
        // raise_stage_1_closing_actors later gives them an upward speed.
        set_field_word(record, object::z, heights[n]);
    }
    board_write_word(cutscene::stage_1_timer, 224);
    next_cutscene_step();
}

void raise_stage_1_closing_actors(uint16_t)
{
    if (!cutscene_timer_ends(cutscene::stage_1_timer)) return;
    vec_request_sound_in_play(0x9500);
    for (uint8_t n = 0; n < 3; ++n) {
        uint16_t record = stage_1_actor(n);
        if (record) set_link_word(record, object::z_speed, 256);
    }
    board_write_word(cutscene::stage_1_timer, 256);
    next_cutscene_step();
}

void wait_stage_1_closing_timer(uint16_t)
{
    if (!cutscene_timer_ends(cutscene::stage_1_timer)) return;
    board_write_word(cutscene::stage_1_timer, 192);
    next_cutscene_step();
}

void end_stage_1_closing_scene(uint16_t)
{
    uint16_t first = stage_1_actor(0);
    // Repeats the sound every 16 frames until the first actor has risen past 176. The word is
    // tested before the record is read, because 0 means that the actor could not be allocated.
    if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0 && first &&
        static_cast<int16_t>(link_word(first, object::z)) <= 176)
        vec_request_sound(0x4A00);
    if (!cutscene_timer_ends(cutscene::stage_1_timer)) return;
    ram_byte(ram::step_busy) = 0;
}

// Stage 2's cutscene.
void blank_screen_for_cutscene(uint16_t)
{
    blank_screen();
    next_cutscene_step();
}

void set_up_stage_2_cutscene_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    vec_request_sound_in_play(0x9E00);
    set_ram_word(ram::scene_map, 0x8402);
    fill_cutscene_layers(0x0026);
    uint16_t placed = place_cutscene_actor(object, 13);
    set_actor_byte(placed, object::zoom_x, 48);
    set_actor_byte(placed, object::zoom_y, 48);
    // The players' actors take order numbers 0-3 at most, so 4 gives this one the fifth launch
    // record. Player index 4 makes child_actor_launch skip the player's sound, and delay 1 holds
    // it for a single call.
    set_actor_byte(placed, actor_field::order_number, 4);
    set_actor_byte(placed, actor_field::player_index, 4);
    set_actor_byte(placed, actor_field::start_delay, 1);
    next_cutscene_step();
}

// The main step does not move here. The sub-list's second row advances it when its timer ends.
void continue_cutscene_steps(uint16_t)
{
    run_list(sub_list, sub_step_byte);
}

void fill_layer_a_for_cutscene(uint16_t)
{
    set_scene_map_low(3);
    fill_cutscene_layers(0x0026);
    next_cutscene_step();
}

void place_player_cutscene_actors(uint16_t object)
{
    for (uint8_t n = 0; n < player_count; ++n) {
        if (!scene_player_present(n)) continue;
        place_cutscene_actor(object, static_cast<uint8_t>(4 + n));
        vec_request_sound(static_cast<uint16_t>(0x3F28 + n));
    }
    // Sets the length of the first of the two sway rows that follow.
    set_cutscene_timer(128);
    next_cutscene_step();
}

// This routine fills two rows in succession. Outside game step 9, the end of a pass requests the
// palette and sets 256 frames, which the second row then counts down.
void sway_player_cutscene_actors(uint16_t)
{
    if (cutscene_timer_done()) {
        next_cutscene_step();
        if (ram_byte(ram::game_step) == 9) {
            vec_clear_all_objects();
        } else {
            request_palette_of_kind(4, 0x1EE0);
            set_cutscene_timer(256);
        }
        return;
    }
    set_ram_word(ram::layer_a_scroll_y, static_cast<uint16_t>(ram_word(ram::layer_a_scroll_y) + 16));
    // Players 1-4 have the child records from the last one down.
    for (uint8_t n = 0; n < player_count; ++n) {
        if (!scene_player_present(n)) continue;
        uint16_t record = static_cast<uint16_t>(object_slots::child_objects + object::size * (3 - n));
        // Bit 6 of the sum flips every 64 frames, so an actor moves right for 64 and left for 64.
        // Adding the record's address shifts the phase, so records that differ in their low seven
        // address bits can turn at different times. 0xFF80 is -128.
        bool right = ((record + ram_byte(ram::frame_counter_low)) & 0x40) != 0;
        set_field_word(record, object::x_speed, right ? 128 : 0xFF80);
    }
}

void end_cutscene_clearing_objects(uint16_t)
{
    ram_byte(ram::step_busy) = 0;
    vec_clear_all_objects();
}

// The sub-list of stages 2 and 5.
void place_player_child_actors(uint16_t object)
{
    // Counts only the players present, so delays and launch records are used without gaps: with
    // players 1 and 3 present they get orders 0 and 1.
    uint8_t order = 0;
    for (uint8_t n = 0; n < player_count; ++n) {
        if (!scene_player_present(n)) continue;
        uint16_t placed = place_cutscene_actor(object, n);
        set_actor_byte(placed, actor_field::player_index, n);
        set_actor_byte(placed, object::zoom_x, 48);
        set_actor_byte(placed, object::zoom_y, 48);
        set_actor_byte(placed, actor_field::order_number, order);
        set_actor_byte(placed, actor_field::start_delay, rom_byte_at(static_cast<uint16_t>(child_actor_delays + order)));
        ++order;
    }
    // Scene 6 is also the one where child_actor_fly hands over to child_actor_land, and its
    // sub-list runs for 320 frames instead of 176.
    set_cutscene_timer(ram_byte(ram::scene_number) == 6 ? 320 : 176);
    advance_cutscene_step(sub_step_byte);
}

void continue_cutscene_steps_alt(uint16_t)
{
    if (cutscene_timer_done()) {
        vec_clear_layer_b();
        vec_clear_all_objects();
        next_cutscene_step();
        // The sub-step returns to 0 so that the next list run by this byte starts at its first
        // row.
        board_write(sub_step_byte, 0);
        return;
    }
    // A type added to by the actor's own routine takes effect on the next frame, since each record
    // is dispatched once here. Records with zero flags are free and are passed over.
    for (uint8_t n = 0; n < child_actor_count; ++n) {
        uint16_t record = static_cast<uint16_t>(object_slots::child_objects + object::size * n);
        if (field_byte(record, object::flags) == 0) continue;
        dispatch_cutscene_entry(child_actor_list, field_byte(record, object::type), record);
    }
}

// Stage 5's cutscene.
void set_up_stage_5_cutscene_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    vec_request_sound(0x7E00);
    vec_request_sound_in_play(0x9A00);
    // Keeps the slot addresses that the requests return, so that a later step can clear those
    // slots.
    board_write_word(cutscene::saved_slot_1, request_palette_of_kind(2, 16));
    board_write_word(cutscene::saved_slot_2, request_palette_of_kind(2, 17));
    set_cutscene_scene_map(0x8901);
    fill_cutscene_layers(0x0026, 0x0126);
    place_cutscene_actor(object, 8);
    next_cutscene_step();
}

void restart_line_up_screen(uint16_t object)
{
    // Both slots must be cleared before the call below, which stores new addresses in the same two
    // words; afterwards the old slots could no longer be found.
    clear_saved_slot(cutscene::saved_slot_1);
    clear_saved_slot(cutscene::saved_slot_2);
    set_up_player_line_up_screen(object);
}

void fade_stage_5_cutscene(uint16_t)
{
    // Counts the 64 frames that set_up_player_line_up_screen has set, then gives the wave step
    // 224.
    if (!cutscene_timer_done()) return;
    clear_saved_slot(cutscene::saved_slot_1);
    clear_saved_slot(cutscene::saved_slot_2);
    request_palette_of_kind(4, 0x1EE0);
    set_cutscene_timer(224);
    next_cutscene_step();
}

void end_stage_5_cutscene_with_wave(uint16_t)
{
    // The wave runs on the waiting frames only; the frame that ends the timer clears the objects
    // and sprites instead.
    if (!cutscene_timer_done()) {
        run_wave_stage();
        return;
    }
    ram_byte(ram::step_busy) = 0;
    vec_clear_all_objects();
    vec_clear_sprite_ram();
}

// Shared by the stage 5 cutscene and the stage 6 closing scene. It overwrites both saved slot
// words, so slots still in use must be cleared first.
void set_up_player_line_up_screen(uint16_t object)
{
    board_write_word(cutscene::saved_slot_1, request_palette_of_kind(2, 18));
    board_write_word(cutscene::saved_slot_2, request_palette_of_kind(2, 19));
    set_scene_map_low(3);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(0x0040);
    vec_tilemap_fill_layer(0x0126);
    // Comes after the fills, because the blanking overwrites cells of the picture they have drawn.
    // An absent player n uses blanking record 0 with n in the high byte.
    for (uint8_t n = 0; n < player_count; ++n) {
        if (scene_player_present(n)) {
            set_actor_byte(place_cutscene_actor(object, static_cast<uint8_t>(9 + n)), object::facing, 32);
        } else {
            blank_absent_player_area(static_cast<uint16_t>(n << 8));
        }
    }
    set_layer_priorities(19, 44);
    set_cutscene_timer(64);
    next_cutscene_step();
}

// Stage 6's cutscene and closing scene.
void start_stage_6_cutscene_timer(uint16_t)
{
    // Counts in a single byte, the first of the timer word. flash_stage_6_cutscene has to count
    // that same byte; the word countdown would take this 128 as the high half of a far longer
    // time.
    board_write(cutscene::timer, 128);
    next_cutscene_step();
}

void flash_stage_6_cutscene(uint16_t)
{
    uint8_t count = board_read(cutscene::timer);
    board_write(cutscene::timer, static_cast<uint8_t>(count - 1));
    if (count != 1) return;
    board_write_word(cutscene::saved_slot_1, request_palette_of_kind(5, 0x0EFF));
    vec_request_sound(0xAB00);
    // From here the timer is used as a word again, so both of its bytes are written.
    set_cutscene_timer(512);
    next_cutscene_step();
}

void end_stage_6_cutscene(uint16_t)
{
    if (!cutscene_timer_done()) return;
    clear_saved_slot(cutscene::saved_slot_1);
    clear_bonus_state();
    ram_byte(ram::step_busy) = 0;
}

void blank_screen_with_scene_map(uint16_t)
{
    set_cutscene_scene_map(0x8901);
    blank_screen();
    next_cutscene_step();
}

void wait_then_set_up_line_up_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    set_up_player_line_up_screen(object);
}

void start_cutscene_timer_192(uint16_t)
{
    // Replaces the 64 frames left by set_up_player_line_up_screen before any step has counted
    // them.
    set_cutscene_timer(192);
    next_cutscene_step();
}

void end_stage_6_closing_with_wave(uint16_t)
{
    // Runs before the timer test, so the last frame gets its wave step too, unlike the stage 5
    // ending.
    wave_effect_step();
    if (!cutscene_timer_done()) return;
    ram_byte(ram::step_busy) = 0;
}

// Bonus stage 2's cutscene.
void blank_screen_for_bonus_2_cutscene(uint16_t)
{
    request_palette_of_kind(1, 0x0E8C);
    vec_queue_main_command(0);
    // This scene starts from its own scroll positions instead of blank_screen's:
    // scroll_bonus_2_cutscene moves layer A down from 288 and ends once layer B, starting from 0,
    // reaches 32.
    set_ram_word(ram::layer_b_scroll_y, 0);
    set_ram_word(ram::layer_a_scroll_x, 16);
    set_ram_word(ram::layer_b_scroll_x, 0xFFF0);
    set_ram_word(ram::layer_a_scroll_y, 288);
    vec_clear_all_objects();
    vec_clear_sprite_ram();
    next_cutscene_step();
}

void set_up_bonus_2_cutscene_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    vec_request_sound_in_play(0xA000);
    place_cutscene_actor(object, 19);
    set_cutscene_scene_map(0x8B02);
    fill_cutscene_layers(0x0026, 0x0126);
    // The low byte 1 picks blanking record 1: an absent player 2 passes 0x0201. As in the line-up
    // screen, the blanking follows the fills.
    for (uint8_t n = 0; n < player_count; ++n)
        if (!scene_player_present(n)) blank_absent_player_area(static_cast<uint16_t>(n << 8 | 1));
    set_cutscene_timer(128);
    next_cutscene_step();
}

void start_bonus_2_cutscene_scroll(uint16_t)
{
    if (!cutscene_timer_done()) return;
    // The streaming switches are set one step ahead of the scroll, so they are already on for its
    // first frame.
    ram_byte(ram::stream_rows) = 1;
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::tile_stream_burst) = 1;
    set_ram_word(ram::layer_a_row_offset, 0);
    next_cutscene_step();
}

void scroll_bonus_2_cutscene(uint16_t)
{
    // Layer A moves against layer B at twice its rate, so while B gains 32, A loses about 64 and
    // ends near 224.
    set_ram_position(ram::layer_a_scroll_y, ram_position(ram::layer_a_scroll_y) - 0x80);
    set_ram_position(ram::layer_b_scroll_y, ram_position(ram::layer_b_scroll_y) + 0x40);
    uint16_t first_child = object_slots::child_objects;
    // Written on each scrolling frame and set to 0 once layer B arrives, so the actor stops
    // together with the layers. 0xFF80 is -128.
    set_field_word(first_child, object::y_speed, 0xFF80);
    if (static_cast<int16_t>(ram_word(ram::layer_b_scroll_y)) < 32) return;
    set_field_word(first_child, object::y_speed, 0);
    // Holds the finished picture for 96 frames, counted by end_cutscene_after_timer.
    set_cutscene_timer(96);
    next_cutscene_step();
}

void end_cutscene_after_timer(uint16_t)
{
    if (!cutscene_timer_done()) return;
    ram_byte(ram::step_busy) = 0;
}
