// The players' other moves in one short run: two players play stage 1 of
// the player moves' set (made_up_player_moves.h) from a coin and, on its
// way:
// - player 1 takes the lying hand item 7 with an attack press, swings it
//   twice (move 7, with its sound on the cue frames) and throws it away
//   with attack and jump pressed together (move 43);
// - the goons' strike, the posed hit (hit kind 13), poses the players
//   where they stand with the animation the breakable prop gave them (move
//   42), until its count runs out;
// - the park walkers' strike, the knock (hit kind 2), knocks the players
//   standing on the ground back or flying by their x;
// - the players, left alone, stand side by side, pair up, and the team
//   move's attack is the partner's attack (move 56), on the ground.
// The run is made in this process on quorbles as the arcade game, watched
// (object_coverage.h) and read at the end of each frame's game logic;
// quorbles-arcade then plays the same script to the same board, picture and
// sound lines on every frame. Its lines are kept as the reference
// player_moves (quorbles-arcade's run, the test's second).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_player_moves.h"
#include "tests/kit/object_coverage.h"

using namespace made_up_runs;
using namespace made_up_player_moves;

namespace {

const std::string& moves_pack()
{
    return pack_written_once<made_up_player_move_pack>("the player moves' pack");
}

// The run's last frame; the script ends in the frame before it.
constexpr int last_frame = 2460;

// Both players attack every 12 frames from `from` to `to`, turned left and
// right by turns of 48 frames.
std::string both_fight(int from, int to)
{
    return fight(1, from, to) + fight(2, from, to);
}

// Two players from a coin (stage 1's play begins at frame 718). The frames
// are this script's on the player moves' set:
// - 1100-1276: both walk right, player 1 down to the lying item's row; the
//   camera brings the item to him (it touches him from 1270);
// - 1277: player 1 takes it; 1300 and 1325 he swings it; 1350 he throws it
//   away (attack and jump together);
// - 1365-1430: both walk right; the goons come at camera x 260 and strike
//   player 1 from 1553 (posed hits), player 2 steps down to them at 1560
//   and from 1600 both fight them down (by 1760);
// - 1762-1792 player 2 steps up (out of player 1's reach for a team move);
//   1770-1860 both walk right; the park walkers come at camera x 400 and
//   knock them both from 1971; from 2100 they fight them down (by 2310);
// - 2310-2341 player 2 steps down beside player 1; they stand, pair up
//   (2376), player 1's attack press starts the team move and player 2's
//   the team move's attack.
std::string moves_script()
{
    std::string s = players_from_a_coin(2);
    s += held("right1", 1100, 1276) + held("right2", 1100, 1276) + held("down1", 1100, 1140);
    s += line(1277, "press attack1 1") + line(1300, "press attack1 1") + line(1325, "press attack1 1") +
         line(1350, "press attack1 1") + line(1350, "press jump1 1");
    s += held("right1", 1365, 1430) + held("right2", 1365, 1430) + held("down2", 1560, 1600) + both_fight(1600, 1760);
    s += held("up2", 1762, 1792) + held("right1", 1770, 1860) + held("right2", 1770, 1860) + both_fight(2100, 2300);
    s += held("down2", 2310, 2341) + line(2400, "press attack1 1") + line(2420, "press attack2 1");
    return s + std::to_string(last_frame - 1) + " end\n";
}

// A player as the end of a frame left him.
struct PlayerSnapshot {
    uint8_t move = 0, animation = 0, hit_received = 0, vitality = 0, air_attack_used = 0;
    uint16_t x = 0, z = 0, x_speed = 0, y_speed = 0, held_thing = 0;
};

PlayerSnapshot snapshot_of_player(uint16_t player)
{
    PlayerSnapshot s;
    s.move = field_byte(player, player_field::move);
    s.animation = field_byte(player, object::animation) & 0x7F;
    s.hit_received = field_byte(player, object::hit_received);
    s.vitality = field_byte(player, object::vitality);
    s.air_attack_used = field_byte(player, player_field::air_attack_used);
    s.x = field_word(player, object::x);
    s.z = field_word(player, object::z);
    s.x_speed = field_word(player, object::x_speed);
    s.y_speed = field_word(player, object::y_speed);
    s.held_thing = field_word(player, player_field::held_thing);
    return s;
}

// What the run showed, read at the end of every frame.
struct Seen {
    // The frames each player's move routine ran for a move (the frames that
    // began in it), by player and move.
    std::map<int, int> frames_in[2];
    // The hand item: the frame player 1 took it, what he held then and its
    // uses; the swings' poses; the throw's frame, pose and what he held
    // after; the frame the throw's move ended and the move after it.
    int take_frame = 0, held_after_take = -1, uses_after_take = -1;
    std::set<int> swing_poses;
    int throw_frame = 0, throw_pose = -1, held_after_throw = -1, throw_end_frame = 0, move_after_throw = -1;
    // Posed hits: their count, the poses and moves they gave, the vitality
    // they took, whether both speeds were stopped; the frames from the last
    // posed hit to each end of a pose and the move after it.
    int posed_hits = 0;
    std::set<int> posed_moves, posed_poses, posed_losses;
    bool posed_speeds_stopped = true;
    std::set<int> pose_lengths, moves_after_pose;
    int last_posed_hit[2] = {0, 0};
    // Knocks on players standing on the ground: the moves they gave by the
    // x's bit 1 (knocked back with it set, flying without).
    std::set<int> knock_moves_x_bit[2];
    // The team move's attack: the frames a leader ended in move 56 (with
    // its air_attack_used and pose) while the follower stood in move 57;
    // the boxes of the frames of its routine that struck, and whether they
    // struck with the leader's attack word.
    int partner_attacks = 0;
    std::set<int> partner_attack_marks, partner_poses;
    std::set<std::pair<int, int>> partner_boxes;
    bool partner_hits_match = true;
};

struct Watcher {
    Seen seen;
    ObjectCoverage coverage;
    PlayerSnapshot before[2]{};

    void frame();
};

void Watcher::frame()
{
    const int frame = int(board.board_frame);
    PlayerSnapshot now[2];
    for (int p = 0; p < 2; ++p) now[p] = snapshot_of_player(player_object(uint16_t(p)));
    for (int p = 0; p < 2; ++p) {
        const PlayerSnapshot& was = before[p];
        const PlayerSnapshot& is = now[p];
        ++seen.frames_in[p][was.move];

        if (p == 0 && !seen.take_frame && was.held_thing == 0 && is.held_thing != 0) {
            seen.take_frame = frame;
            seen.held_after_take = is.held_thing;
            seen.uses_after_take = field_byte(companion_of(player_object(0)), companion_field::item_uses);
        }
        if (p == 0 && is.move == 7 && was.move != 7) seen.swing_poses.insert(is.animation);
        if (p == 0 && is.move == 43 && was.move != 43) {
            seen.throw_frame = frame;
            seen.throw_pose = is.animation;
            seen.held_after_throw = is.held_thing;
        }
        if (p == 0 && was.move == 43 && is.move != 43) {
            seen.throw_end_frame = frame;
            seen.move_after_throw = is.move;
        }
        if (is.hit_received == goon_strike_kind) {
            ++seen.posed_hits;
            seen.posed_moves.insert(is.move);
            seen.posed_poses.insert(is.animation);
            seen.posed_losses.insert(was.vitality - is.vitality);
            seen.posed_speeds_stopped = seen.posed_speeds_stopped && is.x_speed == 0 && is.y_speed == 0;
            seen.last_posed_hit[p] = frame;
        } else if (was.move == 42 && is.move != 42) {
            seen.pose_lengths.insert(frame - seen.last_posed_hit[p]);
            seen.moves_after_pose.insert(is.move);
        }
        if (is.hit_received == walker_strike_kind && was.move == 0 && was.z == 0) {
            seen.knock_moves_x_bit[(was.x & 2) ? 1 : 0].insert(is.move);
        }
    }
    for (int p = 0; p < 2; ++p) {
        if (now[p].move != partner_attack_move || now[1 - p].move != 57) continue;
        ++seen.partner_attacks;
        seen.partner_attack_marks.insert(now[p].air_attack_used);
        seen.partner_poses.insert(now[p].animation);
        const uint16_t leader = player_object(uint16_t(p));
        if (before[p].move == partner_attack_move && field_byte(leader, object::damage) != 0) {
            seen.partner_boxes.insert({field_byte(leader, object::box_width), field_byte(leader, object::box_x)});
            const uint16_t attack_word = field_word(leader, player_field::attack_word);
            seen.partner_hits_match = seen.partner_hits_match && field_byte(leader, object::damage) == attack_word >> 8 &&
                                      field_byte(leader, object::hit_kind) == (attack_word & 0xFF);
        }
    }
    before[0] = now[0];
    before[1] = now[1];
}

constexpr int enemies = coverage_enemies, list_1 = coverage_list_1;

// What the run must give, each entry with what gives it.
const std::vector<ExpectedCoverage> expected = {
    {list_1, 0x2B, 0, -1, "breakable prop starts (gives the players the posed hit's pose)"},
    {list_1, 0x27, 1, -1, "lying hand item lies"},
    {list_1, 0x27, 2, -1, "lying hand item taken"},
    {enemies, 0x01, 3, 0x00, "goon strikes (the posed hit)"},
    {enemies, 0x01, 4, -1, "goon hurt"},
    {enemies, 0x07, 3, -1, "park walker strikes (the knock)"},
    {enemies, 0x07, 4, -1, "park walker hurt"},
};

TEST(PlayerMovesRun, TheHandItemsSwingAndThrowThePosedHitTheKnockAndThePartnersAttackOnBothProgramsAlike)
{
    const std::string script = moves_script();
    Watcher watcher;
    const MadeUpEditionRun run =
        run_watched_arcade_start(moves_pack(), last_frame, script, watcher.coverage, expected, [&watcher] { watcher.frame(); });
    ASSERT_EQ(run.exit_code, 0);
    const Seen& seen = watcher.seen;

    {
        SCOPED_TRACE("the hand item");
        // Taken with the press (hit kind 0xF7: hand item 7, 20 uses).
        ASSERT_NE(seen.take_frame, 0);
        EXPECT_EQ(seen.held_after_take, hand_item);
        EXPECT_EQ(seen.uses_after_take, 20);
        // Each swing is move 7 with the item's swing pose 0xB3 (bit 7 is
        // the sprite build's restart mark), whose routine ran.
        EXPECT_EQ(seen.swing_poses, (std::set<int>{0x33}));
        EXPECT_GE(seen.frames_in[0].count(7) ? seen.frames_in[0].at(7) : 0, 2);
        // Thrown away: move 43 with pose 0xB1, the item gone, and at the
        // animation's end back to standing.
        ASSERT_NE(seen.throw_frame, 0);
        EXPECT_GT(seen.throw_frame, seen.take_frame);
        EXPECT_EQ(seen.throw_pose, 0x31);
        EXPECT_EQ(seen.held_after_throw, 0);
        EXPECT_GT(seen.throw_end_frame, seen.throw_frame + 1);
        EXPECT_EQ(seen.move_after_throw, 0);
    }
    {
        SCOPED_TRACE("the posed hit");
        // Each posed hit on a player standing on the ground: move 42 with
        // the breakable prop's pose 0x97, the goon's 4 vitality taken, both
        // speeds stopped; the pose lasts 32 frames from the last posed hit
        // and ends standing.
        ASSERT_GT(seen.posed_hits, 0);
        EXPECT_EQ(seen.posed_moves, (std::set<int>{42}));
        EXPECT_EQ(seen.posed_poses, (std::set<int>{posed_hit_animation & 0x7F}));
        EXPECT_EQ(seen.posed_losses, (std::set<int>{4}));
        EXPECT_TRUE(seen.posed_speeds_stopped);
        EXPECT_EQ(seen.pose_lengths, (std::set<int>{32}));
        EXPECT_EQ(seen.moves_after_pose, (std::set<int>{0}));
    }
    {
        SCOPED_TRACE("the knock");
        // On the ground the knock throws a player with x bit 1 clear flying
        // (move 25) and one with it set back along the floor (move 20): both
        // come in this run.
        EXPECT_EQ(seen.knock_moves_x_bit[0], (std::set<int>{25}));
        EXPECT_EQ(seen.knock_moves_x_bit[1], (std::set<int>{20}));
    }
    {
        SCOPED_TRACE("the partner's attack");
        // The team move's attack on the ground starts the move of the team
        // move's entry (56, kept in air_attack_used) with the pose offset
        // less 8, while the follower stays in move 57; the partner's attack
        // routine runs its frames, and on its cue frame the box is 18 wide,
        // 16 before the leader, with the leader's attack word.
        EXPECT_GT(seen.partner_attacks, 0);
        EXPECT_EQ(seen.partner_attack_marks, (std::set<int>{partner_attack_move}));
        EXPECT_EQ(seen.partner_poses, (std::set<int>{partner_attack_pose}));
        EXPECT_EQ(seen.partner_boxes, (std::set<std::pair<int, int>>{{18, 16}}));
        EXPECT_TRUE(seen.partner_hits_match);
    }

    // quorbles-arcade plays the script to the same lines.
    TempFolder temp;
    expect_arcade_run_alike(temp, arcade_program_folder(temp), moves_pack(), script, run);
    EXPECT_EQ(text_lines(run.hashes).size(), size_t(last_frame));
}

}  // namespace
