/*
 * Sets up an enemy that rises at a tabled place and later chases the player in its target word
 * until it takes hold of him or gives up. A variant of zero goes straight to state 2, while
 * another value passes through the three entrance steps in state 1, which end in state 2 with the
 * variant cleared. The step byte carries the entrance and the hold alike, so a routine hands over
 * by advancing it, stepping it back or ending the action.
 */
#include "game/enemies/kind_97_grabber.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"

using namespace kind_97;
using goon_entrance::aim_at_nearest_player;
using goon_entrance::status;
using enemy_step::end_action;
using enemy_step::next_step;
using enemy_step::pose;

namespace {

constexpr uint16_t grabber_setup = 0x7AEC;
constexpr uint16_t grabber_behaviour = 0x7A88;
constexpr uint16_t hurt_sound_word = 0x5100;
constexpr uint16_t rise_sound = 0x4800;
constexpr uint16_t player_bits = object::shadow;   // the player's: bits 4-6 its number
constexpr uint8_t chase_speed = 0x30;

void rise_when_timed(uint16_t grabber)
{
    // The timer was loaded by kind_97_entrance, so the first byte of the entrance record decides
    // how long pose 0x90 lasts before the rise.
    if (!timer_ends(grabber)) return;
    pose(grabber, 0x91);
    next_step(grabber);
    vec_request_sound(rise_sound);
}

void stand_when_risen(uint16_t grabber)
{
    if (!animation_ended(grabber)) return;
    status(grabber, object_flag::active | object_flag::hittable);
    // State 1 becomes 2 with a variant of 0, just what kind_97_init gives an enemy that has no
    // entrance.
    field_byte(grabber, object::variant) = 0;
    ++field_byte(grabber, object::state);
}

const StateRoutine entrance_steps[] = {kind_97_entrance, rise_when_timed, stand_when_risen};
constexpr DispatchTable<StateRoutine> entrance_program = goon_entrance::step_program("kind_97_entrance", entrance_steps);

void grab(uint16_t grabber, uint16_t target)
{
    enemy_step::take_hold(grabber, target);
    uint8_t& facing = field_byte(grabber, object::facing);
    // Bit 0x40 is copied from the held player, so both face the same way; the other facing bits
    // stay the grabber's own.
    facing = static_cast<uint8_t>((facing & ~0x40) | (link_byte(target, object::facing) & 0x40));
    uint8_t& points = field_byte(grabber, object::points);
    points = static_cast<uint8_t>((points & ~0x70) | (link_byte(target, player_bits) & 0x70));
    // The high half of the player's byte is the table index: 0x20 gives entry 2. Bit 7 is not
    // masked off here, so it must be clear for the index to be the player's number.
    uint8_t hold_pose = table_byte(kind_97_hold_animations, signed_element(link_byte(target, player_bits) >> 4, 1));
    pose(grabber, static_cast<uint8_t>(hold_pose | 0x80));
    next_step(grabber);
}

}  // namespace

void kind_97_init(uint16_t grabber)
{
    vec_set_up_object_from_record(grabber, grabber_setup);
    aim_at_nearest_player(grabber);
    set_field_word(grabber, hurt_sound, hurt_sound_word);
    field_byte(grabber, stay_down) = 1;
    set_field_word(grabber, object::behaviour, grabber_behaviour);
    field_byte(grabber, enemy::retarget_counter) = 16;
    if (field_byte(grabber, object::variant) == 0) {
        field_byte(grabber, object::state) = 2;
        return;
    }
    status(grabber, object_flag::invulnerable);
    ++field_byte(grabber, object::state);
}

void kind_97_entrance_steps(uint16_t grabber)
{
    goon_entrance::run_goon_step(entrance_program, grabber);
}

void kind_97_entrance(uint16_t grabber)
{
    status(grabber, object_flag::active);
    // A record is two bytes, the wait and then the x in units of 16 pixels: a second byte of 10
    // places the enemy at x 160.
    const uint8_t* record = table_element(kind_97_entrances, signed_element(field_byte(grabber, object::variant), 2), 2);
    field_byte(grabber, object::timer) = record_byte(record, 2, 0);
    set_field_word(grabber, object::x, static_cast<uint16_t>(record_byte(record, 2, 1) * 16));
    pose(grabber, 0x90);
    next_step(grabber);
}

void kind_97_hold(uint16_t grabber)
{
    uint16_t target = field_word(grabber, object::target);
    // The grab is tried before the timer is counted, so a grab in the chase's last frame still
    // succeeds. A blinking player, or one whose escape presses are not yet back to zero, cannot be
    // seized.
    if ((field_byte(grabber, object::flags) & object_flag::hit) &&
        link_byte(target, player_field::blink_timer) == 0 && link_byte(target, player_field::escape_presses) == 0 &&
        enemy_step::grab_reaches(grabber, target)) {
        grab(grabber, target);
        return;
    }
    // A target state of 0x80 or more ends the chase at once, without counting the timer.
    if (link_byte(target, object::state) >= 0x80 || timer_ends(grabber)) {
        end_action(grabber);
        return;
    }
    enemy_step::walk_at(grabber, target, chase_speed);
    vec_enemy_turn_pose(grabber);
}

void kind_97_holding(uint16_t grabber)
{
    enemy_step::hold_frame(grabber);
}

void kind_97_holding_repeat(uint16_t grabber)
{
    if (animation_ended(grabber)) {
        field_byte(grabber, hold_signal) = 1;
        // Going back one step, as from 3 to 2, returns to the plain hold. The hold frame below
        // still runs in this call, so the held player misses no frame.
        --field_byte(grabber, object::step);
    }
    kind_97_holding(grabber);
}
