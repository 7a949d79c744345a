// Directions and velocities on the game's 256-step circle: 0 along +x,
// 0x40 along +y, 0x80 along -x, 0xC0 along -y.
#pragma once

#include <cstdint>

struct LoadedTable;

// The direction from one object to another, in the high byte.
uint16_t direction_to_object(uint16_t from, uint16_t to);

// The direction toward the point offset in x by the signed low byte of
// `offset` from the to-object: the angle in the high byte, the offset byte
// in the low byte.
uint16_t direction_to_object_offset(uint16_t from, uint16_t to, uint16_t offset);

// A signed 8.8 value from a quarter-wave sine table: the angle in the high
// byte of `angle_speed`, the speed in its low byte (0 = full scale).
uint16_t scaled_sine(const LoadedTable& table, uint16_t angle_speed);

// The table's value at the angle (high byte) x 16, signed as scaled_sine.
uint16_t sine_20(const LoadedTable& table, uint16_t angle);

// y_speed and x_speed from the angle (high byte) and the speed (low byte).
void set_velocity_from_angle(uint16_t object, uint16_t angle_speed);

// y_speed and x_speed from sines_20 at the angle (high byte).
void set_velocity_from_angle_20(uint16_t object, uint16_t angle);
