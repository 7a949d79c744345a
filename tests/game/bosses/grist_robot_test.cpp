// The final robot of stage 8: its entrance, the state table, the walls, the
// turns and targets of its walks, its attack choices, the strikes, volleys,
// shots and held part, its parts, its hits and phase ends, the final walk
// and its removal, and what it does when the lists are full. Stand-in data
// in grist_robot_data.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/grist_robot.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/grist_robot_data.h"

namespace {
namespace grist_robot_test {

using namespace grist_robot;
namespace data = grist_robot_data;

// The fixture places the robot through enemy_slot(0) and the tests read it back through this
// address, so both must name the same record, the first of the enemy list.
constexpr uint16_t robot_record = object_slots::enemy_objects;
using boss_fixture::player_1;

// The three lookups share one signature so that made_of_type can take the list to search as a
// function pointer.
uint16_t list_1(uint16_t i)
{
    return object_at_slot(list_1_slot(i));
}

uint16_t child(uint16_t i)
{
    return object_at_slot(child_slot(i));
}

uint16_t enemy(uint16_t i)
{
    return object_at_slot(enemy_slot(i));
}

// Animation n of the stand-in table shows as kind 0x40 + n.
uint8_t kind_of(uint8_t number)
{
    return static_cast<uint8_t>(0x40 + number);
}

// Phases 0 to 4 become forms 0, 1, 2, 2, 2 here and stages 0, 0, 0, 1, 2 in phase_stage, so form
// plus stage gives the phase back: phase 4 is form 2 with stage 2. The walk state of a phase is
// its form plus 1.
uint8_t phase_form(uint8_t phase)
{
    return phase < 2 ? phase : 2;
}

uint8_t phase_stage(uint8_t phase)
{
    return phase < 2 ? 0 : static_cast<uint8_t>(phase - 2);
}

// Every record of the list taken (the robot's own enemy record aside).
void fill_list(uint16_t (*slot)(uint16_t), uint16_t first, uint16_t count)
{
    // The filler's type 0x0A and flags 0x80 are a signature: counting them again after a test
    // shows whether a taken record was overwritten. The enemy list must be filled from record 1,
    // because record 0 is the robot under test.
    for (uint16_t i = first; i < count; ++i) place_object(slot(i), {{object::flags, 0x80}, {object::type, 0x0A}});
}

uint16_t made_of_type(uint16_t (*record)(uint16_t), uint16_t count, uint8_t type, uint8_t flags)
{
    uint16_t made = 0;
    // The flags byte is compared whole, not by single bits, so a record of the right type with one
    // more or one fewer flag set is not counted.
    for (uint16_t i = 0; i < count; ++i)
        if (field_byte(record(i), object::type) == type && field_byte(record(i), object::flags) == flags) ++made;
    return made;
}

// The bench for all the tests: it puts the robot into a chosen phase, state and step by writing
// its record, then runs its update frame by frame. No sprite build or collision pass runs in
// frame(), so the animation bits and the blows are written by hand between frames.
struct GristRobot : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(data::place_grist_robot_data);
        select_rom_bank(data::bank);
        // The number of players is held in two places, RAM and the board's own count. A test that
        // changes one has to change the other as well, as the held part tests do.
        ram_byte(ram::players) = 1;
        board_write(board_address::enemy_player_count, 1);
    }

    static void frame()
    {
        // The state is read from the record afresh on each call, as the previous frame may have
        // changed it. The frame counter moves on after the update, so the update sees the counter
        // value a test has just set.
        grist_robot_update(robot_record, field_byte(robot_record, object::state));
        ram_byte(ram::frame_counter_low) += 1;
    }

    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) frame();
    }

    // The animation's mark and end, as the sprite build leaves them.
    static void animation_flags(uint8_t flags)
    {
        // Bit 0 is the end and bit 1 the mark, so 3 means both. The byte is replaced whole:
        // writing 1 also takes the mark away, and a test writes 0 when later steps must not find
        // an old bit.
        field_byte(robot_record, object::animation_flags) = flags;
    }

    // Frames with the animation marked and ended every frame, the robot
    // moved by its speeds, until `done` or `most` frames. Returns the count.
    template <typename Done>
    static int run_marked(Done done, int most)
    {
        int count = 0;
        // The condition is tested before each frame, so a run that is already done returns 0. A
        // result equal to `most` normally means the condition was not met, which is why callers
        // choose a limit well above the expected length.
        while (count < most && !done()) {
            animation_flags(3);
            frame();
            // Speeds are applied after the update that set them. A record whose flags have become
            // 0 has been freed by the program and is left where it is.
            if (field_byte(robot_record, object::flags) != 0) enemy_fixture::move_by_speeds(robot_record);
            ++count;
        }
        return count;
    }

    // The collision pass's mark of a blow of player 1.
    static void blow()
    {
        field_byte(robot_record, object::flags) |= object_flag::hit;
        field_byte(robot_record, object::hit_received) = 5;
        set_field_word(robot_record, object::attacker, player_1);
    }

    // The attacker word stays as it was; only the hit flag and the received hit go. A test that
    // times what follows a blow calls this so that the later frames do not start from the same
    // mark.
    static void clear_blow()
    {
        field_byte(robot_record, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(robot_record, object::hit_received) = 0;
    }

    static void place_player(uint16_t x, uint16_t y)
    {
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, x}, {object::y, y}, {object::shadow, 0x35}});
    }

    // The robot at x 200, y 104 facing right in the phase's walk, vitality
    // 100, with player 1 as its target at the given place.
    static void place_walking(uint8_t phase, uint16_t target_x, uint16_t target_y)
    {
        place_player(target_x, target_y);
        // Vitality and vitality_mark start equal at 100, so no loss is pending and an attack is
        // not hurried by one unless a test raises the mark. With form 2 the state is 3 for phases
        // 2, 3 and 4 alike, and damage_stage tells them apart.
        uint8_t form_byte = phase_form(phase);
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x6C}, {object::state, static_cast<uint8_t>(form_byte + 1)},
                                     {form, form_byte}, {damage_stage, phase_stage(phase)},
                                     {object::x, 200}, {object::y, 104}, {object::vitality, 100}, {vitality_mark, 100},
                                     {object::animation, 0x7F}});
        // The robot's own words and +0x2A, which the fixture takes as a word.
        field_byte(robot_record, retarget_counter) = 64;
        // With the retarget counter at 64 and the target already set, player 1 stays the target
        // through a short test, even with a nearer player in play.
        set_field_word(robot_record, grist_robot::target, player_1);
    }

    // The robot in a program state at its step, in the phase.
    static void place_in_program(uint8_t phase, uint8_t state, uint8_t step)
    {
        // The target stands 200 to the right on the robot's own row, beyond the reach of the
        // strikes, and the record keeps flags 0xC0 from the walk. Tests that need other flags
        // write them after this call.
        place_walking(phase, 400, 104);
        field_byte(robot_record, object::state) = state;
        field_byte(robot_record, program_step) = step;
    }
};

// ---- The entrance ------------------------------------------------------------------

TEST_F(GristRobot, TheEntranceWaitsForTheSceneThenShowsItselfAndSignalsTheStage)
{
    set_ram_word(ram::camera_x, 800);
    set_ram_word(ram::camera_y, 16);
    place_player(150, 200);
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x6C}});

    frame();   // step 0: its place
    EXPECT_EQ(board_read_word(board_address::script_partner_object), robot_record);
    EXPECT_EQ(field_word(robot_record, object::x), 256);
    EXPECT_EQ(field_word(robot_record, object::y), 248);
    EXPECT_EQ(field_byte(robot_record, object::vitality), 160);
    EXPECT_EQ(field_byte(robot_record, vitality_mark), 160);
    EXPECT_EQ(field_byte(robot_record, object::shadow), 1);

    // 40 frames are more than the 32 of the wait that follows, so a robot that did not look at the
    // scene flag would already have left step 1 by now.
    frames(40);   // step 1 holds until the scene is over, and cannot be hit
    EXPECT_EQ(field_byte(robot_record, program_step), 1);
    EXPECT_EQ(field_byte(robot_record, object::flags), 4);

    ram_byte(ram::scene_over) = 1;
    // The frame that sees the scene over only loads the timer with 32. The next 31 frames count it
    // down to 1 and leave the robot hidden, and the 32nd shows it.
    frame();
    EXPECT_EQ(field_byte(robot_record, wait_timer), 32);
    frames(31);
    EXPECT_EQ(field_byte(robot_record, program_step), 2);
    frame();   // step 2's 32 frames are over: shown, pose 0x32, box 0
    EXPECT_EQ(field_byte(robot_record, object::flags), 0x80);
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(0x32));
    EXPECT_EQ(field_byte(robot_record, object::animation), 0xB2);
    // In the test tables the damage of a box is its number plus 1, so the damage byte tells which
    // box is set: 1 for box 0, 4 for box 3, 13 for box 12. The other tests read boxes the same
    // way.
    EXPECT_EQ(field_byte(robot_record, object::damage), 1);

    // Step 3 lifts it once, on the first frame without the end bit.
    animation_flags(1);
    frame();
    EXPECT_EQ(field_word(robot_record, object::y), 248);
    EXPECT_EQ(field_byte(robot_record, program_step), 3);
    // Clearing the end bit lets step 3 act: y goes from 248 up by 16 to 232, and the 64 frame wait
    // of step 4 is loaded in the same frame.
    animation_flags(0);
    frame();
    EXPECT_EQ(field_word(robot_record, object::y), 232);
    EXPECT_EQ(field_byte(robot_record, wait_timer), 64);
    EXPECT_EQ(field_byte(robot_record, program_step), 4);

    frames(64);   // step 4: the follower
    // The child list was empty, so the follower is its first record. It keeps the robot's address
    // in the word at 0x29, which ties it to this record.
    uint16_t follower = child(0);
    EXPECT_EQ(field_byte(follower, object::type), 0x29);
    EXPECT_EQ(field_byte(follower, object::kind), 0xB0);
    EXPECT_EQ(field_byte(follower, object::animation), 0x83);
    EXPECT_EQ(field_byte(follower, 0x28), 0x80);
    EXPECT_EQ(field_word(follower, 0x29), robot_record);
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(0x33));

    frame();   // step 5 waits for the mark
    EXPECT_EQ(field_byte(robot_record, program_step), 5);
    animation_flags(2);
    // The mark makes the part in the first free record of list 1, placed from the robot at (256,
    // 232): 0x18 to the right and 2 higher, at y 230. Its zoom starts at 0x40 in both directions.
    frame();
    uint16_t part = list_1(0);
    EXPECT_EQ(field_byte(part, object::flags), 0x80);
    EXPECT_EQ(field_byte(part, object::zoom_x), 0x40);
    EXPECT_EQ(field_byte(part, object::zoom_y), 0x40);
    EXPECT_EQ(field_byte(part, object::kind), 0x68);
    EXPECT_EQ(field_word(part, object::x), 256 + 0x18);
    EXPECT_EQ(field_word(part, object::y), 230);
    EXPECT_EQ(field_byte(robot_record, wait_timer), 64);
    // The mark is taken off and the end bit left clear before the wait of step 6, so that step 7
    // can be seen to wait for the end.
    animation_flags(0);

    frames(63);   // step 6: the signal to the stage
    EXPECT_EQ(ram_byte(ram::step_phase), 0);
    frame();
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    // The signal carries the kind byte of animation 0x34, which is 0x40 + 0x34 = 0x74 in the test
    // table.
    EXPECT_EQ(ram_byte(ram::step_sub_phase), kind_of(0x34));
    EXPECT_EQ(ram_byte(ram::step_argument), 0xB4);
    EXPECT_EQ(ram_byte(ram::music_change_request), 1);
    EXPECT_EQ(field_byte(robot_record, program_step), 7);

    frame();   // step 7 waits for the animation's end
    EXPECT_EQ(field_byte(robot_record, object::state), 0);
    // The attack counters run during the entrance too. The change to the walk has to clear all
    // three, or the first attack would come early by the length of the entrance.
    EXPECT_NE(field_word(robot_record, shot_counter), 0);
    animation_flags(1);
    frame();
    EXPECT_EQ(field_byte(robot_record, object::state), 1);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0);
    EXPECT_EQ(field_word(robot_record, shot_counter), 0);
    EXPECT_EQ(field_word(robot_record, volley_counter), 0);
    EXPECT_EQ(field_word(robot_record, held_part_counter), 0);
    // The queue was not emptied along the way, so this is the full list of sounds of the entrance,
    // in order.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x3F36, 0x0301, 0x1400}));
}

// ---- The state table ----------------------------------------------------------------

TEST_F(GristRobot, StateBytesWithBit7ActAsTheirLowFormsAndTheGapsDoNothing)
{
    // The attack box step: with the mark, box 3 of phase 0's first strike
    // (damage 4); with the end, the program steps on.
    for (uint8_t state : {0x30, 0xB0, 0x3A, 0xBA}) {
        place_in_program(0, state, 0);
        animation_flags(2);
        frame();
        EXPECT_EQ(field_byte(robot_record, object::damage), 4) << int(state);
        animation_flags(1);
        frame();
        EXPECT_EQ(field_byte(robot_record, program_step), 1) << int(state);
    }
    // 0x3B and 0xBB walk again.
    for (uint8_t state : {0x3B, 0xBB}) {
        // Phase 1 is form 1, so its walk is state 2. The flags start as 0x84, invulnerable and not
        // hittable, to show that the return to the walk restores 0xC0 whole.
        place_in_program(1, state, 0);
        field_byte(robot_record, object::flags) = 0x84;
        frame();
        EXPECT_EQ(field_byte(robot_record, object::state), 2) << int(state);
        EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0) << int(state);
    }
    // Nothing but the counters for 0x36-0x39 and their high forms.
    for (uint8_t state : {0x36, 0x37, 0x38, 0x39, 0xB6, 0xB9}) {
        place_in_program(0, state, 0);
        // The whole RAM is compared before and after, so a stray write anywhere would show. The
        // span allowed for the counters ends at held_part_counter + 1, the second byte of the last
        // word, and the frame counter is moved by the bench itself.
        std::vector<uint8_t> before = take_ram();
        frame();
        for (const RamChange& change : ram_changes(before, take_ram())) {
            bool counter = change.address >= robot_record + shot_counter && change.address <= robot_record + held_part_counter + 1;
            EXPECT_TRUE(counter || change.address == ram::frame_counter_low) << int(state) << " " << change.address;
        }
    }
}

TEST_F(GristRobot, InState0xF9ABlowIsNotLookedAt)
{
    // State 0x36 is the control: it does nothing of its own, yet the blow is still handled there,
    // giving state 0xFF, the sound 0x6600 and a cleared holding byte. Only in 0xF9 do all three
    // stay away.
    for (uint8_t state : {0xF9, 0x36}) {
        place_in_program(0, state, 0);
        field_byte(robot_record, holding) = 1;
        blow();
        frame();
        bool looked_at = state != 0xF9;
        EXPECT_EQ(field_byte(robot_record, object::state), looked_at ? 0xFF : 0xF9) << int(state);
        EXPECT_EQ(field_byte(robot_record, holding), looked_at ? 0 : 1) << int(state);
        EXPECT_EQ(take_queued_sounds(), looked_at ? std::vector<uint16_t>{0x6600} : std::vector<uint16_t>{}) << int(state);
    }
}

// ---- Walls ------------------------------------------------------------------------------

// The robot at x 204, y 104 (row 1, column 17) heading 0x20, moving +4
// in x and -4 in y: the cell ahead in x is (1, 18), in y (0, 17), on the
// diagonal (0, 18).
TEST_F(GristRobot, WallsReflectTheWalkHeadingAndStopTheRobotForTheFrame)
{
    struct Case {
        uint16_t row, column;
        uint8_t heading;
        bool stopped;
    } cases[] = {
        {1, 18, 0x60, true},    // x wall: 0x80 - h
        {0, 17, 0xE0, true},    // y wall: -h
        {0, 18, 0xA0, true},    // only on the diagonal: h + 0x80
        {1, 16, 0x20, false},   // behind it
    };
    for (const Case& c : cases) {
        fill_floor_map(0);
        // A cell is found by (x - 64) / 8 for the column and (112 - y) / 8 for the row. At x 204
        // that is column 17, and 4 further on, at 208, column 18; y 104 is row 1. Each case marks
        // one cell on a cleared map, so only that cell can turn the robot.
        ram_byte(floor_cell_address(c.row, c.column)) = 0x80;
        // State 0x36 writes no heading or speed of its own, so a change in either comes from the
        // wall check alone. With heading 0x20 the three rules give 0x80 - 0x20 = 0x60, -0x20 =
        // 0xE0 and 0x20 + 0x80 = 0xA0.
        place_in_program(0, 0x36, 0);
        set_object_fields(robot_record, {{object::x, 204}, {walk_heading, 0x20}, {object::x_speed, 0x0400}, {object::y_speed, 0x0400}});
        frame();
        EXPECT_EQ(field_byte(robot_record, walk_heading), c.heading) << c.row << "," << c.column;
        EXPECT_EQ(field_word(robot_record, object::x_speed), c.stopped ? 0 : 0x0400) << c.row << "," << c.column;
    }
    // In state 0 the walls are not looked at.
    fill_floor_map(0);
    ram_byte(floor_cell_address(1, 18)) = 0x80;
    // Step 1 of the entrance waits for the scene, so nothing else writes the heading. The wall is
    // the same one that turned the heading to 0x60 in the first case above.
    place_in_program(0, 0x00, 1);
    set_object_fields(robot_record, {{object::x, 204}, {walk_heading, 0x20}, {object::x_speed, 0x0400}, {object::y_speed, 0x0400}});
    frame();
    EXPECT_EQ(field_byte(robot_record, walk_heading), 0x20);
}

// ---- Walks and targets --------------------------------------------------------------------

// The target 200 to the right on its row: the aim point 64 short of it lies
// straight ahead, wanted heading 0.
TEST_F(GristRobot, TheFormsTurnAtOnceByOneOrByThreeAFrame)
{
    struct Case {
        uint8_t phase;
        uint8_t after_one, after_two;
    } cases[] = {{0, 0x00, 0x00}, {1, 0x0F, 0x0E}, {2, 0x0D, 0x0A}, {4, 0x0D, 0x0A}};
    for (const Case& c : cases) {
        place_walking(c.phase, 400, 104);
        // The heading starts 0x10 away from the wanted 0. Form 0 takes the wanted heading in one
        // frame, form 1 goes 0x10, 0x0F, 0x0E, and form 2 goes 0x10, 0x0D, 0x0A in phase 2 and in
        // phase 4 alike.
        field_byte(robot_record, walk_heading) = 0x10;
        frame();
        EXPECT_EQ(field_byte(robot_record, wanted_heading), 0) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, walk_heading), c.after_one) << int(c.phase);
        frame();
        EXPECT_EQ(field_byte(robot_record, walk_heading), c.after_two) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, object::state), phase_form(c.phase) + 1) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(static_cast<uint8_t>(c.phase + 5))) << int(c.phase);
    }
}

// The walks of forms 0 and 2 sound a step on the animation's marked
// frames; form 1's walk has its own sound every 64 frames instead.
TEST_F(GristRobot, TheWalksOfFormsZeroAndTwoSoundAStepOnMarkedFrames)
{
    struct Case {
        uint8_t phase, flags;
        bool step;
    } cases[] = {{0, 2, true}, {0, 0, false}, {2, 2, true}, {2, 0, false}, {4, 2, true}, {1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " flags " << int(c.flags));
        place_walking(c.phase, 400, 104);
        // The counter is set to 1, not a multiple of 64, to keep the periodic sound of form 1 out
        // of the frame. Only the step sound 0x5A00 is counted below, so other sounds would not
        // upset the result.
        ram_byte(ram::frame_counter_low) = 1;
        animation_flags(c.flags);
        take_queued_sounds();
        frame();
        EXPECT_EQ(field_byte(robot_record, object::state), phase_form(c.phase) + 1);
        std::vector<uint16_t> sounds = take_queued_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x5A00), c.step ? 1 : 0);
    }
}

TEST_F(GristRobot, TheAimTurnsToTheFarSideOfTheTargetWhenAWallIsOnTheNearSide)
{
    // Target to the right, 200 on and 64 below: the cell 64 to its left is
    // tested. Free, the aim point is (336, 168), 136 on; a wall there moves
    // it to (464, 168), 264 on, which lies at a flatter heading.
    place_walking(0, 400, 168);
    // The aim is called on its own, without a frame, so neither a new target nor a turn of the
    // walk comes between the two results.
    grist_robot_aim(robot_record);
    uint8_t near_side = field_byte(robot_record, wanted_heading);
    // The target's column 34 (x 400 - 64 = 336), row (112 - 168) / 8 = 25.
    ram_byte(floor_cell_address(25, 34)) = 0x80;
    grist_robot_aim(robot_record);
    uint8_t far_side = field_byte(robot_record, wanted_heading);
    // Both points lie 64 below the robot, at 136 and at 264 along x, so the slope falls from about
    // 0.47 to 0.24 and the heading with it. The order is tested rather than exact headings,
    // together with both lying in the first quarter, between 0 and 0x40.
    EXPECT_GT(near_side, far_side);   // the far point lies flatter
    EXPECT_LT(near_side, 0x40);
    EXPECT_GT(far_side, 0);
}

TEST_F(GristRobot, ATargetIsKeptFor64RetargetsUnlessItLeavesPlay)
{
    place_walking(0, 400, 104);
    place_object(player_slot(1), {{object::flags, 0x80}, {object::x, 250}, {object::y, 104}});
    uint16_t player_2 = player_object(1);
    // Player 2 stands 50 away against player 1's 200, yet the target holds while the counter runs
    // from 64 to 0. The 65th call finds it at 0, takes player 2 and loads 64 again.
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(grist_robot_retarget(robot_record));
    EXPECT_EQ(field_word(robot_record, grist_robot::target), player_1);
    EXPECT_EQ(field_byte(robot_record, retarget_counter), 0);
    grist_robot_retarget(robot_record);
    EXPECT_EQ(field_word(robot_record, grist_robot::target), player_2);
    EXPECT_EQ(field_byte(robot_record, retarget_counter), 64);

    // A target in a state of 0x80 or above is dropped at once.
    set_field_word(robot_record, grist_robot::target, player_1);
    // The counter has just been reloaded with 64, so the change of target here can only come from
    // the state byte and not from the count running out.
    field_byte(player_1, object::state) = 0x80;
    grist_robot_retarget(robot_record);
    EXPECT_EQ(field_word(robot_record, grist_robot::target), player_2);
}

TEST_F(GristRobot, WithNoPlayerLeftItStandsUnhittableUntilOneComesBack)
{
    place_walking(3, 400, 104);
    // A flags byte of 0 takes the only player out of play, so there is no one else to turn to.
    // Phase 3 shows that the pose follows the phase, 15 + 3, and not the form.
    field_byte(player_1, object::flags) = 0;
    frame();
    EXPECT_EQ(field_byte(robot_record, object::state), 0x0D);
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(15 + 3));
    EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::hittable, 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x3F38});
    frames(10);
    EXPECT_EQ(field_byte(robot_record, program_step), 0);

    field_byte(player_1, object::flags) = 0x80;
    // The robot can be hit again from the frame the player is back, before it walks: step 1 still
    // holds it for 32 frames, 31 of them in state 0x0D, and the next one returns it to the walk of
    // form 2.
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 1);
    EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::hittable, object_flag::hittable);
    frames(31);
    EXPECT_EQ(field_byte(robot_record, object::state), 0x0D);
    frame();
    EXPECT_EQ(field_byte(robot_record, object::state), 3);
}

TEST_F(GristRobot, TheEnemyWalkerCountsItAsLiveWhileTheHeldPartCountersLowByteIsBelow0x80)
{
    for (uint16_t counter : {0x007E, 0x007F, 0x017E}) {
        place_in_program(0, 0x36, 0);
        // The walker runs the robot's update, which adds 1 before the check. 0x007E becomes 0x007F
        // and counts as live, 0x007F becomes 0x0080 and does not, and 0x017E becomes 0x017F and
        // does again, so only the low byte matters.
        set_field_word(robot_record, held_part_counter, counter);
        walk_enemy_objects();
        uint8_t expected = (counter + 1) & 0x80 ? 0 : 1;
        EXPECT_EQ(board_read(board_address::live_enemy_count), expected) << counter;
    }
}

// ---- Attack choices ---------------------------------------------------------------------

TEST_F(GristRobot, AQuickAttackStartsAtOnceByChanceOrAfterALossOf13ElseAfter32Frames)
{
    // Target 50 ahead and 6 below: within 88 by 18. Chances 0x80.
    struct Case {
        uint8_t random, mark;
        uint8_t state;
        int frames_to_windup;
        uint8_t mark_after;
    } cases[] = {
        {0x7F, 100, 7, 1, 100},    // below both chances: second attack, at once
        {0x80, 112, 6, 33, 112},   // a loss of 12 waits
        {0x80, 113, 6, 1, 100},    // a loss of 13 does not
        {0xFF, 100, 6, 33, 100},
    };
    for (const Case& c : cases) {
        place_walking(0, 250, 110);
        // The chance is met below 0x80, so 0x7F meets it and 0x80 does not. The loss is the mark
        // less the vitality of 100: 112 gives 12 and waits, 113 gives 13, attacks at once and
        // brings the mark down to 100.
        ram_byte(ram::random_word) = c.random;
        field_byte(robot_record, vitality_mark) = c.mark;
        frame();
        ASSERT_EQ(field_byte(robot_record, object::state), c.state) << int(c.random) << "/" << int(c.mark);
        EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(0));
        EXPECT_EQ(field_byte(robot_record, vitality_mark), c.mark_after);
        uint8_t k = static_cast<uint8_t>(c.state - 6);
        int count = 0;
        // The first frame only chose the attack and set its pose. An attack at once needs 1 more
        // frame to wind up, the others 32 of waiting and then that 1, which makes 33. The limit of
        // 64 ends the loop if the step does not change.
        while (field_byte(robot_record, program_step) == 0 && count < 64) {
            frame();
            ++count;
        }
        EXPECT_EQ(count, c.frames_to_windup) << int(c.random) << "/" << int(c.mark);
        EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(static_cast<uint8_t>(38 + k)));
        EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::invulnerable, object_flag::invulnerable);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x7D00});
        // The strike box while the mark is on, box 0 off it, then the walk.
        animation_flags(2);
        frame();
        // The boxes of phase 0 are 3 for the first attack and 4 for the second, which show as
        // damage 4 and 5.
        EXPECT_EQ(field_byte(robot_record, object::damage), 4 + k);
        animation_flags(0);
        frame();
        EXPECT_EQ(field_byte(robot_record, object::damage), 1);
        animation_flags(1);
        frames(2);
        EXPECT_EQ(field_byte(robot_record, object::state), 1);
        EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0);
    }
}

TEST_F(GristRobot, ATargetInAStateOf0x80OrAboveTurnsTheAttackIntoTheNoPlayerState)
{
    place_walking(0, 250, 110);
    // The target stands where the test before this one got a strike, so its state of 0x85 alone
    // makes the difference. As it is the only player, no other target can take its place.
    field_byte(player_1, object::state) = 0x85;
    frame();
    EXPECT_EQ(field_byte(robot_record, object::state), 0x0D);
    EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::hittable, 0);
}

TEST_F(GristRobot, ARobotThatDoesNotFaceItsTargetNeitherShootsNorAttacks)
{
    // With all shot times 0 a shot is due on the first frame, and the target is also within reach
    // of a quick attack. Facing it, the robot shoots, so a due shot comes before the strike;
    // facing away, it does neither and walks on. The tables are loaded again after the change, as
    // after the other changes of table data in these tests.
    data::place_times(data::shot_times_at, 0);
    game_bench_load_tables();
    for (bool facing : {true, false}) {
        place_walking(0, 250, 110);
        field_byte(robot_record, object::facing) = facing ? 0 : 0x40;
        frame();
        EXPECT_EQ(field_byte(robot_record, object::state), facing ? 0x0C : 1) << facing;
    }
}

TEST_F(GristRobot, TheChoicesOfTheFormsByReachCountersAndScreen)
{
    data::place_times(data::shot_times_at, 200);
    data::place_times(data::held_part_times_at, 100);
    game_bench_load_tables();
    // The cases stand on both sides of each limit. A shot needs a count above its time: 200 + 1
    // passes 200, 199 + 1 only equals it. A held part needs only to reach its time: 99 + 1 = 100
    // does. A volley needs 127 + 1 = 128. Form 1 strikes a target 18 below the robot but not 19
    // below or 1 above, and fires a volley at one 34 below but not 35.
    struct Case {
        const char* what;
        uint8_t phase;
        uint16_t target_x, target_y;
        uint16_t robot_x;
        uint16_t shots, volleys, holds;   // the counters before the frame's + 1
        uint8_t state;
    } cases[] = {
        {"shot due", 0, 400, 104, 200, 200, 0, 0, 0x0C},
        {"shot not yet due", 0, 400, 104, 200, 199, 0, 0, 1},
        {"shot due off screen", 0, 400, 104, 63, 200, 0, 0, 1},
        {"form 1 strike", 1, 250, 122, 200, 0, 0, 0, 8},
        {"form 1 strike, target above", 1, 250, 103, 200, 0, 0, 0, 2},
        {"form 1 too far down to strike", 1, 250, 123, 200, 0, 0, 0, 2},
        {"volley", 1, 400, 138, 200, 0, 127, 0, 9},
        {"volley too soon", 1, 400, 104, 200, 0, 126, 0, 2},
        {"volley target too far down", 1, 400, 139, 200, 0, 127, 0, 2},
        {"volley off screen", 1, 600, 104, 385, 0, 127, 0, 2},
        {"form 2 strike", 2, 250, 104, 200, 0, 0, 0, 0x0A},
        {"held part", 2, 400, 104, 200, 0, 0, 99, 0x0B},
        {"held part too soon", 2, 400, 104, 200, 0, 0, 98, 3},
        {"held part after the second loss", 4, 400, 104, 200, 0, 0, 99, 3},
    };
    for (const Case& c : cases) {
        place_walking(c.phase, c.target_x, c.target_y);
        set_object_fields(robot_record, {{object::x, c.robot_x}});
        // The counters are written after place_walking, which sets up the whole record, and the
        // frame then adds 1 to each before the choice is made.
        set_field_word(robot_record, shot_counter, c.shots);
        set_field_word(robot_record, volley_counter, c.volleys);
        set_field_word(robot_record, held_part_counter, c.holds);
        if (c.robot_x > 400) field_byte(robot_record, object::facing) = 0x40;
        frame();
        EXPECT_EQ(field_byte(robot_record, object::state), c.state) << c.what;
    }
}

TEST_F(GristRobot, TheVolleyStartsWithItsOwnPoseAndCountersCleared)
{
    place_walking(1, 400, 120);
    set_field_word(robot_record, volley_counter, 200);
    // The 5 is left over from an earlier volley, as it were. If the start did not clear it, the
    // new volley would begin with its count already advanced.
    field_byte(robot_record, volley_count) = 5;
    frame();
    ASSERT_EQ(field_byte(robot_record, object::state), 9);
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(0x29));
    EXPECT_EQ(field_byte(robot_record, second_attack), 1);
    EXPECT_EQ(field_word(robot_record, volley_counter), 0);
    EXPECT_EQ(field_byte(robot_record, volley_count), 0);
    EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::invulnerable, object_flag::invulnerable);
}

// ---- Volleys, shots and parts -------------------------------------------------------------

TEST_F(GristRobot, AVolleyFiresTheTablesCountAndAtLeastOneShot)
{
    for (uint8_t count : {3, 1, 0}) {
        // The other three entries hold 9, so a count read from the wrong entry would show as nine
        // shots. A count of 0 still gives one shot, since a shot is fired before the count is
        // compared.
        place_banked(data::bank, data::volleys_at, {count, 9, 9, 9});
        game_bench_load_tables();
        // Shots of the pass before would be counted again, so the child list is emptied first, and
        // the sound queue with it.
        for (uint16_t i = 0; i < object_slots::child_count; ++i) place_object(child_slot(i), {});
        take_queued_sounds();
        place_in_program(1, 9, 0);
        set_object_fields(robot_record, {{second_attack, 1}, {object::facing, 0x40}});
        run_marked([] { return field_byte(robot_record, object::state) != 9; }, 60);
        uint8_t shots = count == 0 ? 1 : count;
        EXPECT_EQ(made_of_type(child, object_slots::child_count, data::shot_type, 0x88), shots) << int(count);
        EXPECT_EQ(field_byte(robot_record, object::state), 2);
        std::vector<uint16_t> sounds{0x7D00};
        for (uint8_t i = 0; i < shots; ++i) sounds.push_back(0x1D00);
        EXPECT_EQ(take_queued_sounds(), sounds) << int(count);
    }
    // The first shot, the robot facing left: part 5 mirrored.
    uint16_t shot = child(0);
    EXPECT_EQ(field_byte(shot, object::facing), 0x40);
    EXPECT_EQ(field_byte(shot, object::kind), 0x65);
    // The speed is a signed word with a fraction in its low byte: 0xFB00 is -5, to the left. The
    // list was emptied before each pass, so this shot is the single one of the last pass, with
    // count 0.
    EXPECT_EQ(field_word(shot, object::x_speed), 0xFB00);
    EXPECT_EQ(field_byte(shot, shot_frames), 16);
    EXPECT_EQ(field_byte(shot, object::damage), 16);   // box 15
}

TEST_F(GristRobot, TheLastPhaseFiresThreeAimedShotsTheOthersOne)
{
    struct Case {
        uint8_t phase;
        std::vector<uint16_t> y_speeds;
    } cases[] = {{4, {data::shot_y_speeds[0], data::shot_y_speeds[1], data::shot_y_speeds[2]}},
                 {1, {data::shot_y_speeds[0]}},
                 {3, {data::shot_y_speeds[0]}}};
    for (const Case& c : cases) {
        for (uint16_t i = 0; i < object_slots::child_count; ++i) place_object(child_slot(i), {});
        place_in_program(c.phase, 0x0C, 0);
        run_marked([] { return field_byte(robot_record, object::state) != 0x0C; }, 60);
        std::vector<uint16_t> y_speeds;
        for (uint16_t i = 0; i < object_slots::child_count; ++i) {
            uint16_t shot = child(i);
            // Aimed shots are known by flags of exactly 0xC8. The records are read in list order,
            // so the y speeds are compared in the order the shots were made; the x speed is the
            // same 2 for each of them.
            if (field_byte(shot, object::flags) != 0xC8) continue;
            y_speeds.push_back(field_word(shot, object::y_speed));
            EXPECT_EQ(field_byte(shot, object::kind), 0x60 + 9 + c.phase);
            EXPECT_EQ(field_word(shot, object::x_speed), 0x0200);
        }
        EXPECT_EQ(y_speeds, c.y_speeds) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, object::state), phase_form(c.phase) + 1);
    }
}

TEST_F(GristRobot, PartsArePlacedByTheirRecordsPlainOrMirrored)
{
    // Part 17: 8 x 17 is -120 as a signed byte, the record 0x7CA9.
    place_banked(data::bank, 0x7CA9, {0x30, 0x04, 0xF0, 0x0B, 0x77, 0x99, 0, 0});
    game_bench_load_tables();
    struct Case {
        uint16_t word;
        uint16_t x, y, z;
        uint8_t type, kind, animation, facing;
    } cases[] = {
        {0x0300, 200 + 0x13, 102, 42, data::part_type, 0x63, 0x83, 0x10},
        {0x8300, 200 - 0x13, 102, 42, data::part_type, 0x63, 0x83, 0x40},
        {0x1100, 248, 108, 0xFFFA, 0x0B, 0x77, 0x99, 0x10},
    };
    for (const Case& c : cases) {
        place_walking(0, 400, 104);
        set_object_fields(robot_record, {{object::z, 10}});
        // The facing of 0x10 is a value the function does not produce itself. A plain part keeps
        // it, while bit 15 of the word mirrors the x offset and writes 0x40. The high byte without
        // that bit is the part's number: 0x03 in the first two cases, 0x11 in the third.
        uint16_t part = place_object(list_1_slot(0), {{object::facing, 0x10}});
        grist_robot_place_part(robot_record, part, c.word);
        EXPECT_EQ(field_word(part, object::x), c.x) << c.word;
        EXPECT_EQ(field_word(part, object::y), c.y) << c.word;
        EXPECT_EQ(field_word(part, object::z), c.z) << c.word;
        EXPECT_EQ(field_byte(part, object::type), c.type) << c.word;
        EXPECT_EQ(field_byte(part, object::kind), c.kind) << c.word;
        EXPECT_EQ(field_byte(part, object::animation), c.animation) << c.word;
        EXPECT_EQ(field_byte(part, object::facing), c.facing) << c.word;
    }
}

TEST_F(GristRobot, AHitBoxIsCopiedFromTheRecordItsTableNames)
{
    uint16_t part = place_object(list_1_slot(0), {{object::hit_received, 0x33}});
    // Box 12 is the high byte of the word. The address returned is the one just after the 8 bytes
    // of its record, and hit_received keeps its 0x33 while the fields around it are filled.
    EXPECT_EQ(grist_robot_set_hit_box(part, 0x0C00), data::box_records_at + 8 * 12 + 8);
    EXPECT_EQ(field_byte(part, object::damage), 13);
    EXPECT_EQ(field_byte(part, object::hit_kind), 0x1C);
    EXPECT_EQ(field_byte(part, object::hit_received), 0x33);
    EXPECT_EQ(field_byte(part, object::box_width), 0x20);
    EXPECT_EQ(field_byte(part, object::box_depth), 0x10);
    EXPECT_EQ(field_byte(part, object::box_height), 0x40);
}

// The held part comes once the frame's count reaches the table's time (10
// here), and leaves the robot invulnerable only with more than two players.
TEST_F(GristRobot, FormTwoHoldsOutAPartOnceItsCountReachesTheTime)
{
    data::place_times(data::held_part_times_at, 10);
    game_bench_load_tables();
    struct Case {
        uint16_t counter;
        uint8_t players;
        uint8_t state, flags;
    } cases[] = {{8, 3, 3, 0xC0}, {9, 3, 0x0B, 0xC4}, {9, 2, 0x0B, 0xC0}};
    // The frame's own 1 is added first: 8 becomes 9 and the robot walks on with the count kept, 9
    // becomes 10 and the part is due, which sets the count back to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << " players " << int(c.players));
        ram_byte(ram::players) = c.players;
        board_write(board_address::enemy_player_count, c.players);
        place_walking(2, 400, 104);
        set_field_word(robot_record, held_part_counter, c.counter);
        frame();
        EXPECT_EQ(field_byte(robot_record, object::state), c.state);
        EXPECT_EQ(field_byte(robot_record, object::flags), c.flags);
        EXPECT_EQ(field_word(robot_record, held_part_counter), c.state == 0x0B ? 0 : c.counter + 1);
    }
}

TEST_F(GristRobot, FormTwoHoldsOutAPartThatMovesWithItUntilItIsHit)
{
    data::place_times(data::held_part_times_at, 10);
    game_bench_load_tables();
    ram_byte(ram::players) = 3;
    board_write(board_address::enemy_player_count, 3);
    place_walking(2, 400, 104);
    set_field_word(robot_record, held_part_counter, 9);
    frame();
    ASSERT_EQ(field_byte(robot_record, object::state), 0x0B);
    EXPECT_EQ(field_word(robot_record, held_part_counter), 0);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0xC4);   // more than 2 players
    EXPECT_NE(field_word(robot_record, object::x_speed), 0);     // it walked on

    // The program goes one step at a time from here: the wind-up pose 39 + 4, then at its end pose
    // 48 with the sound, then on the mark the part itself. Skipping one of these flag changes
    // would leave the robot waiting in that step.
    frame();
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(39 + 4));
    animation_flags(1);
    frame();
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(48));
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x1100});
    animation_flags(2);
    frame();
    // The robot holds record 0 of the enemy list, so the part gets record 1. Each record names the
    // other, and from this frame the robot loses its invulnerability.
    uint16_t part = enemy(1);
    EXPECT_EQ(field_word(robot_record, held_part), part);
    EXPECT_EQ(field_byte(robot_record, holding), 1);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0);
    EXPECT_EQ(field_byte(part, object::flags), 0xC0);
    EXPECT_EQ(field_byte(part, object::type), data::held_part_type);
    EXPECT_EQ(field_word(part, part_link), robot_record);
    EXPECT_EQ(field_byte(part, object::damage), 17);   // box 16
    animation_flags(0);

    frames(2);
    // Two speeds of 0 would also be equal, so the part is first shown to be moving before its
    // speeds are compared with the robot's.
    EXPECT_NE(field_word(part, object::x_speed), 0);
    EXPECT_EQ(field_word(part, object::x_speed), field_word(robot_record, object::x_speed));
    EXPECT_EQ(field_word(part, object::y_speed), field_word(robot_record, object::y_speed));

    blow();
    frame();
    EXPECT_EQ(field_byte(robot_record, holding), 0);
    EXPECT_EQ(field_byte(robot_record, object::state), 0xFF);
}

// ---- Hits and the ends of the phases ---------------------------------------------------------

TEST_F(GristRobot, ABlowAboveTheBeatenByteIsA16FrameFlinchAtItThePhaseEnds)
{
    for (uint8_t phase = 0; phase < 5; ++phase) {
        for (bool beaten : {false, true}) {
            place_walking(phase, 400, 104);
            uint8_t limit = data::beaten_health(phase, 1);
            // The vitality is the value after the blow: the robot only compares it with the limit.
            // Were the received 5 taken off here, limit + 1 would fall below the limit and the
            // flinch cases would end the phase.
            set_object_fields(robot_record, {{object::vitality, static_cast<uint8_t>(beaten ? limit : limit + 1)},
                                             {object::x_speed, 0x0100}});
            take_queued_sounds();
            blow();
            frame();
            clear_blow();
            EXPECT_EQ(field_byte(player_1, object::behaviour), 1);
            // The robot writes into the player that struck it, found through its attacker word, in
            // the flinch and in the end of a phase alike.
            EXPECT_EQ(field_word(player_1, player_field::held_object), robot_record);
            EXPECT_EQ(field_byte(robot_record, object::flags) & (object_flag::hittable | object_flag::invulnerable), 0);
            EXPECT_EQ(field_byte(robot_record, program_step), 1);
            if (beaten) {
                // The end programs run downwards from 0xFE, so phase 0 goes to 0xFE and phase 4 to
                // 0xFA. The checks after this block are for the flinch only.
                EXPECT_EQ(field_byte(robot_record, object::state), 0xFE - phase) << int(phase);
                EXPECT_EQ(field_byte(robot_record, object::points), 0x30) << int(phase);
                continue;
            }
            EXPECT_EQ(field_byte(robot_record, object::state), 0xFF) << int(phase);
            EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(static_cast<uint8_t>(23 + phase)));
            EXPECT_EQ(field_byte(robot_record, object::damage), 1);   // box 0
            // Forms 0 and 1 stop for the flinch, while form 2 keeps the speed it had.
            EXPECT_EQ(field_word(robot_record, object::x_speed), phase < 2 ? 0 : 0x0100) << int(phase);
            EXPECT_EQ(ram_byte(ram::palette_request_kind), 2);
            EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x6600});
            frames(15);
            EXPECT_EQ(field_byte(robot_record, object::state), 0xFF) << int(phase);
            frame();
            EXPECT_EQ(field_byte(robot_record, object::state), phase_form(phase) + 1) << int(phase);
            EXPECT_EQ(field_byte(robot_record, object::flags) & object_flag::hittable, object_flag::hittable);
        }
    }
}

// Each phase end from its first step with the animation marked and ended
// every frame: the music moves, the next phase's vitality, the parts.
TEST_F(GristRobot, ThePhaseEndsBreakTheRobotIntoItsNextFormOrTakeItsParts)
{
    struct Case {
        uint8_t phase;
        uint8_t music;
        uint8_t form, stage;
        uint8_t parts;
        uint8_t part_flags;
    } cases[] = {
        {0, 2, 1, 0, 2, 0x88},
        {1, 0, 2, 0, 2, 0x80},
        {2, 0, 2, 1, 3, 0x88},
        {3, 1, 2, 2, 4, 0x88},
    };
    for (const Case& c : cases) {
        // The parts are counted over the whole of list 1, so those of the case before must be
        // gone.
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
        place_in_program(c.phase, static_cast<uint8_t>(0xFE - c.phase), 0);
        ram_byte(ram::music_change_request) = 0;
        // The run ends when the state is a walk again. Phase 4 is not among the cases, as its end
        // leads to no further form.
        int count = run_marked([] { uint8_t s = field_byte(robot_record, object::state); return s >= 1 && s <= 5; }, 1000);
        EXPECT_LT(count, 1000) << int(c.phase);
        EXPECT_EQ(ram_byte(ram::music_change_request), c.music) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, form), c.form) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, damage_stage), c.stage) << int(c.phase);
        // Form plus stage is the next phase, here one more than the phase that ended: 1, 2, 3 and
        // 4. It picks the vitality the robot starts again with, and the mark is set to the same
        // value so that no loss carries over.
        uint8_t next = static_cast<uint8_t>(c.form + c.stage);
        EXPECT_EQ(field_byte(robot_record, object::state), c.form + 1) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, object::vitality), data::health(next)) << int(c.phase);
        EXPECT_EQ(field_byte(robot_record, vitality_mark), data::health(next)) << int(c.phase);
        EXPECT_EQ(field_word(robot_record, shot_counter), 0) << int(c.phase);
        EXPECT_EQ(made_of_type(list_1, object_slots::list_1_count, data::part_type, c.part_flags), c.parts) << int(c.phase);
    }
}

TEST_F(GristRobot, ThePartsOfEachPhaseEndFlyTheirOwnWays)
{
    struct Case {
        uint8_t phase;
        // An x of 0 means that the place is not checked. The speeds are signed words with a
        // fraction in the low byte: 0xFF00 is -1, 0xFFC0 is -0.25 and 0xFFE0 is -0.125.
        std::vector<std::vector<uint16_t>> parts;   // kind, x, x speed, y speed, z speed
    } cases[] = {
        {0, {{0x60, 0, 0x0100, 0, 0x0500}, {0x60, 0, 0xFF00, 0, 0x0500}}},
        {1, {{0x61, 0, 0x0100, 0xFFC0, 0x0500}, {0x61, 0, 0xFF00, 0xFFE0, 0x0300}}},
        {2, {{0x62, 232, 0x0080, 0, 0x0500}, {0x62, 200 - 0x12, 0xFF00, 0, 0x0500}, {0x62, 200 + 0x12, 0x0100, 0, 0x0500}}},
        {3, {{0x63, 200 + 0x13, 0x0100, 0, 0x0500}, {0x63, 200 - 0x13, 0xFF00, 0, 0x0500},
             {0x64, 0x0500, 0x0100, 0, 0x0500}, {0x64, 200 - 0x14, 0xFF00, 0, 0x0500}}},
    };
    for (const Case& c : cases) {
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
        // The step that makes the parts, on the mark.
        place_in_program(c.phase, static_cast<uint8_t>(0xFE - c.phase), c.phase < 2 ? 2 : 1);
        animation_flags(2);
        frame();
        for (size_t i = 0; i < c.parts.size(); ++i) {
            uint16_t part = list_1(static_cast<uint16_t>(i));
            const std::vector<uint16_t>& p = c.parts[i];
            EXPECT_EQ(field_byte(part, object::kind), p[0]) << int(c.phase) << " " << i;
            if (p[1] != 0) {
                EXPECT_EQ(field_word(part, object::x), p[1]) << int(c.phase) << " " << i;
            }
            EXPECT_EQ(field_word(part, object::x_speed), p[2]) << int(c.phase) << " " << i;
            EXPECT_EQ(field_word(part, object::y_speed), p[3]) << int(c.phase) << " " << i;
            EXPECT_EQ(field_word(part, object::z_speed), p[4]) << int(c.phase) << " " << i;
        }
        // The record after the last expected part must still be empty, which shows that no further
        // part was made.
        EXPECT_EQ(field_byte(list_1(static_cast<uint16_t>(c.parts.size())), object::flags), 0);
    }
}

// ---- The end ----------------------------------------------------------------------------------

TEST_F(GristRobot, TheFinalWalkEndsAfter192And256FramesOrWithin32OfTheFinalObject)
{
    struct Case {
        int16_t dx, dy;
        int frames;
    } cases[] = {{200, 0, 448}, {20, -20, 193}, {32, 32, 193}, {-32, 0, 193}, {33, 0, 448}, {0, 33, 448}};
    // The robot is not moved by its speeds here, so the distance stays as the case gives it. It is
    // looked at only once the 192 frames are over, so a near object ends the walk on frame 193. 32
    // counts as near on both axes and 33 on either does not, which then takes 192 + 256 = 448
    // frames.
    for (const Case& c : cases) {
        place_in_program(4, 0xFA, 1);
        uint16_t last = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, final_object_type},
                                                      {object::x, static_cast<uint16_t>(200 + c.dx)},
                                                      {object::y, static_cast<uint16_t>(104 + c.dy)}});
        set_object_fields(robot_record, {{final_object, last}, {wait_timer, 192}});
        set_field_word(robot_record, final_walk_limit, 0x0100);
        take_queued_sounds();
        int count = 0;
        while (field_byte(robot_record, program_step) == 1 && count < 1000) {
            frame();
            ++count;
        }
        EXPECT_EQ(count, c.frames) << c.dx << "," << c.dy;
        EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x6E00});
    }
}

TEST_F(GristRobot, TheFinalProgramLeavesAnObjectWithPart7AndFreesTheRobot)
{
    set_ram_word(ram::camera_x, 800);
    place_in_program(4, 0xFA, 0);
    // 0x30 is the value the end of a phase leaves in the points. The program turns it into 0xB1 by
    // the time the robot is removed.
    field_byte(robot_record, object::points) = 0x30;
    frame();
    uint16_t last = list_1(0);
    EXPECT_EQ(field_byte(last, object::type), final_object_type);
    EXPECT_EQ(field_word(last, object::x), 256);
    EXPECT_EQ(field_word(last, object::y), 168);
    EXPECT_EQ(field_word(robot_record, final_object), last);
    EXPECT_EQ(field_byte(robot_record, object::animation), 0x84);
    EXPECT_EQ(field_byte(robot_record, wait_timer), 192);
    EXPECT_EQ(field_word(robot_record, final_walk_limit), 0x0100);

    // This time the robot does move between frames, so the walk may end early by reaching the
    // object. The count can therefore lie anywhere above the fixed 192 and up to the full 448.
    int walked = run_marked([] { return field_byte(robot_record, program_step) != 1; }, 1000);
    EXPECT_GT(walked, 192);
    EXPECT_LE(walked, 448);
    run_marked([] { return field_byte(robot_record, object::flags) == 0; }, 10);
    uint16_t part = list_1(1);
    EXPECT_EQ(field_byte(part, object::kind), 0x67);
    EXPECT_EQ(field_byte(part, object::flags), 0x80);
    // The object left behind and its part are linked both ways, so each can be found from the
    // other after the robot's record is free.
    EXPECT_EQ(field_word(last, final_object_part), part);
    EXPECT_EQ(field_word(part, part_link), last);
    EXPECT_EQ(field_byte(robot_record, object::kind), 0xD4);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0);
    EXPECT_EQ(field_byte(robot_record, object::points), 0xB1);
    // The fight's end is the final object's; the music stays.
    EXPECT_EQ(ram_byte(ram::music_change_request), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 0);
}

// ---- Full lists -----------------------------------------------------------------------------------

TEST_F(GristRobot, WithoutAFreeRecordTheObjectIsNotMadeAndEachProgramGoesItsWay)
{
    // The entrance's follower and part: not made, the entrance goes on.
    fill_list(child_slot, 0, object_slots::child_count);
    fill_list(list_1_slot, 0, object_slots::list_1_count);
    place_in_program(0, 0x00, 4);
    // A timer of 1 runs out on the next frame, which is the one that would make the follower.
    field_byte(robot_record, wait_timer) = 1;
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 5);
    animation_flags(2);
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 6);
    // Where a part is made the timer is loaded with 64. Without one it stays 0, although the step
    // still moves on.
    EXPECT_EQ(field_byte(robot_record, wait_timer), 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x3F36});
    // All child records still carry the filler's signature, so the follower was not written over
    // one of them.
    EXPECT_EQ(made_of_type(child, object_slots::child_count, 0x0A, 0x80), object_slots::child_count);

    // A volley shot: back to the walk.
    place_in_program(1, 9, 1);
    animation_flags(2);
    frame();
    EXPECT_EQ(field_byte(robot_record, object::state), 2);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0);

    // An aimed shot: the program goes on.
    place_in_program(1, 0x0C, 1);
    animation_flags(2);
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 2);

    // The held part: none, the robot walks on.
    fill_list(enemy_slot, 1, object_slots::enemy_count);
    place_in_program(2, 0x0B, 2);
    set_object_fields(robot_record, {{object::flags, 0x84}});
    // 0x1234 marks the word as untouched: with no record free, neither the link nor the holding
    // byte may be written.
    set_field_word(robot_record, held_part, 0x1234);
    animation_flags(2);
    frame();
    EXPECT_EQ(field_word(robot_record, held_part), 0x1234);
    EXPECT_EQ(field_byte(robot_record, holding), 0);
    EXPECT_EQ(field_byte(robot_record, object::state), 3);
    EXPECT_EQ(field_byte(robot_record, object::flags), 0xC0);

    // Thrown parts: none, no speeds written, the break goes on.
    place_in_program(0, 0xFE, 2);
    set_object_fields(robot_record, {{object::z, 0}});
    animation_flags(2);
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 3);
    EXPECT_EQ(field_byte(robot_record, object::kind), kind_of(0x14));
    // The break does its own work without the parts: the robot's z rises from 0 to 32 and the next
    // pose is set.
    EXPECT_EQ(field_word(robot_record, object::z), 32);
    EXPECT_EQ(made_of_type(list_1, object_slots::list_1_count, 0x0A, 0x80), object_slots::list_1_count);

    // The final object: nothing written, tried again when a record is free.
    place_in_program(4, 0xFA, 0);
    field_byte(robot_record, object::animation) = 0x07;
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 0);
    EXPECT_EQ(field_byte(robot_record, object::animation), 0x07);
    EXPECT_EQ(field_word(robot_record, final_object), 0);
    // Emptying record 4 gives the list one free place. The next frame runs step 0 again and takes
    // that record, which shows that the program was waiting and not stuck.
    place_object(list_1_slot(4), {});
    frame();
    EXPECT_EQ(field_word(robot_record, final_object), list_1(4));
    EXPECT_EQ(field_byte(robot_record, program_step), 1);

    // Part 7: tried again on each frame its animation has ended.
    fill_list(list_1_slot, 0, object_slots::list_1_count);
    place_in_program(4, 0xFA, 3);
    // The final object's word is pointed at a filler record, so the link to part 7 can be watched
    // there: it stays 0 while the list is full and names record 6 once that is free. The end bit
    // stays set over both frames, since the try depends on it.
    set_field_word(robot_record, final_object, list_1(0));
    animation_flags(1);
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 3);
    EXPECT_EQ(field_word(list_1(0), final_object_part), 0);
    place_object(list_1_slot(6), {});
    frame();
    EXPECT_EQ(field_byte(robot_record, program_step), 4);
    EXPECT_EQ(field_word(list_1(0), final_object_part), list_1(6));
}

}  // namespace grist_robot_test
}  // namespace
