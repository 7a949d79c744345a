// The scripted objects: each opcode's operand length and whether it ends
// the frame's run, the frame, landing and x waits, the zoom stepping, the
// muted sounds, the visible range with and without side columns, a run that
// leaves the script window; and the scene's special object in its two forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/scripted_objects.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

// Bank 0x1E holds one big-endian-free word per script from here on, so script n is reached through
// the word at 0x78B5 + 2n.
constexpr uint16_t script_table = 0x78B5;
constexpr uint16_t script_base = 0x6000;
// A script may fill at most 64 bytes before it runs into the next one. The longest list of scripts
// here, 19 of them, ends at 0x64C0, well below the pointer table.
constexpr uint16_t script_spacing = 0x40;

struct ScriptedObjects : testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { game_hooks = game_routines; }

    // Script n at script_base + script_spacing n; then the tables are loaded.
    void load(const std::vector<std::vector<uint8_t>>& scripts)
    {
        for (size_t n = 0; n < scripts.size(); ++n) {
            uint16_t address = static_cast<uint16_t>(script_base + script_spacing * n);
            place_word(0x1E, static_cast<uint16_t>(script_table + 2 * n), address);
            place_banked_bytes(0x1E, address, scripts[n]);
        }
        game_bench_load_tables();
        fill_floor_map(0x02);
        // The list walker would pick the bank from its own table by object type. These tests call
        // the update directly, so the bank with the scripts has to be selected by hand.
        select_rom_bank(0x1E);
    }

    // Slot 0 is used every time, so a second spawn in a test replaces the first object. The low
    // bits of the variant choose the script, and bit 7 mutes it. Flags of 4 with state 0 make the
    // first update start the script.
    uint16_t spawn(uint8_t variant, uint16_t x = 200)
    {
        return place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x69}, {object::x, x},
                                             {object::y, 100}, {object::variant, variant}});
    }
};

// The update runs before the move, as in the real frame: a wait therefore tests the position left
// by the frame before, and speeds set by a script already move the object in the same frame.
void script_frame(uint16_t object)
{
    scripted_object_update(object, field_byte(object, object::state));
    enemy_fixture::move_by_speeds(object);
}

TEST_F(ScriptedObjects, EachOpcodeTakesItsOperandsAndWaitsOrRunsOn)
{
    struct Case {
        uint8_t opcode;
        uint8_t operand_bytes;
        bool waits;
    };
    // Opcodes 0x0F, 0x10 and 0x7F all take two bytes and wait, while 0x81 and 0x8E act like 0x01
    // and 0x0E, so bit 7 of an opcode does not count. Opcode 0x02 is left out because the check
    // relies on it as the end.
    const Case cases[] = {{0x00, 1, false}, {0x01, 1, true},  {0x03, 2, false}, {0x04, 1, false},
                          {0x05, 6, false}, {0x06, 6, false}, {0x07, 6, false}, {0x08, 0, false},
                          {0x09, 1, false}, {0x0A, 1, true},  {0x0B, 2, false}, {0x0C, 1, false},
                          {0x0D, 1, false}, {0x0E, 0, false}, {0x0F, 2, true},  {0x10, 2, true},
                          {0x7F, 2, true},  {0x81, 1, true},  {0x8E, 0, false}};
    std::vector<std::vector<uint8_t>> scripts;
    for (const Case& c : cases) {
        // Operand bytes of 1 keep positions and marks inside the screen.
        std::vector<uint8_t> script = {c.opcode};
        script.insert(script.end(), c.operand_bytes, 0x01);
        // The end opcode right after the operands exposes a wrong length. If opcode 0x03 took one
        // byte instead of two, the leftover 0x01 would be read as a frame wait with 0x02 as its
        // count, and the object would stay alive.
        script.push_back(0x02);
        scripts.push_back(script);
    }
    load(scripts);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        uint16_t object = spawn(static_cast<uint8_t>(n));
        scripted_object_update(object, 0);
        uint16_t start = static_cast<uint16_t>(script_base + script_spacing * n);
        if (c.waits) {
            EXPECT_EQ(field_byte(object, object::flags), 0x80) << "opcode " << int(c.opcode);
            // A waiting opcode has already stored where to resume: for 0x0F in script n that is
            // start + 3, the address of the end opcode.
            EXPECT_EQ(field_word(object, scripted::next_opcode), start + 1 + c.operand_bytes)
                << "opcode " << int(c.opcode);
        } else {
            EXPECT_FALSE(alive(object)) << "opcode " << int(c.opcode) << " ran on into the end";
        }
    }
}

TEST_F(ScriptedObjects, OpcodeTwoFreesAtOnce)
{
    // The bytes after the end are a frame wait of 5, so a run that went on past opcode 0x02 would
    // leave the object alive.
    load({{0x02, 0x01, 0x05}});
    uint16_t object = spawn(0);
    scripted_object_update(object, 0);
    EXPECT_FALSE(alive(object));
}

// The kind set by opcode 0x03 matters here, since without one the script would start over each
// frame and the wait would never run out.
TEST_F(ScriptedObjects, FrameWaitOfOneResumesNextFrameAndZeroWaits256)
{
    load({{0x03, 0x11, 0x81, 0x01, 0x01, 0x02}, {0x03, 0x11, 0x81, 0x01, 0x00, 0x02}});
    uint16_t one = spawn(0);
    script_frame(one);
    EXPECT_TRUE(alive(one));
    script_frame(one);
    EXPECT_FALSE(alive(one));

    uint16_t zero = spawn(1);
    script_frame(zero);
    // A count of 0 wraps to 255 on its first decrement and needs 256 of them to return to 0. The
    // starting frame only sets the count, so after 255 more frames one is still left.
    for (int i = 0; i < 255; ++i) script_frame(zero);
    EXPECT_TRUE(alive(zero));
    script_frame(zero);
    EXPECT_FALSE(alive(zero));
}

// Resumed normally, the wait of 5 would run out on the sixth frame and the object would be gone.
// After ten frames the count is still 5 and the resume address unchanged, because every frame runs
// the script again from its first byte.
TEST_F(ScriptedObjects, AScriptThatSetsNoKindRestartsEveryFrame)
{
    load({{0x04, 0x85, 0x01, 0x05, 0x02}});
    uint16_t object = spawn(0);
    for (int i = 0; i < 10; ++i) script_frame(object);
    EXPECT_TRUE(alive(object));
    EXPECT_EQ(field_word(object, scripted::next_opcode), script_base + 4);
    EXPECT_EQ(field_byte(object, scripted::frames_left), 5);
}

// Rises, falls under its z acceleration, waits for its landing, plays a
// sound and ends: the landing clamps z and clears speeds and accelerations.
const std::vector<uint8_t> flight_script = {
    0x03, 0x11, 0x81,                                // kind and pose
    0x06, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,        // z speed +2
    0x07, 0x00, 0x10, 0x00, 0x00, 0xFF, 0xE0,        // y +0x10, z -0x20 a frame
    0x0A, 0x10,                                      // land at 16
    0x0B, 0x12, 0x34,                                // sound 0x1234
    0x01, 0x01,                                      // one frame
    0x02};

// From z 32 the height after n frames is 32 + 2n - n(n - 1)/16: about 17.4 after 39 frames and
// 14.5 after 40. The next update finds the object falling at or below 16 and puts it back to
// exactly 16.
TEST_F(ScriptedObjects, TheLandingWaitClampsZAndClearsEveryMotion)
{
    load({flight_script});
    uint16_t object = spawn(0);
    set_object_fields(object, {{object::z, 0x20}});
    script_frame(object);
    ASSERT_EQ(field_byte(object, scripted::landing_height), 0x10);
    int frames = 1;
    // 0xFF in the landing height means that no landing wait is pending, and the landing itself
    // writes it. The limit of 400 frames only keeps a flight that never lands from looping
    // forever.
    while (field_byte(object, scripted::landing_height) != 0xFF) {
        script_frame(object);
        ASSERT_LT(++frames, 400);
    }
    EXPECT_GT(frames, 4);   // it rose first
    EXPECT_TRUE(alive(object));
    EXPECT_EQ(field_word(object, object::z), 16);
    for (uint16_t field : {object::x_speed, object::y_speed, object::z_speed, scripted::x_acceleration,
                           scripted::y_acceleration, scripted::z_acceleration})
        EXPECT_EQ(field_word(object, field), 0) << "field " << field;
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x1234});
    // The landing frame ran on through the sound into the one-frame wait, which is why the object
    // was still alive above. This frame ends that wait and reaches the end opcode.
    script_frame(object);
    EXPECT_FALSE(alive(object));
}

// The height is 8 times the low four bits of the cell: 0x05 and 0x35 both give 40, and 0x0F gives
// 120. With bit 7 set the cell is a wall and gives 0, even for 0x8F, whose low bits alone would
// give 120.
TEST_F(ScriptedObjects, AStartedObjectsGroundIsTheCellAheadsHeightOr0OnAWall)
{
    load({{0x03, 0x11, 0x81, 0x01, 0x10, 0x02}});   // kind and pose, then 16 frames
    const struct {
        uint8_t cell;
        uint16_t ground;
    } cases[] = {{0x05, 40}, {0x35, 40}, {0x0F, 120}, {0x00, 0}, {0x80, 0}, {0x8F, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << std::hex << int(c.cell));
        uint16_t object = spawn(0);
        script_frame(object);   // started: waiting
        fill_floor_map(c.cell);
        // A value that no cell can produce, so the check also proves that a waiting object writes
        // its ground anew, including when the result is 0.
        set_object_fields(object, {{object::ground, 0x1234}});
        script_frame(object);
        EXPECT_EQ(field_word(object, object::ground), c.ground);
        EXPECT_TRUE(alive(object));
    }
}

TEST_F(ScriptedObjects, VariantBit7RunsTheSameScriptSilently)
{
    load({flight_script});
    uint16_t object = spawn(0x80);
    set_object_fields(object, {{object::z, 0x20}});
    for (int i = 0; i < 400 && alive(object); ++i) script_frame(object);
    EXPECT_FALSE(alive(object));
    // Freeing the object leaves its fields in place, so the clamped height can still be read and
    // shows that the muted script took the same path.
    EXPECT_EQ(field_word(object, object::z), 16);
    EXPECT_TRUE(queued_sounds().empty());
}

TEST_F(ScriptedObjects, AnXWaitResumesAtTheMark)
{
    // Moves left one pixel a frame and waits for x 190.
    load({{0x03, 0x11, 0x81, 0x06, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 190, 0x02}});
    uint16_t object = spawn(0, 200);
    script_frame(object);   // starts at 200 and moves to 199
    int frames = 1;
    while (alive(object)) {
        // The x is read before the frame because that is the value the wait compares; after the
        // update the object moves on. From 200 at one pixel a frame, the eleventh update is the
        // one that finds 190.
        uint16_t x = field_word(object, object::x);
        script_frame(object);
        ++frames;
        if (alive(object)) EXPECT_GT(x, 190);
        else EXPECT_EQ(x, 190);
        ASSERT_LT(frames, 40);
    }
}

// Opcode 0x0D sets the step to 2, and each 0x0C sets a zoom and flips the stepping, so the first
// turns it on and the second off. Bit 0x10 of the object's flags marks it as zoomed and stays set
// after the stepping stops.
TEST_F(ScriptedObjects, OpcodeTwelveTogglesTheZoomSteppingButTheZoomedBitStays)
{
    load({{0x03, 0x11, 0x81, 0x0D, 0x02, 0x0C, 0x20, 0x01, 0x03, 0x0C, 0x40, 0x01, 0x03, 0x02}});
    uint16_t object = spawn(0);
    script_frame(object);   // zoom 0x20, stepping on
    EXPECT_EQ(field_byte(object, scripted::automatic_bits), 0x10);
    // Two frames of stepping by 2 take the zoom from 0x20 to 0x24. The wait of 3 ends on the frame
    // after these.
    script_frame(object);
    script_frame(object);
    EXPECT_EQ(field_byte(object, object::zoom_x), 0x24);
    EXPECT_EQ(field_byte(object, object::zoom_y), 0x24);
    EXPECT_EQ(field_byte(object, object::flags), 0x90);
    script_frame(object);   // zoom 0x40, stepping off
    EXPECT_EQ(field_byte(object, scripted::automatic_bits), 0);
    script_frame(object);
    script_frame(object);
    EXPECT_EQ(field_byte(object, object::zoom_x), 0x40);
    EXPECT_EQ(field_byte(object, object::flags), 0x90);
}

TEST_F(ScriptedObjects, TheVisibleRangeWidensByTheSideColumns)
{
    // A wait count of 0 lasts 256 frames, so within the single update of each case only the range
    // check can free the object.
    load({{0x03, 0x11, 0x81, 0x01, 0x00, 0x02}});
    struct Case {
        int32_t left, right;
        uint16_t x;
        bool kept;
    };
    // Without side columns x 32 to 416 is kept. A left column of 40 moves the lower bound to -8,
    // which is 0xFFF8, and a right column of 40 moves the upper bound to 456.
    const Case cases[] = {{0, 0, 32, true},     {0, 0, 31, false},   {0, 0, 416, true},    {0, 0, 417, false},
                          {0, 0, 0xFFF0, false}, {40, 0, 31, true},  {40, 0, 0xFFF8, true}, {40, 0, 0xFFF7, false},
                          {0, 40, 456, true},    {0, 40, 457, false}, {40, 40, 456, true},  {40, 40, 457, false}};
    for (const Case& c : cases) {
        wide_object_left = c.left;
        wide_object_right = c.right;
        uint16_t object = spawn(0, c.x);
        scripted_object_update(object, 0);
        EXPECT_EQ(alive(object), c.kept) << c.left << "/" << c.right << " x " << c.x;
    }
    // Every x: freed when x + L >= L + R + 417 (unsigned 16-bit) or x,
    // signed, is below 32 - L.
    for (int32_t left : {0, 40}) {
        for (int32_t right : {0, 40}) {
            SCOPED_TRACE(testing::Message() << left << "/" << right);
            wide_object_left = left;
            wide_object_right = right;
            auto kept = [this](uint16_t x) {
                uint16_t object = spawn(0, x);
                scripted_object_update(object, 0);
                return alive(object);
            };
            auto bounds = [left, right](uint16_t x) {
                // Both halves are needed. With a left column of 40, x 0xFFF0 (-16) wraps to 24 and
                // passes the unsigned test, and only the signed one rejects it, as -16 is below
                // -8. The upper bound comes from the unsigned test alone.
                return static_cast<uint16_t>(x + left) < static_cast<uint16_t>(left + right + 417) &&
                       static_cast<int16_t>(x) >= 32 - left;
            };
            EXPECT_TRUE(x_sweep_differences(kept, bounds).empty());
        }
    }
}

// Opcode 0x08 takes no operands and does not wait, so four of them fill 0x7FFC to 0x7FFF and the
// next fetch would be at 0x8000. The program must exit with code 3 and name the routine in its log
// instead of reading on.
TEST_F(ScriptedObjects, ARunPastTheScriptWindowStops)
{
    place_word(0x1E, script_table, 0x7FFC);
    place_banked(0x1E, 0x7FFC, {0x08, 0x08, 0x08, 0x08});
    game_bench_load_tables();
    select_rom_bank(0x1E);
    uint16_t object = spawn(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([&] { scripted_object_update(object, 0); }), 3);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("scripted_object_update"), std::string::npos) << log;
}

// The scene's special object.

struct SceneSpecial : testing::Test {
    void SetUp() override
    {
        reset();
        game_bench_load_tables();
        set_ram_word(ram::camera_x, 100);
        set_ram_word(ram::camera_y, 20);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// Only the update runs, without a move, so the positions checked are exactly those it wrote.
void special_frame(void (*update)(uint16_t, uint8_t), uint16_t object)
{
    update(object, field_byte(object, object::state));
}

// The first update, in state 0, records the object as the scene's event object, takes a second
// record as companion, places both and moves on to state 1.
TEST_F(SceneSpecial, BothFormsTakeTheirPlacesForTheCamera)
{
    struct Case {
        void (*update)(uint16_t, uint8_t);
        uint16_t object;
        uint8_t state;
        uint16_t x, companion_x, y, companion_y;
        uint8_t facing;
    };
    // With the camera at (100, 20), the first form stands at camera x + 536 and y + 264, its
    // companion at + 544 and + 200. The child form stands at + 616 and + 208, its companion at +
    // 608 and + 144.
    const Case cases[] = {
        {scene_special_object_update, object_at_slot(list_1_slot(0)), 0, 636, 644, 284, 220, 0x60},
        {scene_special_object_child_update, object_at_slot(child_slot(0)), 0, 716, 708, 228, 164, 0x20},
    };
    for (const Case& c : cases) {
        place_object(c.object == cases[0].object ? list_1_slot(0) : child_slot(0), {{object::flags, 4}});
        special_frame(c.update, c.object);
        EXPECT_EQ(board_read_word(board_address::scene_event_object), c.object);
        uint16_t companion = field_word(c.object, scene_special::companion);
        ASSERT_NE(companion, c.object);
        EXPECT_EQ(field_byte(c.object, object::state), c.state + 1);
        EXPECT_EQ(field_byte(c.object, object::flags), 0x80);
        EXPECT_EQ(field_word(c.object, object::x), c.x);
        EXPECT_EQ(field_word(companion, object::x), c.companion_x);
        EXPECT_EQ(field_word(c.object, object::y), c.y);
        EXPECT_EQ(field_word(companion, object::y), c.companion_y);
        // The object's z is -32 and its companion's is 32, while the companion's y is 64 less, so
        // y + z is equal for the two: 284 - 32 and 220 + 32 are both 252.
        EXPECT_EQ(field_word(c.object, object::z), 0xFFE0);
        EXPECT_EQ(field_word(companion, object::z), 32);
        EXPECT_EQ(field_byte(c.object, object::kind), 0x13);
        EXPECT_EQ(field_byte(companion, object::kind), 0x13);
        EXPECT_EQ(field_byte(c.object, object::animation), 0x85);
        EXPECT_EQ(field_byte(c.object, object::facing), c.facing);
        EXPECT_EQ(field_byte(companion, object::facing), c.facing);
        EXPECT_EQ(field_byte(companion, object::flags), 4);
    }
    EXPECT_EQ(field_byte(field_word(object_at_slot(list_1_slot(0)), scene_special::companion), object::type), 0xF4);
}

// The look byte is read on every update, not only when it changes state: 1 gives state 2 and shows
// the companion with flags 0x80, and 0 goes back to state 1 with the companion at flags 4.
// Repeated rounds show that neither look is final.
TEST_F(SceneSpecial, TheLookFollowsTheScriptsSwitchEveryFrame)
{
    uint16_t object = place_object(list_1_slot(0), {{object::flags, 4}});
    special_frame(scene_special_object_update, object);
    uint16_t companion = field_word(object, scene_special::companion);
    for (int i = 0; i < 4; ++i) {
        field_byte(object, scene_special::look) = 1;
        special_frame(scene_special_object_update, object);
        EXPECT_EQ(field_byte(object, object::state), 2);
        EXPECT_EQ(field_byte(object, object::animation), 0x86);
        EXPECT_EQ(field_byte(companion, object::flags), 0x80);
        EXPECT_EQ(field_byte(companion, object::animation), 0x87);
        field_byte(object, scene_special::look) = 0;
        special_frame(scene_special_object_update, object);
        EXPECT_EQ(field_byte(object, object::state), 1);
        EXPECT_EQ(field_byte(object, object::animation), 0x85);
        EXPECT_EQ(field_byte(companion, object::flags), 4);
    }
}

// The object is placed directly in state 1, past its setup. Camera x 0x8000 does not free it,
// since as a signed word it is -32768 and so below 800.
TEST_F(SceneSpecial, TheChildFormLeavesOnceTheCameraReaches800)
{
    for (uint16_t camera_x : {799, 800, 0x8000}) {
        uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 1}});
        set_ram_word(ram::camera_x, camera_x);
        special_frame(scene_special_object_child_update, object);
        EXPECT_EQ(alive(object), camera_x != 800) << "camera x " << camera_x;
    }
}

// All ten slots are taken, the object itself being in slot 0, so there is no record for a
// companion and the state has to stay 0 for the next frame to try again.
TEST_F(SceneSpecial, AFullListIsRetriedEveryFrame)
{
    for (uint16_t i = 0; i < 10; ++i) place_object(list_1_slot(i), {{object::flags, 0x80}});
    uint16_t object = object_at_slot(list_1_slot(0));
    set_object_fields(object, {{object::state, 0}});
    for (int i = 0; i < 3; ++i) {
        // Clearing the word each round shows that the object registers itself on every attempt,
        // even when no companion can be had.
        board_write_word(board_address::scene_event_object, 0);
        special_frame(scene_special_object_update, object);
        EXPECT_EQ(board_read_word(board_address::scene_event_object), object);
        EXPECT_EQ(field_byte(object, object::state), 0);
    }
    // An empty record in slot 9 gives the companion a place, and the next update completes the
    // setup.
    place_object(list_1_slot(9), {});
    special_frame(scene_special_object_update, object);
    EXPECT_EQ(field_byte(object, object::state), 1);
}

}  // namespace
