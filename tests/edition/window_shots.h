// What a real window showed, against the frame dumps of the same run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/x_server.h"

// The edition's window title.
constexpr const char* edition_window_title = "The Quorbles Vexton Edition";

// The shot's picture is the dump's: each of the dump's pixels is a
// scale x scale square in the window, read at its middle.
inline void expect_shot_is_dump(const WindowShot& shot, const std::vector<uint8_t>& dump, int scale = 3)
{
    const int width = arcade_support::dump_width(dump);
    ASSERT_EQ(shot.width, scale * width);
    ASSERT_EQ(shot.height, scale * 224);
    int differing = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < width; ++x)
            differing += shot.at(scale * x + scale / 2, scale * y + scale / 2) != arcade_support::dump_pixel(dump, x, y);
    EXPECT_EQ(differing, 0);
}
