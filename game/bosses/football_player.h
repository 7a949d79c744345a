// The stage 4 boss, the football player (enemy type 0x19): he runs about
// the arena on curving paths, stops to strike players who come near,
// tackles, charges and calls a line of teammates that sweeps across the
// screen. Child type 5 is the short-lived hit area of his tackle, child
// type 6 a teammate of the sweep.
#pragma once

#include <cstdint>

// The football player's own bytes (the state and timer word at +0x2E).
namespace football_player {

constexpr uint16_t heading = 0x32;          // direction of the run
constexpr uint16_t turn_step = 0x33;        // signed turn of the run per frame
constexpr uint16_t target = 0x34;           // word: the player record he runs at
constexpr uint16_t run_speed = 0x36;
constexpr uint16_t against_count = 0x37;    // frames the x speed has pointed against the facing
constexpr uint16_t pause_count = 0x3C;      // never reloaded
constexpr uint16_t low_health_mark = 0x3E;  // 20 at the start, 0 once used
constexpr uint16_t charge_count = 0x3F;
constexpr uint16_t tackle_count = 0x41;
constexpr uint16_t knock_back_mark = 0x45;  // vitality at the last knock-back
constexpr uint16_t quick_strike_mark = 0x46;   // vitality at the last immediate strike
constexpr uint16_t coming_out = 0x57;       // 20 until he comes out

// The children's life byte (the teammates keep their spawn timer at +0x2F).
constexpr uint16_t child_life = 0x3F;
constexpr uint16_t teammate_timer = 0x2F;

}  // namespace football_player

// The type entries (the record and its state byte).
void football_player_update(uint16_t object, uint8_t state);
void football_child_5_update(uint16_t object, uint8_t state);
void football_child_6_update(uint16_t object, uint8_t state);

// The hit step that ends most of his states.
void football_player_defend(uint16_t object);

// The stand before a strike: the standing pose with `timer`, then a player
// in reach is struck (state 20 at once), else the hit step.
void football_player_choose_strike(uint16_t object, uint8_t timer);

// The end of a frame of running: facing, speed, the arena, the low-health
// pose, the tackle, the pause for a special state, the strike check.
void football_player_run_step(uint16_t object);
