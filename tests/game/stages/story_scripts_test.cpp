// One frame of a story script: the start, the stage event object's camera
// push, walks, accelerations and footsteps, the waits in their order, the
// end of a turn with the linked objects and the players, the end of a
// script, and the guards against scripts and links that would never end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_scripts.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sounds = std::vector<uint16_t>;

// Object records are 0x60 bytes apart from 0x4A40, so this one is slot 32: 0x5640 - 0x4A40 =
// 0xC00, and 0xC00 / 0x60 = 32. The tests below place the same record by that slot number.
constexpr uint16_t script_stage_event = 0x5640;
constexpr uint16_t actor = 0x5280;          // object list 1, record 0
constexpr uint16_t goes_on_at = 0x6300;     // sound 0x1111, then an opcode that does nothing

void expect_no_speeds(uint16_t record)
{
    EXPECT_EQ(field_word(record, object::x_speed), 0);
    EXPECT_EQ(field_word(record, object::y_speed), 0);
    EXPECT_EQ(field_word(record, object::z_speed), 0);
}

// The fixture's SetUp runs once per test, so tests that loop over cases call it again themselves
// to start each case from a reset bench with only the script at goes_on_at in place. A script that
// a case adds must therefore be placed after that call.
struct StoryScripts : testing::Test {
    void SetUp() override
    {
        story_bench_reset();
        place_script_bytes(goes_on_at, {0x0B, 0x11, 0x11, 0x26});
        story_bench_load();
    }

    // A running actor whose script resumes at `pointer`.
    static uint16_t place_actor(uint16_t record, uint16_t pointer, uint8_t counter = 1)
    {
        // Turns a record address back into the slot number place_object takes; for the actor,
        // (0x5280 - 0x4A40) / 0x60 = 22. The address has to be a record's first byte, because the
        // division would silently round any other down.
        uint16_t slot = static_cast<uint16_t>((record - 0x4A40) / 0x60);
        place_object(slot, {{object::flags, 0x80}, {object::x, 200}, {object::y, 100}});
        // The counter is taken down before it is tested, so the default 1 lets the script go on in
        // the very next frame, while 0 wraps to 255 and holds it. Tests pass 0 or a larger number
        // when something other than the frame counter has to release the script.
        field_byte(record, script_field::wait_counter) = counter;
        set_field_word(record, script_field::script_pointer, pointer);
        return record;
    }
};

TEST_F(StoryScripts, AStartClearsTheScriptBytesButKeepsNumberAndParent)
{
    place_story_script(5, 0x6500, {0x07, 0x03});
    story_bench_load();
    place_object(list_1_slot(0), {{object::flags, 4}, {object::x_speed, 0x0100}, {object::y_speed, 0x0200},
                                  {object::z_speed, 0x0300}});
    // Every byte the start has to clear begins nonzero, here and in the 0xAA fill below, so a byte
    // that was left out shows up in the comparison.
    set_ram_bytes(static_cast<uint16_t>(actor + 0x0A), {1, 2});
    for (uint16_t offset = 0x28; offset <= 0x58; ++offset) field_byte(actor, offset) = 0xAA;
    // The start uses only the low bits to find the script, yet the stored byte must come out as
    // 0x85, with its high bit kept.
    field_byte(actor, script_field::script_number) = 0x85;   // masked to script 5
    set_field_word(actor, script_field::parent, 0x4D40);
    run_object_script(actor);
    EXPECT_EQ(field_byte(actor, object::flags), 0x80);
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(actor + 0x0A), 2), (Bytes{0, 0}));
    expect_no_speeds(actor);
    // The first frame goes on at once (counter 1) and stops at the wait.
    Bytes expected(0x31, 0);
    // The offsets are those of the record, less 0x28 where the compared range begins. The counter
    // holds the 3 of the wait just executed, and the resume address is 0x6502, high byte first,
    // just past the two bytes of that wait.
    expected[0x2D - 0x28] = 3;
    expected[0x2E - 0x28] = 0x65;
    expected[0x2F - 0x28] = 0x02;
    expected[0x30 - 0x28] = 0x85;
    expected[0x40 - 0x28] = 0x4D;
    expected[0x41 - 0x28] = 0x40;
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(actor + 0x28), 0x31), expected);
}

TEST_F(StoryScripts, AFreeObjectRunsNothingButAFreeStageEventObjectStarts)
{
    // Script 9 plays sound 0x0900 and then waits 5 frames, so the queued sound is the proof that
    // it started. The variant field carries the script number.
    place_story_script(9, 0x6500, {0x0B, 0x09, 0x00, 0x07, 0x05});
    story_bench_load();
    place_object(list_1_slot(0), {{object::variant, 9}});
    // Comparing all of the RAM before and after catches any write at all, including one that would
    // leave the object's own flags alone.
    std::vector<uint8_t> before = take_ram();
    run_object_script(actor);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    // No flags are set here either. The same state that keeps an ordinary object idle makes slot
    // 32 start its script.
    place_object(32, {{object::variant, 9}});
    run_object_script(script_stage_event);
    EXPECT_EQ(field_byte(script_stage_event, object::flags), 0x80);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0900}));
}

TEST_F(StoryScripts, TheStageEventObjectPushesTheCameraAndNeitherWalksNorAccelerates)
{
    // A counter of 3 keeps the script waiting, so everything checked below comes from the work
    // done each frame and not from an instruction.
    place_actor(script_stage_event, goes_on_at, 3);
    set_field_word(script_stage_event, script_field::x_acceleration, 0x0200);
    set_field_word(script_stage_event, script_field::y_acceleration, 0xFF00);
    set_field_word(script_stage_event, object::x_speed, 0x0040);
    set_field_word(script_stage_event, script_field::walk_target, 0x4A40);
    set_ram_word(ram::camera_y, 0x0123);
    run_object_script(script_stage_event);
    EXPECT_EQ(field_word(script_stage_event, object::y), 0x0123);
    // For this object the acceleration words are copied out as the camera push and are not added
    // to its speeds: x_speed is still 0x0040, not 0x0240. The walk target stays for the same
    // reason, as nothing tests it for arrival.
    EXPECT_EQ(ram_word(ram::camera_push_x), 0x0200);
    EXPECT_EQ(ram_word(ram::camera_push_y), 0xFF00);
    EXPECT_EQ(field_word(script_stage_event, object::x_speed), 0x0040);
    EXPECT_EQ(field_word(script_stage_event, script_field::walk_target), 0x4A40);
    EXPECT_EQ(field_byte(script_stage_event, script_field::wait_counter), 2);
}

TEST_F(StoryScripts, AccelerationsAddUpAndFootstepsSoundEvery16Frames)
{
    // With the counter at 0 the first frame wraps it to 255, so the script stays in its wait for
    // all 18 frames and adds no sound of its own.
    place_actor(actor, goes_on_at, 0);
    set_field_word(actor, object::x_speed, 0x0100);
    // The z speed starts at -1, so adding 1 in 18 frames has to carry through zero: 0xFFFF + 18 =
    // 17 in 16 bits.
    set_field_word(actor, object::z_speed, 0xFFFF);
    set_field_word(actor, script_field::x_acceleration, 0x0010);
    set_field_word(actor, script_field::z_acceleration, 0x0001);
    field_byte(actor, script_field::script_flags) = 0x02;
    // The step raises the counter before the script runs. Of the values 0x10 to 0x21 only 0x10 and
    // 0x20 are multiples of 16, which makes two footsteps.
    ram_byte(ram::frame_counter_low) = 0x0F;
    step_frames(18, [] { run_object_script(actor); });   // frame counters 0x10-0x21
    EXPECT_EQ(field_word(actor, object::x_speed), 0x0100 + 18 * 0x10);
    EXPECT_EQ(field_word(actor, object::z_speed), 17);
    EXPECT_EQ(queued_sounds(), (Sounds{0x4A00, 0x4A00}));
}

// A script with a wait of 1 runs on in the next frame; a stored 0 waits for
// the counter to come round: 256 frames.
TEST_F(StoryScripts, FrameWaitsCountDownAndWrap)
{
    // The bytes read: wait 1, sound 0x1234, wait 0, sound 0x5678, wait 1, then an opcode that does
    // nothing. The first frame starts the script and gets only as far as the first wait.
    place_story_script(3, 0x6500, {0x07, 0x01, 0x0B, 0x12, 0x34, 0x07, 0x00, 0x0B, 0x56, 0x78, 0x07, 0x01, 0x26});
    story_bench_load();
    place_object(list_1_slot(0), {{object::flags, 4}, {object::variant, 3}, {object::x, 200}});
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), Sounds{});
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x1234}));
    // The stored 0 becomes 255 in the first of these frames and 1 in the last, so the script is
    // still held. The frame after them takes it to 0 and goes on.
    step_frames(255, [] { run_object_script(actor); });
    EXPECT_EQ(queued_sounds(), (Sounds{0x1234}));
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x1234, 0x5678}));
}

// One way of waiting: prepare changes a freshly placed actor, one frame runs, and goes_on tells
// whether the script at goes_on_at got to play its sound. check then looks at which waits were
// used up and which were left pending.
struct WaitCase {
    const char* name;
    std::function<void()> prepare;
    bool goes_on;
    std::function<void()> check;
};

TEST_F(StoryScripts, WaitsAreTestedInTheirOrder)
{
    // The cases follow the order in which the waits are tested. The first pending wait decides
    // alone: if it is met it is cleared and the script goes on with the later ones untouched, and
    // if it is not met the later ones are not looked at. Many cases therefore set a second wait
    // behind the one they are about. The frame counter comes last.
    const WaitCase cases[] = {
        {"paused holds whatever else would go on", [] {
             field_byte(actor, script_field::script_flags) = 0x04;
             set_field_word(actor, script_field::awaited_object, 0x4D40);
             // The byte tested is the awaited object's own wait counter, at offset 0x2D of its
             // record: 0x4D40 + 0x2D = 0x4D6D. A value of 1 would release the actor if the pause
             // did not come first.
             ram_byte(0x4D6D) = 1;
         }, false, [] {
             EXPECT_EQ(field_word(actor, script_field::awaited_object), 0x4D40);
             EXPECT_EQ(field_byte(actor, script_field::wait_counter), 1);
         }},
        {"an awaited object at 1 goes first", [] {
             set_field_word(actor, script_field::awaited_object, 0x4D40);
             ram_byte(0x4D6D) = 1;
             field_byte(actor, script_field::waiting_for_players) = 1;
             // A 4 here makes the players ready, so both waits are met in the same frame. Only the
             // awaited object's word is cleared, and the wait for the players is left for a later
             // frame.
             board_write(0x184E, 4);
         }, true, [] {
             EXPECT_EQ(field_word(actor, script_field::awaited_object), 0);
             EXPECT_EQ(field_byte(actor, script_field::waiting_for_players), 1);
         }},
        {"an awaited object not at 1 holds", [] {
             set_field_word(actor, script_field::awaited_object, 0x4D40);
             ram_byte(0x4D6D) = 2;
             set_field_word(actor, script_field::camera_x_awaited, 5);
             // The camera at 100 is well past its mark of 5, so this wait would be met if it were
             // reached. The object's counter of 2 stops the test before it, and the frame counter
             // stays at 1 as well.
             set_ram_word(ram::camera_x, 100);
         }, false, [] {
             EXPECT_EQ(field_word(actor, script_field::camera_x_awaited), 5);
             EXPECT_EQ(field_byte(actor, script_field::wait_counter), 1);
         }},
        {"the players ready: their work bytes cleared", [] {
             field_byte(actor, script_field::waiting_for_players) = 1;
             board_write(0x184E, 4);
             set_field_word(actor, script_field::camera_x_awaited, 5);
             set_ram_word(ram::camera_x, 100);
             // The fill reaches one byte beyond the cleared range at both ends. Offsets 0x28 to
             // 0x56 must become 0 in all four player records, while 0x27 and 0x57 keep their 0xAA.
             for (uint16_t n = 0; n < 4; ++n)
                 for (uint16_t offset = 0x27; offset <= 0x57; ++offset) field_byte(player_object(n), offset) = 0xAA;
         }, true, [] {
             EXPECT_EQ(field_byte(actor, script_field::waiting_for_players), 0);
             EXPECT_EQ(field_word(actor, script_field::camera_x_awaited), 5);
             for (uint16_t n = 0; n < 4; ++n) {
                 Bytes expected(0x31, 0);
                 expected.front() = 0xAA;
                 expected.back() = 0xAA;
                 EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player_object(n) + 0x27), 0x31), expected);
             }
         }},
        {"the players not ready", [] { field_byte(actor, script_field::waiting_for_players) = 1; }, false, [] {}},
        {"the camera past its mark", [] {
             set_field_word(actor, script_field::camera_x_awaited, 100);
             set_ram_word(ram::camera_x, 101);
             // Bit 0x10 marks a pending input wait. It is still set afterwards, which shows that
             // the camera is tested before the input.
             field_byte(actor, script_field::script_flags) = 0x10;
         }, true, [] {
             EXPECT_EQ(field_word(actor, script_field::camera_x_awaited), 0);
             EXPECT_EQ(field_byte(actor, script_field::script_flags), 0x10);
         }},
        {"the camera on its mark", [] {
             set_field_word(actor, script_field::camera_x_awaited, 100);
             // The camera has to be strictly beyond the mark: 101 goes on for a mark of 100, and
             // 100 itself holds.
             set_ram_word(ram::camera_x, 100);
         }, false, [] {}},
        {"the camera compared signed", [] {
             // 0xFFF0 is -16 as a signed word, so a camera at 5 is past it. Compared unsigned, 5
             // would lie far below 65520 and the script would hold.
             set_field_word(actor, script_field::camera_x_awaited, 0xFFF0);
             set_ram_word(ram::camera_x, 5);
         }, true, [] {}},
        {"the input wait's last frame", [] {
             // Bit 0x10 is the input wait and 0x08 an unrelated bit next to it. When the last
             // frame runs out only 0x10 may be cleared, and the landing height behind it keeps its
             // 3.
             field_byte(actor, script_field::script_flags) = 0x18;
             field_byte(actor, script_field::input_frames_left) = 1;
             field_byte(actor, script_field::landing_height) = 3;
         }, true, [] {
             EXPECT_EQ(field_byte(actor, script_field::script_flags), 0x08);
             EXPECT_EQ(field_byte(actor, script_field::landing_height), 3);
         }},
        {"landed at the height", [] {
             field_byte(actor, script_field::landing_height) = 5;
             // A z equal to the height already counts as landed. The object then rests at whole
             // height 4, one below the awaited 5, with its fraction cleared so that the 0x80 of a
             // half step does not linger.
             set_field_word(actor, object::z, 5);
             field_byte(actor, object::z_fraction) = 0x80;
             set_field_word(actor, script_field::world_x_awaited, 999);
         }, true, [] {
             EXPECT_EQ(field_word(actor, object::z), 4);
             EXPECT_EQ(field_byte(actor, object::z_fraction), 0);
             EXPECT_EQ(field_byte(actor, script_field::landing_height), 0);
             EXPECT_EQ(field_word(actor, script_field::world_x_awaited), 999);
         }},
        {"still above the height", [] {
             field_byte(actor, script_field::landing_height) = 5;
             set_field_word(actor, object::z, 6);
         }, false, [] { EXPECT_EQ(field_word(actor, object::z), 6); }},
        {"the world x reached", [] {
             // The world x is the camera's x plus the object's: 100 + 201 = 301, and reaching the
             // mark exactly is enough. The object is then set to 200, one short of the mark, with
             // its fraction cleared.
             set_field_word(actor, script_field::world_x_awaited, 301);
             set_ram_word(ram::camera_x, 100);
             set_field_word(actor, object::x, 201);
             field_byte(actor, object::x_fraction) = 0x40;
         }, true, [] {
             EXPECT_EQ(field_word(actor, object::x), 200);
             EXPECT_EQ(field_byte(actor, object::x_fraction), 0);
             EXPECT_EQ(field_word(actor, script_field::world_x_awaited), 0);
         }},
        {"the world x not reached", [] {
             set_field_word(actor, script_field::world_x_awaited, 301);
             // The actor is placed at x 200, so its world x is 300, one less than the mark.
             set_ram_word(ram::camera_x, 100);
         }, false, [] { EXPECT_EQ(field_word(actor, object::x), 200); }},
        {"the floor kind ahead", [] {
             // Only the low digit of a floor byte is compared with the awaited kind: 0x23 matches
             // 3, and 0x24 in the next case does not, though both share the high digit.
             fill_floor_map(0x23);
             field_byte(actor, script_field::floor_wait_armed) = 1;
             field_byte(actor, script_field::floor_kind_awaited) = 3;
         }, true, [] {
             EXPECT_EQ(field_byte(actor, script_field::floor_wait_armed), 0);
             EXPECT_EQ(field_byte(actor, script_field::floor_kind_awaited), 0);
         }},
        {"another floor kind ahead", [] {
             fill_floor_map(0x24);
             field_byte(actor, script_field::floor_kind_awaited) = 3;
         }, false, [] { EXPECT_EQ(field_byte(actor, script_field::wait_counter), 1); }},
        {"only the frame counter", [] {}, true, [] { EXPECT_EQ(field_byte(actor, script_field::wait_counter), 0); }},
        {"the frame counter at 2", [] { field_byte(actor, script_field::wait_counter) = 2; }, false,
         [] { EXPECT_EQ(field_byte(actor, script_field::wait_counter), 1); }},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reset for each case also empties the sound queue, without which the sounds of
        // earlier cases would be counted again.
        SetUp();
        place_actor(actor, goes_on_at);
        // The preparation has to follow place_actor, which writes the record's counter, position
        // and script pointer. In the other order, the case with the counter at 2 would get its 1
        // back.
        c.prepare();
        run_object_script(actor);
        EXPECT_EQ(queued_sounds(), c.goes_on ? Sounds{0x1111} : Sounds{});
        c.check();
    }
}

TEST_F(StoryScripts, NewPressesExtendAnInputWait)
{
    struct Frame {
        uint8_t pressed, frames_after, bonus_after;
    };
    // The frame counter starts at 0 and so wraps and cannot release the script during these few
    // frames. When the sound finally comes it is the input wait that ended.
    place_actor(actor, goes_on_at, 0);
    field_byte(actor, object::kind) = 1;
    field_byte(actor, script_field::script_flags) = 0x10;
    field_byte(actor, script_field::input_frames_left) = 3;
    field_byte(actor, script_field::input_bonus) = 2;
    // The bonus goes down by one and what is left of it is added.
    const Frame frames[] = {{0x10, 3, 1}, {0x20, 2, 0}, {0x10, 1, 0}};
    for (const Frame& f : frames) {
        // The byte of new presses depends on the object's kind: kind 1 is read at 0x4846, and kind
        // 0 further down at 0x4842. Both 0x10 and 0x20 count as a press.
        ram_byte(0x4846) = f.pressed;
        // In the first frame the bonus goes from 2 to 1, and 3 + 1 less the frame itself leaves 3.
        // In the second the bonus reaches 0, so the wait just counts down to 2. In the third the
        // bonus stays at 0 and does not wrap.
        run_object_script(actor);
        EXPECT_EQ(field_byte(actor, script_field::input_frames_left), f.frames_after);
        EXPECT_EQ(field_byte(actor, script_field::input_bonus), f.bonus_after);
        EXPECT_EQ(queued_sounds(), Sounds{});
    }
    ram_byte(0x4846) = 0;
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x1111}));
    // A press adds the bonus only while the sum stays at 224 or less.
    for (uint8_t frames_left : {220, 221}) {
        SetUp();
        place_actor(actor, goes_on_at, 0);
        field_byte(actor, script_field::script_flags) = 0x10;
        field_byte(actor, script_field::input_frames_left) = frames_left;
        field_byte(actor, script_field::input_bonus) = 5;
        ram_byte(0x4842) = 0x10;
        run_object_script(actor);
        // The sum is tested before the frame is taken off. With 220 left, 220 + 4 = 224 is allowed
        // and becomes 223; with 221 left, 225 is too much, so the bonus is not added and 220
        // remain. The bonus goes down to 4 in both cases.
        EXPECT_EQ(field_byte(actor, script_field::input_frames_left), frames_left == 220 ? 223 : 220);
        EXPECT_EQ(field_byte(actor, script_field::input_bonus), 4);
    }
}

// Actor at x 200 with walk offset 16 aims at x 184; tolerances 8 and 4.
TEST_F(StoryScripts, AWalkArrivesStrictlyInsideItsTolerancesAndGoesOnAtOnce)
{
    struct Case {
        uint8_t offset;
        int16_t target_x, target_y;
        bool arrives;
    };
    // The target's x plus the offset is compared with the actor's x. For 191 that is 207, 7 away
    // from 200 and inside the tolerance of 8; for 192 it is exactly 8 away and does not count.
    // Both axes must be inside at once. An offset of 0x80 is taken as +128, not -128: 72 + 128 =
    // 200 arrives, while 328 does not.
    const Case cases[] = {
        {0x10, 191, 103, true}, {0x10, 192, 100, false}, {0x10, 177, 97, true}, {0x10, 176, 100, false},
        {0x10, 184, 104, false}, {0x10, 184, 96, false}, {0x80, 72, 100, true}, {0x80, 328, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.offset) << " " << c.target_x << "," << c.target_y);
        SetUp();
        place_actor(actor, goes_on_at, 5);
        uint16_t target = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::x, static_cast<uint16_t>(c.target_x)},
                                                       {object::y, static_cast<uint16_t>(c.target_y)}});
        set_field_word(actor, script_field::walk_target, target);
        field_byte(actor, script_field::walk_x_offset) = c.offset;
        field_byte(actor, script_field::walk_speed) = 0;
        field_byte(actor, script_field::x_tolerance) = 8;
        field_byte(actor, script_field::y_tolerance) = 4;
        // A nonzero speed on the way in lets the arrival show that it stops the actor on the z
        // axis too.
        set_field_word(actor, object::z_speed, 0x0100);
        run_object_script(actor);
        if (c.arrives) {
            // The pending frame wait is not touched.
            EXPECT_EQ(queued_sounds(), (Sounds{0x1111}));
            EXPECT_EQ(field_byte(actor, script_field::wait_counter), 5);
            EXPECT_EQ(field_word(actor, script_field::walk_target), 0);
            EXPECT_EQ(field_byte(actor, object::animation_flags), 0x40);
            expect_no_speeds(actor);
        } else {
            EXPECT_EQ(queued_sounds(), Sounds{});
            // A walk that has not arrived does not hold up the waits: they are tested in the same
            // frame, and the counter goes from 5 to 4.
            EXPECT_EQ(field_byte(actor, script_field::wait_counter), 4);
            EXPECT_EQ(field_word(actor, script_field::walk_target), target);
            EXPECT_EQ(field_byte(actor, object::animation_flags), 0);
        }
    }
}

// The aim point's x distance shows in the direction's |dx| (RAM 0x48E8).
TEST_F(StoryScripts, TheFourCharactersSpreadAroundTheWalkTarget)
{
    struct Case {
        uint8_t kind, offset;
        uint16_t dx;
    };
    // With the actor at 100 and the target at 300 the distance is 200 plus the offset in use.
    // Kinds 0 to 3 replace the 16 by -24, -8, 8 and 24, which keeps them 16 apart, and a negative
    // walk offset mirrors that row. Other kinds use the offset as it is, read as signed, so 0xF0
    // gives -16.
    const Case cases[] = {
        {0, 0x10, 200 - 24}, {1, 0x10, 200 - 8}, {2, 0x10, 200 + 8}, {3, 0x10, 200 + 24}, {0x20, 0x10, 200 + 16},
        {0, 0xF0, 200 + 24}, {3, 0xF0, 200 - 24}, {4, 0xF0, 200 - 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " offset " << int(c.offset));
        SetUp();
        place_actor(actor, goes_on_at, 5);
        set_object_fields(actor, {{object::kind, c.kind}, {object::x, 100}});
        uint16_t target = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::x, 300}, {object::y, 100}});
        set_field_word(actor, script_field::walk_target, target);
        field_byte(actor, script_field::walk_x_offset) = c.offset;
        run_object_script(actor);
        EXPECT_EQ(ram_word(0x48E8), c.dx);
    }
}

TEST_F(StoryScripts, AWalkingActorFacesItsWayUnlessTold)
{
    struct Case {
        uint16_t target_x;
        uint8_t script_flags, facing_before, facing_after;
    };
    // Bit 0x40 of the facing byte is set for a walk to the left and cleared for one to the right,
    // with the 0x10 beside it kept. Script flag 0x01 leaves the facing alone, so the actor walks
    // backwards.
    const Case cases[] = {
        {50, 0, 0x10, 0x50}, {350, 0, 0x50, 0x10}, {50, 0x01, 0x10, 0x10}, {350, 0x01, 0x50, 0x50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target_x);
        SetUp();
        place_actor(actor, goes_on_at, 5);
        set_object_fields(actor, {{object::kind, 0x20}, {object::facing, c.facing_before}});
        field_byte(actor, script_field::script_flags) = c.script_flags;
        uint16_t target = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::x, c.target_x}, {object::y, 100}});
        set_field_word(actor, script_field::walk_target, target);
        field_byte(actor, script_field::walk_speed) = 0x10;
        run_object_script(actor);
        EXPECT_EQ(static_cast<int16_t>(field_word(actor, object::x_speed)) < 0, c.target_x < 200);
        // Without this check a speed of 0 would pass for the targets on the right, since the line
        // above asks only whether the speed is negative.
        EXPECT_NE(field_word(actor, object::x_speed), 0);
        EXPECT_EQ(field_byte(actor, object::facing), c.facing_after);
    }
}

// The parent's instructions first, then each link with its own links
// before the next sibling.
TEST_F(StoryScripts, LinkedObjectsRunDepthFirstAfterTheirParent)
{
    place_script_bytes(0x6400, {0x0B, 0x01, 0x00, 0x07, 0x02});
    place_script_bytes(0x6410, {0x0B, 0x02, 0x00, 0x07, 0x02});
    place_script_bytes(0x6420, {0x0B, 0x03, 0x00, 0x07, 0x02});
    place_script_bytes(0x6430, {0x0B, 0x04, 0x00, 0x07, 0x02});
    story_bench_load();
    place_actor(actor, 0x6400);
    place_actor(0x52E0, 0x6410);
    place_actor(0x5340, 0x6430);
    place_actor(0x53A0, 0x6420);
    // The link words lie at offsets 0x43, 0x45, 0x47 and 0x49. The actor's second one is left
    // empty, which must not end the walk through the links: the object in the third still has to
    // run.
    set_field_word(actor, 0x43, 0x52E0);
    set_field_word(actor, 0x47, 0x5340);
    set_field_word(0x52E0, 0x43, 0x53A0);
    run_object_script(actor);
    // Sound 3 belongs to the link of the first link and comes before sound 4 of the actor's other
    // link. If siblings ran first, the last two would be swapped.
    EXPECT_EQ(queued_sounds(), (Sounds{0x0100, 0x0200, 0x0300, 0x0400}));
    // Waiting links run at the end of the parent's turn as well.
    run_object_script(actor);
    EXPECT_EQ(queued_sounds().size(), 4u);
    // The innermost object stored a wait of 2 in the first frame, so a 1 here means that it had
    // exactly one turn in the second.
    EXPECT_EQ(field_byte(0x53A0, script_field::wait_counter), 1);
}

TEST_F(StoryScripts, AnActorThatLeftTheScreenEndsAndUnlinksItself)
{
    struct Case {
        uint16_t x, z;
        uint8_t script;
        bool ends;
    };
    // The x is compared unsigned, so 0xFFFF, just left of 0, is outside as well as 400. The z is
    // signed: 639 and -511 stay, 640 and -512 (0xFE00) end. Scripts 0x0D and 0x21 are exempt, and
    // the whole number byte is compared for this, so 0xA1 is ended although its low bits are those
    // of 0x21.
    const Case cases[] = {
        {399, 0, 0, false},      {400, 0, 0, true},      {0xFFFF, 0, 0, true},   {0, 639, 0, false},
        {0, 640, 0, true},       {0, 0xFE01, 0, false},  {0, 0xFE00, 0, true},   {400, 640, 0x0D, false},
        {400, 0, 0x21, false},   {400, 0, 0xA1, true},
    };
    place_script_bytes(0x6400, {0x07, 0x05});
    story_bench_load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z << " script " << int(c.script));
        place_actor(actor, 0x6400, 9);
        set_field_word(actor, 0x43, 0x5400);   // a free record
        set_field_word(actor, 0x45, 0x52E0);
        // The same object is linked twice. When it ends, only the first matching link word is
        // cleared; the second still holds 0x52E0 and then leads to a free record, where nothing
        // runs.
        set_field_word(actor, 0x47, 0x52E0);
        uint16_t linked = place_actor(0x52E0, 0x6400);
        set_object_fields(linked, {{object::x, c.x}, {object::z, c.z}, {object::variant, c.script}});
        set_field_word(linked, script_field::parent, actor);
        // Only the actor is run directly. Its own wait of 9 frames holds, but its turn still ends
        // by running the links, and that is how the linked object's position gets tested.
        run_object_script(actor);
        EXPECT_EQ(field_byte(linked, object::flags), c.ends ? 0 : 0x80);
        EXPECT_EQ(ram_bytes(static_cast<uint16_t>(actor + 0x43), 6),
                  (c.ends ? Bytes{0x54, 0x00, 0, 0, 0x52, 0xE0} : Bytes{0x54, 0x00, 0x52, 0xE0, 0x52, 0xE0}));
    }
    // The stage event object is never ended by its position.
    place_actor(script_stage_event, 0x6400);
    set_field_word(script_stage_event, object::x, 500);
    run_object_script(script_stage_event);
    EXPECT_EQ(field_byte(script_stage_event, object::flags), 0x80);
}

TEST_F(StoryScripts, AnEndedScriptFreesOnlyItselfAndItsLinkInTheParent)
{
    place_script_bytes(0x6400, {0x0B, 0x01, 0x00, 0xFF});
    story_bench_load();
    place_actor(actor, 0x6400);
    place_actor(0x53A0, 0x6400, 9);
    // The ending object has a link of its own with a counter of 9, so a single turn given to that
    // link would show as 8.
    set_field_word(actor, 0x43, 0x53A0);
    place_actor(0x52E0, 0x6400, 9);
    set_field_word(0x52E0, 0x45, actor);
    set_field_word(actor, script_field::parent, 0x52E0);
    // The sound before the 0xFF is still played. The end then frees the object and clears the word
    // in its parent that pointed to it, here the second link at 0x45.
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0100}));
    EXPECT_EQ(field_byte(actor, object::flags), 0);
    EXPECT_EQ(field_word(0x52E0, 0x45), 0);
    // Its own link neither ran (no end of turn) nor was freed.
    EXPECT_EQ(field_byte(0x53A0, object::flags), 0x80);
    EXPECT_EQ(field_byte(0x53A0, script_field::wait_counter), 9);
}

// While the players are ready the stage event object's turn ends with the
// eight player-slot records' turns, after its own links.
TEST_F(StoryScripts, TheStageEventObjectRunsThePlayersWhileTheyAreReady)
{
    for (uint8_t ready : {0, 4}) {
        SCOPED_TRACE(int(ready));
        SetUp();
        place_story_script(7, 0x6400, {0x0B, 0x07, 0x00, 0x07, 0x05});
        place_script_bytes(0x6410, {0x0B, 0x08, 0x00, 0x07, 0x05});
        place_script_bytes(0x6420, {0x0B, 0x09, 0x00, 0x07, 0x05});
        story_bench_load();
        // The stage event object's own script stays in its wait, so each queued sound comes from
        // another record.
        place_actor(script_stage_event, goes_on_at, 3);
        place_actor(actor, 0x6420);
        set_field_word(script_stage_event, 0x43, actor);
        place_object(player_slot(0), {{object::flags, 4}, {object::variant, 7}, {object::x, 100}});
        // This record carries a script number but no flags. Unlike the stage event object, a free
        // player record is passed over and does not start.
        place_object(player_slot(1), {{object::variant, 7}});
        // This is slot 1, already running, so the players' turns cover both a script that starts
        // (sound 0x0700) and one that resumes (sound 0x0800).
        place_actor(0x4AA0, 0x6410);
        board_write(0x184E, ready);
        run_object_script(script_stage_event);
        EXPECT_EQ(queued_sounds(), ready ? (Sounds{0x0900, 0x0700, 0x0800}) : (Sounds{0x0900}));
        EXPECT_EQ(field_byte(player_object(0), object::flags), ready ? 0x80 : 4);
        EXPECT_EQ(field_byte(player_object(1), object::flags), 0);
    }
}

// A script beginning with 0xFF on the stage event object ends in its
// first frame and gives the players back.
TEST_F(StoryScripts, TheStageEventObjectsEndGivesThePlayersBack)
{
    place_story_script(5, 0x6500, {0xFF});
    story_bench_load();
    place_object(32, {{object::variant, 5}});
    ram_byte(ram::step_busy) = 1;
    // The fill begins at the first byte to be cleared and runs one past the last, 0x1859, so
    // clearing too much shows up as well as clearing too little.
    for (uint16_t at = 0x184B; at <= 0x185A; ++at) board_write(at, 0x5A);
    for (uint16_t n = 0; n < 4; ++n) {
        // The kinds go in reversed, 3 to 0, and must come out equal to each player's own number.
        // Player 1 is free, which separates what is done to every player from what is done to
        // running ones only.
        uint16_t player = place_object(player_slot(n), {{object::flags, n == 1 ? 0u : 0x80u}, {object::kind, 3u - n},
                                                        {object::facing, 0x50}, {object::x_speed, 0x0100},
                                                        {object::y_speed, 0x0200}, {object::z_speed, 0x0300}});
        for (uint16_t offset = 0x1C; offset <= 0x5A; ++offset) field_byte(player, offset) = 0xAA;
        place_object(static_cast<uint16_t>(player_slot(n) + 1), {{object::flags, 0x80}, {object::variant, 0x33}});
    }
    run_object_script(script_stage_event);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(field_byte(script_stage_event, object::flags), 0);
    for (uint16_t at = 0x184B; at <= 0x185A; ++at) {
        // The cleared bytes include 0x184E, the one that made the players ready in the test above,
        // so the stage event object no longer runs them after its end.
        bool cleared = at == 0x184B || at == 0x184E || (at >= 0x1852 && at <= 0x1859);
        EXPECT_EQ(board_read(at), cleared ? 0 : 0x5A) << std::hex << at;
    }
    for (uint16_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        uint16_t player = player_object(n);
        uint16_t companion = static_cast<uint16_t>(player + 0x60);
        // The kind is restored and the companion record freed even for the free player, so these
        // checks come before the branch for player 1.
        EXPECT_EQ(field_byte(player, object::kind), n);
        EXPECT_EQ(field_byte(companion, object::flags), 0);
        EXPECT_EQ(field_byte(companion, object::variant), 0);
        if (n == 1) {   // a free player record keeps its bytes
            EXPECT_EQ(field_byte(player, object::facing), 0x50);
            EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player + 0x1C), 0x3F), Bytes(0x3F, 0xAA));
            continue;
        }
        EXPECT_EQ(field_byte(player, object::flags), 0x80);
        EXPECT_EQ(field_byte(player, object::facing), 0x10);
        expect_no_speeds(player);
        // Offsets 0x1C to 0x58 are cleared, 0x3D bytes in all, except that 0x34 is set to 2. The
        // two bytes after them, 0x59 and 0x5A, keep their fill.
        Bytes expected(0x3D, 0);
        expected[0x34 - 0x1C] = 2;
        EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player + 0x1C), 0x3D), expected);
        EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player + 0x59), 2), (Bytes{0xAA, 0xAA}));
    }
    // A running stage event object's end frees its linked objects and
    // theirs; the link words stay.
    SetUp();
    place_script_bytes(0x6500, {0xFF});
    place_actor(script_stage_event, 0x6500);
    set_field_word(script_stage_event, 0x43, 0x52E0);
    place_object(list_1_slot(1), {{object::flags, 0x80}});
    // The second object hangs on the first by its last link word, at 0x49, so freeing has to look
    // through all the link words and go down a level. An ordinary object's end leaves its links
    // running instead.
    set_field_word(0x52E0, 0x49, 0x5340);
    place_object(list_1_slot(2), {{object::flags, 0x80}});
    run_object_script(script_stage_event);
    EXPECT_EQ(field_byte(0x52E0, object::flags), 0);
    EXPECT_EQ(field_byte(0x5340, object::flags), 0);
    EXPECT_EQ(field_word(script_stage_event, 0x43), 0x52E0);
}

// An opcode with no operation stops the turn without its end: no link
// runs and the resume address stays where the last wait left it.
TEST_F(StoryScripts, AnOpcodeWithNoOperationLeavesTheScriptWhereItWas)
{
    place_script_bytes(0x6400, {0x0B, 0x01, 0x00, 0x30});
    place_script_bytes(0x6410, {0x0B, 0x02, 0x00, 0x07, 0x01});
    story_bench_load();
    place_actor(actor, 0x6400);
    place_actor(0x52E0, 0x6410);
    set_field_word(actor, 0x43, 0x52E0);
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0100}));
    // The address is stored only by a wait. The sound instruction moved on within the turn alone,
    // so the script would still resume at its beginning.
    EXPECT_EQ(field_word(actor, script_field::script_pointer), 0x6400);
    // The next frame's waits hold (the counter wrapped): the turn ends
    // normally, and the script is retried when it next goes on.
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0100, 0x0200}));
    // Setting the counter back to 1 saves waiting out the wrapped count. The script then repeats
    // its sound from the beginning, and the link again gets no turn because the opcode stops this
    // one before its end.
    field_byte(actor, script_field::wait_counter) = 1;
    run_object_script(actor);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0100, 0x0200, 0x0100}));
}

TEST_F(StoryScripts, EndlessTurnsAndLinksStopTheRun)
{
    // 256 instructions in a turn run; 257 stop the run.
    for (int count : {255, 256}) {
        SCOPED_TRACE(count);
        SetUp();
        // Each 0x23 is one instruction of a single byte, and the wait at the end counts too: 255 +
        // 1 = 256 is still allowed, 256 + 1 = 257 is not. A code of 3 means that the run was
        // stopped, and -1 that the call came back normally.
        std::vector<uint8_t> script(static_cast<size_t>(count), 0x23);
        script.push_back(0x07);
        script.push_back(0x05);
        place_banked_bytes(story_bank, 0x6400, script);
        place_actor(actor, 0x6400);
        int code = exit_code_of([] { run_object_script(actor); });
        EXPECT_EQ(code, count == 255 ? -1 : 3);
    }
    // A linked actor's turn counts its own instructions.
    SetUp();
    // Each turn has 201 instructions. The two together make 402, more than the limit, so this
    // passes only if the count begins anew for the linked actor.
    std::vector<uint8_t> long_turn(200, 0x23);
    long_turn.push_back(0x07);
    long_turn.push_back(0x05);
    place_banked_bytes(story_bank, 0x6400, long_turn);
    place_actor(actor, 0x6400);
    place_actor(0x52E0, 0x6400);
    set_field_word(actor, 0x43, 0x52E0);
    EXPECT_EQ(exit_code_of([] { run_object_script(actor); }), -1);

    // A record linked to itself.
    SetUp();
    place_actor(actor, goes_on_at + 4);
    place_script_bytes(goes_on_at + 4, {0x07, 0x01});
    // Ending the actor's turn gives a turn to its link, which is the actor again, so the links
    // would be followed without end. Freeing follows the same words and needs its own guard.
    set_field_word(actor, 0x45, actor);
    EXPECT_EQ(exit_code_of([] { run_object_script(actor); }), 3);
    EXPECT_EQ(exit_code_of([] { free_linked_objects(actor); }), 3);

    // A link or an actor that is no object record.
    SetUp();
    place_actor(actor, goes_on_at, 3);
    // The address is one byte past the start of the actor's record and so lies inside a record
    // without being one. The wait of 3 holds the script, but the link is still followed at the end
    // of the turn.
    set_field_word(actor, 0x43, 0x5281);
    EXPECT_EQ(exit_code_of([] { run_object_script(actor); }), 3);
    EXPECT_EQ(exit_code_of([] { free_linked_objects(actor); }), 3);
    // This address is slot 33, right behind the stage event object at slot 32, and so fits the
    // 0x60 spacing but is refused all the same.
    EXPECT_EQ(exit_code_of([] { run_object_script(0x56A0); }), 3);
}

}  // namespace
