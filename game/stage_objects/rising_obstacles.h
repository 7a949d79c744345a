// Scenery of ROM bank 0x16 that changes the floor map:
//   0x60, 0x61, 0x21  the stamped obstacles of one routine table: a fixed
//                     obstacle stamped into the floor map (0x60), a
//                     liftable one that breaks when struck (0x61), and a
//                     barrier that pops up and rises out of the way once
//                     the fight is over (0x21);
//   0x1F              the street scenery: it sinks when the camera stops
//                     and rewrites a 32 x 6 block of the floor map.
#pragma once

#include <cstdint>

// The street scenery's own bytes.
namespace street_scenery {

constexpr uint16_t cell_address = 0x2A;      // word: the floor-map cell under it at its start
constexpr uint16_t cell_byte = 0x33;
constexpr uint16_t cell_address_low = 0x34;
constexpr uint16_t row_start = 0x38;         // word

}  // namespace street_scenery

// The rising obstacle's tick count.
namespace rising_obstacle {

constexpr uint16_t ticks = 0x3C;

}  // namespace rising_obstacle

void obstacle_start_stamped(uint16_t object);
void obstacle_struck_sub_steps(uint16_t object);
void obstacle_pop_up(uint16_t object);
void obstacle_wait_trigger(uint16_t object);
void obstacle_rumble(uint16_t object);
void obstacle_speed_up_rising(uint16_t object);
void obstacle_rise_to_top(uint16_t object);

void street_scenery_start(uint16_t object);
void street_scenery_wait_camera(uint16_t object);
void street_scenery_sink(uint16_t object);
void street_scenery_settle(uint16_t object);
// Writes the 32 columns of the edge block from the two floor patterns.
void street_scenery_stamp_floor_edges(uint16_t object);
