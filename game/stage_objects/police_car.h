// The police car (enemy type 0x69 and object list 1 type 0x6C, the same
// routines) and its doors (object list 1 type 0x1A), ROM bank 0x16. The car
// drives in, stops and raises police_car_stopped; each door then opens
// after its delay and releases the entries of its door spawn list that suit
// the number of players; the car waits and drives off. A strike while it
// stands or leaves sends it off at once.
#pragma once

#include <cstdint>

// Car states 0-5 and the struck sub-steps (states 0xFE, 0xFF).
void police_car_start(uint16_t car);
void police_car_stop(uint16_t car);
void police_car_wait_parked(uint16_t car);
void police_car_wait_timer(uint16_t car);
void police_car_drive_off(uint16_t car);
void police_car_leave(uint16_t car);
void police_car_sub_steps(uint16_t car);
void police_car_struck_pose(uint16_t car);
void police_car_drive_away(uint16_t car);

// A strike this frame (hit kinds 1-21, in a state below 0x80) makes the car
// struck: state 0xFF, no longer hittable; a player who strikes a crediting
// car (kind bit 7) takes it as the object it holds.
void police_car_check_struck(uint16_t car);

// Door states 0-3 (state 4: an idle door).
void police_car_door_start(uint16_t door);
void police_car_door_wait_car(uint16_t door);
void police_car_door_open(uint16_t door);
void police_car_door_close(uint16_t door);
