/*
 * Moves an enemy between floor levels in three-step programs, where each step routine advances the
 * step byte when its part is done. A start step sets the flags, pose and vertical speed, a drift
 * step renews one horizontal speed every frame until gravity reports a landing, and a timed wait
 * returns the enemy to state 2. The steps share nothing but the enemy's record, so the start must
 * run first: the drift falls with the vertical speed it left there.
 */
#include "game/enemies/enemy_floor_moves.h"

#include "game/enemies/enemy_step_table.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"

namespace {

constexpr uint8_t climbing_flags = 0x80;   // shown, not hittable
constexpr uint8_t back_pose = 0x84;
constexpr uint8_t front_pose = 0x85;
constexpr uint16_t jump_speed = 0x600;
constexpr uint16_t drift_y = 0x40;
constexpr uint16_t drift_x = 0x80;
constexpr uint8_t landing_wait = 4;

// A class byte of 0 keeps the current pose; the flags change in either case, and bit 6 stays clear
// until the wait step writes 0xC0.
void start_move(uint16_t enemy, uint8_t pose)
{
    field_byte(enemy, object::flags) = climbing_flags;
    if (field_byte(enemy, object::class_) != 0) field_byte(enemy, object::animation) = pose;
}

// The height byte becomes the high byte of a word, so a height of 0x10 is passed as 0x1000.
// `still_speed` names the speed field across the climb, cleared so that the enemy does not slide
// sideways off its path.
void start_climb(uint16_t enemy, uint8_t pose, uint16_t still_speed)
{
    start_move(enemy, pose);
    set_climb_speed(enemy, static_cast<uint16_t>(field_byte(enemy, object::height_ahead) << 8));
    set_field_word(enemy, still_speed, 0);
    ++field_byte(enemy, object::step);
}

void start_jump(uint16_t enemy, uint8_t pose)
{
    start_move(enemy, pose);
    set_field_word(enemy, object::z_speed, jump_speed);
    ++field_byte(enemy, object::step);
}

// The speed must be written before the landing test, because a landing clears both horizontal
// speeds; written afterwards, it would keep the enemy drifting through the wait.
void drift(uint16_t enemy, uint16_t speed_field, uint16_t speed)
{
    set_field_word(enemy, speed_field, speed);
    enemy_step_fall_and_land(enemy);
}

}  // namespace

// The bases lie three apart, one table entry for each step, so 8 + 3 = 11 begins the next move. A
// change in the number of steps shifts the bases after it.
void run_enemy_climb_back(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 8, step); }
void run_enemy_climb_front(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 11, step); }
void run_enemy_climb_left(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 14, step); }
void run_enemy_climb_right(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 17, step); }
void run_enemy_jump_back(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 20, step); }
void run_enemy_jump_front(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 23, step); }
void run_enemy_jump_left(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 26, step); }
void run_enemy_jump_right(uint16_t enemy, uint8_t step) { run_enemy_step_program(enemy, 29, step); }

void enemy_step_climb_start_back(uint16_t enemy) { start_climb(enemy, back_pose, object::x_speed); }
void enemy_step_climb_start_front(uint16_t enemy) { start_climb(enemy, front_pose, object::x_speed); }
void enemy_step_climb_start_sideways(uint16_t enemy) { start_climb(enemy, back_pose, object::y_speed); }
void enemy_step_jump_start(uint16_t enemy) { start_jump(enemy, back_pose); }
void enemy_step_jump_start_front(uint16_t enemy) { start_jump(enemy, front_pose); }

void enemy_step_fall_to_back(uint16_t enemy) { drift(enemy, object::y_speed, static_cast<uint16_t>(-drift_y)); }
void enemy_step_fall_to_front(uint16_t enemy) { drift(enemy, object::y_speed, drift_y); }
void enemy_step_fall_to_left(uint16_t enemy) { drift(enemy, object::x_speed, static_cast<uint16_t>(-drift_x)); }
void enemy_step_fall_to_right(uint16_t enemy) { drift(enemy, object::x_speed, drift_x); }

void enemy_step_fall_and_land(uint16_t enemy)
{
    if (!apply_gravity(enemy).flag) return;
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
    field_byte(enemy, object::timer) = landing_wait;
    ++field_byte(enemy, object::step);
}

// The timer is lowered before the test, so a start of 4 resumes on the fourth call; a start of 0
// would wrap to 255.
void enemy_step_wait_then_resume(uint16_t enemy)
{
    if (--field_byte(enemy, object::timer) != 0) return;
    field_byte(enemy, object::flags) = 0xC0;
    field_byte(enemy, object::state) = 2;
    field_byte(enemy, object::timer) = 0;
}
