// Tobbo's orange shirt: the build of the override tables from the animation
// data and the sprite graphics, the orange colours and the switch.
#include "edition/shirt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/video.h"
#include "runtime/host/settings.h"

// Turns animation data from the program ROM into per-tile tables of which sprite pixels to
// recolour, then installs them. Each animation set is walked frame by frame, and a filter picks
// the pieces that count. The handler composes them on a shared canvas, votes there or counts rows,
// then wipes the canvas for the next frame. File-level tables and counters collect results across
// all sets, so they must be cleared before the first scan and turned into bitmaps after the last
// vote. The colour side is separate: a formula fills a 32768-entry map that the lookup callbacks
// read.
uint16_t shirt_tile_pens[shirt_tile_count];
// Bit n stands for palette n, so the 32 palettes a piece can name fill the word exactly.
uint32_t shirt_tile_palettes[shirt_tile_count];
uint16_t shirt_tile_bitmap_index[shirt_tile_count];
// Tile t's bitmap starts at 32 * (shirt_tile_bitmap_index[t] - 1). Each row takes two bytes,
// columns 0-7 first, with the lowest bit for the lower column.
std::vector<uint8_t> shirt_tile_bitmaps;
uint32_t shirt_bitmap_count;
uint16_t shirt_hand_mask_index[shirt_tile_count];
uint8_t shirt_hand_masks[3][32];
uint16_t shirt_colour_map[0x8000];

// Tile-layer cells drawn with override pens: layer, columns, rows, tile
// codes, pens.
const GraphicOverrideRect shirt_tile_layer_rules[7] = {
    {1, 11, 23, 30, 27, 0x5B9C, 0x5BE9, 0x0080}, {1, 57, 12, 61, 15, 0x5CD2, 0x5CEA, 0x0080},
    {2, 40, 23, 44, 25, 0x41E8, 0x4225, 0x0080}, {2, 21, 21, 28, 27, 0x452A, 0x4591, 0x0080},
    {2, 23, 20, 28, 20, 0x452A, 0x4591, 0x0080}, {2, 9, 25, 16, 31, 0x6280, 0x62CF, 0x0010},
    {2, 9, 25, 16, 31, 0x6201, 0x6201, 0x0010},
};

namespace {

constexpr uint8_t shirt_pen = 7;
constexpr uint8_t shading_pen = 8;
constexpr uint8_t skin_pen = 12;          // a region touching it is not shading
constexpr uint8_t outline_pen = 3;        // left out of a region's neighbour count
// Skipped in every scan, whatever the set's filter says.
constexpr uint16_t never_taken_code = 0x5974;
// Bounds the walk through an animation whose data shows no end mark.
constexpr int32_t max_frames = 32;
constexpr int32_t lowest_rows = 16;
// Must agree with palette_9_pieces, whose pieces supply the pen 4 and 5 counts.
constexpr uint32_t pen_4_5_palette_bit = 9;
constexpr uint16_t pens_4_5 = 0x30;
// Both addresses lie in the fixed ROM. Each kind has a two-byte entry there: a bank, then an
// offset from 0x6000 within that bank.
constexpr uint16_t kind_animations = 0xE591;
constexpr uint16_t high_kind_animations = 0xE5BB;

// The three hand masks: their tiles and rows (bit = column).
constexpr uint16_t hand_mask_tiles[3] = {0x0876, 0x0879, 0x087C};
// For example, 0xE200 sets bits 9, 13, 14 and 15, so those four columns of the row are in the
// mask.
constexpr uint16_t hand_mask_rows[3][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0028, 0x0038, 0x0008, 0},
    {0, 0, 0, 0, 0x8000, 0x8000, 0, 0x2000, 0x6000, 0xE200, 0xE000, 0xE000, 0xC000, 0xC000, 0, 0},
    {0, 0, 0, 0, 0x0003, 0x003F, 0x0070, 0, 0, 0, 0x0003, 0x003F, 0x007F, 0x007B, 0x007F, 0x001A},
};

// One tile's votes, indexed by 16 * row + column in the tile's own unflipped layout. The counts
// stop at 65535 instead of wrapping.
struct ShirtVotes {
    uint16_t shirt[256];
    uint16_t other[256];
};
// Votes of the tiles met, in the order met; a deque grows without moving them.
std::deque<ShirtVotes> shirt_votes;
// Zero means the tile has no votes yet. The entries are only valid together with shirt_votes, so
// both are always emptied together.
uint16_t shirt_vote_index[shirt_tile_count];   // index + 1
// Per tile, the pen 4 and 5 pixels seen in the lowest 16 drawn rows of a frame; the next array
// counts those seen higher up.
uint16_t pen_4_5_low_counts[shirt_tile_count];
uint16_t pen_4_5_high_counts[shirt_tile_count];
bool shirt_built;

// Maps a CPU address to a ROM offset, or gives null outside the mapped range or the program
// region. Bank 3 at 0x6010 becomes 3 * 0x2000 + 0x10 = 0x6010, while 0x8000 becomes 0x78000
// whatever the bank.
const uint8_t* program_byte(uint8_t bank, uint32_t address)
{
    uint32_t offset;
    if (address < 0x6000 || address > 0xFFFF) return nullptr;
    if (address < 0x8000) offset = bank * 0x2000u + (address - 0x6000);
    else offset = address + 0x70000;
    if (offset >= program_region_size) return nullptr;
    return board_rom_byte(offset);
}

// Saturates, because a count that wrapped to 0 would turn a clear majority into a minority.
void add_up_to_limit(uint16_t& count)
{
    if (count != 0xFFFF) ++count;
}

int32_t clamp_component(int32_t value)
{
    return value < 0 ? 0 : value > 31 ? 31 : value;
}

uint16_t pack_colour(int32_t red, int32_t green, int32_t blue)
{
    return static_cast<uint16_t>(red | green << 5 | blue << 10);
}

uint32_t canvas_at(int32_t column, int32_t row)
{
    return static_cast<uint32_t>(row * shirt_canvas_size + column);
}

// Wipes only the pen and region planes, since tile and index are read only where the pen is not 0.
// It relies on the bounds of the last composition, so it must run before the next one resets them.
// Empty bounds (512 to -1) make the loops do nothing.
void clear_drawn_bounds(ShirtCanvas* canvas)
{
    for (int32_t row = canvas->lowest_row; row <= canvas->highest_row; ++row)
        for (int32_t column = canvas->lowest_column; column <= canvas->highest_column; ++column) {
            canvas->pen[canvas_at(column, row)] = 0;
            canvas->region[canvas_at(column, row)] = 0;
        }
}

void vote(uint16_t tile, uint8_t index, bool shirt)
{
    if (shirt_vote_index[tile] == 0) {
        // If memory runs out, this vote is dropped and the tile's index stays 0, so a later vote
        // for the tile tries again.
        try {
            shirt_votes.push_back(ShirtVotes{});
        } catch (const std::bad_alloc&) {
            return;
        }
        // Taken after the push, the size is the new entry's position plus one, which keeps 0 free
        // to mean none.
        shirt_vote_index[tile] = static_cast<uint16_t>(shirt_votes.size());
    }
    ShirtVotes& votes = shirt_votes[shirt_vote_index[tile] - 1];
    add_up_to_limit(shirt ? votes.shirt[index] : votes.other[index]);
}

// Reads the tile graphics directly, not the canvas, so a pen 7 pixel counts even if another piece
// would cover it. Pieces of other palettes that passed the filter are ignored here.
bool frame_has_pen_7(const ShirtPiece* pieces, int32_t count)
{
    uint8_t pens[16];
    for (int32_t n = 0; n < count; ++n) {
        const ShirtPiece& piece = pieces[n];
        if (piece.palette != 0) continue;
        for (int32_t j = 0; j < piece.height; ++j)
            for (int32_t k = 0; k < piece.width; ++k)
                for (int32_t row = 0; row < 16; ++row) {
                    sprite_tile_row(sprite_block_tile(piece.code, k, j), row, pens);
                    for (uint8_t pen : pens)
                        if (pen == shirt_pen) return true;
                }
    }
    return false;
}

// A piece of 6 bytes at an address, false when a byte is missing.
bool read_piece(uint8_t bank, uint32_t address, ShirtPiece* piece)
{
    uint8_t bytes[6];
    for (uint32_t i = 0; i < 6; ++i) {
        const uint8_t* byte = program_byte(bank, address + i);
        if (!byte) return false;
        bytes[i] = *byte;
    }
    // Bytes 0xDA 0x10 give flip 1 and code 0x5A10. A size byte of 0x06 gives width 1 << 2 = 4 and
    // height 1 << 1 = 2 tiles.
    piece->code = static_cast<uint16_t>((bytes[0] & 0x7F) << 8 | bytes[1]);
    piece->flip = bytes[0] >> 7;
    piece->palette = bytes[2] & 31;
    piece->width = static_cast<uint8_t>(1 << (bytes[3] & 3));
    piece->height = static_cast<uint8_t>(1 << ((bytes[3] >> 2) & 3));
    piece->x = static_cast<int8_t>(bytes[4]);
    piece->y = static_cast<int8_t>(bytes[5]);
    return true;
}

void scan_animation(ShirtCanvas* canvas, uint8_t bank, uint32_t animation, ShirtPieceFilter filter, bool needs_pen_7,
                    ShirtFrameHandler handler)
{
    // Large enough for any frame: the count is the low four bits of the flags plus one, at most
    // 16.
    ShirtPiece taken[16];
    for (int32_t frame = 0; frame < max_frames; ++frame) {
        // A frame entry is four bytes: flags first, the address of its piece list in the last two.
        // Bit 7 of the flags ends the animation, and that entry itself is not drawn.
        const uint32_t entry = animation + 4 * static_cast<uint32_t>(frame);
        const uint8_t* flags = program_byte(bank, entry);
        uint16_t pieces;
        if (!flags || (*flags & 0x80) || !rom_word_at(bank, entry + 2, &pieces)) return;
        const int32_t count = (*flags & 15) + 1;
        int32_t used = 0;
        for (int32_t n = 0; n < count; ++n) {
            ShirtPiece piece;
            // An unreadable piece is left out on its own; the rest of the frame is still used.
            if (!read_piece(bank, pieces + 6u * static_cast<uint32_t>(n), &piece)) continue;
            if (piece.code == never_taken_code || !filter(piece)) continue;
            taken[used++] = piece;
        }
        if (used == 0 || (needs_pen_7 && !frame_has_pen_7(taken, used))) continue;
        handler(canvas, taken, used);
    }
}

// The object kinds that show Tobbo and the pieces of them that count.
bool tobbo_pieces(const ShirtPiece& piece)
{
    return piece.palette == 0 || piece.palette == 6;
}

bool palette_0_pieces(const ShirtPiece& piece)
{
    return piece.palette == 0;
}

bool scene_figure_pieces(const ShirtPiece& piece)
{
    if (piece.palette != 6) return false;
    // These three codes count at any size, while the range below needs a block of at least four
    // tiles.
    if (piece.code == 0x5AF8 || piece.code == 0x5AF9 || piece.code == 0x5B14) return true;
    return piece.code >= 0x5988 && piece.code <= 0x5A5F && piece.width * piece.height > 3;
}

bool portrait_pieces(const ShirtPiece& piece)
{
    if (piece.palette != 6) return false;
    for (uint16_t code : {0x76D1, 0x76D4, 0x76D9, 0x7740, 0x7750, 0x7790})
        if (piece.code == code) return true;
    return false;
}

bool palette_9_pieces(const ShirtPiece& piece)
{
    return piece.palette == 9;
}

}  // namespace

template <typename T>
bool take_zeroed(ZeroedArray<T>* array, size_t count)
{
    // All-zero bytes are a valid 0 for the integer types used here. The memory comes from calloc,
    // so the array's deleter has to be free.
    array->reset(static_cast<T*>(std::calloc(count, sizeof(T))));
    return *array != nullptr;
}

bool make_shirt_canvas(ShirtCanvas* canvas)
{
    const size_t pixels = static_cast<size_t>(shirt_canvas_size) * shirt_canvas_size;
    // A failure at any plane assigns an empty canvas, which releases the planes already taken.
    if (!take_zeroed(&canvas->tile, pixels) || !take_zeroed(&canvas->index, pixels) ||
        !take_zeroed(&canvas->pen, pixels) || !take_zeroed(&canvas->region, pixels) ||
        !take_zeroed(&canvas->fill_stack, pixels) || !take_zeroed(&canvas->fill_list, pixels)) {
        *canvas = ShirtCanvas{};
        return false;
    }
    // Empty bounds, lowest above highest, so that the first min and max take over whatever is
    // drawn.
    canvas->lowest_column = canvas->lowest_row = shirt_canvas_size;
    canvas->highest_column = canvas->highest_row = -1;
    return true;
}

// Looks up each byte separately, so a word at 0x7FFF takes its high byte from the bank and its low
// byte from the fixed ROM. On failure the caller's word is left unchanged.
bool rom_word_at(uint8_t bank, uint32_t address, uint16_t* word)
{
    const uint8_t* high = program_byte(bank, address);
    const uint8_t* low = program_byte(bank, address + 1);
    if (!high || !low) return false;
    *word = static_cast<uint16_t>(*high << 8 | *low);
    return true;
}

void scan_animation_set(ShirtCanvas* canvas, uint8_t kind, ShirtPieceFilter filter, bool needs_pen_7,
                        ShirtFrameHandler handler)
{
    // Kind 2 reads its entry at 0xE591 + 4 = 0xE595; kind 140 drops its top bit to 12 and reads at
    // 0xE5BB + 24 = 0xE5D3.
    const uint32_t reference =
        kind < 0x80 ? kind_animations + 2u * kind : high_kind_animations + 2u * (kind & 0x7Fu);
    const uint8_t* bank = program_byte(0, reference);
    const uint8_t* low = program_byte(0, reference + 1);
    uint16_t list;
    if (!bank || !low || !rom_word_at(*bank, 0x6000u + *low, &list)) return;
    // The list of animation addresses ends where the first animation begins.
    uint32_t lowest = 0x10000;
    // The end moves down as lower animation addresses turn up. A list at 0x6010 whose lowest
    // animation is 0x6018 has four entries, at 0x6010 to 0x6016. An entry outside the bank window
    // stops the whole scan.
    for (uint32_t at = list; at < lowest; at += 2) {
        uint16_t animation;
        if (!rom_word_at(*bank, at, &animation) || animation < 0x6000 || animation > 0x7FFF) return;
        lowest = std::min<uint32_t>(lowest, animation);
        scan_animation(canvas, *bank, animation, filter, needs_pen_7, handler);
    }
}

// Draws the pieces around the canvas centre, recording for each pixel which tile pixel it came
// from. It resets the bounds but not the pixels, so it needs a canvas wiped by the previous
// handler.
void compose_sprite_pieces(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count)
{
    canvas->lowest_column = canvas->lowest_row = shirt_canvas_size;
    canvas->highest_column = canvas->highest_row = -1;
    uint8_t pens[16];
    for (int32_t n = 0; n < count; ++n) {
        const ShirtPiece& piece = pieces[n];
        for (int32_t j = 0; j < piece.height; ++j)
            for (int32_t k = 0; k < piece.width; ++k) {
                const uint32_t tile = sprite_block_tile(piece.code, k, j);
                // A flipped piece mirrors both the order of its tiles and the pixels within each:
                // in a width of 4, tile 0 goes to place 3 and its pixel 0 to column 15 there.
                const int32_t placed = piece.flip ? piece.width - 1 - k : k;
                for (int32_t row = 0; row < 16; ++row) {
                    sprite_tile_row(tile, row, pens);
                    // The block is centred on row 256 and a positive y moves it up: height 2 with
                    // y 0 covers rows 240 to 271.
                    const int32_t canvas_row = 8 * (32 - piece.height) + 16 * j + row - piece.y;
                    // Keeps the outermost row on each side empty, as the column test below does
                    // for columns. The flood fill and the run search look one pixel beyond a drawn
                    // one without checking bounds, and depend on this border.
                    if (canvas_row < 1 || canvas_row > shirt_canvas_size - 2) continue;
                    for (int32_t p = 0; p < 16; ++p) {
                        if (pens[p] == 0) continue;
                        const int32_t column =
                            piece.x + 8 * (2 * placed + 32 - piece.width) + (piece.flip ? 15 - p : p);
                        if (column < 1 || column > shirt_canvas_size - 2) continue;
                        const uint32_t at = canvas_at(column, canvas_row);
                        // The first piece to draw a pixel keeps it, so earlier pieces in the list
                        // lie in front, and hidden pixels get no votes.
                        if (canvas->pen[at] != 0) continue;
                        canvas->tile[at] = static_cast<uint16_t>(tile);
                        // Uses p before any flip, so votes from flipped and unflipped uses of a
                        // tile land on the same tile pixel.
                        canvas->index[at] = static_cast<uint8_t>(16 * row + p);
                        canvas->pen[at] = pens[p];
                        canvas->region[at] = 0;
                        canvas->lowest_column = std::min(canvas->lowest_column, column);
                        canvas->highest_column = std::max(canvas->highest_column, column);
                        canvas->lowest_row = std::min(canvas->lowest_row, canvas_row);
                        canvas->highest_row = std::max(canvas->highest_row, canvas_row);
                    }
                }
            }
    }
}

// Marks pen 7 and the palette for every tile of the pieces, visible or not, then composes the
// frame and votes on its pen 8 pixels. The voting step also wipes the canvas.
void analyse_animation_frame(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count)
{
    for (int32_t n = 0; n < count; ++n) {
        const ShirtPiece& piece = pieces[n];
        for (int32_t j = 0; j < piece.height; ++j)
            for (int32_t k = 0; k < piece.width; ++k) {
                const uint32_t tile = sprite_block_tile(piece.code, k, j);
                shirt_tile_pens[tile] |= 1u << shirt_pen;
                shirt_tile_palettes[tile] |= 1u << piece.palette;
            }
    }
    compose_sprite_pieces(canvas, pieces, count);
    vote_shirt_regions(canvas);
}

// Labels each connected region of pen 8, judges it by the pens around it, and casts one vote for
// each of its pixels. The votes add up over frames, so a tile pixel judged differently in
// different poses goes to the majority.
void vote_shirt_regions(ShirtCanvas* canvas)
{
    if (canvas->highest_row < 0) return;
    // With no pen 7 in the frame these stay at 512 and -1, and the small-region rule below can
    // never match.
    int32_t top_7 = shirt_canvas_size;
    int32_t bottom_7 = -1;
    for (int32_t row = canvas->lowest_row; row <= canvas->highest_row; ++row)
        for (int32_t column = canvas->lowest_column; column <= canvas->highest_column; ++column)
            if (canvas->pen[canvas_at(column, row)] == shirt_pen) {
                top_7 = std::min(top_7, row);
                bottom_7 = std::max(bottom_7, row);
            }

    const uint8_t* pen = canvas->pen.get();
    int32_t regions = 0;
    for (int32_t row = canvas->lowest_row; row <= canvas->highest_row; ++row)
        for (int32_t column = canvas->lowest_column; column <= canvas->highest_column; ++column) {
            const uint32_t start = canvas_at(column, row);
            if (pen[start] != shading_pen || canvas->region[start] != 0) continue;
            // Flood fill: every pixel is pushed once, when it joins the region.
            const int32_t region = ++regions;
            uint32_t neighbours[16] = {};
            size_t stacked = 0;
            size_t listed = 0;
            int32_t top = row;
            int32_t bottom = row;
            canvas->region[start] = region;
            canvas->fill_stack[stacked++] = start;
            while (stacked != 0) {
                const uint32_t at = canvas->fill_stack[--stacked];
                canvas->fill_list[listed++] = at;
                const int32_t at_row = static_cast<int32_t>(at / shirt_canvas_size);
                top = std::min(top, at_row);
                bottom = std::max(bottom, at_row);
                // Only the four direct neighbours connect; diagonal pixels start regions of their
                // own.
                for (uint32_t next : {at + 1, at - 1, at + shirt_canvas_size, at - shirt_canvas_size}) {
                    if (pen[next] == shading_pen) {
                        if (canvas->region[next] == 0) {
                            canvas->region[next] = region;
                            canvas->fill_stack[stacked++] = next;
                        }
                    } else if (pen[next] != 0) {
                        // Counts contacts, not distinct pixels: a pixel touching the region on two
                        // sides adds two.
                        neighbours[pen[next]] += 1;
                    }
                }
            }
            const uint32_t shirt = neighbours[shirt_pen];
            const uint32_t skin = neighbours[skin_pen];
            uint32_t all = 0;
            for (int32_t p = 0; p < 16; ++p)
                if (p != outline_pen) all += neighbours[p];
            // First rule: at least half the contacts, outline left out, are shirt and none is
            // skin. With 6 shirt, 4 of pen 5 and 20 outline, all is 10 and 2 * 6 >= 10 passes.
            // Second rule: a region of at most 8 pixels without skin contact passes if it lies
            // within the rows that pen 7 spans, even if it touches no shirt.
            const bool is_shirt = (shirt >= 1 && skin == 0 && 2 * shirt >= all) ||
                                  (listed <= 8 && skin == 0 && top >= top_7 && bottom <= bottom_7);
            for (size_t n = 0; n < listed; ++n) {
                const uint32_t at = canvas->fill_list[n];
                bool shirt_vote = is_shirt;
                if (!shirt_vote) {
                    // A thin run of shading (at most 3 pixels) beside the shirt.
                    uint32_t left = at;
                    uint32_t right = at;
                    while (pen[left - 1] == shading_pen) --left;
                    while (pen[right + 1] == shading_pen) ++right;
                    // The run is horizontal and must meet pen 7 at one end. This is decided per
                    // pixel, so a rejected region, even one touching skin, can still give shirt
                    // votes along its narrow parts.
                    shirt_vote = right - left + 1 <= 3 && (pen[left - 1] == shirt_pen || pen[right + 1] == shirt_pen);
                }
                vote(canvas->tile[at], canvas->index[at], shirt_vote);
            }
        }
    clear_drawn_bounds(canvas);
}

void count_pen_4_5_rows(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count)
{
    compose_sprite_pieces(canvas, pieces, count);
    for (int32_t row = canvas->lowest_row; row <= canvas->highest_row; ++row)
        for (int32_t column = canvas->lowest_column; column <= canvas->highest_column; ++column) {
            const uint32_t at = canvas_at(column, row);
            if (canvas->pen[at] != 4 && canvas->pen[at] != 5) continue;
            // With the lowest drawn row at 300, rows 285 to 300 count as low.
            const bool lowest = row > canvas->highest_row - lowest_rows;
            add_up_to_limit(lowest ? pen_4_5_low_counts[canvas->tile[at]] : pen_4_5_high_counts[canvas->tile[at]]);
        }
    clear_drawn_bounds(canvas);
}

// Gives counts only while a build's votes exist; build_shirt_overrides releases them at its end,
// after which this returns 0 for every tile.
uint16_t shirt_votes_for(uint16_t tile, int32_t index, bool shirt)
{
    const uint16_t at = shirt_vote_index[tile & 0x7FFF];
    if (at == 0) return 0;
    return shirt ? shirt_votes[at - 1].shirt[index & 255] : shirt_votes[at - 1].other[index & 255];
}

void clear_shirt_build()
{
    std::memset(shirt_tile_pens, 0, sizeof shirt_tile_pens);
    std::memset(shirt_tile_palettes, 0, sizeof shirt_tile_palettes);
    std::memset(shirt_tile_bitmap_index, 0, sizeof shirt_tile_bitmap_index);
    std::memset(shirt_vote_index, 0, sizeof shirt_vote_index);
    std::memset(pen_4_5_low_counts, 0, sizeof pen_4_5_low_counts);
    std::memset(pen_4_5_high_counts, 0, sizeof pen_4_5_high_counts);
    // Swapping with an empty container gives the memory back, which clear() need not do.
    std::deque<ShirtVotes>().swap(shirt_votes);
    std::vector<uint8_t>().swap(shirt_tile_bitmaps);
    shirt_bitmap_count = 0;
}

// Appends to the bitmap store and numbers entries from the running count, so it should run once
// after each clear_shirt_build.
void make_shirt_bitmaps()
{
    for (uint32_t tile = 0; tile < shirt_tile_count; ++tile) {
        const uint16_t at = shirt_vote_index[tile];
        if (at == 0) continue;
        const ShirtVotes& votes = shirt_votes[at - 1];
        uint8_t bitmap[32] = {};
        bool any = false;
        for (int32_t k = 0; k < 256; ++k) {
            // Needs a strict majority: a tie, including a pixel with no votes at all, stays out of
            // the bitmap.
            if (votes.shirt[k] <= votes.other[k]) continue;
            const int32_t row = k / 16;
            const int32_t column = k % 16;
            // Index 44 is row 2, column 12, and so sets bit 4 of byte 5.
            bitmap[2 * row + column / 8] |= static_cast<uint8_t>(1 << (column % 8));
            any = true;
        }
        // A tile without a single shirt pixel keeps index 0 and takes no space.
        if (!any) continue;
        shirt_tile_bitmaps.insert(shirt_tile_bitmaps.end(), bitmap, bitmap + 32);
        shirt_tile_bitmap_index[tile] = static_cast<uint16_t>(++shirt_bitmap_count);
    }
}

void build_shirt_overrides()
{
    clear_shirt_build();
    {
        ShirtCanvas canvas;
        // Without a canvas the sprite tables stay empty, but the hand masks and colour map are
        // still filled and the build counts as done.
        if (make_shirt_canvas(&canvas)) {
            scan_animation_set(&canvas, 2, tobbo_pieces, false, analyse_animation_frame);
            scan_animation_set(&canvas, 12, palette_0_pieces, false, analyse_animation_frame);
            scan_animation_set(&canvas, 20, scene_figure_pieces, false, analyse_animation_frame);
            for (uint8_t kind : {128, 129, 151, 164})
                scan_animation_set(&canvas, kind, palette_0_pieces, true, analyse_animation_frame);
            scan_animation_set(&canvas, 16, portrait_pieces, false, analyse_animation_frame);
            scan_animation_set(&canvas, 140, palette_9_pieces, false, count_pen_4_5_rows);
            for (uint32_t tile = 0; tile < shirt_tile_count; ++tile) {
                // Pens 4 and 5 are taken only where a tile shows them more often above the lowest
                // rows than in them. Equal counts, and so tiles never seen, are left out.
                if (pen_4_5_low_counts[tile] >= pen_4_5_high_counts[tile]) continue;
                shirt_tile_pens[tile] |= pens_4_5;
                shirt_tile_palettes[tile] |= 1u << pen_4_5_palette_bit;
            }
            make_shirt_bitmaps();
        }
    }
    // The votes are no longer needed once the bitmaps exist. The index goes with them, as an entry
    // left behind would point into an empty deque.
    std::deque<ShirtVotes>().swap(shirt_votes);
    std::memset(shirt_vote_index, 0, sizeof shirt_vote_index);

    std::memset(shirt_hand_mask_index, 0, sizeof shirt_hand_mask_index);
    for (int32_t mask = 0; mask < 3; ++mask) {
        for (int32_t row = 0; row < 16; ++row) {
            // Low byte first, giving the same row layout as the tile bitmaps.
            shirt_hand_masks[mask][2 * row] = static_cast<uint8_t>(hand_mask_rows[mask][row]);
            shirt_hand_masks[mask][2 * row + 1] = static_cast<uint8_t>(hand_mask_rows[mask][row] >> 8);
        }
        shirt_hand_mask_index[hand_mask_tiles[mask]] = static_cast<uint16_t>(mask + 1);
    }
    for (uint32_t colour = 0; colour < 0x8000; ++colour)
        shirt_colour_map[colour] = orange_shirt_colour(static_cast<uint16_t>(colour));
    shirt_built = true;
}

bool shirt_overrides_built()
{
    return shirt_built;
}

// Matches the colour against three known ramps and swaps in the orange of the same step; a colour
// on none of them is blended by its strength of blue. Greys, black and white come out unchanged.
uint16_t orange_shirt_colour(uint16_t colour)
{
    const int32_t red = colour & 31;
    const int32_t green = (colour >> 5) & 31;
    const int32_t blue = (colour >> 10) & 31;
    // The blue ramp: its step i is blue below 31, else 31 + red.
    const int32_t i = blue < 31 ? blue : red + 31;
    // Blue 20, green 13, red 0 is step 20 and becomes red 20, green 0, blue 0. Blue 31, green 28,
    // red 4 is step 35 and becomes 31, 14, 8.
    if (red == std::max(i - 31, 0) && green == clamp_component(i - 7))
        return pack_colour(clamp_component(i), clamp_component(i - 21), clamp_component(i - 27));
    // The two greener ramps, their steps k in order: red is k - 11 above 0,
    // and 0 for every k up to 11.
    const int32_t first = red > 0 ? red + 11 : -20;
    const int32_t last = red > 0 ? red + 11 : 11;
    for (int32_t k = first; k <= last; ++k) {
        // Red 0, green 15, blue 10 matches at k = 10 and becomes 25, 13, 11.
        if (green == clamp_component(k + 5) && blue == clamp_component(k))
            return pack_colour(clamp_component(k + 15), clamp_component(k + 3), clamp_component(k + 1));
        if (green == clamp_component(k - 1) && blue == clamp_component(k - 4))
            return pack_colour(clamp_component(k + 5), clamp_component(k - 2), clamp_component(k - 3));
    }
    // Blue becomes the new red, and the other two rise from the smallest component. Red 10, green
    // 12, blue 30 gives red 30, green 10 + 200 / 31 = 16 and blue 10 + 80 / 31 = 12.
    const int32_t least = std::min({red, green, blue});
    return pack_colour(blue, std::min(least + 10 * (blue - least) / 31, 31), std::min(least + 4 * (blue - least) / 31, 31));
}

uint16_t shirt_colour(uint16_t colour)
{
    return shirt_colour_map[colour & 0x7FFF];
}

uint16_t shirt_colour_shadowed(uint16_t colour)
{
    const uint16_t orange = shirt_colour_map[colour & 0x7FFF];
    uint16_t shadowed = 0;
    for (int32_t shift : {0, 5, 10}) {
        const uint32_t component = (orange >> shift) & 31u;
        // Scales each component by 1554 / 1958, about 0.79; adding 979, half the divisor, rounds
        // to nearest. So 31 becomes 25 and 20 becomes 16.
        shadowed = static_cast<uint16_t>(shadowed | ((1554 * component + 979) / 1958) << shift);
    }
    return shadowed;
}

void apply_tobbo_shirt()
{
    const char* choice = std::getenv("QUORBLES_TOBBO_SHIRT");
    // When the variable is set it overrides the setting, and any value other than "arcade" means
    // orange.
    const bool orange = choice ? std::strcmp(choice, "arcade") != 0 : settings.tobbo_shirt == 1;
    if (!orange) {
        install_graphic_overrides(nullptr);
        return;
    }
    if (!shirt_built) build_shirt_overrides();
    // The build has to come first, because the bitmap pointer is taken from the vector's final
    // storage. The values are matched to fields by position, and the closing 7 is the number of
    // tile-layer rules.
    const GraphicOverride shirt = {
        shirt_colour,
        shirt_tile_pens,
        shirt_tile_palettes,
        shirt_tile_bitmap_index,
        shirt_tile_bitmaps.data(),
        shirt_hand_mask_index,
        &shirt_hand_masks[0][0],
        shirt_pen,
        shirt_colour_shadowed,
        shirt_tile_layer_rules,
        7,
    };
    install_graphic_overrides(&shirt);
}
