// Bonus stage 2 on hand-made bank-0x10 tables: the level rules (decay,
// presses, the long idle's extra loss), the finish above 83, the reactions,
// the computer's presses and the joiner's, the figures' set-up, the
// demonstration, the phases' order and lengths, and both dispatchers over
// every phase byte.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/bonus_2.h"
#include "runtime/board/board.h"
#include "tests/game/stages/bonus_fixture.h"
#include "tests/kit/game_bench.h"

namespace {

using namespace bonus_fixture;

// Unlike the figures' fields, which the tests reach through ram_byte, the phase and its timer are
// written and read through board_write and board_read. Phase 3 is the set-up, 4 the 100-frame
// start, 5 the contest, 6 the results and 7 the ten closing frames.
constexpr uint16_t phase_byte = 0x1840;
constexpr uint16_t phase_timer = 0x1841;

// SetUp can also be called inside a test: the loops over cases do so to give each case a fresh
// bench, which discards the phase byte and the figures, so both must be placed again after it.
struct Bonus2 : testing::Test {
    void SetUp() override { bonus_bench_reset(); }

    // Only the high byte varies between cases. Its top two bits choose the reaction and its low
    // nibble decides a computer press, so one value can fix both.
    void set_random_high(uint8_t value) { set_ram_word(ram::random_word, static_cast<uint16_t>(value << 8 | 0x3C)); }

    // Character n in the contest: its objects placed by the set-up.
    void stand(int n, uint8_t state, uint16_t level)
    {
        // The character number goes in before the set-up call, which is handed only the figure's
        // address. State and level are written after the call, so they override whatever the
        // set-up leaves there.
        ram_byte(ram::bonus_character) = static_cast<uint8_t>(n);
        ram_byte(ram::bonus_players_left) = 1;
        place_bonus_2_figure(figure(n));
        ram_byte(static_cast<uint16_t>(figure(n) + 0x30)) = state;
        set_ram_word(static_cast<uint16_t>(figure(n) + 0x01), level);
        // Marker state 3 means a player controls the character, so a step takes the input it is
        // given. With another state the press would come from the random byte, and the exact level
        // sums in these tests would no longer hold.
        ram_byte(static_cast<uint16_t>(marker(n) + 0x2F)) = 3;
    }

    // The level is the high byte of this word and the low byte is its fraction: 0x5300 is level
    // 83, and a loss of 8 is 1/32 of a level.
    uint16_t level_word(int n) { return ram_word(static_cast<uint16_t>(figure(n) + 0x01)); }
    uint8_t figure_byte(int n, uint16_t offset) { return ram_byte(static_cast<uint16_t>(figure(n) + offset)); }
};

TEST_F(Bonus2, TheLevelSinksSlowlyAndFasterFromTheSixteenthIdleFrame)
{
    board_write(phase_byte, 5);
    stand(1, 1, 0x3000);
    // Byte 0x3F counts frames without a press. Fifteen of them take 15 x 8 = 120, so 0x3000
    // becomes 0x2F88.
    for (int frame = 1; frame <= 15; ++frame) {
        ASSERT_EQ(bonus_2_level_step(figure(1)), 0);
        EXPECT_EQ(figure_byte(1, 0x3F), frame);
    }
    EXPECT_EQ(level_word(1), 0x3000 - 15 * 8);
    // With the count already at 15 the step takes 8 + 0xB0 = 0xB8, leaving 0x2ED0. The count is
    // held at 15, so each further idle frame costs the same 0xB8 until a press or a fall below 0
    // clears it.
    bonus_2_level_step(figure(1));
    EXPECT_EQ(level_word(1), 0x3000 - 16 * 8 - 0xB0);
    EXPECT_EQ(figure_byte(1, 0x3F), 15);
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(level_object(1) + 0x05)), 0x91 + 2) << "level 0x2F read before";

    // Below 0: the level is 0 and the idle count starts again.
    set_ram_word(static_cast<uint16_t>(figure(1) + 0x01), 0x00B7);
    // The count is still 15 here, so the loss is 0xB8: 0x00B7 - 0xB8 is -1, which is clamped to 0
    // and clears the count. The case further down starts one higher, at 0x00B8, lands on 0 exactly
    // and keeps its count.
    bonus_2_level_step(figure(1));
    EXPECT_EQ(level_word(1), 0);
    EXPECT_EQ(figure_byte(1, 0x3F), 0);
    bonus_2_level_step(figure(1));
    EXPECT_EQ(level_word(1), 0) << "the decay stops at 0";
    EXPECT_EQ(figure_byte(1, 0x3F), 1);
    set_ram_word(static_cast<uint16_t>(figure(1) + 0x01), 0x00B8);
    ram_byte(static_cast<uint16_t>(figure(1) + 0x3F)) = 15;
    bonus_2_level_step(figure(1));
    EXPECT_EQ(level_word(1), 0);
    EXPECT_EQ(figure_byte(1, 0x3F), 15) << "exactly 0 is not below";

    // Outside the pressing phases nothing changes.
    for (uint8_t phase : {3, 4, 6, 7}) {
        board_write(phase_byte, phase);
        set_ram_word(static_cast<uint16_t>(figure(1) + 0x01), 0x2000);
        // A press is already stored in the figure's input byte, so an unchanged 0x2000 shows that
        // neither the gain of 0x180 nor the decay of 8 is applied in these phases.
        ram_byte(static_cast<uint16_t>(figure(1) + 0x2F)) = 0x10;
        bonus_2_level_step(figure(1));
        EXPECT_EQ(level_word(1), 0x2000) << int(phase);
    }
}

TEST_F(Bonus2, APressAddsALevelAndAHalfAndStartsAReactionByTheRandomBits)
{
    struct Case {
        uint8_t random_high;
        uint8_t state;
    };
    // The state is 8 plus the top two bits of the random byte: 0x3F >> 6 = 0 gives 8, and 0xC5 >>
    // 6 = 3 gives 11. The lower bits make no difference.
    const Case cases[] = {{0x00, 8}, {0x3F, 8}, {0x40, 9}, {0x80, 10}, {0xC5, 11}};
    for (const Case& c : cases) {
        SetUp();
        board_write(phase_byte, 5);
        stand(2, 1, 0x1000);
        ram_byte(static_cast<uint16_t>(figure(2) + 0x3F)) = 9;
        set_random_high(c.random_high);
        // The last argument is the character's bit, 1 << n, so character 2 passes 4. It has to
        // match the figure passed first.
        bonus_2_player_step(figure(2), 0x20, 4);
        // The frame of a press still pays the decay: 0x1000 - 8 + 0x180 = 0x1178, a net gain of
        // 0x178.
        EXPECT_EQ(level_word(2), 0x1000 - 8 + 0x180);
        EXPECT_EQ(figure_byte(2, 0x3F), 0);
        EXPECT_EQ(figure_byte(2, 0x30), c.state);
        // The reaction's frame count is still the full 16 after the frame that starts it; the
        // countdown begins with the next step.
        EXPECT_EQ(figure_byte(2, 0x31), 16);
        EXPECT_EQ(figure_byte(2, 0x05), 0x88);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(figure(2) + 0x11)), 192);
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(side_object(2) + 0x05)), 0x89) << "base pose 0x88 + 1";
        // A press during the reaction adds its levels but starts nothing.
        bonus_2_player_step(figure(2), 0x10, 4);
        // Two frames of decay and two presses: 0x1000 - 0x10 + 0x300 = 0x12F0. Buttons 0x20 and
        // 0x10 count alike.
        EXPECT_EQ(level_word(2), 0x1000 - 16 + 0x300);
        EXPECT_EQ(figure_byte(2, 0x30), c.state);
    }
}

TEST_F(Bonus2, TheFirstCharacterAbove83EndsThePass)
{
    board_write(phase_byte, 5);
    stand(0, 1, 0x1000);
    stand(1, 1, 0x5300);   // 83: not above
    stand(2, 1, 0x5400);
    stand(3, 1, 0x5A00);
    // 0xEE is a sentinel in the input byte, which a step of character 3 would overwrite. Character
    // 3 is also above 83, so its survival shows that the pass stops at the first finisher in
    // character order, not at the highest level.
    ram_byte(static_cast<uint16_t>(figure(3) + 0x2F)) = 0xEE;
    EXPECT_EQ(run_bonus_2_players(), 1);
    EXPECT_EQ(figure_byte(1, 0x30), 1);
    EXPECT_EQ(figure_byte(2, 0x30), 7);
    EXPECT_EQ(level_word(2), 0x5400) << "a finished level no longer changes";
    EXPECT_EQ(figure_byte(3, 0x2F), 0xEE) << "character 3 not run";
    // The pass leaves the number of the character that ended it here, which is how the finisher
    // can be told from the return value of 1.
    EXPECT_EQ(ram_byte(ram::bonus_character), 2);

    // A reaction in progress keeps its state and finishes after it.
    ram_byte(static_cast<uint16_t>(figure(2) + 0x30)) = 10;
    // The return value and the state are separate: the step reports the finish at once, while
    // state 7 has to wait for the five reaction frames still to run.
    ram_byte(static_cast<uint16_t>(figure(2) + 0x31)) = 5;
    EXPECT_EQ(bonus_2_level_step(figure(2)), 1);
    EXPECT_EQ(figure_byte(2, 0x30), 10);
}

TEST_F(Bonus2, TheReactionsMoveTheFigureFor16Frames)
{
    // Character 1 at level 80 (above every threshold) in the contest.
    struct Frame {
        uint16_t x, y;
        uint8_t flags, zoom_x, zoom_y, shift;
    };
    for (uint8_t state : {8, 9, 10, 11}) {
        SetUp();
        board_write(phase_byte, 5);
        stand(1, state, 0x5000);
        // These are the values a press would have left: 16 frames to go and the resting height of
        // 192. The pose is stored without bit 0x80, so the 0x88 or 0x89 expected below must come
        // from the step itself.
        ram_byte(static_cast<uint16_t>(figure(1) + 0x31)) = 16;
        set_ram_word(static_cast<uint16_t>(figure(1) + 0x11), 192);
        ram_byte(static_cast<uint16_t>(figure(1) + 0x05)) = 0x08;
        for (int frame = 1; frame <= 15; ++frame) {
            // t is the count left after the step, and t / 2 indexes the tables from their last
            // entry down. Frames 1 and 2 (t = 15, 14) use entry 7, frames 3 and 4 entry 6, and
            // frame 15 (t = 1) entry 0. In the shake, frame 1 puts x at 160 + 5 = 165.
            int t = 16 - frame;
            bonus_2_player_step(figure(1), 0, 2);
            uint16_t x = ram_word(static_cast<uint16_t>(figure(1) + 0x0C));
            uint16_t y = ram_word(static_cast<uint16_t>(figure(1) + 0x11));
            uint16_t level_x = ram_word(static_cast<uint16_t>(level_object(1) + 0x0C));
            switch (state) {
            case 8:
                EXPECT_EQ(x, player_x[1] + shake_offsets[t / 2]) << frame;
                EXPECT_EQ(figure_byte(1, 0x05), 0x88);
                break;
            case 9:
                // Bit 0x10 joins the usual 0x80 on both objects while they are zoomed. The two
                // tables run in opposite directions: at entry 7 the figure's byte 0x0A is 0x5C and
                // the level object's byte 0x0B is 0x44.
                EXPECT_EQ(figure_byte(1, 0x00), 0x90);
                EXPECT_EQ(ram_byte(static_cast<uint16_t>(level_object(1))), 0x90);
                EXPECT_EQ(figure_byte(1, 0x0A), squash_x[t / 2]) << frame;
                EXPECT_EQ(ram_byte(static_cast<uint16_t>(level_object(1) + 0x0B)), squash_y[t / 2]) << frame;
                break;
            case 10:
                // The wobble moves the level object relative to its resting place. For frame 1
                // that is 160 + 26 + (16 + 7 - 4) = 205, and for frame 15 it is 160 + 26 + 12 =
                // 198.
                EXPECT_EQ(level_x, player_x[1] + level_offsets[1][0] + level_move(1, t / 2)) << frame;
                EXPECT_EQ(figure_byte(1, 0x05), 0x89) << "from the first frame, t / 2 = 7";
                break;
            default:
                // The bounce goes 4 to either side of 192 and changes over every two frames: t =
                // 15 and 14 have bit 1 set and give 196, 13 and 12 give 188.
                EXPECT_EQ(y, (t & 2) ? 196 : 188) << frame;
                break;
            }
            EXPECT_EQ(figure_byte(1, 0x30), state);
        }
        bonus_2_player_step(figure(1), 0, 2);
        EXPECT_EQ(figure_byte(1, 0x30), 1) << "the 16th frame ends it";
        EXPECT_EQ(ram_word(static_cast<uint16_t>(figure(1) + 0x0C)), player_x[1]);
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(side_object(1) + 0x05)), 0x88);
    }

    // Below their levels the squash, wobble and bounce show nothing.
    const struct {
        uint8_t state;
        uint16_t level;
    } low[] = {{9, 0x3000}, {10, 0x4800}, {11, 0x1800}};
    for (auto c : low) {
        SetUp();
        board_write(phase_byte, 5);
        stand(0, c.state, c.level);
        // The step counts 8 down to 7, a point where each effect would be visible: the bounce
        // would give 196, the wobble would move the level object by 0 + 3 - 4 = -1, and the squash
        // would set flag 0x10.
        ram_byte(static_cast<uint16_t>(figure(0) + 0x31)) = 8;
        set_ram_word(static_cast<uint16_t>(figure(0) + 0x11), 192);
        bonus_2_player_step(figure(0), 0, 1);
        EXPECT_EQ(figure_byte(0, 0x00), 0x80) << int(c.state);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(figure(0) + 0x11)), 192) << int(c.state);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(level_object(0) + 0x0C)), player_x[0] + level_offsets[0][0]);
    }
}

TEST_F(Bonus2, CharactersWithoutAPlayerAndJoinersPressAtRandom)
{
    struct Case {
        // State 3 passes the input through; 0, 1 and 2 ignore it and use the random byte. So 0x31
        // XOR 0x10 = 0x21 has low nibble 1 and presses, while 0x23 XOR 0x10 = 0x33 has 3 and does
        // not, even with 0x20 held.
        uint8_t marker_state;
        uint8_t random_high;
        uint8_t input;
        uint8_t presses;
    };
    // Kind 10 + 6 = 0x10: a random high byte of 0x10 or 0x11 (low nibble of
    // the XOR below 2) presses attack.
    const Case cases[] = {
        {2, 0x10, 0x00, 0x10}, {2, 0x11, 0x00, 0x10}, {2, 0x12, 0x20, 0x00}, {2, 0x05, 0x00, 0x00},
        {1, 0x31, 0x20, 0x10}, {1, 0x23, 0x20, 0x00}, {0, 0xF0, 0x00, 0x10},
        {3, 0x10, 0x00, 0x00}, {3, 0x12, 0x20, 0x20},
    };
    for (const Case& c : cases) {
        SetUp();
        // Phase 4 is not a pressing phase, yet the input byte is still filled in: the choice of
        // input does not depend on the phase, only its effect on the level does.
        board_write(phase_byte, 4);
        stand(0, 1, 0x1000);
        ram_byte(static_cast<uint16_t>(marker(0) + 0x2F)) = c.marker_state;
        set_random_high(c.random_high);
        bonus_2_player_step(figure(0), c.input, 1);
        EXPECT_EQ(figure_byte(0, 0x2F), c.presses) << int(c.marker_state) << " " << int(c.random_high);
    }
}

TEST_F(Bonus2, TheSetUpPlacesTheRowsAndShowsWhoPlays)
{
    // Bits 0 and 2 are players 0 and 2, hence the tests on n % 2 below: even characters get marker
    // state 3 and side pose 0x88, odd ones 2 and 0xC5.
    ram_byte(ram::playing) = 0b0101;
    board_write(phase_byte, 3);
    for (int n = 0; n < 4; ++n) {
        // The high bytes are preset to 1 and 2 to show that the set-up keeps them: 0x0100 becomes
        // 0x01C0 and 0x0200 becomes 0x0290, not plain 0x00C0 and 0x0090.
        set_ram_word(static_cast<uint16_t>(figure(n) + 0x11), 0x0100);
        set_ram_word(static_cast<uint16_t>(side_object(n) + 0x11), 0x0200);
        ram_byte(static_cast<uint16_t>(0x49D3 + 8 * n)) = 9;
    }
    bonus_2_frame();
    for (int n = 0; n < 4; ++n) {
        uint16_t level_x = static_cast<uint16_t>(player_x[n] + level_offsets[n][0]);
        EXPECT_EQ(figure_byte(n, 0x00), 0x80);
        EXPECT_EQ(figure_byte(n, 0x04), 10 + n);
        EXPECT_EQ(figure_byte(n, 0x05), 0x88);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(figure(n) + 0x0C)), player_x[n]);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(figure(n) + 0x11)), 0x01C0);
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(level_object(n) + 0x04)), 10 + n);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(level_object(n) + 0x0C)), level_x);
        // This word follows the figure's, 2 below it: 0x01C0 - 2 = 0x01BE, including the high byte
        // preset only on the figure.
        EXPECT_EQ(ram_word(static_cast<uint16_t>(level_object(n) + 0x11)), 0x01BE);
        EXPECT_EQ(ram_word(static_cast<uint16_t>(level_object(n) + 0x16)),
                  static_cast<uint16_t>(level_offsets[n][1]));
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(side_object(n) + 0x04)), 14);
        // The side object is placed from the level object, not from the figure: 100 + 24 + 16 =
        // 140 for character 0 and 220 - 24 - 16 = 180 for character 2.
        EXPECT_EQ(ram_word(static_cast<uint16_t>(side_object(n) + 0x0C)),
                  static_cast<uint16_t>(level_x + side_offsets[n]));
        EXPECT_EQ(ram_word(static_cast<uint16_t>(side_object(n) + 0x11)), 0x0290);
        uint8_t pose = n % 2 == 0 ? 0x88 : 0xC5;
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(side_object(n) + 0x05)), pose) << n;
        // The pose is also kept in byte 0x43 as the base pose. A reaction shows the base plus 1,
        // and its end returns to the base.
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(side_object(n) + 0x43)), pose) << n;
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x49D3 + 8 * n)), 0);
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(marker(n) + 0x2F)), n % 2 == 0 ? 3 : 2);
    }
    EXPECT_EQ(board_read(phase_byte), 4);
    EXPECT_EQ(board_read(phase_timer), 100);
    EXPECT_EQ(ram_byte(0x487A), 0x10);
    EXPECT_EQ(ram_byte(0x5580), 0x80) << "the sign";
    EXPECT_EQ(ram_word(0x48F8), 120);
    EXPECT_EQ(ram_word(0x48FA), 168);
    // The markers stand 72 apart from 120, so marker 2 is at 120 + 2 x 72 = 264.
    EXPECT_EQ(ram_word(static_cast<uint16_t>(marker(2) + 0x0C)), 120 + 144);
    EXPECT_EQ(ram_byte(static_cast<uint16_t>(marker(2) + 0x05)), 0x90);
}

TEST_F(Bonus2, TheDemonstrationStandsTheFirstPlayersCharacterAt168)
{
    // Players 1 and 3 play, so player 1 is the first. Its character is shown in the slot of
    // character 0: addresses below use index 0, but the kind and the offsets are those of
    // character 1.
    ram_byte(ram::playing) = 0b1010;
    board_write(phase_byte, 1);
    // The scroll and the sub-phase are preset so that a single intro frame leaves phase 1 for
    // phase 2; the later checks depend on that, hence the ASSERT.
    set_ram_word(ram::layer_a_scroll_y, 0xFFFF);
    ram_byte(ram::step_sub_phase) = 1;
    EXPECT_EQ(first_playing_player() >> 8, 1);
    bonus_2_intro_frame();
    ASSERT_EQ(board_read(phase_byte), 2);
    EXPECT_EQ(figure_byte(0, 0x04), 11);
    EXPECT_EQ(figure_byte(0, 0x30), 1);
    EXPECT_EQ(figure_byte(0, 0x09), 0x30);
    EXPECT_EQ(ram_word(figure(0) + 0x0C), 168);
    EXPECT_EQ(ram_word(figure(0) + 0x16), 40);
    EXPECT_EQ(ram_word(level_object(0) + 0x0C), 168 + level_offsets[1][0]);
    EXPECT_EQ(ram_word(level_object(0) + 0x16), static_cast<uint16_t>(40 + level_offsets[1][1]));
    // The same chain as in the contest, from 168 instead of the character's own column: 168 + 26 +
    // 18 = 212.
    EXPECT_EQ(ram_word(side_object(0) + 0x0C), 168 + level_offsets[1][0] + side_offsets[1]);
    EXPECT_EQ(ram_byte(side_object(0) + 0x05), 0x88);
    EXPECT_EQ(ram_byte(prop), 0x80);

    // The demonstration presses at random (its marker is not set up): a
    // shake starts, and its end puts the figure back at 168.
    set_random_high(0x10);   // (11 + 6) XOR 0x10 = 1: a press; 0x10 >> 6 = 0: a shake
    // With no button held, the press seen next can only come from the random byte.
    ram_byte(ram::player_inputs + 2) = 0;
    bonus_2_intro_frame();
    EXPECT_EQ(figure_byte(0, 0x30), 8);
    // The decay takes nothing at level 0, so this press gives the full 0x180 and not 0x178.
    EXPECT_EQ(level_word(0), 0x180);
    // (11 + 6) XOR 0x0F = 0x1E has low nibble 14, so no press falls in the next 16 frames and the
    // shake can run out without another one starting.
    set_random_high(0x0F);
    for (int frame = 0; frame < 16; ++frame) bonus_2_intro_frame();
    EXPECT_EQ(figure_byte(0, 0x30), 1);
    EXPECT_EQ(ram_word(figure(0) + 0x0C), 168);
}

TEST_F(Bonus2, ThePlayRunsItsPhasesInOrderForTheirFrames)
{
    ram_byte(ram::playing) = 0b1111;   // every press from the inputs: none
    ram_byte(ram::step_phase) = 3;
    board_write(phase_byte, 2);        // the play raises it to the set-up
    std::vector<int> frames_in(8, 0);
    int frames = 0;
    // The frame limit keeps a play that never reaches step phase 4 from hanging the test; the
    // ASSERT after the loop then fails.
    while (ram_byte(ram::step_phase) == 3 && frames < 3000) {
        // The phase is read before the frame runs, so a frame that changes phase is counted for
        // the phase it began in. The first frame begins at 2 and is counted under 3, the phase it
        // is raised to.
        uint8_t phase = board_read(phase_byte);
        bonus_2_frame();
        frames_in[phase < 3 ? 3 : phase] += 1;
        ++frames;
    }
    ASSERT_EQ(ram_byte(ram::step_phase), 4);
    EXPECT_EQ(frames_in[3], 1);
    EXPECT_EQ(frames_in[4], 100);
    EXPECT_EQ(frames_in[5], 491) << "nobody finishes: the time ends it";
    EXPECT_GE(frames_in[6], 1);
    EXPECT_EQ(frames_in[7], 10);
    EXPECT_EQ(board_read(phase_byte), 7) << "the phase is left at 7";
    // All four are over, then finished: each pass of phase 7 finishes one
    // more character (over -> finished reports it), and a finished one no
    // longer stops the pass.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(figure_byte(n, 0x30), 7) << n;
    std::vector<uint16_t> sounds = queued_sounds();
    std::vector<uint16_t> music;
    // Other sounds are queued during the play, so only these two music words are picked out, and
    // their order is checked.
    for (uint16_t s : sounds)
        if (s == 0x8A00 || s == 0x8800) music.push_back(s);
    EXPECT_EQ(music, (std::vector<uint16_t>{0x8A00, 0x8800}));
}

// Both dispatchers over every phase byte: each phase shows by what its
// frame does from a fresh bench with the timer about to act.
TEST_F(Bonus2, BothDispatchersOverEveryPhaseByte)
{
    // Each case tests a trace that its phase leaves after one frame from a fresh bench. In phase 7
    // the step phase goes up by one, so it reads 1 here because it starts at 0, where a real play
    // goes from 3 to 4.
    auto ran = [](int phase) -> bool {
        switch (phase) {
        case 0: return board_read(phase_byte) == 1;
        case 1: return ram_byte(ram::step_sub_phase) == 1;                   // the pointer object shown
        case 2: return ram_byte(ram::step_sub_phase) == 0 && board_read(0x18F1) == 1 &&
                       ram_byte(static_cast<uint16_t>(figure(0) + 0x2F)) == 0x10;
        case 3: return board_read(phase_byte) == 4 && board_read(phase_timer) == 100;
        case 4: return board_read(phase_byte) == 5;
        case 5: return board_read(phase_byte) == 6 && board_read(phase_timer) == 40;   // the time is out
        // This is the first character's marker, word 0x40, which receives the screen address where
        // its result text starts.
        case 6: return ram_word(0x4F80 + 0x40) == 0x2310;                               // the results set up
        default: return ram_byte(ram::step_phase) == 1;
        }
    };
    for (int value = 0; value < 256; ++value) {
        for (bool play : {false, true}) {
            SetUp();
            set_random_high(0x06);   // kind 0: (0 + 6) XOR 6 = 0, the demonstration's figure presses
            board_write(phase_byte, static_cast<uint8_t>(value));
            // With 1 left, a phase that counts the timer down runs out in this very frame, so its
            // move to the next phase can be seen.
            board_write(phase_timer, 1);
            // The snapshot and the emptied write record serve the bytes that select no phase,
            // where the frame must leave both untouched.
            std::vector<uint8_t> before = take_ram();
            clear_recorded_writes();
            if (play)
                bonus_2_frame();
            else
                bonus_2_intro_frame();
            // Bit 7 is ignored in choosing a phase and values from 8 up choose none: in the intro
            // 0x82 runs phase 2 and 0x88 nothing. The play first raises anything below 3 to 3,
            // comparing as signed, so 0x02, 0x80 and 0xFF run the set-up while 0x08 and 0x45 do
            // nothing.
            int expected;
            if (play)
                expected = static_cast<int8_t>(value) < 3 ? 3 : (value & 0x7F) < 8 ? (value & 7) : -1;
            else
                expected = (value & 0x7F) < 8 ? (value & 7) : -1;
            if (expected < 0) {
                EXPECT_TRUE(ram_changes(before, take_ram()).empty()) << value << " " << play;
                EXPECT_TRUE(recorded_writes.empty()) << value << " " << play;
                continue;
            }
            EXPECT_TRUE(ran(expected)) << value << " " << play;
        }
    }
}

}  // namespace
