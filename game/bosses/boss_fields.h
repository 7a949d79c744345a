// The bosses' own names for the bytes of their GameObject records that the
// object engine leaves to each type, shared by the routines every boss
// uses: the target and the directions toward it, the exit counter, the
// bank-0x1E bosses' state and timer word, and the hurt gauge.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace boss {

constexpr uint16_t target = 0x2B;           // word: the record the boss goes for
constexpr uint16_t direction = 0x2D;        // the move direction toward a point beside the target
constexpr uint16_t heading = 0x2E;          // the direction toward the target; 0x40..0xBF is left
constexpr uint16_t exit_counter = 0x2F;     // frames left of the blinking exit
constexpr uint16_t state_timer = 0x2E;      // word of the bank-0x1E bosses: their state, then their timer
constexpr uint16_t timer = 0x2F;            // the low byte of state_timer

// The fighters that walk at a player and choose their attacks (the stage 1
// wrestler, the stage 7 boss).
constexpr uint16_t hold_counter = 0x2A;     // frames the target is kept before a nearer one is taken
constexpr uint16_t vitality_mark = 0x2F;    // the vitality when the last quick reaction was chosen
constexpr uint16_t hurt_count = 0x30;       // hits taken in a row without a knock-down
constexpr uint16_t camera_wait = 0x57;      // 1 while the entrance waits for the camera

// The hurt gauge.
constexpr uint16_t gauge_pieces = 0x53;     // 5 at the start, 0 once beaten
constexpr uint16_t gauge_slot = 0x54;       // word: the PaletteEffectSlot of the colour program; 0 not started
constexpr uint16_t gauge_start_vitality = 0x56;

}  // namespace boss
