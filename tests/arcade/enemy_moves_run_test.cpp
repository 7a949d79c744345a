// The enemies' other moves in one short run: two players play stage 1 of
// the enemy moves' set (made_up_enemy_moves.h) from a coin and meet, on
// its way:
// - two goons whose behaviour takes shared approach moves that the made-up
//   game's enemies never take: walk up beside the target, line up at a
//   fixed speed and then slowly, back away, stand, dash, pace and steer;
//   and the goon that charges in, stops and throws;
// - the fat goon that descends in two drops with a walk between them, the
//   fat goon that waits while it stands right of x 256, and enemy 0x79,
//   struck once (it recovers) and beaten by the next hit;
// - the police car, whose stop starts the orbit group, whose orbiters,
//   struck with vitality left, fly off and bounce before they charge again,
//   and pop when struck without.
// The run is made in this process on quorbles as the arcade game, watched
// (object_coverage.h) and read each frame; quorbles-arcade then plays the
// same script to the same board, picture and sound lines on every frame.
// Its lines are kept as the reference enemy_moves (quorbles-arcade's run,
// the test's second).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_79.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_enemy_moves.h"
#include "tests/kit/object_coverage.h"

using namespace made_up_runs;
using namespace made_up_enemy_moves;

namespace {

const std::string& moves_pack()
{
    return pack_written_once<made_up_enemy_moves_pack>("the enemy moves' pack");
}

// The run's last frame; the script ends in the frame before it.
constexpr int last_frame = 3400;

// Two players from a coin (stage 1's play begins at frame 718). Both walk
// right from 1100 to the goons' group (the camera reaches x 144 at 1255
// and its hold holds it at 160 from 1264), step back left (player 2 also
// 20 pixels down the floor, so that enemy 0x79, in player 1's row, meets
// one player's blows at a time) and from 1350 march right to the run's
// end, striking every 24 frames, every other strike turned about
// (made_up_presses.h). While a camera hold or the orbit spawner holds the
// camera they march on the spot at the screen's right edge and the enemies
// come to them: the goons' group is down by 1912, the fat goons' and
// enemy 0x79's (the camera held at 328 from 2168) by 2270; the orbit
// spawner comes at 2288, the police car at 2552, the spawner holds the
// camera at 577 from 2600; the orbiters leave the ring from 2728, the
// first flies off at 3020 and the first pops at 3355.
std::string moves_script()
{
    std::string s = players_from_a_coin(2);
    for (int p = 1; p <= 2; ++p) {
        const std::string n = std::to_string(p);
        s += held("right" + n, 1100, 1290) + held("left" + n, 1290, 1320 + 20 * p);
        if (p == 2) s += held("down2", 1320, 1340);
        s += march_turning(p, 1350, last_frame - 2, p - 1);
    }
    return s + std::to_string(last_frame - 1) + " end\n";
}

std::vector<uint16_t> records_of(uint16_t first, int count)
{
    std::vector<uint16_t> records;
    for (int k = 0; k < count; ++k) records.push_back(static_cast<uint16_t>(first + object::size * k));
    return records;
}

// A record as the end of a frame left it.
struct Snapshot {
    uint8_t flags = 0, type = 0, state = 0, action = 0, step = 0;
    uint16_t x = 0, z = 0, x_speed = 0, z_speed = 0;
    uint8_t vitality = 0, own_state = 0;
};

Snapshot snapshot_of(uint16_t record)
{
    return {field_byte(record, object::flags),   field_byte(record, object::type),    field_byte(record, object::state),
            field_byte(record, object::action),  field_byte(record, object::step),    field_word(record, object::x),
            field_word(record, object::z),       field_word(record, object::x_speed), field_word(record, object::z_speed),
            field_byte(record, object::vitality), field_byte(record, enemy_79::state)};
}

// What the run showed, read at the end of every frame.
struct Seen {
    // The moves goons' approach moves with the steps they reached.
    std::set<std::pair<int, int>> move_steps;
    // Move 12's walk: while 8 pixels or more off its target's row along the
    // floor, to the point 80 pixels beside the target (so under 80 across
    // the target, away from it); nearer, straight at it.
    bool walked_beside = false, walked_straight = false;
    // Move 10's last step walks at the fixed speed (0x100) or stands.
    std::set<uint16_t> slow_line_up_speeds;
    // The descending fat goon: the frame it entered each step of state 1,
    // and its x and height then.
    std::map<int, int> descent_frame, descent_x, descent_z;
    int descent_done = -1;   // the frame it came to its approach (state 2)
    // The waiting fat goon: its x in every frame it waited, and when it
    // left the wait.
    int least_waiting_x = 0x7FFF, wait_left_x = -1;
    bool wait_left_hit = false;
    // The charging goon: its frames in step 0 of state 1 (the charge) after
    // its first, its throws (children of type 0x13 whose parent it is, made
    // in the frame it goes on to step 2) and its approach.
    int charge_frames = 0, throws = 0;
    bool charged_to_approach = false;
    // Enemy 0x79: its own states in order of first sight, its vitality as
    // it recovered, and whether it was freed after its last state.
    std::vector<int> enemy_79_states;
    int enemy_79_recover_vitality = -1;
    bool enemy_79_freed = false;
    // The orbiters: their held states' entries (vitality then), the
    // steps of the fly-off they reached, and the changes of the z speed
    // between two frames of step 1 (the bounce).
    std::multiset<int> fly_off_vitality, pop_vitality;
    std::set<int> fly_off_steps;
    std::set<int> bounce_z_speed_changes;
};

struct Watcher {
    Seen seen;
    ObjectCoverage coverage;
    Snapshot enemies_before[object_slots::enemy_count]{};
    Snapshot children_before[object_slots::child_count]{};

    void frame();
    void enemies(int frame);
    void throws(uint16_t goon);
};

// The throws made in this frame: children of type 0x13 taken anew whose
// parent is `goon`.
void Watcher::throws(uint16_t goon)
{
    const std::vector<uint16_t> records = records_of(object_slots::child_objects, object_slots::child_count);
    for (size_t k = 0; k < records.size(); ++k) {
        const Snapshot before = children_before[k];
        if (field_byte(records[k], object::flags) != 0 && field_byte(records[k], object::type) == 0x13 &&
            field_word(records[k], object::parent) == goon && (before.flags == 0 || before.type != 0x13))
            ++seen.throws;
    }
}

void Watcher::enemies(int frame)
{
    const std::vector<uint16_t> records = records_of(object_slots::enemy_objects, object_slots::enemy_count);
    for (size_t k = 0; k < records.size(); ++k) {
        const uint16_t record = records[k];
        const Snapshot now = snapshot_of(record), before = enemies_before[k];
        enemies_before[k] = now;
        const bool live = now.flags > 1;
        const bool same = live && before.flags > 1 && now.type == before.type;
        if (!live) {
            if (before.flags > 1 && before.type == 0x79 && (before.own_state & 0x7F) == 13) seen.enemy_79_freed = true;
            continue;
        }
        // A move as it goes on from one frame to the next (an action or a
        // reaction that has just ended leaves its byte for a frame).
        if ((now.type == moves_goon_a || now.type == moves_goon_b) && now.state == 2 && same && before.state == 2 &&
            before.action == now.action) {
            seen.move_steps.insert({now.action, now.step});
            if (now.action == 12 && now.step == 1 && now.x_speed != 0) {
                const bool target_right = field_word(field_word(record, object::target), object::x) > now.x;
                const bool walks_right = !(now.x_speed & 0x8000);
                const uint16_t dx = field_word(record, enemy::distance_x), dy = field_word(record, enemy::distance_y);
                if (dy >= 8 && dx < 80 && walks_right != target_right) seen.walked_beside = true;
                if (dy < 8 && walks_right == target_right) seen.walked_straight = true;
            }
            if (now.action == 10 && now.step == 2) seen.slow_line_up_speeds.insert(now.x_speed);
        }
        if (now.type == descending_fat_goon) {
            if (now.state == 1 && (!same || before.state != 1 || before.step != now.step)) {
                seen.descent_frame[now.step] = frame;
                seen.descent_x[now.step] = now.x;
                seen.descent_z[now.step] = int16_t(now.z);
            }
            if (now.state == 2 && same && before.state == 1) seen.descent_done = frame;
        }
        if (now.type == waiting_fat_goon) {
            if (now.state == 1) seen.least_waiting_x = std::min<int>(seen.least_waiting_x, int16_t(now.x));
            if (now.state == 2 && same && before.state == 1) {
                seen.wait_left_x = int16_t(now.x);
                seen.wait_left_hit = (now.flags & object_flag::hit) != 0;
            }
        }
        if (now.type == charging_goon) {
            if (now.state == 1 && now.step == 0 && same && before.state == 1) ++seen.charge_frames;
            if (now.state == 1 && now.step == 2 && same && before.step == 1) throws(record);
            if (now.state == 2 && same && before.state == 1) seen.charged_to_approach = true;
        }
        if (now.type == 0x79) {
            const int state = now.own_state & 0x7F;
            if (std::find(seen.enemy_79_states.begin(), seen.enemy_79_states.end(), state) == seen.enemy_79_states.end())
                seen.enemy_79_states.push_back(state);
            if (state == 12 && seen.enemy_79_recover_vitality < 0) seen.enemy_79_recover_vitality = now.vitality;
        }
        if (now.type == 0x1A) {
            if (now.state == 0xFF && now.step == 0 && !(same && before.state == 0xFF)) seen.fly_off_vitality.insert(now.vitality);
            if (now.state == 0xFE && !(same && before.state == 0xFE)) seen.pop_vitality.insert(now.vitality);
            if (now.state == 0xFF) seen.fly_off_steps.insert(now.step);
            if (same && now.state == 0xFF && before.state == 0xFF && before.step == 1 && now.step == 1)
                seen.bounce_z_speed_changes.insert(uint16_t(before.z_speed - now.z_speed));
        }
    }
}

void Watcher::frame()
{
    enemies(int(board.board_frame));
    const std::vector<uint16_t> records = records_of(object_slots::child_objects, object_slots::child_count);
    for (size_t k = 0; k < records.size(); ++k) children_before[k] = snapshot_of(records[k]);
}

constexpr int enemies = coverage_enemies, list_1 = coverage_list_1, children = coverage_children,
              stage_event = coverage_stage_event;

// What the run must give, each entry with what gives it.
const std::vector<ExpectedCoverage> expected = {
    {enemies, moves_goon_a, 2, 12, "moves goon A walks up beside its target (shared move 12)"},
    {enemies, moves_goon_a, 2, 10, "moves goon A lines up at the fixed speed (shared move 10)"},
    {enemies, moves_goon_b, 2, 3, "moves goon B backs away (shared move 3)"},
    {enemies, moves_goon_b, 2, 9, "moves goon B stands (shared move 9)"},
    {enemies, moves_goon_b, 2, 7, "moves goon B dashes (shared move 7)"},
    {enemies, moves_goon_b, 2, 8, "moves goon B paces (shared move 8)"},
    {enemies, moves_goon_b, 2, 6, "moves goon B steers (shared move 6)"},
    {enemies, charging_goon, 1, -1, "charging goon charges in, stops and throws"},
    {children, 0x13, -1, -1, "charging goon's throw"},
    {enemies, descending_fat_goon, 1, -1, "descending fat goon comes down in two drops"},
    {enemies, waiting_fat_goon, 1, -1, "waiting fat goon waits right of x 256"},
    {enemies, waiting_fat_goon, 2, -1, "waiting fat goon approaches"},
    {enemies, 0x79, -1, -1, "enemy 0x79"},
    {list_1, 0x6C, 1, -1, "police car drives in"},
    {list_1, 0x0F, 2, -1, "orbit spawner waits for the police car's stop"},
    {list_1, 0x0F, 5, -1, "orbit spawner's last state"},
    {children, 0x1E, 4, -1, "ring child lets its orbiters go"},
    {enemies, 0x1A, 5, -1, "orbiter leaves the ring"},
    {enemies, 0x1A, 8, -1, "orbiter charges"},
    {enemies, 0x1A, 0xFF, -1, "orbiter struck with vitality left flies off"},
    {enemies, 0x1A, 0xFE, -1, "orbiter struck without vitality pops"},
    {children, 0x0B, -1, -1, "popped orbiter's debris"},
    {stage_event, 0x00, 1, -1, "camera holds"},
};

TEST(EnemyMovesRun, TheGoonsMovesTheDescentTheWaitEnemy79AndTheOrbitersFlyOffOnBothProgramsAlike)
{
    const std::string script = moves_script();
    Watcher watcher;
    const MadeUpEditionRun run =
        run_watched_arcade_start(moves_pack(), last_frame, script, watcher.coverage, expected, [&watcher] { watcher.frame(); });
    ASSERT_EQ(run.exit_code, 0);
    const Seen& seen = watcher.seen;

    // The shared moves, each past its first step: the walk beside the
    // target after the staggered wait (12), the slow line-up after the
    // fixed-speed one (10), the back-away's disengage (3), the stand's
    // disengage (9), the dash (7), the pace after its line-up (8), the
    // steer (6).
    for (const auto& move_step : std::vector<std::pair<int, int>>{{12, 1}, {10, 2}, {3, 2}, {9, 1}, {7, 1}, {8, 2}, {6, 1}})
        EXPECT_TRUE(seen.move_steps.count(move_step)) << "move " << move_step.first << " step " << move_step.second;
    // Move 12 walks toward the point 80 pixels beside the target while 8
    // pixels or more off its row (under 80 across, that is away from it),
    // straight at it nearer.
    EXPECT_TRUE(seen.walked_beside);
    EXPECT_TRUE(seen.walked_straight);
    // Move 10's last step walks across at 0x100 or stands, never at the
    // enemies' line-up speed (0xC0 on the made-up ranks).
    ASSERT_FALSE(seen.slow_line_up_speeds.empty());
    for (uint16_t speed : seen.slow_line_up_speeds) EXPECT_TRUE(speed == 0 || speed == 0x100 || speed == 0xFF00) << speed;

    {
        SCOPED_TRACE("the descending fat goon");
        // Placed at height 192, it comes down 96 pixels in its first drop
        // and its record sends it on at step 4: a walk right at half a
        // pixel a frame for 32 frames (16 pixels), a wait of 96 frames, a
        // second drop of 96 frames (96 pixels, to the floor), a step back
        // onto the floor, where the floor's height 0 is its wanted ground.
        for (int step : {4, 5, 6, 7, 8}) ASSERT_TRUE(seen.descent_frame.count(step)) << "step " << step;
        EXPECT_FALSE(seen.descent_frame.count(2)) << "variant 1 never walks the diagonal of step 2";
        EXPECT_EQ(seen.descent_z.at(4), descent_height - 96);
        EXPECT_EQ(seen.descent_frame.at(6) - seen.descent_frame.at(5), 32);
        EXPECT_EQ(seen.descent_x.at(6) - seen.descent_x.at(4), 16);
        EXPECT_EQ(seen.descent_frame.at(7) - seen.descent_frame.at(6), 96);
        EXPECT_EQ(seen.descent_z.at(7), descent_height - 96 - 1) << "its second drop begun in the frame of step 6's end";
        EXPECT_EQ(seen.descent_frame.at(8) - seen.descent_frame.at(7), 96);
        EXPECT_EQ(seen.descent_z.at(8), 0);
        EXPECT_EQ(seen.descent_done, seen.descent_frame.at(8) + 1);
    }
    // The waiting fat goon waited while at x 256 or more (the frame's
    // scroll after its test may take up to 1.5 off), and left its wait when
    // the camera brought it below 256 or a blow struck it.
    EXPECT_GE(seen.least_waiting_x, 254);
    ASSERT_GE(seen.wait_left_x, 0) << "it never left its wait";
    EXPECT_TRUE(seen.wait_left_x < 256 || seen.wait_left_hit) << seen.wait_left_x;
    // The charging goon charged for its variant's frames, threw once at its
    // stop and went on to its approach.
    EXPECT_EQ(seen.charge_frames, charge_frames - 1);
    EXPECT_EQ(seen.throws, 1);
    EXPECT_TRUE(seen.charged_to_approach);
    // Enemy 0x79, struck, took its hurt pose (12) with 8 less a jab or a
    // blow left (above its limit), and the next hit beat it (13) and freed
    // it.
    const auto at = [&](int state) {
        return std::find(seen.enemy_79_states.begin(), seen.enemy_79_states.end(), state) - seen.enemy_79_states.begin();
    };
    ASSERT_LT(at(13), int(seen.enemy_79_states.size()));
    EXPECT_LT(at(12), at(13));
    EXPECT_TRUE(seen.enemy_79_recover_vitality == 8 - jab_damage || seen.enemy_79_recover_vitality == 8 - blow_damage)
        << seen.enemy_79_recover_vitality;
    EXPECT_GT(seen.enemy_79_recover_vitality, enemy_79_beaten_limit);
    EXPECT_TRUE(seen.enemy_79_freed);
    // The orbiters: struck with vitality left they fly off (8 less a jab
    // or a blow), and pop without; the fly-off bounces with the z speed
    // falling 0x20 a frame, and lands to rest (step 2).
    ASSERT_FALSE(seen.fly_off_vitality.empty());
    for (int vitality : seen.fly_off_vitality)
        EXPECT_TRUE(vitality == orbiter_vitality - jab_damage || vitality == orbiter_vitality - blow_damage) << vitality;
    ASSERT_FALSE(seen.pop_vitality.empty());
    for (int vitality : seen.pop_vitality) EXPECT_EQ(vitality, 0);
    EXPECT_EQ(seen.fly_off_steps, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(seen.bounce_z_speed_changes, (std::set<int>{0x20}));

    // quorbles-arcade plays the script to the same lines.
    TempFolder temp;
    expect_arcade_run_alike(temp, arcade_program_folder(temp), moves_pack(), script, run);
    EXPECT_EQ(text_lines(run.hashes).size(), size_t(last_frame));
}

}  // namespace
