// The story scenes between stages: a still backdrop, a line of text and two
// actors for at most 192 frames (a skip press ends them after 64), and the
// placing of actors from the story and ending placement records.
#pragma once

#include <cstdint>

// The story step of the stage programs (bank 0x13 selected): by
// scene_number one of the scene routines, or at once on for scenes without
// a story (and in the demo). Stops the run for a scene number above 11.
void run_story_scene();
void story_scene_0();
void story_scene_1();
void story_scene_3();
void story_scene_5();
void story_scene_6();
void story_scene_8();
void story_scene_9();
void story_scene_11();
// The palette requests 7, 8, 9 and 10, then step_phase + 1, step_sub_phase 0.
void end_story_scene();

// Palette requests 7, 8, 9 and 10, each of kind 2.
void request_palettes_7_to_10();

// The scenes' steps (entries of the story step table).
void story_scene_0_start();
void story_scene_quiet_start();
void story_scene_3_start();
void story_scene_6_start();
void story_scene_8_start();
void story_scene_9_start();
void story_scene_11_start();
void story_scene_0_setup();
void story_scene_1_setup();
void story_scene_3_setup();
void story_scene_5_setup();
void story_scene_6_setup();
void story_scene_8_setup();
void story_scene_9_setup();
void story_scene_11_setup();
void story_actor_timer_step();
void story_scene_1_timer_step();
void story_scene_3_timer_step();
void story_scene_5_timer_step();
void story_scene_9_wait_step();

void story_scene_palettes();
void story_scene_layers();

// Places stage_title_placements record n (the high byte of the argument):
// flags 0x80, kind, animation | 0x80, x, y 128, z, facing 0x20, every field
// written. Returns the object.
uint16_t place_story_actor(uint16_t argument);

// Writes an ActorPlacement record (8 bytes, reversed copy) into the object
// it names: flags 0x80, kind, animation | 0x80, x, y 128 and z, every field
// written, in that order. Returns the object.
uint16_t place_actor_from_record(const uint8_t* placement);

// Fields of an object whose address came from data, through its record view
// (an address outside work RAM reaches the board, never wraps into RAM).
void set_actor_byte(uint16_t actor, uint16_t offset, uint8_t value);
void set_actor_word(uint16_t actor, uint16_t offset, uint16_t value);
uint8_t actor_byte(uint16_t actor, uint16_t offset);
uint16_t actor_word(uint16_t actor, uint16_t offset);
// Both zoom bytes of such an object.
void set_actor_zoom(uint16_t actor, uint8_t zoom);

// The layer priority registers (board 0x1FB9, 0x1FBA).
void set_layer_priorities(uint8_t first, uint8_t second);
// palette_request_kind := kind, then the request through the common
// routine vector. Returns the effect slot the request filled (0: none).
uint16_t request_palette_of_kind(uint8_t kind, uint16_t value);
