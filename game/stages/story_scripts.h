// The story script interpreter: byte programs of bank 0x1F that move an
// object (the script's actor) step by step. The stage event object 0x5640
// runs the scene's main script and through it takes over the players'
// objects; child objects, objects a script spawned and linked, and the
// player and companion objects while the story holds them are actors too.
//
// Scripts and the tables the opcodes read are read with bank 0x1F in the
// window; the routines that run scripts select it before they call in here.
// Actors are reached by their record address; other objects named by data
// (pointer operands, link words, the scene's board words) through the bus.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// Script fields of an actor's GameObject record (words big-endian).
namespace script_field {

constexpr uint16_t floor_wait_armed = 0x0A;     // 1: waiting for a floor kind
constexpr uint16_t floor_kind_awaited = 0x0B;   // 0-15
constexpr uint16_t input_frames_left = 0x1C;
constexpr uint16_t input_bonus = 0x1D;          // frames a new press adds
constexpr uint16_t x_tolerance = 0x1F;          // a walk arrives strictly inside these
constexpr uint16_t y_tolerance = 0x20;
constexpr uint16_t z_size = 0x21;
constexpr uint16_t work_bytes = 0x28;           // +0x28-+0x58 cleared when a script starts
constexpr uint16_t waiting_for_players = 0x29;
constexpr uint16_t awaited_object = 0x2A;       // word
constexpr uint16_t wait_counter = 0x2D;
constexpr uint16_t script_pointer = 0x2E;       // word: the next instruction
constexpr uint16_t script_number = 0x30;
constexpr uint16_t x_acceleration = 0x31;       // words, 8.8; the stage event's camera push
constexpr uint16_t y_acceleration = 0x33;
constexpr uint16_t z_acceleration = 0x35;
constexpr uint16_t walk_target = 0x37;          // word: 0 = no walk
constexpr uint16_t walk_x_offset = 0x39;        // signed
constexpr uint16_t walk_speed = 0x3A;
constexpr uint16_t landing_height = 0x3B;       // height + 1; 0 = none
constexpr uint16_t camera_x_awaited = 0x3C;     // word; 0 = none
constexpr uint16_t world_x_awaited = 0x3E;      // word: world x + 1; 0 = none
constexpr uint16_t parent = 0x40;               // word
constexpr uint16_t script_flags = 0x42;
constexpr uint16_t links = 0x43;                // 11 words: the objects this actor spawned
constexpr uint16_t link_count = 11;
constexpr uint16_t last_work_byte = 0x58;
constexpr uint16_t player_flags = 0x34;         // players: bit 1 re-enter in place

}  // namespace script_field

// script_flags bits.
namespace script_flag {

constexpr uint8_t keep_facing = 0x01;   // walks do not turn the actor
constexpr uint8_t footsteps = 0x02;     // sound 0x4A00 every 16 frames
constexpr uint8_t paused = 0x04;        // only another routine clears it
constexpr uint8_t spare = 0x08;         // toggled by opcode 0x23, never tested here
constexpr uint8_t input_wait = 0x10;

}  // namespace script_flag

// One frame of the actor's script: its start (flags 4, or a free stage
// event object), its walk and accelerations, its waits, and then either the
// next instruction or the end of its turn.
void run_object_script(uint16_t actor);

// Runs the instruction at the address for the actor, and the ones after it
// while they go on; a waiting instruction ends the turn through the end of
// turn, 0xFF ends the script, opcodes 0x26-0x7F stop the turn as it stands.
void run_story_opcode(uint16_t address, uint16_t actor);
// The same with the end mark 0xFF handed to `at_end_mark` (the address of
// the mark, the actor); run_story_opcode ends the script there.
void run_story_opcode_ending(uint16_t address, uint16_t actor, void (*at_end_mark)(uint16_t address, uint16_t actor));

// The end of the actor's turn: its linked objects' turns, the players' turns
// on the stage event object, and the end of an actor that left the screen.
void run_event_scripts(uint16_t actor);
// The same with the screen test of the end given: `outside` tells whether
// the actor has left in x (run_event_scripts: x outside 0..399, unsigned);
// it is asked once a turn, for every actor that the z and x tests reach.
void run_event_scripts_outside(uint16_t actor, bool (*outside)(uint16_t actor));

// Ends the actor's script; the stage event object's end gives the players
// back and clears step_busy.
void end_story_script(uint16_t actor);

// Frees the actor's linked objects and theirs, depth first (the link words
// stay as they are).
void free_linked_objects(uint16_t actor);

// Writes 0 to the 47 bytes from the address, through the bus.
void clear_object_work_bytes(uint16_t address);

// The player-slot walk: the first player object (the counter 0x48F0 := 4),
// and the next (value: the next slot; flag: the walk has ended, the counter
// was 1).
uint16_t player_slots_first();
RoutineResult player_slots_next(uint16_t slot);

// One player object of the scene by scene_players: the slot the random byte
// names when its character is in the scene, else the first slot whose bit is
// set; with an empty mask 0x4D40.
uint16_t player_slot_by_mask();

// Stops the run, with the text and the address, unless the address is one
// of the 33 object records.
void require_object_record(uint16_t address, const char* text);
