// The stages' scene starts: each one's scrolls, palette requests, music,
// layer map and layer fills in their order, the priorities in force while
// the layers are drawn and after, stage 3 part 2's floor map and rise
// spawning, and stage 6's wave line scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/scene_steps.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t scene = 2;
constexpr uint16_t scene_music = 0x0A01;

// A layer fill as the stand-ins saw it: which drawer, its argument, and the
// priority registers' last written values at that moment.
struct Fill {
    bool both;
    uint16_t argument;
    uint8_t priority_a, priority_b;
    bool operator==(const Fill&) const = default;
};
std::vector<Fill> scene_start_fills;

uint8_t last_write_to(uint16_t address)
{
    for (size_t i = recorded_writes.size(); i-- > 0;)
        if (recorded_writes[i].address == address) return recorded_writes[i].byte;
    return 0;
}

uint16_t record_scene_start_fill(uint16_t argument)
{
    scene_start_fills.push_back({false, argument, last_write_to(0x1FB9), last_write_to(0x1FBA)});
    return 0;
}

uint16_t record_both(uint16_t argument)
{
    scene_start_fills.push_back({true, argument, last_write_to(0x1FB9), last_write_to(0x1FBA)});
    return 0;
}

int scene_spawn_calls = 0;
void count_scene_spawn() { ++scene_spawn_calls; }

// A palette request: its kind (the set handler serves kind 1, the backdrop
// handler kind 2: slot kinds 1 and 3) and its argument.
struct PaletteRequest {
    uint8_t kind;
    uint16_t value;
    bool operator==(const PaletteRequest&) const = default;
};

std::vector<PaletteRequest> palette_kinds_and_words()
{
    std::vector<PaletteRequest> made;
    for (uint16_t slot = 0x3C00; slot < 0x3E00 && board_read(slot) != 0; slot += 8)
        made.push_back({static_cast<uint8_t>(board_read(slot) == 3 ? 2 : board_read(slot)),
                        board_read_word(static_cast<uint16_t>(slot + 1))});
    return made;
}

struct SceneStarts : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        // Palette request handlers: kind 1 the set handler, kind 2 the
        // backdrop handler.
        place_fixed(0xBADA, {0x00, 0x00, 0xBA, 0xEC, 0xBB, 0x71});
        // Every layer mode's tile banks from 0xF000.
        Bytes modes;
        for (int n = 0; n < 64; ++n) modes.insert(modes.end(), {0xF0, 0x00});
        place_fixed_bytes(0xEF55, modes);
        // The scene's music list at 0xF100, part 0 its one word.
        place_fixed(static_cast<uint16_t>(0xE89D + 2 * scene), {0xF1, 0x00});
        place_fixed(0xF100, {static_cast<uint8_t>(scene_music >> 8), static_cast<uint8_t>(scene_music)});
        // The scene's spawn list place.
        place_fixed(static_cast<uint16_t>(0xEFBC + 2 * scene), {0x71, 0x00});
        place_standard_object_lists();
        // wave_cosines: t[i] = 4i.
        Bytes cosines;
        for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(4 * i));
        place_banked_bytes(0x12, 0x79A4, cosines);
        game_bench_load_tables();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::scene_number) = scene;
        ram_byte(ram::playing) = 0x05;
        ram_byte(ram::step_phase) = 2;
        fill_floor_map(0x11);
        game_hooks.tilemap_fill_layer = record_scene_start_fill;
        game_hooks.tilemap_fill_both_layers = record_both;
        game_hooks.spawn_scene_objects = count_scene_spawn;
        scene_start_fills.clear();
        scene_spawn_calls = 0;
        clear_recorded_writes();
    }
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(SceneStarts, EachSceneStartSetsItsRowAndDrawsItsLayersUnderPriorities63And54)
{
    struct Case {
        const char* name;
        uint16_t (*start)();
        uint16_t scroll_x, scroll_y;
        std::vector<PaletteRequest> palettes;
        uint16_t scene_map;
        std::vector<Fill> fills;
        uint8_t scene_players;
    };
    auto fill = [](uint16_t argument) { return Fill{false, argument, 63, 54}; };
    auto both = [](uint16_t argument) { return Fill{true, argument, 63, 54}; };
    const Case cases[] = {
        {"stage 1", start_stage_1_scene, 0, 16, {{1, 0x0F81}}, 0x8200, {fill(0x002C), both(0x012C)}, 0x05},
        {"stage 2", start_stage_2_scene, 0, 0, {{1, 0x0F83}}, 0x8400, {fill(0x002C), both(0x012C)}, 0x05},
        {"stage 3", start_stage_3_scene, 0, 0, {{1, 0x0F85}, {2, 0}}, 0x8600, {fill(0x002C), both(0x012C)}, 0x05},
        {"stage 3 part 2", start_stage_3_part_2_scene, 16, 0,
         {{1, 0x0880}, {1, 0x0F86}, {2, 21}, {2, 59}, {2, 7}, {2, 8}, {2, 9}, {2, 10}}, 0x8700,
         {fill(0x0026), both(0x0126)}, 0x05},
        {"stage 4", start_stage_4_scene, 0, 0, {{1, 0x0E87}, {2, 60}}, 0x8800, {fill(0x002C), both(0x012C)}, 0x05},
        {"stage 5", start_stage_5_scene, 0, 0, {{1, 0x0F88}, {2, 15}}, 0x8900, {both(0x002C), fill(0x012C)}, 0x05},
        {"stage 7", start_stage_7_scene, 0, 0, {{1, 0x0F8D}, {2, 41}}, 0x8C00, {fill(0x002C), both(0x012C)}, 0x05},
        {"stage 8", start_stage_8_scene, 0, 0, {{1, 0x0880}, {1, 0x0F8E}, {1, 0x0892}, {2, 61}, {2, 62}}, 0x8D01,
         {fill(0x002C), both(0x012C)}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(c.start(), 0);
        for (uint16_t word : {ram::layer_a_scroll_x, ram::layer_b_scroll_x, ram::camera_x})
            EXPECT_EQ(ram_word(word), c.scroll_x) << std::hex << word;
        for (uint16_t word : {ram::layer_a_scroll_y, ram::layer_b_scroll_y, ram::camera_y})
            EXPECT_EQ(ram_word(word), c.scroll_y) << std::hex << word;
        EXPECT_EQ(palette_kinds_and_words(), c.palettes);
        EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{scene_music});
        EXPECT_EQ(ram_word(ram::scene_map), c.scene_map);
        EXPECT_EQ(scene_start_fills, c.fills);
        EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
        EXPECT_EQ(writes_to(0x1FBA), (Bytes{54, 44}));
        EXPECT_EQ(scene_spawn_calls, 1) << "the object lists ran once";
        EXPECT_EQ(ram_byte(ram::scene_players), c.scene_players);
        EXPECT_EQ(ram_byte(ram::step_phase), 3);
        // Only stage 3 part 2 fills the floor map and starts the rise.
        bool part_2 = c.start == start_stage_3_part_2_scene;
        EXPECT_EQ(ram_byte(ram::rise_spawning), part_2 ? 1 : 0);
        EXPECT_EQ(ram_byte(0x4000), part_2 ? 0xFF : 0x11);
        EXPECT_EQ(ram_byte(0x47FF), part_2 ? 0xFF : 0x11);
        EXPECT_TRUE(writes_to(0x1C80).empty()) << "the line scroll is left alone";
    }
}

TEST_F(SceneStarts, Stage3Part2SetsAll2048FloorCellsTo0xFFBeforeTheLayersAreDrawn)
{
    start_stage_3_part_2_scene();
    size_t cells = 0;
    for (uint16_t at = 0x4000; at <= 0x47FF; ++at) cells += ram_byte(at) == 0xFF;
    EXPECT_EQ(cells, 2048u);
    EXPECT_EQ(ram_byte(0x4800), 0) << "nothing past the map";
    // One write of 0xFF, then 2047 copies, every one of them 0xFF, in
    // address order, all before the first layer priority.
    std::vector<BusWrite> floor = writes_between(0x4000, 0x47FF);
    ASSERT_EQ(floor.size(), 2048u);
    for (size_t i = 0; i < floor.size(); ++i) {
        EXPECT_EQ(floor[i].address, 0x4000 + i);
        EXPECT_EQ(floor[i].byte, 0xFF);
    }
    size_t last_floor = 0, first_priority = recorded_writes.size();
    for (size_t i = 0; i < recorded_writes.size(); ++i) {
        if (recorded_writes[i].address <= 0x47FF && recorded_writes[i].address >= 0x4000) last_floor = i;
        if (recorded_writes[i].address == 0x1FB9 && first_priority == recorded_writes.size()) first_priority = i;
    }
    EXPECT_LT(last_floor, first_priority);
}

TEST_F(SceneStarts, Stage6TurnsTheLineScrollOnAndBuildsAStandingWaveOfAmplitude64)
{
    EXPECT_EQ(start_stage_6_scene(), 0);
    EXPECT_EQ(writes_to(0x1C80), Bytes{3});
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x12);
    EXPECT_EQ(palette_kinds_and_words(), (std::vector<PaletteRequest>{{1, 0x0F8B}}));
    EXPECT_EQ(scene_start_fills, (std::vector<Fill>{{false, 0x0040, 63, 54}, {true, 0x012C, 63, 54}}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
    EXPECT_EQ(ram_byte(ram::step_phase), 3);
    // Every line written once, after the line scroll was switched on.
    EXPECT_EQ(writes_between(0x1A00, 0x1BFF).size(), 512u);
    // With t[i] = 4i and amplitude 64 a line's value is i or 63 - i: line
    // k's angle is -2k; line 0 (angle 0) gets 406 + 63, line 1 (angle
    // 254) 406 - 62, line 32 (angle 192) 406, line 64 (angle 128) 406 - 63,
    // line 255 (angle 2) 406 + 61.
    struct Line {
        uint16_t line;
        uint8_t low, high;
    };
    for (Line l : {Line{0, 213, 1}, Line{1, 88, 1}, Line{32, 150, 1}, Line{64, 87, 1}, Line{96, 150, 1},
                   Line{128, 213, 1}, Line{255, 211, 1}}) {
        SCOPED_TRACE(l.line);
        uint16_t at = static_cast<uint16_t>(0x1A00 + 2 * l.line);
        EXPECT_EQ(board_read(at), l.low);
        EXPECT_EQ(board_read(static_cast<uint16_t>(at + 1)), l.high);
    }
    EXPECT_EQ(board_read(0x18EB), 0) << "the phase stays";
}

}  // namespace
