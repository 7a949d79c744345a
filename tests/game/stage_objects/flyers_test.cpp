// The throwable flyer: three carried-and-thrown cycles, then it leaves; an
// owner freed while it is carried; a throw beyond the camera's mark; the
// wall test only on diagonal moves. The chasing flyer: its timeline of
// spiral, four passes and circling, and circling around a target that is
// down.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/flyers.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t throwable_bank = 0x19;
constexpr uint8_t chasing_bank = 0x17;
constexpr uint16_t thrown_box = 0x78AC;      // damage 7, hit kind 2
constexpr uint16_t coming_back_box = 0x78A4; // damage 3, hit kind 1

// Both flyers share this set-up, but their data sits in different banks, so a test must select the
// right one before it runs an entry.
struct Flyers : testing::Test {
    void SetUp() override
    {
        reset();
        enemy_fixture::place_enemy_tables();
        place_setup(throwable_bank, 0x78CE, 0x41, 0x12);
        // The first two bytes are the damage and the hit kind that the tests look for after a
        // blow.
        place_banked(throwable_bank, thrown_box, {7, 2, 10, 10, 10, 0, 0, 0});
        place_banked(throwable_bank, coming_back_box, {3, 1, 10, 10, 10, 0, 0, 0});
        place_setup(chasing_bank, 0x7F49, 0x42, 0x13);
        game_bench_load_tables();
        board_write(board_address::enemy_player_count, 1);
        // Retargeting happens on counter values that are multiples of 64, and 1 is not one. No
        // test advances the counter by hand, so it stays off unless a case sets it.
        ram_byte(ram::frame_counter_low) = 1;   // no retargeting unless a test asks for it
    }
    void TearDown() override { game_hooks = game_routines; }
};

// The object engine's move: each position by its speed.
void move(uint16_t object)
{
    // Each speed word lies three bytes after its position and is sign-extended before the
    // addition. The low eight bits of a speed are a fraction: 0x0200 is two pixels a frame, 0xFE00
    // two pixels back.
    for (uint16_t field : {object::x, object::y, object::z}) {
        int32_t at = field_position(object, field) + static_cast<int16_t>(field_word(object, static_cast<uint16_t>(field + 3)));
        set_field_position(object, field, at);
    }
}

uint16_t place_throwable(uint16_t owner)
{
    // Selected here, so that a test that places the flyer through this helper has the right bank
    // for list_1_7b_entry.
    select_rom_bank(throwable_bank);
    // The owner's address goes into the behaviour field, which is the flyer's link to it. The slot
    // is fixed, so placing another flyer replaces the one before.
    return place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x7B}, {object::x, 200},
                                         {object::y, 100}, {object::behaviour, owner}});
}

uint16_t place_owner()
{
    // Slot 1 keeps the owner clear of the flyer in slot 0. Nonzero flags mark it as in use; a test
    // frees it by clearing them.
    return place_object(list_1_slot(1), {{object::flags, 0x80}, {object::x, 100}, {object::y, 100}});
}

// Frames of the throwable flyer's entry, moved after each, until its state
// is `state` (at most `limit`); the number run.
int run_until_state(uint16_t flyer, uint8_t state, int limit)
{
    // Frames are counted from 1, so a caller can take any result above 0 as success.
    for (int n = 1; n <= limit; ++n) {
        run_entry_frame(list_1_7b_entry, flyer);
        move(flyer);
        if (field_byte(flyer, object::state) == state) return n;
    }
    // Never reached within the limit; the callers' "greater than 0" assertion turns this into a
    // failure.
    return -1;
}

// A player lifts it, carries it for a while and throws it to the right.
void carry_and_throw(uint16_t flyer)
{
    // Imitates what a lift leaves behind: a parent, a carrier mark and state 3. The next frame of
    // the entry turns that into the carried state 2.
    set_object_fields(flyer, {{object::spawn_cleared, 1}, {object::parent, player_object(0)},
                              {flyer_field::carrier, 1}, {object::state, 3}});
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::state), 2);
    EXPECT_EQ(field_byte(flyer, object::flags), 0x80);
    for (int n = 0; n < 20; ++n) {
        run_entry_frame(list_1_7b_entry, flyer);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(field_byte(flyer, object::state), 2);
    }
    // Imitates the release without running a frame: state 4 with two pixels a frame to the right.
    // The caller's next frame carries out the throw and reaches state 5.
    set_object_fields(flyer, {{object::state, 4}, {object::x_speed, 0x0200}, {object::z, 0}, {object::z_speed, 0}});
}

// Follows one flyer through its whole life, each phase starting from what the last one left:
// arrival, three rounds of carry, throw and return, then the departure that frees its slot.
TEST_F(Flyers, TheThrowableFlyerArrivesIsThrownThreeTimesAndLeaves)
{
    uint16_t owner = place_owner();
    place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 300}, {object::y, 160}});
    uint16_t flyer = place_throwable(owner);
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::state), 0xFF);
    EXPECT_EQ(field_byte(flyer, object::flags), 0x90);
    EXPECT_EQ(field_word(flyer, object::zoom_x), 0xFFFF);
    EXPECT_EQ(field_byte(flyer, flyer_field::throws_left), 3);
    // Held on the floor, it lands on the first frame its z speed (0x200,
    // down 16 a frame) is negative: the 33rd; its zoom shrinks by 0x0808
    // a frame while that stays at 0x4040 or above.
    for (int n = 1; n <= 33; ++n) {
        // Putting z back to 0 each frame leaves the sign of the z speed as the one condition for
        // landing. After 32 frames the speed is 0x200 - 32 x 16 = 0, which is not yet negative.
        set_field_word(flyer, object::z, 0);
        run_entry_frame(list_1_7b_entry, flyer);
        if (n < 33) {
            ASSERT_EQ(field_byte(flyer, object::state), 0xFF) << "frame " << n;
        }
    }
    EXPECT_EQ(field_byte(flyer, object::state), 1);
    EXPECT_EQ(field_byte(flyer, object::flags), 0xC0);
    EXPECT_EQ(field_word(flyer, object::y_speed), 0);
    // One more step would give 0x3F3F, below the 0x4040 limit, so the zoom stops shrinking at
    // 0x4747 while the flyer is still on its way down.
    EXPECT_EQ(field_word(flyer, object::zoom_x), 0x4747);   // 0xFFFF - 23 x 0x0808

    for (uint8_t thrown = 1; thrown <= 3; ++thrown) {
        // Each round starts again from the same x, since the flyer comes back somewhere else.
        set_field_word(flyer, object::x, 200);
        carry_and_throw(flyer);
        run_entry_frame(list_1_7b_entry, flyer);
        EXPECT_EQ(field_byte(flyer, object::state), 5);
        EXPECT_EQ(field_byte(flyer, object::animation), 0x93);
        EXPECT_EQ(signed_word(flyer, object::z_speed), -0x100);
        EXPECT_EQ(field_byte(flyer, object::damage), 7);
        move(flyer);
        // One blow is enough to check the thrown box; the later rounds sweep with no enemy in the
        // way.
        if (thrown == 1) {
            // An enemy in its way takes the thrown box's blow.
            uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 202}, {object::y, 100},
                                                          {object::box_width, 8}, {object::box_depth, 8},
                                                          {object::box_height, 8}, {object::vitality, 20}});
            run_entry_frame(list_1_7b_entry, flyer);
            move(flyer);
            // 20 - 7 = 13: the damage of the thrown box, not the 3 of the box used on the way
            // back. The hit kind 2 below comes from the same box.
            EXPECT_EQ(field_byte(enemy, object::vitality), 13);
            EXPECT_EQ(field_word(enemy, object::attacker), flyer);
            EXPECT_EQ(field_byte(enemy, object::hit_received), 2);
            // Freed, so that the rest of the sweep and the return do not meet it.
            field_byte(enemy, object::flags) = 0;
        }
        // It sweeps right while x is below 352, then turns back.
        while (field_byte(flyer, object::step) == 0 && field_word(flyer, object::x) < 400) {
            // The loop's bound of 400 ends it if the flyer never turns; the x check after it then
            // fails instead of the test hanging.
            run_entry_frame(list_1_7b_entry, flyer);
            move(flyer);
        }
        // The frame that finds x at 352 reverses the speed, and the move after it already goes two
        // pixels back, to 350.
        EXPECT_EQ(field_word(flyer, object::x), 352 - 2);   // turned on the frame it stood at 352
        EXPECT_EQ(signed_word(flyer, object::x_speed), -0x200);
        EXPECT_EQ(field_byte(flyer, object::animation), 0x95);
        EXPECT_EQ(field_byte(flyer, object::flags), 0x88);
        // The carrier mark is dropped at the turn, and the damage changes with it to that of the
        // returning box.
        EXPECT_EQ(field_byte(flyer, flyer_field::carrier), 0);
        EXPECT_EQ(field_byte(flyer, object::damage), 3);
        ASSERT_GT(run_until_state(flyer, 2, 400), 0);
        EXPECT_EQ(field_word(flyer, object::x_speed), 0);
        EXPECT_EQ(field_byte(flyer, object::animation), 0x92);
        // A throw is counted once the flyer has come back: 2, 1, then 0 left. Reaching 0 sets the
        // leave mark.
        EXPECT_EQ(field_byte(flyer, flyer_field::throws_left), 3 - thrown);
        EXPECT_EQ(field_byte(flyer, flyer_field::leave_mark), thrown == 3 ? 1 : 0);
        // Bit 0x40 is missing after the third return, while after the first two the flyer gets it
        // back for another round.
        EXPECT_EQ(field_byte(flyer, object::flags), thrown == 3 ? 0x80 : 0xC0);   // landed: airborne bit cleared
    }
    // The leave mark is acted on one frame after the landing, not during it.
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::state), 0xFE);
    EXPECT_EQ(field_byte(flyer, object::flags), 0x80);
    run_entry_frame(list_1_7b_entry, flyer);   // the leave's start, then its rise
    EXPECT_EQ(field_word(flyer, object::zoom_x), 0x4040);
    EXPECT_EQ(field_word(flyer, object::z_speed), 0x200);
    EXPECT_EQ(field_byte(flyer, object::step), 1);
    // These frames run without move(), so the height that ends the rise is set by hand.
    set_field_word(flyer, object::z, 64);
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::step), 2);
    EXPECT_EQ(field_byte(flyer, object::animation), 0x94);
    EXPECT_EQ(field_word(flyer, object::y_speed), 0x100);
    // 63 frames, because the 64th is the one that frees it: another step of 0x0303 from 0xFDFD
    // would be 0x10100, more than a word holds.
    for (int n = 1; n < 64; ++n) run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::flags), 0x90);
    EXPECT_EQ(field_word(flyer, object::zoom_x), 0xFDFD);   // 0x4040 + 63 x 0x0303
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::flags), 0);
}

TEST_F(Flyers, AnOwnerFreedWhileItIsCarriedSendsItAwayOnceItIsBack)
{
    uint16_t owner = place_owner();
    uint16_t flyer = place_throwable(owner);
    set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, 1}, {flyer_field::throws_left, 3}});
    carry_and_throw(flyer);
    // The helper ends with the flyer released in state 4. Going back to state 2 keeps it carried
    // while its owner disappears.
    set_object_fields(flyer, {{object::state, 2}});
    field_byte(owner, object::flags) = 0;
    for (int n = 0; n < 100; ++n) run_entry_frame(list_1_7b_entry, flyer);   // still carried
    // The lost owner is noted at once as a leave mark, but the state stays 2: a carried flyer does
    // not leave its carrier's hands.
    EXPECT_EQ(field_byte(flyer, flyer_field::leave_mark), 1);
    EXPECT_EQ(field_byte(flyer, object::state), 2);
    set_object_fields(flyer, {{object::state, 4}, {object::x, 200}, {object::x_speed, 0x0200}});
    ASSERT_GT(run_until_state(flyer, 2, 1000), 0);
    // Bit 0x40 depends on the throws left, not on the leave mark, so this landing still has it
    // although the next frame sends the flyer off.
    EXPECT_EQ(field_byte(flyer, object::flags), 0xC0);   // two throws left
    run_entry_frame(list_1_7b_entry, flyer);
    EXPECT_EQ(field_byte(flyer, object::state), 0xFE);
}

TEST_F(Flyers, AThrowBeyondCameraX930LeavesAtOnce)
{
    uint16_t owner = place_owner();
    const struct {
        // The limit lies between the two values: at 930 the throw goes ahead into state 5, at 931
        // the flyer goes straight to the leaving state 0xFE.
        uint16_t camera_x;
        uint8_t state;
    } cases[] = {{930, 5}, {931, 0xFE}};
    for (const auto& c : cases) {
        uint16_t flyer = place_throwable(owner);
        // Step and action start at an arbitrary 7, which shows that both outcomes clear them.
        set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, 4}, {object::x_speed, 0x0200},
                                  {object::step, 7}, {object::action, 7}, {flyer_field::carrier, 1}});
        set_ram_word(ram::camera_x, c.camera_x);
        run_entry_frame(list_1_7b_entry, flyer);
        EXPECT_EQ(field_byte(flyer, object::state), c.state) << "camera x " << c.camera_x;
        EXPECT_EQ(field_byte(flyer, object::step), 0);
        EXPECT_EQ(field_byte(flyer, object::action), 0);
    }
    // A launch picks its direction by the random byte's bit 7.
    for (uint8_t random : {0x7F, 0x80}) {
        uint16_t flyer = place_throwable(owner);
        set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, 6}});
        // The last case above left the camera at 931; back at 0, the limit on throws plays no part
        // here.
        set_ram_word(ram::camera_x, 0);
        // 0x7F has every bit but the top one and 0x80 has the top one alone, so nothing but bit 7
        // can explain the two directions.
        ram_byte(ram::random_word) = random;
        run_entry_frame(list_1_7b_entry, flyer);
        EXPECT_EQ(signed_word(flyer, object::x_speed), random & 0x80 ? -0x200 : 0x200);
        EXPECT_EQ(field_byte(flyer, object::facing) & 0x40, random & 0x80 ? 0x40 : 0);
        EXPECT_EQ(field_byte(flyer, object::state), 5);
    }
}

// Runs a single frame for each case. The frame counter stays at 1, so a speed that changes was
// changed by the wall test and not by a new heading.
TEST_F(Flyers, TheWallStopsTheThrowableFlyerOnlyWhileItMovesDiagonally)
{
    uint16_t owner = place_owner();
    const struct {
        uint8_t cell;   // the whole floor map
        uint16_t x_speed;
        uint16_t y_speed;
        // With both speeds nonzero a cell of 0x80 stops the flyer, while 0x0F and 0x7F let it
        // through. With one speed at zero even 0x80 does not stop it.
        bool stopped;
    } cases[] = {{0x80, 0x0010, 0, false}, {0x80, 0, 0xFFF0, false}, {0x80, 0x0010, 0x0010, true},
                 {0x80, 0xFFF0, 0x0008, true}, {0x0F, 0x0010, 0x0010, false}, {0x7F, 0xFFF0, 0x0008, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << int(c.cell));
        // With the same byte in every cell the outcome does not depend on which cell the flyer
        // looks at.
        fill_floor_map(c.cell);
        uint16_t flyer = place_throwable(owner);
        set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, 1}, {object::x_speed, c.x_speed},
                                  {object::y_speed, c.y_speed}});
        run_entry_frame(list_1_7b_entry, flyer);
        // Both speeds are cleared together; it does not slide along the wall on one axis.
        EXPECT_EQ(field_word(flyer, object::x_speed), c.stopped ? 0 : c.x_speed);
        EXPECT_EQ(field_word(flyer, object::y_speed), c.stopped ? 0 : c.y_speed);
    }
}

TEST_F(Flyers, EverySixtyFourFramesTheThrowableFlyerHeadsForTheNearestPlayerOrStopsBesideHim)
{
    uint16_t owner = place_owner();
    const struct {
        uint16_t player_x;
        uint16_t player_y;
        uint8_t frame_counter;
        uint8_t leave_mark;
        bool heading;
        // From the flyer at 200, 100 a player at 263, 163 is 63 away on each axis and makes it
        // stop. At 64 on either axis it walks.
        uint8_t state;
    } cases[] = {{263, 163, 0x40, 0, false, 1},      // within 64 both ways: stops
                 {263, 163, 0x40, 1, false, 0xFE},   // stops, and marked to leave: leaves
                 {264, 100, 0x40, 0, true, 1},       // 64 to the right: walks right
                 {200, 36, 0x80, 0, true, 1},        // 64 up: walks up
                 {400, 100, 0x41, 0, false, 1}};     // not a retargeting frame: keeps its (zero) speed
    for (const auto& c : cases) {
        place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, c.player_x}, {object::y, c.player_y}});
        uint16_t flyer = place_throwable(owner);
        set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, 1}, {flyer_field::leave_mark, c.leave_mark}});
        // 0x40 and 0x80 are multiples of 64 and trigger a new heading; 0x41 is not.
        ram_byte(ram::frame_counter_low) = c.frame_counter;
        run_entry_frame(list_1_7b_entry, flyer);
        // The zero speed of the placed flyer makes any nonzero speed afterwards a sign that it
        // took a heading.
        bool moving = field_word(flyer, object::x_speed) != 0 || field_word(flyer, object::y_speed) != 0;
        EXPECT_EQ(moving, c.heading) << "player " << c.player_x << "," << c.player_y;
        EXPECT_EQ(field_byte(flyer, object::state), c.state) << "player " << c.player_x << "," << c.player_y;
        // The test checks the direction alone, not the size of the speed.
        if (c.heading && c.player_x > 200) {
            EXPECT_GT(signed_word(flyer, object::x_speed), 0);
        }
        if (c.heading && c.player_y < 100) {
            EXPECT_LT(signed_word(flyer, object::y_speed), 0);
        }
    }
}

TEST_F(Flyers, TheThrowableFlyersStates7To10RunNothing)
{
    uint16_t owner = place_owner();
    for (uint8_t state = 7; state <= 10; ++state) {
        uint16_t flyer = place_throwable(owner);
        // A nonzero speed, timer and step would betray a state that moved, counted down or
        // advanced.
        set_object_fields(flyer, {{object::flags, 0xC0}, {object::state, state}, {object::x_speed, 0x0123},
                                  {object::timer, 5}, {object::step, 2}});
        // The whole of the RAM is compared, so a write to some other object would show as well.
        std::vector<uint8_t> before = take_ram();
        run_entry_frame(list_1_7b_entry, flyer);
        EXPECT_TRUE(ram_changes(before, take_ram()).empty()) << "state " << int(state);
    }
}

// One entry per frame in each list, so an index is a frame number, counted from 0.
struct ChaseRecord {
    std::vector<uint8_t> states;
    std::vector<uint8_t> flags;
    std::vector<size_t> sounds;   // queued sounds after each frame
};

// Runs the flyer once from its first frame and checks the timeline afterwards from the record. The
// spiral values are read on the way, at frame 64, before the passes can change them.
TEST_F(Flyers, TheChasingFlyerSpiralsChasesFourPassesCirclesAndFliesOff)
{
    select_rom_bank(chasing_bank);
    place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 300}, {object::y, 100}});
    uint16_t flyer = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x18}, {object::x, 200},
                                                  {object::y, 100}});
    ChaseRecord record;
    for (int n = 0; n <= 360; ++n) {
        run_entry_frame(child_18_entry, flyer);
        record.states.push_back(field_byte(flyer, object::state));
        record.flags.push_back(field_byte(flyer, object::flags));
        record.sounds.push_back(queued_sounds().size());
        if (n == 64) {
            // 32 spiral steps (odd timers after the decrement): the speed
            // 64 - 32, the step 1 + 32, the angle 2 + 3 + ... + 33 = 560.
            EXPECT_EQ(field_byte(flyer, flyer_field::spiral_speed), 32);
            EXPECT_EQ(field_byte(flyer, flyer_field::spiral_step), 33);
            // The angle is a single byte, so 560 wraps to 560 - 2 x 256 = 48.
            EXPECT_EQ(field_byte(flyer, flyer_field::angle), 560 % 256);
        }
    }
    // Gives the frame on which a state was first seen, or -1 when it never was, which then fails
    // the comparison with the expected frame.
    auto first_frame = [&](uint8_t state) {
        for (size_t i = 0; i < record.states.size(); ++i)
            if (record.states[i] == state) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(first_frame(1), 0);
    EXPECT_EQ(first_frame(2), 32);
    EXPECT_EQ(first_frame(3), 64);
    EXPECT_EQ(record.flags[64], 0xC0);
    // Four passes of 64 frames from frame 65 on end at 65 + 256 = 321; the circling then lasts 32
    // frames, up to 353.
    EXPECT_EQ(first_frame(4), 321);   // passes start on frames 65, 129, 193 and 257
    EXPECT_EQ(record.flags[321], 0x80);
    EXPECT_EQ(first_frame(5), 353);
    EXPECT_EQ(signed_word(flyer, object::x_speed), -0x400);
    EXPECT_EQ(field_word(flyer, object::y_speed), 0);
    std::vector<int> sound_frames;
    // The record holds running totals, so a sound was queued on each frame where the total differs
    // from the one before. Frame 0 is compared with zero.
    for (size_t i = 0; i < record.sounds.size(); ++i)
        if (record.sounds[i] != (i == 0 ? 0 : record.sounds[i - 1])) sound_frames.push_back(static_cast<int>(i));
    EXPECT_EQ(sound_frames, (std::vector<int>{0, 65, 129, 193, 257, 321}));
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>(6, 0x7200));
}

// Sets the timer by hand before most frames. The entry counts it down before using it, so a timer
// of 49 is handled as 48.
TEST_F(Flyers, TheChasingFlyerHomesInCirclesWhenItsTargetIsDownAndInThePassesLastFrames)
{
    select_rom_bank(chasing_bank);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 300}, {object::y, 100},
                                                    {object::z, 10}});
    // The height limit of 58 used further down rests on this z, so it is confirmed first.
    ASSERT_EQ(field_word(player, object::z), 10);
    // The timer of 1 runs out on the next frame, which makes that frame the start of a pass.
    uint16_t flyer = place_object(child_slot(0), {{object::flags, 0xC0}, {object::type, 0x18}, {object::x, 200},
                                                  {object::y, 100}, {object::z, 59}, {object::state, 3},
                                                  {object::timer, 1}, {flyer_field::passes_left, 4}});
    run_entry_frame(child_18_entry, flyer);   // a pass starts: toward the player, straight right
    EXPECT_EQ(field_byte(flyer, flyer_field::angle), 0);
    EXPECT_EQ(field_word(flyer, object::y_speed), 0);
    EXPECT_GT(signed_word(flyer, object::x_speed), 0);
    // An arbitrary angle that the next frame must replace with the true heading, 0 for a player
    // straight to the right.
    field_byte(flyer, flyer_field::angle) = 0x55;
    run_entry_frame(child_18_entry, flyer);   // timer 63: homes in again
    EXPECT_EQ(field_byte(flyer, flyer_field::angle), 0);
    // From here the target counts as down, and the flyer stops aiming: the angle grows by 16 a
    // frame, through 16, 32 and 48.
    field_byte(player, object::state) = 0x80;
    for (uint8_t k = 1; k <= 3; ++k) {
        run_entry_frame(child_18_entry, flyer);
        EXPECT_EQ(field_byte(flyer, flyer_field::angle), 16 * k);
    }
    field_byte(player, object::state) = 0x00;
    // On frames whose timer is a multiple of 16 its z against the
    // target's z + 48 (10 + 48) sets the z speed.
    set_object_fields(flyer, {{object::timer, 49}, {object::z, 58}, {object::z_speed, 0}});
    run_entry_frame(child_18_entry, flyer);
    EXPECT_EQ(field_word(flyer, object::z_speed), 0x40);
    // At 59 it is above the limit and would be sent down, but this frame does not look at the
    // height and the old speed must remain.
    set_object_fields(flyer, {{object::timer, 41}, {object::z, 59}});
    run_entry_frame(child_18_entry, flyer);   // timer 40: not a multiple of 16
    EXPECT_EQ(field_word(flyer, object::z_speed), 0x40);
    // The timer becomes 32 and the same z of 59 now takes effect, as -0x40.
    set_object_fields(flyer, {{object::timer, 33}});
    run_entry_frame(child_18_entry, flyer);
    EXPECT_EQ(signed_word(flyer, object::z_speed), -0x40);
    // Circling adds 0x10 to the angle, so 0x20 becomes 0x30; homing in would have given 0, as it
    // does in the next case.
    set_object_fields(flyer, {{object::timer, 15}, {flyer_field::angle, 0x20}});
    run_entry_frame(child_18_entry, flyer);   // 14 frames left: it circles
    EXPECT_EQ(field_byte(flyer, flyer_field::angle), 0x30);
    // Together with the case above this fixes the change between 15 and 14 frames left.
    set_object_fields(flyer, {{object::timer, 16}, {flyer_field::angle, 0x20}});
    run_entry_frame(child_18_entry, flyer);   // 15 left: it homes in
    EXPECT_EQ(field_byte(flyer, flyer_field::angle), 0);
}

}  // namespace
