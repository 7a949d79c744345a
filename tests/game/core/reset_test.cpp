// The reset on the bench's board: the power-on test screen and its lines,
// the reset that starts again after a failed line, the factory settings
// with the service switch held, the rings and the main loop's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/eeprom.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"

namespace {
namespace reset_test {

using Bytes = std::vector<uint8_t>;
using namespace boot_data;

// Tiles of the characters: character - 0x30.
constexpr uint8_t tile_O = 'O' - 0x30, tile_K = 'K' - 0x30, tile_space = static_cast<uint8_t>(' ' - 0x30);
constexpr uint8_t tile_B = 'B' - 0x30, tile_A = 'A' - 0x30, tile_D = 'D' - 0x30;

struct Reset : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        game_bench_load_tables();
        // The settings are the factory's (sum 0xB0), every other byte 0:
        // the stored sum 0x00B0 is right.
        for (int i = 0; i < 128; ++i) board.eeprom[i] = 0;
        for (size_t i = 0; i < factory_settings.size(); ++i) board.eeprom[104 + i] = factory_settings[i];
        board.eeprom[127] = 0xB0;
        answer_sound_board(0x00);
    }
    void TearDown() override { answer_sound_board(-1); }

    // True when the bus took these writes back to back at some time of the run.
    static bool wrote_in_a_row(const std::vector<BusWrite>& run)
    {
        for (size_t at = 0; at + run.size() <= recorded_writes.size(); ++at) {
            size_t k = 0;
            while (k < run.size() && recorded_writes[at + k].address == run[k].address &&
                   recorded_writes[at + k].byte == run[k].byte)
                ++k;
            if (k == run.size()) return true;
        }
        return false;
    }
    // A test line as print_test_result writes it: attribute, then tile, for
    // each of its three cells (cells: tile, attribute, tile, ...).
    static bool wrote_line(uint16_t line, const Bytes& cells)
    {
        std::vector<BusWrite> run;
        for (uint16_t i = 0; i < 3; ++i) {
            run.push_back({static_cast<uint16_t>(line - 0x2000 + i), cells[2 * i + 1]});
            run.push_back({static_cast<uint16_t>(line + i), cells[2 * i]});
        }
        return wrote_in_a_row(run);
    }
    // The first character of game text n ("T" in attribute 0).
    static bool wrote_text(int n)
    {
        return wrote_in_a_row({{text_cell(n), 'T' - 0x30}, {static_cast<uint16_t>(text_cell(n) - 0x2000), 0}});
    }
    // Four hex digits as print_hex_word writes them: tile, then attribute.
    static bool wrote_hex(uint16_t cell, uint16_t value, uint8_t attribute)
    {
        std::vector<BusWrite> run;
        for (uint16_t i = 0; i < 4; ++i) {
            run.push_back({static_cast<uint16_t>(cell + i), hex_tile((value >> (12 - 4 * i)) & 15)});
            run.push_back({static_cast<uint16_t>(cell - 0x2000 + i), attribute});
        }
        return wrote_in_a_row(run);
    }
};

const Bytes ok_cells = {tile_O, 0, tile_K, 0, tile_space, 0};
const Bytes bad_cells = {tile_B, 0x40, tile_A, 0x40, tile_D, 0x40};

TEST_F(Reset, APassingPowerOnShowsOkLinesAndTheSumsAndEndsInTheAttractMode)
{
    std::vector<uint32_t> waits;
    GameBenchRun run;
    run.frames = 2;   // the first fast interrupt, then the main loop's first turn
    run.before_frame = [&](uint64_t frame) {
        if (frame > 1) waits.push_back(current_wait_point());
    };
    EXPECT_EQ(run_game_reset(run), 0);
    EXPECT_EQ(waits, (std::vector<uint32_t>{wait_first_frame}));
    EXPECT_EQ(board.rom_write_count, 1u) << "the reset ran once";

    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(wrote_line(static_cast<uint16_t>(0x2122 + 128 * i), ok_cells)) << i;
        EXPECT_FALSE(wrote_line(static_cast<uint16_t>(0x2122 + 128 * i), bad_cells)) << i;
    }
    const uint16_t rom_lines[4] = {0x24A2, 0x2522, 0x25A2, 0x2622};
    for (int chip = 0; chip < 4; ++chip) {
        EXPECT_TRUE(wrote_line(rom_lines[chip], ok_cells)) << chip;
        EXPECT_TRUE(wrote_hex(static_cast<uint16_t>(rom_lines[chip] + 4), rom_sums[chip], 0)) << chip;
    }
    // Both sound lines pass; the sum is the answers' high bytes 0xF3, 0xF2.
    EXPECT_TRUE(wrote_line(0x26A2, ok_cells));
    EXPECT_TRUE(wrote_line(0x2722, ok_cells));
    EXPECT_TRUE(wrote_hex(0x26A6, 0xF3F2, 0));
    EXPECT_EQ(ram_byte(ram::power_on_failure_flag), 0);

    // The rings, the top scores, the settings, the attract mode.
    EXPECT_EQ(ram_word(ram::command_ring_write), 0x4944);
    EXPECT_EQ(ram_word(ram::command_ring_read), 0x4944);
    EXPECT_EQ(ram_bytes(0x4944, 60), Bytes(60, 0xFF));
    EXPECT_EQ(ram_word(ram::sound_queue_write), 0x4904);
    EXPECT_EQ(ram_word(ram::sound_queue_read), 0x4904);
    EXPECT_EQ(ram_bytes(0x4904, 60), Bytes(60, 0xFF));
    for (int i = 0; i < 80; ++i) EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x4980 + i)), top_score_byte(i)) << i;
    EXPECT_EQ(ram_bytes(ram::settings_record, 22), factory_settings);
    EXPECT_EQ(ram_byte(ram::slot_1_coins_per_credit), 2);   // coinages[2] = 0x21
    EXPECT_EQ(ram_byte(ram::separate_coin_slots), 1);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(board.coin_counter_latch, 0x34);
    // The interrupts are on: FIRQ and IRQ unmasked, the frame interrupt enabled.
    EXPECT_EQ(cpu_cc & 0x50, 0u);
    EXPECT_EQ(writes_to(0x1D00).back(), 0xFF);
}

struct FailedLine {
    const char* name;
    int sound_status;     // below 0: no answer
    bool wrong_sum;
    uint16_t bad_lines[2];
};

TEST_F(Reset, AFailedLineShowsBadInItsColourAndTheResetStartsAgainEveryFrame)
{
    const FailedLine cases[] = {
        {"no sound answer", -1, false, {0x26A2, 0x2722}},
        {"sound status bit 7", 0x80, false, {0x26A2, 0x2722}},
        {"wrong EEPROM sum", 0x00, true, {0x2422, 0x2422}},
    };
    for (const FailedLine& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        answer_sound_board(c.sound_status);
        if (c.wrong_sum) board.eeprom[127] = 0xB1;
        std::vector<uint32_t> waits;
        GameBenchRun run;
        run.frames = 3;
        run.before_frame = [&](uint64_t frame) {
            if (frame > 1) waits.push_back(current_wait_point());
        };
        EXPECT_EQ(run_game_reset(run), 0);
        // Each frame ends in the first-frame wait of a new reset.
        EXPECT_EQ(waits, (std::vector<uint32_t>{wait_first_frame, wait_first_frame}));
        EXPECT_EQ(board.rom_write_count, 3u);
        for (uint16_t line : c.bad_lines) EXPECT_TRUE(wrote_line(line, bad_cells)) << std::hex << line;
        EXPECT_EQ(ram_byte(ram::game_mode), 0);
    }
}

TEST_F(Reset, TheServiceSwitchHeldWritesTheFactorySettingsAndWaitsForItsRelease)
{
    board.test_port &= 0xFE;
    std::vector<uint32_t> waits;
    GameBenchRun run;
    run.frames = 4;
    run.before_frame = [&](uint64_t frame) {
        if (frame > 1) waits.push_back(current_wait_point());
        if (frame == 4) board.test_port |= 1;   // released after the third frame
    };
    EXPECT_EQ(run_game_reset(run), 0);
    EXPECT_EQ(waits, (std::vector<uint32_t>{wait_first_frame, wait_service_switch, wait_service_switch}));
    for (int k = 0; k < 104; ++k) EXPECT_EQ(board.eeprom[k], k) << k;
    EXPECT_EQ(Bytes(board.eeprom + 104, board.eeprom + 126), factory_settings);
    // 0 + 1 + ... + 103 = 5356, and the settings' 0xB0: 0x159C.
    EXPECT_EQ(board.eeprom[126], 0x15);
    EXPECT_EQ(board.eeprom[127], 0x9C);
    // Texts 6, 7, 9 and 10 were printed (text 8 only on a failed pattern test).
    for (int n : {6, 7, 9, 10}) EXPECT_TRUE(wrote_text(n)) << n;
    EXPECT_FALSE(wrote_text(8));
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
}

void stuck_cell_77() { board.eeprom[77] = 0x5D; }   // bit 4 of cell 77 stuck at 1

TEST_F(Reset, AnEepromThatFailsItsPatternTestStopsTheResetAfterText8)
{
    board.test_port &= 0xFE;
    eeprom_write_hook = stuck_cell_77;
    GameBenchRun run;
    run.frames = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_game_reset(run), 3);
    std::string log = testing::internal::GetCapturedStderr();
    eeprom_write_hook = nullptr;
    EXPECT_NE(log.find("pattern test"), std::string::npos) << log;
    EXPECT_TRUE(wrote_text(6));
    EXPECT_TRUE(wrote_text(8));
    EXPECT_FALSE(wrote_text(7));
    EXPECT_EQ(run.frame_hashes.size(), 1u) << "no frame after the first";
}

// A RAM that loses bits: when the bus takes `trigger` (address, byte), the
// bytes of `lost` already written lose bit 4; the bench's recorder still
// sees every write.
struct LosingRam {
    const char* name;
    BusWrite trigger;
    std::vector<uint16_t> lost;
    const char* stopped_at;   // the address the stop names
};
const LosingRam* losing_ram = nullptr;
BusWriteHook recorder = nullptr;

void lose_bits(uint16_t address, uint8_t byte)
{
    recorder(address, byte);
    if (address == losing_ram->trigger.address && byte == losing_ram->trigger.byte)
        for (uint16_t at : losing_ram->lost) ram_byte(at) ^= 0x10;
}

TEST_F(Reset, AWorkRamThatDoesNotReadBackShowsTheRamErrorAndStopsTheReset)
{
    const LosingRam cases[] = {
        // The byte test of 0x5D00-0x5FFF: pattern 0x55 (its second) lost at
        // 0x5E21 and 0x5F40 once the last byte is written; the first
        // mismatch is named.
        {"the top bytes", {0x5FFF, 0x55}, {0x5F40, 0x5E21}, "005E21"},
        // The word test of 0x4000-0x5CFF: pattern 0xAAAA lost at 0x4A01
        // once the last word's high byte is written; its error names the
        // start of the range.
        {"the words", {0x5CFE, 0xAA}, {0x4A01}, "004000"},
    };
    for (const LosingRam& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        losing_ram = &c;
        recorder = board.bus_write_hook;
        board.bus_write_hook = lose_bits;
        GameBenchRun run;
        run.frames = 3;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_game_reset(run), 3);
        const std::string log = testing::internal::GetCapturedStderr();
        board.bus_write_hook = recorder;
        EXPECT_NE(log.find(std::string("the work RAM did not read back at ") + c.stopped_at), std::string::npos) << log;
        // "WORK RAM ERROR AT POWER ON." from cell 0x313: attribute 0, then
        // the character's tile, for each of its 27 characters.
        const std::string text = "WORK RAM ERROR AT POWER ON.";
        std::vector<BusWrite> shown;
        for (uint16_t i = 0; i < text.size(); ++i) {
            shown.push_back({static_cast<uint16_t>(0x0313 + i), 0});
            shown.push_back({static_cast<uint16_t>(0x2313 + i), static_cast<uint8_t>(text[i] - 0x30)});
        }
        EXPECT_TRUE(wrote_in_a_row(shown));
        // Then the sound board told to restart: 0xFF, then 0x00.
        EXPECT_TRUE(wrote_in_a_row({{0x1FC6, 0xFF}, {0x1FC7, 0x00}}));
        // The reset went no further: no power-on line, once through.
        EXPECT_FALSE(wrote_line(0x2122, ok_cells));
        EXPECT_EQ(board.rom_write_count, 1u);
    }
}

TEST_F(Reset, TheMainLoopTakesOneCommandATurnAndItsReadPointerWraps)
{
    GameBenchRun run;
    run.frames = 3;
    run.before_frame = [&](uint64_t frame) {
        if (frame != 3) return;
        // At the main loop's first wait: keep the frame interrupt out and
        // put two commands in the ring, the first in its last slot.
        mask_irq();
        set_ram_word(ram::command_ring_read, 0x497E);
        set_ram_word(0x497E, 0x0712);   // command 7: taken, no effect
        set_ram_word(0x4944, 0x0301);   // add score_additions[1] to player 1
        set_ram_word(0x49D4, 0x0250);
    };
    EXPECT_EQ(run_game_reset(run), 0);
    EXPECT_EQ(ram_word(0x497E), 0xFFFF);
    EXPECT_EQ(ram_word(0x4944), 0xFFFF);
    EXPECT_EQ(ram_word(ram::command_ring_read), 0x4946);
    EXPECT_EQ(ram_word(0x49D4), 0x0400);   // 0250 + 0150 in BCD
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 0);
}

TEST(ResetRoutines, WordAndByteRamTestsReportTheirCodes)
{
    game_bench_reset();
    EXPECT_EQ(test_word_ram(16, 0x5000), 0);
    EXPECT_EQ(ram_bytes(0x5000, 32), Bytes(32, 0)) << "the last pattern is 0x0000";
    EXPECT_EQ(test_byte_ram(16, 0x5001), 0xAB00);
    // The coin port reads its switches (all off: 0xFF), not what was
    // written: the first pattern passes, the second fails.
    board.coin_port = 0xFF;
    EXPECT_EQ(test_byte_ram(1, 0x1F80), 0xAA03);
}

TEST(ResetRoutines, ClearingTheGameStateKeepsOrClearsTheScores)
{
    for (bool keep : {false, true}) {
        game_bench_reset();
        for (uint16_t n = 0; n < 4; ++n) {
            set_ram_word(static_cast<uint16_t>(0x49D4 + 8 * n), 0x1234);
            set_ram_bytes(static_cast<uint16_t>(0x49D3 + 8 * n), {0x77});
            set_ram_bytes(static_cast<uint16_t>(0x49D6 + 8 * n), {0x66});
        }
        set_ram_bytes(0x4A00, {9, 9, 9, 9, 9, 9, 9, 9});
        set_ram_bytes(0x485F, {0, 5, 5});
        set_ram_bytes(0x48FF, {5});
        keep ? clear_game_state_keep_players() : clear_game_state();
        EXPECT_EQ(ram_word(0x49D4), keep ? 0x1234 : 0);
        EXPECT_EQ(ram_word(0x49EC), keep ? 0x1234 : 0);
        EXPECT_EQ(ram_bytes(0x49D3, 1), Bytes{0});
        EXPECT_EQ(ram_bytes(0x49DE, 1), Bytes{0});
        // HUD record bytes +2..+6 cleared, +0, +1 and the next record's +0 kept.
        EXPECT_EQ(ram_bytes(0x4A00, 8), (Bytes{9, 9, 0, 0, 0, 0, 0, 9}));
        EXPECT_EQ(ram_bytes(0x4860, 2), (Bytes{0, 0}));
        EXPECT_EQ(ram_bytes(0x48FF, 1), Bytes{0});
        // The objects are cleared with their sprite blocks.
        EXPECT_EQ(ram_word(0x4A40 + 0x59), 0x2000);
        EXPECT_EQ(ram_word(0x4A40 + 32 * 0x60 + 0x59), 0x2000 + 32 * 0x80);
        // The normal scroll origin.
        EXPECT_EQ(writes_to(0x1FA1).back(), 0x15);
        EXPECT_EQ(ram_word(ram::screen_offset_x), 21);
    }
}

}  // namespace reset_test
}  // namespace
