// The edition's game modes and the TRAVIX CODE options: FREE PLAY, BOSS
// RUSH, BONUS GAMES, CRUNDLE LIFE and the unattended intro mode, all played
// by the unchanged game, shaped from outside: the start step, lives and
// continues, jumps of game_step, injected presses, lives, vitality and rank
// held during a boss rush crossing, and the leave when the mode is over.
#pragma once

#include <cstdint>

struct HostFrame;
struct StateSerializer;

struct BossRushRow {
    uint8_t boss_step;     // game_step of the boss's stage
    uint8_t start_step;
    uint8_t fight_phase;   // step_phase during the fight
    uint8_t boss_type;     // object type of the boss's record
    const char* stage_title;
    const char* boss_name;
};
constexpr int32_t boss_rush_rows = 9;
extern const BossRushRow boss_rush_table[boss_rush_rows];

struct TravixStage {
    uint8_t game_step;
    const char* name;
};
constexpr int32_t travix_stage_count = 10;
extern const TravixStage travix_stages[travix_stage_count];

// The mode state.
extern int32_t boss_row;              // 0-8; 9 all done
extern uint8_t crossing;
extern int32_t crossing_frames;
extern uint16_t saved_rank_step_frames;
extern uint8_t saved_rank_time_bonus;
extern uint8_t kept_lives[4];
extern uint8_t ending_seen;
extern uint8_t intro_interrupted;

constexpr int32_t crossing_frame_limit = 12000;

// Mode starts (for a controller).
void start_free_play(int32_t controller);
void start_boss_rush(int32_t controller);
void start_bonus_games(int32_t controller);
void start_crundle_life(int32_t controller);
void start_intro_mode(int32_t controller);

bool is_intro_mode();
bool intro_not_interrupted();
bool mode_with_code();
bool may_join_in_mode(int32_t controller);
void edition_count_active_players();
bool boss_rush_crossing();
bool at_boss_fight();
bool mode_fast_forward();
uint8_t boss_rush_crossing_presses(int32_t slot);
void boss_rush_from_env();
bool modes_frame();
void run_boss_rush();
void clear_boss_arena();
void apply_code_cheats();
int32_t travix_stage_step(int32_t index);

void draw_boss_rush_title(HostFrame* frame);
void draw_code_stage_title(HostFrame* frame);

// The section "modes".
void write_modes_state_section(StateSerializer* serializer);
