// A scripted bench run of object list 1 through the real walker, the type
// entries and the object mover: a scripted object (type 0x69, bank 0x1E)
// takes its kind and position, flies up with a pull of gravity from its
// accelerations, waits for its landing at height 8, plays a sound, waits
// 10 frames and ends by its script's end; beside it the running animal
// (type 0x03, bank 0x16) runs left, stops twice for 40 frames and runs off
// the screen. Two runs give the same board-state hash in every frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/running_animal.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

constexpr int script_run_frames = 420;
constexpr uint16_t script_at = 0x6100;
constexpr uint16_t script_sound = 0x1234;
constexpr uint8_t landing_height = 8;

// Kind 0x50 with animation 0x80 at (120, 100, 0); speeds (+1, 0, +4) and a
// z acceleration of -0x40; the landing wait; the sound; 10 frames; the end.
const std::vector<uint8_t> script = {
    0x03, 0x50, 0x80,
    0x05, 0x00, 120, 0x00, 100, 0x00, 0x00,
    0x06, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00,
    0x07, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC0,
    0x0A, landing_height,
    0x0B, static_cast<uint8_t>(script_sound >> 8), static_cast<uint8_t>(script_sound),
    0x01, 10,
    0x02,
};

void place_script_run_data()
{
    stage_object_bench::reset();
    stage_object_bench::place_word(0x1E, 0x78B5, script_at);   // scripted_object_scripts[0]
    place_banked_bytes(0x1E, script_at, script);
    // The running animal: its setup, start record 0 (kind 0x45, carried pose
    // 0x90, facing 0x20, silent throw) and timings (stops of 40 frames).
    stage_object_bench::place_setup(0x16, 0x7F0B, 0x45, 0x80);
    place_banked(0x16, 0x7EF9, {0x45, 0x90, 0x20, 0x01});
    place_banked(0x16, 0x7F05, {0x01, 40});
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x69), {0x1E});   // object_list_1_banks
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x03), {0x16});
    game_bench_load_tables();
    fill_floor_map(0x02);   // height 16 everywhere
}

struct ScriptRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> flags, kinds;
    std::vector<uint16_t> zs, x_speeds, z_speeds;
    std::vector<uint16_t> sounds_so_far;
    std::vector<uint8_t> animal_states, animal_flags;
    std::vector<uint16_t> animal_xs;
    std::vector<uint16_t> sounds;
};

ScriptRunRecord run_objects()
{
    place_script_run_data();
    uint16_t scripted = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x69}, {object::x, 200},
                                                      {object::y, 100}});
    uint16_t animal = place_object(list_1_slot(1), {{object::flags, 4}, {object::type, 0x03}, {object::x, 300},
                                                    {object::y, 120}, {object::z, 16}, {object::ground, 16}});
    ScriptRunRecord record;
    step_frames(script_run_frames, [&] {
        walk_object_list_1();
        move_objects_and_sprites();
        record.hashes.push_back(board_state_hash());
        record.flags.push_back(field_byte(scripted, object::flags));
        record.kinds.push_back(field_byte(scripted, object::kind));
        record.zs.push_back(field_word(scripted, object::z));
        record.x_speeds.push_back(field_word(scripted, object::x_speed));
        record.z_speeds.push_back(field_word(scripted, object::z_speed));
        record.sounds_so_far.push_back(static_cast<uint16_t>(queued_sounds().size()));
        record.animal_states.push_back(field_byte(animal, object::state));
        record.animal_flags.push_back(field_byte(animal, object::flags));
        record.animal_xs.push_back(field_word(animal, object::x));
    });
    record.sounds = queued_sounds();
    return record;
}

TEST(ScriptedObjectRun, AScriptedObjectFliesLandsSoundsAndEndsBesideTheRunningAnimal)
{
    ScriptRunRecord first = run_objects();
    ScriptRunRecord second = run_objects();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(script_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // Frame 0 starts the script: kind, position, speeds, accelerations and
    // the landing wait; the mover takes it to z 4. Each later frame adds
    // -0x40 to the z speed first, so after frame k z = 4 + 4k - k(k + 1)/8:
    // the peak (34) at frames 15-16, 11.25 after frame 29, 7.75 after frame
    // 30, and frame 31 is the first that finds it falling at height 8 or
    // below.
    EXPECT_EQ(first.kinds[0], 0x50);
    EXPECT_EQ(first.flags[0], 0x80);
    EXPECT_EQ(first.zs[0], 4);
    EXPECT_EQ(first.zs[16], 34);
    EXPECT_EQ(first.zs[29], 11);
    EXPECT_EQ(first.zs[30], 7);
    EXPECT_EQ(first.z_speeds[30], static_cast<uint16_t>(0x400 - 30 * 0x40));
    EXPECT_EQ(first.x_speeds[30], 0x0100);
    EXPECT_EQ(first.sounds_so_far[30], 0u);
    // The landing: z clamped to 8, speeds and accelerations cleared, the
    // sound, and the 10-frame wait.
    EXPECT_EQ(first.zs[31], landing_height);
    EXPECT_EQ(first.z_speeds[31], 0);
    EXPECT_EQ(first.x_speeds[31], 0);
    EXPECT_EQ(first.sounds_so_far[31], 1u);
    EXPECT_EQ(first.zs[35], landing_height) << "no acceleration left to move it";
    EXPECT_EQ(first.flags[40], 0x80);
    EXPECT_EQ(first.flags[41], 0) << "the wait ends at the 10th frame after the landing, and the script with it";
    EXPECT_EQ(first.sounds, std::vector<uint16_t>{script_sound}) << "the animal makes no sound";

    // The animal, from x 300: runs left 64 frames, stops 40 (hittable), runs
    // 64 more, stops 40, then runs on (state 7) until it leaves the screen.
    const struct {
        int frame;
        uint8_t state, flags;
        uint16_t x;
    } animal[] = {{0, 1, 0x80, 299}, {63, 1, 0x80, 236}, {64, 2, 0xC0, 236}, {103, 2, 0xC0, 236},
                  {104, 1, 0x80, 235}, {167, 1, 0x80, 172}, {168, 2, 0xC0, 172}, {207, 2, 0xC0, 172},
                  {208, 7, 0x80, 171}};
    for (const auto& a : animal) {
        EXPECT_EQ(first.animal_states[a.frame], a.state) << a.frame;
        EXPECT_EQ(first.animal_flags[a.frame], a.flags) << a.frame;
        EXPECT_EQ(first.animal_xs[a.frame], a.x) << a.frame;
    }
    size_t gone = 208;
    while (gone < first.animal_flags.size() && first.animal_flags[gone] != 0) ++gone;
    ASSERT_LT(gone, first.animal_flags.size()) << "it leaves within the run";
    EXPECT_LT(first.animal_xs[gone - 1], 64) << "only once past the screen's left edge";
}

}  // namespace
