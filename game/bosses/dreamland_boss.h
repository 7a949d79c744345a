// The stage 6 boss (enemy type 0x78, bank 0x1A). It falls into the arena
// small and grows to full size, then fights four phases of 255 vitality
// each: it chases and charges, poses and leaps, patrols and throws, and at
// last drags its chain about. A hit either starts the phase's reaction or,
// once the vitality has fallen to the phase's threshold, the change into
// the next phase; after the fourth a death sequence lets objects go and
// ends the stage's fight.
//
// One call runs the routine of the state byte, then the two end steps
// (enter_held_state and the turn at walls). Most states run a step list at
// a base of their own plus a counter byte (the sub-step, the step or the
// change step, bit 7 ignored); an index outside the list runs no step. The
// flash reactions (states 2 and 18, and 5, 9 and 13 while layered) then
// run the state they interrupted, the resume state, as a second call in
// the same frame, end steps included; one such call deep is the design.
#pragma once

#include <cstdint>

#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"

// The boss's own bytes.
namespace dreamland {

constexpr uint16_t distance_x = enemy::distance_x;   // word: |dx| to what it aimed at last
constexpr uint16_t distance_y = enemy::distance_y;
constexpr uint16_t phase = 0x31;            // 0 while setting up, appearing or changing; else 1-4
constexpr uint16_t patrol_side = 0x37;      // bit 7 flips at walls and in the phase-three patrol
constexpr uint16_t cycle_count = 0x3A;      // bounces, poses, knock-back animations, wobble cycles
constexpr uint16_t leg_count = 0x3C;        // chase legs, released objects, wobble amplitude
constexpr uint16_t chain_head = object::parent;   // word: the link to the chain head made in phase four
constexpr uint16_t layered = 0x43;          // nonzero: the reaction runs the resume state as well
constexpr uint16_t leap_class = 0x44;
constexpr uint16_t resume_state = 0x45;     // where a reaction returns to
constexpr uint16_t change_step = 0x4E;      // step of the changes between phases
constexpr uint16_t down_count = 0x4F;       // counted down by each reaction, leg and pose
constexpr uint16_t wall_mark_x = 0x50;      // set once the x speed has been turned at a wall
constexpr uint16_t wall_mark_y = 0x51;
constexpr uint16_t sub_step = 0x52;
constexpr uint16_t flash_count = 0x53;      // frames of a hurt flash
constexpr uint16_t uncounted = 0x57;        // 0xFF until it appears

// Records of bank 0x1A.
constexpr uint16_t setup_record = 0x77D0;   // ObjectSetup
constexpr uint16_t usual_box = 0x7768;      // HitBox records
constexpr uint16_t charge_box = 0x7770;     // dropping, charging and landing from a leap
constexpr uint16_t beaten_box = 0x7778;
constexpr uint16_t change_spawn = 0x7812;   // SpawnRecords
constexpr uint16_t throw_spawn = 0x788C;    // in the child list
constexpr uint16_t chain_spawn = 0x78BC;

}  // namespace dreamland

// The type entry's routine: the state byte's routine and the end steps.
void dreamland_boss_update(uint16_t boss, uint8_t state);

// State 0: set up from its record, waiting to appear (flags 4).
void dreamland_boss_init(uint16_t boss);

// State 0xFF: the threshold of the phase for the number of players (kept
// in board byte 0x188C); a vitality above it gives the phase's reaction,
// otherwise the phase's end. The resume state stays.
void dreamland_boss_next_state(uint16_t boss);

// End step: a wall ahead turns the y speed, then the x speed, each once
// until the way ahead is clear again (the wall marks); a wall met only on
// the diagonal turns both.
void dreamland_boss_turn_at_walls(uint16_t boss);

// The heavy fall: z speed - 0xC0, at most 0x1000 a frame downward; landed
// (returns 1) once z is within 16 of the ground, which it then takes.
uint8_t dreamland_boss_drop(uint16_t boss);

// Bit 7 of the facing byte cleared, set or flipped; animation flags 0x80.
void dreamland_boss_clear_sprite_bit(uint16_t boss);
void dreamland_boss_set_sprite_bit(uint16_t boss);
void dreamland_boss_toggle_sprite_bit(uint16_t boss);

// The appearance's first step: waits for the camera to hold still.
void dreamland_boss_appear(uint16_t boss);

// Phase one.
void dreamland_boss_chase(uint16_t boss);             // one chase leg
void dreamland_boss_check_lined_up(uint16_t boss);    // within 3 in y: the charge
void dreamland_boss_bounce_reaction(uint16_t boss);   // state 5 by its step
void dreamland_boss_bounce(uint16_t boss);            // one bounce of the knock-back

// Phase two.
void dreamland_boss_pose(uint16_t boss);
void dreamland_boss_start_leap(uint16_t boss);
void run_dreamland_boss_leap(uint16_t boss);          // state 8
void dreamland_boss_leap(uint16_t boss);
void dreamland_boss_phase_two_reaction(uint16_t boss);   // state 9 by its step

// Phase three.
void run_dreamland_boss_patrol(uint16_t boss);        // state 11
void dreamland_boss_repeat_animation(uint16_t boss);  // state 13 by its step

// Phase four and the end.
void run_dreamland_boss_approach(uint16_t boss);      // state 16
void dreamland_boss_approach(uint16_t boss);
void dreamland_boss_release_objects(uint16_t boss);
