// The chain that hangs from the stage 6 boss (routines of ROM bank 0x1A).
//
// A head that is not shown (type 0x7F) rides above the boss; the links
// (type byte 0xFF) hang from it one after the other, each placed from the
// one before it; the tail (type byte 0xFE, the last link) runs a swing
// program of paths that steers the head's angle and radius. The boss arms
// the chain (the tail's state 2: all links shown and hittable for a while),
// runs the special path (state 5) and breaks it (state 0xFE): the break
// climbs from the tail to the head, and then to the boss, whose state
// becomes 0xFE.
#pragma once

#include <cstdint>

// The chain objects' own bytes.
namespace chain_field {

constexpr uint16_t break_step = 0x29;       // sub-step of the break
constexpr uint16_t head = 0x2A;             // word: the head (the head itself for the head)
constexpr uint16_t next_link = 0x2C;        // word (head and links)
constexpr uint16_t path_step = 0x2C;        // word (tail): the current ChainPath step
constexpr uint16_t previous_link = 0x2E;    // word: the one it hangs from (the boss for the head)
constexpr uint16_t link_number = 0x32;      // 22 for the first link, down to 1 for the tail
constexpr uint16_t repeat_count = 0x33;     // tail: of the current path
constexpr uint16_t facing_copy = 0x34;      // head: its facing; links 0
constexpr uint16_t next_angle = 0x35;
constexpr uint16_t angle_used = 0x37;       // head: the angle of this frame's offsets
constexpr uint16_t boss = 0x38;             // word
constexpr uint16_t armed_count = 0x3A;      // tail
constexpr uint16_t first_step_wait = 0x3C; // tail
constexpr uint16_t angle = 0x3E;
constexpr uint16_t radius = 0x3F;           // head
constexpr uint16_t tail = 0x40;             // word
constexpr uint16_t boss_facing_seen = 0x44;
constexpr uint16_t boss_facing_at_set_up = 0x47;  // tail
constexpr uint16_t sound_time = 0x4F;       // tail: the armed count at which the path's sound plays
constexpr uint16_t offset_x = 0x50;         // word (head and links): the offset passed down
constexpr uint16_t choice_counter = 0x50;   // byte (tail)
constexpr uint16_t offset_y = 0x52;         // word (head and links)

// Of the boss: while 0, the tail's first path step waits its count.
constexpr uint16_t boss_swing_mark = 0x36;

}  // namespace chain_field

// The head: state 0 builds the chain, state 1 swings and follows the boss.
void chain_build(uint16_t head);
void chain_head_swing(uint16_t head);
void chain_head_follow_boss(uint16_t head);

// The links: set-up (2), stagger (3), following (4).
void chain_link_start(uint16_t link);
void chain_link_stagger(uint16_t link);
void chain_link_follow(uint16_t link);

// The tail's states 0-5; the swing program runs in states 1-5.
void chain_tail_start(uint16_t tail);
void chain_tail_path_step(uint16_t tail);
void chain_tail_choose_path(uint16_t tail);
void chain_tail_arm(uint16_t tail);
void chain_tail_disarm(uint16_t tail);
void chain_tail_special_path(uint16_t tail);

// States 0xFE and 0xFF of every chain object, by the break's sub-step:
// start, pass the break on to the previous one, count down and go. The
// speeds are stopped after each frame of it.
void chain_segment_break(uint16_t object);
void chain_break_start(uint16_t object);
void chain_break_pass_on(uint16_t object);

// After every chain object's state: a change of the boss's facing byte
// turns it to match (bit 7) and restarts its animation.
void follow_chain_parent(uint16_t object);
