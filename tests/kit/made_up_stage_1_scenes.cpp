#include "tests/kit/made_up_stage_1_scenes.h"

#include <string>

namespace {

constexpr uint8_t program_bank = 0x2E;

uint16_t colour_word(int red, int green, int blue)
{
    return static_cast<uint16_t>((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}

// Programs 120-124: their index words at bank 0x2E 0x6000 + 2 n, past the
// 64 that every other program number uses; each program writes its one
// colour every frame (one colour a step, a step every frame) and loops.
void add_gauge_programs(std::vector<DataRecord>& records)
{
    struct Colour {
        int red, green, blue;
    };
    const Colour colours[5] = {{31, 31, 0}, {31, 0, 0}, {31, 16, 0}, {0, 31, 0}, {0, 0, 31}};
    DataRecord index{"gauge_program_index", at_banked(program_bank, static_cast<uint16_t>(0x6000 + 2 * made_up_gauge::program(0))),
                     {}};
    for (int n = 0; n < 5; ++n) {
        const std::string name = "gauge_program_" + std::to_string(n);
        index.pieces.push_back(pointer_to(name));
        const Colour& c = colours[n];
        records.push_back({name, at_banked(program_bank, static_cast<uint16_t>(0x7E00 + 0x10 * n)),
                           {bytes_piece({0, 0, 0, 0}), words_piece({made_up_gauge::ring_address, colour_word(c.red, c.green, c.blue)}),
                            bytes_piece({0x82, 0xFF}), pointer_to(name)}});
    }
    records.push_back(index);
}

}  // namespace

void add_made_up_stage_1_scenes(std::vector<DataRecord>& records)
{
    add_gauge_programs(records);
}
