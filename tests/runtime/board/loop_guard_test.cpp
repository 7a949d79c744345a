// Loops and recursions that the game's data could make endless stop the run
// naming their routine instead of hanging.
#include "runtime/board/loop_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"

namespace {

// A list of records in work RAM linked by a big-endian word at offset 0 of
// each, 0 ending it, walked the way the game walks its object lists: at most
// one pass per slot of the 33-slot object table.
constexpr uint16_t first_record = 0x4100;
constexpr uint16_t record_size = 0x60;
constexpr uint32_t object_slots = 33;

uint32_t walk_linked_records(uint16_t head)
{
    LoopGuard guard = loop_guard("walk_linked_records", object_slots);
    uint32_t visited = 0;
    for (uint16_t at = head; at != 0; at = ram_word(at)) {
        guard_pass(guard);
        ++visited;
    }
    return visited;
}

void link_records(uint32_t count, uint16_t last_link)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t at = static_cast<uint16_t>(first_record + i * record_size);
        set_ram_word(at, i + 1 < count ? static_cast<uint16_t>(at + record_size) : last_link);
    }
}

// A step routine that calls itself for the next step while the step byte it
// reads asks for one, at most 16 steps deep.
constexpr uint16_t step_bytes = 0x4800;
uint32_t step_depth = 0;

uint32_t run_chained_steps(uint16_t at)
{
    RecursionGuard guard(&step_depth, "run_chained_steps", 16);
    const uint8_t next = ram_byte(at);
    if (next == 0) return 1;
    return 1 + run_chained_steps(static_cast<uint16_t>(step_bytes + next));
}

class LoopGuardTest : public testing::Test {
protected:
    void SetUp() override
    {
        board_reset();
        board.board_frame = 3;
        step_depth = 0;
    }
};

TEST_F(LoopGuardTest, AListThatEndsIsWalkedToItsEnd)
{
    link_records(object_slots, 0);
    EXPECT_EQ(exit_code_of([] { EXPECT_EQ(walk_linked_records(first_record), object_slots); }), -1);
}

TEST_F(LoopGuardTest, AListWhoseLastLinkPointsBackAtItsFirstStops)
{
    link_records(5, first_record);
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { walk_linked_records(first_record); }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Varkon stopped: the routine walk_linked_records went round more often than the game's data "
              "allows, limit 000021 (frame 3)\n");
}

TEST_F(LoopGuardTest, ARecursionEndsOrStopsAtItsDepth)
{
    // Steps 1 -> 2 -> ... -> 16 -> end: 16 calls deep, the limit.
    for (uint8_t i = 0; i < 15; ++i) ram_byte(static_cast<uint16_t>(step_bytes + i)) = static_cast<uint8_t>(i + 1);
    ram_byte(step_bytes + 15) = 0;
    uint32_t calls = 0;
    EXPECT_EQ(exit_code_of([&] { calls = run_chained_steps(step_bytes); }), -1);
    EXPECT_EQ(calls, 16u);
    EXPECT_EQ(step_depth, 0u);

    // A step that names itself: the 17th call stops, and the depth is
    // counted back as the run leaves, so the routine runs again afterwards.
    ram_byte(step_bytes + 15) = 15;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_chained_steps(step_bytes); }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Varkon stopped: the routine run_chained_steps went round more often than the game's data "
              "allows, limit 000010 (frame 3)\n");
    EXPECT_EQ(step_depth, 0u);
    ram_byte(step_bytes + 15) = 0;
    EXPECT_EQ(exit_code_of([&] { calls = run_chained_steps(step_bytes + 10); }), -1);
    EXPECT_EQ(calls, 6u);
}

}  // namespace
