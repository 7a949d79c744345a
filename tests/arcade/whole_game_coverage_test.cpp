// Which enemy kinds and stage objects the long runs bring into play, and
// which of their actions run: the whole game's run (the two players' script
// of whole_game_script.h, played as the whole game's test has quorbles play
// it: the arcade game, --arcade-start) is made in this process, noting the
// records that the object walkers run, in the state and with the action
// they run them (object_coverage.h); the listing of what it gave is printed
// and kept in the build folder (made_up_runs/object_coverage.txt), and the
// test fails naming every expected kind or action that the run no longer
// gives, so that a change to the made-up data cannot drop one unseen. The
// run is only watched: its lines are the whole game's, which that test
// checks on both programs and keeps as a reference.
//
// Under the sanitizers the run is not made: the whole game's test makes it
// there already, and watching it adds no code to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/object_coverage.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

// What the runs must give, each entry with the made-up data that gives it,
// by the stage that first brings it in. A kind brought into a long run is
// added to its stage's list here, with its main actions, so that the runs
// keep it. (An enemy's action byte: in state 2 the approach move, in state
// 3 the action, in state 4 the reaction class.)
constexpr int enemies = coverage_enemies, list_1 = coverage_list_1, children = coverage_children,
              stage_event = coverage_stage_event;

// A row of a stage's list: one expected entry, or an enemy type and its
// entrance (state 1) written as one by type_and_entrance, so that the two
// cannot be parted.
struct CoverageRow {
    std::vector<ExpectedCoverage> entries;

    CoverageRow(int list, int type, int state, int action, std::string what)
        : entries{{list, type, state, action, std::move(what)}}
    {
    }
    explicit CoverageRow(std::vector<ExpectedCoverage> pair) : entries(std::move(pair)) {}
};

// The enemy type `type`, called `name`, and its entrance.
CoverageRow type_and_entrance(int type, const std::string& name)
{
    return CoverageRow({{enemies, type, -1, -1, name}, {enemies, type, 1, -1, name + "'s entrance"}});
}

// A list's entries, row by row.
std::vector<ExpectedCoverage> rows(std::initializer_list<CoverageRow> list)
{
    std::vector<ExpectedCoverage> entries;
    for (const CoverageRow& row : list) entries.insert(entries.end(), row.entries.begin(), row.entries.end());
    return entries;
}

// Stage 1: the waves' goons (also in the waves of stages 3, 4, 7 and 8 and
// the spawn lists of stages 5 and 6): free they wait and chase (approach
// move 0), engaged they line up (move 1), close by they strike (action
// 0x00, their behaviour's one zone), and the players' blows beat them
// (reaction class 5); the boss with the companion its entrance makes; the
// lying food (of stages 1-7).
std::vector<ExpectedCoverage> expected_in_stage_1()
{
    return {
        {enemies, 0x01, -1, -1, "goon type 0x01"},
        {enemies, 0x01, 2, 0x00, "goon 0x01 waits and chases"},
        {enemies, 0x01, 2, 0x01, "goon 0x01 lines up"},
        {enemies, 0x01, 3, 0x00, "goon 0x01 strikes"},
        {enemies, 0x01, 4, 0x05, "goon 0x01 dies"},
        {enemies, 0x0A, -1, -1, "goon type 0x0A"},
        {enemies, 0x0A, 2, 0x00, "goon 0x0A waits and chases"},
        {enemies, 0x0A, 2, 0x01, "goon 0x0A lines up"},
        {enemies, 0x0A, 3, 0x00, "goon 0x0A strikes"},
        {enemies, 0x0A, 4, 0x05, "goon 0x0A dies"},
        {stage_event, 0x01, -1, -1, "enemy wave"},
        {enemies, 0x1F, -1, -1, "stage 1 boss"},
        {children, 0x00, -1, -1, "stage 1 boss's companion"},
        {list_1, 0x27, -1, -1, "lying food"},
    };
}

// Stage 2: the park walkers (the second of the second group, variant 1,
// rests before it comes: state 1), which strike with action 0x10 and take
// the players' blows in the hurt program (state 4); the thrown prop; the
// balloon. Then the park's kinds of made_up_park_kinds.h, which the spawn
// list brings in games of two players: the clown on a ball (placed waiting
// off the right edge, state 1), which jumps (action 0x1E) and rolls (0x1F)
// from its behaviour's far zone, and its hurt; the hidden thrower, which
// steps in (state 1) at camera x 976 and throws (action 0x08, its child
// 0x0A); the generic enemy of object list 1 (0x3B) fought near the clown;
// the orbit spawner to its end, its ring children, orbiters and their
// debris; the police car and its doors; the girl with food, the item
// carrier, the item dropper, the lying item and the children they give
// (scattered food 0x0E, the food pop 0x12, the carried item 0x1A); the
// bystanders (street 0x29, the newsreader 0x32, the caged gorilla 0x3C,
// the startled runner 0x3F); the landing flyer and the chasing flyer; the
// looping props; the releaser. The walkers' walk forward (action 0x36)
// and the clown's close actions (0x1C, 0x20, 0x34) run in this game's run
// but not in every run entered with other random words, so they are not
// expected.
std::vector<ExpectedCoverage> expected_in_stage_2()
{
    return {
        {enemies, 0x07, -1, -1, "park walker"},
        {enemies, 0x07, 1, -1, "park walker's entrance"},
        {enemies, 0x07, 3, 0x10, "park walker strikes"},
        {enemies, 0x07, 4, -1, "park walker hurt"},
        {children, 0x09, -1, -1, "park thrown prop"},
        {enemies, 0x05, -1, -1, "stage 2 balloon"},
        {enemies, 0x09, 1, -1, "clown on a ball waits off the edge"},
        {enemies, 0x09, 3, 0x1E, "clown jumps"},
        {enemies, 0x09, 3, 0x1F, "clown rolls"},
        {enemies, 0x09, 4, -1, "clown hurt"},
        {enemies, 0x02, 1, -1, "hidden thrower steps in"},
        {enemies, 0x02, 3, 0x08, "hidden thrower throws"},
        {enemies, 0x02, 4, -1, "hidden thrower hurt"},
        {children, 0x0A, -1, -1, "hidden thrower's throw"},
        {list_1, 0x3B, 4, -1, "generic enemy of object list 1 hurt"},
        {list_1, 0x0F, 5, -1, "orbit spawner ends"},
        {children, 0x1E, -1, -1, "orbit ring child"},
        {enemies, 0x1A, -1, -1, "orbiter"},
        {children, 0x0B, -1, -1, "orbiter's debris"},
        {list_1, 0x6C, -1, -1, "police car"},
        {list_1, 0x1A, -1, -1, "police car's doors"},
        {list_1, 0x30, -1, -1, "girl with food"},
        {children, 0x0E, -1, -1, "scattered food"},
        {list_1, 0x79, -1, -1, "item carrier"},
        {children, 0x12, -1, -1, "food pop"},
        {list_1, 0x7A, -1, -1, "item dropper"},
        {children, 0x1A, -1, -1, "carried item"},
        {list_1, 0x7C, -1, -1, "lying item"},
        {list_1, 0x29, -1, -1, "street bystander"},
        {list_1, 0x32, -1, -1, "newsreader"},
        {list_1, 0x3C, -1, -1, "caged gorilla"},
        {list_1, 0x3F, -1, -1, "startled runner"},
        {list_1, 0x1C, -1, -1, "landing flyer"},
        {children, 0x18, -1, -1, "chasing flyer"},
        {list_1, 0x25, -1, -1, "looping prop"},
        {list_1, 0x68, -1, -1, "looping prop (second type)"},
        {list_1, 0x7D, -1, -1, "releaser"},
    };
}

// Stage 3: the cemetery obstacles, the stamped obstacles (their records in
// bank 0x00, made_up_stage_3.cpp: the marching players lift and throw the
// liftable one and push the fixed one away) and the rising barrier, the
// script runner that ends the first part and the closing figures its
// scripts send (child type 7); in the second part the rise's scene object and its companion,
// the gangsters and the effect object over the leader (which the goons'
// throws and releases send too). The rise brings the goons' wave
// (stage_3_goon_wave, wave 2) and its own goons and fat goons
// (stage_3_part_2_spawn_list): each type, its entrance (state 1) where it
// has one, and the goon actions (state 3) of their behaviour records
// (made_up_goons.cpp), by whichever goon starts them; the descending
// goon's prop, the rise's rider and its timed picture. (Goon action 0x03,
// a swing, comes in most entry states but not in all that were tried:
// it is not listed.)
std::vector<ExpectedCoverage> expected_in_stage_3()
{
    return rows({
        {list_1, 0x5F, -1, -1, "cemetery obstacle"},
        {list_1, 0x21, -1, -1, "rising barrier"},
        {list_1, 0x61, 3, -1, "liftable stamped obstacle lifted"},
        {list_1, 0x61, 4, -1, "liftable stamped obstacle thrown"},
        {list_1, 0x61, 5, -1, "liftable stamped obstacle flies"},
        {list_1, 0x60, 1, -1, "fixed stamped obstacle stands stamped"},
        {list_1, 0x60, 0xFF, 0x01, "fixed stamped obstacle pushed away flies"},
        {stage_event, 0x03, -1, -1, "script runner"},
        {children, 0x07, -1, -1, "scripts' figures"},
        {list_1, 0xED, -1, -1, "stage 3 rise's scene object"},
        {list_1, 0xF4, -1, -1, "its companion"},
        {enemies, 0x3E, -1, -1, "stage 3 gangsters"},
        {children, 0x13, -1, -1, "effect object"},
        {enemies, 0x03, -1, -1, "goon 0x03"},
        {enemies, 0x0C, -1, -1, "goon 0x0C"},
        {enemies, 0x0D, -1, -1, "goon 0x0D"},
        type_and_entrance(0x1B, "goon 0x1B"),
        type_and_entrance(0x29, "goon 0x29"),
        type_and_entrance(0x34, "goon 0x34"),
        {enemies, 0x3B, -1, -1, "goon 0x3B"},
        {enemies, 0x67, -1, -1, "goon 0x67"},
        {enemies, 0x6B, -1, -1, "goon 0x6B"},
        type_and_entrance(0x6D, "goon 0x6D"),
        type_and_entrance(0x6E, "goon 0x6E"),
        type_and_entrance(0x71, "goon 0x71"),
        type_and_entrance(0x73, "goon 0x73"),
        type_and_entrance(0x74, "goon 0x74"),
        {enemies, 0x0E, -1, -1, "fat goon 0x0E"},
        {enemies, 0x0F, -1, -1, "fat goon 0x0F"},
        {enemies, 0x66, -1, -1, "fat goon 0x66"},
        type_and_entrance(0x6F, "fat goon 0x6F"),
        type_and_entrance(0x70, "fat goon 0x70"),
        {enemies, 0x7B, -1, -1, "fat goon 0x7B"},
        {enemies, any_type, 3, 0x01, "goon action 0x01 (strike)"},
        {enemies, any_type, 3, 0x02, "goon action 0x02 (swing)"},
        {enemies, any_type, 3, 0x04, "goon action 0x04 (jump forward)"},
        {enemies, any_type, 3, 0x05, "goon action 0x05 (jump in place)"},
        {enemies, any_type, 3, 0x06, "goon action 0x06 (release an object)"},
        {enemies, any_type, 3, 0x07, "goon action 0x07 (dash)"},
        {enemies, any_type, 3, 0x0F, "goon action 0x0F (grab from behind)"},
        {enemies, any_type, 3, 0x11, "goon action 0x11 (swing)"},
        {enemies, any_type, 3, 0x12, "goon action 0x12 (dash)"},
        {enemies, any_type, 3, 0x13, "goon action 0x13 (swing)"},
        {enemies, any_type, 3, 0x14, "goon action 0x14 (shovel strike)"},
        {enemies, any_type, 3, 0x15, "goon action 0x15 (far shovel strike)"},
        {enemies, any_type, 3, 0x16, "goon action 0x16 (swing)"},
        {enemies, any_type, 3, 0x17, "goon action 0x17 (dash into a lunge)"},
        {enemies, any_type, 3, 0x18, "goon action 0x18 (keep the distance)"},
        {enemies, any_type, 3, 0x1B, "goon action 0x1B (throw)"},
        {enemies, any_type, 3, 0x27, "goon action 0x27 (charge)"},
        {enemies, any_type, 3, 0x33, "goon action 0x33 (shovel strike)"},
        {enemies, any_type, 3, 0x3D, "goon action 0x3D (back away)"},
        {list_1, 0x0D, -1, -1, "descending goon's prop"},
        {list_1, 0x70, -1, -1, "rise rider"},
        {children, 0x1C, -1, -1, "timed picture"},
    });
}

// Stage 4: the street scenery and the football player; and the street's
// kinds (made_up_stage_4_street.h). Enemies outside the engine: the
// carrier brings the signalled object on its back, sets it down (which
// lets a goon out) and runs off; the rolling hazard bounces and rolls
// away; the passer-by the door spawner lets out shows, walks, stops and
// vanishes; the thrower throws its piece again and again; the drunkard
// sits and leaves as the camera passes; enemy 0x79 (which strikes at the
// players from the row below theirs, runs off after four strikes and comes
// back) and the scripted enemy come (their own state bytes are not the
// walker's). The obstacles the
// players lift and throw (the standing one they push away, it flies and
// crashes; the liftable one, the bouncing throwable, the running animal
// and the throwable prop they pick up, state 3, and throw, state 4); the
// one that slides out; the lifted object; the attached obstacles that
// drop as Ludd's door goes and as the dispenser is grabbed; the
// floor-stamping props: the charging prop waiting by its stamps, the
// floor block, the heavy prop that both players hold on to and throw
// together, and the debris and shrinking piece of its crash; the stage
// props: the flying piece, the rising obstacle, the bouncing and the
// breakable prop, the rising puff; the small props of bank 0x16: the
// scenery, the snapper that snaps, the stander that struggles, the small
// bit, the hanger that drops and becomes an obstacle with its falling
// piece; the dispenser that releases on each grab; the rising scenery;
// the small kinds: struck thrice, the releaser of rolling hazards, the
// object the carrier sets down, the jumping pair, the spawner at x 400,
// the hanging post, 0x6F, the marked prop; the street props 0x20 (struck
// once the rising scenery has signalled), 0x22 (out of the kind 0x0F door,
// walking back and leaving), 0x1D, the wanderer and its partner; the doors: the
// spawner through its twelve states, Ludd's door, the kind 0x0F door, the
// walker; the scripted objects in the three lists; the fixed scene
// object's child form, which shows its second look when the scene sets
// its switch.
std::vector<ExpectedCoverage> expected_in_stage_4()
{
    return {
        {list_1, 0x1F, -1, -1, "street scenery"},
        {enemies, 0x19, -1, -1, "stage 4 football player"},
        {enemies, 0x21, 2, -1, "carrier carries its load"},
        {enemies, 0x21, 3, -1, "carrier sets its load down"},
        {enemies, 0x21, 5, -1, "carrier leaves"},
        {enemies, 0x21, 0xFE, 0x01, "carrier runs off"},
        {list_1, 0x77, 2, -1, "signalled object lets its goon out"},
        {enemies, 0x65, 1, -1, "rolling hazard bounces"},
        {enemies, 0x65, 3, -1, "rolling hazard rolls away"},
        {enemies, 0x23, 2, -1, "passer-by walks"},
        {enemies, 0x23, 4, -1, "passer-by vanishes"},
        {enemies, 0x24, 3, -1, "thrower throws"},
        {enemies, 0x24, 5, -1, "thrower throws again"},
        {children, 0x02, 1, -1, "thrown piece flies out"},
        {children, 0x02, 3, -1, "thrown piece flies on"},
        {enemies, 0x22, 1, -1, "drunkard sits"},
        {enemies, 0x22, 0xFD, 0x02, "drunkard leaves"},
        {enemies, 0x79, -1, -1, "enemy 0x79"},
        {enemies, 0x68, -1, -1, "scripted enemy"},
        {list_1, 0x69, -1, -1, "scripted object of list 1"},
        {children, 0x2A, -1, -1, "scripted child"},
        {list_1, 0x00, 2, -1, "standing obstacle stands stamped"},
        {list_1, 0x00, 0xFF, 0x01, "standing obstacle pushed away flies"},
        {list_1, 0x00, 0xFE, 0x01, "standing obstacle crashes"},
        {list_1, 0x01, 3, -1, "liftable obstacle lifted"},
        {list_1, 0x01, 4, -1, "liftable obstacle thrown"},
        {list_1, 0x2D, 3, -1, "bouncing throwable lifted"},
        {list_1, 0x2D, 5, -1, "bouncing throwable thrown"},
        {list_1, 0x03, 3, -1, "running animal lifted"},
        {list_1, 0x03, 5, -1, "running animal thrown"},
        {list_1, 0x75, 3, -1, "throwable prop lifted"},
        {list_1, 0x75, 5, -1, "throwable prop thrown"},
        {list_1, 0x72, 2, -1, "sliding obstacle stands"},
        {list_1, 0x11, 1, -1, "lifted object"},
        {list_1, 0x28, 0xFF, 0x02, "attached obstacle drops"},
        {list_1, 0x17, 0xFE, 0x01, "attached obstacle drops"},
        {list_1, 0x1B, 2, -1, "charging prop waits by its stamps"},
        {list_1, 0x07, 2, -1, "floor block stamped"},
        {list_1, 0x05, 2, 0x02, "heavy prop held on to"},
        {list_1, 0x05, 5, -1, "heavy prop thrown together"},
        {list_1, 0x05, 7, -1, "heavy prop blinks out"},
        {children, 0x0D, 2, -1, "debris bounces"},
        {children, 0x27, 1, -1, "shrinking piece"},
        {children, 0x11, 1, -1, "flying piece"},
        {list_1, 0x2E, 3, -1, "rising obstacle lands"},
        {list_1, 0x2C, 3, -1, "bouncing prop bounces"},
        {list_1, 0x2B, 2, -1, "breakable prop breaks"},
        {list_1, 0x34, 1, -1, "rising puff"},
        {list_1, 0x15, 1, -1, "street scenery prop"},
        {list_1, 0x02, 3, -1, "snapper snaps"},
        {list_1, 0x09, 0xFF, -1, "stander struggles"},
        {list_1, 0x23, 1, -1, "small bit sinks"},
        {list_1, 0x2F, 3, -1, "hanger drops"},
        {children, 0x16, 2, -1, "falling piece lands"},
        {list_1, 0x06, 0xFF, 0x01, "dispenser releases"},
        {list_1, 0x16, 2, -1, "rising scenery rises"},
        {list_1, 0x6B, 3, -1, "struck thrice"},
        {list_1, 0x78, 4, -1, "releaser of rolling hazards"},
        {list_1, 0x3E, 3, -1, "jumping pair strikes"},
        {list_1, 0x5D, 2, -1, "spawner at x 400"},
        {list_1, 0x6E, 1, -1, "hanging post"},
        {list_1, 0x6F, 1, -1, "prop 0x6F"},
        {list_1, 0x3D, 1, -1, "marked prop"},
        {list_1, 0x20, 1, -1, "street prop 0x20 struck"},
        {list_1, 0x22, 5, -1, "street figure 0x22 walks back"},
        {list_1, 0x22, 8, -1, "street figure 0x22 leaves"},
        {list_1, 0x1D, 6, -1, "street figure 0x1D runs off"},
        {list_1, 0x08, 2, -1, "wanderer wanders"},
        {list_1, 0x26, 1, -1, "wanderer's partner"},
        {list_1, 0x12, 0x0B, -1, "door spawner"},
        {list_1, 0x0B, 4, -1, "Ludd's door opens and goes"},
        {list_1, 0x0C, 6, -1, "kind 0x0F door"},
        {list_1, 0x2A, 0x0B, -1, "door walker"},
        {children, 0x1F, 1, -1, "fixed scene object"},
    };
}

// Stage 5: the camera hold over the first goons, the idle object of the
// slow start, the bear with its pieces (in object list 1 and the child
// list), rocks and crash effect. The goons that come in their own ways
// (stage_5_spawn_list) and the fat goons' wave (stage_5_fat_goon_wave, wave
// 3): each type, its entrance (state 1) where it has one, and the fat goon
// actions (state 3) of their behaviour records (made_up_goons.cpp), by
// whichever fat goon starts them. (Fat goon action 0x0D, standing until
// hit, comes in most entry states but not in all that were tried: it is
// not listed.)
std::vector<ExpectedCoverage> expected_in_stage_5()
{
    return rows({
        {stage_event, 0x00, -1, -1, "camera hold"},
        {children, 0x08, -1, -1, "idle object"},
        {enemies, 0x20, -1, -1, "stage 5 bear"},
        {list_1, 0x0E, -1, -1, "bear's pieces"},
        {children, 0x01, -1, -1, "bear's child pieces"},
        {list_1, 0x35, -1, -1, "bear's rocks"},
        {list_1, 0x36, -1, -1, "bear's crash effect"},
        type_and_entrance(0x06, "goon 0x06"),
        type_and_entrance(0x08, "goon 0x08"),
        type_and_entrance(0x15, "goon 0x15"),
        type_and_entrance(0x16, "goon 0x16"),
        type_and_entrance(0x17, "goon 0x17"),
        type_and_entrance(0x18, "goon 0x18"),
        {enemies, 0x1C, -1, -1, "goon 0x1C"},
        type_and_entrance(0x1D, "goon 0x1D"),
        type_and_entrance(0x1E, "goon 0x1E"),
        type_and_entrance(0x25, "goon 0x25"),
        type_and_entrance(0x26, "goon 0x26"),
        type_and_entrance(0x27, "goon 0x27"),
        type_and_entrance(0x2A, "goon 0x2A"),
        type_and_entrance(0x2B, "goon 0x2B"),
        type_and_entrance(0x2E, "goon 0x2E"),
        type_and_entrance(0x39, "goon 0x39"),
        type_and_entrance(0x3C, "goon 0x3C"),
        type_and_entrance(0x3F, "goon 0x3F"),
        type_and_entrance(0x12, "fat goon 0x12"),
        type_and_entrance(0x13, "fat goon 0x13"),
        type_and_entrance(0x28, "fat goon 0x28"),
        type_and_entrance(0x2C, "fat goon 0x2C"),
        type_and_entrance(0x2D, "fat goon 0x2D"),
        type_and_entrance(0x35, "fat goon 0x35"),
        type_and_entrance(0x36, "fat goon 0x36"),
        type_and_entrance(0x38, "fat goon 0x38"),
        type_and_entrance(0x3A, "fat goon 0x3A"),
        {enemies, 0x7A, -1, -1, "fat goon 0x7A"},
        {enemies, any_type, 3, 0x09, "fat goon action 0x09 (charge and strike)"},
        {enemies, any_type, 3, 0x0A, "fat goon action 0x0A (jumping attack)"},
        {enemies, any_type, 3, 0x0B, "fat goon action 0x0B (standing strike)"},
        {enemies, any_type, 3, 0x0C, "fat goon action 0x0C (standing strike)"},
        {enemies, any_type, 3, 0x0E, "fat goon action 0x0E (standing strike)"},
        {enemies, any_type, 3, 0x29, "fat goon action 0x29 (strike on the move)"},
        {enemies, any_type, 3, 0x38, "fat goon action 0x38 (grab and hold)"},
        {enemies, any_type, 3, 0x3E, "fat goon action 0x3E (back away)"},
    });
}

// Stage 6: the boss (placed as 0xF8) with its follower, one-shot effects,
// homing object and chain: the head, the links it makes in all three lists
// and the tail; the engine kinds on the way: the kind 0xC7 flier and its
// shot, the gorilla, the bringer and the flying saxophone it brings, with
// its shots, and the lumberjack.
std::vector<ExpectedCoverage> expected_in_stage_6()
{
    return {
        {enemies, 0xF8, -1, -1, "stage 6 boss"},
        {list_1, 0x63, -1, -1, "stage 6 follower"},
        {list_1, 0x6A, -1, -1, "stage 6 one-shot effect"},
        {children, 0x20, -1, -1, "stage 6 homing object"},
        {list_1, 0x7F, -1, -1, "stage 6 chain head"},
        {enemies, 0xFF, -1, -1, "stage 6 chain's links"},
        {list_1, 0xFF, -1, -1, "stage 6 chain's links"},
        {children, 0xFF, -1, -1, "stage 6 chain's links"},
        {children, 0xFE, -1, -1, "stage 6 chain's tail"},
        // The engine kinds (made_up_engine_kinds.cpp, placed by stage 6's
        // spawn list).
        {enemies, 0x72, -1, -1, "kind 0xC7 flier"},
        {enemies, 0x72, 3, -1, "kind 0xC7 flier, state 3"},
        {enemies, 0x72, 0xFE, -1, "kind 0xC7 flier, state 0xFE"},
        {children, 0x28, -1, -1, "kind 0xC7 flier's shot"},
        {enemies, 0x31, 1, -1, "gorilla's entrance"},
        {enemies, 0x31, 3, 0x26, "gorilla's action 0x26"},
        {enemies, 0x31, 3, 0x2C, "gorilla's action 0x2C"},
        {enemies, 0x31, 4, -1, "gorilla hurt"},
        {enemies, 0x77, 2, -1, "bringer, state 2"},
        {enemies, 0x7C, 2, -1, "flying saxophone, state 2"},
        {enemies, 0x7C, 0xFE, -1, "flying saxophone, state 0xFE"},
        {list_1, 0x73, -1, -1, "flying saxophone's shots"},
        {enemies, 0x2F, 1, -1, "lumberjack's entrance"},
        {enemies, 0x2F, 4, -1, "lumberjack hurt"},
    };
}

// Stage 7: the boss and its helpers; the engine kinds of its spawn list
// and of the Channel 6 door's list (made_up_engine_kinds.cpp and
// made_up_stage_7.cpp): the kind 0x91 walkers and dangling creature, the
// appearance point with its script partner (child type 12), the grabber,
// the knight with his armour (a robot piece, object list 1 type 0x33), the
// kind 0xA1 enemies and their shot, the descending prop with its hanging
// pieces and the throwable flyer.
std::vector<ExpectedCoverage> expected_in_stage_7()
{
    return {
        {enemies, 0x37, -1, -1, "stage 7 boss"},
        {list_1, 0x37, -1, -1, "stage 7 boss's helpers"},
        {enemies, 0x10, 1, 0x04, "kind 0x91 walker's entrance"},
        {enemies, 0x10, 2, 0x02, "kind 0x91 walker's approach move 2"},
        {enemies, 0x10, 4, 0x03, "kind 0x91 walker hurt"},
        {enemies, 0x11, 3, -1, "dangling creature, state 3"},
        {enemies, 0x11, 5, -1, "dangling creature, state 5"},
        {list_1, 0x18, 9, -1, "kind 0x91 appearance point, state 9"},
        {children, 0x0C, -1, -1, "the appearance point's script partner"},
        {enemies, 0x14, 1, -1, "grabber's entrance"},
        {enemies, 0x14, 4, -1, "grabber hurt"},
        {enemies, 0x75, 1, -1, "knight's entrance"},
        {enemies, 0x75, 4, -1, "knight hurt"},
        {enemies, 0x75, 0xFF, -1, "knight, state 0xFF"},
        {list_1, 0x33, -1, -1, "knight's armour"},
        {enemies, 0x3D, 1, -1, "kind 0xA1 type 0x3D's entrance"},
        {enemies, 0x3D, 3, 0x2D, "kind 0xA1 type 0x3D's action 0x2D"},
        {enemies, 0x33, 1, -1, "kind 0xA1 type 0x33's entrance"},
        {enemies, 0x33, 3, -1, "kind 0xA1 type 0x33's actions"},
        {enemies, 0x33, 4, -1, "kind 0xA1 type 0x33 hurt"},
        {enemies, 0x32, 6, -1, "kind 0xA1 type 0x32, state 6"},
        {children, 0x19, -1, -1, "kind 0xA1 shot"},
        {list_1, 0x38, 6, -1, "Channel 6 door, state 6"},
        {list_1, 0x39, 5, -1, "descending prop, state 5"},
        {list_1, 0x3A, -1, -1, "its hanging pieces"},
        {list_1, 0x7B, 0xFF, -1, "throwable flyer, state 0xFF"},
    };
}

// Stage 8: Pellow and his bombs (object list 1 and children); the robot,
// its launched piece, bouncing pieces, the target that ends its fight and
// that target's partner (0x67 with bit 7), and its follower; the robot
// enemy and kind 0xB7 on the way to the arena.
std::vector<ExpectedCoverage> expected_in_stage_8()
{
    return {
        {enemies, 0xF6, -1, -1, "stage 8 Pellow"},
        {list_1, 0x71, -1, -1, "Pellow's bombs"},
        {children, 0x1D, -1, -1, "Pellow's bombs"},
        {enemies, 0xEC, -1, -1, "stage 8 robot"},
        {list_1, 0x64, -1, -1, "robot's launched piece"},
        {list_1, 0x65, -1, -1, "robot's bouncing pieces"},
        {list_1, 0x62, -1, -1, "robot fight's target"},
        {list_1, 0xE7, -1, -1, "robot fight's final object"},
        {children, 0x29, -1, -1, "robot's follower"},
        // The robot fight's part kinds that made_up_stage_8.cpp's part
        // records add: the bouncing pieces of type 0x66, the held part and
        // the blanking object that waits for the end of the carry.
        {list_1, 0x66, 3, -1, "robot's pieces of type 0x66, state 3"},
        {children, 0x22, -1, -1, "robot's held part"},
        {children, 0x21, 2, -1, "robot fight's blanking object, state 2"},
        // The robot's aimed shot of its second phase (part 10, a bomb that
        // falls, waits and flashes) and the part it holds out in form 2
        // (part 14), which the 80-frame shot time and the 16-frame
        // held-part time of made_up_stage_8.cpp bring within its phases.
        {children, 0x26, 2, -1, "robot's bomb (part 10), state 2"},
        {enemies, 0x6A, -1, -1, "robot's held part (part 14)"},
        // The engine kinds of stage 8's spawn list (made_up_engine_kinds.cpp):
        // the robot enemy with its launched part and its pieces (the first
        // becoming an obstacle, 0x75 with bit 7), kind 0xB7 and its thrown
        // object.
        {enemies, 0x30, 3, 0x2A, "robot enemy's action 0x2A"},
        {enemies, 0x30, 4, -1, "robot enemy hurt"},
        {children, 0x17, 2, -1, "robot enemy's launched part, state 2"},
        {list_1, 0xF5, -1, -1, "robot enemy's piece left as an obstacle"},
        // Its 24 vitality lasts to a third hit: after the second it
        // charges (0x39) and throws the sparks of its poses (0x23, 0x24),
        // a hit spark at each cue.
        {enemies, 0x30, 3, 0x39, "robot enemy's charge after its second hit"},
        {enemies, 0x30, 3, 0x23, "robot enemy's sparks of pose 0x92"},
        {list_1, 0x76, 1, -1, "robot enemy's hit spark, state 1"},
        {enemies, 0x7D, 1, -1, "kind 0xB7's entrance"},
        {enemies, 0x7D, 3, 0x3B, "kind 0xB7's action 0x3B"},
        {enemies, 0x7D, 4, 0x03, "kind 0xB7 hurt"},
        {list_1, 0x5E, 1, -1, "kind 0xB7's thrown object, state 1"},
    };
}

std::vector<ExpectedCoverage> expected_coverage()
{
    std::vector<ExpectedCoverage> expected;
    for (std::vector<ExpectedCoverage> (*stage)() : {expected_in_stage_1, expected_in_stage_2, expected_in_stage_3, expected_in_stage_4,
                                                     expected_in_stage_5, expected_in_stage_6, expected_in_stage_7, expected_in_stage_8}) {
        const std::vector<ExpectedCoverage> entries = stage();
        expected.insert(expected.end(), entries.begin(), entries.end());
    }
    return expected;
}

// The whole game's run in this process, its slots noted every frame.
ObjectCoverage whole_game_coverage(int* exit_code, uint64_t* frames)
{
    ObjectCoverage coverage;
    EditionRunOptions options;
    options.arcade_start = true;
    options.video_hashes = false;
    const MadeUpEditionRun run = run_made_up_edition(options, uint64_t(whole_game::last_frame()), whole_game::script(),
                                                     [&coverage] { watch_object_walks(&coverage); });
    watch_object_walks(nullptr);
    *exit_code = run.exit_code;
    *frames = run.frames;
    return coverage;
}

// The comparison and the listing on a hand-made coverage: a type counts
// only in its own list; a state and an action match with their bit 7
// ignored, as the type entries and the engine read them; an entry of any
// type is met by any type of its list; each missing entry is named once,
// with what it is; runs of three action bytes or more are
// listed as first-last.
TEST(WholeGameCoverage, AMissingKindStateOrActionIsNamed)
{
    ObjectCoverage coverage;
    coverage.seen[coverage_enemies][0x01][0x02] = {0x00, 0x01};
    coverage.seen[coverage_enemies][0x01][0x83] = {0x10};
    coverage.seen[coverage_list_1][0x27][0x00] = {0x01, 0x02, 0x03, 0x05, 0x06};
    const std::vector<ExpectedCoverage> expected = {
        {coverage_enemies, 0x01, -1, -1, "a"},   {coverage_enemies, 0x01, 2, -1, "b"},
        {coverage_enemies, 0x01, 3, 0x10, "c"},  {coverage_enemies, 0x01, 0x83, 0x90, "d"},
        {coverage_enemies, 0x01, 3, 0x00, "e"},  {coverage_enemies, 0x01, 5, -1, "f"},
        {coverage_enemies, 0x0A, -1, -1, "g"},   {coverage_list_1, 0x01, -1, -1, "h"},
        {coverage_list_1, 0x27, 0, 0x02, "i"},   {coverage_children, 0x27, -1, -1, "j"},
        {coverage_enemies, any_type, 3, 0x10, "k"}, {coverage_enemies, any_type, 2, 0x01, "l"},
        {coverage_enemies, any_type, 2, 0x10, "m"}, {coverage_list_1, any_type, 0, 0x04, "n"},
        {coverage_children, any_type, -1, -1, "o"},
    };
    EXPECT_EQ(missing_coverage(coverage, expected),
              (std::vector<std::string>{"enemies type 01 in state 03 with action 00 (e)", "enemies type 01 in state 05 (f)",
                                        "enemies type 0A (g)", "object list 1 type 01 (h)", "child objects type 27 (j)",
                                        "enemies any type in state 02 with action 10 (m)",
                                        "object list 1 any type in state 00 with action 04 (n)", "child objects any type (o)"}));
    EXPECT_EQ(coverage_listing(coverage), "enemies: 1 types\n  01  02(00 01) 83(10)\nobject list 1: 1 types\n  27  00(01-03 05 06)\n"
                                          "child objects: 0 types\nstage event: 0 types\n");
}

// The generic enemy's shared records (made_up_shared_records.h), which no
// kind of the long runs reaches yet: in the whole game's stage 1, the
// wave's first goon is made a generic enemy (type 0x00 in state 0) as it
// comes in. It sets up from the fixed records without stopping the run
// (without its set-up its hit box would be read at 0x0000), takes the set-up's
// kind, vitality and behaviour, waits and chases, lines up and strikes as
// that behaviour says, and the players' blows beat it.
TEST(WholeGameCoverage, AGenericEnemySetsUpFromItsSharedRecordsAndIsBeaten)
{
    const int stage_1 = whole_game::legs().front().first_frame;
    // The wave's fight is over by f + 1575 (whole_game::stage_1).
    const uint64_t last = uint64_t(stage_1 + 1600);
    uint16_t generic = 0;
    int set_up_vitality = -1;
    bool freed = false;
    ObjectCoverage coverage;
    const auto steer = [&] {
        watch_object_walks(&coverage);
        // Its first frame of the approach shows what its set-up gave it;
        // it is beaten once its record is free.
        if (generic && !freed && set_up_vitality < 0 && field_byte(generic, object::state) == 2 &&
            field_word(generic, object::behaviour) == made_up_generic_enemy::behaviour &&
            field_byte(generic, object::kind) == made_up_generic_enemy::kind)
            set_up_vitality = field_byte(generic, object::vitality);
        if (generic && field_byte(generic, object::flags) == 0) freed = true;
        // (The attract's demos before the coins play stage 1's goons too.)
        for (uint16_t k = 0; k < object_slots::enemy_count && !generic && board.board_frame >= uint64_t(stage_1); ++k) {
            const uint16_t record = static_cast<uint16_t>(object_slots::enemy_objects + object::size * k);
            if (field_byte(record, object::flags) <= 1 || field_byte(record, object::type) != 0x01) continue;
            generic = record;
            field_byte(record, object::type) = 0x00;
            field_byte(record, object::state) = 0;
        }
    };
    EditionRunOptions options;
    options.arcade_start = true;
    options.video_hashes = false;
    const MadeUpEditionRun run = run_made_up_edition(options, last, whole_game::script_through(1), steer);
    watch_object_walks(nullptr);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, last);
    ASSERT_NE(generic, 0);
    EXPECT_EQ(set_up_vitality, made_up_generic_enemy::vitality);
    EXPECT_TRUE(freed) << "the generic enemy is still there at the wave's end";
    const std::vector<ExpectedCoverage> expected = {
        {enemies, 0x00, 2, 0x00, "waits and chases"},
        {enemies, 0x00, 2, 0x01, "lines up"},
        {enemies, 0x00, 3, made_up_generic_enemy::strike, "strikes"},
        {enemies, 0x00, 4, 0x05, "dies"},
    };
    std::string lines;
    for (const std::string& line : missing_coverage(coverage, expected)) lines += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << "The generic enemy did not:" << lines << "\n" << coverage_listing(coverage);
}

TEST(WholeGameCoverage, TheLongRunsGiveEveryExpectedKindAndAction)
{
    if (under_sanitizers) GTEST_SKIP() << "the whole game's test makes this run under the sanitizers";
    int exit_code = -1;
    uint64_t frames = 0;
    const ObjectCoverage coverage = whole_game_coverage(&exit_code, &frames);
    ASSERT_EQ(exit_code, 0);
    EXPECT_GE(frames, uint64_t(whole_game::last_frame()));
    const std::string listing = coverage_listing(coverage);
    std::printf("%s", listing.c_str());
    const fs::path folder = fs::path(QUORBLES_BINARY_DIR) / "made_up_runs";
    std::error_code error;
    fs::create_directories(folder, error);
    EXPECT_TRUE(write_text(folder / "object_coverage.txt", listing));
    std::string lines;
    for (const std::string& line : missing_coverage(coverage, expected_coverage())) lines += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << "The long runs no longer give:" << lines;
}

}  // namespace
