// The WIDE controller on the made-up stage: the show mode, the side widths
// and their moves, what the renderer is told, the margin, and the "wide"
// state section.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "edition/edition_frame.h"
#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video_renderer.h"
#include "runtime/host/settings.h"
#include "tests/kit/wide_bench.h"

namespace {

// Drives the controller a frame at a time on a hand-placed stage and checks what it decides: the
// show mode, the width of each side, what the renderer and the objects are told, and what survives
// a save and load. A test changes RAM, settings or the camera, calls wide_frame() or a query, then
// reads the wide_* and video_wide globals. Those globals are shared, so the fixture places the
// stage, camera and layer A's note first, and several table tests repeat that setup for each row.
// The state tests write the globals out, reset or alter them, and read them back.
struct WideController : testing::Test {
    void SetUp() override
    {
        place_wide_stage();
        set_camera_and_layer_a(0);
        note_layer_a_fill();
    }
};

// A row alters a freshly placed stage through change and gives both answers. They are kept apart
// because extended scrolling is needed for show mode 2 but does not suffice: with rows only the
// stage is extended yet shows mode 1, and with kind 0 it is extended yet shows mode 0.
struct ModeCase {
    const char* name;
    std::function<void()> change;
    bool extended;
    int show_mode;
};

// An off kind or a flow that is not ready gives mode 0; otherwise a stage that cannot extend gives
// 1 and one scrolling across gives 2. Neighbouring rows pin the edges: step 15 extends at phase 11
// but not at 12, and step 7 goes from mode 1 to 2 between scroll_step 4 and 5.
TEST_F(WideController, ShowModeAndExtendedScrolling)
{
    const ModeCase cases[] = {
        {"stage 1 scrolling across", [] {}, true, 2},
        {"kind 0", [] { settings.wide = 0; }, true, 0},
        {"auto under --arcade-start", [] { settings.wide = 4; set_wide_auto_kind(2); set_wide_flow({8, true, true}); }, true, 0},
        {"page presentation", [] { set_wide_flow({0, true, false}); }, false, 0},
        {"not started", [] { set_wide_flow({8, false, false}); }, true, 0},
        {"step 4 phase 7", [] { ram_byte(ram::game_step) = 4; ram_byte(ram::step_phase) = 7; }, false, 1},
        {"step 15 phase 11", [] { ram_byte(ram::game_step) = 15; ram_byte(ram::step_phase) = 11; }, true, 2},
        {"step 15 phase 12", [] { ram_byte(ram::game_step) = 15; ram_byte(ram::step_phase) = 12; }, false, 1},
        {"step 3 (no stage)", [] { ram_byte(ram::game_step) = 3; }, false, 1},
        {"mode phase 0", [] { ram_byte(ram::mode_phase) = 0; }, false, 1},
        {"no note", [] { std::memset(wide_notes, 0, sizeof wide_notes); }, false, 1},
        {"scene bit 7 clear",
         [] {
             // The fill has to be noted again after the change, because the note keeps its own
             // copy of the scene's high byte.
             set_ram_word(ram::scene_map, 0x0000);
             note_layer_a_fill();
         },
         false, 1},
        {"no-extension fill",
         [] {
             // Phase 1 holds only while the fill is noted and is then put back to 2, so the result
             // must come from the no_extension flag stored in the note, not from the current
             // phase.
             ram_byte(ram::step_phase) = 1;
             note_layer_a_fill();
             ram_byte(ram::step_phase) = 2;
         },
         false, 1},
        {"step 7 scroll_step 4", [] { ram_byte(ram::game_step) = 7; ram_byte(ram::scroll_step) = 4; }, true, 1},
        {"step 7 scroll_step 5", [] { ram_byte(ram::game_step) = 7; ram_byte(ram::scroll_step) = 5; }, true, 2},
        {"rows only", [] { ram_byte(ram::stream_rows) = 1; ram_byte(ram::stream_columns) = 0; }, true, 1},
        {"rows and columns", [] { ram_byte(ram::stream_rows) = 1; }, true, 2},
    };
    for (const ModeCase& c : cases) {
        // Starts the row from the placed stage again, so that settings, flow or RAM changed by one
        // row do not decide the next.
        SetUp();
        c.change();
        EXPECT_EQ(wide_extended_scrolling(), c.extended) << c.name;
        EXPECT_EQ(wide_show_mode_now(), c.show_mode) << c.name;
    }
}

TEST_F(WideController, KindAndPictureWidth)
{
    // Settings 0 to 3 name the kind directly, 4 takes the auto kind unless arcade_start is set,
    // and other values count as 0. The rows for 5 and -1 carry auto kind 2, so wrongly falling
    // back to auto would show up as 496 instead of 320.
    const struct {
        int setting, auto_kind;
        bool arcade_start;
        int kind, width;
    } cases[] = {
        {0, 2, false, 0, 320}, {1, 0, false, 1, 398}, {2, 0, false, 2, 496}, {3, 0, false, 3, 358},
        {4, 3, false, 3, 358}, {4, 3, true, 0, 320},  {5, 2, false, 0, 320}, {-1, 2, false, 0, 320},
    };
    for (const auto& c : cases) {
        settings.wide = c.setting;
        set_wide_auto_kind(c.auto_kind);
        set_wide_flow({8, true, c.arcade_start});
        EXPECT_EQ(wide_kind(), c.kind) << c.setting;
        EXPECT_EQ(picture_width(), c.width) << c.setting;
    }
    // An auto kind past 3 is out of range as well and turns the sides off.
    set_wide_auto_kind(4);
    settings.wide = 4;
    set_wide_flow({8, true, false});
    EXPECT_EQ(wide_kind(), 0);
}

struct SidesCase {
    uint16_t x;
    int32_t left, right;
};

TEST_F(WideController, SidesAppearAtOnceWhereTheMapAndTheStopAllow)
{
    // 20:9 (88 a side), margin 16, a 768-pixel map, a stop at 400:
    // x 0: no room left, 176 right; x 100: 88 and 88; x 350: the stop
    // leaves 34 on the right, the left takes 142; x 410: past the stop the
    // right side cuts 16 into the masked margin.
    const SidesCase cases[] = {{0, 0, 176}, {100, 88, 88}, {350, 142, 34}, {410, 192, -16}};
    for (const SidesCase& c : cases) {
        // A fresh stage makes this the first frame with sides, which take their target at once.
        // Without it, later rows would start from the previous row's widths and move only 4
        // pixels.
        SetUp();
        set_camera_and_layer_a(c.x);
        wide_frame();
        EXPECT_EQ(wide_show_mode, 2) << c.x;
        EXPECT_EQ(wide_left, c.left) << c.x;
        EXPECT_EQ(wide_right, c.right) << c.x;
        EXPECT_EQ(video_wide.wanted_left, c.left) << c.x;
        EXPECT_EQ(video_wide.wanted_right, c.right) << c.x;
        // Half the difference recentres the fixed layer on the whole picture: 0 and 176 give 88,
        // 88 and 88 give 0, 142 and 34 give -54.
        EXPECT_EQ(video_wide.pending_shift, (c.right - c.left) / 2) << c.x;
        EXPECT_EQ(video_wide.pending_fixed_lo, 16) << c.x;
        EXPECT_EQ(video_wide.pending_fixed_hi, 303) << c.x;
        EXPECT_EQ(wide_object_left, c.left) << c.x;
        // A negative right side cuts into the board's own picture, but the objects' width stops at
        // 0: at x 410 the side is -16 and the objects get 0.
        EXPECT_EQ(wide_object_right, c.right > 0 ? c.right : 0) << c.x;
    }
}

TEST_F(WideController, TheHudIsDrawn88RightWithTheWholeWidthOnTheRight)
{
    wide_frame();
    EXPECT_EQ(video_wide.pending_shift, 88);
    // Layer A is drawn only where the map has pixels: from screen column
    // -xs up to length - xs - 1.
    EXPECT_EQ(video_wide.pending_lo[1], 0);
    // With the camera at x 0 this is 768 - 0 - 1 = 767, beyond the picture's last column at 495,
    // so the map's end does not show here.
    EXPECT_EQ(video_wide.pending_hi[1], made_up_map_length - 1);
    // Layer B has no note: no limits.
    EXPECT_EQ(video_wide.pending_lo[2], -wide_no_limits);
    EXPECT_EQ(video_wide.pending_hi[2], wide_no_limits);
}

// The two sides move in opposite directions by the same amount, so their sum stays 176 and the
// picture keeps its width during the move.
TEST_F(WideController, SidesMoveFourPixelsAFrameTowardTheirTarget)
{
    set_camera_and_layer_a(100);
    wide_frame();
    ASSERT_EQ(wide_left, 88);
    // The target jumps from 88 and 88 to 142 and 34, a distance of 54 pixels: 13 steps of 4 and a
    // last one of 2.
    set_camera_and_layer_a(350);
    wide_frame();
    EXPECT_EQ(wide_left, 92);
    EXPECT_EQ(wide_right, 84);
    // Twelve more frames make 13 steps in all: 88 + 52 = 140 on the left and 88 - 52 = 36 on the
    // right.
    for (int frame = 2; frame <= 13; ++frame) wide_frame();
    EXPECT_EQ(wide_left, 140);
    EXPECT_EQ(wide_right, 36);
    // The last step is cut to the 2 pixels left, so the widths land on the target and the next
    // frame leaves them there.
    wide_frame();
    EXPECT_EQ(wide_left, 142);
    EXPECT_EQ(wide_right, 34);
    wide_frame();
    EXPECT_EQ(wide_left, 142);
    EXPECT_EQ(wide_right, 34);
}

TEST_F(WideController, Stage7Phase7CapsTheRightSideAt48)
{
    // At x 0 there is no room on the left, so the 128 pixels the cap takes from the right are not
    // handed over and the sides add up to 48, not 176.
    ram_byte(ram::game_step) = 13;
    ram_byte(ram::step_phase) = 7;
    note_layer_a_fill();
    wide_frame();
    EXPECT_EQ(wide_left, 0);
    EXPECT_EQ(wide_right, 48);
}

TEST_F(WideController, AfterTheRiseANarrowerLeftRoomHoldsTheSidesAndLimitsObjects)
{
    // Stage 3's rise: show mode 1 with side columns, both sides 88.
    ram_byte(ram::game_step) = 7;
    // Below scroll_step 5 the stage is extended but in show mode 1, so the left side may be 88
    // although the map has only 40 pixels there. Objects get no left width in this mode.
    ram_byte(ram::scroll_step) = 4;
    set_camera_and_layer_a(40);
    note_layer_a_fill();
    wide_frame();
    ASSERT_EQ(wide_show_mode, 1);
    EXPECT_EQ(wide_left, 88);
    EXPECT_EQ(wide_right, 88);
    EXPECT_EQ(wide_show1_columns, 1);
    EXPECT_EQ(wide_object_left, 0);
    // Then scrolling across: the map leaves 40 on the left (limits 40 and
    // 136), but the picture keeps its 88 and 88 and objects use 40.
    ram_byte(ram::scroll_step) = 5;
    // Narrowing the left side to 40 would move the picture visibly, so the widths are held.
    // wide_left_limit records the real room, and each object width is the smaller of limit and
    // side: 40 of 88 on the left, 88 of 136 on the right.
    wide_frame();
    EXPECT_EQ(wide_show_mode, 2);
    EXPECT_EQ(wide_left, 88);
    EXPECT_EQ(wide_right, 88);
    EXPECT_EQ(wide_left_limit, 40);
    EXPECT_EQ(wide_object_left, 40);
    EXPECT_EQ(wide_object_right, 88);
    // Once the left room reaches the shown width again, stepping resumes.
    set_camera_and_layer_a(100);
    // At x 100 the left room covers the shown 88, so the hold ends and wide_left_limit returns to
    // -1, its value for no hold.
    wide_frame();
    EXPECT_EQ(wide_left_limit, -1);
    EXPECT_EQ(wide_left, 88);
    EXPECT_EQ(wide_right, 88);
}

TEST_F(WideController, Stage2FillsThePatternLeftOfTheCameraStop)
{
    // Game step 4 near the stop at 400 (the map's 768 leave 48 < 320 beyond
    // it): at x 350 the sides are 142 and 34, so g = (350 - 142) >> 3 = 26
    // and h = (16 + 400 + 7) >> 3 = 52; the pattern starts at map x 416.
    ram_byte(ram::game_step) = 4;
    set_camera_and_layer_a(350);
    note_layer_a_fill();
    wide_frame();
    ASSERT_EQ(wide_left, 142);
    EXPECT_EQ(wide_pattern_start[0], 416);
    EXPECT_EQ(wide_pattern_start[1], -1);
    // Any other stage step: no pattern fill.
    ram_byte(ram::game_step) = 2;
    // The note is made again for the new step, so it is the step number that is being changed here
    // and not the scene or the camera.
    note_layer_a_fill();
    wide_frame();
    EXPECT_EQ(wide_pattern_start[0], -1);
}

TEST_F(WideController, RowsOnlyScrollingHoldsTheWidthsAndTheHudOffset)
{
    wide_frame();
    ASSERT_EQ(wide_right, 176);
    // Streaming rows without columns switches to show mode 1. Keeping 0 and 176, instead of going
    // to the even 88 and 88 of a story step, shows that the widths are held; the objects lose
    // their extra width all the same.
    ram_byte(ram::stream_rows) = 1;
    ram_byte(ram::stream_columns) = 0;
    wide_frame();
    EXPECT_EQ(wide_show_mode, 1);
    EXPECT_EQ(wide_left, 0);
    EXPECT_EQ(wide_right, 176);
    EXPECT_EQ(video_wide.pending_shift, 88);
    EXPECT_EQ(wide_object_right, 0);
}

TEST_F(WideController, OffOrOutsideAStageNoSides)
{
    settings.wide = 0;
    wide_frame();
    EXPECT_EQ(wide_show_mode, 0);
    EXPECT_EQ(video_wide.wanted_left + video_wide.wanted_right, 0);
    EXPECT_EQ(wide_object_left + wide_object_right, 0);
    // A story step: both sides at the target, plain.
    settings.wide = 2;
    // Coming from mode 0 the sides take 88 and 88 in one frame. Equal sides need no shift, and
    // objects get no extra width because no stage is scrolling beside the board.
    ram_byte(ram::game_step) = 3;
    wide_frame();
    EXPECT_EQ(wide_show_mode, 1);
    EXPECT_EQ(wide_left, 88);
    EXPECT_EQ(wide_right, 88);
    EXPECT_EQ(video_wide.pending_shift, 0);
    EXPECT_EQ(wide_object_left + wide_object_right, 0);
}

TEST_F(WideController, ANewStepForgetsTheNotes)
{
    wide_frame();
    ASSERT_EQ(wide_show_mode, 2);
    // Step 4 can extend too when its fill has been noted, so the fall to mode 1 comes from the
    // dropped note: columns drawn for the old step must not count as drawn for the new one.
    ram_byte(ram::game_step) = 4;
    wide_frame();
    EXPECT_EQ(wide_notes[0].valid, 0);
    EXPECT_EQ(wide_show_mode, 1);
}

TEST_F(WideController, SidesAboutToAppearAreTheObjectsWidthsAlready)
{
    // Show mode 0 last frame (kind was off), now 2 would show: the hooks
    // already see the limits.
    settings.wide = 0;
    wide_frame();
    settings.wide = 2;
    // No frame has run since the kind was switched on, so current_sides() has to work out the
    // coming widths itself; wide_update_object_sides() then stores them for the objects.
    EXPECT_EQ(current_sides().left, 0);
    EXPECT_EQ(current_sides().right, 176);
    wide_update_object_sides();
    EXPECT_EQ(wide_object_right, 176);
}

TEST_F(WideController, MarginFrom48OfThe64Cells)
{
    // The margin is either 16 or 0, with the switch between 47 and 48 masked cells. It also moves
    // the board's right end, from 319 to 303.
    const struct {
        int cells, margin;
    } cases[] = {{64, 16}, {48, 16}, {47, 0}, {0, 0}};
    for (const auto& c : cases) {
        mask_fixed_layer(c.cells);
        wide_frame();
        EXPECT_EQ(wide_margin, c.margin) << c.cells;
        EXPECT_EQ(wide_board_right_end, 319 - c.margin) << c.cells;
    }
}

// ---- The "wide" section ----

std::vector<uint8_t> write_section()
{
    // A blank header goes in front because read_section() hands over the whole buffer and reads no
    // header itself.
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    write_wide_state_section(&writer);
    // The bytes are copied out before the serializer is freed, since the buffer belongs to it.
    std::vector<uint8_t> bytes(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    return bytes;
}

// The same section function serves both directions, chosen by the serializer's mode. Success also
// needs the position to end exactly at the last byte, so a field read but not written, or the
// reverse, fails here.
bool read_section(std::vector<uint8_t>& bytes)
{
    StateSerializer reader = state_serializer_for(state_mode_read, bytes.data(), bytes.size());
    write_wide_state_section(&reader);
    return !reader.failed && reader.position == bytes.size();
}

TEST_F(WideController, SectionRoundTripWithTheFloorStampsAndThePaces)
{
    set_camera_and_layer_a(100);
    wide_frame();
    wide_floor_stamps[5] = {0x21, 0x07, 1};
    // Cell 2047 is row 31, column 63, the last of the 32 rows of 64, so a table cut short would
    // lose it.
    wide_floor_stamps[2047] = {0x33, 0x00, 1};
    wide_shifts[0] = {0x4F80, 24, 500, 1, 0};
    wide_shift_count = 1;
    wide_ahead_entries[0] = 0x6123;
    wide_ahead_objects[0] = 0x5280;
    wide_ahead_count = 1;
    wide_pacing[23] = {1001, -5, 420, {}};
    std::vector<uint8_t> bytes = write_section();
    WideLayerNote note = wide_notes[0];

    reset_wide();
    // A mark set after the save has to be gone after the load: the section replaces the whole
    // stamp table instead of adding to it.
    wide_floor_stamps[9] = {0x44, 0x01, 1};
    ASSERT_TRUE(read_section(bytes));
    EXPECT_EQ(std::memcmp(&wide_notes[0], &note, sizeof note), 0);
    EXPECT_EQ(wide_left, 88);
    EXPECT_EQ(wide_right, 88);
    EXPECT_EQ(wide_show_mode, 2);
    EXPECT_EQ(wide_margin, 16);
    EXPECT_EQ(wide_seen_step, 2);
    EXPECT_EQ(wide_floor_stamps[5].value, 0x21);
    EXPECT_EQ(wide_floor_stamps[5].game_value, 0x07);
    EXPECT_EQ(wide_floor_stamps[2047].mark, 1);
    EXPECT_EQ(wide_floor_stamps[9].mark, 0);
    EXPECT_EQ(wide_shift_count, 1);
    EXPECT_EQ(wide_shifts[0].x_after, 500);
    EXPECT_EQ(wide_ahead_objects[0], 0x5280);
    EXPECT_EQ(wide_pacing[23].seen_frame, 1001u);
    EXPECT_EQ(wide_pacing[23].remainder, -5);
    EXPECT_EQ(wide_pacing[23].x, 420);
}

TEST_F(WideController, ResetClearsTheFloorStampsAndThePaces)
{
    // Resetting clears the stamp's value as well as its mark, and puts the sentinels back: -1 for
    // no held limit, 255 for no step seen, 319 for a board without a margin.
    wide_floor_stamps[100] = {1, 2, 1};
    wide_pacing[0] = {77, 3, 380, {}};
    reset_wide();
    EXPECT_EQ(wide_pacing[0].seen_frame, 0u);
    EXPECT_EQ(wide_pacing[0].remainder, 0);
    EXPECT_EQ(wide_floor_stamps[100].mark, 0);
    EXPECT_EQ(wide_floor_stamps[100].value, 0);
    EXPECT_EQ(wide_left_limit, -1);
    EXPECT_EQ(wide_seen_step, 255);
    EXPECT_EQ(wide_board_right_end, 319);
}

TEST_F(WideController, ALoadUnderAnotherKindDropsTheSides)
{
    set_camera_and_layer_a(100);
    wide_frame();
    std::vector<uint8_t> bytes = write_section();
    // The widths were saved for kind 2 and do not fit kind 1's picture. The load still succeeds,
    // but the sides go to 0 and the mode to 0, while the margin stays, as the fixed limits 16 and
    // 303 show.
    settings.wide = 1;
    // Odd values are planted in the layer limits so the test can tell that the load itself opens
    // them again.
    video_wide.pending_lo[1] = 5;
    video_wide.pending_hi[2] = 6;
    ASSERT_TRUE(read_section(bytes));
    EXPECT_EQ(wide_left, 0);
    EXPECT_EQ(wide_right, 0);
    EXPECT_EQ(wide_left_limit, -1);
    EXPECT_EQ(wide_show_mode, 0);
    EXPECT_EQ(video_wide.wanted_left, 0);
    EXPECT_EQ(video_wide.wanted_right, 0);
    EXPECT_EQ(video_wide.pending_shift, 0);
    EXPECT_EQ(video_wide.pending_fixed_lo, 16);
    EXPECT_EQ(video_wide.pending_fixed_hi, 303);
    EXPECT_EQ(video_wide.pending_lo[1], -wide_no_limits);
    EXPECT_EQ(video_wide.pending_hi[2], wide_no_limits);
}

TEST_F(WideController, ASectionWithImpossibleValuesIsRefused)
{
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"shift count past 16", [] { wide_shift_count = 17; }},
        {"ahead count past 8", [] { wide_ahead_count = 9; }},
        {"ahead count negative", [] { wide_ahead_count = -1; }},
        {"floor layer 2", [] { wide_floor_layer = 2; }},
        {"show mode 3", [] { wide_show_mode = 3; }},
        {"previous show mode -1", [] { wide_prev_show_mode = -1; }},
        {"a note over 512 pixels", [] { wide_notes[1] = {1, {}, 0, 512, 0, 0, 0, 0, 0, {}}; }},
        {"a side width far past any picture", [] { wide_left = 0x7FFFFFFF; }},
        {"a note far off any map", [] { wide_notes[0] = {0, {}, 0x7FFFFF00, 0x7FFFFFFF, 0, 0, 0, 0, 0, {}}; }},
        {"a shift's object between records",
         [] {
             wide_shifts[0].object = 0x4F81;
             wide_shift_count = 1;
         }},
        {"a pace's remainder of a whole pixel", [] { wide_pacing[5].remainder = -16; }},
        {"an ahead object outside the slots",
         [] {
             wide_ahead_objects[0] = 0x56A0;
             wide_ahead_count = 1;
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        // The damage goes into the live globals and is written out as it stands, because the
        // checks are made on reading. The reset afterwards leaves valid globals, so a refusal can
        // only come from the bytes.
        c.damage();
        std::vector<uint8_t> bytes = write_section();
        reset_wide();
        EXPECT_FALSE(read_section(bytes)) << c.name;
    }
    // The kind itself out of range.
    SetUp();
    std::vector<uint8_t> bytes = write_section();
    // The kind starts four bytes ahead of the two tables that close the section, so its place is
    // counted from the end. A field added behind it, or a table moved, means changing this sum.
    bytes[bytes.size() - sizeof wide_pacing - sizeof wide_floor_stamps - 4] = 7;
    EXPECT_FALSE(read_section(bytes));
    // A note held from a scroll just under 0x10000 reaches past it, as the
    // made-up game's choice page leaves layer B's: taken.
    SetUp();
    // The note spans 0x160 = 352 pixels, within the ring's 512, so its size is fine; its end needs
    // more than 16 bits and must come back uncut.
    wide_notes[1] = {1, {}, 0xFFF0, 0x1014F, 0xFFF0, 0, 0, 0, 0, {}};
    bytes = write_section();
    reset_wide();
    EXPECT_TRUE(read_section(bytes));
    EXPECT_EQ(wide_notes[1].last, 0x1014F);
    // Unused entries may hold anything.
    SetUp();
    // Entry 3 holds an object that would not do in a used entry, but the count of 1 means only
    // entry 0 is checked, and that one is valid.
    wide_shifts[3].object = 0x1234;
    wide_shift_count = 1;
    wide_shifts[0].object = 0x4A40;
    bytes = write_section();
    EXPECT_TRUE(read_section(bytes));
}

}  // namespace
