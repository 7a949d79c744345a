// The engine kinds of stages 6-8 making the moves that the whole game's
// fights leave out, in one short run: two players play stage 1 of the
// engine moves' set (made_up_engine_moves.h) from a coin, stand still while
// each group of kinds shows its moves, then beat it and walk on:
// - the kind 0x91 walker jumps at them (action 0x21: the rise, the fall,
//   the turn and the wait), swings and backs off (0x1A) and hides, moves
//   and comes up again (0x1D); the gorilla walks in from the right; a
//   knight jumps up out of the foreground;
// - a knight walks in once he is on the screen; kind 0xA1's type 0x3D pops
//   up; its type 0x32 vanishes and comes up again elsewhere (0x32);
// - the robot enemy plays its jolts and sparks (0x28) and its double blow
//   (0x25);
// - where the camera stops, kind 0xA1's type 0x33 rises from behind and
//   takes its running leap (0x2F) from afar, once giving up after its
//   three loops of running, once leaping when it has come close, and,
//   started close by, straight into the air, turning once in the air at
//   the edge of the screen.
// The run is made in this process on quorbles as the arcade game, watched
// (object_coverage.h) and read at the end of each frame's game logic;
// quorbles-arcade then plays the same script to the same board, picture and
// sound lines on every frame. Its lines are kept as the reference
// engine_kinds_moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_engine_moves.h"
#include "tests/kit/object_coverage.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;
using namespace made_up_engine_moves;

namespace {

constexpr int last_frame = 3760;
// Stage 1's first frame from a coin (the whole game's leg "stage 1"): the
// opening's skip taps attack up to it.
constexpr int stage_1_first = 525;

// The engine moves' pack, written once into its own folder.
const std::string& moves_pack()
{
    return pack_written_once<made_up_engine_move_pack>("the engine moves' pack");
}

// Both players hold `input` from `from` to `to`.
std::string both_hold(const std::string& input, int from, int to)
{
    return line(from, "hold " + input + "1") + line(from, "hold " + input + "2") + line(to, "release " + input + "1") +
           line(to, "release " + input + "2");
}

// Player n strikes to the right every 10 frames from `from` to `to`.
std::string strikes_right(const std::string& n, int from, int to)
{
    std::string script;
    for (int frame = from; frame < to; frame += 10)
        script += line(frame, "press right" + n + " 1") + line(frame + 1, "press attack" + n + " 1");
    return script;
}

// The coins, the starts and the opening's skip of the whole game's run,
// stage 1's story scene unpressed; then, both players together:
// - 1100-1300: walk right; the first group comes at camera x 144 and they
//   stand (x 258) while it shows its moves, then fight it (1800-2060);
// - 2070-2270: walk right; the second group comes at camera x 464; they
//   fight it at once (2300-2500);
// - 2510-2600: walk right; the robot comes at camera x 624 and they stand
//   while it plays its moves, then strike it down (2900-3000);
// - 3010-3180: walk right to where the camera stops (x 896), where the
//   leaper rises from behind at the screen's right edge; they walk back
//   to the left edge (3180-3330), the second player down a step, and stand
//   while it comes at them from afar; from 3530 they walk to the right
//   edge, so that it comes at them from the left and leaps past them.
std::string moves_script()
{
    std::string s = whole_game::coins_and_starts(stage_1_first);
    s += both_hold("right", 1100, 1300) + fight(1, 1800, 2060) + fight(2, 1800, 2060);
    s += both_hold("right", 2070, 2270) + fight(1, 2300, 2500) + fight(2, 2300, 2500);
    s += both_hold("right", 2510, 2600) + strikes_right("1", 2900, 3000) + strikes_right("2", 2900, 3000);
    s += both_hold("right", 3010, 3180) + both_hold("left", 3180, 3330) + line(3330, "hold down2") + line(3360, "release down2");
    s += both_hold("right", 3530, 3680);
    return s + line(last_frame - 1, "end");
}

// An enemy record as a frame's logic left it.
struct Snapshot {
    uint8_t flags = 0, type = 0, state = 0, action = 0, step = 0, animation = 0, facing = 0, timer = 0, turn_mark = 0;
    uint16_t x = 0, x_speed = 0, y_speed = 0, z_speed = 0, distance_x = 0, zoom = 0;
};

Snapshot snapshot_of(uint16_t record)
{
    Snapshot s;
    s.flags = field_byte(record, object::flags);
    s.type = field_byte(record, object::type);
    s.state = field_byte(record, object::state) & 0x7F;
    s.action = field_byte(record, object::action) & 0x7F;
    s.step = field_byte(record, object::step) & 0x7F;
    s.animation = field_byte(record, object::animation) & 0x7F;
    s.facing = field_byte(record, object::facing);
    s.timer = field_byte(record, object::timer);
    s.turn_mark = field_byte(record, kind_a1::turn_mark);
    s.x = field_word(record, object::x);
    s.x_speed = field_word(record, object::x_speed);
    s.y_speed = field_word(record, object::y_speed);
    s.z_speed = field_word(record, object::z_speed);
    s.distance_x = field_word(record, enemy::distance_x);
    s.zoom = field_word(record, object::zoom_x);
    return s;
}

// The place of a record in its program: the state, and in the entrance
// (1) and action (3) states the action and step bytes.
struct Place {
    uint8_t type, state, action, step;
    bool operator<(const Place& other) const
    {
        return std::tie(type, state, action, step) < std::tie(other.type, other.state, other.action, other.step);
    }
};

Place place_of(const Snapshot& s)
{
    const bool stepped = s.state == 1 || s.state == 3;
    return {s.type, s.state, stepped ? s.action : uint8_t(0), stepped ? s.step : uint8_t(0)};
}

// A stint: the frames one record spent in one place, from the frame that
// left it there (its first snapshot) to the last, and the place it went
// to next (the record freed: type 0xFF).
struct Stint {
    Place place;
    int frames = 0;
    Snapshot first, last, next;
    Place before{0xFF, 0, 0, 0};
    bool ended = false;
};

struct Watch {
    std::vector<Stint> stints;   // the ended ones
    std::map<uint16_t, Stint> open;
    // The running leap's turns in the air: the x the turning frame's
    // routine saw (the snapshot of the frame before), and the record as the
    // turn left it.
    std::vector<std::pair<uint16_t, Snapshot>> turns;

    void frame()
    {
        for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
            const uint16_t record = static_cast<uint16_t>(object_slots::enemy_objects + object::size * k);
            const bool live = field_byte(record, object::flags) > 1;
            const auto at = open.find(record);
            const Snapshot now = live ? snapshot_of(record) : Snapshot{};
            if (at != open.end()) {
                Stint& stint = at->second;
                const bool same = live && now.type == stint.place.type && !(place_of(now) < stint.place) &&
                                  !(stint.place < place_of(now));
                if (same) {
                    if (now.type == 0x33 && now.state == 3 && now.action == 0x2F && now.step == 2 &&
                        (now.x_speed ^ stint.last.x_speed) & 0x8000)
                        turns.push_back({stint.last.x, now});
                    stint.last = now;
                    ++stint.frames;
                    continue;
                }
                stint.next = live ? now : Snapshot{};
                if (!live || now.type != stint.place.type) stint.next.type = 0xFF;
                stint.ended = true;
                const Place left = stint.place;
                stints.push_back(stint);
                open.erase(at);
                if (live && now.type == left.type) {
                    Stint fresh{place_of(now), 1, now, now, {}, left};
                    open.emplace(record, fresh);
                    continue;
                }
            }
            if (live) open.emplace(record, Stint{place_of(now), 1, now, now, {}});
        }
    }

    // The ended stints in place `place` (a step of 0xFF: any step of the
    // place's state and action).
    std::vector<Stint> in(uint8_t type, uint8_t state, uint8_t action, uint8_t step) const
    {
        std::vector<Stint> found;
        for (const Stint& stint : stints)
            if (stint.place.type == type && stint.place.state == state && stint.place.action == action &&
                (step == 0xFF || stint.place.step == step))
                found.push_back(stint);
        return found;
    }

    bool any(uint8_t type, uint8_t state, uint8_t action, uint8_t step, const std::function<bool(const Stint&)>& holds) const
    {
        const std::vector<Stint> found = in(type, state, action, step);
        return std::any_of(found.begin(), found.end(), holds);
    }
};

// The status bits the routines set: active, hittable, airborne and
// invulnerable (the frame's collisions mark a hit in bit 5, and the sprite
// build takes bit 4, the zoom's, for the frame it draws).
uint8_t status(const Snapshot& s)
{
    return s.flags & 0xCC;
}

bool goes_to(const Stint& stint, uint8_t state, uint8_t step)
{
    return stint.next.type == stint.place.type && stint.next.state == state && stint.next.step == step &&
           (state != 3 || stint.next.action == stint.place.action);
}

bool back_to_approach(const Stint& stint)
{
    return stint.next.type == stint.place.type && stint.next.state == 2;
}

constexpr int enemies = coverage_enemies;

// What the run must give, each with what gives it.
const std::vector<ExpectedCoverage> expected = {
    {enemies, 0x10, 3, 0x21, "the kind 0x91 walker jumps at a player"},
    {enemies, 0x10, 3, 0x1A, "the kind 0x91 walker swings and backs off"},
    {enemies, 0x10, 3, 0x1D, "the kind 0x91 walker hides and comes up again"},
    {enemies, 0x31, 1, -1, "the gorilla walks in from the right"},
    {enemies, 0x75, 1, -1, "the knights' entrances: jumping up, walking in"},
    {enemies, 0x3D, 1, -1, "kind 0xA1's type 0x3D pops up"},
    {enemies, 0x32, 3, 0x32, "kind 0xA1's type 0x32 vanishes and comes up again"},
    {enemies, 0x33, 3, 0x2F, "kind 0xA1's type 0x33 takes its running leap"},
    {enemies, 0x30, 3, 0x28, "the robot enemy plays its jolts and sparks"},
    {enemies, 0x30, 3, 0x25, "the robot enemy's double blow"},
};

// The steps the run must enter, by type, state, action and step (each
// runs its routine in the frame after the one that entered it).
struct ExpectedStep {
    Place place;
    const char* what;
};

const std::vector<ExpectedStep> expected_steps = {
    {{0x10, 3, 0x21, 1}, "walker's jump start"},           {{0x10, 3, 0x21, 2}, "walker's jump arc"},
    {{0x10, 3, 0x21, 3}, "walker's fall"},                 {{0x10, 3, 0x21, 4}, "walker's turn after landing"},
    {{0x10, 3, 0x21, 5}, "walker's wait after the turn"},  {{0x10, 3, 0x1A, 1}, "walker's swing mark"},
    {{0x10, 3, 0x1A, 2}, "walker's hop back"},             {{0x10, 3, 0x1A, 3}, "walker's back off"},
    {{0x10, 3, 0x1A, 4}, "walker's retreat end"},          {{0x10, 3, 0x1D, 0}, "walker's pose 0x93"},
    {{0x10, 3, 0x1D, 2}, "walker's stop and shout"},       {{0x10, 3, 0x1D, 3}, "walker's act end"},
    {{0x31, 1, 0, 8}, "gorilla's walk-in left"},           {{0x75, 1, 0, 4}, "knight's walk-in start"},
    {{0x75, 1, 0, 5}, "knight's walk-in"},                 {{0x75, 1, 0, 6}, "knight's walk-in end"},
    {{0x75, 1, 0, 7}, "knight's jump up"},                 {{0x3D, 1, 0, 3}, "type 0x3D's pop-up"},
    {{0x32, 3, 0x32, 1}, "type 0x32's vanish at the mark"}, {{0x32, 3, 0x32, 2}, "type 0x32's hidden move"},
    {{0x32, 3, 0x32, 3}, "type 0x32's reappearance"},       {{0x32, 3, 0x32, 4}, "type 0x32's recovery"},
    {{0x33, 3, 0x2F, 1}, "type 0x33's wait to come close"}, {{0x30, 3, 0x28, 0}, "robot's long jolt"},
    {{0x30, 3, 0x28, 1}, "robot's jolt recovery"},          {{0x30, 3, 0x28, 4}, "robot's pose 0x91"},
    {{0x30, 3, 0x28, 6}, "robot's short jolt"},             {{0x30, 3, 0x28, 8}, "robot's turn"},
    {{0x30, 3, 0x25, 0}, "robot's blow pose 0x90"},         {{0x30, 3, 0x25, 4}, "robot's second blow's end"},
};

TEST(EngineKindsMovesRun, TheEngineKindsMakeTheirOtherMovesOnBothProgramsAlike)
{
    const std::string script = moves_script();
    ObjectCoverage coverage;
    Watch watch;
    EditionRunOptions options;
    options.pack = moves_pack();
    options.arcade_start = true;
    const MadeUpEditionRun run = run_made_up_edition(options, uint64_t(last_frame), script, [&] {
        watch_object_walks(&coverage);
        watch.frame();
    });
    watch_object_walks(nullptr);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, uint64_t(last_frame));
    std::printf("%s", coverage_listing(coverage).c_str());
    for (const std::string& missing : missing_coverage(coverage, expected)) ADD_FAILURE() << missing;
    for (const ExpectedStep& step : expected_steps)
        EXPECT_FALSE(watch.in(step.place.type, step.place.state, step.place.action, step.place.step).empty())
            << "no " << step.what;

    // The kind 0x91 walker's jump: the rise from z speed 0x400 loses 0x10
    // a frame until the speed is below 0 (66 frames from the jump's
    // start), the first frame of the fall takes 0x40 more (0x400 - 65 x
    // 0x10 - 0x40 = -0x50); landed, it stands 32 frames, turns (facing bit
    // 6) and stands 32 more before it goes back to its approach.
    EXPECT_TRUE(watch.any(0x10, 3, 0x21, 2, [](const Stint& s) {
        return s.first.z_speed == 0x400 && s.frames == 66 && goes_to(s, 3, 3) && s.next.z_speed == 0xFFB0;
    })) << "no whole rise of the walker's jump";
    EXPECT_TRUE(watch.any(0x10, 3, 0x21, 4, [](const Stint& s) {
        return s.first.x_speed == 0 && s.first.timer == 32 && s.frames == 32 && goes_to(s, 3, 5) &&
               ((s.next.facing ^ s.last.facing) & 0x40) != 0;
    })) << "no landing that waited 32 frames and turned";
    EXPECT_TRUE(watch.any(0x10, 3, 0x21, 5, [](const Stint& s) { return s.frames == 32 && back_to_approach(s); }))
        << "no 32 frames' wait after the turn";
    // The swing: backing off at a pixel a frame away from the way it
    // faces, for 32 frames, then the approach, standing.
    EXPECT_TRUE(watch.any(0x10, 3, 0x1A, 4, [](const Stint& s) {
        const uint16_t away = (s.first.facing & 0x40) ? 0x0100 : 0xFF00;
        return s.first.x_speed == away && s.first.animation == 0x01 && s.frames == 32 && back_to_approach(s) &&
               s.next.x_speed == 0;
    })) << "no back-off of 32 frames";
    // Hiding: not hittable (status 0x80) while it moves, 80 frames at 1.5
    // pixels a frame across or 32 at half a pixel along the floor; then it
    // shouts, hittable again once its animation's mark comes.
    EXPECT_TRUE(watch.any(0x10, 3, 0x1D, 2, [](const Stint& s) {
        const bool across = (s.first.x_speed == 0x180 || s.first.x_speed == 0xFE80) && s.first.timer == 80;
        const bool along = (s.first.y_speed == 0x80 || s.first.y_speed == 0xFF80) && s.first.timer == 32;
        return status(s.first) == 0x80 && status(s.last) == 0x80 && (across || along) && s.frames == s.first.timer &&
               goes_to(s, 3, 3) && s.next.animation == 0x12;
    })) << "no hidden move of the walker";

    // The gorilla from the right: it waits past its mark (x 384 or more),
    // then walks in left at a pixel a frame for 64 frames, facing left.
    EXPECT_TRUE(watch.any(0x31, 1, 0, 8, [](const Stint& s) {
        return s.first.x >= gorilla_mark && s.last.x < gorilla_mark && goes_to(s, 1, 9);
    })) << "the gorilla did not wait for its mark";
    EXPECT_TRUE(watch.any(0x31, 1, 0, 9, [](const Stint& s) {
        return s.first.x_speed == 0xFF00 && (s.first.facing & 0x40) && s.first.timer == 64 && s.frames == 64 && goes_to(s, 1, 10);
    })) << "no walk-in left of 64 frames";

    // The knights. The one that walks in is placed at x 368 and waits until
    // it is below 352; it walks 32 frames up the floor and left, then
    // fights (status 0xC0). The one that jumps up leaves the foreground
    // with no x speed, zoomed (status 0x98, zoom 0x8080), z speed 0x300.
    EXPECT_TRUE(watch.any(0x75, 1, 0, 5, [](const Stint& s) { return s.first.x >= 352 && s.last.x < 352 && goes_to(s, 1, 6); }))
        << "the walking knight did not wait to be on the screen";
    EXPECT_TRUE(watch.any(0x75, 1, 0, 6, [](const Stint& s) {
        return s.first.x_speed == 0xFFC0 && s.first.y_speed == 0xFF80 && s.first.animation == 0x01 && s.frames == 32 &&
               back_to_approach(s) && status(s.next) == 0xC0;
    })) << "no walk-in of 32 frames";
    EXPECT_TRUE(watch.any(0x75, 1, 0, 8, [](const Stint& s) {
        return s.before.step == 7 && status(s.first) == 0x88 && s.first.zoom == 0x8080 && s.first.facing == 0x20 &&
               s.first.z_speed == 0x300 && s.first.x_speed == 0 && s.last.x_speed == 0;
    })) << "no jump straight up";

    // Kind 0xA1. Type 0x3D pops up (status 0x80, pose 0x96) and fights
    // once the pose has played (status 0xC0).
    EXPECT_TRUE(watch.any(0x3D, 1, 0, 4, [](const Stint& s) {
        return s.before.step == 3 && status(s.first) == 0x80 && s.first.animation == 0x16 && back_to_approach(s) &&
               status(s.next) == 0xC0;
    })) << "no pop-up";
    // Type 0x32 vanishes (status 4) and moves hidden at 2 pixels a frame
    // for 64 frames, then stops and pops up (status 0x80, pose 0x96),
    // hittable again at its animation's mark.
    EXPECT_TRUE(watch.any(0x32, 3, 0x32, 3, [](const Stint& s) {
        return status(s.first) == 0x04 && (s.first.x_speed == 0x200 || s.first.x_speed == 0xFE00) && s.frames == 64 &&
               goes_to(s, 3, 4) && s.next.x_speed == 0 && status(s.next) == 0x80 && s.next.animation == 0x16;
    })) << "no hidden move of 64 frames";
    EXPECT_TRUE(watch.any(0x32, 3, 0x32, 4, [](const Stint& s) { return goes_to(s, 3, 5) && status(s.next) == 0xC0; }))
        << "no recovery at the mark";
    // Type 0x33's running leap, both ways at its start and at its wait:
    // - from 128 pixels or more it runs (pose 0xA2, 2 pixels a frame,
    //   three loops);
    // - still that far after its three loops, it gives up (the end step);
    // - come within 128, it leaps (z speed 0x500);
    // - started within 128, it leaps at once.
    EXPECT_TRUE(watch.any(0x33, 3, 0x2F, 1, [](const Stint& s) {
        return s.before.step == 0 && s.first.distance_x >= 128 && s.first.animation == 0x22 && s.first.timer == 3 &&
               (s.first.x_speed == 0x200 || s.first.x_speed == 0xFE00);
    })) << "no running start from afar";
    EXPECT_TRUE(watch.any(0x33, 3, 0x2F, 1, [](const Stint& s) { return goes_to(s, 3, 3) && s.next.distance_x >= 128; }))
        << "no leap given up after three loops";
    EXPECT_TRUE(watch.any(0x33, 3, 0x2F, 1, [](const Stint& s) {
        return goes_to(s, 3, 2) && s.next.distance_x < 128 && s.next.z_speed == 0x500;
    })) << "no leap once come close";
    EXPECT_TRUE(watch.any(0x33, 3, 0x2F, 2, [](const Stint& s) {
        return s.before.step == 0 && s.first.distance_x < 128 && s.first.z_speed == 0x500;
    })) << "no leap at once from close by";
    // In the air it turns once when it leaves x 72 to 375: x speed
    // negated, z speed 0x200, its turn mark set; never twice in a leap.
    EXPECT_FALSE(watch.turns.empty()) << "the running leap never turned";
    for (const auto& [x, turn] : watch.turns) {
        EXPECT_TRUE(x < 72 || x > 375) << "turned at x " << x;
        EXPECT_EQ(turn.z_speed, 0x200);
        EXPECT_EQ(turn.turn_mark, 1);
    }

    // The robot enemy's jolts: pose 0x8B for 64 frames, sparks, pose 0x8B
    // for 32 frames, a turn (facing bit 6) and sparks again; the double
    // blow from pose 0x90 through to its end.
    EXPECT_TRUE(watch.any(0x30, 3, 0x28, 1, [](const Stint& s) {
        return s.first.animation == 0x0B && s.first.timer == 64 && s.frames == 64 && goes_to(s, 3, 2);
    })) << "no long jolt of 64 frames";
    EXPECT_TRUE(watch.any(0x30, 3, 0x28, 7, [](const Stint& s) {
        return s.first.animation == 0x0B && s.first.timer == 32 && s.frames == 32 && goes_to(s, 3, 8);
    })) << "no short jolt of 32 frames";
    EXPECT_TRUE(watch.any(0x30, 3, 0x28, 8, [](const Stint& s) {
        return goes_to(s, 3, 9) && ((s.next.facing ^ s.last.facing) & 0x40) != 0;
    })) << "no turn between the jolts' sparks";
    EXPECT_TRUE(watch.any(0x30, 3, 0x25, 1, [](const Stint& s) { return s.before.step == 0 && s.first.animation == 0x10; }))
        << "no double blow from pose 0x90";
    EXPECT_TRUE(watch.any(0x30, 3, 0x25, 5, [](const Stint& s) { return s.before.step == 4 && back_to_approach(s); }))
        << "no double blow to its end";

    // quorbles-arcade plays the script to the same lines on every frame.
    TempFolder temp;
    expect_arcade_run_alike(temp, arcade_program_folder(temp), moves_pack(), script, run);
}

}  // namespace
