// The camera's frame in play: the pushes of the players and of the stage
// event's script become the camera's movement along the stage's camera path
// (bank 0x13), and the tile layers move with it, one at the camera's speed,
// the other at a ratio for depth. Callers select bank 0x13 first.
//
// A CameraPath is a list of 4-byte segments {end x, record address}; the
// 19-byte CameraPathRecord holds a command and its operand for each
// direction (right, left, down, up), the layer mode, the second layer's
// ratio code and the streaming switches.
#pragma once

#include <cstdint>

// The camera's frame: the scroll speeds cleared, the shake when one runs
// (scroll_mode 1-4; 5 and more stop the run), then the camera routine of
// the game step.
void update_scroll_mode();

// One frame of the camera path. Returns the address after the segment's
// record.
uint16_t camera_path_step();

// The actions of the path's direction commands. The limits take the address
// of their command byte (the limit word follows it); the follows take the
// segment and the command byte (the ratio code follows it).
void camera_stop_at_right_limit(uint16_t command);
void camera_stop_at_left_limit(uint16_t command);
void camera_stop_at_lower_limit(uint16_t command);
void camera_stop_at_upper_limit(uint16_t command);
void camera_x_follows_descent(uint16_t segment, uint16_t command);
void camera_x_follows_ascent(uint16_t segment, uint16_t command);

// The segment's end test: once the camera's x after this frame's move
// reaches the segment's end, the next segment begins and its record's
// first byte selects the transition.
void camera_path_next_segment(uint16_t segment);
void camera_snap_to_segment_end(uint16_t segment);
void camera_snap_cancel_up_push(uint16_t segment);
void camera_snap_cancel_down_push(uint16_t segment);

// The speed in ratio_operand scaled by the code in the argument's high
// byte: -3 a quarter, -2 a half, -1 and 1 the same, 0 none, 2 double, 3
// four times. Other codes stop the run.
uint16_t camera_speed_ratio(uint16_t argument);

// Adds the speeds in layer_pair_speed_x/y to the two axis records that the
// layer pair record at `pair` names (24-bit adds, through the bus).
void move_layer_pair(uint16_t pair);

// layer_a_scroll_x and layer_a_scroll_y += the scroll speeds.
void move_layer_a_by_scroll_speeds();
