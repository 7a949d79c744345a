// The enemies' actions by the action byte: the kinds' own actions
// 0x00-0x3E and the shared actions 0x72-0x7F in the action state, and the
// approach moves 0-13 (the shared actions 0x72 + n) in the approach state.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

// An action's dispatcher: the object and its step byte.
using EnemyActionHandler = void (*)(uint16_t enemy, uint8_t step);

extern const DispatchTable<EnemyActionHandler> enemy_kind_actions;     // 0x00-0x3E
extern const DispatchTable<EnemyActionHandler> enemy_shared_actions;   // 0x72-0x7F
extern const DispatchTable<EnemyActionHandler> enemy_approach_moves;   // 0-13

// Runs the dispatcher of `action` (bit 7 ignored) with the step byte; an
// action without one runs nothing.
void run_enemy_action_handler(uint16_t enemy, uint8_t action, uint8_t step);

// Runs the approach move in the action byte (bit 7 ignored) with the step
// byte; moves 4 and 14 and up run nothing.
void run_approach_move(uint16_t enemy);
