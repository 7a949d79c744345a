// The common routine vector: the hooked entries reach game_hooks, the
// entries that take a record through pointer_register leave it there, and
// the others hand their arguments and results through unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

std::vector<std::string> hook_calls;

struct CommonRoutineVector : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        hook_calls.clear();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(CommonRoutineVector, TheHookedEntriesCallThroughTheHooks)
{
    game_hooks.check_skip_buttons = [](uint16_t argument) -> uint8_t {
        hook_calls.push_back("check_skip_buttons " + std::to_string(argument));
        return 1;
    };
    game_hooks.tilemap_fill_layer = [](uint16_t argument) -> uint16_t {
        hook_calls.push_back("tilemap_fill_layer " + std::to_string(argument));
        return 0;
    };
    game_hooks.insert_ranking_entry = [](uint16_t argument) {
        hook_calls.push_back("insert_ranking_entry " + std::to_string(argument));
    };
    game_hooks.release_offscreen = [](uint16_t object, uint16_t value) -> uint16_t {
        hook_calls.push_back("release_offscreen " + std::to_string(object) + " " + std::to_string(value));
        return value;
    };
    game_hooks.stop_at_screen_edge = [](uint16_t object) {
        hook_calls.push_back("stop_at_screen_edge " + std::to_string(object));
    };
    EXPECT_EQ(vec_check_skip_buttons(7), 1);
    EXPECT_EQ(vec_tilemap_fill_layer(0x0126), 0);
    vec_insert_ranking_entry(0x0300);
    EXPECT_EQ(vec_release_offscreen(0x4F80, 0x1234), 0x1234);
    vec_stop_at_screen_edge(0x5280);
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"check_skip_buttons 7", "tilemap_fill_layer 294",
                                                    "insert_ranking_entry 768", "release_offscreen 20352 4660",
                                                    "stop_at_screen_edge 21120"}));
}

TEST_F(CommonRoutineVector, RecordsComeThroughThePointerRegister)
{
    // A spawn record: dx -16, dy 8, dz 0, list 0, variant 2, type 0x31.
    place_fixed(0xD300, {0xFF, 0xF0, 0x00, 0x08, 0x00, 0x00, 0x02, 0x31});
    place_fixed(0xD310, {3, 9, 20, 8, 30, 0xFB, 4, 12});   // a hit box
    place_standard_object_lists();
    game_bench_load_tables();
    uint16_t spawner = place_object(player_slot(0), {{object::x, 100}, {object::y, 90}});
    pointer_register = 0;
    RoutineResult spawned = vec_spawn_object(spawner, 0xD300);
    EXPECT_EQ(pointer_register, 0xD300);
    EXPECT_EQ(spawned.flag, 1);
    EXPECT_EQ(spawned.value, 0);
    EXPECT_EQ(spawned.second, object_slots::enemy_objects);
    EXPECT_EQ(field_byte(spawned.second, object::type), 0x31);
    EXPECT_EQ(field_word(spawned.second, object::x), 84);

    vec_set_hit_box_from_record(spawned.second, 0xD310);
    EXPECT_EQ(pointer_register, 0xD310);
    EXPECT_EQ(field_byte(spawned.second, object::damage), 3);
    EXPECT_EQ(field_byte(spawned.second, object::box_z), 12);
}

TEST_F(CommonRoutineVector, EntriesForwardToTheirTargets)
{
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::height_ahead, 1}});
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::target, player}, {object::variant, 1}});
    vec_release_target(enemy);
    EXPECT_EQ(field_byte(enemy, object::points), 0x80);
    EXPECT_EQ(field_byte(player, object::height_ahead), 0);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);

    set_object_fields(enemy, {{object::z, 10}, {object::z_speed, 0}});
    RoutineResult gravity = vec_apply_gravity(enemy);
    EXPECT_EQ(gravity.value, 0xFFA0);
    EXPECT_EQ(gravity.flag, 0);

    // The enemy engine's entries reach its routines: the player 40 to the
    // left in the same row lies in the octant 0x60.
    set_object_fields(enemy, {{object::x, 100}, {object::y, 50}});
    set_object_fields(player, {{object::x, 60}, {object::y, 50}});
    EXPECT_EQ(vec_aim_at_object(enemy, player), 0x60);
    EXPECT_EQ(field_byte(enemy, object::heading), 0x60);
    EXPECT_EQ(field_word(enemy, 0x2C), 40);
}

// The entries the game's banked code takes for the sound board and the top
// scores (the text entries are with the texts' tests): each does what its
// routine does.
TEST_F(CommonRoutineVector, TheSoundAndRankingEntriesDoTheirRoutinesWork)
{
    // The sound board's restart: code 0xFF, then parameter 0x00.
    clear_recorded_writes();
    vec_reset_sound_cpu();
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0xFF00}));

    // The handshake (0xF1, 0x81): a board answering status 0x12 with 0x81
    // gives the latches' word and a set flag; one that never answers
    // gives 0x8F00, no count left and the flag clear.
    clear_recorded_writes();
    answer_sound_board(0x12);
    RoutineResult answered = vec_sound_cpu_handshake();
    answer_sound_board(-1);
    EXPECT_EQ(sound_latch_pairs(), (std::vector<uint16_t>{0xF181}));
    EXPECT_EQ(answered.value, 0x1281);
    EXPECT_EQ(answered.flag, 1);
    board.reply_latches[1] = 0;
    RoutineResult silent = vec_sound_cpu_handshake();
    EXPECT_EQ(silent.value, 0x8F00);
    EXPECT_EQ(silent.second, 0);
    EXPECT_EQ(silent.flag, 0);

    // The top scores (records of 8 bytes from ram::top_scores, the score word at
    // +3): 0x0900, 0x0800, ... 0x0000 down the ten places. A score takes
    // the first place whose score it reaches.
    for (uint16_t place = 0; place < 10; ++place)
        set_ram_word(static_cast<uint16_t>(ram::top_scores + 8 * place + 3), static_cast<uint16_t>((9 - place) << 8));
    struct Ranked {
        uint16_t score;
        uint16_t place;
    };
    for (const Ranked& r : {Ranked{0x0950, 0}, Ranked{0x0900, 0}, Ranked{0x08FF, 1}, Ranked{0x0301, 6}, Ranked{0x0000, 9}}) {
        RoutineResult found = vec_find_ranking_place(r.score);
        EXPECT_EQ(found.value, r.place) << std::hex << r.score;
        EXPECT_EQ(found.second, ram::top_scores + 8 * r.place) << std::hex << r.score;
        EXPECT_EQ(found.flag, 1) << std::hex << r.score;
    }
    set_ram_word(ram::top_scores + 8 * 9 + 3, 0x0010);
    RoutineResult below_all = vec_find_ranking_place(0x000F);
    EXPECT_EQ(below_all.value, 10);
    EXPECT_EQ(below_all.flag, 0);
}

}  // namespace
