// font.bmp: the header checks, the mask, the character widths and the
// capitals' top row, reading from a folder, and the picture the build makes.
#include <gtest/gtest.h>

#include "tests/kit/test_folder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/host/font_bmp.h"

namespace {

// One pixel to set in a made-up picture: x and y count from the picture's top left corner
// whichever way the rows are stored, and the colours stand in the order a BMP stores them.
struct Pixel {
    int x, y;
    uint8_t b, g, r;
};

// A BMP of the given header values; rows bottom-up for a positive height.
std::vector<uint8_t> make_bmp(int32_t width, int32_t height, int bits, const std::vector<Pixel>& pixels)
{
    // `make_bmp` has no bounds check of its own: a listed pixel must lie inside the picture, and
    // as three bytes are written for each, the 8 and 16 bit pictures are made with an empty list.
    int bytes = bits / 8;
    // A negative width goes into the header as given but gets no pixel data: for -16 the row size
    // is (0 + 3) & ~3 = 0, so the file is its 54 header bytes alone.
    int w = width > 0 ? width : 0;
    int rows = height < 0 ? -height : height;
    // BMP rows are padded to a multiple of four bytes: 17 pixels of 24 bits are 51 bytes and take
    // 52, while 256 pixels are 768 and need no padding.
    uint32_t row_size = (static_cast<uint32_t>(w) * bytes + 3) & ~3u;
    std::vector<uint8_t> bmp(54 + row_size * rows, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Header numbers are little-endian, so they are stored a byte at a time, lowest first; a
    // negative height keeps its two's complement bits, -96 becoming 0xFFFFFFA0.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = static_cast<uint8_t>(bits);
    for (const Pixel& p : pixels) {
        // With a positive height the bottom row is stored first: y 37 of 96 goes to stored row 95
        // - 37 = 58. With a negative height it stays row 37.
        int stored = height > 0 ? rows - 1 - p.y : p.y;
        uint8_t* q = &bmp[54 + stored * row_size + p.x * bytes];
        q[0] = p.b;
        q[1] = p.g;
        q[2] = p.r;
    }
    return bmp;
}

// Pixels in the cells of A (x 16, y 32), B (x 32, y 32) and "!" (x 16, y 0).
const std::vector<Pixel> sample_pixels = {
    {16 + 3, 32 + 5, 1, 0, 0},        // blue 1: not black, a dark pixel
    {32 + 6, 32 + 2, 255, 255, 255},  // B: the capitals' top row 2
    {32 + 0, 32 + 15, 0, 0, 0x80},    // B, bottom row, bright
    {16 + 15, 0 + 9, 0, 0, 0},        // black: nothing
};

// Each test gets a new block on the heap, which the reader is handed directly, so these tests
// leave the global `font_block` alone.
class FontBmpTest : public ::testing::Test {
protected:
    std::unique_ptr<FontBlock> block = std::make_unique<FontBlock>();
};

TEST_F(FontBmpTest, HeaderLimits)
{
    // The largest picture taken is 256 x 96, the height counted without its sign: -96 passes and
    // -97 does not. Smaller ones pass too, such as 17 x 3 with its padded rows.
    struct Case {
        int32_t width, height;
        int bits;
        bool accepted;
    } cases[] = {
        {256, 96, 32, true}, {256, 96, 24, true}, {256, -96, 24, true}, {17, 3, 24, true},
        {257, 96, 24, false}, {256, 97, 24, false}, {256, -97, 24, false}, {256, 96, 16, false},
        {256, 96, 8, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bmp = make_bmp(c.width, c.height, c.bits, {});
        // Cleared before each case, since an accepted picture sets `loaded` to 1 and a refused one
        // after it would otherwise still show that 1.
        std::memset(block.get(), 0, sizeof(FontBlock));
        const char* error = read_font_bmp(bmp.data(), bmp.size(), block.get());
        EXPECT_EQ(error == nullptr, c.accepted) << c.width << " x " << c.height << " x " << c.bits;
        EXPECT_EQ(block->loaded, c.accepted ? 1 : 0);
    }
}

// A good picture is read first so that the block has contents to lose; each damaged copy must then
// give an error and leave the block's bytes as they were.
TEST_F(FontBmpTest, DamagedFilesAreRefusedAndLeaveTheBlockAlone)
{
    std::vector<uint8_t> good = make_bmp(256, 96, 24, sample_pixels);
    ASSERT_EQ(read_font_bmp(good.data(), good.size(), block.get()), nullptr);
    const FontBlock before = *block;

    std::vector<uint8_t> not_bm = good;
    not_bm[1] = 'N';
    // One byte short of the 54 + 96 * 768 = 73782 that the header calls for.
    std::vector<uint8_t> rows_short(good.begin(), good.end() - 1);
    std::vector<uint8_t> far_offset = good;
    // Byte 13 is the top byte of the little-endian offset, which turns from 54 into 0xFF000036.
    far_offset[13] = 0xFF;   // pixel data offset far past the end
    std::vector<uint8_t> header_short(good.begin(), good.begin() + 53);
    const std::vector<uint8_t>* damaged[] = {&not_bm, &rows_short, &far_offset, &header_short};
    for (const std::vector<uint8_t>* bytes : damaged) {
        const char* error = read_font_bmp(bytes->data(), bytes->size(), block.get());
        EXPECT_NE(error, nullptr);
        EXPECT_EQ(std::memcmp(block.get(), &before, sizeof(FontBlock)), 0);
    }
    EXPECT_NE(read_font_bmp(nullptr, 0, block.get()), nullptr);
}

TEST_F(FontBmpTest, MaskWidthsAndCapitalsTop)
{
    // The same pixels stored bottom-up and top-down, in three and four bytes each, must give the
    // same mask, widths and top row.
    for (int32_t height : {96, -96}) {
        for (int bits : {24, 32}) {
            std::vector<uint8_t> bmp = make_bmp(256, height, bits, sample_pixels);
            ASSERT_EQ(read_font_bmp(bmp.data(), bmp.size(), block.get()), nullptr);
            // The arrays are indexed row first: A's pixel at x 19, y 37 is [37][19]. Its blue of 1
            // is enough for the mask, with shade 2 for a dark pixel; bright ones, down to B's red
            // of 0x80, get shade 1.
            EXPECT_EQ(block->mask[37][19], 1);
            EXPECT_EQ(block->shade[37][19], 2);
            EXPECT_EQ(block->mask[34][38], 1);
            EXPECT_EQ(block->shade[34][38], 1);
            EXPECT_EQ(block->shade[47][32], 1);
            EXPECT_EQ(block->mask[9][31], 0);
            // A width is the rightmost set column in the character's cell plus one: column 3 gives
            // A 4, column 6 gives B 7. "!" has a black pixel alone and gets 0, while the space is
            // 4 wide with nothing drawn in it.
            EXPECT_EQ(font_char_width(*block, 'A'), 4);
            EXPECT_EQ(font_char_width(*block, 'B'), 7);
            EXPECT_EQ(font_char_width(*block, '!'), 0);
            EXPECT_EQ(font_char_width(*block, ' '), 4);
            EXPECT_EQ(font_char_width(*block, 127), 0);
            // Counted from the top of the cell, the highest set row among the capitals: A starts
            // at row 5 and B at row 2, so 2.
            EXPECT_EQ(block->capitals_top, 2);
        }
    }
}

// A width below zero is accepted as a picture without pixels: the block counts as loaded, the
// space keeps its width of 4, and the capitals' top row is 0 when no capital has a pixel.
TEST_F(FontBmpTest, NegativeWidthGivesAnEmptyMask)
{
    std::vector<uint8_t> bmp = make_bmp(-16, 96, 24, {});
    ASSERT_EQ(read_font_bmp(bmp.data(), bmp.size(), block.get()), nullptr);
    EXPECT_EQ(block->loaded, 1);
    EXPECT_EQ(font_char_width(*block, 'A'), 0);
    EXPECT_EQ(font_char_width(*block, ' '), 4);
    EXPECT_EQ(block->capitals_top, 0);
}

// `load_font_bmp` fills the global `font_block`, so the fixture copies it before each test and
// puts it back afterwards, along with removing the test's folder.
class FontFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("quorbles_font_test_");
        ASSERT_FALSE(folder.empty());
        saved = std::make_unique<FontBlock>(font_block);
    }
    void TearDown() override
    {
        font_block = *saved;
        std::filesystem::remove_all(folder);
    }
    // Ends in a slash because the loader takes a prefix and the file name follows it directly, as
    // the paths in the expected log show.
    std::string prefix() const { return folder.string() + "/"; }
    void write(const std::vector<uint8_t>& bytes) const
    {
        // Mode "wb" empties a file that is already there, so a test can write one picture after
        // another under the same name.
        std::FILE* file = std::fopen((folder / "font.bmp").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::filesystem::path folder;
    std::unique_ptr<FontBlock> saved;
};

TEST_F(FontFolderTest, LoadsFontBmpFromTheFolder)
{
    write(make_bmp(256, 96, 32, sample_pixels));
    font_block.loaded = 0;
    EXPECT_TRUE(load_font_bmp(prefix().c_str()));
    EXPECT_EQ(font_block.loaded, 1);
    EXPECT_EQ(font_char_width(font_block, 'B'), 7);
}

TEST_F(FontFolderTest, MissingOrDamagedFileIsRefusedWithALogLine)
{
    // Zero at the start and still zero after three refusals: no file yet, then rows ten bytes
    // short, then 16 bits a pixel.
    font_block.loaded = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_font_bmp(prefix().c_str()));
    std::vector<uint8_t> bmp = make_bmp(256, 96, 24, sample_pixels);
    bmp.erase(bmp.end() - 10, bmp.end());
    write(bmp);
    EXPECT_FALSE(load_font_bmp(prefix().c_str()));
    write(make_bmp(256, 96, 16, {}));
    EXPECT_FALSE(load_font_bmp(prefix().c_str()));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(font_block.loaded, 0);
    // Each in the one shape of a file that cannot be read, the path first.
    const std::string path = prefix() + "font.bmp";
    // The whole log is compared, so the order of the three lines counts and a further line would
    // fail the test.
    EXPECT_EQ(log, path + " cannot be read: No such file or directory\n" + path +
                       " cannot be read: the picture's rows are cut short\n" + path +
                       " cannot be read: the picture is neither 24 nor 32 bits a pixel\n");
}

// The build makes font.bmp beside the programs: every character from "!"
// to "~" has a letter, the capitals are 5 wide with a shadow column.
TEST(GeneratedFont, TheBuildsFontBmpLoads)
{
    std::string folder = std::string(QUORBLES_BINARY_DIR) + "/";
    if (!std::filesystem::exists(folder + "font.bmp")) GTEST_SKIP() << "font.bmp is not made in this build tree";
    FontBlock saved = font_block;
    ASSERT_TRUE(load_font_bmp(folder.c_str()));
    for (int code = '!'; code <= '~'; ++code) EXPECT_GT(font_char_width(font_block, code), 0) << char(code);
    EXPECT_EQ(font_char_width(font_block, ' '), 4);
    // Five columns of letter and one of shadow make 6.
    EXPECT_EQ(font_char_width(font_block, 'A'), 6);
    EXPECT_EQ(font_block.capitals_top, 4);
    font_block = saved;
}

// input_prompts.bmp: 24 bits, magenta where no icon is, an icon in each
// cell that the key and controller tables name (a sample of them).
TEST(GeneratedPictures, PromptIconsSitInTheirCells)
{
    std::string path = std::string(QUORBLES_BINARY_DIR) + "/input_prompts.bmp";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) GTEST_SKIP() << "input_prompts.bmp is not made in this build tree";
    std::vector<uint8_t> b;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) b.insert(b.end(), chunk, chunk + got);
    // Closed ahead of the checks, because a failed ASSERT returns from the test at once.
    std::fclose(file);
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b[28], 24);
    int32_t width = b[18] | b[19] << 8 | b[20] << 16 | b[21] << 24;
    int32_t height = b[22] | b[23] << 8 | b[24] << 16 | b[25] << 24;
    // The highest cells looked at below are column 33 and row 18, so 34 x 19 cells of 16 pixels
    // (544 x 304) keep the lookups inside the picture.
    ASSERT_GE(width, 34 * 16);
    ASSERT_GE(height, 19 * 16);
    uint32_t row_size = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    // Must come before the first pixel is read, as `pixel` indexes the bytes without a check.
    ASSERT_GE(b.size(), 54 + row_size * height);
    auto pixel = [&](int x, int y) {
        // Takes the rows as bottom-up with the data right after the 54 header bytes; blue, green
        // and red are then put together as 0xRRGGBB to compare with magenta.
        const uint8_t* p = &b[54 + (height - 1 - y) * row_size + x * 3];
        return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    };
    // A single pixel that is not magenta makes the cell count as holding an icon.
    auto cell_has_icon = [&](int row, int column) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (pixel(column * 16 + x, row * 16 + y) != 0xFF00FF) return true;
        return false;
    };
    // Pairs of row and column, not x and y: {0, 17} is the cell whose top left pixel is x 272, y
    // 0.
    const int icons[][2] = {{0, 17}, {0, 29}, {1, 32}, {1, 33}, {2, 31}, {3, 32}, {4, 33}, {5, 24},
                            {6, 32}, {7, 26}, {0, 4}, {0, 7}, {1, 1}, {1, 4}, {18, 2}, {18, 10},
                            {12, 16}, {14, 16}};
    for (const auto& cell : icons) EXPECT_TRUE(cell_has_icon(cell[0], cell[1])) << cell[0] << "," << cell[1];
    const int empty[][2] = {{10, 10}, {0, 0}, {3, 17}, {8, 20}, {18, 0}};
    for (const auto& cell : empty) EXPECT_FALSE(cell_has_icon(cell[0], cell[1])) << cell[0] << "," << cell[1];
}

}  // namespace
