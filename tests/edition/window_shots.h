// What a real window showed, against the frame dumps of the same run.
#pragma once

#include <gtest/gtest.h>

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
