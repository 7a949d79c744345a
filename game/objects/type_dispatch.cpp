/*
 * Turns an object's state byte into a call through a dispatch table, and supplies steps to run
 * around that call: freeing or releasing an object by its position, and handing enemies to the
 * shared engine. Routines receive only the object's 16-bit address, so what they pass on to each
 * other goes through the record's fields in work RAM.
 */
#include "game/objects/type_dispatch.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"

namespace {

constexpr uint16_t second_state = object::second_place;   // the types with a second dispatch: its byte

}  // namespace

void run_selected_state(const DispatchTable<StateRoutine>& table, uint16_t object, uint8_t value)
{
    StateRoutine routine = dispatch_entry(table, signed_state_index(value));
    if (routine) routine(object);
}

void run_selected_state_or(const DispatchTable<StateRoutine>& table, uint16_t object, uint8_t value,
                           StateRoutine other)
{
    // The range is tested here, so a null row inside the table stays null instead of falling back
    // to `other`. With first -2 and count 45, indexes -2 to 42 are inside.
    int32_t index = signed_state_index(value);
    StateRoutine routine = index >= table.first && index < table.first + table.count ? dispatch_entry(table, index) : other;
    if (routine) routine(object);
}

void run_second_state(const DispatchTable<StateRoutine>& table, uint16_t object, int32_t offset)
{
    // The offset is added after the sign is taken: byte 0xFF reads as -1, so offset 10 selects
    // index 9.
    StateRoutine routine = dispatch_entry(table, signed_state_index(field_byte(object, second_state)) + offset);
    if (routine) routine(object);
}

void after_offscreen(uint16_t object)
{
    game_hooks.free_when_offscreen(object, 0);
}

void after_engine_end(uint16_t object)
{
    vec_finish_enemy_frame(object);
    game_hooks.release_offscreen(object, 0);
}

bool outside_own_bounds(uint16_t object, uint16_t low, uint16_t high)
{
    uint16_t left = static_cast<uint16_t>(low - wide_object_left);
    // Without widening, low 100 and high 200 give width 100: x 200 is still inside, while x 99
    // wraps to 0xFFFF and is outside.
    uint16_t width = static_cast<uint16_t>(high + wide_object_right - left);
    uint16_t x = field_word(object, object::x);
    return static_cast<uint16_t>(x - left) > width;
}

void free_outside_own_bounds(uint16_t object, uint16_t low, uint16_t high)
{
    if (outside_own_bounds(object, low, high)) field_byte(object, object::flags) = 0;
}

void engine_init_generic(uint16_t enemy)
{
    vec_init_generic_enemy(enemy);
}

void engine_approach(uint16_t enemy)
{
    vec_run_enemy_approach(enemy);
}

void engine_action(uint16_t enemy)
{
    vec_run_enemy_action(enemy);
}

void engine_floor_move(uint16_t enemy)
{
    vec_run_enemy_floor_move(enemy);
}

void engine_hurt_step(uint16_t enemy)
{
    run_enemy_hurt_step(enemy);
}

void engine_reaction(uint16_t enemy)
{
    vec_run_enemy_reaction(enemy);
}
