// font.bmp as outside input: the header checks and the row reading, then
// overlay text drawn with whatever font loaded, at places and side widths
// taken from the input, so that the drawing's clipping is tried as well.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/host/font_bmp.h"
#include "runtime/host/overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<HostFrame> frame = std::make_unique<HostFrame>();
    font_block.loaded = 0;
    if (read_font_bmp(data, size, &font_block) != nullptr) return 0;
    // Bytes 38-45 (resolution fields, not read by the loader) steer the drawing.
    const uint8_t* steer = data + 38;
    frame->left = static_cast<int8_t>(steer[0]) * 2;
    frame->right = static_cast<int8_t>(steer[1]) * 2;
    int x = static_cast<int8_t>(steer[2]) * 4;
    int y = static_cast<int8_t>(steer[3]) * 2;
    int scale = steer[4] % 5;
    overlay_draw_text(frame.get(), x, y, scale, 0xFFFFFF, "AZ az 09 @:<>?[]");
    overlay_draw_centred_text(frame.get(), y, scale, 0x808080, "Press [A]");
    overlay_draw_mini_text(frame.get(), y, 0xFFFFFF, "V1.0.4 test");
    overlay_darken_rect(frame.get(), x, y, steer[5] * 4, steer[6] * 2, steer[7]);
    return 0;
}
