// The made-up game with a stage 1 of the enemies' other moves. The made-up
// game's enemies take a few of the shared approach moves: they never walk
// up beside their target, line up at the fixed speed, back away, stand,
// dash, pace or steer; its descending fat goon always walks off at once
// where it lands, its orbiters pop at the first blow, and its goon that
// charges in never stops to throw, nor is enemy 0x79 ever struck. This set
// is the made-up game with stage 1's spawn list and a few records changed,
// so that a short run of two players meets them on stage 1's way:
// - two goons whose behaviour takes those moves (types 0x03 and 0x6B),
//   the goon that charges in, stops and throws (type 0x2E) and the fat
//   goon that descends in two drops with a walk between them (type 0x13,
//   variant 1);
// - the fat goon that waits while it stands right of x 256 (type 0x3A) and
//   enemy 0x79, which the players' hits reach;
// - the police car, whose stop starts the park's orbit group, whose
//   orbiters fly off at a first hit and pop at the next.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_enemy_moves {

// The goons' group: the spawn list's trigger (camera x + 336: camera x
// 144), the camera hold after it (16 pixels later, when the goons are
// counted).
constexpr uint16_t goons_trigger = 0x01E0;
constexpr uint8_t moves_goon_a = 0x03;
constexpr uint8_t moves_goon_b = 0x6B;
constexpr uint8_t charging_goon = 0x2E;
// The charging goon's variant: the frames it charges before it stops.
constexpr uint8_t charge_frames = 40;
// Their vitality (their set-up's, 0x14:0x79B0).
constexpr uint8_t moves_goon_vitality = 24;
// The descending fat goon comes with the goons' group at height 192, with
// the variant whose descent record sends it on at step 4 (walk right,
// stop, drop again, step back onto the floor).
constexpr uint8_t descending_fat_goon = 0x13;
constexpr uint8_t descent_variant = 1;
constexpr uint8_t descent_height = 192;

// The waiting fat goon comes at x 400 with the camera at 176 and waits
// until the camera, which goes on to 328 before the hold at trigger 0x298,
// brings it below x 256 (or a blow strikes it); enemy 0x79 comes in player
// 1's row 16 pixels later.
constexpr uint16_t fat_goons_trigger = 0x0200;
constexpr uint8_t waiting_fat_goon = 0x3A;
constexpr uint16_t second_hold_trigger = 0x0298;
// Enemy 0x79 takes the players' hits (its boxes as deep as theirs) and is
// beaten at 1 vitality or less: its first hit, a jab (4) or a blow (6 in
// this set, see below), leaves it 4 or 2 of its 8, its second beats it.
constexpr uint8_t enemy_79_beaten_limit = 1;
// The players' close sequence: two jabs of 4, then a blow of 6 (the
// made-up game's takes 8, which would beat enemy 0x79 at its first hit).
constexpr uint8_t jab_damage = 4;
constexpr uint8_t blow_damage = 6;

// The orbit group: its spawner comes with the camera at 336 (at x 400, and
// sets itself 64 further right) and holds the camera once it is left of x
// 224 (camera 576); the police car (parked: it drives in and stops) comes
// at camera 512, and its stop is the signal the spawner waits for. The orbiters take 8 vitality (above 6:
// the strong colour): a first hit leaves them some and sends them flying
// off, the next pops them.
constexpr uint16_t orbit_trigger = 0x02A0;
constexpr uint16_t car_trigger = 0x0350;
constexpr uint8_t orbiter_vitality = 8;

}  // namespace made_up_enemy_moves

// The made-up game's records with stage 1 of the enemies' moves.
const std::vector<DataRecord>& made_up_enemy_moves_records();

// Their assets pack (made once).
const DataBytes& made_up_enemy_moves_pack();
