// Palette effects: the requests and the slots they make, and the slots run
// frame by frame (sets, programs, backdrop, fades, flashes, clears).
#include <gtest/gtest.h>

#include <vector>

#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

constexpr uint16_t first_slot = 0x3C00;

std::vector<uint8_t> slot_bytes(uint16_t slot)
{
    std::vector<uint8_t> bytes;
    for (uint16_t i = 0; i < 8; ++i) bytes.push_back(board_read(static_cast<uint16_t>(slot + i)));
    return bytes;
}

void set_slot(uint16_t slot, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t byte : bytes) board_write(slot++, byte);
}

void set_palette_word(uint16_t address, uint16_t colour)
{
    board.palette_ram[address] = static_cast<uint8_t>(colour >> 8);
    board.palette_ram[address + 1] = static_cast<uint8_t>(colour);
}

uint16_t request(uint8_t kind, uint16_t argument, uint16_t slot = 0)
{
    ram_byte(ram::palette_request_kind) = kind;
    return request_palette_effect(slot, argument);
}

void run_frames(int count)
{
    step_frames(count, [] { update_palette_effects(); });
}

// The colours written to one palette word, in order (high and low byte
// writes paired).
std::vector<uint16_t> colours_written_to(uint16_t address)
{
    std::vector<uint8_t> high = writes_to(address);
    std::vector<uint8_t> low = writes_to(static_cast<uint16_t>(address + 1));
    std::vector<uint16_t> colours;
    for (size_t i = 0; i < high.size() && i < low.size(); ++i)
        colours.push_back(static_cast<uint16_t>(high[i] << 8 | low[i]));
    return colours;
}

// A stand-in program with the handler table and the palette data of the
// tests. Request kinds: 1 set, 2 program, 3 backdrop, 4 and 5 fades, 6
// flash, 7 clear, 8 restart, 9 a word that is no handler.
struct PaletteEffects : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_fixed(0xBADA, {0x00, 0x00, 0xBA, 0xEC, 0xBB, 0x1F, 0xBB, 0x71, 0xBB, 0x85, 0xBB, 0x85,
                             0xBB, 0xF6, 0xBC, 0x78, 0xBB, 0x12, 0x12, 0x34});
        // Fade blocks: block 0 two words at 0x0000, block i one word at 0x20 i.
        // Block 15, never selected, lies under the clear regions.
        place_fixed(0xE97F, {0x02, 0x00, 0x00, 0x00});
        for (uint16_t i = 1; i < 15; ++i)
            place_fixed(static_cast<uint16_t>(0xE97F + 4 * i), {0x01, static_cast<uint8_t>(i >> 3), static_cast<uint8_t>(0x20 * i), 0x00});
        // Clear regions: 16 bytes from 0x0100, 4 bytes from 0x0200, 2 from 0x0300, 1 at 0x0400.
        place_fixed(0xE9BB, {0x00, 0x0F, 0x01, 0x00, 0x00, 0x03, 0x02, 0x00,
                             0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00});
        // Palette sets: set 7 at 0xF000, set 0x80 (from 0xE9CB + 0x120) at 0xF020.
        place_fixed(0xE9CB + 2 * 7, {0xF0, 0x00});
        place_fixed(0xE9CB + 0x120, {0xF0, 0x20});
        place_fixed(0xF000, {0x61, 0x00, 0x02, 0x00, 0x01,     // record 0: bank 0x2D 0x6100 to 0x0200, 1 block
                             0x62, 0x00, 0x04, 0x00, 0x02,     // record 1
                             0x63, 0x00, 0x06, 0x00, 0x01,     // record 2: 0x6300 to 0x0600, 1 block
                             0x64, 0x00, 0x08, 0x00, 0x01});   // record 3
        place_fixed(0xF020, {0x65, 0x00, 0x0A, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        for (uint16_t page = 0x61; page <= 0x65; ++page) {
            std::vector<uint8_t> words;
            for (int i = 0; i < 64; ++i) {
                words.push_back(static_cast<uint8_t>(page));
                words.push_back(static_cast<uint8_t>(i));
            }
            place_banked_bytes(0x2D, static_cast<uint16_t>(page << 8), words);
        }
        place_palette_programs();
        game_bench_load_tables();
        ram_byte(ram::rom_bank_shadow) = 0x05;
        board.rom_bank = 0x05;
        ram_byte(ram::video_control_shadow) = 0x04;
        set_ram_bytes(ram::frame_counter, {0x01, 0x00});
    }

    // Bank 0x2E: the program index at 0x6000 and the programs.
    static void place_palette_programs()
    {
        place_banked(0x2E, 0x6000, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x63, 0x00, 0x65, 0x00});
        // Program 0: one colour a step, a step every 2 frames, three
        // colours to three words, then the end.
        place_banked(0x2E, 0x6100, {0x80, 0x00, 0x00, 0x01,
                                    0x00, 0x10, 0x00, 0x01, 0x00, 0x12, 0x00, 0x02, 0x00, 0x14, 0x00, 0x03,
                                    0x80, 0x00, 0x00, 0x00});
        // Program 1: every frame, three colours to one word, then 0x81 (back).
        place_banked(0x2E, 0x6200, {0x80, 0x00, 0x00, 0x00,
                                    0x00, 0x20, 0x01, 0x11, 0x00, 0x20, 0x02, 0x22, 0x00, 0x20, 0x03, 0x33,
                                    0x81, 0x00, 0x00, 0x00});
        // Program 3: every frame, two colours a step; a loop back once to
        // 0x6304, then two more colours and the end.
        place_banked(0x2E, 0x6300, {0x80, 0x00, 0x01, 0x00,
                                    0x00, 0x30, 0x00, 0x01, 0x00, 0x32, 0x00, 0x02,
                                    0x82, 0x01, 0x63, 0x00,
                                    0x00, 0x34, 0x00, 0x03, 0x00, 0x36, 0x00, 0x04,
                                    0x80, 0x00, 0x00, 0x00});
        // Program 4: every frame, one colour, then a loop for ever (count 0xFF).
        place_banked(0x2E, 0x6500, {0x80, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x07, 0x82, 0xFF, 0x65, 0x00});
        // Program 0x0603 (a restart of a kind-6 slot with program 3): its
        // index word at 0x6000 + 2 x 0x0603.
        place_banked(0x2E, 0x6C06, {0x64, 0x00});
        place_banked(0x2E, 0x6400, {0x80, 0x00, 0x02, 0x05});
    }
};

// ---- Requests --------------------------------------------------------------

TEST_F(PaletteEffects, EachKindReachesTheHandlerItsTableWordNames)
{
    EXPECT_EQ(request(1, 0x0F07), first_slot);
    EXPECT_EQ(request(3, 0x7A53), first_slot + 8);
    EXPECT_EQ(request(7, 0x0200), first_slot + 16);
    EXPECT_EQ(request(4, 0x1F10), first_slot + 24);
    EXPECT_EQ(request(5, 0x0120), first_slot + 32);
    EXPECT_EQ(slot_bytes(first_slot)[0], 1);
    EXPECT_EQ(slot_bytes(first_slot)[1], 0x0F);
    EXPECT_EQ(slot_bytes(first_slot)[2], 0x07);
    EXPECT_EQ(slot_bytes(first_slot + 8)[0], 3);
    EXPECT_EQ(slot_bytes(first_slot + 8)[1], 0x7A);
    EXPECT_EQ(slot_bytes(first_slot + 8)[2], 0x53);
    EXPECT_EQ(slot_bytes(first_slot + 16)[0], 7);
    EXPECT_EQ(slot_bytes(first_slot + 16)[1], 0x02);
    // Fade: the kind is the request kind; all flags: block mask 0x7FFF.
    EXPECT_EQ(slot_bytes(first_slot + 24), (std::vector<uint8_t>{4, 0x7F, 0xFF, 0x00, 0x10, 0x7F, 0xFF, 0}));
    EXPECT_EQ(slot_bytes(first_slot + 32), (std::vector<uint8_t>{5, 0x00, 0x03, 0x00, 0x20, 0x00, 0x03, 0}));
}

TEST_F(PaletteEffects, ATableWordThatIsNoHandlerDoesNothing)
{
    for (uint8_t kind : {0, 9, 0x40}) {
        clear_recorded_writes();
        EXPECT_EQ(request(kind, 0x0F07), 0) << int(kind);
        EXPECT_TRUE(recorded_writes.empty()) << int(kind);
    }
    EXPECT_EQ(board_read(first_slot), 0);
}

TEST_F(PaletteEffects, FadeFlagsMakeTheBlockMask)
{
    struct Case {
        uint8_t flags;
        uint16_t mask;
    };
    for (Case c : {Case{0x00, 0x0000}, Case{0x01, 0x0003}, Case{0x02, 0x000C}, Case{0x04, 0x0030},
                   Case{0x08, 0x3FC0}, Case{0x10, 0x4000}, Case{0x18, 0x7FC0}, Case{0x15, 0x4033}}) {
        SetUp();
        uint16_t slot = request(4, static_cast<uint16_t>(c.flags << 8 | 0x30));
        std::vector<uint8_t> bytes = slot_bytes(slot);
        EXPECT_EQ(bytes[1] << 8 | bytes[2], c.mask) << int(c.flags);
        EXPECT_EQ(bytes[5] << 8 | bytes[6], c.mask) << int(c.flags);
        EXPECT_EQ(bytes[3] << 8 | bytes[4], 0x30) << int(c.flags);
    }
}

TEST_F(PaletteEffects, TheArgumentRequestsSelectTheShadowedBankAgain)
{
    for (uint8_t kind : {1, 3, 7}) {
        board.rom_bank = 0x20;
        request(kind, 0x0100);
        EXPECT_EQ(board.rom_bank, 0x05) << int(kind);
        EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x05) << int(kind);
    }
}

TEST_F(PaletteEffects, A65thRequestIsLostAndFreedSlotsAreReusedFromTheFirst)
{
    for (uint16_t i = 0; i < 64; ++i) ASSERT_EQ(request(5, 0x0101), first_slot + 8 * i);
    clear_recorded_writes();
    EXPECT_EQ(request(3, 0x1234), 0);
    EXPECT_EQ(request(6, 0x0F05), 0);   // a lost flash leaves the palette alone too
    EXPECT_TRUE(recorded_writes.empty());
    EXPECT_EQ(board_read(0x3E00), 0);   // nothing past the last slot

    board_write(0x3C28, 0);   // slots 5 and 2 end
    board_write(0x3C10, 0);
    EXPECT_EQ(request(3, 0x1234), 0x3C10);
    EXPECT_EQ(request(3, 0x5678), 0x3C28);
    EXPECT_EQ(request(3, 0x1234), 0);
}

// ---- Sets, backdrop and clears --------------------------------------------

TEST_F(PaletteEffects, ASetCopiesTheRecordsOfItsMaskFromBank2D)
{
    set_palette_word(0x0620, 0xABCD);   // just past record 2's block
    request(1, 0x0507);                 // records 0 and 2 of set 7
    run_frames(1);
    EXPECT_EQ(palette_word(0x0200), 0x6100);
    EXPECT_EQ(palette_word(0x021E), 0x610F);
    EXPECT_EQ(palette_word(0x0600), 0x6300);
    EXPECT_EQ(palette_word(0x061E), 0x630F);
    EXPECT_EQ(palette_word(0x0620), 0xABCD);
    EXPECT_EQ(palette_word(0x0400), 0x0000);   // record 1 is not in the mask
    EXPECT_EQ(palette_word(0x0800), 0x0000);
    EXPECT_EQ(board_read(first_slot), 0);      // freed after one frame
    EXPECT_EQ(board.rom_bank, 0x2D);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x2D);
    // Each record's copy switches palette RAM in and out.
    EXPECT_EQ(writes_to(0x1FC2), (std::vector<uint8_t>{0x05, 0x04, 0x05, 0x04}));
}

TEST_F(PaletteEffects, SetsFrom80TakeTheirWordsFromTheSecondPart)
{
    request(1, 0x0180);
    run_frames(1);
    EXPECT_EQ(palette_word(0x0A00), 0x6500);
    EXPECT_EQ(palette_word(0x0A1E), 0x650F);
    // A slot whose kind byte is 0x80 also loads a set.
    set_slot(first_slot, {0x80, 0x04, 0x07});
    run_frames(1);
    EXPECT_EQ(palette_word(0x0600), 0x6300);
    EXPECT_EQ(board_read(first_slot), 0);
}

TEST_F(PaletteEffects, BackdropIsWrittenOnceAndKind83RunsAsKind3)
{
    request(3, 0x7A53);
    clear_recorded_writes();
    run_frames(1);
    EXPECT_EQ(palette_word(0x0C00), 0x7A53);
    EXPECT_EQ(board_read(first_slot), 0);
    EXPECT_EQ(writes_to(0x1FC2), (std::vector<uint8_t>{0x05, 0x04}));

    set_slot(first_slot, {0x83, 0x12, 0x34});
    run_frames(1);
    EXPECT_EQ(palette_word(0x0C00), 0x1234);
    EXPECT_EQ(board_read(first_slot), 0);
}

TEST_F(PaletteEffects, KindsFrom8AreLeftAsTheyAre)
{
    set_slot(first_slot, {0x08, 1, 2, 3, 4, 5, 6, 7});
    set_slot(first_slot + 8, {0x7F, 1, 2, 3, 4, 5, 6, 7});
    clear_recorded_writes();
    run_frames(3);
    EXPECT_TRUE(recorded_writes.empty());
    EXPECT_EQ(slot_bytes(first_slot), (std::vector<uint8_t>{0x08, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(PaletteEffects, AClearSetsTheRegionsOfItsMaskToZero)
{
    for (uint16_t address = 0x0000; address < 0x0500; ++address) board.palette_ram[address] = 0xAA;
    request(7, 0x0A00);   // regions 1 and 3
    run_frames(1);
    for (uint16_t address = 0x0200; address <= 0x0203; ++address) EXPECT_EQ(board.palette_ram[address], 0) << address;
    EXPECT_EQ(board.palette_ram[0x0204], 0xAA);
    EXPECT_EQ(board.palette_ram[0x0400], 0);
    EXPECT_EQ(board.palette_ram[0x0401], 0xAA);
    EXPECT_EQ(board.palette_ram[0x0100], 0xAA);   // region 0
    EXPECT_EQ(board.palette_ram[0x0300], 0xAA);   // region 2
    EXPECT_EQ(board_read(first_slot), 0);
}

// ---- Fades -----------------------------------------------------------------

TEST_F(PaletteEffects, AFadeOf16FramesDarkensEachSelectedBlockOnceInTurn)
{
    for (uint16_t block = 0; block < 16; ++block) set_palette_word(static_cast<uint16_t>(0x20 * block), 0x7FFF);
    set_palette_word(0x0002, 0x7FFF);   // block 0's second word
    request(4, 0x1F10);
    run_frames(3);
    EXPECT_EQ(palette_word(0x0000), 0x77BD);   // 31 -> 29 in each component
    EXPECT_EQ(palette_word(0x0002), 0x77BD);
    EXPECT_EQ(palette_word(0x0040), 0x77BD);
    EXPECT_EQ(palette_word(0x0060), 0x7FFF);   // block 3 comes in frame 4
    run_frames(13);
    for (uint16_t block = 0; block < 15; ++block)
        EXPECT_EQ(palette_word(static_cast<uint16_t>(0x20 * block)), 0x77BD) << block;
    EXPECT_EQ(palette_word(0x01E0), 0x7FFF);   // block 15 is never selected
    EXPECT_EQ(board_read(first_slot), 4);
    run_frames(1);                             // frames left 0: the slot ends
    EXPECT_EQ(board_read(first_slot), 0);
    EXPECT_EQ(palette_word(0x0000), 0x77BD);
}

TEST_F(PaletteEffects, ADarkenFadeOf255FramesLeavesOddComponentsAtOne)
{
    set_palette_word(0x0000, 0x47DF);            // red 31, green 30, blue 17
    set_palette_word(0x0002, 0x0822);            // red 2, green 1, blue 2
    set_palette_word(0x0020, 0x45E3);            // red 3, green 15, blue 17
    request(4, 0x01FF);                          // blocks 0 and 1, 255 frames
    run_frames(255);
    EXPECT_EQ(palette_word(0x0000), 0x0401);
    EXPECT_EQ(palette_word(0x0002), 0x0020);
    EXPECT_EQ(palette_word(0x0020), 0x0421);
    EXPECT_EQ(board_read(first_slot), 4);
    run_frames(1);
    EXPECT_EQ(board_read(first_slot), 0);
}

TEST_F(PaletteEffects, ABrightenFadeRunsOnPastItsFrames)
{
    request(5, 0x0102);   // blocks 0 and 1, 2 frames
    run_frames(33);
    // Block 0 is stepped in frames 1, 17 and 33; block 1 in frames 2 and 18.
    EXPECT_EQ(palette_word(0x0000), 0x0C63);
    EXPECT_EQ(palette_word(0x0020), 0x0842);
    std::vector<uint8_t> bytes = slot_bytes(first_slot);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[3] << 8 | bytes[4], 0xFFE1);   // 2 - 33, a 16-bit count
    EXPECT_EQ(bytes[7], 1);
}

TEST(PaletteColourSteps, DarkenAndBrightenAtTheEdges)
{
    struct Case {
        uint16_t before;
        uint16_t darker;
        uint16_t brighter;
    };
    const Case cases[] = {
        {0x0000, 0x0000, 0x0421},   // all 0: stays; 1
        {0x0421, 0x0421, 0x0842},   // all 1: stays; 2
        {0x0842, 0x0000, 0x0C63},   // all 2: 0; 3
        {0x77BD, 0x6F7B, 0x7BDE},   // all 29: 27; 30
        {0x7BDE, 0x739C, 0x7BDE},   // all 30: 28; stays
        {0x7FFF, 0x77BD, 0x7FFF},   // all 31: 29; stays
        {0x083F, 0x003D, 0x0C5F},   // red 31, green 1, blue 2
        {0x8000, 0x8000, 0x8421},   // bit 15 is kept
    };
    for (const Case& c : cases) {
        game_bench_reset();
        board_write(0x1FC2, 0x01);
        board_write_word(0x0100, c.before);
        darken_colour(0x0100);
        EXPECT_EQ(palette_word(0x0100), c.darker) << std::hex << c.before;
        board_write_word(0x0100, c.before);
        brighten_colour(0x0100);
        EXPECT_EQ(palette_word(0x0100), c.brighter) << std::hex << c.before;
    }
}

// ---- Flash -----------------------------------------------------------------

TEST_F(PaletteEffects, AFlashShowsItsMixerValuesOnEvenFramesAndEndsBlack)
{
    set_palette_word(0x0E00, 0x1111);
    EXPECT_EQ(request(6, 0x0F05), first_slot);
    EXPECT_EQ(palette_word(0x0C00), 0xFFFF);
    EXPECT_EQ(palette_word(0x0DFE), 0xFFFF);
    EXPECT_EQ(palette_word(0x0E00), 0x1111);
    EXPECT_EQ(slot_bytes(first_slot), (std::vector<uint8_t>{6, 0x0F, 0x05, 0x3C, 0x36, 0, 0, 0}));
    clear_recorded_writes();
    run_frames(4);   // frame counters 0x0101-0x0104: odd, even, odd, even
    EXPECT_EQ(writes_to(0x1FB9), (std::vector<uint8_t>{0x13, 0x3C, 0x13, 0x3C}));
    EXPECT_EQ(writes_to(0x1FBA), (std::vector<uint8_t>{0x2C, 0x36, 0x2C, 0x36}));
    EXPECT_EQ(palette_word(0x0C00), 0xFFFF);
    run_frames(1);   // the fifth frame ends it
    EXPECT_EQ(writes_to(0x1FB9).back(), 0x13);
    EXPECT_EQ(writes_to(0x1FBA).back(), 0x2C);
    EXPECT_EQ(palette_word(0x0C00), 0x0000);
    EXPECT_EQ(palette_word(0x0DFE), 0x0000);
    EXPECT_EQ(palette_word(0x0E00), 0x1111);
    EXPECT_EQ(board_read(first_slot), 0);
    EXPECT_EQ(board.mixer_regs[9], 0x13);
    EXPECT_EQ(board.mixer_regs[10], 0x2C);
    clear_recorded_writes();
    run_frames(2);
    EXPECT_TRUE(recorded_writes.empty());
}

TEST_F(PaletteEffects, FlashFlagsMakeTheMixerValues)
{
    struct Case {
        uint8_t flags;
        uint8_t value_9;
        uint8_t value_10;
    };
    for (Case c : {Case{0x00, 0x10, 0x2C}, Case{0x01, 0x30, 0x2C}, Case{0x02, 0x10, 0x2E}, Case{0x04, 0x10, 0x34},
                   Case{0x08, 0x1C, 0x2C}}) {
        SetUp();
        uint16_t slot = request(6, static_cast<uint16_t>(c.flags << 8 | 3));
        EXPECT_EQ(slot_bytes(slot)[3], c.value_9) << int(c.flags);
        EXPECT_EQ(slot_bytes(slot)[4], c.value_10) << int(c.flags);
    }
}

// ---- Programs --------------------------------------------------------------

TEST_F(PaletteEffects, AProgramStartsInAFreeSlotAndGivesTheBankBack)
{
    request(5, 0x0101);   // slot 0 is in use
    EXPECT_EQ(request(2, 0x0000), first_slot + 8);
    EXPECT_EQ(slot_bytes(first_slot + 8), (std::vector<uint8_t>{2, 0, 0x61, 0x04, 1, 1, 0, 0}));
    EXPECT_EQ(board.rom_bank, 0x05);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x05);
}

TEST_F(PaletteEffects, AProgramWritesItsColoursStepByStepAndEnds)
{
    request(2, 0x0000);
    run_frames(1);
    EXPECT_EQ(palette_word(0x0010), 0x0001);
    EXPECT_EQ(palette_word(0x0012), 0x0000);
    EXPECT_EQ(board.rom_bank, 0x2E);
    run_frames(1);   // frame counter 0 -> 1 only
    EXPECT_EQ(palette_word(0x0012), 0x0000);
    run_frames(1);
    EXPECT_EQ(palette_word(0x0012), 0x0002);
    run_frames(2);
    EXPECT_EQ(palette_word(0x0014), 0x0003);
    run_frames(1);
    EXPECT_EQ(board_read(first_slot), 2);
    run_frames(1);   // the 0x80 command
    EXPECT_EQ(board_read(first_slot), 0);
    EXPECT_EQ(board.video_bank & 3, 0);
}

TEST_F(PaletteEffects, AProgramTurnsBackAt81AndForwardAtItsStart)
{
    request(2, 0x0001);
    run_frames(10);
    // Forward 1, 2, 3; 0x81 turns back at 3: 3, 2; the record before 2 is
    // the program's head: forward again from 2.
    EXPECT_EQ(colours_written_to(0x0020),
              (std::vector<uint16_t>{0x0111, 0x0222, 0x0333, 0x0333, 0x0222, 0x0222, 0x0333, 0x0333, 0x0222, 0x0222}));
    EXPECT_EQ(board_read(first_slot), 2);
}

TEST_F(PaletteEffects, AProgramLoopsTheCountOfItsLoopCommand)
{
    request(2, 0x0003);
    run_frames(3);
    // Frame 1: 1, 2. Frame 2: the loop (count 0 -> 1) jumps back: 1, 2.
    // Frame 3: the count is reached: reset, on to 3, 4.
    EXPECT_EQ(colours_written_to(0x0030), (std::vector<uint16_t>{0x0001, 0x0001}));
    EXPECT_EQ(colours_written_to(0x0032), (std::vector<uint16_t>{0x0002, 0x0002}));
    EXPECT_EQ(colours_written_to(0x0034), (std::vector<uint16_t>{0x0003}));
    EXPECT_EQ(colours_written_to(0x0036), (std::vector<uint16_t>{0x0004}));
    EXPECT_EQ(slot_bytes(first_slot)[7], 0);
    run_frames(1);
    EXPECT_EQ(board_read(first_slot), 0);
}

TEST_F(PaletteEffects, ALoopCountOfFFLoopsForEver)
{
    request(2, 0x0004);
    run_frames(5);
    EXPECT_EQ(colours_written_to(0x0040), (std::vector<uint16_t>(5, 0x0007)));
    EXPECT_EQ(slot_bytes(first_slot), (std::vector<uint8_t>{2, 0, 0x65, 0x08, 0, 0, 0, 0}));
}

TEST_F(PaletteEffects, ARestartSetsUpAProgramSlotAgainInPlace)
{
    EXPECT_EQ(request(2, 0x0000), first_slot);
    run_frames(3);
    EXPECT_EQ(request(8, 0x0001, first_slot), first_slot);
    EXPECT_EQ(slot_bytes(first_slot), (std::vector<uint8_t>{2, 0, 0x62, 0x04, 0, 0, 0, 0}));
    EXPECT_EQ(board_read(first_slot + 8), 0);
}

TEST_F(PaletteEffects, ARestartOfAnotherSlotStartsTheProgramOfItsKindByte)
{
    request(5, 0x0101);                 // slot 0x3C00
    set_slot(first_slot + 8, {6, 0, 2});   // a flash in 0x3C08
    // Program 3 with the kind byte 6 as the high byte: program 0x0603.
    EXPECT_EQ(request(8, 0x0103, first_slot + 8), first_slot + 16);
    EXPECT_EQ(slot_bytes(first_slot + 16), (std::vector<uint8_t>{2, 0, 0x64, 0x04, 5, 5, 2, 0}));
    EXPECT_EQ(board_read(first_slot + 8), 6);
}

TEST_F(PaletteEffects, CopyPaletteFromRomCopiesWholeBlocks)
{
    set_palette_word(0x0120, 0x5555);
    copy_palette_from_rom(0x0100, 0x6210, 0x0100);
    EXPECT_EQ(palette_word(0x0100), 0x6208);
    EXPECT_EQ(palette_word(0x011E), 0x6217);
    EXPECT_EQ(palette_word(0x0120), 0x5555);
    EXPECT_EQ(board.rom_bank, 0x2D);
    EXPECT_EQ(writes_to(0x1FC2), (std::vector<uint8_t>{0x05, 0x04}));
}

}  // namespace
