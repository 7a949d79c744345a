// The floor map (a ring of 64 x 32 ground cells in work RAM), the floor-map
// bookkeeping of the objects that walk on it, gravity and landing, and the
// screen-edge tests that free, release or stop objects at the screen's
// sides.
//
// A cell byte: bit 7 wall, bits 4-5 layer bits, bits 0-3 height in 8-pixel
// steps.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// `floor_flags` (+0x31) bits of a floor-map mover.
namespace floor_flag {

constexpr uint8_t blocked = 0x80;
constexpr uint8_t airborne = 0x40;
constexpr uint8_t start_move = 0x20;
constexpr uint8_t waiting = 0x10;      // kept: a step block with the target on the same ground
constexpr uint8_t wall = 0x08;
constexpr uint8_t jump_down = 0x04;
constexpr uint8_t direction = 0x03;    // 0 -y, 1 +y, 2 -x, 3 +x

}  // namespace floor_flag

// The cell at the object's position plus the 8.8 offsets in the words
// 0x48E9 (x) and 0x48ED (y). value: the cell byte << 8 | the low byte of
// the cell's address; second: the cell's address; flag: wall (bit 7).
RoutineResult floor_cell_at(uint16_t object);

// The wrappers set the offset words, then look up as floor_cell_at.
RoutineResult locate_floor_cell(uint16_t object);                       // offsets 0
RoutineResult floor_cell_at_offset(uint16_t object, uint16_t offsets);  // whole pixels dx (high), dy (low)
RoutineResult floor_cell_ahead(uint16_t object);                        // (x_speed, y_speed)
RoutineResult floor_cell_ahead_x(uint16_t object);                      // (x_speed, 0)
RoutineResult floor_cell_ahead_y(uint16_t object);                      // (0, y_speed)
RoutineResult floor_cell_at_fine_offset(uint16_t object);               // the words 0x48F8, 0x48FA

// One frame of floor-map bookkeeping for a walker: the cell under it and
// ahead of it, ground and layer, and the blocking rules. The caller's value
// passes through.
uint16_t move_on_floor_map(uint16_t object, uint16_t value);

// The blocking rules for the cell under (RAM 0x48F0) and the cell ahead
// (0x48F1) of move_on_floor_map.
void blocked_by_floor_map(uint16_t object);

// Turns a step block (floor_flags bit 5) into state 5 with a floor move.
void start_floor_move(uint16_t object);

// z_speed for a climb to the height in the high byte of `height`.
void set_climb_speed(uint16_t object, uint16_t height);

// z_speed -= 96, and the landing test when falling. value: the z speed the
// object is left with; flag: landed.
RoutineResult apply_gravity(uint16_t object);

// The landing test with the object's current z speed `speed` (a fall
// faster than 0xF800 is slowed to it first). value: the z speed the object
// is left with; flag: landed.
RoutineResult land_on_floor(uint16_t object, uint16_t speed);

// land_on_floor when the z speed is negative; otherwise not landed.
RoutineResult land_if_falling(uint16_t object);

// Whether `x` lies in the 288-pixel inner band (80..367): 1 inside. A free
// record (flags 0) reports 0.
uint8_t within_wide_screen(uint16_t object);
// The same test between signed x bounds left..right (both included).
uint8_t within_wide_screen_between(uint16_t object, int16_t left, int16_t right);

// Frees a live object beyond the right edge (x 448 or more, negative x
// included) and gives back its links. The caller's value passes through.
uint16_t release_offscreen(uint16_t object, uint16_t value);
// The same for an object whose signed x is below `left` or `end` or more.
uint16_t release_offscreen_outside(uint16_t object, uint16_t value, int16_t left, int16_t end);

// x_speed := 0 for a live object in the side bands (x outside 16..431).
void stop_at_screen_edge(uint16_t object);
// The same for a signed x outside left..right (both included).
void stop_at_screen_edge_outside(uint16_t object, int16_t left, int16_t right);
