// WIDE's side columns: the stage map's columns that the sides show, drawn
// into the scrolling layers' 512-pixel tile rings from the same ROM map the
// game streams from, with a note per layer of the stretch the ring holds;
// the floor map extended the same way for the layer that carries it (and
// put back where the game relies on its own); the plain side fill and the
// HUD frame line carried on, on the host's picture.
#include <algorithm>
#include <cstring>

#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/video.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/overlay.h"

WideLayerNote wide_notes[2];
// The map x at which the pattern being carried on to the left begins, per layer and a multiple of
// 8; -1 when the last frame's layer step had no stretch to extend.
int32_t wide_pattern_start[2] = {-1, -1};
// Indexed by the cell's address less floor_map. An entry means something only while its mark is
// set; wide_restore_floor_map and a game fill of the column clear the mark.
WideFloorStamp wide_floor_stamps[floor_map_cells];
int32_t wide_compare_diffs = -1;
int32_t wide_compare_cells;
// Meaningful only while wide_fill_kept is set: the colour that wide_fill_plain_sides last found on
// both edges of the picture.
uint32_t wide_fill_colour;
uint8_t wide_fill_kept;

namespace {

// LayerDescriptor fields.
constexpr uint16_t record_tiles = 0;
constexpr uint16_t record_x = 2;
constexpr uint16_t record_y = 4;
constexpr uint16_t record_sections = 6;
constexpr uint16_t record_fill_offset = 10;
constexpr uint16_t record_y_offset = 14;
constexpr uint16_t record_sections_high = 16;

// Scene source tables that the program tables do not name.
constexpr uint16_t block_scenes_a_at = 0xECC9;
constexpr uint16_t block_scenes_a_high = 0xED29;
constexpr uint16_t block_scenes_b_at = 0xECE9;
constexpr uint16_t block_scenes_b_high = 0xEDBB;
constexpr uint16_t block_tile_flags_at = 0xF67C;
constexpr uint16_t camera_path_bank = 0x13;
constexpr uint16_t floor_map = 0x4000;

struct SceneSource {
    int32_t address;   // -1: absent
    uint8_t bank;
};

uint16_t layer_record(int layer)
{
    return table_word(layer_maps, layer);
}

// Reads a field of the layer's descriptor out of ROM, -1 when the assets do not give it. For the
// scroll fields the word is itself a RAM address, which layer_ram_word follows.
int32_t record_word(int layer, uint16_t field)
{
    return rom_word_or_none(static_cast<uint16_t>(layer_record(layer) + field), 0);
}

// Two steps: the descriptor names the RAM word, then that word is read. A missing descriptor field
// gives 0, which a caller cannot tell from a real 0.
uint16_t layer_ram_word(int layer, uint16_t field)
{
    int32_t address = record_word(layer, field);
    return address < 0 ? 0 : ram_word(static_cast<uint16_t>(address));
}

uint16_t fill_offset(int layer)
{
    return layer_ram_word(layer, record_fill_offset);
}

// Walks two ROM tables: the scene's high byte picks a list, its low byte a four-byte entry there,
// of which the first three bytes are address and bank. Bit 7 of the high byte chooses the table
// and then drops out of the index: 0x83 reads table_hi at +6, because 0x83 * 2 cut to a byte is 6.
// Both offsets are signed bytes, so a high byte of 0x40 reaches back 128 bytes.
SceneSource scene_layer_source(int32_t table_lo, int32_t table_hi)
{
    uint8_t hi = ram_byte(ram::scene_map);
    uint8_t lo = ram_byte(static_cast<uint16_t>(ram::scene_map + 1));
    int32_t table = (hi & 0x80) ? table_hi : table_lo;
    if (table < 0) return {-1, 0};
    int32_t list = rom_word_or_none(static_cast<uint16_t>(table + static_cast<int8_t>(hi * 2)), 0);
    if (list < 0) return {-1, 0};
    uint16_t entry = static_cast<uint16_t>(list + static_cast<int8_t>(lo * 4));
    int32_t address = rom_word_or_none(entry, 0);
    int32_t bank = rom_byte_or_none(static_cast<uint16_t>(entry + 2), 0);
    if (address < 0 || bank < 0) return {-1, 0};
    return {address, static_cast<uint8_t>(bank)};
}

int main_layer_index()
{
    return ram_byte(ram::main_layer) ? 1 : 0;
}

// The layer of the last wide_tilemap_fill_both_layers call carries the floor; while
// wide_floor_layer is negative, the main layer stands in for it.
int floor_layer_index()
{
    return wide_floor_layer >= 0 ? wide_floor_layer : main_layer_index();
}

bool layer_streams(int layer)
{
    return ram_byte(layer == 0 ? ram::stream_layer_a : ram::stream_layer_b) != 0;
}

// Compares 8-pixel cells, not distances: 7 to 8 counts as a move, 8 to 15 does not.
bool moved_more_than_a_cell(uint16_t a, uint16_t b)
{
    return ((a ^ b) & ~7u) != 0;
}

// Stamps a floor-map cell, keeping the game's own byte the first time.
void stamp_floor(uint16_t address, uint8_t value)
{
    WideFloorStamp& stamp = wide_floor_stamps[address - floor_map];
    uint8_t& cell = ram_byte(address);
    // A cell that no longer holds the stamped value was written by something else since, so its
    // present byte becomes the one to put back. With 5 from the game and 9 stamped, stamping 7
    // keeps 5; had the game written 3 in between, 3 would be kept.
    if (!stamp.mark || cell != stamp.value) stamp.game_value = cell;
    stamp.mark = 1;
    stamp.value = value;
    cell = value;
}

// Draws one tile column, four cells high, of a 32 by 32 pixel block. A block takes 18 bytes: an
// attribute shared by its tiles, a floor pattern number, then 16 tile codes in rows of four. A
// false return can leave the upper cells already drawn.
bool draw_block_row(const WideMap& map, uint16_t at, uint16_t cell, uint16_t floor, int column, bool with_floor)
{
    int32_t word = rom_word_or_none(at, map.section_bank);
    if (word < 0) return false;
    uint16_t block = static_cast<uint16_t>(map.blocks + 18 * (word & 0x3FF));
    // While wide_compare_diffs is 0 or more, the same walk counts cells that differ from tile RAM
    // and writes nothing, the floor map included.
    bool draw = wide_compare_diffs < 0;
    for (int j = 0; j < 4; ++j) {
        int32_t code = rom_byte_or_none(static_cast<uint16_t>(block + 2 + 4 * j + column), map.block_bank);
        int32_t attribute = rom_byte_or_none(block, map.block_bank);
        if (code < 0 || attribute < 0) return false;
        uint16_t address = static_cast<uint16_t>(cell + 64 * j);
        // Tile codes lie in 0x2000-0x3FFF and each cell's attribute 0x2000 below its code, so this
        // one range check covers both writes.
        if (address < 0x2000 || address > 0x3FFF) continue;
        if (draw) {
            board.tile_ram[address] = static_cast<uint8_t>(code);
            board.tile_ram[address - 0x2000] = static_cast<uint8_t>(attribute);
        } else {
            ++wide_compare_cells;
            if (board.tile_ram[address] != code || board.tile_ram[address - 0x2000] != attribute) ++wide_compare_diffs;
        }
    }
    if (!with_floor || !draw) return true;
    int32_t pattern = rom_byte_or_none(static_cast<uint16_t>(map.blocks + 18 * word + 1), map.block_bank);
    // The tiles are complete by now, so a missing floor pattern does not count as a failed column.
    if (pattern < 0) return true;
    for (int j = 0; j < 4; ++j) {
        int32_t value =
            rom_byte_or_none(static_cast<uint16_t>(block_tile_flags_at + 16 * pattern + 4 * j + column), 0);
        uint16_t address = static_cast<uint16_t>(floor + 64 * j);
        if (value < 0 || address < floor_map || address >= floor_map + floor_map_cells) continue;
        stamp_floor(address, static_cast<uint8_t>(value));
    }
    return true;
}

// Draws map columns x, x + 8, ... up to a limit; false at the first failure.
// `last` follows the columns drawn and `first` keeps the ring's 512 pixels.
void draw_right(int layer, const WideMap& map, WideLayerNote& note, int32_t from, int32_t to, int32_t ring_end,
                bool with_floor)
{
    // Three ends apply: the last pixel wanted, the map's end (whole columns only) and the last
    // pixel the ring may take. The note moves on after each column drawn, so a failure part way
    // leaves it telling what the ring really holds.
    for (int32_t x = from; x <= to && x + 8 <= map.length && x + 7 <= ring_end; x += 8) {
        if (!wide_draw_side_column(layer, map, x, with_floor, note.y)) return;
        note.last = x + 7;
        // Drawing a column overwrites the one 512 pixels to its left, so the note gives that one
        // up.
        if (note.last - note.first > 511) note.first = note.last - 511;
    }
}

}  // namespace

int32_t rom_byte_or_none(uint16_t address, uint8_t bank)
{
    uint32_t offset;
    // Addresses from 0x8000 up are fixed and ignore the bank; 0x6000-0x7FFF is an 8 KiB window
    // into it. Bank 5 at 0x6010 gives offset 0xA010, and 0x8000 gives 0x78000. Anything lower is
    // no ROM and gives -1.
    if (address >= 0x8000)
        offset = address + 0x70000u;
    else if (address >= 0x6000)
        offset = bank * 0x2000u + (address - 0x6000u);
    else
        return -1;
    if (offset >= program_region_size) return -1;
    const uint8_t* byte = board_rom_byte(offset);
    return byte ? *byte : -1;
}

// The high byte comes first. Both bytes have to be there, so a result of 0 or more is a whole
// word.
int32_t rom_word_or_none(uint16_t address, uint8_t bank)
{
    int32_t high = rom_byte_or_none(address, bank);
    int32_t low = rom_byte_or_none(static_cast<uint16_t>(address + 1), bank);
    if (high < 0 || low < 0) return -1;
    return high << 8 | low;
}

WideMap wide_layer_map(int layer)
{
    WideMap map{};
    map.record = layer_record(layer);
    SceneSource sections = scene_layer_source(record_word(layer, record_sections), record_word(layer, record_sections_high));
    SceneSource blocks = layer == 0 ? scene_layer_source(block_scenes_a_at, block_scenes_a_high)
                                    : scene_layer_source(block_scenes_b_at, block_scenes_b_high);
    // The length is still 0 here, which callers take as no map; the other fields must not be used
    // then.
    if (sections.address < 0 || blocks.address < 0) return map;
    map.sections = static_cast<uint16_t>(sections.address);
    map.section_bank = sections.bank;
    map.blocks = static_cast<uint16_t>(blocks.address);
    map.block_bank = blocks.bank;
    int32_t count = 0;
    int32_t previous = -1;
    // The section list carries no length, so its words are counted while they look like window
    // addresses and do not fall. The list 0x6000, 0x6080, 0x6080, 0x6040 counts 3 sections, 768
    // pixels; a repeated section is allowed. The limit of 64 also keeps the largest list offset at
    // 126, inside the signed byte that wide_draw_side_column uses.
    while (count < 64) {
        int32_t word = rom_word_or_none(static_cast<uint16_t>(map.sections + 2 * count), map.section_bank);
        if (word < 0x6000 || word > 0x7FFF || word < previous) break;
        previous = word;
        ++count;
    }
    map.length = 256 * count;
    return map;
}

uint16_t wide_layer_x(int layer)
{
    return layer_ram_word(layer, record_x);
}

uint16_t wide_layer_y(int layer)
{
    return layer_ram_word(layer, record_y);
}

// Draws the 8-pixel column holding map x over the ring's full height, eight blocks from the block
// row of y downwards. It does not touch the layer's note: the caller records what was drawn. False
// means x is off the map or ROM data is missing, perhaps after some rows were drawn.
bool wide_draw_side_column(int layer, const WideMap& map, int32_t x, bool with_floor, uint16_t y)
{
    if (x < 0 || x >= map.length) return false;
    int32_t section =
        rom_word_or_none(static_cast<uint16_t>(map.sections + static_cast<int8_t>((x >> 7) & 0xFE)), map.section_bank);
    if (section < 0) return false;
    int32_t tiles = record_word(layer, record_tiles);
    if (tiles < 0) return false;
    // The ring is 64 cells wide and 32 high, a block row being 256 cells. For x = 840 the ring
    // column is 105 & 63 = 41, in section 3, and the tile column within its block is 1.
    uint16_t cell = static_cast<uint16_t>(tiles + 256 * ((y >> 5) & 7) + ((x >> 3) & 63));
    uint16_t floor = static_cast<uint16_t>(floor_map + ((x >> 3) & 63));
    int column = (x >> 3) & 3;
    int16_t map_y = static_cast<int16_t>(static_cast<uint16_t>(y + layer_ram_word(layer, record_y_offset)));
    // A section holds block words in rows of eight, 16 bytes per 32 pixels of height. With map_y =
    // 96 and x = 840 this is 48 + 4 bytes in: row 3, block 2.
    uint16_t at = static_cast<uint16_t>(section + ((map_y >> 1) & 0xFFF0) + ((x >> 4) & 0x0E));
    for (int row = 0; row < 8; ++row) {
        if (!draw_block_row(map, at, cell, floor, column, with_floor)) return false;
        at = static_cast<uint16_t>(at + 16);
        // After the ring's last block row the address goes back 1792 cells to its top row. y moves
        // on as a 16-bit value, so the test works again for the next row.
        bool wraps = (y & 0xFF) + 32 > 0xFF;
        y = static_cast<uint16_t>(y + 32);
        uint16_t step = wraps ? static_cast<uint16_t>(256 - 2048) : 256;
        cell = static_cast<uint16_t>(cell + step);
        floor = static_cast<uint16_t>(floor + step);
    }
    return true;
}

// Replaces the layer's note after a fill that starts at map x. From x = 100, 64 columns give the
// stretch 96 to 607.
void wide_note_drawn_columns(int layer, int32_t x, int32_t count)
{
    WideLayerNote& note = wide_notes[layer];
    // A count byte of 0 stands for 256 columns. The ring keeps just the last 64 of them, which the
    // cut to 512 pixels below accounts for.
    if (count == 0) count = 256;
    note.valid = 1;
    note.first = x & ~7;
    note.last = note.first + 8 * count - 1;
    if (8 * count > 512) note.first = note.last - 511;
    note.x_seen = wide_layer_x(layer);
    note.y = wide_layer_y(layer);
    note.scene_hi = ram_byte(ram::scene_map);
    note.scene_lo = ram_byte(static_cast<uint16_t>(ram::scene_map + 1));
    uint8_t step = ram_byte(ram::game_step);
    note.no_extension = is_stage_step(step) && ram_byte(ram::step_phase) == 1 && step != 7;
}

// Runs the game's fill, then notes what it drew. Bit 8 of the argument is the layer and its low
// byte the column count; the start is the x scroll plus the layer's fill offset, read before the
// fill runs.
uint16_t wide_tilemap_fill_layer(uint16_t argument)
{
    int layer = (argument >> 8) & 1;
    int32_t x = static_cast<uint16_t>(wide_layer_x(layer) + fill_offset(layer));
    uint16_t result = tilemap_fill_layer(argument);
    wide_note_drawn_columns(layer, x, argument & 0xFF);
    return result;
}

uint16_t wide_tilemap_fill_both_layers(uint16_t argument)
{
    int layer = (argument >> 8) & 1;
    int32_t x = wide_layer_x(layer);
    uint16_t result = tilemap_fill_both_layers(argument);
    int32_t count = argument & 0xFF;
    if (count == 0) count = 256;
    // The floor columns under this fill lose their marks, so that a later wide_restore_floor_map
    // does not put old bytes over them. Beyond 64 columns the ring repeats, hence the limit.
    for (int32_t i = 0; i < std::min(count, 64); ++i) {
        int32_t column = ((x >> 3) + i) & 63;
        for (int row = 0; row < 32; ++row) wide_floor_stamps[64 * row + column].mark = 0;
    }
    wide_note_drawn_columns(layer, x, count);
    wide_floor_layer = layer;
    return result;
}

// Brings the note up to date with what the game drew by scrolling since the last frame. It must
// run before wide_fill_side_columns, which draws outward from the noted ends and would otherwise
// skip or repeat columns.
void wide_track_drawn_columns(int layer)
{
    WideLayerNote& note = wide_notes[layer];
    int32_t xs = wide_layer_x(layer);
    int32_t margin = wide_margin;
    // The board's picture inside its margins, widened to whole cells, is taken as drawn by the
    // game. With x scroll 1000 and margin 16 it is 1016 to 1303.
    int32_t vis_first = (xs + margin) & ~7;
    int32_t vis_last = (xs - margin + 319) | 7;
    uint8_t hi = ram_byte(ram::scene_map);
    uint8_t lo = ram_byte(static_cast<uint16_t>(ram::scene_map + 1));
    // Columns of another scene are worthless, so the note starts again from the visible stretch.
    if (note.scene_hi != hi || note.scene_lo != lo) {
        note.first = vis_first;
        note.last = vis_last;
        note.scene_hi = hi;
        note.scene_lo = lo;
    }
    uint16_t y = wide_layer_y(layer);
    if (layer_streams(layer) && ram_byte(ram::stream_rows)) {
        // Streamed rows are counted on for just 384 pixels from the scroll rounded down to 32.
        // Columns outside still show the old rows; dropping them from the note makes the side fill
        // draw them again at the new y.
        if (moved_more_than_a_cell(y, note.y)) {
            note.first = std::max(note.first, xs & ~31);
            note.last = std::min(note.last, (xs & ~31) + 383);
        }
        note.y = y;
    }
    // The note describes one unbroken stretch. If it is empty or a gap lies between it and the
    // visible part, joining them would claim columns that were not drawn, so it starts again.
    if (note.last + 1 < vis_first || xs - margin + 319 < note.first - 1 || note.last < note.first) {
        note.first = vis_first;
        note.last = vis_last;
    }
    note.first = std::min(note.first, vis_first);
    note.last = std::max(note.last, vis_last);
    if (note.last - note.first > 511) note.first = note.last - 511;
    // The map x of the column the game streams at, cut to a whole cell and to 16 bits.
    int32_t pos = (xs + fill_offset(layer)) & 0xFFF8;
    if (moved_more_than_a_cell(static_cast<uint16_t>(xs), static_cast<uint16_t>(note.x_seen)) &&
        layer_streams(layer) && ram_byte(ram::stream_columns)) {
        if (note.last < pos) {
            note.last = pos + 7;
            // The column at pos takes the ring cells of the one at pos - 512, so the oldest that
            // can remain starts at pos - 504: for pos 1024 that is 520.
            note.first = std::max(note.first, pos - 504);
        } else if (pos < note.first) {
            note.first = pos;
            note.last = std::min(note.last, pos + 511);
        }
    }
    // Even with no column streamed this frame, the stretch is cut to what would survive a column
    // written at pos.
    if (note.last < pos) note.first = std::max(note.first, pos - 504);
    note.x_seen = xs;
}

// Draws the missing columns on the right, then on the left, and keeps the note to 512 pixels. It
// relies on wide_track_drawn_columns having run for this frame. Columns already noted are not
// drawn again.
void wide_fill_side_columns(int layer, const WideMap& map, int32_t left, int32_t right)
{
    WideLayerNote& note = wide_notes[layer];
    int32_t xs = wide_layer_x(layer);
    int32_t lo = xs - left;
    int32_t hi = xs + 319 + right;
    bool with_floor = layer == floor_layer_index();
    draw_right(layer, map, note, note.last + 1, hi, 0x7FFFFFFF, with_floor);
    for (int32_t x = note.first - 8; note.first > lo && x >= 0; x -= 8) {
        if (!wide_draw_side_column(layer, map, x, with_floor, note.y)) break;
        note.first = x;
        // Going left, the new column displaces the one 512 pixels to its right, so here the far
        // end gives way.
        if (note.last - note.first > 511) note.last = note.first + 511;
    }
    if (!with_floor) return;
    // The floor layer is drawn 40 pixels further to the right, but not past the ring's end counted
    // from the left side's first cell, so the extra columns cannot displace the left side.
    draw_right(layer, map, note, note.last + 1, hi + 40, (lo & ~7) + 511, true);
    if (ram_byte(ram::game_step) == 15 && ram_byte(ram::camera_segment_kind) == 0) wide_restore_floor_map();
}

void wide_restore_floor_map()
{
    for (int n = 0; n < floor_map_cells; ++n) {
        WideFloorStamp& stamp = wide_floor_stamps[n];
        if (!stamp.mark) continue;
        uint8_t& cell = ram_byte(static_cast<uint16_t>(floor_map + n));
        // A cell that no longer holds the stamp has been written since, and that newer byte stays.
        // The mark goes either way, so a second call does nothing.
        if (cell == stamp.value) cell = stamp.game_value;
        stamp.mark = 0;
    }
}

void wide_extend_pattern_left(int32_t position)
{
    for (int layer = 0; layer < 2; ++layer) {
        wide_pattern_start[layer] = -1;
        if (!wide_notes[layer].valid) continue;
        int32_t xs = wide_layer_x(layer);
        int32_t g = (xs - wide_left) >> 3;
        // The position is given in the camera's coordinates; this converts it to the layer's own
        // scroll and rounds up to a whole cell. Position 416 with both scrolls at 400 gives h =
        // 52, and a left side of 48 gives g = 44, so eight columns are filled.
        int32_t h = (position + xs - static_cast<int32_t>(ram_word(ram::camera_x)) + 7) >> 3;
        // The period search reads cells h to h + 31 and the fill writes at most 32 cells left of
        // h. Together they are the ring's 64 columns, so a wider gap would overwrite the cells
        // being copied from.
        if (!(g < h && h - g <= 32)) continue;
        wide_pattern_start[layer] = 8 * h;
        int32_t tiles = record_word(layer, record_tiles);
        if (tiles < 0) continue;
        auto cell_at = [&](int row, int32_t column) {
            return static_cast<uint16_t>(tiles + 64 * row + (column & 63));
        };
        auto same = [&](uint16_t a, uint16_t b) {
            return board.tile_ram[a] == board.tile_ram[b] && board.tile_ram[a - 0x2000] == board.tile_ram[b - 0x2000];
        };
        for (int row = 0; row < 32; ++row) {
            int best_period = 1;
            int best_count = -1;
            // For each row, finds the shift of 1 to 16 cells at which most of the 16 cells from h
            // match. A tie keeps the smaller shift: a row repeating every 4 cells matches fully at
            // 4, 8, 12 and 16, and 4 is used.
            for (int k = 1; k <= 16; ++k) {
                int count = 0;
                for (int32_t c = h; c < h + 16; ++c)
                    if (same(cell_at(row, c), cell_at(row, c + k))) ++count;
                if (count > best_count) {
                    best_count = count;
                    best_period = k;
                }
            }
            // Runs from right to left because a source cell may itself have been filled a moment
            // ago; that carries the pattern on over more than one period.
            for (int32_t c = h - 1; c >= g; --c) {
                uint16_t to = cell_at(row, c);
                uint16_t from = cell_at(row, c + best_period);
                board.tile_ram[to] = board.tile_ram[from];
                board.tile_ram[to - 0x2000] = board.tile_ram[from - 0x2000];
            }
        }
    }
}

void wide_layers_show_mode_2()
{
    for (int layer = 0; layer < 2; ++layer) {
        WideLayerNote& note = wide_notes[layer];
        int32_t lo = -wide_no_limits;
        int32_t hi = wide_no_limits;
        WideMap map{};
        if (note.valid) map = wide_layer_map(layer);
        // A map of up to 512 pixels fits the ring whole, so it is drawn once and then left alone,
        // without tracking or drawing limits.
        if (map.length > 0 && map.length <= 512) {
            uint16_t y = wide_layer_y(layer);
            if (layer_streams(layer) && ram_byte(ram::stream_rows)) {
                // After a vertical move by rows nothing held is relied on; the stretch -1 to -1
                // matches no column, so the whole map is drawn again.
                if (moved_more_than_a_cell(y, note.y)) note.first = note.last = -1;
                note.y = y;
            }
            if (note.first > 0 || note.last < map.length - 1) {
                bool with_floor = layer == floor_layer_index();
                for (int32_t x = 0; x + 8 <= map.length; x += 8) {
                    if (x >= note.first && x <= note.last) continue;
                    if (!wide_draw_side_column(layer, map, x, with_floor, note.y)) break;
                }
                note.first = 0;
                note.last = map.length - 1;
            }
        } else if (map.length > 512) {
            wide_track_drawn_columns(layer);
            wide_fill_side_columns(layer, map, wide_left, wide_right);
            int32_t xs = wide_layer_x(layer);
            // The limits are board x values of the map's first and last pixel: at scroll 1000 a
            // map of 2048 pixels gives -1000 to 1047.
            lo = -xs;
            hi = map.length - xs - 1;
            // In this step and phase, a y scroll that has left the noted y means the side columns
            // were drawn for another height, so the layer is held to the board's own stretch.
            if (layer == 1 && ram_byte(ram::game_step) == 13 && ram_byte(ram::step_phase) == 7 &&
                note.y != wide_layer_y(1)) {
                lo = wide_margin;
                hi = wide_board_right_end;
            }
        }
        set_wide_layer_params(layer + 1, lo, hi);
    }

    // Stage 2's pattern fill left of a camera stop.
    int32_t rec = rom_word_or_none(static_cast<uint16_t>(ram_word(ram::stage_entry) + 2), camera_path_bank);
    bool filled = false;
    if (ram_byte(ram::game_step) == 4 && wide_left > 0 && rec >= 0) {
        WideMap map = wide_layer_map(main_layer_index());
        int32_t stop = rom_word_or_none(static_cast<uint16_t>(rec + 1), camera_path_bank);
        // The fill needs a first path entry of kind 0 whose stop lies less than 640 pixels before
        // the map's end. With a length of 1536 and a stop at 1000, 216 is below 320 and it
        // applies. If the second entry is also of kind 0 and stops earlier, that stop is used.
        if (map.length > 0 && rom_byte_or_none(static_cast<uint16_t>(rec), camera_path_bank) == 0 && stop >= 0 &&
            map.length - stop - 320 < 320) {
            int32_t other = rom_word_or_none(static_cast<uint16_t>(rec + 4), camera_path_bank);
            if (rom_byte_or_none(static_cast<uint16_t>(rec + 3), camera_path_bank) == 0 && other >= 0 && other < stop)
                stop = other;
            if (wide_margin + stop >= 0) {
                wide_extend_pattern_left(wide_margin + stop);
                filled = true;
            }
        }
    }
    if (!filled) wide_pattern_start[0] = wide_pattern_start[1] = -1;
}

// Lifts both layers' drawing limits, and under extended scrolling keeps the notes of long maps
// current. Side columns are drawn only during the rise, and not for a layer whose rows are being
// streamed.
void wide_layers_show_mode_1(bool rise)
{
    bool extended = wide_extended_scrolling();
    for (int layer = 0; layer < 2; ++layer) {
        set_wide_layer_params(layer + 1, -wide_no_limits, wide_no_limits);
        if (!wide_notes[layer].valid || !extended) continue;
        WideMap map = wide_layer_map(layer);
        if (map.length <= 512) continue;
        wide_track_drawn_columns(layer);
        if (rise && !(layer_streams(layer) && ram_byte(ram::stream_rows)))
            wide_fill_side_columns(layer, map, wide_left, wide_right);
    }
    // The fill above may have stamped the floor map; the game's own bytes go back at once, so the
    // rise keeps the drawn tiles but not their floor.
    if (rise) wide_restore_floor_map();
}

namespace {

// x counts from the board's left edge, so the left side has negative values down to -frame->left.
// Nothing is checked here; callers keep x and y inside the picture.
uint32_t& frame_pixel(HostFrame* frame, int x, int y)
{
    return frame->pixels[y * host_frame_stride + frame->left + x];
}

// The most frequent colour of a board column (up to 8 distinct colours,
// the first seen winning a tie) and how many rows show it.
struct ColumnColour {
    uint32_t colour;
    int count;
};

ColumnColour frame_column_main_colour(HostFrame* frame, int x)
{
    uint32_t colours[8];
    int counts[8];
    int distinct = 0;
    for (int y = 0; y < host_frame_rows; ++y) {
        uint32_t colour = frame_pixel(frame, x, y) & 0xFFFFFF;
        int n = 0;
        while (n < distinct && colours[n] != colour) ++n;
        if (n < distinct) {
            // Once eight colours are known, rows of a further colour are not counted, so the
            // counts can add up to less than the column's height.
            ++counts[n];
        } else if (distinct < 8) {
            colours[distinct] = colour;
            counts[distinct++] = 1;
        }
    }
    ColumnColour best{0, 0};
    for (int n = 0; n < distinct; ++n)
        if (counts[n] > best.count) best = {colours[n], counts[n]};
    return best;
}

bool is_white(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) >= 0xF0 && ((pixel >> 8) & 0xFF) >= 0xF0 && (pixel & 0xFF) >= 0xF0;
}

}  // namespace

void wide_fill_plain_sides(HostFrame* frame)
{
    // Without sides, or outside show mode 1, the remembered colour is dropped, so a later scene
    // cannot take it over.
    if (wide_prev_show_mode != 1 || (frame->left == 0 && frame->right == 0)) {
        wide_fill_kept = 0;
        return;
    }
    int margin = wide_margin;
    ColumnColour a = frame_column_main_colour(frame, margin);
    ColumnColour b = frame_column_main_colour(frame, 319 - margin);
    // An edge column counts as plain from 202 rows of one colour (2020 is above 2014, 2010 is
    // not). Black and not plain both give 0, and both lead to black sides.
    uint32_t result_a = a.count * 10 > 2014 ? a.colour : 0;
    uint32_t result_b = b.count * 10 > 2014 ? b.colour : 0;
    uint32_t colour = 0;
    // During a step hold the sides are black, but the remembered colour stays for when the hold
    // ends.
    if (!wide_prev_step_hold) {
        if (result_a == result_b && result_a != 0) {
            colour = result_a;
            wide_fill_colour = result_a;
            wide_fill_kept = 1;
        } else if (wide_fill_kept && wide_fill_colour == a.colour && wide_fill_colour == b.colour && a.count >= 149 &&
                   b.count >= 149) {
            colour = wide_fill_colour;
        } else {
            wide_fill_kept = 0;
        }
    }
    // The fill also covers the board's margin: with a margin of 16 and a left side of 48 it runs
    // from x -48 to 15.
    overlay_fill_rect(frame, -frame->left, 0, margin + frame->left, host_frame_rows, colour);
    overlay_fill_rect(frame, 320 - margin, 0, margin + frame->right, host_frame_rows, colour);
}

void wide_close_hud_frame(HostFrame* frame)
{
    if (wide_prev_show_mode == 0 || wide_prev_step_hold || wide_margin != 16) return;
    // Half the difference of the sides is how far the widened picture's middle lies from the
    // board's: sides of 48 and 88 give 20, so the columns are 252 and 324.
    int offset = (frame->right - frame->left) / 2;
    int source = offset + 232;
    int target = offset + 304;
    if (source < -frame->left || target >= frame->right + 320) return;
    // The copy is made only if the frame line is really there: the source column white all the way
    // down, and the pixels just left of the target white in rows 8 and 26. Otherwise the picture
    // stays as it is.
    for (int y = 8; y <= 25; ++y)
        if (!is_white(frame_pixel(frame, source, y))) return;
    if (!is_white(frame_pixel(frame, target - 1, 8)) || !is_white(frame_pixel(frame, target - 1, 26))) return;
    for (int y = 9; y <= 26; ++y) frame_pixel(frame, target, y) = frame_pixel(frame, source, y);
}
