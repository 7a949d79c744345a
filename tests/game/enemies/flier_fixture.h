// Stand-in bank-0x18 data for the kind 0xC7 flier: its tables (bob_down[i]
// = 1 + i, bob_up[i] = 0x40 + i, shakes 1-4, waits 5-8), the two velocity
// tables (state 2: x 0x0100 + sector, y 0x0200 + sector; other states x
// 0x0300 + sector, y 0x0400 + sector), its set-up with hit box 0x7D00 and
// the shot's spawn record (list-1 type 0x5F); and the bank-0x18 bench's
// player at (200, 120).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/enemies/bank_18_fixture.h"

namespace flier_fixture {

using namespace bank_18_fixture;

constexpr uint16_t setup = 0x7DC2;
constexpr uint16_t setup_box = 0x7D00;
constexpr uint16_t shot_spawn = 0x6FAE;
constexpr uint8_t shot_type = 0x5F;
constexpr uint8_t vitality = 3;

inline uint8_t bob_down_entry(int i) { return static_cast<uint8_t>(1 + i); }
inline uint8_t bob_up_entry(int i) { return static_cast<uint8_t>(0x40 + i); }
constexpr uint8_t shakes[4] = {1, 2, 3, 4};
constexpr uint8_t waits[4] = {5, 6, 7, 8};

inline void place_flier_data()
{
    // Variants 0-3: sweep way, start sector, sweep rate, start x.
    place_banked(bank, 0x7DA1, {0x00, 0xFF, 0x00, 0xFF});
    place_banked(bank, 0x7DA8, {0x00, 0x08, 0x04, 0x0C});
    place_banked(bank, 0x7DAF, {0x10, 0x20, 0x30, 0x40});
    place_banked(bank, 0x7DB6, {0x00, 0x80, 0x00, 0xA0, 0x00, 0xC0, 0x00, 0xE0});
    place_banked(bank, setup, {0x47, 0x81, static_cast<uint8_t>(setup_box >> 8), static_cast<uint8_t>(setup_box), vitality, 4});
    place_banked(bank, setup_box, {1, 0, 16, 16, 16, 0, 0, 0});
    place_banked(bank, 0x7DD8, {shakes[0], shakes[1], shakes[2], shakes[3]});
    std::vector<uint8_t> up, down, sweep_velocities, other_velocities;
    for (int i = 0; i < 32; ++i) {
        up.push_back(bob_up_entry(i));
        down.push_back(bob_down_entry(i));
    }
    for (uint8_t s = 0; s < 16; ++s) {
        for (uint8_t b : {uint8_t{0x01}, s, uint8_t{0x02}, s}) sweep_velocities.push_back(b);
        for (uint8_t b : {uint8_t{0x03}, s, uint8_t{0x04}, s}) other_velocities.push_back(b);
    }
    place_banked_bytes(bank, 0x7DDC, up);
    place_banked_bytes(bank, 0x7DFC, down);
    place_banked(bank, 0x7E1C, {waits[0], waits[1], waits[2], waits[3]});
    place_banked_bytes(bank, 0x7E20, sweep_velocities);
    place_banked_bytes(bank, 0x7E60, other_velocities);
    // The shot: 8 pixels ahead, 0 in y, 0 up; list 1, variant 0.
    place_banked(bank, shot_spawn, {0x00, 0x08, 0x00, 0x00, 0x00, 1, 0x00, shot_type});
}

}  // namespace flier_fixture
