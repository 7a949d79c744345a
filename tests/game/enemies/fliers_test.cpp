// The kind 0xC7 flier: its appearance by variant, the sweep (the box, the
// sweep way's flips by the target's side, the bob tables), the hurt shake
// and the rise after its flight time; the kind 0xB7 enemy's entrance, dash
// and throw.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/fliers.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "tests/game/enemies/flier_fixture.h"

namespace {

using namespace flier_fixture;

// Each test gets a fresh bench with the flier tables and calls the flier's routines directly.
// Nothing here runs the movers or the animations, so a speed that a routine sets never changes the
// position, and a test has to write the animation flags itself. That is why the same height can be
// assumed over many frames.
struct KindC7 : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        // The order matters: the tables go in between the start and the finish of the bench, and
        // the finish hands back the player record that the sweeping fliers take as their target.
        start_bank_18_bench();
        place_flier_data();
        player = finish_bank_18_bench();
    }

    // A flier sweeping in state 2 at (x, y), height 64, aimed at the player.
    uint16_t sweeping(uint16_t x, uint16_t y)
    {
        // Timer 100 and flight time 500 keep a single frame away from both the end of the sweep
        // and the rise; tests of those two endings overwrite the fields. Fields not named here,
        // such as the sweep rate and the facing, are relied on to be 0.
        uint16_t flier = place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::type, 0x72}, {object::state, 2},
                                                      {object::x, x}, {object::y, y}, {object::z, 64},
                                                      {object::target, player}, {object::timer, 100},
                                                      {object::vitality, vitality}});
        set_field_word(flier, flier::flight_time, 500);
        return flier;
    }

    static void frame(uint16_t flier)
    {
        // The state is read from the record before the call, so a state change made by one frame
        // picks the routine of the next one.
        enemy_72_entry(flier, field_byte(flier, object::state));
    }
};

TEST_F(KindC7, LeavesItsEntranceByVariant)
{
    struct Case {
        uint8_t variant;
        bool sound_4b;
        int extra_frames;
    };
    // Variant 0 is the plain case, variant 2 adds sound 0x4B, and variant 3 stays in state 1 for
    // eight more frames after its appear pose has ended.
    for (Case c : {Case{0, false, 0}, Case{2, true, 0}, Case{3, false, 8}}) {
        SCOPED_TRACE(c.variant);
        // Puts the queue's write position back to the first slot, so the sounds read at the end of
        // a case are those of that case alone.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t flier = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x72}, {object::variant, c.variant}});
        frame(flier);
        EXPECT_EQ(field_byte(flier, object::state), 1);
        EXPECT_EQ(field_word(flier, object::x), 0x80 + 0x20 * c.variant);
        EXPECT_EQ(field_word(flier, object::z), 64);
        EXPECT_EQ(field_word(flier, flier::flight_time), 600);
        frame(flier);   // appears: toward 64 + bob_up[0] from 64
        // The height still to go becomes the whole-pixel part of the speed: 64 + 0x40 is the goal,
        // the flier is at 64, so the speed is 0x4000.
        EXPECT_EQ(field_word(flier, object::z_speed), bob_up_entry(0) << 8);
        EXPECT_EQ(field_byte(flier, object::flags), 0x88);
        EXPECT_EQ(field_byte(flier, object::animation), 0x84);
        frame(flier);
        EXPECT_EQ(field_byte(flier, object::state), 1) << "waits for the appear animation";
        // Bit 0 marks the end of the pose. It is set for one frame and then cleared, so any extra
        // frames have to be counted by the flier and cannot come from the mark.
        field_byte(flier, object::animation_flags) = 0x01;
        frame(flier);
        field_byte(flier, object::animation_flags) = 0;
        // The state is checked before each extra frame, so variant 3 must leave on exactly the
        // eighth; for the other variants the loop is empty and the frame with the mark must
        // already have reached state 2.
        for (int extra = 0; extra < c.extra_frames; ++extra) {
            ASSERT_EQ(field_byte(flier, object::state), 1) << extra;
            frame(flier);
        }
        EXPECT_EQ(field_byte(flier, object::state), 2);
        EXPECT_EQ(field_byte(flier, object::flags), 0xC8);
        EXPECT_EQ(field_byte(flier, object::animation), 0x81);
        std::vector<uint8_t> sounds = {0x6C, 0x00};
        if (c.sound_4b) sounds.insert(sounds.end(), {0x4B, 0x00});
        EXPECT_EQ(queued_sound_bytes(), sounds);
        // The speed was set while the state was still 1: the other table.
        uint8_t sector = field_byte(flier, flier::flight_heading);
        EXPECT_EQ(field_word(flier, object::x_speed), 0x0300 + sector);
    }
}

TEST_F(KindC7, FollowsTheTargetInYAndKeepsToItsBox)
{
    // Heading 0xF00 with rate 0: sector 0xF, table speeds x 0x010F, y 0x020F.
    struct Case {
        uint16_t x, y, target_y;
        uint16_t x_speed, y_speed;
    };
    // Within 3 pixels of the target's y the table speed holds; at 4 the flier moves one pixel
    // toward it (196 gives 0xFF00, 204 gives 0x0100). The box is x 96-351 and y 144-255, and
    // outside it the speed is the whole distance back to the edge: x 400 gives 351 - 400 = -49, or
    // 0xCF00, and y 100 gives 44, or 0x2C00. The last case shows the box winning over a target 100
    // pixels away.
    for (Case c : {Case{200, 200, 197, 0x010F, 0x020F}, Case{200, 200, 196, 0x010F, 0xFF00},
                   Case{200, 200, 204, 0x010F, 0x0100}, Case{95, 200, 200, 0x0100, 0x020F},
                   Case{96, 200, 200, 0x010F, 0x020F}, Case{351, 200, 200, 0x010F, 0x020F},
                   Case{352, 200, 200, 0xFF00, 0x020F}, Case{400, 200, 200, 0xCF00, 0x020F},
                   Case{200, 143, 143, 0x010F, 0x0100}, Case{200, 144, 144, 0x010F, 0x020F},
                   Case{200, 255, 255, 0x010F, 0x020F}, Case{200, 256, 256, 0x010F, 0xFF00},
                   Case{200, 100, 100, 0x010F, 0x2C00}, Case{200, 100, 200, 0x010F, 0x2C00}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " target y " << c.target_y);
        set_object_fields(player, {{object::y, c.target_y}});
        uint16_t flier = sweeping(c.x, c.y);
        set_field_word(flier, flier::flight_heading, 0x0F00);
        kind_c7_fly(flier);
        EXPECT_EQ(field_word(flier, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(flier, object::y_speed), c.y_speed);
    }
}

TEST_F(KindC7, TheSweepWayFlipsAtSectorsFourAndTwelveByTheTargetsSide)
{
    struct Case {
        uint16_t x;          // the target stands at x 200
        uint8_t way;
        uint16_t heading;
        uint16_t new_heading;
        uint8_t new_way;
    };
    // Way 0x00 adds the rate to the heading and 0xFF subtracts it, within 12 bits: 0x0FF8 + 0x10
    // wraps to 0x0008. With the target on the right, sector 4 gives way 0xFF and sector 12 gives
    // 0x00, so the heading swings through sector 0. With the target on the left or at the same x
    // the two are exchanged, and it swings through sector 8. Cases whose way is already the right
    // one keep it.
    for (Case c : {Case{150, 0xFF, 0x0C10, 0x0C00, 0x00}, Case{150, 0x00, 0x03F0, 0x0400, 0xFF},
                   Case{150, 0xFF, 0x0410, 0x0400, 0xFF}, Case{150, 0x00, 0x0BF0, 0x0C00, 0x00},
                   Case{250, 0xFF, 0x0410, 0x0400, 0x00}, Case{250, 0x00, 0x0BF0, 0x0C00, 0xFF},
                   Case{250, 0xFF, 0x0C10, 0x0C00, 0xFF}, Case{200, 0xFF, 0x0410, 0x0400, 0x00},
                   Case{200, 0xFF, 0x0C10, 0x0C00, 0xFF}, Case{150, 0x00, 0x0FF8, 0x0008, 0x00},
                   Case{150, 0xFF, 0x0008, 0x0FF8, 0xFF}}) {
        SCOPED_TRACE(testing::Message() << c.x << " way " << int{c.way} << " heading " << c.heading);
        set_object_fields(player, {{object::y, 200}});
        uint16_t flier = sweeping(c.x, 200);
        set_field_word(flier, flier::flight_heading, c.heading);
        set_object_fields(flier, {{flier::sweep_way, c.way}, {flier::sweep_rate, 0x10}});
        kind_c7_fly(flier);
        EXPECT_EQ(field_word(flier, flier::flight_heading), c.new_heading);
        EXPECT_EQ(field_byte(flier, flier::sweep_way), c.new_way);
        // The speed comes from the sector after the turn, not before it: 0x0008 turned back to
        // 0x0FF8 reads sector 15, giving 0x010F.
        EXPECT_EQ(field_word(flier, object::x_speed), 0x0100 + (c.new_heading >> 8));
    }
}

TEST_F(KindC7, EndsASweepFacingItsTargetAnEqualXCountingAsLeft)
{
    for (auto [x, left] : {std::pair<uint16_t, bool>{199, false}, {200, true}, {201, true}}) {
        SCOPED_TRACE(x);
        set_object_fields(player, {{object::y, 200}});
        uint16_t flier = sweeping(x, 200);
        // Timer 1 makes this the last frame of the sweep. The facing starts as the opposite of the
        // expected one, so the check fails if the flier does not turn.
        set_object_fields(flier, {{object::timer, 1}, {object::facing, left ? 0x00u : 0x40u}});
        frame(flier);
        EXPECT_EQ(field_byte(flier, object::state), 3);
        EXPECT_EQ(field_byte(flier, object::timer), 1);
        // The frame that ends the sweep still counts against the flight time, 500 to 499.
        EXPECT_EQ(field_word(flier, flier::flight_time), 499);
        EXPECT_EQ((field_byte(flier, object::facing) & 0x40) != 0, left);
    }
}

TEST_F(KindC7, TheBobIndexReadsTheDownTableThenTheUpTableAndWraps)
{
    struct Case {
        uint8_t index;
        uint8_t entry;
        uint8_t next;
    };
    // An index below 32 reads the down table; from 32 up to 255 the cases read the up table at the
    // low five bits, so 64 reads up entry 0 and not down entry 0. The index is a byte, and 255
    // goes on to 0, back to the down table.
    for (Case c : {Case{0, bob_down_entry(0), 1}, Case{31, bob_down_entry(31), 32}, Case{32, bob_up_entry(0), 33},
                   Case{63, bob_up_entry(31), 64}, Case{64, bob_up_entry(0), 65}, Case{255, bob_up_entry(31), 0}}) {
        SCOPED_TRACE(int{c.index});
        uint16_t flier = sweeping(200, 200);
        // Height 70 lies between the goals, so both signs occur: index 0 aims at 65 and gives -5,
        // or 0xFB00, while index 32 aims at 128 and gives 58, or 0x3A00.
        set_object_fields(flier, {{flier::bob_index, c.index}, {object::z, 70}});
        kind_c7_bob(flier);
        // Toward 64 + entry from 70.
        EXPECT_EQ(field_word(flier, object::z_speed), static_cast<uint8_t>(c.entry - 6) << 8);
        EXPECT_EQ(field_byte(flier, flier::bob_index), c.next);
    }
}

TEST_F(KindC7, AHurtShakesThirtyFramesAndGoesBackToTheSweep)
{
    // A hit must lead to the same shake and the same return to state 2 from the sweep and from
    // states 3, 4 and 5 alike.
    for (uint8_t from_state : {uint8_t{2}, uint8_t{3}, uint8_t{4}, uint8_t{5}}) {
        SCOPED_TRACE(int{from_state});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t flier = sweeping(200, 200);
        set_object_fields(flier, {{object::state, from_state}, {object::z, 80}, {object::facing, 0x30},
                                  {object::x_speed, 0x0123}, {object::flags, 0xC8 | object_flag::hit},
                                  {object::hit_received, 17}, {object::attacker, player}});
        frame(flier);   // the state routine, then the hit takes it
        // The test takes the hit flag off itself, so the following frames run the shake without a
        // new hit.
        field_byte(flier, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        ASSERT_EQ(field_byte(flier, object::state), 0xFF);
        // Drops whatever the hit frame queued, so that the check below sees just the sound of the
        // stop.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        frame(flier);   // stops
        EXPECT_EQ(field_byte(flier, object::flags), 0x88);
        EXPECT_EQ(field_word(flier, object::x_speed), 0);
        // The height at the stop is kept as the base of the shake, so the offsets do not add up
        // from frame to frame.
        EXPECT_EQ(field_word(flier, flier::kept_height), 80);
        EXPECT_EQ(field_byte(flier, object::animation), 0x85);
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00}));
        // Shake frames t = 30 .. 1: z speed toward 80 + shakes[t & 3] from 80.
        for (int t = 30; t >= 1; --t) {
            ASSERT_EQ(field_byte(flier, object::state), 0xFF) << t;
            frame(flier);
            // The height offset uses the count before it is lowered and the facing uses the count
            // after it. At t = 30 the offset is shakes[2] = 3, speed 0x0300, while the facing goes
            // by 29, which is odd.
            EXPECT_EQ(field_word(flier, object::z_speed), shakes[t & 3] << 8) << t;
            // The frame at t = 1 ends the shake and restores the sweep, so the facing and flag
            // values of a running shake no longer apply to it.
            if (t > 1) {
                bool odd = ((t - 1) & 1) != 0;
                EXPECT_EQ(field_byte(flier, object::facing), odd ? 0xBF : 0x3F) << t;   // 0x30 | 0x8F, then bit 7 off
                EXPECT_EQ(field_byte(flier, object::animation_flags), 0x80) << t;
            }
        }
        EXPECT_EQ(field_byte(flier, object::state), 2);
        // The sweep resumes with a fixed 16 frames, outside the 5-8 of the waits table.
        EXPECT_EQ(field_byte(flier, object::timer), 16);
        EXPECT_EQ(field_byte(flier, object::flags), 0xC8);
        // Read as a word, this covers the animation number 0x81 and the byte after it, 0x80.
        EXPECT_EQ(field_word(flier, object::animation), 0x8180);
        EXPECT_EQ(field_byte(flier, object::facing) & 0x80, 0);
    }
}

TEST_F(KindC7, AfterItsFlightTimeItRisesAndIsFreedAtHeight256)
{
    // The height is tested as it stands at the frame: at 255 the flier is still live, and at 256
    // its flags are cleared in the same frame that sets the rising speed.
    for (auto [z, freed] : {std::pair<uint16_t, bool>{255, false}, {256, true}}) {
        SCOPED_TRACE(z);
        uint16_t flier = sweeping(200, 200);
        set_field_word(flier, flier::flight_time, 0);
        // Timer 1 would end an ordinary sweep in this frame and start a hover; a flight time of 0
        // has to take precedence.
        set_object_fields(flier, {{object::z, z}, {object::timer, 1}});
        frame(flier);
        EXPECT_EQ(field_word(flier, object::z_speed), 0x0100);
        EXPECT_EQ(field_byte(flier, object::state), 2) << "no hover once its time is up";
        EXPECT_EQ(field_byte(flier, object::flags), freed ? 0 : 0xC8);
    }
}

TEST_F(KindC7, HoversDropsItsShotAndSweepsAgain)
{
    uint16_t flier = sweeping(200, 200);
    set_object_fields(flier, {{object::state, 3}, {object::x_speed, 0x0100}, {object::z_speed, 0x0100}});
    frame(flier);
    EXPECT_EQ(field_word(flier, object::x_speed), 0);
    EXPECT_EQ(field_word(flier, object::z_speed), 0);
    EXPECT_EQ(field_byte(flier, object::animation), 0x83);
    // One frame starts the hover, 64 wait for the drop and 32 follow it, so a full hover takes 97
    // frames. Checking after 63 pins the drop to the 64th.
    for (int f = 0; f < 63; ++f) frame(flier);
    EXPECT_EQ(field_byte(flier, object::state), 4);
    EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::flags), 0);
    frame(flier);   // the 64th frame drops the shot
    EXPECT_EQ(field_byte(flier, object::state), 5);
    uint16_t shot = object_at_slot(list_1_slot(0));
    EXPECT_EQ(field_byte(shot, object::type), shot_type);
    // The facing is 0, so the spawn record's 8 pixels ahead are added to x: 200 + 8.
    EXPECT_EQ(field_word(shot, object::x), 208);
    for (int f = 0; f < 32; ++f) frame(flier);
    EXPECT_EQ(field_byte(flier, object::state), 2);
    EXPECT_EQ(field_byte(flier, object::animation), 0x81);
    // The new sweep time is picked from the four waits, so the test accepts the range 5 to 8 and
    // no particular entry.
    EXPECT_GE(field_byte(flier, object::timer), waits[0]);
    EXPECT_LE(field_byte(flier, object::timer), waits[3]);
}

// Kind 0xB7 (bank 0x19).
struct KindB7 : testing::Test {
    static constexpr uint8_t b7_bank = 0x19;
    // The first byte of each box is made different, 0xA6 for the dash and 0x9E for standing. It
    // ends up in the damage field, which lets a test tell which box is in force.
    static constexpr uint16_t dash_box = 0x7DA6, standing_box = 0x7D9E;

    void SetUp() override
    {
        start_bank_18_bench();
        // The third and fourth bytes are the address of the standing box, 0x7D9E, and must agree
        // with the constant above.
        place_banked(b7_bank, 0x7E1A, {0x37, 0x81, 0x7D, 0x9E, 12, 3});
        place_banked(b7_bank, standing_box, {0x9E, 1, 8, 8, 8, 0, 0, 0});
        place_banked(b7_bank, dash_box, {0xA6, 2, 8, 8, 8, 0, 0, 0});
        // Entrances by variant: 1 waits 5 then step 1; 2 waits 10 then step
        // 7; 3 asks for step 9; 4 jumps to the front (step 4) after 3.
        place_banked(b7_bank, 0x7E32, {0, 0, 5, 1, 10, 7, 3, 9, 3, 4});
        place_banked(b7_bank, 0x7E56, {0x00, 0x10, 0x00, 0x00, 0x00, 1, 0x00, 0x5E});
        finish_enemy_bench(b7_bank);
    }

    // Takes an enemy through its set-up and through step 0, which turns the variant into a timer
    // and a step. Tests pass 0x80 plus the entrance number: 0x81 reads the pair 5, 1. The checks
    // are EXPECTs because a fatal gtest assertion cannot be used in a function that returns a
    // value.
    static uint16_t entering(uint8_t variant)
    {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x7D}, {object::variant, variant},
                                                      {object::x, 300}, {object::y, 150}});
        kind_b7_init(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 1);
        EXPECT_EQ(field_byte(enemy, object::flags), 4);
        EXPECT_EQ(field_word(enemy, object::behaviour), 0x7DB6);
        kind_b7_start(enemy);   // step 0 reads the entrance
        EXPECT_EQ(field_byte(enemy, object::variant), 0);
        return enemy;
    }
};

TEST_F(KindB7, EntersWithADashInTheBackgroundAndADropToTheFront)
{
    uint16_t enemy = entering(0x81);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    kind_b7_start(enemy);
    EXPECT_EQ(field_word(enemy, object::x), 224);
    EXPECT_EQ(field_word(enemy, object::zoom_x), 0x6060);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x92);
    // These are the 5 frames of entrance 1's timer; the last of them starts the glide.
    for (int f = 0; f < 5; ++f) kind_b7_start(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 3);
    EXPECT_EQ(field_byte(enemy, object::flags), 0x90);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0x0400);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x26, 0x00}));
    for (int f = 0; f < 47; ++f) kind_b7_start(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 3);
    // The z speed grows by 0x20 a frame, so after 47 frames it is 0x05E0, just under 6 pixels a
    // frame.
    EXPECT_EQ(field_word(enemy, object::z_speed), 47 * 0x20);
    kind_b7_start(enemy);   // the 48th glide frame
    // Frame 48 still shrinks the zoom, 0x6060 - 0x3030 = 0x3030, and then puts the enemy at its
    // starting place for the jump. The position is written outright; it is not the result of the
    // glide's speed.
    EXPECT_EQ(field_word(enemy, object::zoom_x), 0x6060 - 48 * 0x0101);
    EXPECT_EQ(field_word(enemy, object::x), 384);
    EXPECT_EQ(field_word(enemy, object::y), 160);
    EXPECT_EQ(field_word(enemy, object::z), 192);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0);
    // Coming from the glide, the jump goes off on the very next call, while an entrance that
    // begins at this step first waits out its own timer.
    kind_b7_start(enemy);   // jumps toward the middle
    EXPECT_EQ(field_byte(enemy, object::flags), 0x88);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0xFA00);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0xFE80);
    EXPECT_NE(field_byte(enemy, object::facing) & 0x40, 0);
    EXPECT_EQ(field_byte(enemy, object::step), 5);
}

TEST_F(KindB7, TheGlideShrinksWhileTheZoomStaysAbove0x100F)
{
    // 0x0101 less a frame, taken only while the result is above 0x100F.
    struct Case {
        uint16_t zoom, new_zoom;
    };
    // 0x1111 less 0x0101 is 0x1010 and is taken; 0x1110 would become 0x100F, which is not above
    // the limit, so the zoom stays as it was.
    for (Case c : {Case{0x6060, 0x5F5F}, Case{0x1111, 0x1010}, Case{0x1110, 0x1110}, Case{0x1010, 0x1010}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.zoom);
        uint16_t enemy = entering(0x81);
        field_byte(enemy, object::step) = 3;
        // With timer 2 a single call leaves 1, so the glide cannot end and the zoom is seen on its
        // own.
        field_byte(enemy, object::timer) = 2;
        set_field_word(enemy, object::zoom_x, c.zoom);
        kind_b7_start(enemy);
        EXPECT_EQ(field_word(enemy, object::zoom_x), c.new_zoom);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x90);
        EXPECT_EQ(field_byte(enemy, object::step), 3) << "glides on while its timer runs";
        EXPECT_EQ(field_byte(enemy, object::timer), 1);
    }
}

TEST_F(KindB7, AnEntranceAtTheJumpWaitsItsTimerAndLeapsTowardTheMiddle)
{
    // Entrance 4 starts at the jump with timer 3, where it was placed: left
    // of x 224 it leaps right, from 224 on left.
    struct Case {
        uint16_t x, x_speed;
        uint8_t facing_left;
    };
    for (Case c : {Case{223, 0x0180, 0x00}, Case{224, 0xFE80, 0x40}, Case{100, 0x0180, 0x00}, Case{384, 0xFE80, 0x40}}) {
        SCOPED_TRACE(c.x);
        uint16_t enemy = entering(0x84);
        EXPECT_EQ(field_byte(enemy, object::step), 4);
        // Overwrites the x 300 given at placement, since the side of x 224 is judged when the leap
        // starts.
        set_field_word(enemy, object::x, c.x);
        kind_b7_start(enemy);
        kind_b7_start(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 4) << "waits";
        EXPECT_EQ(field_byte(enemy, object::flags), 4);
        kind_b7_start(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 5);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x88);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x84);
        EXPECT_EQ(field_word(enemy, object::z_speed), 0xFA00);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x40, c.facing_left);
        EXPECT_EQ(field_byte(enemy, object::timer), 64);
    }
}

TEST_F(KindB7, WalksInFromTheRightOrStaysPutOnAStepAboveEight)
{
    uint16_t enemy = entering(0x82);
    EXPECT_EQ(field_byte(enemy, object::step), 7);
    // Entrance 2 waits 10 frames: nine calls leave the step alone and the tenth places the enemy
    // at x 384, walking left at 1.5 pixels a frame. The walk lasts 64 frames, which is 96 pixels
    // once the speed is applied.
    for (int f = 0; f < 9; ++f) kind_b7_start(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 7);
    kind_b7_start(enemy);
    EXPECT_EQ(field_word(enemy, object::x), 384);
    EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0xFE80);
    for (int f = 0; f < 63; ++f) kind_b7_start(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 1);
    kind_b7_start(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 2);

    // Reuses enemy slot 0, so the enemy above must not be looked at after this. Twenty calls are
    // well past this entrance's timer of 3.
    uint16_t stuck = entering(0x83);
    EXPECT_EQ(field_byte(stuck, object::step), 9);
    for (int f = 0; f < 20; ++f) kind_b7_start(stuck);
    EXPECT_EQ(field_byte(stuck, object::state), 1);
    EXPECT_EQ(field_word(stuck, object::x), 300);
}

TEST_F(KindB7, TheDashChangesItsHitBoxAfter32Frames)
{
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x7D}, {object::state, 3},
                                                  {object::action, 0x3A}, {object::x, 250}, {object::y, 120},
                                                  {object::heading, 0x80}});
    // The step is passed by hand here, so each call runs a chosen step whatever the record holds.
    action_3a_entry(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x93);
    action_3a_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::step), 1) << "waits for the pose";
    field_byte(enemy, object::animation_flags) = 0x01;
    action_3a_entry(enemy, 1);
    // 0xFD00 is -3 pixels a frame, the direction that heading 0x80 stands for.
    EXPECT_EQ(field_word(enemy, object::x_speed), 0xFD00) << "faces left along its heading";
    EXPECT_EQ(field_byte(enemy, object::damage), 0xA6);
    // After 31 frames the dash box must still be in force; the 32nd swaps in the standing box,
    // stops the enemy and returns it to state 2 all at once.
    for (int f = 0; f < 31; ++f) action_3a_entry(enemy, 2);
    EXPECT_EQ(field_byte(enemy, object::damage), 0xA6);
    action_3a_entry(enemy, 2);
    EXPECT_EQ(field_byte(enemy, object::damage), 0x9E);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
}

TEST_F(KindB7, TheThrowSpawnsOnce)
{
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x7D}, {object::state, 3},
                                                  {object::action, 0x3B}, {object::x, 250}, {object::y, 120}});
    action_3b_entry(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x90);
    // The throw mark, bit 1, is left on for three calls. Each call passes the record's own step,
    // so once the throw has moved the step on, the mark that is still set must not spawn a second
    // object.
    field_byte(enemy, object::animation_flags) = 0x02;
    for (int f = 0; f < 3; ++f) action_3b_entry(enemy, field_byte(enemy, object::step));
    uint16_t thrown = object_at_slot(list_1_slot(0));
    EXPECT_EQ(field_byte(thrown, object::type), 0x5E);
    // The spawn record puts the object 16 pixels ahead: 250 + 16.
    EXPECT_EQ(field_word(thrown, object::x), 266);
    EXPECT_EQ(field_byte(object_at_slot(list_1_slot(1)), object::flags), 0);
    EXPECT_EQ(field_byte(enemy, object::state), 3);
    field_byte(enemy, object::animation_flags) = 0x01;
    action_3b_entry(enemy, field_byte(enemy, object::step));
    EXPECT_EQ(field_byte(enemy, object::state), 2);
}

TEST_F(KindB7, AThrowWhoseAnimationEndsWithoutItsMarkThrowsNothing)
{
    // The mark comes first: a frame with both the mark and the end throws
    // and goes on to the end step; the end alone ends the action.
    struct Case {
        uint8_t animation_flags;
        bool thrown;
        uint8_t state, step;
    };
    for (Case c : {Case{0x01, false, 2, 1}, Case{0x03, true, 3, 2}, Case{0x00, false, 3, 1}}) {
        SCOPED_TRACE(int{c.animation_flags});
        // Empties the slot, so an object thrown by one case is not taken for a throw of the next.
        place_object(list_1_slot(0), {});
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x7D}, {object::state, 3},
                                                      {object::action, 0x3B}, {object::step, 1}, {object::x, 250},
                                                      {object::y, 120}, {object::timer, 9}});
        field_byte(enemy, object::animation_flags) = c.animation_flags;
        action_3b_entry(enemy, 1);
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::type), c.thrown ? 0x5E : 0);
        EXPECT_EQ(field_byte(enemy, object::state), c.state);
        EXPECT_EQ(field_byte(enemy, object::step), c.step);
        // Ending the action clears the timer; while it goes on, the 9 set above is left alone.
        EXPECT_EQ(field_byte(enemy, object::timer), c.state == 2 ? 0 : 9);
    }
}

}  // namespace
