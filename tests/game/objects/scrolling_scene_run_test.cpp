// A scripted bench run of the streaming and the sprite list together: the
// stand-in two-layer map scrolls 2 pixels a frame (layer B 1 pixel) for 128
// frames while an animated stand-in object walks on it. The frame interrupt
// does what the game's does for this: scroll registers, the previous
// values, the scroll and the camera, tilemap_stream_layers and
// build_sprite_list. Two runs give the same board and video hashes, and the
// last frame (dumped as a BMP) shows the object's sprite whole, over the
// map.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "runtime/host/frame_dump.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"
#include "tests/kit/tilemap_bench.h"

namespace {

constexpr uint64_t scroll_run_frames = 128;
constexpr uint8_t walker_kind = 3;
constexpr uint8_t walker_colour = 2;
constexpr uint8_t scroll_sprite_colour_base = 32;   // mixer register 9 bits 2-3 = 1
constexpr uint16_t walker = object_slots::enemy_objects;

struct ScrollRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<uint32_t> picture;
    uint16_t walker_x = 0;
};

ScrollRunRecord* scroll_recording = nullptr;

// Tiles: the left half of a cell shows its cell number, the right half its
// block's low bits; code 0 is transparent.
void place_tiles()
{
    for (uint32_t code = 1; code < tiles_region_size / 32; ++code)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int pen = x < 4 ? 1 + static_cast<int>(code & 7) : 9 + static_cast<int>((code >> 4) & 7);
                uint8_t* row = &tiles_region[code * 32 + y * 4];
                for (int k = 0; k < 4; ++k)
                    if ((pen >> k) & 1) row[k] = static_cast<uint8_t>(row[k] | (0x80 >> x));
            }
}

void add_to_position(uint16_t address, int32_t delta)
{
    set_ram_position(address, ram_position(address) + delta);
}

void scene_reset()
{
    set_up_scene_video();
    set_scene_tile_banks();
    tilemap_fill_both_layers(0x002C);
    tilemap_fill_layer(0x012C);
    // Streaming draws the column that enters at the right: 43 columns on.
    set_ram_word(ram::layer_a_column_offset, 344);
    set_ram_word(ram::layer_b_column_offset, 344);
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::stream_layer_b) = 1;
    ram_byte(ram::stream_columns) = 1;
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::kind, walker_kind}, {object::animation, 0x80},
                                 {object::x, 200}, {object::y, 150}, {object::x_speed, 0x0180}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void scene_irq()
{
    board_write(0x1D00, 0x00);
    uint16_t a = static_cast<uint16_t>(ram_word(ram::layer_a_scroll_x) - 90);
    board_write(0x1A00, static_cast<uint8_t>(a));
    board_write(0x1A01, static_cast<uint8_t>(a >> 8 & 1));
    uint16_t b = static_cast<uint16_t>(ram_word(ram::layer_b_scroll_x) - 90);
    board_write(0x3A00, static_cast<uint8_t>(b));
    board_write(0x3A01, static_cast<uint8_t>(b >> 8 & 1));
    set_ram_word(ram::layer_a_scroll_x_before, ram_word(ram::layer_a_scroll_x));
    set_ram_word(ram::layer_b_scroll_x_before, ram_word(ram::layer_b_scroll_x));
    for (uint16_t i = 0; i < 3; ++i) ram_byte(static_cast<uint16_t>(ram::camera_x_before + i)) = ram_byte(static_cast<uint16_t>(ram::camera_x + i));
    add_to_position(ram::layer_a_scroll_x, 0x200);
    add_to_position(ram::layer_b_scroll_x, 0x100);
    add_to_position(ram::camera_x, 0x200);
    tilemap_stream_layers();
    build_sprite_list();
    end_scene_irq();
}

void scene_host_frame()
{
    scroll_recording->board_hashes.push_back(board_state_hash());
    scroll_recording->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    set_draw_this_frame(1);
    if (scroll_recording->board_hashes.size() >= scroll_run_frames) {
        scroll_recording->picture.assign(board_frame_pixels(), board_frame_pixels() + board_picture_width * board_picture_height);
        scroll_recording->walker_x = field_word(walker, object::x);
        leave_program(program_leave_exit, 0);
    }
}

ScrollRunRecord run_scene()
{
    ScrollRunRecord record;
    scroll_recording = &record;
    int code = run_scene_program({scene_reset, scene_firq_acknowledge, scene_irq}, scene_host_frame, [] {
        place_stand_in_tilemap();
        place_walking_animation(walker_kind, walker_colour);
    }, place_tiles);
    EXPECT_EQ(code, 0);
    scroll_recording = nullptr;
    return record;
}

TEST(ScrollingSceneRun, TwoRunsAgreeAndTheObjectShowsOverTheMap)
{
    ScrollRunRecord first = run_scene();
    ScrollRunRecord second = run_scene();
    ASSERT_EQ(first.board_hashes.size(), scroll_run_frames);
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);
    EXPECT_NE(first.video_hashes[10], first.video_hashes[scroll_run_frames - 1]);

    // 1.5 pixels a frame against a camera that moves 2: half a pixel a
    // frame to the left on the screen.
    EXPECT_EQ(first.walker_x, 200 - 64);

    // The sprite: 256 pixels of one of its two colours, unhidden.
    uint32_t sprite_pixels = 0;
    std::set<uint32_t> sprite_colours;
    for (int pen : {5, 6}) {
        uint16_t word = scene_palette_colour((scroll_sprite_colour_base + walker_colour) * 16 + pen);
        auto channel = [](uint32_t v) { return (v << 3) | (v >> 2); };
        sprite_colours.insert(channel(word & 31) << 16 | channel(word >> 5 & 31) << 8 | channel(word >> 10 & 31));
    }
    std::set<uint32_t> map_colours;
    for (uint32_t pixel : first.picture) {
        if (sprite_colours.count(pixel)) ++sprite_pixels;
        else map_colours.insert(pixel);
    }
    EXPECT_EQ(sprite_pixels, 256u);
    EXPECT_GT(map_colours.size(), 8u);

    // The frame dump.
    static HostFrame frame;
    std::memset(&frame, 0, sizeof frame);
    for (int y = 0; y < board_picture_height; ++y)
        for (int x = 0; x < board_picture_width; ++x)
            frame.pixels[host_frame_index(frame, x, y)] = first.picture[y * board_picture_width + x];
    std::string path = testing::TempDir() + "scrolling_scene_run.bmp";
    EXPECT_EQ(write_frame_bmp(frame, path.c_str()), "");
}

}  // namespace
