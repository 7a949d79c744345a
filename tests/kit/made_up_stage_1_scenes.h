// The made-up game's stage 1 beyond its play: the colours of the boss's
// gauge, one palette program for each count of gauge pieces, each holding
// the boss's ring (pen 9 of sprite palette block 3) in a colour of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the records to the made-up game's.
void add_made_up_stage_1_scenes(std::vector<DataRecord>& records);

// A boss's gauge colours: five palette programs, first_program + n (their
// index words in bank 0x2E), program n at `programs_at` + 0x10 n, each of
// which writes colour n (5-bit red, green, blue) at the palette address
// `ring_address` every frame and loops. Records are named from `prefix`.
struct GaugeColour {
    int red, green, blue;
};
void add_gauge_colour_programs(std::vector<DataRecord>& records, const std::string& prefix, uint16_t first_program,
                               uint16_t ring_address, const GaugeColour (&colours)[5], DataPlace programs_at);

namespace made_up_gauge {
// The palette program of gauge row 0's word n (0: the whole gauge and the
// beaten boss; 1-4: n pieces left).
constexpr uint16_t program(int n) { return static_cast<uint16_t>(120 + n); }
// The colour it writes, as a dump shows it (a 5-bit channel v is
// (v << 3) | (v >> 2)): word 0 yellow (31, 31, 0), 1 red (31, 0, 0), 2
// orange (31, 16, 0), 3 green (0, 31, 0), 4 blue (0, 0, 31).
constexpr uint32_t shown_colour(int n)
{
    constexpr uint32_t colours[5] = {0xFFFF00, 0xFF0000, 0xFF8400, 0x00FF00, 0x0000FF};
    return colours[n < 0 || n > 4 ? 0 : n];
}
// The palette address of the boss's ring: block 3, pen 9.
constexpr uint16_t ring_address = 3 * 32 + 2 * 9;
}  // namespace made_up_gauge
