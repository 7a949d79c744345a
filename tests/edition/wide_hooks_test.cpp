// The widened screen-edge routines: each one with no side showing leaves
// the board as the game's routine does; with sides, the bounds reach past
// them (and past the margin where the span is used).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/small_stage_objects.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/wide_bench.h"

namespace {

// Shared bench for the screen-edge tests: an enemy, a list-1 object and a player stand on a flat
// floor at x 200, which is inside each bound tried here. A test moves a record to the x in
// question, sets the sides, runs a routine, and then reads the result, the record's fields or the
// whole RAM.
struct WideHooks : testing::Test {
    uint16_t enemy = 0;
    uint16_t prop = 0;
    uint16_t player = 0;

    // Tests with a loop also call this by hand before a case, because a routine may free, stop or
    // move the record it is given. It clears the sides as well, so set_wide_sides has to come
    // after it, never before.
    void SetUp() override
    {
        game_bench_reset();
        reset_wide();
        fill_floor_map(0x00);
        enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 184}});
        prop = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 184}});
        // Vitality 30 makes this a live player. Cases that need the other limits set vitality to 0
        // themselves.
        player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 184},
                                               {object::vitality, 30}});
    }
    void TearDown() override
    {
        reset_wide();
        // The hook table is global, so the game's own entries go back in; otherwise wide routines
        // installed by one test would still be in place for the next.
        game_hooks = game_routines;
    }
};

// One routine called through its hook or the game's own entry; the
// result as a word (0 for routines without one).
using Call = std::function<uint32_t(const GameHooks&)>;

// One comparison of a wide routine with the game's. Placing and calling are kept apart because
// both are done twice from a fresh board, once for each table.
struct SameCase {
    const char* name;
    std::function<void(WideHooks&)> place;
    // Does not run the routine: it returns a Call bound to the fixture, which is then given the
    // table whose entry should run.
    std::function<Call(WideHooks&)> call;
};

// Runs each case through the game's table and through the wide one from identical boards, and asks
// for the same result and the same RAM. Cases mostly come in pairs on either side of a bound, such
// as 447 and 448, so a bound that is off by one pixel shows up.
TEST_F(WideHooks, WithNoSideEachHookLeavesTheBoardAsTheGamesRoutine)
{
    GameHooks edition = game_routines;
    // Installing writes into the global table, so its contents are copied out and the global is
    // put back at once. Both runs then have the game's routines in game_hooks and differ just in
    // the table handed to the Call.
    install_wide_hooks();
    edition = game_hooks;
    game_hooks = game_routines;
    // Takes a pointer to a fixture member, so one helper serves the enemy, the prop and the
    // player. The inner lambda copies its values, since it outlives this call. The default speed
    // is not zero, so that a stop or a turn leaves a trace in RAM.
    auto at = [](uint16_t WideHooks::*record, uint16_t x, uint16_t x_speed = 0x0200) {
        return [=](WideHooks& t) { set_object_fields(t.*record, {{object::x, x}, {object::x_speed, x_speed}}); };
    };
    auto free_when = [](uint16_t WideHooks::*record) {
        return [=](WideHooks& t) {
            // The 7 is what the routine hands back for a slot that is already free, so it can be
            // told from 0 for freed and 1 for kept.
            return Call([&t, record](const GameHooks& h) { return h.free_when_offscreen(t.*record, 7); });
        };
    };
    auto release = [](WideHooks& t) {
        // 0x1234 is a value the routine passes through to its result, so a lost or altered one
        // makes the comparison fail.
        return Call([&t](const GameHooks& h) { return h.release_offscreen(t.enemy, 0x1234); });
    };
    auto stop = [](WideHooks& t) {
        // The routine has no result, so the constant 0 leaves the RAM comparison to decide the
        // case.
        return Call([&t](const GameHooks& h) { h.stop_at_screen_edge(t.prop); return 0u; });
    };
    auto within = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { return h.within_wide_screen(t.enemy); });
    };
    auto left_of_mark = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.free_left_of_mark(t.prop); return 0u; });
    };
    auto limit = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.limit_player_to_map(t.player); return 0u; });
    };
    auto edge = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) {
            // Packs both parts of the result into one word so a single comparison covers them:
            // value 0x40 with flag 1 gives 0x4001.
            RoutineResult r = h.player_edge_step(t.player);
            return static_cast<uint32_t>(r.value << 8 | r.flag);
        });
    };
    auto list_1_28 = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.list_1_28_entry(t.prop, 0x40); return 0u; });
    };
    auto sink = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.obstacle_place_with_height(t.prop); return 0u; });
    };
    auto balloon = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.zibbo_balloon_check_beaten(t.enemy); return 0u; });
    };
    auto leap = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.kind_a1_leap_airborne(t.enemy); return 0u; });
    };
    auto back_away = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.run_shared_action_75(t.enemy, 1); return 0u; });
    };
    auto stand = [](WideHooks& t) {
        return Call([&t](const GameHooks& h) { h.run_shared_action_7b(t.enemy, 1); return 0u; });
    };
    auto walking = [](uint16_t x) {
        return [=](WideHooks& t) {
            // Both speeds and the timer start above zero, so a stop and a timer change can be seen
            // separately. The target is the fixture's player, which SetUp has just placed.
            set_object_fields(t.enemy, {{object::x, x}, {object::x_speed, 0x0180}, {object::y_speed, 0x0080},
                                        {object::timer, 5}, {object::target, t.player}});
        };
    };
    auto down = [](uint16_t x) {
        // Sub-step 1 puts the obstacle on its way down, the state in which its x decides between
        // sinking and waiting.
        return [=](WideHooks& t) { set_object_fields(t.prop, {{object::x, x}, {obstacle::sub_step, 1}}); };
    };
    auto in_air = [](uint16_t x) {
        return [=](WideHooks& t) {
            // A height of 40 with a z speed that is not zero keeps the enemy in the air, so the
            // airborne part of the leap is what runs.
            set_object_fields(t.enemy, {{object::x, x}, {object::x_speed, 0x0200}, {object::z, 40}, {object::z_speed, 0x0100}});
        };
    };
    // Words from 0x8000 up stand for places left of the screen: 0xFFF0 is -16 and 0xFFFF is -1.
    // For the player, the named x is the one after the step: 112 with speed 0xFF00, one pixel to
    // the left, gives 111.
    const SameCase cases[] = {
        {"list_1_28_entry 431", at(&WideHooks::prop, 431), list_1_28},
        {"list_1_28_entry 432", at(&WideHooks::prop, 432), list_1_28},
        {"obstacle_place_with_height 383", down(383), sink},
        {"obstacle_place_with_height 384", down(384), sink},
        {"zibbo_balloon_check_beaten 383", at(&WideHooks::enemy, 383), balloon},
        {"zibbo_balloon_check_beaten 384", at(&WideHooks::enemy, 384), balloon},
        {"run_shared_action_75 63", walking(63), back_away},
        {"run_shared_action_75 64", walking(64), back_away},
        {"run_shared_action_75 383", walking(383), back_away},
        {"run_shared_action_75 384", walking(384), back_away},
        {"run_shared_action_7b 63", walking(63), stand},
        {"run_shared_action_7b 384", walking(384), stand},
        {"kind_a1_leap_airborne 375", in_air(375), leap},
        {"kind_a1_leap_airborne 376", in_air(376), leap},
        {"free_when_offscreen 447", at(&WideHooks::prop, 447), free_when(&WideHooks::prop)},
        {"free_when_offscreen 448", at(&WideHooks::prop, 448), free_when(&WideHooks::prop)},
        {"free_when_offscreen 63", at(&WideHooks::prop, 63), free_when(&WideHooks::prop)},
        {"free_when_offscreen 0xFFF0", at(&WideHooks::prop, 0xFFF0), free_when(&WideHooks::prop)},
        {"free_when_offscreen free",
         [](WideHooks& t) { set_object_fields(t.prop, {{object::flags, 0}, {object::x, 500}}); },
         free_when(&WideHooks::prop)},
        {"release_offscreen 447", at(&WideHooks::enemy, 447), release},
        {"release_offscreen 448 with vitality",
         [](WideHooks& t) { set_object_fields(t.enemy, {{object::x, 448}, {object::vitality, 3}}); }, release},
        {"release_offscreen 0xFFFF", at(&WideHooks::enemy, 0xFFFF), release},
        {"stop_at_screen_edge 15", at(&WideHooks::prop, 15), stop},
        {"stop_at_screen_edge 16", at(&WideHooks::prop, 16), stop},
        {"stop_at_screen_edge 431", at(&WideHooks::prop, 431), stop},
        {"stop_at_screen_edge 432", at(&WideHooks::prop, 432), stop},
        {"within_wide_screen 79", at(&WideHooks::enemy, 79), within},
        {"within_wide_screen 80", at(&WideHooks::enemy, 80), within},
        {"within_wide_screen 367", at(&WideHooks::enemy, 367), within},
        {"within_wide_screen 368", at(&WideHooks::enemy, 368), within},
        {"free_left_of_mark 99, mark 100",
         [](WideHooks& t) { set_object_fields(t.prop, {{object::x, 99}, {small_object::mark, 100}}); },
         left_of_mark},
        {"free_left_of_mark -1, mark 100",
         [](WideHooks& t) { set_object_fields(t.prop, {{object::x, 0xFFFF}, {small_object::mark, 100}}); },
         left_of_mark},
        {"limit_player_to_map new x 111", at(&WideHooks::player, 112, 0xFF00), limit},
        {"limit_player_to_map new x 321", at(&WideHooks::player, 320, 0x0100), limit},
        {"player_edge_step new x 320", at(&WideHooks::player, 319, 0x0100), edge},
        {"player_edge_step new x 111", at(&WideHooks::player, 112, 0xFF00), edge},
    };
    // No side: none set, or the left one below 1 with the margin set.
    const std::function<void()> no_sides[] = {[] {}, [] { set_wide_sides(-8, 0, 16); }};
    // Each case runs with both settings that count as no side. The second has a margin of 16, so a
    // routine that added the margin without first checking for a side would differ from the game's
    // here.
    for (const SameCase& c : cases) {
        for (const auto& sides : no_sides) {
            SetUp();
            c.place(*this);
            sides();
            uint32_t game_result = c.call(*this)(game_routines);
            // The RAM is copied now because the SetUp below wipes the board for the second run.
            std::vector<uint8_t> game_ram = take_ram();
            SetUp();
            c.place(*this);
            sides();
            // The same steps in the same order as the first run, so a difference in RAM can come
            // just from the routine called.
            uint32_t hook_result = c.call(*this)(edition);
            EXPECT_EQ(hook_result, game_result) << c.name;
            EXPECT_TRUE(ram_changes(game_ram, take_ram()).empty()) << c.name;
        }
    }
}

// Checks the shared span test by itself. With L = R = 48 and M 16, the bounds 64 and 383 move out
// by 64 each, to 0 and 447, and both ends still count as inside.
TEST_F(WideHooks, TheSpanReachesPastTheMarginAndTheSides)
{
    struct Case {
        int32_t left, right;
        // Signed, so that -1 lies just left of 0 and not far off to the right.
        int16_t x;
        bool outside;
    };
    const Case cases[] = {
        {48, 48, 0, false}, {48, 48, 447, false}, {48, 48, -1, true}, {48, 48, 448, true},
        // A negative side never narrows the span: the margin alone is cut
        // back to nothing.
        {-32, 48, 64, false}, {-32, 48, 63, true}, {0, 48, 48, false}, {0, 48, 47, true},
    };
    for (const Case& c : cases) {
        // The margin counts even beside a side of 0: L 0 gives 64 - 0 - 16 = 48. With L -32 the
        // reach would be 16 - 32 = -16, which would pull the bound in to 80, yet it stays at 64.
        set_wide_sides(c.left, c.right, 16);
        EXPECT_EQ(wide_outside_span(c.x, 64, 383), c.outside) << c.left << " " << c.x;
    }
}

// Covers the three results (1 kept, 0 freed, the passed value for a free slot) and the exception
// for an object that another one holds.
TEST_F(WideHooks, FreeWhenOffscreenKeepsObjectsInASideAndObjectsHeldNear)
{
    // The margin plays no part in this routine: the left bound is 64 - 88 = -24 and, with R 0, the
    // right one stays at 447. The sides set here also hold for the held cases further down.
    set_wide_sides(88, 0, 16);
    const struct {
        int16_t x;
        uint8_t result, flags;
    } cases[] = {{-20, 1, 0xC0}, {-24, 1, 0xC0}, {-25, 0, 0}, {447, 1, 0xC0}, {448, 0, 0}};
    for (const auto& c : cases) {
        // The flags are written again for each case because the one before may have freed the
        // record, and a free slot would return 9 without being tested for its place.
        set_object_fields(prop, {{object::flags, 0xC0}, {object::x, static_cast<uint16_t>(c.x)}});
        EXPECT_EQ(wide_free_when_offscreen(prop, 9), c.result) << c.x;
        EXPECT_EQ(field_byte(prop, object::flags), c.flags) << c.x;
    }
    // x 600 is far outside, but with flags 0 there is nothing to free, so the caller's 9 comes
    // back.
    set_object_fields(prop, {{object::flags, 0}, {object::x, 600}});
    EXPECT_EQ(wide_free_when_offscreen(prop, 9), 9);

    // Marked and held by a live enemy 64 pixels off: kept; 65: freed; an
    // unmarked one or a free holder does not count.
    const struct {
        uint16_t holder_x;
        uint8_t mark, holder_flags;
        uint8_t result;
    } held[] = {{664, 1, 0xC0, 1}, {536, 1, 0xC0, 1}, {665, 1, 0xC0, 0}, {535, 1, 0xC0, 0},
                {664, 0, 0xC0, 0}, {664, 1, 0x00, 0}};
    for (const auto& h : held) {
        // At x 600 the object is well past 447, so nothing but a holder can keep it. A holder at
        // 664 or 536 is exactly 64 away, the last distance that counts.
        set_object_fields(prop, {{object::flags, 0xC0}, {object::x, 600}, {object::spawn_cleared, h.mark}});
        set_object_fields(enemy, {{object::flags, h.holder_flags}, {object::x, h.holder_x}});
        // The link runs from holder to held: the enemy's parent word contains the prop's address.
        set_field_word(enemy, object::parent, prop);
        EXPECT_EQ(wide_free_when_offscreen(prop, 9), h.result) << h.holder_x << " " << int(h.mark);
        // The holding test is also asked directly, so a wrong result can be traced either to it or
        // to the routine that uses it.
        EXPECT_EQ(wide_held_near(prop), h.result == 1) << h.holder_x;
    }
}

// These four bounds move by the side alone, without the margin. With 48 on both sides, release
// goes from 0..447 to -48..495, stop from 16..431 to -32..479, within from 80..367 to 32..415, and
// a mark of 100 acts as 52.
TEST_F(WideHooks, EdgeTestsWithBothSides)
{
    // Each run reports whether the object was freed, stopped or found
    // outside.
    struct Case {
        const char* name;
        uint16_t x;
        std::function<bool(WideHooks&)> run;
        bool expected;
    };
    auto release = [](WideHooks& t) {
        // The passed value must come back whether or not the object was freed.
        EXPECT_EQ(wide_release_offscreen(t.enemy, 0x1234), 0x1234);
        return field_byte(t.enemy, object::flags) == 0;
    };
    auto stop = [](WideHooks& t) {
        wide_stop_at_screen_edge(t.prop);
        // The loop gives the prop a speed of 0x0300 first, so a zero here means that the routine
        // stopped it.
        return field_word(t.prop, object::x_speed) == 0;
    };
    auto outside = [](WideHooks& t) { return wide_within_wide_screen(t.enemy) == 0; };
    // Sets the mark itself, since the loop writes just x and speed. The case at 0xFFFF shows that
    // x is compared as signed: read as 65535 it would lie right of the mark and be kept.
    auto mark = [](WideHooks& t) {
        set_field_word(t.prop, small_object::mark, 100);
        wide_free_left_of_mark(t.prop);
        return field_byte(t.prop, object::flags) == 0;
    };
    const Case cases[] = {
        {"release -48", 0xFFD0, release, false}, {"release -49", 0xFFCF, release, true},
        {"release 495", 495, release, false},    {"release 496", 496, release, true},
        {"stop -32", 0xFFE0, stop, false},       {"stop -33", 0xFFDF, stop, true},
        {"stop 479", 479, stop, false},          {"stop 480", 480, stop, true},
        {"within 32", 32, outside, false},       {"within 31", 31, outside, true},
        {"within 415", 415, outside, false},     {"within 416", 416, outside, true},
        {"mark 100: 52", 52, mark, false},       {"mark 100: 51", 51, mark, true},
        {"mark 100: -1", 0xFFFF, mark, true},
    };
    for (const Case& c : cases) {
        SetUp();
        set_wide_sides(48, 48, 16);
        // Both records get the same x, because the run may look at either the enemy or the prop.
        set_object_fields(enemy, {{object::x, c.x}});
        set_object_fields(prop, {{object::x, c.x}, {object::x_speed, 0x0300}});
        EXPECT_EQ(c.run(*this), c.expected) << c.name;
    }
}

// Backing away (0x75) and standing (0x7B) run their step (the back-away
// counts its timer down, the stand's disengage with the target up clears
// it), then stop an enemy that stands outside the span 64-383 widened by
// the margin and the sides (M 16, L = R = 48: 0..447), where the arcade
// test stops it outside 64-383.
TEST_F(WideHooks, BackingAwayAndStandingStopOnlyOutsideTheWidenedSpan)
{
    struct Case {
        const char* name;
        uint16_t x;
        void (*run)(uint16_t, uint8_t);
        // Shows that the action's own step ran even where the enemy is then stopped: the timer
        // goes from 5 to 4 for 0x75 and to 0 for 0x7B.
        uint8_t timer_after;
        bool stopped;
    };
    const Case cases[] = {
        {"0x75 at 0", 0, wide_run_shared_action_75, 4, false},        {"0x75 at -1", 0xFFFF, wide_run_shared_action_75, 4, true},
        {"0x75 at 63", 63, wide_run_shared_action_75, 4, false},      {"0x75 at 384", 384, wide_run_shared_action_75, 4, false},
        {"0x75 at 447", 447, wide_run_shared_action_75, 4, false},    {"0x75 at 448", 448, wide_run_shared_action_75, 4, true},
        {"0x7B at 0", 0, wide_run_shared_action_7b, 0, false},        {"0x7B at -1", 0xFFFF, wide_run_shared_action_7b, 0, true},
        {"0x7B at 447", 447, wide_run_shared_action_7b, 0, false},    {"0x7B at 448", 448, wide_run_shared_action_7b, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // Comes after SetUp, which clears the sides. The margin counts for these two actions: 64 -
        // 48 - 16 = 0 and 383 + 48 + 16 = 447.
        set_wide_sides(48, 48, 16);
        set_object_fields(enemy, {{object::x, c.x}, {object::x_speed, 0x0180}, {object::y_speed, 0x0080}, {object::timer, 5},
                                  {object::target, player}});
        c.run(enemy, 1);
        EXPECT_EQ(field_byte(enemy, object::timer), c.timer_after) << c.name;
        // Inside the span both speeds must be exactly as placed; outside it both must be zero, so
        // stopping in x alone would fail.
        EXPECT_EQ(field_word(enemy, object::x_speed), c.stopped ? 0 : 0x0180) << c.name;
        EXPECT_EQ(field_word(enemy, object::y_speed), c.stopped ? 0 : 0x0080) << c.name;
    }
}

// Both routines use the span with its margin, so their bounds move out by 48 + 16 = 64. The game's
// leap limit of 375 becomes 439, while the balloon's 383 becomes 447.
TEST_F(WideHooks, TheSpanTurnsTheBalloonAndTheLeapPastTheMarginAndSides)
{
    // M 16, L = R = 48: the balloon turns outside 0..447, the leap in the
    // air outside 8..439.
    struct Case {
        const char* name;
        uint16_t x;
        std::function<void(uint16_t)> run;
        bool turned;
    };
    auto balloon = [](uint16_t enemy) { wide_zibbo_balloon_check_beaten(enemy); };
    auto leap = [](uint16_t enemy) { wide_kind_a1_leap_airborne(enemy); };
    const Case cases[] = {
        {"balloon 0", 0, balloon, false},      {"balloon -1", 0xFFFF, balloon, true},
        {"balloon 447", 447, balloon, false},  {"balloon 448", 448, balloon, true},
        {"leap 8", 8, leap, false},            {"leap 7", 7, leap, true},
        {"leap 439", 439, leap, false},        {"leap 440", 440, leap, true},
    };
    for (const Case& c : cases) {
        SetUp();
        set_wide_sides(48, 48, 16);
        set_object_fields(enemy, {{object::x, c.x}, {object::x_speed, 0x0200}, {object::z, 40}, {object::z_speed, 0x0100}});
        c.run(enemy);
        // A turn negates the speed: 0x0200 becomes 0xFE00, two pixels to the left. The speed
        // starts out to the right at both edges, so the cases at the left show that the place
        // decides, not the heading.
        EXPECT_EQ(field_word(enemy, object::x_speed), c.turned ? 0xFE00 : 0x0200) << c.name;
    }
}

// The limits apply to where the step would take the player, not to where they stand. From x 65 a
// speed of 0xFF00 leads to 64, which is allowed; from 64 it leads to 63, which is stopped.
TEST_F(WideHooks, PlayerLimitsWidenBySides)
{
    // L = R = 48: 112 - 48 .. 320 + 48 (336 + 48 in scene 4, 90 - 48 ..
    // 358 + 48 without vitality).
    struct Case {
        const char* name;
        uint16_t x, x_speed;
        uint8_t vitality, scene;
        bool stopped;
        // Expected in RAM after the call whichever way the player moves: the steps to the left
        // also leave the right limit there.
        uint16_t right_limit;
    };
    const Case cases[] = {
        {"new x 64", 65, 0xFF00, 30, 0, false, 368}, {"new x 63", 64, 0xFF00, 30, 0, true, 368},
        {"new x 368", 367, 0x0100, 30, 0, false, 368}, {"new x 369", 368, 0x0100, 30, 0, true, 368},
        {"scene 4: 384", 383, 0x0100, 30, 4, false, 384}, {"scene 4: 385", 384, 0x0100, 30, 4, true, 384},
        {"no vitality: 42", 43, 0xFF00, 0, 0, false, 406}, {"no vitality: 41", 42, 0xFF00, 0, 0, true, 406},
        {"no vitality: 406", 405, 0x0100, 0, 0, false, 406}, {"no vitality: 407", 406, 0x0100, 0, 0, true, 406},
    };
    for (const Case& c : cases) {
        SetUp();
        set_wide_sides(48, 48, 16);
        set_object_fields(player, {{object::x, c.x}, {object::x_speed, c.x_speed}, {object::vitality, c.vitality}});
        // Scene 4 has its own right limit, 336 + 48 = 384, so the scene must be in RAM before the
        // routine runs.
        ram_byte(ram::scene_number) = c.scene;
        wide_limit_player_to_map(player);
        EXPECT_EQ(field_word(player, object::x_speed), c.stopped ? 0 : c.x_speed) << c.name;
        EXPECT_EQ(ram_word(ram::player_x_limit), c.right_limit) << c.name;
    }

    // The edge step reports a blocked move through its flag and stores both limits. The rows
    // without vitality also have a z of 8, so the pair 42 and 406 is checked here with the two
    // together.
    const struct {
        uint16_t x, x_speed, z;
        uint8_t vitality;
        bool blocked;
        uint16_t left, right;
    } steps[] = {
        {65, 0xFF00, 0, 30, false, 64, 368},  {64, 0xFF00, 0, 30, true, 64, 368},
        {367, 0x0100, 0, 30, false, 64, 368}, {368, 0x0100, 0, 30, true, 64, 368},
        {43, 0xFF00, 8, 0, false, 42, 406},   {405, 0x0100, 8, 0, false, 42, 406},
        {406, 0x0100, 8, 0, true, 42, 406},
    };
    for (const auto& s : steps) {
        SetUp();
        set_wide_sides(48, 48, 16);
        set_object_fields(player, {{object::x, s.x}, {object::x_speed, s.x_speed}, {object::z, s.z},
                                   {object::vitality, s.vitality}});
        RoutineResult step = wide_player_edge_step(player);
        EXPECT_EQ(step.flag, s.blocked ? 1 : 0) << s.x;
        // The same RAM word that held the right limit after wide_limit_player_to_map holds the
        // left one after this routine; the right one goes to edge_right_limit.
        EXPECT_EQ(ram_word(ram::player_x_limit), s.left) << s.x;
        EXPECT_EQ(ram_word(ram::edge_right_limit), s.right) << s.x;
    }
}

// The obstacles' bench, floor all 0, for the list-1 hooks.
struct WideObstacleHooks : testing::Test {
    // The floor is filled last, so it is 0 whatever the bench put there, and the sides are cleared
    // so that each case sets its own.
    void SetUp() override
    {
        obstacle_bench::reset_obstacle_bench();
        obstacle_bench::finish_obstacle_bench();
        reset_wide();
        fill_floor_map(0x00);
    }
    // These tests call the wide routines directly and install no hooks, so the sides are what has
    // to be undone.
    void TearDown() override { reset_wide(); }
};

// The margin of 16 is not added here: with R 48 the limit is 384 + 48 = 432, so 431 sinks and 432
// waits. If the margin counted, 432 would still sink.
TEST_F(WideObstacleHooks, AnObstacleSinksInTheRightSideAndWaitsBeyondIt)
{
    // On its way down (+0x28 set): the game's routine sinks it left of 384
    // and makes it wait from there; the right side lets it sink up to
    // 384 + R.
    const struct {
        uint16_t x;
        int32_t right;
        bool sinks;
    } cases[] = {{383, 48, true}, {384, 48, true}, {431, 48, true}, {432, 48, false}, {384, 0, false},
                 {383, 0, true}};
    for (const auto& c : cases) {
        SetUp();
        set_wide_sides(0, c.right, 16);
        uint16_t object = obstacle_bench::place_on_cell(list_1_slot(0), 5, 20,
                                                        {{object::x, c.x}, {obstacle::sub_step, 1}});
        // Read before the call, because the routine changes y in place. Sinking takes 2 off it,
        // while waiting leaves it alone.
        uint16_t y = field_word(object, object::y);
        wide_obstacle_place_with_height(object);
        EXPECT_EQ(field_word(object, object::y), c.sinks ? y - 2 : y) << c.x << " R " << c.right;
        EXPECT_EQ(field_byte(object, object::animation_flags), c.sinks ? 0x80 : 0) << c.x << " R " << c.right;
    }
}

// The margin is not added on either side: the limits are 16 - 48 = -32 and 432 + 0. So 0xFFE0
// (-32) stays and 0xFFDF (-33) is freed.
TEST_F(WideObstacleHooks, AnAttachedObstacleIsFreedPastASideUnlessHeldNear)
{
    // Type 0x28 at x 440 with L 48, R 0: past 432 + 0, so freed, unless a
    // live object holding it (its parent word) is within 64 pixels; on the
    // left it stays down to 16 - 48.
    const struct {
        uint16_t x;
        int32_t left;
        int holder_x;   // -1: no holder
        bool freed;
    } cases[] = {
        {440, 48, -1, true}, {431, 48, -1, false}, {440, 48, 504, false}, {440, 48, 376, false},
        {440, 48, 505, true}, {440, 48, 375, true}, {0xFFE0, 48, -1, false}, {0xFFDF, 48, -1, true},
    };
    for (const auto& c : cases) {
        SetUp();
        set_wide_sides(c.left, 0, 16);
        // The spawn_cleared mark is set in every case, since a holder does not count without it.
        // The mark alone does not keep the object: at 440 with no holder it is freed.
        uint16_t object = obstacle_bench::place_on_cell(list_1_slot(0), 5, 20,
                                                        {{object::type, 0x28}, {object::x, c.x}, {object::spawn_cleared, 1}});
        // For -1 the enemy slot is left as the bench set it up, so no object points at the
        // obstacle. With the obstacle at 440, holders at 504 and 376 are 64 away and keep it;
        // those at 505 and 375 are 65 away and do not.
        if (c.holder_x >= 0) {
            uint16_t holder = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, static_cast<uint32_t>(c.holder_x)}});
            set_field_word(holder, object::parent, object);
        }
        wide_list_1_28_entry(object, 0x40);
        EXPECT_EQ(field_byte(object, object::flags) == 0, c.freed) << c.x << " holder " << c.holder_x;
    }
}

}  // namespace
