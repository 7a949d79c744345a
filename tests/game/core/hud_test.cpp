// The HUD: the credit count, the panels by the players' status, the lives
// and count digits, the vitality gauge and its steps, the gauge pictures,
// the continue digits and BCD conversion.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/hud.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"

namespace {
namespace hud_test {

using Bytes = std::vector<uint8_t>;
using namespace boot_data;

struct Hud : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        game_bench_load_tables();
        set_rom_bank(0x20);
        ram_byte(ram::hud_active) = 1;
    }
    // The tile code and attribute last written to a cell.
    static Bytes cell(uint16_t address)
    {
        std::vector<uint8_t> codes = writes_to(address);
        std::vector<uint8_t> attributes = writes_to(static_cast<uint16_t>(address - 0x2000));
        return {codes.empty() ? uint8_t(0xEE) : codes.back(), attributes.empty() ? uint8_t(0xEE) : attributes.back()};
    }
    // The four upper gauge tiles of player 0's gauge.
    static Bytes gauge_tops()
    {
        Bytes tops;
        for (int c = 0; c < 4; ++c) tops.push_back(cell(static_cast<uint16_t>(gauge_cell(0) + c))[0]);
        return tops;
    }
};

TEST_F(Hud, ByteToBcdOverflowsAbove99)
{
    struct Case { uint8_t value; uint16_t bcd; uint8_t overflow; };
    for (Case c : {Case{0, 0x00, 0}, Case{9, 0x09, 0}, Case{10, 0x10, 0}, Case{57, 0x57, 0}, Case{99, 0x99, 0},
                   Case{100, 0x00, 1}, Case{255, 0x27, 1}}) {
        RoutineResult r = byte_to_bcd(c.value);
        EXPECT_EQ(r.flag, c.overflow) << int(c.value);
        if (!c.overflow) {
            EXPECT_EQ(r.value, c.bcd) << int(c.value);
        }
    }
}

TEST_F(Hud, TheCreditCountShows99AtMostAndNotWithSeparateSlots)
{
    // Every player idle (status 0).
    for (uint16_t credits : {99, 100, 300}) {
        set_ram_word(ram::credits, credits);
        clear_recorded_writes();
        update_hud();
        EXPECT_EQ(cell(0x276D), (Bytes{0x09, 0})) << credits;
        EXPECT_EQ(cell(0x276E), (Bytes{0x09, 0})) << credits;
        EXPECT_EQ(cell(0x2766), (Bytes{0xE1, 0})) << "the credit label";
    }
    set_ram_word(ram::credits, 7);
    clear_recorded_writes();
    update_hud();
    EXPECT_EQ(cell(0x276D), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(0x276E), (Bytes{0x07, 0}));

    ram_byte(ram::separate_coin_slots) = 1;
    clear_recorded_writes();
    update_hud();
    EXPECT_TRUE(writes_to(0x276D).empty());
    EXPECT_TRUE(writes_to(0x2766).empty());

    ram_byte(ram::hud_active) = 0;
    clear_recorded_writes();
    update_hud();
    EXPECT_TRUE(recorded_writes.empty());
}

TEST_F(Hud, APlayingPlayersPanelShowsLivesGaugeAndPictures)
{
    // Player 1 (panel 1: attribute bits 4, column offset 32) plays with 1 life.
    ram_byte(status_byte(1)) = 2;
    set_ram_word(0x49D8, 1);
    ram_byte(0x49DA) = 40;
    set_ram_word(0x49DC, 0x0305);
    update_hud();
    // Lives 1 - 1 = 0: a blank tens digit and a 0, in the panel's colour.
    EXPECT_EQ(cell(lives_cell(1)), (Bytes{0x10, 0x04}));
    EXPECT_EQ(cell(lives_cell(1) + 64), (Bytes{0x10, 0x04}));
    EXPECT_EQ(cell(lives_cell(1) + 1), (Bytes{0x20, 0x05}));
    EXPECT_EQ(cell(lives_cell(1) + 65), (Bytes{0x30, 0x05}));
    // Gauge picture 1 + 6 = 7 and picture 0 at the panel's column.
    EXPECT_EQ(cell(gauge_picture_cell(7) + 32), (Bytes{0x57, (0x20 + 7) | 4}));
    EXPECT_EQ(cell(gauge_picture_cell(0) + 32), (Bytes{0x50, 0x24}));
    EXPECT_EQ(cell(0x2380 + 32), (Bytes{0x70, 0x34})) << "picture 0's second block";
    EXPECT_EQ(cell(0x2380 + 32 + 64), (Bytes{0x71, 0x34}));
    // The score: 305 with a blank thousands digit.
    EXPECT_EQ(cell(score_cell(1)), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(score_cell(1) + 1), (Bytes{0x03, 0}));
    EXPECT_EQ(cell(score_cell(1) + 3), (Bytes{0x05, 0}));
    // The gauge moved one step from 0 towards 32 and waits 2 frames.
    EXPECT_EQ(ram_bytes(0x4A07 + 2, 2), (Bytes{1, 2}));
}

TEST_F(Hud, ThePlayingPanelShowsTheLivesLeftBeyondThisOneUpTo99)
{
    // lives - 1, 99 once that is above 99; a lives word from 256 on shows
    // 254's 99 (where its low byte alone would have shown 0 for 257).
    struct Case {
        uint16_t lives;
        uint8_t tens, units;   // the upper tiles: 0x10 blank, 0x20 + digit
    };
    for (Case c : {Case{1, 0x10, 0x20}, Case{10, 0x10, 0x29}, Case{11, 0x21, 0x20}, Case{100, 0x29, 0x29},
                   Case{101, 0x29, 0x29}, Case{255, 0x29, 0x29}, Case{256, 0x29, 0x29}, Case{257, 0x29, 0x29},
                   Case{0x0105, 0x29, 0x29}}) {
        ram_byte(status_byte(0)) = 2;
        set_ram_word(0x49D0, c.lives);
        update_hud();
        EXPECT_EQ(cell(lives_cell(0))[0], c.tens) << c.lives;
        EXPECT_EQ(cell(lives_cell(0) + 1)[0], c.units) << c.lives;
    }
}

TEST_F(Hud, OtherStatusesShowTheirPictures)
{
    struct Case { uint8_t status; uint8_t picture; };
    for (Case c : {Case{0, 3}, Case{1, 5}, Case{3, 2}, Case{4, 4}, Case{5, 5}, Case{6, 3}}) {
        SetUp();
        ram_byte(status_byte(0)) = c.status;
        ram_byte(0x4A00) = 0x07;   // the continue count
        update_hud();
        EXPECT_EQ(cell(gauge_picture_cell(c.picture)), (Bytes{static_cast<uint8_t>(0x50 + c.picture),
                                                               static_cast<uint8_t>(0x20 + c.picture)}))
            << int(c.status);
        EXPECT_EQ(cell(gauge_picture_cell(10))[0], 0x5A);
        EXPECT_EQ(cell(gauge_picture_cell(1))[0], 0x51);
        bool counted = c.status == 3;
        EXPECT_EQ(cell(count_cell(0) + 1), counted ? (Bytes{0x27, 0x01}) : (Bytes{0xEE, 0xEE})) << int(c.status);
    }
}

TEST_F(Hud, TheVitalityGaugeFillsAndDrainsAStepEveryTwoPlayFrames)
{
    ram_byte(status_byte(0)) = 2;
    set_ram_word(0x49D0, 3);
    // Vitality 40 fills all 32 steps; vitality 1 shows one step.
    struct Case { uint8_t vitality; uint8_t steps; };
    for (Case c : {Case{40, 32}, Case{1, 1}, Case{20, 16}}) {
        ram_byte(0x49D2) = c.vitality;
        set_ram_bytes(0x4A02, {static_cast<uint8_t>(c.steps + 1), 0});   // one step away
        draw_vitality_gauge(0x729C);
        EXPECT_EQ(ram_byte(0x4A02), c.steps) << int(c.vitality);
    }
    // From 32 shown down to vitality 1 (one step): a step each two frames.
    ram_byte(0x49D2) = 1;
    set_ram_bytes(0x4A02, {32, 0});
    std::vector<uint8_t> shown;
    for (int frame = 0; frame < 6; ++frame) {
        update_hud();   // the main loop's pass
        shown.push_back(ram_byte(0x4A02));
        count_down_hud_timers();   // the next play frame
    }
    EXPECT_EQ(shown, (Bytes{31, 31, 30, 30, 29, 29}));
    // 29 shown: three full columns and level 5.
    EXPECT_EQ(gauge_tops(), (Bytes{0x85, 0x85, 0x85, 0x40 + 5}));
    set_ram_bytes(0x4A02, {11, 0});
    ram_byte(0x49D2) = 10;   // target 10 * 31 / 40 + 1 = 8
    update_hud();
    EXPECT_EQ(ram_byte(0x4A02), 10);
    EXPECT_EQ(gauge_tops(), (Bytes{0x85, 0x40 + 2, 0x8D, 0x8D}));
    EXPECT_EQ(cell(gauge_cell(0) + 64 + 1), (Bytes{0x48 + 2, 0xC0}));
}

TEST_F(Hud, TheGaugeStepsOnlyWhileItDiffersFromItsTargetAndEmptiesWithoutVitality)
{
    // Target: 0 without vitality, else vitality x 31 / 40 + 1. A step sets
    // the step timer to 2; a gauge at its target keeps the timer at 0 and
    // is drawn as it is.
    struct Case {
        uint8_t vitality, shown, shown_after, timer_after;
        Bytes tops;
    };
    for (Case c : {Case{0, 1, 0, 2, {0x8D, 0x8D, 0x8D, 0x8D}}, Case{1, 0, 1, 2, {0x40 + 1, 0x8D, 0x8D, 0x8D}},
                   Case{0, 0, 0, 0, {0x8D, 0x8D, 0x8D, 0x8D}}, Case{1, 1, 1, 0, {0x40 + 1, 0x8D, 0x8D, 0x8D}},
                   Case{20, 16, 16, 0, {0x85, 0x40 + 8, 0x8D, 0x8D}}, Case{21, 16, 17, 2, {0x85, 0x85, 0x40 + 1, 0x8D}}}) {
        ram_byte(0x49D2) = c.vitality;
        set_ram_bytes(0x4A02, {c.shown, 0});
        draw_vitality_gauge(0x729C);
        EXPECT_EQ(ram_bytes(0x4A02, 2), (Bytes{c.shown_after, c.timer_after})) << int(c.vitality) << " " << int(c.shown);
        EXPECT_EQ(gauge_tops(), c.tops) << int(c.vitality) << " " << int(c.shown);
    }
}

TEST_F(Hud, ContinueDigitsShowABlankTensBelowTen)
{
    ram_byte(ram::continue_digit) = 0x05;
    draw_continue_digits();
    EXPECT_EQ(cell(0x2213), (Bytes{0xC1, 0x21}));
    EXPECT_EQ(cell(0x2418), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(0x2418 + 64), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(0x2420), (Bytes{0xA5, 0x28}));
    EXPECT_EQ(cell(0x2420 + 64), (Bytes{0xB5, 0x28}));

    ram_byte(ram::continue_digit) = 0x20;
    draw_continue_digits();
    EXPECT_EQ(cell(0x2418), (Bytes{0xA2, 0x28}));
    EXPECT_EQ(cell(0x2420), (Bytes{0xA0, 0x28}));

    erase_continue_digits();
    EXPECT_EQ(cell(0x2215), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(0x2420 + 64), (Bytes{0x10, 0}));
    EXPECT_EQ(cell(0x2395), (Bytes{0xD2, 0x22})) << "the banner";
}

TEST_F(Hud, AGaugePictureWithBit15HasAttributeZero)
{
    draw_gauge_picture(0x8300 | 4);
    EXPECT_EQ(cell(gauge_picture_cell(4) + 96), (Bytes{0x54, 0}));
    EXPECT_EQ(cell(gauge_picture_cell(4) + 97), (Bytes{0x64, 0}));
}

}  // namespace hud_test
}  // namespace
