// The frame interrupts: coins into credits with common and separate slots,
// the coin meters, the service switch, the sound request of a frame, the
// players' input edges and the frame of the game mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/frame_interrupts.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FrameInterrupt : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        test_mode_data::place_tables();
        game_bench_load_tables();
        board.coin_port = 0xFF;
        ram_byte(ram::game_mode) = 1;
        set_ram_word(ram::sound_queue_write, 0x4904);
        set_ram_word(ram::sound_queue_read, 0x4904);
        // Slots 1 and 2: one coin, one credit.
        set_ram_bytes(ram::slot_1_coins_per_credit, {1, 1});
        set_ram_bytes(ram::slot_2_coins_per_credit, {1, 1});
    }
    // The fixed part of a frame interrupt only (an earlier one still runs):
    // coins, meters, the service switch and one sound request.
    static void fixed_part(uint8_t coin_port)
    {
        board.coin_port = coin_port;
        ram_byte(ram::interrupt_busy) = 1;
        vblank_interrupt();
    }
    // A whole frame interrupt: it runs to its end (an empty message) or
    // stops (its message).
    static std::string whole_frame()
    {
        ram_byte(ram::interrupt_busy) = 0;
        testing::internal::CaptureStderr();
        int code = exit_code_of(vblank_interrupt);
        std::string message = testing::internal::GetCapturedStderr();
        if (code != -1) {
            EXPECT_EQ(code, 3) << message;
            EXPECT_NE(message, "");
        }
        return message;
    }
};

struct CoinCase {
    const char* name;
    bool separate;
    std::vector<uint8_t> ports;            // the coin port in frames 1, 2, ...
    std::vector<uint16_t> credits_after;   // `credits`, or slot 3's own word with separate slots
};

TEST_F(FrameInterrupt, CoinsCountIntoCredits)
{
    const CoinCase cases[] = {
        // Active one frame, counted on the second inactive frame, once.
        {"one-frame pulse", false, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 1, 1, 1}},
        // Held three frames: counted two frames after the release.
        {"held coin", false, {0xFE, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 1, 1}},
        // Slots 3 and 4 are not looked at with common slots.
        {"slots 3 and 4 with common slots", false, {0xF3, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
        // Separate slots: slot 3 priced as slot 1 (1 coin) plus 1 extra coin
        // for its first credit, 2 credits a coinage.
        {"slot 3 alone with separate slots", true,
         {0xFB, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF}, {0, 0, 0, 0, 0, 2, 2, 2, 4}},
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.separate) {
            set_ram_bytes(ram::four_coin_slots, {1, 1, 1});   // four slots, extra coins 1, separate
            set_ram_bytes(ram::slot_1_credits_per_coinage, {2});
        }
        for (size_t f = 0; f < c.ports.size(); ++f) {
            fixed_part(c.ports[f]);
            uint16_t credits = c.separate ? ram_word(0x4827) : ram_word(ram::credits);
            EXPECT_EQ(credits, c.credits_after[f]) << "frame " << f + 1;
        }
    }
}

TEST_F(FrameInterrupt, ACountedCoinQueuesTheCoinSoundAndPulsesItsMeter)
{
    // Common slots: a coin of slot 2 pulses meter 2 (bit 1).
    for (uint8_t port : {0xFD, 0xFF, 0xFF}) fixed_part(port);
    EXPECT_EQ(ram_byte(ram::coins_this_frame), 1);
    EXPECT_EQ(ram_bytes(0x4904, 2), (Bytes{0x40, 0x02}));
    EXPECT_EQ(ram_byte(ram::slot_2_meter_pending), 1);
    fixed_part(0xFF);
    EXPECT_EQ(board.coin_counter_2, 1u);
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0x4002}));

    // Separate slots: every slot's coin pulses meter 1.
    SetUp();
    set_ram_bytes(ram::four_coin_slots, {1, 0, 1});
    for (uint8_t port : {0xF7, 0xFF, 0xFF}) fixed_part(port);
    EXPECT_EQ(ram_byte(ram::slot_1_meter_pending), 1);
    EXPECT_EQ(ram_word(0x482F), 1);   // slot 4's own credit
}

TEST_F(FrameInterrupt, MeterPulsesAreOneFrameHighAndNineFramesApart)
{
    set_ram_bytes(ram::slot_1_meter_pending, {2});
    std::string bits;
    for (int f = 0; f < 12; ++f) {
        fixed_part(0xFF);
        bits += (board.coin_counter_latch & 1) ? '1' : '0';
    }
    EXPECT_EQ(bits, "100000000100");
    EXPECT_EQ(board.coin_counter_1, 2u);
    EXPECT_EQ(ram_byte(ram::slot_1_meter_pending), 0);
}

TEST_F(FrameInterrupt, OneSoundRequestAFrameAndTheQueueWraps)
{
    set_ram_word(ram::sound_queue_read, 0x493E);
    set_ram_bytes(0x493E, {0x12, 0x34});
    set_ram_bytes(0x4904, {0x56, 0x78});
    set_ram_word(ram::sound_queue_write, 0x4906);
    fixed_part(0xFF);
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0x1234}));
    EXPECT_EQ(ram_word(ram::sound_queue_read), 0x4904);
    fixed_part(0xFF);
    fixed_part(0xFF);
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0x1234, 0x5678}));
    EXPECT_EQ(board.sound_interrupt_count, 2u);
}

TEST_F(FrameInterrupt, AServicePressRunsTheBootStepThenTheTestMode)
{
    set_ram_bytes(ram::attract_part, {3, 2, 4});
    ram_byte(ram::demo_running) = 1;
    board.test_port &= 0xFE;
    // The boot step's frame runs to its end.
    EXPECT_EQ(whole_frame(), "");
    EXPECT_EQ(ram_byte(ram::game_mode), 0);
    EXPECT_EQ(ram_byte(ram::attract_part), 1) << "the boot step ran";
    EXPECT_EQ(ram_bytes(ram::mode_phase, 2), (Bytes{0, 0}));
    EXPECT_EQ(ram_byte(ram::demo_running), 0);
    EXPECT_EQ(ram_word(ram::frame_counter), 1);
    EXPECT_EQ(ram_byte(ram::frame_done), 1);
    // The test mode's main menu draws itself in bank 0x2F and takes its menu.
    std::string message = whole_frame();
    EXPECT_EQ(message, "");
    EXPECT_EQ(ram_byte(ram::test_screen), 0);
    EXPECT_EQ(ram_byte(ram::test_screen_step), 1);
    EXPECT_EQ(ram_word(ram::frame_counter), 2);
}

TEST_F(FrameInterrupt, AModeFromFiveOnRunsNoModeFrame)
{
    ram_byte(ram::game_mode) = 5;
    set_ram_word(ram::layer_a_scroll_x, 100);   // written as 100 - 90
    set_ram_word(ram::layer_b_scroll_x, 50);    // 50 - 90 = 0xFFD8: bit 8 set
    EXPECT_EQ(whole_frame(), "");
    EXPECT_EQ(writes_to(0x1A00).back(), 10);
    EXPECT_EQ(writes_to(0x1A01).back(), 0);
    EXPECT_EQ(writes_to(0x3A00).back(), 0xD8);
    EXPECT_EQ(writes_to(0x3A01).back(), 1);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x_before), 100);
}

TEST_F(FrameInterrupt, InputEdgesFromThePortsUnlessTheDemoRuns)
{
    board.player_ports[1] = static_cast<uint8_t>(~0x30);
    read_input_edges(0x4844, 0x1F91);
    board.player_ports[1] = static_cast<uint8_t>(~0x21);
    read_input_edges(0x4844, 0x1F91);
    // now 0x21, before 0x30, newly pressed 0x01, held 0x20
    EXPECT_EQ(ram_bytes(0x4844, 4), (Bytes{0x21, 0x30, 0x01, 0x20}));
    // A demo byte in RAM is read the same way.
    set_ram_bytes(0x5823, {static_cast<uint8_t>(~0x04)});
    read_input_edges(0x4848, 0x5823);
    EXPECT_EQ(ram_bytes(0x4848, 4), (Bytes{0x04, 0x00, 0x04, 0x00}));
    ram_byte(ram::demo_running) = 1;
    update_player_input(0x4848, 0x1F92);
    EXPECT_EQ(ram_bytes(0x4848, 4), (Bytes{0x04, 0x00, 0x04, 0x00}));
}

TEST_F(FrameInterrupt, TheFastInterruptTurnsTheFrameOff)
{
    set_ram_bytes(ram::video_control_shadow, {0x07});
    set_ram_bytes(ram::sprite_control_shadow, {0x34, 1});
    firq_interrupt();
    EXPECT_EQ(ram_byte(ram::video_control_shadow), 0x03);
    EXPECT_EQ(ram_byte(ram::sprite_control_shadow), 0x24);
    EXPECT_EQ(ram_byte(ram::frame_done), 0);
    EXPECT_EQ(writes_to(0x1FC2), Bytes{0x03});
    EXPECT_EQ(writes_to(0x1FA5), Bytes{0x24});
}

}  // namespace
