// The host's picture: the board's frame with its wide-screen side columns,
// on which the overlays draw before it is uploaded and shown. No SDL here.
#pragma once

#include <cstdint>

constexpr int host_frame_stride = 496;   // pixels from one row to the next
constexpr int host_frame_rows = 224;
constexpr int host_frame_centre_width = 320;

// Pixels are 0x00RRGGBB. Picture x = 0 is the left edge of the arcade's
// 320-pixel picture; x runs from -left to 319 + right, and pixel (x, y) is
// pixels[y * host_frame_stride + left + x].
struct HostFrame {
    uint32_t pixels[host_frame_stride * host_frame_rows];
    int32_t left;    // width of the left side columns
    int32_t right;   // width of the right side columns
};

// The one picture that the presentation fills, the overlays draw on and the
// frame dumps write.
extern HostFrame host_picture;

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
