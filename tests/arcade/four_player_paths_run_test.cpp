// The paths that only three or four players take, in one short run: four
// players play stage 1 of the made-up game's four-player set
// (made_up_four_players.h) from a coin, so that the difficulty level is 4
// (the players less one, plus the EEPROM's difficulty 1), and meet on their
// way:
// - the locked fight (stage event type 4), which sends its second enemy
//   only above level 2, holds the camera until both are down, then asks
//   for the music's second part and releases its two objects;
// - its goons' choice to keep their distance (goon action 0x18), which
//   they refuse with three players or more: the action ends at its first
//   step and the goon goes back to its approach;
// - the police car, which holds the camera while it drives into stage 1's
//   scene 0, and its near door, whose list releases the park walker only
//   with three players or more;
// - the hidden thrower, whose tries all throw from level 3 on (below it,
//   every fourth try of its counter fails).
// The run is made in this process with the object walkers watched (what
// they ran is checked against a table of the kinds, states and actions the
// run must give) and the records read every frame for the checks that
// coverage cannot make; quorbles-arcade then plays the same script and
// must give the same board, picture and sound lines on every frame. Its
// lines are kept as the reference four_player_paths.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/hidden_thrower.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_four_players.h"
#include "tests/kit/made_up_park_kinds.h"
#include "tests/kit/object_coverage.h"

using namespace made_up_runs;
using namespace made_up_four_players;

namespace {

const std::string& four_player_pack()
{
    return pack_written_once<made_up_four_player_pack>("the four players' pack");
}

// The run's last frame; the script ends in the frame before it.
constexpr int last_frame = 2500;

// The four players from a coin (stage 1's play begins at frame 718). The
// frames are this script's on the four players' set:
// - 1100-1300: all walk right; the camera reaches the fight's trigger
//   (x 144) at frame 1210, where the fight holds it while they push on;
// - 1300-1450: they fight (both goons are down by 1440);
// - 1450-1750: they walk right; the police car comes at camera x 400
//   (frame 1630) and holds the camera while it drives in (to 1725), then
//   its door releases its two enemies;
// - 1750-1870: they fight them (both down by 1860);
// - 1870-2240: they walk right; the camera reaches x 976 at frame 2225,
//   where the hidden thrower steps in behind them;
// - 2240: they walk back left and spread down the floor, to stand 40-60
//   pixels to the thrower's right on its rows, where it throws at them,
//   and strike into the air every 12 frames (which keeps them from
//   offering each other a team move) until it comes within their reach
//   and falls (frame 2425).
std::string four_players_script()
{
    return players_from_a_coin(4) + each_player(4, [](int p, const std::string& n) {
               std::string lines = held("right" + n, 1100, 1300) + fight(p, 1300, 1450) + held("right" + n, 1450, 1750) +
                                   fight(p, 1750, 1870) + held("right" + n, 1870, 2240) + held("left" + n, 2240, 2276) +
                                   held("down" + n, 2240, 2248 + 4 * p);
               for (int frame = 2280; frame < 2470; frame += 12) lines += std::to_string(frame) + " press attack" + n + " 1\n";
               return lines;
           }) +
           std::to_string(last_frame - 1) + " end\n";
}

// The records of a list: `count` from `first`.
std::vector<uint16_t> records_of(uint16_t first, int count)
{
    std::vector<uint16_t> records;
    for (int k = 0; k < count; ++k) records.push_back(static_cast<uint16_t>(first + object::size * k));
    return records;
}

// The records of a list of `type` whose parent is `parent`: the live ones,
// or with `just_made` those made in this frame (still as allocated, not
// yet run by their walker).
std::vector<uint16_t> made_by(uint16_t parent, uint16_t first, int count, uint8_t type, bool just_made)
{
    std::vector<uint16_t> made;
    for (uint16_t record : records_of(first, count)) {
        const uint8_t flags = field_byte(record, object::flags);
        if ((just_made ? flags == object_flag::allocated : flags != 0) && field_byte(record, object::type) == type &&
            field_word(record, object::parent) == parent)
            made.push_back(record);
    }
    return made;
}

// A record as the end of a frame left it.
struct Snapshot {
    uint8_t flags = 0, type = 0, state = 0, action = 0, step = 0;
};

Snapshot snapshot_of(uint16_t record)
{
    return {field_byte(record, object::flags), field_byte(record, object::type), field_byte(record, object::state),
            field_byte(record, object::action), field_byte(record, object::step)};
}

// What the run showed, read at the end of every frame.
struct Seen {
    // The locked fight: its first frame, the difficulty level then, the
    // goons it sent (linked to it, not yet set up), the camera x it holds
    // and whether the camera moved or went unheld while it lived; its last
    // frame, the music part then and the foods it released (their x).
    int fight_first = 0, fight_level = -1, fight_goons = 0;
    uint16_t fight_camera = 0;
    bool camera_moved_in_fight = false, camera_unheld_in_fight = false;
    int fight_last = 0, music_part_at_end = -1;
    std::multiset<int> released_xs;
    uint16_t camera_at_fight_end = 0, camera_after_fight = 0;
    // Goon action 0x18: the frames that chose it, its refusals (the next
    // frame back in the approach with its timer 0) and the frames in which
    // a goon held the band (a step past the first).
    int keep_away_chosen = 0, keep_away_refused = 0, keep_away_held = 0;
    // The hidden thrower: its tries that threw (with the throw made, linked
    // to it) and that failed, and the throw counter's values.
    int throws = 0, throws_made = 0, failed_tries = 0;
    std::set<int> throw_counters;
    // The police car: the frames it drove in and whether the camera moved
    // then; its near door's opening frame and what it released.
    int car_driving = 0;
    bool camera_moved_while_car_drove = false;
    uint16_t car_camera = 0;
    int door_opened = 0, door_walkers = 0, door_generics = 0;
};

struct Watcher {
    Seen seen;
    ObjectCoverage coverage;
    Snapshot enemies_before[object_slots::enemy_count]{};
    Snapshot event_before{}, list_1_before[object_slots::list_1_count]{};

    Snapshot children_before[object_slots::child_count]{};

    void frame();
    void locked_fight(int frame);
    void goons_and_thrower();
    void throws_made();
    void police_car(int frame);
};

void Watcher::locked_fight(int frame)
{
    constexpr uint16_t event = object_slots::stage_event_object;
    const Snapshot now = snapshot_of(event);
    const uint16_t camera = ram_word(ram::camera_x);
    const bool fight = now.flags != 0 && now.type == 0x04;
    if (fight && !(event_before.flags != 0 && event_before.type == 0x04)) {
        seen.fight_first = frame;
        seen.fight_level = ram_byte(ram::difficulty_level);
        seen.fight_camera = camera;
        seen.fight_goons = int(made_by(event, object_slots::enemy_objects, object_slots::enemy_count, fight_goon_type, true).size());
    }
    if (fight) {
        seen.camera_moved_in_fight = seen.camera_moved_in_fight || camera != seen.fight_camera;
        seen.camera_unheld_in_fight = seen.camera_unheld_in_fight || ram_byte(ram::camera_locks) == 0;
    }
    if (!fight && event_before.flags != 0 && event_before.type == 0x04) {
        seen.fight_last = frame;
        seen.music_part_at_end = ram_byte(ram::scene_music_part);
        seen.camera_at_fight_end = camera;
        for (uint16_t food : made_by(event, object_slots::object_list_1, object_slots::list_1_count, released_type, true))
            seen.released_xs.insert(int16_t(field_word(food, object::x)));
    }
    if (seen.fight_last && frame == seen.fight_last + 100) seen.camera_after_fight = camera;
    event_before = now;
}

void Watcher::goons_and_thrower()
{
    const std::vector<uint16_t> records = records_of(object_slots::enemy_objects, object_slots::enemy_count);
    for (size_t k = 0; k < records.size(); ++k) {
        const uint16_t record = records[k];
        const Snapshot now = snapshot_of(record), before = enemies_before[k];
        const bool same = now.flags != 0 && before.flags != 0 && now.type == before.type;
        if (now.flags != 0 && now.type == fight_goon_type && now.state == 3 && now.action == 0x18) {
            if (now.step == 0) ++seen.keep_away_chosen;
            else ++seen.keep_away_held;
        }
        if (same && now.type == fight_goon_type && before.state == 3 && before.action == 0x18 && now.state == 2 &&
            field_byte(record, object::timer) == 0)
            ++seen.keep_away_refused;
        if (now.flags != 0 && now.type == 0x02) {
            if (now.state >= 1) seen.throw_counters.insert(field_byte(record, hidden_thrower::throw_counter));
            if (same && before.state == 3 && before.action == 0x08 && before.step == 1) {
                if (now.state == 3 && now.step == 2)
                    ++seen.throws;
                else if (now.state == 2)
                    ++seen.failed_tries;
            }
        }
        enemies_before[k] = now;
    }
}

// Each throw that comes in a child record (one taken anew, linked to a
// thrower).
void Watcher::throws_made()
{
    const std::vector<uint16_t> records = records_of(object_slots::child_objects, object_slots::child_count);
    for (size_t k = 0; k < records.size(); ++k) {
        const Snapshot now = snapshot_of(records[k]), before = children_before[k];
        const uint16_t parent = field_word(records[k], object::parent);
        if (now.flags != 0 && now.type == 0x0A && (before.flags == 0 || before.type != 0x0A) &&
            parent >= object_slots::enemy_objects && parent < object_slots::object_list_1 && field_byte(parent, object::type) == 0x02)
            ++seen.throws_made;
        children_before[k] = now;
    }
}

void Watcher::police_car(int frame)
{
    const uint16_t camera = ram_word(ram::camera_x);
    const std::vector<uint16_t> records = records_of(object_slots::object_list_1, object_slots::list_1_count);
    for (size_t k = 0; k < records.size(); ++k) {
        const uint16_t record = records[k];
        const Snapshot now = snapshot_of(record), before = list_1_before[k];
        if (now.flags != 0 && now.type == 0x6C && now.state == 1) {
            if (!seen.car_driving++) seen.car_camera = camera;
            seen.camera_moved_while_car_drove = seen.camera_moved_while_car_drove || camera != seen.car_camera;
        }
        if (now.flags != 0 && now.type == 0x1A && now.state == 3 && before.state == 2) {
            seen.door_opened = frame;
            const auto released = [record](uint16_t first, int count, uint8_t type) {
                return int(made_by(record, first, count, type, false).size());
            };
            seen.door_walkers = released(object_slots::enemy_objects, object_slots::enemy_count, door_walker_type);
            seen.door_generics = released(object_slots::object_list_1, object_slots::list_1_count, 0x3B);
        }
        list_1_before[k] = now;
    }
}

void Watcher::frame()
{
    const int frame = int(board.board_frame);
    locked_fight(frame);
    goons_and_thrower();
    throws_made();
    police_car(frame);
}

constexpr int enemies = coverage_enemies, list_1 = coverage_list_1, children = coverage_children,
              stage_event = coverage_stage_event;

// What the run must give, each entry with what gives it.
const std::vector<ExpectedCoverage> expected = {
    {stage_event, 0x04, 0, -1, "locked fight starts (its first frame)"},
    {stage_event, 0x04, 1, -1, "locked fight holds the camera until its goons are down"},
    {enemies, fight_goon_type, 3, 0x18, "locked fight's goon chooses to keep its distance (refused)"},
    {enemies, fight_goon_type, 4, -1, "locked fight's goon hurt"},
    {list_1, released_type, -1, -1, "food the locked fight releases"},
    {list_1, 0x6C, 1, -1, "police car drives into scene 0"},
    {list_1, 0x6C, 5, -1, "police car drives off"},
    {list_1, 0x1A, 2, -1, "police car's door waits its delay"},
    {list_1, 0x1A, 3, -1, "police car's door swings open"},
    {list_1, 0x3B, -1, -1, "door's entry for any number of players (generic enemy of object list 1)"},
    {enemies, door_walker_type, -1, -1, "door's entry for three players or more (park walker)"},
    {enemies, 0x02, 1, -1, "hidden thrower steps in"},
    {enemies, 0x02, 3, 0x08, "hidden thrower throws"},
    {enemies, 0x02, 4, -1, "hidden thrower hurt"},
    {children, 0x0A, 2, -1, "hidden thrower's throw strikes"},
};

TEST(FourPlayerPathsRun, FourPlayersMeetTheLockedFightTheRefusedDistanceTheDoorForThreeAndTheSureThrowsOnBothPrograms)
{
    const std::string script = four_players_script();
    Watcher watcher;
    const MadeUpEditionRun run =
        run_watched_arcade_start(four_player_pack(), last_frame, script, watcher.coverage, expected, [&watcher] { watcher.frame(); });
    ASSERT_EQ(run.exit_code, 0);

    const Seen& seen = watcher.seen;
    {
        SCOPED_TRACE("the locked fight, frames " + std::to_string(seen.fight_first) + " to " + std::to_string(seen.fight_last));
        ASSERT_NE(seen.fight_first, 0);
        ASSERT_GT(seen.fight_last, seen.fight_first);
        // Level 4: the second goon comes too.
        EXPECT_EQ(seen.fight_level, 4);
        EXPECT_EQ(seen.fight_goons, 2);
        // The players push right into the fight (frames 1210-1300): the
        // camera stays where the fight began until it ends, and moves on
        // after it.
        EXPECT_FALSE(seen.camera_moved_in_fight);
        EXPECT_FALSE(seen.camera_unheld_in_fight);
        EXPECT_EQ(seen.camera_at_fight_end, seen.fight_camera);
        EXPECT_GT(seen.camera_after_fight, seen.fight_camera);
        // Its end: the music's second part, and the two foods placed 32
        // pixels either side of the fight's x, 224.
        EXPECT_EQ(seen.music_part_at_end, 2);
        EXPECT_EQ(seen.released_xs, (std::multiset<int>{224 - released_x, 224 + released_x}));
    }
    // Its goons chose to keep their distance and refused each time; none
    // held the band.
    EXPECT_GE(seen.keep_away_chosen, 1);
    EXPECT_EQ(seen.keep_away_refused, seen.keep_away_chosen);
    EXPECT_EQ(seen.keep_away_held, 0);
    // The police car held the camera while it drove into scene 0, though
    // the players pushed right all the while (frames 1450-1750); the near
    // door released both entries of its list, the park walker's (for three
    // players or more) with the other.
    EXPECT_GT(seen.car_driving, 0);
    EXPECT_FALSE(seen.camera_moved_while_car_drove);
    EXPECT_NE(seen.door_opened, 0);
    EXPECT_EQ(seen.door_walkers, 1);
    EXPECT_EQ(seen.door_generics, 1);
    // The thrower's every try threw, four and more in a row (below level 3
    // its counter of 4 would fail the fourth), and its counter stayed at
    // its start.
    EXPECT_GE(seen.throws, 4);
    EXPECT_EQ(seen.throws_made, seen.throws);
    EXPECT_EQ(seen.failed_tries, 0);
    EXPECT_EQ(seen.throw_counters, (std::set<int>{4}));

    // quorbles-arcade plays the script to the same lines.
    TempFolder temp;
    expect_arcade_run_alike(temp, arcade_program_folder(temp), four_player_pack(), script, run);
    EXPECT_EQ(text_lines(run.hashes).size(), size_t(last_frame));
}

}  // namespace
