// The boss hurt gauge: five pieces, each used up switching the boss's
// colour program to the next word of its row, on a stand-in row whose
// programs each start at their own ROM address.
#include <gtest/gtest.h>

#include "game/bosses/boss_fields.h"
#include "game/bosses/hurt_gauge.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {

using boss_fixture::boss_record;
constexpr uint16_t first_slot = board_address::palette_slots;
constexpr uint8_t row = 2;
constexpr uint8_t piece = 30;   // A

// Row 2 of hurt_effect_rows at 0xF400 holds programs 0x10-0x14; program
// 0x10 + n starts at bank-0x2E 0x6100 + 0x10 n. Request kinds 2 (start a
// program) and 8 (run a program again in a given slot) reach their
// handlers.
void place_gauge_data()
{
    place_fixed(0xBADA + 2 * 2, {0xBB, 0x1F});
    place_fixed(0xBADA + 2 * 8, {0xBB, 0x12});
    place_fixed(0xE526 + 2 * row, {0xF4, 0x00});
    place_fixed(0xF400, {0x00, 0x10, 0x00, 0x11, 0x00, 0x12, 0x00, 0x13, 0x00, 0x14});
    for (uint8_t n = 0; n <= 4; ++n) {
        uint16_t program = static_cast<uint16_t>(0x6100 + 0x10 * n);
        place_banked(0x2E, static_cast<uint16_t>(0x6000 + 2 * (0x10 + n)),
                     {static_cast<uint8_t>(program >> 8), static_cast<uint8_t>(program)});
        place_banked(0x2E, program, {0x80, 0x00, 0x00, 0x01});
    }
}

// The program word n that a slot runs (its pointer is 4 bytes into it).
uint16_t running_program(uint16_t slot)
{
    return board_read_word(static_cast<uint16_t>(slot + 2));
}

uint16_t program_of_word(uint8_t n)
{
    return static_cast<uint16_t>(0x6104 + 0x10 * n);
}

struct HurtGauge : testing::Test {
    void SetUp() override { boss_fixture::reset_boss_bench(place_gauge_data); }

    static void frame(uint8_t vitality)
    {
        field_byte(boss_record, object::vitality) = vitality;
        clear_recorded_writes();
        update_hurt_gauge(boss_record, static_cast<uint16_t>(piece << 8 | row));
    }
    static bool palette_untouched() { return writes_between(0x3C00, 0x3DFF).empty(); }
};

TEST_F(HurtGauge, LosesOnePieceForEachThirtyVitalityAndTheLastAtZero)
{
    frame(200);   // the gauge starts: 5 pieces, row word 0 in a new slot
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 5);
    EXPECT_EQ(field_byte(boss_record, boss::gauge_start_vitality), 200);
    EXPECT_EQ(field_word(boss_record, boss::gauge_slot), first_slot);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 2);
    EXPECT_EQ(running_program(first_slot), program_of_word(0));

    frame(200);   // t = 150: the count runs to 5, nothing changes
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 5);

    frame(170);   // t = 120 = 4 x 30: four pieces, word 4 in the same slot
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 4);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 8);
    EXPECT_EQ(running_program(first_slot), program_of_word(4));
    EXPECT_EQ(board_read(first_slot + 8), 0);   // no second slot

    frame(100);   // t = 50: two pieces, word 2 only (word 3 is skipped)
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 2);
    EXPECT_EQ(running_program(first_slot), program_of_word(2));
    EXPECT_EQ(board_read(first_slot + 8), 0);

    frame(49);    // t wraps to 255: nothing changes
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 2);

    frame(120);   // vitality back up (t = 70 needs 3): pieces never grow back
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 2);

    frame(0);     // beaten: no pieces, word 0
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 0);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 8);
    EXPECT_EQ(running_program(first_slot), program_of_word(0));

    frame(0);     // a gauge at 0 pieces does nothing more
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(ram_bytes(ram::gauge_argument, 2), (std::vector<uint8_t>{piece, row}));
}

TEST_F(HurtGauge, ABossBeatenBeforeItsFirstFrameNeverStartsAGauge)
{
    frame(0);
    frame(0);
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(field_word(boss_record, boss::gauge_slot), 0);
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 0);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 0);
}

TEST_F(HurtGauge, AStartWithEverySlotBusyIsTriedAgainWithTheNewVitality)
{
    for (uint16_t slot = 0; slot < 64; ++slot) board_write(static_cast<uint16_t>(first_slot + 8 * slot), 1);
    frame(200);
    EXPECT_EQ(field_word(boss_record, boss::gauge_slot), 0);
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 5);

    board_write(first_slot + 8 * 5, 0);
    frame(150);   // starts again, now from 150
    EXPECT_EQ(field_word(boss_record, boss::gauge_slot), first_slot + 8 * 5);
    EXPECT_EQ(field_byte(boss_record, boss::gauge_start_vitality), 150);
    frame(120);   // 30 below 150: four pieces
    EXPECT_EQ(field_byte(boss_record, boss::gauge_pieces), 4);
}

}  // namespace
