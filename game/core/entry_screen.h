// The entry screen at a game's start: four character panels side by side,
// one per player. A panel waits until its player asks to take part, then
// its figure opens, its second picture shows, its colours change and the
// character's voice plays; afterwards the figure idles. Runs from ROM bank
// 0x2F, which the calling step selects.
#pragma once

#include <cstdint>

// One frame of the screen; step_busy := the number of marked players who
// pressed attack, jump or start this frame (0 for none).
void run_entry_screen();
// The set-up of step_sub_phase 0: layers, palettes and the panels' colours.
void set_up_entry_screen();

// The panel states 0-5, by the figure's address and the panel record's.
void run_entry_panel_setup(uint16_t figure, uint16_t panel);
void run_entry_panel_wait(uint16_t figure, uint16_t panel);
void run_entry_panel_start(uint16_t figure, uint16_t panel);
void run_entry_panel_opening(uint16_t figure, uint16_t panel);
void run_entry_panel_idle(uint16_t figure, uint16_t panel);
void run_entry_panel_idle_end(uint16_t figure, uint16_t panel);
