// Bonus stage 1: each player pumps up an object against the time; the
// computer presses for the players who are not in the game. The intro and
// the play run in ROM bank 0x10 through one table of 34 step routines that
// several dispatch points enter at their own base entries. Some of these
// routines also serve bonus stage 2.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/core/routine.h"

// The pumped object's bytes (P, in player slot n) during bonus stage 1.
namespace pumped_field {

constexpr uint16_t score = 0x01;           // (size - 160) / 4 at the end of the race
constexpr uint16_t zoom_x_word = 0x29;     // 0x4000-0xB000; 0xB000 deflated
constexpr uint16_t zoom_y_word = 0x2B;     // 0x2000-0xB000
constexpr uint16_t pump_speed = 0x2D;      // signed word
constexpr uint16_t size = 0x30;            // word: (256 - zoom_x) + (256 - zoom_y), 160-416
constexpr uint16_t pump_frames = 0x32;     // frames a press keeps pumping
constexpr uint16_t rider = 0x33;           // word: C
constexpr uint16_t base_object = 0x35;     // word: B
constexpr uint16_t pumper = 0x37;          // word: A, the pumping figure
constexpr uint16_t idle = 0x3B;
constexpr uint16_t script_count = 0x3D;
constexpr uint16_t in_game = 0x3E;         // 1: a player plays it; 0: the computer
constexpr uint16_t filling_up = 0x3F;
constexpr uint16_t script_wait = 0x40;
constexpr uint16_t press_countdown = 0x41;
constexpr uint16_t press_interval = 0x42;
constexpr uint16_t script = 0x43;          // 0 float, 1 burst
constexpr uint16_t script_step = 0x44;

}  // namespace pumped_field

// A routine of the bonus step table: the object it works on (the pumped
// object for the closing scripts, else unused) and the caller's argument
// word; returns 1 where the routine reports done, else 0.
using BonusStepRoutine = uint16_t (*)(uint16_t object, uint16_t argument);

// Entries -3 to 30 (bank 0x10, 0x7B80-0x7BC2).
extern const DispatchTable<BonusStepRoutine> bonus_1_step_table;
constexpr uint16_t bonus_1_step_table_entry_0 = 0x7B86;

// Runs the table's entry base + the signed index (the index byte doubled in
// 8 bits), with pointer_register := the base entry's address; nothing
// outside the table. Returns the entry's result.
uint16_t run_bonus_step(int32_t base, uint8_t index, uint16_t object, uint16_t argument);

// The frame routines of the intro and of the play.
void bonus_1_intro_frame();
void bonus_1_frame();

// The dispatch points. Bonus stage 2 calls three of them by other names:
// run_bonus_scene_steps (bonus_1_intro_object_frame), run_bonus_sub_steps
// (bonus_1_run_sub_phase_step) and blink_bonus_prompts (bonus_blink_signs).
uint16_t bonus_1_intro_object_frame(uint16_t argument);   // intro object n in the high byte
uint16_t bonus_1_run_sub_phase_step();                     // 1 when the scroll-in is done
void bonus_blink_signs();
void bonus_1_run_player_script(uint16_t pumped);

// Places entry n (high byte of `argument`) of bonus_placements: the
// record's object, or `object` when the record's object word is 0xFFFF.
// value: the placed object; flag: the record had a z.
RoutineResult bonus_place_object(uint16_t object, uint16_t argument);
// Places the object of bonus_placements entry 25 when it is free (bonus
// stage 2's place_bonus_prop).
void bonus_replace_object_25();

// The step table's routines.
uint16_t bonus_1_intro_phase_0(uint16_t object, uint16_t argument);
uint16_t bonus_1_intro_set_up_demo(uint16_t object, uint16_t argument);
uint16_t bonus_1_intro_demo_frame(uint16_t object, uint16_t argument);
uint16_t bonus_1_phase_0_frame(uint16_t object, uint16_t argument);
uint16_t bonus_1_phase_1_frame(uint16_t object, uint16_t argument);
uint16_t bonus_1_phase_2_frame(uint16_t object, uint16_t argument);
uint16_t bonus_1_set_up_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_ready_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_race_music_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_race_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_results_music_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_results_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_fill_up_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_scripts_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_award_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_float_script(uint16_t object, uint16_t argument);
uint16_t bonus_1_pop_script(uint16_t object, uint16_t argument);
uint16_t bonus_1_float_begin_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_float_start_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_float_speed_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_float_away_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_pop_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_figure_fall_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_figure_wait_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_script_finished_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_show_pointer_object(uint16_t object, uint16_t argument);
uint16_t bonus_1_scroll_in_step(uint16_t object, uint16_t argument);
uint16_t bonus_1_free_signs(uint16_t object, uint16_t argument);
uint16_t bonus_show_signs_a(uint16_t object, uint16_t argument);
uint16_t bonus_show_signs_b(uint16_t object, uint16_t argument);
uint16_t bonus_intro_object_start(uint16_t object, uint16_t argument);
uint16_t bonus_intro_object_count(uint16_t object, uint16_t argument);
uint16_t bonus_1_no_step(uint16_t object, uint16_t argument);

// The players' routines.
void bonus_1_pump_player(uint8_t player);
void bonus_1_computer_presses();
void bonus_1_press_sound();
void bonus_1_place_objects();
void bonus_mark_playing_players();
// One axis of the zoom step: true when the value met a limit.
bool bonus_1_inflate_x(uint16_t pumped, uint16_t speed);
bool bonus_1_inflate_y(uint16_t pumped, uint16_t speed);
