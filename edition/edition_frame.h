// What the host asks of the edition at start-up, in every host frame and
// at the run's end: the WIDE kind and picture width, the per-frame WIDE and
// high-score steps, fast-forward and volume, the overlay, the CONTROLS
// page's prompts and captures, pause, saved states, quitting and the
// pending writes of the run's end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "edition/state_file.h"

struct HostFrame;
struct StateSerializer;

// The picture width of the WIDE kind in force: 320, 398, 496 or 358.
int picture_width();
// The WIDE kind in force, 0 to 3 (auto resolved).
int wide_kind();
// The kind WIDE auto stands for (1 to 3, anything else 0).
void set_wide_auto_kind(int kind);

bool fast_forward_now();
// 0 while fast-forwarding, else the volume setting.
int32_t frame_volume();

// The CONTROLS page.
bool take_controls_defaults();
int controls_player();
int controls_capture_index();
void reset_controls_capture();
// The place of a control row's prompt icons (row 0 to 6); false unless the
// page shows in its normal phase without a capture.
bool controls_prompt_place(int row, int* x, int* y);

// Inputs.
bool start_press_pauses(int controller);
void add_menu_presses(int32_t presses);
// The four PlayerInputBits bytes and the start-press byte (bit n: player n).
void apply_player_inputs(const uint8_t bits[4], uint8_t start_presses);

// Per-frame steps.
void wide_frame();
void sync_high_scores();
// The run's end (the settings are written between the two): the OPTIONS
// page's changes not yet taken go into the settings; the high-score
// table's change still pending is written.
void take_pending_options();
void write_high_scores_at_end();
// Nonzero, with a description in the text, when something is amiss.
int wide_check_sides(char* text, size_t size);
int wide_check_sight(char* text, size_t size);
void draw_edition_overlay(HostFrame* frame);

// Pause, the edition's state sections and quitting (saving and loading
// states: state_file.h).
bool can_pause();
void pause_menu();
// The edition's own sections of the host's part of a state file.
void write_console_state_sections(StateSerializer* serializer);
bool quit_requested();
