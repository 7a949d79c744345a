// The lumberjack: the entrance walk and hop, and the chop whose pause
// follows every other swing and plays once per entry of the players' table.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/lumberjack.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace bank_18_fixture;

// Calls the lumberjack's chop and entrance code one frame at a time and checks its record after
// each call. SetUp places the setup, box and pause data between the start and the finish of the
// bench, and keeps the player record the finish returns. The tests run no animation or movement
// themselves, so they write the animation flags, the height and the fall speed by hand to bring
// about the mark, the end of a pose and the landing. State and step live in the record, so each
// call continues from the last.
struct Lumberjack : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        start_bank_18_bench();
        // The third and fourth bytes are the address 0x7B0E, one of the two boxes below. Each box
        // starts with the low byte of its own address, so the damage field tells which box is in
        // use: 0x0E or 0x16.
        place_banked(bank, 0x7BF2, {0x40, 0x01, 0x7B, 0x0E, 9, 2});
        for (uint16_t box : {uint16_t{0x7B0E}, uint16_t{0x7B16}})
            place_banked(bank, box, {static_cast<uint8_t>(box), 1, 8, 8, 8, 0, 0, 0});
        // Pause loops by players: the first byte is never read; 4 players: 0.
        place_banked(bank, 0x7C0C, {0xEE, 1, 2, 3, 0});
        player = finish_bank_18_bench();
    }

    static uint16_t chopping()
    {
        // Step and swing count are left out because the test needs both to start at 0: the first
        // swing lowers the count from 0 to 0xFF.
        return place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x2F}, {object::state, 3},
                                            {object::action, 0x22}, {object::x, 150}, {object::y, 120},
                                            {object::heading, 0x00}});
    }

    static void chop_frame(uint16_t lumberjack, uint8_t animation_flags)
    {
        // Bit 0x02 stands for the swing's mark and bit 0x01 for the end of the animation.
        field_byte(lumberjack, object::animation_flags) = animation_flags;
        action_22_entry(lumberjack, field_byte(lumberjack, object::step));
    }

};

TEST_F(Lumberjack, ChopsAlternateBetweenAPauseAndAnEndAtOnce)
{
    struct Case {
        uint8_t players;
        int pause_loops;
    };
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{4, 256}}) {
        SCOPED_TRACE(c.players);
        ram_byte(ram::players) = c.players;
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t lumberjack = chopping();
        chop_frame(lumberjack, 0);
        EXPECT_EQ(field_byte(lumberjack, object::animation), 0x90);
        EXPECT_EQ(field_byte(lumberjack, object::step), 1);
        chop_frame(lumberjack, 0);
        EXPECT_EQ(field_byte(lumberjack, object::step), 1) << "waits for the mark";
        chop_frame(lumberjack, 0x02);
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x6A, 0x00, 0x6A, 0x00}));
        EXPECT_EQ(field_byte(lumberjack, object::damage), 0x16);
        EXPECT_EQ(field_byte(lumberjack, lumberjack::swing_count), 0xFF);
        EXPECT_EQ(field_byte(lumberjack, object::step), 4) << "0xFF is odd: the pause";
        // One call goes from step 4 to step 6: it puts the resting box back and starts the first
        // pause loop.
        chop_frame(lumberjack, 0x01);
        EXPECT_EQ(field_byte(lumberjack, object::damage), 0x0E);
        EXPECT_EQ(field_byte(lumberjack, object::animation), 0x86) << "the pause starts in the same frame";
        EXPECT_EQ(field_byte(lumberjack, object::step), 6);
        // The first loop is already running, so this plays all but the last: none for one player,
        // 255 for four. Each loop takes a frame without the end flag and one with it.
        for (int loop = 1; loop < c.pause_loops; ++loop) {
            chop_frame(lumberjack, 0);
            chop_frame(lumberjack, 0x01);
            ASSERT_EQ(field_byte(lumberjack, object::state), 3) << "loop " << loop;
        }
        chop_frame(lumberjack, 0);
        EXPECT_EQ(field_byte(lumberjack, object::state), 3);
        chop_frame(lumberjack, 0x01);
        EXPECT_EQ(field_byte(lumberjack, object::state), 2);
        // The second chop (0xFE) ends with its pose.
        field_byte(lumberjack, object::state) = 3;
        // The same record is used again so that the swing count carries on from 0xFF to 0xFE,
        // which is even and skips the pause.
        field_byte(lumberjack, object::step) = 0;
        chop_frame(lumberjack, 0);
        // Mark and end arrive together, yet only the mark is acted on; the pose ends on the next
        // call.
        chop_frame(lumberjack, 0x03);
        EXPECT_EQ(field_byte(lumberjack, lumberjack::swing_count), 0xFE);
        EXPECT_EQ(field_byte(lumberjack, object::step), 2);
        chop_frame(lumberjack, 0x01);
        EXPECT_EQ(field_byte(lumberjack, object::damage), 0x0E);
        EXPECT_EQ(field_byte(lumberjack, object::state), 2);
        EXPECT_EQ(field_byte(lumberjack, object::animation), 0x90);
    }
}

TEST_F(Lumberjack, WalksInHopsAndLandsOnTheFloor)
{
    uint16_t lumberjack = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x2F}, {object::variant, 1},
                                                      {object::x, 150}, {object::y, 120}});
    enemy_2f_entry(lumberjack, 0);
    EXPECT_EQ(field_byte(lumberjack, object::flags), 0x80);
    EXPECT_EQ(field_byte(lumberjack, object::facing) & 0x30, 0x20);
    EXPECT_EQ(field_word(lumberjack, object::behaviour), 0x7B36);
    EXPECT_EQ(field_byte(lumberjack, 0x43), 1);
    EXPECT_EQ(field_byte(lumberjack, object::state), 1);
    EXPECT_EQ(field_word(lumberjack, object::target), player);
    enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_word(lumberjack, object::x_speed), 0x100) << "the player is to its right";
    // The call above starts the walk. These 95 calls leave it in step 1, and the 96th after the
    // start begins the hop.
    for (int frame = 1; frame < 96; ++frame) enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_byte(lumberjack, object::step), 1);
    enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_byte(lumberjack, object::step), 2);
    EXPECT_EQ(field_word(lumberjack, object::x_speed), 0);
    EXPECT_EQ(field_word(lumberjack, object::y_speed), 0xFF80);
    EXPECT_EQ(field_word(lumberjack, object::z_speed), 0x400);
    set_field_word(lumberjack, object::z, 40);
    // With the call after the check this makes 16 hop frames, each taking 0x30 off the z speed:
    // 0x400 - 0x300 = 0x100.
    for (int frame = 1; frame < 16; ++frame) enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_byte(lumberjack, object::facing) & 0x30, 0x20);
    enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_byte(lumberjack, object::facing) & 0x30, 0x10) << "in front after 16 frames";
    EXPECT_EQ(field_word(lumberjack, object::z_speed), 0x400 - 16 * 0x30);
    // One more 0x30 turns 0x10 into -0x20, so it is falling at height 0 and lands.
    set_field_word(lumberjack, object::z_speed, 0x10);
    set_field_word(lumberjack, object::z, 0);
    enemy_2f_entry(lumberjack, 1);
    EXPECT_EQ(field_byte(lumberjack, object::state), 2);
    EXPECT_EQ(field_byte(lumberjack, object::flags), 0xC0);
    EXPECT_EQ(field_byte(lumberjack, object::variant), 0);

    // Without a variant the set-up skips the entrance and goes straight to state 2.
    uint16_t at_once = place_object(enemy_slot(1), {{object::flags, 4}, {object::type, 0x2F}, {object::x, 150},
                                                    {object::y, 120}});
    enemy_2f_entry(at_once, 0);
    EXPECT_EQ(field_byte(at_once, object::state), 2);
    EXPECT_EQ(field_byte(at_once, object::flags), 0xC0);
}

}  // namespace
