// The idle object (child type 0x08): sent by the rank update when the
// players make no progress. It hangs at a fixed place on the screen for a
// while, then goes after the players one after another and hurts the one
// it catches; as soon as the camera moves, or after a few tries, it leaves.
#pragma once

#include <cstdint>

// The idle object's own bytes.
namespace idle {

constexpr uint16_t tries = 0x28;            // changes of target; at 5 it leaves
constexpr uint16_t camera_x = 0x29;         // word: camera_x when it appeared
constexpr uint16_t target = 0x2B;           // word: the player record it goes for
constexpr uint16_t state = 0x2D;            // 0-7
constexpr uint16_t timer = 0x2E;            // word
constexpr uint16_t kept_y = 0x32;           // word: its y before the last catch
constexpr uint16_t kept_height = 0x34;      // word: its height before the last catch

}  // namespace idle

// The type entry (the record and its state byte, which it does not use).
void idle_object_update(uint16_t object, uint8_t state);

// Its states, by the byte +0x2D.
void idle_object_hang(uint16_t object);          // 0, 1, 2
void idle_object_next_target(uint16_t object);   // 3, 4
void idle_object_chase(uint16_t object);         // 5
void idle_object_catch(uint16_t object);         // 6
void idle_object_leave(uint16_t object);         // 7
