// Fuzz target of the ROM set's zip scan, over the set's own table and over
// a table of small made-up files (so that matching members are within
// reach): a filled slot must always hold bytes of its row's CRC-32.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"

namespace {

struct SmallRows {
    RomSetRow rows[4];
};

// "Q", "quorbles" twice (two slots of one CRC and size), and 64 bytes i * 3.
SmallRows make_small_rows()
{
    uint8_t pattern[64];
    for (int i = 0; i < 64; ++i) pattern[i] = static_cast<uint8_t>(i * 3);
    const uint32_t q = crc32(reinterpret_cast<const uint8_t*>("Q"), 1);
    const uint32_t word = crc32(reinterpret_cast<const uint8_t*>("quorbles"), 8);
    return {{{"one", q, 1}, {"word", word, 8}, {"word again", word, 8}, {"pattern", crc32(pattern, 64), 64}}};
}

void scan(const uint8_t* data, size_t size, const RomSetRow* rows, int count)
{
    uint8_t* slots[romset_row_count] = {};
    romset_scan_zip(data, size, rows, count, slots);
    for (int i = 0; i < count; ++i) {
        if (slots[i] && crc32(slots[i], rows[i].size) != rows[i].crc) std::abort();
        std::free(slots[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const SmallRows small = make_small_rows();
    scan(data, size, small.rows, 4);
    scan(data, size, romset_rows, romset_row_count);
    return 0;
}
