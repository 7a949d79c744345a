// The step lists of the stage 5, stage 6 and bonus stage 2 cutscenes and of
// stage 6's closing scene on a hand-made bank 0x12: the frames each step
// lasts from the list's first step to its end, and what the screen set-ups,
// the line-up, the flash, the fade, the waves and the bonus 2 scroll leave.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_steps.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace cutscene_fixture;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

constexpr uint16_t saved_slot_1 = 0x18E4;
constexpr uint16_t saved_slot_2 = 0x18E6;
constexpr uint16_t wave_amplitude = 0x18ED;
constexpr uint16_t wave_hold = 0x18F3;

// The data these lists read besides the shared bank: placement 8 (stage 5's
// actor) into list 1 record 0, placements 9-12 (the line-up's players 1-4)
// into list 1 records 1-4, placement 19 (bonus 2's actor) into the first
// child record; blanking record 0 (one cell: code 0x55, attribute 0x66, at
// 0x2800 + 0x10 n for player n) and record 1 (a row of two cells: code
// 0x10, attribute 0x07, at 0x2900 + 0x10 n); palette request kind 2 served
// by the backdrop handler (a slot of kind 3), every other kind by the set
// handler (a slot of kind 1), both keeping the request's word.
void place_list_data()
{
    place_placement(8, list_1(0), 0x48, 0x01, 150, 0xFFFF);
    for (uint8_t n = 0; n < 4; ++n)
        place_placement(static_cast<uint8_t>(9 + n), list_1(static_cast<uint16_t>(1 + n)),
                        static_cast<uint8_t>(0x50 + n), 0x02, static_cast<uint16_t>(60 + 40 * n), 0);
    place_placement(19, child(0), 0x19, 0x03, 160, 0);
    place_banked(0x12, 0x797A, {0x7A, 0x00, 0x7A, 0x10});
    place_banked(0x12, 0x7A00, {1, 1, 0x55, 0x66, 0x28, 0x00, 0x28, 0x10, 0x28, 0x20, 0x28, 0x30});
    place_banked(0x12, 0x7A10, {2, 1, 0x10, 0x07, 0x29, 0x00, 0x29, 0x10, 0x29, 0x20, 0x29, 0x30});
    for (uint16_t kind = 0; kind < 8; ++kind)
        place_fixed(static_cast<uint16_t>(0xBADA + 2 * kind), kind == 2 ? std::initializer_list<uint8_t>{0xBB, 0x71}
                                                             : std::initializer_list<uint8_t>{0xBA, 0xEC});
}

struct CutsceneLists : testing::Test {
    void SetUp() override
    {
        set_up_bank_12(place_list_data);
        ram_byte(ram::scene_players) = 0x05;   // players 1 and 3
        ram_byte(ram::scene_number) = 9;
        ram_byte(ram::step_busy) = 1;
        ram_byte(ram::frame_counter_low) = 1;
    }
    void TearDown() override { game_hooks = game_routines; }
};

void expect_scroll(uint16_t x, uint16_t y)
{
    for (uint16_t word : {ram::layer_a_scroll_x, ram::layer_b_scroll_x, ram::camera_x})
        EXPECT_EQ(ram_word(word), x) << std::hex << word;
    for (uint16_t word : {ram::layer_a_scroll_y, ram::layer_b_scroll_y, ram::camera_y})
        EXPECT_EQ(ram_word(word), y) << std::hex << word;
}

TEST_F(CutsceneLists, EachStepLastsTheFramesItsTimersGiveUntilTheListEnds)
{
    struct Case {
        const char* name;
        void (*dispatcher)();
        std::vector<std::pair<int, int>> steps;   // (step, frames), in order
    };
    const Case cases[] = {
        // The blank; the set-up; the sub-list's placing frame and its 176
        // frames of child actors (320 only in scene 6); the line-up; 64
        // frames before the fade; 224 frames of wave.
        {"stage 5", run_stage_5_cutscene_steps, {{0, 1}, {1, 1}, {2, 1 + 176}, {3, 1}, {4, 64}, {5, 224}}},
        // The count byte of 128, then 512 frames after the flash.
        {"stage 6", run_stage_6_cutscene_steps, {{0, 1}, {1, 128}, {2, 512}}},
        // The blank, the line-up, the timer of 192 and its wave.
        {"stage 6 closing", run_stage_6_closing_cutscene_steps, {{0, 1}, {1, 1}, {2, 1}, {3, 192}}},
        // 128 frames before the scroll; layer B from 0 to 32 at a quarter
        // pixel a frame; 96 frames after it.
        {"bonus 2", run_bonus_2_cutscene_steps, {{0, 1}, {1, 1}, {2, 128}, {3, 128}, {4, 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<std::pair<int, int>> spent;
        for (int frame = 0; frame < 2000 && ram_byte(ram::step_busy); ++frame) {
            ram_byte(ram::layer_clears_pending) = 0;   // the main loop has made the clears
            int step = board_read(step_byte);
            if (spent.empty() || spent.back().first != step) spent.push_back({step, 0});
            ++spent.back().second;
            c.dispatcher();
        }
        EXPECT_EQ(spent, c.steps);
    }
}

TEST_F(CutsceneLists, Stage5SetsUpItsScreenTheLineUpFadesAndTheWaveEndsIt)
{
    // Entry 20 waits while layer clears are pending.
    board_write(step_byte, 1);
    ram_byte(ram::layer_clears_pending) = 1;
    run_stage_5_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 1);
    EXPECT_TRUE(queued_sounds().empty());
    EXPECT_TRUE(fills.empty());
    ram_byte(ram::layer_clears_pending) = 0;
    run_stage_5_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 2);
    EXPECT_EQ(queued_sounds(), (Words{0x7E00, 0x9A00}));
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{3, 16}, {3, 17}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 2);
    EXPECT_EQ(board_read_word(saved_slot_1), 0x3C00);
    EXPECT_EQ(board_read_word(saved_slot_2), 0x3C08);
    EXPECT_EQ(ram_word(ram::scene_map), 0x8901);
    EXPECT_EQ(fills, (Words{0x0026, 0x0126}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
    EXPECT_EQ(writes_to(0x1FBA), (Bytes{54, 44}));
    EXPECT_EQ(field_byte(list_1(0), object::kind), 0x48) << "the actor of placement 8";

    // Entry 22: the saved slots freed and taken again by requests 18 and
    // 19; the line-up places the present players and blanks the others'
    // panels.
    clear_recorded_writes();
    fills.clear();
    set_ram_word(ram::layer_a_scroll_y, 77);
    board_write(step_byte, 3);
    run_stage_5_cutscene_steps();
    EXPECT_EQ(writes_to(0x3C00), (Bytes{0, 3}));
    EXPECT_EQ(writes_to(0x3C08), (Bytes{0, 3}));
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{3, 18}, {3, 19}}));
    EXPECT_EQ(board_read_word(saved_slot_1), 0x3C00);
    EXPECT_EQ(board_read_word(saved_slot_2), 0x3C08);
    EXPECT_EQ(ram_word(ram::scene_map), 0x8903);
    expect_scroll(0xFFF0, 0);
    EXPECT_EQ(fills, (Words{0x0040, 0x0126}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
    for (uint16_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        bool present = n == 0 || n == 2;
        uint16_t actor = list_1(static_cast<uint16_t>(1 + n));
        EXPECT_EQ(field_byte(actor, object::flags), present ? 0x80 : 0);
        EXPECT_EQ(field_byte(actor, object::facing), present ? 32 : 0);
        uint16_t panel = static_cast<uint16_t>(0x2800 + 0x10 * n);
        EXPECT_EQ(writes_to(panel), present ? Bytes{} : Bytes{0x55});
        EXPECT_EQ(writes_to(static_cast<uint16_t>(panel - 0x2000)), present ? Bytes{} : Bytes{0x66});
    }
    EXPECT_EQ(board_read_word(timer), 64);
    EXPECT_EQ(board_read(step_byte), 4);

    // Entry 23 in its timer's last frame: both slots freed, the fade.
    clear_recorded_writes();
    board_write_word(timer, 1);
    run_stage_5_cutscene_steps();
    EXPECT_EQ(writes_to(0x3C00), (Bytes{0, 1}));
    EXPECT_EQ(writes_to(0x3C08), Bytes{0});
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x1EE0}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 4);
    EXPECT_EQ(board_read_word(timer), 224);
    EXPECT_EQ(board_read(step_byte), 5);

    // Entry 24: the wave (its first stage turns the line scroll on) until
    // the timer's last frame, which runs no wave and clears the objects and
    // the sprites.
    clear_recorded_writes();
    board_write_word(timer, 2);
    run_stage_5_cutscene_steps();
    EXPECT_EQ(writes_to(0x1C80), Bytes{3});
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0x80);
    Bytes wave = {board_read(0x18EC), board_read(wave_amplitude)};
    clear_recorded_writes();
    run_stage_5_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ((Bytes{board_read(0x18EC), board_read(wave_amplitude)}), wave) << "no wave in the last frame";
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0);
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
}

TEST_F(CutsceneLists, Stage6FlashesOnItsHighBytesLastCountAndEndsWithAllItsBytesCleared)
{
    // Entry 26 counts the byte at 0x18E2 alone; the low byte stays.
    board_write(step_byte, 1);
    board_write(timer, 2);
    board_write(timer + 1, 0x01);
    run_stage_6_cutscene_steps();
    EXPECT_EQ(board_read(timer), 1);
    EXPECT_EQ(board_read(timer + 1), 0x01);
    EXPECT_EQ(board_read(step_byte), 1);
    EXPECT_TRUE(queued_sounds().empty());
    run_stage_6_cutscene_steps();
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x0EFF}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 5);
    EXPECT_EQ(board_read_word(saved_slot_1), 0x3C00);
    EXPECT_EQ(queued_sounds(), Words{0xAB00});
    EXPECT_EQ(board_read_word(timer), 512);
    EXPECT_EQ(board_read(step_byte), 2);

    // Entry 27: in the timer's last frame the flash's slot is freed and all
    // 32 bytes are cleared.
    board_write(0x18FF, 0x5A);
    board_write_word(timer, 2);
    run_stage_6_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    EXPECT_EQ(board_read(0x18FF), 0x5A);
    EXPECT_EQ(board_read(0x3C00), 1);
    run_stage_6_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(board_read(0x3C00), 0);
    for (uint16_t at = 0x18E0; at <= 0x18FF; ++at) EXPECT_EQ(board_read(at), 0) << std::hex << at;
}

TEST_F(CutsceneLists, Stage6sClosingSceneBlanksOnStage5sMapAndWavesToItsLastFrame)
{
    // Entry 28: the map and its tile banks, then the blank.
    place_object(list_1_slot(0), {{object::flags, 0x80}});
    set_ram_word(ram::layer_a_scroll_y, 77);
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(ram_word(ram::scene_map), 0x8901);
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x0880}, {1, 0x0E89}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 1);
    EXPECT_EQ(main_commands(), Words{0x0000});
    expect_scroll(0xFFF0, 0);
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0);
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
    EXPECT_EQ(board_read(step_byte), 1);

    // Entry 29 waits for the layer clears, then sets up the line-up (the
    // blank's slots stay: nothing frees them here).
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 1);
    EXPECT_TRUE(fills.empty());
    ram_byte(ram::layer_clears_pending) = 0;
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 2);
    EXPECT_EQ(fills, (Words{0x0040, 0x0126}));
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x0880}, {1, 0x0E89}, {3, 18}, {3, 19}}));
    EXPECT_EQ(board_read_word(saved_slot_1), 0x3C10);
    EXPECT_EQ(board_read_word(saved_slot_2), 0x3C18);
    EXPECT_EQ(field_byte(list_1(3), object::facing), 32) << "player 3 stands";

    // Entry 31: the wave starts at amplitude 192 and holds, in every frame
    // up to the timer's last one, which ends the scene.
    board_write(step_byte, 3);
    board_write_word(timer, 2);
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(board_read(wave_amplitude), 192);
    EXPECT_EQ(board_read(wave_hold), 64);
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    run_stage_6_closing_cutscene_steps();
    EXPECT_EQ(board_read(wave_hold), 63);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
}

TEST_F(CutsceneLists, Bonus2ScrollsBothLayersUntilLayerBReaches32)
{
    // Entry 32: its own scroll words, one palette request, the clears.
    place_object(list_1_slot(0), {{object::flags, 0x80}});
    set_ram_word(ram::layer_b_scroll_y, 99);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x0E8C}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 1);
    EXPECT_EQ(main_commands(), Words{0x0000});
    EXPECT_EQ(ram_word(ram::layer_b_scroll_y), 0);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 16);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 288);
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0);
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
    EXPECT_EQ(board_read(step_byte), 1);

    // Entry 33 waits for the layer clears; then its actor, map and layers,
    // and the panels of the absent players 2 and 4 blanked with record 1.
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 1);
    ram_byte(ram::layer_clears_pending) = 0;
    clear_recorded_writes();
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(queued_sounds(), Words{0xA000});
    EXPECT_EQ(field_byte(child(0), object::kind), 0x19) << "the actor of placement 19";
    EXPECT_EQ(ram_word(ram::scene_map), 0x8B02);
    EXPECT_EQ(fills, (Words{0x0026, 0x0126}));
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
    for (uint16_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        bool present = n == 0 || n == 2;
        uint16_t panel = static_cast<uint16_t>(0x2900 + 0x10 * n);
        for (uint16_t cell : {panel, static_cast<uint16_t>(panel + 1)}) {
            EXPECT_EQ(writes_to(cell), present ? Bytes{} : Bytes{0x10});
            EXPECT_EQ(writes_to(static_cast<uint16_t>(cell - 0x2000)), present ? Bytes{} : Bytes{0x07});
        }
    }
    EXPECT_EQ(board_read_word(timer), 128);
    EXPECT_EQ(board_read(step_byte), 2);

    // Entry 34 in its timer's last frame: layer A's rows streamed at once
    // from row offset 0.
    set_ram_word(ram::layer_a_row_offset, 0x1234);
    board_write_word(timer, 2);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::stream_rows), 0);
    EXPECT_EQ(board_read(step_byte), 2);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::stream_rows), 1);
    EXPECT_EQ(ram_byte(ram::stream_layer_a), 1);
    EXPECT_EQ(ram_byte(ram::tile_stream_burst), 1);
    EXPECT_EQ(ram_word(ram::layer_a_row_offset), 0);
    EXPECT_EQ(board_read(step_byte), 3);

    // Entry 35: layer A up by half a pixel, layer B down by a quarter, the
    // actor rising; layer B at 32 stops it.
    set_ram_position(ram::layer_a_scroll_y, 288 * 256);
    set_ram_position(ram::layer_b_scroll_y, 31 * 256 + 0x80);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_position(ram::layer_a_scroll_y), 288 * 256 - 0x80);
    EXPECT_EQ(ram_position(ram::layer_b_scroll_y), 31 * 256 + 0xC0);
    EXPECT_EQ(field_word(child(0), object::y_speed), 0xFF80);
    EXPECT_EQ(board_read(step_byte), 3);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_position(ram::layer_a_scroll_y), 288 * 256 - 0x100);
    EXPECT_EQ(ram_position(ram::layer_b_scroll_y), 32 * 256);
    EXPECT_EQ(field_word(child(0), object::y_speed), 0);
    EXPECT_EQ(board_read_word(timer), 96);
    EXPECT_EQ(board_read(step_byte), 4);

    // Entry 36 ends the cutscene in its timer's last frame.
    board_write_word(timer, 2);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    run_bonus_2_cutscene_steps();
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
}

}  // namespace
