// The tile chip's three layers: tracking tile RAM, decoding cells, the row
// and column scroll tables, and drawing a layer into the line buffer.
#include <array>
#include <cstring>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/video_renderer.h"

uint8_t (&video_tile_ram)[tile_ram_copy_size] = video_buffer<uint8_t[tile_ram_copy_size]>();
uint8_t video_reg_1c00;
uint8_t video_reg_1c80;
uint8_t video_reg_1e80;
uint8_t video_bank_nibbles[4];
TileLayerState (&tile_layers)[3] = video_buffer<TileLayerState[3]>();
uint16_t (&tile_override_bits)[3][2048] = video_buffer<uint16_t[3][2048]>();

namespace {

constexpr uint32_t tile_code_count = 0x8000;
constexpr uint32_t tile_code_bytes = 32;
constexpr uint32_t cell_vertical_flip = 1u << 24;

// Tile graphics as the layers draw them, by code: each of its eight rows as
// its eight pens in 16-bit lanes (pixel i from the left in lane i) and a byte
// whose bit i tells that pixel i is not transparent, beside the 32 bytes of
// the tiles region they were made from. Decoding a cell compares its code's
// bytes with the region and makes the rows again when they differ, so the
// region is read when cells are decoded; the rows serve every cell of that
// code, whatever its colour. A code takes the next free place when first
// decoded, so that the codes of a run share their memory pages rather than
// each touching a new one. Host-side, never saved.
struct alignas(16) TileCodeRows {
    uint16_t pens[8][8];
    uint8_t opaque[8];
    uint8_t region_bytes[tile_code_bytes];
    uint32_t taken_serial;   // the drawing that last compared them with the region
    uint8_t used;
};
TileCodeRows (&code_rows)[tile_code_count] = video_buffer<TileCodeRows[tile_code_count]>(VideoBufferUse::sparse);
uint16_t (&code_places)[tile_code_count] = video_buffer<uint16_t[tile_code_count]>();   // 1 + the code's place, 0: none yet
uint32_t code_places_taken;
// A code's graphics changed after cells of it were drawn: no kept line holds.
bool code_rows_changed;

constexpr uint8_t no_tile_bytes[tile_code_bytes] = {};

uint64_t row_bytes_pens(const uint8_t* p);

inline TileCodeRows& rows_of_code(uint32_t code)
{
    uint16_t& place = code_places[code];
    if (place == 0) place = uint16_t(++code_places_taken);   // at most tile_code_count
    return code_rows[place - 1];
}

void make_code_rows(TileCodeRows& rows, const uint8_t* bytes)
{
    for (uint32_t row = 0; row < 8; ++row) {
        const uint64_t pens = row_bytes_pens(bytes + row * 4);
        const uint64_t low = bytes_to_lanes(uint32_t(pens));
        const uint64_t high = bytes_to_lanes(uint32_t(pens >> 32));
        std::memcpy(rows.pens[row], &low, 8);
        std::memcpy(rows.pens[row] + 4, &high, 8);
        const uint64_t opaque = (pens | (pens >> 1) | (pens >> 2) | (pens >> 3)) & 0x0101010101010101ull;
        rows.opaque[row] = uint8_t(byte_flags_to_bits(opaque));
    }
    std::memcpy(rows.region_bytes, bytes, tile_code_bytes);
}

// The drawing's count of composed frames: a code's rows are compared with
// the region once a frame, as the cells of a frame are all decoded at once.
uint32_t drawing_serial = 1;

void next_drawing()
{
    if (++drawing_serial == 0) drawing_serial = 1;
}

// Brings a code's rows in line with the tiles region; true when they were
// made again.
inline bool take_code_rows(uint32_t code)
{
    TileCodeRows& rows = rows_of_code(code);
    if (rows.taken_serial == drawing_serial) return false;
    rows.taken_serial = drawing_serial;
    const uint8_t* bytes = tiles_region ? tiles_region + code * tile_code_bytes : no_tile_bytes;
    const bool made = std::memcmp(rows.region_bytes, bytes, tile_code_bytes) != 0;
    if (made) {
        make_code_rows(rows, bytes);
        if (rows.used) code_rows_changed = true;
    }
    rows.used = 1;
    return made;
}

// What the fast drawing reads of each map line (0-255) of each cell column
// (0-63), made from the decoding of the cell there and its code's rows: the
// eight codes the cell's tile row draws on that line (its colour and the
// pens) and a byte whose bit i tells that pixel i from the left is not
// transparent. The drawing reads a pixel's code only where that bit is set,
// so the codes of a cell with no pixel drawn are left as they were. Beside
// them each cell's override pens, as the installed tile rectangles give them
// for its decoded code.
struct alignas(16) LineCodes {
    uint16_t codes[8];
};
LineCodes (&line_codes)[3][256][64] = video_buffer<LineCodes[3][256][64]>();
uint8_t (&line_opaque)[3][256][64] = video_buffer<uint8_t[3][256][64]>();
// By cell: 0 while all eight of its opaque bytes are 0 (as the zeroed
// buffers start), so that a cell of a tile with no pixel drawn, the most
// common after a reset or a cleared layer, costs nothing to take again.
uint8_t (&cell_lines_opaque)[3][2048] = video_buffer<uint8_t[3][2048]>();
uint16_t (&cell_override_bits)[3][2048] = video_buffer<uint16_t[3][2048]>();

// The cells with override pens by layer.
int32_t override_cell_count[3];
// Another override was installed: every cell's override pens are taken
// again, each layer's at its next drawing.
bool override_bits_stale[3] = {true, true, true};
// The rectangles of the installed override (the first 32) that cover each
// cell, made when it is installed.
uint32_t (&cell_rect_masks)[3][2048] = video_buffer<uint32_t[3][2048]>();
// The cells were read back from a state: their codes' rows and what the
// drawing reads of them are taken again.
bool cells_read_back = true;
// By layer: what the drawing reads of the cells is yet to be taken, from
// all of them, at the layer's next drawing.
bool cells_undrawn[3];

// The cell rows (bit r: cells 64 r to 64 r + 63) whose drawing changed since
// the kept lines were last brought up to date, by layer.
uint32_t rows_changed_since_kept[3];

// Decodes a cell of a layer from the copy of tile RAM.
inline uint32_t decode_cell(int layer, int cell)
{
    uint32_t at = layer * 0x800u + cell;
    uint32_t a = video_tile_ram[at];
    uint32_t c0 = video_tile_ram[0x2000 + at];
    uint32_t c1 = video_tile_ram[0x4000 + at];
    uint32_t n = video_bank_nibbles[(a >> 2) & 3];
    uint32_t v = (video_reg_1c00 & 0x40) ? a : ((a & 0xF3) | ((n & 3) << 2));
    uint32_t code = (((c1 * 256 + c0) | ((n >> 2) << 14)) & 0x7FFF) | ((v & 0x3F) << 8);
    uint32_t colour = ((v >> 6) + layer_colour_bases[layer]) & 0x7F;
    bool vertical_flip = (v & 2) && (video_reg_1e80 & 4);
    return code | (colour << 16) | (vertical_flip ? cell_vertical_flip : 0);
}

inline bool override_rects_installed()
{
    return override_installed() && installed_override.tile_rects && installed_override.tile_rect_count;
}

void make_cell_rect_masks(int layer)
{
    std::memset(cell_rect_masks[layer], 0, sizeof cell_rect_masks[layer]);
    if (!override_rects_installed()) return;
    const uint32_t count = installed_override.tile_rect_count < 32 ? installed_override.tile_rect_count : 32;
    for (uint32_t i = 0; i < count; ++i) {
        const GraphicOverrideRect& r = installed_override.tile_rects[i];
        if (r.layer != layer) continue;
        for (int row = r.first_row; row <= r.last_row && row < 32; ++row)
            for (int column = r.first_column; column <= r.last_column && column < 64; ++column)
                cell_rect_masks[layer][row * 64 + column] |= 1u << i;
    }
}

// The override pens of a cell of a layer with a decoded code: the bits of
// every rectangle of that layer that covers the cell and whose code range
// holds the code.
inline uint16_t override_rect_bits(int layer, int cell, uint32_t code)
{
    if (cell_rect_masks[layer][cell] == 0 && installed_override.tile_rect_count <= 32) return 0;
    uint16_t bits = 0;
    for (uint32_t mask = cell_rect_masks[layer][cell]; mask; mask &= mask - 1) {
        const GraphicOverrideRect& r = installed_override.tile_rects[std::countr_zero(mask)];
        if (code >= r.lowest_code && code <= r.highest_code) bits = uint16_t(bits | r.bits);
    }
    const int row = cell >> 6;
    const int column = cell & 63;
    for (uint32_t i = 32; i < installed_override.tile_rect_count; ++i) {
        const GraphicOverrideRect& r = installed_override.tile_rects[i];
        if (r.layer == layer && row >= r.first_row && row <= r.last_row && column >= r.first_column &&
            column <= r.last_column && code >= r.lowest_code && code <= r.highest_code)
            bits = uint16_t(bits | r.bits);
    }
    return bits;
}

} // namespace

void refresh_tile_cell_rows()
{
    cells_read_back = true;
}

void tile_overrides_changed()
{
    for (bool& stale : override_bits_stale) stale = true;
}

namespace {

constexpr int32_t layer_x_offsets[3] = {-96, -90, -90};

// Byte i of an entry holds bit (7 - i) of the index: one bit plane of a tile
// row spread into eight pixel bytes.
constexpr std::array<uint64_t, 256> make_plane_spread()
{
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if ((b >> (7 - i)) & 1) table[b] |= 1ull << (8 * i);
    return table;
}
constexpr std::array<uint64_t, 256> plane_spread = make_plane_spread();

// The 8 pens of a tile row from its four bytes, byte i = pixel i from the left.
uint64_t row_bytes_pens(const uint8_t* p)
{
    return plane_spread[p[0]] | (plane_spread[p[1]] << 1) | (plane_spread[p[2]] << 2) | (plane_spread[p[3]] << 3);
}

void mark_bank_nibble_cells(unsigned changed_nibbles)
{
    for (int layer = 0; layer < 3; ++layer) {
        TileLayerState& t = tile_layers[layer];
        const uint8_t* attributes = &video_tile_ram[layer * 0x800];
        for (int cell = 0; cell < 2048; ++cell)
            if ((changed_nibbles >> ((attributes[cell] >> 2) & 3)) & 1) t.dirty[cell] = 1;
    }
}

void bank_register_changed(int first_nibble, uint8_t byte)
{
    uint8_t low = byte & 0x0F;
    uint8_t high = byte >> 4;
    unsigned changed = 0;
    if (video_bank_nibbles[first_nibble] != low) changed |= 1u << first_nibble;
    if (video_bank_nibbles[first_nibble + 1] != high) changed |= 1u << (first_nibble + 1);
    video_bank_nibbles[first_nibble] = low;
    video_bank_nibbles[first_nibble + 1] = high;
    if (changed) mark_bank_nibble_cells(changed);
}

void flip_register_changed(uint8_t value)
{
    uint8_t changed = value ^ video_reg_1e80;
    video_reg_1e80 = value;
    if (changed & 6)
        for (TileLayerState& t : tile_layers) t.redraw_all = 1;
    if (changed & 1)
        for (TileLayerState& t : tile_layers) {
            t.screen_flip = value & 1;
            t.redraw_all = 1;
        }
}

void tile_ram_byte_changed(uint32_t offset, uint8_t byte)
{
    if ((offset & 0x1FFF) < 0x1800) {
        tile_layers[(offset >> 11) & 3].dirty[offset & 0x7FF] = 1;
        return;
    }
    switch (offset) {
    case 0x1C00: video_reg_1c00 = byte; break;
    case 0x1C80: video_reg_1c80 = byte; break;
    case 0x1D80: bank_register_changed(0, byte); break;
    case 0x1F00: bank_register_changed(2, byte); break;
    case 0x1E80: flip_register_changed(byte & 7); break;
    default: break;
    }
}

inline int32_t scroll_pair(uint32_t at)
{
    return video_tile_ram[at] | (video_tile_ram[at + 1] << 8);
}

void read_layer_scroll_table(int layer)
{
    TileLayerState& t = tile_layers[layer];
    int m = (layer == 1 ? video_reg_1c80 : video_reg_1c80 >> 3) & 7;
    static constexpr int row_counts[4] = {1, 1, 32, 256};
    int n = row_counts[m & 3];
    bool column = (m & 4) != 0;
    uint32_t s = layer == 1 ? 0x1800 : 0x3800;
    uint32_t p = s + 0x200;
    if (n == 1) {
        t.x_count = 1;
        t.x_table[0] = scroll_pair(p);
        if (!column) {
            t.y_count = 1;
            t.y_table[0] = video_tile_ram[s + 12];
        } else {
            t.y_count = 64;
            for (int k = 0; k < 64; ++k) t.y_table[((t.x_table[0] >> 3) + k) & 63] = video_tile_ram[s + k];
        }
    } else if (column) {
        uint32_t stride = n == 32 ? 16 : 2;
        t.x_count = n;
        for (int k = 0; k < n; ++k) t.x_table[k] = scroll_pair(p + k * stride);
        t.y_count = 64;
        for (int k = 0; k < 64; ++k) t.y_table[k] = video_tile_ram[s + k];
    } else {
        int y0 = video_tile_ram[s + 12];
        t.x_count = 256;
        for (int j = 0; j < 256; ++j)
            t.x_table[(y0 + j) & 255] = scroll_pair(p + 2 * (n == 256 ? j : (j & 0xF8)));
        t.y_count = 1;
        t.y_table[0] = y0;
    }
}

void apply_override_rects(int layer)
{
    uint16_t* bits = tile_override_bits[layer];
    std::memset(bits, 0, sizeof(tile_override_bits[layer]));
    const TileLayerState& t = tile_layers[layer];
    for (uint32_t i = 0; i < installed_override.tile_rect_count; ++i) {
        const GraphicOverrideRect& r = installed_override.tile_rects[i];
        if (r.layer != layer) continue;
        for (int row = r.first_row; row <= r.last_row && row < 32; ++row)
            for (int column = r.first_column; column <= r.last_column && column < 64; ++column) {
                int cell = row * 64 + column;
                uint32_t code = t.cells[cell] & 0xFFFF;
                if (code >= r.lowest_code && code <= r.highest_code) bits[cell] |= r.bits;
            }
    }
}

// What drawing a layer's lines needs: its tables prepared for the screen
// flip, the source shift, the drawn range, its mask bit and override bits.
struct LayerLines {
    const TileLayerState* t;
    int layer;
    const int32_t* xs;
    const int32_t* ys;
    int rn;
    int lines_per_row;
    int32_t g_mod;
    int32_t lo;
    int32_t hi;
    uint8_t mask_bit;
    const uint16_t* override_bits;
    const uint8_t* skip_lines;   // by screen line, nonzero: not drawn (none: all drawn)
};

// Eight pixels of a layer line from a cell row's pens (in screen order):
// codes on the cell's colour and the layer's mark in the priority bytes where
// the pen is not 0.
inline void draw_layer_eight(uint16_t* out, uint8_t* pri, uint64_t p, uint16_t base, uint8_t mask_bit)
{
    uint64_t opaque = (p | (p >> 1) | (p >> 2) | (p >> 3)) & 0x0101010101010101ull;
    uint64_t base4 = base * 0x0001000100010001ull;
    uint64_t low = bytes_to_lanes(uint32_t(p)) + base4;
    uint64_t high = bytes_to_lanes(uint32_t(p >> 32)) + base4;
    if (opaque != 0x0101010101010101ull) {
        uint64_t keep_low = bytes_to_lanes(uint32_t(opaque)) * 0xFFFF;
        uint64_t keep_high = bytes_to_lanes(uint32_t(opaque >> 32)) * 0xFFFF;
        uint64_t old_low, old_high;
        std::memcpy(&old_low, out, 8);
        std::memcpy(&old_high, out + 4, 8);
        low = (low & keep_low) | (old_low & ~keep_low);
        high = (high & keep_high) | (old_high & ~keep_high);
    }
    std::memcpy(out, &low, 8);
    std::memcpy(out + 4, &high, 8);
    uint64_t marks;
    std::memcpy(&marks, pri, 8);
    marks |= opaque * mask_bit;
    std::memcpy(pri, &marks, 8);
}

// The lines of a layer for one way of finding the source (Mode 1: rows by
// screen line and columns; 2: rows by source line; 3: columns only) and the
// screen flip.
template <int Mode, bool Flip>
void draw_layer_lines(const LayerLines& l)
{
    for (int y = video_first_line; y <= video_last_line; ++y) {
        if (l.skip_lines && l.skip_lines[y]) continue;
        int32_t k_shift;   // sx = (x - k_shift) mod 512
        int32_t e = 0;
        int sy_line = 0;
        if (Mode == 1) {
            int r = y / l.lines_per_row;
            k_shift = l.xs[r] + l.g_mod;
            e = Flip ? (l.t->x_table[l.rn - 1 - r] & ~7) : -(l.t->x_table[r] & ~7);
        } else if (Mode == 2) {
            sy_line = (y - l.ys[0]) & 255;
            k_shift = l.xs[sy_line / l.lines_per_row] + l.g_mod;
        } else {
            k_shift = l.xs[0] + l.g_mod;
        }
        uint16_t* codes = line_code_at(y, 0);
        uint8_t* priorities = line_priority_at(y, 0);
        int32_t x = l.lo;
        const int32_t x_last = l.hi;
        while (x <= x_last) {
            int sx = (x - k_shift) & 511;
            int run = 8 - (sx & 7);
            if (run > x_last - x + 1) run = x_last - x + 1;
            int sy;
            if (Mode == 1) sy = (y - l.ys[((((sx & ~7) + e) >> 3) & 63)]) & 255;
            else if (Mode == 2) sy = sy_line;
            else sy = (y - l.ys[sx >> 3]) & 255;
            int mx = Flip ? 511 - sx : sx;
            int my = Flip ? 255 - sy : sy;
            int cell = (my >> 3) * 64 + (mx >> 3);
            uint32_t d = l.t->cells[cell];
            uint64_t pens = tile_row_pens(d & 0xFFFF, (d & cell_vertical_flip) ? 7 - (my & 7) : my & 7);
            if (pens != 0) {
                uint16_t base = uint16_t(((d >> 16) & 0xFF) * 16);
                uint16_t bits = l.override_bits ? l.override_bits[cell] : 0;
                uint16_t* out = codes + x;
                uint8_t* pri = priorities + x;
                if (run == 8 && bits == 0) {
                    // A whole row (flipped, the row's pixels come in reverse order).
                    draw_layer_eight(out, pri, Flip ? reverse_bytes(pens) : pens, base, l.mask_bit);
                } else {
                    int px = mx & 7;
                    int dir = Flip ? -1 : 1;
                    for (int k = 0; k < run; ++k, px += dir) {
                        unsigned pen = unsigned(pens >> (8 * px)) & 0xFF;
                        if (!pen) continue;
                        uint16_t value = uint16_t(base + pen);
                        if ((bits >> pen) & 1) value |= code_override_flag;
                        out[k] = value;
                        pri[k] |= l.mask_bit;
                    }
                }
            }
            x += run;
        }
    }
}

// Four 16-bit codes in reverse order.
inline uint64_t reverse_lanes(uint64_t v)
{
    v = ((v & 0x0000FFFF0000FFFFull) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFull);
    return (v << 32) | (v >> 32);
}

// `run` pixels of a layer line from the codes of a cell's tile row, from
// pixel `px` onwards (backwards when flipped), with the override flag on the
// pens among `bits`.
template <bool Flip>
inline void draw_cell_pixels(uint16_t* out, uint8_t* pri, int run, const uint16_t* source, unsigned opaque, int px,
                             uint16_t bits, uint8_t mask_bit)
{
    for (int k = 0; k < run; ++k, px += Flip ? -1 : 1) {
        if (!((opaque >> px) & 1)) continue;
        uint16_t value = source[px];
        if ((bits >> (value & 15)) & 1) value |= code_override_flag;
        out[k] = value;
        pri[k] |= mask_bit;
    }
}

// The same lines as draw_layer_lines, with the source found once a line:
// after a first part-cell run, the source column moves on by one cell a run,
// so whole cells are drawn eight pixels at a time from their codes' rows with
// only the column scroll looked up for each. With `Overrides`, the cells
// that have override pens are drawn pixel by pixel.
template <int Mode, bool Flip, bool Overrides>
void draw_layer_lines_fast(const LayerLines& l)
{
    const LineCodes(*codes_of)[64] = line_codes[l.layer];
    const uint8_t(*opaque_of)[64] = line_opaque[l.layer];
    const uint16_t* override_bits = cell_override_bits[l.layer];
    const uint64_t marks = l.mask_bit * 0x0101010101010101ull;
    const int32_t* ys = l.ys;
    const int32_t x_last = l.hi;
    for (int y = video_first_line; y <= video_last_line; ++y) {
        if (l.skip_lines && l.skip_lines[y]) continue;
        int32_t k_shift;
        int e8 = 0;   // column scroll entry of source column 0 (Mode 1)
        int sy_line = 0;
        if (Mode == 1) {
            int r = y / l.lines_per_row;
            k_shift = l.xs[r] + l.g_mod;
            e8 = (Flip ? (l.t->x_table[l.rn - 1 - r] & ~7) : -(l.t->x_table[r] & ~7)) >> 3;
        } else if (Mode == 2) {
            sy_line = (y - l.ys[0]) & 255;
            k_shift = l.xs[sy_line / l.lines_per_row] + l.g_mod;
        } else {
            k_shift = l.xs[0] + l.g_mod;
        }
        // The map line and cell column a source column reads (the map's
        // mirror image when flipped), and the override pens of the cell there.
        auto map_line = [&](int col) {
            const int line = Mode == 2 ? sy_line : (y - ys[(col + e8) & 63]) & 255;
            return Flip ? 255 - line : line;
        };
        auto map_column = [&](int col) { return Flip ? 63 - col : col; };
        auto cell_bits = [&](int line, int column) {
            return Overrides ? override_bits[(line >> 3) * 64 + column] : uint16_t(0);
        };
        // A part of a cell's row: `run` pixels from its pixel `px`.
        auto draw_part = [&](int32_t x, int run, int col, int px) {
            const int line = map_line(col);
            const int column = map_column(col);
            draw_cell_pixels<Flip>(line_code_at(y, x), line_priority_at(y, x), run, codes_of[line][column].codes,
                                   opaque_of[line][column], px, cell_bits(line, column), l.mask_bit);
        };
        uint16_t* codes = line_code_at(y, 0);
        uint8_t* priorities = line_priority_at(y, 0);
        int32_t x = l.lo;
        const int sx = (x - k_shift) & 511;
        int col = sx >> 3;
        if (sx & 7) {
            // The first run, part of a cell.
            const int lead = sx & 7;
            int run = 8 - lead;
            if (run > x_last - x + 1) run = x_last - x + 1;
            draw_part(x, run, col, Flip ? 7 - lead : lead);
            x += run;
            col = (col + 1) & 63;
        }
        for (; x + 7 <= x_last; x += 8, col = (col + 1) & 63) {
            const int line = map_line(col);
            const int column = map_column(col);
            unsigned opaque = opaque_of[line][column];
            if (opaque == 0) continue;
            if (Overrides && cell_bits(line, column)) {
                draw_cell_pixels<Flip>(codes + x, priorities + x, 8, codes_of[line][column].codes, opaque, Flip ? 7 : 0,
                                       cell_bits(line, column), l.mask_bit);
                continue;
            }
            uint64_t low, high;
            std::memcpy(&low, codes_of[line][column].codes, 8);
            std::memcpy(&high, codes_of[line][column].codes + 4, 8);
            if (Flip) {
                const uint64_t held = low;
                low = reverse_lanes(high);
                high = reverse_lanes(held);
                opaque = pixel_masks.reversed[opaque];
            }
            uint16_t* out = codes + x;
            if (opaque != 0xFF) {
                uint64_t old_low, old_high;
                std::memcpy(&old_low, out, 8);
                std::memcpy(&old_high, out + 4, 8);
                const uint64_t keep_low = pixel_masks.lanes[opaque][0];
                const uint64_t keep_high = pixel_masks.lanes[opaque][1];
                low = (low & keep_low) | (old_low & ~keep_low);
                high = (high & keep_high) | (old_high & ~keep_high);
            }
            std::memcpy(out, &low, 8);
            std::memcpy(out + 4, &high, 8);
            uint64_t p;
            std::memcpy(&p, priorities + x, 8);
            p |= marks & pixel_masks.bytes[opaque];
            std::memcpy(priorities + x, &p, 8);
        }
        if (x <= x_last) draw_part(x, x_last - x + 1, col, Flip ? 7 : 0);   // the last run, part of a cell
    }
}

} // namespace

uint64_t tile_row_pens(uint32_t code, int row)
{
    if (!tiles_region) return 0;
    return row_bytes_pens(tiles_region + (code & 0x7FFF) * 32u + (row & 7) * 4u);
}

uint32_t decode_tile_cell(int layer, int cell)
{
    return decode_cell(layer, cell);
}

void reset_tile_layers()
{
    std::memset(video_tile_ram, 0, sizeof(video_tile_ram));
    video_reg_1c00 = 0;
    video_reg_1c80 = 0;
    video_reg_1e80 = 0;
    std::memset(video_bank_nibbles, 0, sizeof(video_bank_nibbles));
    std::memset(tile_layers, 0, sizeof(tile_layers));
    std::memset(tile_override_bits, 0, sizeof(tile_override_bits));
    cells_read_back = true;   // what the drawing reads of the cells, from the cleared ones
    for (int layer = 0; layer < 3; ++layer) {
        TileLayerState& t = tile_layers[layer];
        t.x_offset = layer_x_offsets[layer];
        t.x_count = 1;
        t.y_count = 1;
        t.redraw_all = 1;
    }
}

void track_video_ram()
{
    const uint8_t* ram = board.tile_ram;
    for (uint32_t block = 0; block < tile_ram_copy_size; block += 64) {
        if (std::memcmp(ram + block, video_tile_ram + block, 64) == 0) continue;
        if ((block & 0x1FFF) < 0x1800) {
            // 64 cells of one layer: each changed byte marks its cell, eight
            // bytes at a time.
            uint8_t* dirty = &tile_layers[(block >> 11) & 3].dirty[block & 0x7FF];
            for (uint32_t k = 0; k < 64; k += 8) {
                uint64_t now, was;
                std::memcpy(&now, ram + block + k, 8);
                std::memcpy(&was, video_tile_ram + block + k, 8);
                uint64_t changed = now ^ was;
                if (changed == 0) continue;
                changed |= changed >> 4;
                changed |= changed >> 2;
                changed |= changed >> 1;
                uint64_t marks;
                std::memcpy(&marks, dirty + k, 8);
                marks |= changed & 0x0101010101010101ull;
                std::memcpy(dirty + k, &marks, 8);
            }
            std::memcpy(video_tile_ram + block, ram + block, 64);
            continue;
        }
        for (uint32_t offset = block; offset < block + 64; ++offset) {
            uint8_t byte = ram[offset];
            if (byte == video_tile_ram[offset]) continue;
            video_tile_ram[offset] = byte;
            tile_ram_byte_changed(offset, byte);
        }
    }
    for (int i = 0; i < 2048; ++i)
        video_sprite_list[i] = uint16_t((board.sprite_list[2 * i] << 8) | board.sprite_list[2 * i + 1]);
    std::memcpy(video_sprite_regs, board.sprite_regs, sizeof(video_sprite_regs));
}

void read_scroll_tables()
{
    read_layer_scroll_table(1);
    read_layer_scroll_table(2);
}

namespace {

// A layer's drawing as prepared for the frame: its source tables, range,
// way of finding the source, and the function that draws its lines.
struct LayerPlan {
    bool drawn;
    int mode;
    bool flip;
    int32_t xs[256];
    int32_t ys[64];
    LayerLines lines;
    void (*draw_lines)(const LayerLines&);
};

// The line codes of a cell's eight map lines from its decoding.
void set_line_codes(int layer, int cell)
{
    const uint32_t d = tile_layers[layer].cells[cell];
    const TileCodeRows& rows = rows_of_code(d & 0x7FFF);
    uint8_t& any_opaque = cell_lines_opaque[layer][cell];
    uint64_t opaque_rows;
    std::memcpy(&opaque_rows, rows.opaque, 8);
    if (opaque_rows == 0) {
        // A tile with no pixel drawn: only its opaque bytes count.
        if (!any_opaque) return;
        any_opaque = 0;
        uint8_t* opaque_out = &line_opaque[layer][(cell >> 6) * 8][cell & 63];
        for (int line = 0; line < 8; ++line, opaque_out += 64) *opaque_out = 0;
        return;
    }
    any_opaque = 1;
    const int last_row = (d & cell_vertical_flip) ? 7 : 0;   // the row on the cell's top line
    const uint64_t colour4 = ((d >> 16) & 0xFF) * 16 * 0x0001000100010001ull;
    LineCodes* codes = &line_codes[layer][(cell >> 6) * 8][cell & 63];
    uint8_t* opaque_out = &line_opaque[layer][(cell >> 6) * 8][cell & 63];
    for (int line = 0; line < 8; ++line, codes += 64, opaque_out += 64) {
        const int row = line ^ last_row;
        uint64_t low, high;
        std::memcpy(&low, rows.pens[row], 8);
        std::memcpy(&high, rows.pens[row] + 4, 8);
        low += colour4;
        high += colour4;
        std::memcpy(codes->codes, &low, 8);
        std::memcpy(codes->codes + 4, &high, 8);
        *opaque_out = rows.opaque[row];
    }
}

// A cell's override pens as the installed tile rectangles give them for its
// decoded code; true when they changed.
inline bool take_override_bits(int layer, int cell)
{
    uint16_t& held = cell_override_bits[layer][cell];
    if (cell_rect_masks[layer][cell] == 0 && held == 0 && installed_override.tile_rect_count <= 32) return false;
    const uint16_t bits = override_rect_bits(layer, cell, tile_layers[layer].cells[cell] & 0xFFFF);
    if (bits == held) return false;
    override_cell_count[layer] += (bits != 0) - (held != 0);
    held = bits;
    return true;
}

// What the drawing reads of a cell, after its decoding.
void take_cell_draw(int layer, int cell)
{
    take_code_rows(tile_layers[layer].cells[cell] & 0x7FFF);
    if (!override_bits_stale[layer]) take_override_bits(layer, cell);
    set_line_codes(layer, cell);
}

// Decodes the layer's changed cells and plans its lines.
void plan_tilemap_layer(int layer, uint8_t mask_bit, LayerPlan* plan)
{
    TileLayerState& t = tile_layers[layer];
    if (cells_read_back) {
        // Cells from a state (or reset): what the drawing reads of every cell
        // of each layer is taken afresh at the layer's next drawing.
        for (int l = 0; l < 3; ++l) {
            override_bits_stale[l] = true;
            rows_changed_since_kept[l] = ~0u;
            cells_undrawn[l] = true;
        }
        cells_read_back = false;
    }
    if (t.redraw_all) {
        std::memset(t.dirty, 1, sizeof(t.dirty));
        t.redraw_all = 0;
    }
    const bool stale = override_bits_stale[layer];
    if (stale) make_cell_rect_masks(layer);
    uint32_t changed = 0;
    if (cells_undrawn[layer]) {
        // Each cell once: its codes' rows and line codes from its decoding
        // now where it changed, else from the decoding it holds.
        for (int cell = 0; cell < 2048; ++cell) {
            if (t.dirty[cell]) {
                t.dirty[cell] = 0;
                const uint32_t d = decode_cell(layer, cell);
                if (d != t.cells[cell]) {
                    t.cells[cell] = d;
                    changed |= 1u << (cell >> 6);
                }
            }
            take_cell_draw(layer, cell);
        }
        cells_undrawn[layer] = false;
    }
    for (int group = 0; group < 2048; group += 8) {
        uint64_t flags;
        std::memcpy(&flags, t.dirty + group, 8);
        if (flags == 0) continue;
        for (int cell = group; cell < group + 8; ++cell)
            if (t.dirty[cell]) {
                t.dirty[cell] = 0;
                const uint32_t d = decode_cell(layer, cell);
                if (d == t.cells[cell]) {
                    // The same decoding: its line codes hold unless its code's
                    // graphics changed in the region.
                    if (take_code_rows(d & 0x7FFF)) set_line_codes(layer, cell);
                    continue;
                }
                t.cells[cell] = d;
                take_cell_draw(layer, cell);
                changed |= 1u << (cell >> 6);
            }
    }
    if (stale) {
        for (int cell = 0; cell < 2048; ++cell)
            if (take_override_bits(layer, cell)) changed |= 1u << (cell >> 6);
        override_bits_stale[layer] = false;
    }
    rows_changed_since_kept[layer] |= changed;
    if (code_rows_changed) {
        // A code's graphics changed under cells already drawn: the line codes
        // of every cell are made again, from the rows as they now stand.
        for (int l = 0; l < 3; ++l)
            for (int cell = 0; cell < 2048; ++cell) set_line_codes(l, cell);
        for (uint32_t& rows : rows_changed_since_kept) rows = ~0u;
        code_rows_changed = false;
    }
    const bool rects = override_rects_installed();

    // The plain drawing takes the override pens as the rectangles give them
    // each frame.
    const uint16_t* override_bits = nullptr;
    if (!video_fast_paths && rects) {
        apply_override_rects(layer);
        override_bits = tile_override_bits[layer];
    }

    plan->drawn = false;
    const int32_t left = video_wide.applied_left;
    const int32_t right = video_wide.applied_right;
    const int64_t g = layer == 0 ? video_wide.shift : 0;
    int64_t lo = -left;
    if (video_wide.limit_lo[layer] > lo) lo = video_wide.limit_lo[layer];
    int64_t hi = 319 + right;
    if (video_wide.limit_hi[layer] < hi) hi = video_wide.limit_hi[layer];
    if (layer == 0) {
        if (video_wide.fixed_lo + g > lo) lo = video_wide.fixed_lo + g;
        if (video_wide.fixed_hi + g < hi) hi = video_wide.fixed_hi + g;
    }
    if (hi < lo) return;
    const int32_t g_mod = int32_t(g & 511);   // only the shift mod 512 moves the source

    const bool flip = t.screen_flip != 0;
    const int rn = t.x_count < 1 ? 1 : (t.x_count > 256 ? 256 : t.x_count);
    const int cn = t.y_count < 1 ? 1 : (t.y_count > 64 ? 64 : t.y_count);
    for (int j = 0; j < rn; ++j)
        plan->xs[j] = flip ? ((t.x_table[rn - 1 - j] - t.x_offset - 192) & 511) : ((t.x_offset - t.x_table[j]) & 511);
    for (int j = 0; j < cn; ++j) plan->ys[j] = flip ? (t.y_table[cn - 1 - j] & 255) : ((-t.y_table[j]) & 255);
    const int mode = (rn >= 2 && cn >= 2) ? 1 : (cn == 1 ? 2 : 3);
    const int lines_per_row = 256 / rn;

    void (*draw_lines)(const LayerLines&) = nullptr;
    if (video_fast_paths) {
        static void (*const fast[2][6])(const LayerLines&) = {
            {draw_layer_lines_fast<1, false, false>, draw_layer_lines_fast<1, true, false>,
             draw_layer_lines_fast<2, false, false>, draw_layer_lines_fast<2, true, false>,
             draw_layer_lines_fast<3, false, false>, draw_layer_lines_fast<3, true, false>},
            {draw_layer_lines_fast<1, false, true>, draw_layer_lines_fast<1, true, true>,
             draw_layer_lines_fast<2, false, true>, draw_layer_lines_fast<2, true, true>,
             draw_layer_lines_fast<3, false, true>, draw_layer_lines_fast<3, true, true>},
        };
        draw_lines = fast[override_cell_count[layer] > 0 ? 1 : 0][(mode - 1) * 2 + (flip ? 1 : 0)];
    } else {
        switch (mode * 2 + (flip ? 1 : 0)) {
        case 2: draw_lines = draw_layer_lines<1, false>; break;
        case 3: draw_lines = draw_layer_lines<1, true>; break;
        case 4: draw_lines = draw_layer_lines<2, false>; break;
        case 5: draw_lines = draw_layer_lines<2, true>; break;
        case 6: draw_lines = draw_layer_lines<3, false>; break;
        default: draw_lines = draw_layer_lines<3, true>; break;
        }
    }
    plan->drawn = true;
    plan->mode = mode;
    plan->flip = flip;
    plan->lines = {&t, layer, plan->xs, plan->ys, rn, lines_per_row, g_mod, int32_t(lo), int32_t(hi), mask_bit,
                   override_bits, nullptr};
    plan->draw_lines = draw_lines;
}

LayerPlan layer_plans[3];

// The lines of the three layers over the background as last drawn, kept so
// that a line whose sources have not changed is copied, not drawn again.
// Only whole frames without side columns, with the fast paths and every
// drawn layer scrolled by rows alone (its lines read one source line of
// cells each), are kept. A line is drawn again when the frame's plan
// differs, its shift or source line in a layer differs, or the drawing of
// the cell row it reads in a layer changed since (a cell decoded to another
// value, other override pens, other graphics of a code). Host-side, never
// saved.
struct FramePlanKey {
    int32_t order[3];
    uint16_t background;
    uint8_t drawn[3];
    uint8_t flip[3];
    int32_t lo[3];
    int32_t hi[3];
};
struct KeptLine {
    int32_t shift[3];
    int32_t source_line[3];
};
struct KeptTileLines {
    bool kept;
    FramePlanKey key;
    KeptLine line_keys[video_line_count];
    uint8_t line_kept[video_line_count];
    uint16_t codes[video_line_count][board_picture_width];
    uint8_t priorities[video_line_count][board_picture_width];
};
KeptTileLines& kept_tile_lines = video_buffer<KeptTileLines>();
uint8_t skipped_lines[video_line_count];

// Line y's shift and source line in a layer scrolled by rows alone, as its
// fast drawing finds them.
KeptLine line_key(const LayerPlan* plans, int y)
{
    KeptLine key{};
    for (int layer = 0; layer < 3; ++layer) {
        const LayerPlan& p = plans[layer];
        if (!p.drawn) continue;
        const int sy_line = (y - p.ys[0]) & 255;
        key.source_line[layer] = sy_line;
        key.shift[layer] = p.xs[sy_line / p.lines.lines_per_row] + p.lines.g_mod;
    }
    return key;
}

void fill_background_line(int line, uint16_t code, int left, int width)
{
    uint16_t* codes = line_code_at(line, -left);
    for (int k = 0; k < width; ++k) codes[k] = code;
    std::memset(line_priority_at(line, -left), 0, size_t(width));
}

} // namespace

void render_tilemap_layer(int layer, uint8_t mask_bit)
{
    next_drawing();
    LayerPlan& plan = layer_plans[layer];
    plan_tilemap_layer(layer, mask_bit, &plan);
    if (plan.drawn) plan.draw_lines(plan.lines);
}

void render_tile_layers(int back, int middle, int front, uint16_t background)
{
    const int left = video_wide.applied_left;
    const int width = left + board_picture_width + video_wide.applied_right;
    const int order[3] = {back, middle, front};
    next_drawing();
    for (int k = 0; k < 3; ++k) plan_tilemap_layer(order[k], uint8_t(1 << k), &layer_plans[order[k]]);

    bool keep = video_fast_paths && width == board_picture_width && left == 0;
    FramePlanKey key{};
    for (int k = 0; k < 3; ++k) key.order[k] = order[k];
    key.background = background;
    for (int layer = 0; layer < 3; ++layer) {
        const LayerPlan& p = layer_plans[layer];
        if (!p.drawn) continue;
        if (p.mode != 2) keep = false;
        key.drawn[layer] = 1;
        key.flip[layer] = p.flip ? 1 : 0;
        key.lo[layer] = p.lines.lo;
        key.hi[layer] = p.lines.hi;
    }
    KeptTileLines& kept = kept_tile_lines;
    const bool same_plan = keep && kept.kept && std::memcmp(&kept.key, &key, sizeof key) == 0;
    std::memset(skipped_lines, 0, sizeof skipped_lines);
    for (int line = video_first_line; line <= video_last_line; ++line) {
        if (same_plan && kept.line_kept[line]) {
            const KeptLine now = line_key(layer_plans, line);
            bool same = std::memcmp(&now, &kept.line_keys[line], sizeof now) == 0;
            for (int layer = 0; layer < 3 && same; ++layer) {
                const LayerPlan& p = layer_plans[layer];
                if (!p.drawn) continue;
                const int my = p.flip ? 255 - now.source_line[layer] : now.source_line[layer];
                if ((rows_changed_since_kept[layer] >> (my >> 3)) & 1) same = false;
            }
            if (same) {
                skipped_lines[line] = 1;
                continue;
            }
        }
        fill_background_line(line, background, left, width);
    }
    for (int k = 0; k < 3; ++k) {
        LayerPlan& p = layer_plans[order[k]];
        if (!p.drawn) continue;
        p.lines.skip_lines = same_plan ? skipped_lines : nullptr;
        p.draw_lines(p.lines);
        p.lines.skip_lines = nullptr;
    }
    if (!keep) return;
    for (int line = video_first_line; line <= video_last_line; ++line) {
        if (skipped_lines[line]) {
            std::memcpy(line_code_at(line, 0), kept.codes[line], sizeof kept.codes[line]);
            std::memcpy(line_priority_at(line, 0), kept.priorities[line], sizeof kept.priorities[line]);
        } else {
            std::memcpy(kept.codes[line], line_code_at(line, 0), sizeof kept.codes[line]);
            std::memcpy(kept.priorities[line], line_priority_at(line, 0), sizeof kept.priorities[line]);
            kept.line_keys[line] = line_key(layer_plans, line);
            kept.line_kept[line] = 1;
        }
    }
    kept.key = key;
    kept.kept = true;
    for (uint32_t& rows : rows_changed_since_kept) rows = 0;
}
