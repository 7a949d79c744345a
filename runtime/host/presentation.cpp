/*
 * Computes what the host needs to show a frame: the pixels copied into the HostFrame, the source
 * and target rectangles, the CRT mask, the frame-rate display and the key and pad icons of the
 * prompts. The results go into buffers and structures of the caller. fill_host_frame sets the side
 * widths of the frame, so it has to run before icons are drawn over it. The frame rate is measured
 * by fps_measure_step, and its value then feeds the window title and the squares of the counter;
 * icons are looked up by code in two tables and copied from one icon picture.
 */
#include "runtime/host/presentation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

void fill_host_frame(HostFrame* frame, const uint32_t* board320, const uint32_t* wide, int width, int left)
{
    // The right side is what remains: width 400 with left 40 leaves 40. It is negative when the
    // picture is cropped.
    const int right = width - left - host_frame_centre_width;
    // Without a wide picture, without side columns or with widths the frame cannot hold, the plain
    // board picture is shown and both sides are set to 0.
    if (wide == nullptr || (left == 0 && right == 0) || !host_frame_widths_hold(left, right)) {
        frame->left = 0;
        frame->right = 0;
        // Copied row by row because the board's rows lie 320 pixels apart and the frame's
        // host_frame_stride.
        for (int row = 0; row < host_frame_rows; ++row)
            std::memcpy(frame->pixels + row * host_frame_stride, board320 + row * host_frame_centre_width,
                        host_frame_centre_width * sizeof(uint32_t));
        return;
    }
    // Any side width, a cropping one included, means the renderer composed
    // the wide picture: it is shown as composed, even when only 320 wide.
    frame->left = left;
    frame->right = right;
    // The wide picture shares the frame's stride, so both advance alike; only the first width
    // pixels of a row are copied.
    for (int row = 0; row < host_frame_rows; ++row)
        std::memcpy(frame->pixels + row * host_frame_stride, wide + row * host_frame_stride,
                    static_cast<size_t>(width) * sizeof(uint32_t));
}

PictureRect shown_picture_rect(int used_width, int picture_width)
{
    PictureRect rect = {0, 0, used_width, host_frame_rows};
    if (used_width > picture_width) {
        // Too wide a picture loses the same amount on both sides: 400 used columns in a picture of
        // 320 start at 40. A narrower one is shown whole.
        rect.x = (used_width - picture_width) / 2;
        rect.w = picture_width;
    }
    return rect;
}

PresentPlace present_place(int ow, int oh, int picture_width, int shown_width, bool integer_scale)
{
    // The smaller of the two scales fits both ways. For 1920 x 1080 and a 320 picture they are 6
    // and 4.82; with integer_scale that becomes 4, giving 1280 x 896 at (320, 92).
    double scale = static_cast<double>(ow) / picture_width;
    const double by_height = static_cast<double>(oh) / 224.0;
    if (by_height < scale) scale = by_height;
    // Below 1 the scale stays fractional, as rounding down would make it 0 and the picture vanish.
    if (integer_scale && scale >= 1.0) scale = std::floor(scale);
    PresentPlace place;
    place.scale = scale;
    place.dest.h = static_cast<int>(scale * 224);
    // The scale comes from picture_width but the width from shown_width, so a narrower picture
    // keeps its scale and is centred.
    place.dest.w = static_cast<int>(shown_width * scale);
    place.dest.x = (ow - place.dest.w) / 2;
    place.dest.y = (oh - place.dest.h) / 2;
    return place;
}

int smooth_factor(double scale)
{
    const int n = static_cast<int>(scale);
    return n > 1 ? n : 1;
}

int window_scale_to_fit(int wanted, int picture_width, int usable_width, int usable_height)
{
    // With an unknown usable size the wanted scale is returned unchanged.
    if (usable_width <= 0 || usable_height <= 0 || picture_width <= 0) return wanted;
    // Asking present_place keeps both rules the same: a usable 1920 x 1040 and a 320 picture give
    // 4, so a wanted 5 becomes 4. A fractional fit turns into 0 here and is raised to 1 below.
    const int fits = static_cast<int>(present_place(usable_width, usable_height, picture_width, picture_width, true).scale);
    const int scale = fits < wanted ? fits : wanted;
    return scale > 1 ? scale : 1;
}

uint32_t crt_mask_pixel(int i, int j, int w, int h)
{
    // s is the pixel centre's height in board rows and f its place within that row. The sine is 1
    // in the middle of a row and 0 at its edges, so shade runs from 1 down to 0.55 and draws a
    // scanline for each row.
    const double s = (i + 0.5) * 224 / h;
    const double f = s - std::floor(s);
    const double shade = 1 - (1 - std::sin(f * 3.14159265358979)) * 0.45;
    // u and v run from -1 to 1 across the picture. Their squares are multiplied, so only the
    // corners darken, down to 0.82, while the middle row and column keep full brightness.
    const double u = 2.0 * j / w - 1;
    const double v = 2.0 * i / h - 1;
    const double value = (1 - u * u * v * v * 0.18) * shade * 255;
    // Each column keeps one channel full and the other two at 80 percent, in turn red, green,
    // blue. At w = 960, h = 448, pixel i = 0, j = 480 has shade 0.868, so red is 221 and green and
    // blue are 177.
    const uint32_t own = static_cast<uint32_t>(value * 1.0);
    const uint32_t other = static_cast<uint32_t>(value * 0.8);
    uint32_t red = other, green = other, blue = other;
    switch (j % 3) {
    case 0: red = own; break;
    case 1: green = own; break;
    default: blue = own; break;
    }
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

void fill_crt_mask(uint32_t* pixels, int pitch_pixels, int w, int h)
{
    // The pitch counts pixels, not bytes, and may exceed w; the pixels beyond w are left alone.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) pixels[static_cast<size_t>(i) * pitch_pixels + j] = crt_mask_pixel(i, j, w, h);
}

// Each number is one row of three dots, with 4 the left one: 7 is a full row and 5 is the two
// outer dots.
static const uint8_t fps_digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
static const uint8_t fps_space_rows[5] = {0, 0, 0, 0, 0};
static const uint8_t fps_f_rows[5] = {7, 4, 6, 4, 4};
static const uint8_t fps_p_rows[5] = {6, 5, 6, 4, 4};
static const uint8_t fps_s_rows[5] = {3, 4, 2, 1, 6};

const uint8_t* fps_glyph(char c)
{
    if (c >= '0' && c <= '9') return fps_digit_rows[c - '0'];
    switch (c) {
    case ' ': return fps_space_rows;
    case 'F': return fps_f_rows;
    case 'P': return fps_p_rows;
    case 'S': return fps_s_rows;
    default: return nullptr;
    }
}

// An fps_value of -1 means nothing measured yet, for which fps_counter_squares gives no squares.
FpsMeasure fps_measure = {0, 0, -1, 0};

void reset_fps_measure(FpsMeasure* measure)
{
    *measure = FpsMeasure{0, 0, -1, 0};
}

bool fps_measure_step(FpsMeasure* measure, uint64_t now, uint64_t frequency)
{
    // A start time of 0 starts a new measurement at this call.
    if (measure->start_time == 0) measure->start_time = now;
    measure->frames += 1;
    const uint64_t elapsed = now - measure->start_time;
    // A value needs at least two frames and half a second, which also rules out a division by
    // zero: 30 frames in 0.5 seconds give 60.
    if (measure->frames < 2 || elapsed == 0 || elapsed < frequency / 2) return false;
    measure->fps_value = static_cast<int32_t>(
        std::llround(static_cast<double>(measure->frames) * static_cast<double>(frequency) / static_cast<double>(elapsed)));
    measure->start_time = now;
    measure->frames = 0;
    return true;
}

bool fps_window_title(FpsMeasure* measure, bool fps_on, char* title, size_t size)
{
    // Once the display is turned off, one more call gives the plain title and clears the flag;
    // after that false tells the caller that the title can stay.
    if (!fps_on && !measure->title_shows_fps) return false;
    if (fps_on)
        std::snprintf(title, size, "The Quorbles Vexton Edition - %d FPS", measure->fps_value);
    else
        std::snprintf(title, size, "The Quorbles Vexton Edition");
    measure->title_shows_fps = fps_on ? 1 : 0;
    return true;
}

int fps_counter_squares(PictureRect rect, int fps_value, FpsSquare* lit, FpsSquare* shadow)
{
    if (fps_value < 0) return 0;
    char text[16];
    // The cap at 999 keeps the text to seven characters at most.
    const int length = std::snprintf(text, sizeof text, "%d FPS", fps_value < 999 ? fps_value : 999);
    int s = rect.h / 224;
    if (s < 1) s = 1;
    // Characters are 3 dots wide and 4 apart, so the text is 4 x length - 1 dots wide and ends 4
    // dots from the right edge, the same margin as at the top. With rect.h = 896, s is 4 and "60
    // FPS" starts 108 pixels left of that edge.
    const int x0 = rect.x + rect.w - s * (4 * length + 3);
    const int y0 = rect.y + 4 * s;
    int count = 0;
    for (int c = 0; c < length; ++c) {
        const uint8_t* glyph = fps_glyph(text[c]);
        if (!glyph) continue;
        const int cx = x0 + c * 4 * s;
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k) {
                // 4 >> k tests the dots from left to right. Both arrays must hold
                // fps_square_capacity entries; squares beyond that are dropped.
                if (!(glyph[r] & (4 >> k)) || count >= fps_square_capacity) continue;
                lit[count] = {cx + k * s, y0 + r * s, s};
                shadow[count] = {cx + k * s + s, y0 + r * s + s, s};
                ++count;
            }
    }
    return count;
}

bool present_is_late(bool vsync_on, bool present_dropped, int32_t late_cooldown, uint64_t now, uint64_t deadline,
                     uint64_t period)
{
    // Requiring that the last present was not dropped keeps two from being skipped in a row, and a
    // running cooldown forbids skipping altogether.
    return vsync_on && !present_dropped && late_cooldown == 0 && now > deadline + period;
}

// Each entry is the key's code, then the row, column and width of its icon in cells of 16 pixels.
// Keys may share a cell, as Return (40) and keypad Enter (88) do.
const IconCell key_icons[key_icon_count] = {
    // row 0: Escape, F1-F12
    {41, 0, 17, 1}, {58, 0, 18, 1}, {59, 0, 19, 1}, {60, 0, 20, 1}, {61, 0, 21, 1}, {62, 0, 22, 1}, {63, 0, 23, 1},
    {64, 0, 24, 1}, {65, 0, 25, 1}, {66, 0, 26, 1}, {67, 0, 27, 1}, {68, 0, 28, 1}, {69, 0, 29, 1},
    // row 1: 1-9, 0, minus, equals, Backspace
    {30, 1, 17, 1}, {31, 1, 18, 1}, {32, 1, 19, 1}, {33, 1, 20, 1}, {34, 1, 21, 1}, {35, 1, 22, 1}, {36, 1, 23, 1},
    {37, 1, 24, 1}, {38, 1, 25, 1}, {39, 1, 26, 1}, {45, 1, 27, 1}, {46, 1, 29, 1}, {42, 1, 32, 2},
    // row 2: Q-P, brackets, backslash
    {20, 2, 17, 1}, {26, 2, 18, 1}, {8, 2, 19, 1}, {21, 2, 20, 1}, {23, 2, 21, 1}, {28, 2, 22, 1}, {24, 2, 23, 1},
    {12, 2, 24, 1}, {18, 2, 25, 1}, {19, 2, 26, 1}, {47, 2, 27, 1}, {48, 2, 28, 1}, {49, 2, 31, 1},
    // row 3: A-L, apostrophe, semicolon, Return, keypad Enter
    {4, 3, 18, 1}, {22, 3, 19, 1}, {7, 3, 20, 1}, {9, 3, 21, 1}, {10, 3, 22, 1}, {11, 3, 23, 1}, {13, 3, 24, 1},
    {14, 3, 25, 1}, {15, 3, 26, 1}, {52, 3, 27, 1}, {51, 3, 30, 1}, {40, 3, 32, 2}, {88, 3, 32, 2},
    // row 4: Z-M, comma, period, slash, arrows
    {29, 4, 19, 1}, {27, 4, 20, 1}, {6, 4, 21, 1}, {25, 4, 22, 1}, {5, 4, 23, 1}, {17, 4, 24, 1}, {16, 4, 25, 1},
    {54, 4, 26, 1}, {55, 4, 27, 1}, {56, 4, 29, 1}, {82, 4, 30, 1}, {79, 4, 31, 1}, {81, 4, 32, 1}, {80, 4, 33, 1},
    // row 5: Alt, Tab, Delete, End
    {226, 5, 17, 2}, {230, 5, 17, 2}, {43, 5, 19, 2}, {76, 5, 21, 2}, {77, 5, 23, 2},
    // row 6: Ctrl, Caps Lock, Home, Page Up, Page Down, Space
    {224, 6, 17, 2}, {228, 6, 17, 2}, {57, 6, 19, 2}, {74, 6, 21, 2}, {75, 6, 23, 2}, {78, 6, 25, 2}, {44, 6, 32, 2},
    // row 7: Shift, Insert, Pause
    {225, 7, 17, 2}, {229, 7, 17, 2}, {73, 7, 19, 2}, {72, 7, 25, 2},
};

const IconCell pad_icons[pad_icon_count] = {
    {0, 0, 4, 1},   {1, 0, 5, 1},   {2, 0, 6, 1},   {3, 0, 7, 1},   {11, 1, 1, 1},  {14, 1, 2, 1},
    {12, 1, 3, 1},  {13, 1, 4, 1},  {4, 18, 4, 1},  {6, 18, 5, 1},  {9, 18, 7, 1},  {10, 18, 8, 1},
    {21, 18, 9, 1}, {22, 18, 10, 1}, {7, 12, 16, 1}, {8, 14, 16, 1}, {5, 18, 2, 1},  {15, 18, 6, 1},
};

const IconCell* find_icon(const IconCell* table, int count, int32_t code)
{
    for (int i = 0; i < count; ++i)
        if (table[i].code == code) return &table[i];
    return nullptr;
}

void draw_prompt_icon(HostFrame* frame, const IconPicture& icons, const IconCell& cell, int x, int y)
{
    int64_t lo = 0, hi = 0;
    host_frame_columns(*frame, &lo, &hi);
    for (int r = 0; r < 16; ++r) {
        // Cells are 16 pixels each way, so a cell of width 2 copies 32 columns. Each pixel is
        // checked against both the icon picture and the frame, so an icon partly outside either is
        // drawn in part.
        const int64_t source_row = static_cast<int64_t>(cell.row) * 16 + r;
        const int64_t target_row = static_cast<int64_t>(y) + r;
        if (source_row >= icons.height || target_row < 0 || target_row >= host_frame_rows) continue;
        for (int k = 0; k < cell.width * 16; ++k) {
            const int64_t source_column = static_cast<int64_t>(cell.column) * 16 + k;
            const int64_t target_x = static_cast<int64_t>(x) + k;
            if (source_column >= icons.width || target_x < lo || target_x >= hi) continue;
            const uint32_t colour = icons.pixels[source_row * icons.pitch_pixels + source_column] & 0xFFFFFFu;
            // Pure magenta marks the transparent pixels, tested after the top byte is masked off.
            if (colour == 0xFF00FFu) continue;
            frame->pixels[host_frame_index(*frame, target_x, target_row)] = colour;
        }
    }
}

void draw_prompt_icons(HostFrame* frame, const IconPicture& icons, int player, bool (*place)(int row, int* x, int* y),
                       PromptBinding (*binding)(int player, int control))
{
    // The row number is also the control passed to binding; the first row without a place ends the
    // list.
    for (int row = 0; row < 7; ++row) {
        int x = 0, y = 0;
        if (!place(row, &x, &y)) break;
        const PromptBinding b = binding(player, row);
        const IconCell* first = nullptr;
        for (int32_t key : {b.key1, b.key2}) {
            const IconCell* cell = find_icon(key_icons, key_icon_count, key);
            if (!cell) continue;
            // The first key that has an icon takes the first place, even when it is key2, so no
            // gap is left.
            if (!first) {
                first = cell;
                draw_prompt_icon(frame, icons, *cell, x, y);
            } else if (cell->row != first->row || cell->column != first->column) {
                // A second key with the same icon is left out, so Return with keypad Enter shows
                // one. The offset of 36 is a double-width icon's 32 pixels plus 4.
                draw_prompt_icon(frame, icons, *cell, x + 36, y);
            }
        }
        // The pad icon keeps its place at x + 76 whether or not a key icon was drawn, so the pad
        // column lines up in all rows.
        if (const IconCell* pad = find_icon(pad_icons, pad_icon_count, b.pad1)) draw_prompt_icon(frame, icons, *pad, x + 76, y);
    }
}
