// The players' companions: starting a move over a lower one, throws that
// burst or fly on, the thrown companion's bounds and floor, balloons and
// their timers, effects, the players lifting one object together and the
// camera's y push.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Bank 0x1F tables: overhead heights (by character) 10, 11, 12, 13; throw
// heights 20, 21, 22, 23; balloon animations 0x90, 0x94, 0x98, 0x9C, 0xA0;
// pair_balloon_players: entry 4 x partner + own = the partner's slot + 4 x
// own (a value that shows which entry was read); player_state_classes:
// move m gives state m + 0x40.
struct Companions : testing::Test {
    // Object addresses, not slot numbers. SetUp fills them in again each time it runs, including
    // when a test calls it midway to start afresh.
    uint16_t player = 0;
    uint16_t companion = 0;

    // Tests also call this in their middle, so it has to rebuild everything a case may have
    // changed: tables, floor, slots and the side widths.
    void SetUp() override
    {
        game_bench_reset();
        // With floor cells of 0 a thrown companion meets neither a wall nor a raised floor unless
        // a test writes a cell itself.
        fill_floor_map(0x00);
        place_banked(0x1F, 0x7E77, {10, 11, 12, 13});
        place_banked(0x1F, 0x7E7B, {20, 21, 22, 23});
        place_banked(0x1F, 0x7E7F, {0x90, 0x94, 0x98, 0x9C, 0xA0});
        std::vector<uint8_t> pairs;
        // Entry 9, for example, is 9 / 4 + 4 x (9 % 4) = 2 + 4 = 6. No two entries are equal, so a
        // wrong index shows.
        for (uint8_t i = 0; i < 16; ++i) pairs.push_back(static_cast<uint8_t>(i / 4 + 4 * (i % 4)));
        place_banked_bytes(0x1F, 0x7E84, pairs);
        std::vector<uint8_t> classes;
        for (uint8_t m = 0; m < 64; ++m) classes.push_back(static_cast<uint8_t>(m + 0x40));
        place_banked_bytes(0x1F, 0x7E94, classes);
        // The placed bytes take effect through this call; a test that replaces a table byte later
        // has to load again.
        game_bench_load_tables();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        // Character 1 picks the second entry of the height tables: 11 overhead and 21 for a throw.
        // The three speeds differ, so a companion that copies the wrong one is noticed.
        player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, 1}, {object::x, 200},
                                               {object::y, 184}, {object::z, 16}, {object::vitality, 21},
                                               {object::shadow, 0x17}, {object::x_speed, 0x0100},
                                               {object::y_speed, 0x0200}, {object::z_speed, 0x0300}});
        companion = companion_of(player);
        // These are plain variables outside the slots, and a width left by an earlier case would
        // shift the bounds of the next.
        wide_object_left = 0;
        wide_object_right = 0;
    }

    uint8_t move() const
    {
        return field_byte(companion, companion_field::move);
    }

    // Writes the move straight into the companion, past the rule that only a higher move wins.
    // Other fields keep what they held, which matters where a test starts a move twice.
    void start(uint8_t companion_move)
    {
        set_object_fields(companion, {{object::flags, 0x80}, {companion_field::move, companion_move}});
    }
};

TEST_F(Companions, AHigherMoveWins)
{
    // The move is the high byte of the last argument: 0x0C00 asks for 12, and the free companion
    // takes it.
    EXPECT_EQ(start_companion_move(0x0EBF, player, 0x0C00).flag, 1);
    EXPECT_EQ(move(), 12);
    // Move 6 is below the running 12, so the request is refused with flag 0 and the move stays.
    EXPECT_EQ(start_companion_move(0x0EBF, player, 0x0600).flag, 0);
    EXPECT_EQ(move(), 12);

    // The leftover animation flags and speed are there to show that a successful start clears
    // them.
    set_object_fields(companion, {{companion_field::move, 6}, {object::animation_flags, 3}, {object::x_speed, 5}});
    RoutineResult started = start_companion_move(0x0287, player, 0x0C00);
    EXPECT_EQ(started.flag, 1);
    EXPECT_EQ(move(), 12);
    // The first argument packs two bytes: the kind 0x02 above the animation 0x87.
    EXPECT_EQ(field_byte(companion, object::kind), 0x02);
    EXPECT_EQ(field_byte(companion, object::animation), 0x87);
    EXPECT_EQ(field_byte(companion, object::flags), 0x80);
    EXPECT_EQ(field_byte(companion, object::animation_flags), 0);
    EXPECT_EQ(field_word(companion, object::x_speed), 0);
}

TEST_F(Companions, AFastThrowBurstsWhenMarkedHitAndASlowOneFliesOn)
{
    // The throw frame: hittable from now on, never burst in this frame.
    start(8);
    // The hit mark is set before the throw step on purpose. The step must ignore and remove it,
    // leaving flags 0xC0 and move 7 and not the burst, move 6.
    field_byte(companion, object::flags) |= object_flag::hit;
    run_player_companion(player);
    EXPECT_EQ(move(), 7);
    EXPECT_EQ(field_byte(companion, object::flags), 0xC0);
    EXPECT_EQ(field_byte(companion, object::damage), 4);
    EXPECT_EQ(field_byte(companion, object::hit_kind), 17);
    EXPECT_EQ(field_word(companion, object::x_speed), 0x0A00);
    // The throw starts 4 pixels ahead of the player in the facing direction: 200 + 4.
    EXPECT_EQ(field_word(companion, object::x), 204);
    EXPECT_EQ(field_word(companion, object::y), 184);
    // The player's z 16 plus the throw height 21 of character 1.
    EXPECT_EQ(field_word(companion, object::z), 16 + 21);
    EXPECT_EQ(field_byte(companion, object::box_width), 4);
    // The player's state is set in the same run, from the class table: move 0 gives 0 + 0x40.
    EXPECT_EQ(field_byte(player, object::state), 0x40);   // the player's move 0

    // A frame without a hit mark keeps the move, so the burst below comes from the mark alone.
    run_player_companion(player);
    EXPECT_EQ(move(), 7);
    // Sets the bit by hand between two runs, where a collision would have marked it.
    field_byte(companion, object::flags) |= object_flag::hit;   // the collision pass
    run_player_companion(player);
    EXPECT_EQ(move(), 6);
    EXPECT_EQ(field_byte(companion, object::kind), 0x0E);
    EXPECT_EQ(field_byte(companion, object::animation), 0xBF);
    // The burst is shifted by 16 both ways, off y and onto z, and it stands still: its speed is
    // cleared.
    EXPECT_EQ(field_word(companion, object::y), 184 - 16);
    EXPECT_EQ(field_word(companion, object::z), 37 + 16);
    EXPECT_EQ(field_word(companion, object::x_speed), 0);
    // The burst ends with its animation.
    run_player_companion(player);
    EXPECT_EQ(move(), 6);
    // The burst has no frame count here; it goes on until bit 0 of its animation flags is set, and
    // then both flags and move return to 0.
    field_byte(companion, object::animation_flags) = 1;
    run_player_companion(player);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
    EXPECT_EQ(move(), 0);

    // Facing left, slow: x speed -3 (its fraction kept), x - 4; hits pass.
    SetUp();
    set_object_fields(player, {{object::facing, 0x40}});
    start(10);
    // The companion's own low bit has to survive: bit 0x40 comes from the player, and 0x01 stays,
    // giving 0x41.
    set_object_fields(companion, {{object::facing, 0x01}});
    run_player_companion(player);
    EXPECT_EQ(move(), 9);
    EXPECT_EQ(field_byte(companion, object::flags), 0xC8);
    EXPECT_EQ(field_byte(companion, object::damage), 8);
    // 0xFD00 is -3 pixels in 1/256 steps. The start offset is mirrored too, 200 - 4 = 196.
    EXPECT_EQ(field_word(companion, object::x_speed), 0xFD00);
    EXPECT_EQ(field_byte(companion, object::facing), 0x41);
    EXPECT_EQ(field_word(companion, object::x), 196);
    // The same mark that burst the fast throw must leave this one at move 9.
    field_byte(companion, object::flags) |= object_flag::hit;
    run_player_companion(player);
    EXPECT_EQ(move(), 9);
    EXPECT_NE(field_byte(companion, object::flags), 0);
}

TEST_F(Companions, AThrownCompanionsBoundsAndFloor)
{
    struct Case {
        const char* name;
        uint16_t x;
        int32_t left, right;
        uint8_t cell;     // the cell ahead (x + 8, row 23)
        uint8_t move_after;
    };
    // The bounds are judged on x as set here, without the speed of 8 pixels: 379 flies on although
    // 387 would be outside. Side widths move the limits outwards, 68 - 16 = 52 and 380 + 16 = 396.
    // A floor cell counts in steps of 8, so 0x04 is height 32, equal to z, and 0x05 is 40, above
    // it.
    const Case cases[] = {
        {"x 69 flies on", 69, 0, 0, 0x00, 9},
        {"x 68 ends", 68, 0, 0, 0x00, 0},
        {"x 379 flies on", 379, 0, 0, 0x00, 9},
        {"x 380 ends", 380, 0, 0, 0x00, 0},
        {"side columns of 16: x 53 flies on", 53, 16, 16, 0x00, 9},
        {"side columns of 16: x 52 ends", 52, 16, 16, 0x00, 0},
        {"side columns of 16: x 395 flies on", 395, 16, 16, 0x00, 9},
        {"a wall bursts it", 200, 0, 0, 0x80, 6},
        {"a floor above z bursts it", 200, 0, 0, 0x05, 6},
        {"a floor at z lets it pass", 200, 0, 0, 0x04, 9},
    };
    for (const Case& c : cases) {
        // A fresh setup per case removes the floor cell of the case before. It also zeroes the
        // side widths, so they are assigned after it.
        SetUp();
        wide_object_left = c.left;
        wide_object_right = c.right;
        start(9);
        set_object_fields(companion, {{object::x, c.x}, {object::y, 184}, {object::z, 32}, {object::x_speed, 0x0800}});
        // The map starts at x 64 and wraps at 512 pixels. For x 200 this is (208 - 64) / 8 =
        // column 18; row 23 is y 184 / 8.
        uint16_t column = static_cast<uint16_t>(((c.x + 8 - 64) & 0x1FF) / 8);
        ram_byte(floor_cell_address(23, column)) = c.cell;
        run_player_companion(player);
        EXPECT_EQ(move(), c.move_after) << c.name;
        // Leaving the bounds frees the companion altogether, whereas a burst keeps it in use with
        // move 6.
        EXPECT_EQ(field_byte(companion, object::flags) != 0, c.move_after != 0) << c.name;
    }
    // Every x: it ends at x <= 68 - L or x >= 380 + R, x signed.
    SetUp();
    for (int32_t sides : {0, 1}) {
        // The second round uses unequal widths, 16 and 24, so that mixing up left and right would
        // show. The limits become 52 and 404.
        int32_t left = 16 * sides, right = 24 * sides;
        SCOPED_TRACE(testing::Message() << "sides " << left << "," << right);
        wide_object_left = left;
        wide_object_right = right;
        // Starts the move anew for each x, because the x tried before may have ended it. Over the
        // empty floor at z 32 nothing but the bounds can stop it.
        auto flies_on = [this](uint16_t x) {
            start(9);
            set_object_fields(companion, {{object::x, x}, {object::y, 184}, {object::z, 32}, {object::x_speed, 0x0800}});
            run_player_companion(player);
            return move() == 9;
        };
        auto bounds = [left, right](uint16_t x) {
            // From 0x8000 on, x counts as negative and lies beyond the left bound, not the right
            // one.
            int16_t signed_x = static_cast<int16_t>(x);
            return signed_x > 68 - left && signed_x < 380 + right;
        };
        // The sweep reports each x where the code and the rule disagree, so an empty result means
        // they match.
        EXPECT_TRUE(x_sweep_differences(flies_on, bounds).empty());
    }
    // The last round leaves wide sides behind, so they are put back before other tests run.
    wide_object_left = 0;
    wide_object_right = 0;
}

TEST_F(Companions, BalloonsAndTheirTimers)
{
    // A balloon of kind 1 over player 1 (character 1): animation 0x94 + 1.
    start_balloon_companion(0x0000, player, 0x0100);
    // Starting only sets move 2; the first run places the balloon, loads its timer and goes on to
    // move 1.
    EXPECT_EQ(move(), 2);
    run_player_companion(player);
    EXPECT_EQ(move(), 1);
    EXPECT_EQ(field_byte(companion, object::kind), 0xB1);
    EXPECT_EQ(field_byte(companion, object::animation), 0x95);
    EXPECT_EQ(field_byte(companion, companion_field::balloon_timer), 80);
    EXPECT_EQ(field_word(companion, object::x), 200);
    // The balloon is 64 off the player's y, 184 - 64, and 128 above its z, 16 + 128.
    EXPECT_EQ(field_word(companion, object::y), 120);
    EXPECT_EQ(field_word(companion, object::z), 144);
    // Of the player's 0x17 only 0x10 reaches the companion.
    EXPECT_EQ(field_byte(companion, object::shadow), 0x10);
    EXPECT_EQ(field_byte(player, player_field::frame_vitality), 21);

    // The pair balloon (kind 3): player 1 with partner player 3
    // (character 2); the partner's companion ends; the balloon follows the
    // slot of entry 4 x 2 + 1, slot 2 (player 3) while the pair move has the
    // partner steering, and ends after 80 frames in any case.
    SetUp();
    uint16_t partner = place_object(player_slot(2), {{object::flags, 0xC0}, {object::kind, 2}, {object::x, 250},
                                                      {object::y, 170}, {object::z, 8}, {object::y_speed, 0x0040}});
    // Gives the partner a running companion, so that its end can be seen when the pair balloon
    // starts.
    set_object_fields(companion_of(partner), {{object::flags, 0x80}, {companion_field::move, 4}});
    set_field_word(player, player_field::partner, partner);
    start_balloon_companion(0x0000, player, 0x0300);
    run_player_companion(player);
    EXPECT_EQ(field_byte(companion_of(partner), object::flags), 0);
    EXPECT_EQ(field_byte(companion_of(partner), companion_field::move), 0);
    EXPECT_EQ(field_byte(companion, object::animation), 0x9C + 6);   // entry 9 holds 2 + 4 x 1
    // This puts the partner in control of the pair move, so the balloon takes its position from
    // the table's slot and not from player 1.
    set_object_fields(player, {{player_field::link_state, 0xFF}, {player_field::heading, 0}});
    // Entry 9 = 6 names no player slot 0-3: make it name player 3.
    place_banked(0x1F, 0x7E84 + 9, {2});
    // Without a second load the changed entry 9 would not reach the code.
    game_bench_load_tables();
    // The timer was set to 80 by the first run. The 79 runs here must all leave the balloon up,
    // and the 80th, after the position checks, ends it.
    for (int frame = 1; frame < 80; ++frame) {
        run_player_companion(player);
        ASSERT_EQ(move(), 1) << frame;
    }
    // All four values come from player 3: x 250, y 170 - 64 = 106, z 8 + 128 = 136 and its y
    // speed.
    EXPECT_EQ(field_word(companion, object::x), 250);
    EXPECT_EQ(field_word(companion, object::y), 106);
    EXPECT_EQ(field_word(companion, object::z), 136);
    EXPECT_EQ(field_word(companion, object::y_speed), 0x0040);
    run_player_companion(player);
    EXPECT_EQ(move(), 0);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
}

TEST_F(Companions, ABalloonEndsAtOnceWhileABossGaugeShows)
{
    // Set before the balloon's first run, which must then free the companion at once and not start
    // the timer of 80 frames.
    board_write(board_address::boss_gauge_shown, 1);
    start_balloon_companion(0x0000, player, 0x0000);
    run_player_companion(player);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
    EXPECT_EQ(move(), 0);
}

TEST_F(Companions, TheFloatLoopAndTheBlink)
{
    start(5);
    // A facing bit left on the companion must be cleared when the loop begins.
    set_object_fields(companion, {{object::facing, 0x40}});
    field_byte(player, object::animation_flags) = 0x03;
    run_player_companion(player);
    EXPECT_EQ(move(), 4);
    EXPECT_EQ(field_byte(companion, object::animation), 0x80);
    EXPECT_EQ(field_byte(companion, object::kind), 0xB1);
    EXPECT_EQ(field_byte(companion, object::facing), 0);
    EXPECT_EQ(field_word(companion, object::x_speed), 0);
    // Only bit 0x02 of the player's 0x03 is taken away; bit 0x01 stays for its own use.
    EXPECT_EQ(field_byte(player, object::animation_flags), 0x01);
    std::vector<uint8_t> changes;   // the frames that set an animation
    for (int frame = 1; frame <= 120; ++frame) {
        // Clearing the animation before each run makes a write visible even when it sets the value
        // that was already there. The writes then turn out to be 30 frames apart.
        field_byte(companion, object::animation) = 0;
        run_player_companion(player);
        if (field_byte(companion, object::animation) != 0) changes.push_back(static_cast<uint8_t>(frame));
    }
    EXPECT_EQ(changes, (std::vector<uint8_t>{30, 60, 90, 120}));

    // Move 3: shown 48 frames, hidden 16, until its counter runs out.
    SetUp();
    start(3);
    // The counter falls by one before it is judged, so 0x42 is seen as 0x41, 0x40 and 0x3F, which
    // are all shown.
    set_object_fields(companion, {{companion_field::blink_counter, 0x42}});
    std::vector<uint8_t> flags;
    for (int frame = 0; frame < 3; ++frame) {
        run_player_companion(player);
        flags.push_back(field_byte(companion, object::flags));
    }
    EXPECT_EQ(flags, (std::vector<uint8_t>{0x80, 0x80, 0x80}));   // 0x41, 0x40 (shown), 0x3F
    set_object_fields(companion, {{companion_field::blink_counter, 0x11}});
    run_player_companion(player);
    // Counting 0x11 down to 0x10 reaches the hidden part: the flags are 0x04 without the 0x80 of a
    // shown companion, yet not 0, so the slot is not free.
    EXPECT_EQ(field_byte(companion, object::flags), 0x04);
    // The companion goes on following the player's speed while hidden.
    EXPECT_EQ(field_word(companion, object::y_speed), 0x0200);
    // From 1 the counter reaches 0, and the companion is freed.
    set_object_fields(companion, {{companion_field::blink_counter, 1}});
    run_player_companion(player);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
}

TEST_F(Companions, EffectsAndTheOverheadCopy)
{
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 260}});
    set_object_fields(player, {{object::attacker, enemy}, {object::box_z, 0xF8}});
    show_hit_spark(player);
    EXPECT_EQ(move(), 6);
    // The attacker at 260 is on the right, so the spark is at 200 + 16. The height of 64 is taken
    // off y and added to z.
    EXPECT_EQ(field_word(companion, object::x), 216);
    EXPECT_EQ(field_word(companion, object::y), 184 - 8 - 64);
    EXPECT_EQ(field_word(companion, object::z), 80);

    SetUp();
    uint16_t held = place_object(enemy_slot(1), {{object::x, 222}});
    // The first argument is an address, and the byte there, 40, goes into the mark's z: 40 +
    // player z 16 + 32 = 88.
    set_ram_bytes(0x5800, {40});
    set_field_word(player, player_field::held_object, held);
    field_byte(player, player_field::held_count) = 3;
    EXPECT_EQ(show_held_object_mark(0x5800, player), held);
    // Showing the mark also uses up the held count. The x comes from the held object at 222, the y
    // from the player, 184 - 32.
    EXPECT_EQ(field_byte(player, player_field::held_count), 0);
    EXPECT_EQ(field_word(companion, object::x), 222);
    EXPECT_EQ(field_word(companion, object::y), 152);
    EXPECT_EQ(field_word(companion, object::z), 40 + 16 + 32);

    SetUp();
    set_object_fields(player, {{object::facing, 0xF1}});
    start_overhead_companion(player);
    // Of the facing 0xF1 only bits 0x40 and 0x01 remain.
    EXPECT_EQ(field_byte(player, object::facing), 0x41);
    EXPECT_EQ(field_byte(player, player_field::blink_timer), 120);
    // Bit 0x04 is added to the player's flags and 0xC0 is kept.
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);
    run_player_companion(player);
    EXPECT_EQ(field_word(companion, object::x), 200);
    EXPECT_EQ(field_word(companion, object::y), 184 - 127);
    // Player z 16, the overhead height 11 of character 1, and the same 127 that was taken off y.
    EXPECT_EQ(field_word(companion, object::z), 16 + 11 + 127);
    EXPECT_EQ(field_word(companion, object::z_speed), 0x0300);
}

TEST_F(Companions, MovesAbove13RunNothing)
{
    start(14);
    // 0x99 serves as a marker: a run that set the player's state from move 0 would replace it with
    // 0x40.
    field_byte(player, object::state) = 0x99;
    run_player_companion(player);
    EXPECT_EQ(field_byte(player, object::state), 0x99);
    EXPECT_EQ(field_byte(companion, object::shadow), 0);
    // A free companion still sets the player's state.
    field_byte(companion, object::flags) = 0;
    set_object_fields(player, {{player_field::move, 44}});
    run_player_companion(player);
    EXPECT_EQ(field_byte(player, object::state), 44 + 0x40);
}

TEST_F(Companions, TwoPlayersHoldingOneObjectLiftItAndTheCameraPushIsHeld)
{
    uint16_t heavy = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::state, 2}, {object::z, 0}});
    uint16_t other = place_object(player_slot(1), {{object::flags, 0xC0}});
    // Both players have the same move and the same object in hand, so the number of following
    // companions alone decides between the two runs below.
    for (uint16_t one : {player, other})
        set_object_fields(one, {{player_field::move, 44}, {player_field::held_thing, heavy}, {player_field::grab_presses, 7}});

    // A count of 1 must leave players and object as they are; the lift needs 2.
    board_write(board_address::companions_following, 1);
    update_player_companions();
    EXPECT_EQ(field_byte(player, player_field::move), 44);
    EXPECT_EQ(field_byte(heavy, object::state), 2);

    board_write(board_address::companions_following, 2);
    update_player_companions();
    for (uint16_t one : {player, other}) {
        EXPECT_EQ(field_byte(one, player_field::move), 45);
        EXPECT_EQ(field_byte(one, player_field::move_step), 15);
        EXPECT_EQ(field_byte(one, object::animation), 0xCB);
        // The lift drops bit 0x40 from the players' flags: 0xC0 becomes 0x80.
        EXPECT_EQ(field_byte(one, object::flags), 0x80);
        EXPECT_EQ(field_byte(one, player_field::grab_presses), 0);
    }
    // The object changes along with its holders, from state 2 to 3 and from z 0 up to 32.
    EXPECT_EQ(field_byte(heavy, object::state), 3);
    EXPECT_EQ(field_word(heavy, object::z), 32);

    struct Case {
        uint16_t before, after;
    };
    // Only the sign of the push counts. Any positive test value becomes 0x0200, whether it was 1
    // or 0x0480; the negative ones become 0xFE00, which is -0x0200; and zero stays zero.
    for (Case c : {Case{0, 0}, Case{0x0001, 0x0200}, Case{0x0480, 0x0200}, Case{0xFFFF, 0xFE00}, Case{0xF000, 0xFE00}}) {
        set_ram_word(ram::camera_push_y, c.before);
        update_player_companions();
        EXPECT_EQ(ram_word(ram::camera_push_y), c.after) << std::hex << c.before;
    }
}

}  // namespace
