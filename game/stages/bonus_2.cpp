/*
 * Runs a contest in which presses raise a player's level and idling lets it sink, until a level
 * passes 83 or the time step ends it. The phase byte selects one of eight routines: 0-2 cover the
 * start sound and the demonstration, 3-7 set up, count down, play, show the results and finish. A
 * player is a figure with a level object and a side object at fixed offsets, stepped by a contest
 * state that short reactions interrupt. The routines share bonus_character as the current player's
 * number, so it must be set before a figure is placed or stepped.
 */
#include "game/stages/bonus_2.h"

#include <initializer_list>

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/bonus_1.h"
#include "game/stages/bonus_results.h"
#include "game/stages/bonus_shared.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

// The phase is the first byte of the scene's stage parameters.
constexpr uint16_t phase_byte = board_address::stage_parameters;
constexpr uint16_t phase_timer = board_address::bonus_2_timer;

constexpr uint16_t level_object_offset = object::size;
// Like the other offsets here, counted from the figure's slot and the same for all four players,
// so these slots must keep the figures' spacing.
constexpr uint16_t marker_offset = 0x540;
constexpr uint16_t side_object_offset = 0x840;
constexpr uint16_t first_figure = object_slots::players;

// Marker bytes (the results screen's).
constexpr uint16_t marker_state = 0x2F;
constexpr uint16_t marker_rank = 0x45;

constexpr uint8_t state_waiting = 0;
constexpr uint8_t state_pressing = 1;
constexpr uint8_t state_over = 6;
constexpr uint8_t state_finished = 7;
// The four reactions must stay consecutive, because a random 0-3 is added to this value to pick
// one. They must also stay above state_finished, so that passing the finish level does not cut a
// reaction short.
constexpr uint8_t state_shake = 8;
constexpr uint8_t state_squash = 9;
constexpr uint8_t state_wobble = 10;
constexpr uint8_t state_bounce = 11;

// Compared with the whole level only: the contest is won from 84 up.
constexpr uint8_t finish_level = 83;
constexpr uint16_t demo_x = 168;
constexpr uint8_t played_marker = 3;

using PhaseRoutine = void (*)();
// Indexed by the phase byte, so the order must match the numbers passed to set_phase.
const PhaseRoutine bonus_2_phases[] = {
    bonus_2_start_sound, bonus_2_demo_setup, bonus_2_demo_frame, bonus_2_setup,
    bonus_2_countdown,   bonus_2_contest,    bonus_2_results,    bonus_2_finish,
};

uint16_t figure_of(uint8_t n) { return static_cast<uint16_t>(first_figure + object_slots::player_pair_size * n); }
uint16_t level_object_of(uint16_t figure) { return static_cast<uint16_t>(figure + level_object_offset); }
uint16_t side_object_of(uint16_t figure) { return static_cast<uint16_t>(figure + side_object_offset); }
uint16_t marker_of(uint16_t figure) { return static_cast<uint16_t>(figure + marker_offset); }

uint8_t phase() { return board_read(phase_byte); }
void set_phase(uint8_t value) { board_write(phase_byte, value); }

void set_phase_and_timer(uint8_t value, uint8_t timer)
{
    set_phase(value);
    board_write(phase_timer, timer);
}

// True on the call that finds 1: a timer set to 100 acts on the hundredth call. A timer found at 0
// wraps to 255 and acts 255 calls later.
bool phase_timer_acts()
{
    uint8_t timer = board_read(phase_timer);
    board_write(phase_timer, static_cast<uint8_t>(timer - 1));
    return timer == 1;
}

uint8_t random_high() { return static_cast<uint8_t>(ram_word(ram::random_word) >> 8); }

uint8_t character() { return ram_byte(ram::bonus_character); }

// The figure's x in the contest: 168 in the demonstration.
uint16_t contest_x()
{
    // The test is on the phase, so during phase 1 the table is still used; bonus_2_demo_setup
    // moves the figure to 168 itself.
    if (phase() == 2) return demo_x;
    return table_word(bonus_2_player_x, character());
}

void markers_frame()
{
    set_ram_word(ram::bonus_marker_x, 120);
    set_ram_word(ram::bonus_marker_y, 168);
    // Overwrites the current player's number, so the frame routines call this after the players
    // have been stepped.
    ram_byte(ram::bonus_character) = 0x90;
    update_bonus_markers();
}

uint8_t presses_of(uint8_t n)
{
    return ram_byte(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + 2));
}

void set_side_pose(uint16_t figure, uint8_t above_base)
{
    uint16_t side = side_object_of(figure);
    field_byte(side, object::animation) = static_cast<uint8_t>(field_byte(side, figure_field::base_pose) + above_base);
}

// Plays one frame of the reaction chosen in bonus_2_level_step. Three of the four move or zoom
// something only above a level of their own (24, 48 or 72); below it the reaction still uses up
// its time.
void react(uint16_t figure)
{
    uint8_t& state = field_byte(figure, figure_field::contest_state);
    uint8_t& timer = field_byte(figure, figure_field::reaction_timer);
    uint8_t level = field_byte(figure, figure_field::level);
    if (count_down(timer)) {
        state = state_pressing;
        // Undoes the shake's last offset.
        set_field_word(figure, object::x, contest_x());
        set_side_pose(figure, 0);
        return;
    }
    // Each table entry lasts two timer values: 15 and 14 both give entry 7, 1 gives entry 0.
    uint8_t half = static_cast<uint8_t>(timer / 2);
    uint16_t level_object = level_object_of(figure);
    switch (state & 0x7F) {
    case state_shake:
        set_field_word(figure, object::x,
                       static_cast<uint16_t>(contest_x() + static_cast<int8_t>(table_byte(bonus_2_shake_x_offsets, half))));
        field_byte(figure, object::animation) |= 0x80;
        break;
    case state_squash:
        if (static_cast<int8_t>(level) <= 48) break;
        field_byte(figure, object::flags) = 0x90;
        field_byte(level_object, object::flags) = 0x90;
        // The figure and its level object take the same zoom so that they deform together.
        field_byte(figure, object::zoom_x) = table_byte(bonus_2_squash_zooms_x, half);
        field_byte(level_object, object::zoom_x) = table_byte(bonus_2_squash_zooms_x, half);
        field_byte(figure, object::zoom_y) = table_byte(bonus_2_squash_zooms_y, half);
        field_byte(level_object, object::zoom_y) = table_byte(bonus_2_squash_zooms_y, half);
        break;
    case state_wobble:
        if (static_cast<int8_t>(level) <= 72) break;
        // Eight signed moves per character. The caller runs bonus_2_level_step next, which places
        // the level object with this shift in the same frame.
        ram_byte(ram::bonus_level_shift) = table_byte(bonus_2_level_object_x_moves, 8 * character() + half);
        if (half == 7) field_byte(figure, object::animation) = 0x89;
        break;
    default:   // the bounce
        if (static_cast<int8_t>(level) <= 24) break;
        set_field_word(figure, object::y, (timer & 0x02) ? 196 : 188);
        field_byte(figure, object::animation) |= 0x80;
        break;
    }
}

}  // namespace

void bonus_2_intro_frame()
{
    uint8_t value = phase();
    // Bit 7 of the phase is ignored here, so 0x82 runs phase 2.
    if ((value & 0x7F) >= 8) return;
    bonus_2_phases[value & 7]();
}

void bonus_2_frame()
{
    uint8_t value = phase();
    // The signed test also catches 0x80-0xFF, so whatever the intro left below phase 3 enters at
    // the setup.
    if (static_cast<int8_t>(value) < 3) {
        value = 3;
        set_phase(value);
    }
    if (static_cast<uint8_t>(value << 1) > 14) return;
    bonus_2_phases[value & 7]();
}

void bonus_2_start_sound()
{
    vec_request_sound(0x8700);
    set_phase(1);
}

void bonus_2_demo_setup()
{
    bonus_1_intro_object_frame(0x0100);
    // Stays in phase 1, called again each frame, until the scroll-in reports done.
    if (bonus_1_run_sub_phase_step() == 0) return;
    bonus_replace_object_25();
    ram_byte(ram::bonus_character) = static_cast<uint8_t>(first_playing_player() >> 8);
    // All four bits set, so the side object gets the playing pose whichever player is shown.
    ram_byte(ram::bonus_players_left) = 15;
    uint16_t figure = figure_of(0);
    place_bonus_2_figure(figure);
    // Set directly because the waiting state is left only in phase 5, which the demonstration does
    // not reach.
    field_byte(figure, figure_field::contest_state) = state_pressing;
    // The delta wraps as a word, so it also moves left: from x 200 it is 0xFFE0, that is -32.
    // Figure, level object and side object keep their spacing.
    shift_bonus_figure(static_cast<uint16_t>(demo_x - field_word(figure, object::x)), figure, object::x);
    shift_bonus_figure(40, figure, object::z);
    field_byte(figure, object::facing) = 0x30;
    set_phase(2);
}

void bonus_2_demo_frame()
{
    bonus_blink_signs();
    bonus_1_intro_object_frame(0x0100);
    ram_byte(ram::bonus_character) = 0;
    bonus_2_player_step(figure_of(0), presses_of(0), 0);
}

void bonus_2_setup()
{
    // Loaded before the loop because each placement takes the lowest bit and shifts the rest down;
    // the players must be placed in order 0 to 3.
    ram_byte(ram::bonus_players_left) = ram_byte(ram::playing);
    for (uint8_t n = 0; n < 4; ++n) {
        ram_byte(ram::bonus_character) = n;
        place_bonus_2_figure(figure_of(n));
    }
    for (uint16_t n = 0; n < 4; ++n)
        ram_byte(static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n + 3)) = 0;
    run_bonus_2_players();
    set_phase_and_timer(4, 100);
    show_bonus_sign();
    ram_byte(ram::bonus_time) = 0x10;
    markers_frame();
}

void bonus_2_countdown()
{
    run_bonus_2_players();
    if (phase_timer_acts()) {
        vec_request_sound(0x8A00);
        set_phase(5);
    }
    markers_frame();
}

void bonus_2_contest()
{
    count_down_bonus_sign();
    // The time step is skipped in the frame in which a player is found past the finish.
    if (run_bonus_2_players() != 0 || bonus_time_step() != 0) {
        vec_request_sound(0x8800);
        set_phase_and_timer(6, 40);
    }
    markers_frame();
}

void bonus_2_results()
{
    run_bonus_2_players();
    if (bonus_results_update() != 0) {
        set_phase_and_timer(7, 10);
        // Replaces whatever state a figure was in, reactions included. In phase 7 each figure
        // leaves state_over with result 1, which ends that frame's loop, so the four are handled
        // in four successive frames, within the timer's 10.
        for (uint8_t n = 0; n < 4; ++n) field_byte(figure_of(n), figure_field::contest_state) = state_over;
    }
    markers_frame();
}

void bonus_2_finish()
{
    run_bonus_2_players();
    if (phase_timer_acts()) {
        bonus_award_vitality();
        ram_byte(ram::step_phase) += 1;
    }
    markers_frame();
}

// Stops at the first player whose step returns 1; the later ones are not stepped in that frame,
// and the lower number wins a tie.
uint8_t run_bonus_2_players()
{
    for (uint8_t n = 0; n < 4; ++n) {
        ram_byte(ram::bonus_character) = n;
        if (bonus_2_player_step(figure_of(n), presses_of(n), static_cast<uint8_t>(1 << n)) != 0) return 1;
    }
    return 0;
}

uint8_t bonus_2_player_step(uint16_t figure, uint8_t presses, uint8_t)
{
    // Cleared for each player so that one wobble does not shift the next player's level object.
    ram_byte(ram::bonus_level_shift) = 0;
    uint8_t& pressed = field_byte(figure, figure_field::presses);
    pressed = presses;
    if (field_byte(marker_of(figure), marker_state) != played_marker) {
        pressed = 0;
        // The computer presses on 2 of 16 random values. Kind 10 + n plus 6 has the low nibble n,
        // so player 2 presses when the random low nibble is 2 or 3.
        if ((((field_byte(figure, object::kind) + 6) ^ random_high()) & 0x0F) < 2) pressed = 0x10;
    }
    if (field_byte(side_object_of(figure), object::animation_flags) & 0x02) vec_request_sound(0x4900);
    uint8_t& state = field_byte(figure, figure_field::contest_state);
    switch (state & 0x7F) {
    case state_waiting:
        // Returns without a level step, so presses count from the next frame.
        if (phase() == 5) state = state_pressing;
        return 0;
    case state_pressing:
        return bonus_2_level_step(figure);
    case state_over:
        state = state_finished;
        // Above the finish level, so the level step below takes its finished branch and returns 1.
        field_byte(figure, figure_field::level) = 0x5C;
        if (field_byte(marker_of(figure), marker_rank) == 1) {
            field_byte(figure, object::animation) = 0x8A;
            set_side_pose(figure, 2);
        }
        return bonus_2_level_step(figure);
    case state_finished:
        // True for one random value in 256: kind 10 needs 246.
        if (static_cast<uint8_t>(field_byte(figure, object::kind) + random_high()) == 0)
            field_byte(level_object_of(figure), object::animation) = 0x8B;
        return 0;
    case state_shake:
    case state_squash:
    case state_wobble:
    case state_bounce:
        react(figure);
        return bonus_2_level_step(figure);
    default:
        return 0;
    }
}

// The level word has the whole level in its high byte and 256ths in the low byte. Drawing and the
// finish test use the level from before this frame's change, so a win shows one frame later:
// 0x5300 with a press becomes 0x5478, and the next call sees 84.
uint8_t bonus_2_level_step(uint16_t figure)
{
    uint8_t level = field_byte(figure, figure_field::level);
    place_level_object(figure);
    field_byte(level_object_of(figure), object::animation) = static_cast<uint8_t>(0x91 + (level >> 4));
    uint8_t& state = field_byte(figure, figure_field::contest_state);
    if (level > finish_level) {
        if (state <= state_finished) state = state_finished;
        return 1;
    }
    uint8_t now = phase();
    // Outside the demonstration and the contest the level stays as it is.
    if (now != 2 && now != 5) return 0;
    uint16_t word = field_word(figure, figure_field::level);
    // A steady loss of 1/32 level per frame, stopped at 0.
    word = word >= 8 ? static_cast<uint16_t>(word - 8) : 0;
    uint8_t& unpressed = field_byte(figure, figure_field::frames_unpressed);
    if (field_byte(figure, figure_field::presses) & 0x30) {
        // Adds 1.5 levels. From 0, with the steady loss, 58 frames in a row with a press pass the
        // finish.
        word = static_cast<uint16_t>(word + 0x180);
        unpressed = 0;
        // A press during a reaction still raises the level but does not restart the reaction.
        if (state < 3) {
            // The top two random bits choose: 0x00-0x3F shake, up to 0xC0-0xFF bounce.
            state = static_cast<uint8_t>(state_shake + (random_high() >> 6));
            field_byte(figure, figure_field::reaction_timer) = 16;
            field_byte(figure, object::animation) = 0x88;
            set_side_pose(figure, 1);
            // A bounce may have left the figure at 188 or 196.
            set_field_word(figure, object::y, 192);
        }
    } else if (unpressed == 15) {
        // After 15 frames without a press the level falls by a further 0xB0 per frame: 0x0100 goes
        // to 0x48, then to 0, where the idle count starts again.
        if (word < 0xB0) {
            word = 0;
            unpressed = 0;
        } else {
            word = static_cast<uint16_t>(word - 0xB0);
        }
    } else {
        unpressed += 1;
    }
    set_field_word(figure, figure_field::level, word);
    return 0;
}

// Offsets are signed bytes chosen by the figure's kind. The returned x includes the shift and
// positions the side object during placement.
uint16_t place_level_object(uint16_t figure)
{
    const uint8_t* offsets =
        table_element(bonus_2_level_object_offsets, field_byte(figure, object::kind) & 0x7F, 2);
    int8_t x_offset = static_cast<int8_t>(record_byte(offsets, 2, 0));
    int8_t z_offset = static_cast<int8_t>(record_byte(offsets, 2, 1));
    int8_t shift = static_cast<int8_t>(ram_byte(ram::bonus_level_shift));
    uint16_t level_object = level_object_of(figure);
    uint16_t x = static_cast<uint16_t>(field_word(figure, object::x) + x_offset + shift);
    set_field_word(level_object, object::x, x);
    set_field_word(level_object, object::y, static_cast<uint16_t>(field_word(figure, object::y) - 2));
    set_field_word(level_object, object::z, static_cast<uint16_t>(field_word(figure, object::z) + z_offset));
    return x;
}

void place_bonus_2_figure(uint16_t figure)
{
    uint8_t n = character();
    uint16_t level_object = level_object_of(figure);
    uint16_t side = side_object_of(figure);
    field_byte(figure, object::flags) = 0x80;
    field_byte(level_object, object::flags) = 0x80;
    field_byte(side, object::flags) = 0x80;
    field_byte(figure, object::kind) = static_cast<uint8_t>(10 + n);
    field_byte(level_object, object::kind) = static_cast<uint8_t>(10 + n);
    field_byte(figure, object::animation) = 0x88;
    field_byte(level_object, object::animation) = 0x91;
    set_field_word(figure, object::x, contest_x());
    field_byte(figure, object::y + 1) = 0xC0;
    ram_byte(ram::bonus_level_shift) = 0;
    uint16_t level_x = place_level_object(figure);
    field_byte(side, object::kind) = 14;
    set_field_word(side, object::x,
                   static_cast<uint16_t>(level_x + static_cast<int8_t>(table_byte(bonus_2_side_object_x_offsets, n))));
    field_byte(side, object::y + 1) = 0x90;
    field_byte(side, object::z + 1) = 0x30;
    uint8_t& left = ram_byte(ram::bonus_players_left);
    // With players 0 and 2 in the game (bits 0101), calls 0 and 2 give 0x88 and calls 1 and 3 give
    // 0xC5.
    uint8_t pose = (left & 1) ? 0x88 : 0xC5;
    field_byte(side, object::animation) = pose;
    field_byte(side, figure_field::base_pose) = pose;
    left = static_cast<uint8_t>(left >> 1);
}

// The number goes in the high byte and the bits above that player in the low byte: 1010 gives
// 0x0102. With no player bit set the number is 4.
uint16_t first_playing_player()
{
    uint8_t bits = ram_byte(ram::playing);
    uint8_t n = 0;
    while (n < 4 && !((bits >> n) & 1)) ++n;
    return static_cast<uint16_t>(n << 8 | static_cast<uint8_t>(bits >> (n + 1)));
}

void shift_bonus_figure(uint16_t delta, uint16_t figure, uint16_t field)
{
    for (uint16_t object : {figure, level_object_of(figure), side_object_of(figure)})
        set_field_word(object, field, static_cast<uint16_t>(field_word(object, field) + delta));
}
