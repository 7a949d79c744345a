// Fuzz target: the PNG reader of palette-index pictures, then the tile and
// sprite cell encoders over whatever picture it gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/assets/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Picture picture{0, 0, nullptr};
    // A small pixel limit keeps each input quick; the limit itself is checked
    // before anything is allocated.
    const char* failure = png_decode_indexed(data, size, &picture, 1u << 16);
    if (failure) {
        if (picture.pixels) std::abort();
        return 0;
    }
    uint8_t cell[128];
    if (picture.width >= 8 && picture.height >= 8) tile_cell_bytes(&picture, picture.width - 8, picture.height - 8, cell);
    if (picture.width >= 16 && picture.height >= 16)
        sprite_cell_bytes(&picture, picture.width - 16, picture.height - 16, cell);
    picture_free(&picture);
    return 0;
}
