// The state line of frame dumps: every field from a board prepared by hand,
// the edition's fields and texts, and cutting to the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edition/edition_fields.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/host/state_line.h"

namespace {

// Writes straight through the RAM pointer, so a test can set a byte of board state without running
// any program code.
void poke(uint16_t address, uint8_t value)
{
    *ram_byte_pointer(address) = value;
}

void poke_word(uint16_t address, uint16_t value)
{
    // High byte first: poke_word(0x4837, 0x0102) leaves 01 at 4837 and 02 at 4838, which the state
    // line shows as credits 258.
    poke(address, static_cast<uint8_t>(value >> 8));
    poke(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value));
}

// The fixed ROM as the test gives it: the lives word (offset 4) of the
// player descriptors at E821 (player 1: 49D1), E857 (player 3: 1234,
// outside work RAM) and E872 (player 4: 49E9); player 2's is not given.
const uint8_t* test_rom(uint32_t offset)
{
    // Static because the hook hands out pointers into this array, which must stay valid after it
    // returns. Each pair of bytes is one address, high byte first.
    static const uint8_t bytes[] = {0x49, 0xD1, 0x12, 0x34, 0x49, 0xE9};
    // An offset is 0x70000 plus the descriptor's address plus 4, so E821 gives 0x7E825 and
    // 0x7E826.
    switch (offset) {
    case 0x7E825: return &bytes[0];
    case 0x7E826: return &bytes[1];
    case 0x7E85B: return &bytes[2];
    case 0x7E85C: return &bytes[3];
    case 0x7E876: return &bytes[4];
    case 0x7E877: return &bytes[5];
    // Player 2's offsets end here, and the expected line then shows 0 lives for that player.
    // Player 3 shows 0 too, because 1234 lies outside work RAM.
    default: return nullptr;
    }
}

class StateLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes first, so whatever is not set below keeps its reset value in the expected
        // line.
        board_reset();
        board.rom_byte_hook = test_rom;
        poke(0x4800, 2);
        poke(0x4802, 1);
        poke(0x4803, 5);
        poke(0x4804, 9);
        poke(0x4814, 3);
        poke(0x4850, 0x0F);
        poke(0x485A, 4);
        poke_word(0x4837, 0x0102);
        // The lives counts lie where the descriptors point: 49D1 for player 1 and 49E9 for player
        // 4.
        poke(0x49D1, 3);
        poke(0x49E9, 2);
        board.eeprom[0x6C] = 1;
        board.eeprom[0x6D] = 2;
        board.eeprom[0x6E] = 0;
        board.eeprom[0x6F] = 1;
        // The sum is shown as stored, high byte first, and not worked out from 6C-6F: those bytes
        // add up to 4, yet the line says 1234.
        board.eeprom[0x7E] = 0x12;
        board.eeprom[0x7F] = 0x34;
        // Player 1's and player 4's objects.
        poke(0x4A40 + 0x1B, 0x30);
        // Words in an object are high byte first as well; the x position is printed in hexadecimal
        // as 0123.
        poke_word(0x4A40 + 0x0C, 0x0123);
        poke(0x4A40, 0x80);
        poke(0x4A40 + 0x04, 0x11);
        poke(0x4A40 + 0x39, 0x01);
        poke(0x4C80 + 0x1B, 0x05);
        poke_word(0x4C80 + 0x0C, 0xFFEE);
        poke(0x4C80, 0x01);
        poke(0x4C80 + 0x04, 0x22);
        poke_word(0x48AC, 0x0240);
        // Colour 11 of palettes 32 and 35.
        board.palette_ram[32 * 32 + 22] = 0x7F;
        // A palette takes 32 bytes and a colour two, so colour 11 starts at byte 22. Palette 35
        // below gets its low byte alone and reads 001F.
        board.palette_ram[32 * 32 + 23] = 0xFF;
        board.palette_ram[35 * 32 + 23] = 0x1F;
        // Top-score entries 0 and 4.
        poke(0x4980, 'A');
        // Entries are 8 bytes apart (entry 4 is at 4980 + 4 * 8 = 49A0), with three characters at
        // the start and a number at offset 5.
        poke(0x4981, 'B');
        poke(0x4982, 'C');
        poke(0x4985, 12);
        // 7F is not printable and comes out as "?", like the zero bytes of the entries left empty.
        // The space two bytes on is kept, so this entry reads "?Z 255".
        poke(0x49A0, 0x7F);
        poke(0x49A1, 'Z');
        poke(0x49A2, ' ');
        poke(0x49A5, 255);
    }
    void TearDown() override { board_reset(); }
};

TEST_F(StateLineTest, EveryFieldOfTheBoard)
{
    char line[1024];
    format_state_line(line, sizeof line);
    EXPECT_STREQ(line,
                 "page presentation, game_mode 2, mode_phase 1, game_step 5, slots -1 -1 -1 -1, "
                 "choice 0 0 0 0, change -1 -1 -1 -1, playing 0F, lives 3 0 0 2, credits 258; "
                 "eeprom 6C-6F 01 02 00 01 sum 1234; difficulty_setting 3, lives_per_credit 4; "
                 "characters 0 1 2 3, credits 0 0 0 0, continues -1; step_phase 9; "
                 "vitality 30 00 00 05; x 0123 0000 0000 FFEE, flags 80 00 00 01, kinds 11 00 00 22, "
                 "teamed 01 00 00 00, camera 0240; boxes 7FFF 0000 0000 001F; "
                 "table ABC12 ???0 ???0 ???0 ?Z 255");
}

// With no ROM hook the lives come from the program region itself, as the
// bus reads it: the descriptors at E83C (player 2: 49D1) and E872 (player 4:
// 49E9) sit at region offsets 0x7E83C and 0x7E872.
TEST_F(StateLineTest, WithoutAHookTheLivesComeFromTheProgramRegion)
{
    // The zeros give players 1 and 3 a lives address of 0000, for which the line shows 0.
    std::vector<uint8_t> region(program_region_size, 0);
    region[0x7E83C + 4] = 0x49;
    region[0x7E83C + 5] = 0xD1;
    region[0x7E872 + 4] = 0x49;
    region[0x7E872 + 5] = 0xE9;
    uint8_t* saved = program_region;
    program_region = region.data();
    // SetUp installed the hook, so it has to go before the region is read.
    board.rom_byte_hook = nullptr;
    char line[1024];
    format_state_line(line, sizeof line);
    // Put back before the vector goes out of scope, or the global would point at freed memory.
    program_region = saved;
    EXPECT_NE(std::strstr(line, ", lives 0 3 0 2, "), nullptr) << line;
}

TEST_F(StateLineTest, TheEditionsFieldsAndTexts)
{
    EditionFields edition{};
    edition.page = 8;
    const int32_t slots[4] = {0, 1, -1, -1};
    const int32_t characters[4] = {2, 1, 2, 3};
    const int32_t choice[4] = {2, 1, -1, 3};
    // A pick is stored one higher than it is shown, with 0 for none: 0 3 0 0 becomes "change -1 2
    // -1 -1".
    const int32_t picks[4] = {0, 3, 0, 0};
    for (int n = 0; n < 4; ++n) {
        edition.controller_slot[n] = slots[n];
        edition.slot_character[n] = characters[n];
        edition.choice[n] = choice[n];
        edition.join_pick[n] = picks[n];
    }
    // A locked player's choice gets a star, here 2* and 3*.
    edition.locked[0] = 1;
    edition.locked[3] = 1;
    // This count appears in the line under "credits", not under "continues", which shows
    // continues_allowed.
    edition.continues_used[0] = 1;
    edition.continues_allowed = 3;
    edition.mode = 2;
    edition.code_game = 1;
    edition.stage_jump_pending = 1;
    edition.code_infinite_lives = 1;
    edition.code_infinite_health = 1;
    edition.code_repeat_characters = 1;
    char line[1024];
    format_state_line_with(line, sizeof line, edition, "mode boss rush, boss 3", "THE PARK");
    std::string text = line;
    EXPECT_EQ(text.rfind("page game, game_mode 2,", 0), 0u) << text;
    EXPECT_NE(text.find(", slots 0 1 -1 -1, choice 2* 1 -1 3*, change -1 2 -1 -1, playing 0F,"), std::string::npos)
        << text;
    EXPECT_NE(text.find("lives_per_credit 4; mode boss rush, boss 3; characters 2 1 2 3, credits 1 0 0 0, "
                        "continues 3; travix stage THE PARK (pending), infinite lives, infinite health, "
                        "repeats; step_phase 9;"),
              std::string::npos)
        << text;

    // Without a mode no mode text; without a chosen code stage no stage text.
    edition.mode = 0;
    // The option flags set above stay at 1, yet their texts vanish together with the stage text.
    edition.code_game = 0;
    format_state_line_with(line, sizeof line, edition, "mode boss rush", "THE PARK");
    EXPECT_NE(std::strstr(line, "lives_per_credit 4; characters 2 1 2 3, credits 1 0 0 0, continues 3; step_phase 9;"),
              nullptr)
        << line;

    // The stage text is cut to 159 characters; only the options that are on show.
    edition.code_game = 1;
    edition.stage_jump_pending = 0;
    edition.code_infinite_health = 0;
    // The limit counts the leading "; travix stage ", which is 15 characters, so 144 of the 200
    // X's remain. The options that would follow are cut off as well.
    std::string long_name(200, 'X');
    format_state_line_with(line, sizeof line, edition, "", long_name.c_str());
    std::string expected = "continues 3; travix stage " + std::string(144, 'X') + "; step_phase 9;";
    EXPECT_NE(std::string(line).find(expected), std::string::npos) << line;
    format_state_line_with(line, sizeof line, edition, "", "PARK");
    EXPECT_NE(std::strstr(line, "; travix stage PARK, infinite lives, repeats; step_phase"), nullptr) << line;

    // One past the last named page, 14.
    edition.page = 15;
    format_state_line_with(line, sizeof line, edition, "", "");
    EXPECT_EQ(std::string(line).rfind("page ?, ", 0), 0u) << line;
}

TEST_F(StateLineTest, PageNames)
{
    const char* names[] = {"presentation", "menu", "vexton mode", "options", "video", "controls",
                           "starting", "choice", "game", "lan", "lan name", "lan rooms", "lan room",
                           "travix", "attract"};
    for (int page = 0; page < 15; ++page) EXPECT_STREQ(edition_page_name(page), names[page]);
    EXPECT_STREQ(edition_page_name(-1), "?");
}

TEST_F(StateLineTest, CutToTheBuffer)
{
    // Ten bytes hold nine characters and the terminating zero. The # fill makes a missing
    // terminator show up.
    char line[10];
    std::memset(line, '#', sizeof line);
    format_state_line(line, sizeof line);
    EXPECT_STREQ(line, "page pres");
    char one[1] = {'#'};
    // A buffer of one byte has room for the terminator alone.
    format_state_line(one, 1);
    EXPECT_EQ(one[0], 0);
    // A null buffer is handed back as null even with a size above 0; with size 0, below, the byte
    // must not be touched.
    EXPECT_EQ(format_state_line(nullptr, 5), nullptr);
    char untouched = '#';
    format_state_line(&untouched, 0);
    EXPECT_EQ(untouched, '#');
}

}  // namespace
