/*
 * Builds five small looping palette programs, one a gauge colour, and the index words that lead to
 * them; the records refer to each other by name.
 */
#include "tests/kit/made_up_stage_1_scenes.h"

#include <string>

namespace {

constexpr uint8_t program_bank = 0x2E;

uint16_t colour_word(int red, int green, int blue)
{
    // Red sits in the low five bits, then green, then blue: orange (31, 16, 0) gives 0x021F. The
    // masks keep an oversized channel from spilling into its neighbour, so 32 wraps to 0.
    return static_cast<uint16_t>((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}

// Programs 120-124: their index words at bank 0x2E 0x6000 + 2 n, past the
// 64 that every other program number uses.
void add_gauge_programs(std::vector<DataRecord>& records)
{
    // Same order as made_up_gauge::shown_colour, so change both together.
    const GaugeColour colours[5] = {{31, 31, 0}, {31, 0, 0}, {31, 16, 0}, {0, 31, 0}, {0, 0, 31}};
    add_gauge_colour_programs(records, "gauge_program", made_up_gauge::program(0), made_up_gauge::ring_address, colours,
                              at_banked(program_bank, 0x7E00));
}

}  // namespace

void add_gauge_colour_programs(std::vector<DataRecord>& records, const std::string& prefix, uint16_t first_program,
                               uint16_t ring_address, const GaugeColour (&colours)[5], DataPlace programs_at)
{
    // Program 120's word lands at 0x60F0, the other four right after it.
    DataRecord index{prefix + "_index", at_banked(program_bank, static_cast<uint16_t>(0x6000 + 2 * first_program)), {}};
    for (int n = 0; n < 5; ++n) {
        const std::string name = prefix + "_" + std::to_string(n);
        index.pieces.push_back(pointer_to(name));
        const GaugeColour& c = colours[n];
        // The closing pointer names the program itself, which makes the loop; its 12 bytes fit the
        // 0x10 spacing.
        records.push_back({name, place_after(programs_at, 0x10 * n),
                           {bytes_piece({0, 0, 0, 0}), words_piece({ring_address, colour_word(c.red, c.green, c.blue)}),
                            bytes_piece({0x82, 0xFF}), pointer_to(name)}});
    }
    records.push_back(index);
}

void add_made_up_stage_1_scenes(std::vector<DataRecord>& records)
{
    add_gauge_programs(records);
}
