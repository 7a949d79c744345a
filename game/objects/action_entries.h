// The action entries of the enemies: in engine state 3 the enemy engine
// calls the entry of the enemy's action with its step byte; the entry runs
// the step routine the step selects.
#pragma once

#include <cstdint>

// Declares the entries through which the enemy engine runs an action, one for each action number
// in the names. They share one signature, so the engine can choose an entry by the action byte and
// call them all alike. The object is passed as the 16-bit number of its record, and an entry
// returns nothing: its effect shows in the object's fields. The numbers are not continuous, so an
// entry cannot be found by counting on from the first.
void action_08_entry(uint16_t enemy, uint8_t step);
void action_09_entry(uint16_t enemy, uint8_t step);
void action_0a_entry(uint16_t enemy, uint8_t step);
void action_0b_entry(uint16_t enemy, uint8_t step);
void action_0c_entry(uint16_t enemy, uint8_t step);
void action_0d_entry(uint16_t enemy, uint8_t step);
void action_0e_entry(uint16_t enemy, uint8_t step);
void action_10_entry(uint16_t enemy, uint8_t step);
void action_1a_entry(uint16_t enemy, uint8_t step);
void action_1c_entry(uint16_t enemy, uint8_t step);
void action_1d_entry(uint16_t enemy, uint8_t step);
void action_1e_entry(uint16_t enemy, uint8_t step);
// This entry does more than run its step: afterwards it clears the x speed of an enemy whose x
// lies outside 96-351.
void action_1f_entry(uint16_t enemy, uint8_t step);
void action_20_entry(uint16_t enemy, uint8_t step);
void action_21_entry(uint16_t enemy, uint8_t step);
void action_22_entry(uint16_t enemy, uint8_t step);
void action_23_entry(uint16_t enemy, uint8_t step);
void action_24_entry(uint16_t enemy, uint8_t step);
void action_25_entry(uint16_t enemy, uint8_t step);
void action_26_entry(uint16_t enemy, uint8_t step);
void action_28_entry(uint16_t enemy, uint8_t step);
void action_29_entry(uint16_t enemy, uint8_t step);
void action_2a_entry(uint16_t enemy, uint8_t step);
void action_2b_entry(uint16_t enemy, uint8_t step);
void action_2c_entry(uint16_t enemy, uint8_t step);
void action_2d_entry(uint16_t enemy, uint8_t step);
void action_2e_entry(uint16_t enemy, uint8_t step);
void action_2f_entry(uint16_t enemy, uint8_t step);
void action_30_entry(uint16_t enemy, uint8_t step);
void action_31_entry(uint16_t enemy, uint8_t step);
void action_32_entry(uint16_t enemy, uint8_t step);
// One of this action's routines is reached through game_hooks, so its behaviour depends on the
// hook.
void action_34_entry(uint16_t enemy, uint8_t step);
void action_35_entry(uint16_t enemy, uint8_t step);
void action_36_entry(uint16_t enemy, uint8_t step);
void action_37_entry(uint16_t enemy, uint8_t step);
void action_38_entry(uint16_t enemy, uint8_t step);
void action_39_entry(uint16_t enemy, uint8_t step);
void action_3a_entry(uint16_t enemy, uint8_t step);
void action_3b_entry(uint16_t enemy, uint8_t step);
void action_3c_entry(uint16_t enemy, uint8_t step);
void action_3e_entry(uint16_t enemy, uint8_t step);
