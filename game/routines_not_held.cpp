#include "game/routines_not_held.h"

#include <cstdio>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/runtime.h"

namespace {

// Stops the run (exit 3): "Varkon stopped: the program called ROUTINE, a
// routine of its tables whose code this translation does not hold, for the
// object at OBJECT".
[[noreturn]] void stop_routine_not_held(const char* routine, uint16_t object)
{
    char text[224];
    std::snprintf(text, sizeof text,
                  "the program called %s, a routine of its tables whose code this translation does not hold, for the "
                  "object at",
                  routine);
    stop_program(text, object);
}

}  // namespace

void start_stage_7_scene_in_place(uint16_t object)
{
    stop_routine_not_held("start_stage_7_scene_in_place", object);
}

void state_routine_not_held(uint16_t object)
{
    static const char* const lists[] = {"player", "child", "enemy", "object list 1", "stage event"};
    int list = object < object_slots::child_objects    ? 0
               : object < object_slots::enemy_objects  ? 1
               : object < object_slots::object_list_1  ? 2
               : object < object_slots::stage_event_object ? 3
                                                       : 4;
    char name[96];
    std::snprintf(name, sizeof name, "the state routine of %s type 0x%02X state 0x%02X", lists[list],
                  field_byte(object, object::type), field_byte(object, object::state));
    stop_routine_not_held(name, object);
}
