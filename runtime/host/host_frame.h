// The host's picture: the board's frame with its wide-screen side columns,
// on which the overlays draw before it is uploaded and shown. No SDL here.
#pragma once

#include <cstdint>

constexpr int host_frame_stride = 496;   // pixels from one row to the next
constexpr int host_frame_rows = 224;
constexpr int host_frame_centre_width = 320;

// Pixels are 0x00RRGGBB. Picture x = 0 is the left edge of the arcade's
// 320-pixel picture; x runs from -left to 319 + right, and pixel (x, y) is
// pixels[y * host_frame_stride + left + x]. A negative width crops that side
// of the 320-pixel picture: with left -32 the stored columns start at x 32.
struct HostFrame {
    uint32_t pixels[host_frame_stride * host_frame_rows];
    int32_t left;    // width of the left side columns
    int32_t right;   // width of the right side columns
};

// The one picture that the presentation fills, the overlays draw on and the
// frame dumps write.
extern HostFrame& host_picture;

// Side widths as the board's renderer makes them: each at least -32, their
// sum at least 0, the used width within the 496-pixel rows.
inline bool host_frame_widths_hold(int32_t left, int32_t right)
{
    return left >= -32 && right >= -32 && static_cast<int64_t>(left) + right >= 0 &&
           static_cast<int64_t>(left) + right <= host_frame_stride - host_frame_centre_width;
}

// Where pixel (x, y) is stored in pixels.
inline int64_t host_frame_index(const HostFrame& frame, int64_t x, int64_t y)
{
    return y * host_frame_stride + frame.left + x;
}

// The used width: left + 320 + right.
inline int32_t host_frame_width(const HostFrame& frame)
{
    return frame.left + host_frame_centre_width + frame.right;
}

// The columns that drawing may touch, as picture x values [*lo, *hi): from
// -left to below 320 + right, kept inside the 496-pixel rows whatever the
// widths hold.
inline void host_frame_columns(const HostFrame& frame, int64_t* lo, int64_t* hi)
{
    int64_t left = frame.left;
    int64_t end = host_frame_centre_width + static_cast<int64_t>(frame.right);
    if (end > host_frame_stride - left) end = host_frame_stride - left;
    *lo = -left;
    *hi = end < -left ? -left : end;
}
