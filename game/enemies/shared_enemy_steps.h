// Small step routines that several enemy families share in their state and
// action step tables.
#pragma once

#include <cstdint>

// flags := 0 (freed) once the animation has ended.
void free_object_when_animation_ended(uint16_t object);

// Pose 0x90, next step, facing by the heading.
void face_and_pose_90(uint16_t object);

// Facing by the heading, pose 0x91, next step.
void face_and_pose_91(uint16_t object);

// Counts the timer down; at zero the next state (a timer of 0 lasts 256
// frames).
void wait_timer_then_next_state(uint16_t object);

// Counts the timer down; at zero pose 0xA4, next step, facing by the
// heading.
void enemy_attack_wait(uint16_t object);

// Facing by the heading, pose 0x86, walking at 0x100 away from the point
// the heading names, timer 32, next step, then the flip by the heading.
void fat_goon_strike_walk_start(uint16_t object);

// Pose 0xA3, facing by the heading, next step.
void fat_goon_hold_pose(uint16_t object);

// While the target is up and nobody holds it: walks at it with speed byte
// 0x30 for 64 frames (next step, side pose); otherwise the action ends.
void enemy_follow_target_step(uint16_t object);
