// The test mode inside a whole run: the service switch, the main menu, the
// input test, the lives editor and the way out through the program's reset,
// which the runtime enters again.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/test_mode_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace test_mode_data;

constexpr uint8_t none = 0xFF, both = 0xF3, down = 0xF7, up = 0xFB, attack = 0xEF;

struct TestModeRun : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        place_tables();
        // Main menu: input test, lives, leave. Input test: back. Lives: back,
        // then lives 1-5.
        place_text(0, 0x6300, join({0x00, 0x00, 'M', 0xC0}, menu(0x5930, {{0x2100, 4}, {0x2140, 12}, {0x2180, 9}})));
        place_text(4, 0x6340, join({0x00, 0x00, 'I', 0xC0}, menu(0x5931, {{0x2100, 0}})));
        place_text(12, 0x6380, join({0x00, 0x00, 'L', 0xC0},
                                    menu(0x5932, {{0x2100, 0}, {0x2140, 32}, {0x2180, 32}, {0x21C0, 32},
                                                  {0x2200, 32}, {0x2240, 32}})));
        // The attract mode's first scene: layer mode 0's tile banks.
        place_fixed(0xEF55, {0xEF, 0x60});
        place_fixed(0xEF60, {0x10, 0x32});
        game_bench_load_tables();
        set_factory_eeprom();
        answer_sound_board(0x00);
        program_reset_entries = 0;
        port_by_frame.clear();
        service_frames.clear();
    }
    void TearDown() override { answer_sound_board(-1); }

    static Bytes join(Bytes a, const Bytes& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // The script: frames of player 1's port, the service switch first.
    std::vector<uint8_t> port_by_frame;
    std::vector<uint64_t> service_frames;
    void wait(int frames) { port_by_frame.insert(port_by_frame.end(), frames, none); }
    // A tap of a direction moves at once: both pressed the frame before
    // clears the countdown.
    void tap(uint8_t direction)
    {
        port_by_frame.insert(port_by_frame.end(), {both, direction, none, none});
    }
    void press_attack() { port_by_frame.insert(port_by_frame.end(), {attack, none, none, none}); }
    void service()
    {
        service_frames.push_back(port_by_frame.size() + 1);
        wait(4);
    }
    // Into the test mode, the input test and back, lives 5, back, leave.
    // The attract mode runs until its title page, which is not in the
    // bench: a visit starts and ends within its first frames.
    void script_visit(int frames_before = 2)
    {
        wait(frames_before);
        service();
        press_attack();                       // input test
        press_attack();                       // back to the main menu
        tap(down);
        press_attack();                       // lives
        for (int i = 0; i < 5; ++i) tap(down);
        press_attack();                       // item 5: lives - 1 = 4
        for (int i = 0; i < 5; ++i) tap(up);
        press_attack();                       // back
        tap(down);
        press_attack();                       // leave
    }

    int run(GameBenchRun& bench, std::vector<uint8_t>* screens = nullptr)
    {
        bench.frames = port_by_frame.size();
        bench.before_frame = [this, screens](uint64_t frame) {
            board.player_ports[0] = frame <= port_by_frame.size() ? port_by_frame[frame - 1] : none;
            bool held = false;
            for (uint64_t f : service_frames) held = held || frame == f;
            board.test_port = static_cast<uint8_t>(held ? board.test_port & 0xFE : board.test_port | 1);
            if (screens && ram_byte(ram::game_mode) == 0 && ram_byte(ram::attract_part) != 0)
                screens->push_back(ram_byte(ram::test_screen));
        };
        return run_game_reset(bench);
    }
};

TEST_F(TestModeRun, LeavingTwiceEntersTheResetTwiceAndAppliesTheEditedLives)
{
    script_visit();
    script_visit(0);
    GameBenchRun bench;
    std::vector<uint8_t> screens;
    EXPECT_EQ(run(bench, &screens), 0);
    EXPECT_EQ(program_reset_entries, 2u);
    EXPECT_EQ(board.eeprom[109], 4);
    uint16_t sum = 0;
    for (int i = 0; i < 126; ++i) sum = static_cast<uint16_t>(sum + board.eeprom[i]);
    EXPECT_EQ(board.eeprom[126] << 8 | board.eeprom[127], sum);
    EXPECT_EQ(ram_byte(ram::lives_per_credit), 5);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    // Each visit: main menu, input test, main menu, lives, main menu, leave.
    std::vector<uint8_t> visited;
    for (uint8_t s : screens)
        if (visited.empty() || visited.back() != s) visited.push_back(s);
    EXPECT_EQ(visited, (Bytes{0, 4, 0, 12, 0, 9, 0, 4, 0, 12, 0, 9}));
}

TEST_F(TestModeRun, AScriptedRunHashesTheSameTwice)
{
    script_visit();
    GameBenchRun first, second;
    EXPECT_EQ(run(first), 0);
    SetUp();
    script_visit();
    EXPECT_EQ(run(second), 0);
    EXPECT_EQ(first.frame_hashes, second.frame_hashes);
    EXPECT_EQ(program_reset_entries, 1u);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);   // the attract mode again
}

}  // namespace
