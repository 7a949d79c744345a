// The dispenser prop (object list 1 type 0x06, ROM bank 0x16): it walls off
// three floor cells and gives out objects, one for each grab (up to five),
// then plays its opening sequence for every later grab; a hit from an
// attacker far from its floor level jolts it and it gives out another
// object. Also the wall stamp that the lifting obstacle uses.
#pragma once

#include <cstdint>

// The dispenser's own bytes.
namespace dispenser {

constexpr uint16_t sub_step = 0x28;          // of the grab and jolt states
constexpr uint16_t opening_step = 0x29;      // of the opening sequence
constexpr uint16_t releases_left = 0x3C;     // starts at 5
constexpr uint16_t rest_animation = 0x3D;
constexpr uint16_t release_table = 0x3E;     // word: one variant byte per remaining count
constexpr uint16_t fallback_release = 0x47;
constexpr uint16_t opening_animations = 0x50;   // four bytes, then the final animation at +0x54
constexpr uint16_t final_animation = 0x54;

}  // namespace dispenser

// The bytes stamp_wall_cells keeps in the object.
namespace wall_stamp {

constexpr uint16_t anchors = 0x31;           // raised by each stamp
constexpr uint16_t cell_address = 0x2A;      // word
constexpr uint16_t cell_byte = 0x33;
constexpr uint16_t cell_address_low = 0x34;
constexpr uint16_t row_start = 0x38;         // word

}  // namespace wall_stamp

// Writes wall cells (0xFF) into the floor map at the three columns from two
// left of the cell under the object to its own, wrapping within the row;
// keeps the cell it stood on. Returns the address of the last cell written.
uint16_t stamp_wall_cells(uint16_t object);

// States 0, 0xFD, 0xFE, 0xFF and their steps.
void list_1_06_start(uint16_t object);
void list_1_06_jolt_state(uint16_t object);
void list_1_06_open(uint16_t object);
void list_1_06_grabbed(uint16_t object);
void list_1_06_release_item(uint16_t object);
void list_1_06_jolt(uint16_t object);
void list_1_06_settle(uint16_t object);
void list_1_06_open_start(uint16_t object);
void list_1_06_open_second(uint16_t object);
void list_1_06_open_third(uint16_t object);
void list_1_06_open_fourth(uint16_t object);
void list_1_06_open_end(uint16_t object);

// The after-step: a hit that is no grab, from an attacker whose height is
// not within 0-79 above the prop's ground, jolts it.
void list_1_06_check_jolt(uint16_t object);
