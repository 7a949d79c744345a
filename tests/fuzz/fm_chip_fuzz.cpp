// The FM chip's state as outside input (its bytes inside a saved sound board
// block), then a stream of register writes, status reads, timer expiries and
// samples driven by the rest of the input: the chip must read nothing out of
// range and keep its outputs within 16 bits whatever its state holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sound/fm_chip.h"

namespace {

void fuzz_set_timer(void*, int timer, int32_t cycles) {
    if ((timer != fm_timer_a && timer != fm_timer_b) || cycles < -1) std::abort();
}

void fuzz_set_busy_end(void*, int32_t cycles) {
    if (cycles != 64) std::abort();
}

bool fuzz_busy_test(void*) {
    return false;
}

void generate_checked(FmChip* chip, int count) {
    for (int i = 0; i < count; ++i) {
        int32_t out[2];
        fm_generate(chip, out);
        if (out[0] < -32768 || out[0] > 32767 || out[1] < -32768 || out[1] > 32767) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<FmChip> chip = std::make_unique<FmChip>();
    FmHostSide host{};
    host.set_timer = fuzz_set_timer;
    host.set_busy_end = fuzz_set_busy_end;
    host.busy_test = fuzz_busy_test;

    std::memset(chip.get(), 0, sizeof(FmChip));
    chip->host = host;
    fm_reset(chip.get());
    if (size == 0) {
        generate_checked(chip.get(), 8);
        return 0;
    }

    // First byte odd: the chip's state follows (as much of it as the input
    // holds, over a freshly reset chip), as a saved state would bring it.
    size_t pos = 1;
    if (data[0] & 1) {
        size_t state_bytes = size - pos < sizeof(FmChip) ? size - pos : sizeof(FmChip);
        std::memcpy(chip.get(), data + pos, state_bytes);
        pos += state_bytes;
        fm_restore_references(chip.get(), &host);
    }

    // Then commands of three bytes: action, a, b.
    while (pos + 3 <= size) {
        uint8_t action = data[pos], a = data[pos + 1], b = data[pos + 2];
        pos += 3;
        switch (action & 7) {
        case 0:
        case 1:
        case 2:
            fm_write(chip.get(), 0, a);
            fm_write(chip.get(), 1, b);
            break;
        case 3:
            fm_write(chip.get(), b & 1, a);
            break;
        case 4:
            if (fm_read_status(chip.get(), 0) != 0xFF || (fm_read_status(chip.get(), 1) & 0x80)) std::abort();
            break;
        case 5:
            fm_timer_expired(chip.get(), a & 1);
            break;
        default:
            generate_checked(chip.get(), 1 + (a & 63) + 64 * (b & 1));
            break;
        }
    }
    generate_checked(chip.get(), 16);
    return 0;
}
