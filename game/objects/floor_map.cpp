/*
 * Finds the ground cell at or near an object, decides whether its next step is blocked, and
 * handles falling, landing and the screen's sides. Lookups pass their offsets through two shared
 * RAM words to floor_cell_at. move_on_floor_map rebuilds the record's floor flags and leaves two
 * cells in RAM, blocked_by_floor_map judges them, and start_floor_move acts on the resulting
 * flags, so they must run in that order. Landing relies on the ground height that
 * move_on_floor_map keeps up to date.
 */
#include "game/objects/floor_map.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/program_tables.h"

namespace {

uint8_t height_of(uint8_t cell)
{
    return cell & 0x0F;
}

uint8_t cell_of(const RoutineResult& lookup)
{
    return static_cast<uint8_t>(lookup.value >> 8);
}

// The offset words stay set after the lookup, so a later direct call of floor_cell_at uses the
// last offsets unless they are written again.
RoutineResult floor_cell_with_offsets(uint16_t object, uint16_t dx, uint16_t dy)
{
    set_ram_word(ram::floor_offset_x, dx);
    set_ram_word(ram::floor_offset_y, dy);
    return floor_cell_at(object);
}

// The probe's cell, kept as the floor move's last probe.
uint8_t probe(uint16_t object, uint16_t dx, uint16_t dy)
{
    uint8_t cell = cell_of(floor_cell_with_offsets(object, dx, dy));
    ram_byte(ram::floor_move_probe) = cell;
    return cell;
}

void stop_moving(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
}

// Only the sign bit is tested, so a speed of 0 counts as the positive direction, here 1 and in
// x_direction 3.
uint8_t y_direction(uint16_t object)
{
    return (field_word(object, object::y_speed) & 0x8000) ? 0 : 1;
}

uint8_t x_direction(uint16_t object)
{
    return (field_word(object, object::x_speed) & 0x8000) ? 2 : 3;
}

}  // namespace

RoutineResult floor_cell_at(uint16_t object)
{
    // The offsets are sign-extended and added before the fraction is dropped, so fractions carry:
    // x 100.75 plus 0.5 gives 101, and an offset of 0xFF00 is one pixel back.
    int32_t offset_x = static_cast<int16_t>(ram_word(ram::floor_offset_x));
    int32_t offset_y = static_cast<int16_t>(ram_word(ram::floor_offset_y));
    uint16_t x = static_cast<uint16_t>((field_position(object, object::x) + offset_x) >> 8);
    uint16_t y = static_cast<uint16_t>((field_position(object, object::y) + offset_y) >> 8);
    // Taking off 64 makes x relative to the camera's left edge; the remainder wraps round the
    // ring. With x 100 and camera_x 500, 536 / 8 is 67, which is column 3.
    uint16_t column = static_cast<uint16_t>(x - 64 + ram_word(ram::camera_x)) / 8 % 64;
    // The words are big-endian, so the low byte is the second one. It is enough because 32 rows of
    // 8 pixels repeat every 256 pixels.
    uint8_t camera_y_low = ram_byte(static_cast<uint16_t>(ram::camera_y + 1));
    // Rows run against y, and the 8-bit cast keeps the row within 0 to 31. With the camera byte 0,
    // y 50 gives 62 / 8 = row 7, while y 120 wraps to 248 and gives row 31.
    uint16_t row = static_cast<uint8_t>(camera_y_low - static_cast<uint8_t>(y) + 112) / 8;
    uint16_t address = static_cast<uint16_t>(ram::floor_map + 64 * row + column);
    uint8_t cell = ram_byte(address);
    return {static_cast<uint16_t>(cell << 8 | (address & 0xFF)), address, static_cast<uint8_t>(cell >> 7)};
}

RoutineResult locate_floor_cell(uint16_t object)
{
    return floor_cell_with_offsets(object, 0, 0);
}

RoutineResult floor_cell_at_offset(uint16_t object, uint16_t offsets)
{
    // Each byte is a signed pixel count scaled to 8.8: 0xFF08 becomes dx 0xFF00 (-1) and dy 0x0800
    // (8).
    uint16_t dx = static_cast<uint16_t>(static_cast<int8_t>(offsets >> 8) * 256);
    uint16_t dy = static_cast<uint16_t>(static_cast<int8_t>(offsets & 0xFF) * 256);
    return floor_cell_with_offsets(object, dx, dy);
}

// Speeds and offsets are both 8.8, so this looks at the spot that adding the speed once would
// reach.
RoutineResult floor_cell_ahead(uint16_t object)
{
    return floor_cell_with_offsets(object, field_word(object, object::x_speed), field_word(object, object::y_speed));
}

RoutineResult floor_cell_ahead_x(uint16_t object)
{
    return floor_cell_with_offsets(object, field_word(object, object::x_speed), 0);
}

RoutineResult floor_cell_ahead_y(uint16_t object)
{
    return floor_cell_with_offsets(object, 0, field_word(object, object::y_speed));
}

RoutineResult floor_cell_at_fine_offset(uint16_t object)
{
    return floor_cell_with_offsets(object, ram_word(ram::fine_offset_x), ram_word(ram::fine_offset_y));
}

uint16_t move_on_floor_map(uint16_t object, uint16_t value)
{
    uint8_t& floor_flags = field_byte(object, object::floor_flags);
    // Only the waiting bit survives from the previous call; the others are worked out afresh
    // below.
    floor_flags &= floor_flag::waiting;
    // This uses the ground height stored before this call. ground_low is updated further down, so
    // a new height under the object affects this test at the next call.
    if (field_word(object, object::z) != field_word(object, object::ground)) {
        floor_flags |= floor_flag::airborne;
        field_byte(object, object::flags) |= object_flag::airborne;
    }
    uint8_t under = cell_of(locate_floor_cell(object));
    ram_byte(ram::floor_move_cell_under) = under;
    field_byte(object, object::cell_under) = under;
    field_byte(object, object::ground_low) = static_cast<uint8_t>(height_of(under) * 8);
    uint8_t& facing = field_byte(object, object::facing);
    // Only the two layer bits are replaced, so the left-facing bit is kept: facing 0x40 over cell
    // 0x13 becomes 0x50.
    facing = static_cast<uint8_t>((facing & ~0x30) | (under & 0x30));

    uint8_t ahead;
    if (field_word(object, object::x_speed) == 0 && field_word(object, object::y_speed) == 0) {
        // Without speed there is nothing to look ahead to, so the cell from the last moving call
        // stands.
        ahead = field_byte(object, object::cell_ahead);
    } else {
        ahead = cell_of(floor_cell_ahead(object));
        field_byte(object, object::cell_ahead) = ahead;
        // Whole bytes are compared, so cells of equal height but different layer bits still go
        // through the blocking rules. An identical cell ends any wait at a step.
        if (ahead == under) {
            ram_byte(ram::floor_move_cell_ahead) = ahead;
            floor_flags &= static_cast<uint8_t>(~floor_flag::waiting);
            return value;
        }
    }
    ram_byte(ram::floor_move_cell_ahead) = ahead;
    blocked_by_floor_map(object);
    return value;
}

// Reads the two cells from RAM and the speeds from the record, so move_on_floor_map must have
// filled them first. Paths that do not return early set both step_height and direction for the
// common end.
void blocked_by_floor_map(uint16_t object)
{
    uint8_t& floor_flags = field_byte(object, object::floor_flags);
    uint8_t under = ram_byte(ram::floor_move_cell_under);
    uint8_t ahead = ram_byte(ram::floor_move_cell_ahead);
    uint16_t x_speed = field_word(object, object::x_speed);
    uint16_t y_speed = field_word(object, object::y_speed);
    uint8_t direction;
    uint8_t step_height;

    if (ahead & 0x80) {
        // A wall stops the object outright unless it was already waiting at a step; then each axis
        // is tried by itself.
        if (!(floor_flags & floor_flag::waiting)) {
            floor_flags |= floor_flag::blocked | floor_flag::wall;
            stop_moving(object);
            return;
        }
        // Sliding along the wall.
        uint8_t across_x = probe(object, x_speed, 0);
        // x is tried first, so y speed survives only when x alone would also meet a wall. The
        // blocked axis loses its speed, and if the free one leads to level ground the object
        // slides on without being marked blocked.
        if (across_x & 0x80) {
            uint8_t across_y = probe(object, 0, y_speed);
            if (across_y & 0x80) {
                floor_flags = across_y | floor_flag::blocked | floor_flag::wall;
                stop_moving(object);
                return;
            }
            set_field_word(object, object::x_speed, 0);
            if (height_of(across_y) == height_of(under)) return;
            step_height = height_of(across_y);
            direction = y_direction(object);
        } else {
            set_field_word(object, object::y_speed, 0);
            if (height_of(across_x) == height_of(under)) return;
            step_height = height_of(across_x);
            direction = x_direction(object);
        }
    } else {
        // A height change across y takes precedence over one across x. If the ground is at height
        // 2 and both sides are at 3, the step is reported in the y direction.
        uint8_t across_y = probe(object, 0, y_speed);
        if (height_of(across_y) != height_of(under)) {
            step_height = height_of(across_y);
            direction = y_direction(object);
        } else {
            uint8_t across_x = probe(object, x_speed, 0);
            if (height_of(across_x) != height_of(under)) {
                step_height = height_of(across_x);
                direction = x_direction(object);
            } else {
                // Both single axes are level here, so a different height ahead is a corner met
                // diagonally, and y names its direction. The speed test keeps a stored cell from
                // blocking an object at rest.
                if (height_of(ahead) == height_of(under) || (x_speed == 0 && y_speed == 0)) return;
                step_height = height_of(ahead);
                direction = y_direction(object);
            }
        }
    }
    field_byte(object, object::height_ahead) = step_height;
    floor_flags |= floor_flag::blocked | direction;

    if (!(floor_flags & floor_flag::airborne)) {
        uint16_t target = field_word(object, object::target);
        // On the same ground as the target, the first block only sets waiting, and a later one
        // that finds it still set asks for the move. On different ground the move is asked for at
        // once. The old waiting bit must be tested before it is set.
        if (link_word(target, object::ground) == field_word(object, object::ground)) {
            if (floor_flags & floor_flag::waiting) floor_flags |= floor_flag::start_move;
            floor_flags |= floor_flag::waiting;
        } else {
            floor_flags |= floor_flag::start_move;
        }
        stop_moving(object);
    } else {
        floor_flags &= static_cast<uint8_t>(~floor_flag::waiting);
        // In the air, a step of 3 stops an object whose z is 24 or less; at 25 it passes over.
        if (step_height * 8 >= field_word(object, object::z)) stop_moving(object);
    }
}

// Needs the flags of the current move_on_floor_map call, and does nothing for airborne objects,
// walls or steps still being waited at.
void start_floor_move(uint16_t object)
{
    uint8_t& floor_flags = field_byte(object, object::floor_flags);
    if (floor_flags & floor_flag::airborne) return;
    if (!(floor_flags & floor_flag::blocked)) return;
    if (!(floor_flags & floor_flag::start_move) || (floor_flags & floor_flag::wall)) return;
    // Equal height counts as down. With ground 32 and height_ahead 2 (16 pixels), direction 1
    // gives action 5; a move up keeps actions 0 to 3.
    if (field_word(object, object::ground) >= field_byte(object, object::height_ahead) * 8)
        floor_flags |= floor_flag::jump_down;
    field_byte(object, object::action) = floor_flags & 7;
    field_byte(object, object::step) = 0;
    field_byte(object, object::state) = 5;
}

void set_climb_speed(uint16_t object, uint16_t height)
{
    uint8_t ground_height = field_byte(object, object::ground_low) / 8;
    // Both heights are in 8-pixel steps: height 0x0500 with ground_low 24 gives 5 - 3 = 2. A lower
    // destination gives a negative difference.
    int8_t difference = static_cast<int8_t>((height >> 8) - ground_height);
    set_field_word(object, object::z_speed, static_cast<uint16_t>(table_byte(climb_speeds, difference) * 16));
}

RoutineResult apply_gravity(uint16_t object)
{
    uint16_t speed = static_cast<uint16_t>(field_word(object, object::z_speed) - 96);
    set_field_word(object, object::z_speed, speed);
    // Landing is not tested while the object rises. A speed of 256 goes to 160, 64 and then -32,
    // so the third call is the first that can land.
    if (speed & 0x8000) return land_on_floor(object, speed);
    return {speed, object, 0};
}

RoutineResult land_on_floor(uint16_t object, uint16_t speed)
{
    // The fraction is kept when the fall is slowed: 0xF780 becomes 0xF880, which is -7.5.
    if (static_cast<int8_t>(speed >> 8) < -8) speed = static_cast<uint16_t>(0xF800 | (speed & 0xFF));
    set_field_word(object, object::z_speed, speed);
    uint16_t ground = field_word(object, object::ground);
    // With ground 16, z 23 lands and z 24 does not. A fall of at most 8 pixels from there reaches
    // 16 at the lowest, so the limit above and this margin belong together.
    if (field_word(object, object::z) > static_cast<uint16_t>(ground + 7)) return {speed, object, 0};
    set_field_word(object, object::z_speed, 0);
    set_field_word(object, object::z, ground);
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    field_byte(object, object::animation_flags) |= 0x80;
    return {0, object, 1};
}

// Adds no gravity. A speed of 0 is not falling, so an object already at rest reports no landing.
RoutineResult land_if_falling(uint16_t object)
{
    uint16_t speed = field_word(object, object::z_speed);
    if (speed & 0x8000) return land_on_floor(object, speed);
    return {speed, object, 0};
}

// The board's tests take x - lo below a width as unsigned 16-bit values,
// which refuses negative x; as signed bounds they are the same tests.
uint8_t within_wide_screen(uint16_t object)
{
    return within_wide_screen_between(object, 80, 367);
}

uint8_t within_wide_screen_between(uint16_t object, int16_t left, int16_t right)
{
    if (field_byte(object, object::flags) == 0) return 0;
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    return x >= left && x <= right;
}

uint16_t release_offscreen(uint16_t object, uint16_t value)
{
    return release_offscreen_outside(object, value, 0, 448);
}

// The right bound is exclusive here, unlike in the other edge tests: with end 448, x 447 stays.
// The record is freed first; then those before object_list_1 give back their target, with vitality
// choosing which release runs.
uint16_t release_offscreen_outside(uint16_t object, uint16_t value, int16_t left, int16_t end)
{
    if (field_byte(object, object::flags) == 0) return value;
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    if (x >= left && x < end) return value;
    field_byte(object, object::flags) = 0;
    if (object < object_slots::object_list_1) {
        if (field_byte(object, object::vitality) != 0)
            release_target_no_points(object);
        else
            release_target(object);
    }
    return value;
}

void stop_at_screen_edge(uint16_t object)
{
    stop_at_screen_edge_outside(object, 16, 431);
}

void stop_at_screen_edge_outside(uint16_t object, int16_t left, int16_t right)
{
    if (field_byte(object, object::flags) == 0) return;
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    // The speed is cleared whichever way it points; y and z speeds are left alone.
    if (x < left || x > right) set_field_word(object, object::x_speed, 0);
}
