// Stage 1's wave fought on floors of two levels, with walls and a pit
// (made_up_floors.h): two players play from a coin on the made-up floors'
// set, and the enemy engine's paths that the made-up game's flat floors
// never take run:
// - floor moves (state 5): goons climb onto the terrace and jump down from
//   it, all eight moves (climbs and jumps back, front, left and right),
//   each a step of the terrace's two cells;
// - drop dead (reaction class 12): the goon 0x6D that falls into the pit
//   is struck there, and sinks through the floor;
// - the fly-off's vanish (reaction classes 10 and 11, step 2): the goon
//   0x1C, beaten, flies off over the front wall and vanishes in the air.
// The run is made in this process on quorbles as the arcade game, watched
// (object_coverage.h) and read each frame; quorbles-arcade then plays the
// same script to the same board, picture and sound lines on every frame.
// The run ends once group 3's goons have jumped off the terrace; the
// wave's fight is not finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_floors.h"
#include "tests/kit/object_coverage.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

constexpr int last_frame = 3300;
// The players' places for group 3 are taken from here on (the goon 0x1C
// already flying off).
constexpr int group_3_moves = 3000;

// The floors' pack, written once into its own folder.
const std::string& floor_pack()
{
    return pack_written_once<made_up_floor_pack>("the floors' pack");
}

// Player n strikes every 12 frames from `from` up to `to`, turning (a
// one-frame press) every 48 frames, first right or left.
std::string strikes(const std::string& n, int from, int to, bool right_first)
{
    std::string script;
    for (int frame = from, k = 0; frame < to; frame += 12, ++k) {
        if (k % 4 == 0) script += line(frame, std::string("press ") + (((k / 4) % 2 == 0) == right_first ? "right" : "left") + n + " 1");
        script += line(frame + 1, "press attack" + n + " 1");
    }
    return script;
}

// The coins, the starts and the opening's skip of the whole game's run;
// stage 1's story scene unpressed; from frame 1100 both walk right along
// the back strip to the wave's camera hold (at 0x90). Player 1 takes no
// walking input from the walk's end until about frame 1340 (the players'
// walk ends in a move of their own that carries him along); he strikes
// from 1264 to the end, wherever the fight leaves him. Player 2 walks on
// to 1310, jumps onto the terrace and strikes there (group 0);
// from 1700 (group 1) he steps down into the front strip; at 1850 he jumps
// back up onto the terrace; at 2000 he walks right along it and off its
// end; from 2060 he walks back left and down into the front strip beside
// the pit, where group 2's goon 0x6D comes out of it, and strikes there,
// turned right first, to frame 3000. Then, with the goon 0x1C flying
// off, player 1 walks up to the back wall (y 160) and player 2 left along
// the front strip past the terrace's start and up into its rows (world x
// 192, y 200); both strike from 3130 to the end, which comes after frame
// 3299, while group 3 runs.
std::string floors_script()
{
    std::string s = whole_game::coins_and_starts(whole_game::legs().front().first_frame);
    s += line(1100, "hold right1") + line(1100, "hold right2") + line(1250, "release right1") + line(1310, "release right2");
    s += strikes("1", 1264, group_3_moves, false);
    s += line(1310, "hold left2") + line(1316, "release left2") + line(1318, "hold down2") + line(1318, "press jump2 1") +
         line(1336, "release down2") + strikes("2", 1340, 1700, true);
    s += line(1700, "hold down2") + line(1720, "release down2") + strikes("2", 1722, 1850, true);
    s += line(1850, "hold up2") + line(1850, "press jump2 1") + line(1870, "release up2") + strikes("2", 1872, 2000, true);
    s += line(2000, "hold right2") + line(2060, "release right2") + line(2060, "hold left2") + line(2087, "release left2");
    s += line(2088, "hold down2") + line(2108, "release down2") + line(2109, "press right2 1") + strikes("2", 2110, group_3_moves, true);
    s += line(group_3_moves, "hold up1") + line(group_3_moves + 30, "release up1");
    s += line(group_3_moves, "hold left2") + line(group_3_moves + 100, "release left2") + line(group_3_moves + 100, "hold up2") +
         line(group_3_moves + 124, "release up2");
    for (int frame = group_3_moves + 130; frame < last_frame - 20; frame += 12)
        s += line(frame, "press attack1 1") + line(frame + 1, "press attack2 1");
    return s + line(last_frame - 1, "end");
}

constexpr int enemies = coverage_enemies;

// What the run must give, each with what gives it.
std::vector<ExpectedCoverage> expected_coverage()
{
    return {
        {enemies, 0x01, 5, 1, "goon 0x01 climbs onto the terrace from the back strip (climb front)"},
        {enemies, 0x01, 5, 2, "goon 0x01 from the right climbs onto the terrace's end (climb left)"},
        {enemies, 0x01, 5, 3, "goon 0x01 from the left climbs onto the terrace's start (climb right)"},
        {enemies, 0x01, 5, 6, "group 3's goon 0x01 jumps off the terrace's start after player 2 left of it (jump left)"},
        {enemies, 0x01, 5, 7, "goon 0x01 jumps off the terrace's end after player 2 (jump right)"},
        {enemies, 0x0A, 5, 4, "group 3's goon 0x0A jumps off the terrace's back after player 1 at the back wall (jump back)"},
        {enemies, 0x0A, 5, 0, "goon 0x0A climbs onto the terrace from the front strip (climb back)"},
        {enemies, 0x0A, 5, 5, "goon 0x0A jumps from the terrace into the front strip (jump front)"},
        {enemies, 0x1C, 5, 5, "goon 0x1C jumps from the terrace into the front strip (jump front)"},
        {enemies, 0x6D, 4, 12, "goon 0x6D struck in the pit drops dead"},
        {enemies, 0x1C, 4, 11, "goon 0x1C beaten flies off"},
    };
}

// The floor-map cell under an object: column ((x - 64 + camera x) / 8) mod
// 64, row ((camera y - y + 112) mod 256) / 8, from the RAM alone.
uint8_t cell_under(uint16_t record)
{
    const int column = ((field_word(record, object::x) - 64 + ram_word(ram::camera_x)) & 0xFFFF) / 8 % 64;
    const int row = ((ram_byte(static_cast<uint16_t>(ram::camera_y + 1)) - field_byte(record, object::y + 1) + 112) & 0xFF) / 8;
    return ram_byte(static_cast<uint16_t>(ram::floor_map + 64 * row + column));
}

// One floor move as the frames show it: its move, the ground before and
// after it.
struct FloorMove {
    int type, move, frame;
    int ground_before, ground_after = -1;
};

// What the frames showed of the two reactions.
struct Reaction {
    int seen = -1;        // the frame its class (step 0) was first seen
    int freed = -1;       // the frame its record was free
    uint8_t cell = 0;     // the cell under it when its class was seen
    int lowest_z = 0;     // the lowest z it reached (signed)
    bool landed = false;  // the fly-off reached class 5
    int vanish = -1;      // the fly-off's first frame in its vanish step
    uint8_t vanish_cell = 0;
    int timer_at_vanish = -1;
    bool launched_low = false;   // launched with y - camera y below 160
};

struct Watch {
    std::vector<FloorMove> moves;
    std::map<uint16_t, size_t> in_move;   // record -> its move in `moves`
    Reaction drop, fly;
    uint16_t drop_record = 0, fly_record = 0;
    bool launch_noted = false;

    void frame(int now)
    {
        for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
            const uint16_t record = static_cast<uint16_t>(object_slots::enemy_objects + object::size * k);
            const uint8_t flags = field_byte(record, object::flags), type = field_byte(record, object::type);
            const uint8_t state = field_byte(record, object::state) & 0x7F, action = field_byte(record, object::action) & 0x7F;
            const uint8_t step = field_byte(record, object::step);
            const int ground = field_word(record, object::ground), z = int16_t(field_word(record, object::z));
            const auto moving = in_move.find(record);
            if (flags > 1 && state == 5 && moving == in_move.end()) {
                in_move[record] = moves.size();
                moves.push_back({type, action, now, ground});
            } else if (moving != in_move.end() && (flags <= 1 || state != 5)) {
                moves[moving->second].ground_after = ground;
                in_move.erase(moving);
            }
            if (flags > 1 && type == 0x6D && state == 4 && action == 12 && drop.seen < 0) {
                drop.seen = now;
                drop.cell = cell_under(record);
                drop_record = record;
            }
            if (flags > 1 && type == 0x1C && state == 4 && (action == 10 || action == 11)) {
                if (fly.seen < 0) {
                    fly.seen = now;
                    fly_record = record;
                }
                if (step == 1 && !launch_noted) {
                    launch_noted = true;
                    fly.launched_low = ((field_word(record, object::y) - ram_word(ram::camera_y)) & 0xFFFF) < 160;
                }
                if (step == 2 && fly.vanish < 0) {
                    fly.vanish = now;
                    fly.vanish_cell = cell_under(record);
                    fly.timer_at_vanish = field_byte(record, object::timer);
                }
            }
            if (record == fly_record && flags > 1 && type == 0x1C && state == 4 && action == 5) fly.landed = true;
            if (record == drop_record && flags > 1 && drop.freed < 0) drop.lowest_z = std::min(drop.lowest_z, z);
        }
        if (drop_record && drop.freed < 0 && field_byte(drop_record, object::flags) == 0) drop.freed = now;
        if (fly_record && fly.freed < 0 && field_byte(fly_record, object::flags) == 0) fly.freed = now;
    }
};

struct Stage1Floors : MadeUpRunTest {};

TEST_F(Stage1Floors, GoonsClimbJumpDropDeadAndVanishOnBothProgramsAlike)
{
    const std::string script = floors_script();

    // The run in this process, watched and read each frame before the
    // host's work (the frame's game logic done).
    ObjectCoverage coverage;
    Watch watch;
    EditionRunOptions options;
    options.pack = floor_pack();
    options.arcade_start = true;
    const MadeUpEditionRun run = run_made_up_edition(options, uint64_t(last_frame), script, [&] {
        watch_object_walks(&coverage);
        watch.frame(int(board.board_frame));
    });
    watch_object_walks(nullptr);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, uint64_t(last_frame));
    std::printf("%s", coverage_listing(coverage).c_str());
    for (const std::string& missing : missing_coverage(coverage, expected_coverage())) ADD_FAILURE() << missing;

    // Every floor move took the terrace's step: a climb (moves 0-3) from
    // the floor onto the terrace, a jump (4-7) from it down to the floor.
    const int step = 8 * made_up_floors::terrace_cells;
    ASSERT_FALSE(watch.moves.empty());
    for (const FloorMove& move : watch.moves) {
        SCOPED_TRACE("type " + std::to_string(move.type) + ", move " + std::to_string(move.move) + " at frame " + std::to_string(move.frame));
        if (move.ground_after < 0) continue;   // still moving at the run's end
        EXPECT_EQ(move.ground_before, move.move < 4 ? 0 : step);
        EXPECT_EQ(move.ground_after, move.move < 4 ? step : 0);
    }
    // The jumps back and left, which only group 3 takes, ran to their
    // landing (so the checks above saw their grounds).
    for (int jump : {4, 6})
        EXPECT_TRUE(std::any_of(watch.moves.begin(), watch.moves.end(),
                                [&](const FloorMove& move) { return move.move == jump && move.ground_after >= 0; }))
            << "no finished floor move " << jump;

    // Drop dead: the goon 0x6D took class 12 over a wall cell (the pit),
    // sank through the floor (no landing test) and was freed after its
    // start step and 64 frames of sinking.
    ASSERT_GE(watch.drop.seen, 0) << "the goon 0x6D did not drop dead";
    EXPECT_EQ(watch.drop.cell & 0x80, 0x80);
    EXPECT_LT(watch.drop.lowest_z, 0);
    EXPECT_EQ(watch.drop.freed - watch.drop.seen, 1 + 64);

    // The fly-off: the goon 0x1C, beaten, flew off and reached its vanish
    // step in the air over a wall cell, never landing; the vanish counts
    // down the time its launch gave it (72 for a launch within 160 of the
    // camera's y, else 104) and frees it.
    ASSERT_GE(watch.fly.seen, 0) << "the goon 0x1C did not fly off";
    ASSERT_GE(watch.fly.vanish, 0) << "the goon 0x1C did not vanish";
    EXPECT_FALSE(watch.fly.landed);
    EXPECT_EQ(watch.fly.vanish_cell & 0x80, 0x80);
    const int count = watch.fly.launched_low ? 72 : 104;
    EXPECT_EQ(watch.fly.timer_at_vanish, count);
    ASSERT_GE(watch.fly.freed, 0) << "the goon 0x1C was not freed by the run's end";
    EXPECT_EQ(watch.fly.freed - watch.fly.vanish, count);

    // quorbles-arcade plays the script to the same lines on every frame.
    expect_arcade_run_alike(temp, arcade, floor_pack(), script, run);
}

}  // namespace
