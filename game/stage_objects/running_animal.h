// Two objects of object list 1 (ROM bank 0x16) that the players pick up and
// throw at the enemies:
//   0x03  the running animal: runs across, stops twice, and when it meets a
//         wall flees into the background, shrinking, then comes back to
//         full size and runs off;
//   0x75  the throwable prop: stands until picked up, and breaks against a
//         wall, when struck in flight, or after its bounce.
#pragma once

#include <cstdint>

namespace running_animal {

constexpr uint16_t flight_step = 0x29;
constexpr uint16_t running_kind = 0x2C;
constexpr uint16_t carried_pose = 0x2D;
constexpr uint16_t stops_left = 0x3C;
constexpr uint16_t carried = 0x3D;
constexpr uint16_t running_speed = 0x3E;   // word
constexpr uint16_t silent_throw = 0x44;    // 0: the throw plays its sound
constexpr uint16_t stop_frames = 0x50;
constexpr uint16_t full_speed_throw = 0x51; // 0: the throw halves the x speed

}  // namespace running_animal

void running_animal_start(uint16_t object);
void running_animal_stop(uint16_t object);
void running_animal_wait(uint16_t object);
void running_animal_picked_up(uint16_t object);
void running_animal_thrown(uint16_t object);
void running_animal_begin_flight(uint16_t object);
void running_animal_flee(uint16_t object);
void running_animal_flee_start(uint16_t object);
void running_animal_flee_back(uint16_t object);
void running_animal_flee_return(uint16_t object);

void list_1_75_start(uint16_t object);
void list_1_75_throw(uint16_t object);
void list_1_75_bounce(uint16_t object);
void list_1_75_fall(uint16_t object);
void list_1_75_break(uint16_t object);
void list_1_75_follow_floor(uint16_t object);
