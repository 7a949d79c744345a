// A scripted scene on the bench: a stage-event object of type 3 takes the
// players, they take their scripts and walk to their marks beside it, one
// of them says a line, and the scene's end gives them back. The same run
// twice gives the same board-state hash in every frame.
//
// The players' frame is the game's own: with nobody in `playing` every slot
// counts as standing, so the frame raises players_ready while the story
// asks, frees the object a player holds, and drops players_ready again in
// the first frame after the scene's end.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "game/stages/story_scripts.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Sounds = std::vector<uint16_t>;

constexpr uint16_t scene_run_event = 0x5640;

constexpr uint16_t script_event_flag = 0x184B;
constexpr uint16_t players_standing = 0x184C;
constexpr uint16_t players_ready = 0x184E;

struct SceneRun {
    std::vector<uint64_t> hashes;
    int frames_to_end = -1;
    int frame_ready = -1;           // the first frame that ends with players_ready 4
    int frame_held_freed = -1;      // the frame the held object was freed
    bool ready_after_end = false;   // players_ready still up in a frame after the end
};

SceneRun run_scene(int frames)
{
    story_bench_reset();
    place_fixed(0xF581 + 3, {story_bank});   // stage_event_banks: type 3 runs in bank 0x1F
    place_story_script(32, 0x6400, {
        0x11,                                                  // take the players
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x21, 0x00,  // they take script 0x21
        0x07, 0x40,                                            // 64 frames
        0x21, 0x3F, 0x08, 0x3F, 0x09, 0x3F, 0x0A, 0x3F, 0x0B,  // a line
        0x07, 0x30,
        0xFF,
    });
    place_story_script(0x21, 0x6480, {
        0x0A, 0x20, 0x08, 0x10,               // tolerances 32 and 8
        0x05, 0x18, 0x52, 0x08, 0x00,         // walk to the scene event object, offset 8, full speed
        0x07, 0x00,                           // until the walk arrives
        0x14, 0x18, 0x52,                     // face it
        0x0B, 0x55, 0x00,
        0x07, 0x00,
    });
    place_story_script(0x33, 0x64C0, {0x07, 0x10, 0xFF});
    story_bench_load();
    set_ram_word(ram::camera_y, 100);
    set_ram_word(ram::camera_y_before, 100);   // the camera stands
    ram_byte(ram::scene_players) = 0x0F;
    ram_byte(ram::playing) = 0;
    ram_byte(ram::step_busy) = 1;
    place_object(32, {{object::flags, 4}, {object::type, 3}, {object::x, 250}});
    for (uint16_t n = 0; n < 4; ++n)
        place_object(player_slot(n), {{object::flags, 0x80}, {object::kind, n}, {object::x, static_cast<uint16_t>(80 + 20 * n)},
                                      {object::y, static_cast<uint16_t>(96 + 4 * n)}, {object::animation, 7}});
    // Player 2 carries an enemy.
    uint16_t held = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 110}});
    set_field_word(player_object(1), player_field::held_thing, held);
    SceneRun run;
    for (int frame = 0; frame < frames; ++frame) {
        walk_stage_event();
        game_hooks.update_player_slots();
        move_objects_and_sprites();
        if (run.frame_ready < 0 && board_read(players_ready) == 4) run.frame_ready = frame + 1;
        if (run.frame_held_freed < 0 && field_byte(held, object::flags) == 0) run.frame_held_freed = frame + 1;
        if (run.frames_to_end >= 0 && board_read(players_ready) != 0) run.ready_after_end = true;
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
        run.hashes.push_back(board_state_hash());
        if (run.frames_to_end < 0 && ram_byte(ram::step_busy) == 0) run.frames_to_end = frame + 1;
    }
    return run;
}

TEST(StorySceneRun, TheStoryTakesThePlayersWalksThemAndGivesThemBack)
{
    SceneRun first = run_scene(200);
    // Frame 1 asks for the players and ends with them ready (and the held
    // enemy let go), frame 2 hands out their scripts, 64 frames later the
    // line, 48 more the end.
    EXPECT_EQ(first.frame_ready, 1);
    EXPECT_EQ(first.frame_held_freed, 1);
    EXPECT_EQ(first.frames_to_end, 2 + 64 + 48);
    EXPECT_FALSE(first.ready_after_end);
    EXPECT_EQ(board_read(players_standing), 4);
    EXPECT_EQ(board_read(script_event_flag), 0);
    EXPECT_EQ(board_read_word(0x1852), 0);
    EXPECT_EQ(field_byte(scene_run_event, object::flags), 0);
    Sounds sounds = queued_sounds();
    ASSERT_EQ(sounds.size(), 5u);
    EXPECT_EQ(sounds.front(), 0x5500);   // the first player to arrive
    EXPECT_EQ(sounds.back(), 0x3F08);    // the line of the random slot 0, character 0
    for (uint16_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        uint16_t player = player_object(n);
        EXPECT_EQ(field_byte(player, object::kind), n);
        EXPECT_EQ(field_byte(player, 0x34), 2);
        EXPECT_EQ(field_word(player, object::x_speed), 0);
        EXPECT_EQ(field_byte(player, script_field::script_number), 0);
        // Each stopped inside its tolerances of the mark.
        int16_t x = static_cast<int16_t>(field_word(player, object::x));
        EXPECT_GT(x - 8, 250 - 32);
        EXPECT_LT(x - 8, 250 + 32);
        EXPECT_EQ(field_byte(static_cast<uint16_t>(player + 0x60), object::flags), 0);
    }
    SceneRun second = run_scene(200);
    EXPECT_EQ(first.hashes, second.hashes);
}

}  // namespace
