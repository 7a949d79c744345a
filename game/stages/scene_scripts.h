// What starts the story scripts: the scene's stage parameters, the scene
// set-up scripts that run while a scene begins, the step scripts that the
// stage sequence runs at set moments, the stage-event type and the child
// types that run a script of their own. Every routine here ends in
// run_object_script on the stage event object or on its own object; the
// callers select bank 0x1F first.
#pragma once

#include <cstdint>

// Copies the scene's 8-byte StageParameters (bank 0x1F, 0x7EDC + 8 x
// scene_number as a signed 8-bit offset) to board 0x1840-0x1847 and clears
// script_event_flag, players_ready, the byte 0x1850 and boss_gauge_shown.
void load_stage_parameters();

// The scene set-up scripts, run once a frame by run_scene_setup until the
// script's end clears step_busy.
void scene_00_event_script();
void scene_01_event_script();
void scene_03_event_script();
void scene_04_event_script();
void scene_05_event_script();
void scene_06_event_script();
void scene_08_event_script();
void scene_11_event_script();
// The set-up routine of a scene (bits 0-5 of the number); scenes 2, 7, 10
// and 12 up have none and run nothing.
void run_scene_event_script(uint8_t scene);

// The step scripts, run once a frame while their sequence step waits.
void stage_event_script_16();
void stage_event_script_44();
void stage_event_script_88();
void stage_event_script_12();
void stage_event_script_36();
void stage_event_script_52();
// The stage 8 ride on the scene event object, and the ride toward camera x
// 828-830.
void carry_players_script();
void carry_players_script_100();

// Objects that run a script of their own (type entries).
void stage_event_kind_03(uint16_t object, uint8_t state);
void child_script_object(uint16_t object, uint8_t state);
void child_script_follower(uint16_t object, uint8_t state);
void child_script_object_0c(uint16_t object, uint8_t state);
