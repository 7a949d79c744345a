// The ending: the skip press after 192 frames, the family's entrances by
// their waits, the staff roll's 161 frames an entry, the background's creep,
// the zoom cycle of child slot 2 and the closing step's fade and end.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/ending.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t ending_child_0 = 0x4D40;
constexpr uint16_t child_2 = 0x4E00;
constexpr uint16_t family_actor = 0x4E60;
constexpr uint16_t ending_step_byte = 0x18E0;

uint16_t no_fill(uint16_t) { return 0; }

struct Ending : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        Bytes handlers;
        for (int kind = 0; kind < 8; ++kind) handlers.insert(handlers.end(), {0xBA, 0xEC});
        place_fixed_bytes(0xBADA, handlers);
        Bytes modes;
        for (int n = 0; n < 64; ++n) modes.insert(modes.end(), {0xF0, 0x00});
        place_fixed_bytes(0xEF55, modes);
        place_fixed(0xE449, {0x48, 0x42, 0x48, 0x46, 0x48, 0x4A, 0x48, 0x4E});
        // Family waits 3 and 5, then no more.
        place_banked(0x11, 0x76F8, {0x00, 0x03, 0x00, 0x05, 0xFF, 0xFF});
        // Records 0-5: child slots 0, 1, 3 (the family), 3, 4 and 2.
        const uint8_t objects[6] = {0x40, 0xA0, 0x60, 0x60, 0xC0, 0x00};
        const uint8_t object_high[6] = {0x4D, 0x4D, 0x4E, 0x4E, 0x4E, 0x4E};
        for (int n = 0; n < 6; ++n)
            place_banked(0x11, static_cast<uint16_t>(0x7706 + 8 * n),
                         {object_high[n], objects[n], static_cast<uint8_t>(0x30 + n), static_cast<uint8_t>(n), 0x00,
                          0x80, 0x00, 0x40});
        // Four staff entries, each title and names text a short line.
        for (int n = 0; n < 4; ++n) {
            uint16_t title = static_cast<uint16_t>(0x7A00 + 8 * n);
            uint16_t names = static_cast<uint16_t>(0x7B00 + 8 * n);
            place_banked(0x11, static_cast<uint16_t>(0x7736 + 2 * n),
                         {static_cast<uint8_t>(title >> 8), static_cast<uint8_t>(title)});
            place_banked(0x11, static_cast<uint16_t>(0x78B2 + 2 * n),
                         {static_cast<uint8_t>(names >> 8), static_cast<uint8_t>(names)});
            place_banked(0x11, title, {0x20, static_cast<uint8_t>(0x80 + 4 * n), 'A', '#'});
            place_banked(0x11, names, {0x21, static_cast<uint8_t>(0x80 + 4 * n), 'B', '#'});
        }
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::playing) = 1;
        game_hooks.tilemap_fill_layer = no_fill;
        select_rom_bank(0x11);
    }
    void TearDown() override { game_hooks = game_routines; }
    static void ending_frame() { step_ending(); }
    static uint8_t ending_step() { return board_read(ending_step_byte); }
};

TEST_F(Ending, APressEndsTheEndingOnlyAfter192Frames)
{
    int frames = 0;
    while (ram_byte(ram::step_phase) == 0 && frames < 400) {
        ram_byte(0x4842) = 0x10;   // attack, every frame
        ram_byte(ram::layer_clears_pending) = 0;
        step_frames(1, ending_frame);
        ++frames;
    }
    // The skip test counts 193 frames (0-192) before it looks at a press.
    EXPECT_EQ(frames, 194);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(ram_byte(ending_child_0), 0) << "all objects cleared";
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1) << "the layers' clear asked for";
}

TEST_F(Ending, TheFamilyEntersOnlyWhenChild0sAnimationHasEndedAndStopsAt0xFFFF)
{
    board_write(ending_step_byte, 2);
    board_write(0x18E4, 200);   // no staff roll change in this test
    std::vector<int> entrances;
    for (int frame = 1; frame <= 40; ++frame) {
        // Child slot 0's animation ends only on frames 6, 12, 18, ...
        ram_byte(ending_child_0 + 0x06) = frame % 6 == 0 ? 1 : 0;
        ram_byte(family_actor) = 0;
        step_frames(1, [] { ending_family_walk(); });
        if (ram_byte(family_actor) == 0x80) entrances.push_back(frame);
    }
    // Wait 3: counted in frames 1-3, the entrance on the next ended animation
    // (frame 6); wait 5: frames 7-11, entrance at 12; then no more.
    EXPECT_EQ(entrances, (std::vector<int>{6, 12}));
    EXPECT_EQ(board_read(0x18E9), 2);
    EXPECT_EQ(ram_byte(family_actor + 0x04), 0x32) << "record 2 each time";
}

TEST_F(Ending, TheBackgroundCreeps27LinesOneEvery104FramesThenStep3)
{
    board_write(ending_step_byte, 2);
    board_write(0x18E9, 2);   // the entrances are over
    int frames = 0;
    while (ending_step() == 2 && frames < 4000) {
        board_write(0x18E4, 100);   // the staff roll held still
        step_frames(1, [] { run_ending(); });
        ++frames;
    }
    // The first line after 105 frames (0-104 counted), then one every 104;
    // the 28th turn finds line 27 and ends the step.
    EXPECT_EQ(frames, 105 + 27 * 104);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 27);
    EXPECT_EQ(ending_step(), 3);
    EXPECT_EQ(ram_byte(0x4EC0 + 0x04), 0x34) << "record 4 placed";
}

TEST_F(Ending, TheStaffRollShowsANewEntryEvery161FramesStartingWithEntry1)
{
    std::vector<int> shown;
    for (int frame = 0; frame < 3 * 161; ++frame) {
        uint8_t before = board_read(0x18E6);
        draw_staff_roll();
        if (board_read(0x18E6) != before) shown.push_back(frame);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 161, 322}));
    EXPECT_EQ(board_read(0x18E6), 3);
}

TEST_F(Ending, TheZoomCycleRunsFrom96To48EveryThirdFrameUntilAnimation7)
{
    ram_byte(child_2) = 0x80;
    ram_byte(child_2 + 0x05) = 6;
    ram_byte(child_2 + 0x0A) = 96;
    ram_byte(child_2 + 0x0B) = 96;
    int frames = 0;
    uint8_t done = 0;
    while (!done && frames < 1000) {
        done = ending_zoom_cycle_step();
        ++frames;
        if (frames == 3) {
            EXPECT_EQ(ram_byte(child_2 + 0x0A), 95);
        }
        if (frames == 144) {
            EXPECT_EQ(ram_byte(child_2 + 0x05), 7);
            EXPECT_EQ(ram_byte(child_2 + 0x0A), 96);
            EXPECT_EQ(ram_byte(child_2 + 0x0B), 96);
        }
    }
    EXPECT_EQ(frames, 288);
    EXPECT_EQ(ram_byte(child_2), 0) << "freed";
    EXPECT_EQ(ram_byte(child_2 + 0x0A), 49);
}

TEST_F(Ending, TheClosingStepFadesAt256FramesAndEndsAt384)
{
    board_write(ending_step_byte, 6);
    board_write_word(0x18E2, 384);
    int frames = 0;
    int fade_frame = 0;
    ram_byte(ram::step_busy) = 1;
    while (ram_byte(ram::step_busy) && frames < 500) {
        size_t before = palette_requests().size();
        step_frames(1, [] { run_ending(); });
        ++frames;
        if (palette_requests().size() != before) {
            EXPECT_EQ(fade_frame, 0) << "one request only";
            fade_frame = frames;
            EXPECT_EQ(palette_requests().back(), 0x0048);
        }
    }
    EXPECT_EQ(fade_frame, 256);
    EXPECT_EQ(frames, 384);
}

}  // namespace
