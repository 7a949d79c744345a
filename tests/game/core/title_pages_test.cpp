// The title sequence: the zoom's countdown on even frames, the programs'
// lengths, the profile texts typed a character a frame, the profile
// figures' walks and program 4's pose pick.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/title_pages.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using namespace attract_data;

// Runs the title sequence a frame at a time on a prepared bench and reads back object records,
// tile cells and board writes. The program number in game_step and the step in step_phase choose
// what a frame does, and title_timer counts down within a step. Some tests set these bytes and run
// the step routine; others call the profile routines directly. The two object records lie 96 bytes
// apart, and the pair routines are handed the first and reach the second by that distance.
constexpr uint16_t figure = 0x4F80;
constexpr uint16_t second = 0x4FE0;

struct TitlePages : testing::Test {
    // Tests also call this by hand between cases, so that no case sees the records and counters
    // the last one left.
    void SetUp() override
    {
        attract_bench_reset();
        game_hooks.tilemap_fill_layer = fill_nothing;
        ram_byte(ram::mode_phase) = 2;
    }
    void TearDown() override { game_hooks = game_routines; }
    // The counter goes up before the step runs, so a counter set to 0 is read as 1 by the first
    // step.
    static void frame()
    {
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
        run_title_page_step();
    }
};

// The timer starts at 160 and falls on even counts alone. From counter 0 the set-up takes count 1,
// the zoom starts at 2 and its 319th frame is the 160th even one. From counter 1 the zoom starts
// at 3, an odd count, and needs one frame more.
TEST_F(TitlePages, TheZoomCountsOnEvenFramesOnly)
{
    struct Case {
        uint16_t counter_before;
        int zoom_frames;
    };
    // The set-up frame counts frame 1 or 2; the zoom starts on an even or
    // an odd frame.
    for (Case c : {Case{0, 319}, Case{1, 320}}) {
        SCOPED_TRACE(c.zoom_frames);
        SetUp();
        set_ram_word(ram::frame_counter, c.counter_before);
        frame();
        EXPECT_EQ(field_byte(figure, object::flags), 0x90);
        EXPECT_EQ(field_word(figure, object::action), 0xFF00);
        EXPECT_EQ(field_byte(figure, object::facing), 0x30);
        EXPECT_EQ(ram_byte(ram::title_timer), 160);
        EXPECT_EQ(tile_cell(0x37FF), (TileCell{0x10, 0x00}));
        int frames = 0;
        while (ram_byte(ram::game_step) == 0 && frames < 400) {
            frame();
            frames += 1;
            // 0xFF00 - 0xC0 n: 0x4140 after 253 steps, 0x4080 after 254.
            if (frames == 253) {
                EXPECT_EQ(field_byte(figure, object::facing), 0x30);
            }
            // The facing byte changes as the zoom's high byte goes from 0x41 to 0x40, so these two
            // neighbouring frames pin the limit from both sides.
            if (frames == 254) {
                EXPECT_EQ(field_byte(figure, object::facing), 0x10);
            }
        }
        EXPECT_EQ(frames, c.zoom_frames);
        uint16_t zoom = static_cast<uint16_t>(0xFF00 - 0xC0 * frames);
        EXPECT_EQ(field_word(figure, object::action), zoom);
        EXPECT_EQ(field_byte(figure, object::zoom_x), zoom >> 8);
        EXPECT_EQ(field_byte(figure, object::zoom_y), zoom >> 8);
        // Half a pixel a frame apart from 16.
        EXPECT_EQ(ram_position(ram::layer_a_scroll_x), 16 * 256 - 128 * frames);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_x), 16 * 256 + 128 * frames);
        EXPECT_EQ(ram_byte(ram::step_phase), 0);
    }
}

// The zoom is stepped first and tested afterwards: 0x1180 becomes 0x10C0, high byte 16, and clears
// the objects, while 0x11C0 becomes 0x1100, high byte 17, and does not. A figure with flags 0 is
// neither zoomed nor tested, so its 0x1000 clears nothing.
TEST_F(TitlePages, TheRiseClearsTheObjectsOnceTheTitlesZoomIs16OrLess)
{
    // One zoom step (0xC0 off the word) a frame while the title shows;
    // the objects go once its high byte is 16 or less.
    struct Case {
        uint8_t flags;
        uint16_t zoom, zoom_after;
        bool cleared;
    };
    for (Case c : {Case{0x90, 0x11C0, 0x1100, false}, Case{0x90, 0x1180, 0x10C0, true}, Case{0x90, 0x10C0, 0x1000, true},
                   Case{0x90, 0x2000, 0x1F40, false}, Case{0x00, 0x1000, 0x1000, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "zoom " << c.zoom << ", flags " << int(c.flags));
        SetUp();
        ram_byte(ram::game_step) = 1;
        ram_byte(ram::step_phase) = 1;
        ram_byte(ram::title_timer) = 100;
        set_field_word(figure, object::action, c.zoom);
        field_byte(figure, object::flags) = c.flags;
        field_byte(second, object::flags) = 0x80;
        frame();
        EXPECT_EQ(field_byte(figure, object::flags), c.cleared ? 0 : c.flags);
        EXPECT_EQ(field_byte(second, object::flags), c.cleared ? 0 : 0x80);
        if (!c.cleared) {
            EXPECT_EQ(field_word(figure, object::action), c.zoom_after);
            EXPECT_EQ(field_byte(figure, object::zoom_x), c.flags ? c.zoom_after >> 8 : 0);
        }
        EXPECT_EQ(ram_byte(ram::title_timer), 99);
        EXPECT_EQ(ram_byte(ram::step_phase), 1);
    }
}

// The eight programs run on without a reset between them, so each has to cope with the records,
// timer and counter its predecessor left.
TEST_F(TitlePages, TheProgramsRunTheirStepsToTheEndOfTheTitle)
{
    // Frames of programs 0-7: set-up and zoom (first zoom frame even);
    // set-up, rise, end; the scenes with their pages.
    const int expected[8] = {1 + 319,
                             1 + 144 + 1,
                             1 + 96 + 1 + 1 + 224 + 1,
                             1 + 64 + 128 + 1 + 224 + 1,
                             1 + 240 + 224 + 1 + 192 + 1,
                             1 + 80 + 24 + 80 + 1 + 224 + 1,
                             1 + 16 + 48 + 12 + 80,
                             1 + 128};
    for (int program = 0; program < 8; ++program) {
        SCOPED_TRACE(program);
        EXPECT_EQ(ram_byte(ram::game_step), program);
        EXPECT_EQ(ram_byte(ram::step_phase), 0) << "every program starts at its first step";
        int frames = 0;
        while (ram_byte(ram::game_step) == program && ram_byte(ram::mode_phase) == 2 && frames < 2000) {
            frame();
            frames += 1;
        }
        EXPECT_EQ(frames, expected[program]);
    }
    EXPECT_EQ(ram_byte(ram::mode_phase), 3);
}

// The argument carries the text number in its high byte, so 0x0300 is text 3. A tile code is the
// character less 0x30: 'A', 0x41, gives 0x11.
TEST_F(TitlePages, AProfileTextGetsOneCharacterAFrame)
{
    ram_byte(ram::rom_bank_shadow) = 0x20;
    set_rom_bank(0x20);
    set_ram_bytes(ram::profile_text_counters, {0, 0});
    const uint16_t cell = profile_text_cell(3);
    type_profile_text(0x0300);
    EXPECT_EQ(tile_cell(cell), (TileCell{'A' - 0x30, 0}));
    EXPECT_EQ(tile_cell(static_cast<uint16_t>(cell + 1)).code, 0) << "one character a frame";
    EXPECT_EQ(ram_bytes(ram::profile_text_counters, 2), (std::vector<uint8_t>{0, 1})) << "text 3's counter";
    type_profile_text(0x0300);
    EXPECT_EQ(tile_cell(static_cast<uint16_t>(cell + 1)), (TileCell{'B' - 0x30, 0}));
    type_profile_text(0x0300);
    EXPECT_EQ(tile_cell(static_cast<uint16_t>(cell + 64)), (TileCell{'C' - 0x30, 0}));
    EXPECT_EQ(ram_byte(0x4884), 3);
    // The text is complete: nothing more is written.
    clear_recorded_writes();
    type_profile_text(0x0300);
    // The recorded writes were cleared just before, so this also rules out the last character
    // being written a second time.
    EXPECT_TRUE(writes_between(0x0000, 0x3FFF).empty());
    EXPECT_EQ(ram_byte(0x4884), 3);
}

struct Walk {
    int frames;
    uint16_t x_speed;
    uint8_t state;
};

// The figure's x speed and move state after the given numbers of frames.
std::vector<Walk> walk(uint8_t character, std::initializer_list<int> checkpoints)
{
    ram_byte(ram::rom_bank_shadow) = 0x20;
    set_rom_bank(0x20);
    set_up_profile_pair(figure, title_record(12));
    std::vector<Walk> seen;
    int frames = 0;
    // Checkpoints must ascend: the count is never rewound, so a smaller number after a larger one
    // would record a later state under an earlier frame.
    for (int at : checkpoints) {
        while (frames < at) {
            run_profile_moves(figure, static_cast<uint16_t>(character << 8));
            frames += 1;
        }
        seen.push_back({at, field_word(figure, object::x_speed), field_byte(figure, object::type)});
    }
    return seen;
}

bool operator==(const Walk& a, const Walk& b)
{
    return a.frames == b.frames && a.x_speed == b.x_speed && a.state == b.state;
}

void PrintTo(const Walk& w, std::ostream* out)
{
    *out << "{" << w.frames << ", " << std::hex << w.x_speed << ", " << int(w.state) << "}";
}

// Frames 96 to 103 are the 8 moving ones. State 3 begins at 105, so the way back starts at 105 +
// 64 = 169 and its last moving frame is 176. Eight frames at 0x0100 and eight at -0x0100 cancel
// out, which brings the figure back to where it stood.
TEST_F(TitlePages, OnlyCharacterZerosFigureWalksBackOut)
{
    // Character 0: 96 frames still, 8 walking at 0x0100, stopped; 64 frames
    // later 8 frames back at -0x0100, stopped for good.
    EXPECT_EQ(walk(0, {95, 96, 103, 104, 105, 168, 169, 176, 177, 400}),
              (std::vector<Walk>{{95, 0, 0},
                                 {96, 0x0100, 1},
                                 {103, 0x0100, 1},
                                 {104, 0, 2},
                                 {105, 0, 3},
                                 {168, 0, 3},
                                 {169, 0xFF00, 4},
                                 {176, 0xFF00, 4},
                                 {177, 0, 5},
                                 {400, 0, 5}}));
    EXPECT_EQ(field_word(figure + 96, object::x_speed), 0);
    // Characters 1 and 3 walk 9 and 11 frames and stay.
    SetUp();
    EXPECT_EQ(walk(1, {96, 104, 105, 400}),
              (std::vector<Walk>{{96, 0x0200, 1}, {104, 0x0200, 1}, {105, 0, 2}, {400, 0, 2}}));
    SetUp();
    EXPECT_EQ(walk(3, {96, 107, 400}), (std::vector<Walk>{{96, 0x0400, 1}, {107, 0, 2}, {400, 0, 2}}));
}

// Speeds are read at frame 96, the first moving one. The figure goes right at 0x0500 while the
// second goes left at -0x0100, and both share a y speed of -0x40.
TEST_F(TitlePages, CharacterFoursSecondObjectMovesAtItsOwnSpeed)
{
    walk(4, {96});
    EXPECT_EQ(field_word(figure, object::x_speed), 0x0500);
    EXPECT_EQ(field_word(second, object::x_speed), 0xFF00);
    EXPECT_EQ(field_word(figure, object::y_speed), 0xFFC0);
    EXPECT_EQ(field_word(second, object::y_speed), 0xFFC0);
    SetUp();
    walk(2, {96});
    EXPECT_EQ(field_word(second, object::x_speed), 0x0300) << "other characters' pairs move together";
}

// Each object uses up one record, so the routine hands back where to go on: 0x4F80 + 2 x 96 =
// 0x5040 for the next object and 13 + 2 = 15 for the next record.
TEST_F(TitlePages, AProfilePairComesFromTwoPictureRecords)
{
    set_rom_bank(0x20);
    RoutineResult next = set_up_profile_pair(figure, title_record(13));
    EXPECT_EQ(next.value, 0x5040);
    EXPECT_EQ(next.second, title_record(15));
    for (int i = 0; i < 2; ++i) {
        uint16_t object = static_cast<uint16_t>(figure + 96 * i);
        EXPECT_EQ(field_byte(object, object::flags), 0x80);
        EXPECT_EQ(field_byte(object, object::kind), 14);
        EXPECT_EQ(field_byte(object, object::animation), 0x80 | (14 + i));
        EXPECT_EQ(field_word(object, object::x), 100 + 4 * (13 + i));
        EXPECT_EQ(field_word(object, object::y), 120 + 13 + i);
    }
    // This is the wait that the walks count down before their first move.
    EXPECT_EQ(field_byte(figure, object::action), 96);
}

// The new value is the low byte of 13 times the old one plus 7, and bit 8 of that sum picks the
// pose pair: 0x9B and 0x9D when set, 0x9A and 0x9C when clear.
TEST_F(TitlePages, ProgramFoursPickTurnsItsValueAndThePoses)
{
    set_ram_bytes(ram::game_step, {4, 2});
    ram_byte(ram::title_timer) = 100;
    field_byte(figure, object::action) = 20;
    // The low counter byte is set by hand and the step called without frame(), which would move
    // 0x30 on to 0x31 and miss the pick.
    ram_byte(ram::frame_counter_low) = 0x21;
    run_title_page_step();
    EXPECT_EQ(field_byte(figure, object::action), 20) << "only every 16th frame";
    ram_byte(ram::frame_counter_low) = 0x30;
    run_title_page_step();
    // 13 x 20 = 0x104: + 7 gives 11 (0x10B), bit 8 set.
    EXPECT_EQ(field_byte(figure, object::action), 11);
    EXPECT_EQ(field_byte(figure, object::animation), 0x9B);
    EXPECT_EQ(field_byte(second, object::animation), 0x9D);
    run_title_page_step();
    // 13 x 11 = 143: 150, bit 8 clear.
    EXPECT_EQ(field_byte(figure, object::action), 150);
    EXPECT_EQ(field_byte(figure, object::animation), 0x9A);
    EXPECT_EQ(field_byte(second, object::animation), 0x9C);
    EXPECT_EQ(ram_byte(ram::title_timer), 97);
}

// The figure's step word names the tile RAM cell to clear, and 0 means there is none. In that case
// 0 must not be used as an address: nothing may be written there, and the 2 at 0x3C08 has to
// survive.
TEST_F(TitlePages, TheLastPageStopsItsPaletteProgramWhenItHasOne)
{
    for (uint16_t slot : {0x3C08, 0x0000}) {
        SCOPED_TRACE(slot);
        SetUp();
        set_ram_bytes(ram::game_step, {5, 5});
        // A timer of 1 runs out in this one call, which moves the step from 5 to 6.
        ram_byte(ram::title_timer) = 1;
        set_field_word(figure, object::step, slot);
        board.tile_ram[0x3C08] = 2;
        clear_recorded_writes();
        run_title_page_step();
        EXPECT_EQ(ram_byte(ram::step_phase), 6);
        EXPECT_EQ(board.tile_ram[0x3C08], slot ? 0 : 2);
        EXPECT_TRUE(writes_to(0x0000).empty());
    }
}

}  // namespace
