/*
 * Builds small made-up tables as byte vectors and writes them at fixed program addresses or into
 * numbered banks, giving the attract, title, entry and name entry tests known values to expect.
 * Most tables hold big-endian addresses of records placed by the same helper, so a record's
 * length, its table entry and the address formulas in attract_data.h must change together.
 * attract_bench_reset is the full path: it resets the bench, places the boot data and then these
 * tables, has the bench load them, and last sets two queue pointers in RAM.
 */
#include "tests/kit/attract_data.h"

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace attract_data;

// High byte first, the order in which sprite_word also reads a word: 0xD400 is pushed as 0xD4,
// 0x00.
void add_word(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

// A record is a mask byte, a length word, a step byte and four script addresses, 1 + 2 + 1 + 8 =
// 12 bytes, which is the stride of demo_record.
void place_demos()
{
    Bytes table;
    for (int d = 0; d < 3; ++d) add_word(table, demo_record(d));
    place_fixed_bytes(0xE6A1, table);
    const uint8_t masks[3] = {0x01, 0x0A, 0x00};
    const uint16_t lengths[3] = {5, 7, 3};
    const uint8_t steps[3] = {2, 4, 9};
    for (int d = 0; d < 3; ++d) {
        Bytes record = {masks[d]};
        add_word(record, lengths[d]);
        record.push_back(steps[d]);
        // All four scripts are named in each record whatever its mask, so demo 2 with mask 0 has
        // the same layout as the others.
        for (int n = 0; n < 4; ++n) add_word(record, demo_script(n));
        place_fixed_bytes(demo_record(d), record);
    }
    // Scripts are pairs of an input byte and a frame count. A count of 0 stands for 256 frames,
    // which a byte cannot hold.
    place_banked(0x2C, demo_script(0), {0x02, 2, 0x10, 1, 0x00, 255});
    for (int n = 1; n < 4; ++n) place_banked(0x2C, demo_script(n), {0x01, 0});
}

// The four table words fill 0xE819 to 0xE820, so the descriptors follow directly at 0xE821. Bytes
// not set below stay 0.
void place_player_descriptors()
{
    Bytes table;
    Bytes descriptors;
    for (int n = 0; n < 4; ++n) {
        add_word(table, static_cast<uint16_t>(0xE821 + 27 * n));
        Bytes descriptor(27, 0);
        descriptor[4] = 0x49;
        descriptor[5] = static_cast<uint8_t>(0xD1 + 8 * n);
        descriptor[21] = 0x18;
        descriptor[22] = static_cast<uint8_t>(player_byte(n));
        // The cast keeps only the low byte of the address; its high byte is the 0x18 written just
        // before. For n = 2 the pair reads 0x1852.
        descriptor[23] = 0x49;
        descriptor[24] = static_cast<uint8_t>(0xD7 + 8 * n);
        descriptors.insert(descriptors.end(), descriptor.begin(), descriptor.end());
    }
    place_fixed_bytes(0xE819, table);
    place_fixed_bytes(0xE821, descriptors);
}

// The parts joined in data have no addresses of their own: each one's place follows from the
// lengths before it. From 0x7516, 8 bytes of scores, 20 of suffixes and 8 of table put the first
// record at 0x753A, as name_record(0) expects. Adding or dropping a byte earlier shifts everything
// after it.
void place_name_entry()
{
    const uint8_t bank = 0x11;
    Bytes scores;
    for (int n = 0; n < 4; ++n) add_word(scores, static_cast<uint16_t>(0x49D4 + 8 * n));
    Bytes suffixes = {'S', 'T', 'N', 'D', 'R', 'D'};
    for (int place = 3; place < 10; ++place) suffixes.insert(suffixes.end(), {'T', 'H'});
    Bytes table;
    Bytes records;
    for (int n = 0; n < 4; ++n) {
        add_word(table, name_record(n));
        // Twelve words and the closing attribute byte make 25 bytes, the stride of name_record.
        add_word(records, name_sprites(n));
        add_word(records, 0);
        add_word(records, static_cast<uint16_t>(0x4842 + 4 * n));
        add_word(records, static_cast<uint16_t>(0x3852 + 3 * n));
        add_word(records, static_cast<uint16_t>(0x49D4 + 8 * n));
        add_word(records, static_cast<uint16_t>(0x4843 + 4 * n));
        add_word(records, 0);
        add_word(records, repeat_timer(n));
        add_word(records, rank_x(n));
        add_word(records, 100);
        add_word(records, score_x(n));
        add_word(records, 120);
        records.push_back(static_cast<uint8_t>(0x20 + n));
    }
    Bytes zooms;
    for (int i = 0; i < 16; ++i) zooms.push_back(cursor_zoom(i));
    Bytes pictures;
    Bytes blocks;
    // Each block is a cell word and six bytes, 8 in all, matching the 8 * k in its address. The
    // joined data ends at 0x75BD, just short of the blocks at 0x75C0.
    for (int k = 0; k < 8; ++k) {
        add_word(pictures, static_cast<uint16_t>(0x75C0 + 8 * k));
        add_word(blocks, picture_cell(k));
        blocks.insert(blocks.end(), {1, 1, static_cast<uint8_t>(k), static_cast<uint8_t>(0x70 + k), 0xFF, 0});
    }
    Bytes data = scores;
    data.insert(data.end(), suffixes.begin(), suffixes.end());
    data.insert(data.end(), table.begin(), table.end());
    data.insert(data.end(), records.begin(), records.end());
    data.insert(data.end(), zooms.begin(), zooms.end());
    data.insert(data.end(), pictures.begin(), pictures.end());
    place_banked_bytes(bank, 0x7516, data);
    place_banked_bytes(bank, 0x75C0, blocks);
    Bytes columns;
    for (int n = 0; n < 4; ++n) {
        columns.push_back(static_cast<uint8_t>(0x10 * n));
        columns.push_back(static_cast<uint8_t>(8 * n));
    }
    place_banked_bytes(bank, 0x767B, columns);

    // One high byte serves the whole font. The 0x51 low codes after it start at character 0x30, so
    // 'A' (0x41) is entry 0x11 with code 0x91; the icon characters follow them.
    Bytes font = {font_code_high};
    for (int c = 0; c < 0x51; ++c) font.push_back(static_cast<uint8_t>(0x80 + c));
    for (int k = 0; k < 5; ++k) font.push_back(icon_character(k));
    place_banked_bytes(bank, 0x7694, font);
}

// The same two bytes are used for each mode, so these map sets share one. The six bytes between
// the two writes are not touched here.
void place_layer_modes()
{
    place_fixed(0xEF59, {0xD2, 0x00, 0xD2, 0x00});
    place_fixed(0xEF63, {0xD2, 0x00});
}

void place_title()
{
    const uint8_t bank = 0x20;
    Bytes records;
    // Five bytes a record, so 24 of them run from 0x7066 to 0x70DD and end before the moves table
    // at 0x70E3.
    for (int k = 0; k < 24; ++k) {
        records.push_back(static_cast<uint8_t>(k + 1));
        add_word(records, static_cast<uint16_t>(100 + 4 * k));
        add_word(records, static_cast<uint16_t>(120 + k));
    }
    place_banked_bytes(bank, title_record(0), records);
    Bytes moves_table;
    Bytes moves;
    for (int c = 0; c < 5; ++c) {
        add_word(moves_table, static_cast<uint16_t>(0x70ED + 5 * c));
        add_word(moves, static_cast<uint16_t>(0x0100 * (c + 1)));
        // 0xFFC0 is -0x40 as a signed word, the upward speed shared by all five characters.
        add_word(moves, 0xFFC0);
        moves.push_back(profile_frames(c));
    }
    place_banked_bytes(bank, 0x70E3, moves_table);
    place_banked_bytes(bank, 0x70ED, moves);
    Bytes texts_table;
    Bytes texts;
    for (int n = 0; n < 8; ++n) {
        // The address is taken before the text's bytes are added, so it names the text's own
        // start. Each text is 12 bytes long: text 2 begins at 0x7138.
        uint16_t at = static_cast<uint16_t>(0x7120 + texts.size());
        add_word(texts_table, at);
        add_word(texts, static_cast<uint16_t>(0x4883 + (n & 1)));
        // 0xFE is followed by the cell where the next characters go, and 0xFF ends the text.
        // Adding 64 to a cell moves one row down.
        texts.push_back(0xFE);
        add_word(texts, profile_text_cell(n));
        texts.insert(texts.end(), {'A', 'B', 0xFE});
        add_word(texts, static_cast<uint16_t>(profile_text_cell(n) + 64));
        texts.insert(texts.end(), {'C', 0xFF});
    }
    place_banked_bytes(bank, 0x7106, texts_table);
    place_banked_bytes(bank, 0x7120, texts);
}

// The record's fields add up to 18 bytes, the stride of panel_record; a colour record is a cell
// word, an attribute and a 0, four bytes.
void place_entry_panels()
{
    const uint8_t bank = 0x2F;
    Bytes table;
    Bytes records;
    Bytes colours;
    for (int n = 0; n < 4; ++n) {
        add_word(table, panel_record(n));
        Bytes record = {0, 0, static_cast<uint8_t>(0x30 + n), 0x05};
        add_word(record, static_cast<uint16_t>(40 + 80 * n));
        add_word(record, 16);
        record.insert(record.end(), {static_cast<uint8_t>(0x38 + n), static_cast<uint8_t>(0x06 + n)});
        add_word(record, static_cast<uint16_t>(48 + 80 * n));
        record.push_back(static_cast<uint8_t>(0x10 + n));
        add_word(record, static_cast<uint16_t>(0x0020 + n));
        add_word(record, static_cast<uint16_t>(0x5100 + n));
        record.push_back(static_cast<uint8_t>(1 << n));
        records.insert(records.end(), record.begin(), record.end());
        add_word(colours, panel_cell(n));
        colours.insert(colours.end(), {static_cast<uint8_t>(0x40 + n), 0});
    }
    place_banked_bytes(bank, 0x7D88, table);
    place_banked_bytes(bank, 0x7DD8, colours);
    place_banked_bytes(bank, panel_record(0), records);
}

// The stand-in tilemap's pages for variants 0-3 of map sets 0, 2 and 3:
// page lists with pages -8 to 15 (page p shows the stand-in page p & 3),
// so that the title's x positions up to 0x7FF and the parked 0xFFF0 find
// a page; one block scene for all.
void place_scene_maps()
{
    const uint8_t page_bank = 0x30;
    for (int layer = 0; layer < 2; ++layer) {
        uint16_t list = static_cast<uint16_t>(layer == 0 ? 0x7410 : 0x7450);
        uint16_t first_page = static_cast<uint16_t>(layer == 0 ? 0x6100 : 0x6B00);
        Bytes pages;
        // The list's address belongs to page 0, so the eight negative pages lie in the 16 bytes
        // before it. Masking with 3 also wraps these: page -1 shows page 3, at 0x6700 for layer 0.
        for (int p = -8; p < 16; ++p) add_word(pages, static_cast<uint16_t>(first_page + 0x200 * (p & 3)));
        place_banked_bytes(page_bank, static_cast<uint16_t>(list - 16), pages);
        uint16_t records = static_cast<uint16_t>(layer == 0 ? 0xD010 : 0xD050);
        Bytes variants;
        for (int v = 0; v < 4; ++v) {
            add_word(variants, list);
            // The bank goes in the high byte, giving the bytes 0x30, 0x00 after the list's
            // address.
            add_word(variants, static_cast<uint16_t>(page_bank << 8));
        }
        place_fixed_bytes(records, variants);
        uint16_t pages_table = static_cast<uint16_t>(layer == 0 ? 0xD000 : 0xD040);
        // One word for each of map sets 0 to 3; set 1 is left at 0, and the other three share the
        // same variants.
        place_fixed_bytes(pages_table, {static_cast<uint8_t>(records >> 8), static_cast<uint8_t>(records), 0, 0,
                                        static_cast<uint8_t>(records >> 8), static_cast<uint8_t>(records),
                                        static_cast<uint8_t>(records >> 8), static_cast<uint8_t>(records)});
        uint16_t block_scenes = static_cast<uint16_t>(layer == 0 ? 0xECC9 : 0xECE9);
        // The same four-word shape, with both layers pointing at the single block list at 0xD020.
        place_fixed_bytes(block_scenes, {0xD0, 0x20, 0, 0, 0xD0, 0x20, 0xD0, 0x20});
    }
    Bytes blocks;
    // Bytes pushed one by one here and for the columns: GCC 12 at -O3 warns
    // falsely of an overflow when a short list is inserted.
    for (int v = 0; v < 4; ++v)
        for (uint8_t byte : {0x60, 0x00, 0x31, 0x00}) blocks.push_back(byte);
    place_fixed_bytes(0xD020, blocks);
}

// One animation for every animation number of the picture kinds 14, 15 and
// 0x11 (bank 5): frames of sprite 0x100 and 0x101, 8 frames each, looping,
// one piece 8 left of and 16 above the position. And the zoom steps (bank
// 0x1D): 4 x the zoom.
void place_picture_animations()
{
    for (uint8_t kind : {14, 15, 0x11}) place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {5, 0x10});
    place_banked(5, 0x6010, {0x61, 0x00});
    Bytes animations;
    // The 128 words fill 0x6100 to 0x61FF exactly, up to the animation at 0x6200 that they all
    // name. More entries would run into it.
    for (int a = 0; a < 128; ++a) add_word(animations, 0x6200);
    place_banked_bytes(5, 0x6100, animations);
    place_banked(5, 0x6200, {0x00, 8, 0x64, 0x00, 0x00, 8, 0x64, 0x10, 0x81, 0, 0x62, 0x40});
    place_banked(5, 0x6240, {0x00, 8, 0x64, 0x00});
    // The last two bytes are signed offsets: 0xF8 is -8 and 0xF0 is -16.
    place_banked(5, 0x6400, {0x01, 0x00, 2, 0x00, 0xF8, 0xF0});
    place_banked(5, 0x6410, {0x01, 0x01, 2, 0x00, 0xF8, 0xF0});
    place_banked(0x1D, 0x602A, {0x61, 0x00});
    Bytes steps;
    // The table starts at zoom 16, so zoom z is at 0x6100 + 2 (z - 16): zoom 0x40 is at 0x6160 and
    // holds 0x0100.
    for (int zoom = 16; zoom < 256; ++zoom) add_word(steps, static_cast<uint16_t>(4 * zoom));
    place_banked_bytes(0x1D, 0x6100, steps);
}

}  // namespace

// The tilemap goes first because the layer modes and scene maps extend it. The other helpers write
// separate addresses, so their order among themselves is free.
void place_attract_data()
{
    place_stand_in_tilemap();
    place_demos();
    place_player_descriptors();
    place_name_entry();
    place_layer_modes();
    place_title();
    place_entry_panels();
    place_scene_maps();
    place_picture_animations();
}

void attract_bench_reset()
{
    game_bench_reset();
    place_boot_data();
    place_attract_data();
    game_bench_load_tables();
    // Set after the reset and the table load, so that neither can leave another value in these
    // pointers.
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
}
