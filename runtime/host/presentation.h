// The arithmetic of presenting a frame, without SDL: the board's frame into
// the host's picture, the part of the texture that is shown, the scale and
// place in the window, the CRT mask's pixels, the FPS counter's measurement
// and squares, the late-present test and the CONTROLS page's prompt icons.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/host/host_frame.h"

struct PictureRect {
    int x, y, w, h;
};

// The host's picture from the board's frame: `width` pixels of each
// 496-pixel row of wide, with the left side columns `left` wide (negative:
// cropped), whenever a side width is not 0; board320 (320 x 224) when both
// are 0, when wide is null, or when the widths are none the renderer makes.
void fill_host_frame(HostFrame* frame, const uint32_t* board320, const uint32_t* wide, int width, int left);

// The part of the texture shown: the used width, narrowed to the picture
// width and centred when wider.
PictureRect shown_picture_rect(int used_width, int picture_width);

// Where the picture lands in an output of ow x oh.
struct PresentPlace {
    double scale;
    PictureRect dest;
};
PresentPlace present_place(int ow, int oh, int picture_width, int shown_width, bool integer_scale);
// The whole-number factor of the smooth and crt modes' first step.
int smooth_factor(double scale);

// The scale of a window that shows a picture picture_width x 224 pixels
// wanted times: the largest whole scale up to wanted at which the window
// fits an area of usable_width x usable_height (the whole-number scale
// present_place gives for that area), at least 1; wanted itself when the
// area is not known (a side not above 0).
int window_scale_to_fit(int wanted, int picture_width, int usable_width, int usable_height);

// One pixel of the CRT mask of a w x h destination (opaque ARGB), and the
// whole mask into rows of pitch_pixels.
uint32_t crt_mask_pixel(int i, int j, int w, int h);
void fill_crt_mask(uint32_t* pixels, int pitch_pixels, int w, int h);

// The 3 x 5 glyph of an FPS counter character ("0"-"9", " ", "F", "P",
// "S"); null for others. Row bits: bit 2 the left column.
const uint8_t* fps_glyph(char c);

struct FpsMeasure {
    uint64_t start_time;
    uint32_t frames;
    int32_t fps_value;        // -1 until measured
    uint8_t title_shows_fps;
};
extern FpsMeasure fps_measure;
void reset_fps_measure(FpsMeasure* measure);
// Counts one present at `now`; true when a new value was measured.
bool fps_measure_step(FpsMeasure* measure, uint64_t now, uint64_t frequency);
// After a new value: whether the window title changes, and its text.
bool fps_window_title(FpsMeasure* measure, bool fps_on, char* title, size_t size);

struct FpsSquare {
    int x, y, size;
};
constexpr int fps_square_capacity = 7 * 15;
// The counter's squares inside a destination rectangle, shadows and lit
// squares in the same order; their count (0 when fps_value is negative).
int fps_counter_squares(PictureRect rect, int fps_value, FpsSquare* lit, FpsSquare* shadow);

// Whether a present is skipped: under vsync, not after a skipped one, no
// cooldown, and the counter past the deadline by more than one period.
bool present_is_late(bool vsync_on, bool present_dropped, int32_t late_cooldown, uint64_t now, uint64_t deadline,
                     uint64_t period);

// Where an icon lies in input_prompts.bmp, in cells of 16 x 16 pixels.
struct IconCell {
    int32_t code;
    uint8_t row;
    uint8_t column;
    uint8_t width;
};
constexpr int key_icon_count = 82;
constexpr int pad_icon_count = 18;
extern const IconCell key_icons[key_icon_count];
extern const IconCell pad_icons[pad_icon_count];
const IconCell* find_icon(const IconCell* table, int count, int32_t code);

// The pixels of input_prompts.bmp (ARGB), rows pitch_pixels apart.
struct IconPicture {
    const uint32_t* pixels;
    int width;
    int height;
    int pitch_pixels;
};
void draw_prompt_icon(HostFrame* frame, const IconPicture& icons, const IconCell& cell, int x, int y);

// A control's bindings as the prompts show them.
struct PromptBinding {
    int32_t key1, key2, pad1;
};
// The icons of the CONTROLS page for one player: for each control row that
// place(row) gives a place, its keys and its controller input.
void draw_prompt_icons(HostFrame* frame, const IconPicture& icons, int player, bool (*place)(int row, int* x, int* y),
                       PromptBinding (*binding)(int player, int control));
