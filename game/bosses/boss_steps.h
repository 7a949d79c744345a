// The small steps that several bosses share: aiming at the target, waiting
// for the end of an animation, the blinking exit of a beaten boss and
// facing by the heading; and the follower child (child type 0x29), which
// the stage 8 robot boss makes and which moves with its leader for a while.
#pragma once

#include <cstdint>

// The follower child's own bytes.
namespace follower {

constexpr uint16_t frames_left = 0x28;      // 128 from its creator
constexpr uint16_t leader = 0x29;           // word: the record it moves with

}  // namespace follower

// direction := the way toward the point 32 pixels off the target on the
// boss's side of it (to its right when it lies left of the boss, else to
// its left); heading := the way toward the target itself.
void boss_aim_at_target(uint16_t boss);

// A sequence step: action + 1 once the animation has reached its end.
void boss_wait_animation_end(uint16_t boss);

// One frame of a beaten boss's exit: the boss blinks (flags bit 7 toggles,
// bit 2 stays set) while its exit counter runs; at its end the record is
// freed and its points marked pending. Returns 1 on the frame it is freed.
uint8_t blink_out_step(uint16_t boss);

// The end of a boss fight, as the stage's step program waits for it:
// step_phase + 1, boss_beaten := 1, step_sub_phase := 1 and step_argument.
void end_boss_fight(uint8_t argument);

// facing bit 6 := 1 for headings 0x40..0xBF (+0x2E), else 0.
void boss_face_by_heading(uint16_t boss);

// The follower's first frame: placed beside its leader with its speeds.
void follower_child_init(uint16_t follower);

// Every later frame: the leader's speeds again until its frames run out,
// then the record is freed.
void follower_child_step(uint16_t follower);

// The type entry of child type 0x29 (the record and its state byte).
void follower_child_update(uint16_t follower, uint8_t state);
