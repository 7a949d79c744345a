// The obstacles of object list 1 (ROM bank 0x16): things that stand in the
// players' way, are carried, thrown and broken, and that raise the floor
// map under them while they stand.
//   0x00  the standing obstacle, stamped into the floor map;
//   0x72  the obstacle that slides out from its hiding place;
//   0x01  the liftable obstacle (not stamped);
//   0x2D  a throwable with one bounce;
//   0x11  a lifted object (its first state is with the floor-stamping props).
// Also the floor stamping that the rising obstacles, the attached and the
// cemetery obstacles share, the floor following, the shared one-frame
// steps and the runners of the held states 0xFE and 0xFF.
#pragma once

#include <cstdint>

#include "game/objects/type_dispatch.h"

// The obstacles' own bytes.
namespace obstacle {

constexpr uint16_t sub_step = 0x28;          // of the held state 0xFF and of some runners
constexpr uint16_t step = 0x29;              // of the held state 0xFE
constexpr uint16_t anchors = 0x31;           // nonzero while set up to stamp, or stamped
constexpr uint16_t rest_pose = 0x32;         // type 0x72
constexpr uint16_t saved_cell = 0x33;        // the floor-map cell byte under it when it stamped
constexpr uint16_t saved_column = 0x34;      // the low byte of that cell's address
constexpr uint16_t saved_row = 0x38;         // word: the first cell of that row
constexpr uint16_t bounces = 0x3C;           // type 0x2D
constexpr uint16_t carried = 0x3D;           // 1 while a player carries it
constexpr uint16_t stamp_height = 0x47;      // type 0x00
constexpr uint16_t carrier_number = 0x58;    // the carrying player's kind + 1

}  // namespace obstacle

// Writes one floor-map cell through the bus; a cell outside the map is
// left alone.
void write_floor_map_cell(uint16_t address, uint8_t value);

// Whether x lies left of `edge` on the screen the edition widens: x + the
// left column's width below both widths + edge (16 bits, unsigned).
bool left_of_screen_edge(uint16_t object, uint16_t edge);

// Stamps the object's height into the three cells of its row around it:
// 0 when it stamped, 1 when the cells (or those below them) differ from
// the cell under it or the height would reach 16 (state 0xFE then).
uint8_t obstacle_stamp_floor_map(uint16_t object, uint8_t height);
// Writes the saved cell byte back into the three saved cells.
void obstacle_clear_floor_map(uint16_t object);
// The floor step after the state routine of a free-moving obstacle.
void obstacle_follow_floor(uint16_t object);
// A carried object's layer bits := those of its carrier (+0x40).
void take_carrier_layer(uint16_t object);
// Its look at the floor map: the ground and the airborne bit from the cell
// under the object, the layer bits of a lower cell ahead; true when a wall
// or a floor at or above its height stops it.
bool obstacle_floor_blocks(uint16_t object);

// The placed pose: pose := variant OR 0x80, variant := that + 1 (the pose
// that follows).
void take_variant_poses(uint16_t object);

// The state and sub-step byte of the runners, read as a signed byte, runs
// its entry of `table` (nothing outside it).
void run_table_entry(const DispatchTable<StateRoutine>& table, uint16_t object, int32_t index);
int8_t signed_byte(uint16_t object, uint16_t field);

// The held-state runners.
void obstacle_sub_steps_fe(uint16_t object);
void obstacle_sub_steps_ff(uint16_t object);
void obstacle_sub_steps(uint16_t object);

// The shared steps, one frame each.
void obstacle_stop(uint16_t object);
void obstacle_fall_sub_step(uint16_t object);
void obstacle_bounce_on_landing(uint16_t object);
void obstacle_push_away(uint16_t object);
void obstacle_fly(uint16_t object);
void obstacle_launch(uint16_t object);
void obstacle_rise(uint16_t object);
void obstacle_land_and_roll(uint16_t object);
void obstacle_break(uint16_t object);
void obstacle_stop_with_crash(uint16_t object);
void obstacle_settle(uint16_t object);
void obstacle_check_struck(uint16_t object);
void obstacle_fall_on_enemies(uint16_t object);
void obstacle_hit_enemies(uint16_t object);
void obstacle_pick_up(uint16_t object);
void obstacle_knock_up(uint16_t object);
void obstacle_start_animation(uint16_t object);
void obstacle_hop(uint16_t object);
void obstacle_throw(uint16_t object);
void obstacle_crash_land(uint16_t object);
void obstacle_vanish(uint16_t object);
void obstacle_tumble(uint16_t object);
void obstacle_count_down_to_state_7(uint16_t object);

// Type 0x00.
void obstacle_place_with_height(uint16_t object);
// Its sinking step: 2 pixels down, the floor map stamped, the state on
// once the stamp is done.
void obstacle_sink_step(uint16_t object);
void obstacle_stand_up(uint16_t object);
void obstacle_pick_up_stamped(uint16_t object);

// Type 0x72.
void list_1_72_start(uint16_t object);
void list_1_72_slide_out(uint16_t object);
void list_1_72_wait_then_slide(uint16_t object);
void list_1_72_settle(uint16_t object);
void list_1_72_rest(uint16_t object);

// Type 0x2D.
void list_1_2d_start(uint16_t object);
void list_1_2d_pick_up(uint16_t object);
void list_1_2d_throw(uint16_t object);
void list_1_2d_bounce(uint16_t object);
