// The stage steps that run a scene script or a cutscene after a fight: what
// each runs in every frame, which end finishes it, and its finishing work;
// and stage 8's scene set-up with its music and layers.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/stage_starts.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/game/stages/step_probes.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace cutscene_fixture;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

using step_probes::game_step;
constexpr uint16_t never_ending_script = 0x6000;
constexpr uint16_t own_script = 0x6100;

// Every script number's entry names a script that waits 256 frames; the
// step's own script number `script` names a script that first writes its
// number at board 0x18D0 (the mark that it ran), then goes on with
// `bytes`. Palette requests are served by the set handler. Place before the
// tables load.
constexpr uint16_t script_mark = 0x18D0;

void place_scripts(uint8_t script, const Bytes& bytes)
{
    for (uint8_t n = 0; n < 128; ++n) place_word(story_bank, static_cast<uint16_t>(0x7078 + 2 * n), never_ending_script);
    place_script_bytes(never_ending_script, {0x07, 0x00, 0xFF});
    if (script) {
        std::vector<uint8_t> marked = {0x18, static_cast<uint8_t>(script_mark >> 8), static_cast<uint8_t>(script_mark),
                                       script};
        marked.insert(marked.end(), bytes.begin(), bytes.end());
        place_word(story_bank, static_cast<uint16_t>(0x7078 + 2 * script), own_script);
        place_banked_bytes(story_bank, own_script, marked);
    }
    for (uint16_t kind = 0; kind < 8; ++kind) place_fixed(static_cast<uint16_t>(0xBADA + 2 * kind), {0xBA, 0xEC});
    step_probes::place_data();
}

// The scene scripts that end in the third frame: wait 2 frames, end.
const Bytes ends_in_3 = {0x07, 0x02, 0xFF};

struct StageSteps : testing::Test {
    void set_up(uint8_t script, const Bytes& bytes)
    {
        set_up_bank_12([&] { place_scripts(script, bytes); });
        step_probes::arm();
        ram_byte(ram::game_step) = game_step;
        set_ram_bytes(ram::step_phase, {7, 3, 5});
        ram_byte(ram::frame_counter_low) = 1;
        board_write(0x18FF, 0x5A);
    }
    void SetUp() override { set_up(0, {}); }
    void TearDown() override { game_hooks = game_routines; }
};

// A cutscene at list position `step` whose timer (the word at `timer`) ends
// it in the third frame.
void cutscene_ends_in_3(uint8_t step, uint16_t timer = 0x18E2)
{
    board_write(step_byte, step);
    board_write_word(timer, 3);
}

TEST_F(StageSteps, EachScriptOrCutsceneStepRunsItsRowAndFinishesInTheFrameItsScriptOrCutsceneEnds)
{
    enum Next { next_phase, next_game_step };
    struct Case {
        const char* name;
        uint16_t (*step)();
        uint8_t script;                       // its scene script (0: none), ending in frame 3 ...
        Bytes script_bytes;
        std::function<void()> cutscene;       // ... or its cutscene
        bool walkers, collisions;
        bool camera_busy, camera_finish;
        int records_busy, records_finish;
        uint8_t bank_busy, bank_finish;       // the last bank selected
        Next next;
        bool busy_after;                      // step_busy after the finishing frame
        Words sounds;                         // queued in the finishing frame
        bool clears_sprites, line_scroll_off, clears_bonus_state, palette_3, scene_over, clears_boss_beaten;
    };
    const Case cases[] = {
        // Script 16 ends in its first frame: only the cutscene's end
        // finishes the step.
        {"stage_1_closing_scene", stage_1_closing_scene, 16, {0xFF}, [] { cutscene_ends_in_3(4, 0x18E7); },
         true, true, true, true, 1, 1, 0x13, 0x13, next_game_step, false, {0x0000},
         true, false, false, false, false, false},
        {"stage_2_scene_script", stage_2_scene_script, 44, ends_in_3, nullptr,
         false, false, false, false, 1, 1, 0x1F, 0x1F, next_phase, true, {},
         false, false, false, false, false, false},
        {"stage_3_part_2_scene_script", stage_3_part_2_scene_script, 88, ends_in_3, nullptr,
         true, false, true, true, 1, 1, 0x13, 0x13, next_game_step, false, {0x0000},
         false, false, false, false, false, false},
        {"stage_4_scene_script", stage_4_scene_script, 12, ends_in_3, nullptr,
         true, true, true, false, 1, 0, 0x13, 0x1F, next_game_step, false, {0x0000},
         true, false, false, false, false, false},
        {"stage_5_scene_script", stage_5_scene_script, 36, ends_in_3, nullptr,
         false, false, true, true, 1, 1, 0x13, 0x13, next_phase, true, {},
         false, false, false, false, false, false},
        {"stage_6_cutscene", stage_6_cutscene, 0, {}, [] {
             cutscene_ends_in_3(2);
             board_write_word(0x18E4, 0x3C20);   // the flash's palette slot
         },
         false, false, true, false, 1, 1, 0x13, 0x12, next_phase, false, {},
         false, false, true, false, false, false},
        {"stage_6_closing_cutscene", stage_6_closing_cutscene, 0, {}, [] { cutscene_ends_in_3(3); },
         false, false, false, false, 0, 0, 0x12, 0x12, next_game_step, false, {0x0000},
         false, true, false, false, false, false},
        // Script 52 ends the cutscene while its lift goes on.
        {"stage_7_cutscene", stage_7_cutscene, 52, ends_in_3, [] {
             board_write(step_byte, 3);
             board_write_word(0x18E2, 50);
         },
         true, false, true, true, 1, 1, 0x13, 0x13, next_phase, false, {},
         false, false, true, false, false, false},
        // Its last entry keeps the child records in formation (live), and
        // the walk runs them in their type's bank, 0 here, until the
        // objects are cleared.
        {"stage_7_closing_cutscene", stage_7_closing_cutscene, 0, {}, [] { cutscene_ends_in_3(5); },
         true, false, false, false, 0, 0, 0x00, 0x12, next_game_step, false, {},
         false, false, false, true, false, false},
        // The cutscene's own end requests sound 0.
        {"stage_8_cutscene", stage_8_cutscene, 0, {}, [] { cutscene_ends_in_3(6); },
         false, false, false, false, 0, 0, 0x12, 0x12, next_phase, false, {0x0000},
         false, false, true, false, false, false},
        {"stage_8_carry_players", stage_8_carry_players, 100, ends_in_3, nullptr,
         true, false, true, true, 1, 1, 0x13, 0x13, next_phase, false, {},
         false, false, false, false, true, true},
        {"stage_8_ride", stage_8_ride, 96, ends_in_3, nullptr,
         true, false, true, true, 1, 1, 0x13, 0x13, next_phase, false, {},
         false, false, false, false, false, false},
        {"stage_8_closing_cutscene", stage_8_closing_cutscene, 0, {}, [] { cutscene_ends_in_3(7); },
         true, false, false, false, 0, 0, 0x12, 0x12, next_game_step, false, {},
         false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(c.script, c.script_bytes);
        if (c.cutscene) c.cutscene();
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(frame);
            bool finishing = frame == 3;
            ram_byte(ram::boss_beaten) = 1;
            take_queued_sounds();
            step_probes::before_frame();
            EXPECT_EQ(c.step(), 0);
            step_probes::Ran ran = step_probes::after_frame();
            EXPECT_EQ(ran.list_1, c.walkers);
            EXPECT_EQ(ran.children, c.walkers);
            EXPECT_FALSE(ran.enemies);
            EXPECT_EQ(ran.collisions, c.collisions);
            EXPECT_EQ(ran.camera, finishing ? c.camera_finish : c.camera_busy);
            EXPECT_EQ(ran.records, finishing ? c.records_finish : c.records_busy);
            EXPECT_EQ(ran.bank, finishing ? c.bank_finish : c.bank_busy);
            EXPECT_EQ(ram_byte(ram::boss_beaten), c.clears_boss_beaten ? 0 : 1);
            if (frame == 1) {
                EXPECT_EQ(board_read(script_mark), c.script) << "its own script ran";
            }
            if (!finishing) {
                EXPECT_EQ(ram_byte(ram::game_step), game_step);
                EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{7, 3, 5}));
                EXPECT_EQ(ram_byte(ram::step_busy), 1);
                EXPECT_EQ(board_read(0x18FF), 0x5A);
                EXPECT_EQ(ram_byte(ram::scene_over), 0);
                continue;
            }
            if (c.next == next_game_step) {
                EXPECT_EQ(ram_byte(ram::game_step), game_step + 1);
                EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{0, 0, 0}));
            } else {
                EXPECT_EQ(ram_byte(ram::game_step), game_step);
                EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{8, 3, 5}));
            }
            EXPECT_EQ(ram_byte(ram::step_busy), c.busy_after ? 1 : 0);
            EXPECT_EQ(queued_sounds(), c.sounds);
            EXPECT_EQ(writes_to(0x2000).empty(), !c.clears_sprites);
            EXPECT_EQ(writes_to(0x1C80), c.line_scroll_off ? Bytes{0} : Bytes{});
            if (c.clears_bonus_state) {
                for (uint16_t at = 0x18E0; at <= 0x18FF; ++at) EXPECT_EQ(board_read(at), 0) << std::hex << at;
            } else {
                EXPECT_EQ(board_read(0x18FF), 0x5A);
            }
            // Palette request kind 3 with 0: a slot with the word 0.
            EXPECT_EQ(ram_byte(ram::palette_request_kind), c.palette_3 ? 3 : 0);
            EXPECT_EQ(palette_slots(), (c.palette_3 ? std::vector<PaletteSlot>{{1, 0}} : std::vector<PaletteSlot>{}));
            EXPECT_EQ(ram_byte(ram::scene_over), c.scene_over ? 1 : 0);
        }
    }
}

// Stage 8's scene set-up: scene 3, whose set-up script (number 28, in bank
// 0x1F) ends in the third frame; its music list gives part n the word
// 0x0A00 + n.
struct Stage8SceneSetup : StageSteps {
    static inline int spawns = 0;
    static void count_spawn() { ++spawns; }
    // The fills of both drawers noted with bit 15 among the others.
    static uint16_t record_both(uint16_t argument)
    {
        fills.push_back(static_cast<uint16_t>(0x8000 | argument));
        return 0;
    }
    void SetUp() override
    {
        set_up_bank_12([] {
            place_scripts(28, ends_in_3);
            place_fixed(0xE7D3 + 4 * 3, {0x1F});   // scene 3's routines are in bank 0x1F
            place_fixed(0xE89D + 2 * 3, {0xF1, 0x00});
            place_fixed(0xF100, {0x0A, 0x00, 0x0A, 0x01, 0x0A, 0x02});
        });
        step_probes::arm();
        ram_byte(ram::game_step) = game_step;
        ram_byte(ram::scene_number) = 3;
        ram_byte(ram::step_phase) = 4;
        game_hooks.spawn_scene_objects = count_spawn;
        game_hooks.tilemap_fill_both_layers = record_both;
        spawns = 0;
    }
};

TEST_F(Stage8SceneSetup, TheSetUpsEndTakesTheNextMusicZeroesTheLayerOffsetsAndFillsBothLayers)
{
    const uint16_t offsets[] = {ram::layer_a_column_offset, ram::layer_b_column_offset, ram::layer_a_row_offset,
                                ram::layer_b_row_offset};
    for (uint16_t n = 0; n < 4; ++n) set_ram_word(offsets[n], static_cast<uint16_t>(5 + n));
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        bool finishing = frame == 3;
        step_probes::before_frame();
        EXPECT_EQ(stage_8_scene_setup(), 0);
        step_probes::Ran ran = step_probes::after_frame();
        EXPECT_EQ(spawns, frame);
        EXPECT_TRUE(ran.camera);
        EXPECT_TRUE(ran.collisions) << "the set-up's";
        EXPECT_EQ(ran.records, 2) << "the set-up's and the step's own";
        EXPECT_EQ(ran.bank, 0x13);
        EXPECT_EQ(ram_byte(ram::step_phase), finishing ? 5 : 4);
        EXPECT_EQ(ram_byte(ram::scene_music_part), finishing ? 1 : 0);
        EXPECT_EQ(queued_sounds(), finishing ? Words{0x0A01} : Words{});
        EXPECT_EQ(fills, finishing ? (Words{0x0040, 0x8140}) : Words{});
        for (uint16_t n = 0; n < 4; ++n)
            EXPECT_EQ(ram_word(offsets[n]), finishing ? 0 : 5 + n) << std::hex << offsets[n];
    }
}

}  // namespace
