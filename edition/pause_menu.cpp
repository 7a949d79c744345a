#include "edition/pause_menu.h"

#include <cstdio>
#include <string>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/edition_inputs.h"
#include "edition/state_file.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/actions_file.h"
#include "runtime/host/controls.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/input_script.h"
#include "runtime/host/overlay.h"
#include "runtime/host/pacing.h"

namespace {

const char* const choice_texts[pause_choice_count] = {"CONTINUE", "SAVE STATE", "LOAD STATE", "RESTART",
                                                      "QUIT GAME"};
constexpr int title_row = 76;
constexpr int first_choice_row = 108;
constexpr int choice_row_step = 14;
constexpr int message_row = 186;
// Why a file could not be written or read: under the message, in as many
// lines as it takes (at most three) to fit the board's width.
constexpr int reason_row = 196;
constexpr int reason_row_step = 9;
constexpr int reason_lines_max = 3;

}  // namespace

const char* state_message_text(int result, bool load)
{
    switch (result) {
    case state_done: return load ? "STATE LOADED" : "STATE SAVED";
    case state_not_at_wait_point: return load ? "NO STATE CAN BE LOADED HERE" : "NO STATE CAN BE SAVED HERE";
    case state_missing: return "NO STATE SAVED YET";
    case state_not_a_state:
    case state_damaged:
    case state_unreadable: return "THE STATE CANNOT BE READ";
    case state_other_version: return "THE STATE IS OF ANOTHER VERSION";
    case state_not_written: return "THE STATE CANNOT BE WRITTEN";
    case state_other_assets: return "THE STATE IS OF OTHER GAME DATA";
    case state_no_file: return "THIS RUN HAS NO STATE FILE";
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

void draw_state_message(HostFrame* picture, const char* text, const char* reason)
{
    if (text) overlay_draw_centred_text(picture, message_row, 1, pause_text_colour, text);
    if (!reason) return;
    // The board's own width, which every WIDE kind presents whole.
    const int width = host_frame_centre_width;
    const std::string words = reason;
    size_t at = 0;
    for (int line = 0; line < reason_lines_max && at < words.size(); ++line) {
        // As many whole words as fit; a word wider than the line alone.
        size_t end = words.size();
        while (overlay_text_width(words.substr(at, end - at).c_str(), 1) > width) {
            const size_t space = words.rfind(' ', end - 1);
            if (space == std::string::npos || space <= at) break;
            end = space;
        }
        overlay_draw_centred_text(picture, reason_row + reason_row_step * line, 1, pause_text_colour,
                                  words.substr(at, end - at).c_str());
        at = end;
        while (at < words.size() && words[at] == ' ') ++at;
    }
}

namespace {

// The game's picture as the menu opened (or as a load left it).
HostFrame frozen_picture;

// While the menu waits for a player: the longest sleep for an event, and
// how often the unchanged panel is presented again.
constexpr uint32_t pause_wait_ms = 100;
constexpr uint64_t pause_refresh_ms = 250;

// What one pass of the loop asks for.
struct PauseAsks {
    bool up = false;
    bool down = false;
    bool accept = false;
    bool back = false;
};

// The controllers' bytes as the game takes them: a scripted run's come
// from its script.
void read_game_inputs(uint8_t bits[4])
{
    uint8_t start_presses = 0;
    if (host_options.active_script)
        script_player_inputs(host_options.active_script, bits);
    else
        host_services.read_player_inputs(bits, &start_presses);
}

}  // namespace

void pause_menu()
{
    const HostFrameServices& s = host_services;
    const uint64_t paused_frame = printed_frame_number();
    pause_requested = 0;
    s.pause_audio(true);
    // The players' controls without the menu keys, which come as menu
    // presses from their events: a key bound to a control too (player 1's
    // arrows, and Return, his start) acts once, as the menu key, however
    // the wait for events splits its event and the keyboard's state
    // between passes.
    uint8_t previous[4] = {0, 0, 0, 0};
    uint8_t start_presses = 0;
    s.read_menu_player_inputs(previous, &start_presses);
    frozen_picture = host_picture;

    int cursor = pause_continue;
    const char* message = nullptr;
    std::string reason;
    int dumps = 0;
    bool open = true;
    // The panel is presented when it changed, and every pause_refresh_ms
    // while it waits (a window uncovered or resized shows it again).
    bool changed = true;
    const uint64_t refresh_ticks = host_clock.frequency() * pause_refresh_ms / 1000;
    uint64_t presented_at = 0;
    while (open) {
        host_picture = frozen_picture;
        draw_pause_panel(&host_picture, cursor);
        draw_state_message(&host_picture, message, reason.c_str());
        const uint64_t now = host_clock.counter();
        if (changed || now - presented_at >= refresh_ticks) {
            s.present_picture();
            presented_at = now;
            changed = false;
        }

        // Keys: the arrows move, Return and keypad Enter accept, Esc,
        // Backspace and Back go back (a controller's Back comes as a pause
        // request).
        PauseAsks asks;
        host_menu_presses = 0;
        pause_requested = 0;
        s.pump_events();
        take_end_signal();
        asks.up = (host_menu_presses & menu_press_up) != 0;
        asks.down = (host_menu_presses & menu_press_down) != 0;
        asks.accept = (host_menu_presses & (menu_press_start | menu_press_accept)) != 0;
        asks.back = (host_menu_presses & menu_press_back) != 0 || pause_requested != 0;
        host_menu_presses = 0;
        pause_requested = 0;

        // Controllers and the players' other keys: attack accepts, jump
        // goes back, any start goes back.
        uint8_t bits[4] = {0, 0, 0, 0};
        start_presses = 0;
        s.read_menu_player_inputs(bits, &start_presses);
        for (int n = 0; n < 4; ++n) {
            const int32_t presses = menu_press_of(static_cast<uint8_t>(bits[n] & ~previous[n]));
            previous[n] = bits[n];
            asks.up = asks.up || (presses & press_up) != 0;
            asks.down = asks.down || (presses & press_down) != 0;
            asks.accept = asks.accept || (presses & press_accept) != 0;
            asks.back = asks.back || (presses & press_back) != 0;
        }
        if (start_presses & 0x0F) asks.back = true;

        // The actions file: one entry per pass, the paused frame's first,
        // then the later ones in order (in a scripted run nobody else
        // could close the menu, and the run would never reach its end).
        const int32_t action = take_pause_menu_action(&actions, paused_frame);
        switch (action) {
        case action_up: asks.up = true; break;
        case action_down: asks.down = true; break;
        case action_accept: asks.accept = true; break;
        case action_back:
        case action_pause: asks.back = true; break;
        case action_dump: {
            char name[64];
            std::snprintf(name, sizeof name, "pause_%llu_%d", static_cast<unsigned long long>(paused_frame),
                          ++dumps);
            dump_pause_frame_bmp(name);
            break;
        }
        default: break;
        }

        if (asks.up) cursor = pause_cursor_up(cursor);
        if (asks.down) cursor = pause_cursor_down(cursor);
        if (asks.accept) {
            switch (cursor) {
            case pause_continue: open = false; break;
            case pause_save_state:
            case pause_load_state: {
                const bool load = cursor == pause_load_state;
                // The state keeps the game's picture, not the panel.
                host_picture = frozen_picture;
                FileFailure failure;
                const int result = save_or_load_state_file(load, &failure);
                message = state_message_text(result, load);
                reason = file_failure_text(failure);
                frozen_picture = host_picture;
                break;
            }
            case pause_restart:
                restart_keeping_characters();
                open = false;
                break;
            case pause_quit_game:
                leave_game_to_menu();
                open = false;
                break;
            default: break;
            }
        }
        if (asks.back) open = false;
        // A scripted run's player is its script and its actions (the
        // devices give it no input), and a --fast run that presents
        // nothing (SDL's dummy video driver) has nobody who could answer:
        // once the actions are spent, the menu closes as CONTINUE does and
        // the run goes on to its script's end, whatever shows it.
        if (open && action < 0 && (host_options.scripted_run || host_options.dummy_video)) {
            log_printf("Pause menu at frame %llu: no action is left; it closes as CONTINUE does\n",
                       static_cast<unsigned long long>(paused_frame));
            open = false;
        }
        if (!open) break;
        changed = changed || action >= 0 || asks.up || asks.down || asks.accept;
        if (action >= 0) {
            // An action a pass, at the board's rate unless --fast.
            if (!host_options.fast_mode) s.pace_frame();
        } else if (!changed) {
            // Waiting for a player: asleep until an event comes, never
            // longer than pause_wait_ms (an end signal is taken then).
            s.wait_for_events(pause_wait_ms);
        }
    }

    // Buttons still held give the game no fresh press: read with every
    // key, so that a Return still down from the menu's accept is player
    // 1's start held, not pressed.
    host_picture = frozen_picture;
    uint8_t held[4] = {0, 0, 0, 0};
    read_game_inputs(held);
    set_previous_inputs(held);
    host_menu_presses = 0;
    s.pause_audio(false);
    pacing.pacing_deadline = 0;
}
