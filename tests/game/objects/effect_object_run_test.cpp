// A scripted bench run of an effect object: child type 0x13, set up from a
// stand-in setup record at 0xF290, plays a three-frame animation (each
// frame shown 4 frames after its first) that ends in an end mark. The frame
// interrupt does what the game's does for it: the child walker, then the
// sprite list. The effect shows its frames, is freed in the frame in which
// its entry sees the end mark, and its sprites are gone at that frame's
// build; two runs give the same board and video hashes.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"

namespace {

constexpr uint64_t effect_run_frames = 24;
constexpr uint8_t effect_kind = 3;
constexpr uint8_t effect_colour = 2;
constexpr uint16_t effect = object_slots::child_objects + object::size;   // child slot 1
constexpr uint16_t effect_block = 0x2000 + 128 * 9;                       // its sprite block

struct EffectRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<uint8_t> flags;        // the effect's flags after each frame's work
    std::vector<uint16_t> codes;       // the code of its first sprite entry (0: no entry in use)
};

EffectRunRecord* effect_recording = nullptr;

// Sprite tile 0x102 is solid pen 7 (the scene run gives 0x100 and 0x101,
// pens 5 and 6).
void place_third_tile()
{
    static const int byte_of[8] = {1, 0, 3, 2, 5, 4, 7, 6};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; x += 2) sprites_region[0x102 * 128 + y * 8 + byte_of[x / 2]] = 0x77;
}

// The setup record at 0xF290: kind 3, animation 0, hit box 0xF2A0,
// vitality 0, points 0. Kind 3's animations in bank 5: animation 0 shows
// sprites 0x100, 0x101, 0x102 for 4 frames each, then an end mark that
// stays on the last frame.
void place_effect_data()
{
    place_fixed(0xF290, {effect_kind, 0x00, 0xF2, 0xA0, 0, 0});
    place_fixed(0xF2A0, {0, 0, 8, 8, 8, 0, 0, 0});
    place_fixed(static_cast<uint16_t>(0xE591 + 2 * effect_kind), {5, 0x10});
    place_banked(5, 0x6010, {0x61, 0x00});
    place_banked(5, 0x6100, {0x62, 0x00});
    place_banked(5, 0x6200, {0x00, 4, 0x64, 0x00, 0x00, 4, 0x64, 0x10, 0x00, 4, 0x64, 0x20, 0x81, 2, 0x62, 0x08});
    for (uint8_t n = 0; n < 3; ++n)
        place_banked(5, static_cast<uint16_t>(0x6400 + 16 * n), {0x01, n, effect_colour, 0x00, 0xF8, 0xF0});
}

void effect_run_reset()
{
    set_up_scene_video();
    place_object(9, {{object::flags, object_flag::allocated}, {object::type, 0x13}, {object::x, 200}, {object::y, 150}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void effect_run_irq()
{
    board_write(0x1D00, 0x00);
    walk_child_objects();
    build_sprite_list();
    end_scene_irq();
}

void effect_run_host_frame()
{
    effect_recording->board_hashes.push_back(board_state_hash());
    effect_recording->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    effect_recording->flags.push_back(field_byte(effect, object::flags));
    uint16_t at = effect_block - 0x2000;
    bool in_use = board.sprite_ram[at + sprite_entry::attribute] != 0;
    effect_recording->codes.push_back(in_use ? static_cast<uint16_t>(board.sprite_ram[at + sprite_entry::code] << 8 |
                                                             board.sprite_ram[at + sprite_entry::code + 1])
                                      : 0);
    set_draw_this_frame(1);
    if (effect_recording->board_hashes.size() >= effect_run_frames) leave_program(program_leave_exit, 0);
}

EffectRunRecord run_effect()
{
    EffectRunRecord record;
    effect_recording = &record;
    EXPECT_EQ(run_scene_program({effect_run_reset, scene_firq_acknowledge, effect_run_irq}, effect_run_host_frame, place_effect_data,
                                place_third_tile),
              0);
    effect_recording = nullptr;
    return record;
}

TEST(EffectObjectRun, ShowsItsFramesAndLeavesAtTheEndMark)
{
    EffectRunRecord first = run_effect();
    EffectRunRecord second = run_effect();
    ASSERT_EQ(first.board_hashes.size(), effect_run_frames);
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);

    // The first interrupt sets it up and its build shows frame 0 with a
    // timer of 4, counted down by the next 4 builds: each frame shows 5
    // interrupts. The end mark's build (the 16th) shows the last frame
    // again and marks the end; the 17th interrupt's entry frees it, and the
    // build of that interrupt clears its entries.
    std::vector<uint16_t> codes;
    std::vector<uint8_t> flags;
    size_t first_frame = 0;
    while (first_frame < first.codes.size() && first.codes[first_frame] == 0) ++first_frame;
    ASSERT_LT(first_frame + 17, first.codes.size());
    for (size_t i = 0; i < 18; ++i) {
        codes.push_back(first.codes[first_frame + i]);
        flags.push_back(first.flags[first_frame + i]);
    }
    const std::vector<uint16_t> expected_codes = {0x100, 0x100, 0x100, 0x100, 0x100, 0x101, 0x101, 0x101, 0x101,
                                                  0x101, 0x102, 0x102, 0x102, 0x102, 0x102, 0x102, 0,     0};
    EXPECT_EQ(codes, expected_codes);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(flags[i], object_flag::active) << "interrupt " << i + 1;
    EXPECT_EQ(flags[16], 0);
    EXPECT_EQ(flags[17], 0);
    EXPECT_EQ(first.codes.back(), 0);
    EXPECT_NE(first.video_hashes[first_frame + 2], first.video_hashes[first_frame + 8]);
}

}  // namespace
