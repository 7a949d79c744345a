// The goons that enter on the ground: the charges (256 frames for variant
// 0, the flickering hit box of type 0x29), the passer-by that leaves
// without approaching, the walk-in thrower, the doorway programs, the
// waiting hat goon that gets up when hit, the walk-in from a start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/enemies/goon_entrances_on_foot.h"
#include "game/enemies/goon_types.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace {

using namespace goon_fixture;

using Entry = void (*)(uint16_t, uint8_t);

// One frame: the entry, the move by the speeds (unless `moves` is false),
// then every animation at its mark and ended (unless `animations` is false).
void foot_entry_frame(uint16_t goon, Entry entry, bool animations = true, bool moves = true)
{
    // The state is read before the call, so a state the entry sets in this frame is first
    // dispatched in the next one. That is why several tests below need one more frame after a
    // change before its effect shows.
    entry(goon, field_byte(goon, object::state));
    // Zero flags mean the entry has freed the goon, so the record is neither moved nor marked
    // after that. The passer-by test relies on this: its loop ends on flags of 0 with nothing else
    // written to the record.
    if (field_byte(goon, object::flags) == 0) return;
    if (moves) move_by_speeds(goon);
    // Bit 0x02 is the animation's mark and bit 0x01 its end. They are set after the entry has run,
    // so the entry sees them one frame later. Tests that pass false for `animations` write these
    // bits by hand to choose the frame in which a step may go on.
    if (animations) field_byte(goon, object::animation_flags) |= 0x03;
}

// The three entries are called directly on a goon placed as type 0x25, so they share one set of
// expectations. The first frame sets up, the second starts the charge, and the rest is counted
// frame by frame to find the exact one that ends it.
TEST(GoonEntrancesOnFoot, ChargingGoonsWithVariantZeroChargeFor256Frames)
{
    for (Entry entry : {run_goon_type_25, run_goon_type_2a, run_goon_type_34}) {
        reset_goon_bench();
        uint16_t goon = place_goon(0x25, 0, 100);
        foot_entry_frame(goon, entry);
        // Timer 0 stands for 256 frames, not for none: the byte is decremented before it is
        // tested, so it wraps from 0 to 0xFF and needs 256 decrements to come back to 0.
        EXPECT_EQ(field_byte(goon, object::timer), 0);
        EXPECT_EQ(field_byte(goon, object::flags), 0xC0) << "hittable from the first frame";
        // Held in place: a charge of 256 frames would leave the screen.
        foot_entry_frame(goon, entry, true, false);
        EXPECT_EQ(field_word(goon, object::x_speed), 0x200) << "toward the player on the right";
        // 255 charging frames take the timer from 0 down to 1, which must still be state 1; the
        // single frame after the loop brings it to 0 and hands the goon over to state 2. An end
        // one frame early or late fails one of the two checks.
        for (int charging = 0; charging < 255; ++charging) foot_entry_frame(goon, entry, true, false);
        EXPECT_EQ(field_byte(goon, object::state), 1);
        foot_entry_frame(goon, entry, true, false);
        EXPECT_EQ(field_byte(goon, object::state), 2);
    }
}

TEST(GoonEntrancesOnFoot, TypeTwentyNineFlickersItsHitBoxOneFrameInFour)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x29, 0, 100);
    foot_entry_frame(goon, run_goon_type_29);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA4);
    foot_entry_frame(goon, run_goon_type_29, true, false);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200);
    // Held in place (a charge of 256 frames would leave the screen). Timer 0xFF..0x01 after the decrement: the charge box at 0xFC, 0xF8,
    // ... 0x04 (63 frames), the standing box on the other 192.
    std::string boxes;
    // One letter is recorded per frame: C for the charge box 0xC6, s for the standing box 0xB6,
    // and ? for any other value. The two counts below add up to 255, the number of frames, so they
    // also prove that no ? was recorded.
    for (int charging = 0; charging < 255; ++charging) {
        foot_entry_frame(goon, run_goon_type_29, true, false);
        boxes += field_byte(goon, object::damage) == 0xC6 ? 'C' : field_byte(goon, object::damage) == 0xB6 ? 's' : '?';
    }
    // The charge box shows when the timer is a multiple of four. Starting from 0, the first
    // decrements give 0xFF, 0xFE, 0xFD (s, s, s) and then 0xFC (C), so the pattern begins with
    // three standing frames. From 0xFC down to 0x04 there are 252 / 4 = 63 such frames.
    EXPECT_EQ(boxes.substr(0, 9), "sssCsssCs");
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 'C'), 63);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 's'), 192);
    EXPECT_EQ(field_byte(goon, object::state), 1);
    // The timer now reaches 0, which is a multiple of four as well, yet the frame that ends the
    // charge has to leave the standing box 0xB6 behind for state 2.
    foot_entry_frame(goon, run_goon_type_29, true, false);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::damage), 0xB6);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200) << "the charge keeps its speed";
}

TEST(GoonEntrancesOnFoot, TheGoonFromTheBackWalksOverWallsUntilAnOpenCell)
{
    // Over wall cells (bit 7) it walks on, not hittable; the first open
    // cell gives it its ground (height 3: 24), makes it hittable and starts
    // its 64 frames of waiting.
    reset_goon_bench();
    fill_floor_map(0x80);
    uint16_t goon = place_goon(0x26, 0);
    foot_entry_frame(goon, run_goon_type_26);
    foot_entry_frame(goon, run_goon_type_26);
    EXPECT_EQ(field_byte(goon, object::step), 1);
    // The low bits differ on purpose. If the entry took a height from a wall cell, 0x93 would give
    // ground 3 x 8 = 24, so a ground_low still at 0 shows that bit 7 is tested before the rest of
    // the cell is used.
    for (uint8_t wall : {uint8_t{0x80}, uint8_t{0x93}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int{wall});
        fill_floor_map(wall);
        foot_entry_frame(goon, run_goon_type_26);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_byte(goon, object::flags), 0x80);
        EXPECT_EQ(field_byte(goon, object::ground_low), 0);
    }
    // Cell 0x23 is layer 2 with height 3, and its ground is 3 x 8 = 24. The cell is stored whole
    // in floor_cell, but its layer is not taken over: the facing keeps 0x10 where the cell would
    // give 0x20.
    fill_floor_map(0x23);
    foot_entry_frame(goon, run_goon_type_26);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    EXPECT_EQ(field_byte(goon, goon_entrance::floor_cell), 0x23);
    EXPECT_EQ(field_byte(goon, object::ground_low), 24);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
    EXPECT_EQ(field_byte(goon, object::timer), 0x40);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x30, 0x10) << "keeps layer 1";
}

// The goon is placed right of its mark and held there for 20 frames, then put just left of it by
// hand. From there on it runs freely until the entry frees it, and its state has to stay 1 all the
// way, since state 2 would be the approach.
TEST(GoonEntrancesOnFoot, APasserByLeavesOffTheRightEdgeWithoutApproaching)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x27, 0, 0x110);
    foot_entry_frame(goon, run_goon_type_27);
    EXPECT_EQ(field_byte(goon, object::damage), 0xBE);
    for (int waiting = 0; waiting < 20; ++waiting) foot_entry_frame(goon, run_goon_type_27);
    EXPECT_EQ(field_byte(goon, object::step), 1) << "waits right of 0x100";
    EXPECT_EQ(field_byte(goon, object::animation), 0xA2 | 0x80);
    set_field_word(goon, object::x, 0xFF);
    foot_entry_frame(goon, run_goon_type_27);   // below 0x100: on
    foot_entry_frame(goon, run_goon_type_27);   // the animation has ended: walks off
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0);
    int frames = 0;
    // The loop starts at x 257. After 96 moves of two pixels the goon is at 449, past 448, and the
    // 97th call frees it before it can move again, which gives (448 - 255 + 1) / 2 = 97. The limit
    // of 200 stops the loop if the goon is never freed.
    while (field_byte(goon, object::flags) != 0 && frames < 200) {
        EXPECT_EQ(field_byte(goon, object::state), 1);
        foot_entry_frame(goon, run_goon_type_27);
        ++frames;
    }
    EXPECT_EQ(field_byte(goon, object::flags), 0);
    EXPECT_EQ(frames, (448 - 0xFF + 1) / 2) << "two pixels a frame from x 0xFF + 2 to 448";
}

TEST(GoonEntrancesOnFoot, TheThrowerWalksAwayFromTheMiddleAndThrowsOnce)
{
    // The two positions lie on either side of the threshold: at 0xE0 or more the goon walks left
    // at 0xFE00 (-0x200), below it right at 0x200.
    for (uint16_t x : {0xDF, 0xE0}) {
        for (bool child_free : {true, false}) {
            reset_goon_bench();
            // Nonzero flags mark a record as taken, so filling all the child slots leaves the
            // throw without a free one. The goon must then go through the same steps and reach
            // state 2, just without a child.
            if (!child_free)
                for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {{object::flags, 0x80}});
            uint16_t goon = place_goon(0x2E, 3, x);
            foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_word(goon, object::x_speed), x >= 0xE0 ? 0xFE00 : 0x200);
            EXPECT_EQ(field_byte(goon, object::facing) & 0x40, x >= 0xE0 ? 0x40 : 0);
            EXPECT_EQ(field_byte(goon, object::vitality), 1);
            for (int walking = 0; walking < 3; ++walking) foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_word(goon, object::x_speed), 0);
            EXPECT_EQ(field_byte(goon, object::animation), 0xA9);
            // For the goon from 0xDF this is a turn: it walked right with bit 0x40 clear, and sets
            // the bit on stopping because it now faces the player instead of its walking
            // direction.
            EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0x40) << "faces the player on the left";
            foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_byte(goon, object::step), 1) << "no mark yet";
            field_byte(goon, object::animation_flags) = 0x02;
            foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_byte(goon, object::step), 2);
            uint16_t child = object_at_slot(child_slot(0));
            // The filler records were placed with flags alone, so their type is 0. Type 0x33 in
            // the first slot therefore shows a throw, and 0 shows that a taken record was not
            // overwritten.
            EXPECT_EQ(field_byte(child, object::type), child_free ? 0x33 : 0x00);
            // Clearing the type lets the last check of the loop notice a later write to this slot,
            // even though the mark bit is set again together with the end bit before the final
            // frame.
            field_byte(child, object::type) = 0;
            foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_byte(goon, object::state), 1) << "the animation has not ended";
            field_byte(goon, object::animation_flags) = 0x03;
            foot_entry_frame(goon, run_goon_type_2e, false);
            EXPECT_EQ(field_byte(goon, object::state), 2);
            EXPECT_EQ(field_byte(child, object::type), 0) << "one throw only";
        }
    }
}

// Without bit 7 the goon goes from its set-up straight to step 3. Its repeat count of 5 is used up
// there, one per frame, because the helper reports the animation as finished each time: four
// frames stay in step 3 and the fifth moves on to step 4.
TEST(GoonEntrancesOnFoot, DoorwayGoonsWithoutVariantBitSevenSkipTheStandUp)
{
    for (Entry entry : {run_goon_type_16, run_goon_type_3c}) {
        reset_goon_bench();
        uint16_t goon = place_goon(0x16, 0);
        foot_entry_frame(goon, entry);
        EXPECT_EQ(field_byte(goon, object::flags), 0x80);
        EXPECT_EQ(field_byte(goon, object::facing), 0x30) << "the whole facing byte of the entry";
        EXPECT_EQ(field_byte(goon, goon_entrance::repeat), 5);
        foot_entry_frame(goon, entry);
        EXPECT_EQ(field_byte(goon, object::step), 3);
        for (int waiting = 0; waiting < 4; ++waiting) foot_entry_frame(goon, entry);
        EXPECT_EQ(field_byte(goon, object::step), 3);
        foot_entry_frame(goon, entry);
        EXPECT_EQ(field_byte(goon, object::step), 4);
        EXPECT_EQ(field_word(goon, object::y_speed), 0xFF00);
        EXPECT_EQ(field_byte(goon, object::animation), 0x91) << "never stood up";

        // Variant bit 7 takes the stand-up of the fat goons' steps.
        goon = place_goon(0x16, 0x81);
        foot_entry_frame(goon, entry);
        // Variant 0x81 is bit 7 plus entry 1, so the facing comes from another entry than the 0x30
        // above, while bit 7 sends the goon to step 1 instead of 3.
        EXPECT_EQ(field_byte(goon, object::facing), 0x42);
        foot_entry_frame(goon, entry);
        EXPECT_EQ(field_byte(goon, object::step), 1);
    }
}

TEST(GoonEntrancesOnFoot, TheSecondDoorwayEntersWithFacing10)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x39, 1);
    foot_entry_frame(goon, run_goon_type_39);
    EXPECT_EQ(field_byte(goon, object::facing), 0x42) << "the entry's facing first";
    foot_entry_frame(goon, run_goon_type_39);
    EXPECT_EQ(field_byte(goon, object::facing), 0x10);
    EXPECT_EQ(field_byte(goon, object::flags), 0x80);
}

// The helper never sets animation bits here, so the waits run on frames alone. The goon starts
// with flags 0x08, becomes 0x80 a frame later, and gets kind 0x83 and the hittable 0xC0 together
// in the frame that ends the entrance.
TEST(GoonEntrancesOnFoot, TheThirdDoorwayDrawsAsKind80UntilItsLastStep)
{
    reset_goon_bench();
    uint16_t goon = place_goon(0x1B, 0);
    foot_entry_frame(goon, run_goon_type_1b, false);
    EXPECT_EQ(field_byte(goon, object::kind), 0x80);
    EXPECT_EQ(field_byte(goon, object::flags), 0x08);
    EXPECT_EQ(field_byte(goon, object::class_), 2);
    foot_entry_frame(goon, run_goon_type_1b, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x80);
    EXPECT_EQ(field_byte(goon, object::animation) & 0x80, 0x80);
    for (int waiting = 0; waiting < 5; ++waiting) foot_entry_frame(goon, run_goon_type_1b, false);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    // Half a pixel a frame to the right and, as 0xFF80 is -0x80, half a pixel up the screen.
    EXPECT_EQ(field_word(goon, object::x_speed), 0x80);
    EXPECT_EQ(field_word(goon, object::y_speed), 0xFF80);
    // Past the floor step of the fat goons' code: 4 frames, then kind 0x83.
    field_byte(goon, object::step) = 3;
    for (int moving = 0; moving < 4; ++moving) {
        foot_entry_frame(goon, run_goon_type_1b, false);
        EXPECT_EQ(field_byte(goon, object::kind), 0x80);
    }
    foot_entry_frame(goon, run_goon_type_1b, false);
    EXPECT_EQ(field_byte(goon, object::kind), 0x83);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_word(goon, object::x_speed), 0);
}

// At x 300 the goon is still right of its mark at 0x100 (256), so its position cannot wake it and
// the ten waiting frames leave it in step 1. The raised hit bit is then the one thing that changes
// before it gets up.
TEST(GoonEntrancesOnFoot, AWaitingHatGoonGetsUpAtOnceWhenHit)
{
    reset_goon_bench();
    // Entry 0: mark 0x100, facing 0x10, hold bit 0 (keeps its first pose).
    uint16_t goon = place_goon(0x06, 0, 300);
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::animation), 0xB7);
    EXPECT_EQ(field_byte(goon, object::facing), 0x10);
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
    EXPECT_EQ(field_byte(goon, object::animation), 0xB7);
    for (int waiting = 0; waiting < 10; ++waiting) foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::step), 1);
    field_byte(goon, object::flags) |= object_flag::hit;
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA0);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::step), 2) << "until the animation ends";
    field_byte(goon, object::animation_flags) = 0x01;
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    EXPECT_EQ(field_byte(goon, object::damage), 0xB6);
    EXPECT_EQ(field_byte(goon, object::animation), 0x91);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x100);
    EXPECT_EQ(field_word(goon, object::y_speed), 0xFF00);

    // Variant bit 7 waits not hittable; hold bit 0 clear: pose 0xA2 held at
    // its first frame and the passing box.
    goon = place_goon(0x06, 0x81, 0x150);
    foot_entry_frame(goon, run_goon_type_06, false);
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x80);
    EXPECT_EQ(field_byte(goon, object::damage), 0xBE);
    // 0x22 is pose 0xA2 with bit 7 cleared. The waiting step has to write 0xA2 back, which is what
    // keeps the pose at its first frame.
    field_byte(goon, object::animation) = 0x22;
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA2);
    set_field_word(goon, object::x, 0x13F);
    foot_entry_frame(goon, run_goon_type_06, false);
    EXPECT_EQ(field_byte(goon, object::step), 2) << "below its mark 0x140";
}

TEST(GoonEntrancesOnFoot, TheWalkInGoonTakesItsStartEntry)
{
    reset_goon_bench();
    // Entry 1: layer 0x30 with the direction bit, mark 8 x 16, repeat 3,
    // timer 4; a mark below 16 x 16 faces right.
    uint16_t goon = place_goon(0x15, 0x81, 0x90);
    // The left bit is set beforehand so that the check with mask 0x70 proves the entry clears it:
    // 0x30 is the layer alone, facing right.
    field_byte(goon, object::facing) = 0x40;
    foot_entry_frame(goon, run_goon_type_15, false);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x70, 0x30);
    EXPECT_EQ(field_byte(goon, goon_entrance::direction_bit), 0x80);
    EXPECT_EQ(field_word(goon, goon_entrance::x_mark), 0x80);
    EXPECT_EQ(field_byte(goon, object::timer), 4);
    EXPECT_EQ(field_byte(goon, object::vitality), vitality_walk_in);
    foot_entry_frame(goon, run_goon_type_15, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x08) << "waits for the camera";
    // One pixel below the mark of 8 x 16 = 0x80 is enough to end the wait.
    set_field_word(goon, object::x, 0x7F);
    foot_entry_frame(goon, run_goon_type_15, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x80);
    for (int waiting = 0; waiting < 3; ++waiting) foot_entry_frame(goon, run_goon_type_15, false);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    // Speeds are stored as unsigned words, so the cast is needed to read their sign; without it an
    // upward speed such as 0xFF00 would count as a large positive number.
    EXPECT_GT(static_cast<int16_t>(field_word(goon, object::x_speed)), 0);
    EXPECT_LT(static_cast<int16_t>(field_word(goon, object::y_speed)), 0) << "up the screen by the direction bit";
}

TEST(GoonEntrancesOnFoot, TheRunInGoonWaitsUncountedUntilItsMark)
{
    reset_goon_bench();
    // Entry 0: mark 0x100, timer 5.
    uint16_t goon = place_goon(0x17, 0, 0x130);
    foot_entry_frame(goon, run_goon_type_17, false);
    EXPECT_EQ(field_byte(goon, goon_entrance::waiting_mark), 0xFF);
    EXPECT_EQ(field_byte(goon, object::class_), 0xFF);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x70, 0x20);
    // These five frames match the entry's timer of 5 and still leave the goon waiting: its x
    // against the mark starts the run, not the time spent.
    for (int waiting = 0; waiting < 5; ++waiting) foot_entry_frame(goon, run_goon_type_17, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x04);
    set_field_word(goon, object::x, 0xFF);
    foot_entry_frame(goon, run_goon_type_17, false);
    EXPECT_EQ(field_byte(goon, goon_entrance::waiting_mark), 0);
    // The class goes from 0xFF back to 1 in the same frame that clears the waiting mark and sets
    // the speed, so the goon is counted as soon as it runs.
    EXPECT_EQ(field_byte(goon, object::class_), 1);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200);
    // Over a wall it stays unhittable.
    fill_floor_map(0x80);
    foot_entry_frame(goon, run_goon_type_17, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0x80);
    fill_floor_map(0x00);
    foot_entry_frame(goon, run_goon_type_17, false);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
    // Cell 0x00 has no layer bits, so layer 1 here comes from the entrance and not from the floor.
    EXPECT_EQ(field_byte(goon, object::facing) & 0x30, 0x10);
}

}  // namespace
