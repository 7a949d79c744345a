// The goons that enter on the ground: they charge in from a side, walk in
// from the back of the street, pass by, walk in and throw, come out of
// doorways, enter from a side, or wait for the camera before they run or
// walk in. Each entrance is a state-0 setup and a state-1 step program
// that ends in the approach (state 2).
#pragma once

#include <cstdint>

// Charge in (types 0x25, 0x2A, 0x34; 0x29 with a flickering hit box).
void charging_goon_init(uint16_t goon);
void charging_goon_2a_init(uint16_t goon);
void charging_goon_34_init(uint16_t goon);
void charging_goon_states(uint16_t goon);
void charging_goon_29_init(uint16_t goon);
void charging_goon_29_states(uint16_t goon);
void charging_goon_29_start(uint16_t goon);
void charging_goon_29_charge(uint16_t goon);

// From the back of the street (type 0x26).
void goon_from_back_init(uint16_t goon);
void goon_from_back_states(uint16_t goon);
void goon_from_back_place(uint16_t goon);
void goon_from_back_walk_in(uint16_t goon);

// The passer-by (type 0x27), which never approaches by itself.
void passing_goon_init(uint16_t goon);
void passing_goon_states(uint16_t goon);
void passing_goon_pose(uint16_t goon);
void passing_goon_wait_for_mark(uint16_t goon);
void passing_goon_walk_off(uint16_t goon);

// Walk in and throw (type 0x2E); its step dispatch lies in its type entry.
void goon_2e_init(uint16_t goon);
void goon_2e_entrance(uint16_t goon);
void goon_2e_stop(uint16_t goon);
void goon_2e_throw(uint16_t goon);

// The doorways: program A (types 0x16, 0x3C), B (0x39) and C (0x1B).
void entrance_goon_init(uint16_t goon);
void entrance_goon_states(uint16_t goon);
void entrance_goon_choose(uint16_t goon);
void entrance_goon_39_states(uint16_t goon);
void goon_1b_init(uint16_t goon);
void goon_1b_states(uint16_t goon);
void goon_1b_show(uint16_t goon);
void goon_1b_start_moving(uint16_t goon);
void goon_1b_set_timer(uint16_t goon);
void goon_1b_stop_after_timer(uint16_t goon);

// The side entry (types 0x3F and 0x74).
void goon_side_entry_init(uint16_t goon);
void goon_side_entry_states(uint16_t goon);
void goon_side_entry_walk(uint16_t goon);

// Run in once the camera comes (type 0x17).
void run_in_goon_init(uint16_t goon);
void run_in_goon_states(uint16_t goon);
void run_in_goon_start(uint16_t goon);

// The delayed diagonal (type 0x1D).
void delayed_goon_init(uint16_t goon);
void delayed_goon_states(uint16_t goon);
void delayed_goon_start_moving(uint16_t goon);

// Walk in from a start (type 0x15).
void walk_in_goon_init(uint16_t goon);
void walk_in_goon_states(uint16_t goon);
void walk_in_goon_wait_for_mark(uint16_t goon);
void walk_in_goon_start_moving(uint16_t goon);

// The waiting hat goon (type 0x06); its step dispatch lies in its type
// entry.
void waiting_hat_goon_init(uint16_t goon);
void waiting_hat_goon_entrance(uint16_t goon);
void waiting_hat_goon_show(uint16_t goon);
void waiting_hat_goon_wait(uint16_t goon);
void waiting_hat_goon_get_up(uint16_t goon);
