// The made-up game's enemy kinds that fight through the enemy engine from
// code banks 0x18 and 0x19, the objects they make, and the stage objects
// of those banks: the records each kind's code reads at its fixed
// addresses (set-ups, hit boxes, behaviour records, entrance and variant
// records, spawn records), the program tables named for them, the banks
// the walkers select for their types, and their animation sets (bank
// 0x29). Stages 6, 7 and 8 bring them in: each stage file adds the records
// of the kinds it places, with their spawn entries.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"
#include "tests/kit/made_up_shared_records.h"

namespace made_up_engine_kinds {

// The kinds the animation sets of bank 0x29 serve, each drawn in a colour
// block of its own (sprite code 1 in that block). The kinds 0x91, 0x97,
// 0xB7 and 0xC7 are the ones the kinds' code or their stories name; the
// others are the set-ups' own. The kind 0xA1 enemies take kind 0xC5:
// kind 0xA1's animation entry is also kind 0x36's, which bonus stage 1's
// figures draw with the shared animation.
constexpr uint8_t animation_bank = 0x29;
constexpr uint8_t kind_91 = 0x91;        // the kind 0x91 walker, creature and appearance point
constexpr uint8_t kind_97 = 0x97;        // the grabber, and the kind 0x91 walker's walk-in
constexpr uint8_t kind_a1 = 0xC5;        // the kind 0xA1 enemies, their shot and the hit spark
constexpr uint8_t kind_b7 = 0xB7;
constexpr uint8_t kind_c7 = 0xC7;
constexpr uint8_t gorilla_kind = 0xC8;
constexpr uint8_t knight_kind = 0xC9;
constexpr uint8_t bare_knight_kind = 0xCA;   // the knight without his armour
constexpr uint8_t lumberjack_kind = 0xCB;
constexpr uint8_t robot_enemy_kind = 0xCD;
constexpr uint8_t saxophone_kind = 0xCE;
constexpr uint8_t bringer_kind = 0xCF;

// The colour blocks: none of the blocks the stages' tests look for (the
// players 0, the goons 1 and 2, the gauge's ring 3, Pellow 9, the stage
// bosses and their companions 5, 11, 13 and 14).
constexpr uint8_t flier_colour = 7;      // the two fliers, the saxophone, the bringer
constexpr uint8_t walker_colour = 8;     // kind 0x91, 0x97, the gorilla, the lumberjack
constexpr uint8_t knight_colour = 10;    // the knight, kind 0xB7, the robot enemy
constexpr uint8_t a1_colour = 12;        // kind 0xA1
constexpr uint8_t bare_colour = 15;      // the knight without his armour

// What the kinds take before they are beaten, against the players' close
// sequence of two jabs (4 each) and a blow (8): a blow beats the bringer;
// two jabs the grabber, the kind 0xA1 enemies and kind 0xB7; a jab the
// knight's armour and the dangling creature; the gorilla, the lumberjack
// and the kind 0x91 walker stand the two jabs and fall to the blow; the
// fliers take the whole sequence, and the robot enemy more than one, so
// that it strikes back after its first hits. Little enough that the
// fights of stages 6-8, with several kinds at once, stay short.
constexpr uint8_t bringer_vitality = 1;
constexpr uint8_t saxophone_vitality = 16;
constexpr uint8_t kind_c7_vitality = 16;
constexpr uint8_t gorilla_vitality = 12;
constexpr uint8_t lumberjack_vitality = 12;
constexpr uint8_t kind_91_walker_vitality = 12;
constexpr uint8_t creature_vitality = 4;
constexpr uint8_t grabber_vitality = 8;
constexpr uint8_t kind_a1_vitality = 8;
constexpr uint8_t robot_enemy_vitality = 24;
constexpr uint8_t kind_b7_vitality = 8;
constexpr uint8_t knight_vitality = 4;

}  // namespace made_up_engine_kinds

// The approach rows of the kinds' behaviour records: free or with its
// target down the enemy waits and chases (approach move 0), engaged or
// with the places taken it lines up (move 1).
std::array<ApproachRow, 4> chase_and_line_up();

// The animation sets of the kinds above (bank 0x29), once for all three
// stages, and the entry `at` of the kinds' animation references that they
// give (bank << 8 | 2 x set), or -1.
void add_engine_kind_animations(std::vector<DataRecord>& records);
int engine_kind_animation(int at);

// Stage 6's kinds.
// The bringer (enemy type 0x77, bank 0x1A): after 128 frames it brings in
// the flying saxophone 80 pixels up, then faces the nearest player.
void add_bringer(std::vector<DataRecord>& records);
// The flying saxophone (enemy type 0x7C) and its shots (object list 1 type
// 0x73), bank 0x19.
void add_flying_saxophone(std::vector<DataRecord>& records);
// The kind 0xC7 flier (enemy type 0x72, bank 0x18) and the shot it drops,
// the one-shot effect of child type 0x28 (bank 0x19).
void add_kind_c7_flier(std::vector<DataRecord>& records);
// The gorilla (enemy type 0x31) and the lumberjack (0x2F), bank 0x18.
void add_gorilla(std::vector<DataRecord>& records);
void add_lumberjack(std::vector<DataRecord>& records);

// The variants the spawn entries give.
namespace made_up_engine_kinds {
constexpr uint8_t gorilla_from_the_left = 1;    // walks in from the left edge, steps onto the floor
constexpr uint8_t lumberjack_walking_in = 1;    // walks in and hops onto the floor
}  // namespace made_up_engine_kinds

// Stage 7's kinds.
// The kind 0x91 family (bank 0x18): the walker (enemy type 0x10), the
// dangling creature (0x11) and the appearance point (object list 1 type
// 0x18).
void add_kind_91_family(std::vector<DataRecord>& records);
// The grabber (enemy type 0x14, kind 0x97), bank 0x18.
void add_kind_97_grabber(std::vector<DataRecord>& records);
// The kind 0xA1 enemies (types 0x3D, 0x33, 0x32) and their shot (child
// type 0x19), bank 0x19, with the hit spark (object list 1 type 0x76) that
// one of their entrances brings and the robot enemy strikes.
void add_kind_a1(std::vector<DataRecord>& records);
// The descending prop (object list 1 type 0x39) and the hanging pieces
// (0x3A) it brings, bank 0x19.
void add_descending_prop(std::vector<DataRecord>& records);
// The throwable flyer (object list 1 type 0x7B), bank 0x19.
void add_throwable_flyer(std::vector<DataRecord>& records);
// The knight (enemy type 0x75), bank 0x18; his armour flies off as a
// robot piece (add_robot_enemy's).
void add_knight(std::vector<DataRecord>& records);

// Stage 8's kinds.
// The robot enemy (enemy type 0x30), its launched part (child type 0x17),
// its pieces (object list 1 type 0x33, the first becoming 0xF5); its hit
// sparks are add_kind_a1's.
void add_robot_enemy(std::vector<DataRecord>& records);
// The kind 0xB7 enemy (enemy type 0x7D) and its thrown object (object
// list 1 type 0x5E), bank 0x19.
void add_kind_b7(std::vector<DataRecord>& records);

namespace made_up_engine_kinds {
// The kind 0x91 walker's variant records: walks in as kind 0x97 and
// fights with 8 vitality; walks in and fights; shouts and leaves; shouts,
// poses and fights.
constexpr uint8_t walker_walks_in_weak = 0;
constexpr uint8_t walker_walks_in = 1;
constexpr uint8_t walker_shouts_and_leaves = 2;
constexpr uint8_t walker_shouts_and_fights = 3;
// The creature's placements: hangs and drops on a player who comes near;
// falls as soon as it is on the screen's left part.
constexpr uint8_t creature_hangs = 0;
constexpr uint8_t creature_falls = 1;
// The appearance point's records: the long show (from state 1), the short
// one (from state 10).
constexpr uint8_t appearance_long = 0;
constexpr uint8_t appearance_short = 1;
// The grabber rising out of the floor at x 320 after 32 frames.
constexpr uint8_t grabber_rises = 1;
// Kind 0xA1 entrances (the first entrance step of each variant).
constexpr uint8_t a1_walks_in = 1;
constexpr uint8_t a1_appears = 2;
constexpr uint8_t a1_rises_behind = 3;
constexpr uint8_t a1_jumps_in = 4;
constexpr uint8_t a1_walks_and_jumps = 5;
constexpr uint8_t a1_brings_a_spark = 6;
constexpr uint8_t a1_blinks_in = 7;
constexpr uint8_t a1_drops_in = 8;
constexpr uint8_t a1_runs_in = 9;
constexpr uint8_t a1_falls_in = 10;
// Kind 0xB7: leaps in from the background; walks in from the right.
constexpr uint8_t b7_leaps_in = 0x81;
constexpr uint8_t b7_walks_in = 0x82;
// The knight's entrances: jumps in from the foreground; leaps far.
constexpr uint8_t knight_jumps_in = 0x81;
constexpr uint8_t knight_leaps_far = 0x82;
// The hanging pieces: one changes its picture when the prop reaches its
// expose state (5: come down, 32 frames before it can be hit) and again 32
// frames later; the other when it reaches its withdraw state (6: hittable,
// 96 frames before it goes up) and again 16 frames later.
constexpr uint8_t piece_on_exposure = 0;
constexpr uint8_t piece_on_withdrawal = 1;
}  // namespace made_up_engine_kinds
