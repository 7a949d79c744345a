// What starts the story scripts: the stage parameters of a scene, the scene
// set-up scripts with the fix-ups of scenes 1 and 11, the step scripts and
// their board words, the stage 8 rides, and the object types that run a
// script of their own.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/scene_scripts.h"
#include "game/stages/story_scripts.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sounds = std::vector<uint16_t>;

// The record of object slot 32. Records are 0x60 bytes long and start at 0x4A40, so 0x4A40 + 32 x
// 0x60 = 0x5640; a test that places slot 32 reads its result back here.
constexpr uint16_t stage_event = 0x5640;
constexpr uint16_t waiting_script = 0x6300;   // a wait of 5 frames

// Script n plays sound n x 256 and waits.
struct SceneScripts : testing::Test {
    void SetUp() override
    {
        story_bench_reset();
        // 128 scripts of five bytes, eight bytes apart, fill 0x6400 to 0x67FF without overlapping
        // and stay clear of the waiting script at 0x6300. Because each sound word carries the
        // script number in its high byte, the sound queue tells which script ran: script 20 queues
        // 0x1400.
        for (int n = 0; n < 128; ++n) {
            uint16_t at = static_cast<uint16_t>(0x6400 + 8 * n);
            place_story_script(static_cast<uint8_t>(n), at, {0x0B, static_cast<uint8_t>(n), 0x00, 0x07, 0x05});
        }
        place_script_bytes(waiting_script, {0x07, 0x05});
        story_bench_load();
    }

    // The stage event object in the middle of a wait.
    static void stage_event_waiting()
    {
        place_object(32, {{object::flags, 0x80}});
        // With 9 frames still to wait, the turns a test gives the object run no script command, so
        // whatever else changes comes from the routine under test.
        field_byte(stage_event, script_field::wait_counter) = 9;
        set_field_word(stage_event, script_field::script_pointer, waiting_script);
    }
};

TEST_F(SceneScripts, StageParametersAreCopiedByScene)
{
    struct Case {
        uint8_t scene;
        uint16_t record;
    };
    // Records are eight bytes long, and the offset 8 x scene acts as a signed byte. Scene 15 gives
    // 120, so 0x7EDC + 120 = 0x7F54; scene 16 gives 128, taken as -128, so its record lies below
    // the base at 0x7E5C; scene 31 gives -8 and 0x7ED4.
    for (const Case& c : {Case{0, 0x7EDC}, Case{3, 0x7EF4}, Case{15, 0x7F54}, Case{16, 0x7E5C}, Case{31, 0x7ED4}}) {
        SCOPED_TRACE(int(c.scene));
        // The fixture is set up once per test, so each case resets the bench itself to keep one
        // case's memory out of the next.
        SetUp();
        place_banked(story_bank, c.record, {1, 2, 3, 4, 5, 6, 7, 8});
        ram_byte(ram::scene_number) = c.scene;
        // The filler 0xEE tells the three outcomes apart: bytes copied from the record (1 to 8),
        // bytes cleared to 0, and bytes that must be left alone.
        for (uint16_t at = 0x1840; at <= 0x185B; ++at) board_write(at, 0xEE);
        load_stage_parameters();
        for (uint16_t at = 0x1840; at <= 0x185B; ++at) {
            uint8_t expected = 0xEE;
            if (at < 0x1848) expected = static_cast<uint8_t>(at - 0x1840 + 1);
            // Besides the eight copied bytes, exactly these four are cleared. The others up to
            // 0x185B must still hold the filler.
            if (at == 0x184B || at == 0x184E || at == 0x1850 || at == 0x185A) expected = 0;
            EXPECT_EQ(board_read(at), expected) << std::hex << at;
        }
    }
}

TEST_F(SceneScripts, EachSceneRunsItsSetUpScript)
{
    struct Case {
        uint8_t scene;
        int script;   // -1: nothing runs
    };
    // The last two rows show that bits 6 and 7 of the scene number do not count: 0x45 runs the
    // script of scene 5 and 0x80 that of scene 0. Scene 6 is absent because its script comes from
    // the object and has a test of its own.
    const Case cases[] = {
        {0, 56}, {1, 20}, {2, -1}, {3, 28}, {4, 84}, {5, 48}, {7, -1}, {8, 76}, {9, 48}, {10, -1}, {11, 92},
        {12, -1}, {63, -1}, {0x45, 48}, {0x80, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.scene));
        SetUp();
        ram_byte(ram::step_busy) = 1;
        // The object holds a script number of its own, 0x0A, which these scenes must ignore. Only
        // the number from the scene's row may end up in the record.
        place_object(32, {{object::variant, 0x0A}});
        std::vector<uint8_t> before = take_ram();
        run_scene_event_script(c.scene);
        if (c.script < 0) {
            // A scene without a script must not touch RAM at all, not even the record of the stage
            // event object.
            EXPECT_TRUE(ram_changes(before, take_ram()).empty());
            continue;
        }
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), c.script);
        EXPECT_EQ(field_byte(stage_event, object::flags), 0x80);
        EXPECT_EQ(queued_sounds(), (Sounds{static_cast<uint16_t>(c.script << 8)}));
        // The flag was set before the call and has to survive it; starting a script from here does
        // not release the step.
        EXPECT_EQ(ram_byte(ram::step_busy), 1);
    }
}

TEST_F(SceneScripts, SceneSixRunsTheScriptTheStageEventObjectHolds)
{
    place_object(32, {{object::variant, 0x0A}});
    run_scene_event_script(6);
    EXPECT_EQ(field_byte(stage_event, script_field::script_number), 0x0A);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0A00}));
    // 0x4AA0 is the record of slot 1, the one that serves as the first player's companion in the
    // ride tests below.
    EXPECT_EQ(board_read_word(0x1852), 0x4AA0);
}

// After the turn, the third linked object gets shadow 1; when it is below
// the ground it and the first two are put on it with its animation flags.
TEST_F(SceneScripts, SceneOneFixesUpItsLinkedObjects)
{
    struct Case {
        const char* name;
        uint16_t l2_z;
        bool l0_linked;
        uint16_t l0_z, l2_z_after;
        uint8_t l0_flags, l2_flags;
    };
    // The height is tested by its sign: 0xFFF0 is -16 and counts as below, while 0 does not. In
    // the fix-up the third object's flags gain bit 7 (0x05 becomes 0x85) and that value replaces
    // the 0x01 of the other two. An empty first link is skipped without stopping the fix-up of the
    // rest.
    const Case cases[] = {
        {"below the ground", 0xFFF0, true, 0, 0, 0x85, 0x85},
        {"on the ground", 0, true, 7, 0, 0x01, 0x05},
        {"above it", 30, true, 7, 30, 0x01, 0x05},
        {"the first link still empty", 0xFFF0, false, 7, 0, 0x01, 0x85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        stage_event_waiting();
        uint16_t links[3] = {0x52E0, 0x5340, 0x53A0};
        for (uint16_t record : links) {
            place_object(static_cast<uint16_t>((record - 0x4A40) / 0x60),
                         {{object::flags, 0x80}, {object::z, 7}, {object::animation_flags, 0x01}, {object::x, 100}});
            // The linked objects are in a wait too, so if the turn runs them their scripts change
            // neither height nor flags.
            field_byte(record, script_field::wait_counter) = 9;
            set_field_word(record, script_field::script_pointer, waiting_script);
        }
        // Done after the loop, because the loop gives all three records the same height and flags
        // and the third needs its own.
        set_object_fields(0x53A0, {{object::z, c.l2_z}, {object::animation_flags, 0x05}});
        // The three link words sit at offsets 0x43, 0x45 and 0x47 of the stage event record; a
        // link left out stays zero from the reset.
        for (uint16_t i = 0; i < 3; ++i)
            if (i != 0 || c.l0_linked) set_field_word(stage_event, static_cast<uint16_t>(0x43 + 2 * i), links[i]);
        scene_01_event_script();
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), 20);
        EXPECT_EQ(field_byte(0x53A0, object::shadow), 1);
        EXPECT_EQ(field_word(0x53A0, object::z), c.l2_z_after);
        EXPECT_EQ(field_byte(0x53A0, object::animation_flags), c.l2_flags);
        EXPECT_EQ(field_word(0x52E0, object::z), c.l0_z);
        EXPECT_EQ(field_byte(0x52E0, object::animation_flags), c.l0_flags);
        bool below = c.l2_z & 0x8000;
        EXPECT_EQ(field_word(0x5340, object::z), below ? 0 : 7);
        EXPECT_EQ(field_byte(0x5340, object::animation_flags), below ? 0x85 : 0x01);
        // Only the third object gets a shadow, even when the first is put on the ground with it.
        EXPECT_EQ(field_byte(0x52E0, object::shadow), 0);
    }
    // With no third link nothing is changed but the turn.
    SetUp();
    stage_event_waiting();
    std::vector<uint8_t> before = take_ram();
    scene_01_event_script();
    // Four bytes of the stage event record may change. A write anywhere else, such as through the
    // empty link as if it were a record, fails here.
    for (const RamChange& change : ram_changes(before, take_ram()))
        EXPECT_TRUE(change.address == 0x5640 + 0x2D || change.address == 0x5640 + 0x30 || change.address == 0x5640 + 0x11 ||
                    change.address == 0x5640 + 0x12)
            << std::hex << change.address;
}

TEST_F(SceneScripts, SceneElevenPassesItsCountToTheSceneEventObject)
{
    for (uint8_t count : {0, 1, 3}) {
        SCOPED_TRACE(int(count));
        SetUp();
        stage_event_waiting();
        place_object(enemy_slot(0), {{object::flags, 0x80}, {object::behaviour, 0x7777}});
        board_write_word(0x1852, 0x4F80);
        // The count travels in the high byte of the word, and the low byte 0x44 is there to show
        // that it survives. Once the count is taken its byte is cleared, leaving 0x0044.
        board_write_word(0x1854, static_cast<uint16_t>(count << 8 | 0x44));
        scene_11_event_script();
        // A count of 3 arrives as 2 and a count of 1 as 0. A count of 0 is not passed on, so the
        // byte keeps the 0x77 it was given rather than wrapping to 0xFF.
        EXPECT_EQ(ram_byte(0x4FAA), count ? count - 1 : 0x77);
        EXPECT_EQ(board_read_word(0x1854), 0x0044);
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), 92);
    }
}

TEST_F(SceneScripts, StepScriptsSetTheirBoardWordsAndRunTheirScripts)
{
    struct Case {
        const char* name;
        std::function<void()> routine;
        uint8_t script;
        uint16_t scene_event, partner;
    };
    // The two words start as 0x4F80 and 0x1111, so a row that repeats those values says the script
    // leaves that word alone. Where 0x5640 appears, the stage event object has entered itself:
    // scripts 16 and 52 in the first word, 12 and 36 in the second.
    const Case cases[] = {
        {"16", stage_event_script_16, 16, 0x5640, 0x1111},
        {"44", stage_event_script_44, 44, 0x4F80, 0x1111},
        {"88", stage_event_script_88, 88, 0x4F80, 0x1111},
        {"12", stage_event_script_12, 12, 0x4F80, 0x5640},
        {"36", stage_event_script_36, 36, 0x4F80, 0x5640},
        {"52", stage_event_script_52, 52, 0x5640, 0x1111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        board_write_word(0x1852, 0x4F80);
        board_write_word(0x1854, 0x1111);
        place_object(32, {});
        c.routine();
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), c.script);
        EXPECT_EQ(queued_sounds(), (Sounds{static_cast<uint16_t>(c.script << 8)}));
        EXPECT_EQ(board_read_word(0x1852), c.scene_event);
        EXPECT_EQ(board_read_word(0x1854), c.partner);
    }
}

// Script 12 links the scene event object every frame, but its start
// clears the link words: the scene event object runs from the second frame.
TEST_F(SceneScripts, StepScript12RunsTheSceneEventObjectFromItsSecondFrame)
{
    place_script_bytes(0x6380, {0x0B, 0x77, 0x00, 0x07, 0x01});
    place_object(32, {});
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 100}});
    // A wait with one frame left ends on the object's first turn, so its sound 0x7700 marks the
    // exact frame in which it first runs.
    field_byte(0x4F80, script_field::wait_counter) = 1;
    set_field_word(0x4F80, script_field::script_pointer, 0x6380);
    board_write_word(0x1852, 0x4F80);
    stage_event_script_12();
    EXPECT_EQ(queued_sounds(), (Sounds{0x0C00}));
    // The link is gone again after the starting frame, which is why sound 0x7700 is missing so
    // far. On the second call script 12 is only waiting, the link stands, and the object gets its
    // turn.
    EXPECT_EQ(field_word(stage_event, 0x45), 0);
    stage_event_script_12();
    EXPECT_EQ(queued_sounds(), (Sounds{0x0C00, 0x7700}));
}

// The ride: the stage event object pushes the camera until the scene
// event object V is back at x 175-177; the live players' companions ride
// on V, 32 pixels apart by character.
TEST_F(SceneScripts, TheRidePushesTheCameraTowardItsPlace)
{
    struct Case {
        uint16_t ride_x, push_x, push_y;
    };
    // Pushes are in 1/256 pixel: 0xFE00 is -2 pixels and 0x0200 is +2. Inside the range the x push
    // becomes 0 but the y push is not written, so it keeps the 0x2222 set below; outside it, y is
    // -1 pixel.
    for (const Case& c : {Case{174, 0xFE00, 0xFF00}, Case{175, 0, 0x2222}, Case{176, 0, 0x2222}, Case{177, 0, 0x2222},
                          Case{178, 0x0200, 0xFF00}}) {
        SCOPED_TRACE(c.ride_x);
        SetUp();
        stage_event_waiting();
        set_field_word(stage_event, script_field::x_acceleration, 0x1111);
        set_field_word(stage_event, script_field::y_acceleration, 0x2222);
        place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, c.ride_x}, {object::y, 90}});
        board_write_word(0x1852, 0x4F80);
        // Three players cover the choices: live with kind 2, free, and live with another flag bit
        // set. Riding adds 0x40 to the flags and keeps the rest, so 0x82 becomes 0xC2.
        place_object(player_slot(0), {{object::flags, 0x80}, {object::kind, 2}});
        place_object(player_slot(1), {{object::kind, 1}});
        place_object(player_slot(2), {{object::flags, 0x82}, {object::kind, 5}});
        place_object(3, {{object::x, 1}, {object::y, 2}});
        carry_players_script();
        EXPECT_EQ(field_word(stage_event, script_field::x_acceleration), c.push_x);
        EXPECT_EQ(field_word(stage_event, script_field::y_acceleration), c.push_y);
        EXPECT_EQ(ram_word(ram::camera_push_x), c.push_x);
        EXPECT_EQ(ram_word(ram::camera_push_y), c.push_y);
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), 96);
        EXPECT_EQ(field_byte(player_object(0), object::flags), 0xC0);
        // The companion's x is the ride's plus 32 times the player's kind, here 2 x 32 = 64, and
        // its y is the ride's plus 16, 90 + 16 = 106.
        EXPECT_EQ(field_word(0x4AA0, object::x), c.ride_x + 64);
        EXPECT_EQ(field_word(0x4AA0, object::y), 106);
        // A free player is not lifted; kind 5 gives 160, a signed -96.
        EXPECT_EQ(field_byte(player_object(1), object::flags), 0);
        EXPECT_EQ(field_word(0x4B60, object::x), 1);
        EXPECT_EQ(field_word(0x4B60, object::y), 2);
        EXPECT_EQ(field_byte(player_object(2), object::flags), 0xC2);
        EXPECT_EQ(field_word(0x4C20, object::x), c.ride_x - 96);
    }
}

TEST_F(SceneScripts, TheRideTowardCameraX828To830)
{
    struct Case {
        uint16_t camera_x, push_x;
    };
    // The camera position is compared as a signed number: 0xFFFF is -1, left of the range, and
    // pushes right like 827 does.
    for (const Case& c : {Case{827, 0x0200}, Case{828, 0}, Case{830, 0}, Case{831, 0xFE00}, Case{0xFFFF, 0x0200}}) {
        SCOPED_TRACE(c.camera_x);
        SetUp();
        stage_event_waiting();
        set_field_word(stage_event, script_field::x_acceleration, 0x1111);
        set_ram_word(ram::camera_x, c.camera_x);
        set_ram_word(ram::camera_y, 40);
        place_object(player_slot(3), {{object::flags, 0x80}, {object::kind, 3}});
        stage_event_script_44();   // any number held before
        carry_players_script_100();
        EXPECT_EQ(field_word(stage_event, script_field::x_acceleration), c.push_x);
        EXPECT_EQ(field_word(stage_event, script_field::y_acceleration), 0x0100);
        EXPECT_EQ(field_byte(stage_event, script_field::script_number), 100);
        // The ride has a fixed place in the world, so the companion's screen x falls as the camera
        // moves right: kind 3 gives 96, and at camera 828 the result is 96 - 828 + 1005 = 273.
        EXPECT_EQ(field_word(0x4CE0, object::x), static_cast<uint16_t>(96 - c.camera_x + 1005));
        EXPECT_EQ(field_word(0x4CE0, object::y), 216);
        EXPECT_EQ(field_byte(player_object(3), object::flags), 0xC0);
    }
}

TEST_F(SceneScripts, ObjectTypesRunTheirOwnScripts)
{
    // Stage-event type 3: script 32, and it becomes the scene event object.
    place_object(32, {{object::flags, 4}, {object::type, 3}});
    stage_event_kind_03(stage_event, 0);
    EXPECT_EQ(field_byte(stage_event, script_field::script_number), 32);
    EXPECT_EQ(board_read_word(0x1852), stage_event);
    EXPECT_EQ(queued_sounds(), (Sounds{0x2000}));

    // Child type 12 becomes the script's partner.
    SetUp();
    place_object(child_slot(1), {{object::flags, 4}, {object::variant, 0x0C}});
    // The script number is the object's variant, 0x0C, so script 12 runs here for a child object
    // instead of the stage event object.
    child_script_object_0c(0x4DA0, 0);
    EXPECT_EQ(board_read_word(0x1854), 0x4DA0);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0C00}));

    // Child types 7, 20 and 21 only run their script.
    SetUp();
    // Bit 7 of the variant is not part of the script number: 0x87 runs script 7. The first turn
    // also changes the flags from 4 to 0x80.
    place_object(child_slot(2), {{object::flags, 4}, {object::variant, 0x87}});
    child_script_object(0x4E00, 0);
    EXPECT_EQ(field_byte(0x4E00, object::flags), 0x80);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0700}));
}

TEST_F(SceneScripts, AFollowerTakesItsParentsKindOnItsFirstFrame)
{
    place_object(enemy_slot(3), {{object::kind, 0x91}});
    // The parent address works out to 0x50A0, the record of enemy slot 3 placed above. The first
    // frame copies its kind and raises the follower by 64, from 10 to 74.
    place_object(child_slot(0), {{object::flags, 4}, {object::variant, 3}, {object::z, 10}, {object::parent, 0x4FE0 + 0x60 * 2}});
    child_script_follower(0x4D40, 0);
    EXPECT_EQ(field_byte(0x4D40, object::kind), 0x91);
    EXPECT_EQ(field_word(0x4D40, object::z), 74);
    EXPECT_EQ(queued_sounds(), (Sounds{0x0300}));
    // Later frames leave both alone.
    field_byte(0x50A0, object::kind) = 0x92;
    // The parent's kind has changed by now, so a second copy would show as 0x92 and a second lift
    // as 138.
    child_script_follower(0x4D40, 0);
    EXPECT_EQ(field_byte(0x4D40, object::kind), 0x91);
    EXPECT_EQ(field_word(0x4D40, object::z), 74);
}

}  // namespace
