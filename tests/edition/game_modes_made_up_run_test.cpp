// The edition's game modes on the made-up game, in this process, started as
// the menus start them (the pages are not built): the host's accept leaves
// the attract for the menu at frame 10, the mode starts on the menu, a
// coin's worth of credit at frame 50 and an attack press at frame 60 lock
// OLWEN on the choice page; nothing is pressed after that.
// - BOSS RUSH crosses stage 1 blindly and fast to its boss: the injected
//   presses walk the player right through the cleared wave to the arena,
//   where the boss (type 0x1F) comes down and the crossing ends.
// - A TRAVIX CODE game from "2 ZIBBOLAND" skips stage 1's opening and
//   jumps to game_step 4 once the playing slot is set up.
// Both give the same hash lines on a second run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edition/edition_flow.h"
#include "edition/game_modes.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/host/controls.h"
#include "runtime/host/host_frame_work.h"
#include "tests/kit/made_up_edition_run.h"

namespace {

const char* const lock_olwen = "50 poke 481C 01\n60 press attack1 4\n";

constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t slot_0_lives = 0x49D1;

// The host's accept at frame 10, then `start` once on the menu page, then
// `watch` every frame.
MadeUpEditionRun run_mode(uint64_t last_frame, const std::function<void()>& start, const std::function<void()>& watch)
{
    bool started = false;
    return run_made_up_edition(last_frame, lock_olwen, [&] {
        if (board.board_frame == 10) host_menu_presses = menu_press_accept;
        if (!started && edition.edition_page == page_menu) {
            start();
            started = true;
        }
        watch();
    });
}

bool boss_in_enemy_list(uint8_t type)
{
    for (uint16_t k = 0; k < 8; ++k) {
        const uint16_t record = static_cast<uint16_t>(enemy_records + 0x60 * k);
        if (ram_byte(record) != 0 && ram_byte(static_cast<uint16_t>(record + 1)) == type) return true;
    }
    return false;
}

TEST(GameModesMadeUpRun, BossRushCrossesStage1ToItsBossWithoutInput)
{
    struct Seen {
        uint64_t crossing_end = 0;    // the first frame without the crossing
        uint64_t fast_frames = 0;     // frames run fast during the crossing
        uint8_t lives = 0;            // slot 0's lives at the crossing's end
        bool goons_at_the_end = false;
        uint16_t camera = 0;
    } seen;
    const auto watch = [&] {
        if (edition.edition_mode != mode_boss_rush || edition.edition_page != page_game) return;
        if (crossing) {
            seen.fast_frames += mode_fast_forward();
        } else if (seen.crossing_end == 0) {
            seen.crossing_end = board.board_frame;
            seen.goons_at_the_end = boss_in_enemy_list(0x01) || boss_in_enemy_list(0x0A);
            seen.camera = ram_word(ram::camera_x);
            seen.lives = ram_byte(slot_0_lives);
        }
    };
    const MadeUpEditionRun run = run_mode(2200, [] { start_boss_rush(0); }, watch);
    ASSERT_EQ(run.exit_code, 0);
    // The crossing ended on the boss: still row 0 (THE WRESTLER, stage 1's
    // fight in step 2, phase 4), well before the 12000-frame limit, with the
    // camera at the arena's stop (x 0x500) and the wave's goons cleared.
    ASSERT_GT(seen.crossing_end, 0u);
    EXPECT_LT(crossing_frames, crossing_frame_limit);
    EXPECT_EQ(boss_row, 0);
    EXPECT_EQ(ram_byte(ram::game_step), 2);
    EXPECT_EQ(ram_byte(ram::step_phase), 4);
    EXPECT_TRUE(boss_in_enemy_list(0x1F));
    EXPECT_EQ(seen.camera, 0x500);
    EXPECT_FALSE(seen.goons_at_the_end);
    // Blind and fast all the way, the lives held at the mode's 5.
    EXPECT_GT(seen.fast_frames, 1000u);
    EXPECT_EQ(seen.lives, 5);

    Seen first = seen;
    seen = Seen{};
    const MadeUpEditionRun again = run_mode(2200, [] { start_boss_rush(0); }, watch);
    ASSERT_EQ(again.exit_code, 0);
    EXPECT_EQ(seen.crossing_end, first.crossing_end);
    EXPECT_FALSE(run.hashes.empty());
    EXPECT_EQ(again.hashes, run.hashes);
    EXPECT_EQ(again.video_hashes, run.video_hashes);
    EXPECT_EQ(again.sound_hashes, run.sound_hashes);
}

// As the TRAVIX CODE page starts a game on its START line: code stage 2.
void start_code_game_from_zibboland()
{
    edition.code_page_entered = 1;
    edition.code_stage = 2;
    edition.code_game = 1;
    edition.edition_mode = mode_none;
    start_edition_game(0, travix_stage_step(edition.code_stage), 5, edition.code_infinite_lives ? -1 : 3);
}

TEST(GameModesMadeUpRun, ACodeGameJumpsFromStage1ToGameStep4)
{
    struct Seen {
        uint64_t jump = 0;            // the first frame in game_step 4
        uint8_t step_before = 0;      // game_step and step_phase at the frame before
        uint8_t phase_before = 0;
        bool pending_in_stage_1 = false;
    } seen;
    const auto watch = [&] {
        if (edition.edition_page != page_game || ram_byte(ram::game_mode) != 2) return;
        if (seen.jump == 0 && ram_byte(ram::game_step) == 4) {
            seen.jump = board.board_frame;
            return;
        }
        if (seen.jump != 0) return;
        seen.step_before = ram_byte(ram::game_step);
        seen.phase_before = ram_byte(ram::step_phase);
        if (seen.step_before == 2 && edition.stage_jump_pending) seen.pending_in_stage_1 = true;
    };
    const MadeUpEditionRun run = run_mode(1200, start_code_game_from_zibboland, watch);
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_GT(seen.jump, 0u);
    // From stage 1's play (step 2, phase 4) with the jump pending, straight
    // to step 4: the jump done, the code game's own.
    EXPECT_TRUE(seen.pending_in_stage_1);
    EXPECT_EQ(seen.step_before, 2);
    EXPECT_EQ(seen.phase_before, 4);
    EXPECT_EQ(edition.stage_jump_pending, 0);
    EXPECT_EQ(edition.start_step, 4);
    EXPECT_EQ(edition.code_game, 1);
    EXPECT_EQ(ram_byte(ram::game_step), 4);

    const Seen first = seen;
    seen = Seen{};
    const MadeUpEditionRun again = run_mode(1200, start_code_game_from_zibboland, watch);
    ASSERT_EQ(again.exit_code, 0);
    EXPECT_EQ(seen.jump, first.jump);
    EXPECT_EQ(again.hashes, run.hashes);
    EXPECT_EQ(again.video_hashes, run.video_hashes);
    EXPECT_EQ(again.sound_hashes, run.sound_hashes);
}

}  // namespace
