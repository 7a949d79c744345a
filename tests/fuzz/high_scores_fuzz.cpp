// The high-score file's reader as outside input: the input is the file's
// bytes. A table the reader takes must be one the game could have made
// (four BCD digits in every score, byte 5 below 4, best first) and must
// give the same file again; it then goes into RAM and both ranking pages
// draw it on the attract bench without a stop. A refused file changes
// nothing.
//
// Most inputs would fail the checksum at once, so for 92 bytes whose last
// byte is odd the checksum is set right before the check: the checks behind
// it are reached too.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "edition/high_scores.h"
#include "game/core/attract.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/fnv.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/fake_program.h"

namespace {

bool prepare()
{
    attract_bench_reset();
    board.bus_write_hook = nullptr;   // no record of the writes: they would pile up
    ram_byte(ram::rom_bank_shadow) = 0x11;
    set_rom_bank(0x11);
    return true;
}

bool game_could_make(const uint8_t* table)
{
    uint16_t previous = 0xFFFF;
    for (size_t i = 0; i < high_scores_entry_count; ++i) {
        const uint8_t* e = table + high_scores_entry_size * i;
        for (int k = 3; k <= 4; ++k)
            if ((e[k] >> 4) > 9 || (e[k] & 0x0F) > 9) return false;
        if (e[5] >= 4) return false;
        const uint16_t score = static_cast<uint16_t>(e[3] << 8 | e[4]);
        if (score > previous) return false;
        previous = score;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = prepare();
    if (!ready) std::abort();
    static uint8_t file[high_scores_file_size + 64];
    if (size > sizeof file) return 0;
    if (size) std::memcpy(file, data, size);
    if (size == high_scores_file_size && (data[size - 1] & 1)) {
        const uint32_t sum = fnv32_add(fnv32_basis, file + 4, 84);
        for (int i = 0; i < 4; ++i) file[88 + i] = static_cast<uint8_t>(sum >> (8 * i));
    }

    high_scores = HighScores{};
    uint8_t before[high_scores_table_size];
    std::memset(before, 0xA5, sizeof before);
    std::memcpy(high_scores.kept, before, sizeof before);
    if (!take_high_scores_image(file, size)) {
        if (high_scores.file_valid || std::memcmp(high_scores.kept, before, sizeof before) != 0) std::abort();
        return 0;
    }
    if (size != high_scores_file_size || !high_scores.file_valid || !game_could_make(high_scores.kept)) std::abort();
    uint8_t again[high_scores_file_size];
    build_high_scores_image(high_scores.kept, again);
    if (std::memcmp(again, file, sizeof again) != 0) std::abort();

    put_high_scores_in_ram(high_scores.kept);
    const int code = exit_code_of([] {
        draw_ranking_rows(ram::top_scores, 0x0100);
        draw_ranking_rows(static_cast<uint16_t>(ram::top_scores + 5 * high_scores_entry_size), 0x0600);
    });
    if (code != -1) std::abort();
    return 0;
}
