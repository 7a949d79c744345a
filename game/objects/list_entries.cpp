#include "game/objects/list_entries.h"

#include "game/enemies/shared_enemy_steps.h"
#include "game/not_built_yet.h"
#include "game/objects/type_dispatch.h"

namespace {

// States 0x7C-0x7F and 0-1.
const StateRoutine list_1_11_states[] = {obstacle_stop_with_crash, free_object_when_animation_ended,
                                         obstacle_push_away, obstacle_fly, obstacle_lift, nullptr};
const DispatchTable<StateRoutine> list_1_11_table = {"list_1_11_states", list_1_11_states, -4, 6,
                                                     dispatch_outside_does_nothing};

constexpr uint16_t list_1_11_right = 495;

}  // namespace

void list_1_11_entry(uint16_t object, uint8_t state)
{
    run_selected_state(list_1_11_table, object, state);
    free_outside_own_bounds(object, 0, list_1_11_right);
}
