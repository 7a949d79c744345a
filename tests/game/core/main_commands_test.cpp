// The main-command ring, the sound request queue, score additions, the
// layer clears and the direct sound-board exchanges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct MainCommands : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // The reset leaves both rings empty at their first slot.
        set_ram_word(ram::command_ring_write, 0x4944);
        set_ram_word(ram::command_ring_read, 0x4944);
        set_ram_word(ram::sound_queue_write, 0x4904);
        set_ram_word(ram::sound_queue_read, 0x4904);
    }
};

TEST_F(MainCommands, CommandsGoIntoTheRingHighByteFirstAndWrapAtItsEnd)
{
    queue_main_command(0x0312);
    EXPECT_EQ(ram_bytes(0x4944, 2), (Bytes{0x03, 0x12}));
    EXPECT_EQ(ram_word(ram::command_ring_write), 0x4946);
    // 29 more fill the 30 slots; the pointer comes back to the first slot.
    for (int i = 1; i < 30; ++i) queue_main_command(static_cast<uint16_t>(0x0200 + i));
    EXPECT_EQ(ram_word(ram::command_ring_write), 0x4944);
    EXPECT_EQ(ram_bytes(0x497E, 2), (Bytes{0x02, 29}));
    // A 31st overwrites the oldest.
    queue_main_command(0x0601);
    EXPECT_EQ(ram_bytes(0x4944, 2), (Bytes{0x06, 0x01}));
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 0);   // no command 0 among them
}

TEST_F(MainCommands, LayerClearsAreCountedAndCommandZeroSetsTheCountToZero)
{
    queue_main_command(0x0000);
    queue_main_command(0x0003);
    queue_main_command(0x0100);   // command 1: not a layer clear
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 2);
    run_main_command_0(0x04);     // clears nothing, still zeroes the count
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 0);
    EXPECT_TRUE(recorded_writes.empty());
}

TEST_F(MainCommands, SoundRequestsQueueUnlessTheDemoKeepsThemQuiet)
{
    struct Case {
        uint8_t demo_running, attract_sounds;
        bool request_queues, in_play_queues;
    } cases[] = {
        {0, 0, true, true},
        {0, 1, true, true},
        {1, 0, false, false},
        {1, 1, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        ram_byte(ram::demo_running) = c.demo_running;
        ram_byte(ram::attract_sounds) = c.attract_sounds;
        request_sound(0x4002);
        EXPECT_EQ(ram_word(ram::sound_queue_write), c.request_queues ? 0x4906 : 0x4904);
        request_sound_in_play(0x1100);
        uint16_t expected = 0x4904 + (c.request_queues ? 2 : 0) + (c.in_play_queues ? 2 : 0);
        EXPECT_EQ(ram_word(ram::sound_queue_write), expected);
    }
    SetUp();
    request_sound(0xFFFF);
    request_sound_in_play(0xFFFF);
    queue_sound_request(0xFFFF);
    EXPECT_EQ(ram_word(ram::sound_queue_write), 0x4904);
}

TEST_F(MainCommands, ThirtyRequestsInOneFrameMakeTheQueueReadEmpty)
{
    queue_sound_request(0x4002);
    EXPECT_EQ(ram_bytes(0x4904, 2), (Bytes{0x40, 0x02}));
    for (int i = 1; i < 30; ++i) queue_sound_request(0x0101);
    EXPECT_EQ(ram_word(ram::sound_queue_write), ram_word(ram::sound_queue_read));
}

TEST_F(MainCommands, PointsAreAddedInBcdAndTheScoreWrapsAt9999)
{
    // score_additions: entry 0 = 0x0150, entry 1 = 0x0001, entry 2 = 0x0999,
    // and entry -1 (index 0x7F: 2i = 0xFE as a signed byte) = 0x0010 just before.
    place_fixed(0xE443, {0x00, 0x10, 0x01, 0x50, 0x00, 0x01, 0x09, 0x99});
    game_bench_load_tables();
    struct Case {
        uint16_t score;
        uint8_t index;
        uint16_t expected;
    } cases[] = {
        {0x9900, 0, 0x0050},   // 9900 + 150 wraps past 9999
        {0x0099, 1, 0x0100},   // carry from the low byte
        {0x1234, 2, 0x2233},
        {0x0009, 1, 0x0010},   // half carry
        {0x0000, 0x7F, 0x0010},
    };
    for (const Case& c : cases) {
        set_ram_word(0x49DC, c.score);
        add_score_player_2(c.index);
        EXPECT_EQ(ram_word(0x49DC), c.expected) << std::hex << c.score << " + entry " << int(c.index);
    }
    set_ram_word(0x49EC, 0x0100);
    main_command_routines[6](1);   // command 6 adds to player 4
    EXPECT_EQ(ram_word(0x49EC), 0x0101);
}

TEST_F(MainCommands, TextPageCommandSetsTheAttributeOfLaterTexts)
{
    run_main_command_2(0x73);
    EXPECT_EQ(ram_byte(ram::text_page), 0x73);
}

// The cells of one layer clear, checked over the whole tile RAM.
void expect_cells(uint16_t code_address, uint8_t code)
{
    EXPECT_EQ(board.tile_ram[code_address], code) << std::hex << code_address;
    EXPECT_EQ(board.tile_ram[code_address - 0x2000], 0) << std::hex << code_address;
}

TEST_F(MainCommands, LayerClearsSetTheirCellsOnly)
{
    std::memset(board.tile_ram, 0xAA, 0x4000);
    clear_layer_a();
    for (uint32_t a = 0x2800; a < 0x3000; ++a) expect_cells(static_cast<uint16_t>(a), 0x10);
    EXPECT_EQ(board.tile_ram[0x27FF], 0xAA);
    EXPECT_EQ(board.tile_ram[0x3000], 0xAA);
    EXPECT_EQ(board.tile_ram[0x07FF], 0xAA);
    clear_layer_b();
    for (uint32_t a = 0x3000; a < 0x3800; ++a) expect_cells(static_cast<uint16_t>(a), 0x10);
    EXPECT_EQ(board.tile_ram[0x3800], 0xAA);
}

TEST_F(MainCommands, TheTextLayerClearLeavesItsBordersDrawn)
{
    std::memset(board.tile_ram, 0xAA, 0x4000);
    run_main_command_0(0x81);   // bit 7 ignored: the text layer
    for (int row = 0; row < 32; ++row) {
        uint16_t start = static_cast<uint16_t>(0x2000 + row * 64);
        for (int column = 0; column < 64; ++column) {
            uint16_t a = static_cast<uint16_t>(start + column);
            if (column >= 14 && column <= 49)
                expect_cells(a, 0x10);
            else if (column == 12 || column == 13 || column == 50 || column == 51)
                expect_cells(a, 0x3F);
            else
                EXPECT_EQ(board.tile_ram[a], 0xAA) << std::hex << a;
        }
    }
    EXPECT_EQ(board.tile_ram[0x2800], 0xAA);   // layer A untouched
}

TEST_F(MainCommands, ClearAllDoesAllThreeAndTheCommandWithArgument0x80Too)
{
    std::memset(board.tile_ram, 0xAA, 0x4000);
    ram_byte(ram::layer_clears_pending) = 3;
    run_main_command_0(0x80);
    expect_cells(0x2800, 0x10);
    expect_cells(0x37FF, 0x10);
    expect_cells(0x200E, 0x10);
    expect_cells(0x200C, 0x3F);
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 0);
}

TEST_F(MainCommands, SpriteRamIsClearedWithTheVideoBankSwitchedInAndOut)
{
    ram_byte(ram::video_control_shadow) = 0x85;
    std::memset(board.sprite_ram, 0x55, sizeof board.sprite_ram);
    clear_sprite_ram();
    for (uint8_t b : board.sprite_ram) ASSERT_EQ(b, 0);
    EXPECT_EQ(writes_to(0x1FC2), (Bytes{0x87, 0x84}));
    EXPECT_EQ(ram_byte(ram::video_control_shadow), 0x84);
}

TEST_F(MainCommands, ResetSoundCpuWritesItsCodeAndRaisesTheInterrupt)
{
    uint32_t interrupts = board.sound_interrupt_count;
    reset_sound_cpu();
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0xFF00}));
    EXPECT_EQ(board.sound_interrupt_count, interrupts + 1);
}

// A sound board that answers the handshake after a few polls.
int polls_before_answer;
void answering_catch_up()
{
    if (board.command_latches[0] == 0xF1 && polls_before_answer-- == 0) {
        board.reply_latches[0] = 0x12;
        board.reply_latches[1] = 0x81;
    }
}

TEST_F(MainCommands, HandshakeGivesTheAnswerOrGivesUp)
{
    board.sound_catch_up_hook = answering_catch_up;
    // The board catches up before the 1FC7 write, the 1FC4 read and every
    // latch read: the fourth catch-up after the code is in answers, which is
    // the second read of 1FC7.
    polls_before_answer = 3;
    RoutineResult answered = sound_cpu_handshake();
    EXPECT_EQ(answered.value, 0x1281);
    EXPECT_EQ(answered.flag, 1);
    EXPECT_EQ(answered.second, 8191 - 1);
    board.sound_catch_up_hook = nullptr;
    board.reply_latches[1] = 0;
    RoutineResult silent = sound_cpu_handshake();
    EXPECT_EQ(silent.value, 0x8F00);
    EXPECT_EQ(silent.second, 0);
    EXPECT_EQ(silent.flag, 0);
}

TEST_F(MainCommands, ACommandThatIsNeverAnsweredStopsInsteadOfHanging)
{
    board.polling_advances_time = 0;
    testing::internal::CaptureStderr();
    int code = exit_code_of([] { sound_cpu_command(0xF585); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(log, "Varkon stopped: the sound board did not answer the command 00F585 (frame 0)\n");
}

}  // namespace
