/*
 * Brings a lumberjack onto the floor and runs its chop. The set-up goes straight to state 2 or,
 * with a variant, to the entrance, whose walk, hop and landing hand over through the step byte.
 * The chop poses, strikes at the animation mark and then takes a short or a long ending, chosen by
 * the parity of a counter that drops with each strike.
 */
#include "game/enemies/lumberjack.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "runtime/board/program_tables.h"

using namespace lumberjack;
using goon_entrance::animation_ended;
using goon_entrance::at_animation_mark;
using goon_entrance::next_state;
using goon_entrance::next_step;
using goon_entrance::pose;
using goon_entrance::set_layer_bits;
using goon_entrance::status;
using goon_entrance::timer_ends;

namespace {

constexpr uint16_t lumberjack_setup = 0x7BF2;
constexpr uint16_t lumberjack_behaviour = 0x7B36;
constexpr uint16_t standing_box = 0x7B0E;
constexpr uint16_t chop_box = 0x7B16;
constexpr uint16_t stay_down = 0x43;
constexpr uint16_t chop_sound = 0x6A00;
constexpr uint16_t hop_fall = 0x30;

}  // namespace

void lumberjack_init(uint16_t lumberjack)
{
    vec_set_up_object_from_record(lumberjack, lumberjack_setup);
    vec_aim_at_object(lumberjack, vec_target_nearest_player(lumberjack));
    field_byte(lumberjack, stay_down) = 1;
    set_field_word(lumberjack, object::behaviour, lumberjack_behaviour);
    field_byte(lumberjack, enemy::retarget_counter) = 16;
    if (field_byte(lumberjack, object::variant) == 0) {
        field_byte(lumberjack, object::state) = 2;
        return;
    }
    status(lumberjack, object_flag::active);
    set_layer_bits(lumberjack, 0x20);
    next_state(lumberjack);
}

// Entrance steps 0, 1 and 2 are entries -3, -2 and -1, just before the chop's step 0, so the index
// has to be signed. An empty entry does nothing.
void run_lumberjack(uint16_t lumberjack)
{
    // Entrance step s is entry s of the table the chop's steps continue.
    StateRoutine routine = dispatch_entry(action_22_steps, signed_state_index(field_byte(lumberjack, object::step)) - 3);
    if (routine) routine(lumberjack);
}

// The facing is settled first, because the sign of the speed is read from its bit 0x40. The 96
// frames are counted in lumberjack_hop_start.
void lumberjack_walk(uint16_t lumberjack)
{
    face_by_heading(lumberjack);
    bool left = (field_byte(lumberjack, object::facing) & 0x40) != 0;
    set_field_word(lumberjack, object::x_speed, static_cast<uint16_t>(left ? -0x100 : 0x100));
    field_byte(lumberjack, object::timer) = 96;
    next_step(lumberjack);
}

void lumberjack_hop_start(uint16_t lumberjack)
{
    if (!timer_ends(lumberjack)) return;
    set_field_word(lumberjack, object::x_speed, 0);
    set_field_word(lumberjack, object::y_speed, static_cast<uint16_t>(-0x80));
    set_field_word(lumberjack, object::z_speed, 0x400);
    field_byte(lumberjack, object::timer) = 16;
    next_step(lumberjack);
}

// With 0x30 off per call, the z speed of 0x400 turns negative on the 22nd. The timer of 16 ends
// before that, at about 0x100, so the layer changes while the hop still rises.
void lumberjack_land(uint16_t lumberjack)
{
    set_field_word(lumberjack, object::z_speed, static_cast<uint16_t>(field_word(lumberjack, object::z_speed) - hop_fall));
    if (vec_land_if_falling(lumberjack).flag) {
        field_byte(lumberjack, object::variant) = 0;
        status(lumberjack, object_flag::active | object_flag::hittable);
        enemy_step::end_action(lumberjack);
        return;
    }
    if (timer_ends(lumberjack)) set_layer_bits(lumberjack, 0x10);
}

void lumberjack_swing_pose(uint16_t lumberjack)
{
    pose(lumberjack, 0x90);
    next_step(lumberjack);
    vec_request_sound(chop_sound);
    face_by_heading(lumberjack);
}

void lumberjack_swing(uint16_t lumberjack)
{
    if (!at_animation_mark(lumberjack)) return;
    next_step(lumberjack);
    vec_request_sound(chop_sound);
    vec_set_hit_box_from_record(lumberjack, chop_box);
    // The lowered value decides: 2 becomes 1, odd, so step 4 and the pause follow; 1 becomes 0, so
    // step 2 stands. A wrap from 0 to 255 keeps the alternation. This must come after next_step,
    // which would move a 4 on to 5.
    if (--field_byte(lumberjack, swing_count) & 1) field_byte(lumberjack, object::step) = 4;
}

// Takes the chop box off on the call after the strike and tests for the end at once; step 3
// repeats the test while the pose still runs.
void lumberjack_frame(uint16_t lumberjack)
{
    vec_set_hit_box_from_record(lumberjack, standing_box);
    next_step(lumberjack);
    end_state_when_animation_ended(lumberjack);
}

// The step moves on before the call, because lumberjack_pause moves it once more when the
// animation has ended.
void lumberjack_frame_then_pause(uint16_t lumberjack)
{
    vec_set_hit_box_from_record(lumberjack, standing_box);
    next_step(lumberjack);
    lumberjack_pause(lumberjack);
}

void lumberjack_pause(uint16_t lumberjack)
{
    if (!animation_ended(lumberjack)) return;
    pose(lumberjack, 0x86);
    // The count must be at least 1: lumberjack_pause_end lowers it before testing, so 0 would give
    // 256 loops.
    field_byte(lumberjack, pause_repeat) = table_byte(lumberjack_pause_loops_by_players, ram_byte(ram::players));
    next_step(lumberjack);
}

void lumberjack_pause_end(uint16_t lumberjack)
{
    if (!animation_ended(lumberjack)) return;
    if (--field_byte(lumberjack, pause_repeat) == 0) enemy_step::end_action(lumberjack);
}
