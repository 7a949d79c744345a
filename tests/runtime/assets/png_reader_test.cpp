// The PNG reader of palette-index pictures and the tile and sprite pictures
// of the assets folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/assets/png_reader.h"
#include "tests/kit/png_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Turns the reader's result into a string that EXPECT_EQ can compare and print: a null message,
// which means success, becomes "". The picture is filled through the pointer, and after a success
// the caller releases it with picture_free.
std::string decode_message(const Bytes& file, Picture* picture, uint64_t max_pixels = picture_max_pixels) {
    const char* m = png_decode_indexed(file.data(), file.size(), picture, max_pixels);
    return m ? m : "";
}

// Makes one byte per pixel whatever the depth, reduced modulo 2^depth so that each value fits its
// bits. At depth 1 the pixels 0 to 3 give 0, 7, 14 and 22 before the modulo, so 0, 1, 0, 0 after
// it.
Bytes pattern_pixels(uint32_t width, uint32_t height, int depth) {
    Bytes pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint8_t((i * 7 + i / 3) % (1u << depth));
    return pixels;
}

TEST(PngRead, EveryDepthAndFilterGivesThePixels) {
    struct Case {
        int depth, colour_type;
        uint32_t width, height;
        std::vector<int> filters;
        size_t idat_split, block_size;
    };
    // The widths at depths under 8 leave the last byte of a row partly used: 13 pixels at 1 bit
    // take 2 bytes with 3 bits over, 9 at 2 bits take 3 bytes with 6 over, 17 at 4 bits take 9
    // bytes with 4 over. The 1 x 1 picture with filter 4 has no pixel to its left or above it to
    // predict from.
    const Case cases[] = {
        {1, 3, 13, 5, {0, 1, 2, 3, 4}, 0, 65535},
        {2, 3, 9, 6, {4, 3, 2, 1, 0}, 7, 65535},
        {4, 0, 17, 4, {2, 4}, 0, 10},
        {8, 3, 33, 9, {0, 1, 2, 3, 4}, 50, 100},
        {8, 0, 1, 1, {4}, 1, 65535},
    };
    for (const Case& c : cases) {
        // Depth and width together tell the cases apart in a failure: 113, 209, 417, 833 and 801.
        SCOPED_TRACE(c.depth * 100 + c.width);
        PngWriterOptions options;
        options.depth = c.depth;
        options.colour_type = c.colour_type;
        options.row_filters = c.filters;
        options.idat_split = c.idat_split;
        options.block_size = c.block_size;
        Bytes pixels = pattern_pixels(c.width, c.height, c.depth);
        Bytes file = png_write(c.width, c.height, pixels, options);
        Picture picture{};
        // This and the size checks are ASSERTs because the comparison below reads pixels.size()
        // bytes through picture.pixels, which is null after a failed decode.
        ASSERT_EQ(decode_message(file, &picture), "");
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        EXPECT_EQ(Bytes(picture.pixels, picture.pixels + pixels.size()), pixels);
        // Freeing must also reset the struct, so that no stale pointer or width is left in it.
        picture_free(&picture);
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.width, 0u);
    }
}

TEST(PngRead, TwoBitPixelsUnpackMostSignificantFirst) {
    // One row of 5 pixels at 2 bits: 0xE4 = 11 10 01 00, then 0x40 = 01.
    Bytes raw = {0, 0xE4, 0x40};
    Bytes file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Width 5, height 1, depth 2, colour type 3, then zeros for compression, filter and interlace.
    // No PLTE chunk follows although the type is a palette one: the reader returns indexes and has
    // to do without the colours.
    png_append_chunk(file, "IHDR", {0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 0, 0, 0});
    png_append_chunk(file, "IDAT", zlib_stored(raw));
    png_append_chunk(file, "IEND", {});
    Picture picture{};
    ASSERT_EQ(decode_message(file, &picture), "");
    // The low six bits of 0x40 are padding and must not show up as further pixels.
    EXPECT_EQ(Bytes(picture.pixels, picture.pixels + 5), (Bytes{3, 2, 1, 0, 1}));
    picture_free(&picture);
}

// Every message of the reader, each from a file that differs from a good
// one in one place.
TEST(PngRead, BadFilesAreRefusedWithTheirMessage) {
    Bytes pixels = pattern_pixels(4, 2, 8);
    Bytes good = png_write(4, 2, pixels);
    // Builds a file with any IHDR fields over image data that stays that of the 4 x 2 picture at 8
    // bits: 2 rows of 1 filter byte and 4 pixels, 10 bytes. A header that asks for more than that
    // therefore fails on the data, unless its fields are refused first.
    auto with_ihdr = [&](uint32_t w, uint32_t h, int depth, int colour, int c, int f, int i) {
        Bytes ihdr = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                      uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h),
                      uint8_t(depth), uint8_t(colour), uint8_t(c), uint8_t(f), uint8_t(i)};
        Bytes file(good.begin(), good.begin() + 8);
        png_append_chunk(file, "IHDR", ihdr);
        png_append_chunk(file, "IDAT", zlib_stored(png_raw_rows(4, 2, pixels, 8)));
        png_append_chunk(file, "IEND", {});
        return file;
    };
    Bytes cut = good;
    // The 20 bytes are the 12 of IEND, the 4 of the IDAT chunk's CRC and the last 4 of its data,
    // so the length in the chunk's header now points past the end of the file.
    cut.resize(good.size() - 20);  // inside the IDAT chunk's data
    Bytes bad_signature = good;
    bad_signature[1] = 'Q';
    // 8 bytes of signature and 25 of the IHDR chunk: 4 length, 4 type, 13 data, 4 CRC. The files
    // below keep this good start and get their own IDAT, or none.
    Bytes no_idat(good.begin(), good.begin() + 8 + 25);
    png_append_chunk(no_idat, "IEND", {});
    Bytes short_data(good.begin(), good.begin() + 8 + 25);
    png_append_chunk(short_data, "IDAT", zlib_stored(Bytes(8, 0)));  // 8 bytes, 10 wanted
    png_append_chunk(short_data, "IEND", {});
    Bytes bad_filter(good.begin(), good.begin() + 8 + 25);
    Bytes rows = png_raw_rows(4, 2, pixels, 8);
    // Row 0 takes bytes 0 to 4, its filter type and 4 pixels, so byte 5 starts row 1. PNG defines
    // the filter types 0 to 4.
    rows[5] = 5;  // the second row's filter type
    png_append_chunk(bad_filter, "IDAT", zlib_stored(rows));
    png_append_chunk(bad_filter, "IEND", {});
    Bytes bad_deflate(good.begin(), good.begin() + 8 + 25);
    // After the two zlib header bytes, 0x07 is binary 111: the final-block bit and the reserved
    // type 3. The 8 bytes keep the stream above the 6-byte minimum, so the block type is what
    // fails.
    png_append_chunk(bad_deflate, "IDAT", {0x78, 0x01, 0x07, 0, 0, 0, 0, 0});  // block type 3
    png_append_chunk(bad_deflate, "IEND", {});
    Bytes tiny_stream(good.begin(), good.begin() + 8 + 25);
    // Five bytes cannot hold even the 2-byte zlib header and the 4-byte checksum, so this counts
    // as no picture rather than as damage.
    png_append_chunk(tiny_stream, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00});
    png_append_chunk(tiny_stream, "IEND", {});

    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // The two "too large" cases differ in scale: 0xFFFFFFFF squared needs a 64-bit product, as a
    // 32-bit one would wrap round to 1, while 0x10000 x 0x1000 is 0x10000000 pixels and tests the
    // default limit. In the last case 3 rows need 15 bytes and the data has 10.
    const Case cases[] = {
        {"empty", {}, "is not a PNG"},
        {"signature", bad_signature, "is not a PNG"},
        {"chunk past the end", cut, "is cut short"},
        {"interlaced", with_ihdr(4, 2, 8, 3, 0, 0, 1), "is interlaced or of a method the game does not read"},
        {"compression 1", with_ihdr(4, 2, 8, 3, 1, 0, 0), "is interlaced or of a method the game does not read"},
        {"filter method 1", with_ihdr(4, 2, 8, 3, 0, 1, 0), "is interlaced or of a method the game does not read"},
        {"16-bit", with_ihdr(4, 2, 16, 3, 0, 0, 0), "is not a PNG of palette indexes"},
        {"true colour", with_ihdr(4, 2, 8, 2, 0, 0, 0), "is not a PNG of palette indexes"},
        {"grey with alpha", with_ihdr(4, 2, 8, 4, 0, 0, 0), "is not a PNG of palette indexes"},
        {"depth 3", with_ihdr(4, 2, 3, 0, 0, 0, 0), "is not a PNG of palette indexes"},
        {"width 0", with_ihdr(0, 2, 8, 3, 0, 0, 0), "has no picture"},
        {"height 0", with_ihdr(4, 0, 8, 3, 0, 0, 0), "has no picture"},
        {"no image data", no_idat, "has no picture"},
        {"stream under 6 bytes", tiny_stream, "has no picture"},
        {"huge width x height", with_ihdr(0xFFFFFFFF, 0xFFFFFFFF, 8, 3, 0, 0, 0), "is too large"},
        {"past the pixel limit", with_ihdr(0x10000, 0x1000, 1, 3, 0, 0, 0), "is too large"},
        {"too few rows inflated", short_data, "is damaged"},
        {"bad deflate block", bad_deflate, "is damaged"},
        {"filter type 5", bad_filter, "is damaged"},
        {"more rows than the data", with_ihdr(4, 3, 8, 3, 0, 0, 0), "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a size of 7 x 7 so that a reader that returns its message without clearing
        // the picture is caught by the checks below.
        Picture picture{7, 7, nullptr};
        EXPECT_EQ(decode_message(c.file, &picture), c.message);
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.width, 0u);
        EXPECT_EQ(picture.height, 0u);
    }
}

TEST(PngRead, APictureLargerThanItsTargetIsRefusedBeforeDecoding) {
    Bytes file = png_write(16, 16, Bytes(256, 1));
    Picture picture{};
    // The limit is inclusive: the picture has 16 x 16 = 256 pixels, so 255 refuses it and 256 lets
    // it through.
    EXPECT_EQ(decode_message(file, &picture, 255), "is too large");
    EXPECT_EQ(decode_message(file, &picture, 256), "");
    picture_free(&picture);
}

TEST(PngRead, ChunksAfterIendAndUnknownChunksAreIgnored) {
    Bytes pixels = pattern_pixels(3, 3, 4);
    PngWriterOptions options;
    options.depth = 4;
    Bytes file = png_write(3, 3, pixels, options);
    // Splits the good file after its IHDR chunk, puts a tEXt chunk in between and then appends the
    // rest unchanged.
    Bytes with_extra(file.begin(), file.begin() + 8 + 25);
    png_append_chunk(with_extra, "tEXt", {'a', 0, 'b'});
    with_extra.insert(with_extra.end(), file.begin() + 8 + 25, file.end());
    // The chunk claims 99 bytes of data and has none. Reading on past IEND would end in "is cut
    // short", so success shows that the reader stops there.
    with_extra.insert(with_extra.end(), {0, 0, 0, 99, 'j', 'u', 'n', 'k'});  // cut short, after IEND
    Picture picture{};
    ASSERT_EQ(decode_message(with_extra, &picture), "");
    EXPECT_EQ(Bytes(picture.pixels, picture.pixels + 9), pixels);
    picture_free(&picture);
}

// A temporary assets folder and a target whose four plain regions are the
// test's own buffers.
struct PicturesTest : ::testing::Test {
    fs::path folder;
    // One buffer per region, indexed like target.data, which points into them. The buffers must
    // not be resized once SetUp has run.
    std::vector<Bytes> data;
    AssetsTarget target{};

    void SetUp() override {
        // The counter keeps names apart within one process even if two tests read the same clock
        // value.
        static std::atomic<int> serial{0};
        folder = fs::temp_directory_path() /
                 ("quorbles_pictures_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                  "_" + std::to_string(serial++));
        fs::remove_all(folder);
        fs::create_directories(folder / "tiles");
        fs::create_directories(folder / "sprites");
        for (int r = 0; r < region_count; r++) {
            // Regions 0 and 1 get an empty buffer and a null pointer, the others zeroed bytes of
            // their full size. The pointer taken here stays valid while the outer vector grows,
            // because growing moves the inner vectors and their heap storage stays where it is.
            data.emplace_back(r >= 2 ? assets_region_size(r) : 0, 0);
            target.data[r] = r >= 2 ? data.back().data() : nullptr;
        }
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
    }
    void TearDown() override {
        // Clears through the running target and not the fixture's own, whose buffers are destroyed
        // with the fixture soon after.
        AssetsTarget running = assets_running_target();
        assets_clear_regions(&running);
        fs::remove_all(folder);
    }
    void write(const std::string& relative, const Bytes& bytes) {
        // A failed ASSERT leaves just this helper; the test itself goes on, and its load then
        // fails as well.
        ASSERT_TRUE(write_file_bytes((folder / relative).string(), bytes));
    }
    void write_text(const std::string& relative, const std::string& text) {
        write(relative, Bytes(text.begin(), text.end()));
    }
    // Tiles are 8 x 8 pixels at 4 bits, so 32 bytes a cell; the sprites below are 16 x 16, so 128
    // bytes. Both loaders return 1 on success and 0 on failure, with the reason in
    // assets_error_text().
    int load_tiles() { return assets_load_pictures(folder.string().c_str(), "tiles", region_tiles, 8, 32, 32, &target); }
    int load_sprites() {
        return assets_load_pictures(folder.string().c_str(), "sprites", region_sprites, 16, 16, 128, &target);
    }
    // Copies the 32 bytes of one cell out of the region. The code must be at most 0x7FFF, whose
    // cell ends exactly at the region's end, 0x100000.
    Bytes tile(uint32_t code) {
        return Bytes(data[region_tiles].begin() + code * 32, data[region_tiles].begin() + code * 32 + 32);
    }
};

TEST_F(PicturesTest, TileCellsAreEncodedBitPlaneByBitPlane) {
    // A 16 x 8 picture: cell 0 has the row 1 2 4 8 F 0 0 3 on every row,
    // cell 1 has the value 0x15 everywhere (only its low four bits count).
    Bytes pixels(16 * 8);
    const uint8_t row[8] = {1, 2, 4, 8, 15, 0, 0, 3};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) pixels[y * 16 + x] = x < 8 ? row[x] : 0x15;
    write("tiles/first.png", png_write(16, 8, pixels));
    // Codes are hexadecimal with or without 0x. The list also holds a blank line, a CRLF ending
    // and an indented comment, none of which may disturb the one entry.
    write_text("tiles/tiles.txt", "# pictures\n\nfirst 0x10 7FFF\r\n  #another comment\n");
    ASSERT_EQ(load_tiles(), 1) << assets_error_text();
    Bytes expected;
    // Each row gives four bytes, one per bit of the pixel value from bit 0 up, with the leftmost
    // pixel in the top bit. Bit 0 is set in the values 1, F and 3 at x = 0, 4 and 7, which is
    // 10001001 = 0x89; bit 3 is set in 8 and F at x = 3 and 4, which is 0x18.
    for (int y = 0; y < 8; y++) expected.insert(expected.end(), {0x89, 0x49, 0x28, 0x18});
    EXPECT_EQ(tile(0x10), expected);
    // 0x15 & 15 = 5 = bits 0 and 2 in all eight pixels.
    Bytes five;
    for (int y = 0; y < 8; y++) five.insert(five.end(), {0xFF, 0x00, 0xFF, 0x00});
    EXPECT_EQ(tile(0x7FFF), five);
    // A neighbouring code that the list does not name keeps its zeros.
    EXPECT_EQ(tile(0x11), Bytes(32, 0));
    ASSERT_EQ(assets_finish(), nullptr);
    size_t count = 0;
    const AssetsSpan* spans = assets_region_spans(region_tiles, &count);
    ASSERT_EQ(count, 2u);
    // Offsets are in bytes, code times 32: 0x10 gives 0x200 and 0x7FFF gives 0xFFFE0. The cells do
    // not touch, hence two spans.
    EXPECT_EQ(spans[0].offset, 0x200u);
    EXPECT_EQ(spans[1].offset, 0xFFFE0u);
}

TEST_F(PicturesTest, SpriteCellsHoldTwoPixelsAByteWithPairsSwapped) {
    // A 32 x 16 picture of 1-bit pixels would be too poor: use 4 bits, with
    // pixel x = x & 15 in cell 0 and 15 - (x & 15) in cell 1.
    Bytes pixels(32 * 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) pixels[y * 32 + x] = uint8_t(x < 16 ? x : 15 - (x - 16));
    PngWriterOptions options;
    options.depth = 4;
    write("sprites/walk.png", png_write(32, 16, pixels, options));
    // The first cell goes to code 3 and the second to code 0, so the order of the codes, not of
    // the addresses, decides which cell lands where.
    write_text("sprites/sprites.txt", "walk 3 0\n");
    ASSERT_EQ(load_sprites(), 1) << assets_error_text();
    // The earlier pixel is the high half of a byte, and the two bytes of each group of four pixels
    // trade places: pixels 0 1 2 3 would be 01 23 and are stored as 23 01. A row takes 8 bytes.
    const Bytes row0 = {0x23, 0x01, 0x67, 0x45, 0xAB, 0x89, 0xEF, 0xCD};
    const Bytes row1 = {0xDC, 0xFE, 0x98, 0xBA, 0x54, 0x76, 0x10, 0x32};
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(Bytes(data[region_sprites].begin() + 3 * 128 + y * 8,
                        data[region_sprites].begin() + 3 * 128 + y * 8 + 8), row0);
        EXPECT_EQ(Bytes(data[region_sprites].begin() + y * 8, data[region_sprites].begin() + y * 8 + 8), row1);
    }
}

TEST_F(PicturesTest, ALaterCodeStoresItsCellOverTheEarlierOne) {
    write("tiles/a.png", png_write(16, 8, Bytes(128, 1)));
    write("tiles/b.png", png_write(8, 8, Bytes(64, 2)));
    // Code 5 twice in a and once more in b: b's cell (value 2) is last.
    write_text("tiles/tiles.txt", "a 5 5\nb 5\n");
    ASSERT_EQ(load_tiles(), 1) << assets_error_text();
    Bytes expected;
    // The value 2 has just bit 1 set, so the second byte of each row is full and the others are
    // zero.
    for (int y = 0; y < 8; y++) expected.insert(expected.end(), {0x00, 0xFF, 0x00, 0x00});
    EXPECT_EQ(tile(5), expected);
}

TEST_F(PicturesTest, CellsFollowReadingOrderAcrossPictureRows) {
    // 256 x 16 pixels: 32 cells a row, two rows. Cell k has value k & 15...
    // only the first cell of the second row gets code 1.
    Bytes pixels(256 * 16, 0);
    // Sets the 8 x 8 block at the left of the second cell row; the other 63 cells stay 0.
    for (int y = 8; y < 16; y++)
        for (int x = 0; x < 8; x++) pixels[y * 256 + x] = 8;
    write("tiles/wide.png", png_write(256, 16, pixels));
    std::string line = "wide";
    // These 32 codes use up the first row of cells, so the code 1 added after them falls on cell
    // 32, the first of the second row. The picture has 64 cells and 33 codes: cells left without a
    // code are no error.
    for (int k = 0; k < 32; k++) line += " 0";
    line += " 1\n";
    write_text("tiles/tiles.txt", line);
    ASSERT_EQ(load_tiles(), 1) << assets_error_text();
    Bytes expected;
    // The value 8 is bit 3 alone, which is the fourth byte of a row.
    for (int y = 0; y < 8; y++) expected.insert(expected.end(), {0x00, 0x00, 0x00, 0xFF});
    EXPECT_EQ(tile(1), expected);
    EXPECT_EQ(tile(0), Bytes(32, 0));
}

TEST_F(PicturesTest, BadListsAndPicturesFailWithTheirMessage) {
    write("tiles/good.png", png_write(16, 8, Bytes(128, 1)));
    // 255 pixels hold 31 whole cells of 8, one short of the 32 codes listed for it below.
    write("tiles/narrow.png", png_write(255, 8, Bytes(255 * 8, 1)));
    write("tiles/broken.png", Bytes{1, 2, 3});
    write("sprites/small.png", png_write(16, 15, Bytes(16 * 15, 1)));
    std::string all_cells = "narrow";
    for (int k = 0; k < 32; k++) {
        // The numbers are written in decimal and read as hexadecimal, but "0" to "31" are valid
        // codes either way, so the number of codes is what fails.
        all_cells += ' ';
        all_cells += std::to_string(k);
    }
    struct Case {
        const char* list;  // tiles/tiles.txt, or null for none
        bool sprites;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, false, "no tiles/tiles.txt in the assets"},
        {"missing 0\n", false, "tiles/missing.png cannot be read: No such file or directory"},
        {"broken 0\n", false, "tiles/broken.png is not a PNG"},
        {"good 8000\n", false, "tiles/tiles.txt: good, 8000 is no code of the tiles"},
        {"good 0 zz\n", false, "tiles/tiles.txt: good, zz is no code of the tiles"},
        {"good 0 1 2\n", false, "tiles/good.png is smaller than its codes"},
        {all_cells.c_str(), false, "tiles/narrow.png is smaller than its codes"},
        {"small 0\n", true, "sprites/small.png is smaller than its codes"},
        {"small 8000\n", true, "sprites/sprites.txt: small, 8000 is no code of the sprites"},
        {"# a comment\n../good 0\n", false, "tiles/tiles.txt, line 2: the file name ../good leaves the assets folder"},
        {"/tmp/small 0\n", true, "sprites/sprites.txt, line 1: the file name /tmp/small leaves the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both lists go before each case, so that the case without a list does not find the one of
        // an earlier case. Removing a file that is not there is no error.
        fs::remove(folder / "tiles/tiles.txt");
        fs::remove(folder / "sprites/sprites.txt");
        if (c.list) write_text(c.sprites ? "sprites/sprites.txt" : "tiles/tiles.txt", c.list);
        EXPECT_EQ(c.sprites ? load_sprites() : load_tiles(), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
    }
}

TEST_F(PicturesTest, APictureLargerThanTheRegionIsRefused) {
    // The tiles region holds 0x200000 pixels; 0x800 x 0x401 is one row more.
    Bytes file = png_write(8, 8, Bytes(64, 0));
    // Patch the IHDR size (the CRC is not checked).
    file[16] = 0; file[17] = 0; file[18] = 0x08; file[19] = 0x00;
    // Bytes 16 to 19 are the width and 20 to 23 the height, big-endian, after 8 bytes of
    // signature, 4 of chunk length and 4 of type. The image data is still that of an 8 x 8
    // picture, so the expected message also shows that the size is judged before the data.
    file[20] = 0; file[21] = 0; file[22] = 0x04; file[23] = 0x01;
    write("tiles/big.png", file);
    write_text("tiles/tiles.txt", "big 0\n");
    EXPECT_EQ(load_tiles(), 0);
    EXPECT_STREQ(assets_error_text(), "tiles/big.png is too large");
}

}  // namespace
