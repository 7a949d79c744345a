// The amusement park's shared routines (ROM bank 0x17): the step that ends
// many enemy actions by their timer, the circle routine of the orbiting
// enemies, the small thrown object of child type 0x09 (whose table the park
// enemies' actions 0x10 and 0x36 share), the clown on a ball (enemy actions
// 0x1C, 0x1E, 0x1F, 0x20 and its bouncing retreat, action 0x34) and enemy
// type 0x09, which waits off the right edge before it counts as an enemy.
#pragma once

#include <cstdint>

// The bytes these routines give a meaning.
namespace park_object {

constexpr uint16_t sub_step = 0x28;          // child type 0x09 while held
constexpr uint16_t bounces_left = 0x3C;      // action 0x34
constexpr uint16_t fight_mark = 0x43;        // enemy type 0x09: 1
constexpr uint16_t entries = 0x44;           // enemy type 0x09: counts its set-ups
constexpr uint16_t ordinary_mark = 0x57;     // 0 for an ordinary enemy, 0xFF while it waits

}  // namespace park_object

// Timer - 1; on the frame on which it was 1 the enemy's action is over:
// state 2, timer 0.
void count_down_state_timer(uint16_t object);

// The two offsets of a point on a circle around a centre: the argument's
// high byte is the angle (bits 6-7 the quadrant), its low byte the radius.
// Leaves R cos t in the word polar_first_offset and R sin t in
// polar_second_offset (t = high byte x 360 / 256 degrees), through
// orbit_cosines.
void polar_offset(uint16_t argument);

// Child type 0x09 and its held runner.
void child_09_start(uint16_t object);
void child_09_land(uint16_t object);
void child_09_settle(uint16_t object);
void child_09_sub_steps(uint16_t object);

// The steps of the clown on a ball.
void clown_on_ball_pose_next(uint16_t object);
void clown_on_ball_finish(uint16_t object);
void clown_on_ball_jump(uint16_t object);
void clown_on_ball_land(uint16_t object);
void clown_on_ball_pose_wait(uint16_t object);
void clown_on_ball_roll(uint16_t object);
void clown_on_ball_turn(uint16_t object);
void clown_on_ball_stop(uint16_t object);
void clown_on_ball_pause(uint16_t object);

// Enemy action 0x34: the leap back, then the bounces (the edition's hook
// stands for action_34_bounce).
void action_34_start(uint16_t object);
void action_34_bounce(uint16_t object);
// The same with the x speed stopped while the signed x lies outside
// left..right.
void action_34_bounce_between(uint16_t object, int16_t left, int16_t right);

// Enemy type 0x09's states 0 and 1.
void enemy_09_start(uint16_t object);
void enemy_09_wait_on_screen(uint16_t object);
