// Small props of object list 1 whose routines lie in ROM bank 0x16:
//   0x15  scenery that plays one of four animations every 256 frames;
//   0x02  a snapper that holds the player who strikes it while it snaps;
//   0x09  a stander that struggles when grabbed and runs off without vitality;
//   0x23  a short-lived bit that drifts right and sinks;
//   0x2F  a thing that hangs on its spawner, drops when the spawner stops
//         being hittable and becomes an obstacle (list-1 type 0x01).
#pragma once

#include <cstdint>

// The props' own bytes.
namespace bank_16_prop {

constexpr uint16_t animations = 0x2A;        // word (type 0x15): its four-entry animation table
constexpr uint16_t distance_x = 0x2C;        // words (type 0x02): to its target, from the aim
constexpr uint16_t distance_y = 0x2E;
constexpr uint16_t struggle_step = 0x29;     // type 0x09, while grabbed
// Of the player that type 0x02 holds.
constexpr uint16_t held_pose = 0x31;
constexpr uint16_t held_flag = 0x3D;

}  // namespace bank_16_prop

// Counts the timer down and then goes back to state 1 (type 0x02's state 4,
// also state 7 of list-1 type 0x26).
void count_down_to_state_1(uint16_t object);

void list_1_15_start(uint16_t object);
void list_1_15_idle(uint16_t object);

void list_1_02_start(uint16_t object);
void list_1_02_watch(uint16_t object);
void list_1_02_snap(uint16_t object);
void list_1_02_recover(uint16_t object);
void list_1_02_hold(uint16_t object);
void list_1_02_released(uint16_t object);

void list_1_09_start(uint16_t object);
void list_1_09_struggle(uint16_t object);
void list_1_09_flee(uint16_t object);

void list_1_23_start(uint16_t object);
void list_1_23_sink(uint16_t object);

void list_1_2f_start(uint16_t object);
void list_1_2f_wait_parent(uint16_t object);
void list_1_2f_drop(uint16_t object);
void list_1_2f_settle(uint16_t object);
