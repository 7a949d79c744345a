// The edition as the host frame sees it until the edition is built: no
// pages or menus, no fast-forward, the volume of the settings,
// nothing drawn over the picture, never a pause, never a quit, and no
// sections of its own in a saved state. The players' bytes reach the
// board's input ports as the arcade game takes them.
#include "edition/edition_frame.h"

#include "runtime/board/board.h"
#include "runtime/host/settings.h"

bool fast_forward_now()
{
    return false;
}

int32_t frame_volume()
{
    return settings.volume;
}

bool take_controls_defaults()
{
    return false;
}

int controls_player()
{
    return 0;
}

int controls_capture_index()
{
    return -1;
}

void reset_controls_capture() {}

bool controls_prompt_place(int, int*, int*)
{
    return false;
}

bool start_press_pauses(int)
{
    return false;
}

void add_menu_presses(int32_t) {}

// Without the edition's joins and starts, a start press is held on the
// player's port for the frame it was pressed (bit 7), so that a local
// player can still start a game.
void apply_player_inputs(const uint8_t bits[4], uint8_t start_presses)
{
    for (int n = 0; n < 4; ++n) {
        uint8_t value = bits[n];
        if (start_presses & (1u << n)) value |= 0x80;
        board.player_ports[n] = static_cast<uint8_t>(~value);
    }
}

void sync_high_scores() {}

void draw_edition_overlay(HostFrame*) {}

bool can_pause()
{
    return false;
}

void pause_menu() {}

void edition_console_sections(StateSerializer*) {}

bool quit_requested()
{
    return false;
}
