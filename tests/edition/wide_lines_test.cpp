// WIDE's diagnostic lines: the debug frame and object lines, the audit's
// gone and came-in lines, and the two --wide-check texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "edition/edition_frame.h"
#include "edition/wide.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/settings.h"
#include "tests/kit/wide_bench.h"

namespace {

struct WideLines : testing::Test {
    void SetUp() override
    {
        // Empty values still turn the lines on; they are read at first use.
        setenv("QUORBLES_WIDE_DEBUG", "", 1);
        setenv("QUORBLES_WIDE_AUDIT", "", 1);
        place_wide_stage();
        reset_wide_audit();
        board.board_frame = 1234;
        frames_before_restart = 100;
        set_camera_and_layer_a(100);
        note_layer_a_fill();
    }
    void TearDown() override { frames_before_restart = 0; }
};

uint16_t slot(int n)
{
    return static_cast<uint16_t>(0x4A40 + 96 * n);
}

void place_lines_object(int n, uint8_t type, uint16_t x)
{
    uint16_t object = slot(n);
    ram_byte(object) = 0x80;
    ram_byte(static_cast<uint16_t>(object + 0x01)) = type;
    ram_byte(static_cast<uint16_t>(object + 0x02)) = 0x04;
    ram_byte(static_cast<uint16_t>(object + 0x04)) = 0x03;
    set_ram_word(static_cast<uint16_t>(object + 0x0C), x);
}

TEST_F(WideLines, DebugFrameAndObjectLines)
{
    EXPECT_TRUE(wide_debug_enabled());
    uint16_t object = slot(9);
    place_lines_object(9, 0x31, 0x0150);
    ram_byte(static_cast<uint16_t>(object + 0x04)) = 0x02;
    set_ram_word(static_cast<uint16_t>(object + 0x11), 0x00A0);
    ram_byte(static_cast<uint16_t>(object + 0x0F)) = 0xFE;
    set_ram_word(static_cast<uint16_t>(object + 0x2A), 0x1234);
    ram_byte(static_cast<uint16_t>(object + 0x28)) = 0x05;
    ram_byte(static_cast<uint16_t>(object + 0x29)) = 0x01;
    ram_byte(static_cast<uint16_t>(object + 0x1B)) = 0x20;
    ram_byte(static_cast<uint16_t>(object + 0x42)) = 0xFF;
    testing::internal::CaptureStderr();
    wide_frame();
    std::string lines = testing::internal::GetCapturedStderr();
    // Layer A's ring after the side columns: 8..519 (the floor layer runs
    // on to x 519); layer B has no note but a 768-pixel map.
    EXPECT_EQ(lines,
              "frame 1334: show 2 sides 88 88 step 2 phase 2/1 scroll 0 held -1 scene 80/0 main 0 camera 0064,0000 "
              "A 0064,0000 ring 1 8..519 w 768  B 0000,0000 ring 0 0..0 w 768 edges 0010 entry 6000 x 0190 "
              "right 0 0190 left 1 0000\n"
              "  object 9: type 31 kind 02 x 0150 y 00A0 x_speed -2 behaviour 1234 action 05 step 01 vitality 20 "
              "class -1\n");
}

TEST_F(WideLines, DebugPutInAheadLine)
{
    place_lines_object(14, 0x52, 0x01D0);
    testing::internal::CaptureStderr();
    wide_debug_put_in_ahead(slot(14));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "frame 1334: put in ahead: object 4F80 type 52 x 01D0\n");
}

TEST_F(WideLines, AuditGoneLines)
{
    place_lines_object(12, 0x40, 0x0030);   // in the left side (-24..63)
    place_lines_object(20, 0x44, 0x0100);   // on the board
    place_lines_object(21, 0x45, 0x0190);   // in the right side (384..471)
    testing::internal::CaptureStderr();
    wide_audit(88, 88);
    ram_byte(slot(12)) = 0;
    ram_byte(static_cast<uint16_t>(slot(20) + 1)) = 0x47;   // freed and taken by another type
    ram_byte(slot(21)) = 0;
    wide_audit(88, 88);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "AUDIT frame 1334 step 2: gone in a side: object 12 type 40 kind 03 state 04 x 0030\n"
              "AUDIT frame 1334 step 2: gone in the board: object 20 type 44 kind 03 state 04 x 0100 (its slot another's)\n"
              "AUDIT frame 1334 step 2: gone in a side: object 21 type 45 kind 03 state 04 x 0190\n");
}

// An object stays live while any bit of its flags byte is set: one that
// flickers (drawn bit 0x80 clear on every other frame) or was just
// allocated (0x04) is listed and never reported gone; only a flags byte of
// 0 ends it.
TEST_F(WideLines, AnObjectIsLiveWhileItsFlagsByteIsNotZero)
{
    place_lines_object(20, 0x44, 0x0100);   // on the board
    place_lines_object(21, 0x45, 0x0190);   // in the right side
    testing::internal::CaptureStderr();
    wide_audit(88, 88);
    ram_byte(slot(20)) = 0x40;   // hittable, not drawn this frame
    ram_byte(slot(21)) = 0x04;
    wide_audit(88, 88);
    ram_byte(slot(20)) = 0x80;
    wide_audit(88, 88);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The debug lines list both while they are not drawn.
    ram_byte(slot(20)) = 0x40;
    testing::internal::CaptureStderr();
    wide_debug_lines();
    std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("\n  object 20: type 44 kind 03 x 0100 "), std::string::npos) << lines;
    EXPECT_NE(lines.find("\n  object 21: type 45 kind 03 x 0190 "), std::string::npos) << lines;

    ram_byte(slot(20)) = 0;
    ram_byte(slot(21)) = 0;
    testing::internal::CaptureStderr();
    wide_audit(88, 88);
    wide_debug_lines();
    lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines.substr(0, lines.find("frame 1334: show")),
              "AUDIT frame 1334 step 2: gone in the board: object 20 type 44 kind 03 state 04 x 0100\n"
              "AUDIT frame 1334 step 2: gone in a side: object 21 type 45 kind 03 state 04 x 0190\n");
    EXPECT_EQ(lines.find("  object "), std::string::npos) << lines;
}

TEST_F(WideLines, WithoutSidesTheAuditIsQuietButFollowsTheSlots)
{
    place_lines_object(12, 0x40, 0x0030);
    testing::internal::CaptureStderr();
    wide_audit(0, 0);
    ram_byte(static_cast<uint16_t>(slot(12) + 1)) = 0x41;
    wide_audit(0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The records took type 41: its end with sides is reported as 41's.
    ram_byte(slot(12)) = 0;
    testing::internal::CaptureStderr();
    wide_audit(88, 88);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "AUDIT frame 1334 step 2: gone in a side: object 12 type 41 kind 03 state 04 x 0030\n");
}

TEST_F(WideLines, AuditCameInHiddenLine)
{
    // Hidden (+0x06 bit 7 clear) in the right side for n frames, then on
    // the board and drawn: a line only after more than 7 frames.
    for (int frames : {7, 8}) {
        SetUp();
        place_lines_object(15, 0x3A, 0x01A0);
        testing::internal::CaptureStderr();
        for (int n = 0; n < frames; ++n) wide_audit(88, 88);
        set_ram_word(static_cast<uint16_t>(slot(15) + 0x0C), 0x0170);
        ram_byte(static_cast<uint16_t>(slot(15) + 0x06)) = 0x80;
        wide_audit(88, 88);
        std::string lines = testing::internal::GetCapturedStderr();
        if (frames == 7)
            EXPECT_EQ(lines, "");
        else
            EXPECT_EQ(lines,
                      "AUDIT frame 1334 step 2: drawn as it came in to the board, hidden 8 frames in a side: "
                      "object 15 type 3A kind 03 state 04 x 0170\n");
    }
}

TEST_F(WideLines, CheckSidesIsQuietOnTheIntactRingAndCountsDamagedColumns)
{
    // The game's own fill of the noted columns 96..447.
    WideMap map = wide_layer_map(0);
    for (int32_t x = 96; x <= 447; x += 8) ASSERT_TRUE(wide_draw_side_column(0, map, x, false, 0));
    testing::internal::CaptureStderr();
    wide_frame();
    testing::internal::GetCapturedStderr();
    char text[512];
    EXPECT_EQ(wide_check_sides(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // Checked: map x 16..88 on the left and 416..504 on the right. Ring
    // columns 2 and 3 (x 16, 24) lose 25 of 32 cells, column 4 (x 32) only
    // 24, column 60 (x 480) all; column 1 (x 8) is not looked at.
    auto damage = [](int column, int rows) {
        for (int row = 0; row < rows; ++row) board.tile_ram[0x2800 - 0x2000 + 64 * row + column] = 0x3F;
    };
    damage(1, 32);
    damage(2, 25);
    damage(3, 32);
    damage(4, 24);
    damage(60, 32);
    EXPECT_EQ(wide_check_sides(text, sizeof text), 3);
    EXPECT_STREQ(text,
                 "layer A: 2 columns at the left, 1 at the right (map 16, board's first 100, sides 88 88, step 2) ");
    EXPECT_EQ(wide_compare_diffs, -1);
    // No sides: nothing checked.
    settings.wide = 0;
    wide_frame();
    EXPECT_EQ(wide_check_sides(text, sizeof text), 0);
}

TEST_F(WideLines, CheckSightCountsObjectsPutInWhereASideShowedThem)
{
    wide_margin = 16;
    wide_sights[0] = {0x33, 0x02, 60, 88, 88};     // in the left side's sight
    wide_sights[1] = {0x34, 0x00, 200, 88, 88};    // on the board
    wide_sights[2] = {0x35, 0x01, -40, 88, 88};    // beyond the left side
    wide_sights[3] = {0x36, 0x07, 460, 0, 176};    // in the right side's sight
    wide_sight_count = 4;
    char text[512];
    EXPECT_EQ(wide_check_sight(text, sizeof text), 2);
    EXPECT_STREQ(text, "type 33 (state 02) at x 003C, sides 88 88; type 36 (state 07) at x 01CC, sides 0 176; ");
    EXPECT_EQ(wide_check_sight(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // A short text takes what fits; every case still counts.
    wide_sights[0] = {0x33, 0x02, 60, 88, 88};
    wide_sights[1] = {0x36, 0x07, 460, 0, 176};
    wide_sight_count = 2;
    char short_text[20];
    EXPECT_EQ(wide_check_sight(short_text, sizeof short_text), 2);
    EXPECT_STREQ(short_text, "type 33 (state 02) ");
}

}  // namespace
