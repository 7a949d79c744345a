// The random word, the difficulty rank and the idle count, the object
// record clears, the scroll settings, the scene music and the scene of a
// step.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Some tests call SetUp again halfway, so that the next case starts from the reset bench and not
// from what the last one left. Whatever that case needs in RAM must then be set again.
struct StageFlow : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        place_standard_object_lists();
        place_player_descriptors();
        // The load comes after the placing because it takes in what has been placed. A test that
        // places step_scenes later has to load again.
        game_bench_load_tables();
        set_ram_word(ram::sound_queue_write, 0x4904);
        set_rom_bank(0x20);
        // Progress shows: the idle count restarts every frame.
        ram_byte(ram::camera_segment_kind) = 0;
    }
};

TEST_F(StageFlow, TheRandomWordStepsByFiveTimesPlus0x3711)
{
    std::vector<uint16_t> words;
    for (int i = 0; i < 4; ++i) {
        // The word is noted before it is stepped, so the list opens with the 0 of the reset. Then
        // 0x3711 * 5 + 0x3711 = 0x14A66 leaves 0x4A66, and 0x4A66 * 5 + 0x3711 = 0x1AB0F leaves
        // 0xAB0F.
        words.push_back(ram_word(ram::random_word));
        advance_random_word();
    }
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0000, 0x3711, 0x4A66, 0xAB0F}));
    set_ram_word(ram::random_word, 0xFFFF);
    advance_random_word();
    EXPECT_EQ(ram_word(ram::random_word), 0x370C);   // 0x4FFFB + 0x3711, modulo 65536
}

struct RankCase {
    const char* name;
    // The values up to step_frames are written before update_rank runs; those from rank on are
    // what it must leave.
    uint8_t demo, difficulty, players, scene, bonus;
    uint16_t step_frames;
    // The level is the difficulty in use plus the players less one. The time bonus has no part in
    // it: the third case ends with bonus 3 and level 0.
    uint8_t rank, bonus_after, level;
    uint16_t step_frames_after;
};

TEST_F(StageFlow, TheRankAddsDifficultyPlayersTimeAndScene)
{
    // rank_by_difficulty 2, 4, 6, 8; rank_by_players 0-3; rank_by_scene
    // twice the scene; rank_step_times 0x0100.
    const RankCase cases[] = {
        {"setting 3, two players, scene 4", 0, 3, 2, 4, 1, 0x10, 8 + 1 + 1 + 8, 1, 1 + 3, 0x11},
        {"the demo uses difficulty 1", 1, 3, 1, 0, 0, 0, 4, 0, 0 + 1, 1},
        {"the step time reached: one more bonus", 0, 0, 1, 2, 2, 0x00FF, 2 + 3 + 4, 3, 0, 0},
        {"the bonus stops at 5", 0, 0, 1, 0, 5, 0x00FF, 2 + 5, 5, 0, 0},
        {"clamped to 31", 0, 3, 4, 11, 5, 0x00FF, 31, 5, 3 + 3, 0},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ram_byte(ram::demo_running) = c.demo;
        ram_byte(ram::difficulty_setting) = c.difficulty;
        ram_byte(ram::players) = c.players;
        ram_byte(ram::scene_number) = c.scene;
        ram_byte(ram::rank_time_bonus) = c.bonus;
        set_ram_word(ram::rank_step_frames, c.step_frames);
        // The frame count moves before the rank is summed. In the third case 0x00FF reaches
        // 0x0100, the bonus goes from 2 to 3, and the rank already has it: 2 + 3 + 4 = 9. The last
        // case adds up to 8 + 3 + 5 + 22 = 38 and is cut to 31.
        update_rank();
        EXPECT_EQ(ram_byte(ram::rank), c.rank);
        EXPECT_EQ(ram_byte(ram::rank_time_bonus), c.bonus_after);
        EXPECT_EQ(ram_word(ram::rank_step_frames), c.step_frames_after);
        EXPECT_EQ(ram_byte(ram::difficulty_level), c.level);
    }
}

TEST_F(StageFlow, The256thIdleFrameAsksForTheIdleObject)
{
    ram_byte(ram::players) = 1;
    // The 0 from SetUp counts as progress and would restart the count in each call.
    ram_byte(ram::camera_segment_kind) = 1;
    set_ram_word(ram::idle_frames, 254);
    update_rank();
    EXPECT_EQ(ram_word(ram::idle_frames), 255);
    // Any sign of progress restarts the count, tested every frame.
    ram_byte(ram::camera_locks) = 1;
    update_rank();
    EXPECT_EQ(ram_word(ram::idle_frames), 0);
    ram_byte(ram::camera_locks) = 0;
    set_ram_word(ram::scroll_speed_x, 0x0080);
    // One frame short of the limit: the scroll speed must win over the count that would reach 256.
    set_ram_word(ram::idle_frames, 255);
    update_rank();
    EXPECT_EQ(ram_word(ram::idle_frames), 0);
    set_ram_word(ram::scroll_speed_x, 0);
    // The 256th frame: a child record of type 8 becomes the idle object.
    set_ram_word(ram::idle_frames, 255);
    update_rank();
    EXPECT_EQ(ram_word(ram::idle_frames), 0);
    EXPECT_EQ(ram_byte(ram::idle_object_active), 1);
    EXPECT_EQ(ram_word(ram::idle_object), 0x4D40);
    EXPECT_EQ(ram_bytes(0x4D40, 2), (Bytes{4, 8}));
    // With the child list full nothing is written and the count restarts.
    SetUp();
    ram_byte(ram::players) = 1;
    ram_byte(ram::camera_segment_kind) = 1;
    // The child list is six records of 0x60 bytes from 0x4D40, ending where the enemy records
    // begin at 0x4F80. A first byte of 0x80 marks each as taken.
    for (uint16_t n = 0; n < 6; ++n) ram_byte(static_cast<uint16_t>(0x4D40 + 0x60 * n)) = 0x80;
    set_ram_word(ram::idle_frames, 255);
    std::vector<uint8_t> before = take_ram();
    update_rank();
    EXPECT_EQ(ram_word(ram::idle_frames), 0);
    EXPECT_EQ(ram_byte(ram::idle_object_active), 0);
    // The whole RAM is compared, so a write into an object record fails here. Only changes from
    // 0x4858 up to 0x489F are allowed.
    for (const RamChange& change : ram_changes(before, take_ram()))
        EXPECT_TRUE(change.address >= 0x4858 && change.address < 0x48A0) << std::hex << change.address;
}

TEST_F(StageFlow, RecordClearsKeepSpriteBlocksAndReservedRecords)
{
    for (uint16_t n = 0; n < 8; ++n) {
        uint16_t record = static_cast<uint16_t>(0x4F80 + 0x60 * n);
        for (uint16_t i = 0; i < 0x60; ++i) ram_byte(static_cast<uint16_t>(record + i)) = 0x33;
        // The third record, at 0x4F80 + 0xC0, gets first byte 1, which reserves it; the others are
        // in use with 0x80.
        ram_byte(record) = n == 2 ? 1 : 0x80;
    }
    clear_enemy_records();
    EXPECT_EQ(ram_bytes(0x4F80, 4), Bytes(4, 0));
    // The word at offset 0x59 is the record's sprite block and must outlive the clear, while the
    // byte right after it is cleared.
    EXPECT_EQ(ram_word(0x4F80 + 0x59), 0x3333);
    EXPECT_EQ(ram_byte(0x4F80 + 0x5B), 0);
    EXPECT_EQ(ram_bytes(0x4F80 + 0xC0, 2), (Bytes{1, 0x33})) << "a reserved record is left alone";

    clear_all_objects();
    // Clearing everything takes reserved records too and deals out the sprite blocks anew, 0x80
    // bytes a record from 0x2000. The record at 0x5040 is number (0x5040 - 0x4A40) / 0x60 = 16, so
    // its block is 0x2800.
    EXPECT_EQ(ram_word(0x4A40 + 0x59), 0x2000);
    EXPECT_EQ(ram_word(0x4F80 + 0xC0 + 0x59), 0x2000 + 0x80 * 16);
    EXPECT_EQ(ram_bytes(0x4F80 + 0xC0, 2), (Bytes{0, 0}));
}

TEST_F(StageFlow, ScrollSettingsSetLayersCameraAndTheirCopies)
{
    set_ram_bytes(0x48C0, {0x44});   // layer A x fraction: kept
    set_ram_word(ram::layer_a_column_offset, 9);
    set_scroll_x(0x0123);
    // The words at 0x48BE and 0x48C1 lie on either side of the fraction byte 0x48C0, so a write
    // that is a byte too wide shows in the check below.
    for (uint16_t word : {0x48BE, 0x48CE, 0x48C1, 0x48D1, 0x48AC, 0x48AF}) EXPECT_EQ(ram_word(word), 0x0123) << word;
    EXPECT_EQ(ram_word(0x48C3), 0);
    EXPECT_EQ(ram_byte(0x48C0), 0x44);
    set_scroll_y(0x0040);
    for (uint16_t word : {0x48C5, 0x48D5, 0x48C8, 0x48D8, 0x48B2, 0x48B5}) EXPECT_EQ(ram_word(word), 0x0040) << word;
}

TEST_F(StageFlow, SceneMusicIsRequestedFromTheSceneTable)
{
    // Scene 1's list at 0xF000: parts 0 and 1; scene 6's list at 0xF010
    // with two words a part.
    place_fixed(0xE89D, {0, 0, 0xF0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x10});
    place_fixed(0xF000, {0x30, 0x01, 0x30, 0x02});
    place_fixed(0xF010, {0x31, 0x00, 0x31, 0x01, 0x32, 0x00, 0x32, 0x01});
    ram_byte(ram::scene_number) = 1;
    ram_byte(ram::scene_music_part) = 1;
    play_scene_music();
    // The table holds one pointer a scene, high byte first. Scene 1 has two bytes a part, so part
    // 1 is at 0xF002.
    EXPECT_EQ(ram_bytes(0x4904, 2), (Bytes{0x30, 0x02}));
    ram_byte(ram::scene_number) = 6;
    play_scene_music();
    // Scene 6 has four bytes a part, so the same part 1 starts at 0xF014 and both of its words are
    // queued.
    EXPECT_EQ(ram_bytes(0x4906, 4), (Bytes{0x32, 0x00, 0x32, 0x01}));
    ram_byte(ram::boss_beaten) = 1;
    play_scene_music();
    // The flag is taken back so that the demo alone has to hold the music. The queue then ends at
    // 0x4904 + 2 + 4 = 0x490A, with nothing from the last two calls.
    ram_byte(ram::boss_beaten) = 0;
    ram_byte(ram::demo_running) = 1;
    play_scene_music();
    EXPECT_EQ(ram_word(ram::sound_queue_write), 0x490A);
}

TEST_F(StageFlow, TheSceneOfAStepComesFromStepScenes)
{
    place_fixed(0xE88D, {0, 1, 1, 2, 3, 9});
    game_bench_load_tables();
    // The table has one byte a step, so step 5 reads the sixth value, 9.
    ram_byte(ram::game_step) = 5;
    set_scene_of_step();
    EXPECT_EQ(ram_byte(ram::scene_number), 9);
}

TEST_F(StageFlow, ClearingEnemiesSetsTheScriptEventAndMovesOn)
{
    // Then the players' records: player 2, out of lives, waits to continue.
    ram_byte(ram::player_status_records + 8 + 7) = 2;
    clear_enemies_step();
    EXPECT_EQ(writes_to(0x184B), Bytes{1});
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::player_status_records + 8 + 7), 3);
}

TEST_F(StageFlow, TheDemoPassesTheSceneSetUpAtOnce)
{
    ram_byte(ram::demo_running) = 1;
    ram_byte(ram::step_phase) = 3;
    ram_byte(ram::player_status_records + 8 + 7) = 2;
    run_scene_setup();
    // Then the collisions and the players' records.
    EXPECT_EQ(ram_byte(ram::player_status_records + 8 + 7), 3);
    // One call is enough to leave phase 3 in the demo, with nothing left marked as busy.
    EXPECT_EQ(ram_byte(ram::step_phase), 4);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
}

}  // namespace
