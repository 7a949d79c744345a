#include "game/not_built_yet.h"

#include <cstdio>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

void stop_not_built(const char* routine)
{
    stop_run(3, "The program called %s, which is not built yet (frame %llu)\n", routine,
             static_cast<unsigned long long>(board.board_frame));
}

const char* const not_built_yet_routines[] = {
    // The continue phase's player status routines.
    // The players' moves and the routines they end with.
    // The enemy engine's reaction classes and hurt steps.
    // The enemies' action dispatchers.
    // Reset, frame interrupts, sequencing, stage flow and HUD neighbours.
    // The type entries of the object lists.
    // State routines that the type entries name.
    // The state and step routines and after-steps that the type and action entries name.
    "start_stage_7_scene_in_place",
    "own_state_not_named",
};
const int not_built_yet_count = sizeof not_built_yet_routines / sizeof not_built_yet_routines[0];


// The continue phase's player status routines.

// The players' moves and the routines they end with.
// The enemy engine's reaction classes and hurt steps.

// The enemies' action dispatchers.

// Reset, frame interrupts, sequencing, stage flow and HUD neighbours.

// The type entries of the object lists.

// State routines that the type entries name.

// The state and step routines and after-steps that the type and action entries name.
void start_stage_7_scene_in_place(uint16_t) { stop_not_built("start_stage_7_scene_in_place"); }

void own_state_not_named(uint16_t object)
{
    static const char* const lists[] = {"player", "child", "enemy", "object list 1", "stage event"};
    int list = object < object_slots::child_objects    ? 0
               : object < object_slots::enemy_objects  ? 1
               : object < object_slots::object_list_1  ? 2
               : object < object_slots::stage_event_object ? 3
                                                       : 4;
    char name[96];
    std::snprintf(name, sizeof name, "the unnamed routine of %s type 0x%02X state 0x%02X", lists[list],
                  field_byte(object, object::type), field_byte(object, object::state));
    stop_not_built(name);
}
