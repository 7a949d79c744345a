// A scripted bench run of the player slots and their companions under the
// sprite build: player 1 stands held in move 1 while his companion floats
// over him as a balloon (move 5, then the float loop of move 4). The frame
// interrupt does what the gameplay frame does for this: the player slots
// (bank 0x1C), the companions (bank 0x1F) and build_sprite_list. The
// balloon changes between its animations 0 and 1 every 30 frames; two runs
// give the same board and video hashes.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_status.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"

namespace {

constexpr uint64_t balloon_run_frames = 130;
constexpr uint16_t balloon_player = object_slots::players;
constexpr uint16_t balloon = balloon_player + object_slots::companion_offset;

struct BalloonRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<uint8_t> balloon_animations;
    std::vector<uint8_t> balloon_moves;
};

BalloonRunRecord* balloon_recording = nullptr;

// Animations in bank 5: the player's kind 2 (animation 0: sprite 0x100,
// colour 2) and the balloon's kind 0xB1 (animation 0: sprite 0x101, colour
// 3; animation 1: sprite 0x100, colour 4), each one frame looping.
void place_balloon_animations()
{
    place_fixed(0xE591 + 2 * 2, {5, 0x10});
    place_fixed(0xE5BB + 2 * 0x31, {5, 0x12});
    place_banked(5, 0x6010, {0x61, 0x00, 0x61, 0x10});
    place_banked(5, 0x6100, {0x62, 0x00});
    place_banked(5, 0x6110, {0x62, 0x20, 0x62, 0x30});
    for (uint16_t list : {0x6200, 0x6220, 0x6230}) {
        uint8_t pieces = static_cast<uint8_t>(list == 0x6200 ? 0x00 : list == 0x6220 ? 0x10 : 0x20);
        place_banked(5, list, {0x00, 8, 0x64, pieces, 0x81, 0, static_cast<uint8_t>(list >> 8), static_cast<uint8_t>(list)});
    }
    place_banked(5, 0x6400, {0x01, 0x00, 2, 0x00, 0xF8, 0xF0});
    place_banked(5, 0x6410, {0x01, 0x01, 3, 0x00, 0xF8, 0xF0});
    place_banked(5, 0x6420, {0x01, 0x00, 4, 0x00, 0xF8, 0xF0});
}

void balloon_run_reset()
{
    set_up_scene_video();

    // Player 1 in the game and set up, held still; his balloon about to
    // float.
    ram_byte(ram::playing) = 0x01;
    set_ram_bytes(ram::player_status_records, {0, 2, 30, 1});
    place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, 2}, {object::animation, 0x80},
                                  {object::x, 200}, {object::y, 180}, {object::vitality, 30}, {player_field::move, 1}});
    place_object(1, {{object::flags, 0x80}, {object::kind, 0xB1}, {object::animation, 0x80},
                     {companion_field::move, 5}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void balloon_run_irq()
{
    board_write(0x1D00, 0x00);
    select_rom_bank(0x1C);
    update_player_slots();
    select_rom_bank(0x1F);
    update_player_companions();
    build_sprite_list();
    end_scene_irq();
}

void balloon_run_host_frame()
{
    balloon_recording->board_hashes.push_back(board_state_hash());
    balloon_recording->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    balloon_recording->balloon_animations.push_back(field_byte(balloon, object::animation));
    balloon_recording->balloon_moves.push_back(field_byte(balloon, companion_field::move));
    set_draw_this_frame(1);
    if (balloon_recording->board_hashes.size() >= balloon_run_frames) leave_program(program_leave_exit, 0);
}

BalloonRunRecord run_balloon()
{
    BalloonRunRecord record;
    balloon_recording = &record;
    EXPECT_EQ(run_scene_program({balloon_run_reset, scene_firq_acknowledge, balloon_run_irq}, balloon_run_host_frame, place_balloon_animations, [] {}), 0);
    balloon_recording = nullptr;
    return record;
}

TEST(BalloonRun, TheBalloonFloatsInTurnsOf30FramesAndTwoRunsAgree)
{
    BalloonRunRecord first = run_balloon();
    BalloonRunRecord second = run_balloon();
    ASSERT_EQ(first.board_hashes.size(), balloon_run_frames);
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);

    // The first interrupt starts the float loop with animation 0; then 30
    // frames of each animation in turn (the sprite build has taken the
    // restart bit by the end of each frame).
    size_t start = 0;
    while (start < first.balloon_moves.size() && first.balloon_moves[start] != 4) ++start;
    ASSERT_LT(start + 120, first.balloon_moves.size());
    for (size_t k = 0; k < 120; ++k)
        EXPECT_EQ(first.balloon_animations[start + k], (k / 30) % 2) << k;

    // The pictures of the two animations differ, and the loop comes back
    // to the same picture.
    size_t a = start + 45, b = start + 75;
    EXPECT_NE(first.video_hashes[a], first.video_hashes[b]);
    EXPECT_EQ(first.video_hashes[a], first.video_hashes[a + 60]);
}

}  // namespace
