// Fuzz target of the assets pack reader. A small layout is put in so that
// small inputs reach every check. The first byte steers: bit 0 puts the
// right header (magic, format, layout hash) in front of the rest, so that
// mutations reach the region blocks; a first byte of 0xF0 or more also
// loads a pack that passes the checks, and every piece must then arrive
// unchanged. With bit 1 set too, the pack is also read from a file (the
// road that reads its data straight into the regions): the same text, or
// the same pieces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "tests/kit/test_folder.h"

namespace {

const AssetsLayoutPiece program[] = {{0x10, 5}, {0x100, 2}, {0x7FFFF, 1}};
const AssetsLayoutPiece sound[] = {{0x8000, 2}};
const AssetsLayoutPiece tiles[] = {{0x20, 4}};
const AssetsLayoutPiece sprites[] = {{0x3FFFFF, 1}};
const AssetsLayoutPiece samples[] = {{0x1000, 6}, {0x2000, 3}};
const AssetsLayoutPiece eeprom[] = {{0, 128}};
const AssetsLayout layout = {{{program, 3}, {sound, 1}, {tiles, 1}, {sprites, 1}, {samples, 2}, {eeprom, 1}}};

void put_u32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void check_loaded(const uint8_t* pack, const size_t* data_start)
{
    for (int r = 0; r < region_count; ++r) {
        size_t at = data_start[r];
        for (uint32_t i = 0; i < layout.regions[r].count; ++i) {
            const AssetsLayoutPiece& piece = layout.regions[r].pieces[i];
            const uint8_t* loaded = loaded_piece_bytes(r, i, &piece);
            if (!loaded || std::memcmp(loaded, pack + at, piece.length) != 0) std::abort();
            at += piece.length;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        set_assets_layout(&layout);
        return true;
    }();
    (void)ready;
    if (size == 0) {
        size_t starts[region_count];
        if (!check_assets_pack_bytes(nullptr, 0, starts)) std::abort();
        return 0;
    }
    const uint8_t mode = data[0];
    std::vector<uint8_t> pack;
    if (mode & 1) {
        pack.resize(assets_pack_header_size);
        std::memcpy(pack.data(), "QAPK", 4);
        put_u32(pack.data() + 4, assets_pack_format);
        put_u32(pack.data() + 8, assets_layout_hash());
    }
    pack.insert(pack.end(), data + 1, data + size);

    size_t starts[region_count];
    const char* error = check_assets_pack_bytes(pack.empty() ? nullptr : pack.data(), pack.size(), starts);
    if (error && !error[0]) std::abort();
    AssetsTarget target = assets_running_target();
    if ((mode & 2) && mode >= 0xF0) {
        // The run's own folder, removed at its end.
        static const struct Folder {
            std::filesystem::path path = make_test_folder("assets_pack_fuzz_");
            ~Folder()
            {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } folder;
        if (folder.path.empty()) std::abort();
        const std::string path = (folder.path / "fuzz.assets").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(pack.data(), 1, pack.size(), file) != pack.size() || std::fclose(file) != 0)
            std::abort();
        const std::string expected = error ? error : "";
        const std::string read = read_assets_pack(path.c_str(), &target);
        if (read != expected) std::abort();
        if (read.empty()) check_loaded(pack.data(), starts);
        std::filesystem::remove(path);
    }
    if (error || mode < 0xF0) return 0;
    if (load_assets_pack_bytes(pack.data(), pack.size(), &target)) std::abort();
    check_loaded(pack.data(), starts);
    return 0;
}
