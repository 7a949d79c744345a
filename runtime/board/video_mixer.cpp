// The priority mixer, the palette with its shadow and highlight colours, the
// frame composition, the wide-screen parameters, the graphic overrides, the
// video hash and the renderer's saved state.
#include <cstring>
#include <initializer_list>

#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"
#include "runtime/board/fnv.h"
#include "runtime/board/video_renderer.h"

// Turns a frame's line buffer codes into 0x00RRGGBB pixels. render_board_frame runs the per-frame
// tracking and puts the wide-screen parameters in force; with a picture given, compose_board_frame
// then derives colour bases and layer order from the mixer registers, has the tiles and sprites
// drawn as codes, brings the colour tables up to date and looks the codes up. The setters only
// store requests or raise flags that a later frame acts on. Kept copies of palette words, picture
// lines and hashed rows spare repeated work, and each is compared with the current data before it
// is used.
uint16_t (&video_line_codes)[video_line_count][video_line_width] =
    video_buffer<uint16_t[video_line_count][video_line_width]>();
uint8_t (&video_line_priority)[video_line_count][video_line_width] =
    video_buffer<uint8_t[video_line_count][video_line_width]>();
// With this off, compose_board_frame looks up every line's colours and keeps none of them for the
// next frame.
bool video_fast_paths = true;

int32_t layer_colour_bases[3];
int32_t sprite_colour_base;
int32_t layer_priority_back;
int32_t layer_priority_middle;
int32_t layer_priority_front;

// A table holds three variants of the 2048 palette entries one after another: normal from 0,
// shadow from 2048, highlight from 4096. set_palette_entry fills all three at once.
uint32_t (&normal_colours)[colour_table_size] = video_buffer<uint32_t[colour_table_size]>();
uint32_t (&override_colours)[colour_table_size] = video_buffer<uint32_t[colour_table_size]>();
uint32_t (&block_colours)[colour_table_size] = video_buffer<uint32_t[colour_table_size]>();

GraphicOverride installed_override;
// Has the next convert_palette with an override installed recompute every override entry, whether
// or not the palette words changed; it is cleared only there.
uint8_t override_force = 1;

VideoWide video_wide = {
    0, 0, 0, 0,
    {-wide_no_limit, -wide_no_limit, -wide_no_limit},
    {wide_no_limit, wide_no_limit, wide_no_limit},
    {-wide_no_limit, -wide_no_limit, -wide_no_limit},
    {wide_no_limit, wide_no_limit, wide_no_limit},
    0, -wide_no_limit, wide_no_limit,
    0, -wide_no_limit, wide_no_limit,
};

namespace {

uint32_t (&frame_picture)[board_picture_width * board_picture_height] =
    video_buffer<uint32_t[board_picture_width * board_picture_height]>();
uint32_t (&wide_picture)[board_picture_height][wide_picture_stride] =
    video_buffer<uint32_t[board_picture_height][wide_picture_stride]>();
int frame_left_width;
int frame_picture_width = board_picture_width;

// The palette words the tables were last converted from (zero words convert
// to black, which the zeroed tables already hold).
uint16_t (&normal_words)[2048] = video_buffer<uint16_t[2048]>();
uint16_t (&override_words)[2048] = video_buffer<uint16_t[2048]>();
// One word for each block of 16 colours (2048 / 16 = 128): the word the whole block was last
// converted from.
uint16_t (&block_words)[128] = video_buffer<uint16_t[128]>();
// The palette RAM as it was when last converted.
uint8_t (&converted_palette)[4096] = video_buffer<uint8_t[4096]>();

// The picture's lines as last looked up: their codes and colours. A line
// whose codes are the same, with no colour table changed since, takes its
// colours from here (with the fast paths on). Host-side, never saved.
struct KeptPictureLines {
    // True once a frame composed with the fast paths on has filled every row below; until then the
    // arrays may not be compared against.
    bool kept;
    // set_palette_entry raises it for any table, so a single changed entry has every line of the
    // next composed frame looked up again.
    bool colours_changed;   // a colour table entry was set since
    uint16_t codes[board_picture_height][board_picture_width];
    uint32_t pixels[board_picture_height][board_picture_width];
};
KeptPictureLines& kept_picture_lines = video_buffer<KeptPictureLines>();

constexpr uint32_t scale_channel(uint32_t channel, float factor)
{
    float product = float(channel) * factor;
    int32_t value = int32_t(product);
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    return uint32_t(value);
}

constexpr uint32_t expand_channel(uint32_t five_bits)
{
    // The top bits are repeated at the bottom so that the full range is reached: 31 gives 248 | 7
    // = 255, 10 gives 80 | 2 = 82, and 0 stays 0.
    return (five_bits << 3) | (five_bits >> 2);
}

// Each 5-bit channel value as its 8-bit normal, shadow and highlight values.
struct ChannelValues {
    uint32_t of[3][32];
};
// Shadow and highlight are scaled from the expanded 8-bit value, not from the 5-bit one: channel
// 10 becomes 82, 49 and 136.
constexpr ChannelValues make_channel_values()
{
    ChannelValues v{};
    for (uint32_t c = 0; c < 32; ++c) {
        v.of[0][c] = expand_channel(c);
        v.of[1][c] = scale_channel(expand_channel(c), 0.6f);
        v.of[2][c] = scale_channel(expand_channel(c), 1.6666666f);
    }
    return v;
}
constexpr ChannelValues channel_values = make_channel_values();

inline uint16_t palette_word(int index)
{
    // Palette RAM holds the high byte first, so the bytes 0x12, 0x34 make 0x1234 whatever the
    // host's byte order.
    return uint16_t((board.palette_ram[2 * index] << 8) | board.palette_ram[2 * index + 1]);
}

void apply_wide_parameters()
{
    VideoWide& w = video_wide;
    // Either width being non-zero is enough, so -32 with 32 counts as wide although the picture
    // stays 320 across. With both zero the pending scroll and layer values are left out of force
    // but not lost: they apply once a width is set.
    if (w.wanted_left != 0 || w.wanted_right != 0) {
        w.applied_left = w.wanted_left;
        w.applied_right = w.wanted_right;
        w.shift = w.pending_shift;
        w.fixed_lo = w.pending_fixed_lo;
        w.fixed_hi = w.pending_fixed_hi;
        for (int layer = 0; layer < 3; ++layer) {
            w.limit_lo[layer] = w.pending_lo[layer];
            w.limit_hi[layer] = w.pending_hi[layer];
        }
    } else {
        w.applied_left = 0;
        w.applied_right = 0;
        w.shift = 0;
        w.fixed_lo = -wide_no_limit;
        w.fixed_hi = wide_no_limit;
        for (int layer = 0; layer < 3; ++layer) {
            w.limit_lo[layer] = -wide_no_limit;
            w.limit_hi[layer] = wide_no_limit;
        }
    }
}

void convert_override_entry(uint32_t* table, int index, uint16_t word, OverrideColourCallback callback)
{
    // Bit 15 is cleared on the way in and out, so the callback sees and returns 15-bit colours
    // only.
    set_palette_entry(table, index, uint16_t(callback(uint16_t(word & 0x7FFF)) & 0x7FFF));
}

// Left to -32..208, right to -32 or more, their sum to 176 at most; both 0
// when the sum is negative.
void clamp_side_widths(int32_t* left, int32_t* right)
{
    if (*left < -32) *left = -32;
    if (*left > 208) *left = 208;
    if (*right < -32) *right = -32;
    // The left side keeps its width and the right gives way: 100 and 100 become 100 and 76. The
    // sum of 176 fills the wide picture's row exactly (320 + 176 = 496), and even left 208 leaves
    // right at -32, still its lower bound.
    if (*left + *right > 176) *right = 176 - *left;
    // Both sides may be narrowed only as far as the other makes up for it, so the width never
    // falls below 320: -32 and 48 stay, -32 and 16 become 0 and 0.
    if (*left + *right < 0) {
        *left = 0;
        *right = 0;
    }
}

// Holds a value read from a state to the renderer's own range; false when
// it was outside.
template <typename T>
bool hold(T* value, T held)
{
    if (*value == held) return true;
    *value = held;
    return false;
}

// Values read from a state file are held to those the renderer itself makes,
// so that no table is indexed past its end and no sum overflows. False when
// any was not one of them: the state is then refused.
bool hold_read_video_values()
{
    static constexpr int32_t x_offsets[3] = {-96, -90, -90};
    // The results are gathered with &=, which evaluates its right side every time. Every value is
    // therefore brought into range even after one has already failed; a short-circuiting && would
    // leave the later ones as read.
    bool made = true;
    for (int layer = 0; layer < 3; ++layer) {
        TileLayerState& t = tile_layers[layer];
        // A count outside the listed ones falls back to 1.
        made &= hold(&t.x_count, t.x_count == 1 || t.x_count == 32 || t.x_count == 256 ? t.x_count : 1);
        made &= hold(&t.y_count, t.y_count == 1 || t.y_count == 64 ? t.y_count : 1);
        made &= hold(&t.x_offset, x_offsets[layer]);
        for (int32_t& x : t.x_table) made &= hold(&x, x & 0xFFFF);
        for (int32_t& y : t.y_table) made &= hold(&y, y & 0xFF);
        made &= hold(&t.screen_flip, uint8_t(t.screen_flip & 1));
        made &= hold(&t.redraw_all, uint8_t(t.redraw_all & 1));
        for (uint8_t& flag : t.dirty) made &= hold(&flag, uint8_t(flag & 1));
        for (uint32_t& cell : t.cells) made &= hold(&cell, cell & 0x1FFFFFFu);
        // 0x7F covers what compose_board_frame can make: at most 96 for layer 0 and 112 for the
        // other two.
        made &= hold(&layer_colour_bases[layer], layer_colour_bases[layer] & 0x7F);
    }
    made &= hold(&sprite_colour_base, sprite_colour_base & 0x7F);
    for (int32_t* priority : {&layer_priority_back, &layer_priority_middle, &layer_priority_front})
        made &= hold(priority, *priority & 0x3F);
    for (uint8_t& nibble : video_bank_nibbles) made &= hold(&nibble, uint8_t(nibble & 0x0F));
    refresh_tile_cell_rows();
    // Side widths as the setter allows them, within the line buffer and the
    // wide picture.
    auto hold_widths = [](int32_t* left, int32_t* right) {
        // The two widths limit each other, so they are clamped together as copies and only then
        // compared with what was read.
        int32_t l = *left, r = *right;
        clamp_side_widths(&l, &r);
        // Both holds run before the results are joined, so the right width is written back even
        // when the left one was wrong.
        const bool left_held = hold(left, l);
        const bool right_held = hold(right, r);
        return left_held && right_held;
    };
    made &= hold_widths(&video_wide.applied_left, &video_wide.applied_right);
    made &= hold_widths(&video_wide.wanted_left, &video_wide.wanted_right);
    return made;
}

} // namespace

uint32_t* video_frame_picture()
{
    return frame_picture;
}

// The layer with the highest register value goes to the back, the lowest to the front: values 3,
// 9, 5 give back 1, middle 2, front 0. Ties depend on the path taken: 5, 5, 5 gives 0, 1, 2 from
// back to front, but 5, 5, 9 gives 2, 1, 0. Keep the comparisons strict and in this order, or
// equal priorities change places.
void order_layers(const uint8_t* mixer, int* back, int* middle, int* front)
{
    int p[3] = {mixer[2] & 0x3F, mixer[3] & 0x3F, mixer[4] & 0x3F};
    int hi, lo, other;
    if (p[0] < p[1]) {
        hi = 1;
        lo = 0;
    } else {
        hi = 0;
        lo = 1;
    }
    if (p[hi] < p[2]) {
        *back = 2;
        other = hi;
    } else {
        *back = hi;
        other = 2;
    }
    if (p[lo] < p[other]) {
        *middle = other;
        *front = lo;
    } else {
        *middle = lo;
        *front = other;
    }
}

// Red is in the low five bits, then green, then blue; bit 15 is ignored. The colour 0x7C00 stores
// 0x0000FF as normal, 0x000099 as shadow and 0x0000FF as highlight. `index` must be 0..2047, since
// the variants lie 2048 entries apart.
void set_palette_entry(uint32_t* table, int index, uint16_t colour)
{
    kept_picture_lines.colours_changed = true;
    const uint32_t r = colour & 31;
    const uint32_t g = (colour >> 5) & 31;
    const uint32_t b = (colour >> 10) & 31;
    for (int variant = 0; variant < 3; ++variant) {
        const uint32_t* v = channel_values.of[variant];
        table[index + 2048 * variant] = (v[r] << 16) | (v[g] << 8) | v[b];
    }
}

// Must run before the frame's codes are looked up. Changes are found in two steps, first by
// comparing 64 bytes of palette RAM at once, then word by word, so one changed colour does not
// rewrite its 31 neighbours.
void convert_palette()
{
    const bool installed = override_installed();
    const bool force = installed && override_force != 0;
    const bool blocks = installed && installed_override.block_colour_callback;
    // 32 words (two blocks of 16 colours) at a time: those whose bytes are
    // as last converted are passed over unless the override is recomputed.
    constexpr int words_at_once = 32;
    for (int first = 0; first < 2048; first += words_at_once) {
        uint8_t* bytes = board.palette_ram + 2 * first;
        uint8_t* converted = converted_palette + 2 * first;
        if (!force && std::memcmp(bytes, converted, 2 * words_at_once) == 0) continue;
        std::memcpy(converted, bytes, 2 * words_at_once);
        for (int i = first; i < first + words_at_once; ++i) {
            uint16_t word = palette_word(i);
            // Entries are set only for words that differ, because every set marks the kept picture
            // lines as out of date.
            if (word != normal_words[i]) {
                set_palette_entry(normal_colours, i, word);
                normal_words[i] = word;
            }
            // override_words falls behind while no override is installed; the force flag raised on
            // installing makes up for that.
            if (installed && (force || word != override_words[i])) {
                convert_override_entry(override_colours, i, word, installed_override.colour_callback);
                override_words[i] = word;
            }
        }
        if (!blocks) continue;
        for (int b = first; b < first + words_at_once; b += 16) {
            // One word stands for its whole block. With selector 3 the block at 32 reads word 35,
            // and entries 32..47 all take the colour the callback makes of it.
            uint16_t word = palette_word(b + int(installed_override.block_entry_selector & 15));
            if (!force && word == block_words[b / 16]) continue;
            block_words[b / 16] = word;
            for (int k = 0; k < 16; ++k)
                convert_override_entry(block_colours, b + k, word, installed_override.block_colour_callback);
        }
    }
    if (installed) override_force = 0;
}

uint32_t pixel_colour(uint16_t code)
{
    // The block flag wins when both flags are set. The mask drops the top two bits, and the
    // remainder keeps any code inside the table.
    if (code & code_block_flag) return block_colours[(code & 0x3FFF) % colour_table_size];
    if (code & code_override_flag) return override_colours[(code & 0x3FFF) % colour_table_size];
    return normal_colours[code % colour_table_size];
}

void lookup_line_colours(uint32_t* out, const uint16_t* codes, int count)
{
    int i = 0;
    // Eight codes at a time: when none has a flag or a high bit, each is an
    // index into the normal colours as it stands.
    for (; i + 8 <= count; i += 8) {
        // Four 16-bit codes are loaded into each 64-bit word. The shifts below count from the low
        // end, so codes + i comes out first only on a little-endian host.
        uint64_t low, high;
        std::memcpy(&low, codes + i, 8);
        std::memcpy(&high, codes + i + 4, 8);
        // Passes only codes below 0x1000, the normal and shadow entries. One highlight code (4096
        // and up) or flagged code sends all eight through pixel_colour, which gives the same
        // colours for plain codes.
        if (((low | high) & 0xF000F000F000F000ull) == 0) {
            for (int k = 0; k < 4; ++k) {
                out[i + k] = normal_colours[(low >> (16 * k)) & 0xFFFF];
                out[i + 4 + k] = normal_colours[(high >> (16 * k)) & 0xFFFF];
            }
        } else {
            for (int k = 0; k < 8; ++k) out[i + k] = pixel_colour(codes[i + k]);
        }
    }
    for (; i < count; ++i) out[i] = pixel_colour(codes[i]);
}

void reset_video()
{
    // The colour tables are not cleared here: convert_palette compares them with palette RAM at
    // every composed frame and so catches up by itself.
    reset_tile_layers();
    reset_sprites();
    std::memset(layer_colour_bases, 0, sizeof(layer_colour_bases));
    sprite_colour_base = 0;
    layer_priority_back = 0;
    layer_priority_middle = 0;
    layer_priority_front = 0;
}

void render_board_frame(uint32_t* picture)
{
    // These three steps run even when nothing is drawn, so skipped frames still track video RAM
    // and take up new wide parameters. The widths must be applied before composing, which reads
    // them.
    track_video_ram();
    read_scroll_tables();
    apply_wide_parameters();
    if (picture) compose_board_frame(picture);
}

void compose_board_frame(uint32_t* picture)
{
    const uint8_t* mixer = board.mixer_regs;
    const uint8_t reg9 = mixer[9];
    const uint8_t reg10 = mixer[10];
    // Layer 0 takes bits 4-5 of register 9 in steps of 32, layers 1 and 2 take bits 0-2 and 3-5 of
    // register 10 in steps of 16: with register 10 at 0x1A, layer 1 gets 32 and layer 2 gets 48.
    const int32_t bases[3] = {32 * ((reg9 >> 4) & 3), 16 * (reg10 & 7), 16 * ((reg10 >> 3) & 7)};
    for (int layer = 0; layer < 3; ++layer)
        if (bases[layer] != layer_colour_bases[layer]) {
            layer_colour_bases[layer] = bases[layer];
            // A new base marks the whole layer for redrawing, and must do so before
            // render_tile_layers runs below.
            tile_layers[layer].redraw_all = 1;
        }
    sprite_colour_base = 32 * ((reg9 >> 2) & 3);
    // A base of 32 blocks of 16 colours turned into a colour code: 2 in the low bits gives 32 * 2
    // * 16 = 1024, the first colour of that group.
    const uint16_t background = uint16_t(32 * (reg9 & 3) * 16);

    int back, middle, front;
    order_layers(mixer, &back, &middle, &front);
    layer_priority_back = mixer[2 + back] & 0x3F;
    layer_priority_middle = mixer[2 + middle] & 0x3F;
    layer_priority_front = mixer[2 + front] & 0x3F;

    const int left = video_wide.applied_left;
    const int right = video_wide.applied_right;
    const int width = left + board_picture_width + right;

    render_tile_layers(back, middle, front, background);
    draw_sprite_list();
    convert_palette();

    KeptPictureLines& kept = kept_picture_lines;
    // Read after convert_palette, which may just have set colours_changed; tested any earlier,
    // lines could keep last frame's colours.
    const bool colours_kept = video_fast_paths && kept.kept && !kept.colours_changed;
    for (int row = 0; row < board_picture_height; ++row) {
        const uint16_t* codes = line_code_at(row + video_first_line, 0);
        uint32_t* out = picture + row * board_picture_width;
        if (colours_kept && std::memcmp(codes, kept.codes[row], sizeof kept.codes[row]) == 0) {
            std::memcpy(out, kept.pixels[row], sizeof kept.pixels[row]);
            continue;
        }
        lookup_line_colours(out, codes, board_picture_width);
        // Only rows that differed are stored; a row that matched already has its codes and pixels
        // here.
        if (video_fast_paths) {
            std::memcpy(kept.codes[row], codes, sizeof kept.codes[row]);
            std::memcpy(kept.pixels[row], out, sizeof kept.pixels[row]);
        }
    }
    // By now every row is either matched or freshly stored. A frame with the fast paths off stores
    // nothing, so it also drops the kept lines.
    kept.kept = video_fast_paths;
    kept.colours_changed = false;

    frame_left_width = left;
    frame_picture_width = width;
    // The wide picture keeps its older contents here; the width of 320 set just above tells
    // callers not to use it.
    if (left == 0 && right == 0) return;
    for (int row = 0; row < board_picture_height; ++row) {
        uint32_t* out = wide_picture[row];
        const int line = row + video_first_line;
        const uint32_t* centre = picture + row * board_picture_width;
        // Screen x from -left to 319 + right: the frame picture's columns
        // where it has them, the line buffer elsewhere.
        int x = -left;
        // The last column, inclusive. With left 48 and right 48 a row is 48 + 320 + 48 = 416
        // pixels; with left -32 and right 64 it starts at column 32 and takes 288 + 64 = 352.
        int end = 319 + right;
        if (x < 0) {
            lookup_line_colours(out, line_code_at(line, x), -x);
            out += -x;
            x = 0;
        }
        // A negative right side ends the copy early: right -16 stops at column 303, and the last
        // lookup below is then skipped.
        int centre_end = end < 319 ? end : 319;
        if (centre_end >= x) {
            std::memcpy(out, centre + x, sizeof(uint32_t) * size_t(centre_end - x + 1));
            out += centre_end - x + 1;
            x = centre_end + 1;
        }
        if (end >= x) lookup_line_colours(out, line_code_at(line, x), end - x + 1);
    }
}

const uint32_t* board_wide_frame(int* width)
{
    // `width` may be null. The returned buffer is the same one every time, rewritten by the next
    // composed frame that has side columns.
    if (width) *width = frame_picture_width;
    return &wide_picture[0][0];
}

int board_left_side_width()
{
    return frame_left_width;
}

namespace {

// The last picture hashed and the hash after each of its rows: the rows of
// the next picture that match it from the top on are not hashed again (the
// status rows and a still background often do).
uint32_t (&hashed_picture)[board_picture_width * board_picture_height] =
    video_buffer<uint32_t[board_picture_width * board_picture_height]>();
// The hash runs on from row to row, so entry r depends on rows 0..r alone and can be resumed from
// when those rows are unchanged.
uint64_t hashed_row_states[board_picture_height];
bool picture_hashed;

inline uint64_t hash_picture_row(uint64_t hash, const uint32_t* row)
{
    for (int x = 0; x < board_picture_width; ++x) {
        const uint32_t pixel = row[x];
        hash = fnv64_add_byte(hash, uint8_t(pixel >> 16));
        hash = fnv64_add_byte(hash, uint8_t(pixel >> 8));
        hash = fnv64_add_byte(hash, uint8_t(pixel));
    }
    return hash;
}

} // namespace

uint64_t video_frame_hash(const uint32_t* picture)
{
    constexpr size_t row_bytes = board_picture_width * sizeof(uint32_t);
    int row = 0;
    if (picture_hashed)
        while (row < board_picture_height &&
               std::memcmp(picture + row * board_picture_width, hashed_picture + row * board_picture_width,
                           row_bytes) == 0)
            ++row;
    // A picture that matches in full leaves row at 224, and the last row's state is the answer
    // without any hashing.
    uint64_t hash = row > 0 ? hashed_row_states[row - 1] : fnv64_basis;
    // From the first difference on every row is hashed, even one that matches, because the hash it
    // starts from has changed.
    for (; row < board_picture_height; ++row) {
        const uint32_t* pixels = picture + row * board_picture_width;
        hash = hash_picture_row(hash, pixels);
        hashed_row_states[row] = hash;
        std::memcpy(hashed_picture + row * board_picture_width, pixels, row_bytes);
    }
    picture_hashed = true;
    return hash;
}

// Neither reads nor updates the kept rows, so it can check video_frame_hash without disturbing it.
uint64_t video_frame_hash_whole(const uint32_t* picture)
{
    uint64_t hash = fnv64_basis;
    for (int row = 0; row < board_picture_height; ++row)
        hash = hash_picture_row(hash, picture + row * board_picture_width);
    return hash;
}

void set_wide_side_widths(int32_t left, int32_t right)
{
    // Clamped before being stored, so the wanted widths always satisfy the limits that a loaded
    // state is held to.
    clamp_side_widths(&left, &right);
    video_wide.wanted_left = left;
    video_wide.wanted_right = right;
}

void set_wide_scroll_params(int32_t shift, int32_t lo, int32_t hi)
{
    video_wide.pending_shift = shift;
    video_wide.pending_fixed_lo = lo;
    video_wide.pending_fixed_hi = hi;
}

void set_wide_layer_params(int32_t layer, int32_t lo, int32_t hi)
{
    // Other layer numbers are ignored without notice, so this call can neither limit layer 0 nor
    // index outside the arrays.
    if (layer != 1 && layer != 2) return;
    video_wide.pending_lo[layer] = lo;
    video_wide.pending_hi[layer] = hi;
}

void install_graphic_overrides(const GraphicOverride* override)
{
    // An override without a colour callback clears the installed one, just as none does. The
    // struct is copied, but the tables it points to are not.
    if (override && override->colour_callback) installed_override = *override;
    else installed_override = GraphicOverride{};
    override_force = 1;
    tile_overrides_changed();
}

// The same calls both save and load, so the order and sizes here are the file format: moving,
// resizing or adding a field shuts out existing state files. The colour tables are left out
// because convert_palette rebuilds them from palette RAM.
void video_state_sections(StateSerializer* serializer)
{
    state_section(serializer, "video");
    state_field(serializer, video_tile_ram, sizeof(video_tile_ram));
    state_field(serializer, &video_reg_1c00, 1);
    state_field(serializer, &video_reg_1c80, 1);
    state_field(serializer, &video_reg_1e80, 1);
    state_field(serializer, video_bank_nibbles, sizeof(video_bank_nibbles));
    for (TileLayerState& t : tile_layers) {
        // Two filler bytes follow each layer's cells. They are written as zero, and what is read
        // into them is dropped.
        uint8_t padding[2] = {0, 0};
        state_field(serializer, &t.x_offset, 4);
        state_field(serializer, &t.x_count, 4);
        state_field(serializer, &t.y_count, 4);
        state_field(serializer, t.x_table, sizeof(t.x_table));
        state_field(serializer, t.y_table, sizeof(t.y_table));
        state_field(serializer, &t.screen_flip, 1);
        state_field(serializer, &t.redraw_all, 1);
        state_field(serializer, t.dirty, sizeof(t.dirty));
        state_field(serializer, t.cells, sizeof(t.cells));
        state_field(serializer, padding, sizeof(padding));
    }
    state_field(serializer, layer_colour_bases, sizeof(layer_colour_bases));
    state_field(serializer, &sprite_colour_base, 4);
    state_field(serializer, &layer_priority_back, 4);
    state_field(serializer, &layer_priority_middle, 4);
    state_field(serializer, &layer_priority_front, 4);
    state_field(serializer, video_sprite_list, sizeof(video_sprite_list));
    state_field(serializer, video_sprite_regs, sizeof(video_sprite_regs));

    VideoWide& w = video_wide;
    state_section(serializer, "video's wide");
    state_field(serializer, &w.applied_left, 4);
    state_field(serializer, &w.applied_right, 4);
    state_field(serializer, &w.wanted_left, 4);
    state_field(serializer, &w.wanted_right, 4);
    state_field(serializer, w.limit_lo, sizeof(w.limit_lo));
    state_field(serializer, w.limit_hi, sizeof(w.limit_hi));
    state_field(serializer, w.pending_lo, sizeof(w.pending_lo));
    state_field(serializer, w.pending_hi, sizeof(w.pending_hi));
    state_field(serializer, &w.shift, 4);
    state_field(serializer, &w.fixed_lo, 4);
    state_field(serializer, &w.fixed_hi, 4);
    state_field(serializer, &w.pending_shift, 4);
    state_field(serializer, &w.pending_fixed_lo, 4);
    state_field(serializer, &w.pending_fixed_hi, 4);
    // Only columns 0..319 of the picture's lines are saved, not the side columns or the
    // priorities.
    for (int line = video_first_line; line <= video_last_line; ++line)
        state_field(serializer, line_code_at(line, 0), board_picture_width * sizeof(uint16_t));
    // Only reading brings in foreign values, so only then are they checked. They are already held
    // to range by the time the load is refused.
    if (state_is_reading(serializer) && !hold_read_video_values()) state_refuse(serializer);
}
