// Props that write floor patterns of their own into the floor map while
// they scroll onto the screen:
//   list-1 0x1B  the charging prop (bank 0x16): stamps its place, then
//                charges up the floor at a player;
//   list-1 0x07  the floor block (bank 0x15): stamps its place and stays;
//   list-1 0x05  the heavy prop (bank 0x16): stamps its place; players
//                carry and throw it, and lifting it gives the floor back;
//   child 0x0D   the debris (bank 0x16): flies left and bounces once.
// Also the 3 x 4 cell pattern writer they share and the first state of the
// lifted object (list-1 type 0x11).
#pragma once

#include <cstdint>

// The props' own bytes.
namespace floor_prop {

constexpr uint16_t anchor = 0x2A;            // word: the row start OR ((anchor column - 2) AND 0x3F)
constexpr uint16_t cell_byte = 0x33;         // the cell under the prop when it was placed
constexpr uint16_t base_column = 0x34;       // the last stamp's base column byte
constexpr uint16_t stamps = 0x37;            // the stamp counter
constexpr uint16_t row_start = 0x38;         // word
constexpr uint16_t carried = 0x3D;           // heavy prop
constexpr uint16_t lift_count = 0x28;        // heavy prop

}  // namespace floor_prop

// Writes the 12-byte pattern at `pointer_register` over four columns of the
// prop's row and of the rows above and below it.
void stamp_floor_pattern(uint16_t object);

void list_1_1b_start(uint16_t object);
void list_1_1b_wait_stamps(uint16_t object);
void list_1_1b_aim_at_player(uint16_t object);
void list_1_1b_charge(uint16_t object);
void list_1_1b_stamp_first(uint16_t object);
void list_1_1b_stamp_at_384(uint16_t object);
void list_1_1b_stamp_at_416(uint16_t object);
void list_1_1b_clear_floor(uint16_t object);

void list_1_07_start(uint16_t object);
void list_1_07_stamp_steps(uint16_t object);

void list_1_05_start(uint16_t object);
void list_1_05_settle(uint16_t object);
void list_1_05_lift_step(uint16_t object);
void list_1_05_drop(uint16_t object);
void list_1_05_throw(uint16_t object);
void list_1_05_fall(uint16_t object);
void list_1_05_stop(uint16_t object);
void list_1_05_stamp_first(uint16_t object);
void list_1_05_stamp_at_432(uint16_t object);
void list_1_05_stamp_at_400(uint16_t object);
void list_1_05_stamp_at_368(uint16_t object);
void list_1_05_stamp_at_336(uint16_t object);

void child_0d_start(uint16_t object);
void child_0d_bounce(uint16_t object);
void child_0d_land(uint16_t object);

void obstacle_lift(uint16_t object);
