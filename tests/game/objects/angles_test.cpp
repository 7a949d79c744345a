// Directions between objects through the arctangent table, and velocities
// from an angle through the quarter-wave sine tables (synthetic tables).
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/angles.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// arctangents[i] = i + 1, sines[i] = 3 i + 16, sines_20[i] = 2 i + 1.
struct Angles : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        std::vector<uint8_t> arctangent_bytes, sine_bytes, sine_20_bytes;
        // Each table needs 65 entries because index 64 is reached too, by an exact diagonal and by
        // angle 0x40. The largest value, 3 x 64 + 16 = 208, still fits a byte.
        for (int i = 0; i <= 64; ++i) {
            arctangent_bytes.push_back(static_cast<uint8_t>(i + 1));
            sine_bytes.push_back(static_cast<uint8_t>(3 * i + 16));
            sine_20_bytes.push_back(static_cast<uint8_t>(2 * i + 1));
        }
        // The tables lie back to back, 0x41 bytes each: 0xF061 + 0x41 = 0xF0A2, and 0xF0A2 + 0x41
        // = 0xF0E3. A longer one would overlap the next.
        place_fixed_bytes(0xF0E3, arctangent_bytes);
        place_fixed_bytes(0xF061, sine_bytes);
        place_fixed_bytes(0xF0A2, sine_20_bytes);
        game_bench_load_tables();
    }

    // Returns the high byte of the result, an angle in 256ths of a turn with 0 toward +x and 0x40
    // toward +y. The source sits at 0x1000, so offsets down to -0x1000 do not wrap.
    static uint8_t angle_between(int dx, int dy)
    {
        uint16_t from = place_object(enemy_slot(0), {{object::x, 0x1000}, {object::y, 0x1000}});
        uint16_t to = place_object(player_slot(0), {{object::x, static_cast<uint32_t>(0x1000 + dx)},
                                                    {object::y, static_cast<uint32_t>(0x1000 + dy)}});
        uint16_t result = direction_to_object(from, to);
        EXPECT_EQ(result & 0xFF, 0);
        return static_cast<uint8_t>(result >> 8);
    }
};

TEST_F(Angles, DirectionsByQuadrant)
{
    struct Case {
        int dx, dy;
        uint8_t angle;
    };
    // The smaller distance x 64 over the larger is the table index, and a larger dy takes the
    // entry back from 0x40. Equal distances count as dx being larger: index 64 gives 65, where the
    // other way would give 0x40 - 65 = 0xFF.
    const Case cases[] = {
        {300, 100, 22},               // arctangents[21]
        {100, 300, 0x40 - 22},
        {-300, 100, 0x80 - 22},
        {-300, -100, 0x80 + 22},
        {300, -100, 0x100 - 22},
        {1000, 1000, 65},             // reduced before the division: as (10, 10)
        {10, 10, 65},
        {200, 100, 33},               // no halving: 100 x 64 / 200
        {0x400, 0x3000, 0x40 - 6},    // 0x3000 halved 6 times to 0xC0: 0x400 / 0xC0 = 5
        {0x1000, 0x7000, 0x40 - 10},  // halved 8 times to 0x70: (0x1000 >> 2) / 0x70 = 9
        {0, 0, 1},                    // the same place: arctangents[0]
        {0, 50, 0x40 - 1},
        {0, -50, 0xC0 + 1},
        {-50, 0, 0x80 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(angle_between(c.dx, c.dy), c.angle);
    }
}

TEST_F(Angles, TheOffsetFormAndTheWorkBytes)
{
    uint16_t from = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 100}});
    uint16_t to = place_object(player_slot(0), {{object::x, 400}, {object::y, 200}});
    // The low byte 0x9C is a signed x offset of -100, so dx falls from 300 to 200 while dy stays
    // 100. It comes back unchanged, and the angle 33 = 0x21 replaces the high byte 0x77.
    EXPECT_EQ(direction_to_object_offset(from, to, 0x779C), 0x219C);   // toward (300, 200): 100 x 64 / 200

    set_object_fields(to, {{object::x, static_cast<uint32_t>(100 - 300)}, {object::y, 0}});
    direction_to_object(from, to);
    // The work words hold the full distances without sign, 300 for a dx of -300, not the halved
    // values. Bit 7 of the sign bytes keeps the direction.
    EXPECT_EQ(ram_word(ram::direction_dx), 300);
    EXPECT_EQ(ram_word(ram::direction_dy), 100);
    EXPECT_EQ(ram_byte(ram::direction_dx_sign) & 0x80, 0x80);
    EXPECT_EQ(ram_byte(ram::direction_dy_sign) & 0x80, 0x80);
}

TEST_F(Angles, SinesBySpeedAndQuarter)
{
    struct Case {
        uint16_t angle_speed;
        uint16_t value;
    };
    // The high byte is the angle and the low byte the speed: the result is sine x speed / 16, with
    // speed 0 counting as 256. For 0x5020, 0x80 - 0x50 = 48 picks 160, and 160 x 0x20 / 16 = 320.
    const Case cases[] = {
        {0x1000, 64 * 16},                         // speed 0: full scale
        {0x1080, 64 * 8},                          // 0x80: half
        {0x1020, 64 * 2},
        {0x4020, 208 * 2},                         // sines[64]
        {0x5020, 160 * 2},                         // mirrored: sines[48]
        {0x8020, static_cast<uint16_t>(-16 * 2)},  // signed: -sines[0]
        {0x9020, static_cast<uint16_t>(-64 * 2)},
        {0xC000, static_cast<uint16_t>(-208 * 16)},
        {0xFF00, static_cast<uint16_t>(-19 * 16)}, // 0x3F mirrored: sines[1]
    };
    for (const Case& c : cases) EXPECT_EQ(scaled_sine(sines, c.angle_speed), c.value) << std::hex << c.angle_speed;
    // The low byte 0xFF has no effect here, as the factor stays 16.
    EXPECT_EQ(sine_20(sines_20, 0x30FF), 97 * 16);
    EXPECT_EQ(sine_20(sines_20, 0xB000), static_cast<uint16_t>(-97 * 16));
}

TEST_F(Angles, VelocitiesFromAnAngle)
{
    uint16_t thing = place_object(list_1_slot(0), {});
    // The y speed is the sine of the angle and the x speed the sine a quarter turn on: 0x40 + 0x40
    // = 0x80 gives -sines[0].
    set_velocity_from_angle(thing, 0x4020);
    EXPECT_EQ(field_word(thing, object::y_speed), 208 * 2);
    EXPECT_EQ(field_word(thing, object::x_speed), static_cast<uint16_t>(-16 * 2));
    set_velocity_from_angle_20(thing, 0x3012);
    EXPECT_EQ(field_word(thing, object::y_speed), 97 * 16);   // sines_20[48]
    EXPECT_EQ(field_word(thing, object::x_speed), 33 * 16);   // angle 0x70: sines_20[16]
}

}  // namespace
