// A scripted bench run of the camera path with a player and the tile
// streaming: player 1 walks right (the players' walk and camera push) over
// a two-segment path, the first ending at camera x 100, the second stopping
// the camera at its right limit 200; layer A scrolls with the camera, layer
// B at half its speed, the streaming draws the entering columns and the
// sprite list draws the player. The run leaves the players' own frame out: in
// its place the run walks the player right with walk_by_input and stops him
// at the screen's right limit 320, as the players' edge step does.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "game/objects/sprite_list.h"
#include "game/stages/camera_path.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/game/stages/camera_path_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using namespace camera_fixture;

constexpr uint64_t run_frames = 240;
constexpr uint8_t player_kind = 3;
constexpr uint16_t player = 0x4A40;
constexpr uint16_t screen_right_limit = 320;
constexpr uint16_t walk_right = 0x0200;   // input bits 8-11: right

struct CameraRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<int32_t> camera;
    int32_t layer_a_x = 0, layer_b_x = 0;
    uint16_t player_x = 0;
    uint16_t segment = 0;
};

CameraRunRecord* camera_recording = nullptr;

void place_tiles()
{
    for (uint32_t code = 1; code < tiles_region_size / 32; ++code)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int pen = 1 + static_cast<int>((code + x / 2) & 7);
                uint8_t* row = &tiles_region[code * 32 + y * 4];
                for (int k = 0; k < 4; ++k)
                    if ((pen >> k) & 1) row[k] = static_cast<uint8_t>(row[k] | (0x80 >> x));
            }
}

void place_camera_run_data()
{
    place_stand_in_tilemap();
    place_walking_animation(player_kind, 2);
    // Walking right: 1.5 pixels a frame.
    place_banked(0x1C, static_cast<uint16_t>(0x7F21 + 4 * 2), {0x01, 0x80, 0x00, 0x00});
    // The path.
    place_layer_pairs();
    place_path_record(first_record, {.right = right_end_test, .ratio = -2, .columns = 1, .segment_kind = 1});
    place_path_record(second_record, {.right = right_limit, .right_operand = 200, .ratio = -2, .columns = 1,
                                      .segment_kind = 2});
    place_path({{100, first_record}, {0xFFFF, second_record}});
}

void scene_reset()
{
    set_up_scene_video();
    set_scene_tile_banks();
    tilemap_fill_both_layers(0x002C);
    tilemap_fill_layer(0x012C);
    ram_byte(ram::game_step) = 2;
    set_ram_word(ram::stage_entry, path_address);
    place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, player_kind}, {object::animation, 0x80},
                                  {object::x, 240}, {object::y, 150}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void write_layer_x(uint16_t port, uint16_t scroll)
{
    uint16_t x = static_cast<uint16_t>(ram_word(scroll) - 90);
    board_write(port, static_cast<uint8_t>(x));
    board_write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(x >> 8 & 1));
}

void keep(uint16_t from, uint16_t to, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) ram_byte(static_cast<uint16_t>(to + i)) = ram_byte(static_cast<uint16_t>(from + i));
}

// Stands in for the players' frame: walking right up to the screen's limit.
void player_frame()
{
    select_rom_bank(0x1C);
    if (field_word(player, object::x) >= screen_right_limit) {
        set_field_word(player, object::x_speed, 0);
        return;
    }
    walk_by_input(player, walk_right);
}

void scene_irq()
{
    board_write(0x1D00, 0x00);
    write_layer_x(0x1A00, ram::layer_a_scroll_x);
    write_layer_x(0x3A00, ram::layer_b_scroll_x);
    keep(ram::layer_a_scroll_x, ram::layer_a_scroll_x_before, 2);
    keep(ram::layer_b_scroll_x, ram::layer_b_scroll_x_before, 2);
    keep(ram::camera_x, ram::camera_x_before, 3);
    keep(ram::camera_y, ram::camera_y_before, 3);
    set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
    player_frame();
    select_rom_bank(camera_bank);
    update_scroll_mode();
    move_objects_and_sprites();
    tilemap_stream_layers();
    build_sprite_list();
    end_scene_irq();
}

void scene_host_frame()
{
    camera_recording->board_hashes.push_back(board_state_hash());
    camera_recording->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    camera_recording->camera.push_back(ram_position(ram::camera_x));
    set_draw_this_frame(1);
    if (camera_recording->board_hashes.size() >= run_frames) {
        camera_recording->layer_a_x = ram_position(ram::layer_a_scroll_x);
        camera_recording->layer_b_x = ram_position(ram::layer_b_scroll_x);
        camera_recording->player_x = field_word(player, object::x);
        camera_recording->segment = ram_word(ram::stage_entry);
        leave_program(program_leave_exit, 0);
    }
}

CameraRunRecord run_camera_scene()
{
    CameraRunRecord record;
    camera_recording = &record;
    int code = run_scene_program({scene_reset, scene_firq_acknowledge, scene_irq}, scene_host_frame, place_camera_run_data,
                                 place_tiles);
    EXPECT_EQ(code, 0);
    camera_recording = nullptr;
    return record;
}

TEST(CameraPathRun, APlayerWalksTheCameraToItsLimitAndTwoRunsAgree)
{
    CameraRunRecord first = run_camera_scene();
    CameraRunRecord second = run_camera_scene();
    ASSERT_EQ(first.board_hashes.size(), run_frames);
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);

    // The camera stands still until the player passes x 256, then follows
    // him and stops on the second segment's limit.
    EXPECT_EQ(first.camera.front(), 0);
    EXPECT_EQ(first.camera.back(), 200 * 256);
    EXPECT_EQ(first.segment, path_address + 4);
    int32_t last_move = 0;
    for (size_t n = 1; n < first.camera.size(); ++n) {
        EXPECT_GE(first.camera[n], first.camera[n - 1]);
        EXPECT_LE(first.camera[n] - first.camera[n - 1], 0x180);
        if (first.camera[n] != first.camera[n - 1]) last_move = static_cast<int32_t>(n);
    }
    EXPECT_LT(last_move, static_cast<int32_t>(run_frames) - 20);
    // Layer A moved with the camera, layer B at half its speed.
    EXPECT_EQ(first.layer_a_x, 200 * 256);
    EXPECT_EQ(first.layer_b_x, 100 * 256);
    // With the camera stopped the player walked on to the screen's limit.
    EXPECT_GE(first.player_x, screen_right_limit);
    EXPECT_LE(first.player_x, screen_right_limit + 1);
    // The picture changed while the layers scrolled and stands still after.
    EXPECT_NE(first.video_hashes[20], first.video_hashes[last_move - 1]);
    EXPECT_EQ(first.video_hashes[run_frames - 2], first.video_hashes[run_frames - 1]);
}

}  // namespace
