// The made-up game's records that kinds of several stages share, read by
// the code at fixed addresses: the generic enemy's set-up and behaviour
// (what goon 0x1C and list-1 0x3B run, and what a landed dangling
// creature or an enemy that the hurt program leaves for good turns into),
// the standard spawn record and the climbs' speeds. And the makers of the
// records that every stage file writes for its kinds: set-ups, spawn
// records, the enemy waves' table entries, behaviour records with several
// approach moves and attack zones, and cued animation sets with the kinds'
// entries of the animation references. (A type's bank entry:
// bank_entry_record, data_layout.h.)
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the shared records to the made-up game's.
void add_made_up_shared_records(std::vector<DataRecord>& records);

// The generic enemy as its set-up gives it: the plain goons' look (kind
// 0x81, cued, so that its strike lands), the vitality that the players'
// close sequence of two jabs and a blow beats, 100 points (code 0); free it
// waits and chases, engaged it lines up, close by it strikes with the
// goons' action 0x00.
namespace made_up_generic_enemy {
constexpr uint16_t setup = 0xF1A8;
constexpr uint16_t behaviour = 0xF144;
constexpr uint8_t kind = 0x81;
constexpr uint8_t vitality = 16;
constexpr uint8_t strike = 0x00;
}  // namespace made_up_generic_enemy

// An object's set-up record (6 bytes, set_up_object_from_record): its
// kind, animation, hit box (a pointer_to a named record, or the word of a
// CPU address), vitality and points code.
DataRecord object_setup_record(const std::string& name, DataPlace place, uint8_t kind, uint8_t animation, DataPiece box,
                               uint8_t vitality, uint8_t points);

// A hit box (8 bytes, set_hit_box_from_record): the damage and hit kind
// it deals, its half width, half depth and half height, and its centre's
// x (mirrored by the facing), y and z from the object's place.
DataPiece hit_box(uint8_t damage, uint8_t kind, uint8_t width, uint8_t depth, uint8_t height, uint8_t x, uint8_t y, uint8_t z);

// A short hit box (4 bytes, load_hit_box), as enemy 0x79 and the bosses
// read theirs: its half width, half depth and half height (also its
// centre's height above the object's place), and its centre's x (mirrored
// by the facing). What it deals is its reader's own.
DataPiece short_hit_box(uint8_t width, uint8_t depth, uint8_t height, uint8_t x);

// A spawn record (8 bytes, spawn_object): the new object's x and y from
// the spawner's (x mirrored when the spawner faces left), its z above the
// spawner's, the list it is made in (0 enemies, 1 object list 1, 2 the
// children, 3 the stage event), its variant and type. (A child's spawn
// record, spawn_child_object, holds the type where this one has the list.)
DataPiece spawn_record_piece(int16_t x, int16_t y, uint8_t z, uint8_t list, uint8_t variant, uint8_t type);

// Where the makers above put the fields that the sets of their own change
// in the made-up game's records (set_record_byte, made_up_game.h), counted
// from the start of the set-up, box or spawn record; and the boxes' sizes,
// for a record that holds several.
namespace record_field {
constexpr uint32_t setup_vitality = 4;
constexpr uint32_t hit_box_size = 8;
constexpr uint32_t hit_box_kind = 1;
constexpr uint32_t short_hit_box_size = 4;
constexpr uint32_t short_hit_box_depth = 1;
constexpr uint32_t spawn_record_type = 7;
}  // namespace record_field

// The entries of enemy wave `wave` in the waves' tables: it ends when the
// live enemies are at or below `end_enemies`, its list is the record
// `list` (in bank 0x15, where the wave reads it), and its next group comes
// when they are at or below next_group_enemies[players - 1]. The records
// are named from `prefix` ("stage_3_wave": "stage_3_wave_end_enemies" ...).
void add_enemy_wave_entries(std::vector<DataRecord>& records, const std::string& prefix, int wave, const std::string& list,
                            uint8_t end_enemies, const std::array<uint8_t, 4>& next_group_enemies);

// One row of an enemy's behaviour record, taken while its engagement has
// the row's number (0 free, 1 holding an attack place, 2 the target's
// places taken, 3 the target down): when the enemy's timer runs out it
// takes approach move i (1-3) at a chance of weights[i] in 256, tried from
// 3 down, and moves[0] when none of them is taken (weights[0] is not
// read). The moves are the shared moves 0-13 (4 does nothing).
struct ApproachRow {
    std::array<uint8_t, 4> moves;
    std::array<uint8_t, 4> weights;
};

// The moves of a row taken at equal shares: the first when the others are
// not (one move: always that one).
ApproachRow approach_row(std::initializer_list<uint8_t> moves);

// An attack zone: within `most_dy` of the target along the floor and from
// `least_dx` to `most_dx` across it, the enemy attacks at a chance of
// `chance` in 256 a frame, starting action i at weights[i] in 256 (tried
// from 3 down); what the weights leave is no attack.
struct AttackZone {
    uint8_t most_dy;
    uint8_t least_dx;
    uint8_t most_dx;
    uint8_t chance;
    std::array<uint8_t, 4> actions;
    std::array<uint8_t, 4> weights;
};

// A zone whose 1-4 actions are taken at equal shares (255 in all: one try
// in 256 of those that pass the chance starts nothing).
AttackZone attack_zone(uint8_t most_dy, uint8_t least_dx, uint8_t most_dx, uint8_t chance,
                       std::initializer_list<uint8_t> actions);

// An enemy's behaviour record (88 bytes): the four rows (free, engaged,
// places taken, target down), then up to four zones, in falling order of
// `most_dy` (the engine stops at the first zone whose bound is below the
// enemy's distance), the rest filled with zones that hold nothing. A record
// with more than four zones, or zones out of order, stops the program that
// makes the data.
DataRecord enemy_behaviour_record(const std::string& name, DataPlace place, const std::array<ApproachRow, 4>& rows,
                                  const std::vector<AttackZone>& zones);

// A kind with a cued animation set of its own, drawn in `colour` (sprite
// code 1 in that colour byte).
struct CuedKind {
    uint8_t kind;
    uint8_t colour;
};

// The entry of the kinds' animation references (0xE591 + 2 x entry) that
// `kind` reads: the kind itself below 0x80, kind - 0x80 + 0x15 from 0x80
// (so kinds 0x15 + j and 0x80 + j share one). Kinds from 0xF3 read past
// the references: the program that makes the data stops.
int kind_animation_entry(uint8_t kind);

// The cued animation sets of `kinds` (add_cued_animation_sets of
// made_up_stage.h), set n for kinds[n], laid out in `bank` one after
// another from 0x6000 and named from `prefix`; a bank holds up to 24.
void add_cued_kind_animations(std::vector<DataRecord>& records, uint8_t bank, const char* prefix,
                              const std::vector<CuedKind>& kinds);

// What the kinds of those sets give entry `at` of the animation
// references: bank << 8 | 2 x set, or -1 for an entry none of them reads
// (the value a stage's made_up_stage_N_animations returns).
int cued_kind_animation(int at, uint8_t bank, const std::vector<CuedKind>& kinds);
