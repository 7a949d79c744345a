#include "tests/kit/made_up_game.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/assets/romset.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/program_image.h"
#include "tests/kit/stand_in_romset.h"

namespace {

constexpr uint16_t top_scores_rom = 0xE380;

// The ranking table the reset copies: ten 8-byte records, the initials
// (characters from 0x30 on), the BCD score word, the character number, two
// free bytes. The scores fall from 100000 in steps of 10000 (the word holds
// the score / 10 in BCD: 0x1000 ... 0x0100).
DataRecord ranking_table()
{
    DataRecord record{"ranking_table", at_fixed(top_scores_rom), {}};
    static const char* initials[10] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU", "VWX", "YZA", "BCD"};
    for (int i = 0; i < 10; ++i) {
        const uint16_t bcd = static_cast<uint16_t>((10 - i) / 10 << 12 | (10 - i) % 10 << 8);
        record.pieces.push_back(text_piece(initials[i]));
        record.pieces.push_back(word_piece(bcd));
        record.pieces.push_back(bytes_piece({static_cast<uint8_t>(i % 4), 0, 0}));
    }
    return record;
}

// The EEPROM: bytes 0-103 are free (the CRC steering and the sum's make-up
// byte go there), the factory settings in 104-125, the sum after them.
DataRecord eeprom_settings()
{
    return {"eeprom_settings", at_region(region_eeprom, 104), {bytes_piece(boot_data::factory_settings)}};
}

// Free room for the made-up game's own lists: fixed-ROM code space, which
// no data read reaches in the translated program.
constexpr uint16_t free_fixed = 0xC000;

// Scene tile banks: every map set's list of variants names the same 16
// records, each the tile bank registers' values after the reset.
void add_scene_banks(std::vector<DataRecord>& records)
{
    DataRecord variants{"tile_bank_variants", at_fixed(free_fixed), {}};
    for (int v = 0; v < 16; ++v) variants.pieces.push_back(bytes_piece({0x10, 0x32}));
    records.push_back(variants);
    DataRecord modes{"layer_modes", at_table("layer_modes"), {}};
    for (int set = 0; set < 48; ++set) modes.pieces.push_back(pointer_to("tile_bank_variants"));
    records.push_back(modes);
}

std::vector<DataRecord> make_records()
{
    std::vector<DataRecord> records;
    // The data the reset and the HUD read, shared with the bench; the
    // ranking table is the made-up game's own.
    for (const ProgramBytes& piece : boot_program_data())
        if (piece.offset != fixed_rom_offset(top_scores_rom))
            records.push_back({"", at_region(region_program, piece.offset), {bytes_piece(piece.bytes)}});
    records.push_back(ranking_table());
    records.push_back(eeprom_settings());
    add_scene_banks(records);
    return records;
}

struct MadeUpSet {
    DataImage image;
    std::vector<DataBytes> files;
    DataBytes pack;
};

const MadeUpSet& made_up_set()
{
    static MadeUpSet set;
    static bool made = false;
    if (!made) {
        if (const char* error = lay_out_records(made_up_game_records(), &set.image)) {
            std::fprintf(stderr, "The made-up game cannot be laid out: %s\n", error);
            std::abort();
        }
        set.files = rom_files_of_image(&set.image);
        const char* error = nullptr;
        set.pack = assets_pack_of_image(set.image, &error);
        if (set.pack.empty()) {
            std::fprintf(stderr, "The made-up game's pack cannot be made: %s\n", error);
            std::abort();
        }
        made = true;
    }
    return set;
}

}  // namespace

const std::vector<DataRecord>& made_up_game_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataImage& made_up_game_image()
{
    return made_up_set().image;
}

const DataBytes& made_up_rom_file(int row)
{
    if (row < 0 || row >= romset_row_count) std::abort();
    return made_up_set().files[size_t(row)];
}

const DataBytes& made_up_assets_pack()
{
    return made_up_set().pack;
}

const DataBytes& made_up_eeprom_settings()
{
    return boot_data::factory_settings;
}

const char* write_made_up_rom_set(const std::string& folder)
{
    for (int row = 0; row < romset_row_count; ++row)
        if (!write_whole_file(folder + "/" + stand_in_rom_name(row), made_up_rom_file(row)))
            return "a file of the made-up ROM set cannot be written";
    return nullptr;
}

const char* write_made_up_assets_pack(const std::string& path)
{
    return write_whole_file(path, made_up_assets_pack()) ? nullptr : "the made-up assets pack cannot be written";
}
