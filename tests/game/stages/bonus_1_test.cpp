// Bonus stage 1 on hand-made bank-0x10 data: the zoom step of the pumping
// (the square rule, the limits, the axis order), size, hit box and pose,
// the computer's presses, the press sound, the race's end and scores, the
// fill-up, the closing scripts, the award step, the intro's steps and the
// step table's dispatch points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/bonus_1.h"
#include "game/stages/bonus_stages.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/stages/bonus_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"

namespace {

using namespace bonus_fixture;

// Drives the bonus stage's routines one call at a time on hand-made data and compares work RAM,
// board RAM and queued sounds with values worked out by hand. A test usually links a player's
// objects, seeds the step indexes, object fields and input bytes, calls a routine for one or more
// frames, then reads the same cells back. Two step indexes in board RAM steer the stage, so a test
// sets them before the call and can see in them where the routine moved on. The later tests cover
// the step table itself: how a base and an index byte select an entry, what happens outside the
// table, and an entry that leads back to itself.
constexpr uint16_t sequence_step = 0x18E0;
// Counts the steps inside the phase that sequence_step selects. When the race ends, sequence_step
// goes from 1 to 2 and this one returns to 0, so tests of a phase set or check the two together.
constexpr uint16_t play_step = 0x18E1;

uint8_t byte_at(uint16_t address) { return ram_byte(address); }
uint16_t word_at(uint16_t address) { return ram_word(address); }

struct Bonus1 : testing::Test {
    // Also called by hand inside loops below: gtest runs it once per test, so a test with a table
    // of cases must reset the bench itself or one case's RAM would leak into the next.
    void SetUp() override { bonus_bench_reset(); }

    // Player n's P linked to its C, B and A, as the placement leaves it.
    void link_player(int n, bool in_game)
    {
        // The pumping and the closing scripts reach the other three objects through these links,
        // so a test that skips this step would have no figures to check. The byte at +0x3E selects
        // between the player's and the computer's behaviour.
        uint16_t p = pumped(n);
        set_ram_word(static_cast<uint16_t>(p + 0x33), rider(n));
        set_ram_word(static_cast<uint16_t>(p + 0x35), base_object(n));
        set_ram_word(static_cast<uint16_t>(p + 0x37), pumper(n));
        ram_byte(static_cast<uint16_t>(p + 0x3E)) = in_game ? 1 : 0;
    }

    void set_zoom_words(int n, uint16_t x, uint16_t y)
    {
        // Both zooms are words whose high byte is the zoom the object shows: 0x40FF gives 0x40. A
        // larger value means a smaller object, so pumping lowers them and idling raises them.
        set_ram_word(static_cast<uint16_t>(pumped(n) + 0x29), x);
        set_ram_word(static_cast<uint16_t>(pumped(n) + 0x2B), y);
    }

    // The expected axis order depends on the high byte alone; the low byte is a fixed filler. With
    // the low two bits of the high byte at 0, a press steps x first unless flags bit 5 is set; the
    // values 1, 2 and 3 put y first.
    void set_random_high(uint8_t value) { set_ram_word(ram::random_word, static_cast<uint16_t>(value << 8 | 0x5A)); }
};

TEST_F(Bonus1, TheZoomStepFollowsTheSquareRuleUpToItsLimits)
{
    // The fields from x_after on are the expected results. The speed is signed in 16 bits, so
    // idling at 0x1800 reads back as 0xE800, while a press gives 0x1C00 and a held frame 0.
    struct Case {
        const char* what;
        bool press;
        uint8_t held;          // +0x32 before
        uint16_t x, y;
        uint8_t random_high;
        uint8_t flags;
        uint16_t x_after, y_after;
        uint16_t speed;
        uint8_t grow;
    };
    // A press at 0xB000 moves by 0xB000^2 / 65536 * 0x1C00 / 65536 = 3388,
    // at 0x4000 by 448; the idle speed 0x1800 moves 0xA000 by 2400 and 0x2000
    // by 96; a step that meets a limit lets the other axis step as well.
    const Case cases[] = {
        {"press, x first", true, 0, 0xB000, 0xB000, 0x00, 0x00, 0xB000 - 3388, 0xB000, 0x1C00, 0},
        {"press, random bits: y first", true, 0, 0xB000, 0xB000, 0x01, 0x00, 0xB000, 0xB000 - 3388, 0x1C00, 0},
        {"press, flags bit 5: y first", true, 0, 0xB000, 0xB000, 0x04, 0x20, 0xB000, 0xB000 - 3388, 0x1C00, 0},
        {"press at 0x4000 on y", true, 0, 0xB000, 0x4000, 0x02, 0x00, 0xB000, 0x4000 - 448, 0x1C00, 0},
        {"x stops at 0x4000, then y", true, 0, 0x4000, 0xB000, 0x00, 0x00, 0x4000, 0xB000 - 3388, 0x1C00, 0},
        {"y stops at 0x2000, then x", true, 0, 0x5000, 0x2000, 0x03, 0x00, 0x5000 - 700, 0x2000, 0x1C00, 0},
        {"idle: x first despite bit 5", false, 0, 0xA000, 0x2000, 0x00, 0x20, 0xA000 + 2400, 0x2000, 0xE800, 1},
        {"idle: y first by the random bits", false, 0, 0xA000, 0x2000, 0x02, 0x00, 0xA000, 0x2000 + 96, 0xE800, 1},
        {"idle: x stops at 0xB000, then y", false, 0, 0xB000, 0x2000, 0x00, 0x00, 0xB000, 0x2000 + 96, 0xE800, 1},
        {"held after a press", false, 3, 0x9000, 0x7000, 0x00, 0x00, 0x9000, 0x7000, 0x0000, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        link_player(2, true);
        board_write(sequence_step, 1);
        set_zoom_words(2, c.x, c.y);
        // Bit 7 marks the object as active, and the case's flag bits are added to it. Bit 5 turns
        // the axis order for a press but not for idling, which the cases with 0x20 show.
        ram_byte(pumped(2)) = static_cast<uint8_t>(0x80 | c.flags);
        ram_byte(static_cast<uint16_t>(pumped(2) + 0x32)) = c.held;
        // 0x20 counts as a press here just as 0x10 does in the later tests.
        ram_byte(input_byte(2)) = c.press ? 0x20 : 0;
        set_random_high(c.random_high);
        bonus_1_pump_player(2);
        EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(2) + 0x29)), c.x_after) << c.what;
        EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(2) + 0x2B)), c.y_after) << c.what;
        EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(2) + 0x2D)), c.speed) << c.what;
        EXPECT_EQ(byte_at(0x48F2), c.grow) << c.what;
        // The routine leaves the number of the player it worked on here, which is 2 in every case.
        EXPECT_EQ(byte_at(0x48F3), 2) << c.what;
        // A press reloads the hold count with 16. Without one the count falls by 1 and stops at 0,
        // so the last case goes from 3 to 2 and its zoom does not move.
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(2) + 0x32)), c.press ? 16 : (c.held ? c.held - 1 : 0)) << c.what;
    }
}

TEST_F(Bonus1, SizeHitBoxAndPoseFollowTheZoom)
{
    // The size is (256 - zoom x) + (256 - zoom y), taken from the high bytes of the zoom words.
    // For 0xA2C4 and 0xB000 that is 94 + 80 = 174; the low byte 0xC4 is dropped. The box width is
    // 0x4000 / zoom x / 8, here 16384 / 162 = 101, then 12.
    struct Case {
        uint16_t x, y;
        bool in_game;
        uint8_t zoom_x, zoom_y;
        uint16_t size;
        uint8_t box_width;
        uint8_t animation;
    };
    const Case cases[] = {
        // Deflated: 80 + 80; 0x4000 / 176 = 93, / 8 = 11. A player's
        // deflated object shows its own picture at zoom 64.
        {0xB000, 0xB000, true, 64, 64, 160, 11, 0x85},
        {0xB000, 0xB000, false, 176, 176, 160, 11, 0x07},
        // Full: 192 + 224; 0x4000 / 64 / 8 = 32.
        {0x40FF, 0x2000, true, 0x40, 0x20, 416, 32, 0x86},
        {0x8000, 0x6000, true, 0x80, 0x60, 288, 16, 0x86},
        {0xA2C4, 0xB000, false, 0xA2, 0xB0, 174, 12, 0x07},
    };
    for (const Case& c : cases) {
        SetUp();
        link_player(1, c.in_game);
        board_write(sequence_step, 1);
        set_zoom_words(1, c.x, c.y);
        // With a hold count of 2 and no press the zoom words stay as the case set them, so the
        // derived fields can be compared with exact numbers.
        ram_byte(static_cast<uint16_t>(pumped(1) + 0x32)) = 2;   // held: the zoom stays
        // A starting animation that no player's case expects. A computer's object must still show
        // 0x07 afterwards, while a player's changes to 0x85 when deflated or 0x86 when larger.
        ram_byte(static_cast<uint16_t>(pumped(1) + 0x05)) = 0x07;
        // A nonzero value beforehand makes the routine's clearing of the register visible.
        pointer_register = 0x1234;
        bonus_1_pump_player(1);
        uint16_t p = pumped(1);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x0A)), c.zoom_x) << c.x;
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x0B)), c.zoom_y) << c.x;
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x30)), c.size) << c.x;
        // The hit box is five bytes in a row; the width in front is the one that changes between
        // the cases.
        EXPECT_EQ(ram_bytes(static_cast<uint16_t>(p + 0x1F), 5),
                  (std::vector<uint8_t>{c.box_width, 64, 1, 0, 32}))
            << c.x;
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x05)), c.animation) << c.x;
        EXPECT_EQ(pointer_register, 0);
    }
}

TEST_F(Bonus1, PressesPoseTheFiguresAndIdleingRestsThem)
{
    // The same sequence runs for a player and for the computer. The pumper's picture differs
    // between them, 0x02 against 0x2A, and the base object's poses are the same.
    for (bool in_game : {true, false}) {
        SetUp();
        link_player(0, in_game);
        board_write(sequence_step, 1);
        set_zoom_words(0, 0xB000, 0xB000);
        ram_byte(static_cast<uint16_t>(pumper(0) + 0x06)) = 0x40;
        // The base object already shows the pumping pose, so the press must leave it as 0x02.
        // Setting it again would give 0x82, as the end of this test shows when it starts from
        // another pose.
        ram_byte(static_cast<uint16_t>(base_object(0) + 0x05)) = 0x02;
        ram_byte(input_byte(0)) = 0x10;
        bonus_1_pump_player(0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(0) + 0x05)), in_game ? 0x02 : 0x2A);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(0) + 0x06)), 0x00);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x02) << "running already";
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(0) + 0x3B)), 0);

        // 16 frames keep pumping without a press; then idle, and the figure
        // rests once its animation has ended.
        ram_byte(input_byte(0)) = 0;
        // The press loaded the hold count with 16, so these frames bring it to exactly 0 without
        // any idle step. The call after the loop is the first one that idles.
        for (int frame = 0; frame < 16; ++frame) bonus_1_pump_player(0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(0) + 0x32)), 0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x02);
        bonus_1_pump_player(0);
        EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(0) + 0x2D)), 0xE800);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x02) << "A still animating";
        // Bit 0 of +0x06 tells that the animation has ended. Only with it set does the idle frame
        // put the figures to rest; bit 6 is then added, giving 0x41, and +0x3B becomes 1.
        ram_byte(static_cast<uint16_t>(pumper(0) + 0x06)) = 0x01;
        bonus_1_pump_player(0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(0) + 0x3B)), 1);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(0) + 0x06)), 0x41);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x81);
        // Any pose other than the pumping one makes the next press choose it anew, which gives
        // 0x82 instead of an untouched 0x02.
        ram_byte(static_cast<uint16_t>(base_object(0) + 0x05)) = 0x05;
        ram_byte(input_byte(0)) = 0x10;
        bonus_1_pump_player(0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x82);
    }
}

TEST_F(Bonus1, InPhase0NobodyPumps)
{
    // sequence_step is not written here: the test relies on the reset leaving it at 0. Input bits
    // 0x10 and 0x20 are both set, yet the zoom must not move and the pumper gets its resting flag
    // 0x40.
    link_player(3, true);
    set_zoom_words(3, 0xB000, 0xB000);
    ram_byte(input_byte(3)) = 0x30;
    bonus_1_pump_player(3);
    EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(3) + 0x29)), 0xB000);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(3) + 0x06)), 0x40);
    EXPECT_EQ(pointer_register, pumper(3));
}

TEST_F(Bonus1, TheSetUpPlacesEveryObjectAndTheComputerPressesAtItsIntervals)
{
    // Player 1 in the game; the random bits start the count at player 2:
    // player 2 is the first computer player (interval 0 + 5), player 3 the
    // second (i 1 + n 3 + 5), player 0 the third (i 2 + n 0 + 5).
    ram_byte(ram::playing) = 0b0010;
    // The low two bits of 0x06 give 2, the player at which the count starts. From there the order
    // is 2, 3, 0, and player 1 is passed over because a person plays it.
    set_random_high(0x06);
    board_write(sequence_step, 0);
    board_write(play_step, 0);
    // Nonzero filler shows that the set-up really clears these four bytes and does not just find
    // them at 0.
    for (uint16_t at = 0x18E8; at < 0x18EC; ++at) board_write(at, 0x55);
    bonus_1_set_up_step(0, 0);
    EXPECT_EQ(byte_at(0x487A), 0x10);
    EXPECT_EQ(board_read(0x18E2), 96);
    EXPECT_EQ(board_read(play_step), 1);
    for (uint16_t at = 0x18E8; at < 0x18EC; ++at) EXPECT_EQ(board_read(at), 0);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(2) + 0x42)), 5);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(3) + 0x42)), 9);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(0) + 0x42)), 7);

    // The objects: the player's P from its own placement at zoom 64; the
    // computer's placed again from placement 16 (x and z kept) at 176; C, B
    // and A linked, C hidden.
    for (int n = 0; n < 4; ++n) {
        uint16_t p = pumped(n);
        bool computer = n != 1;
        EXPECT_EQ(byte_at(p) & 0x80, 0x80);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x04)), computer ? 0x50 : 0x21) << n;
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x05)), computer ? 0xE0 : 0x81) << n;
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x0C)), 96 + 48 * n);
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x11)), 176);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x0A)), computer ? 176 : 64);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x0B)), computer ? 176 : 64);
        // Words lie in RAM with the high byte first, so this single byte is the high half of the
        // zoom word 0xB000. The player's object starts there too, although its shown zoom is 64.
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x29)), 0xB0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x2B)), 0xB0);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x3B)), 1);
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x33)), rider(n));
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x35)), base_object(n));
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x37)), pumper(n));
        EXPECT_EQ(byte_at(rider(n)), 0) << "C hidden";
        EXPECT_EQ(byte_at(static_cast<uint16_t>(rider(n) + 0x04)), computer ? 0x51 : 0x25);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(n) + 0x04)), computer ? 0x52 : 0x28);
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(n) + 0x04)), computer ? 0x53 : 0x2C);
        EXPECT_EQ(word_at(static_cast<uint16_t>(pumper(n) + 0x0C)), 112 + 48 * n);
    }
    EXPECT_EQ(pointer_register, pumper(3)) << "the last object placed";

    // A computer player presses when its count is 0, then waits out its
    // interval: every 6 frames for player 2, every 10 for player 3, every 8
    // for player 0; the player's own byte is left alone.
    ram_byte(input_byte(1)) = 0x77;
    std::vector<int> presses[4];
    // A press is the value 0x10 during one frame, and the routine has to take it away again on the
    // next, or every frame would be recorded. The frame that presses loads the interval and the
    // following ones count it down, so an interval of 5 gives a period of 6.
    for (int frame = 0; frame < 30; ++frame) {
        bonus_1_computer_presses();
        for (int n = 0; n < 4; ++n)
            if (byte_at(input_byte(n)) == 0x10) presses[n].push_back(frame);
    }
    EXPECT_EQ(presses[2], (std::vector<int>{0, 6, 12, 18, 24}));
    EXPECT_EQ(presses[3], (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(presses[0], (std::vector<int>{0, 8, 16, 24}));
    EXPECT_EQ(byte_at(input_byte(1)), 0x77);
}

TEST_F(Bonus1, ThePressSoundPlaysAtMostOnceIn33Frames)
{
    ram_byte(input_byte(3)) = 0x10;   // a computer player's press counts too
    std::vector<int> sounds;
    // The input stays pressed throughout, so the spacing comes from the count alone. It starts at
    // 0, the sound comes on the 33rd call, and the count returns to 0: 33, 66, 99.
    for (int frame = 1; frame <= 100; ++frame) {
        bonus_1_press_sound();
        if (!take_queued_sounds().empty()) sounds.push_back(frame);
    }
    EXPECT_EQ(sounds, (std::vector<int>{33, 66, 99}));
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{});

    // Without presses the count stops at 0x80; the next press sounds at once.
    ram_byte(input_byte(3)) = 0;
    // 200 frames run well past 128, which shows that the count holds at 0x80 and does not go on
    // climbing. A held count is already above the sound's limit, hence the immediate sound on the
    // next press.
    for (int frame = 0; frame < 200; ++frame) bonus_1_press_sound();
    EXPECT_EQ(board_read(0x18ED), 0x80);
    ram_byte(input_byte(0)) = 0x01;
    bonus_1_press_sound();
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x2900});
    EXPECT_EQ(board_read(0x18ED), 0);
}

TEST_F(Bonus1, TheRaceEndsAtFullSizeOrByTheTimeWithTheScores)
{
    // A score is (size - 160) / 4 rounded down: 416 gives 64, 174 gives 14 / 4 = 3, 300 gives 35.
    // Player 1 first gets 415, one short of full, so that the first race step must carry on.
    const uint16_t sizes[4] = {160, 416, 174, 300};
    const uint8_t scores[4] = {0, 64, 3, 35};
    for (int n = 0; n < 4; ++n) {
        link_player(n, n % 2 == 0);
        set_ram_word(static_cast<uint16_t>(pumped(n) + 0x30), static_cast<uint16_t>(sizes[n] == 416 ? 415 : sizes[n]));
    }
    board_write(sequence_step, 1);
    board_write(play_step, 1);
    // The time is packed decimal over two bytes. A frame takes 2 from it, so 0500 becomes 0498
    // with a borrow across the bytes.
    set_ram_bytes(0x487A, {0x05, 0x00});
    bonus_1_race_step(0, 0);
    EXPECT_EQ(board_read(sequence_step), 1) << "415 is not full";
    EXPECT_EQ(word_at(0x48F8), 224);
    EXPECT_EQ(word_at(0x48FA), 184);
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x04, 0x98}));

    // One full object is enough to end the race for all four players, and the others are scored at
    // the size they have reached.
    set_ram_word(static_cast<uint16_t>(pumped(1) + 0x30), 416);
    bonus_1_race_step(0, 0);
    EXPECT_EQ(board_read(sequence_step), 2);
    EXPECT_EQ(board_read(play_step), 0);
    EXPECT_EQ(ram_bytes(0x487A, 2), (std::vector<uint8_t>{0x04, 0x98})) << "no time taken";
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(n) + 0x01)), scores[n]) << n;
        EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(n) + 0x05)), n % 2 == 0 ? 0x81 : 0xA9) << n;
        EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(n) + 0x05)), 0x81) << n;
    }

    // Nobody full: the time's last frame ends the race.
    board_write(sequence_step, 1);
    board_write(play_step, 1);
    set_ram_word(static_cast<uint16_t>(pumped(1) + 0x30), 200);
    // With the time at 0 and the largest size at 300, the time alone must end the race. Player 1
    // now scores (200 - 160) / 4 = 10.
    set_ram_bytes(0x487A, {0x00, 0x00});
    bonus_1_race_step(0, 0);
    EXPECT_EQ(board_read(sequence_step), 2);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(1) + 0x01)), 10);
}

TEST_F(Bonus1, TheFillUpPumpsEveryOtherFrameUpToSize352)
{
    for (int n = 0; n < 4; ++n) link_player(n, n != 2);
    for (int n = 0; n < 4; ++n) set_zoom_words(n, 0xB000, 0xB000);
    // +0x3F marks an object that still has to be filled. Players 1 and 3 leave it unset, so the
    // step waits for players 0 and 2 only.
    ram_byte(static_cast<uint16_t>(pumped(2) + 0x3F)) = 1;   // a computer player below 352
    set_ram_word(static_cast<uint16_t>(pumped(2) + 0x30), 160);
    ram_byte(static_cast<uint16_t>(pumped(0) + 0x3F)) = 1;   // one above 352 stops at once
    set_ram_word(static_cast<uint16_t>(pumped(0) + 0x30), 353);
    board_write(sequence_step, 2);
    board_write(play_step, 2);
    int frames = 0;
    std::vector<uint16_t> sizes;
    // The limit of 2000 frames keeps a fill-up that never finishes from hanging the test; the
    // assertion after the loop then reports it.
    while (board_read(play_step) == 2 && frames < 2000) {
        // The press goes by the lowest bit of the frame counter, which the test has to advance
        // itself: even frames press and odd ones do not.
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(frames));
        bonus_1_fill_up_step(0, 0);
        uint8_t input = byte_at(input_byte(2));
        if (byte_at(static_cast<uint16_t>(pumped(2) + 0x3F)) != 0) {
            EXPECT_EQ(input, frames % 2 == 0 ? 0x10 : 0) << frames;
        }
        sizes.push_back(word_at(static_cast<uint16_t>(pumped(2) + 0x30)));
        ++frames;
    }
    ASSERT_EQ(board_read(play_step), 3);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(0) + 0x3F)), 0);
    EXPECT_EQ(word_at(static_cast<uint16_t>(pumped(0) + 0x30)), 353) << "not pumped";
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumped(2) + 0x3F)), 0);
    // Three sizes are needed for the checks on the end: one still at or below 352, the one that
    // passed it, and the same size again on the frame that notices it and stops.
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_GT(sizes.back(), 352);
    EXPECT_EQ(sizes[sizes.size() - 2], sizes.back()) << "the frame after passing 352 ends it";
    EXPECT_LE(sizes[sizes.size() - 3], 352);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(2) + 0x05)), 0xA9);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(2) + 0x05)), 0x81);
    std::vector<uint16_t> sounds = take_queued_sounds();
    // Two objects leave the fill-up here, yet the sound is queued once in total.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0xAD00), 1);
}

TEST_F(Bonus1, APlayersObjectFloatsOffAndAComputersBursts)
{
    // A player in the game: the float script.
    link_player(0, true);
    // Two bytes of P steer its scripts: +0x43 selects the script, 0 to float and 1 to burst, and
    // +0x44 is the step inside it. Both start at 0 here.
    uint16_t p = pumped(0);
    uint16_t c = rider(0);
    bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(c), 0x80);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(c + 0x05)), 0x83);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(base_object(0) + 0x05)), 0x83);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(0) + 0x04)), 0x0A);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(pumper(0) + 0x05)), 0x8F);
    for (int frame = 1; frame <= 32; ++frame) {
        // Checked before the call, so C must still have no speed after 31 frames and the 32nd call
        // is the one that starts it. From then on P and C gain 8 a frame together: 0xA0, 0xA8,
        // 0xB0.
        ASSERT_EQ(word_at(static_cast<uint16_t>(c + 0x19)), 0) << frame;
        bonus_1_run_player_script(p);
        EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x19)), 0xA0);
    }
    EXPECT_EQ(word_at(static_cast<uint16_t>(c + 0x19)), 0xA0) << "C rises from the 32nd frame";
    bonus_1_run_player_script(p);
    EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x19)), 0xA8);
    EXPECT_EQ(word_at(static_cast<uint16_t>(c + 0x19)), 0xA8);
    // The height is set by hand to reach the limit at once. Both sides of it are tried: 384 keeps
    // floating, and 385 clears P and C and counts as finished.
    set_ram_word(static_cast<uint16_t>(p + 0x16), 384);
    bonus_1_run_player_script(p);
    EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x19)), 0xB0);
    EXPECT_EQ(board_read(0x18EC), 0) << "384 is not above 384";
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x43)), 0) << "a player's object never bursts";
    set_ram_word(static_cast<uint16_t>(p + 0x16), 385);
    bonus_1_run_player_script(p);
    bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(p), 0);
    EXPECT_EQ(byte_at(c), 0);
    EXPECT_EQ(board_read(0x18EC), 2) << "every frame once away";

    // A computer player's object switches to the burst above height 128.
    link_player(1, false);
    p = pumped(1);
    c = rider(1);
    // Starting at step 3 shows that the change of script also returns the step to 0; otherwise the
    // burst would begin in its middle.
    ram_byte(static_cast<uint16_t>(p + 0x44)) = 3;
    set_ram_word(static_cast<uint16_t>(p + 0x16), 128);
    bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x43)), 0);
    set_ram_word(static_cast<uint16_t>(p + 0x16), 129);
    bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x43)), 1);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x44)), 0);
    take_queued_sounds();
    // P and C are made active again by hand before the burst's first step, so that the later check
    // of P being freed has something to see.
    ram_byte(p) = 0x80;
    ram_byte(c) = 0x80;
    // The first burst step adds bit 6 to this byte and keeps bit 5: 0x20 becomes 0x60.
    ram_byte(static_cast<uint16_t>(c + 0x09)) = 0x20;
    bonus_1_run_player_script(p);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x6C00});
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x04)), 0x90);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x05)), 0x93);
    EXPECT_EQ(word_at(static_cast<uint16_t>(p + 0x19)), 0);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(c + 0x04)), 0x80);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(c + 0x09)), 0x60);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(c + 0x05)), 0x8D);
    // The rider falls: on the ground with no speed, the first gravity step
    // lands it; then 96 frames of waiting, then finished every frame.
    bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(c + 0x05)), 0x8E);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x40)), 96);
    for (int frame = 0; frame < 96; ++frame) bonus_1_run_player_script(p);
    EXPECT_EQ(byte_at(static_cast<uint16_t>(p + 0x44)), 3);
    EXPECT_EQ(byte_at(p), 0x80) << "P's animation has not ended";
    // Cleared so that the next check counts one call only. A finished script adds 1 on each call,
    // whether or not P has been freed.
    board_write(0x18EC, 0);
    ram_byte(static_cast<uint16_t>(p + 0x06)) = 0x01;
    bonus_1_run_player_script(p);
    EXPECT_EQ(board_read(0x18EC), 1);
    EXPECT_EQ(byte_at(p), 0) << "freed once its animation has ended";
}

TEST_F(Bonus1, TheScriptsStepWaitsForEachPlayerThenForAllFour)
{
    for (int n = 0; n < 4; ++n) {
        link_player(n, true);
        ram_byte(static_cast<uint16_t>(pumped(n) + 0x43)) = 1;   // burst, finished
        ram_byte(static_cast<uint16_t>(pumped(n) + 0x44)) = 3;
        // The waits are 0, 15, 30 and 45 frames. Player 0's script is finished from the first
        // frame on, so a count carried over between frames would reach four after four frames; the
        // result of 46 shows that all four must finish in the same frame.
        board_write(static_cast<uint16_t>(0x18E4 + n), static_cast<uint8_t>(n * 15));
    }
    board_write(play_step, 3);
    int frames = 0;
    while (board_read(play_step) == 3 && frames < 100) {
        bonus_1_scripts_step(0, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 46) << "the last player waits 45 frames";
}

TEST_F(Bonus1, TheAwardStepEndsTheStage)
{
    // The starting values differ from the expected ones, so an award step that wrote nothing would
    // fail these checks.
    ram_byte(ram::step_phase) = 3;
    set_ram_bytes(0x4805, {0x33, 0x44});
    ram_byte(0x4F80 + 0x2F) = 3;
    ram_byte(0x4F80 + 0x45) = 1;
    ram_byte(0x49D2) = 25;
    bonus_1_award_step(0, 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 4);
    EXPECT_EQ(ram_bytes(0x4805, 2), (std::vector<uint8_t>{8, 0}));
    EXPECT_EQ(byte_at(0x49D2), 40);
}

TEST_F(Bonus1, TheIntroScrollsInAndPlacesItsObjectAfter192Frames)
{
    // Read as a signed word this is -208, and the scroll-in has to bring it up to 0.
    set_ram_word(ram::layer_a_scroll_y, 0xFF30);
    int frames = 0;
    while (board_read(sequence_step) == 0 && frames < 300) {
        bonus_1_intro_frame();
        ++frames;
    }
    // Sub-phase 0 shows the dispatch point's object (a ROM address, so
    // nothing changes); the scroll-in then takes 70 frames.
    EXPECT_EQ(frames, 71);
    EXPECT_EQ(word_at(ram::layer_a_scroll_y), 0);
    EXPECT_EQ(word_at(0x4D40 + 0x16), 207);
    EXPECT_EQ(byte_at(0x4D40 + 0x06), 0x80);
    EXPECT_EQ(byte_at(ram::step_sub_phase), 0);
    EXPECT_EQ(board_read(0x18F1), 1);
    // The first frame loads 192 and each of the 70 scrolling frames takes 1, leaving 122. The 121
    // frames below bring it to 1, and the one after them places the object.
    EXPECT_EQ(board_read_word(0x18EF), 192 - 70);
    EXPECT_EQ(byte_at(intro_object), 0);
    for (int frame = 0; frame < 121; ++frame) {
        // From the intro's base -3 this index selects entry 45, above the last entry 30, so the
        // count for the object can be watched without the rest of the intro.
        board_write(sequence_step, 0x30);   // out of the table: only the intro object runs
        bonus_1_intro_frame();
    }
    EXPECT_EQ(byte_at(intro_object), 0);
    bonus_1_intro_frame();
    EXPECT_EQ(byte_at(intro_object), 0x80);
    EXPECT_EQ(byte_at(intro_object + 0x05), 0xC5);
    EXPECT_EQ(word_at(intro_object + 0x0C), 300);
    EXPECT_EQ(board_read(0x18F1), 2);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x3100});
}

TEST_F(Bonus1, TheDemonstrationIsTheFirstPlayerInTheGame)
{
    // Players 2 and 3 are in the game; the lowest set bit wins, so player 2 demonstrates and the
    // objects of the other three are cleared.
    ram_byte(ram::playing) = 0b1100;
    board_write(sequence_step, 1);
    bonus_1_intro_frame();
    EXPECT_EQ(board_read(sequence_step), 2);
    EXPECT_EQ(board_read(0x18EE), 2);
    EXPECT_EQ(byte_at(prop), 0x80) << "the prop placed";
    for (int n = 0; n < 4; ++n) {
        if (n == 2) continue;
        for (uint16_t o : {pumped(n), rider(n), base_object(n), pumper(n)}) EXPECT_EQ(byte_at(o), 0) << n;
    }
    EXPECT_EQ(byte_at(pumped(2) + 0x09), 0x30);
    EXPECT_EQ(word_at(pumped(2) + 0x0C), 156);
    EXPECT_EQ(word_at(pumped(2) + 0x11), 232);
    EXPECT_EQ(word_at(pumped(2) + 0x16), 40);
    EXPECT_EQ(word_at(pumper(2) + 0x0C), 174);
    EXPECT_EQ(word_at(base_object(2) + 0x11), 232);

    // The demonstration presses on every fourth frame, and the signs blink.
    std::vector<int> presses;
    for (int frame = 0; frame < 12; ++frame) {
        // The counter starts at 0x20 for two reasons: it is a multiple of 4, so frame 0 presses,
        // and its bits 5-6 are 1, so the signs are shown. 0x40 then hides them and 0x60 shows the
        // other picture, 0xC2.
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(0x20 + frame));
        bonus_1_intro_frame();
        if (byte_at(input_byte(2)) == 0x10) presses.push_back(frame);
    }
    EXPECT_EQ(presses, (std::vector<int>{0, 4, 8}));
    EXPECT_LT(word_at(pumped(2) + 0x29), 0xB000);
    EXPECT_EQ(byte_at(sign_a + 0x05), 0xC0);
    EXPECT_EQ(byte_at(sign_b + 0x09), 0x20);
    set_ram_word(ram::frame_counter, 0x40);
    bonus_1_intro_frame();
    EXPECT_EQ(byte_at(sign_a), 0);
    EXPECT_EQ(byte_at(sign_b), 0);
    set_ram_word(ram::frame_counter, 0x60);
    bonus_1_intro_frame();
    EXPECT_EQ(byte_at(sign_a + 0x05), 0xC2);
}

// Each dispatch point reads its own index and enters the table at its own
// base: entry 21 (one more finished script) at index 21 - base, with and
// without bit 7.
TEST_F(Bonus1, EachDispatchPointEntersTheTableAtItsBase)
{
    // The index sits in a different cell for nearly every point, so a case brings its own setter
    // along with the call. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Point {
        const char* name;
        int32_t base;
        void (*set_index)(uint8_t);
        void (*run)();
    };
    const Point points[] = {
        {"intro frame", -3, [](uint8_t i) { board_write(sequence_step, i); }, [] { bonus_1_intro_frame(); }},
        {"play frame", 0, [](uint8_t i) { board_write(sequence_step, i); }, [] { bonus_1_frame(); }},
        {"phase 0", 3, [](uint8_t i) { board_write(play_step, i); }, [] { bonus_1_phase_0_frame(0, 0); }},
        {"phase 1", 5, [](uint8_t i) { board_write(play_step, i); }, [] { bonus_1_phase_1_frame(0, 0); }},
        {"phase 2", 7, [](uint8_t i) { board_write(play_step, i); }, [] { bonus_1_phase_2_frame(0, 0); }},
        {"player script", 12, [](uint8_t i) { ram_byte(pumped(0) + 0x43) = i; },
         [] { bonus_1_run_player_script(pumped(0)); }},
        {"float script", 14, [](uint8_t i) { ram_byte(pumped(0) + 0x44) = i; }, [] { bonus_1_float_script(pumped(0), 0); }},
        {"burst script", 18, [](uint8_t i) { ram_byte(pumped(0) + 0x44) = i; }, [] { bonus_1_pop_script(pumped(0), 0); }},
        {"sub-phase", 22, [](uint8_t i) { ram_byte(ram::step_sub_phase) = i; }, [] { bonus_1_run_sub_phase_step(); }},
        {"intro object", 28, [](uint8_t i) { board_write(0x18F1, i); }, [] { bonus_1_intro_object_frame(0); }},
    };
    for (const Point& point : points) {
        for (uint8_t bit_7 : {0x00, 0x80}) {
            SetUp();
            for (int n = 0; n < 4; ++n) link_player(n, true);
            // The idle values go in first and the point's own index over them. In the other order
            // the cases that use these same two cells would lose their index.
            board_write(sequence_step, 0x30);   // the intro frame's own entry runs nothing
            board_write(0x18F1, 2);             // nor does the intro object's
            // The index is a signed 7-bit number and bit 7 is ignored. For the intro object 21 -
            // 28 = -7 is stored as 0x79, or as 0xF9 with bit 7, and both must reach entry 21,
            // which adds 1 to the count at 0x18EC.
            point.set_index(static_cast<uint8_t>(((21 - point.base) & 0x7F) | bit_7));
            point.run();
            EXPECT_EQ(board_read(0x18EC), 1) << point.name << " " << int(bit_7);
        }
    }
    // The signs' point takes bits 5-6 of the frame counter from entry 24.
    for (uint8_t bits = 0; bits < 4; ++bits) {
        SetUp();
        ram_byte(sign_a) = 0x80;
        // Bit 7 and bits 0-4 are set as well, to show that they have no part in the choice. Values
        // 0 and 2 hide the sign, 1 shows picture 0xC0 and 3 shows 0xC2.
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(0x80 | bits << 5 | 0x1F));
        bonus_blink_signs();
        EXPECT_EQ(byte_at(sign_a), bits % 2 == 0 ? 0 : 0x80) << int(bits);
        EXPECT_EQ(byte_at(sign_a + 0x05), bits == 1 ? 0xC0 : bits == 3 ? 0xC2 : 0) << int(bits);
    }
}

TEST_F(Bonus1, OutsideItsRangeADispatchPointRunsNothing)
{
    const int32_t bases[] = {-3, 0, 3, 5, 7, 12, 14, 18, 22, 24, 28};
    for (int32_t base : bases) {
        int outside = 0;
        for (int index = 0; index < 256; ++index) {
            // Bit 7 is dropped and bit 6 is the sign, so 0x7F means -1 and 0x40 means -64. This is
            // worked out here apart from the tested code, to tell which indexes must have no
            // effect.
            int32_t signed_index = index & 0x7F;
            if (signed_index >= 0x40) signed_index -= 0x80;
            int32_t entry = base + signed_index;
            if (entry >= -3 && entry <= 30) continue;
            ++outside;
            // RAM, recorded writes and the pointer register are all compared, so a write that puts
            // back the same value is caught by the record even though RAM looks unchanged.
            std::vector<uint8_t> before = take_ram();
            clear_recorded_writes();
            pointer_register = 0x1111;
            run_bonus_step(base, static_cast<uint8_t>(index), pumped(0), 0);
            ASSERT_TRUE(ram_changes(before, take_ram()).empty()) << base << " " << index;
            ASSERT_TRUE(recorded_writes.empty()) << base << " " << index;
            ASSERT_EQ(pointer_register, 0x1111);
        }
        // The table has 34 entries, -3 to 30. Every base here can reach all of them, and bit 7
        // doubles each index, so 68 of the 256 values are inside and 188 outside.
        EXPECT_EQ(outside, 256 - 2 * 34) << base;
    }
}

TEST_F(Bonus1, AnEntryThatComesBackToItsOwnPointStopsTheRun)
{
    // Phase 0's step index 0x7D is entry 0: phase 0 again, for ever.
    board_write(sequence_step, 0);
    // 0x7D is -3 as a signed 7-bit number, and phase 0's base is 3, so the sum is entry 0. That is
    // also the entry the play frame takes for sequence_step 0, which closes the loop.
    board_write(play_step, 0x7D);
    testing::internal::CaptureStderr();
    // The run is expected to stop the process with code 3 and a log line naming the table, so the
    // call goes through a helper that returns the exit code.
    int code = exit_code_of([] { bonus_1_frame(); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_NE(log.find("bonus_1_step_table"), std::string::npos) << log;
}

TEST_F(Bonus1, TheIntroEndsWithItsTimerAndLeavesThePlayAtItsStart)
{
    // Every layer mode's tile banks from 0xF000, for the play's layer A.
    game_bench_reset();
    place_bonus_data();
    // Sixty-four two-byte entries, high byte first, so each reads 0xF000. They must be in place
    // before the tables are loaded from this data.
    for (uint16_t n = 0; n < 64; ++n) place_fixed(static_cast<uint16_t>(0xEF55 + 2 * n), {0xF0, 0x00});
    game_bench_load_tables();
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    board_write(sequence_step, 2);
    // One frame is left on the timer. The skip-button hook below returns 0, so it is the timer
    // that ends the intro.
    set_ram_word(ram::step_timer, 1);
    ram_byte(ram::step_phase) = 2;
    ram_byte(pumped(1)) = 0x80;
    set_ram_word(ram::scene_map, 0x8300);
    // Static, because a lambda without captures can use it but not an ordinary local. It outlives
    // the test, so it is cleared in case the test is repeated in the same process.
    static std::vector<uint16_t> fills;
    fills.clear();
    game_hooks.check_skip_buttons = [](uint16_t) -> uint8_t { return 0; };
    game_hooks.tilemap_fill_layer = [](uint16_t argument) -> uint16_t {
        fills.push_back(argument);
        return 0;
    };
    bonus_1_intro();
    // The hooks are global, so the normal routines go back in before the checks; the replacements
    // would otherwise stay in force for later tests.
    game_hooks = game_routines;
    EXPECT_EQ(fills, std::vector<uint16_t>{0x0026});
    EXPECT_EQ(ram_byte(ram::step_phase), 3);
    EXPECT_EQ(board_read(sequence_step), 0);
    EXPECT_EQ(byte_at(pumped(1)), 0) << "the intro's objects cleared";
    EXPECT_EQ(word_at(ram::scene_map), 0x8301);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint16_t>{0x0000});
}

}  // namespace
