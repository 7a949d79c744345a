/*
 * Keeps two tile layers and a floor map supplied with cells from ROM maps as the view scrolls.
 * tilemap_stream_layers compares the scroll words with their earlier values, marks strips as
 * pending and draws them: a set-up function turns the scroll position into a TileStrip, and a draw
 * function walks its blocks. The fill functions repeat the column path to build a wider area.
 * Block words and block records can lie in different ROM banks, so the walk switches banks at each
 * block. Scene tile banks and listed pictures are handled apart from the strips.
 */
#include "game/core/tilemap_streaming.h"

#include <initializer_list>

#include "game/core/ram_map.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace {

// LayerDescriptor fields: big-endian words.
namespace descriptor {
// tile_base is used as a value and the two page fields as table addresses. The other fields hold
// the address of a RAM word, which layer_word follows.
constexpr uint16_t tile_base = 0;
constexpr uint16_t x_position = 2;
constexpr uint16_t y_position = 4;
constexpr uint16_t pages = 6;             // while scene_map's high byte has bit 7 clear
constexpr uint16_t column_offset = 10;
constexpr uint16_t row_offset = 12;
constexpr uint16_t map_y_offset = 14;
constexpr uint16_t pages_high = 16;       // while it has bit 7 set
}  // namespace descriptor

// MapBlock bytes.
constexpr uint16_t block_size = 18;
// The 16 cells of a block share this one attribute; their tile codes fill the last 16 of the 18
// bytes, row by row.
constexpr uint16_t block_attribute = 0;
constexpr uint16_t block_floor_kind = 1;
constexpr uint16_t block_tiles = 2;

constexpr uint16_t layer_cells = 2048;     // 64 x 32 cells
constexpr uint16_t row_cells = 64;
// 8 blocks of 4 cells cover the layer's 32 rows, while 12 blocks across cover 48 of its 64
// columns.
constexpr uint16_t column_blocks = 8;
constexpr uint16_t row_blocks = 12;
constexpr uint16_t floor_row_blocks = 11;
constexpr int32_t second_block_scenes_a = 48;   // 0xED29: the record lists of map sets with bit 7
constexpr int32_t second_block_scenes_b = 105;  // 0xEDBB
constexpr int32_t second_layer_modes = 7;
constexpr uint8_t erase_tile = 1;

// These are bits of the two pending bytes, so several strips can wait at once.
constexpr uint8_t strip_layer_b = 1;
constexpr uint8_t strip_layer_a = 2;
constexpr uint8_t strip_floor = 4;

uint16_t descriptor_of(uint16_t layer)
{
    return table_word(layer_maps, layer);
}

// A RAM word that the layer's descriptor names.
uint16_t layer_word_at(uint16_t layer, uint16_t field)
{
    return data_word_at(static_cast<uint16_t>(descriptor_of(layer) + field));
}

uint16_t layer_word(uint16_t layer, uint16_t field)
{
    return link_word(layer_word_at(layer, field), 0);
}

// The scene's record (base word, bank byte) of a list of record lists:
// list (high byte of scene_map & 0x7F), record (low byte).
struct SceneRecord {
    uint16_t base;
    uint8_t bank;
};

SceneRecord scene_record(uint16_t list)
{
    // Records are 4 bytes apart and three of them are read: with scene_map 0x8203 the record lies
    // 12 bytes into the list.
    uint16_t record = static_cast<uint16_t>(list + 4 * (ram_word(ram::scene_map) & 0xFF));
    return {data_word_at(record), rom_byte_at(static_cast<uint16_t>(record + 2))};
}

// The layer's page list for the scene; map_bank := its bank, selected.
uint16_t page_list(uint16_t layer)
{
    uint8_t map_set = static_cast<uint8_t>(ram_word(ram::scene_map) >> 8);
    uint16_t table = layer_word_at(layer, (map_set & 0x80) ? descriptor::pages_high : descriptor::pages);
    SceneRecord pages = scene_record(data_word_at(static_cast<uint16_t>(table + 2 * (map_set & 0x7F))));
    // The bank is kept because reading a block record selects another one, and map_block_at needs
    // the way back to the block words.
    ram_byte(ram::map_bank) = pages.bank;
    select_rom_bank(pages.bank);
    return pages.base;
}

// The page of x: entry x >> 8 of the page list, the doubled index a signed byte.
uint16_t page_of(uint16_t pages, uint16_t x)
{
    // Pages 0 to 63 read forward from the list, and page 0xFF gives offset -2, the entry just
    // before it. An x slightly below 0 thus reads the entry in front of the list rather than one
    // far behind it.
    int8_t offset = static_cast<int8_t>(static_cast<uint8_t>((x >> 8) * 2));
    return data_word_at(static_cast<uint16_t>(pages + offset));
}

uint16_t block_word_address(uint16_t page, uint16_t x, uint16_t map_y)
{
    // A page row is 8 block words, 16 bytes, and a block is 32 pixels square. For x 0x1B5 and
    // map_y 0x47 the offset is 16 * 2 + 2 * 5 = 42. map_y is not cut to a byte, so larger values
    // reach further rows of the page.
    return static_cast<uint16_t>(page + 16 * (map_y >> 5) + 2 * ((x & 0xFF) >> 5));
}

// The MapBlock that the block word at `at` (in map_bank) names; its bank
// is selected.
uint16_t map_block_at(uint16_t layer, uint16_t at)
{
    // The block before left its own record's bank selected, so the map bank must come back before
    // the next block word is read.
    select_rom_bank(ram_byte(ram::map_bank));
    return block_record_address(layer, data_word_at(at));
}

// The y counter's low byte moves on a block; a carry wraps the column to
// the layer's top row.
uint16_t next_block_down(uint16_t& counter, uint16_t cell)
{
    // From y 0xE8 the first block fills rows 28 to 31; 0xE8 + 32 passes 0xFF, and taking off 2048
    // cells turns row 32 into row 0.
    uint16_t low = static_cast<uint16_t>((counter & 0xFF) + 32);
    counter = static_cast<uint16_t>((counter & 0xFF00) | (low & 0xFF));
    return low > 0xFF ? static_cast<uint16_t>(cell - layer_cells) : cell;
}

// The x counter moves on a block: the next block word, across a page
// boundary by the page step; from an odd to an even page the cell address
// wraps to the row's first cell.
void next_block_across(uint16_t& counter, uint16_t& at, uint16_t& cell, uint16_t page_step)
{
    uint16_t old_page = counter >> 8;
    counter = static_cast<uint16_t>(counter + 32);
    uint16_t new_page = counter >> 8;
    if (old_page == new_page) {
        at = static_cast<uint16_t>(at + 2);
        return;
    }
    // The address stands on the last word of a page row, 14 bytes in. As page_step is next page -
    // page - 16, the sum is the first word of the same row in the next page. A 12-block strip
    // starting in block 7 crosses twice with the same step, so it counts on evenly spaced pages.
    at = static_cast<uint16_t>(at + page_step + 2);
    // Two pages fill the 64 columns. Going from page 0 to 1 leaves bit 1 alone and the row runs
    // on; going from 1 to 2 flips it and the cell goes back 64.
    if ((old_page ^ new_page) & 2) cell = static_cast<uint16_t>(cell - row_cells);
}

// Walks a column strip: `blocks` blocks down from `cell`, each block's 4
// cells of the strip's column 64 apart; put(block, n, cell) writes cell n
// (0-3) of the block.
template <typename Put>
void walk_column(const TileStrip& strip, uint16_t cell, uint16_t blocks, Put put)
{
    uint16_t at = strip.block_words;
    uint16_t counter = strip.counter;
    for (uint16_t n = 0; n < blocks; ++n) {
        uint16_t block = map_block_at(strip.layer, at);
        for (uint16_t row = 0; row < 4; ++row) {
            put(block, row, cell);
            cell = static_cast<uint16_t>(cell + row_cells);
        }
        cell = next_block_down(counter, cell);
        // One map row down is 16 bytes. The map address simply runs on and is not wrapped along
        // with the cell.
        at = static_cast<uint16_t>(at + 16);
    }
}

// Walks a row strip: `blocks` blocks across from `cell`, each block's 4
// cells of the strip's row side by side.
template <typename Put>
void walk_row(const TileStrip& strip, uint16_t cell, uint16_t blocks, Put put)
{
    uint16_t at = strip.block_words;
    uint16_t counter = strip.counter;
    for (uint16_t n = 0; n < blocks; ++n) {
        uint16_t block = map_block_at(strip.layer, at);
        for (uint16_t column = 0; column < 4; ++column) {
            put(block, column, cell);
            cell = static_cast<uint16_t>(cell + 1);
        }
        next_block_across(counter, at, cell, strip.page_step);
    }
}

void put_tile(uint16_t block, uint16_t index, uint16_t cell)
{
    // Reads from the bank that map_block_at has just selected, so nothing may switch banks between
    // the two.
    set_tile_cell(cell, rom_byte_at(static_cast<uint16_t>(block + block_tiles + index)),
                  rom_byte_at(static_cast<uint16_t>(block + block_attribute)));
}

uint8_t floor_pattern(uint16_t block, uint16_t index)
{
    // The block's floor kind picks a group of 16 table entries, one per cell: kind 3, cell 6 reads
    // entry 54.
    return table_byte(block_tile_flags, 16 * rom_byte_at(static_cast<uint16_t>(block + block_floor_kind)) + index);
}

// A scroll word crossed an 8-pixel boundary since the frame before, or left 0.
bool crossed_cell(uint16_t before, uint16_t now)
{
    uint16_t old_value = ram_word(before);
    uint16_t new_value = ram_word(now);
    // Bit 3 flips between 7 and 8, but a move of 16 pixels would leave it unchanged, so the test
    // counts on scroll steps of at most 8. Leaving 0 counts by itself, so 0 to 3 also asks for a
    // strip.
    return ((old_value ^ new_value) & 8) != 0 || (old_value == 0 && new_value != 0);
}

void mark_layer(uint16_t x_before, uint16_t x_now, uint16_t y_before, uint16_t y_now, uint8_t strips)
{
    // Bits are added, not replaced, so strips left from an earlier call keep waiting.
    if (ram_byte(ram::stream_columns) && crossed_cell(x_before, x_now)) ram_byte(ram::column_strips_pending) |= strips;
    if (ram_byte(ram::stream_rows) && crossed_cell(y_before, y_now)) ram_byte(ram::row_strips_pending) |= strips;
}

uint16_t main_layer()
{
    return ram_byte(ram::main_layer) != 0 ? 1 : 0;
}

// Draws one strip per call unless tile_stream_burst is set. With the floor and layer A pending,
// the floor goes out now and layer A waits for the next call. A strip is set up from the scroll
// position at drawing time, not from the one that marked it.
void draw_pending_columns()
{
    uint8_t& pending = ram_byte(ram::column_strips_pending);
    for (uint8_t strip : {strip_floor, strip_layer_a, strip_layer_b}) {
        if (!(pending & strip)) continue;
        pending &= static_cast<uint8_t>(~strip);
        if (strip == strip_floor)
            draw_floor_column(set_up_column_strip(main_layer()));
        else
            draw_column_strip(set_up_column_strip(strip == strip_layer_a ? 0 : 1));
        if (!ram_byte(ram::tile_stream_burst)) return;
    }
}

// Rows have their own pending byte and their own limit, so one column strip and one row strip can
// go out in the same frame without the burst flag.
void draw_pending_rows()
{
    uint8_t& pending = ram_byte(ram::row_strips_pending);
    for (uint8_t strip : {strip_floor, strip_layer_a, strip_layer_b}) {
        if (!(pending & strip)) continue;
        pending &= static_cast<uint8_t>(~strip);
        if (strip == strip_floor)
            draw_floor_row(set_up_row_strip(main_layer()));
        else
            draw_row_strip(set_up_row_strip(strip == strip_layer_a ? 0 : 1));
        if (!ram_byte(ram::tile_stream_burst)) return;
    }
}

}  // namespace

uint16_t block_record_address(uint16_t layer, uint16_t block_word)
{
    uint8_t map_set = static_cast<uint8_t>(ram_word(ram::scene_map) >> 8);
    int32_t index = map_set & 0x7F;
    // Map set 0x82 becomes index 2 + 48 = 50 for layer 0 and 2 + 105 = 107 for the other.
    if (map_set & 0x80) index += layer == 0 ? second_block_scenes_a : second_block_scenes_b;
    SceneRecord blocks = scene_record(table_word(layer == 0 ? block_scenes_a : block_scenes_b, index));
    select_rom_bank(blocks.bank);
    // The low ten bits number the block: 0x0405 is block 5, 90 bytes past the base. The record's
    // bank stays selected for put_tile and floor_pattern.
    return static_cast<uint16_t>(blocks.base + block_size * (block_word & 0x3FF));
}

// Across, the strip is exact to the cell; downwards it begins at a block edge, because the walk
// draws whole blocks. With x 0x1B5 the column is 32 + 22 = 54 and block_part is 2, the third
// column of its block.
TileStrip set_up_column_strip(uint16_t layer)
{
    uint16_t x = static_cast<uint16_t>(layer_word(layer, descriptor::x_position) + layer_word(layer, descriptor::column_offset));
    uint16_t y = layer_word(layer, descriptor::y_position);
    uint16_t map_y = static_cast<uint16_t>(y + layer_word(layer, descriptor::map_y_offset));
    uint16_t column = static_cast<uint16_t>(((x >> 8) & 1) * 32 + ((x & 0xFF) >> 3));
    TileStrip strip{};
    strip.layer = layer;
    // The mask 0x1C drops the row within the block: y 0x2D is in row 5, so the strip starts at row
    // 4.
    strip.cell = static_cast<uint16_t>(layer_word_at(layer, descriptor::tile_base) + 64 * (((y & 0xFF) >> 3) & 0x1C) + column);
    strip.floor_cell = static_cast<uint16_t>(ram::floor_map + column);
    strip.block_part = static_cast<uint8_t>((x >> 3) & 3);
    strip.counter = y;
    // page_list must run before page_of reads the entry, because it selects the bank that the
    // pages are read from.
    strip.block_words = block_word_address(page_of(page_list(layer), x), x, map_y);
    return strip;
}

void draw_column_strip(const TileStrip& strip)
{
    walk_column(strip, strip.cell, column_blocks, [&](uint16_t block, uint16_t row, uint16_t cell) {
        // With block_part 2 the four rows take tiles 2, 6, 10 and 14.
        put_tile(block, static_cast<uint16_t>(4 * row + strip.block_part), cell);
    });
}

// Here the row is exact and the start column is rounded down to a block edge: x 0x1B5 starts at
// column 52, and y 0x2D is row 5.
TileStrip set_up_row_strip(uint16_t layer)
{
    uint16_t x = layer_word(layer, descriptor::x_position);
    uint16_t y = static_cast<uint16_t>(layer_word(layer, descriptor::y_position) + layer_word(layer, descriptor::row_offset));
    uint16_t map_y = static_cast<uint16_t>(y + layer_word(layer, descriptor::map_y_offset));
    uint16_t column = static_cast<uint16_t>((((x & 0xFF) >> 3) & 0x1C) + ((x & 0x100) ? 32 : 0));
    uint16_t row = static_cast<uint16_t>((y & 0xFF) >> 3);
    TileStrip strip{};
    strip.layer = layer;
    strip.cell = static_cast<uint16_t>(layer_word_at(layer, descriptor::tile_base) + 64 * row + column);
    strip.floor_cell = static_cast<uint16_t>(ram::floor_map + 64 * row + column);
    // The row within the block, already multiplied by its 4 tiles: map_y 0x2D is row 1, which
    // gives 4.
    strip.block_part = static_cast<uint8_t>((map_y >> 1) & 0x0C);
    strip.counter = x;
    uint16_t pages = page_list(layer);
    uint16_t page = page_of(pages, x);
    uint16_t next_page = page_of(pages, static_cast<uint16_t>(x + 0x100));
    strip.page_step = static_cast<uint16_t>(next_page - page - 16);
    strip.block_words = block_word_address(page, x, map_y);
    return strip;
}

void draw_row_strip(const TileStrip& strip)
{
    walk_row(strip, strip.cell, row_blocks, [&](uint16_t block, uint16_t column, uint16_t cell) {
        put_tile(block, static_cast<uint16_t>(strip.block_part + column), cell);
    });
}

void draw_floor_column(const TileStrip& strip)
{
    // Floor cells are written with video bank 2 in, so it has to stay in for the whole walk. A
    // cell gets one byte here, with no attribute beside it.
    video_bank_in(2);
    walk_column(strip, strip.floor_cell, column_blocks, [&](uint16_t block, uint16_t row, uint16_t cell) {
        set_link_byte(cell, 0, floor_pattern(block, static_cast<uint16_t>(4 * row + strip.block_part)));
    });
    video_banks_out();
}

void draw_floor_row(const TileStrip& strip)
{
    video_bank_in(2);
    walk_row(strip, strip.floor_cell, floor_row_blocks, [&](uint16_t block, uint16_t column, uint16_t cell) {
        set_link_byte(cell, 0, floor_pattern(block, static_cast<uint16_t>(strip.block_part + column)));
    });
    video_banks_out();
}

// The floor's strip bit goes with the movement of whichever layer is the main one. Both layers are
// marked before anything is drawn, so the order inside the draw functions decides which strip goes
// first.
void tilemap_stream_layers()
{
    bool floor_on_b = ram_byte(ram::main_layer) != 0;
    if (ram_byte(ram::stream_layer_a))
        mark_layer(ram::layer_a_scroll_x_before, ram::layer_a_scroll_x, ram::layer_a_scroll_y_before,
                   ram::layer_a_scroll_y, floor_on_b ? strip_layer_a : strip_layer_a | strip_floor);
    if (ram_byte(ram::stream_layer_b))
        mark_layer(ram::layer_b_scroll_x_before, ram::layer_b_scroll_x, ram::layer_b_scroll_y_before,
                   ram::layer_b_scroll_y, floor_on_b ? strip_layer_b | strip_floor : strip_layer_b);
    draw_pending_columns();
    draw_pending_rows();
}

// The high byte is the layer and the low byte the number of columns: 0x0140 draws 64 columns, the
// full width, of layer 1. It starts from the column offset as it stands, and a count of 0 just
// clears that offset.
uint16_t tilemap_fill_layer(uint16_t argument)
{
    uint16_t layer = (argument >> 8) & 0x7F;
    uint8_t kept_bank = ram_byte(ram::rom_bank_shadow);
    uint16_t column_offset = layer_word_at(layer, descriptor::column_offset);
    for (uint16_t n = 0; n < (argument & 0xFF); ++n) {
        draw_column_strip(set_up_column_strip(layer));
        // 8 pixels are one cell, so the next set-up lands on the next column while the scroll
        // words stay untouched.
        set_link_word(column_offset, 0, static_cast<uint16_t>(link_word(column_offset, 0) + 8));
    }
    set_link_word(column_offset, 0, 0);
    select_rom_bank(kept_bank);
    return 0;
}

// The second target is the floor map, not the other tile layer. Both offsets are cleared first,
// and unlike tilemap_fill_layer it leaves the ROM bank as the last block selected it.
uint16_t tilemap_fill_both_layers(uint16_t argument)
{
    uint16_t layer = (argument >> 8) & 0x7F;
    uint16_t column_offset = layer_word_at(layer, descriptor::column_offset);
    set_link_word(column_offset, 0, 0);
    set_link_word(layer_word_at(layer, descriptor::row_offset), 0, 0);
    for (uint16_t n = 0; n < (argument & 0xFF); ++n) {
        draw_column_strip(set_up_column_strip(layer));
        draw_floor_column(set_up_column_strip(layer));
        set_link_word(column_offset, 0, static_cast<uint16_t>(link_word(column_offset, 0) + 8));
    }
    set_link_word(column_offset, 0, 0);
    return 0;
}

void set_scene_tile_banks()
{
    uint8_t map_set = static_cast<uint8_t>(ram_word(ram::scene_map) >> 8);
    // Map set 0x81 becomes index 1 + 7 = 8. The record found there is two bytes, one for each
    // register.
    int32_t index = (map_set & 0x80) ? (map_set & 0x7F) + second_layer_modes : map_set;
    uint16_t record = static_cast<uint16_t>(table_word(layer_modes, index) + 2 * (ram_word(ram::scene_map) & 0xFF));
    board_write(board_address::tile_bank_registers_a, rom_byte_at(record));
    board_write(board_address::tile_bank_registers_b, rom_byte_at(static_cast<uint16_t>(record + 1)));
}

// Erasing ignores the picture number: it uses picture 0's place, size and attribute and writes
// tile 1 into the cells.
void draw_listed_tile_picture(uint16_t word)
{
    bool erase = (word & 0x8000) != 0;
    uint16_t record = table_word(tile_pictures, erase ? 0 : (word >> 8) & 0x7F);
    select_rom_bank(rom_byte_at(record));
    // The cell and data words are read after the switch, so the record must be readable with
    // either bank in.
    uint16_t cell = data_word_at(static_cast<uint16_t>(record + 1));
    uint16_t data = data_word_at(static_cast<uint16_t>(record + 3));
    uint8_t columns = rom_byte_at(data);
    uint8_t rows = rom_byte_at(static_cast<uint16_t>(data + 1));
    uint8_t attribute = rom_byte_at(static_cast<uint16_t>(data + 2));
    uint16_t code = static_cast<uint16_t>(data + 3);
    for (uint16_t row = 0; row < rows; ++row) {
        for (uint16_t column = 0; column < columns; ++column) {
            set_tile_cell(cell, erase ? erase_tile : rom_byte_at(code), attribute);
            code = static_cast<uint16_t>(code + 1);
            cell = static_cast<uint16_t>(cell + 1);
        }
        // Goes from one past the row's end to the start of the next row: with 10 columns it adds
        // 54.
        cell = static_cast<uint16_t>(cell + row_cells - columns);
    }
}
