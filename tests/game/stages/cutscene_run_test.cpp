// Scripted bench runs of two cutscenes through the play frame, with the
// main loop taking the layer clears and the frame interrupt moving and
// drawing the actors: the stage 2 cutscene from its game step until
// game_step 5, and the stage 8 closing scene, its line-up mark set by hand
// beforehand, until its end moves the game on to the ending. The layer
// fills come through their hook as a stand-in that notes its calls. Two
// runs of each give the same board and video hashes in every frame.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/game/stages/stage_run_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"

namespace {

using namespace cutscene_fixture;

constexpr int most_frames = 3000;

struct Frame {
    uint8_t game_step;
    uint8_t sequence_step;
    uint8_t sub_step;
    std::array<uint8_t, 5> child_types;
    std::array<uint16_t, 3> extras_x;   // object list 1 records 0x5400, 0x5460, 0x54C0
};

struct CutsceneRunRecord : stage_run_fixture::StageRun {
    std::vector<Frame> frames;   // after each frame
};

CutsceneRunRecord* cutscene_recording = nullptr;
uint8_t first_game_step = 0;

// Records the frame; the run ends in the first frame of the next game step.
void cutscene_host_frame()
{
    CutsceneRunRecord& run = *cutscene_recording;
    stage_run_fixture::record_frame();
    Frame frame{ram_byte(ram::game_step), board_read(0x18E0), board_read(0x18E1), {}, {}};
    for (uint16_t n = 0; n < 5; ++n) frame.child_types[n] = field_byte(child(n), object::type);
    for (uint16_t n = 0; n < 3; ++n) frame.extras_x[n] = field_word(list_1(static_cast<uint16_t>(4 + n)), object::x);
    run.frames.push_back(frame);
    if (frame.game_step != first_game_step || run.frames.size() >= most_frames) leave_program(program_leave_exit, 0);
}

CutsceneRunRecord run_cutscene(void (*reset)(), const std::function<void()>& place_data, uint8_t game_step)
{
    CutsceneRunRecord record;
    cutscene_recording = &record;
    first_game_step = game_step;
    stage_run_fixture::run_stage_program(record, {reset, scene_firq_acknowledge, stage_run_fixture::play_frame_irq},
                                       cutscene_host_frame, place_data);
    cutscene_recording = nullptr;
    return record;
}

// Two runs alike in every frame's hashes, left when the game step moved on
// to `next_step`; the first of them.
CutsceneRunRecord run_twice_alike(void (*reset)(), const std::function<void()>& place_data, uint8_t game_step,
                          uint8_t next_step)
{
    CutsceneRunRecord first = run_cutscene(reset, place_data, game_step);
    CutsceneRunRecord second = run_cutscene(reset, place_data, game_step);
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);
    EXPECT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.frames.empty() ? 0 : first.frames.back().game_step, next_step);
    return first;
}

void place_cutscene_run_data()
{
    stage_run_fixture::place_play_frame_data();
    place_bank_12_data();
}

// Frames after which the game step was `game_step` and the sequence step
// each value.
std::map<uint8_t, int> frames_by_step(const CutsceneRunRecord& run, uint8_t game_step)
{
    std::map<uint8_t, int> counts;
    for (const Frame& frame : run.frames)
        if (frame.game_step == game_step) ++counts[frame.sequence_step];
    return counts;
}

int first_frame_where(const CutsceneRunRecord& run, const std::function<bool(const Frame&)>& holds)
{
    for (size_t i = 0; i < run.frames.size(); ++i)
        if (holds(run.frames[i])) return static_cast<int>(i);
    return -1;
}

// Stage 2: game_step 4, step 7 of its program; players 1, 2 and 4.
constexpr uint8_t stage_2_players = 0x0B;

void stage_2_reset()
{
    ram_byte(ram::scene_players) = stage_2_players;
    stage_run_fixture::run_main_loop_from(4, 7);
}

void place_stage_2_data()
{
    place_cutscene_run_data();
    // The actor that is no player (order number 4: the fifth launch record).
    place_placement(13, child(4), 0x40, 0x12, 180, 0xFFFF);
    place_word(0x12, 0x7976, 0x0080);
    place_word(0x12, 0x7978, 0xFE80);
}

TEST(CutsceneRun, TheStage2CutsceneRunsFromItsGameStepToGameStep5TheSameWayTwice)
{
    CutsceneRunRecord first = run_twice_alike(stage_2_reset, place_stage_2_data, 4, 5);
    ASSERT_FALSE(first.frames.empty());

    // Entry 5 blanks the screen in the first frame; entry 6 waits for the
    // layer clears; the sub-list places the players' actors in one frame
    // and runs them 176; entries 8 and 9 take a frame each; the sway 128
    // and 256 frames; entry 12 ends the cutscene, and the game step moves
    // on in the same frame.
    std::map<uint8_t, int> steps = frames_by_step(first, 4);
    EXPECT_GE(steps[1], 1);
    EXPECT_EQ(steps[2], 1 + 176);
    EXPECT_EQ(steps[3], 1);
    EXPECT_EQ(steps[4], 1);
    EXPECT_EQ(steps[5], 128);
    EXPECT_EQ(steps[6], 256);
    EXPECT_EQ(steps[7], 1);
    EXPECT_EQ(first.fills, (std::vector<uint16_t>{0x0026, 0x0026})) << "layer A, 38 columns, twice";

    // The launches: the actor that is no player after its delay of 1, the
    // players' actors (child records 3, 2 and 0 for players 1, 2 and 4) by
    // their order numbers 0, 1 and 2 after 5, 9 and 13 frames.
    int placed = first_frame_where(first, [](const Frame& f) { return f.sub_step == 1; });
    ASSERT_GT(placed, 0);
    struct Launch {
        uint16_t child;
        int frame;   // after `placed`
    };
    for (Launch launch : {Launch{4, 2}, Launch{3, 6}, Launch{2, 10}, Launch{0, 14}}) {
        SCOPED_TRACE(launch.child);
        EXPECT_EQ(first.frames[static_cast<size_t>(placed + launch.frame - 1)].child_types[launch.child], 0);
        EXPECT_EQ(first.frames[static_cast<size_t>(placed + launch.frame)].child_types[launch.child], 1);
    }
    EXPECT_EQ(first.frames[static_cast<size_t>(placed + 50)].child_types[1], 0) << "player 3 is absent";

    std::set<uint64_t> pictures(first.video_hashes.begin(), first.video_hashes.end());
    EXPECT_GT(pictures.size(), 100u) << "the actors move on the screen";
}

// Stage 8's closing scene: game_step 15, step 14 of its program, all four
// players present, player 2 struck the mark at (200, 150).
void stage_8_closing_reset()
{
    ram_byte(ram::scene_players) = 0x0F;
    board_write_word(0x18F4, 200);
    board_write_word(0x18F6, 150);
    board_write_word(0x18F8, 0xFFF0);
    board_write_word(0x18FA, 0);
    board_write(0x18FC, 0x10);
    stage_run_fixture::run_main_loop_from(15, 14);
}

void place_stage_8_closing_data()
{
    place_cutscene_run_data();
    place_placement(35, child(0), 0x41, 0x13, 160, 0xFFFF);
    for (uint8_t n = 0; n < 3; ++n)
        place_placement(static_cast<uint8_t>(36 + n), child(n), static_cast<uint8_t>(0x42 + n), 0x14,
                        static_cast<uint16_t>(120 + 40 * n), 0xFFFF);
    place_placement(39, child(0), 0x45, 0x15, 200, 0xFFFF);
}

TEST(CutsceneRun, TheStage8ClosingSceneRunsToItsEndTheSameWayTwice)
{
    CutsceneRunRecord first = run_twice_alike(stage_8_closing_reset, place_stage_8_closing_data, 15, 16);   // the ending
    ASSERT_FALSE(first.frames.empty());

    // Entry 64 in the first frame, 65 once the layers are clear, then the
    // timers: 48, one frame, 96, 256 (the line-up), 448 (the actors) and
    // 320 frames.
    std::map<uint8_t, int> steps = frames_by_step(first, 15);
    EXPECT_GE(steps[1], 1);
    EXPECT_EQ(steps[2], 48);
    EXPECT_EQ(steps[3], 1);
    EXPECT_EQ(steps[4], 96);
    EXPECT_EQ(steps[5], 256);
    EXPECT_EQ(steps[6], 448);
    EXPECT_EQ(steps[7], 320);
    EXPECT_EQ(first.fills, (std::vector<uint16_t>{0x0026, 0x0126, 0x0126, 0x0126, 0x002C, 0x0026, 0x0126}));

    // The three who come from the left with all four players present
    // start after 32 frames, at 2 pixels a frame (from mark - 384 and
    // mark - 416) and at 1 (from mark - 384), and stop where x + their stop
    // offset (32, 64, 96) reaches mark + 32: x 200, 168 and 136.
    int last_of_actors = -1;
    for (size_t i = 0; i < first.frames.size(); ++i)
        if (first.frames[i].game_step == 15 && first.frames[i].sequence_step == 6) last_of_actors = static_cast<int>(i);
    ASSERT_GT(last_of_actors, 0);
    EXPECT_EQ(first.frames[static_cast<size_t>(last_of_actors)].extras_x, (std::array<uint16_t, 3>{200, 168, 136}));
    int lined_up = first_frame_where(first, [](const Frame& f) { return f.sequence_step == 6; });
    EXPECT_EQ(first.frames[static_cast<size_t>(lined_up)].extras_x,
              (std::array<uint16_t, 3>{static_cast<uint16_t>(200 - 384), static_cast<uint16_t>(200 - 416),
                                       static_cast<uint16_t>(200 - 384)}));
}

}  // namespace
