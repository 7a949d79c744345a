// The shared scene steps: the three steps of the opening, the music change
// that the gameplay step and stage 8's fight frame take (and no other step
// does), and the after-fight frames without enemies with their camera,
// collisions, player records, event flag and camera path segment.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/scene_steps.h"
#include "game/stages/stage_starts.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/game/stages/step_probes.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace cutscene_fixture;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

constexpr uint8_t step_scene = 2;
using step_probes::game_step;

// Stand-ins for the player slots' update (players_ready follows the script
// event flag, as with every player standing), the spawn step and the
// companions, counting their calls.
int slot_updates = 0;
int spawns = 0;
int companion_updates = 0;
void update_slots_stand_in()
{
    ++slot_updates;
    board_write(board_address::players_ready, board_read(board_address::script_event_flag) ? 4 : 0);
}
void count_step_spawn() { ++spawns; }
void count_companions() { ++companion_updates; }

struct SharedSceneSteps : testing::Test {
    void SetUp() override
    {
        set_up_bank_12([] {
            step_probes::place_data();
            // Scene 2's music list: part n is 0x0A00 + n.
            place_fixed(0xE89D + 2 * step_scene, {0xF1, 0x00});
            place_fixed(0xF100, {0x0A, 0x00, 0x0A, 0x01, 0x0A, 0x02});
        });
        step_probes::arm();
        ram_byte(ram::scene_number) = step_scene;
        ram_byte(ram::game_step) = game_step;
        ram_byte(ram::step_phase) = 6;
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 0x05;
        ram_byte(ram::frame_counter_low) = 1;
        game_hooks.update_player_slots = update_slots_stand_in;
        game_hooks.spawn_scene_objects = count_step_spawn;
        game_hooks.update_player_companions = count_companions;
        slot_updates = spawns = companion_updates = 0;
    }
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(SharedSceneSteps, TheOpeningClearsWaitsForTheLayerClearsAndRunsItsSequenceAfterTheCamera)
{
    // clear_for_opening.
    ram_byte(ram::step_phase) = 0;
    ram_byte(ram::scene_over) = 1;
    board_write(0x18FF, 0x5A);
    EXPECT_EQ(clear_for_opening(), 0);
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
    EXPECT_EQ(ram_byte(ram::scene_over), 0);
    EXPECT_EQ(board_read(0x18FF), 0) << "the scene state cleared";
    EXPECT_EQ(main_commands(), Words{0x0000});
    EXPECT_EQ(ram_byte(ram::step_phase), 1);

    // wait_layer_clears: the clear just queued holds it.
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_EQ(wait_layer_clears(), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    ram_byte(ram::layer_clears_pending) = 0;
    EXPECT_EQ(wait_layer_clears(), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 2);

    // run_opening at the opening's last wait (step 5, sub-step 10, its
    // timer at 0x18E3 ending in the second frame). In the frame the
    // opening ends, the camera has run as game step 1's (game step 2's
    // would have taken the camera push).
    ram_byte(ram::game_step) = 1;
    set_ram_bytes(ram::step_sub_phase, {3, 4});
    board_write(0x18E0, 5);
    board_write(0x18E1, 10);
    board_write(0x18E3, 2);
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        bool ends = frame == 2;
        set_ram_word(ram::camera_push_x, 0x0100);
        step_probes::before_frame();
        EXPECT_EQ(run_opening(), 0);
        step_probes::Ran ran = step_probes::after_frame();
        EXPECT_TRUE(ran.camera);
        EXPECT_EQ(ram_word(ram::camera_push_x), 0x0100);
        EXPECT_EQ(ran.records, 1);
        EXPECT_EQ(ran.bank, 0x13);
        EXPECT_EQ(ram_byte(ram::step_busy), ends ? 0 : 1);
        EXPECT_EQ(ram_byte(ram::game_step), ends ? 2 : 1);
        EXPECT_EQ(ram_bytes(ram::step_phase, 3), (ends ? Bytes{0, 0, 0} : Bytes{2, 3, 4}));
    }
}

TEST_F(SharedSceneSteps, TheGameplayStepAndStage8sFightFrameTakeAMusicChangeRequest)
{
    struct Case {
        const char* name;
        uint16_t (*step)();
        bool whole_frame;   // else object list 1, the enemies, the children and the player records only
    };
    const Case cases[] = {{"step_gameplay_frame", step_gameplay_frame, true},
                          {"stage_8_fight_frame", stage_8_fight_frame, false}};
    for (const Case& c : cases) {
        for (bool request : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (request ? " with a request" : ""));
            SetUp();
            ram_byte(ram::scene_music_part) = 1;
            ram_byte(ram::music_change_request) = request ? 1 : 0;
            step_probes::before_frame();
            EXPECT_EQ(c.step(), 0);
            step_probes::Ran ran = step_probes::after_frame();
            EXPECT_EQ(ram_byte(ram::scene_music_part), request ? 2 : 1);
            EXPECT_EQ(ram_byte(ram::music_change_request), 0);
            EXPECT_EQ(queued_sounds(), request ? Words{0x0A02} : Words{});
            EXPECT_TRUE(ran.list_1);
            EXPECT_TRUE(ran.enemies);
            EXPECT_TRUE(ran.children);
            EXPECT_EQ(ran.records, 1);
            EXPECT_EQ(ran.camera, c.whole_frame);
            EXPECT_EQ(ran.collisions, c.whole_frame);
            EXPECT_EQ(spawns, c.whole_frame ? 1 : 0);
            EXPECT_EQ(slot_updates, c.whole_frame ? 1 : 0);
            EXPECT_EQ(companion_updates, c.whole_frame ? 1 : 0);
            EXPECT_EQ(ram_byte(ram::step_phase), 6);
        }
    }

    // The after-fight steps leave a request for a step that looks at it.
    for (uint16_t (*step)() : {step_clear_enemies, step_frame_without_enemies, reduced_frame_with_camera,
                               reduced_frame_with_collisions, reduced_frame_with_event_flag,
                               advance_camera_when_all_in, object_lists_frame}) {
        SetUp();
        ram_byte(ram::music_change_request) = 1;
        step();
        EXPECT_EQ(ram_byte(ram::music_change_request), 1);
        EXPECT_EQ(ram_byte(ram::scene_music_part), 0);
        EXPECT_TRUE(queued_sounds().empty());
    }
}

TEST_F(SharedSceneSteps, TheFramesWithoutEnemiesRunTheirExtrasAndMoveOnWhenThePlayersAreReady)
{
    struct Case {
        const char* name;
        uint16_t (*step)();
        bool camera, collisions;
        int records;
        bool raises_event_flag;
        uint16_t stage_entry_step;   // when the players are ready
    };
    const Case cases[] = {
        {"step_frame_without_enemies", step_frame_without_enemies, false, false, 1, false, 0},
        {"reduced_frame_with_camera", reduced_frame_with_camera, true, false, 1, false, 0},
        {"reduced_frame_with_collisions", reduced_frame_with_collisions, false, true, 2, false, 0},
        {"reduced_frame_with_event_flag", reduced_frame_with_event_flag, false, false, 1, true, 0},
        {"advance_camera_when_all_in", advance_camera_when_all_in, false, false, 1, false, 4},
        {"stage_5_advance_camera", stage_5_advance_camera, false, false, 2, false, 4},
    };
    for (const Case& c : cases) {
        for (bool ready : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (ready ? ", the flag raised" : ""));
            SetUp();
            set_ram_word(ram::stage_entry, 0x7010);
            board_write(board_address::script_event_flag, ready ? 1 : 0);
            step_probes::before_frame();
            uint16_t result = c.step();
            step_probes::Ran ran = step_probes::after_frame();
            bool moves_on = ready || c.raises_event_flag;
            EXPECT_EQ(result, moves_on ? 1 : 0);
            EXPECT_EQ(ram_byte(ram::step_phase), moves_on ? 7 : 6);
            EXPECT_EQ(ram_byte(ram::scene_players), moves_on ? 0x05 : 0);
            EXPECT_EQ(ram_word(ram::stage_entry), 0x7010 + (moves_on ? c.stage_entry_step : 0));
            EXPECT_EQ(ram_byte(ram::step_busy), 1);
            EXPECT_EQ(slot_updates, 1);
            EXPECT_TRUE(ran.list_1);
            EXPECT_TRUE(ran.children);
            EXPECT_FALSE(ran.enemies);
            EXPECT_EQ(ran.camera, c.camera);
            EXPECT_EQ(ran.collisions, c.collisions);
            EXPECT_EQ(ran.records, c.records);
            EXPECT_EQ(ran.bank, c.camera ? 0x13 : 0x1C);
        }
    }

    // object_lists_frame: the two walkers and nothing else; an object moves
    // the step on.
    SetUp();
    board_write(board_address::script_event_flag, 1);
    step_probes::before_frame();
    EXPECT_EQ(object_lists_frame(), 0);
    step_probes::Ran ran = step_probes::after_frame();
    EXPECT_TRUE(ran.list_1);
    EXPECT_TRUE(ran.children);
    EXPECT_FALSE(ran.enemies);
    EXPECT_FALSE(ran.camera);
    EXPECT_FALSE(ran.collisions);
    EXPECT_EQ(ran.records, 0);
    EXPECT_EQ(slot_updates, 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 6);
}

}  // namespace
