// The arcade program's live inputs as the board's input ports see them:
// the four players' bytes, the coins, the service switch, and the
// controllers' quit chord. No SDL here: keys and controllers come as the
// records of the shared controls.
#pragma once

#include <cstdint>

#include "runtime/host/controls.h"

// Coin 1-4: the digit keys 5 to 8 of the main keyboard row (SDL's
// scancodes); the service switch: F2.
constexpr int32_t coin_key_scancodes[control_player_count] = {34, 35, 36, 37};
constexpr int32_t service_key_scancode = 59;
constexpr int pad_button_start = 6;
// Frames the quit chord (Back and Start on one controller) is held to quit.
constexpr int32_t quit_chord_frames_to_quit = 118;

struct ArcadePorts {
    uint8_t player_ports[control_player_count];   // 0x1F90-0x1F93, active low, bit 6 always 1
    uint8_t coin_port;                            // 0x1F80, bits 0-3 coins, active low, bits 4-7 1
    uint8_t service_on;                           // the service switch (test_port bit 0 cleared)
    uint8_t quit_chord;                           // some controller holds Back and Start
};

// The ports from the keyboard (keys[scancode], key_count entries) and the
// controllers of the four slots.
void arcade_ports_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                       bool service_held, ArcadePorts* out);
// Into the board's ports: the players, the coins and test_port's bit 0
// (its other bits left alone).
void write_arcade_ports(const ArcadePorts& ports);

// Consecutive frames of the quit chord.
extern int32_t quit_chord_frames;
// Counts one frame with or without the chord; true on the frame it has
// been held for quit_chord_frames_to_quit frames.
bool quit_chord_step(bool chord);
