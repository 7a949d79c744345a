// The stages' own scroll sequences around the camera path (stage 3 part 2's
// rise into the boss's arena, stage 5's music cues, stage 6's drifting and
// bobbing background, stage 7's music cue and shakes) and the screen shake
// that bosses, props and events start. Each sequence counts its steps in
// scroll_step. Callers select bank 0x13 first.
//
// A shake starts with one word store of 0x0100 + kind at scroll_mode:
// scroll_mode 1, screen_shake_kind the kind.
#pragma once

#include <cstdint>

// One frame of the shake: a step every second frame, moving both layers'
// x and the screen's x origin by the step's displacement, until the step
// count equals the kind's length.
void screen_shake_step();

// The camera routine of game step 7 (stage 3 part 2), by scroll_step, and
// its steps.
void run_rise_sequence();
void rise_start();
void rise_accelerate();
void rise_scroll_step();
void rise_end();
void rise_spawn_boss_pair();
void rise_final_step();

// A cue at a camera position: the entry at `cue` is {camera x, sound
// request}.
void camera_cue_step(uint16_t cue);

// The camera routines of game steps 9 (stage 5), 11 (stage 6) and 13
// (stage 7).
void stage_5_camera_step();
void stage_6_scroll_step();
void stage_7_camera_step();
