// What a real window showed, against the frame dumps of the same run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/x_server.h"

// The edition's window title.
constexpr const char* edition_window_title = "The Quorbles Vexton Edition";

// How many of the dump's pixels the shot shows otherwise: each of the
// dump's pixels is a scale x scale square in the window, read at its
// middle. -1 when the sizes do not fit.
inline int shot_differences(const WindowShot& shot, const std::vector<uint8_t>& dump, int scale = 3)
{
    const int width = arcade_support::dump_width(dump);
    if (shot.width != scale * width || shot.height != scale * 224) return -1;
    int differing = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < width; ++x)
            differing += shot.at(scale * x + scale / 2, scale * y + scale / 2) != arcade_support::dump_pixel(dump, x, y);
    return differing;
}

// The shot's picture is the dump's.
inline void expect_shot_is_dump(const WindowShot& shot, const std::vector<uint8_t>& dump, int scale = 3)
{
    const int width = arcade_support::dump_width(dump);
    ASSERT_EQ(shot.width, scale * width);
    ASSERT_EQ(shot.height, scale * 224);
    EXPECT_EQ(shot_differences(shot, dump, scale), 0);
}

// The board's pixel x, y (of its 224 rows) as a window shows it at a scale:
// the middle of its scale x scale square.
inline uint32_t shot_pixel(const WindowShot& shot, int x, int y, int scale = 3)
{
    return shot.at(scale * x + scale / 2, scale * y + scale / 2);
}

// The highlight of the menus' cursor and of the pause panel.
constexpr uint32_t highlight_gold = 0xFFD840;

// Pixels of `colour` in the box from column left to right and row top to
// bottom (all four included) of a picture read through pixel(x, y).
template <class Pixel>
int colour_in_box(Pixel pixel, uint32_t colour, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) count += pixel(x, y) == colour;
    return count;
}

// Gold pixels in rows top to bottom of a 320-column picture read through
// pixel(x, y).
template <class Pixel>
int gold_in_rows(Pixel pixel, int top, int bottom)
{
    return colour_in_box(pixel, highlight_gold, 0, top, 319, bottom);
}

// Of `count` lines of text, 8 rows each, the first at first_row and `step`
// rows apart, the one in gold: its index, -1 when none is or several are.
// The main menu's lines lie from row 90, 11 apart; OPTIONS' from 56, 14
// apart; the pause panel's choices from 108, 14 apart.
template <class Pixel>
int gold_line(Pixel pixel, int first_row, int step, int count)
{
    int line = -1;
    for (int i = 0; i < count; ++i) {
        if (gold_in_rows(pixel, first_row + step * i, first_row + step * i + 7) == 0) continue;
        if (line >= 0) return -1;
        line = i;
    }
    return line;
}

// The pause panel in a picture read through pixel(x, y): the gold of
// "PAUSE" (rows 76-91), the choice in gold, gold anywhere else above the
// message, the first and last columns of the message's white (or gold)
// from row 186 on (320 and -1 without one), and the pixels that are not
// grey outside the texts' rows.
struct PausePanelSeen {
    int pause_gold = 0;
    int cursor = -1;
    int stray_gold = 0;
    int message_first = 320;
    int message_last = -1;
    int not_grey = 0;
};

template <class Pixel>
PausePanelSeen see_pause_panel(Pixel pixel)
{
    PausePanelSeen seen;
    seen.cursor = gold_line(pixel, 108, 14, 5);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = pixel(x, y);
            const bool grey = (p >> 16) == ((p >> 8) & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
            const bool text_row = (y >= 76 && y <= 91) || (y >= 108 && y <= 171) || (y >= 186 && y <= 193);
            if (!text_row && !grey) ++seen.not_grey;
            if (p != highlight_gold && !(y >= 186 && p == 0xFFFFFF)) continue;
            if (y >= 76 && y <= 91) {
                ++seen.pause_gold;
            } else if (y >= 186) {
                seen.message_first = std::min(seen.message_first, x);
                seen.message_last = std::max(seen.message_last, x);
            } else if (seen.cursor < 0 || y < 108 + 14 * seen.cursor || y > 115 + 14 * seen.cursor) {
                ++seen.stray_gold;
            }
        }
    return seen;
}
