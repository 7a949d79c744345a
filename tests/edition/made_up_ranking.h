// A game over on the made-up game whose score enters the ranking, the name
// entry in which player 1 chooses "ACE", and the ranking page that shows
// it: the scripts, the table worked out by hand, and a look at the
// made-up sprite font's characters in a picture.
//
// The game: a credit, a start, attack presses through the opening; in
// frame 700, in stage 1's play, pokes leave player 1 on his last life
// without vitality, lying down (so that the end of his lying animation
// takes his life), with a score of 0750 (BCD). Attack presses from 704
// take the continue digits down one each, so that the continue time (some
// 1150 frames when nobody presses) is over by about frame 950; then the
// game-over banner stays 384 frames after its clear, and the name entry
// comes up before frame 1390. The letters (each press reaches the game in the next frame):
// attack (1400) keeps the first initial, 'A'; right twice (1410, 1420)
// and attack (1430) make the second 'C'; right four times (1440-1470) and
// attack (1480) the third 'E'. The third confirm, taken in frame 1481,
// ends the choosing; 1482 starts the closing wait, whose timer reaches 256
// in frame 1738, which enters the initials into the table; in 1739 the
// game goes back to the attract at its ranking pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace made_up_ranking {

constexpr int letter_input_frame = 1390;   // the name entry waits for letters
constexpr int initials_frame = 1485;       // "ACE" chosen, on the screen
constexpr int before_entry_frame = 1737;   // the closing wait's last frame
constexpr int entry_frame = 1738;          // the initials enter the table
constexpr int last_frame = 1740;           // the attract again

inline std::string game_over_script()
{
    std::string text = "100 press coin1\n130 press coin1\n204 press start1\n";
    for (int frame = 220; frame < 700; frame += 16) text += std::to_string(frame) + " press attack1 1\n";
    text += "700 poke 49D1 01\n700 poke 4A5B 00\n700 poke 4A70 15\n700 poke 49D4 07\n700 poke 49D5 50\n";
    for (int frame = 704; frame < 1000; frame += 6) text += std::to_string(frame) + " press attack1 1\n";
    text += "1400 press attack1 1\n1410 press right1 1\n1420 press right1 1\n1430 press attack1 1\n";
    for (int frame = 1440; frame <= 1470; frame += 10) text += std::to_string(frame) + " press right1 1\n";
    return text + "1480 press attack1 1\n" + std::to_string(last_frame - 1) + " end\n";
}

// The made-up ranking table the reset copies: initials "ABC", "DEF", ...,
// "BCD", the BCD scores 1000 down to 0100 in steps of 100, byte 5 (the
// character) 0, 1, 2, 3, 0, ..., two free bytes 0. Player 1's 0750 is
// below 0800 (place 2) and not below 0700: it takes place 3 (the fourth
// row), the rows from there move down one and "BCD" 0100 drops out. The
// entry's byte 5 is player 1's number, 0; its last two bytes are those of
// the entry it took the place of (0).
inline std::vector<uint8_t> table_with_new_entry()
{
    const char* initials[10] = {"ABC", "DEF", "GHI", "ACE", "JKL", "MNO", "PQR", "STU", "VWX", "YZA"};
    const uint8_t scores[10] = {0x10, 0x09, 0x08, 0x07, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02};   // byte 3
    const uint8_t characters[10] = {0, 1, 2, 0, 3, 0, 1, 2, 3, 0};
    std::vector<uint8_t> table;
    for (int i = 0; i < 10; ++i) {
        table.insert(table.end(), initials[i], initials[i] + 3);
        table.push_back(scores[i]);
        table.push_back(i == 3 ? 0x50 : 0x00);
        table.insert(table.end(), {characters[i], 0, 0});
    }
    return table;
}

// The state line's "table" (the first five entries' initials and byte 5).
constexpr const char* table_in_state_line = "ABC0 DEF1 GHI2 ACE0 JKL3";
constexpr const char* default_table_in_state_line = "ABC0 DEF1 GHI2 JKL3 MNO0";

// The second run: a poke in the main loop's first frame puts the attract
// at its ranking pages (part 3), whose first page (rows 1-5) is up from
// frame 6 for 192 frames. Its picture changes only with the character
// icons' phases, every 16 frames for all rows at once: the rows' icons lie
// 8 sprite entries apart (each row after the first takes rank, initials,
// three digits and icon), and 8 entries of 16 bytes shift a row's phase
// count by 128 / 8 = 16 frames.
// One phase lasts from frame 35 to 50.
constexpr int ranking_frame = 36;
constexpr int ranking_still_until = 50;

inline std::string ranking_script(int end_frame)
{
    return "2 poke 4801 03\n" + std::to_string(end_frame - 1) + " end\n";
}

// The colour of pen p of sprite colour block b in the made-up palettes: the
// block's pen-15 colour (31 - b, 16, 8 + b, of 31) scaled by s / 23 with
// s = 8 + p (each channel's share taken before the block's shift), a
// 5-bit channel v shown as (v << 3) | (v >> 2).
inline uint32_t sprite_colour(int block, int pen)
{
    const int s = 8 + pen;
    const auto shown = [](int v) { return uint32_t(v << 3 | v >> 2); };
    return shown(31 * s / 23 - block) << 16 | shown(16 * s / 23) << 8 | shown(8 * s / 23 + block);
}

// One character c of the made-up sprite font as a picture shows it: sprite
// code 0x100 + c - 0x30 is a 12 x 12 ring (rows and columns 2-13 of its 16
// x 16) in pen 1 + (c - 0x30) % 15, and inside it bit k of c - 0x30 fills
// the 4 x 2 pixels from column 4 + 4 (k % 2), row 4 + 2 (k / 2). A sprite
// at (x, y) in the game's sprite positions has its top left corner at
// picture column x - 72 and row 368 - y (the sprite chip's offsets 21 and
// 609 as the reset sets them, the chip's own 43 and 23 and 8 for half a
// tile, and the picture's first line, 16).
inline void expect_character(const std::function<uint32_t(int, int)>& pixel, int x, int y, char c, int block)
{
    const int low = c - 0x30;
    const uint32_t colour = sprite_colour(block, 1 + low % 15);
    const int left = x - 72, top = 368 - y;
    SCOPED_TRACE(std::string("character ") + c + " at " + std::to_string(left) + ", " + std::to_string(top));
    EXPECT_EQ(pixel(left + 2, top + 2), colour);
    EXPECT_EQ(pixel(left + 13, top + 13), colour);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(pixel(left + 5 + 4 * (k % 2), top + 4 + 2 * (k / 2)) == colour, ((low >> k) & 1) != 0) << "bit " << k;
}

// The fourth row of a ranking page (y 304 - 3 x 24): rank "4" at x 152,
// the initials at x 184, 200, 216, the score's digits "7" and "5" at 240
// and 256 (its leading zero left out); all in sprite colour 0.
inline void expect_fourth_ranking_row(const std::function<uint32_t(int, int)>& pixel)
{
    const int y = 304 - 3 * 24;
    expect_character(pixel, 152, y, '4', 0);
    expect_character(pixel, 184, y, 'A', 0);
    expect_character(pixel, 200, y, 'C', 0);
    expect_character(pixel, 216, y, 'E', 0);
    expect_character(pixel, 240, y, '7', 0);
    expect_character(pixel, 256, y, '5', 0);
}

}  // namespace made_up_ranking
