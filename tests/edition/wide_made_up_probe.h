// Where the made-up stage 1's marks show in a wide picture. Stage 1's scene
// (map set 0x82, bit 7) draws the marked map on both scrolling layers: in
// every block row but the pattern band (map block rows 3, 7, ...), tile
// 0x2F in the first tile column of each 32-pixel block. With the layers' y
// scroll 16, picture row 36 is map row 52: block row 1, tile row 4, where
// tile 0x2F's picture has pen 3 in its columns 1 and 6 (the frame) and 3
// (bit 4 of 0x2F). Pen 3 (s = 11 of 23) of the layers' palette block 0:
// layer A (6, 12, 31) x 11 / 23 = (2, 5, 14): 0x102973; layer B (6, 31, 10)
// x 11 / 23 = (2, 14, 4): 0x107321. Layer B is drawn over layer A.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_game.h"

namespace wide_probe {

constexpr int probe_row = 36;
constexpr uint32_t layer_a_mark = 0x102973;
constexpr uint32_t layer_b_mark = 0x107321;

// One player from a credit into stage 1 (coins at 100 and 130, a start at
// 204, attack presses through the opening), standing at the map's left end
// from frame 1000, then walking right from 1100 to 1400: the camera goes up
// to the wave's trigger (x 0x90) and waits there; the run ends at 1500.
inline std::string stage_1_walk()
{
    std::string script = "100 press coin1\n130 press coin1\n204 press start1\n";
    for (int frame = 220; frame < 1100; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    return script + "1100 hold right1\n1150 press jump1 1\n1400 release right1\n1500 end\n";
}

// The same player beating the wave, then `then`: the opening skipped with
// attack presses up to frame 600 (stage 1 starts at about frame 620, the
// camera at the map's left end), the wave fought from 620 to 1300; once it
// is over the camera goes on with his push.
inline std::string stage_1_beating_the_wave(const std::string& then)
{
    std::string script = "100 press coin1\n130 press coin1\n204 press start1\n";
    for (int frame = 220; frame < 600; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    return script + made_up_runs::fight(1, 620, 1300) + then;
}

// After the wave: a walk right from 1310 to 1470, a stand, a second walk
// from 1600 to 1700, a stand to the end at 1800.
inline std::string stage_1_fight_and_walk()
{
    return stage_1_beating_the_wave("1310 hold right1\n1470 release right1\n1600 hold right1\n1700 release right1\n1800 end\n");
}

// The made-up game with stage 1's spawn list holding three goons more
// (enemy list 0, difficulty 0) between the wave (0x1E0) and the boss
// (0x650), in the order of x:
// - at 0x230, a goon of type 0x01 that enters from the left (flags bit 7),
//   in row 27;
// - at 0x3A0, a goon of type 0x01, a walk-in type, in row 26;
// - at 0x3B0, a goon of type 0x0A, another walk-in type, in row 24;
// the food (0x260) and the rest as they are. The players walk at 2 pixels
// a frame across (the made-up game's 1.5 is the goons' own chase), so that
// a goon left behind falls back through the left side.
inline std::vector<DataRecord> goons_in_the_sides_records()
{
    std::vector<DataRecord> records = made_up_game_records();
    for (DataRecord& record : records) {
        if (record.name == "player_walk_velocities") {
            for (int bits = 0; bits < 16; ++bits) {
                const int across = (bits & 1) && !(bits & 2) ? -0x200 : (bits & 2) && !(bits & 1) ? 0x200 : 0;
                const int along = (bits & 4) && !(bits & 8) ? -0x100 : (bits & 8) && !(bits & 4) ? 0x100 : 0;
                record.pieces[size_t(bits)] = words_piece({static_cast<uint16_t>(across), static_cast<uint16_t>(along)});
            }
        }
        if (record.name != "stage_1_spawn_list") continue;
        record.pieces = {word_piece(0x01E0), bytes_piece({0, 0, 0x0C, 0, 0, 0x01}),
                         word_piece(0x0230), bytes_piece({27, 0, 0x80, 0, 0, 0x01}),
                         word_piece(0x0260), bytes_piece({28, 0, 0x04, 0, 0, 0x27}),
                         word_piece(0x03A0), bytes_piece({26, 0, 0x00, 0, 0, 0x01}),
                         word_piece(0x03B0), bytes_piece({24, 0, 0x00, 0, 0, 0x0A}),
                         word_piece(0x0650), bytes_piece({0, 0, 0x00, 0, 0, 0x1F}),
                         bytes_piece(DataBytes(8, 0xFF))};
    }
    return records;
}

// The goons' run on that game under 20:9: the wave beaten, then one walk
// right from 1310 to 1650 and a stand to the end at 1670. With the camera
// at c past 0xB0 the sides are 88 and 88, and an entry comes in once
// c + 88 + 336 reaches its x:
// - the left-entering goon at about c 0x60 (sides near 48 and 128), put in
//   at x0 - 352 - R - L = 48 - L, 16 pixels beyond the left side's edge
//   (64 - L); the player outwalks it, and it falls back through the left
//   side (x below 0, where the board's own test frees an enemy) until it
//   is past -88;
// - the walk-ins at c 0x1F8 and 0x208, put in at x0 = x - c + 64 = 488 (or
//   487, the camera moving 2 a frame), beyond the right side's last column
//   (383 + 88 = 471); they walk in through the right side once the camera
//   stands.
inline std::string stage_1_goons_script()
{
    return stage_1_beating_the_wave("1310 hold right1\n1650 release right1\n1670 end\n");
}

// The goons' colours in a dump: pen 5 (s 13) of the sprite palette's block
// 1 (type 0x01) is (16, 9, 5), 0x844A29; of block 6 (type 0x0A, whose setup
// gives it the fixed colour 6) (11, 9, 10), 0x5A4A52.
constexpr uint32_t goon_01_colour = 0x844A29;
constexpr uint32_t goon_0a_colour = 0x5A4A52;

// A picture of the stage: its left side's width and the two layers' x
// scrolls (map x at the board's column 0).
struct Frame {
    int frame;
    int left;
    int layer_a_x;
    int layer_b_x;
};

// The picture at camera x c under 20:9 (88 a side, 176 in all), the
// camera standing: layer A scrolls with the camera, layer B at half its
// speed, so the map has room for min(c, c / 2) = c / 2 on the left; on the
// right the 4096-pixel map and the camera path's stop at 0x500 (less the
// margin of 16) leave far more than 176 for any c up to 0x300. The left
// side takes min(88, c / 2), the right the rest of 176: at c 0 sides 0 and
// 176, at c 0x7E 63 and 113, from c 0xB0 on 88 and 88.
inline Frame at_camera(int frame, int camera)
{
    const int left = camera / 2 < 88 ? camera / 2 : 88;
    return {frame, left, camera, camera / 2};
}

// The marks of both layers along the probe row of a 496-pixel picture,
// through `pixel` (x, y), in the board and in both sides: each layer's pen
// where its mark tile has it, layer B's nowhere else; layer A's only where
// layer B's mark tile does not cover it.
inline void expect_marks(const Frame& frame, const std::function<uint32_t(int, int)>& pixel)
{
    const auto column = [&](int x, int layer_x) { return ((x - frame.left + layer_x) % 32 + 32) % 32; };
    const auto pen = [](int c) { return c == 1 || c == 3 || c == 6; };
    int left_marks = 0, right_marks = 0, board_marks = 0;
    for (int x = 0; x < 496; ++x) {
        const uint32_t colour = pixel(x, probe_row);
        const int b = column(x, frame.layer_b_x);
        const int a = column(x, frame.layer_a_x);
        bool mark = false;
        if (pen(b)) {
            EXPECT_EQ(colour, layer_b_mark) << "x " << x;
            mark = true;
        } else if (b < 8 && pen(a)) {
            continue;
        } else if (pen(a)) {
            EXPECT_EQ(colour, layer_a_mark) << "x " << x;
            mark = true;
        } else {
            EXPECT_NE(colour, layer_b_mark) << "x " << x;
            EXPECT_NE(colour, layer_a_mark) << "x " << x;
        }
        if (!mark) continue;
        (x < frame.left ? left_marks : x >= frame.left + 320 ? right_marks : board_marks) += 1;
    }
    EXPECT_GT(board_marks, 0);
    EXPECT_GT(right_marks, 0);
    if (frame.left >= 32) EXPECT_GT(left_marks, 0);
    else EXPECT_EQ(left_marks, 0);
}

}  // namespace wide_probe
