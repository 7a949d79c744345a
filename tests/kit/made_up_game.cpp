#include "tests/kit/made_up_game.h"

#include <cstdio>
#include <cstdlib>

#include "game/core/ram_map.h"
#include "game/objects/game_object.h"
#include "game/objects/player_status.h"
#include "runtime/assets/romset.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/made_up_bonus.h"
#include "tests/kit/made_up_bonus_2.h"
#include "tests/kit/made_up_name_entry.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_sound.h"
#include "tests/kit/made_up_stage.h"
#include "tests/kit/made_up_stage_1_scenes.h"
#include "tests/kit/made_up_stage_2.h"
#include "tests/kit/made_up_goons.h"
#include "tests/kit/made_up_stage_3.h"
#include "tests/kit/made_up_stage_4.h"
#include "tests/kit/made_up_stage_5.h"
#include "tests/kit/made_up_stage_6.h"
#include "tests/kit/made_up_stage_7.h"
#include "tests/kit/made_up_stage_8.h"
#include "tests/kit/made_up_team.h"
#include "tests/kit/made_up_test_mode.h"
#include "tests/kit/made_up_wide_scene.h"
#include "tests/kit/program_image.h"
#include "tests/kit/stand_in_romset.h"

namespace {

// The stages whose data lies in files of their own, with their entries of
// the shared tables: a kind's animation reference (bank << 8 | low byte, or
// -1), the record a `spawn_list_places` entry (by scene), a `story_scripts`
// entry (by number) or a `stage_slots` camera path (by slot) names, or
// nullptr where the entry is not the stage's.
struct OwnStage {
    int (*animations)(int at);
    const char* (*spawn_place)(int scene);
    const char* (*script)(int number);
    const char* (*camera_path)(int slot);
};

const OwnStage own_stages[] = {
    {made_up_stage_2_animations,
     [](int scene) { return scene == made_up_stage_2::scene ? "stage_2_spawn_place" : nullptr; }, nullptr,
     [](int slot) { return slot == 1 ? "stage_2_camera_path" : nullptr; }},
    {[](int at) {
         const int low = made_up_stage_3_animations(at);
         return low < 0 ? -1 : made_up_stage_3::animation_bank << 8 | low;
     },
     made_up_stage_3_spawn_place, made_up_stage_3_script, made_up_stage_3_camera_path},
    {made_up_stage_4_animations, made_up_stage_4_spawn_place, made_up_stage_4_script, made_up_stage_4_camera_path},
    {[](int at) {
         const int low = made_up_stage_5_animations(at);
         return low < 0 ? -1 : made_up_stage_5::animation_bank << 8 | low;
     },
     made_up_stage_5_spawn_place, made_up_stage_5_script, made_up_stage_5_camera_path},
    {made_up_stage_6_animations, made_up_stage_6_spawn_place, made_up_stage_6_script, made_up_stage_6_camera_path},
    {made_up_stage_7_animations, made_up_stage_7_spawn_place, made_up_stage_7_script, made_up_stage_7_camera_path},
    {made_up_stage_8_animations, made_up_stage_8_spawn_place, made_up_stage_8_script, made_up_stage_8_camera_path},
    // The goons and fat goons that stages 3 and 5 place.
    {made_up_goon_animations, nullptr, nullptr, nullptr},
};

// The own stages' entry `at` of a shared table, or the fallback where no
// stage gives one. Two stages giving the same entry is a fault of the data
// that would leave one of them silently unplayable: it stops the program.
template <typename Entry, typename Value>
Value own_stage_entry(Entry OwnStage::*entry, int at, Value fallback, bool taken = false)
{
    Value found = fallback;
    for (const OwnStage& stage : own_stages) {
        if (!(stage.*entry)) continue;
        const Value value = (stage.*entry)(at);
        if (value == fallback) continue;
        if (taken || found != fallback) {
            std::fprintf(stderr, "made-up game: two stages give entry %d of one shared table\n", at);
            std::abort();
        }
        found = value;
    }
    return found;
}

constexpr uint16_t top_scores_rom = 0xE380;

// The ranking table the reset copies: ten 8-byte records, the initials
// (characters from 0x30 on), the BCD score word, the character number, two
// free bytes. The BCD score words fall from 1000 to 0100 in steps of 100.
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

// The EEPROM's settings bytes 104-125: the boot data's factory list with
// difficulty 1 (byte 108) and lives byte 1 (109, two lives), demo sound on
// and the screen normal: the values the edition's option mirror writes
// into bytes 0x6C-0x6F for its default settings, so that quorbles leaves
// the EEPROM as it found it and both programs start from the same board.
const DataBytes& eeprom_settings_bytes()
{
    static const DataBytes bytes = [] {
        DataBytes b = boot_data::factory_settings;
        b[108 - 104] = 1;
        b[109 - 104] = 1;
        b[110 - 104] = 1;
        b[111 - 104] = 0;
        return b;
    }();
    return bytes;
}

// The EEPROM: bytes 0-103 are free (the CRC steering and the sum's make-up
// byte go there), the settings in 104-125, the sum after them.
DataRecord eeprom_settings()
{
    return {"eeprom_settings", at_region(region_eeprom, 104), {bytes_piece(eeprom_settings_bytes())}};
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
    // 48 words: the table runs up to the tile pictures' table (0xEFB5).
    DataRecord modes{"layer_modes", at_table("layer_modes"), {}};
    for (int set = 0; set < 48; ++set) modes.pieces.push_back(pointer_to("tile_bank_variants"));
    records.push_back(modes);
}

// The layer maps: one made-up map serves every map set and variant of both
// layers. Its one page, repeated across the whole width, holds 32 block
// rows of blank blocks (block 0, the blank tile 0x10) with a band of
// pattern blocks (block 1) in every fourth row; every block has a flat
// floor (floor kind 0, all floor bytes 0).
void add_layer_maps(std::vector<DataRecord>& records)
{
    constexpr uint8_t map_bank = 0x20;
    // The descriptors name the layers' scroll records in RAM; the map y
    // offset words are the two records' last words, which stay 0.
    // Map sets with bit 7 (the stages' scenes) take the marked map of
    // made_up_wide_scene.cpp.
    records.push_back({"layer_a", at_table("layers"),
                       {words_piece({0x2800, 0x48BE, 0x48C5}), pointer_to("page_scenes"), word_piece(0),
                        words_piece({0x48C3, 0x48CA, 0x48CC}), pointer_to("wide_page_scenes")}});
    records.push_back({"layer_b", at_fixed(0xECB3),
                       {words_piece({0x3000, 0x48CE, 0x48D5}), pointer_to("page_scenes"), word_piece(0),
                        words_piece({0x48D3, 0x48DA, 0x48DC}), pointer_to("wide_page_scenes")}});
    records.push_back({"layer_maps", at_table("layer_maps"), {pointer_to("layer_a"), pointer_to("layer_b")}});
    // Per map set (0-127) the list of scene records by variant.
    records.push_back(repeated_record("page_scenes", at_fixed(free_fixed + 0x40), 128, {pointer_to("scene_records")}));
    records.push_back(repeated_record("scene_records", at_fixed(free_fixed + 0x140), 16,
                               {pointer_to("page_list"), bytes_piece({map_bank, 0})}));
    // Page -1 (x from 0xFF00, the parked scroll) to page 15.
    records.push_back(repeated_record("page_list_before", at_fixed(free_fixed + 0x180), 1, {pointer_to("map_page")}));
    records.push_back(repeated_record("page_list", at_fixed(free_fixed + 0x182), 16, {pointer_to("map_page")}));
    // The block record lists of both layers, with and without bit 7 of
    // the map set, overlap in one run of words: every entry names the
    // same list.
    // (0xECC9 for layer A, 0xED29 with bit 7; 0xECE9 for layer B, 0xEDBB
    // with bit 7, each indexed by the map set's bits 0-6: up to 0xEEBA.)
    records.push_back(repeated_record("block_scenes", at_table("block_scenes_a"), (0xEEBB - 0xECC9) / 2,
                               {pointer_to("block_records")}));
    records.push_back(repeated_record("block_records", at_fixed(free_fixed + 0x1C0), 16,
                               {pointer_to("map_blocks"), bytes_piece({map_bank, 0})}));
    DataRecord page{"map_page", at_fixed(free_fixed + 0x200), {}};
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 8; ++column) page.pieces.push_back(word_piece(row % 4 == 3 ? 1 : 0));
    records.push_back(page);
    DataRecord blocks{"map_blocks", at_fixed(free_fixed + 0x400), {bytes_piece({0x00, 0x00}), bytes_piece(DataBytes(16, 0x10))}};
    DataBytes pattern;
    for (uint8_t cell = 0; cell < 16; ++cell) pattern.push_back(static_cast<uint8_t>(0x11 + cell));
    blocks.pieces.push_back(bytes_piece({0x00, 0x00}));
    blocks.pieces.push_back(bytes_piece(pattern));
    records.push_back(blocks);
    records.push_back({"flat_floor", at_table("block_tile_flags"), {bytes_piece(DataBytes(16, 0))}});
}

// One short animation shared by every kind but the played stage's: each
// kind's reference names the same animation table in bank 0x21, whose every
// animation is a list of one frame of one sprite piece (sprite code 1),
// held 8 frames, then a loop back to it.
void add_shared_animation(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x21;
    // The references of kinds 0x00-0x7F (from 0xE591) and 0x80-0xFF (from
    // 0xE5BB) overlap; the run stops where the demo table starts (0xE6A1).
    // The kinds of the played stage (the players, the goons, the boss and
    // the food) animate with cues from bank 0x22 (below).
    DataRecord kinds{"kind_animations", at_fixed(0xE591), {}};
    for (int at = 0; at < (0xE6A1 - 0xE591) / 2; ++at) {
        // The played stage's kinds first, then the own stages' in order.
        const int played = made_up_played_animations(at);
        const int own = own_stage_entry(&OwnStage::animations, at, -1, played >= 0);
        kinds.pieces.push_back(played >= 0 ? bytes_piece({0x22, static_cast<uint8_t>(2 * played)})
                               : own >= 0  ? bytes_piece({static_cast<uint8_t>(own >> 8), static_cast<uint8_t>(own)})
                                           : bytes_piece({bank, 0x00}));
    }
    records.push_back(kinds);
    records.push_back({"animation_table_address", at_banked(bank, 0x6000), {pointer_to("animation_table")}});
    records.push_back(repeated_record("animation_table", at_banked(bank, 0x6002), 128, {pointer_to("animation_frames")}));
    // An object whose frame index was left past the loop's end mark by an
    // earlier animation meets more end marks that loop back to frame 0.
    DataRecord frames{"animation_frames", at_banked(bank, 0x6102), {bytes_piece({0x00, 8}), pointer_to("sprite_pieces")}};
    for (int end = 0; end < 14; ++end) {
        frames.pieces.push_back(bytes_piece({0x81, 0}));
        frames.pieces.push_back(pointer_to("animation_frames"));
    }
    records.push_back(frames);
    records.push_back({"sprite_pieces", at_banked(bank, 0x6140), {word_piece(0x0001), bytes_piece({0, 0, 0, 0})}});
}

uint16_t colour_word(int red, int green, int blue)
{
    return static_cast<uint16_t>((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}

// The palettes the reset loads from bank 0x2D: colours 0-14 (sprites and
// the rest), 32-34 (the fixed layer's text: near white), 64-66 (layer A:
// blues) and 80-82 (layer B: greens). Pen p of a block brightens with p.
void add_palettes(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x2D;
    struct Set {
        const char* name;
        uint16_t address;
        int blocks;
        int red, green, blue;   // the colour at pen 15
    } sets[] = {
        {"palettes_general", 0x71E0, 15, 31, 16, 8},
        {"palettes_text", 0x6F00, 3, 31, 31, 31},
        {"palettes_layer_a", 0x6000, 3, 6, 12, 31},
        {"palettes_layer_b", 0x6860, 3, 6, 31, 10},
    };
    for (const Set& set : sets) {
        DataRecord record{set.name, at_banked(bank, set.address), {}};
        for (int block = 0; block < set.blocks; ++block)
            for (int pen = 0; pen < 16; ++pen) {
                const int scale = pen == 0 ? 0 : 8 + pen;   // out of 23
                record.pieces.push_back(word_piece(colour_word(set.red * scale / 23 - block, set.green * scale / 23,
                                                               set.blue * scale / 23 + block)));
            }
        records.push_back(record);
    }
}

// Tile pictures for every tile code: a code whose low byte is 0, 1 (the
// erase tile) or 0x10 (the blank tile) is empty; every other code is a box
// of pen 1 + (low byte + high byte) % 15 whose inside spells the low byte's
// 8 bits, so that texts and map blocks show in frame dumps. The last 256
// codes are left free for the files' CRC steering bytes.
void add_tile_pictures(std::vector<DataRecord>& records)
{
    DataBytes tiles(tiles_region_size - 256 * 32, 0);
    for (uint32_t code = 0; code < tiles.size() / 32; ++code) {
        const uint32_t low = code & 0xFF;
        if (low <= 1 || low == 0x10) continue;
        const uint32_t pen = 1 + (low + (code >> 8)) % 15;
        for (uint32_t row = 1; row <= 6; ++row) {
            const uint8_t mask = row == 1 || row == 6 ? 0x7E : static_cast<uint8_t>(0x42 | ((low >> (2 * (row - 2))) & 3) << 3);
            for (uint32_t plane = 0; plane < 4; ++plane)
                tiles[32 * code + 4 * row + plane] = (pen >> plane) & 1 ? mask : 0;
        }
    }
    records.push_back({"tile_graphics", at_region(region_tiles, 0), {bytes_piece(tiles)}});
}

// Sprite pictures: code 1, the shared animation's, a 16 x 16 square of
// pen 5 with a ring of pen 9 and a transparent edge; codes 0x101-0x1FF, the
// sprite font's, a ring of pen 1 + low byte % 15 whose inside spells the
// low byte's 8 bits (code 0x100 is the font's blank).
void add_sprite_pictures(std::vector<DataRecord>& records)
{
    const auto put = [](DataBytes& picture, int row, int column, uint8_t pen) {
        // Four pens a 16-bit word stored low byte first, top nibble leftmost.
        const int in_word = column % 4;
        const size_t at = size_t(8 * row + 2 * (column / 4) + (in_word < 2 ? 1 : 0));
        picture[at] = static_cast<uint8_t>(picture[at] | pen << (in_word % 2 == 0 ? 4 : 0));
    };
    DataBytes square(128, 0);
    for (int row = 1; row < 15; ++row)
        for (int column = 1; column < 15; ++column)
            put(square, row, column, row == 1 || row == 14 || column == 1 || column == 14 ? 9 : 5);
    records.push_back({"sprite_graphics", at_region(region_sprites, 128), {bytes_piece(square)}});
    DataRecord font{"sprite_font_graphics", at_region(region_sprites, 0x100 * 128), {}};
    for (int low = 0; low < 256; ++low) {
        DataBytes glyph(128, 0);
        const uint8_t pen = static_cast<uint8_t>(1 + low % 15);
        for (int row = 2; row < 14 && low != 0; ++row)
            for (int column = 2; column < 14; ++column) {
                const bool ring = row == 2 || row == 13 || column == 2 || column == 13;
                const int bit = (row - 4) / 2 * 2 + (column - 4) / 4;   // 4 rows of 2 bits inside
                const bool inside = row >= 4 && row < 12 && column >= 4 && column < 12 && ((low >> bit) & 1);
                if (ring || inside) put(glyph, row, column, pen);
            }
        font.pieces.push_back(bytes_piece(glyph));
    }
    records.push_back(font);
}

// The ranking pages' sprite font (bank 0x11): character c (from 0x30) is
// sprite code 0x100 + c - 0x30, the blank character 0x40 code 0x100; the
// character icons: character number n draws entries 60 + 4 (n % 5) to
// + 3 of the same table (icon index 108 + 4 (n % 5)).
void add_sprite_font(std::vector<DataRecord>& records)
{
    records.push_back({"sprite_font_code_high", at_table("sprite_font_code_high"), {bytes_piece({0x01})}});
    DataRecord codes{"sprite_font_codes", at_table("sprite_font_codes"), {}};
    for (int c = 0; c < 81; ++c) codes.pieces.push_back(bytes_piece({static_cast<uint8_t>(c == 0x10 ? 0 : c)}));
    records.push_back(codes);
    DataRecord icons{"ranking_icons", at_banked(0x11, 0x76E6), {}};
    for (int n = 0; n < 18; ++n) icons.pieces.push_back(bytes_piece({static_cast<uint8_t>(108 + 4 * (n % 5))}));
    records.push_back(icons);
}

// The three demos: players 1, 1 and 2, and 1 to 4 in turn; the first
// plays stage 1 (game step 2) for 240 frames, the second bonus stage 1
// (step 3) for 240 frames, inside its intro, the third stage 2 (step 4)
// for 60 frames, its start, scene start and first frames. Every player's
// script (bank 0x2C) walks right for 60 frames, attacks, walks left,
// jumps, and stands.
void add_demos(std::vector<DataRecord>& records)
{
    records.push_back({"demos", at_table("demos"), {pointer_to("demo_0"), pointer_to("demo_1"), pointer_to("demo_2")}});
    const uint8_t masks[3] = {0x01, 0x03, 0x0F};
    const uint16_t lengths[3] = {240, 240, 60};
    const uint8_t steps[3] = {2, 3, 4};
    for (int d = 0; d < 3; ++d) {
        DataRecord demo{"demo_" + std::to_string(d), at_fixed(static_cast<uint16_t>(free_fixed + 0x480 + 12 * d)),
                        {bytes_piece({masks[d]}), word_piece(lengths[d]), bytes_piece({steps[d]})}};
        for (int n = 0; n < 4; ++n) demo.pieces.push_back(pointer_to("demo_script"));
        records.push_back(demo);
    }
    // Input bytes, active high: right 0x02, attack 0x10, left 0x01, jump 0x20.
    records.push_back({"demo_script", at_banked(0x2C, 0x6000),
                       {bytes_piece({0x02, 60, 0x10, 8, 0x00, 20, 0x01, 60, 0x20, 16, 0x00, 255, 0x00, 255})}});
}

// The palette effects' ROM data.
// - Request kinds 1-8 reach the handlers of the palette set (1), the
//   palette program (2; 8 restarts one in its slot), the backdrop colour
//   (3), the fades (4 darker, 5 brighter), the flash (6) and the clears (7);
//   kind 0 and kinds past 8 do nothing.
// - Every palette set (0x00-0x8F, and 0x80-0xFF from 0xE9CB + 0x120) loads
//   the reset's four blocks of palettes again.
// - Fade block i (0-14) is the 128 colours from palette address 0x100 i; clear
//   region k the 0x400 bytes from 0x400 k.
// - Every palette program cycles colour 1 of the backdrop's colour through
//   red, green and blue, 8 frames each, for ever.
void add_palette_effects(std::vector<DataRecord>& records)
{
    records.push_back({"palette_request_handlers", at_table("palette_request_handlers"),
                       {words_piece({0x0000, 0xBAEC, 0xBB1F, 0xBB71, 0xBB85, 0xBB85, 0xBBF6, 0xBC78, 0xBB12})}});
    DataRecord fades{"fade_blocks", at_fixed(0xE97F), {}};
    // Block 15, never selected, would lie on the first clear region.
    for (int block = 0; block < 15; ++block) {
        fades.pieces.push_back(bytes_piece({0x80}));
        fades.pieces.push_back(word_piece(static_cast<uint16_t>(0x100 * block)));
        fades.pieces.push_back(bytes_piece({0}));
    }
    records.push_back(fades);
    DataRecord clears{"clear_regions", at_fixed(0xE9BB), {}};
    for (int region = 0; region < 4; ++region) clears.pieces.push_back(words_piece({0x03FF, static_cast<uint16_t>(0x400 * region)}));
    records.push_back(clears);
    records.push_back(repeated_record("palette_sets", at_fixed(0xE9CB), 0x90 + 0x80, {pointer_to("palette_set_records")}));
    records.push_back({"palette_set_records", at_fixed(free_fixed + 0x440),
                       {words_piece({0x71E0, 0x0000}), bytes_piece({15}), words_piece({0x6F00, 0x0400}), bytes_piece({3}),
                        words_piece({0x6000, 0x0800}), bytes_piece({3}), words_piece({0x6860, 0x0A00}), bytes_piece({3})}});
    constexpr uint8_t program_bank = 0x2E;
    records.push_back(repeated_record("palette_programs", at_banked(program_bank, 0x6000), 64, {pointer_to("palette_program")}));
    records.push_back({"palette_program", at_banked(program_bank, 0x6100),
                       {bytes_piece({0, 0, 0, 8}), words_piece({0x0C02, colour_word(31, 0, 0), 0x0C02, colour_word(0, 31, 0),
                                                               0x0C02, colour_word(0, 0, 31)}),
                        bytes_piece({0x82, 0xFF}), pointer_to("palette_program")}});
}

// The zoom steps of sprite pieces (bank 0x1D): for zoom z from 16 up, the
// factor 64 / z in 8.8 (0x40, unzoomed, gives 0x0100).
void add_zoom_steps(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x1D;
    records.push_back({"zoom_steps_address", at_table("zoom_steps_address"), {pointer_to("zoom_steps")}});
    DataRecord steps{"zoom_steps", at_banked(bank, 0x602C), {}};
    for (int zoom = 16; zoom < 256; ++zoom) steps.pieces.push_back(word_piece(static_cast<uint16_t>(16384 / zoom)));
    records.push_back(steps);
}

// The title and profile pages' data in bank 0x20: 25 picture object
// records from 0x7066 (animation, x, y), the five characters' profile moves
// and eight profile texts (a name line and a second line for each page).
void add_title_pages(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x20;
    DataRecord pictures{"title_pictures", at_banked(bank, 0x7066), {}};
    for (int k = 0; k < 25; ++k) {
        pictures.pieces.push_back(bytes_piece({static_cast<uint8_t>(k)}));
        pictures.pieces.push_back(words_piece({static_cast<uint16_t>(96 + 24 * (k % 8)),
                                               static_cast<uint16_t>(240 + 16 * (k % 3))}));
    }
    records.push_back(pictures);
    // Walks of 1 pixel a frame (x speed 0x0100), left or right, 48 frames;
    // characters 3 and 4 also drift down (y speed 0x0040).
    DataRecord moves_table{"profile_moves", at_table("profile_moves"), {}};
    DataRecord moves{"profile_move_records", at_banked(bank, 0x70ED), {}};
    for (int character = 0; character < 5; ++character) {
        moves_table.pieces.push_back(pointer_to("profile_move_records", 5 * character));
        moves.pieces.push_back(words_piece({static_cast<uint16_t>(character % 2 ? 0x0100 : 0xFF00),
                                            static_cast<uint16_t>(character >= 3 ? 0x0040 : 0)}));
        moves.pieces.push_back(bytes_piece({48}));
    }
    records.push_back(moves_table);
    records.push_back(moves);
    DataRecord texts_table{"profile_texts", at_table("profile_texts"), {}};
    DataRecord texts{"profile_text_lines", at_banked(bank, 0x7116), {}};
    uint16_t at = 0;
    for (int n = 0; n < 8; ++n) {
        // Characters are tile codes + 0x30: '@' is the blank tile 0x10.
        const std::string line = n % 2 == 0 ? "NAME@" + std::to_string(n / 2) : "PROFILE@OF@" + std::to_string(n / 2);
        const uint16_t cell = static_cast<uint16_t>(0x2000 + 64 * (20 + 2 * (n % 2)) + 16);
        DataPiece text = word_piece(static_cast<uint16_t>(0x4883 + n % 2));
        text.bytes.push_back(0xFE);
        text.bytes.push_back(static_cast<uint8_t>(cell >> 8));
        text.bytes.push_back(static_cast<uint8_t>(cell));
        text.bytes.insert(text.bytes.end(), line.begin(), line.end());
        text.bytes.push_back(0xFF);
        texts_table.pieces.push_back(pointer_to("profile_text_lines", at));
        at = static_cast<uint16_t>(at + text.bytes.size());
        texts.pieces.push_back(text);
    }
    records.push_back(texts_table);
    records.push_back(texts);
}

// The game's texts (bank 0x12): all 64 text numbers, text n "TEXT" and
// its number, each at a cell of its own on the fixed layer (rows 2-29,
// three columns of texts), so that a page's texts show where they are.
constexpr uint8_t texts_bank = 0x12;

void add_game_texts(std::vector<DataRecord>& records)
{
    records.push_back({"game_texts_address", at_table("game_texts_address"), {pointer_to("game_texts")}});
    DataRecord table{"game_texts", at_table("game_texts"), {}};
    DataRecord texts{"game_text_lines", at_banked(texts_bank, 0x7A70), {}};
    uint16_t at = 0;
    for (int n = 0; n < 64; ++n) {
        const uint16_t cell = static_cast<uint16_t>(0x2000 + 64 * (2 + n % 28) + 16 + 12 * (n / 28));
        DataPiece text = word_piece(cell);
        const std::string line = "TEXT" + std::to_string(n) + "#";
        text.bytes.insert(text.bytes.end(), line.begin(), line.end());
        table.pieces.push_back(pointer_to("game_text_lines", at));
        at = static_cast<uint16_t>(at + text.bytes.size());
        texts.pieces.push_back(text);
    }
    records.push_back(table);
    records.push_back(texts);
}

// The players' descriptors (fixed ROM, 0xE821 + 27 n), naming each
// player's variables: the newly-pressed input byte for the join press, his
// PlayerStatusRecord's lives, score and status, his HUD record, the player
// object's vitality and the record's kept vitality, his playing-state byte.
// The two bytes the game names but these routines do not read (the byte
// cleared when the continue time runs out, and the one a demo writes the
// player's number to) are free bytes 8 and 9 of the player's demo input
// record. A new ranking entry starts with the name "P1A" ... "P4A".
void add_player_descriptors(std::vector<DataRecord>& records)
{
    DataRecord table{"player_records", at_table("player_records"), {}};
    DataRecord descriptors{"player_descriptors", at_fixed(0xE821), {}};
    for (uint16_t n = 0; n < 4; ++n) {
        const uint16_t status = static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n);
        const uint16_t demo_bytes = static_cast<uint16_t>(ram::demo_inputs + ram::demo_input_size * n);
        table.pieces.push_back(pointer_to("player_descriptors", 27 * n));
        descriptors.pieces.push_back(words_piece({static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + 2),
                                                  static_cast<uint16_t>(demo_bytes + 9),
                                                  static_cast<uint16_t>(status + status_record::lives)}));
        descriptors.pieces.push_back(bytes_piece({static_cast<uint8_t>(1 << n)}));
        descriptors.pieces.push_back(words_piece({static_cast<uint16_t>(ram::hud_records + ram::hud_record_size * n),
                                                  static_cast<uint16_t>(status + status_record::score)}));
        descriptors.pieces.push_back(bytes_piece({'P', static_cast<uint8_t>('1' + n), 'A', static_cast<uint8_t>(n)}));
        descriptors.pieces.push_back(words_piece({static_cast<uint16_t>(object_slots::players + object_slots::player_pair_size * n +
                                                                        object::vitality),
                                                  0, static_cast<uint16_t>(status + status_record::vitality),
                                                  static_cast<uint16_t>(demo_bytes + 8),
                                                  static_cast<uint16_t>(status + status_record::status),
                                                  static_cast<uint16_t>(ram::player_slot_states + n)}));
    }
    records.push_back(table);
    records.push_back(descriptors);
}

// The player entry screen (bank 0x2F): four panels of 9 x 20 cells side
// by side on layer A from row 4, each in a palette block of its own; each
// panel's figure (kind 14) and second picture (kind 15) stand at the
// panel's middle; its palette requests repeat the screen's own, and its
// voice is one of the made-up sounds.
void add_entry_screen(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x2F;
    records.push_back({"test_player_records", at_table("test_player_records"),
                       {pointer_to("entry_panels"), pointer_to("entry_panels", 18), pointer_to("entry_panels", 36),
                        pointer_to("entry_panels", 54)}});
    DataRecord panels{"entry_panels", at_banked(bank, 0x7D90), {}};
    DataRecord colours{"entry_panel_colours", at_banked(bank, 0x7DD8), {}};
    for (int n = 0; n < 4; ++n) {
        const uint16_t x = static_cast<uint16_t>(72 + 72 * n);
        panels.pieces.push_back(bytes_piece({0, 0, 14, static_cast<uint8_t>(n)}));
        panels.pieces.push_back(words_piece({x, 0}));
        panels.pieces.push_back(bytes_piece({15, static_cast<uint8_t>(4 + n)}));
        panels.pieces.push_back(word_piece(x));
        panels.pieces.push_back(bytes_piece({static_cast<uint8_t>(8 + n)}));
        panels.pieces.push_back(words_piece({0x001B, made_up_sound::entry_voice(n)}));
        panels.pieces.push_back(bytes_piece({static_cast<uint8_t>(1 << n)}));
        colours.pieces.push_back(word_piece(static_cast<uint16_t>(0x2800 + 64 * 4 + 14 + 9 * n)));
        colours.pieces.push_back(bytes_piece({static_cast<uint8_t>((n % 3) << 6), 0}));
    }
    records.push_back(panels);
    records.push_back(colours);
}

// Stage 1 as the demo and a game play it, from free room at free_fixed +
// 0x600 on.
// - Scene music: made_up_sound.cpp.
// - Spawn lists: scene 0 (stage 1) spawns the played stage's objects
//   (made_up_stage.cpp); none of the other scenes spawns anything.
// - Scene set-ups and story scripts: every script ends at once.
// - The camera path of every stage slot (below).
void add_stage_1(std::vector<DataRecord>& records)
{
    DataRecord places{"spawn_list_places", at_table("spawn_list_places"), {pointer_to("stage_1_spawn_place")}};
    for (int scene = 1; scene < 12; ++scene) {
        const char* own = own_stage_entry(&OwnStage::spawn_place, scene, static_cast<const char*>(nullptr));
        places.pieces.push_back(pointer_to(own ? own : "spawn_list_place"));
    }
    records.push_back(places);
    records.push_back({"spawn_list_place", at_fixed(free_fixed + 0x620), {pointer_to("empty_spawn_list")}});
    records.push_back({"empty_spawn_list", at_fixed(free_fixed + 0x622), {bytes_piece(DataBytes(8, 0xFF))}});
    // The story scripts (bank 0x1F): every scene's set-up runs there, and
    // every script number names one script that ends at once.
    records.push_back(repeated_record("scene_routines", at_table("scene_routines"), 12, {bytes_piece({0x1F, 0, 0, 0})}));
    DataRecord scripts{"story_scripts", at_table("story_scripts"), {}};
    for (int number = 0; number < 128; ++number) {
        const char* own = own_stage_entry(&OwnStage::script, number, static_cast<const char*>(nullptr));
        scripts.pieces.push_back(pointer_to(own ? own : "script_end"));
    }
    records.push_back(scripts);
    records.push_back({"script_end", at_banked(0x1F, 0x6000), {bytes_piece({0xFF})}});
    // The camera (bank 0x13): every stage slot starts one path of three
    // segments: two whose record lets the camera go right (the players'
    // push; never left, never up or down) up to x 0x180 and 0x300, then the
    // arena's, which stops it at x 0x500. Each moves layer A with the
    // camera and layer B at half its speed, and streams the columns of both
    // layers.
    constexpr uint8_t camera_bank = 0x13;
    DataRecord slots{"stage_slots", at_table("stage_slots"), {}};
    for (int slot = 0; slot < 10; ++slot) {
        const char* own = own_stage_entry(&OwnStage::camera_path, slot, static_cast<const char*>(nullptr));
        slots.pieces.push_back(pointer_to(own ? own : "camera_path"));
        slots.pieces.push_back(bytes_piece({0}));
    }
    records.push_back(slots);
    records.push_back({"layer_pairs", at_banked(camera_bank, 0x7A37),
                       {pointer_to("layer_axes"), pointer_to("layer_axes", 4), pointer_to("layer_axes"),
                        pointer_to("layer_axes", 4)}});
    records.push_back({"layer_axes", at_banked(camera_bank, 0x7000), {words_piece({0x48BE, 0x48C5, 0x48CE, 0x48D5})}});
    records.push_back({"camera_path", at_banked(camera_bank, 0x7010),
                       {word_piece(0x0180), pointer_to("camera_record"), word_piece(0x0300), pointer_to("camera_record"),
                        word_piece(0xFFFF), pointer_to("camera_arena_record")}});
    records.push_back({"camera_record", at_banked(camera_bank, 0x7020),
                       {bytes_piece({2}), word_piece(0), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                        bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}});
    records.push_back({"camera_arena_record", at_banked(camera_bank, 0x7040),
                       {bytes_piece({0}), word_piece(0x0500), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                        bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}});
}

// The story scenes between stages and the opening story (bank 0x13).
// - Each story scene's line of text ("STORY" and its number, row 24) and
//   the stage title placements: records 0-8 put the scene's actor in child
//   slot 0 at x 300 (it walks in from the right), record 9 the second one
//   in child slot 1 at x 112.
// - The opening's 17 placements: records 0-3 the player slots, walking in
//   from x 380 + 16 n; 4 enemy slot 0 in the middle; 5-7 enemy slots 1-3
//   (slot 1 runs in from x 360, slots 2 and 3 wait at x 176 and 256); 16
//   child slot 0, dropped from a height of 48; 9 and 11 the first
//   picture's two figures in object list 1; 12, 13 and 15 the figure of
//   enemy slot 0 that the later pictures move and blink; 14 enemy slot 1.
void add_story_scenes(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x13;
    const uint16_t texts[8] = {0x7D8C, 0x7DAD, 0x7DC4, 0x7DF0, 0x7E09, 0x7E27, 0x7E3D, 0x7E53};
    for (int n = 0; n < 8; ++n) {
        DataPiece text = word_piece(static_cast<uint16_t>(0x2000 + 64 * 24 + 18));
        const std::string line = "STORY@" + std::to_string(n) + "#";
        text.bytes.insert(text.bytes.end(), line.begin(), line.end());
        records.push_back({"story_text_" + std::to_string(n), at_banked(bank, texts[n]), {text}});
    }
    DataRecord titles{"stage_title_placements", at_table("stage_title_placements"), {}};
    for (int n = 0; n < 10; ++n)
        titles.pieces.push_back(words_piece({static_cast<uint16_t>(n == 9 ? 0x4DA0 : 0x4D40),
                                             static_cast<uint16_t>(n << 8 | n), static_cast<uint16_t>(n == 9 ? 112 : 300),
                                             0}));
    records.push_back(titles);
    struct Placement {
        uint16_t object, x, y, z;
    };
    const Placement opening[17] = {
        {0x4A40, 380, 120, 0}, {0x4B00, 396, 136, 0}, {0x4BC0, 412, 152, 0}, {0x4C80, 428, 168, 0},
        {0x4F80, 224, 128, 0}, {0x4FE0, 360, 112, 0}, {0x5040, 176, 96, 0},   {0x50A0, 256, 96, 0},
        {0x5340, 224, 128, 0}, {0x5280, 128, 128, 0}, {0x5340, 224, 128, 0}, {0x52E0, 320, 128, 0},
        {0x4F80, 224, 64, 0},  {0x4F80, 224, 128, 64}, {0x4FE0, 160, 128, 0}, {0x4F80, 224, 128, 0},
        {0x4D40, 160, 112, 48},
    };
    DataRecord placements{"opening_placements", at_banked(bank, 0x7F43), {}};
    for (int n = 0; n < 17; ++n) {
        placements.pieces.push_back(word_piece(opening[n].object));
        placements.pieces.push_back(bytes_piece({static_cast<uint8_t>(n), static_cast<uint8_t>(n)}));
        placements.pieces.push_back(words_piece({opening[n].x, opening[n].y, opening[n].z}));
    }
    records.push_back(placements);
}

std::vector<DataRecord> make_records()
{
    std::vector<DataRecord> records;
    // The data the reset and the HUD read, shared with the bench; the
    // ranking table and the texts (bank 0x12) are the made-up game's own.
    for (const ProgramBytes& piece : boot_program_data())
        if (piece.offset != fixed_rom_offset(top_scores_rom) && piece.offset / 0x2000 != texts_bank)
            records.push_back({"", at_region(region_program, piece.offset), {bytes_piece(piece.bytes)}});
    records.push_back(ranking_table());
    records.push_back(eeprom_settings());
    // The reset vector, a named table at the region's last bytes, which the
    // CRC steering of the last program file must leave alone: the fixed
    // ROM's start (the translated program enters its reset natively).
    records.push_back({"reset_vector", at_table("reset_vector"), {word_piece(0x8000)}});
    add_scene_banks(records);
    add_layer_maps(records);
    add_made_up_wide_scene(records);
    add_shared_animation(records);
    add_palettes(records);
    add_tile_pictures(records);
    add_sprite_pictures(records);
    add_palette_effects(records);
    add_zoom_steps(records);
    add_title_pages(records);
    add_game_texts(records);
    add_sprite_font(records);
    add_demos(records);
    add_entry_screen(records);
    add_player_descriptors(records);
    add_stage_1(records);
    add_story_scenes(records);
    add_made_up_stage_play(records);
    add_made_up_shared_records(records);
    add_made_up_stage_1_scenes(records);
    add_made_up_bonus_1(records);
    add_made_up_team_moves(records);
    add_stage_2_records(records);
    add_made_up_goon_records(records);
    add_stage_3_records(records);
    add_stage_4_records(records);
    add_stage_5_records(records);
    add_made_up_bonus_2(records);
    add_stage_6_records(records);
    add_stage_7_records(records);
    add_stage_8_records(records);
    add_name_entry_records(records);
    add_made_up_sound(records);
    made_up_test_mode::add_records(records);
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
        set.files = rom_files_of_image(&set.image, made_up_rom_sums());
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

DataBytes assets_pack_of_records(const std::vector<DataRecord>& records, const char** error)
{
    DataImage image;
    if ((*error = lay_out_records(records, &image))) return {};
    rom_files_of_image(&image, made_up_rom_sums());
    return assets_pack_of_image(image, error);
}

DataBytes assets_pack_of_set(const std::vector<DataRecord>& records, const char* what)
{
    const char* error = nullptr;
    DataBytes bytes = assets_pack_of_records(records, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "The made-up %s pack cannot be made: %s\n", what, error);
        std::abort();
    }
    return bytes;
}

DataRecord& record_of_set(std::vector<DataRecord>& records, const std::string& name, const char* set)
{
    for (DataRecord& record : records)
        if (record.name == name) return record;
    std::fprintf(stderr, "made-up %s: the made-up game has no record %s\n", set, name.c_str());
    std::abort();
}

void set_record_byte(std::vector<DataRecord>& records, const std::string& name, uint32_t offset, uint8_t value,
                     const char* set)
{
    uint32_t start = 0;
    for (DataPiece& piece : record_of_set(records, name, set).pieces) {
        const bool pointer = !piece.target.empty();
        const uint32_t size = pointer ? 2 : uint32_t(piece.bytes.size());
        if (offset - start < size) {
            if (pointer) {
                std::fprintf(stderr, "made-up %s: byte %u of record %s is a pointer's\n", set, offset, name.c_str());
                std::abort();
            }
            piece.bytes[offset - start] = value;
            return;
        }
        start += size;
    }
    std::fprintf(stderr, "made-up %s: record %s has no byte %u\n", set, name.c_str(), offset);
    std::abort();
}

void set_record_word(std::vector<DataRecord>& records, const std::string& name, uint32_t offset, uint16_t value,
                     const char* set)
{
    set_record_byte(records, name, offset, static_cast<uint8_t>(value >> 8), set);
    set_record_byte(records, name, offset + 1, static_cast<uint8_t>(value), set);
}

void check_free_room(DataPlace place, uint32_t bytes, const char* set, const char* what)
{
    const std::vector<uint8_t>& claimed = made_up_game_image().claimed[place.region];
    for (uint32_t k = 0; k < bytes; ++k)
        if (claimed[place.offset + k]) {
            std::fprintf(stderr, "made-up %s: the made-up game uses the room of the %s\n", set, what);
            std::abort();
        }
}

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
    return eeprom_settings_bytes();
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
