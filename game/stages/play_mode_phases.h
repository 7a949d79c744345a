// The play mode's own phases besides the stages' step programs: the
// players' entry at the start of a game, the all-out check and the continue
// phase, the game-over steps and the choice between the name entry, a new
// game and the attract mode; and the flush of the points that beaten
// enemies earned this frame.
#pragma once

#include <cstdint>

// The pending points bytes (+0x27) of the eight enemy records turned into
// score commands 3-6; nothing while the attract demo plays.
void flush_enemy_point_events();

// The last action of a gameplay frame: the players' status routine of
// mode_phase + 6 (7 the all-out check, 8 the continue countdown). Returns 0.
uint16_t check_game_over();
// mode_phase 2: sprites frozen, the player records, then as check_game_over.
// Returns 0.
uint16_t run_continue_phase();
// No player in play: the game pauses for the continue phase (mode_phase 2).
void players_all_out();
// One frame of the continue screen: back to play when a player continued,
// else the countdown; when it runs out, mode_phase 3 with game_step 0.
void player_continue_countdown();

// mode_phase 3: entry 126 + game_step. Returns that entry's result.
uint16_t run_game_over_steps();
uint16_t game_over_fade();
uint16_t show_game_over();
uint16_t wait_then_enter_ranking();
// The name entry when some player's score ranks, else a new game with the
// players still in play, else the attract mode.
void enter_ranking_or_restart();

// game_step + 1, the entry timer and the step bytes cleared, then the
// player records.
void next_game_step();
uint16_t start_player_entry();
uint16_t player_entry_frame();
uint16_t player_entry_countdown();
