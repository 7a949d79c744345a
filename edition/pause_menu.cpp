#include "edition/pause_menu.h"

#include "edition/state_file.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/overlay.h"

namespace {

const char* const choice_texts[pause_choice_count] = {"CONTINUE", "SAVE STATE", "LOAD STATE", "RESTART",
                                                      "QUIT GAME"};
constexpr int title_row = 76;
constexpr int first_choice_row = 108;
constexpr int choice_row_step = 14;
constexpr int message_row = 186;

}  // namespace

const char* state_message_text(int result, bool load)
{
    switch (result) {
    case state_done: return load ? "STATE LOADED" : "STATE SAVED";
    case state_not_at_wait_point: return load ? "NO STATE CAN BE LOADED HERE" : "NO STATE CAN BE SAVED HERE";
    case state_missing: return "NO STATE SAVED YET";
    case state_not_a_state: return "THE STATE CANNOT BE READ";
    case state_other_version: return "THE STATE IS OF ANOTHER VERSION";
    case state_damaged: return "THE STATE CANNOT BE READ";
    case state_not_written: return "THE STATE CANNOT BE WRITTEN";
    default: return nullptr;
    }
}

uint32_t pause_grey(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF;
    const uint32_t g = (pixel >> 8) & 0xFF;
    const uint32_t b = pixel & 0xFF;
    const uint32_t luma = (g * 150 + r * 77 + b * 29) >> 8;
    const uint32_t level = luma * 6 / 10;
    return level * 0x010101u;
}

int pause_cursor_up(int cursor)
{
    return (cursor + pause_choice_count - 1) % pause_choice_count;
}

int pause_cursor_down(int cursor)
{
    return (cursor + 1) % pause_choice_count;
}

void draw_pause_panel(HostFrame* picture, int cursor)
{
    int64_t lo = 0;
    int64_t hi = 0;
    host_frame_columns(*picture, &lo, &hi);
    for (int64_t y = 0; y < host_frame_rows; ++y)
        for (int64_t x = lo; x < hi; ++x) {
            uint32_t& pixel = picture->pixels[host_frame_index(*picture, x, y)];
            pixel = pause_grey(pixel);
        }
    overlay_draw_centred_text(picture, title_row, 2, pause_cursor_colour, "PAUSE");
    for (int i = 0; i < pause_choice_count; ++i)
        overlay_draw_centred_text(picture, first_choice_row + choice_row_step * i, 1,
                                  i == cursor ? pause_cursor_colour : pause_text_colour, choice_texts[i]);
}

void draw_state_message(HostFrame* picture, const char* text)
{
    if (text) overlay_draw_centred_text(picture, message_row, 1, pause_text_colour, text);
}
