/*
 * Gives bosses helpers that work on an object record by its address and hand small results back to
 * the calling state routine. run_boss_state_frame drives a frame: it updates the hurt gauge, then
 * runs the routine for the record's state, which can call on the hit, floor, direction and player
 * helpers. The floor tests chain from move_x_and_test_edges through wall_and_floor_tests to
 * fall_to_floor, so one call covers those below it. Some inputs travel outside the arguments:
 * pointer_register, the heading and the search ranges in RAM must be set before the routines that
 * read them.
 */
#include "game/bosses/boss_routines.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/hurt_gauge.h"
#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "runtime/board/runtime.h"

namespace {

// The exclusive end of the player records; hit_by_player_check uses it to tell a player's record
// from any other attacker's.
constexpr uint16_t players_end = static_cast<uint16_t>(object_slots::players +
                                                       object_slots::player_pair_size * object_slots::player_count);

// The table's byte for the current player count.
uint8_t by_players(uint16_t table)
{
    return rom_byte_at(static_cast<uint16_t>(table + ram_byte(ram::players)));
}

uint16_t magnitude(uint16_t value)
{
    // 0xFFF0 gives 0x0010. 0x8000 has no positive counterpart and stays as it is, which an
    // unsigned compare takes as 32768.
    return (value & 0x8000) ? static_cast<uint16_t>(-value) : value;
}

bool present(uint16_t player)
{
    return field_byte(player, object::flags) != 0;
}

}  // namespace

void make_hittable(uint16_t object)
{
    // The byte is assigned whole, so every other bit, a pending hit and invulnerability included,
    // is dropped.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
}

void set_status_bit_2(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::invulnerable;
}

void clear_status_bit_2(uint16_t object)
{
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
}

void mark_beaten(uint16_t object)
{
    field_byte(object, object::points) |= 0x81;
}

// The z speed is left alone, so an object in the air keeps its rise or fall through a change of
// pose. The low byte of `pose` is not used.
void set_animation_and_timer(uint16_t object, uint16_t state_word, uint16_t pose)
{
    field_byte(object, object::animation) = static_cast<uint8_t>(pose >> 8);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, boss::state_timer, state_word);
}

RoutineResult hit_by_player_check(uint16_t object, uint16_t table, uint16_t passing)
{
    uint8_t& flags = field_byte(object, object::flags);
    int8_t received = static_cast<int8_t>(field_byte(object, object::hit_received));
    // The kind is compared as a signed byte: 17..127 count, while 0x80 and above are negative and
    // are refused along with the small kinds.
    if (!(flags & object_flag::hit) || received < 17) return {0, passing, 1};

    field_byte(object, object::damage) = 0;
    field_byte(object, object::hit_kind) = 0;
    uint16_t attacker = field_word(object, object::attacker);
    if (attacker >= object_slots::players && attacker < players_end) {
        set_link_byte(attacker, object::behaviour, static_cast<uint8_t>(received));
        set_link_word(attacker, player_field::held_object, object);
    }
    // Assigning the whole byte also drops the hit bit, so the same blow is not counted again by a
    // later call.
    flags = object_flag::active;
    uint8_t beaten = 0;
    uint8_t& vitality = field_byte(object, object::vitality);
    // Reaching the limit already counts as beaten: with a limit of 10, vitality 10 is set to 0 and
    // 11 survives. A surviving object's vitality is not lowered here.
    if (vitality <= by_players(table)) {
        vitality = 0;
        field_byte(object, object::points) = static_cast<uint8_t>(link_byte(attacker, object::shadow) & 0xF0);
        beaten = 1;
    }
    vec_request_sound(0x6600);
    return {beaten, attacker, 0};
}

uint8_t set_attack_on_mark(uint16_t object, uint16_t attack)
{
    uint8_t animation_flags = field_byte(object, object::animation_flags);
    if (animation_flags & 0x02) {
        // Frames without the mark leave the invulnerable bit as it was; they clear just the damage
        // and the hit kind.
        field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
        field_byte(object, object::damage) = static_cast<uint8_t>(attack >> 8);
        field_byte(object, object::hit_kind) = static_cast<uint8_t>(attack);
    } else {
        field_byte(object, object::damage) = 0;
        field_byte(object, object::hit_kind) = 0;
    }
    return animation_flags & 0x01;
}

void load_hit_box(uint16_t object, uint16_t record)
{
    const uint8_t* box = data_record_at(record, 4);
    field_byte(object, object::box_width) = record_byte(box, 4, 0);
    field_byte(object, object::box_depth) = record_byte(box, 4, 1);
    field_byte(object, object::box_height) = record_byte(box, 4, 2);
    field_byte(object, object::box_x) = record_byte(box, 4, 3);
    field_byte(object, object::box_z) = record_byte(box, 4, 2);
    // pointer_register is shared: bounce_between_sides takes its x speed from it, so a speed must
    // be put there after this call, not before.
    pointer_register = static_cast<uint16_t>(record + 2);
}

void apply_hurt_by_players(uint16_t object, uint16_t table, uint8_t row)
{
    update_hurt_gauge(object, static_cast<uint16_t>(by_players(table) << 8 | row));
}

void run_boss_state_frame(uint16_t object, uint16_t gauge_table, uint8_t gauge_row,
                          const DispatchTable<BossStateRoutine>& states)
{
    apply_hurt_by_players(object, gauge_table, gauge_row);
    // The state byte is read after the gauge update, so a state that the update writes is run in
    // this same frame.
    BossStateRoutine routine = dispatch_entry(states, signed_state_index(field_byte(object, boss::state_timer)));
    if (routine) routine(object);
}

// Heights are compared as signed words. The z position is not moved while falling, only the speed;
// an object found below `height` is lifted straight onto it. The airborne flag is cleared just
// when a nonzero z speed is stopped, so a standing object keeps its flags.
uint8_t fall_to_floor(uint16_t object, uint16_t height)
{
    if (static_cast<int16_t>(height) < static_cast<int16_t>(field_word(object, object::z))) {
        set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 96));
        return 0;
    }
    set_field_word(object, object::z, height);
    if (field_word(object, object::z_speed) != 0) {
        set_field_word(object, object::z_speed, 0);
        field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    }
    return 1;
}

uint8_t stop_x_and_fall(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    return fall_to_floor(object, field_word(object, object::ground));
}

uint8_t wall_and_floor_tests(uint16_t object)
{
    // The combined move is tested first. If it is blocked, x alone is tried: when x is free, y
    // must give way; otherwise x is stopped and y is tried alone. `cell` ends up as the result of
    // the last test, the cell the object can still enter. With both axes blocked there is no such
    // cell, so layer and ground stay as they were.
    RoutineResult cell = vec_floor_cell_ahead(object);
    if (cell.flag) {
        cell = vec_floor_cell_ahead_x(object);
        if (!cell.flag) {
            set_field_word(object, object::y_speed, 0);
        } else {
            set_field_word(object, object::x_speed, 0);
            cell = vec_floor_cell_ahead_y(object);
            if (cell.flag) {
                set_field_word(object, object::y_speed, 0);
                return stop_x_and_fall(object);
            }
        }
    }
    // Bits 4-5 of the cell byte are the layer and bits 0-3 the height in units of 8 pixels: 0x23
    // gives layer 0x20 and height 24. An object at z 24 or more takes that as its ground; one at
    // 23 is stopped.
    uint8_t cell_byte = static_cast<uint8_t>(cell.value >> 8);
    uint8_t layer = cell_byte & 0x30;
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x30) | layer);
    ram_byte(ram::boss_floor_layer) = layer;
    uint16_t height = static_cast<uint16_t>((cell_byte & 0x0F) * 8);
    if (static_cast<int16_t>(field_word(object, object::z)) >= static_cast<int16_t>(height)) {
        set_field_word(object, object::ground, height);
        return fall_to_floor(object, height);
    }
    set_field_word(object, object::y_speed, 0);
    return stop_x_and_fall(object);
}

uint8_t move_x_and_test_edges(uint16_t object)
{
    uint16_t speed = field_word(object, object::x_speed);
    // The limit is tested on the integer part of the next 16.8 position. At x 112.0 a speed of
    // -0x0080 gives 111 and stops; at 320.0 a speed of +0x0080 still gives 320 and passes.
    int32_t next_x = (field_position(object, object::x) + static_cast<int16_t>(speed)) >> 8;
    bool moving_left = speed & 0x8000;
    if ((moving_left && next_x < 112) || (!moving_left && next_x > 320)) return stop_x_and_fall(object);
    return wall_and_floor_tests(object);
}

void bounce_between_sides(uint16_t object, uint16_t z_speed)
{
    // The speed is taken out of the shared register before the floor routine is called. The cases
    // below are tried in order, so the one for something lying ahead wins over the sides, and the
    // attacker's facing decides only between 120 and 312. At x 100 a speed of 0xFF00 becomes
    // 0x0100.
    uint16_t speed = pointer_register;
    set_field_word(object, object::z_speed, z_speed);
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    if ((vec_floor_cell_ahead_x(object).value >> 8) != 0 && x > 224) {
        speed = static_cast<uint16_t>(-speed);
    } else if (x < 120) {
        speed = magnitude(speed);
    } else if (x > 312) {
        speed = static_cast<uint16_t>(-magnitude(speed));
    } else if (link_byte(field_word(object, object::attacker), object::facing) & 0x40) {
        speed = static_cast<uint16_t>(-speed);
    }
    set_field_word(object, object::x_speed, speed);
    mark_airborne(object);
}

uint16_t offset_ahead_of_facing(uint16_t object)
{
    uint8_t facing = field_byte(object, object::facing);
    // 0xE8 is -24 as a signed byte. Facing 0x50 (bit 6 set, left) gives 0x50E8; facing 0x10 gives
    // 0x1018.
    return static_cast<uint16_t>(facing << 8 | ((facing & 0x40) ? 0xE8 : 0x18));
}

void turn_heading_toward(uint16_t object, uint16_t other, uint16_t x_offset)
{
    uint8_t angle = static_cast<uint8_t>(vec_direction_to_object_offset(object, other, x_offset) >> 8);
    uint8_t turn = static_cast<uint8_t>(x_offset);
    uint8_t& heading = ram_byte(ram::boss_heading);
    // The signed byte difference picks the shorter way round the circle. From heading 0xF0 to
    // angle 0x10 it is +0x20, so an offset of 0x18 turns the heading up through zero to 0x08. The
    // turn is not cut short at the angle.
    int8_t difference = static_cast<int8_t>(angle - heading);
    heading = static_cast<uint8_t>(difference < 0 ? heading - turn : heading + turn);
}

void set_velocity_by_rank(uint16_t object, uint16_t table, uint16_t angle)
{
    // Two neighbouring ranks share an entry: ranks 6 and 7 both read byte 3.
    uint8_t speed = rom_byte_at(static_cast<uint16_t>(table + ram_byte(ram::rank) / 2));
    vec_set_velocity_from_angle(object, static_cast<uint16_t>((angle & 0xFF00) | speed));
}

RoutineResult find_airborne_player()
{
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t player = player_object(n);
        uint16_t height = field_word(player, object::z);
        if (present(player) && height != 0) return {height, player, 1};
    }
    return {0, 0, 0};
}

RoutineResult player_in_range(uint16_t object, uint16_t player, uint16_t mask)
{
    uint16_t dx = magnitude(static_cast<uint16_t>(field_word(object, object::x) - field_word(player, object::x)));
    uint16_t dy = magnitude(static_cast<uint16_t>(field_word(object, object::y) - field_word(player, object::y)));
    // Both limits are exclusive, and a clear playing bit rules the player out whatever his
    // position. The shifted mask goes back to the caller so that the next slot's bit is at bit 0.
    bool in_range = (mask & 1) && dx < ram_word(ram::player_range_x) && dy < ram_word(ram::player_range_y);
    return {static_cast<uint16_t>(mask >> 1), player, static_cast<uint8_t>(in_range)};
}

RoutineResult find_player_in_range(uint16_t object)
{
    uint16_t mask = ram_byte(ram::playing);
    uint16_t player = 0;
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        player = player_object(n);
        RoutineResult tested = player_in_range(object, player, mask);
        if (tested.flag) return {player, 0, 1};
        mask = tested.value;
    }
    return {player, 0, 0};
}

RoutineResult pick_live_player()
{
    // With r = 2 the slots are tried in the order 3, 0, 1. If none is present, slot 2 comes back
    // unchecked with the same flag, so the caller cannot tell from the result that nobody was
    // there.
    uint8_t r = ram_byte(ram::random_word) & 3;
    uint16_t first_candidate = player_object(r);
    for (uint8_t step = 1; step <= 3; ++step) {
        uint16_t player = player_object(static_cast<uint16_t>((r + step) & 3));
        if (present(player)) return {player, first_candidate, 0};
    }
    return {first_candidate, first_candidate, 0};
}

uint8_t any_player_in_special_state()
{
    uint8_t playing = ram_byte(ram::playing);
    for (uint16_t n = 0; n < object_slots::player_count; ++n)
        if ((playing >> n & 1) && (field_byte(player_object(n), object::state) & 0x80)) return 1;
    return 0;
}

uint16_t face_nearest_player(uint16_t object)
{
    uint16_t player = vec_target_nearest_player(object);
    uint8_t& facing = field_byte(object, object::facing);
    // Equal x positions count as right.
    bool left = static_cast<int16_t>(link_word(player, object::x)) < static_cast<int16_t>(field_word(object, object::x));
    facing = static_cast<uint8_t>(left ? facing | 0x40 : facing & ~0x40);
    return player;
}
