/*
 * Runs a pumping contest for four players, with an intro that demonstrates it. Two frame routines
 * pick a step from one shared table: sequence_step selects the phase, play_step the step within
 * it, and each step advances these bytes when it is done. Each player has a pumped object with
 * links to a rider, a pumper and a base object; presses shrink its zoom words, which makes its
 * size grow. When a size is full or time runs out, sizes become scores, the small ones are filled
 * up, and closing scripts run per player until all four report in the same frame.
 */
#include "game/stages/bonus_1.h"

#include <initializer_list>

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/bonus_results.h"
#include "game/stages/bonus_shared.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// The sequence's bytes in bonus_state.
constexpr uint16_t sequence_step = board_address::scene_sequence_step;
constexpr uint16_t play_step = board_address::scene_sub_step;
constexpr uint16_t ready_count = board_address::bonus_state + 2;
constexpr uint16_t script_waits = board_address::bonus_state + 4;       // one per player
// Only the set-up step touches these bytes here, clearing the four in a row.
constexpr uint16_t cleared_at_set_up = board_address::bonus_state + 8;  // four bytes
constexpr uint16_t scripts_finished = board_address::bonus_state + 0x0C;
constexpr uint16_t press_sound_frames = board_address::bonus_state + 0x0D;
constexpr uint16_t demonstrator = board_address::bonus_state + 0x0E;
constexpr uint16_t intro_object_timer = board_address::bonus_state + 0x0F;  // word
constexpr uint16_t intro_object_step = board_address::bonus_state + 0x11;

constexpr uint16_t first_child = object_slots::child_objects;
constexpr uint16_t sign_child_a = first_child + object::size;
constexpr uint16_t sign_child_b = first_child + 2 * object::size;

// The size with both axes at their lower bounds: zoom 0x40 gives 256 - 64 = 192 and zoom 0x20
// gives 256 - 32 = 224, together 416. A fully deflated object measures 80 + 80 = 160.
constexpr uint16_t full_size = 416;
constexpr uint16_t fill_up_size = 352;
// Zoom words run backwards: this is the largest value allowed and stands for the smallest object.
constexpr uint16_t deflated = 0xB000;
constexpr uint16_t press_speed = 0x1C00;
// Negative as a signed word; bonus_1_pump_player turns it into 0x1800 and sets the grow sign, so
// the zoom words rise and the object shrinks.
constexpr uint16_t idle_speed = 0xE800;
constexpr uint8_t press_bits = 0x30;
constexpr uint8_t press = 0x10;

// The table's entries each dispatch point starts from.
constexpr int32_t intro_base = -3;
// Each base is where a group starts in one continuous table, so an index that runs past its group
// reaches the next group's routines. That is why next_phase must set play_step back to 0.
constexpr int32_t play_base = 0;
constexpr int32_t phase_0_base = 3;
constexpr int32_t phase_1_base = 5;
constexpr int32_t phase_2_base = 7;
constexpr int32_t script_base = 12;
constexpr int32_t float_base = 14;
constexpr int32_t pop_base = 18;
constexpr int32_t sub_phase_base = 22;
constexpr int32_t signs_base = 24;
constexpr int32_t intro_object_base = 28;

// Placements of bonus_placements.
constexpr uint8_t computer_pumped = 16;
constexpr uint8_t computer_others = 17;
constexpr uint8_t intro_object = 0x1A;
constexpr uint8_t prop = 25;

uint32_t dispatch_depth = 0;

struct PlayerRecord {
    uint16_t input;       // the bonus input byte
    uint16_t own_input;   // the player's own input byte
    uint16_t pumped;      // P
};

PlayerRecord player_record(uint8_t n)
{
    uint16_t at = table_word(bonus_1_player_records, n);
    // The record is 7 bytes long: words at 0, 3 and 5, with the byte at 2 passed over.
    const uint8_t* record = data_record_at(at, 7);
    return {record_word(record, 7, 0), record_word(record, 7, 3), record_word(record, 7, 5)};
}

uint16_t pumped_of(uint8_t n) { return player_record(n).pumped; }

uint16_t link_of(uint16_t pumped, uint16_t field) { return actor_word(pumped, field); }

bool in_game(uint16_t pumped) { return actor_byte(pumped, pumped_field::in_game) != 0; }

void set_input(const PlayerRecord& record, uint8_t value) { set_link_byte(record.input, 0, value); }

void or_actor_byte(uint16_t actor, uint16_t offset, uint8_t bits)
{
    set_actor_byte(actor, offset, static_cast<uint8_t>(actor_byte(actor, offset) | bits));
}

void and_actor_byte(uint16_t actor, uint16_t offset, uint8_t bits)
{
    set_actor_byte(actor, offset, static_cast<uint8_t>(actor_byte(actor, offset) & bits));
}

void add_actor_word(uint16_t actor, uint16_t offset, uint16_t delta)
{
    set_actor_word(actor, offset, static_cast<uint16_t>(actor_word(actor, offset) + delta));
}

uint8_t random_high() { return static_cast<uint8_t>(ram_word(ram::random_word) >> 8); }

void add_board_byte(uint16_t address, uint8_t delta)
{
    board_write(address, static_cast<uint8_t>(board_read(address) + delta));
}

// True only on the call that takes the byte from 1 to 0. A byte that starts at 0 wraps to 255 and
// needs 256 calls.
bool board_count_down(uint16_t address)
{
    uint8_t before = board_read(address);
    board_write(address, static_cast<uint8_t>(before - 1));
    return before == 1;
}

void next_play_step() { add_board_byte(play_step, 1); }

// The play's next phase, from its first step.
void next_phase()
{
    add_board_byte(sequence_step, 1);
    board_write(play_step, 0);
}

uint16_t music_step(uint16_t music)
{
    vec_request_sound_in_play(music);
    next_play_step();
    return 0;
}

// bonus_1_frame writes other values at the start of each frame, so a step that wants these has to
// call this on every frame.
void hold_marker_words()
{
    set_ram_word(ram::bonus_marker_x, 224);
    set_ram_word(ram::bonus_marker_y, 184);
}

void set_animation(uint16_t actor, uint8_t animation) { set_actor_byte(actor, object::animation, animation); }

// The figures' poses at the race's end and after the fill-up.
void rest_figures(uint16_t pumped)
{
    set_animation(link_of(pumped, pumped_field::pumper), in_game(pumped) ? 0x81 : 0xA9);
    set_animation(link_of(pumped, pumped_field::base_object), 0x81);
}

uint16_t size_of(uint16_t pumped) { return actor_word(pumped, pumped_field::size); }

void free_actor(uint16_t actor) { set_actor_byte(actor, object::flags, 0); }

// z comparisons of the closing scripts are signed.
int16_t z_of(uint16_t actor) { return static_cast<int16_t>(actor_word(actor, object::z)); }

// Moves one zoom word and returns true when it was stopped at a bound, which tells the caller to
// use the other axis instead. A speed of 0 leaves a word inside the bounds as it is.
bool inflate_axis(uint16_t pumped, uint16_t field, uint16_t lower, uint16_t speed)
{
    uint32_t value = actor_word(pumped, field);
    // The step grows with the square of the value, so the reciprocal of the zoom changes by nearly
    // the same amount per call. From 0xB000 at press speed 0x1C00, squared is 30976 and delta
    // 3388, giving 41668.
    uint32_t squared = (value * value) >> 16;
    uint32_t delta = (squared * speed) >> 16;
    uint16_t moved = ram_byte(ram::bonus_grow_sign) != 0 ? static_cast<uint16_t>(value + delta)
                                                         : static_cast<uint16_t>(value - delta);
    if (moved > deflated) {
        set_actor_word(pumped, field, deflated);
        return true;
    }
    if (moved < lower) {
        set_actor_word(pumped, field, lower);
        return true;
    }
    set_actor_word(pumped, field, moved);
    return false;
}

// Uses two placements in a row, first and first + 1. Writing flags as a plain 0x80 drops whatever
// other flag bits the slot still had.
void place_sign_pair(uint8_t first)
{
    uint16_t a = bonus_place_object(pointer_register, static_cast<uint16_t>(first << 8)).value;
    set_actor_byte(a, object::flags, 0x80);
    uint16_t b = bonus_place_object(pointer_register, static_cast<uint16_t>((first + 1) << 8)).value;
    set_actor_byte(b, object::flags, 0x80);
    set_actor_byte(b, object::facing, 0x20);
}

void next_script_step(uint16_t pumped)
{
    set_actor_byte(pumped, pumped_field::script_step,
                   static_cast<uint8_t>(actor_byte(pumped, pumped_field::script_step) + 1));
}

}  // namespace

const BonusStepRoutine bonus_1_step_entries[] = {
    bonus_1_intro_phase_0, bonus_1_intro_set_up_demo, bonus_1_intro_demo_frame,       // -3
    bonus_1_phase_0_frame, bonus_1_phase_1_frame, bonus_1_phase_2_frame,              // 0
    bonus_1_set_up_step, bonus_1_ready_step, bonus_1_race_music_step,                 // 3
    bonus_1_race_step, bonus_1_results_music_step, bonus_1_results_step,              // 6
    bonus_1_fill_up_step, bonus_1_scripts_step, bonus_1_award_step,                   // 9
    bonus_1_float_script, bonus_1_pop_script, bonus_1_float_begin_step,               // 12
    bonus_1_float_start_step, bonus_1_float_speed_step, bonus_1_float_away_step,      // 15
    bonus_1_pop_step, bonus_1_figure_fall_step, bonus_1_figure_wait_step,             // 18
    bonus_1_script_finished_step, bonus_1_show_pointer_object, bonus_1_scroll_in_step,  // 21
    bonus_1_free_signs, bonus_show_signs_a, bonus_1_free_signs,                       // 24
    bonus_show_signs_b, bonus_intro_object_start, bonus_intro_object_count,           // 27
    bonus_1_no_step,                                                                  // 30
};

// The second number is the index of the first entry, so the 34 entries cover -3 to 30.
const DispatchTable<BonusStepRoutine> bonus_1_step_table = {
    "bonus_1_step_table", bonus_1_step_entries, -3, 34, dispatch_outside_does_nothing};

uint16_t run_bonus_step(int32_t base, uint8_t index, uint16_t object, uint16_t argument)
{
    // An entry that comes back to its own dispatch point would go round for
    // ever on the board; no chain of the table is longer than the table.
    RecursionGuard guard(&dispatch_depth, "bonus_1_step_table", static_cast<uint32_t>(bonus_1_step_table.count));
    BonusStepRoutine routine = dispatch_entry(bonus_1_step_table, base + signed_state_index(index));
    if (!routine) return 0;
    // The register gets the address of the group's first entry, at two bytes per entry, before the
    // routine runs. Routines that read pointer_register before setting it see this value, not the
    // one their caller had.
    pointer_register = static_cast<uint16_t>(bonus_1_step_table_entry_0 + 2 * base);
    return routine(object, argument);
}

// The high byte of the argument picks the placement. In its record 0xFFFF means keep: as a name it
// leaves the object that was passed in, as x or z it leaves that coordinate alone. The y is 176 in
// either case, and the returned flag tells whether z was set.
RoutineResult bonus_place_object(uint16_t object, uint16_t argument)
{
    uint16_t at = table_word(bonus_placements, signed_state_index(static_cast<uint8_t>(argument >> 8)));
    const uint8_t* record = data_record_at(at, 8);
    uint16_t named = record_word(record, 8, 0);
    uint8_t kind = record_byte(record, 8, 2);
    uint8_t animation = record_byte(record, 8, 3);
    uint16_t x = record_word(record, 8, 4);
    uint16_t z = record_word(record, 8, 6);
    if (named != 0xFFFF) object = named;
    or_actor_byte(object, object::flags, 0x80);
    set_actor_byte(object, object::kind, kind);
    set_actor_byte(object, object::animation, static_cast<uint8_t>(animation | 0x80));
    if (x != 0xFFFF) set_actor_word(object, object::x, x);
    set_actor_word(object, object::y, 176);
    if (z != 0xFFFF) set_actor_word(object, object::z, z);
    return {object, 0, static_cast<uint8_t>(z != 0xFFFF)};
}

void bonus_replace_object_25()
{
    uint16_t named = data_word_at(table_word(bonus_placements, prop));
    // Nonzero flags mean the named slot is in use, so an object that is already there is left as
    // it is.
    if (actor_byte(named, object::flags) != 0) return;
    uint16_t placed = bonus_place_object(pointer_register, prop << 8).value;
    set_actor_byte(placed, object::flags, 0x80);
}

void bonus_1_intro_frame()
{
    // The extra intro object runs on its own step byte and timer beside the main sequence, so
    // neither waits for the other. Argument 0 selects its first placement and sound.
    bonus_1_intro_object_frame(0);
    run_bonus_step(intro_base, board_read(sequence_step), 0, 0);
}

void bonus_1_frame()
{
    // These defaults are what update_bonus_markers sees; a step that calls hold_marker_words
    // changes them only afterwards, until the next frame.
    set_ram_word(ram::bonus_marker_x, 124);
    set_ram_word(ram::bonus_marker_y, 152);
    ram_byte(ram::bonus_ranks) = 16;
    update_bonus_markers();
    for (uint16_t n = 0; n < object_slots::player_count; ++n)
        field_byte(player_object(n), object::flags) |= object_flag::zoomed;
    run_bonus_step(play_base, board_read(sequence_step), 0, 0);
}

uint16_t bonus_1_intro_object_frame(uint16_t argument)
{
    return run_bonus_step(intro_object_base, board_read(intro_object_step), 0, argument);
}

uint16_t bonus_1_run_sub_phase_step()
{
    return run_bonus_step(sub_phase_base, ram_byte(ram::step_sub_phase), 0, 0);
}

void bonus_blink_signs()
{
    // Bits 5 and 6 of the frame counter give four spells of 32 frames: no signs, pair a, no signs,
    // pair b. Frame 40 gives 40 >> 5 = 1, so pair a.
    run_bonus_step(signs_base, static_cast<uint8_t>((ram_byte(ram::frame_counter_low) >> 5) & 3), 0, 0);
}

void bonus_1_run_player_script(uint16_t pumped)
{
    run_bonus_step(script_base, actor_byte(pumped, pumped_field::script), pumped, 0);
}

// The intro.

uint16_t bonus_1_intro_phase_0(uint16_t, uint16_t)
{
    // The sub-step returns nonzero once the scroll has arrived, and only then does the sequence
    // move on to the demonstration.
    if (bonus_1_run_sub_phase_step() != 0) add_board_byte(sequence_step, 1);
    return 0;
}

uint16_t bonus_1_show_pointer_object(uint16_t, uint16_t)
{
    uint16_t shown = pointer_register;
    set_actor_byte(shown, object::flags, 0x80);
    set_actor_word(shown, object::y, 112);
    set_actor_byte(shown, object::facing, 0x20);
    // Moving the sub-phase on makes this a single-frame step; the 0 it returns keeps the intro in
    // its first phase.
    ram_byte(ram::step_sub_phase) += 1;
    return 0;
}

uint16_t bonus_1_scroll_in_step(uint16_t, uint16_t)
{
    set_field_word(first_child, object::z_speed, 0x0300);
    uint16_t scroll = ram_word(ram::layer_a_scroll_y);
    set_ram_word(ram::layer_a_scroll_y, static_cast<uint16_t>(scroll + 3));
    // The scroll counts up from a negative value and is finished on the frame it would reach or
    // pass zero. 0xFFFC goes to 0xFFFF and waits; from there the next sum would be 2, so 0 is
    // written instead.
    if (scroll < 0xFFFD) return 0;
    set_ram_word(ram::layer_a_scroll_y, 0);
    // The exact resting height is written at the end, so the result does not depend on how many
    // frames the rise took.
    set_field_word(first_child, object::z, 207);
    set_field_word(first_child, object::z_speed, 0);
    field_byte(first_child, object::animation_flags) = 0x80;
    ram_byte(ram::step_sub_phase) = 0;
    return 1;
}

uint16_t bonus_1_intro_set_up_demo(uint16_t, uint16_t)
{
    bonus_replace_object_25();
    // The order matters: bonus_1_place_objects reads the in_game marks to choose between player
    // and computer looks, and the loop below follows the links it stores.
    bonus_mark_playing_players();
    bonus_1_place_objects();
    bool found = false;
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t pumped = pumped_of(n);
        uint16_t pumper = link_of(pumped, pumped_field::pumper);
        uint16_t base = link_of(pumped, pumped_field::base_object);
        // The first playing player found becomes the demonstrator; the other three sets of objects
        // are freed.
        if (!found && in_game(pumped)) {
            found = true;
            set_actor_byte(pumped, object::facing, 0x30);
            board_write(demonstrator, n);
            set_actor_word(pumped, object::x, 156);
            set_actor_word(pumped, object::y, 232);
            set_actor_word(pumped, object::z, 40);
            for (uint16_t figure : {pumper, base}) {
                set_actor_word(figure, object::x, 174);
                set_actor_word(figure, object::y, 232);
                set_actor_word(figure, object::z, 0);
            }
            continue;
        }
        free_actor(pumped);
        free_actor(link_of(pumped, pumped_field::rider));
        free_actor(base);
        free_actor(pumper);
    }
    add_board_byte(sequence_step, 1);
    return 0;
}

uint16_t bonus_1_intro_demo_frame(uint16_t, uint16_t)
{
    bonus_blink_signs();
    uint8_t n = board_read(demonstrator);
    PlayerRecord record = player_record(n);
    or_actor_byte(record.pumped, object::flags, object_flag::zoomed);
    // A press on one frame in four is written as if a player had made it, so the demonstration
    // uses the same pumping code as the race.
    set_input(record, (ram_byte(ram::frame_counter_low) & 3) == 0 ? press : 0);
    bonus_1_press_sound();
    bonus_1_pump_player(n);
    return 0;
}

uint16_t bonus_1_free_signs(uint16_t, uint16_t)
{
    field_byte(sign_child_a, object::flags) = 0;
    field_byte(sign_child_b, object::flags) = 0;
    return 0;
}

uint16_t bonus_show_signs_a(uint16_t, uint16_t)
{
    place_sign_pair(0x15);
    return 0;
}

uint16_t bonus_show_signs_b(uint16_t, uint16_t)
{
    place_sign_pair(0x17);
    return 0;
}

uint16_t bonus_intro_object_start(uint16_t, uint16_t)
{
    // The object appears on the 192nd call of bonus_intro_object_count; after that the step byte
    // points at bonus_1_no_step and nothing more happens.
    board_write_word(intro_object_timer, 192);
    board_write(intro_object_step, 1);
    return 0;
}

uint16_t bonus_intro_object_count(uint16_t, uint16_t argument)
{
    uint16_t timer = board_read_word(intro_object_timer);
    board_write_word(intro_object_timer, static_cast<uint16_t>(timer - 1));
    if (timer != 1) return 0;
    // The high byte of the argument selects both the placement, counted from intro_object, and the
    // sound, so the two tables must stay in the same order.
    uint8_t n = static_cast<uint8_t>(argument >> 8);
    uint16_t placed = bonus_place_object(pointer_register, static_cast<uint16_t>((intro_object + n) << 8)).value;
    set_actor_byte(placed, object::flags, 0x80);
    pointer_register = placed;
    vec_request_sound(table_word(bonus_intro_sounds, n));
    board_write(intro_object_step, 2);
    return 0;
}

uint16_t bonus_1_no_step(uint16_t, uint16_t) { return 0; }

// The play: phases and their steps.

uint16_t bonus_1_phase_0_frame(uint16_t, uint16_t)
{
    ram_byte(ram::bonus_ranks) = 16;
    run_bonus_step(phase_0_base, board_read(play_step), 0, 0);
    return 0;
}

// Human and computer presses end up in the same input bytes, so sound and pumping need not tell
// them apart. Inputs must be filled before pumping, and the step runs last so that the race check
// sees this frame's sizes.
uint16_t bonus_1_phase_1_frame(uint16_t, uint16_t)
{
    for (uint8_t n = 0; n < 4; ++n) {
        PlayerRecord record = player_record(n);
        if (in_game(record.pumped)) set_input(record, link_byte(record.own_input, 0));
    }
    bonus_1_computer_presses();
    bonus_1_press_sound();
    for (uint8_t n = 0; n < 4; ++n) bonus_1_pump_player(n);
    run_bonus_step(phase_1_base, board_read(play_step), 0, 0);
    return 0;
}

uint16_t bonus_1_phase_2_frame(uint16_t, uint16_t)
{
    run_bonus_step(phase_2_base, board_read(play_step), 0, 0);
    return 0;
}

uint16_t bonus_1_set_up_step(uint16_t, uint16_t)
{
    for (uint16_t at = cleared_at_set_up; at < cleared_at_set_up + 4; ++at) board_write(at, 0);
    ram_byte(ram::bonus_time) = 0x10;
    bonus_mark_playing_players();
    ram_byte(ram::bonus_ranks) = 0;   // no computer player found yet
    // Starting from a random player and going round the ring decides which computer player is
    // found first and so gets the shortest interval.
    uint8_t n = static_cast<uint8_t>(random_high() & 3);
    for (uint8_t i = 0; i < 4; ++i) {
        ram_byte(ram::bonus_players_left) = static_cast<uint8_t>(4 - i);
        uint16_t pumped = pumped_of(n);
        if (!in_game(pumped)) {
            if (ram_byte(ram::bonus_ranks) == 0) {
                ram_byte(ram::bonus_ranks) = 1;
                set_actor_byte(pumped, pumped_field::press_interval, 0);
            } else {
                // With no human players and a start at 2, players 2, 3, 0 and 1 get 0, 4, 2 and 4,
                // and after the 5 added below 5, 9, 7 and 9.
                set_actor_byte(pumped, pumped_field::press_interval, static_cast<uint8_t>(i + n));
            }
        }
        n = static_cast<uint8_t>((n + 1) & 3);
    }
    for (uint8_t k = 0; k < 4; ++k) {
        uint16_t pumped = pumped_of(k);
        set_actor_byte(pumped, pumped_field::press_interval,
                       static_cast<uint8_t>(actor_byte(pumped, pumped_field::press_interval) + 5));
    }
    bonus_1_place_objects();
    board_write(ready_count, 96);
    next_play_step();
    return 0;
}

uint16_t bonus_1_ready_step(uint16_t, uint16_t)
{
    show_bonus_sign();
    bonus_1_press_sound();
    // sequence_step is still 0 here, so bonus_1_pump_player only holds the pumpers still and no
    // size changes.
    for (uint8_t n = 0; n < 4; ++n) bonus_1_pump_player(n);
    hold_marker_words();
    if (board_count_down(ready_count)) next_phase();
    return 0;
}

uint16_t bonus_1_race_music_step(uint16_t, uint16_t) { return music_step(0x8900); }

uint16_t bonus_1_race_step(uint16_t, uint16_t)
{
    count_down_bonus_sign();
    bool full = false;
    for (uint8_t n = 0; n < 4; ++n) full = full || size_of(pumped_of(n)) >= full_size;
    // When an object is full the clock is not stepped on that frame, because the condition stops
    // at the first test.
    if (!full && bonus_time_step() == 0) {
        hold_marker_words();
        return 0;
    }
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t pumped = pumped_of(n);
        rest_figures(pumped);
        // Maps the sizes 160 to 416 onto scores 0 to 64; a size of 352 gives 192 >> 2 = 48.
        uint16_t score = static_cast<uint16_t>(static_cast<uint16_t>(size_of(pumped) - 160) >> 2);
        set_actor_byte(pumped, pumped_field::score, static_cast<uint8_t>(score));
    }
    next_phase();
    return 0;
}

uint16_t bonus_1_results_music_step(uint16_t, uint16_t) { return music_step(0x8800); }

uint16_t bonus_1_results_step(uint16_t, uint16_t)
{
    if (bonus_results_update() == 0) return 0;
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t pumped = pumped_of(n);
        set_actor_byte(pumped, pumped_field::script, 0);
        set_actor_byte(pumped, pumped_field::script_step, 0);
        set_actor_byte(pumped, pumped_field::filling_up, 0);
        // Scores are already stored by now, so filling up the small ones changes only how they
        // look for the closing scene.
        if (size_of(pumped) <= fill_up_size) {
            set_actor_byte(pumped, pumped_field::filling_up, 1);
            set_animation(link_of(pumped, pumped_field::pumper), in_game(pumped) ? 0x82 : 0xAA);
            set_animation(link_of(pumped, pumped_field::base_object), 0x81);
        }
        uint8_t rank = ram_byte(static_cast<uint16_t>(ram::bonus_ranks + n));
        // Staggers the closing scripts by 15 frames per rank: rank 0 starts at once, rank 2 after
        // 30 frames.
        board_write(static_cast<uint16_t>(script_waits + n), static_cast<uint8_t>(rank * 15));
    }
    next_play_step();
    return 0;
}

uint16_t bonus_1_fill_up_step(uint16_t, uint16_t)
{
    ram_byte(ram::bonus_ranks) = 0;
    bool filling = false;
    for (uint8_t n = 0; n < 4; ++n) {
        PlayerRecord record = player_record(n);
        uint16_t pumped = record.pumped;
        if (actor_byte(pumped, pumped_field::filling_up) == 0) continue;
        if (size_of(pumped) <= fill_up_size) {
            // Pressing on every second frame is enough to keep it growing, since after a press the
            // size is held for 16 frames before it starts to shrink.
            set_input(record, (ram_byte(ram::frame_counter_low) & 1) == 0 ? press : 0);
            bonus_1_pump_player(n);
            filling = true;
            continue;
        }
        set_actor_byte(pumped, pumped_field::filling_up, 0);
        rest_figures(pumped);
    }
    // The step ends only on a frame where no object needed filling, so the largest gap sets its
    // length.
    if (!filling) {
        vec_request_sound(0xAD00);
        next_play_step();
    }
    bonus_1_press_sound();
    return 0;
}

uint16_t bonus_1_scripts_step(uint16_t, uint16_t)
{
    // The count starts from 0 on each frame, so a finished script has to add itself again every
    // time it runs. Only when all four do so in one frame does the play go on.
    board_write(scripts_finished, 0);
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t wait = static_cast<uint16_t>(script_waits + n);
        uint8_t frames = board_read(wait);
        if (frames != 0)
            board_write(wait, static_cast<uint8_t>(frames - 1));
        else
            bonus_1_run_player_script(pumped_of(n));
    }
    if (board_read(scripts_finished) == 4) next_play_step();
    return 0;
}

uint16_t bonus_1_award_step(uint16_t, uint16_t)
{
    bonus_award_vitality();
    ram_byte(ram::step_phase) += 1;
    // This is a word write, so it sets the byte after step_sub_phase as well.
    set_ram_word(ram::step_sub_phase, 0x0800);
    return 0;
}

// The closing scripts, on the pumped object.

uint16_t bonus_1_float_script(uint16_t pumped, uint16_t)
{
    return run_bonus_step(float_base, actor_byte(pumped, pumped_field::script_step), pumped, 0);
}

uint16_t bonus_1_pop_script(uint16_t pumped, uint16_t)
{
    run_bonus_step(pop_base, actor_byte(pumped, pumped_field::script_step), pumped, 0);
    // Freeing clears just the flags byte. The script keeps reading its step, wait and links from
    // the same slot, so nothing else may take that slot before the script is over.
    if (actor_byte(pumped, object::animation_flags) & 0x01) free_actor(pumped);
    return 0;
}

uint16_t bonus_1_float_begin_step(uint16_t pumped, uint16_t)
{
    uint16_t rider = link_of(pumped, pumped_field::rider);
    // The rider was hidden by bonus_1_place_objects at set-up and shows for the first time here.
    set_actor_byte(rider, object::flags, 0x80);
    set_animation(rider, in_game(pumped) ? 0x83 : 0xAB);
    set_animation(link_of(pumped, pumped_field::base_object), 0x83);
    uint16_t pumper = link_of(pumped, pumped_field::pumper);
    set_actor_byte(pumper, object::kind, 0x0A);
    set_animation(pumper, 0x8F);
    set_actor_byte(pumped, pumped_field::script_count, 32);
    next_script_step(pumped);
    return 0;
}

// For 32 calls only the pumped object rises; on the last one the rider is given the same speed.
// From then on both gain 8 per call, so the gap between them stays.
uint16_t bonus_1_float_start_step(uint16_t pumped, uint16_t)
{
    set_actor_word(pumped, object::z_speed, 0x00A0);
    uint8_t count = actor_byte(pumped, pumped_field::script_count);
    set_actor_byte(pumped, pumped_field::script_count, static_cast<uint8_t>(count - 1));
    if (count != 1) return 0;
    set_actor_word(link_of(pumped, pumped_field::rider), object::z_speed, actor_word(pumped, object::z_speed));
    next_script_step(pumped);
    return 0;
}

uint16_t bonus_1_float_speed_step(uint16_t pumped, uint16_t)
{
    add_actor_word(pumped, object::z_speed, 8);
    add_actor_word(link_of(pumped, pumped_field::rider), object::z_speed, 8);
    next_script_step(pumped);
    return 0;
}

uint16_t bonus_1_float_away_step(uint16_t pumped, uint16_t)
{
    uint16_t rider = link_of(pumped, pumped_field::rider);
    add_actor_word(pumped, object::z_speed, 8);
    add_actor_word(rider, object::z_speed, 8);
    // A computer player's object does not get away: above 128 it changes to the pop script, whose
    // steps start from 0. A playing player's object rises on until it passes 384.
    if (!in_game(pumped) && z_of(pumped) > 128) {
        set_actor_byte(pumped, pumped_field::script, 1);
        set_actor_byte(pumped, pumped_field::script_step, 0);
    }
    if (z_of(pumped) > 384) {
        free_actor(pumped);
        free_actor(rider);
        // The script step is not moved on, so this routine runs again next frame and can report
        // itself finished again.
        add_board_byte(scripts_finished, 1);
    }
    return 0;
}

uint16_t bonus_1_pop_step(uint16_t pumped, uint16_t)
{
    vec_request_sound(0x6C00);
    set_actor_byte(pumped, object::kind, 0x90);
    set_animation(pumped, 0x93);
    // Only the burst object is stopped; the rider's z speed is left for bonus_1_figure_fall_step,
    // where gravity acts on it.
    set_actor_word(pumped, object::z_speed, 0);
    uint16_t rider = link_of(pumped, pumped_field::rider);
    set_actor_byte(rider, object::kind, 0x80);
    or_actor_byte(rider, object::facing, 0x40);
    set_animation(rider, 0x8D);
    next_script_step(pumped);
    return 0;
}

uint16_t bonus_1_figure_fall_step(uint16_t pumped, uint16_t)
{
    uint16_t rider = link_of(pumped, pumped_field::rider);
    // A nonzero flag ends the fall; until then the same step repeats each frame.
    if (vec_apply_gravity(rider).flag == 0) return 0;
    set_animation(rider, 0x8E);
    set_actor_byte(pumped, pumped_field::script_wait, 96);
    next_script_step(pumped);
    return 0;
}

uint16_t bonus_1_figure_wait_step(uint16_t pumped, uint16_t)
{
    uint8_t wait = actor_byte(pumped, pumped_field::script_wait);
    set_actor_byte(pumped, pumped_field::script_wait, static_cast<uint8_t>(wait - 1));
    if (wait == 1) next_script_step(pumped);
    return 0;
}

// Stays on this step for good, adding its one to the fresh count on each frame.
uint16_t bonus_1_script_finished_step(uint16_t, uint16_t)
{
    add_board_byte(scripts_finished, 1);
    return 0;
}

// The players.

void bonus_mark_playing_players()
{
    uint8_t playing = ram_byte(ram::playing);
    // Bit n of the playing byte stands for player n: 0x05 marks players 0 and 2.
    for (uint8_t n = 0; n < 4; ++n)
        set_actor_byte(pumped_of(n), pumped_field::in_game, static_cast<uint8_t>((playing >> n) & 1));
}

void bonus_1_place_objects()
{
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t pumped = bonus_place_object(pointer_register, static_cast<uint16_t>(n << 8)).value;
        bool computer = !in_game(pumped);
        // The second placement is given the same object, so a record that names none changes the
        // computer player's object in place, on top of what the first one set.
        if (computer) pumped = bonus_place_object(pumped, computer_pumped << 8).value;
        set_actor_byte(pumped, pumped_field::idle, 1);
        set_actor_byte(pumped, object::zoom_x, computer ? 176 : 64);
        set_actor_byte(pumped, object::zoom_y, computer ? 176 : 64);
        // 0xB0 is the high byte of deflated. The zoom shown is set apart from it: a human player
        // starts at 64 while the zoom word already says deflated.
        set_actor_byte(pumped, pumped_field::zoom_x_word, 0xB0);
        set_actor_byte(pumped, pumped_field::zoom_y_word, 0xB0);
    }
    uint16_t last = pointer_register;
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t pumped = pumped_of(n);
        bool computer = !in_game(pumped);
        for (uint8_t h = 0; h < 3; ++h) {
            // Placements 4 to 7 are the riders and the next two groups of four the other figures,
            // so player 2 uses 6, 10 and 14. The links go into three words in a row from
            // pumped_field::rider, which fixes the order of those fields.
            uint16_t placed = bonus_place_object(pointer_register, static_cast<uint16_t>((4 + 4 * h + n) << 8)).value;
            if (computer) placed = bonus_place_object(placed, static_cast<uint16_t>((computer_others + h) << 8)).value;
            set_actor_word(pumped, static_cast<uint16_t>(pumped_field::rider + 2 * h), placed);
            last = placed;
        }
        free_actor(link_of(pumped, pumped_field::rider));
    }
    pointer_register = last;
}

// The countdown is reloaded on the frame of the press and then has to run down to 0, so an
// interval of 5 gives one press every 6 frames.
void bonus_1_computer_presses()
{
    for (uint8_t n = 0; n < 4; ++n) {
        PlayerRecord record = player_record(n);
        uint16_t pumped = record.pumped;
        if (in_game(pumped)) continue;
        uint8_t countdown = actor_byte(pumped, pumped_field::press_countdown);
        if (countdown != 0) {
            set_input(record, 0);
            set_actor_byte(pumped, pumped_field::press_countdown, static_cast<uint8_t>(countdown - 1));
        } else {
            set_input(record, press);
            set_actor_byte(pumped, pumped_field::press_countdown, actor_byte(pumped, pumped_field::press_interval));
        }
    }
}

void bonus_1_press_sound()
{
    uint8_t frames = board_read(press_sound_frames);
    // The count stops at 0x80 rather than wrapping, so a long pause cannot make it look short
    // again.
    if ((frames & 0x80) == 0) {
        frames = static_cast<uint8_t>(frames + 1);
        board_write(press_sound_frames, frames);
    }
    uint8_t pressed = 0;
    for (uint8_t i = 0; i < 4; ++i) {
        if (rom_byte_at(static_cast<uint16_t>(0x7C06 + 2 * i)) == 0) continue;
        pressed |= link_byte(player_record(i).input, 0);
    }
    // The frame count is compared unsigned: it rests at 0x80 after a long
    // silence, and the next press then sounds at once.
    if ((pressed & 0x3F) == 0 || frames <= 32) return;
    board_write(press_sound_frames, 0);
    vec_request_sound(0x2900);
}

// Width stops at 0x4000 and height at 0x2000, so a full object ends up stretched in y.
bool bonus_1_inflate_x(uint16_t pumped, uint16_t speed)
{
    return inflate_axis(pumped, pumped_field::zoom_x_word, 0x4000, speed);
}

bool bonus_1_inflate_y(uint16_t pumped, uint16_t speed)
{
    return inflate_axis(pumped, pumped_field::zoom_y_word, 0x2000, speed);
}

// Turns one player's input byte into a new size. A call that sees a press inflates, the next 16
// calls without one hold the size, and after that it shrinks until the next press.
void bonus_1_pump_player(uint8_t player)
{
    ram_byte(ram::bonus_pumped_player) = player;
    PlayerRecord record = player_record(player);
    uint16_t pumped = record.pumped;
    uint16_t pumper = link_of(pumped, pumped_field::pumper);
    uint16_t base = link_of(pumped, pumped_field::base_object);
    // In the first phase of the play the pumper is only held; nothing below runs, so zoom and size
    // keep their old values.
    if (board_read(sequence_step) == 0) {
        or_actor_byte(pumper, object::animation_flags, 0x40);
        pointer_register = pumper;
        return;
    }
    and_actor_byte(pumped, object::animation_flags, static_cast<uint8_t>(~0x40));
    // The speed is cleared on each call, so during the 16 holding calls the zoom words do not
    // move.
    set_actor_word(pumped, pumped_field::pump_speed, 0);
    if (link_byte(record.input, 0) & press_bits) {
        set_actor_byte(pumped, pumped_field::idle, 0);
        set_animation(pumper, in_game(pumped) ? 0x02 : 0x2A);
        and_actor_byte(pumper, object::animation_flags, static_cast<uint8_t>(~0x40));
        // The base is given 0x82 only when it does not already show 2, so repeated presses do not
        // keep asking for the same animation.
        if (actor_byte(base, object::animation) != 2) set_animation(base, 0x82);
        set_actor_word(pumped, pumped_field::pump_speed, press_speed);
        set_actor_byte(pumped, pumped_field::pump_frames, 16);
    } else if (uint8_t frames = actor_byte(pumped, pumped_field::pump_frames); frames != 0) {
        set_actor_byte(pumped, pumped_field::pump_frames, static_cast<uint8_t>(frames - 1));
    } else {
        // The pumper is allowed to finish its stroke: it is held, and the base changed back, only
        // after its animation has set bit 0.
        if (actor_byte(pumper, object::animation_flags) & 0x01) set_actor_byte(pumped, pumped_field::idle, 1);
        if (actor_byte(pumped, pumped_field::idle) != 0) {
            or_actor_byte(pumper, object::animation_flags, 0x40);
            set_animation(base, 0x81);
        }
        set_actor_word(pumped, pumped_field::pump_speed, idle_speed);
    }

    uint16_t speed = actor_word(pumped, pumped_field::pump_speed);
    ram_byte(ram::bonus_grow_sign) = 0;
    bool y_first;
    if (speed & 0x8000) {
        speed = static_cast<uint16_t>(-speed);
        // From here speed is a plain amount and the direction is in bonus_grow_sign, which
        // inflate_axis reads; 1 means that the zoom words rise.
        ram_byte(ram::bonus_grow_sign) = 1;
        // The height goes first in three cases out of four. The other axis moves in this call only
        // if the first one was stopped at its bound.
        y_first = (random_high() & 3) != 0;
    } else {
        y_first = (actor_byte(pumped, object::flags) & 0x20) != 0 || (random_high() & 3) != 0;
    }
    if (y_first) {
        if (bonus_1_inflate_y(pumped, speed)) bonus_1_inflate_x(pumped, speed);
    } else {
        if (bonus_1_inflate_x(pumped, speed)) bonus_1_inflate_y(pumped, speed);
    }

    uint8_t zoom_x = static_cast<uint8_t>(actor_word(pumped, pumped_field::zoom_x_word) >> 8);
    uint8_t zoom_y = static_cast<uint8_t>(actor_word(pumped, pumped_field::zoom_y_word) >> 8);
    set_actor_byte(pumped, object::zoom_x, zoom_x);
    set_actor_byte(pumped, object::zoom_y, zoom_y);
    set_actor_word(pumped, pumped_field::size,
                   static_cast<uint16_t>(static_cast<uint8_t>(-zoom_x) + static_cast<uint8_t>(-zoom_y)));
    // The lower bound on the x zoom word keeps this divisor at 64 or more. Zoom 64 gives 256 / 8 =
    // 32 and zoom 176 gives 93 / 8 = 11.
    set_actor_byte(pumped, object::box_width, static_cast<uint8_t>(divide_unsigned(0x4000, zoom_x) / 8));
    set_actor_byte(pumped, object::box_depth, 64);
    set_actor_byte(pumped, object::box_height, 1);
    set_actor_byte(pumped, object::box_x, 0);
    set_actor_byte(pumped, object::box_y, 32);
    if (in_game(pumped)) {
        set_animation(pumped, 0x86);
        // A human player's fully deflated object is drawn with its own animation at zoom 64. The
        // size was worked out above and still says 160.
        if (zoom_x == 176 && zoom_y == 176) {
            set_animation(pumped, 0x85);
            set_actor_byte(pumped, object::zoom_x, 64);
            set_actor_byte(pumped, object::zoom_y, 64);
        }
    }
    pointer_register = 0;
}
