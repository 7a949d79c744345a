/*
 * Feeds zero bytes through the loader's own sequence for the running target: clear the regions,
 * put each piece of the layout, then finish. The first step that fails ends the load and its error
 * text is returned.
 */
#include "runtime/assets/blank_assets.h"

#include <vector>

#include "runtime/assets/assets_layout.h"
#include "runtime/board/assets_regions.h"

const char* load_blank_assets()
{
    AssetsTarget target = assets_running_target();
    if (const char* error = assets_clear_regions(&target)) return error;
    std::vector<uint8_t> zeros;
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const AssetsLayoutPiece& piece = pieces.pieces[i];
            // One buffer serves all the pieces: it only grows, and resize fills new bytes with
            // zero.
            if (zeros.size() < piece.length) zeros.resize(piece.length);
            if (!assets_put_piece(&target, region, piece.offset, zeros.data(), piece.length))
                return assets_error_text();
        }
    }
    return assets_finish();
}
