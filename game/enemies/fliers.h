// The flying enemies: the kind 0xC7 flier (enemy type 0x72), which sweeps to
// and fro above the players bobbing, hovers to drop a shot and rises out of
// the picture after its flight time; and the kind 0xB7 enemy (enemy type
// 0x7D), which makes its entrance as a leap out of the background and then
// fights through the enemy engine with a dash (action 0x3A) and a throw
// (action 0x3B), whose thrown object is list-1 type 0x5E. Child type 0x28 is
// a one-shot effect.
//
// The sweeping flight is shared with the flying saxophone: `sweep_flight`
// with the flier's own bob tables, velocity table and box.
#pragma once

#include <cstdint>

#include "runtime/board/program_tables.h"

// The bytes of a sweeping flier's record besides the common ones.
namespace flier {

constexpr uint16_t flight_time = 0x2C;     // word: sweeping frames left
constexpr uint16_t flight_heading = 0x2E;  // word: 12 bits; the high byte is the sector 0-15
constexpr uint16_t bob_index = 0x37;
constexpr uint16_t sweep_rate = 0x3A;
constexpr uint16_t sweep_way = 0x3D;       // 0 the heading grows, 0xFF it shrinks
constexpr uint16_t kept_height = 0x50;     // word: the height when hurt
constexpr uint16_t shake_centre = 0x51;    // its low byte

}  // namespace flier

// What one kind of sweeping flier flies with.
struct SweepFlight {
    const LoadedTable* bob_down;   // bob index below 32
    const LoadedTable* bob_up;     // bob index 32 and up
    void (*set_flight_speed)(uint16_t object);
    uint16_t left;                 // x below it lands on it
    uint16_t right;                // x at or beyond it lands one short of it
};

// x, y and z speeds := 0.
void stop_flying(uint16_t object);

// z speed that puts the height's low byte on 64 + `above` at the next move.
void fly_toward_height(uint16_t object, uint8_t above);

// The bob: z speed toward the entry of the bob index (down table below 32,
// else the up table, index & 0x1F); the bob index counts on as a byte.
void sweep_bob(uint16_t object, const SweepFlight& flight);

// One sweeping frame: a new target while the frame counter's high byte has
// its low seven bits 0, the heading turned by the sweep rate (the sweep way
// flipping at sector 0xC or 4 by the target's side), the flight speed, the
// y speed toward the target's y, then the box.
void sweep_fly(uint16_t object, const SweepFlight& flight);

// One sweeping frame of state 2. With the flight time run out: the flight,
// rising one pixel a frame, and the record freed at height 256. Otherwise
// the flight time counted down, the bob, the flight and the timer counted
// down. Whether the timer ended.
bool sweep_frame(uint16_t object, const SweepFlight& flight);

// When the flags are not 0, facing bit 6 set when the flier's x is at or
// right of its target's, cleared when left of it.
void face_sweep_target(uint16_t object);

// One frame of the hurt shake around the kept height with the shake table;
// `resume_pose` is the animation word (+0x05) of the return to state 2.
void sweep_hurt_shake(uint16_t object, const LoadedTable& shakes, uint16_t resume_pose);

// Kind 0xC7: state 0, and the state routines 2-5.
void kind_c7_start(uint16_t flier);
void kind_c7_sweep_in(uint16_t flier);
void kind_c7_hover_start(uint16_t flier);
void kind_c7_drop_shot(uint16_t flier);
void kind_c7_resume(uint16_t flier);

// The step program from entry 0 (state 1), entry 5 (0x7E / 0xFE) and
// entry 3 (0x7F / 0xFF).
void run_kind_c7_entrance(uint16_t flier);
void run_kind_c7_beaten(uint16_t flier);
void run_kind_c7_hurt(uint16_t flier);

// The program's steps 0-6 (step 7 frees the flier when its animation ends).
void kind_c7_appear(uint16_t flier);
void kind_c7_recover_start(uint16_t flier);
void kind_c7_recover(uint16_t flier);
void kind_c7_hit_stop_2(uint16_t flier);
void kind_c7_hurt_shake(uint16_t flier);
void kind_c7_hit_stop(uint16_t flier);
void kind_c7_fall(uint16_t flier);

// Flags 0xC8, a new target, the wait before the hover, the flight speed,
// the next state with action and step 0.
void kind_c7_resume_flight(uint16_t flier);
void kind_c7_random_wait(uint16_t flier);
// x and y speeds from the velocity record of the heading sector (the
// sweeping table in state 2, the other in every other state).
void kind_c7_set_flight_speed(uint16_t flier);
void kind_c7_bob(uint16_t flier);
void kind_c7_fly(uint16_t flier);

// Kind 0xB7: state 0 and the entrance (state 1, steps 0-8).
void kind_b7_init(uint16_t enemy);
void kind_b7_start(uint16_t enemy);

// The dash (action 0x3A) and the throw's mark (action 0x3B step 1).
void kind_b7_dash_pose(uint16_t enemy);
void kind_b7_dash_start(uint16_t enemy);
void kind_b7_dash_end(uint16_t enemy);
void kind_b7_throw(uint16_t enemy);

// List-1 type 0x5E: the thrown object flies straight on.
void kind_b7_thrown_start(uint16_t thrown);

// Child type 0x28: the effect's set-up.
void child_28_effect_start(uint16_t effect);
