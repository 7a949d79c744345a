// The stage 6 boss: its dispatch and end steps, the appearance, the
// threshold between reaction and phase end, phase one's flashes, knock-back
// and charge, the resume state's second call, the turn at walls, the leap's
// class and a leap without height, the poses, the third change in the air,
// the patrol, the wobble and the chain head, and the death sequence with
// the commands to a hand-made chain tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses/dreamland_boss.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/dreamland_data.h"
#include "tests/kit/fake_program.h"

namespace {
namespace dreamland_boss_test {

using namespace dreamland;

using boss_fixture::boss_record;
using boss_fixture::player_1;

struct DreamlandBoss : testing::Test {
    void SetUp() override { set_up_with(dreamland_data::place_dreamland_data); }

    // The bench on the stand-in data that `place` puts in.
    template <typename Place>
    static void set_up_with(Place place)
    {
        boss_fixture::reset_boss_bench(place);
        select_rom_bank(dreamland_data::bank);
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 1;
        board_write(board_address::enemy_player_count, 1);
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 150}, {object::y, 150}});
    }

    static uint8_t& byte(uint16_t offset) { return field_byte(boss_record, offset); }
    static uint16_t word(uint16_t offset) { return field_word(boss_record, offset); }

    // Fighting at x 250, y 150 on the floor, aimed at player 1.
    static void place_boss(uint8_t state, std::initializer_list<ObjectField> more = {})
    {
        place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::type, 0x78}, {object::state, state},
                                     {object::x, 250}, {object::y, 150}, {object::target, player_1},
                                     {object::hit_box, usual_box}});
        byte(resume_state) = state;
        set_object_fields(boss_record, more);
    }

    static void frame() { dreamland_boss_update(boss_record, byte(object::state)); }

    // A frame with the positions moved by the speeds afterwards.
    static void moved_frame()
    {
        frame();
        enemy_fixture::move_by_speeds(boss_record);
    }

    // A player's taking blow, the vitality already lowered.
    static void hit_to(uint8_t vitality)
    {
        byte(object::flags) |= object_flag::hit;
        byte(object::hit_received) = 20;
        byte(object::vitality) = vitality;
        set_field_word(boss_record, object::attacker, player_1);
    }

    static uint8_t camera_locks() { return ram_byte(ram::camera_locks); }
};

// ---- Dispatch and the end steps ------------------------------------------------------

TEST_F(DreamlandBoss, HeldWithoutVitalityTheStateTakesThePhasesEndAtOnce)
{
    for (uint8_t state : {0x7E, 0xFE}) {
        SCOPED_TRACE(state);
        place_boss(state, {{phase, 2}, {object::hit_box, usual_box}});
        byte(resume_state) = 8;
        frame();
        EXPECT_EQ(byte(object::state), 10);
        EXPECT_EQ(byte(resume_state), 8);
        EXPECT_EQ(byte(object::damage), 4);   // the box of the record named by +0x48
        EXPECT_EQ(byte(object::hit_kind), 0x10);
    }
}

TEST_F(DreamlandBoss, StatesOutsideTheTableRunNothingButTheEndStepsStillRun)
{
    for (uint8_t state : {0x14, 0x40, 0x7D, 0x94, 0xC0, 0xFD}) {
        SCOPED_TRACE(state);
        place_boss(state, {{wall_mark_x, 4}, {wall_mark_y, 4}, {sub_step, 3}, {object::timer, 9}, {object::step, 2}});
        hit_to(100);
        frame();
        EXPECT_EQ(byte(wall_mark_x), 0);   // the turn at walls found the way clear
        EXPECT_EQ(byte(wall_mark_y), 0);
        // enter_held_state takes the hit only in a state below 0x80.
        EXPECT_EQ(byte(object::state), state < 0x80 ? 0xFF : state);
        EXPECT_EQ(byte(object::flags), state < 0x80 ? 0x80 : 0xE8);
        EXPECT_EQ(byte(sub_step), 3);
        EXPECT_EQ(byte(object::timer), 9);
        EXPECT_EQ(byte(object::step), state < 0x80 ? 0 : 2);
    }
}

TEST_F(DreamlandBoss, SetUpLeavesItWaitingForTheCamera)
{
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x78}, {object::x, 250}, {object::y, 150}});
    ram_byte(ram::camera_segment_kind) = 3;
    ram_byte(ram::camera_locks) = 0x20;
    frame();
    EXPECT_EQ(byte(object::kind), dreamland_data::setup_kind);
    EXPECT_EQ(byte(object::flags), 4);
    EXPECT_EQ(byte(object::vitality), 255);
    EXPECT_EQ(byte(object::class_), 0xFF);
    EXPECT_EQ(byte(uncounted), 0xFF);
    EXPECT_EQ(byte(object::shadow), 1);
    EXPECT_EQ(byte(object::facing), 0x10);
    EXPECT_EQ(byte(object::state), 1);
    EXPECT_EQ(byte(resume_state), 1);
    EXPECT_EQ(byte(phase), 0);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x6700}));
    // The marks of 4 are cleared by the first clear way ahead.
    EXPECT_EQ(byte(wall_mark_x), 0);
    for (int n = 0; n < 20; ++n) frame();
    EXPECT_EQ(byte(object::flags), 4);
    EXPECT_EQ(byte(sub_step), 0);
    EXPECT_EQ(word(object::x), 250);
    EXPECT_EQ(camera_locks(), 0x20);
}

// ---- The appearance -----------------------------------------------------------------

TEST_F(DreamlandBoss, AppearsLandsGrowsPosesAndStartsPhaseOneHoldingTheCamera)
{
    place_boss(1, {{object::flags, 4}, {object::class_, 0xFF}, {uncounted, 0xFF}, {object::zoom_x, 0x30}});
    ram_byte(ram::camera_locks) = 0;
    uint8_t locks = 0;
    auto locked_frame = [&](bool holds) {
        frame();
        if (holds) --locks;
        ASSERT_EQ(camera_locks(), locks);
    };

    locked_frame(true);
    EXPECT_EQ(byte(object::flags), 0x98);
    EXPECT_EQ(byte(object::class_), 0);
    EXPECT_EQ(byte(uncounted), 0);
    EXPECT_EQ(byte(object::zoom_x), 0x10);
    EXPECT_EQ(byte(object::zoom_y), 0x10);
    EXPECT_EQ(byte(object::facing) & 0x40, 0x40);
    EXPECT_EQ(word(object::x), 288);
    EXPECT_EQ(word(object::z), 352);
    EXPECT_EQ(byte(sub_step), 1);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0xFD00}));

    // The heavy landing: 16 above the ground lands on its first frame.
    set_field_word(boss_record, object::z, 16);
    locked_frame(true);
    EXPECT_EQ(byte(object::flags), 0xDC);
    EXPECT_EQ(byte(object::damage), 8);   // the box 0x7770
    EXPECT_EQ(word(object::z), 0);
    EXPECT_EQ(word(object::z_speed), 0x0200);
    EXPECT_EQ(byte(sub_step), 2);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x6400}));

    // The settle: 0x200 less 0x60 a frame turns down in the sixth frame.
    for (int n = 0; n < 5; ++n) locked_frame(true);
    EXPECT_EQ(byte(sub_step), 2);
    EXPECT_EQ(byte(object::flags), 0x98);
    locked_frame(true);
    EXPECT_EQ(byte(sub_step), 3);
    EXPECT_EQ(byte(object::damage), 4);
    EXPECT_EQ(byte(object::timer), 64);

    for (int n = 0; n < 63; ++n) locked_frame(true);
    EXPECT_EQ(byte(sub_step), 3);
    locked_frame(true);
    EXPECT_EQ(byte(sub_step), 4);
    EXPECT_EQ(byte(object::timer), 128);

    // Growing a step a frame: 0x10 to 0x40 in 48 frames, then held there.
    for (int n = 0; n < 48; ++n) locked_frame(true);
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    EXPECT_EQ(byte(object::zoom_y), 0x40);
    for (int n = 48; n < 127; ++n) locked_frame(true);
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    EXPECT_EQ(byte(sub_step), 4);
    EXPECT_EQ(byte(object::flags), 0x98);
    locked_frame(true);
    EXPECT_EQ(byte(sub_step), 5);
    EXPECT_EQ(byte(object::flags), 0xC8);
    EXPECT_EQ(byte(object::animation), 0x81);
    EXPECT_EQ(ram_byte(ram::music_change_request), 1);

    for (int n = 0; n < 10; ++n) locked_frame(true);
    EXPECT_EQ(byte(sub_step), 5);
    byte(object::animation_flags) = 1;
    locked_frame(true);
    EXPECT_EQ(byte(object::animation), 0x82);
    EXPECT_EQ(byte(sub_step), 6);

    for (int n = 0; n < 64; ++n) locked_frame(true);
    EXPECT_EQ(byte(object::animation), 0x83);
    EXPECT_EQ(byte(sub_step), 7);
    EXPECT_EQ(byte(object::timer), 128);

    // The last pose no longer holds the camera.
    for (int n = 0; n < 127; ++n) locked_frame(false);
    EXPECT_EQ(byte(object::state), 1);
    locked_frame(false);
    EXPECT_EQ(byte(object::state), 3);
    EXPECT_EQ(byte(resume_state), 3);
    EXPECT_EQ(byte(phase), 1);
    EXPECT_EQ(byte(object::vitality), 255);
    EXPECT_EQ(byte(sub_step), 0);
}

TEST_F(DreamlandBoss, TheHeavyDropFallsAtMost0x1000AFrameAndLandsWithin16)
{
    struct Case {
        uint16_t z, ground, speed;
        uint8_t landed;
        uint16_t speed_after, z_after;
    };
    const Case cases[] = {
        {100, 0, 0x0200, 0, 0x0140, 100},   // still rising
        {100, 0, 0x00C0, 0, 0x0000, 100},   // 0 is not falling
        {100, 0, 0xF100, 0, 0xF040, 100},
        {100, 0, 0xF0A0, 0, 0xF0E0, 100},   // past 0xF000: the high byte set to 0xF0
        {50, 40, 0x0000, 1, 0x0000, 40},    // within 16 of the ground
        {57, 40, 0x0000, 0, 0xFF40, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        place_boss(3, {{object::z, c.z}, {object::ground, c.ground}, {object::z_speed, c.speed}, {object::animation_flags, 3}});
        EXPECT_EQ(dreamland_boss_drop(boss_record), c.landed);
        EXPECT_EQ(word(object::z_speed), c.speed_after);
        EXPECT_EQ(word(object::z), c.z_after);
        EXPECT_EQ(byte(object::animation_flags), c.landed ? 0x80 : 3);
    }
}

// ---- The threshold ----------------------------------------------------------------------

TEST_F(DreamlandBoss, AHitAtTheThresholdEndsThePhaseAndOneAboveReacts)
{
    struct Case {
        uint8_t players, vitality, state;
    };
    const Case cases[] = {
        {1, 180, 6}, {1, 181, 5}, {1, 0, 6}, {1, 255, 5},
        {4, 183, 6}, {4, 184, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.players) << " " << int(c.vitality));
        ram_byte(ram::players) = c.players;
        place_boss(0xFF, {{phase, 1}, {object::vitality, c.vitality}, {object::hit_box, charge_box}});
        byte(resume_state) = 4;
        clear_recorded_writes();
        frame();
        EXPECT_EQ(byte(object::state), c.state);
        EXPECT_EQ(byte(resume_state), 4);
        EXPECT_EQ(byte(object::damage), 8);
        EXPECT_EQ(writes_to(board_address::dreamland_boss_threshold),
                  (std::vector<uint8_t>{static_cast<uint8_t>(dreamland_data::phase_1_threshold + c.players - 1)}));
    }
}

TEST_F(DreamlandBoss, ATakingBlowHoldsItAndTheNextFrameChoosesByTheThreshold)
{
    place_boss(3, {{phase, 1}, {sub_step, 2}, {object::timer, 50}});
    hit_to(180);
    frame();
    EXPECT_EQ(byte(object::state), 0xFF);
    EXPECT_EQ(byte(object::flags), 0x80);
    EXPECT_EQ(byte(sub_step), 2);   // the chase's own counter stays
    byte(object::flags) &= ~object_flag::hit;
    frame();
    EXPECT_EQ(byte(object::state), 6);

    place_boss(3, {{phase, 1}, {sub_step, 2}, {object::timer, 50}});
    hit_to(0);
    frame();
    EXPECT_EQ(byte(object::state), 0xFE);
    byte(object::flags) &= ~object_flag::hit;
    frame();
    EXPECT_EQ(byte(object::state), 6);
}

// ---- Phase one ---------------------------------------------------------------------------

TEST_F(DreamlandBoss, SevenHitsOfEightFlashForEightFramesWhileTheStateRunsOnThenCharge)
{
    struct Case {
        uint8_t resume;
        uint8_t flash_step;
        uint8_t timer_after;
    };
    // Charging: the charge goes on where it was (its wait at 21); chasing:
    // a new charge, whose ready step runs in the flash's last frame.
    for (const Case& c : {Case{4, 0xFE, 21}, Case{3, 0xFF, 64}}) {
        SCOPED_TRACE(c.resume);
        place_boss(5, {{phase, 1}, {down_count, 8}, {sub_step, c.resume == 4 ? 1u : 2u}, {object::timer, 30}});
        byte(resume_state) = c.resume;
        frame();
        EXPECT_EQ(byte(down_count), 7);
        EXPECT_EQ(byte(layered), 1);
        EXPECT_EQ(byte(flash_count), 8);
        EXPECT_EQ(byte(object::step), c.flash_step);
        EXPECT_EQ(byte(object::facing) & 0x80, 0x80);
        EXPECT_EQ(byte(object::timer), 29);   // the resume state's wait ran too
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x6600}));
        for (int n = 0; n < 7; ++n) frame();
        EXPECT_EQ(byte(object::state), 5);
        EXPECT_EQ(byte(flash_count), 1);
        frame();
        EXPECT_EQ(byte(object::state), 4);
        EXPECT_EQ(byte(resume_state), 4);
        EXPECT_EQ(byte(object::step), 0);
        EXPECT_EQ(byte(object::flags), 0xC8);
        EXPECT_EQ(byte(object::facing) & 0x80, 0);
        EXPECT_EQ(byte(sub_step), 1);
        EXPECT_EQ(byte(object::timer), c.timer_after);
    }
}

TEST_F(DreamlandBoss, TheEighthHitKnocksItBackWithBouncesToTheChase)
{
    // The target lies left: the knock-back's x speed goes left.
    set_object_fields(player_1, {{object::x, 100}});
    place_boss(5, {{phase, 1}, {down_count, 1}, {cycle_count, 2}, {object::hit_box, usual_box}});
    byte(resume_state) = 3;
    frame();
    EXPECT_EQ(byte(layered), 0);
    EXPECT_EQ(byte(object::animation), 0x85);
    EXPECT_EQ(word(object::x_speed), 0xFF00);
    EXPECT_EQ(word(object::z_speed), 0x0D00);
    EXPECT_EQ(byte(object::timer), 32);
    EXPECT_EQ(byte(object::step), 1);
    enemy_fixture::move_by_speeds(boss_record);

    // It rises while the z speed runs down by 0x60 a frame from the step-1
    // frame on: 0xD00 - 34 x 0x60 = 0x40, then 0xFFE0, and the next frame
    // starts the fall.
    for (int n = 0; n < 34; ++n) moved_frame();
    EXPECT_EQ(byte(object::step), 2);
    EXPECT_EQ(word(object::z_speed), 0x0040);
    moved_frame();
    EXPECT_EQ(byte(object::step), 2);
    EXPECT_EQ(word(object::z_speed), 0xFFE0);
    moved_frame();
    EXPECT_EQ(byte(object::step), 3);
    EXPECT_EQ(byte(object::flags), 0xCC);
    EXPECT_EQ(byte(object::damage), 8);

    int frames = 0;
    while (byte(object::step) == 3 && frames++ < 200) moved_frame();
    // The bounce: a bounce animation by the cycle count, up again at 0x400.
    EXPECT_EQ(byte(object::step), 4);
    EXPECT_EQ(byte(cycle_count), 1);
    EXPECT_EQ(byte(object::animation), 0x91);
    EXPECT_EQ(word(object::x_speed), 0);
    EXPECT_EQ(word(object::z_speed), 0x0400);
    EXPECT_EQ(byte(object::damage), 4);
    EXPECT_EQ(take_queued_sounds().back(), 0x6400);
    while (byte(object::step) == 4 && frames++ < 400) moved_frame();
    EXPECT_EQ(byte(object::step), 5);
    EXPECT_EQ(byte(object::flags), 0x88);
    EXPECT_EQ(word(object::z), 0);
    for (int n = 0; n < 31; ++n) moved_frame();
    EXPECT_EQ(byte(object::state), 5);
    moved_frame();
    EXPECT_EQ(byte(object::state), 3);
    EXPECT_EQ(byte(resume_state), 3);
    EXPECT_EQ(byte(object::flags), 0xC8);
    EXPECT_EQ(byte(sub_step), 0);
}

TEST_F(DreamlandBoss, AChaseLegAlreadyLinedUpStopsAndTheNextLegTestStartsTheCharge)
{
    struct Case {
        uint16_t player_y;
        bool charges;
    };
    for (const Case& c : {Case{153, true}, Case{147, true}, Case{154, false}}) {
        SCOPED_TRACE(c.player_y);
        set_object_fields(player_1, {{object::y, c.player_y}});
        place_boss(3, {{phase, 1}, {sub_step, 1}, {leg_count, 8}, {object::x_speed, 0x0123}, {object::y_speed, 0x0045}});
        frame();
        EXPECT_EQ(byte(leg_count), 7);
        EXPECT_EQ(byte(object::timer), 16);   // leg 7 of the stand-in table
        EXPECT_EQ(byte(sub_step), 2);
        if (c.charges) {
            EXPECT_EQ(word(object::x_speed), 0);
            EXPECT_EQ(word(object::y_speed), 0);
        } else {
            EXPECT_NE(word(object::x_speed), 0);
        }
        for (int n = 0; n < 16; ++n) frame();
        EXPECT_EQ(byte(sub_step), 3);
        frame();
        EXPECT_EQ(byte(object::state), c.charges ? 4 : 3);
        EXPECT_EQ(byte(resume_state), c.charges ? 4 : 3);
        EXPECT_EQ(byte(sub_step), c.charges ? 0 : 1);
    }
}

TEST_F(DreamlandBoss, TheLastChaseLegEndsTheChaseAndTheChargeDashesAtTheTarget)
{
    set_object_fields(player_1, {{object::y, 100}});
    place_boss(3, {{phase, 1}, {sub_step, 1}, {leg_count, 1}, {object::timer, 7}});
    frame();
    EXPECT_EQ(byte(leg_count), 0);
    EXPECT_EQ(byte(sub_step), 4);
    EXPECT_EQ(byte(object::timer), 7);

    // The charge: 64 frames ready, then 0x800 toward the target for 48.
    set_object_fields(player_1, {{object::x, 300}});
    place_boss(4, {{phase, 1}, {object::x_speed, 0x0100}});
    frame();
    EXPECT_EQ(word(object::x_speed), 0);
    EXPECT_EQ(byte(object::animation), 0x86);
    for (int n = 0; n < 64; ++n) frame();
    EXPECT_EQ(word(object::x_speed), 0x0800);
    EXPECT_EQ(byte(object::damage), 8);
    EXPECT_EQ(byte(sub_step), 2);
    for (int n = 0; n < 48; ++n) frame();
    EXPECT_EQ(byte(object::state), 3);
    EXPECT_EQ(byte(resume_state), 3);
    EXPECT_EQ(byte(sub_step), 0);
    EXPECT_EQ(byte(object::damage), 4);
}

// ---- The resume state's second call ------------------------------------------------------

// A wall column just ahead in x: one turn at walls reverses the x speed and
// marks it; a second one in the same frame finds the way back clear and
// clears the mark again.
void place_wall_column()
{
    fill_floor_map(0);
    for (uint16_t row = 0; row < 32; ++row) ram_byte(floor_cell_address(row, 18)) = 0x80;
}

TEST_F(DreamlandBoss, TheHurtFlashRunsTheResumeStateWithItsEndStepsInTheSameFrame)
{
    place_wall_column();
    // Alone, the chase's wait: one turn.
    place_boss(3, {{phase, 1}, {sub_step, 2}, {object::timer, 10}, {object::x, 200}, {object::y, 56},
                   {object::x_speed, 0x0800}});
    frame();
    EXPECT_EQ(word(object::x_speed), 0xF800);
    EXPECT_EQ(byte(wall_mark_x), 1);
    EXPECT_EQ(byte(object::timer), 9);

    // Under the flash of state 2 (and 18): the wait ran, and the end steps
    // twice.
    for (uint8_t state : {2, 18}) {
        SCOPED_TRACE(state);
        place_boss(state, {{phase, 1}, {sub_step, 2}, {object::timer, 10}, {object::x, 200}, {object::y, 56},
                           {object::x_speed, 0x0800}});
        byte(resume_state) = 3;
        frame();
        EXPECT_EQ(word(object::x_speed), 0xF800);
        EXPECT_EQ(byte(wall_mark_x), 0);
        EXPECT_EQ(byte(object::timer), 9);
        EXPECT_EQ(byte(object::step), 1);
        EXPECT_EQ(byte(flash_count), 8);
        EXPECT_EQ(byte(object::flags), 0x88);
    }
}

TEST_F(DreamlandBoss, AResumeStateThatWouldNestAgainStopsTheRun)
{
    for (uint8_t resume : {2, 18}) {
        SCOPED_TRACE(resume);
        place_boss(2);
        byte(resume_state) = resume;
        testing::internal::CaptureStderr();
        int code = exit_code_of([] { frame(); });
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 3);
        EXPECT_NE(log.find("dreamland_boss_update"), std::string::npos) << log;
    }
    // A layered reaction that resumes into itself.
    place_boss(5, {{down_count, 2}});
    byte(resume_state) = 5;
    EXPECT_EQ(exit_code_of([] { frame(); }), 3);
}

// ---- The turn at walls ---------------------------------------------------------------------

TEST_F(DreamlandBoss, WallsAheadTurnTheSpeedsOnceUntilTheWayIsClear)
{
    // At x 200, y 56 moving (+8, +8): the cell ahead is column 18 row 6, in
    // x alone column 18 row 7, in y alone column 17 row 6.
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> walls;   // (row, column)
        uint8_t marks_before;
        uint16_t x_speed, y_speed;
        uint8_t mark_x, mark_y, side;
    };
    const Case cases[] = {
        {"no wall", {}, 4, 0x0800, 0x0800, 0, 0, 0},
        {"wall in x", {{6, 18}, {7, 18}}, 0, 0xF800, 0x0800, 1, 0, 0x80},
        {"wall in y", {{6, 17}, {6, 18}}, 0, 0x0800, 0xF800, 0, 1, 0x80},
        {"wall in both", {{6, 17}, {6, 18}, {7, 18}}, 0, 0xF800, 0xF800, 1, 1, 0},
        {"diagonal only", {{6, 18}}, 0, 0xF800, 0xF800, 0, 0, 0},
        {"wall in x, marked", {{6, 18}, {7, 18}}, 1, 0x0800, 0x0800, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_floor_map(0);
        for (auto [row, column] : c.walls) ram_byte(floor_cell_address(row, column)) = 0x80;
        place_boss(3, {{object::x, 200}, {object::y, 56}, {object::x_speed, 0x0800}, {object::y_speed, 0x0800},
                       {wall_mark_x, c.marks_before}, {wall_mark_y, c.marks_before}});
        dreamland_boss_turn_at_walls(boss_record);
        EXPECT_EQ(word(object::x_speed), c.x_speed);
        EXPECT_EQ(word(object::y_speed), c.y_speed);
        EXPECT_EQ(byte(wall_mark_x), c.mark_x);
        EXPECT_EQ(byte(wall_mark_y), c.mark_y);
        EXPECT_EQ(byte(patrol_side), c.side);
    }
}

// ---- Phase two ---------------------------------------------------------------------------

TEST_F(DreamlandBoss, TheLeapsClassComesFromBits4To7OfTheXDistance)
{
    struct Case {
        uint16_t distance;
        uint8_t leap;
    };
    for (const Case& c : {Case{0x0123, 2}, Case{0x0030, 3}, Case{0x00FF, 15}}) {
        SCOPED_TRACE(c.distance);
        place_boss(8, {{sub_step, 1}, {object::animation_flags, 1}});
        set_field_word(boss_record, distance_x, c.distance);
        dreamland_boss_leap(boss_record);
        EXPECT_EQ(byte(leap_class), c.leap);
        EXPECT_EQ(word(object::z_speed), (4 + c.leap) << 8);
        EXPECT_EQ(byte(object::flags), 0x80);
        EXPECT_EQ(byte(sub_step), 2);
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x3800}));
    }
    // Before the crouch's animation has ended nothing happens.
    place_boss(8, {{sub_step, 1}});
    dreamland_boss_leap(boss_record);
    EXPECT_EQ(byte(sub_step), 1);
}

// A leap class whose height is 0 leaves the ground with no z speed: the
// first frame of the rise lands it (the landing's charge box, sound and
// bounce); class 6's height 10 rises on.
TEST_F(DreamlandBoss, ALeapWithoutHeightLandsOnItsFirstFrameOfRise)
{
    struct Case {
        uint16_t distance;   // class 5 or 6
        bool lands;
    };
    for (const Case& c : {Case{0x0050, true}, Case{0x0060, false}}) {
        SCOPED_TRACE(c.distance);
        set_up_with([] {
            dreamland_data::place_dreamland_data();
            place_banked(dreamland_data::bank, 0x785E + 5, {0});   // class 5's height
        });
        place_boss(8, {{sub_step, 1}, {object::animation_flags, 1}});
        set_field_word(boss_record, distance_x, c.distance);
        dreamland_boss_leap(boss_record);
        take_queued_sounds();
        frame();
        EXPECT_EQ(byte(sub_step), c.lands ? 4 : 2);
        EXPECT_EQ(word(object::z_speed), c.lands ? 0x0400 : 0x0A00 - 0x60);
        EXPECT_EQ(byte(object::flags), c.lands ? 0xC4 : 0x80);
        EXPECT_EQ(take_queued_sounds(), c.lands ? std::vector<uint16_t>{0x6400} : std::vector<uint16_t>{});
        if (c.lands) {
            EXPECT_EQ(byte(object::animation), 0x84);
            EXPECT_EQ(byte(object::damage), 8);   // the charge box
        }
    }
}

TEST_F(DreamlandBoss, PosesComeFromTheTablesAndAMarkedTimeStartsTheLeapAtOnce)
{
    struct Case {
        uint8_t cycle, down;
        uint8_t state, sub, timer, animation, layered;
    };
    const Case cases[] = {
        {8, 1, 7, 1, 27, 0xA7, 0},   // pose 7; down count 0: not layered
        {6, 2, 7, 1, 25, 0xA5, 1},   // down count 1
        {4, 5, 8, 0, 0, 0, 0},       // pose 3's time has bit 7: the leap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        place_boss(7, {{phase, 2}, {cycle_count, c.cycle}, {down_count, c.down}, {object::flags, 0x80}});
        dreamland_boss_pose(boss_record);
        EXPECT_EQ(byte(object::state), c.state);
        EXPECT_EQ(byte(resume_state), c.state);
        EXPECT_EQ(byte(sub_step), c.sub);
        EXPECT_EQ(byte(object::timer), c.timer);
        EXPECT_EQ(byte(object::animation), c.animation);
        EXPECT_EQ(byte(layered), c.layered);
        EXPECT_EQ(byte(object::flags), 0xC0);
    }
}

// The pose's wait counts its timer down a frame at a time and starts the
// leap in the frame it reaches 0 (a timer of 0 wraps: 256 frames): the
// crouch's state 8 with sub-step 0, the sprite bit cleared, flags 0xC0 and
// the usual box (damage 4, hit kind 0x10) in place of the charge box's
// bytes (8, 0x11) that the wait found. Until then it only turns to its heading: the player stands
// to its left, so facing bit 6 is set.
TEST_F(DreamlandBoss, ThePoseWaitCountsItsTimeDownThenStartsTheLeap)
{
    struct Case {
        uint8_t timer;
        int frames;   // the frame of the leap
    };
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 256}}) {
        SCOPED_TRACE(int(c.timer));
        place_boss(7, {{phase, 2}, {sub_step, 1}, {object::timer, c.timer}, {object::heading, 0x80},
                       {object::facing, 0x80}, {object::animation_flags, 0}, {object::damage, 8},
                       {object::hit_kind, 0x11}});
        for (int n = 1; n < c.frames; ++n) {
            frame();
            ASSERT_EQ(byte(object::state), 7) << "frame " << n;
            ASSERT_EQ(byte(sub_step), 1) << "frame " << n;
            ASSERT_EQ(byte(object::timer), uint8_t(c.timer - n)) << "frame " << n;
        }
        if (c.frames > 1) {
            EXPECT_EQ(byte(object::facing), 0xC0);
            EXPECT_EQ(byte(object::flags), 0xC8);
            EXPECT_EQ(byte(object::damage), 8);
        }
        frame();
        EXPECT_EQ(byte(object::state), 8);
        EXPECT_EQ(byte(resume_state), 8);
        EXPECT_EQ(byte(sub_step), 0);
        EXPECT_EQ(byte(object::timer), 0);
        EXPECT_EQ(byte(object::facing), 0x40);
        EXPECT_EQ(byte(object::animation_flags), 0x80);
        EXPECT_EQ(byte(object::flags), 0xC0);
        EXPECT_EQ(byte(object::damage), 4);
        EXPECT_EQ(byte(object::hit_kind), 0x10);
    }

    // From the pose: pose 7 lasts 27 frames, so the leap starts in the
    // 28th frame of state 7.
    place_boss(7, {{phase, 2}, {cycle_count, 8}, {down_count, 1}});
    frame();
    EXPECT_EQ(byte(object::animation), 0xA7);
    for (int n = 2; n <= 27; ++n) frame();
    EXPECT_EQ(byte(object::state), 7);
    EXPECT_EQ(byte(object::timer), 1);
    frame();
    EXPECT_EQ(byte(object::state), 8);
    EXPECT_EQ(byte(sub_step), 0);
}

// ---- Phase three ----------------------------------------------------------------------

TEST_F(DreamlandBoss, ThePatrolMovesInOneAxisByHeadingAndSideUntilLinedUp)
{
    struct Case {
        uint16_t distance_x, distance_y;
        uint8_t heading, side, timer;
        uint16_t x_speed, y_speed;
        uint8_t sub, side_after;
    };
    const Case cases[] = {
        // Far in x and (heading - side - 0x40) not negative: along y.
        {0x0100, 9, 0x40, 0x00, 9, 0x0000, 0x0100, 1, 0x00},
        {0x0100, 9, 0xC0, 0x80, 9, 0x0000, 0xFF00, 1, 0x80},
        {0x0180, 9, 0x90, 0x00, 9, 0x0000, 0xFF00, 1, 0x00},
        // Otherwise along x by the side.
        {0x0100, 9, 0x20, 0x00, 9, 0x0100, 0x0000, 1, 0x00},
        {0x00FF, 9, 0x40, 0x80, 9, 0xFF00, 0x0000, 1, 0x80},
        // Lined up within 3 in y: the next sub-step; the timer's end flips the side.
        {0x0010, 2, 0x40, 0x00, 9, 0x0100, 0x0000, 2, 0x00},
        {0x0010, 3, 0x40, 0x00, 1, 0x0100, 0x0000, 1, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance_x << " " << int(c.heading) << " " << int(c.side));
        place_boss(11, {{phase, 3}, {sub_step, 1}, {object::heading, c.heading}, {patrol_side, c.side},
                        {object::timer, c.timer}, {object::x_speed, 0x0555}, {object::y_speed, 0x0555}});
        set_field_word(boss_record, distance_x, c.distance_x);
        set_field_word(boss_record, distance_y, c.distance_y);
        frame();
        EXPECT_EQ(word(object::x_speed), c.x_speed);
        EXPECT_EQ(word(object::y_speed), c.y_speed);
        EXPECT_EQ(byte(sub_step), c.sub);
        EXPECT_EQ(byte(patrol_side), c.side_after);
        EXPECT_EQ(byte(object::state), 11);
    }
    // The patrol's animation at its end turns it to the attack.
    place_boss(11, {{phase, 3}, {sub_step, 1}, {object::timer, 9}, {object::animation_flags, 1}});
    set_field_word(boss_record, distance_y, 9);
    frame();
    EXPECT_EQ(byte(object::state), 12);
    EXPECT_EQ(byte(resume_state), 12);
    EXPECT_EQ(byte(sub_step), 0);
}

// Lined up (sub-step 2): closer than 224 in x it stops in x; from 224 on it
// walks in x at a pixel a frame by its heading (left for 0x40-0xBF). Once 3
// or more off in y it goes back to the one-axis moves.
TEST_F(DreamlandBoss, TheCloseInWalksInXFrom224AndGoesBackOnceOff3InY)
{
    struct Case {
        uint16_t distance_x, distance_y;
        uint8_t heading;
        uint16_t x_speed, y_speed;
        uint8_t sub;
    };
    const Case cases[] = {
        {223, 2, 0x00, 0x0000, 0x0555, 2},
        {224, 2, 0x00, 0x0100, 0x0000, 2},
        {224, 2, 0x80, 0xFF00, 0x0000, 2},
        {223, 3, 0x00, 0x0000, 0x0555, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance_x << " " << c.distance_y << " " << int(c.heading));
        place_boss(11, {{phase, 3}, {sub_step, 2}, {object::heading, c.heading}, {object::timer, 9},
                        {object::x_speed, 0x0555}, {object::y_speed, 0x0555}});
        set_field_word(boss_record, distance_x, c.distance_x);
        set_field_word(boss_record, distance_y, c.distance_y);
        frame();
        EXPECT_EQ(word(object::x_speed), c.x_speed);
        EXPECT_EQ(word(object::y_speed), c.y_speed);
        EXPECT_EQ(byte(sub_step), c.sub);
        EXPECT_EQ(byte(object::timer), 8);
        EXPECT_EQ(byte(object::state), 11);
    }
}

// The third change begun in the air (the phase's last blow came during a
// leap): it waits on change step 1, falling, until it is within 7 of its
// ground; then it stands still for 128 frames.
TEST_F(DreamlandBoss, TheThirdChangeBegunInTheAirWaitsForTheLanding)
{
    place_boss(10, {{phase, 2}, {change_step, 0}, {object::z, 40}, {object::z_speed, 0x0100}, {object::x_speed, 0x0123}});
    frame();
    EXPECT_EQ(byte(change_step), 1);
    EXPECT_EQ(byte(phase), 0);
    EXPECT_EQ(byte(resume_state), 10);
    EXPECT_EQ(word(object::z_speed), 0x0100 - 0x60);
    EXPECT_EQ(word(object::x_speed), 0x0123);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x6600});
    frame();
    frame();
    EXPECT_EQ(word(object::z_speed), 0xFFE0);   // falling now, 40 above the ground
    EXPECT_EQ(byte(change_step), 1);
    set_field_word(boss_record, object::z, 8);
    frame();
    EXPECT_EQ(byte(change_step), 1);
    EXPECT_EQ(word(object::x_speed), 0x0123);
    set_field_word(boss_record, object::z, 7);
    frame();
    EXPECT_EQ(byte(change_step), 2);
    EXPECT_EQ(word(object::z), 0);
    EXPECT_EQ(byte(object::flags), 0xC8);
    EXPECT_EQ(byte(object::animation), 0x85);
    EXPECT_EQ(word(object::x_speed), 0);
    EXPECT_EQ(word(object::z_speed), 0);
    EXPECT_EQ(byte(object::timer), 128);
}

// ---- The wobble and the chain head ----------------------------------------------------------

TEST_F(DreamlandBoss, TheWobbleStepsByAmplitudes4To1InEachOfFourCycles)
{
    place_boss(15, {{phase, 0}});
    frame();
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    EXPECT_EQ(byte(leg_count), 4);
    EXPECT_EQ(byte(sub_step), 1);
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (int amplitude = 4; amplitude >= 1; --amplitude) {
            const int y_after[8] = {1, 2, 1, 0, 0, 0, 0, 0};
            const int x_after[8] = {0, 0, 0, 0, 1, 2, 1, 0};
            for (int f = 0; f < 8; ++f) {
                SCOPED_TRACE(testing::Message() << cycle << " " << amplitude << " " << f);
                frame();
                ASSERT_EQ(byte(object::zoom_y), 0x40 + amplitude * y_after[f]);
                ASSERT_EQ(byte(object::zoom_x), 0x40 + amplitude * x_after[f]);
                ASSERT_EQ(byte(object::flags), 0xD8);
            }
        }
    }
    EXPECT_EQ(byte(sub_step), 5);
    EXPECT_EQ(byte(object::timer), 128);
    EXPECT_EQ(byte(cycle_count), 0);
}

TEST_F(DreamlandBoss, TheChainHeadWaitsForAFreeRecordAndIsLinkedBothWays)
{
    for (uint16_t i = 0; i < object_slots::list_1_count; ++i)
        place_object(list_1_slot(i), {{object::flags, 0x80}, {object::type, 0x0A}});
    place_boss(15, {{sub_step, 6}, {object::timer, 5}});
    for (int n = 0; n < 3; ++n) frame();
    EXPECT_EQ(byte(sub_step), 6);
    EXPECT_EQ(word(chain_head), 0);
    EXPECT_EQ(board_read(board_address::boss_gauge_shown), 0);

    place_object(list_1_slot(4), {});
    frame();
    uint16_t head = object_at_slot(list_1_slot(4));
    EXPECT_EQ(field_byte(head, object::type), dreamland_data::head_type);
    EXPECT_EQ(field_word(head, object::target), boss_record);
    EXPECT_EQ(word(chain_head), head);
    EXPECT_EQ(board_read(board_address::boss_gauge_shown), 1);
    EXPECT_EQ(byte(object::timer), 128);
    EXPECT_EQ(byte(sub_step), 7);
    for (int n = 0; n < 128; ++n) frame();
    EXPECT_EQ(byte(object::state), 16);
    EXPECT_EQ(byte(resume_state), 16);
    EXPECT_EQ(byte(phase), 4);
    EXPECT_EQ(byte(object::vitality), 255);
}

// ---- Phase four and the death sequence -------------------------------------------------------

struct DreamlandChain : DreamlandBoss {
    // The head in list 1 names the tail (as the chain's build leaves it);
    // the boss names the head.
    uint16_t head = object_at_slot(list_1_slot(0));
    uint16_t tail = object_at_slot(list_1_slot(5));

    void place_chain()
    {
        place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, dreamland_data::head_type}});
        place_object(list_1_slot(5), {{object::flags, 0x80}, {object::type, 0x0A}, {object::state, 1}});
        set_object_fields(head, {{object::parent, tail}, {object::target, boss_record}});
        set_field_word(boss_record, chain_head, head);
    }
};

TEST_F(DreamlandChain, ThePauseSwingsTheTail)
{
    place_boss(16, {{phase, 4}, {down_count, 3}});
    place_chain();
    frame();
    EXPECT_EQ(byte(object::timer), 32);   // approach leg 2
    EXPECT_NE(word(object::x_speed), 0);
    for (int n = 0; n < 32; ++n) frame();
    EXPECT_EQ(byte(object::state), 17);
    EXPECT_EQ(word(object::x_speed), 0);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x6700}));
    frame();
    EXPECT_EQ(field_byte(tail, object::state), 2);
    EXPECT_EQ(field_byte(head, object::state), 0);
    for (int n = 0; n < 128; ++n) frame();
    EXPECT_EQ(byte(object::state), 16);
}

TEST_F(DreamlandChain, TheDeathSequenceLetsObjectsGoBlinksOutAndEndsTheFight)
{
    place_boss(19, {{phase, 4}, {object::x, 260}, {object::points, dreamland_data::setup_points},
                    {object::shadow, 0x35}});
    place_chain();
    ram_byte(ram::camera_locks) = 0;
    std::vector<uint16_t> sounds;
    uint8_t locks = 0;
    int released_at[3] = {};
    int released = 0;
    std::vector<uint8_t> variants;
    auto death_frame = [&] {
        uint8_t timer = byte(object::timer);
        walk_enemy_objects();
        enemy_fixture::move_by_speeds(boss_record);
        for (uint16_t sound : take_queued_sounds()) sounds.push_back(sound);
        --locks;
        ASSERT_EQ(camera_locks(), locks);
        for (uint16_t i = 1; i < object_slots::enemy_count; ++i) {
            uint16_t record = object_at_slot(enemy_slot(i));
            if (field_byte(record, object::type) == dreamland_data::released_type &&
                static_cast<int>(i) > released && released < 3) {
                released_at[released++] = timer;
                variants.push_back(field_byte(record, object::variant));
            }
        }
    };

    death_frame();
    EXPECT_EQ(field_byte(tail, object::state), 5);
    EXPECT_EQ(byte(object::flags), 0x88);
    EXPECT_EQ(word(object::x_speed), 0xFF00);   // x 224 or more: to the left
    EXPECT_EQ(sounds, (std::vector<uint16_t>{0xFD00}));
    // Walks from 260 to 255, then waits 64 frames and breaks the chain.
    for (int n = 0; n < 4; ++n) death_frame();
    EXPECT_EQ(byte(object::step), 1);
    EXPECT_EQ(word(object::x), 255);
    death_frame();
    EXPECT_EQ(byte(object::step), 2);
    EXPECT_EQ(word(object::x), 255);
    EXPECT_EQ(word(object::x_speed), 0);
    for (int n = 0; n < 64; ++n) death_frame();
    EXPECT_EQ(field_byte(tail, object::state), 0xFE);
    EXPECT_EQ(byte(object::step), 3);
    for (int n = 0; n < 128; ++n) death_frame();
    EXPECT_EQ(byte(object::step), 4);
    EXPECT_EQ(word(object::z), 64);
    EXPECT_EQ(byte(object::kind), 0xD1);
    EXPECT_EQ(byte(object::flags), 0xC4);
    EXPECT_EQ(byte(object::damage), 0);   // the box 0x7778
    EXPECT_EQ(byte(object::hit_kind), 0);
    EXPECT_EQ((std::vector<uint16_t>(sounds.end() - 2, sounds.end())), (std::vector<uint16_t>{0x9800, 0x7100}));

    for (int n = 0; n < 128; ++n) death_frame();
    EXPECT_EQ(released, 3);
    EXPECT_EQ((std::vector<int>(released_at, released_at + 3)), (std::vector<int>{128, 96, 64}));
    EXPECT_EQ(variants, (std::vector<uint8_t>{3, 2, 1}));   // the records by leg count & 3 from 0
    EXPECT_EQ(byte(object::step), 5);
    EXPECT_EQ(byte(object::animation), 0x81);
    EXPECT_EQ(byte(object::points), 0x92);
    EXPECT_EQ(byte(object::shadow), 0x30);
    EXPECT_EQ(byte(object::facing) & 0x40, 0x40);

    // Two landings from z 64 with 0x400 upward each, then the blink.
    int frames = 0;
    while (byte(object::step) != 7 && frames++ < 300) death_frame();
    ASSERT_EQ(byte(object::step), 7);
    EXPECT_EQ(word(object::z), 0);
    sounds.clear();
    std::vector<uint8_t> flags;
    for (int n = 0; n < 128; ++n) {
        death_frame();
        flags.push_back(byte(object::flags));
    }
    EXPECT_EQ(sounds, (std::vector<uint16_t>{0x9600}));
    // Timer 128 down: shown while it was 64 or more, then flags ^ 0x84 each
    // frame from the 66th (timer 63) on; freed in the 128th.
    EXPECT_EQ(flags[64], 0x88);
    EXPECT_EQ(flags[65], 0x0C);
    EXPECT_EQ(flags[66], 0x88);
    EXPECT_EQ(flags[127], 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0x0E);
    // The freed record runs no more: the fight's end is written once.
    walk_enemy_objects();
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
}

}  // namespace dreamland_boss_test
}  // namespace
