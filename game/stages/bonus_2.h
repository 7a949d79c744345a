// Bonus stage 2: a pressing contest of the four characters, each with its
// level object and side object; the first level above 83 or the time ends
// it. Its phases run in ROM bank 0x10 on the first byte of
// stage_parameters (board 0x1840), with its timer in the byte after.
#pragma once

#include <cstdint>

// The figure's bytes (player slot n) during the contest.
namespace figure_field {

constexpr uint16_t level = 0x01;            // word, 8.8: the high byte is the level
constexpr uint16_t presses = 0x2F;          // this frame's presses
constexpr uint16_t contest_state = 0x30;    // 0 waiting, 1 pressing, 6 over, 7 finished, 8-11 reactions
constexpr uint16_t reaction_timer = 0x31;
constexpr uint16_t frames_unpressed = 0x3F; // stops at 15
constexpr uint16_t base_pose = 0x43;        // the side object's

}  // namespace figure_field

// The frame dispatchers: the intro runs phases 0-7 by the low 3 bits (bit 7
// ignored, 8-127 nothing); the play first raises a phase below 3 (signed)
// to 3 and runs 3-7.
void bonus_2_intro_frame();
void bonus_2_frame();

// The phases (the step table of bonus 2 also knows them as
// bonus_2_start_music, bonus_2_intro_scroll_step, bonus_2_demo_step,
// bonus_2_set_up_step, bonus_2_ready_step, bonus_2_race_step,
// bonus_2_results_step and bonus_2_award_step).
void bonus_2_start_sound();
void bonus_2_demo_setup();
void bonus_2_demo_frame();
void bonus_2_setup();
void bonus_2_countdown();
void bonus_2_contest();
void bonus_2_results();
void bonus_2_finish();

// One players' pass: 1 when a character finished (the pass stops there).
uint8_t run_bonus_2_players();
// One character's frame with its new presses and player bit: 1 when it
// finished.
uint8_t bonus_2_player_step(uint16_t figure, uint8_t presses, uint8_t player_bit);
// The level rules: 1 when the level is above 83.
uint8_t bonus_2_level_step(uint16_t figure);
// Places the level object beside the figure; returns its x.
uint16_t place_level_object(uint16_t figure);
// Sets up character 0x48F0's figure, level and side objects.
void place_bonus_2_figure(uint16_t figure);
// The lowest playing player (4: none) in the high byte, the bits above it
// in the low byte.
uint16_t first_playing_player();
// Adds delta to the word at `field` of the figure, its level object and
// its side object.
void shift_bonus_figure(uint16_t delta, uint16_t figure, uint16_t field);
