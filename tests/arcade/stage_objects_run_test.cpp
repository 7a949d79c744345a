// Stage 1 of the made-up stage objects' set (made_up_stage_objects.h): two
// players play from a coin and the stage objects' paths that the made-up
// game's long runs never take run:
// - an obstacle knocked from a player's hands by a goon's strike: the one
//   that slides out is launched, rises, lands and rolls on; the liftable
//   one is knocked up and falls on the enemies; the throwable prop bounces,
//   falls and breaks; each flies off the side its holder does not face,
//   and the holders face both ways;
// - the obstacle that slides out picked up (its rest pose), and thrown in
//   a jump, above the floor: it falls and bounces on;
// - the liftable stamped obstacle thrown into a goon breaks on it;
// - the attached obstacles: the fat goon 0x12's load waits for its holder
//   to be hurt, is thrown, flies off after its start's timer, bounces and
//   falls; the fat goon 0x35's prop shows itself as the goon jumps out;
// - a thrown piece grabbed by a player's blow in the air settles and goes;
// - the charging prop finds a player in its sector and charges;
// - the throwable flyer leaves beyond camera x 930 and rises out of the
//   picture;
// - floor stamps that find the floor already stamped (the second of a pair
//   of standing, fixed stamped and cemetery obstacles crashes), cemetery
//   obstacles that wait off the screen, and a running animal left alone to
//   stop twice and run off.
// The run is made in this process on quorbles as the arcade game, watched
// (object_coverage.h) and read each frame; quorbles-arcade then plays the
// same script to the same board, picture and sound lines on every frame.
// Its lines are kept as the reference stage_objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/obstacles.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_stage_objects.h"
#include "tests/kit/object_coverage.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

// The run's last frame; the script ends in the frame before it. The flyer
// is gone by frame 2928.
constexpr int last_frame = 2940;

const std::string& stage_object_pack()
{
    return pack_written_once<made_up_stage_object_pack>("the stage objects' pack");
}

std::string both(int frame, const std::string& what)
{
    return line(frame, what + "1") + line(frame, what + "2");
}

// Player n attacks every `every` frames from `from` up to `to`.
std::string attacks(const std::string& n, int from, int to, int every)
{
    std::string script;
    for (int frame = from; frame < to; frame += every) script += line(frame, "press attack" + n + " 1");
    return script;
}

// The coins and starts of the whole game's run; the players walk in from
// frame 800, player 2 down to row 25 (y 216) while player 1 keeps row 29
// (y 184): apart in depth, they never offer each other a team move. Then,
// station by station (the frames are this script's on the stage objects'
// set):
// - 887: both stop at camera x 48, where the obstacle that slides out
//   lands on player 1, who lifts it (935); both walk on to camera x 220
//   (1060), where player 2 lifts the liftable obstacle and player 1 turns
//   left; the goons come and strike them (player 2 facing right, player 1
//   left), and both fight from 1340 to 1500;
// - 1500-1640: they walk on to camera x 429 and lift the throwable prop
//   and the liftable stamped obstacle; player 2 throws his into his goon
//   (1700) and fights it; player 1's goon (from the left) strikes him and
//   he fights it;
// - 1960-2020: they walk on to camera x 517, where the fat goons come:
//   0x12 lifts, carries and throws its load, 0x35 jumps out; both fight
//   to 2340;
// - 2340-2470: they walk on to camera x 715, where the thrower throws its
//   pieces at player 1, who strikes into them; player 2 lifts the second
//   obstacle that slides out (2520), jumps (2555) and throws it in the
//   air (2565);
// - player 1 steps up out of the pieces' row to y 168 (2575-2591) and both
//   walk on to the arena (camera x 1280): the flyer comes beyond camera x
//   930, lands, rises and is gone, and the charging prop charges at player
//   1 as it passes x 295 below him.
std::string stage_objects_script()
{
    std::string s = whole_game::coins_and_starts(whole_game::legs().front().first_frame);
    s += both(800, "hold right") + line(800, "hold down2") + line(832, "release down2") + both(887, "release right");
    s += line(935, "press attack1 1");
    s += both(945, "hold right") + both(1060, "release right") + line(1062, "press attack2 1") + line(1062, "press left1 1");
    s += fight(1, 1340, 1500) + fight(2, 1340, 1500);
    s += both(1500, "hold right") + both(1640, "release right") + line(1642, "press attack1 1") + line(1642, "press attack2 1");
    s += line(1700, "press attack2 1") + fight(2, 1720, 1950) + fight(1, 1840, 1950);
    s += both(1960, "hold right") + both(2020, "release right");
    s += fight(1, 2130, 2340) + fight(2, 2130, 2340);
    s += both(2340, "hold right") + both(2470, "release right") + attacks("1", 2472, 2560, 6);
    s += line(2520, "press attack2 1") + line(2555, "press jump2 1") + line(2565, "press attack2 1");
    s += line(2575, "hold up1") + line(2591, "release up1") + line(2595, "hold right1") + line(2585, "hold right2");
    return s + line(last_frame - 1, "end");
}

constexpr int enemies = coverage_enemies, list_1 = coverage_list_1, children = coverage_children;

// What the run must give, each entry with what gives it.
const std::vector<ExpectedCoverage> expected = {
    {list_1, 0x72, 3, -1, "obstacle that slides out lifted (its rest pose)"},
    {list_1, 0x72, 6, -1, "obstacle that slides out knocked from player 1's hands (launch)"},
    {list_1, 0x72, 7, -1, "launched obstacle rises"},
    {list_1, 0x72, 8, -1, "launched obstacle lands and rolls"},
    {list_1, 0x72, 5, -1, "obstacle that slides out thrown in a jump falls"},
    {list_1, 0x72, 0xFF, 1, "rolled or bounced obstacle flies"},
    {list_1, 0x01, 6, -1, "liftable obstacle knocked from player 2's hands (knock-up)"},
    {list_1, 0x01, 7, -1, "knocked-up obstacle falls on the enemies"},
    {list_1, 0x75, 6, -1, "throwable prop knocked from player 1's hands (bounce)"},
    {list_1, 0x75, 7, -1, "bounced prop falls"},
    {list_1, 0x75, 0xFF, 0, "fallen prop breaks"},
    {list_1, 0x61, 0xFF, 0, "liftable stamped obstacle breaks on a goon"},
    {list_1, 0x17, 1, -1, "fat goon's load waits for its holder to be hurt"},
    {list_1, 0x17, 2, -1, "thrown load flies off"},
    {list_1, 0x17, 4, -1, "load bounces"},
    {list_1, 0x17, 5, -1, "load falls"},
    {list_1, 0x28, 2, -1, "fat goon's prop shows itself"},
    {list_1, 0x28, 4, -1, "prop bounces"},
    {list_1, 0x28, 5, -1, "prop falls"},
    {children, 0x02, 0xFF, 0, "thrown piece grabbed in the air settles"},
    {list_1, 0x1B, 3, -1, "charging prop charges"},
    {list_1, 0x7B, 0xFE, -1, "flyer leaves"},
    {list_1, 0x00, 0xFE, 1, "second standing obstacle of a pair crashes"},
    {list_1, 0x60, 0xFE, -1, "second fixed stamped obstacle of a pair crashes"},
    {list_1, 0x5F, 0xFE, -1, "second cemetery obstacle of a pair breaks open"},
    {list_1, 0x03, 7, -1, "running animal runs off after its second stop"},
    {enemies, 0x12, -1, -1, "fat goon that carries a load"},
    {enemies, 0x35, -1, -1, "fat goon that jumps out"},
    {enemies, 0x24, -1, -1, "thrower"},
};

// A record's bytes that the checks read, as a frame's end left them.
struct Snapshot {
    int frame = 0;
    uint8_t flags = 0, type = 0, state = 0, action = 0, step = 0, kind = 0, animation = 0;
    int16_t x = 0, y = 0, z = 0, ground = 0, x_speed = 0, y_speed = 0, z_speed = 0;
    uint16_t parent = 0;
    uint8_t holder_facing = 0;   // the facing of the object at +0x40
    uint8_t rest_pose = 0;       // +0x32
    uint16_t camera_x = 0;
};

Snapshot snapshot_of(uint16_t record, int frame)
{
    Snapshot s;
    s.frame = frame;
    s.flags = field_byte(record, object::flags);
    s.type = field_byte(record, object::type);
    s.state = field_byte(record, object::state);
    s.action = field_byte(record, object::action);
    s.step = field_byte(record, object::step);
    s.kind = field_byte(record, object::kind);
    s.animation = field_byte(record, object::animation);
    s.x = int16_t(field_word(record, object::x));
    s.y = int16_t(field_word(record, object::y));
    s.z = int16_t(field_word(record, object::z));
    s.ground = int16_t(field_word(record, object::ground));
    s.x_speed = int16_t(field_word(record, object::x_speed));
    s.y_speed = int16_t(field_word(record, object::y_speed));
    s.z_speed = int16_t(field_word(record, object::z_speed));
    s.parent = field_word(record, object::parent);
    s.holder_facing = s.parent ? link_byte(s.parent, object::facing) : 0;
    s.rest_pose = field_byte(record, obstacle::rest_pose);
    s.camera_x = ram_word(ram::camera_x);
    return s;
}

// One life of a record: its snapshots, frame by frame, from the frame it
// was first seen live to the frame it was seen free (that last one kept
// with flags 0).
struct Life {
    uint16_t record = 0;
    std::vector<Snapshot> frames;

    const Snapshot& last() const { return frames.back(); }
    bool freed() const { return frames.back().flags == 0; }
    // The index of its first frame in the state, -1 when none.
    int first_in(uint8_t state) const
    {
        for (size_t k = 0; k < frames.size(); ++k)
            if (frames[k].flags != 0 && frames[k].state == state) return int(k);
        return -1;
    }
    // The index of its first frame in `to` right after a frame in `from`,
    // -1 when none.
    int entry(uint8_t from, uint8_t to) const
    {
        for (size_t k = 1; k < frames.size(); ++k)
            if (frames[k].flags != 0 && frames[k].state == to && frames[k - 1].state == from) return int(k);
        return -1;
    }
};

// Stage 1's play: the players first move in this frame; the attract's
// demo before it places objects of its own.
constexpr int play_watched_from = 800;

// The lives of every record of object list 1, the children and the
// enemies, and the players' places, read at the end of every frame of
// stage 1's play. A record counts as live from its first frame with more
// than the allocated flags (an obstacle that slides out, hidden with flags
// 4, from the frame it shows itself).
struct Watcher {
    ObjectCoverage coverage;
    std::vector<Life> lives;
    std::map<uint16_t, size_t> open;   // record -> its life in `lives`
    std::vector<std::vector<Snapshot>> players{2};

    void frame()
    {
        watch_object_walks(&coverage);
        const int now = int(board.board_frame);
        if (now < play_watched_from) return;
        const struct {
            uint16_t first;
            int count;
        } lists[] = {{object_slots::enemy_objects, object_slots::enemy_count},
                     {object_slots::object_list_1, object_slots::list_1_count},
                     {object_slots::child_objects, object_slots::child_count}};
        for (const auto& list : lists)
            for (int k = 0; k < list.count; ++k) {
                const uint16_t record = static_cast<uint16_t>(list.first + object::size * k);
                const Snapshot now_seen = snapshot_of(record, now);
                const auto at = open.find(record);
                const bool live = now_seen.flags > object_flag::allocated;
                if (at != open.end() && (!live || lives[at->second].last().type != now_seen.type)) {
                    Snapshot gone = now_seen;
                    gone.flags = 0;
                    lives[at->second].frames.push_back(gone);
                    open.erase(at);
                }
                if (!live) continue;
                if (open.find(record) == open.end()) {
                    open[record] = lives.size();
                    lives.push_back({record, {}});
                }
                lives[open[record]].frames.push_back(now_seen);
            }
        for (uint16_t p = 0; p < 2; ++p) players[p].push_back(snapshot_of(player_object(p), now));
    }

    std::vector<const Life*> of_type(uint16_t first, uint16_t count, uint8_t type) const
    {
        std::vector<const Life*> found;
        for (const Life& life : lives)
            if (life.record >= first && life.record < first + object::size * count && life.frames.front().type == type)
                found.push_back(&life);
        return found;
    }
    std::vector<const Life*> list_1_of(uint8_t type) const
    {
        return of_type(object_slots::object_list_1, object_slots::list_1_count, type);
    }
    std::vector<const Life*> children_of(uint8_t type) const
    {
        return of_type(object_slots::child_objects, object_slots::child_count, type);
    }
};

// The side an obstacle knocked from a player's hands leaves to: right at
// 0x100 when its holder faces left, left when it faces right.
void expect_sent_away_from_holder(const Snapshot& at, std::set<int>& sides)
{
    const bool holder_left = (at.holder_facing & 0x40) != 0;
    EXPECT_EQ(at.x_speed, holder_left ? 0x100 : -0x100) << "frame " << at.frame;
    sides.insert(holder_left);
}

// The run's record: its script, quorbles's run of it and what the watcher
// read in it.
struct StageObjectsRecord {
    std::string script;
    MadeUpEditionRun run;
    Watcher watch;
};

// quorbles as the arcade game plays the script from power-on to its last
// frame, watched.
void play_watched(StageObjectsRecord* record)
{
    record->script = stage_objects_script();
    Watcher& watch = record->watch;
    EditionRunOptions options;
    options.pack = stage_object_pack();
    options.arcade_start = true;
    record->run = run_made_up_edition(options, uint64_t(last_frame), record->script, [&watch] { watch.frame(); });
    watch_object_walks(nullptr);
    ASSERT_EQ(record->run.exit_code, 0);
    EXPECT_EQ(record->run.frames, uint64_t(last_frame));
}

// The run takes every path the list above expects of it.
void expect_every_listed_path_taken(const StageObjectsRecord& record)
{
    std::string missing;
    for (const std::string& entry : missing_coverage(record.watch.coverage, expected)) missing += "\n  " + entry;
    EXPECT_TRUE(missing.empty()) << "The run did not give:" << missing << "\n" << coverage_listing(record.watch.coverage);
}

// Knocked from the hands (state 6): the obstacle that slides out is
// launched (z speed 0x600) away from its holder, rises until its z speed
// turns negative, and landing rolls on at 0x400 the way it went with a
// bounce of 0x400 into state 0xFF, sub-step 1; the liftable obstacle is
// knocked up (flags 0x88, z speed 0x600) away from its holder, and landing
// goes to 0xFF, sub-step 0. The holders faced both ways.
void expect_obstacles_knocked_from_the_hands_fly_away_from_their_holders(const StageObjectsRecord& record)
{
    const Watcher& watch = record.watch;
    std::set<int> holder_sides;
    int launches = 0, knock_ups = 0;
    for (const Life* life : watch.list_1_of(0x72)) {
        const int launched = life->entry(6, 7);
        if (launched < 0) continue;
        ++launches;
        SCOPED_TRACE("launched at frame " + std::to_string(life->frames[size_t(launched)].frame));
        const Snapshot& rising = life->frames[size_t(launched)];
        EXPECT_EQ(rising.z_speed, 0x600);
        EXPECT_EQ(rising.flags, object_flag::active);
        expect_sent_away_from_holder(rising, holder_sides);
        const int falling = life->entry(7, 8);
        ASSERT_GT(falling, launched);
        EXPECT_LT(life->frames[size_t(falling)].z_speed, 0);
        EXPECT_GE(life->frames[size_t(falling) - 1].z_speed, 0);
        const int rolling = life->entry(8, 0xFF);
        ASSERT_GT(rolling, falling);
        const Snapshot& rolled = life->frames[size_t(rolling)];
        EXPECT_EQ(rolled.x_speed, rising.x_speed * 4);
        EXPECT_EQ(rolled.z_speed, 0x400);
        EXPECT_EQ(rolled.action, 1);
    }
    for (const Life* life : watch.list_1_of(0x01)) {
        const int knocked = life->entry(6, 7);
        if (knocked < 0) continue;
        ++knock_ups;
        SCOPED_TRACE("knocked up at frame " + std::to_string(life->frames[size_t(knocked)].frame));
        const Snapshot& up = life->frames[size_t(knocked)];
        EXPECT_EQ(up.flags, object_flag::active | object_flag::airborne);
        EXPECT_EQ(up.z_speed, 0x600);
        expect_sent_away_from_holder(up, holder_sides);
        const int landed = life->entry(7, 0xFF);
        ASSERT_GT(landed, knocked);
        EXPECT_EQ(life->frames[size_t(landed)].action, 0);
    }
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(knock_ups, 1);
    EXPECT_EQ(holder_sides, (std::set<int>{0, 1})) << "the holders did not face both ways";
}

// The throwable prop knocked from the hands bounces (flags 0x88, z speed
// 0x800), falls, and landing breaks: 0xFF, sub-step 0, then its break hop
// (x speed 0, z speed 0x80, flags 0x80, sub-step 1), and it is freed at
// the end of that animation.
void expect_knocked_prop_bounces_falls_and_breaks(const StageObjectsRecord& record)
{
    int bounces = 0;
    for (const Life* life : record.watch.list_1_of(0x75)) {
        const int bounced = life->entry(6, 7);
        if (bounced < 0) continue;
        ++bounces;
        SCOPED_TRACE("prop bounced at frame " + std::to_string(life->frames[size_t(bounced)].frame));
        EXPECT_EQ(life->frames[size_t(bounced)].flags, object_flag::active | object_flag::airborne);
        EXPECT_EQ(life->frames[size_t(bounced)].z_speed, 0x800);
        const int landed = life->entry(7, 0xFF);
        ASSERT_GT(landed, bounced);
        EXPECT_EQ(life->frames[size_t(landed)].action, 0);
        ASSERT_LT(size_t(landed) + 1, life->frames.size());
        const Snapshot& hop = life->frames[size_t(landed) + 1];
        EXPECT_EQ(hop.action, 1);
        EXPECT_EQ(hop.flags, object_flag::active);
        EXPECT_EQ(hop.x_speed, 0);
        EXPECT_EQ(hop.z_speed, 0x80);
        EXPECT_TRUE(life->freed());
    }
    EXPECT_EQ(bounces, 1);
}

// The obstacle that slides out, picked up, takes its rest pose (+0x32) and
// stands in state 2 with flags 0x80; the second one, thrown in the air
// (above the floor), falls (state 5) rather than stopping, and landing
// bounces on with z speed 0x400 in 0xFF, sub-step 1.
void expect_sliding_obstacles_rest_when_lifted_and_fall_when_thrown_in_the_air(const StageObjectsRecord& record)
{
    std::vector<const Life*> sliders = record.watch.list_1_of(0x72);
    ASSERT_EQ(sliders.size(), 2u);
    for (const Life* life : sliders) {
        const int rested = life->entry(3, 2);
        ASSERT_GT(rested, 0) << "an obstacle that slides out was not lifted";
        const Snapshot& rest = life->frames[size_t(rested)];
        EXPECT_EQ(rest.flags, object_flag::active);
        EXPECT_EQ(rest.animation & 0x7F, rest.rest_pose & 0x7F);
    }
    const Life& thrown = *sliders[1];
    const int released = thrown.first_in(4);
    ASSERT_GE(released, 0);
    EXPECT_GT(thrown.frames[size_t(released)].z, 0);
    const int falling = thrown.entry(4, 5);
    ASSERT_EQ(falling, released + 1);
    const int bounced = thrown.entry(5, 0xFF);
    ASSERT_GT(bounced, falling);
    EXPECT_EQ(thrown.frames[size_t(bounced)].z_speed, 0x400);
    EXPECT_EQ(thrown.frames[size_t(bounced)].action, 1);
}

// The liftable stamped obstacle, thrown, is struck back by the goon it
// hits (state 5 to 0xFF, sub-step 0) and breaks: kind 0x9C, pose 0xA2, x
// speed 0, flags 0x80, sub-step 1; it is freed when that animation ends.
void expect_stamped_obstacle_breaks_on_the_goon_it_hits(const StageObjectsRecord& record)
{
    std::vector<const Life*> stamped = record.watch.list_1_of(0x61);
    ASSERT_EQ(stamped.size(), 1u);
    const Life& life = *stamped[0];
    const int struck = life.entry(5, 0xFF);
    ASSERT_GT(struck, 0);
    EXPECT_EQ(life.frames[size_t(struck)].action, 0);
    ASSERT_LT(size_t(struck) + 1, life.frames.size());
    const Snapshot& broken = life.frames[size_t(struck) + 1];
    EXPECT_EQ(broken.action, 1);
    EXPECT_EQ(broken.kind, 0x9C);
    EXPECT_EQ(broken.animation & 0x7F, 0xA2 & 0x7F);
    EXPECT_EQ(broken.x_speed, 0);
    EXPECT_EQ(broken.flags, object_flag::active);
    EXPECT_TRUE(life.freed());
}

// The fat goon 0x12's load (type 0x17) waits in state 1 while carried;
// thrown (state 2), it counts down the 8 frames its start set, then flies
// off (flags 0xC8, x speed -0x300, z speed 0x300; state 3), landing
// bounces with z speed 0x500 (state 5) and falls again, to slide on the
// ground (state 6).
void expect_fat_goons_load_waits_and_flies_off_once_thrown(const StageObjectsRecord& record)
{
    std::vector<const Life*> loads = record.watch.list_1_of(0x17);
    ASSERT_EQ(loads.size(), 1u);
    const Life& load = *loads[0];
    const int waiting = load.first_in(1), thrown = load.entry(1, 2), flying = load.entry(2, 3);
    ASSERT_GE(waiting, 0);
    ASSERT_GT(thrown, waiting);
    ASSERT_GT(flying, thrown);
    EXPECT_EQ(load.frames[size_t(flying)].frame - load.frames[size_t(thrown)].frame, 8);
    const Snapshot& off = load.frames[size_t(flying)];
    EXPECT_EQ(off.x_speed, -0x300);
    EXPECT_EQ(off.z_speed, 0x300);
    EXPECT_EQ(off.flags, object_flag::active | object_flag::hittable | object_flag::airborne);
    const int bounced = load.entry(4, 5);
    ASSERT_GT(bounced, flying);
    EXPECT_EQ(load.frames[size_t(bounced)].z_speed, 0x500);
    const int sliding = load.entry(5, 6);
    ASSERT_GT(sliding, bounced);
    EXPECT_EQ(load.frames[size_t(sliding)].z, load.frames[size_t(sliding)].ground);
}

// The fat goon 0x35's prop (type 0x28) waits in state 1 while its goon
// rises; the goon's jump puts it in state 2, where it shows itself
// (hittable from then on: flags 0xC0 and the airborne bit the floor step
// gives), bounces with z speed 0x500, falls and slides on the ground.
void expect_fat_goons_prop_shows_itself_as_the_goon_jumps_out(const StageObjectsRecord& record)
{
    std::vector<const Life*> props = record.watch.list_1_of(0x28);
    ASSERT_EQ(props.size(), 1u);
    const Life& prop = *props[0];
    const int shown = prop.entry(1, 2);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(prop.frames[size_t(shown)].flags & object_flag::hittable, 0);
    ASSERT_LT(size_t(shown) + 1, prop.frames.size());
    EXPECT_EQ(prop.frames[size_t(shown) + 1].state, 3);
    EXPECT_EQ(prop.frames[size_t(shown) + 1].flags & 0xC0, 0xC0);
    const int bounced = prop.entry(4, 5);
    ASSERT_GT(bounced, shown);
    EXPECT_EQ(prop.frames[size_t(bounced)].z_speed, 0x500);
    const int sliding = prop.entry(5, 6);
    ASSERT_GT(sliding, bounced);
    EXPECT_EQ(prop.frames[size_t(sliding)].z, prop.frames[size_t(sliding)].ground);
}

// A thrown piece grabbed by player 1's blow settles (kind 4, x speed 0,
// step 1) and is freed at the end of its pose.
void expect_piece_grabbed_in_the_air_settles_and_goes(const StageObjectsRecord& record)
{
    int grabbed = 0;
    for (const Life* life : record.watch.children_of(0x02)) {
        const int held = life->first_in(0xFF) >= 0 ? life->first_in(0xFF) : life->first_in(0xFE);
        if (held < 0) continue;
        ++grabbed;
        ASSERT_LT(size_t(held) + 1, life->frames.size());
        const Snapshot& settled = life->frames[size_t(held) + 1];
        EXPECT_EQ(settled.step, 1);
        EXPECT_EQ(settled.kind, 4);
        EXPECT_EQ(settled.x_speed, 0);
        EXPECT_TRUE(life->freed());
    }
    EXPECT_GE(grabbed, 1);
}

// The charging prop waits while its x is above 295, and charges (x speed
// -0x200, y speed -0x400) at a player above it to the left, nearer to
// straight up than to level: player 1 stands there as it passes x 295, so
// it charges then (a frame later when the frame counter has it try player
// 2 first). Charging, its hittable bit turns every frame, and it is freed
// in the frame after its y went below 64.
void expect_charging_prop_charges_at_the_player_in_its_sector(const StageObjectsRecord& record)
{
    const Watcher& watch = record.watch;
    std::vector<const Life*> props = watch.list_1_of(0x1B);
    ASSERT_EQ(props.size(), 1u);
    const Life& prop = *props[0];
    const auto in_sector = [&](const Snapshot& at) {
        bool found = false;
        for (const auto& player : watch.players) {
            const Snapshot& p = player[size_t(at.frame - play_watched_from)];
            const int dx = at.x - p.x, dy = at.y - p.y;
            found = found || (p.flags != 0 && dx > 0 && dy > 0 && dx < dy);
        }
        return found;
    };
    int ready = -1;
    for (size_t k = 0; k < prop.frames.size() && ready < 0; ++k)
        if (prop.frames[k].state == 2 && prop.frames[k].x <= 295 && in_sector(prop.frames[k])) ready = int(k);
    const int charged = prop.entry(2, 3);
    ASSERT_GT(ready, 0);
    ASSERT_GT(charged, 0);
    EXPECT_GT(prop.frames[size_t(ready) - 1].x, 295);
    EXPECT_GE(charged, ready + 1);
    EXPECT_LE(charged, ready + 2);
    EXPECT_TRUE(in_sector(prop.frames[size_t(charged) - 1]));
    const Snapshot& charge = prop.frames[size_t(charged)];
    EXPECT_EQ(charge.x_speed, -0x200);
    EXPECT_EQ(charge.y_speed, -0x400);
    for (size_t k = size_t(charged) + 1; k + 1 < prop.frames.size(); ++k)
        EXPECT_NE(prop.frames[k].flags & object_flag::hittable, prop.frames[k - 1].flags & object_flag::hittable)
            << "frame " << prop.frames[k].frame;
    ASSERT_TRUE(prop.freed());
    ASSERT_GE(prop.frames.size(), 3u);
    EXPECT_LT(prop.frames[prop.frames.size() - 2].y, 64);
    EXPECT_GE(prop.frames[prop.frames.size() - 3].y, 64);
}

// The flyer, beyond camera x 930, leaves by rising (step 3, not the flight
// away of step 2) and is freed in the frame after its z reached 240.
void expect_flyer_rises_away_beyond_the_last_throwing_place(const StageObjectsRecord& record)
{
    std::vector<const Life*> flyers = record.watch.list_1_of(0x7B);
    ASSERT_EQ(flyers.size(), 1u);
    const Life& flyer = *flyers[0];
    bool rose = false, flew_away = false;
    for (const Snapshot& seen : flyer.frames) {
        if (seen.flags == 0 || seen.state != 0xFE) continue;
        if (seen.step == 3) {
            rose = true;
            EXPECT_GT(seen.camera_x, made_up_stage_objects::last_throw_camera_x);
        }
        flew_away = flew_away || seen.step == 2;
    }
    EXPECT_TRUE(rose);
    EXPECT_FALSE(flew_away);
    ASSERT_TRUE(flyer.freed());
    ASSERT_GE(flyer.frames.size(), 3u);
    EXPECT_GE(flyer.frames[flyer.frames.size() - 2].z, 240);
    EXPECT_LT(flyer.frames[flyer.frames.size() - 3].z, 240);
}

// Pairs on one place: the first stamps the floor (and moves on to the
// state after its stamp: 1 for the standing and the fixed stamped
// obstacle, 2 for the cemetery's), and in the same frame the second finds
// the cells under it differ and crashes (0xFE). The cemetery pair waits in
// state 1 off its screen (x 352 or more) first.
void expect_second_of_a_pair_crashes_on_the_floor_the_first_stamped(const StageObjectsRecord& record)
{
    for (const auto& [type, stamped] : {std::pair<uint8_t, uint8_t>{0x00, 1}, {0x60, 1}, {0x5F, 2}}) {
        SCOPED_TRACE("type " + std::to_string(type));
        std::vector<const Life*> pair = record.watch.list_1_of(type);
        ASSERT_EQ(pair.size(), 2u);
        const int stood = pair[0]->first_in(stamped), crashed = pair[1]->first_in(0xFE);
        ASSERT_GE(stood, 0);
        ASSERT_GE(crashed, 0);
        EXPECT_EQ(pair[0]->frames[size_t(stood)].frame, pair[1]->frames[size_t(crashed)].frame);
        EXPECT_EQ(pair[0]->first_in(0xFE), -1);
        if (type != 0x5F) continue;
        int waited_off_screen = 0;
        for (const Snapshot& seen : pair[0]->frames) {
            if (seen.state == 1 && seen.x >= 352) ++waited_off_screen;
            if (seen.state == 2) {
                EXPECT_LT(seen.x, 352);
            }
        }
        EXPECT_GT(waited_off_screen, 1);
        EXPECT_EQ(pair[0]->frames.front().x, made_up_stage_objects::cemetery_x - 2);
    }
}

// The running animal, left alone, stops twice (state 2) and then runs off
// (state 7).
void expect_running_animal_stops_twice_and_runs_off(const StageObjectsRecord& record)
{
    std::vector<const Life*> animals = record.watch.list_1_of(0x03);
    ASSERT_EQ(animals.size(), 1u);
    int stops = 0;
    for (size_t k = 1; k < animals[0]->frames.size(); ++k)
        if (animals[0]->frames[k].state == 2 && animals[0]->frames[k - 1].state != 2) ++stops;
    EXPECT_EQ(stops, 2);
    EXPECT_GT(animals[0]->first_in(7), animals[0]->first_in(2));
    EXPECT_EQ(animals[0]->first_in(3), -1);
}

struct StageObjectsRun : MadeUpRunTest {};

TEST_F(StageObjectsRun, CarriedObstaclesLostThrownAndBrokenAttachedObstaclesFlyersAndStampsOnBothProgramsAlike)
{
    StageObjectsRecord record;
    ASSERT_NO_FATAL_FAILURE(play_watched(&record));
    expect_every_listed_path_taken(record);
    expect_obstacles_knocked_from_the_hands_fly_away_from_their_holders(record);
    expect_knocked_prop_bounces_falls_and_breaks(record);
    expect_sliding_obstacles_rest_when_lifted_and_fall_when_thrown_in_the_air(record);
    expect_stamped_obstacle_breaks_on_the_goon_it_hits(record);
    expect_fat_goons_load_waits_and_flies_off_once_thrown(record);
    expect_fat_goons_prop_shows_itself_as_the_goon_jumps_out(record);
    expect_piece_grabbed_in_the_air_settles_and_goes(record);
    expect_charging_prop_charges_at_the_player_in_its_sector(record);
    expect_flyer_rises_away_beyond_the_last_throwing_place(record);
    expect_second_of_a_pair_crashes_on_the_floor_the_first_stamped(record);
    expect_running_animal_stops_twice_and_runs_off(record);
    // quorbles-arcade plays the script to the same lines.
    expect_arcade_run_alike(temp, arcade, stage_object_pack(), record.script, record.run);
}

}  // namespace
