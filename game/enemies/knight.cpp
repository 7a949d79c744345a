/*
 * Takes a knight from set-up through a stepped entrance into the shared fighting state 2, and puts
 * it back there after the loss of its armour. The set-up and entrance step 0 both look up tables
 * by the spawn variant, so it must stay intact until step 0 has picked the first real step. From
 * then on short routines hand over by moving the step byte on, and the jumps share one zoom
 * routine and one landing routine. The swing swaps the hit box, and the armour loss has a two-step
 * table of its own.
 */
#include "game/enemies/knight.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"

using namespace knight;
using goon_entrance::status;
using enemy_step::at_mark;
using enemy_step::end_action;
using enemy_step::next_step;
using enemy_step::pose;

namespace {

constexpr uint16_t knight_setup = 0x7CF1;
constexpr uint16_t knight_behaviour = 0x7C7F;
constexpr uint16_t standing_box = 0x7C6F;
constexpr uint16_t swing_box = 0x7C77;
constexpr uint16_t armour_spawn = 0x7CE9;
constexpr uint16_t jump_sound = 0x0301;
constexpr uint16_t land_sound = 0x2000;
constexpr uint16_t full_zoom = 0x8080;
// Lowers both bytes of the zoom word by one, so they shrink together: 0x8080 becomes 0x7F7F.
constexpr uint16_t zoom_step = 0x101;
constexpr uint16_t smallest_zoom = 0x403F;   // the zoom shrinks while it stays above this
constexpr uint8_t in_foreground = 0x20;      // facing byte while it jumps from the foreground
constexpr uint8_t on_floor_layer = 0x10;
constexpr uint8_t zoomed_in_air = object_flag::active | object_flag::zoomed | object_flag::airborne;
constexpr uint8_t in_air = object_flag::active | object_flag::airborne;
constexpr uint16_t walk_in_from = 352;       // the walk-in starts once x is below it

void add_to_speed(uint16_t knight, uint16_t speed, uint16_t change)
{
    set_field_word(knight, speed, static_cast<uint16_t>(field_word(knight, speed) + change));
}

bool z_speed_negative(uint16_t knight)
{
    return (field_word(knight, object::z_speed) & 0x8000) != 0;
}

// At the end of the timer: the jump out of the foreground with x speed
// `x_speed` and z speed `z_speed`.
void jump_from_foreground(uint16_t knight, uint16_t x_speed, uint16_t z_speed)
{
    // The timer still holds the delay that knight_init took from the entrance record. An `x_speed`
    // of 0 leaves the x speed as it was and does not clear it.
    if (!timer_ends(knight)) return;
    vec_request_sound(jump_sound);
    status(knight, zoomed_in_air);
    set_field_word(knight, object::zoom_x, full_zoom);
    field_byte(knight, object::facing) = in_foreground;
    if (x_speed) set_field_word(knight, object::x_speed, x_speed);
    set_field_word(knight, object::z_speed, z_speed);
    next_step(knight);
}

// Over the top of the jump: down onto the floor's layer.
void come_down(uint16_t knight)
{
    // This y speed stays on until land clears it.
    set_field_word(knight, object::y_speed, static_cast<uint16_t>(-0x80));
    field_byte(knight, object::facing) = on_floor_layer;
    next_step(knight);
}

// Takes 16 off the z speed per call: from 0x300 that is 48 calls down to 0, and the 49th makes it
// negative and leads to come_down. Zero itself still counts as rising.
void rise(uint16_t knight)
{
    knight_height_step(knight);
    add_to_speed(knight, object::z_speed, static_cast<uint16_t>(-16));
    if (z_speed_negative(knight)) come_down(knight);
}

// The landing test; on landing the knight starts to fight.
void land(uint16_t knight)
{
    // The fall gains 32 a frame, twice the rate at which rise loses speed.
    add_to_speed(knight, object::z_speed, static_cast<uint16_t>(-32));
    if (!vec_land_if_falling(knight).flag) return;
    vec_request_sound(land_sound);
    status(knight, object_flag::active | object_flag::hittable);
    set_field_word(knight, object::x_speed, 0);
    set_field_word(knight, object::y_speed, 0);
    set_field_word(knight, object::z_speed, 0);
    // The entrance arrives here with the step at 3, 9 or 12, so action and step go back to 0
    // before state 1 becomes 2.
    field_byte(knight, object::action) = 0;
    field_byte(knight, object::step) = 0;
    ++field_byte(knight, object::state);
}

// Byte 0 of the style is the step to go on with, so the step is set directly and not through
// next_step; byte 1 is the slowing that knight_leap_land uses.
void choose_entrance_style(uint16_t knight)
{
    const uint8_t* style =
        table_element(knight_entrance_styles, signed_element(field_byte(knight, object::variant), 2), 2);
    field_byte(knight, object::step) = record_byte(style, 2, 0);
    set_field_word(knight, slowing, record_byte(style, 2, 1));
    // Cleared last, because the lookup above still needs it.
    field_byte(knight, object::variant) = 0;
}

void walk_in_start(uint16_t knight)
{
    status(knight, object_flag::active);
    field_byte(knight, object::facing) = 0x50;
    next_step(knight);
}

// Holds until x is below 352. The timer of 32 set here is counted down in walk_in_end, and the
// knight becomes hittable only then.
void walk_in(uint16_t knight)
{
    if (field_word(knight, object::x) >= walk_in_from) return;
    set_field_word(knight, object::x_speed, static_cast<uint16_t>(-0x40));
    set_field_word(knight, object::y_speed, static_cast<uint16_t>(-0x80));
    pose(knight, 0x81);
    field_byte(knight, object::timer) = 32;
    next_step(knight);
}

void walk_in_end(uint16_t knight)
{
    if (!timer_ends(knight)) return;
    status(knight, object_flag::active | object_flag::hittable);
    field_byte(knight, object::state) = 2;
}

// Four runs of consecutive steps: forward jump 1-3, walk-in 4-6, upward jump 7-9, far leap 10-12.
// Rise and landing are listed twice because a run advances one step at a time. Moving an entry
// changes what byte 0 of the style records points at.
const StateRoutine entrance_steps[] = {
    choose_entrance_style, knight_jump_forward, rise,        knight_land, walk_in_start,
    walk_in,               walk_in_end,         knight_jump_up, rise,     knight_land,
    knight_leap_far,       knight_glide,        knight_leap_land,
};
constexpr DispatchTable<StateRoutine> entrance_program = goon_entrance::step_program("knight_entrance", entrance_steps);

const StateRoutine armour_steps[] = {knight_throw_piece, knight_resume};
constexpr DispatchTable<StateRoutine> armour_program = goon_entrance::step_program("run_knight", armour_steps);

// The standing box goes back on before the action ends, so the swing's box does not outlast the
// swing.
void end_swing(uint16_t knight)
{
    vec_set_hit_box_from_record(knight, standing_box);
    end_action(knight);
}

}  // namespace

// Variant bit 7 splits the way in: clear goes straight to state 2, set keeps the variant for the
// entrance and moves on to state 1. Both branches store the bare kind, because knight_resume
// copies it into the kind later.
void knight_init(uint16_t knight)
{
    vec_set_up_object_from_record(knight, knight_setup);
    field_byte(knight, stay_down) = 1;
    ++field_byte(knight, armour);
    set_field_word(knight, object::behaviour, knight_behaviour);
    field_byte(knight, enemy::retarget_counter) = 16;
    set_field_word(knight, object::ground, 0);
    uint8_t variant = field_byte(knight, object::variant);
    const uint8_t* entrance = table_element(knight_entrances, signed_element(variant, 4), 4);
    if (!(variant & 0x80)) {
        field_byte(knight, bare_kind) = record_byte(entrance, 4, 2);
        field_byte(knight, object::variant) = 0;
        field_byte(knight, object::state) = 2;
        return;
    }
    // Holds until the jump or the start of the walk-in sets another status.
    status(knight, object_flag::invulnerable);
    field_byte(knight, object::timer) = record_byte(entrance, 4, 0);
    field_byte(knight, object::kind) = record_byte(entrance, 4, 1);
    field_byte(knight, bare_kind) = record_byte(entrance, 4, 2);
    // The record gives x in units of 16: a byte of 22 would mean 352.
    set_field_word(knight, object::x, static_cast<uint16_t>(record_byte(entrance, 4, 3) * 16));
    ++field_byte(knight, object::state);
}

void run_knight_entrance(uint16_t knight)
{
    goon_entrance::run_goon_step(entrance_program, knight);
}

void knight_jump_forward(uint16_t knight)
{
    jump_from_foreground(knight, 0x80, 0x300);
}

void knight_jump_up(uint16_t knight)
{
    jump_from_foreground(knight, 0, 0x300);
}

void knight_land(uint16_t knight)
{
    knight_height_step(knight);
    land(knight);
}

void knight_leap_far(uint16_t knight)
{
    jump_from_foreground(knight, 0x400, 0x200);
}

// Loses x and z speed together: z starts at 0x200 and turns negative on the 33rd call, when x has
// dropped from 0x400 to 0x1F0.
void knight_glide(uint16_t knight)
{
    knight_height_step(knight);
    add_to_speed(knight, object::x_speed, static_cast<uint16_t>(-16));
    add_to_speed(knight, object::z_speed, static_cast<uint16_t>(-16));
    if (!z_speed_negative(knight)) return;
    vec_request_sound(land_sound);
    come_down(knight);
}

void knight_leap_land(uint16_t knight)
{
    knight_height_step(knight);
    add_to_speed(knight, object::x_speed, static_cast<uint16_t>(-field_word(knight, slowing)));
    land(knight);
}

void knight_height_step(uint16_t knight)
{
    // From 0x8080 the 64th call stores 0x4040, the last value above the limit. The next result,
    // 0x3F3F, is dropped: the field stays at 0x4040 and the status loses its zoomed bit.
    auto zoom = static_cast<uint16_t>(field_word(knight, object::zoom_x) - zoom_step);
    if (zoom > smallest_zoom) {
        set_field_word(knight, object::zoom_x, zoom);
        status(knight, zoomed_in_air);
    } else {
        status(knight, in_air);
    }
}

// The end test runs in the same call as the mark, so an animation that ends on its marked frame
// closes the swing at once; otherwise knight_attack_end goes on testing.
void knight_attack_mark(uint16_t knight)
{
    if (!at_mark(knight)) return;
    vec_set_hit_box_from_record(knight, swing_box);
    next_step(knight);
    if (animation_ended(knight)) end_swing(knight);
}

void knight_attack_end(uint16_t knight)
{
    if (animation_ended(knight)) end_swing(knight);
}

void run_knight(uint16_t knight)
{
    goon_entrance::run_goon_step(armour_program, knight);
}

// Walking is stopped on each call, and the loss waits until the gravity step reports a landing, so
// a knight beaten in the air comes down first. Moving the step on makes the spawn happen once.
void knight_throw_piece(uint16_t knight)
{
    enemy_step::stop_walking(knight);
    if (!vec_apply_gravity(knight).flag) return;
    vec_spawn_object(knight, armour_spawn);
    pose(knight, 0x88);
    next_step(knight);
    vec_release_link_if_holding(knight, field_word(knight, object::target));
}

// Waits out the throwing pose, then rebuilds a fighting knight in state 2. Setting the armour to 0
// undoes the increment in knight_init.
void knight_resume(uint16_t knight)
{
    if (!animation_ended(knight)) return;
    field_byte(knight, object::kind) = field_byte(knight, bare_kind);
    pose(knight, 0x80);
    status(knight, object_flag::active | object_flag::hittable);
    field_byte(knight, object::state) = 2;
    field_byte(knight, object::vitality) = 1;
    field_byte(knight, object::action) = 0;
    field_byte(knight, object::step) = 0;
    field_byte(knight, object::variant) = 0;
    field_byte(knight, armour) = 0;
}
