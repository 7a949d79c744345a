#include "game/objects/enemy_entries.h"

#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/not_built_yet.h"
#include "game/objects/game_object.h"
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

const StateRoutine enemy_32_states[] = {kind_a1_init_2, run_kind_a1_entrance, engine_approach,
                                        engine_action, engine_hurt_step, engine_floor_move,
                                        kind_a1_leave, kind_a1_set_fall_pose, free_object_when_animation_ended};
const DispatchTable<StateRoutine> enemy_32_table = {"enemy_32_states", enemy_32_states, 0, 9,
                                                    dispatch_outside_does_nothing};

// Set by the stage 7 boss when it is beaten: its helpers leave.
constexpr uint16_t stage_7_boss_beaten = 0x187E;
constexpr uint8_t enemy_32_leave_state = 6;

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

void enemy_32_entry(uint16_t enemy, uint8_t state)
{
    run_selected_state(enemy_32_table, enemy, state);
    after_engine_end(enemy);
    if (board_read(stage_7_boss_beaten) == 0 || field_byte(enemy, object::flags) <= 1 ||
        field_byte(enemy, object::state) == enemy_32_leave_state)
        return;
    field_byte(enemy, object::state) = enemy_32_leave_state;
    field_byte(enemy, object::action) = 0;
    field_byte(enemy, object::step) = 0;
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
    set_field_word(enemy, object::z_speed, 0);
    field_byte(enemy, object::flags) = 0x80;
}
