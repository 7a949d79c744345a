// The reaction and life moves: losing a life, the last life, flying off
// after a hit, the fall from the screen's edge without vitality, the throw
// up the screen, and breaking free of an enemy's hold.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_control.h"
#include "game/objects/player_reactions.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

// The fixture stands a fresh bench player in work RAM and keeps his record address in player. The
// tests call the move routines directly and then read the record, the status record and the sound
// queue. Tests with a table of cases call SetUp again for each case. That also saves the hooks
// again, so a test that replaces a hook must not call SetUp after doing so.
struct PlayerReactions : testing::Test {
    uint16_t player = 0;
    GameHooks saved_hooks{};

    void SetUp() override
    {
        saved_hooks = game_hooks;
        player = place_bench_player();
        select_player_bank();
    }

    void TearDown() override
    {
        // The hooks are global, so a replaced one would carry over into the next test. The
        // framework runs this after a failed assertion too.
        game_hooks = saved_hooks;
    }
};

// A move word holds the move in its high byte and the step count in its low byte: 0x1F78 is move
// 31 with 120 steps. The time bonus must fall to 0 in the starting call, while the life and the
// rank's step frames are checked once the steps have run out.
TEST_F(PlayerReactions, ALostLifeBlinksHidesAndSetsUpAgain)
{
    ram_byte(ram::rank_time_bonus) = 9;
    // Four different nonzero values, so that the zeros expected at the end prove the bytes were
    // cleared.
    set_ram_bytes(ram::rank_step_frames, {1, 2, 3, 4});
    field_byte(player, object::vitality) = 0;
    player_lose_life(player);
    EXPECT_EQ(ram_byte(ram::rank_time_bonus), 0);
    EXPECT_EQ(move_word_of(player), 0x1F78);
    EXPECT_EQ(field_byte(player, object::animation), 0xDF);
    EXPECT_EQ(queued_sound_requests(), (Words{0x1A00}));

    std::vector<int> changes;
    // step is the count left after the call, so the loop makes 120 calls, starting at 119 because
    // the first call has already taken one from 120.
    for (int step = 119; step >= 0; --step) {
        uint8_t before = field_byte(player, object::flags);
        player_move_lose_life(player);
        // Noting the steps at which the flags change tests the whole timeline at once. The list
        // must hold the 50 steps from 79 down to 30, so a change before the blinking or after he
        // is hidden fails as well.
        if (field_byte(player, object::flags) != before) changes.push_back(step);
        if (step > 0) {
            // The life may go only with the very last step. Until then the status record must
            // still show 3.
            EXPECT_EQ(ram_byte(bench_status_record + 1), 3) << step;
        }
    }
    // Blinking from 79 to 31 (every step changes the flags), gone at 30.
    std::vector<int> expected;
    for (int step = 79; step >= 30; --step) expected.push_back(step);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(field_byte(player, object::flags), 0);
    EXPECT_EQ(ram_bytes(bench_status_record, 4), (std::vector<uint8_t>{0, 2, 0, 0}));
    EXPECT_EQ(ram_bytes(ram::rank_step_frames, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The three moves are 32, 33 and 34 in effect a chain: the first waits for the companion's
// animation, the second counts frames, and the third waits for the animation again before the
// record loses its last life.
TEST_F(PlayerReactions, TheLastLifeRunsThreeMovesIntoNone)
{
    // One life is left in the second byte. The 4 at +6 is there so that its clearing can be seen,
    // and the vitality copy at +2 starts at 0, so the 30 found at the end was written by the
    // moves.
    set_ram_bytes(bench_status_record, {0, 1, 0, 1, 0, 0, 4, 2});
    set_object_fields(player, {{object::z, 0}});
    player_lose_life(player);
    uint16_t companion = companion_of(player);
    // Move 32 with 0x52 = 82 steps. The first move leaves the count alone while it waits, and the
    // second uses it up.
    EXPECT_EQ(move_word_of(player), 0x2052);
    EXPECT_EQ(field_byte(player, object::animation), 0xCE);
    EXPECT_EQ(ram_byte(bench_status_record + 6), 0);
    EXPECT_EQ(field_byte(companion, companion_field::move), 11);
    EXPECT_EQ(field_byte(companion, object::kind), 2);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE0);
    // Player and companion are both raised to z 80 from the ground, with the companion 16 further
    // along in y.
    EXPECT_EQ(field_word(player, object::y), 104);
    EXPECT_EQ(field_word(companion, object::y), 120);
    EXPECT_EQ(field_word(player, object::z), 80);
    EXPECT_EQ(field_word(companion, object::z), 80);
    EXPECT_EQ(field_word(companion, object::x), 200);

    player_move_last_life_1(player);
    EXPECT_EQ(field_byte(player, player_field::move), 32);
    // The test plays the part of the animation by setting its flag by hand. The call before this
    // one shows that the move stays at 32 while the flag is clear.
    field_byte(companion, object::animation_flags) = 1;
    player_move_last_life_1(player);
    EXPECT_EQ(field_byte(player, player_field::move), 33);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE4);
    int frames = 0;
    // The limit of 200 ends the loop if the move never changes, so that a broken count fails the
    // test and does not hang it.
    while (field_byte(player, player_field::move) == 33 && frames < 200) {
        player_move_last_life_2(player);
        ++frames;
    }
    EXPECT_EQ(frames, 82);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE8);
    // The flag is still set from the first move. Clearing it lets the next call prove that the
    // life is kept until the companion's animation is done.
    field_byte(companion, object::animation_flags) = 0;
    player_move_last_life_3(player);
    EXPECT_EQ(ram_byte(bench_status_record + 1), 1);
    field_byte(companion, object::animation_flags) = 1;
    player_move_last_life_3(player);
    // No lives, to be set up; the vitality copy stays.
    EXPECT_EQ(ram_bytes(bench_status_record, 4), (std::vector<uint8_t>{0, 0, 30, 0}));
    EXPECT_EQ(field_byte(player, object::flags), 0);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
}

// The low bits of x choose the landing. 200 ends in binary 00 and stands, 201 ends in 01 and lies
// down, and 203 and 319 end in 11 and bounce. The values 112 and 320 lie just outside the range.
// Still moving means a nonzero high byte of the speed: 0x0080 counts as stopped, and a bounce
// clears the low byte, so 0xFC80 becomes 0xFC00.
TEST_F(PlayerReactions, FlyingOffLandsByX)
{
    struct Case {
        uint16_t x;
        uint16_t x_speed;
        uint8_t move_after;
        uint16_t x_speed_after;
    };
    // In 113..319: bit 0 clear stands; bits 0 and 1 set bounce when still
    // moving; everything else, and everywhere outside, lies down.
    for (Case c : {Case{200, 0x0400, 0, 0}, Case{203, 0x0400, 20, 0x0400}, Case{203, 0xFC80, 20, 0xFC00},
                   Case{203, 0x0080, 21, 0}, Case{201, 0x0400, 21, 0}, Case{112, 0x0400, 21, 0},
                   Case{320, 0x0400, 21, 0}, Case{319, 0xFC80, 20, 0xFC00}}) {
        // The case before has changed the move and the speed, so each case starts from a new
        // player.
        SetUp();
        set_object_fields(player, {{object::x, c.x}, {object::x_speed, c.x_speed}, {player_field::move, 24},
                                   {object::flags, 0x88}});
        player_move_flying(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after) << c.x << " " << c.x_speed;
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed_after) << c.x << " " << c.x_speed;
    }
    // Move 25 always lies down.
    SetUp();
    // Moves 24 and 25 share the routine. At x 200 move 24 would stand, so lying down here can come
    // only from the move number.
    set_object_fields(player, {{object::x, 200}, {player_field::move, 25}});
    player_move_flying(player);
    EXPECT_EQ(move_word_of(player), 0x1500);
    EXPECT_EQ(field_byte(player, object::animation), 212);
}

TEST_F(PlayerReactions, NoVitalityStoppedAtTheEdgeInTheAirFallsThenLosesALife)
{
    game_hooks.player_edge_step = [](uint16_t) { return RoutineResult{0, 0, 1}; };
    set_object_fields(player, {{object::z, 40}, {object::vitality, 0}, {player_field::move, 20},
                               {player_field::move_step, 5}, {object::x_speed, 0x0400}});
    player_move_knockback(player);
    // Move 23 with 0x20 = 32 steps.
    EXPECT_EQ(move_word_of(player), 0x1720);
    EXPECT_EQ(field_byte(player, object::animation), 214);
    EXPECT_EQ(queued_sound_requests(), (Words{0x1B00}));
    // 16 steps down to the wait for the ground, a steady fall, the
    // landing, then 15 steps more.
    for (int frame = 0; frame < 16; ++frame) player_recover_countdown(player);
    // 32 less 16 calls. The count holds at 16 while he is in the air, which is why the next call
    // sets the fall speed and leaves the step as it was.
    EXPECT_EQ(field_byte(player, player_field::move_step), 16);
    player_recover_countdown(player);
    // Speeds are in 256ths of a pixel, so 0xFD00 is 3 pixels down a frame. From z 2 that would
    // reach -1, which counts as landing.
    EXPECT_EQ(field_word(player, object::z_speed), 0xFD00);
    EXPECT_EQ(field_byte(player, player_field::move_step), 16);
    set_field_word(player, object::z, 2);   // the next step reaches below the ground
    player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move_step), 15);
    EXPECT_EQ(field_word(player, object::z), 0);
    EXPECT_EQ(field_word(player, object::z_speed), 0);
    // The landing call has already taken the count to 15, so 14 calls leave 1 and he is still in
    // move 23. One more starts move 31, the lost life.
    for (int frame = 0; frame < 14; ++frame) player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move), 23);
    player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move), 31);
    EXPECT_EQ(ram_byte(ram::rank_time_bonus), 0);
}

// Knocked down (move 17) or falling hurt (moves 26, 27): above his ground
// (z signed) he keeps falling; at or below it he is put on it and stopped,
// and the hurt fall counts its steps there.
TEST_F(PlayerReactions, KnockedDownOrFallingHurtHeIsStoppedOnlyOnceNotAboveTheGround)
{
    // z_speed_in_the_air matters only where on_ground is false, as a landing stops him with speed
    // 0.
    struct Case {
        const char* name;
        void (*move)(uint16_t player);
        uint8_t move_number;
        uint16_t z, ground;
        bool on_ground;
        uint16_t z_speed_in_the_air;
    };
    // The ground 0xFFF0 is -16, so z 0 is 16 above it. An unsigned comparison would take 0 as
    // below 65520 and land him. In the air the knocked down move keeps the speed 0xFD00, while the
    // hurt fall takes 0x60 from it, giving 0xFCA0.
    const Case cases[] = {
        {"knocked down, on the ground", player_move_knocked_down, 17, 16, 16, true, 0},
        {"knocked down, 1 above", player_move_knocked_down, 17, 17, 16, false, 0xFD00},
        {"knocked down, below", player_move_knocked_down, 17, 12, 16, true, 0},
        {"knocked down, above a ground below 0", player_move_knocked_down, 17, 0, 0xFFF0, false, 0xFD00},
        {"falling hurt, on the ground", player_move_fall_hurt, 26, 16, 16, true, 0},
        {"falling hurt, 1 above", player_move_fall_hurt, 26, 17, 16, false, 0xFCA0},
        {"falling hurt, below", player_move_fall_hurt, 27, 12, 16, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_object_fields(player, {{player_field::move, c.move_number}, {player_field::move_step, 10}, {object::z, c.z},
                                   {object::ground, c.ground}, {object::z_speed, 0xFD00}, {object::z_fraction, 0x40}});
        c.move(player);
        EXPECT_EQ(field_word(player, object::z), c.on_ground ? c.ground : c.z);
        EXPECT_EQ(field_word(player, object::z_speed), c.on_ground ? 0 : c.z_speed_in_the_air);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_number);
        // The steps go from 10 to 9 only for the hurt fall on the ground. The knocked down move
        // leaves them alone even there.
        bool counts = c.on_ground && c.move != player_move_knocked_down;
        EXPECT_EQ(field_byte(player, player_field::move_step), counts ? 9 : 10);
    }
}

// Coming in from the side, the edge step that stops him (a wall ahead)
// ends the entry in move 40; otherwise he flies on.
TEST_F(PlayerReactions, AnEntryStoppedAtTheEdgeFallsInMove40)
{
    // Bit 7 of a floor cell makes the wall. The whole map is filled with one value, so the result
    // does not depend on which cell the edge step looks at.
    for (uint8_t cell : {uint8_t{0x00}, uint8_t{0x80}}) {
        SCOPED_TRACE(testing::Message() << "cell " << int(cell));
        SetUp();
        fill_floor_map(cell);
        // The damage and the upward speed start nonzero, so the stopped case shows them being
        // cleared and the other case shows them being kept.
        set_object_fields(player, {{player_field::move, 38}, {object::x, 200}, {object::x_speed, 0x0100},
                                   {object::z, 40}, {object::z_speed, 0x0200}, {object::damage, 5},
                                   {object::hit_kind, 5}});
        player_check_edge_landing(player);
        bool stopped = cell & 0x80;
        EXPECT_EQ(field_byte(player, player_field::move), stopped ? 40 : 38);
        EXPECT_EQ(field_byte(player, object::animation), stopped ? 214 : 0);
        EXPECT_EQ(field_word(player, object::z_speed), stopped ? 0 : 0x0200);
        EXPECT_EQ(field_byte(player, object::damage), stopped ? 0 : 5);
        EXPECT_EQ(queued_sound_requests(), stopped ? (Words{0x1B00}) : (Words{}));
    }
}

TEST_F(PlayerReactions, ThrownUpTheScreenHeLandsAtTheTopEdgeThenWaitsThreeTimesFifteenFrames)
{
    // Hit kind 8 starts move 15 (0x0F40). Flying up the screen at 6 pixels a
    // frame from y 170: the routine sees 170, 164, 158, 152, then 146 below
    // the top edge, and lands on the fifth frame.
    set_object_fields(player, {{object::y, 170}, {player_field::move, 15}, {player_field::move_step, 0x40},
                               {object::animation, 219}});
    std::vector<uint8_t> moves;
    std::vector<uint16_t> z_speeds;
    // 50 frames cover the chain exactly: 4 in flight, 15 in each of the three waiting moves, and 1
    // that enters move 14.
    for (int frame = 0; frame < 50; ++frame) {
        // The routine is looked up anew from the move in the record, so a handover takes effect on
        // the next frame without the test knowing the order of the moves.
        player_move_routine(field_byte(player, player_field::move))(player);
        moves.push_back(field_byte(player, player_field::move));
        z_speeds.push_back(field_word(player, object::z_speed));
        if (field_byte(player, player_field::move) == 15) {
            EXPECT_EQ(field_word(player, object::x_speed), 0x0100) << frame;
            EXPECT_EQ(field_word(player, object::z_speed), 0x0500) << frame;
            EXPECT_EQ(field_word(player, object::y_speed), 0xFA00) << frame;
            // The routine only sets the speeds, so the test moves him itself: 0xFA00 is -6 pixels
            // a frame. This is done after the call, so the fifth call is the first to see 146.
            set_field_word(player, object::y, static_cast<uint16_t>(field_word(player, object::y) - 6));
        }
        if (frame == 4) {
            // He is put back on the edge at 152. That y itself still flies, as the fourth frame
            // shows; only a smaller one lands.
            EXPECT_EQ(field_word(player, object::y), 152);
            EXPECT_EQ(field_word(player, object::x_speed), 0);
            EXPECT_EQ(field_word(player, object::y_speed), 0);
            EXPECT_EQ(field_byte(player, player_field::move_step), 15);
            // The character's cry (character 1) and the thud.
            EXPECT_EQ(queued_sound_requests(), (Words{0x3F01, 0x1B00}));
        }
    }
    // Move 60 counts 15 frames and hands over to move 61 with 16 steps, of
    // which the first runs at once; move 61 counts its last 15 frames with
    // a slow sink, move 62 another 15, then the fall and recovery.
    std::vector<uint8_t> expected_moves(4, 15);
    // The landing frame already reports move 60, so the flight gives four entries, not five.
    std::vector<uint16_t> expected_z_speeds(4, 0x0500);
    for (uint8_t move : {60, 61, 62}) {
        expected_moves.insert(expected_moves.end(), 15, move);
        // 0xFF80 is half a pixel down a frame, the slow sink of move 61. The moves before and
        // after it hang still.
        expected_z_speeds.insert(expected_z_speeds.end(), 15, move == 61 ? 0xFF80 : 0);
    }
    expected_moves.push_back(14);
    expected_z_speeds.push_back(0);
    EXPECT_EQ(moves, expected_moves);
    EXPECT_EQ(z_speeds, expected_z_speeds);
    // Move 14 with 16 steps, none of them used yet.
    EXPECT_EQ(move_word_of(player), 0x0E10);
    EXPECT_EQ(field_byte(player, object::animation), 222);
}

// Adds an enemy holding the player, linked through the player's holder field. Calling SetUp again
// rebuilds both records, so a case can freely change either side of the hold.
struct HeldPlayer : PlayerReactions {
    uint16_t holder = 0;

    // Player 1 seized in move 28 by an enemy in its holding action (state
    // 3, +0x58 = 1), 3 presses from breaking free.
    void SetUp() override
    {
        // The base must run first, because it places the player whose record is filled in below.
        PlayerReactions::SetUp();
        holder = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 3}, {object::x, 200},
                                              {object::y, 184}});
        field_byte(holder, holding_byte) = 1;
        set_object_fields(player, {{player_field::move, 28}, {player_field::move_step, 60},
                                   {player_field::escape_presses, 3}, {object::flags, 0xC0}});
        set_field_word(player, player_field::holder, holder);
    }

    // An offset into the enemy's record. It is 1 during the hold and must be 0 once the player is
    // free or lies down.
    static constexpr uint16_t holding_byte = 0x58;
};

// Attack, jump and a direction each take one press off the count, and reaching 0 starts move 59. A
// script event or a holder in state 4 frees him at once and zeroes the presses left. Lack of
// vitality comes before all of these: the attack pressed in that case is not counted, and he goes
// to move 21.
TEST_F(HeldPlayer, PressesCountDownToBreakingFree)
{
    // presses is the count before the call; move, presses_after and holding are what must be found
    // after it.
    struct Case {
        const char* name;
        uint8_t vitality, script, holder_state, pressed, presses;
        uint8_t move, presses_after, holding;
    };
    const Case cases[] = {
        {"no press", 30, 0, 3, 0x00, 3, 28, 3, 1},
        {"attack counts a press", 30, 0, 3, 0x10, 3, 28, 2, 1},
        {"a direction counts a press", 30, 0, 3, 0x02, 2, 28, 1, 1},
        {"the last press breaks free", 30, 0, 3, 0x20, 1, 59, 0, 0},
        {"a script event frees him", 30, 1, 3, 0x00, 3, 59, 0, 0},
        {"a thrown holder lets go", 30, 0, 4, 0x00, 3, 59, 0, 0},
        {"another state holds on", 30, 0, 5, 0x00, 3, 28, 3, 1},
        {"without vitality he lies down", 0, 0, 3, 0x10, 3, 21, 3, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        set_object_fields(player, {{object::vitality, c.vitality}, {player_field::input_pressed, c.pressed},
                                   {player_field::escape_presses, c.presses}});
        // The flag and the holder's state are written for every case, ordinary values included, so
        // that no case depends on the one before it.
        board_write(board_address::script_event_flag, c.script);
        field_byte(holder, object::state) = c.holder_state;
        check_held_escape(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move) << c.name;
        EXPECT_EQ(field_byte(player, player_field::escape_presses), c.presses_after) << c.name;
        EXPECT_EQ(field_byte(holder, holding_byte), c.holding) << c.name;
        // Let go of, the companion's effect ends (move 13).
        EXPECT_EQ(field_byte(companion_of(player), companion_field::move), c.holding ? 0 : 13) << c.name;
        if (c.move == 59) {
            // The escape drops bit 0x40 from the flags 0xC0. Running move 59 brings it back, as
            // the next test shows.
            EXPECT_EQ(field_byte(player, object::flags), 0x80) << c.name;
        }
        if (c.move == 21) {
            EXPECT_EQ(field_byte(player, object::animation), 212) << c.name;
        }
    }
}

TEST_F(HeldPlayer, TheTwelvePressesOfAHoldFreeHimOnlyOnTheTwelfth)
{
    // A press every other frame while held (move 28), then the escape.
    field_byte(player, player_field::escape_presses) = 12;
    int presses = 0;
    // Presses fall on even frames, so the twelfth comes on frame 22, well within the 40 frames and
    // the 60 steps of the hold. The empty odd frames matter: if they counted too, he would be free
    // after 6 presses.
    for (int frame = 0; frame < 40 && field_byte(player, player_field::move) == 28; ++frame) {
        uint8_t pressed = frame % 2 == 0 ? 0x10 : 0x00;
        presses += pressed != 0;
        field_byte(player, player_field::input_pressed) = pressed;
        player_move_routine(28)(player);
    }
    EXPECT_EQ(presses, 12);
    EXPECT_EQ(field_byte(player, player_field::move), 59);
    EXPECT_EQ(field_byte(player, object::vitality), 30) << "the 60 frames of the hold have not run out";
    // One call of move 59 completes the escape: he is back in move 0 with his flags restored.
    player_move_routine(59)(player);
    EXPECT_EQ(field_byte(player, object::flags), 0xC0);
    EXPECT_EQ(field_byte(player, object::animation), 0x80);
    EXPECT_EQ(field_byte(player, player_field::move), 0);
}

}  // namespace
