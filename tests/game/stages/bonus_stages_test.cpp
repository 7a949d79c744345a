// The bonus stages' sequence steps: the 64 frames of results after bonus
// stage 2 (counting on from the intro's leftover) and the step ends.
#include <gtest/gtest.h>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/bonus_stages.h"
#include "tests/kit/game_bench.h"

namespace {

// Runs single sequence steps of the bonus stages on freshly reset memory: each test sets the step
// bytes, calls the step and checks where the sequence stands afterwards.
struct BonusSteps : testing::Test {
    void SetUp() override { game_bench_reset(); }
};

TEST_F(BonusSteps, ResultsStayFor64FramesCountingOnFromTheIntro)
{
    struct Case {
        uint8_t leftover;
        int frames;
    };
    // The counter byte ends the wait only on reaching exactly 64. A leftover of 64 therefore
    // counts through 255 and 0 back to 64, 256 frames, and 200 needs 56 frames to wrap and 64
    // more.
    const Case cases[] = {{0, 64}, {63, 1}, {64, 256}, {200, 120}};
    for (const Case& c : cases) {
        ram_byte(ram::step_phase) = 4;
        ram_byte(0x480B) = c.leftover;
        ram_byte(ram::playing) = 0b1010;
        ram_byte(ram::scene_players) = 0;
        int frames = 0;
        // The bound of 300 lies above the longest case, 256, so a step that never ends fails the
        // test and does not hang it.
        while (ram_byte(ram::step_phase) == 4 && frames < 300) {
            wait_bonus_2_results();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << int(c.leftover);
        EXPECT_EQ(ram_byte(0x480B), 0);
        EXPECT_EQ(ram_byte(ram::scene_players), 0b1010);
    }
}

TEST_F(BonusSteps, TheEndStepMovesToTheNextGameStep)
{
    // The three bytes below the game step start nonzero, so the zeros checked afterwards must come
    // from the call.
    ram_byte(ram::game_step) = 3;
    ram_byte(ram::step_phase) = 4;
    ram_byte(ram::step_sub_phase) = 8;
    ram_byte(ram::step_argument) = 5;
    end_bonus_step();
    EXPECT_EQ(ram_byte(ram::game_step), 4);
    EXPECT_EQ(ram_byte(ram::step_phase), 0);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 0);
    EXPECT_EQ(ram_byte(ram::step_argument), 0);
}

}  // namespace
