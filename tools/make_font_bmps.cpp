// Makes the program's own pictures at build time: font.bmp (the letters of
// the overlays and of the ROM-set window) and input_prompts.bmp (the key and
// controller icons of the CONTROLS page). Every glyph and icon is drawn from
// the descriptions typed in below.
//
//   make_font_bmps OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/file_replace.h"
#include "runtime/host/install_files.h"

namespace {

// The pixel at (x, y) is pixels[y * width + x], so pixels must hold exactly width * height
// entries. make_picture sets this up and the drawing functions never resize it.
struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, rows top first
};

// Every pixel starts as the given colour, which therefore acts as the picture's background: black
// for the font, magenta for the icons.
Picture make_picture(int width, int height, uint32_t colour)
{
    return Picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour)};
}

// All drawing ends here, so this one test clips every shape: a pixel outside the picture is
// dropped without an error, and the callers need no bounds checks of their own.
void set_pixel(Picture* picture, int x, int y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
    picture->pixels[static_cast<size_t>(y) * picture->width + x] = colour;
}

// Unlike set_pixel this does not check the position; x and y must lie inside the picture, as they
// do in write_bmp's loops.
uint32_t get_pixel(const Picture& picture, int x, int y)
{
    return picture.pixels[static_cast<size_t>(y) * picture.width + x];
}

// Covers x to x + w - 1 and y to y + h - 1, clipped by set_pixel. A width or height of zero or
// less draws nothing.
void fill(Picture* picture, int x, int y, int w, int h, uint32_t colour)
{
    for (int r = 0; r < h; ++r)
        for (int k = 0; k < w; ++k) set_pixel(picture, x + k, y + r, colour);
}

// Overwrites two bytes in place, low byte first as BMP wants, and does not grow the vector: at + 1
// must already be inside it.
void put_u16(std::vector<uint8_t>* out, size_t at, uint32_t value)
{
    (*out)[at] = static_cast<uint8_t>(value);
    (*out)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put_u32(std::vector<uint8_t>* out, size_t at, uint32_t value)
{
    // put_u16 keeps only the low 16 bits, so the whole value can be passed for the lower half.
    put_u16(out, at, value);
    put_u16(out, at + 2, value >> 16);
}

// A 24-bit BMP, rows bottom-up, written through a temporary file.
bool write_bmp(const Picture& picture, const std::string& path)
{
    // BMP rows are padded to a multiple of four bytes. A width of 5 takes 15 bytes, and (15 + 3) &
    // ~3 gives 16; the 256-pixel font takes 768 and needs no padding.
    uint32_t row_size = (3u * picture.width + 3u) & ~3u;
    uint32_t data_size = row_size * picture.height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill also
    // supplies the row padding and the header fields not set below, among them compression, where
    // 0 means plain pixels.
    std::vector<uint8_t> out(54 + data_size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_u32(&out, 2, 54 + data_size);
    // Offset 10 holds where the pixels begin, right after both headers.
    put_u32(&out, 10, 54);
    put_u32(&out, 14, 40);
    put_u32(&out, 18, picture.width);
    // A positive height tells readers that the bottom row is stored first, which the row order in
    // the loop below must match.
    put_u32(&out, 22, picture.height);
    // One plane, then 24 bits per pixel; the three bytes written per pixel depend on the latter.
    put_u16(&out, 26, 1);
    put_u16(&out, 28, 24);
    put_u32(&out, 34, data_size);
    for (int y = 0; y < picture.height; ++y) {
        // Flips the rows: the picture's row 0 lands last. In the 96-row font it starts at 54 + 95
        // * 768 = 73014. Working out the start for each row also steps over any padding.
        size_t at = 54 + static_cast<size_t>(picture.height - 1 - y) * row_size;
        for (int x = 0; x < picture.width; ++x) {
            uint32_t pixel = get_pixel(picture, x, y);
            // BMP stores blue, green, red, which is the order of 0x00RRGGBB from its low byte up.
            out[at++] = static_cast<uint8_t>(pixel);
            out[at++] = static_cast<uint8_t>(pixel >> 8);
            out[at++] = static_cast<uint8_t>(pixel >> 16);
        }
    }
    return write_file_replacing(path.c_str(), out.data(), out.size());
}

// The letters: 5 x 7 capitals and digits, lowercase with descenders below
// row 6. Rows are separated by "/", "#" is set; a row's length is the
// glyph's width.
struct Glyph {
    char c;
    // The first row is the glyph's top, so blank rows above a low glyph must be written out, while
    // blank rows below it can be left off.
    const char* rows;
};

// Draw with "." for a clear pixel, and keep the rows of a glyph equally long, since centring goes
// by the widest one. The overlays' cells leave room for the eight rows of letters such as g and p.
const Glyph letters[] = {
    {' ', ""},
    {'!', "#/#/#/#/#/./#"},
    {'"', "#.#/#.#"},
    {'#', ".#.#./#####/.#.#./.#.#./#####/.#.#."},
    {'$', "..#../.####/#.#../.###./..#.#/####./..#.."},
    {'%', "##.../##..#/...#./..#../.#.../#..##/...##"},
    {'&', ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#"},
    {'\'', "#/#"},
    {'(', ".#/#./#./#./#./#./.#"},
    {')', "#./.#/.#/.#/.#/.#/#."},
    {'*', "...../..#../#.#.#/.###./#.#.#/..#.."},
    {'+', "...../..#../..#../#####/..#../..#.."},
    {',', "../../../../../.#/.#/#."},
    {'-', "..../..../..../####"},
    {'.', "./././././#/#"},
    {'/', "....#/....#/...#./..#../.#.../#..../#...."},
    {'0', ".###./#...#/#..##/#.#.#/##..#/#...#/.###."},
    {'1', "..#../.##../..#../..#../..#../..#../.###."},
    {'2', ".###./#...#/....#/...#./..#../.#.../#####"},
    {'3', ".###./#...#/....#/..##./....#/#...#/.###."},
    {'4', "...#./..##./.#.#./#..#./#####/...#./...#."},
    {'5', "#####/#..../####./....#/....#/#...#/.###."},
    {'6', "..##./.#.../#..../####./#...#/#...#/.###."},
    {'7', "#####/....#/...#./..#../.#.../.#.../.#..."},
    {'8', ".###./#...#/#...#/.###./#...#/#...#/.###."},
    {'9', ".###./#...#/#...#/.####/....#/...#./.##.."},
    {':', "./#/#/./#/#"},
    {';', "../.#/.#/../.#/.#/#."},
    {'<', "...#/..#./.#../#.../.#../..#./...#"},
    {'=', "..../..../####/..../####"},
    {'>', "#.../.#../..#./...#/..#./.#../#..."},
    {'?', ".###./#...#/....#/...#./..#../...../..#.."},
    {'@', ".###./#...#/#.###/#.#.#/#.###/#..../.###."},
    {'A', ".###./#...#/#...#/#####/#...#/#...#/#...#"},
    {'B', "####./#...#/#...#/####./#...#/#...#/####."},
    {'C', ".###./#...#/#..../#..../#..../#...#/.###."},
    {'D', "####./#...#/#...#/#...#/#...#/#...#/####."},
    {'E', "#####/#..../#..../####./#..../#..../#####"},
    {'F', "#####/#..../#..../####./#..../#..../#...."},
    {'G', ".###./#...#/#..../#.###/#...#/#...#/.####"},
    {'H', "#...#/#...#/#...#/#####/#...#/#...#/#...#"},
    {'I', "###/.#./.#./.#./.#./.#./###"},
    {'J', "..###/...#./...#./...#./...#./#..#./.##.."},
    {'K', "#...#/#..#./#.#../##.../#.#../#..#./#...#"},
    {'L', "#..../#..../#..../#..../#..../#..../#####"},
    {'M', "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#"},
    {'N', "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#"},
    {'O', ".###./#...#/#...#/#...#/#...#/#...#/.###."},
    {'P', "####./#...#/#...#/####./#..../#..../#...."},
    {'Q', ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#"},
    {'R', "####./#...#/#...#/####./#.#../#..#./#...#"},
    {'S', ".###./#...#/#..../.###./....#/#...#/.###."},
    {'T', "#####/..#../..#../..#../..#../..#../..#.."},
    {'U', "#...#/#...#/#...#/#...#/#...#/#...#/.###."},
    {'V', "#...#/#...#/#...#/#...#/#...#/.#.#./..#.."},
    {'W', "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#."},
    {'X', "#...#/#...#/.#.#./..#../.#.#./#...#/#...#"},
    {'Y', "#...#/#...#/.#.#./..#../..#../..#../..#.."},
    {'Z', "#####/....#/...#./..#../.#.../#..../#####"},
    {'[', "###/#../#../#../#../#../###"},
    {'\\', "#..../#..../.#.../..#../...#./....#/....#"},
    {']', "###/..#/..#/..#/..#/..#/###"},
    {'^', "..#../.#.#./#...#"},
    {'_', "...../...../...../...../...../...../#####"},
    {'`', "#./.#"},
    {'a', "...../...../.###./....#/.####/#...#/.####"},
    {'b', "#..../#..../####./#...#/#...#/#...#/####."},
    {'c', "...../...../.###./#..../#..../#...#/.###."},
    {'d', "....#/....#/.####/#...#/#...#/#...#/.####"},
    {'e', "...../...../.###./#...#/#####/#..../.###."},
    {'f', "..##./.#..#/.#.../###../.#.../.#.../.#..."},
    {'g', "...../...../.####/#...#/#...#/.####/....#/.###."},
    {'h', "#..../#..../####./#...#/#...#/#...#/#...#"},
    {'i', "#/./#/#/#/#/#"},
    {'j', "..#/.../..#/..#/..#/..#/#.#/.#."},
    {'k', "#.../#.../#..#/#.#./##../#.#./#..#"},
    {'l', "##./.#./.#./.#./.#./.#./###"},
    {'m', "...../...../##.#./#.#.#/#.#.#/#.#.#/#.#.#"},
    {'n', "...../...../####./#...#/#...#/#...#/#...#"},
    {'o', "...../...../.###./#...#/#...#/#...#/.###."},
    {'p', "...../...../####./#...#/#...#/####./#..../#...."},
    {'q', "...../...../.####/#...#/#...#/.####/....#/....#"},
    {'r', "...../...../#.##./##..#/#..../#..../#...."},
    {'s', "...../...../.####/#..../.###./....#/####."},
    {'t', ".#../.#../###./.#../.#../.#.#/..#."},
    {'u', "...../...../#...#/#...#/#...#/#..##/.##.#"},
    {'v', "...../...../#...#/#...#/#...#/.#.#./..#.."},
    {'w', "...../...../#...#/#...#/#.#.#/#.#.#/.#.#."},
    {'x', "...../...../#...#/.#.#./..#../.#.#./#...#"},
    {'y', "...../...../#...#/#...#/#...#/.####/....#/.###."},
    {'z', "...../...../#####/...#./..#../.#.../#####"},
    {'{', "..#/.#./.#./#../.#./.#./..#"},
    {'|', "#/#/#/#/#/#/#"},
    {'}', "#../.#./.#./..#/.#./.#./#.."},
    {'~', "...../...../.##.#/#.##."},
};

// A linear search, giving null for a character without a glyph; callers test for that and leave
// the letter out.
const Glyph* find_letter(char c)
{
    for (const Glyph& glyph : letters)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

// Calls set(x, y) for every set pixel of a glyph.
template <typename Set>
void for_each_set(const char* rows, Set set)
{
    // x and y count from the glyph's top left. Any character but "/" moves one column on, and only
    // "#" calls set: "#./.#" gives set(0, 0) and set(1, 1).
    int x = 0, y = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == '/') {
            ++y;
            x = 0;
            continue;
        }
        if (*p == '#') set(x, y);
        ++x;
    }
}

// Clear pixels count too, so "#./.#" is 2 wide although each row sets only one pixel. The empty
// glyph of the space gives 0.
int glyph_width(const char* rows)
{
    int widest = 0, x = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == '/') {
            x = 0;
            continue;
        }
        ++x;
        if (x > widest) widest = x;
    }
    return widest;
}

// Where a letter's top row sits in its 16 x 16 cell.
constexpr int letter_top = 4;
constexpr uint32_t letter_colour = 0xFFFFFF;
// The shadow must differ from black, the font's background, or it would disappear into the empty
// pixels.
constexpr uint32_t letter_shadow = 0x404040;

// A letter at (x, y) with its shadow one pixel right and down.
void draw_letter(Picture* picture, const Glyph& glyph, int x, int y, uint32_t colour, uint32_t shadow)
{
    // The shadow goes first so that the letter wins where they overlap. In the glyph "#./.#" the
    // shadow of (0, 0) falls on (1, 1), which the second pass turns back to the letter's colour.
    for_each_set(glyph.rows, [&](int k, int r) { set_pixel(picture, x + k + 1, y + r + 1, shadow); });
    for_each_set(glyph.rows, [&](int k, int r) { set_pixel(picture, x + k, y + r, colour); });
}

Picture make_font()
{
    // 16 x 6 cells of 16 x 16 for the characters 32 to 126; black is empty.
    Picture font = make_picture(256, 96, 0);
    // These 95 characters leave the last of the 96 cells black.
    for (int code = 32; code <= 126; ++code) {
        const Glyph* glyph = find_letter(static_cast<char>(code));
        if (!glyph) continue;
        int i = code - 32;
        // 'A' is 65, so i is 33: column 1, row 2, drawn from (16, 36). A glyph 5 wide and 8 high
        // reaches, with its shadow, column 5 and row 12 of its cell, so it stays clear of its
        // neighbours.
        draw_letter(&font, *glyph, (i % 16) * 16, (i / 16) * 16 + letter_top, letter_colour, letter_shadow);
    }
    return font;
}

// Small 3 x 5 letters for the labels of the key icons; each row 3 bits,
// bit 2 the left column.
struct SmallGlyph {
    char c;
    // Top row first. For 'A', 2 is binary 010, the middle pixel, and 5 is 101, the two sides.
    uint8_t rows[5];
};

// Digits and capitals only: a label of several characters that uses lowercase or punctuation would
// show gaps there.
const SmallGlyph small_letters[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
};

const SmallGlyph* find_small(char c)
{
    for (const SmallGlyph& glyph : small_letters)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

void draw_small_text(Picture* picture, const char* text, int x, int y, uint32_t colour)
{
    // Each letter takes 3 columns and one of space. The step is in the loop's header, so that a
    // character without a glyph still takes its 4 columns when the body skips it.
    for (const char* p = text; *p; ++p, x += 4) {
        const SmallGlyph* glyph = find_small(*p);
        if (!glyph) continue;
        // The shift brings column k's bit down to bit 0. For a row of 6, binary 110, columns 0 and
        // 1 are set and column 2 is not.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                if (glyph->rows[r] >> (2 - k) & 1) set_pixel(picture, x + k, y + r, colour);
    }
}

int small_text_width(const char* text)
{
    int length = static_cast<int>(std::strlen(text));
    // The last letter has no space after it: "ESC" is 4 * 3 - 1 = 11 wide. Empty text is handled
    // apart, as the formula would give -1.
    return length ? 4 * length - 1 : 0;
}

// Arrows of the arrow keys and the pad's cross, 5 x 5.
const char* const arrows[4] = {
    "..#../.###./#.#.#/..#../..#..",   // up
    "..#../...#./#####/...#./..#..",   // right
    "..#../..#../#.#.#/.###./..#..",   // down
    "..#../.#.../#####/.#.../..#..",   // left
};

// The background of the icon picture. Drawing in this colour takes pixels away again, which is how
// the corners of keys and bars are cut.
constexpr uint32_t magenta = 0xFF00FF;
constexpr uint32_t key_edge = 0x303030;
constexpr uint32_t key_face = 0xE8E8E8;
constexpr uint32_t key_lower = 0xA8A8A8;
constexpr uint32_t ink = 0x101010;

// A key cap filling a cell (or two), label centred on its face.
void draw_key(Picture* picture, int row, int column, int cells, const char* label, int arrow)
{
    // From here on positions are pixels. A two-cell key only grows wider; its height stays that of
    // one cell.
    int x = column * 16, y = row * 16, w = cells * 16;
    // The edge leaves one pixel of background on every side of the cell, so that neighbouring keys
    // do not touch.
    fill(picture, x + 1, y + 1, w - 2, 14, key_edge);
    fill(picture, x + 2, y + 2, w - 4, 11, key_face);
    // The face above reaches down to row 12 and this band covers rows 12 and 13, so it must be
    // drawn after the face to keep both its rows.
    fill(picture, x + 2, y + 12, w - 4, 2, key_lower);
    // Rounded corners.
    set_pixel(picture, x + 1, y + 1, magenta);
    // The edge spans columns 1 to w - 2, which makes w - 2 the right corner.
    set_pixel(picture, x + w - 2, y + 1, magenta);
    set_pixel(picture, x + 1, y + 14, magenta);
    set_pixel(picture, x + w - 2, y + 14, magenta);
    // An arrow takes the place of the label, which is then not read. Its 5 columns start at w / 2
    // - 2, so in a one-cell key they are 6 to 10.
    if (arrow >= 0) {
        for_each_set(arrows[arrow], [&](int k, int r) { set_pixel(picture, x + w / 2 - 2 + k, y + 5 + r, ink); });
        return;
    }
    // A single character has room for the large 5 x 7 glyph, which also covers punctuation such as
    // "[" that the small letters lack. Longer labels go on to the small letters.
    if (std::strlen(label) == 1) {
        if (const Glyph* glyph = find_letter(label[0])) {
            // Centred by its own width: a 5-wide 'Q' starts at column (16 - 5) / 2 = 5, a 1-wide
            // "." at 7.
            int gw = glyph_width(glyph->rows);
            for_each_set(glyph->rows, [&](int k, int r) { set_pixel(picture, x + (w - gw) / 2 + k, y + 4 + r, ink); });
        }
        return;
    }
    // "F10" is 11 wide and starts at column 2 of its cell. A fourth letter would make 15, wider
    // than the 12-pixel face of one cell, so longer labels need a key of two cells.
    draw_small_text(picture, label, x + (w - small_text_width(label)) / 2, y + 5, ink);
}

void draw_disc(Picture* picture, int cx2, int cy2, int radius2, uint32_t colour)
{
    // Centre and radius in half pixels, so that a 16-pixel cell centres well.
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            // Pixel x has its centre at 2 * x + 1 half pixels. For a cell centre of 16, pixels 7
            // and 8 give -1 and 1, so the disc is symmetric about the line between them.
            int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            if (dx * dx + dy * dy <= radius2 * radius2) set_pixel(picture, x, y, colour);
        }
}

// A round face button with a letter.
void draw_face_button(Picture* picture, int row, int column, char letter, uint32_t colour)
{
    // A cell is 32 half pixels wide and its centre lies 16 in.
    int cx2 = column * 32 + 16, cy2 = row * 32 + 16;
    // Radius 15 fills pixels 1 to 14 of the cell at its widest and radius 12 fills 2 to 13, so the
    // second disc leaves a dark ring of the first.
    draw_disc(picture, cx2, cy2, 15, key_edge);
    draw_disc(picture, cx2, cy2, 12, colour);
    if (const Glyph* glyph = find_letter(letter)) {
        // The letter's position is in whole pixels, unlike the disc's centre.
        int x = column * 16 + (16 - glyph_width(glyph->rows)) / 2, y = row * 16 + 4;
        for_each_set(glyph->rows, [&](int k, int r) { set_pixel(picture, x + k, y + r, 0xFFFFFF); });
    }
}

// The pad's cross with one arm lit.
void draw_cross(Picture* picture, int row, int column, int lit)
{
    int x = column * 16, y = row * 16;
    // Both dark bars come before both grey ones. Drawn bar by bar, the second dark bar would cut
    // across the grey of the first; this way the middle stays grey and only the outline is dark.
    fill(picture, x + 5, y + 1, 6, 14, key_edge);
    fill(picture, x + 1, y + 5, 14, 6, key_edge);
    fill(picture, x + 6, y + 2, 4, 12, 0x707070);
    fill(picture, x + 2, y + 6, 12, 4, 0x707070);
    // Up, right, down, left, each as x, y, width and height. An arm is the outer 4 x 4 end of a
    // grey bar: the right one covers columns 10 to 13, and the middle square stays unlit. lit
    // indexes this table unchecked and must be 0 to 3.
    static const int arm[4][4] = {{6, 2, 4, 4}, {10, 6, 4, 4}, {6, 10, 4, 4}, {2, 6, 4, 4}};
    fill(picture, x + arm[lit][0], y + arm[lit][1], arm[lit][2], arm[lit][3], 0xFFD840);
}

// A small labelled button: round for the middle buttons and sticks, a
// rounded bar for the shoulders and triggers.
void draw_label_button(Picture* picture, int row, int column, const char* label, bool round)
{
    int x = column * 16, y = row * 16;
    if (round) {
        // The same two radii as a face button, with a grey middle.
        draw_disc(picture, column * 32 + 16, row * 32 + 16, 15, key_edge);
        draw_disc(picture, column * 32 + 16, row * 32 + 16, 12, 0x585858);
    } else {
        // A bar of rows 3 to 12, lower than a key cap, with a one-pixel edge around the grey.
        fill(picture, x + 1, y + 3, 14, 10, key_edge);
        fill(picture, x + 2, y + 4, 12, 8, 0x585858);
        // Only the two upper corners go back to the background colour.
        set_pixel(picture, x + 1, y + 3, magenta);
        set_pixel(picture, x + 14, y + 3, magenta);
    }
    // Two letters are 7 wide and start at column 4. The five rows from 6 to 10 fit within both
    // shapes.
    draw_small_text(picture, label, x + (16 - small_text_width(label)) / 2, y + 6, 0xFFFFFF);
}

struct KeyIcon {
    // Place in the grid of 16 x 16 cells, counted from 0; cells is the width, so a key of 2 also
    // takes the column to its right.
    int row, column, cells;
    const char* label;
    // When this is 0 or more the label is ignored, and the arrow keys leave it empty.
    int arrow;   // 0-3 up, right, down, left; -1 a label
};

// The picture stores no names, so an icon is known only by its cell: changing a row or column here
// moves it for whatever reads the picture. Entries must not share cells, counting the second one
// of wide keys, and must stay within 34 columns.
const KeyIcon key_icons[] = {
    {0, 17, 1, "ESC", -1}, {0, 18, 1, "F1", -1}, {0, 19, 1, "F2", -1}, {0, 20, 1, "F3", -1},
    {0, 21, 1, "F4", -1}, {0, 22, 1, "F5", -1}, {0, 23, 1, "F6", -1}, {0, 24, 1, "F7", -1},
    {0, 25, 1, "F8", -1}, {0, 26, 1, "F9", -1}, {0, 27, 1, "F10", -1}, {0, 28, 1, "F11", -1},
    {0, 29, 1, "F12", -1},
    {1, 17, 1, "1", -1}, {1, 18, 1, "2", -1}, {1, 19, 1, "3", -1}, {1, 20, 1, "4", -1},
    {1, 21, 1, "5", -1}, {1, 22, 1, "6", -1}, {1, 23, 1, "7", -1}, {1, 24, 1, "8", -1},
    {1, 25, 1, "9", -1}, {1, 26, 1, "0", -1}, {1, 27, 1, "-", -1}, {1, 29, 1, "=", -1},
    {1, 32, 2, "BKSP", -1},
    {2, 17, 1, "Q", -1}, {2, 18, 1, "W", -1}, {2, 19, 1, "E", -1}, {2, 20, 1, "R", -1},
    {2, 21, 1, "T", -1}, {2, 22, 1, "Y", -1}, {2, 23, 1, "U", -1}, {2, 24, 1, "I", -1},
    {2, 25, 1, "O", -1}, {2, 26, 1, "P", -1}, {2, 27, 1, "[", -1}, {2, 28, 1, "]", -1},
    {2, 31, 1, "\\", -1},
    {3, 18, 1, "A", -1}, {3, 19, 1, "S", -1}, {3, 20, 1, "D", -1}, {3, 21, 1, "F", -1},
    {3, 22, 1, "G", -1}, {3, 23, 1, "H", -1}, {3, 24, 1, "J", -1}, {3, 25, 1, "K", -1},
    {3, 26, 1, "L", -1}, {3, 27, 1, "'", -1}, {3, 30, 1, ";", -1}, {3, 32, 2, "ENTER", -1},
    {4, 19, 1, "Z", -1}, {4, 20, 1, "X", -1}, {4, 21, 1, "C", -1}, {4, 22, 1, "V", -1},
    {4, 23, 1, "B", -1}, {4, 24, 1, "N", -1}, {4, 25, 1, "M", -1}, {4, 26, 1, ",", -1},
    {4, 27, 1, ".", -1}, {4, 29, 1, "/", -1}, {4, 30, 1, "", 0}, {4, 31, 1, "", 1},
    {4, 32, 1, "", 2}, {4, 33, 1, "", 3},
    {5, 17, 2, "ALT", -1}, {5, 19, 2, "TAB", -1}, {5, 21, 2, "DEL", -1}, {5, 23, 2, "END", -1},
    {6, 17, 2, "CTRL", -1}, {6, 19, 2, "CAPS", -1}, {6, 21, 2, "HOME", -1}, {6, 23, 2, "PGUP", -1},
    {6, 25, 2, "PGDN", -1}, {6, 32, 2, "SPACE", -1},
    {7, 17, 2, "SHIFT", -1}, {7, 19, 2, "INS", -1}, {7, 25, 2, "PAUSE", -1},
};

Picture make_input_prompts()
{
    // 34 x 19 cells of 16 x 16 on magenta, which counts as transparent.
    Picture picture = make_picture(34 * 16, 19 * 16, magenta);
    // The keys take columns 17 and up and the controller icons below stay left of them. Each icon
    // draws only within its own cells, so the order of these calls does not matter.
    for (const KeyIcon& key : key_icons) draw_key(&picture, key.row, key.column, key.cells, key.label, key.arrow);
    draw_face_button(&picture, 0, 4, 'A', 0x3CA03C);
    draw_face_button(&picture, 0, 5, 'B', 0xC83232);
    draw_face_button(&picture, 0, 6, 'X', 0x3264C8);
    draw_face_button(&picture, 0, 7, 'Y', 0xC8A028);
    // The last argument picks the lit arm: up, right, down and left in columns 1 to 4.
    draw_cross(&picture, 1, 1, 0);
    draw_cross(&picture, 1, 2, 1);
    draw_cross(&picture, 1, 3, 2);
    draw_cross(&picture, 1, 4, 3);
    draw_label_button(&picture, 18, 2, "G", true);
    draw_label_button(&picture, 18, 4, "BK", true);
    draw_label_button(&picture, 18, 5, "ST", true);
    draw_label_button(&picture, 18, 6, "M", true);
    draw_label_button(&picture, 18, 7, "LB", false);
    draw_label_button(&picture, 18, 8, "RB", false);
    draw_label_button(&picture, 18, 9, "LT", false);
    draw_label_button(&picture, 18, 10, "RT", false);
    draw_label_button(&picture, 12, 16, "LS", true);
    draw_label_button(&picture, 14, 16, "RS", true);
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_font_bmps OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // Either kind of slash is accepted at the end, and "out" becomes "out/". An empty folder stays
    // empty, since adding a slash would turn the current folder into the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    const struct {
        const char* name;
        // Both pictures are drawn in full here, before the first is written.
        Picture picture;
    } outputs[] = {{font_picture_name, make_font()}, {prompt_pictures_name, make_input_prompts()}};
    for (const auto& output : outputs) {
        // Stops at the first failure with exit code 1; if the second picture fails, the first has
        // already been written and stays.
        if (!write_bmp(output.picture, folder + output.name)) {
            std::fprintf(stderr, "%s%s cannot be written\n", folder.c_str(), output.name);
            return 1;
        }
    }
    return 0;
}
