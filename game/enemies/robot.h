// The robot enemy (enemy type 0x30, bank 0x19): walks and fights through
// the enemy engine but runs its own hurt program (state 4) and picks the
// action after each hit from a short cycle of tables. Its attacks throw
// sparks placed by the animation frame shown; one action launches a part
// of it (child type 0x17) that flies off while its zoom follows a table;
// beaten, it flashes and bursts into eight pieces (object list 1 type
// 0x33), the first of which stays on the floor. The small hit spark (list
// 1 type 0x76) lives in the same bank.
#pragma once

#include <cstdint>

namespace robot {

constexpr uint16_t repeat_count = 0x3C;   // 4 at start
constexpr uint16_t hit_cycle = 0x3D;      // 1 less after each hit
constexpr uint16_t stay_down = 0x43;      // 1 at start, 0xC4 during an after-hit action, 0 after an action

}  // namespace robot

// State 0: set up (vitality 48 with an odd number of players), aimed, the
// music changed; then the approach.
void robot_init(uint16_t robot);

// State 4, the robot's own hurt program: steps 0-6 by the step byte, then
// the screen-edge stop and the floor-map bookkeeping every frame.
void robot_main(uint16_t robot);
void robot_knocked_down(uint16_t robot);
void robot_after_hit(uint16_t robot);
void robot_hit_start(uint16_t robot);

// Flashes every other frame: facing bit 7 toggled, animation restarted,
// status 0xC4 (hittable but invulnerable).
void robot_mark_hit(uint16_t robot);

// The action steps (the robot's step table and the actions 0x23, 0x24 and
// 0x2A).
void robot_jolt_long(uint16_t robot);
void robot_jolt_recover(uint16_t robot);
void robot_pose_92(uint16_t robot);
void robot_sparks_92(uint16_t robot);
void robot_pose_91(uint16_t robot);
void robot_sparks_91(uint16_t robot);
void robot_jolt_short(uint16_t robot);
void robot_turn_around(uint16_t robot);
void robot_action_end_when_animated(uint16_t robot);
void robot_face_pose_90(uint16_t robot);
void robot_attack_frame_mark(uint16_t robot);
void robot_attack_frame_start(uint16_t robot);
void robot_attack_frame_next(uint16_t robot);
void robot_attack_frame_start_end(uint16_t robot);
void robot_advance_pose_9d(uint16_t robot);
void robot_sparks_9d(uint16_t robot);
void robot_action_end(uint16_t robot);
void robot_pose_92_face(uint16_t robot);
void robot_part_pose(uint16_t robot);
void robot_part_spawn(uint16_t robot);
void robot_part_wait(uint16_t robot);

// The launched part (child type 0x17): states 0, 1, and 2 and up.
void robot_part_start(uint16_t part);
void robot_part_fly_off(uint16_t part);
void robot_part_zoom(uint16_t part);

// The pieces (list 1 type 0x33): states 0-3, and 4 and up.
void robot_piece_start(uint16_t piece);
void robot_piece_wait(uint16_t piece);
void robot_piece_bounce_fall(uint16_t piece);
void robot_piece_fall(uint16_t piece);
void robot_piece_vanish(uint16_t piece);

// A piece's x (then y) speed turns back where the floor cell ahead in x
// (in y) is a wall.
void robot_piece_bounce(uint16_t piece);

// The hit spark (list 1 type 0x76), state 0.
void hit_spark_start(uint16_t spark);
