#include "game/objects/enemy_entries.h"

#include "game/not_built_yet.h"
#include "game/objects/type_dispatch.h"

namespace {

// The engine enemies: 0 set-up, 1 entrance, 2 approach, 3 action, 4 the
// type's hurt or reaction routine, 5 the floor move; after them the engine
// end.
const StateRoutine enemy_02_states[] = {enemy_02_init, run_enemy_02, engine_approach, engine_action,
                                        engine_hurt_step, engine_floor_move};
const DispatchTable<StateRoutine> enemy_02_table = {"enemy_02_states", enemy_02_states, 0, 6,
                                                    dispatch_outside_does_nothing};

const StateRoutine enemy_30_states[] = {robot_init, nullptr, engine_approach, engine_action, robot_main,
                                        engine_floor_move};
const DispatchTable<StateRoutine> enemy_30_table = {"enemy_30_states", enemy_30_states, 0, 6,
                                                    dispatch_outside_does_nothing};

}  // namespace

void enemy_02_entry(uint16_t enemy, uint8_t state)
{
    run_selected_state(enemy_02_table, enemy, state);
    after_engine_end(enemy);
}

void enemy_30_entry(uint16_t enemy, uint8_t state)
{
    run_selected_state(enemy_30_table, enemy, state);
    after_engine_end(enemy);
}
