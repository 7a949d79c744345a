/*
 * Carries out the operations of story scripts. Each routine gets the address of its operands and
 * the actor that runs the script, reads the operands, and changes fields of the actor, the players
 * or the board. It then either continues through go_on with the address just past its operands, or
 * calls wait_from, which stores where to resume and ends the turn. A script therefore runs through
 * operation after operation in one turn until one of them waits. Each routine alone knows its
 * operand length, so the amount it adds to the address must match the script data exactly.
 */
#include "game/stages/story_opcodes.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_scripts.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// These addresses are read without selecting a bank here, so bank 0x1F must already be in place.
// The four rows take 16 bytes and end at 0x705C, where the offsets begin.
constexpr uint16_t player_rows = 0x704C;          // bank 0x1F: four rows of 4 height steps
constexpr uint16_t player_place_offsets = 0x705C;  // bank 0x1F: per slot an x and a y offset word
// First of four consecutive script numbers, 0x40 to 0x43, from which one is picked at random.
constexpr uint8_t idle_scripts_first = 0x40;
constexpr uint8_t speech_script = 0x33;
constexpr uint8_t speech_bubble_script = 0x13;
constexpr uint8_t speech_bubble_kind = 0xB1;
// This value and the next are compared with byte 5 of the spawn record before anything is spawned.
constexpr uint8_t players_take_scripts = 4;       // SpawnRecord list bytes with a meaning of their own
constexpr uint8_t companion_actor = 5;
// Objects on this list are spawned but not entered in the actor's links.
constexpr uint8_t child_list = 2;

// n counts bytes from the start of the operands.
uint8_t operand_byte(uint16_t operands, uint16_t n)
{
    return rom_byte_at(static_cast<uint16_t>(operands + n));
}

// n is a byte offset here too, not a word index: the second word of an operation is at n = 2.
uint16_t operand_word(uint16_t operands, uint16_t n)
{
    return data_word_at(static_cast<uint16_t>(operands + n));
}

// The object an object pointer operand names: the word at the address the
// operand gives, read through the bus.
uint16_t pointed_object(uint16_t operands, uint16_t n)
{
    return board_read_word(operand_word(operands, n));
}

// Called as the last act of an operation, because later operations may have changed the actor by
// the time it returns.
void go_on(uint16_t next, uint16_t actor)
{
    game_hooks.run_story_opcode(next, actor);
}

// A waiting operation: the resume address, then the end of the turn.
void wait_from(uint16_t resume, uint16_t actor)
{
    // Stored before the hook is called, so the script already points at the resume address when
    // control leaves this operation.
    set_field_word(actor, script_field::script_pointer, resume);
    game_hooks.run_event_scripts(actor);
}

// Three words from the operands into three word fields.
void set_three_words(uint16_t operands, uint16_t actor, const uint16_t (&fields)[3])
{
    // The operands lie at offsets 0, 2 and 4, in the order of the given fields, so callers pass on
    // operands + 6.
    for (uint16_t i = 0; i < 3; ++i) set_field_word(actor, fields[i], operand_word(operands, static_cast<uint16_t>(2 * i)));
}

// Facing bit 6 of the turning object := the object lies to its left.
void face_object(uint16_t turning, uint16_t object)
{
    uint8_t& facing = field_byte(turning, object::facing);
    // The comparison is signed, so an x of 0xFFF8 (-8) lies to the left of 5. With the turning
    // object at 160 and the other at 100, bit 6 is set; at equal x it is cleared.
    bool left = static_cast<int16_t>(link_word(object, object::x)) < static_cast<int16_t>(field_word(turning, object::x));
    facing = left ? (facing | 0x40) : (facing & 0xBF);
}

void spawn_linked(uint16_t record, uint16_t actor)
{
    uint8_t list = operand_byte(record, 5);
    RoutineResult spawned = vec_spawn_object(actor, record);
    // A failed spawn has no object to link, and child objects are left out of the links.
    if (!spawned.flag || list == child_list) return;
    // The new object's address goes into the first link that is 0. When all links are taken, the
    // object stays spawned but the actor keeps no pointer to it.
    for (uint16_t i = 0; i < script_field::link_count; ++i) {
        uint16_t offset = static_cast<uint16_t>(script_field::links + 2 * i);
        if (field_word(actor, offset) == 0) {
            board_write_word(static_cast<uint16_t>(actor + offset), spawned.second);
            return;
        }
    }
}

// Gives the existing player objects a script in place of spawning anything. Script number and kind
// are set for each player, present or not; only the allocated flag depends on presence.
void players_take_their_scripts(uint16_t record)
{
    uint8_t variant = operand_byte(record, 6);
    uint8_t type = operand_byte(record, 7);
    uint8_t present = ram_byte(ram::scene_players);
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        uint16_t player = player_object(i);
        // Zero flags mark the companion as free, which is what start_companion_actor looks for.
        field_byte(companion_of(player), object::flags) = 0;
        // The shift binds tighter than the &, so this tests bit i: with present = 5, players 0 and
        // 2 are allocated. An absent player's flags are left as they were.
        if (present >> i & 1) field_byte(player, object::flags) = object_flag::allocated;
        field_byte(player, script_field::script_number) = variant;
        // Players get consecutive kinds: type 0x10 gives 0x10 to the first and 0x11 to the second.
        field_byte(player, object::kind) = static_cast<uint8_t>(type + i);
    }
}

// Uses the first companion slot with zero flags and places it relative to the actor. If none is
// free, the operation has no effect and the script goes on.
void start_companion_actor(uint16_t record, uint16_t actor)
{
    for (uint16_t k = 0; k < object_slots::player_count; ++k) {
        uint16_t companion = companion_of(player_object(k));
        if (field_byte(companion, object::flags) != 0) continue;
        field_byte(companion, object::flags) = object_flag::allocated;
        // The x and y offsets are words added with 16-bit wrap, so 0xFFF0 moves 16 to the left.
        set_field_word(companion, object::x, static_cast<uint16_t>(field_word(actor, object::x) + operand_word(record, 0)));
        set_field_word(companion, object::y, static_cast<uint16_t>(field_word(actor, object::y) + operand_word(record, 2)));
        // The z offset is a single unsigned byte: it can add 0 to 255 but cannot be negative.
        set_field_word(companion, object::z, static_cast<uint16_t>(field_word(actor, object::z) + operand_byte(record, 4)));
        field_byte(companion, script_field::script_number) = operand_byte(record, 6);
        return;
    }
}

}  // namespace

// Only records the target, offset and speed, then continues. The walk does not hold up the script
// by itself; the next operation runs in the same turn.
void start_walk_to(uint16_t address, uint16_t target, uint16_t actor)
{
    set_field_word(actor, script_field::walk_target, target);
    field_byte(actor, script_field::walk_x_offset) = operand_byte(address, 0);
    field_byte(actor, script_field::walk_speed) = operand_byte(address, 1);
    go_on(static_cast<uint16_t>(address + 2), actor);
}

// The pointer word comes first and start_walk_to takes the two bytes after it, so these operations
// use four operand bytes.
void walk_to_object_via_pointer(uint16_t address, uint16_t actor)
{
    start_walk_to(static_cast<uint16_t>(address + 2), pointed_object(address, 0), actor);
}

void run_story_op_set_kind_pose(uint16_t operands, uint16_t actor)
{
    field_byte(actor, object::kind) = operand_byte(operands, 0);
    field_byte(actor, object::animation) = operand_byte(operands, 1);
    go_on(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_set_pose(uint16_t operands, uint16_t actor)
{
    field_byte(actor, object::animation) = operand_byte(operands, 0);
    go_on(static_cast<uint16_t>(operands + 1), actor);
}

void run_story_op_set_position(uint16_t operands, uint16_t actor)
{
    set_three_words(operands, actor, {object::x, object::y, object::z});
    go_on(static_cast<uint16_t>(operands + 6), actor);
}

void run_story_op_set_speeds(uint16_t operands, uint16_t actor)
{
    set_three_words(operands, actor, {object::x_speed, object::y_speed, object::z_speed});
    go_on(static_cast<uint16_t>(operands + 6), actor);
}

void run_story_op_set_accelerations(uint16_t operands, uint16_t actor)
{
    set_three_words(operands, actor, {script_field::x_acceleration, script_field::y_acceleration, script_field::z_acceleration});
    go_on(static_cast<uint16_t>(operands + 6), actor);
}

void run_story_op_walk_to_object(uint16_t operands, uint16_t actor)
{
    // Cleared explicitly because an earlier walk with fixed facing may have left the flag set.
    field_byte(actor, script_field::script_flags) &= static_cast<uint8_t>(~script_flag::keep_facing);
    walk_to_object_via_pointer(operands, actor);
}

void run_story_op_spawn_linked(uint16_t operands, uint16_t actor)
{
    // Byte 5 picks the branch: 4 gives the players their scripts, 5 starts a companion, and other
    // values spawn an object.
    uint8_t list = operand_byte(operands, 5);
    if (list == players_take_scripts)
        players_take_their_scripts(operands);
    else if (list == companion_actor)
        start_companion_actor(operands, actor);
    else
        spawn_linked(operands, actor);
    // The record is 8 bytes long in all three cases, even where a branch reads only some of them.
    go_on(static_cast<uint16_t>(operands + 8), actor);
}

// Stores the count and ends the turn; the script resumes at the byte after the count.
void run_story_op_wait_frames(uint16_t operands, uint16_t actor)
{
    field_byte(actor, script_field::wait_counter) = operand_byte(operands, 0);
    wait_from(static_cast<uint16_t>(operands + 1), actor);
}

void run_story_op_set_accelerations_xy(uint16_t operands, uint16_t actor)
{
    set_field_word(actor, script_field::x_acceleration, operand_word(operands, 0));
    set_field_word(actor, script_field::y_acceleration, operand_word(operands, 2));
    go_on(static_cast<uint16_t>(operands + 4), actor);
}

void run_story_op_place_players_in_row(uint16_t operands, uint16_t actor)
{
    uint16_t x = operand_word(operands, 0);
    uint16_t y = operand_word(operands, 2);
    uint16_t z = operand_word(operands, 4);
    // Signed, so the row can run either way: x = 200 with step -24 places the players at 200, 176,
    // 152 and so on.
    int8_t step = static_cast<int8_t>(operand_byte(operands, 6));
    uint8_t scale = operand_byte(operands, 7);
    // The mask leaves 0, 4, 8 or 12, the start of a 4-byte row. A random byte of 0x27 gives 4, the
    // row at 0x7050. The row is picked once, so the players share it.
    uint16_t row = static_cast<uint16_t>(player_rows + (ram_byte(ram::random_word) & 0x0C));
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        uint16_t player = player_object(i);
        set_field_word(player, object::x, static_cast<uint16_t>(x + step * i));
        set_field_word(player, object::y, y);
        // Each player's height step is multiplied by the scale: z = 32, step 2 and scale 8 give
        // 48.
        set_field_word(player, object::z, static_cast<uint16_t>(z + rom_byte_at(static_cast<uint16_t>(row + i)) * scale));
    }
    go_on(static_cast<uint16_t>(operands + 8), actor);
}

void run_story_op_set_hit_box(uint16_t operands, uint16_t actor)
{
    // Or-ed in, so the allocated bit and the other flags survive.
    field_byte(actor, object::flags) |= object_flag::hittable;
    field_byte(actor, script_field::x_tolerance) = operand_byte(operands, 0);
    field_byte(actor, script_field::y_tolerance) = operand_byte(operands, 1);
    field_byte(actor, script_field::z_size) = operand_byte(operands, 2);
    go_on(static_cast<uint16_t>(operands + 3), actor);
}

void run_story_op_sound(uint16_t operands, uint16_t actor)
{
    vec_request_sound(operand_word(operands, 0));
    go_on(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_pause(uint16_t operands, uint16_t actor)
{
    // The operation has no operands, so the resume address is the operation right after it.
    field_byte(actor, script_field::script_flags) |= script_flag::paused;
    wait_from(operands, actor);
}

void run_story_op_set_sprite_flags(uint16_t operands, uint16_t actor)
{
    // Replaces the whole facing byte, unlike the facing operations, which change bit 6 alone.
    field_byte(actor, object::facing) = operand_byte(operands, 0);
    field_byte(actor, object::animation_flags) |= 0x80;
    go_on(static_cast<uint16_t>(operands + 1), actor);
}

void run_story_op_toggle_status_bit_3(uint16_t operands, uint16_t actor)
{
    // Flips one bit and keeps the rest, so running the operation twice restores the old value:
    // 0x09 becomes 0x01, then 0x09 again.
    field_byte(actor, object::flags) ^= 0x08;
    go_on(operands, actor);
}

void run_story_op_walk_to_partner(uint16_t operands, uint16_t actor)
{
    // The partner is the object directly after the actor in memory, so the operands hold no
    // pointer, just the offset and speed bytes.
    start_walk_to(operands, static_cast<uint16_t>(actor + object::size), actor);
}

void run_story_op_wait_for_object(uint16_t operands, uint16_t actor)
{
    // Keeps the object's own address, resolved now; a later change of the pointer in RAM does not
    // alter which object is awaited.
    set_field_word(actor, script_field::awaited_object, pointed_object(operands, 0));
    wait_from(static_cast<uint16_t>(operands + 2), actor);
}

// Goes on at once if the players are ready. Otherwise it arms the wait and raises the event flag;
// the resume address lies past this operation, so players_ready is not tested here a second time.
void run_story_op_take_players(uint16_t operands, uint16_t actor)
{
    if (board_read(board_address::players_ready) != 0) {
        go_on(operands, actor);
        return;
    }
    field_byte(actor, script_field::waiting_for_players) = 1;
    board_write(board_address::script_event_flag, 1);
    wait_from(operands, actor);
}

void run_story_op_player_faces_object(uint16_t operands, uint16_t actor)
{
    // The operation acts on the player chosen by the mask, not on the actor, which only carries
    // the script.
    uint16_t player = player_slot_by_mask();
    field_byte(player, object::animation) = operand_byte(operands, 0);
    face_object(player, pointed_object(operands, 1));
    go_on(static_cast<uint16_t>(operands + 3), actor);
}

void run_story_op_swap_free_player_poses(uint16_t operands, uint16_t actor)
{
    uint8_t kept = operand_byte(operands, 0);
    uint8_t set = operand_byte(operands, 1);
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        uint16_t player = player_object(i);
        // Changes only players whose flags are 0, and leaves those already in the kept pose alone.
        if (field_byte(player, object::flags) == 0 && field_byte(player, object::animation) != kept)
            field_byte(player, object::animation) = set;
    }
    go_on(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_face_object(uint16_t operands, uint16_t actor)
{
    face_object(actor, pointed_object(operands, 0));
    field_byte(actor, object::animation_flags) |= 0x80;
    go_on(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_wait_landing(uint16_t operands, uint16_t actor)
{
    // One more than the operand is stored: 0x1F becomes 0x20, 0 becomes 1, and 0xFF wraps to 0.
    // The event flag gets the same value.
    uint8_t height = static_cast<uint8_t>(operand_byte(operands, 0) + 1);
    field_byte(actor, script_field::landing_height) = height;
    board_write(board_address::script_event_flag, height);
    wait_from(static_cast<uint16_t>(operands + 1), actor);
}

// Takes the same 8-byte record as the linked spawn but notes no link, and byte 5 has no special
// values here: 4 and 5 go to the spawn routine like others.
void run_story_op_spawn(uint16_t operands, uint16_t actor)
{
    vec_spawn_object(actor, operands);
    go_on(static_cast<uint16_t>(operands + 8), actor);
}

void run_story_op_wait_scroll_x(uint16_t operands, uint16_t actor)
{
    // The awaited camera position is kept in the actor, so each actor can wait for its own.
    set_field_word(actor, script_field::camera_x_awaited, operand_word(operands, 0));
    wait_from(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_poke(uint16_t operands, uint16_t actor)
{
    // The script supplies the address as a word and the value as the byte after it, so it can
    // write to any board address it names.
    board_write(operand_word(operands, 0), operand_byte(operands, 2));
    go_on(static_cast<uint16_t>(operands + 3), actor);
}

void run_story_op_clear_player_words(uint16_t operands, uint16_t actor)
{
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        // Despite the function's name, a single byte is cleared in each of the two fields. This is
        // done for each player, in use or not.
        field_byte(player_object(i), object::held_thing) = 0;
        field_byte(player_object(i), script_field::parent) = 0;
    }
    go_on(operands, actor);
}

void run_story_op_walk_to_object_fixed_facing(uint16_t operands, uint16_t actor)
{
    // The counterpart of the plain walk, which clears this flag; it stays set until such a walk
    // runs.
    field_byte(actor, script_field::script_flags) |= script_flag::keep_facing;
    walk_to_object_via_pointer(operands, actor);
}

void run_story_op_walk_until_x(uint16_t operands, uint16_t actor)
{
    // Stored as the operand plus one: a script that names 300 leaves 301 in the field.
    set_field_word(actor, script_field::world_x_awaited, static_cast<uint16_t>(operand_word(operands, 0) + 1));
    wait_from(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_place_players(uint16_t operands, uint16_t actor)
{
    uint16_t x = operand_word(operands, 0);
    uint16_t y = operand_word(operands, 2);
    bool restart = operand_byte(operands, 4) != 0;
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        uint16_t player = player_object(i);
        // Each player has 4 bytes, x offset then y offset, so player 2 reads from 0x7064.
        uint16_t entry = static_cast<uint16_t>(player_place_offsets + 4 * i);
        // The offsets wrap at 16 bits and so can be negative. z is not touched by this operation.
        set_field_word(player, object::x, static_cast<uint16_t>(x + data_word_at(entry)));
        set_field_word(player, object::y, static_cast<uint16_t>(y + data_word_at(static_cast<uint16_t>(entry + 2))));
    }
    if (restart)
        for (uint16_t i = 0; i < object_slots::player_count; ++i) field_byte(player_object(i), object::flags) = object_flag::allocated;
    go_on(static_cast<uint16_t>(operands + 5), actor);
}

void run_story_op_idle_unplayed_characters(uint16_t operands, uint16_t actor)
{
    // Bits 1 and 2 of the random byte choose the script: 0x06 gives 3, so script 0x43. The choice
    // is made once, and the unplayed characters share it.
    uint8_t pick = static_cast<uint8_t>(idle_scripts_first + ((ram_byte(ram::random_word) >> 1) & 3));
    uint16_t script = table_word(story_scripts, pick);
    uint8_t playing = ram_byte(ram::playing);
    for (uint16_t i = 0; i < object_slots::player_count; ++i) {
        // Characters that someone plays keep their script and wait counter.
        if (playing >> i & 1) continue;
        // The counter is set together with the pointer, replacing whatever wait the character's
        // former script had left.
        field_byte(player_object(i), script_field::wait_counter) = 1;
        set_field_word(player_object(i), script_field::script_pointer, script);
    }
    go_on(operands, actor);
}

void run_story_op_character_sound(uint16_t operands, uint16_t actor)
{
    // The actor's kind is added to the sound number, so the sounds of the characters must be
    // consecutive: base 0x0100 and kind 2 ask for 0x0102.
    vec_request_sound(static_cast<uint16_t>(operand_word(operands, 0) + field_byte(actor, object::kind)));
    go_on(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_walk_until_floor_kind(uint16_t operands, uint16_t actor)
{
    field_byte(actor, script_field::floor_kind_awaited) = operand_byte(operands, 0);
    // The kind and its armed flag are separate fields, so any value, 0 included, can be awaited.
    field_byte(actor, script_field::floor_wait_armed) = 1;
    wait_from(static_cast<uint16_t>(operands + 1), actor);
}

void run_story_op_sound_if_player(uint16_t operands, uint16_t actor)
{
    // Steps by a whole pair, so the index counts players and passes over their companions.
    uint16_t player = static_cast<uint16_t>(object_slots::players + object_slots::player_pair_size * operand_byte(operands, 2));
    // An unused player has zero flags and gets no sound; the script goes on past the 3 operand
    // bytes either way.
    if (link_byte(player, object::flags) != 0) vec_request_sound(operand_word(operands, 0));
    go_on(static_cast<uint16_t>(operands + 3), actor);
}

void run_story_op_player_line(uint16_t operands, uint16_t actor)
{
    uint16_t speaker = player_slot_by_mask();
    uint8_t kind = field_byte(speaker, object::kind);
    // The operands are four words, one per character kind, so the speaker's kind must be 0 to 3;
    // kind 2 takes the word at offset 4.
    uint16_t line = operand_word(operands, static_cast<uint16_t>(2 * kind));
    uint16_t companion = companion_of(speaker);
    // The two ranges of line numbers use the speaker's companion as a speech object, each with its
    // own script. Other lines leave the companion alone.
    bool speech = line >= 0x3F08 && line <= 0x3F0B;
    bool bubble = line >= 0x3F14 && line <= 0x3F17;
    if (speech) {
        field_byte(companion, script_field::script_number) = speech_script;
        field_byte(companion, object::flags) = object_flag::allocated;
    } else if (bubble) {
        field_byte(companion, object::kind) = speech_bubble_kind;
        // The pose follows the speaker: kind 3 gives 0x97.
        field_byte(companion, object::animation) = static_cast<uint8_t>(kind + 0x94);
        field_byte(companion, script_field::script_number) = speech_bubble_script;
        field_byte(companion, object::flags) = object_flag::allocated;
    }
    if (speech || bubble) {
        set_field_word(companion, object::x, field_word(speaker, object::x));
        // The companion stands at the speaker's x, with y lower by 2 and z higher by 66.
        set_field_word(companion, object::y, static_cast<uint16_t>(field_word(speaker, object::y) - 2));
        set_field_word(companion, object::z, static_cast<uint16_t>(field_word(speaker, object::z) + 66));
    }
    // Requested for each line, with or without a companion; then all four words are passed over,
    // not just the one used.
    vec_request_sound(line);
    go_on(static_cast<uint16_t>(operands + 8), actor);
}

void run_story_op_toggle_footsteps(uint16_t operands, uint16_t actor)
{
    // A toggle, so the script must run it in pairs to get back to the state it began with.
    field_byte(actor, script_field::script_flags) ^= script_flag::footsteps;
    go_on(operands, actor);
}

void run_story_op_toggle_script_flag_3(uint16_t operands, uint16_t actor)
{
    field_byte(actor, script_field::script_flags) ^= script_flag::spare;
    go_on(operands, actor);
}

void run_story_op_wait_with_input(uint16_t operands, uint16_t actor)
{
    // Flag, frame count and bonus are all in place before the turn ends; the script resumes after
    // the two bytes.
    field_byte(actor, script_field::script_flags) |= script_flag::input_wait;
    field_byte(actor, script_field::input_frames_left) = operand_byte(operands, 0);
    field_byte(actor, script_field::input_bonus) = operand_byte(operands, 1);
    wait_from(static_cast<uint16_t>(operands + 2), actor);
}

void run_story_op_stop(uint16_t operands, uint16_t actor)
{
    const uint16_t fields[6] = {object::x_speed,           object::y_speed,           object::z_speed,
                                script_field::x_acceleration, script_field::y_acceleration, script_field::z_acceleration};
    // Speeds and accelerations are zeroed together; with an acceleration left over, a zero speed
    // could grow again. The position is kept.
    for (uint16_t field : fields) set_field_word(actor, field, 0);
    go_on(operands, actor);
}

// Order matters: a routine's place is its operation number, so inserting one in the middle would
// renumber those after it. If story_opcode_count exceeded the list, the remaining entries would be
// null.
const StoryOpcodeRoutine story_opcode_routines[story_opcode_count] = {
    run_story_op_set_kind_pose,          run_story_op_set_pose,
    run_story_op_set_position,           run_story_op_set_speeds,
    run_story_op_set_accelerations,      run_story_op_walk_to_object,
    run_story_op_spawn_linked,           run_story_op_wait_frames,
    run_story_op_set_accelerations_xy,   run_story_op_place_players_in_row,
    run_story_op_set_hit_box,            run_story_op_sound,
    run_story_op_pause,                  run_story_op_set_sprite_flags,
    run_story_op_toggle_status_bit_3,    run_story_op_walk_to_partner,
    run_story_op_wait_for_object,        run_story_op_take_players,
    run_story_op_player_faces_object,    run_story_op_swap_free_player_poses,
    run_story_op_face_object,            run_story_op_wait_landing,
    run_story_op_spawn,                  run_story_op_wait_scroll_x,
    run_story_op_poke,                   run_story_op_clear_player_words,
    run_story_op_walk_to_object_fixed_facing, run_story_op_walk_until_x,
    run_story_op_place_players,          run_story_op_idle_unplayed_characters,
    run_story_op_character_sound,        run_story_op_walk_until_floor_kind,
    run_story_op_sound_if_player,        run_story_op_player_line,
    run_story_op_toggle_footsteps,       run_story_op_toggle_script_flag_3,
    run_story_op_wait_with_input,        run_story_op_stop,
};
