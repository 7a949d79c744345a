// The story scenes between stages: their length, the skip press and its
// 64-frame wait, the set-up's wait for the layer clear, scene 9's second
// actor, the timed actor's sound and the demo's quick way through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Child slots 0 and 1, 0x60 bytes apart. The placement records written in SetUp carry these same
// addresses.
constexpr uint16_t first_actor = 0x4D40;
constexpr uint16_t timed_actor = 0x4DA0;
constexpr uint16_t scene_player_1_presses = 0x4842;
const uint16_t scene_text_addresses[] = {0x7D8C, 0x7DAD, 0x7DC4, 0x7DF0, 0x7E09, 0x7E27, 0x7E3D, 0x7E53};

// Filled by the hook below and emptied in SetUp, since it outlives each test.
std::vector<uint16_t> scene_fills;
// Stands in for the layer fill through the hook table: it notes the argument and draws nothing, so
// a test can compare the requests in order.
uint16_t record_scene_fill(uint16_t argument)
{
    scene_fills.push_back(argument);
    return 0;
}

// The palette requests made: with every kind handled by the set handler,
// each slot keeps its argument in bytes +1 and +2.

struct StoryScenes : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // Palette request handlers by kind: every kind the set handler.
        Bytes handlers;
        // One two-byte handler address, 0xBAEC, for each of the eight kinds.
        for (int kind = 0; kind < 8; ++kind) handlers.insert(handlers.end(), {0xBA, 0xEC});
        place_fixed_bytes(0xBADA, handlers);
        // Every layer mode's tile banks from 0xF000.
        Bytes modes;
        for (int n = 0; n < 64; ++n) modes.insert(modes.end(), {0xF0, 0x00});
        place_fixed_bytes(0xEF55, modes);
        // Player 1's presses at RAM 0x4842, the others' beside it.
        place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
        // Records 0-8 place child slot 0, record 9 child slot 1.
        for (int n = 0; n < 10; ++n) {
            uint8_t object_low = n == 9 ? 0xA0 : 0x40;
            // The values follow the record number, so a placed actor shows which record it came
            // from: its byte 4 is 0x16 for record 6, 0x17 for record 7 and 0x19 for record 9.
            place_banked(0x13, static_cast<uint16_t>(0x7E81 + 8 * n),
                         {0x4D, object_low, static_cast<uint8_t>(0x10 + n), static_cast<uint8_t>(n), 0x00,
                          static_cast<uint8_t>(0x40 + n), 0x00, static_cast<uint8_t>(0x20 + n)});
        }
        for (uint16_t text : scene_text_addresses) place_banked(0x13, text, {0x20, 0x50, 'A', '#'});
        game_bench_load_tables();
        // Both queues start at their first slot, so the first command a scene sends is found at a
        // known address.
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::playing) = 1;
        game_hooks.tilemap_fill_layer = record_scene_fill;
        scene_fills.clear();
        // The placement records and texts above are in this bank, so it is selected before a scene
        // runs.
        select_rom_bank(0x13);
    }
    // Takes the recording fill out of the shared hook table again.
    void TearDown() override { game_hooks = game_routines; }
    // Static, so that it can be handed to step_frames by name, without a fixture object.
    static void scene_frame() { run_story_scene(); }
    // The layer clear the start asked for, done by the main loop.
    static void layers_cleared() { ram_byte(ram::layer_clears_pending) = 0; }
};

TEST_F(StoryScenes, AScenePlacesItsActorsOnceTheLayerIsClearAndEndsOnItsFrame192)
{
    ram_byte(ram::scene_number) = 0;
    step_frames(1, scene_frame);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x5400}));
    EXPECT_EQ(ram_word(ram::command_ring_first_slot), 0x0001) << "main command 0, argument 1";
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_EQ(ram_byte(ram::story_scene_step), 1);

    // The request from the first frame is still pending, so three more frames change neither the
    // step nor the actors.
    step_frames(3, scene_frame);
    EXPECT_EQ(ram_byte(ram::story_scene_step), 1) << "the set-up waits for the layer clear";
    EXPECT_EQ(ram_byte(first_actor), 0);

    layers_cleared();
    clear_recorded_writes();
    // The set-up runs in the first frame that finds the request gone, here the scene's fifth.
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_byte(ram::story_scene_step), 2);
    EXPECT_EQ(palette_requests(), (std::vector<uint16_t>{0x0F0C, 7, 8, 9, 10}));
    EXPECT_EQ(ram_word(ram::scene_map), 0x0200);
    EXPECT_EQ(scene_fills, (std::vector<uint16_t>{0x012C}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63}));
    EXPECT_EQ(writes_to(0x1FBA), (Bytes{54}));
    // Record 0 into child slot 0, all its fields, its x speed 0xFE00.
    EXPECT_EQ(ram_bytes(first_actor, 6), (Bytes{0x80, 0, 0, 0, 0x10, 0x80}));
    EXPECT_EQ(ram_word(first_actor + 0x0C), 0x0040);
    EXPECT_EQ(ram_word(first_actor + 0x11), 128);
    EXPECT_EQ(ram_word(first_actor + 0x16), 0x0020);
    EXPECT_EQ(ram_byte(first_actor + 0x09), 0x20);
    EXPECT_EQ(ram_word(first_actor + 0x0F), 0xFE00);
    EXPECT_EQ(ram_byte(timed_actor + 0x04), 0x19);
    EXPECT_EQ(ram_byte(timed_actor + 0x05), 0x89);
    EXPECT_EQ(ram_byte(timed_actor + 0x09), 0) << "record 9 faces the other way";

    // The frames spent waiting count as well: 1 + 3 + 1 + 186 = 191, so the next one is the
    // scene's last.
    step_frames(186, scene_frame);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 191);
    EXPECT_EQ(ram_byte(ram::step_phase), 0);
    clear_recorded_writes();
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_byte(ram::step_phase), 1) << "frame 192 ends the scene";
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 0);
    EXPECT_EQ(queued_sounds().back(), 0x0000);
    EXPECT_EQ(ram_byte(first_actor), 0) << "all objects cleared";
}

TEST_F(StoryScenes, ASkipPressCountsOnlyAfterTheFirst64Frames)
{
    ram_byte(ram::scene_number) = 1;
    int frames = 0;
    // The limit lies above the scene's normal 192 frames, so a press that had no effect would end
    // the loop with 192 and not 66.
    while (ram_byte(ram::step_phase) == 0 && frames < 200) {
        ram_byte(scene_player_1_presses) = 0x20;   // jump, held down every frame
        // The first frame asks for the clear, and the second pass grants it before its frame, so
        // the set-up is not held up.
        layers_cleared();
        step_frames(1, scene_frame);
        ++frames;
    }
    // The skip test counts its frames 0-64 first, then takes the press.
    EXPECT_EQ(frames, 66);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 0);
    // A skip ends the scene from its running step and leaves the step number as it is.
    EXPECT_EQ(ram_byte(ram::story_scene_step), 2);
}

TEST_F(StoryScenes, TheTimedActorCountsTo160ThenAsksForItsSoundOnce)
{
    ram_byte(ram::scene_number) = 6;
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 40);
    layers_cleared();
    step_frames(1, scene_frame);
    EXPECT_EQ(scene_fills, (std::vector<uint16_t>{0x012C, 0x002C}));
    EXPECT_EQ(ram_word(ram::scene_map), 0x8904) << "the map set's second entry, then entry 4";
    // Emptied by hand, so that the 0x40 expected later can only come from the actor's own count.
    ram_byte(timed_actor + 0x06) = 0;
    // The count starts in the frame after the set-up, so 65 frames give 65. The next frame makes
    // it 66 and writes the 0x40.
    step_frames(65, scene_frame);
    EXPECT_EQ(ram_byte(timed_actor + 0x28), 65);
    EXPECT_EQ(ram_byte(timed_actor + 0x06), 0) << "no marked frame held before 65";
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_byte(timed_actor + 0x06), 0x40);
    size_t before = queued_sounds().size();
    // 66 + 94 = 160, the last count without a sound.
    step_frames(94, scene_frame);
    EXPECT_EQ(ram_byte(timed_actor + 0x28), 160);
    EXPECT_EQ(queued_sounds().size(), before);
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_byte(timed_actor + 0x28), 161);
    EXPECT_EQ(queued_sounds().back(), 0x0700);
    // The count stays at 161, which keeps the sound from being asked for again. The scene is at
    // frame 168 by now, still short of its end at 192.
    step_frames(5, scene_frame);
    EXPECT_EQ(ram_byte(timed_actor + 0x28), 161);
    EXPECT_EQ(queued_sounds().size(), before + 1);
}

TEST_F(StoryScenes, Scene9PlacesRecord7After128FramesWithoutWaitingForTheClear)
{
    ram_byte(ram::scene_number) = 9;
    step_frames(2, scene_frame);   // its set-up does not wait for the layer clear
    EXPECT_EQ(ram_byte(ram::story_scene_step), 2);
    EXPECT_EQ(ram_word(first_actor + 0x11), 130);
    EXPECT_EQ(ram_word(first_actor + 0x0F), 0xFF00);
    EXPECT_EQ(ram_word(first_actor + 0x19), 0x0100);
    // The wait for the second actor, in frames. 127 frames leave record 6 in place, and the 128th
    // brings record 7 into the same slot.
    EXPECT_EQ(ram_byte(ram::step_argument), 128);
    // Put at the stopping place by hand, so the test does not depend on how far the actor has
    // moved.
    set_ram_word(first_actor + 0x0C, 224);
    step_frames(127, scene_frame);
    EXPECT_EQ(ram_word(first_actor + 0x0F), 0) << "stopped at x 224";
    EXPECT_EQ(ram_byte(ram::story_scene_step), 2);
    EXPECT_EQ(ram_byte(first_actor + 0x04), 0x16) << "still record 6";
    step_frames(1, scene_frame);
    EXPECT_EQ(ram_byte(ram::story_scene_step), 3);
    EXPECT_EQ(ram_byte(first_actor + 0x04), 0x17) << "record 7 placed";
    EXPECT_EQ(ram_word(first_actor + 0x11), 130);
}

TEST_F(StoryScenes, TheDemoAndScenesWithoutAStoryEndInTheirFirstFrame)
{
    // Scene 0 has a story and ends early only because the demo is running; the other four end
    // early without it.
    for (uint8_t scene : {0, 2, 4, 7, 10}) {
        SCOPED_TRACE(scene);
        SetUp();
        ram_byte(ram::scene_number) = scene;
        ram_byte(ram::demo_running) = scene == 0;
        ram_byte(ram::hud_active) = 1;
        step_frames(1, scene_frame);
        EXPECT_EQ(ram_byte(ram::step_phase), 1);
        EXPECT_EQ(ram_byte(ram::hud_active), 0);
        // The first request of a played scene, 0x0F0C, is missing: only the four that follow it
        // are made.
        EXPECT_EQ(palette_requests(), (std::vector<uint16_t>{7, 8, 9, 10}));
        EXPECT_TRUE(queued_sounds().empty());
    }
}

TEST_F(StoryScenes, ASceneNumberAbove11StopsTheRun)
{
    ram_byte(ram::scene_number) = 12;
    // Capturing starts before the run that stops, and the text is fetched after it, so the message
    // can be checked along with exit code 3.
    testing::internal::CaptureStderr();
    int code = exit_code_of([] { run_story_scene(); });
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_NE(message.find("scene number"), std::string::npos) << message;
}

}  // namespace
