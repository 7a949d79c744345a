// The built-in assets layout.
//
// This build's layout is the coarse one: the program region as its 64 banks
// of 8 KiB, the sound region as its fixed part and its 16 KiB banks, and the
// four graphics, sample and EEPROM regions whole. With it every byte of the
// ROM set reaches the regions, so reads of program code as data are not
// caught. A layout of the program's named data items only, generated from a
// complete assets folder, takes this table's place once such a folder has
// been made; the pack format and the layout hash follow whichever table is
// compiled in.
#include "runtime/assets/assets_layout.h"

#include <cstdio>

namespace {

constexpr uint32_t program_bank_size = 0x2000;
constexpr uint32_t program_bank_count = program_region_size / program_bank_size;   // 64
constexpr uint32_t sound_fixed_size = 0x8000;
constexpr uint32_t sound_banks_start = 0x10000;
constexpr uint32_t sound_bank_size = 0x4000;
constexpr uint32_t sound_bank_count = (sound_region_size - sound_banks_start) / sound_bank_size;   // 6

struct ProgramPieces {
    AssetsLayoutPiece items[program_bank_count];
};

constexpr ProgramPieces make_program_pieces()
{
    ProgramPieces pieces = {};
    for (uint32_t b = 0; b < program_bank_count; ++b) pieces.items[b] = {b * program_bank_size, program_bank_size};
    return pieces;
}

struct SoundPieces {
    AssetsLayoutPiece items[1 + sound_bank_count];
};

constexpr SoundPieces make_sound_pieces()
{
    SoundPieces pieces = {};
    pieces.items[0] = {0, sound_fixed_size};
    for (uint32_t b = 0; b < sound_bank_count; ++b)
        pieces.items[1 + b] = {sound_banks_start + b * sound_bank_size, sound_bank_size};
    return pieces;
}

constexpr ProgramPieces program_layout_pieces = make_program_pieces();
constexpr SoundPieces sound_layout_pieces = make_sound_pieces();
constexpr AssetsLayoutPiece tiles_layout_pieces[] = {{0, tiles_region_size}};
constexpr AssetsLayoutPiece sprites_layout_pieces[] = {{0, sprites_region_size}};
constexpr AssetsLayoutPiece samples_layout_pieces[] = {{0, samples_region_size}};
constexpr AssetsLayoutPiece eeprom_layout_pieces[] = {{0, eeprom_region_size}};

static_assert(sound_banks_start + sound_bank_count * sound_bank_size == sound_region_size);

}  // namespace

const AssetsLayout builtin_assets_layout = {{
    {program_layout_pieces.items, program_bank_count},
    {sound_layout_pieces.items, 1 + sound_bank_count},
    {tiles_layout_pieces, 1},
    {sprites_layout_pieces, 1},
    {samples_layout_pieces, 1},
    {eeprom_layout_pieces, 1},
}};

const AssetsLayout* assets_layout = &builtin_assets_layout;

void set_assets_layout(const AssetsLayout* layout)
{
    assets_layout = layout ? layout : &builtin_assets_layout;
}

const char* check_assets_layout(const AssetsLayout* layout)
{
    static char message[160];
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& entry = layout->regions[region];
        const uint32_t size = assets_region_size(region);
        uint64_t end = 0;
        for (uint32_t i = 0; i < entry.count; ++i) {
            const AssetsLayoutPiece& piece = entry.pieces[i];
            if (piece.offset > size || size - piece.offset < piece.length) {
                std::snprintf(message, sizeof message, "the layout's %s piece %u is past the region's end (%X)",
                              assets_region_name(region), i, piece.offset);
                return message;
            }
            if (i > 0 && piece.offset < end) {
                std::snprintf(message, sizeof message, "the layout's %s pieces are out of order or overlap at %X",
                              assets_region_name(region), piece.offset);
                return message;
            }
            end = uint64_t(piece.offset) + piece.length;
        }
    }
    return nullptr;
}
