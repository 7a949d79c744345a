/*
 * Turns two positions into a direction, and a direction with a speed into x and y speeds. Angles
 * travel in the high byte of a word, which leaves the low byte free for a speed or an offset and
 * lets 16-bit sums wrap round the circle. Both ways work out one quarter of the circle from a
 * table and mirror it into the others by sign.
 */
#include "game/objects/angles.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

uint16_t magnitude(uint16_t difference)
{
    // 0xFFFB gives 5. 0x8000 has no positive twin and stays as it is, read as 32768 by the
    // unsigned compares.
    return (difference & 0x8000) ? static_cast<uint16_t>(-difference) : difference;
}

// The angle from the axis of the larger magnitude `larger` toward the
// smaller one: both brought to 8 bits with 6 bits of ratio, then
// arctangents[smaller x 64 / larger].
uint8_t axis_angle(uint16_t smaller, uint16_t larger)
{
    // Each halving of the larger side takes one left shift from the smaller, which keeps the
    // ratio. For 100 and 400: one halving gives 200, 100 << 5 is 3200, and 3200 / 200 is index 16,
    // the same as 100 x 64 / 400.
    uint32_t halvings = 0;
    while (larger > 0xFF) {
        larger = static_cast<uint16_t>(larger >> 1);
        ++halvings;
    }
    if (halvings <= 6)
        smaller = static_cast<uint16_t>(smaller << (6 - halvings));
    else
        smaller = static_cast<uint16_t>(smaller >> (halvings - 6));
    return table_byte(arctangents, divide_unsigned(smaller, larger));
}

uint16_t direction_by_difference(uint16_t from, uint16_t to, uint16_t x_offset)
{
    uint16_t dx = static_cast<uint16_t>(link_word(to, object::x) + x_offset - link_word(from, object::x));
    uint16_t dy = static_cast<uint16_t>(link_word(to, object::y) - link_word(from, object::y));
    uint16_t a = magnitude(dx);
    uint16_t b = magnitude(dy);
    // The magnitudes and sign bytes also stay in work RAM after the return; each call overwrites
    // them.
    set_ram_word(ram::direction_dx, a);
    set_ram_word(ram::direction_dy, b);
    ram_byte(ram::direction_dx_sign) = static_cast<uint8_t>(dx >> 8);
    ram_byte(ram::direction_dy_sign) = static_cast<uint8_t>(dy >> 8);
    uint8_t angle = a < b ? static_cast<uint8_t>(0x40 - axis_angle(a, b)) : axis_angle(b, a);
    // A first-quarter angle of 0x10 becomes 0x70 with only dx negative, 0x90 with both negative
    // and 0xF0 with only dy negative.
    bool left = dx & 0x8000;
    bool up = dy & 0x8000;
    // The second test's up is always set: left without up takes the first.
    if (left && !up) angle = static_cast<uint8_t>(0x80 - angle);
    else if (left && up) angle = static_cast<uint8_t>(0x80 + angle);
    else if (up) angle = static_cast<uint8_t>(-angle);
    return static_cast<uint16_t>(angle << 8);
}

// The quarter-wave table's value for an angle: mirrored in the quarters
// with bit 6 set.
uint8_t quarter_wave(const LoadedTable& table, uint8_t angle)
{
    uint8_t index = angle & 0x3F;
    // Angle 0x40 gives index 64 and 0x7F gives 1, so a table needs 65 entries.
    if (angle & 0x40) index = static_cast<uint8_t>(64 - index);
    return table_byte(table, index);
}

uint16_t signed_by_angle(uint8_t angle, uint16_t value)
{
    return (angle & 0x80) ? static_cast<uint16_t>(-value) : value;
}

}  // namespace

uint16_t direction_to_object(uint16_t from, uint16_t to)
{
    return direction_by_difference(from, to, 0);
}

uint16_t direction_to_object_offset(uint16_t from, uint16_t to, uint16_t offset)
{
    // The offset byte is sign-extended: 0xF0 becomes 0xFFF0, which moves the point 16 to the left.
    uint16_t x_offset = static_cast<uint16_t>(static_cast<int8_t>(offset & 0xFF));
    return static_cast<uint16_t>(direction_by_difference(from, to, x_offset) | (offset & 0xFF));
}

uint16_t scaled_sine(const LoadedTable& table, uint16_t angle_speed)
{
    uint8_t angle = static_cast<uint8_t>(angle_speed >> 8);
    uint8_t speed = static_cast<uint8_t>(angle_speed);
    uint16_t value = quarter_wave(table, angle);
    // Speed 0 counts as 256, hence the factor 16. Speed 0x30 gives three times the table value.
    // The sign comes after the division, so both directions round toward 0.
    value = speed ? static_cast<uint16_t>(value * speed / 16) : static_cast<uint16_t>(value * 16);
    return signed_by_angle(angle, value);
}

uint16_t sine_20(const LoadedTable& table, uint16_t angle)
{
    uint8_t turn = static_cast<uint8_t>(angle >> 8);
    return signed_by_angle(turn, static_cast<uint16_t>(quarter_wave(table, turn) * 16));
}

void set_velocity_from_angle(uint16_t object, uint16_t angle_speed)
{
    set_field_word(object, object::y_speed, scaled_sine(sines, angle_speed));
    // A quarter turn makes the sine a cosine. The carry falls off the top (0xF030 becomes 0x3030)
    // and the speed byte is untouched.
    set_field_word(object, object::x_speed, scaled_sine(sines, static_cast<uint16_t>(angle_speed + 0x4000)));
}

void set_velocity_from_angle_20(uint16_t object, uint16_t angle)
{
    set_field_word(object, object::y_speed, sine_20(sines_20, angle));
    set_field_word(object, object::x_speed, sine_20(sines_20, static_cast<uint16_t>(angle + 0x4000)));
}
