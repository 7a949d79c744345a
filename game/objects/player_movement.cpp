/*
 * Keeps players within the floor map and the screen edges, turns held directions into walking
 * speeds and camera pushes, and keeps linked or carried objects together. The limit routines work
 * on speeds ahead of the step: they look at the cell the step leads to, zero the speed that meets
 * a wall, a higher floor or an edge, and store the ground height of an accepted cell. A map cell
 * packs a wall bit 0x80, layer bits 0x30 and a height in its low four bits.
 */
#include "game/objects/player_movement.h"

#include <initializer_list>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr int16_t top_edge_y = 152;
constexpr int16_t left_limit = 112;
constexpr int16_t right_limit = 320;
constexpr int16_t scene_4_right_limit = 336;
constexpr int16_t left_limit_without_vitality = 90;
constexpr int16_t right_limit_without_vitality = 358;
constexpr uint8_t wide_right_scene = 4;
constexpr uint16_t walk_velocities_address = 0x7F21;   // bank 0x1C, four bytes a record
constexpr uint16_t walk_record_size = 4;
constexpr int16_t push_left_below_x = 192;
constexpr int16_t push_left_unless_x = 280;
constexpr int16_t push_right_above_x = 256;
constexpr int16_t push_right_unless_x = 153;

// The whole part of a position after one step of its speed.
int16_t next_whole(uint16_t object, uint16_t position, uint16_t speed)
{
    // Speeds are signed with a fraction in the low byte: x 100 with fraction 0x20 and speed 0xFFC0
    // gives 0x6420 - 0x40 = 0x63E0, so 99.
    int32_t next = field_position(object, position) + static_cast<int16_t>(field_word(object, speed));
    return static_cast<int16_t>(next >> 8);
}

int16_t signed_field(uint16_t object, uint16_t offset)
{
    return static_cast<int16_t>(field_word(object, offset));
}

uint8_t cell_of(const RoutineResult& lookup)
{
    return static_cast<uint8_t>(lookup.value >> 8);
}

// The low four bits count steps of 8, so cell 0x25 has height 40 and the range is 0 to 120.
uint16_t cell_height(uint8_t cell)
{
    return static_cast<uint16_t>((cell & 0x0F) * 8);
}

void set_layer_bits(uint16_t object, uint8_t cell)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x30) | (cell & 0x30));
}

// A cell the player may step on: no wall, and not above its z. Its layer
// bits are kept as the cell looked at last.
bool accepted_under_z(uint16_t player, uint8_t cell)
{
    ram_byte(ram::map_cell_layer) = cell & 0x30;
    // Compared with z and not with the present ground, so a cell of height 8 stops a player at z 0
    // and admits one who is at z 8 or more in a jump.
    return !(cell & 0x80) && static_cast<int16_t>(cell_height(cell)) <= signed_field(player, object::z);
}

void stand_on_cell(uint16_t player, uint16_t partner, uint8_t cell)
{
    set_field_word(player, object::ground, cell_height(cell));
    set_layer_bits(player, cell);
    // Copied after the player's own x speed has been limited, so a pair stops at an edge together.
    set_link_word(partner, object::x_speed, field_word(player, object::x_speed));
}

void stop_y(uint16_t player, uint16_t partner)
{
    set_field_word(player, object::y_speed, 0);
    set_link_word(partner, object::y_speed, 0);
}

uint16_t live_player(uint16_t n)
{
    uint16_t player = player_object(n);
    return field_byte(player, object::flags) != 0 ? player : 0;
}

// Whether any live player's position word at `offset` passes the test.
template <typename Test>
bool any_live_player(uint16_t offset, Test test)
{
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t player = live_player(n);
        if (player != 0 && test(signed_field(player, offset))) return true;
    }
    return false;
}

}  // namespace

void limit_player_to_map(uint16_t player)
{
    limit_player_to_map_widened(player, 0, 0);
}

void limit_player_to_map_widened(uint16_t player, int16_t left_width, int16_t right_width)
{
    // Unlinked, the player is his own partner, so the partner writes below need no further test.
    uint16_t partner = (field_byte(player, player_field::link_state) & 0x80) ? field_word(player, player_field::partner)
                                                                            : player;
    if (next_whole(player, object::y, object::y_speed) < top_edge_y) stop_y(player, partner);

    int16_t left = left_limit_without_vitality;
    int16_t right = right_limit_without_vitality;
    if (field_byte(player, object::vitality) != 0) {
        left = left_limit;
        right = ram_byte(ram::scene_number) == wide_right_scene ? scene_4_right_limit : right_limit;
    }
    left = static_cast<int16_t>(left - left_width);
    right = static_cast<int16_t>(right + right_width);
    // This word holds the right limit here, but the left one after player_edge_step_widened.
    set_ram_word(ram::player_x_limit, static_cast<uint16_t>(right));
    int16_t next_x = next_whole(player, object::x, object::x_speed);
    if (next_x < left || next_x > right) set_field_word(player, object::x_speed, 0);

    // Tried in order: the full step, x alone, then y alone. The first accepted one decides which
    // speed survives, so a diagonal walk into a wall slides along it.
    uint8_t cell = cell_of(floor_cell_ahead(player));
    if (!accepted_under_z(player, cell)) {
        cell = cell_of(floor_cell_ahead_x(player));
        if (accepted_under_z(player, cell)) {
            stop_y(player, partner);
        } else {
            set_field_word(player, object::x_speed, 0);
            cell = cell_of(floor_cell_ahead_y(player));
            if (!accepted_under_z(player, cell)) {
                // No cell is accepted: both speeds end at 0, and ground and layer bits keep their
                // values. The partner's x speed is cleared here because stand_on_cell is not
                // reached.
                stop_y(player, partner);
                set_link_word(partner, object::x_speed, 0);
                copy_vitality_to_status(player);
                return;
            }
        }
    }
    stand_on_cell(player, partner, cell);
    copy_vitality_to_status(player);
}

RoutineResult player_edge_step(uint16_t object)
{
    return player_edge_step_widened(object, 0, 0);
}

// Looks ahead in x only. Flag 0 means the step is accepted; flag 1 means the x and y speeds were
// stopped, and value then tells whether vitality is left. Unlike in the map limit, the wider edges
// also need a nonzero z.
RoutineResult player_edge_step_widened(uint16_t object, int16_t left_width, int16_t right_width)
{
    bool has_vitality = field_byte(object, object::vitality) != 0;
    int16_t left = left_limit;
    int16_t right = right_limit;
    if (!has_vitality && field_word(object, object::z) != 0) {
        left = left_limit_without_vitality;
        right = right_limit_without_vitality;
    }
    left = static_cast<int16_t>(left - left_width);
    right = static_cast<int16_t>(right + right_width);
    set_ram_word(ram::player_x_limit, static_cast<uint16_t>(left));
    set_ram_word(ram::edge_right_limit, static_cast<uint16_t>(right));

    uint8_t cell = cell_of(floor_cell_ahead_x(object));
    if (!(cell & 0x80)) {
        // Written before height and edges are tested, so a step refused by those still takes over
        // the cell's layer.
        set_layer_bits(object, cell);
        ram_byte(ram::edge_cell_layer) = cell & 0x30;
        uint16_t height = cell_height(cell);
        int16_t next_x = next_whole(object, object::x, object::x_speed);
        if (signed_field(object, object::z) >= static_cast<int16_t>(height) && next_x >= left && next_x <= right) {
            set_field_word(object, object::ground, height);
            return {1, object, 0};
        }
    }
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    return {static_cast<uint16_t>(has_vitality ? 1 : 0), object, 1};
}

void walk_by_input(uint16_t player, uint16_t input)
{
    // Directions 0 to 15 pick a four-byte record, x speed then y speed: left with up is 5, at
    // 0x7F21 + 20 = 0x7F35, with its y speed at 0x7F37.
    uint16_t record = (input >> 8) & 0x0F;
    uint16_t x_speed = record_word(table_element(player_walk_velocities, record, walk_record_size), walk_record_size, 0);
    if (x_speed != 0) {
        set_field_word(player, object::x_speed, x_speed);
        uint8_t& facing = field_byte(player, object::facing);
        // Bit 0x40 of the high byte serves as the sign: 0xFE00 (-2) has it and turns him left,
        // 0x0200 does not. This holds while speeds stay below 0x4000.
        facing = static_cast<uint8_t>((facing & ~0x40) | ((x_speed >> 8) & 0x40));
    }
    walk_y_speed_and_camera_push(static_cast<uint16_t>(walk_velocities_address + walk_record_size * record + 2), player);
}

// The camera is pushed in x when the walker is far enough towards the side he faces and no live
// player is near the other side: facing left at x 180 pushes, unless someone is at 280 or beyond.
void walk_y_speed_and_camera_push(uint16_t y_speed_address, uint16_t player)
{
    int16_t x = signed_field(player, object::x);
    bool push_x;
    if (field_byte(player, object::facing) & 0x40)
        push_x = x < push_left_below_x && !any_live_player(object::x, [](int16_t v) { return v >= push_left_unless_x; });
    else
        push_x = x > push_right_above_x && !any_live_player(object::x, [](int16_t v) { return v < push_right_unless_x; });
    if (push_x) set_ram_word(ram::camera_push_x, field_word(player, object::x_speed));

    uint16_t y_speed = data_word_at(y_speed_address);
    set_field_word(player, object::y_speed, y_speed);
    if (y_speed == 0) return;
    int16_t y = signed_field(player, object::y);
    int16_t limits[4];
    for (uint16_t i = 0; i < 4; ++i)
        limits[i] = static_cast<int16_t>(board_read_word(static_cast<uint16_t>(board_address::stage_parameters + 2 * i)));
    if (y_speed & 0x8000) {
        int16_t w2 = limits[2];
        if (y >= limits[1] || any_live_player(object::y, [w2](int16_t v) { return v >= w2; })) return;
    } else {
        int16_t w3 = limits[3];
        if (limits[0] >= y || any_live_player(object::y, [w3](int16_t v) { return v <= w3; })) return;
    }
    // Added, so the y pushes of several players sum up, whereas camera_push_x is overwritten.
    set_ram_word(ram::camera_push_y, static_cast<uint16_t>(ram_word(ram::camera_push_y) + y_speed));
}

// Only cell 0xFF sets flag, and value is then the lookup's low byte; another cell gives its
// height, even with bit 0x80 set.
RoutineResult floor_height_ahead(uint16_t object)
{
    RoutineResult ahead = floor_cell_ahead(object);
    uint8_t cell = cell_of(ahead);
    if (cell != 0xFF) return {cell_height(cell), ahead.second, 0};
    return {static_cast<uint16_t>(ahead.value & 0xFF), ahead.second, 1};
}

RoutineResult floor_height_against_z(uint16_t object, uint16_t cell_word)
{
    uint8_t cell = static_cast<uint8_t>(cell_word >> 8);
    ram_byte(ram::map_cell_layer) = cell & 0x30;
    uint16_t height = cell_height(cell);
    uint16_t z = field_word(object, object::z);
    // The difference wraps in 16 bits: cell 0x03 against z 30 gives height 24, second 0xFFFA (-6)
    // and flag 1. At equal height flag is 0.
    return {height, static_cast<uint16_t>(height - z),
            static_cast<uint8_t>(static_cast<int16_t>(height) < static_cast<int16_t>(z) ? 1 : 0)};
}

void copy_vitality_to_status(uint16_t player)
{
    uint16_t record = board_read_word(board_address::current_player_record);
    set_link_byte(record, 2, field_byte(player, object::vitality));
}

// The table has two signed bytes for each character, x then z offset, and x is mirrored for a
// carrier facing left: kind 3 reads at table + 6, and an offset of 10 becomes -10.
void place_at_carry_offsets(uint16_t carried, uint16_t table, uint16_t carrier)
{
    uint16_t entry = static_cast<uint16_t>(table + 2 * field_byte(carrier, object::kind));
    int16_t x_offset = static_cast<int8_t>(board_read(entry));
    if (field_byte(carrier, object::facing) & 0x40) x_offset = static_cast<int16_t>(-x_offset);
    set_field_word(carried, object::x, static_cast<uint16_t>(field_word(carrier, object::x) + x_offset));
    follow_carrier(carried, carrier, board_read(static_cast<uint16_t>(entry + 1)));
}

// Copying the fractions keeps both objects in step below whole units. The whole x and x_speed are
// not set here; place_at_carry_offsets writes x beforehand.
void follow_carrier(uint16_t carried, uint16_t carrier, uint8_t z_offset)
{
    set_field_word(carried, object::z, static_cast<uint16_t>(field_word(carrier, object::z) + static_cast<int8_t>(z_offset)));
    set_field_word(carried, object::y, static_cast<uint16_t>(field_word(carrier, object::y) - 2));
    for (uint16_t fraction : {object::x_fraction, object::y_fraction, object::z_fraction})
        field_byte(carried, fraction) = field_byte(carrier, fraction);
    set_field_word(carried, object::y_speed, field_word(carrier, object::y_speed));
    set_field_word(carried, object::z_speed, field_word(carrier, object::z_speed));
    field_byte(carried, object::animation_flags) |= 0x80;
}

void stop_object(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
}

// Fractions, ground and facing stay the object's own.
void copy_motion(uint16_t object, uint16_t source)
{
    for (uint16_t word : {object::x_speed, object::y_speed, object::z_speed, object::x, object::y, object::z})
        set_field_word(object, word, field_word(source, word));
}

// The order of arguments matters: first takes over other's ground. Active is set again because
// start_team_move left the follower without it. Move and animation are left to the caller.
void unlink_pair(uint16_t first, uint16_t other)
{
    for (uint16_t one : {other, first}) {
        field_byte(one, object::flags) |= object_flag::active;
        field_byte(one, player_field::timer) = 0;
        field_byte(one, player_field::air_attack_used) = 0;
        field_byte(one, player_field::stand_count) = 1;
        field_byte(one, player_field::link_state) = 0;
        field_byte(one, player_field::escape_presses) = 0;
        field_byte(one, player_field::pair_byte_37) = 0;
    }
    set_field_word(first, object::ground, field_word(other, object::ground));
    for (uint16_t one : {first, other})
        field_byte(one, object::shadow) = static_cast<uint8_t>(field_byte(one, object::kind) * 16);
}

void release_pair(uint16_t first, uint16_t other)
{
    for (uint16_t one : {first, other}) {
        field_byte(one, player_field::move) = 0;
        field_byte(one, object::animation) = 0x80;
    }
    unlink_pair(first, other);
}
