// The 38 operations of the story scripts (opcodes 0x00-0x25; bit 7 of the
// opcode byte is ignored). Each routine takes the address of its first
// operand and the actor. A routine that goes on runs the instruction after
// its operands at once (through game_hooks.run_story_opcode); a waiting
// routine stores the resume address in the actor's script pointer, sets its
// wait field and ends the turn (game_hooks.run_event_scripts).
#pragma once

#include <cstdint>

using StoryOpcodeRoutine = void (*)(uint16_t operands, uint16_t actor);
constexpr uint8_t story_opcode_count = 0x26;
extern const StoryOpcodeRoutine story_opcode_routines[story_opcode_count];

void run_story_op_set_kind_pose(uint16_t operands, uint16_t actor);              // 0x00
void run_story_op_set_pose(uint16_t operands, uint16_t actor);                   // 0x01
void run_story_op_set_position(uint16_t operands, uint16_t actor);               // 0x02
void run_story_op_set_speeds(uint16_t operands, uint16_t actor);                 // 0x03
void run_story_op_set_accelerations(uint16_t operands, uint16_t actor);          // 0x04
void run_story_op_walk_to_object(uint16_t operands, uint16_t actor);             // 0x05
void run_story_op_spawn_linked(uint16_t operands, uint16_t actor);               // 0x06
void run_story_op_wait_frames(uint16_t operands, uint16_t actor);                // 0x07
void run_story_op_set_accelerations_xy(uint16_t operands, uint16_t actor);       // 0x08
void run_story_op_place_players_in_row(uint16_t operands, uint16_t actor);       // 0x09
void run_story_op_set_hit_box(uint16_t operands, uint16_t actor);                // 0x0A
void run_story_op_sound(uint16_t operands, uint16_t actor);                      // 0x0B
void run_story_op_pause(uint16_t operands, uint16_t actor);                      // 0x0C
void run_story_op_set_sprite_flags(uint16_t operands, uint16_t actor);           // 0x0D
void run_story_op_toggle_status_bit_3(uint16_t operands, uint16_t actor);        // 0x0E
void run_story_op_walk_to_partner(uint16_t operands, uint16_t actor);            // 0x0F
void run_story_op_wait_for_object(uint16_t operands, uint16_t actor);            // 0x10
void run_story_op_take_players(uint16_t operands, uint16_t actor);               // 0x11
void run_story_op_player_faces_object(uint16_t operands, uint16_t actor);        // 0x12
void run_story_op_swap_free_player_poses(uint16_t operands, uint16_t actor);     // 0x13
void run_story_op_face_object(uint16_t operands, uint16_t actor);                // 0x14
void run_story_op_wait_landing(uint16_t operands, uint16_t actor);               // 0x15
void run_story_op_spawn(uint16_t operands, uint16_t actor);                      // 0x16
void run_story_op_wait_scroll_x(uint16_t operands, uint16_t actor);              // 0x17
void run_story_op_poke(uint16_t operands, uint16_t actor);                       // 0x18
void run_story_op_clear_player_words(uint16_t operands, uint16_t actor);         // 0x19
void run_story_op_walk_to_object_fixed_facing(uint16_t operands, uint16_t actor);  // 0x1A
void run_story_op_walk_until_x(uint16_t operands, uint16_t actor);               // 0x1B
void run_story_op_place_players(uint16_t operands, uint16_t actor);              // 0x1C
void run_story_op_idle_unplayed_characters(uint16_t operands, uint16_t actor);   // 0x1D
void run_story_op_character_sound(uint16_t operands, uint16_t actor);            // 0x1E
void run_story_op_walk_until_floor_kind(uint16_t operands, uint16_t actor);      // 0x1F
void run_story_op_sound_if_player(uint16_t operands, uint16_t actor);            // 0x20
void run_story_op_player_line(uint16_t operands, uint16_t actor);                // 0x21
void run_story_op_toggle_footsteps(uint16_t operands, uint16_t actor);           // 0x22
void run_story_op_toggle_script_flag_3(uint16_t operands, uint16_t actor);       // 0x23
void run_story_op_wait_with_input(uint16_t operands, uint16_t actor);            // 0x24
void run_story_op_stop(uint16_t operands, uint16_t actor);                       // 0x25

// A walk: target, x offset (the byte at the address) and speed (the next
// byte); then the instruction after those two bytes.
void start_walk_to(uint16_t address, uint16_t target, uint16_t actor);
// The object that the pointer word at the address names, then start_walk_to
// with the address after the pointer word.
void walk_to_object_via_pointer(uint16_t address, uint16_t actor);
