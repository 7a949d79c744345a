// The park's kinds that the made-up stage 2 brings in beside its park
// walkers and balloon: the clown on a ball (enemy type 0x09), the generic
// enemy of object list 1 (type 0x3B), the hidden thrower (enemy type 0x02)
// with its throw (child type 0x0A), the orbit group (object list 1 type
// 0x0F, its ring children 0x1E, orbiters 0x1A and their debris 0x0B), the
// police car (object list 1 type 0x6C) with its doors (0x1A) and their
// lists, the bystanders (0x29, 0x32, 0x3C, 0x3F), the landing flyer (0x1C)
// and the chasing flyer (child type 0x18), the looping props (0x25, 0x68),
// the releaser (0x7D), and the park's food and items (the girl with food
// 0x30, the item carrier 0x79, the item dropper 0x7A, the lying item 0x7C,
// and the children they give: scattered food 0x0E, the food pop 0x12 and
// the carried item's picture 0x1A). Their records lie where their code
// reads them: bank 0x17 (the park's), bank 0x16 (the police car's), and
// bank 0x04 for the hidden thrower and the releaser, whose records meet
// other kinds' in their natural banks; lists that other banks' code reads
// lie in the fixed ROM.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the park kinds' records (records, bank entries, animation sets).
void add_park_kinds_records(std::vector<DataRecord>& records);

namespace made_up_park {

// The fixed ROM that stage 2's lists take (its spawn list from here), the
// park kinds' lists after it.
constexpr uint16_t fixed_room = 0x9800;
constexpr uint16_t fixed_room_end = 0xA000;

// The least difficulty level (the players less one, plus the difficulty
// setting: 2 in a two-player game of the made-up settings, 1 with one
// player) at which the spawn list brings the park's kinds in: the
// two-player games meet them, the one-player runs (code games, the boss
// rush's crossing, whose presses only strike and could not clear the orbit
// group that holds the camera) meet only the walkers, the food, the prop
// and the balloon.
constexpr uint8_t park_kinds_level = 2;

// The variants that the spawn list places.
constexpr uint8_t clown_waiting = 0x80;      // waits off the right edge (its placement record 0)
constexpr uint8_t car_parked = 0;            // drives in from the right and stops
constexpr uint8_t car_passing = 1;           // drives in from the right, stops beside the players
constexpr uint8_t door_near = 0;             // opens first
constexpr uint8_t door_far = 1;              // opens later
constexpr uint8_t flyer_landing = 0;         // flies in from the right and lands
constexpr uint8_t flyer_sitting = 0x80;      // sits on the floor until it is near the left
constexpr uint8_t prop_slow_left = 0;        // looping props: the records of looping_prop_records
constexpr uint8_t prop_fast_right = 1;

// The kinds (each with a cued animation set of bank 0x26) and their colour
// blocks. Entries 0x21-0x24, 0x28-0x2B, 0x2D, 0x2E (entries 0x33-0x35 are
// those of the bonus stage's kinds 0x33-0x35, drawn with the shared
// animation: the throw, the releaser and the looping props share sets).
constexpr uint8_t animation_bank = 0x26;
constexpr uint8_t clown_kind = 0x8C;
constexpr uint8_t thrower_kind = 0x8D;
constexpr uint8_t throw_kind = thrower_kind;
constexpr uint8_t orbit_kind = 0x8E;
constexpr uint8_t car_kind = 0x8F;
constexpr uint8_t door_kind = 0x93;
constexpr uint8_t bystander_kind = 0x94;
constexpr uint8_t gorilla_kind = 0x95;
constexpr uint8_t newsreader_kind = 0x96;
constexpr uint8_t carrier_kind = 0x98;
constexpr uint8_t flyer_kind = 0x99;
constexpr uint8_t prop_kind = flyer_kind;
constexpr uint8_t releaser_kind = thrower_kind;
constexpr uint8_t clown_colour = 11;
constexpr uint8_t car_colour = 12;
constexpr uint8_t orbit_colour = 13;
constexpr uint8_t bystander_colour = 14;
constexpr uint8_t item_colour = 6;
constexpr uint8_t other_colour = 5;

// The clown on a ball: what it takes (the players' close sequence of two
// jabs and a blow beats it), and the farthest across its target that it
// rolls or jumps at him from (beyond it, it comes nearer first).
constexpr uint8_t clown_vitality = 12;
constexpr uint8_t clown_far_reach = 96;

// The hidden thrower: what it takes (beaten as the clown is); the band
// across its target from which it throws and its chance in 256 a frame
// there, often enough that the players, who meet it on their way, see its
// throws; how far before it its throw stands, its box reaching on from
// there into the band; its throw counter, whose every fourth try fails
// below the hard levels.
constexpr uint8_t thrower_vitality = 12;
constexpr uint8_t thrower_least_reach = 40;
constexpr uint8_t thrower_reach = 60;
constexpr uint8_t thrower_chance = 0x40;
constexpr int16_t thrower_throw_ahead = 24;
constexpr uint8_t thrower_tries = 4;

}  // namespace made_up_park

// The animation reference of entry `at` that the park kinds give (bank <<
// 8 | 2 x set), or -1.
int made_up_park_animations(int at);
