// The lumberjack (enemy type 0x2F): fights through the enemy engine; its
// entrance walks in and hops onto the floor, and its chop (action 0x22)
// alternates between ending at once and a pause that lasts longer the more
// players there are. Entrance and chop share one step table.
#pragma once

#include <cstdint>

namespace lumberjack {

constexpr uint16_t pause_repeat = 0x3C;   // pause poses left
constexpr uint16_t swing_count = 0x3D;    // counts down one per chop; odd: pause after it

}  // namespace lumberjack

// State 0: set up, aimed; with a variant the entrance (state 1) follows.
void lumberjack_init(uint16_t lumberjack);

// State 1: the entrance steps 0-2 by the step byte.
void run_lumberjack(uint16_t lumberjack);

void lumberjack_walk(uint16_t lumberjack);
void lumberjack_hop_start(uint16_t lumberjack);
void lumberjack_land(uint16_t lumberjack);

// The chop's steps 0-2 and 4-6 (step 3 ends the state when the pose ends).
void lumberjack_swing_pose(uint16_t lumberjack);
void lumberjack_swing(uint16_t lumberjack);
void lumberjack_frame(uint16_t lumberjack);
void lumberjack_frame_then_pause(uint16_t lumberjack);
void lumberjack_pause(uint16_t lumberjack);
void lumberjack_pause_end(uint16_t lumberjack);
