// Texts, hex and BCD digits and big letters written as tile cells.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

uint8_t tile_code_at(uint16_t cell) { return board.tile_ram[cell]; }
uint8_t tile_attribute_at(uint16_t cell) { return board.tile_ram[cell - 0x2000]; }

struct Texts : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // The game's text table lives at 0x7000 of bank 0x12 (named by the
        // word of game_texts_address at bank 0x12, 0x6021).
        place_banked(0x12, 0x6021, {0x70, 0x00});
        // Text 4 at 0x7100: two lines. Text 5 at 0x7120: an empty first line.
        place_banked(0x12, 0x7000 + 2 * 4, {0x71, 0x00, 0x71, 0x20});
        place_banked(0x12, 0x7000 + 2 * 18, {0x71, 0x00});
        place_banked(0x12, 0x7100, {0x20, 0x42, 'A', 'B', '/', 0x20, 0x82, '0', '#'});
        place_banked(0x12, 0x7120, {0x20, 0x10, '/', 0x20, 0x50, 'Z', '#'});
        // hex_digit_tiles: 16 tile codes 0x80-0x8F.
        std::vector<uint8_t> digits;
        for (int i = 0; i < 16; ++i) digits.push_back(static_cast<uint8_t>(0x80 + i));
        place_fixed_bytes(0xE435, digits);
        game_bench_load_tables();
        ram_byte(ram::rom_bank_shadow) = 0x05;
        board.rom_bank = 0x05;
    }
};

TEST_F(Texts, AGameTextIsPrintedWithItsAttributeAndTheBankIsGivenBack)
{
    uint16_t after = print_game_text(0x7304);
    EXPECT_EQ(tile_code_at(0x2042), 'A' - 0x30);
    EXPECT_EQ(tile_code_at(0x2043), 'B' - 0x30);
    EXPECT_EQ(tile_code_at(0x2082), 0x00);   // '0' is tile 0
    for (uint16_t cell : {0x2042, 0x2043, 0x2082}) EXPECT_EQ(tile_attribute_at(cell), 0x73);
    EXPECT_EQ(tile_code_at(0x2044), 0);      // nothing past the line
    EXPECT_EQ(after, 0x7109);
    EXPECT_EQ(board.rom_bank, 0x05);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x05);
}

TEST_F(Texts, BitSevenErasesTheTextWhateverTheAttribute)
{
    print_game_text(0x7304);
    print_game_text(0x8092);   // text 18 (the same text), erased
    for (uint16_t cell : {0x2042, 0x2043, 0x2082}) {
        EXPECT_EQ(tile_code_at(cell), 0x10);
        EXPECT_EQ(tile_attribute_at(cell), 0);
    }
    print_game_text(0x8012);   // bit 15 is the attribute's: printed in attribute 0x80
    EXPECT_EQ(tile_code_at(0x2042), 'A' - 0x30);
    EXPECT_EQ(tile_attribute_at(0x2042), 0x80);
}

TEST_F(Texts, AnEmptyFirstLineDrawsNothingAndTheNextLineGoesOn)
{
    print_game_text(0x0105);
    EXPECT_EQ(tile_code_at(0x2010), 0);
    EXPECT_EQ(tile_attribute_at(0x2010), 0);
    EXPECT_EQ(tile_code_at(0x2050), 'Z' - 0x30);
    EXPECT_EQ(tile_attribute_at(0x2050), 0x01);
}

TEST_F(Texts, TextsAtAnAddressUseTheBankAlreadySelected)
{
    board.rom_bank = 0x12;
    RoutineResult printed = print_text_at(0x4400, 0x7100);
    EXPECT_EQ(printed.value, 0x7109);
    EXPECT_EQ(printed.second, 0x2083);   // the walk ended one past '0' at 0x2082
    EXPECT_EQ(tile_attribute_at(0x2042), 0x44);
    EXPECT_EQ(erase_text_at(0x7100), 0x7109);
    EXPECT_EQ(tile_code_at(0x2042), 0x10);
}

TEST_F(Texts, HexDigitsComeFromTheirTileTable)
{
    EXPECT_EQ(print_hex_byte(0x2100, 0xA51C), 0x2102);
    EXPECT_EQ(tile_code_at(0x2100), 0x8A);
    EXPECT_EQ(tile_code_at(0x2101), 0x85);
    EXPECT_EQ(tile_attribute_at(0x2100), 0x1C);
    ram_byte(0x48F0) = 0x40;
    print_hex_word(0x2200, 0x12EF);
    EXPECT_EQ(tile_code_at(0x2200), 0x81);
    EXPECT_EQ(tile_code_at(0x2201), 0x82);
    EXPECT_EQ(tile_code_at(0x2202), 0x8E);
    EXPECT_EQ(tile_code_at(0x2203), 0x8F);
    for (uint16_t cell = 0x2200; cell < 0x2204; ++cell) EXPECT_EQ(tile_attribute_at(cell), 0x40);
}

// The common vector's text entries, which the game's banked code takes:
// game text 4 printed as print_game_text prints it, and four hex digits
// in the attribute kept at 0x48F0.
TEST_F(Texts, TheCommonVectorsTextEntriesPrintAsTheirRoutines)
{
    EXPECT_EQ(vec_print_game_text(0x7304), 0x7109);
    EXPECT_EQ(tile_code_at(0x2042), 'A' - 0x30);
    EXPECT_EQ(tile_code_at(0x2082), 0x00);
    EXPECT_EQ(tile_attribute_at(0x2042), 0x73);
    EXPECT_EQ(board.rom_bank, 0x05);
    ram_byte(ram::work_word_48f0) = 0x40;
    vec_print_hex_word(0x2200, 0x3AC7);
    const uint8_t tiles[4] = {0x83, 0x8A, 0x8C, 0x87};
    for (uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tile_code_at(static_cast<uint16_t>(0x2200 + i)), tiles[i]) << i;
        EXPECT_EQ(tile_attribute_at(static_cast<uint16_t>(0x2200 + i)), 0x40) << i;
    }
}

TEST_F(Texts, BcdDigitsBlankTheirLeadingZeros)
{
    struct Case {
        uint16_t value;
        std::vector<uint8_t> codes;
    } cases[] = {
        {0x1005, {1, 0, 0, 5}},
        {0x0005, {0x10, 0x10, 0x10, 5}},
        {0x0000, {0x10, 0x10, 0x10, 0}},
        {0x0230, {0x10, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        draw_bcd_word(0x2300, c.value);
        std::vector<uint8_t> codes;
        for (uint16_t cell = 0x2300; cell < 0x2304; ++cell) {
            codes.push_back(tile_code_at(cell));
            EXPECT_EQ(tile_attribute_at(cell), 0);
        }
        EXPECT_EQ(codes, c.codes) << std::hex << c.value;
    }
    draw_bcd_byte(0x2400, 0x0733);
    EXPECT_EQ(tile_code_at(0x2400), 0x10);
    EXPECT_EQ(tile_code_at(0x2401), 7);
    EXPECT_EQ(tile_attribute_at(0x2401), 0x33);
    draw_bcd_byte(0x2400, 0x4233);
    EXPECT_EQ(tile_code_at(0x2400), 4);
    EXPECT_EQ(tile_code_at(0x2401), 2);
}

TEST_F(Texts, BigLettersTakeTwoByTwoCells)
{
    place_banked(0x12, 0x7200, {0x21, 0x00, 'A', 'B', '#'});
    board.rom_bank = 0x12;
    draw_big_text_colored(0x7200, 0x0500);
    // 'A' = 0x41: codes 4 x 0x41 + 0x40.. = 0x144.. kept as 0x44-0x47.
    EXPECT_EQ(tile_code_at(0x2100), 0x44);
    EXPECT_EQ(tile_code_at(0x2101), 0x45);
    EXPECT_EQ(tile_code_at(0x2140), 0x46);
    EXPECT_EQ(tile_code_at(0x2141), 0x47);
    EXPECT_EQ(tile_code_at(0x2102), 0x48);   // 'B' two cells on
    EXPECT_EQ(tile_code_at(0x2143), 0x4B);
    EXPECT_EQ(tile_attribute_at(0x2141), 0x07);   // colour + 2
    draw_big_text(0x7200);
    for (uint16_t cell : {0x2100, 0x2101, 0x2140, 0x2141, 0x2102, 0x2103, 0x2142, 0x2143}) {
        EXPECT_EQ(tile_code_at(cell), 0x10);
        EXPECT_EQ(tile_attribute_at(cell), 0);
    }
}

}  // namespace
