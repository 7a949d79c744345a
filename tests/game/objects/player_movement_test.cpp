// The players' movement limits (top edge, screen x limits, the floor map's
// three tries, the edge step), walking with the camera pushes, the floor
// ahead, carrying and the pair release.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// limit_player_to_map reaches this record through the pointer SetUp stores in
// current_player_record and leaves the player's vitality in its byte +2, which TheLimitsOfAStep
// reads back.
constexpr uint16_t status_record_1 = 0x49D0;

// Player 1 at x 200, y 184 (row 23, column 17 with the camera at 0/0);
// his partner is player 2.
struct PlayerMovement : testing::Test {
    uint16_t player = 0;
    uint16_t partner = 0;

    // The case loops call this again by hand, so it has to rebuild from nothing whatever a case
    // may have changed. The reset therefore comes first, and both objects are placed after it.
    void SetUp() override
    {
        game_bench_reset();
        // A cell of 0x00 is open floor at height 0 with no layer bits, so the map stops nobody
        // until a test writes a cell of its own.
        fill_floor_map(0x00);
        board_write_word(board_address::current_player_record, status_record_1);
        player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 184},
                                               {object::vitality, 30}});
        // The partner's speeds, 0x0123 and 0x0456, match none of the values the cases give the
        // player. A speed copied from the player, one cleared and one left alone can thus be told
        // apart.
        partner = place_object(player_slot(1), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 184},
                                                {object::x_speed, 0x0123}, {object::y_speed, 0x0456}});
    }

    // The pair needs both halves: link_state 0xFF marks the player as linked, and the partner word
    // says which object shares his speeds. SetUp leaves him unlinked, so a looping test calls this
    // after each SetUp.
    void link_partner()
    {
        set_object_fields(player, {{player_field::link_state, 0xFF}});
        set_field_word(player, player_field::partner, partner);
    }
};

TEST_F(PlayerMovement, TheLimitsOfAStep)
{
    struct Case {
        const char* name;
        uint16_t x, y;
        uint16_t x_speed, y_speed;
        uint8_t vitality, scene;
        uint16_t x_speed_after, y_speed_after, partner_y_speed_after;
    };
    // Speeds are signed 8.8 fixed point, the high byte being whole pixels. 0xF800 is -8, so y 160
    // becomes 152, the last value accepted; 0xF700 is -9 and gives 151, which is refused. The x
    // cases come in pairs one pixel apart on each side of a limit: 112 and 320, 336 on the right
    // in scene 4, and 90 and 358 for a player without vitality.
    const Case cases[] = {
        {"new y 152 keeps the y speed", 200, 160, 0, 0xF800, 30, 0, 0, 0xF800, 0x0456},
        {"new y 151 stops both partners", 200, 160, 0, 0xF700, 30, 0, 0, 0, 0},
        {"new x 112 keeps moving", 100, 184, 0x0C00, 0, 30, 0, 0x0C00, 0, 0x0456},
        {"new x 111 is stopped", 100, 184, 0x0B00, 0, 30, 0, 0, 0, 0x0456},
        {"new x 320 keeps moving", 300, 184, 0x1400, 0, 30, 0, 0x1400, 0, 0x0456},
        {"new x 321 is stopped", 300, 184, 0x1500, 0, 30, 0, 0, 0, 0x0456},
        {"scene 4: new x 336 keeps moving", 300, 184, 0x2400, 0, 30, 4, 0x2400, 0, 0x0456},
        {"scene 4: new x 337 is stopped", 300, 184, 0x2500, 0, 30, 4, 0, 0, 0x0456},
        {"no vitality: new x 90", 100, 184, 0xF600, 0, 0, 0, 0xF600, 0, 0x0456},
        {"no vitality: new x 89", 100, 184, 0xF500, 0, 0, 0, 0, 0, 0x0456},
        {"no vitality: new x 358", 300, 184, 0x3A00, 0, 0, 0, 0x3A00, 0, 0x0456},
        {"no vitality: new x 359", 300, 184, 0x3B00, 0, 0, 0, 0, 0, 0x0456},
    };
    for (const Case& c : cases) {
        SetUp();
        link_partner();
        set_object_fields(player, {{object::x, c.x}, {object::y, c.y}, {object::x_speed, c.x_speed},
                                   {object::y_speed, c.y_speed}, {object::vitality, c.vitality}});
        ram_byte(ram::scene_number) = c.scene;
        limit_player_to_map(player);
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed_after) << c.name;
        EXPECT_EQ(field_word(player, object::y_speed), c.y_speed_after) << c.name;
        // The partner's y speed is cleared at the top edge but not copied from the player: in the
        // x cases the player's y speed is 0 and the partner still has 0x0456.
        EXPECT_EQ(field_word(partner, object::y_speed), c.partner_y_speed_after) << c.name;
        // The accepted floor: the partner takes the player's x speed.
        EXPECT_EQ(field_word(partner, object::x_speed), c.x_speed_after) << c.name;
        EXPECT_EQ(ram_byte(status_record_1 + 2), c.vitality) << c.name;
    }
}

TEST_F(PlayerMovement, TheFloorMapsThreeTries)
{
    // From row 23, column 17: x + 8 reaches column 18, y + 8 row 22.
    struct Case {
        const char* name;
        uint8_t both, x_only, y_only;   // the cells ahead
        uint16_t x_speed_after, y_speed_after;
        uint16_t ground;
        uint8_t layer;
    };
    // A cell's low four bits are the floor height in units of 8 pixels, bits 4 and 5 the layer,
    // and bit 7 a wall. 0x12 is thus ground 16 with layer 0x10, and 0x23 ground 24 with layer
    // 0x20. The order of tries is both speeds, x alone, then y alone, and the first accepted cell
    // supplies ground and layer.
    const Case cases[] = {
        {"both speeds accepted", 0x12, 0x80, 0x80, 0x0800, 0x0800, 16, 0x10},
        {"a wall ahead, the x step accepted", 0x80, 0x23, 0x80, 0x0800, 0, 24, 0x20},
        {"only the y step accepted", 0x80, 0x80, 0x31, 0, 0x0800, 8, 0x30},
        {"a floor too high, then nothing", 0x05, 0x06, 0x80, 0, 0, 0x55, 0x00},
    };
    for (const Case& c : cases) {
        SetUp();
        link_partner();
        ram_byte(floor_cell_address(22, 18)) = c.both;
        ram_byte(floor_cell_address(23, 18)) = c.x_only;
        ram_byte(floor_cell_address(22, 17)) = c.y_only;
        // With z at 32 a floor of 0x05, 40 pixels high, is too high to step onto, while 0x23 at 24
        // is not. Ground 0x55 is no multiple of 8, so finding it afterwards proves that no cell
        // was accepted.
        set_object_fields(player, {{object::x_speed, 0x0800}, {object::y_speed, 0x0800}, {object::z, 32},
                                   {object::ground, 0x55}, {object::facing, 0x40}});
        limit_player_to_map(player);
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed_after) << c.name;
        EXPECT_EQ(field_word(player, object::y_speed), c.y_speed_after) << c.name;
        EXPECT_EQ(field_word(partner, object::x_speed), c.x_speed_after) << c.name;
        // A refused y step clears the partner's y speed too. An accepted one leaves him his own
        // 0x0456 instead of the player's 0x0800, unlike the x speed, which he shares either way.
        EXPECT_EQ(field_word(partner, object::y_speed), c.y_speed_after == 0 ? 0 : 0x0456) << c.name;
        EXPECT_EQ(field_word(player, object::ground), c.ground) << c.name;
        // The layer goes into bits 4 and 5 of the facing byte, beside the facing bit 0x40, which
        // has to survive the write.
        EXPECT_EQ(field_byte(player, object::facing), 0x40 | c.layer) << c.name;
    }
}

TEST_F(PlayerMovement, TheEdgeStep)
{
    struct Case {
        const char* name;
        uint16_t x, z;
        uint16_t x_speed;
        uint8_t vitality;
        uint8_t cell;
        uint16_t allowed;
        uint8_t blocked;
        uint16_t ground;
    };
    // Unlike limit_player_to_map, a blocked edge step clears both speeds at once. The returned
    // value is a separate answer from the flag: in these cases it is 0 just where the step is
    // blocked and the player has no vitality. The wider limits need z above 0 here: x 100 - 8 = 92
    // lies inside 90..358 but is refused at z 0.
    const Case cases[] = {
        {"inside, on the floor", 200, 16, 0x0800, 30, 0x22, 1, 0, 16},
        {"new x 111", 119, 16, 0xF800, 30, 0x00, 1, 1, 0x77},
        {"new x 321", 313, 16, 0x0800, 30, 0x00, 1, 1, 0x77},
        {"no vitality on the ground keeps 112..320", 100, 0, 0xF800, 0, 0x00, 0, 1, 0x77},
        {"no vitality in the air reaches 90", 98, 16, 0xF800, 0, 0x00, 1, 0, 0},
        {"a wall", 200, 16, 0x0800, 30, 0x80, 1, 1, 0x77},
        {"a floor above z", 200, 16, 0x0800, 0, 0x03, 0, 1, 0x77},
    };
    for (const Case& c : cases) {
        SetUp();
        // The column the step leads to, with the map starting at x 64: (200 + 8 - 64) / 8 = 18.
        // The signed cast matters for steps to the left, since 0xF800 has to count as -8 and not
        // as 248.
        uint16_t column = static_cast<uint16_t>((c.x + static_cast<int16_t>(c.x_speed) / 256 - 64) / 8);
        ram_byte(floor_cell_address(23, column)) = c.cell;
        // Ground 0x77 is a marker that stays when the step is blocked. The y speed of one pixel is
        // there to show that a block caused by x clears y as well.
        set_object_fields(player, {{object::x, c.x}, {object::z, c.z}, {object::x_speed, c.x_speed},
                                   {object::y_speed, 0x0100}, {object::vitality, c.vitality}, {object::ground, 0x77}});
        RoutineResult step = player_edge_step(player);
        EXPECT_EQ(step.value, c.allowed) << c.name;
        EXPECT_EQ(step.flag, c.blocked) << c.name;
        EXPECT_EQ(field_word(player, object::ground), c.ground) << c.name;
        EXPECT_EQ(field_word(player, object::x_speed), c.blocked ? 0 : c.x_speed) << c.name;
        EXPECT_EQ(field_word(player, object::y_speed), c.blocked ? 0 : 0x0100) << c.name;
    }
    // The limits in use (the last case): 90 and 358 in the air without
    // vitality.
    EXPECT_EQ(ram_word(ram::player_x_limit), 90);
    EXPECT_EQ(ram_word(ram::edge_right_limit), 358);
}

// player_walk_velocities, bank 0x1C at 0x7F21: record 1 (left) x -2, y 0;
// record 2 (right) x +2, y 0; record 4 (up) x 0, y -1; record 8 (down)
// x 0, y +1.
struct Walking : PlayerMovement {
    void SetUp() override
    {
        PlayerMovement::SetUp();
        // Each record is four bytes, the x speed and then the y speed, high byte first, and the
        // direction bits are the index. Left is therefore at 0x7F21 + 4, where 0xFE, 0x00 reads as
        // -2 pixels. The records go in after the base SetUp's reset and before the tables are
        // loaded.
        place_banked(0x1C, 0x7F21 + 4 * 1, {0xFE, 0x00, 0x00, 0x00});
        place_banked(0x1C, 0x7F21 + 4 * 2, {0x02, 0x00, 0x00, 0x00});
        place_banked(0x1C, 0x7F21 + 4 * 4, {0x00, 0x00, 0xFF, 0x00});
        place_banked(0x1C, 0x7F21 + 4 * 8, {0x00, 0x00, 0x01, 0x00});
        game_bench_load_tables();
        select_rom_bank(0x1C);
        // stage_parameters: w0 100, w1 200, w2 220, w3 90.
        for (uint16_t i = 0; i < 4; ++i)
            board_write_word(static_cast<uint16_t>(board_address::stage_parameters + 2 * i),
                             std::vector<uint16_t>{100, 200, 220, 90}[i]);
        // Here the partner stands clear of the limits that hold a push back, so a push depends on
        // the player alone until a test moves the partner.
        set_object_fields(partner, {{object::x, 200}, {object::y, 150}});
    }
};

TEST_F(Walking, TheXPushAtTheRightEdge)
{
    struct Case {
        uint16_t x, other_x;
        uint16_t push;
    };
    // A push to the right needs the player beyond 256 and the other player beyond 152. Each
    // refused case misses one of the two conditions by a single pixel.
    const Case cases[] = {{257, 153, 0x0200}, {257, 152, 0}, {256, 300, 0}};
    for (const Case& c : cases) {
        SetUp();
        set_object_fields(player, {{object::x, c.x}});
        set_object_fields(partner, {{object::x, c.other_x}});
        walk_by_input(player, 0x0200);
        EXPECT_EQ(ram_word(ram::camera_push_x), c.push) << c.x << " " << c.other_x;
        // The push and the walk are independent: the player keeps his full speed even when the
        // camera may not follow.
        EXPECT_EQ(field_word(player, object::x_speed), 0x0200);
    }
    // Facing left: below 192 unless someone is at 280 or more; a player
    // gone (flags 0) does not count.
    SetUp();
    set_object_fields(player, {{object::x, 191}});
    // At 280 this partner would hold the push back if he counted, so the push of -2 below proves
    // that his flags are looked at.
    set_object_fields(partner, {{object::x, 280}, {object::flags, 0}});
    walk_by_input(player, 0x0100);
    EXPECT_EQ(ram_word(ram::camera_push_x), 0xFE00);
    EXPECT_EQ(field_byte(player, object::facing), 0x40);
}

TEST_F(Walking, AStillXSpeedKeepsSpeedAndFacingAndTheYPushStaysInTheScenesLimits)
{
    // The record for up has x speed 0, which leaves the old 0x0180 and the facing as they were
    // instead of clearing them. The y speed is taken from the record.
    set_object_fields(player, {{object::x_speed, 0x0180}, {object::facing, 0x40}, {object::y, 150}});
    walk_by_input(player, 0x0400);
    EXPECT_EQ(field_word(player, object::x_speed), 0x0180);
    EXPECT_EQ(field_byte(player, object::facing), 0x40);
    EXPECT_EQ(field_word(player, object::y_speed), 0xFF00);
    EXPECT_EQ(ram_word(ram::camera_push_y), 0xFF00);

    struct Case {
        uint16_t input, y, other_y;
        uint16_t push_y;
    };
    // Up needs the player below 200 and the other below 220; down needs the player above 100 and
    // the other above 90. The limits themselves do not push, hence the pairs 199/200 and 101/100.
    const Case cases[] = {
        {0x0400, 199, 219, 0xFF00},  // up: below w1 and nobody at w2
        {0x0400, 200, 150, 0},       // up: at w1
        {0x0400, 150, 220, 0},       // up: someone at w2
        {0x0800, 101, 91, 0x0100},   // down: above w0 and nobody at w3
        {0x0800, 100, 150, 0},       // down: at w0
        {0x0800, 150, 90, 0},        // down: someone at w3
        {0x0000, 150, 150, 0},       // no y speed
    };
    for (const Case& c : cases) {
        SetUp();
        set_object_fields(player, {{object::y, c.y}});
        set_object_fields(partner, {{object::y, c.other_y}});
        walk_by_input(player, c.input);
        EXPECT_EQ(ram_word(ram::camera_push_y), c.push_y) << std::hex << c.input << " " << std::dec << c.y;
    }
}

TEST_F(PlayerMovement, TheFloorAheadAndAgainstZ)
{
    set_object_fields(player, {{object::x_speed, 0x0800}, {object::z, 24}});
    ram_byte(floor_cell_address(23, 18)) = 0x35;
    RoutineResult ahead = floor_height_ahead(player);
    EXPECT_EQ(ahead.value, 40);
    EXPECT_EQ(ahead.flag, 0);
    // For a wall the value is no height but the low byte of the cell's address, so a caller has to
    // test the flag before using it. The earlier 0x35 gave 5 x 8 = 40 with flag 0 although z is
    // 24: this routine reports a floor and does not judge it.
    ram_byte(floor_cell_address(23, 18)) = 0xFF;
    ahead = floor_height_ahead(player);
    EXPECT_EQ(ahead.value, floor_cell_address(23, 18) & 0xFF);
    EXPECT_EQ(ahead.flag, 1);

    struct Case {
        uint16_t cell_word;
        uint16_t height, difference;
        uint8_t below;
    };
    // The cell is the high byte of the word. 0x12 means height 2 x 8 = 16, and 16 - 24 = -8, which
    // is 0xFFF8 with the flag set. An equal height gives 0 and leaves the flag clear.
    const Case cases[] = {{0x2300, 24, 0, 0}, {0x1200, 16, 0xFFF8, 1}, {0x0400, 32, 8, 0}};
    for (const Case& c : cases) {
        RoutineResult against = floor_height_against_z(player, c.cell_word);
        EXPECT_EQ(against.value, c.height);
        EXPECT_EQ(against.second, c.difference);
        EXPECT_EQ(against.flag, c.below);
        EXPECT_EQ(ram_byte(ram::map_cell_layer), (c.cell_word >> 8) & 0x30);
    }
}

TEST_F(PlayerMovement, CarryingFollowsTheCarrier)
{
    // Two signed bytes per character at 0x7000 in the bank window: kind 1
    // carries 10 ahead and 40 up.
    place_banked(0x1C, 0x7002, {10, 40});
    select_rom_bank(0x1C);
    uint16_t carried = place_object(enemy_slot(0), {{object::flags, 0xC0}});
    set_object_fields(player, {{object::kind, 1}, {object::z, 8}, {object::x_fraction, 0x11}, {object::y_fraction, 0x22},
                               {object::z_fraction, 0x33}, {object::x_speed, 0x0100}, {object::y_speed, 0x0200},
                               {object::z_speed, 0x0300}, {object::facing, 0x40}});
    // The 10 ahead is mirrored by the facing: 0x40 is left, so x is 200 - 10 = 190. The height
    // adds to the carrier's z, 8 + 40 = 48, and y ends 2 less than his. Fractions and the y and z
    // speeds are copied, but the x speed becomes 0.
    place_at_carry_offsets(carried, 0x7000, player);
    EXPECT_EQ(field_word(carried, object::x), 190);
    EXPECT_EQ(field_word(carried, object::y), 182);
    EXPECT_EQ(field_word(carried, object::z), 48);
    EXPECT_EQ(field_byte(carried, object::x_fraction), 0x11);
    EXPECT_EQ(field_byte(carried, object::y_fraction), 0x22);
    EXPECT_EQ(field_byte(carried, object::z_fraction), 0x33);
    EXPECT_EQ(field_word(carried, object::x_speed), 0);
    EXPECT_EQ(field_word(carried, object::y_speed), 0x0200);
    EXPECT_EQ(field_word(carried, object::z_speed), 0x0300);
    EXPECT_EQ(field_byte(carried, object::animation_flags), 0x80);

    // The height is a signed byte, so 0xF0 is -16 and z becomes 8 - 16 = -8. It is stored as
    // 0xFFF8, not held at 0.
    follow_carrier(carried, player, 0xF0);   // 16 down
    EXPECT_EQ(field_word(carried, object::z), 0xFFF8);
}

TEST_F(PlayerMovement, ReleasingAPair)
{
    // The two start with different moves, grounds and flags, so that the common state after the
    // release cannot be left over from before.
    set_object_fields(player, {{object::flags, 0x04}, {object::kind, 2}, {player_field::move, 50},
                               {player_field::link_state, 0xFF}, {player_field::escape_presses, 0xFF},
                               {player_field::timer, 0x33}, {player_field::air_attack_used, 1},
                               {player_field::pair_byte_37, 5}, {object::ground, 8}});
    set_object_fields(partner, {{object::flags, 0x80}, {object::kind, 3}, {player_field::move, 57}, {object::ground, 24}});
    release_pair(player, partner);
    for (uint16_t one : {player, partner}) {
        EXPECT_EQ(field_byte(one, player_field::move), 0);
        EXPECT_EQ(field_byte(one, object::animation), 0x80);
        EXPECT_EQ(field_byte(one, player_field::stand_count), 1);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0);
        EXPECT_EQ(field_byte(one, player_field::escape_presses), 0);
        EXPECT_EQ(field_byte(one, player_field::timer), 0);
        EXPECT_EQ(field_byte(one, player_field::pair_byte_37), 0);
    }
    // Bit 7 is added and the bit already there stays: 0x04 becomes 0x84. The player also ends on
    // his partner's ground, 24. Each shadow is 16 times the kind, 2 giving 0x20 and 3 giving 0x30.
    EXPECT_EQ(field_byte(player, object::flags), 0x84);
    EXPECT_EQ(field_word(player, object::ground), 24);
    EXPECT_EQ(field_byte(player, object::shadow), 0x20);
    EXPECT_EQ(field_byte(partner, object::shadow), 0x30);
}

}  // namespace
