// The kind 0x91 walker: its entrance by the variant record's new variant
// (walk in, shout, fight, or leave), and action 0x1D's move by the
// distance to its target.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/kind_91_enemies.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

constexpr uint8_t bank = 0x18;
constexpr uint8_t setup_vitality = 5;

struct Kind91 : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        enemy_fixture::place_enemy_tables();
        place_banked(bank, 0x79D4, {0x91, 0x01, 0x78, 0x90, setup_vitality, 3});
        place_banked(bank, 0x7890, {0x90, 1, 8, 8, 8, 0, 0, 0});
        // Variant records 0-3: new variants 0x80, 0x83, 3, 0; facing 0x40;
        // behaviour 0x1234.
        place_banked(bank, 0x79DA, {0x80, 0x40, 0x12, 0x34, 0x83, 0x40, 0x12, 0x34,
                                    0x03, 0x40, 0x12, 0x34, 0x00, 0x40, 0x12, 0x34});
        place_standard_object_lists();
        game_bench_load_tables();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        fill_floor_map(0x00);
        set_rom_bank(bank);
        ram_byte(ram::rom_bank_shadow) = bank;
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 300}, {object::y, 120},
                                                        {object::vitality, 20}});
        board_write(board_address::enemy_player_count, 1);
        board_write_word(board_address::nearest_player, player);
    }
};

TEST_F(Kind91, EntranceFollowsTheNewVariant)
{
    const struct {
        uint8_t variant;
        bool walks_in;
        uint8_t vitality;
        bool fights;
    } cases[] = {{0, true, setup_vitality, true}, {1, true, 8, true}, {2, false, 8, true}, {3, false, setup_vitality, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x10},
                                                      {object::variant, c.variant}, {object::x, 100},
                                                      {object::y, 120}, {object::facing, 0x10}});
        kind_91_start(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 1);
        EXPECT_EQ(field_byte(enemy, object::flags), 4);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0xCF, 0x40);
        EXPECT_EQ(field_word(enemy, object::behaviour), 0x1234);
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::vitality), c.vitality);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        if (c.walks_in) {
            EXPECT_EQ(field_byte(enemy, object::kind), 0x97);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0x0100) << "below x 224";
            for (int frame = 0; frame < 127; ++frame) run_kind_91_main(enemy);
            EXPECT_EQ(field_byte(enemy, object::action), 4);
            run_kind_91_main(enemy);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0);
            EXPECT_EQ(field_byte(enemy, object::kind), 0x91);
        }
        EXPECT_EQ(field_byte(enemy, object::action), 1);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x92);
        field_byte(enemy, object::animation_flags) = 0x01;
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
        if (c.fights) {
            EXPECT_EQ(field_byte(enemy, object::state), 2);
            EXPECT_EQ(field_byte(enemy, object::variant), 0);
            continue;
        }
        EXPECT_EQ(field_byte(enemy, object::animation), 0x87);
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x93);
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), 0) << "freed when pose 0x93 ends";
    }
    // From x 224 on it walks in to the left.
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x10}, {object::x, 224},
                                                  {object::y, 120}});
    kind_91_start(enemy);
    run_kind_91_main(enemy);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0xFF00);
}

TEST_F(Kind91, HideAndMoveGoesAlongXFromADistanceOf64)
{
    const struct {
        uint16_t distance;
        uint8_t heading;
        uint16_t x_speed, y_speed;
        uint8_t timer;
    } cases[] = {{64, 0x80, 0xFE80, 0, 80}, {64, 0x00, 0x0180, 0, 80}, {63, 0x80, 0, 0xFF80, 32}, {63, 0x40, 0, 0x0080, 32}};
    for (const auto& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x10}, {object::state, 3},
                                                      {object::action, 0x1D}, {object::step, 1}, {object::x, 150},
                                                      {object::y, 120}, {object::heading, c.heading},
                                                      {object::animation_flags, 0x03}});
        set_field_word(enemy, enemy::distance_x, c.distance);
        kind_91_approach_step(enemy);
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, object::timer), c.timer);
        EXPECT_EQ(field_byte(enemy, object::step), 2);
    }
}

}  // namespace
