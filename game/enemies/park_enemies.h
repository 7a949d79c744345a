// The amusement park's enemies (ROM bank 0x17): the park walker (enemy
// type 0x07, also list-1 type 0x3B) with its rest, actions 0x36 and 0x10;
// and the carousel: the orbit spawner (list-1 type 0x0F), its ring
// children (child type 0x1E), their orbiters (enemy type 0x1A) and the
// debris of a popped orbiter (child type 0x0B).
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes the carousel gives a meaning.
namespace park_orbit {

// The spawner.
constexpr uint16_t rings_alive = 0x3A;             // its ring children still alive
constexpr uint16_t orbiters_out = object::floor_flags;   // orbiters off the ring, not yet popped
constexpr uint16_t over_limit = object::spawn_cleared;   // 1 while orbiters_out exceeds the players' limit
// A ring child.
constexpr uint16_t centre = object::target;        // word: its spawner
constexpr uint16_t spawn_pending = object::action; // 1 until its orbiters are out
constexpr uint16_t phase_base = 0x32;              // the animation phase it passes on
constexpr uint16_t flying = 0x3A;                  // its orbiters that left and have not landed
constexpr uint16_t on_ring = object::variant;      // its orbiters still on the ring
constexpr uint16_t repeat = 0x3C;
// Both orbiting kinds.
constexpr uint16_t angle = 0x3E;
constexpr uint16_t radius = 0x3F;
// An orbiter.
constexpr uint16_t ring = object::parent;          // word: its ring child
constexpr uint16_t spawner = object::behaviour;    // word
constexpr uint16_t order = object::spawn_cleared;  // 2 leaves before 1
constexpr uint16_t phase = 0x32;
constexpr uint16_t bounced = object::floor_flags;  // 1 once it has left the screen
constexpr uint16_t side = object::second_place;    // bit 7 turned before each charge
constexpr uint16_t on_ring_mark = 0x57;
// The debris.
constexpr uint16_t big_piece = object::spawn_cleared;

}  // namespace park_orbit

// The park walker's states and the park step table's own routines.
void park_enemy_init(uint16_t object);
void park_enemy_main(uint16_t object);
void park_enemy_rest_start(uint16_t object);
void park_enemy_next_step(uint16_t object);
void park_enemy_wait(uint16_t object);
void park_enemy_walk_up_start(uint16_t object);
void park_enemy_resume_on_floor(uint16_t object);
void park_enemy_walk_start(uint16_t object);
void park_enemy_attack_pose(uint16_t object);
void park_enemy_attack_mark(uint16_t object);
void park_enemy_attack_end(uint16_t object);

// One orbit step: speeds that carry the object in whole pixels to its
// point on the circle round its centre (the ring child: angle - 1, round
// its spawner, y halved; the orbiter: angle + 2, or + 4 for variant 1,
// round its ring child, y quartered).
void park_ring_child_orbit(uint16_t object);
void park_orbiter_orbit(uint16_t object);

// The orbit spawner.
void park_orbit_spawner_init(uint16_t object);
void park_orbit_spawner_release(uint16_t object);
void park_orbit_spawner_wait_signal(uint16_t object);
void park_orbit_spawner_wait_clear(uint16_t object);
void park_orbit_spawner_finish(uint16_t object);

// The ring child.
void park_ring_child_init(uint16_t object);
void park_ring_child_release(uint16_t object);
void park_ring_child_spawn(uint16_t object);
void park_ring_child_wait(uint16_t object);
void park_ring_child_repeat(uint16_t object);
void park_ring_child_end(uint16_t object);

// The orbiter's states, its charge steps and its helpers.
void park_orbiter_init(uint16_t object);
void park_orbiter_start_orbit(uint16_t object);
void park_orbiter_show(uint16_t object);
void park_orbiter_orbit_wait(uint16_t object);
void park_orbiter_release(uint16_t object);
void park_orbiter_land_reset(uint16_t object);
void park_orbiter_aim_start(uint16_t object);
void park_orbiter_aim(uint16_t object);
void park_orbiter_states(uint16_t object);
void park_orbiter_land(uint16_t object);
void park_orbiter_wait(uint16_t object);
void park_orbiter_fly(uint16_t object);
void park_orbiter_bounce_start(uint16_t object);
void park_orbiter_bounce(uint16_t object);
// Also called on every charging orbiter when the edition's boss rush clears
// the enemies that are not its boss.
void park_orbiter_pop(uint16_t object);
void park_orbiter_check_screen(uint16_t object);
void park_orbiter_set_flags(uint16_t object);
void park_enemy_flip_turn(uint16_t object);
void park_enemy_line_up(uint16_t object);
void park_enemy_charge_start(uint16_t object);
void park_enemy_flash(uint16_t object);

// The debris.
void park_child_0b_start(uint16_t object);
void park_child_0b_fall(uint16_t object);
void park_child_0b_blink_out(uint16_t object);
