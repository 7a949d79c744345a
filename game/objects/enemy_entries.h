// The type entries of the enemy walker that this engine builds: each takes
// the enemy's record and its state byte.
#pragma once

#include <cstdint>

void enemy_02_entry(uint16_t enemy, uint8_t state);
void enemy_30_entry(uint16_t enemy, uint8_t state);
void enemy_32_entry(uint16_t enemy, uint8_t state);
