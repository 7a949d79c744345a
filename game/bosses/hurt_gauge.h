// The boss hurt gauge: a boss's remaining vitality shown as five gauge
// pieces through its own colours. Each piece used up switches the boss's
// palette program to the next one of its row of hurt_effect_rows (word n of
// the row while n pieces are left, word 0 for the whole gauge and for the
// beaten boss).
#pragma once

#include <cstdint>

// One frame of the gauge, whatever state the boss is in. `argument`: the
// vitality of one gauge piece in the high byte, the row of hurt_effect_rows
// in the low byte (rows 0 wrestler, 1 balloon, 2 football player, 3 bear,
// 4 stage 7 boss). Byte arithmetic throughout, as the board does it.
void update_hurt_gauge(uint16_t boss, uint16_t argument);
