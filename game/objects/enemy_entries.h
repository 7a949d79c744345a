// The type entries of the enemy walker: each takes the enemy's record and
// its state byte.
#pragma once

#include <cstdint>

// Declares the functions that handle one enemy at a time, all with one signature, so a single
// function-pointer type fits them. The first argument is a record's 16-bit address rather than a
// C++ pointer, so fields are reached by adding the offsets of game_object.h. The state byte comes
// by value: writing a new state into the record during the call leaves the argument as it was.
// Nothing is returned, so a result that must outlast the call has to be left in memory.
void enemy_02_entry(uint16_t enemy, uint8_t state);
void enemy_30_entry(uint16_t enemy, uint8_t state);
void enemy_32_entry(uint16_t enemy, uint8_t state);
// The numbers rise from here in hexadecimal, with gaps; 30 and 32 stand out of order above.
void enemy_07_entry(uint16_t enemy, uint8_t state);
void enemy_09_entry(uint16_t enemy, uint8_t state);
void enemy_0e_entry(uint16_t enemy, uint8_t state);
void enemy_0f_entry(uint16_t enemy, uint8_t state);
void enemy_10_entry(uint16_t enemy, uint8_t state);
void enemy_11_entry(uint16_t enemy, uint8_t state);
void enemy_12_entry(uint16_t enemy, uint8_t state);
void enemy_13_entry(uint16_t enemy, uint8_t state);
void enemy_14_entry(uint16_t enemy, uint8_t state);
void enemy_1a_entry(uint16_t enemy, uint8_t state);
void enemy_21_entry(uint16_t enemy, uint8_t state);
void enemy_22_entry(uint16_t enemy, uint8_t state);
void enemy_23_entry(uint16_t enemy, uint8_t state);
void enemy_24_entry(uint16_t enemy, uint8_t state);
void enemy_28_entry(uint16_t enemy, uint8_t state);
void enemy_2c_entry(uint16_t enemy, uint8_t state);
void enemy_2d_entry(uint16_t enemy, uint8_t state);
void enemy_2f_entry(uint16_t enemy, uint8_t state);
void enemy_31_entry(uint16_t enemy, uint8_t state);
void enemy_33_entry(uint16_t enemy, uint8_t state);
void enemy_35_entry(uint16_t enemy, uint8_t state);
void enemy_36_entry(uint16_t enemy, uint8_t state);
void enemy_38_entry(uint16_t enemy, uint8_t state);
void enemy_3a_entry(uint16_t enemy, uint8_t state);
void enemy_3d_entry(uint16_t enemy, uint8_t state);
void enemy_65_entry(uint16_t enemy, uint8_t state);
void enemy_66_entry(uint16_t enemy, uint8_t state);
void enemy_69_entry(uint16_t enemy, uint8_t state);
void enemy_6f_entry(uint16_t enemy, uint8_t state);
void enemy_70_entry(uint16_t enemy, uint8_t state);
void enemy_72_entry(uint16_t enemy, uint8_t state);
void enemy_75_entry(uint16_t enemy, uint8_t state);
void enemy_77_entry(uint16_t enemy, uint8_t state);
void enemy_78_entry(uint16_t enemy, uint8_t state);
void enemy_7a_entry(uint16_t enemy, uint8_t state);
void enemy_7b_entry(uint16_t enemy, uint8_t state);
void enemy_7c_entry(uint16_t enemy, uint8_t state);
void enemy_7d_entry(uint16_t enemy, uint8_t state);
