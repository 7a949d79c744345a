/*
 * Runs a boss balloon and the projectiles it throws as state machines kept in object records in
 * work RAM. Each frame zibbo_balloon_update handles a blow first, then runs the routine for the
 * state byte, then limits the position and updates the gauge. States and the steps of their
 * programs share one table: a program state adds its step counter to the program's first row and
 * runs that row. The counter is the action byte for most programs and lift_step for the wobble and
 * the lift, and start_state clears both. Projectiles have a smaller table and an update of their
 * own, but use the same animation and hit box tables.
 */
#include "game/bosses/balloon_boss.h"

#include <initializer_list>

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/hurt_gauge.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace balloon;

namespace {

// Animation entries.
enum : uint8_t {
    pose_still = 0,
    pose_chase = 1,
    pose_close_attack = 2,
    pose_throw = 4,          // 4, 5, 6 by the throw way
    pose_struck = 7,
    pose_projectile = 8,
    pose_projectile_drift = 9,
    pose_projectile_fall = 10,
    pose_projectile_pop = 11,
    pose_projectile_floor_pop = 12,
};

// Hit box entries.
enum : uint8_t {
    box_plain = 0,
    box_strike = 1,
    box_projectile = 2,
    box_projectile_fall = 3,
    box_placeholder = 4,
    box_swoop = 5,
};

// Entries of the routine table where each program starts.
enum : int32_t {
    // These are row numbers in entry_rows and must move with it. The throws start at 21, so their
    // counter value 2 runs row 23.
    program_beaten = 6,
    program_fly_off = 10,
    program_entrance = 12,
    program_close_attack = 18,
    program_throws = 21,
    program_swoop = 26,
    program_throw_way = 28,
    program_wobble = 31,
    program_lift = 35,
};

constexpr uint8_t gauge_row = 1;
constexpr uint8_t start_vitality = 160;
constexpr uint8_t big_reaction_kind = 19;
constexpr uint8_t close_attack_loss = 12;
constexpr uint8_t fighting_zoom = 0x40;
constexpr uint8_t series_length = 12;      // the count that throws nothing
constexpr uint8_t placeholder_type = 0x04;
constexpr uint8_t projectile_list_1_type = 0x31;
constexpr uint8_t projectile_child_type = 0x10;

// The action byte serves as the step counter of the running program. A reference is returned so
// that callers can write through it.
uint8_t& program_step(uint16_t balloon)
{
    return field_byte(balloon, object::action);
}

// The timer is kept in the byte named step, which is not the program's step counter.
uint8_t& program_timer(uint16_t balloon)
{
    return field_byte(balloon, object::step);
}

void next_step(uint16_t balloon)
{
    program_step(balloon) += 1;
}

// The timer is left alone, so a caller whose first step counts down must set it as well.
void start_state(uint16_t balloon, uint8_t state)
{
    field_byte(balloon, object::state) = state;
    program_step(balloon) = 0;
    field_byte(balloon, lift_step) = 0;
}

void set_zoom(uint16_t balloon, uint8_t zoom)
{
    field_byte(balloon, object::zoom_x) = zoom;
    field_byte(balloon, object::zoom_y) = zoom;
}

// The second argument is the offset of a speed field, not a speed.
void stop(uint16_t balloon, uint16_t speed)
{
    set_field_word(balloon, speed, 0);
}

int16_t signed_word(uint16_t object, uint16_t offset)
{
    return static_cast<int16_t>(field_word(object, offset));
}

uint16_t camera_y()
{
    return ram_word(ram::camera_y);
}

void palette_program(uint16_t program)
{
    ram_byte(ram::palette_request_kind) = 2;
    vec_request_palette_effect(0, program);
}

// The placeholder is reached through its link word.
void set_placeholder_hit_box(uint16_t record, uint8_t entry)
{
    // A row has 8 bytes: damage, hit kind, then six that go to consecutive bytes from box_width
    // on, so byte 2 lands at box_width and byte 7 at box_width + 5.
    const uint8_t* box = table_element(zibbo_balloon_hit_boxes, entry, 8);
    set_link_byte(record, object::damage, record_byte(box, 8, 0));
    set_link_byte(record, object::hit_kind, record_byte(box, 8, 1));
    for (uint16_t i = 2; i < 8; ++i)
        set_link_byte(record, static_cast<uint16_t>(object::box_width + i - 2), record_byte(box, 8, i));
}

// Zeroing the flags gives the record's slot back. The link word is zeroed too, as
// zibbo_balloon_update reads a nonzero word as a placeholder still held and would clear the flags
// of whatever used that slot by then.
void free_placeholder(uint16_t balloon)
{
    set_link_byte(field_word(balloon, placeholder), object::flags, 0);
    set_field_word(balloon, placeholder, 0);
}

// The retarget comes last, so if it calls zibbo_balloon_wait_for_target, the waiting state set
// there stands.
void chase_again(uint16_t balloon)
{
    zibbo_balloon_resume_chase(balloon);
    zibbo_balloon_retarget(balloon);
}

using Entry = void (*)(uint16_t object);

// The table is constant, so it holds this wrapper. The hook is looked up at each call, and a
// replacement set later still takes effect.
void check_beaten_through_hook(uint16_t balloon)
{
    game_hooks.zibbo_balloon_check_beaten(balloon);
}

// The order is fixed by the state bytes and the program_ constants. The first row is number -3, so
// states 0xFD, 0xFE and 0xFF reach the first three rows.
const Entry entry_rows[] = {
    run_zibbo_balloon_beaten,            // -3
    run_zibbo_balloon_fly_off,           // -2
    run_zibbo_balloon_wobble,            // -1
    run_zibbo_balloon_entrance,          // 0
    zibbo_balloon_chase,                 // 1
    run_zibbo_balloon_close_attack,      // 2
    run_zibbo_balloon_throws,            // 3
    run_zibbo_balloon_swoop,             // 4
    zibbo_balloon_wait_target,           // 5
    zibbo_balloon_shrink_away,           // 6
    zibbo_balloon_signal_event,          // 7
    zibbo_balloon_wait_players_ready,    // 8
    zibbo_balloon_land_beaten,           // 9
    check_beaten_through_hook,           // 10
    zibbo_balloon_swoop,                 // 11
    zibbo_balloon_set_up,                // 12
    zibbo_balloon_start_back_away,       // 13
    zibbo_balloon_back_away,             // 14
    zibbo_balloon_come_back,             // 15
    zibbo_balloon_drop_in,               // 16
    run_zibbo_balloon_lift_unhittable,   // 17
    zibbo_balloon_close_attack_start,    // 18
    zibbo_balloon_close_attack_strike,   // 19
    zibbo_balloon_close_attack_end,      // 20
    zibbo_balloon_come_forward,          // 21
    zibbo_balloon_throw_step,            // 22
    zibbo_balloon_throws_done,           // 23
    zibbo_balloon_pause,                 // 24
    zibbo_balloon_shrink_back,           // 25
    zibbo_balloon_swoop_land,            // 26
    run_zibbo_balloon_lift,              // 27
    zibbo_balloon_throw_right,           // 28
    zibbo_balloon_set_throw_speed,       // 29
    zibbo_balloon_throw_left,            // 30
    zibbo_balloon_wobble_widen,          // 31
    zibbo_balloon_wobble_narrow,         // 32
    zibbo_balloon_wobble_stretch,        // 33
    zibbo_balloon_wobble_unstretch,      // 34
    zibbo_balloon_lift_start,            // 35
    zibbo_balloon_lift_end,              // 36
};

// Counted from the array: 40 rows, numbered -3 to 36.
constexpr int32_t entry_count = sizeof(entry_rows) / sizeof(entry_rows[0]);
const DispatchTable<Entry> balloon_entries = {"zibbo_balloon_routines", entry_rows, -3, entry_count,
                                              dispatch_outside_does_nothing};

// A program's counter can lead back into a program; the depth is bounded
// by the table's entries.
uint32_t program_depth = 0;

// Calls nest when a row is itself a program. The second step of the swoop goes from row 4 to row
// 27 and from there to 35 or 36, three deep.
void run_entry(uint16_t object, int32_t entry)
{
    RecursionGuard guard(&program_depth, "zibbo_balloon_update", entry_count);
    Entry routine = dispatch_entry(balloon_entries, entry);
    // A number outside the table yields no routine, and the frame then passes without a step.
    if (routine) routine(object);
}

// Nothing here checks where a program ends: a throws counter of 5 would reach row 26, which
// belongs to the swoop. The last step of a program therefore has to change the state or hold its
// counter.
void run_program(uint16_t balloon, int32_t first, uint8_t counter)
{
    run_entry(balloon, first + signed_state_index(counter));
}

}  // namespace

// ---- The frame --------------------------------------------------------------

void zibbo_balloon_update(uint16_t balloon, uint8_t)
{
    // Set anew every frame, whatever a routine wrote to the flags byte in the frame before.
    field_byte(balloon, object::flags) |= object_flag::zoomed;
    if (fighter_struck(balloon)) {
        // A blow can cut the close attack short, and then the step that normally frees the
        // placeholder never runs. It has to be freed before the blow changes the state.
        if (field_word(balloon, placeholder) != 0) free_placeholder(balloon);
        zibbo_balloon_take_hit(balloon);
    }
    // Read after the blow was handled, so the state chosen by the blow already runs in this frame.
    run_entry(balloon, signed_state_index(field_byte(balloon, object::state)));
    zibbo_balloon_limit_x(balloon);
    zibbo_balloon_limit_y(balloon);
    // The health per gauge piece goes in the high byte and the gauge row in the low byte: a piece
    // of 5 health gives 0x0501.
    update_hurt_gauge(balloon, static_cast<uint16_t>(by_player_count(zibbo_balloon_gauge_piece_health_by_players) << 8 |
                                                     gauge_row));
}

void zibbo_balloon_set_animation(uint16_t object, uint8_t entry)
{
    set_fighter_animation(object, zibbo_balloon_animations, entry);
}

void zibbo_balloon_set_hit_box(uint16_t object, uint8_t entry)
{
    set_fighter_hit_box(object, zibbo_balloon_hit_boxes, entry);
}

void zibbo_balloon_limit_x(uint16_t balloon)
{
    fighter_limit_next_position(balloon, object::x, object::x_speed, ram_position(ram::camera_x), 1904, 2271);
}

void zibbo_balloon_limit_y(uint16_t balloon)
{
    uint8_t state = field_byte(balloon, object::state);
    // The entrance places the balloon at camera y + 256 and the throws wait for it to get that
    // far, which is beyond the bound of 255 below. Those two states are therefore not limited.
    if (state == 0 || state == 3) return;
    fighter_limit_next_position(balloon, object::y, object::y_speed, -ram_position(ram::camera_y), 97, 255);
}

// ---- Blows ------------------------------------------------------------------

void zibbo_balloon_take_hit(uint16_t balloon)
{
    uint16_t attacker = field_word(balloon, object::attacker);
    // The attacker's record is changed too: its behaviour becomes 1 and the balloon is entered as
    // its held object.
    set_link_byte(attacker, object::behaviour, 1);
    set_link_word(attacker, player_field::held_object, balloon);
    vec_request_sound(0x6501);
    field_byte(balloon, object::flags) &= static_cast<uint8_t>(~(object_flag::hittable | object_flag::invulnerable));
    zibbo_balloon_set_animation(balloon, pose_struck);
    zibbo_balloon_set_hit_box(balloon, box_plain);
    // The same comparison is made again in zibbo_balloon_check_beaten_between once the balloon is
    // high enough, and there it decides the end.
    if (field_byte(balloon, object::vitality) <= by_player_count(zibbo_balloon_beaten_health_by_players)) {
        zibbo_balloon_fly_off(balloon);
        return;
    }
    palette_program(0x0D);
    uint8_t& hits = field_byte(balloon, hit_counter);
    // A hit of kind 19 skips the count and goes straight to the big reaction.
    if (field_byte(balloon, object::hit_received) != big_reaction_kind) {
        hits = static_cast<uint8_t>(hits + 1);
        // With a limit of 3, the first and second hits wobble, while the third falls through and
        // the count starts again at 0.
        if (hits < by_player_count(zibbo_balloon_hit_limits_by_players)) {
            stop(balloon, object::x_speed);
            stop(balloon, object::y_speed);
            start_state(balloon, 0xFF);
            return;
        }
    }
    hits = 0;
    // Two neighbouring ranks share an entry. With an entry of 0x80, draws of 0x81 to 0xFF fly off
    // and 0x00 to 0x80 go on to the throws.
    if (random_byte() > table_byte(zibbo_balloon_fly_off_chances_by_rank, ram_byte(ram::rank) / 2)) {
        zibbo_balloon_fly_off(balloon);
        return;
    }
    zibbo_balloon_set_animation(balloon, pose_still);
    // 0xFA00 is -0x0600 as a signed word, so the balloon heads towards x 224 from either side.
    set_field_word(balloon, object::x_speed, signed_word(balloon, object::x) > 224 ? 0xFA00 : 0x0600);
    set_field_word(balloon, object::y_speed, 0x0600);
    set_field_word(balloon, object::z_speed, 0x0600);
    start_state(balloon, 3);
}

// Starts the rise that follows a heavy blow. It serves both a beaten balloon and one that will
// come down again, and the top of the rise tells them apart.
void zibbo_balloon_fly_off(uint16_t balloon)
{
    set_field_word(balloon, object::z_speed, 0x0300);
    int16_t attacker_x = static_cast<int16_t>(link_word(field_word(balloon, object::attacker), object::x));
    // Moves away from the attacker: one to the right, or at the same x, sends the balloon left.
    set_field_word(balloon, object::x_speed, attacker_x >= signed_word(balloon, object::x) ? 0xFA00 : 0x0600);
    start_state(balloon, 0xFE);
}

// ---- Chasing ----------------------------------------------------------------

void zibbo_balloon_resume_chase(uint16_t balloon)
{
    const BossFighterTables tables = {&zibbo_balloon_animations, &zibbo_balloon_hit_boxes, &zibbo_balloon_speeds_by_rank};
    fighter_resume_walk(balloon, tables);
    // The last lift step leaves this counter at 1. Without the reset the next lift would skip its
    // start step.
    field_byte(balloon, lift_step) = 0;
}

void zibbo_balloon_retarget(uint16_t balloon)
{
    // The shared retarget code works on boss::hold_counter, so this boss's own name for the
    // counter must mean the same byte.
    static_assert(boss::hold_counter == retarget_counter);
    fighter_retarget(balloon, zibbo_balloon_wait_for_target);
}

// Called when there is no target to go for. The state and step are kept before start_state
// overwrites them, and zibbo_balloon_wait_target reads them back.
void zibbo_balloon_wait_for_target(uint16_t balloon)
{
    field_byte(balloon, kept_state) = field_byte(balloon, object::state);
    field_byte(balloon, kept_step) = program_step(balloon);
    stop(balloon, object::x_speed);
    stop(balloon, object::y_speed);
    start_state(balloon, 5);
    // An animation that is already entry 0 is not set again.
    if (field_byte(balloon, object::animation) != 0) zibbo_balloon_set_animation(balloon, pose_still);
}

void zibbo_balloon_steer(uint16_t balloon)
{
    uint16_t target = field_word(balloon, boss::target);
    bool target_left = static_cast<int16_t>(link_word(target, object::x)) < signed_word(balloon, object::x);
    // The aim is a point beside the target on the balloon's own side: 0x40 when the target is to
    // the left, 0xC0 (-64 as a signed byte) otherwise.
    uint16_t beside = vec_direction_to_object_offset(balloon, target, target_left ? 0x40 : 0xC0);
    field_byte(balloon, boss::direction) = static_cast<uint8_t>(beside >> 8);
    // The heading points straight at the target, while the chase moves by the direction set above.
    field_byte(balloon, boss::heading) = static_cast<uint8_t>(vec_direction_to_object(balloon, target) >> 8);
}

// Returns true when it has changed the state, and the chase must then leave the balloon alone for
// this frame. False means carry on chasing.
bool zibbo_balloon_quick_attack(uint16_t balloon)
{
    uint16_t target = field_word(balloon, boss::target);
    // An empty slot or a state with bit 7 set is no target to attack.
    if (link_byte(target, object::flags) == 0 || (link_byte(target, object::state) & 0x80)) {
        zibbo_balloon_wait_for_target(balloon);
        return true;
    }
    int32_t dy = signed_word(balloon, object::y) - static_cast<int16_t>(link_word(target, object::y));
    int32_t dx = signed_word(balloon, object::x) - static_cast<int16_t>(link_word(target, object::x));
    if (dx < 0) dx = -dx;
    // The target must be 16 to 64 away in x, and the balloon's y from 0 to 16 greater than the
    // target's. With dx 40, a dy of 5 attacks and a dy of -1 does not.
    if (dy < 0 || dy > 16 || dx < 16 || dx > 64) return false;
    stop(balloon, object::x_speed);
    stop(balloon, object::y_speed);
    RoutineResult made = vec_allocate_object(0);
    // With no free slot the attack is dropped. The speeds are already zero by then, but the chase
    // sets them again in the same frame.
    if (!made.flag) return false;
    uint16_t record = made.second;
    set_link_byte(record, object::type, placeholder_type);
    // The placeholder takes the balloon's place, so the second hit box used in the strike lies
    // where the balloon is.
    for (uint16_t position : {object::x, object::y, object::z})
        set_link_word(record, position, field_word(balloon, position));
    set_field_word(balloon, placeholder, record);
    program_timer(balloon) = 0;
    start_state(balloon, 2);
    zibbo_balloon_set_animation(balloon, pose_still);
    uint8_t vitality = field_byte(balloon, object::vitality);
    uint8_t& mark = field_byte(balloon, close_attack_vitality);
    // The attack starts at once on a lucky draw or after a loss of 12 since the mark: with the
    // mark at 160, a vitality of 148 is enough and becomes the new mark. Otherwise the mark stays
    // and the start step waits 32 frames.
    if (random_byte() < by_player_count(zibbo_balloon_quick_attack_chances_by_players) ||
        static_cast<uint8_t>(mark - vitality) >= close_attack_loss)
        mark = vitality;
    else
        program_timer(balloon) = 32;
    return true;
}

void zibbo_balloon_chase(uint16_t balloon)
{
    if (zibbo_balloon_quick_attack(balloon)) return;
    zibbo_balloon_retarget(balloon);
    // Set only on a change, so the chase animation is not started over every frame.
    if (field_byte(balloon, object::animation) != 1) zibbo_balloon_set_animation(balloon, pose_chase);
    zibbo_balloon_steer(balloon);
    uint8_t speed = table_byte(zibbo_balloon_speeds_by_rank, ram_byte(ram::rank) / 2);
    // The angle goes in the high byte and the speed in the low byte.
    vec_set_velocity_from_angle(balloon, static_cast<uint16_t>(field_byte(balloon, boss::direction) << 8 | speed));
}

void zibbo_balloon_wait_target(uint16_t balloon)
{
    uint16_t target = field_word(balloon, boss::target);
    // Goes on waiting while the target exists with bit 7 of its state set. An emptied slot ends
    // the wait as well, and a new target is then looked for.
    if (link_byte(target, object::flags) != 0 && (link_byte(target, object::state) & 0x80)) return;
    // A kept swoop is put back by hand, since start_state would clear its step. lift_step was
    // cleared on entering the wait, so a kept step of 1 begins the lift from its start.
    if (field_byte(balloon, kept_state) == 4) {
        field_byte(balloon, object::state) = 4;
        program_step(balloon) = field_byte(balloon, kept_step);
        return;
    }
    chase_again(balloon);
}

// ---- The programs -----------------------------------------------------------

void run_zibbo_balloon_beaten(uint16_t balloon)
{
    run_program(balloon, program_beaten, program_step(balloon));
    // Written after the step has run, so it replaces any x speed the step set. It is never 0, and
    // the balloon swings about x 208.
    set_field_word(balloon, object::x_speed, signed_word(balloon, object::x) > 208 ? 0xFC00 : 0x0400);
}

void run_zibbo_balloon_fly_off(uint16_t balloon)
{
    run_program(balloon, program_fly_off, program_step(balloon));
}

void run_zibbo_balloon_wobble(uint16_t balloon)
{
    uint8_t& step = field_byte(balloon, lift_step);
    // At 4 all four wobble rows are done. Running on would reach row 35, the start of the lift.
    if (step == 4) {
        step = 0;
        zibbo_balloon_resume_chase(balloon);
        return;
    }
    run_program(balloon, program_wobble, step);
}

void run_zibbo_balloon_entrance(uint16_t balloon)
{
    run_program(balloon, program_entrance, program_step(balloon));
}

void run_zibbo_balloon_close_attack(uint16_t balloon)
{
    run_program(balloon, program_close_attack, program_step(balloon));
}

void run_zibbo_balloon_throws(uint16_t balloon)
{
    run_program(balloon, program_throws, program_step(balloon));
}

void run_zibbo_balloon_swoop(uint16_t balloon)
{
    run_program(balloon, program_swoop, program_step(balloon));
}

void run_zibbo_balloon_lift(uint16_t balloon)
{
    run_program(balloon, program_lift, field_byte(balloon, lift_step));
}

void run_zibbo_balloon_lift_unhittable(uint16_t balloon)
{
    // Cleared before the lift step, so that the hittable flag set by the last lift step remains.
    field_byte(balloon, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
    run_zibbo_balloon_lift(balloon);
}

// ---- The entrance -----------------------------------------------------------

void zibbo_balloon_set_up(uint16_t balloon)
{
    // While the camera segment's kind is not 0 this returns without advancing, so the set-up is
    // tried again each frame with camera_wait at 1.
    field_byte(balloon, camera_wait) = 1;
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    field_byte(balloon, object::flags) = 0x98;
    field_byte(balloon, object::shadow) = 1;
    zibbo_balloon_set_animation(balloon, pose_still);
    zibbo_balloon_set_hit_box(balloon, box_plain);
    set_field_word(balloon, object::x, 192);
    set_field_word(balloon, object::y, static_cast<uint16_t>(camera_y() + 256));
    // 0xFFC0 is -64, so the balloon starts below height 0 and rises.
    set_field_word(balloon, object::z, 0xFFC0);
    set_field_word(balloon, object::z_speed, 0x0100);
    set_zoom(balloon, 0x60);
    field_byte(balloon, object::facing) = 0x20;
    program_timer(balloon) = 128;
    field_byte(balloon, object::vitality) = start_vitality;
    // The mark starts at full vitality, so the first close attack measures its loss from 160.
    field_byte(balloon, close_attack_vitality) = start_vitality;
    field_byte(balloon, camera_wait) = 0;
    for (uint16_t program : {0x18, 0x19, 0x1A}) palette_program(program);
    ram_byte(ram::music_change_request) += 1;
    next_step(balloon);
}

void zibbo_balloon_start_back_away(uint16_t balloon)
{
    if (!count_down(program_timer(balloon))) return;
    vec_request_sound_in_play(0x7900);
    // 0xFF80 is -0x80, and the next step but one returns with +0x80 for a shorter time.
    set_field_word(balloon, object::y_speed, 0xFF80);
    program_timer(balloon) = 192;
    field_byte(balloon, object::facing) = 0;
    stop(balloon, object::z_speed);
    next_step(balloon);
}

// Every fourth frame the zoom changes by `by`.
void zoom_on_fourth_frames(uint16_t balloon, int8_t by)
{
    // Backing away lasts 192 frames, about 48 changes, and takes the zoom from 96 to about 48.
    // Coming back lasts 80 frames and adds about 20.
    if (ram_byte(ram::frame_counter_low) & 0x03) return;
    uint8_t zoom = static_cast<uint8_t>(field_byte(balloon, object::zoom_x) + by);
    set_zoom(balloon, zoom);
}

void zibbo_balloon_back_away(uint16_t balloon)
{
    if (count_down(program_timer(balloon))) {
        set_field_word(balloon, object::y_speed, 0x0080);
        program_timer(balloon) = 80;
        next_step(balloon);
        return;
    }
    zoom_on_fourth_frames(balloon, -1);
}

void zibbo_balloon_come_back(uint16_t balloon)
{
    if (count_down(program_timer(balloon))) {
        // The zoom is set outright, because the changes before it depend on the frame counter and
        // end only near 64.
        set_zoom(balloon, fighting_zoom);
        stop(balloon, object::y_speed);
        next_step(balloon);
        return;
    }
    zoom_on_fourth_frames(balloon, 1);
}

// A landing with the screen shaking: hit box `box`, airborne and hittable.
void land_with_shake(uint16_t balloon)
{
    // Used by the entrance and by the swoop. In both programs the row after the landing is a lift,
    // which the step at the end leads to.
    vec_request_sound(0x6500);
    ram_byte(ram::scroll_mode) = 1;
    field_byte(balloon, object::flags) |= object_flag::hittable | object_flag::airborne;
    zibbo_balloon_set_hit_box(balloon, box_strike);
    next_step(balloon);
}

void zibbo_balloon_drop_in(uint16_t balloon)
{
    if (vec_apply_gravity(balloon).flag) land_with_shake(balloon);
}

// First half of the lift: the balloon cannot be hit and has its plain box while it rises, until
// zibbo_balloon_lift_end sees it at height 32.
void zibbo_balloon_lift_start(uint16_t balloon)
{
    field_byte(balloon, object::flags) &= static_cast<uint8_t>(~(object_flag::hittable | object_flag::invulnerable));
    zibbo_balloon_set_hit_box(balloon, box_plain);
    set_field_word(balloon, object::z_speed, 0x0080);
    field_byte(balloon, lift_step) += 1;
}

void zibbo_balloon_lift_end(uint16_t balloon)
{
    // The height may pass 32 within a frame, so it is set to exactly 32 once the rise stops.
    if (signed_word(balloon, object::z) < 32) return;
    stop(balloon, object::z_speed);
    set_field_word(balloon, object::z, 32);
    field_byte(balloon, object::flags) |= object_flag::hittable;
    zibbo_balloon_retarget(balloon);
    zibbo_balloon_resume_chase(balloon);
}

// ---- The close attack -------------------------------------------------------

void zibbo_balloon_close_attack_start(uint16_t balloon)
{
    uint8_t& timer = program_timer(balloon);
    // 0 strikes at once, while the 32 left by zibbo_balloon_quick_attack delays the animation.
    if (timer != 0) {
        timer = static_cast<uint8_t>(timer - 1);
        return;
    }
    zibbo_balloon_set_animation(balloon, pose_close_attack);
    field_byte(balloon, object::flags) |= object_flag::invulnerable;
    next_step(balloon);
}

void zibbo_balloon_close_attack_strike(uint16_t balloon)
{
    uint16_t record = field_word(balloon, placeholder);
    // The placeholder's hittable flag is cleared first and set again only when the animation asks
    // for it, so it is never left on from an earlier frame.
    set_link_byte(record, object::flags, static_cast<uint8_t>(link_byte(record, object::flags) & ~object_flag::hittable));
    // Bit 1 of the animation flags marks the striking frames. The animation data, not a timer,
    // decides when both hit boxes are on.
    if (field_byte(balloon, object::animation_flags) & 0x02) {
        set_link_byte(record, object::flags, static_cast<uint8_t>(link_byte(record, object::flags) | object_flag::hittable));
        set_placeholder_hit_box(record, box_placeholder);
        zibbo_balloon_set_hit_box(balloon, box_strike);
    } else {
        zibbo_balloon_set_hit_box(balloon, box_plain);
    }
    if (!fighter_animation_ended(balloon)) return;
    zibbo_balloon_set_hit_box(balloon, box_plain);
    // The balloon stays in place for 32 more frames before the placeholder is freed and the chase
    // goes on.
    program_timer(balloon) = 32;
    next_step(balloon);
}

void zibbo_balloon_close_attack_end(uint16_t balloon)
{
    if (!count_down(program_timer(balloon))) return;
    free_placeholder(balloon);
    chase_again(balloon);
}

// ---- Throwing ---------------------------------------------------------------

void zibbo_balloon_come_forward(uint16_t balloon)
{
    field_byte(balloon, series) = 0;
    if (position_distance(field_word(balloon, object::x), 224) > 16) stop(balloon, object::x_speed);
    if (signed_word(balloon, object::y) >= static_cast<int16_t>(camera_y() + 256)) stop(balloon, object::y_speed);
    // Each speed is stopped on its own, since the three distances need not be covered in the same
    // frame.
    if (signed_word(balloon, object::z) > 55) stop(balloon, object::z_speed);
    uint8_t zoom = field_byte(balloon, object::zoom_x);
    // The zoom grows by one a frame and ends at 97. From 64 that takes 33 frames.
    if (zoom <= 96) {
        zoom = static_cast<uint8_t>(zoom + 1);
        set_zoom(balloon, zoom);
    }
    // The throws begin only when all three speeds are 0 and the zoom is full, so the slowest of
    // the four decides.
    if (field_word(balloon, object::x_speed) != 0 || field_word(balloon, object::y_speed) != 0 ||
        field_word(balloon, object::z_speed) != 0 || zoom < 97)
        return;
    vec_request_sound(0x7900);
    field_byte(balloon, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    field_byte(balloon, throw_count) = 0;
    field_byte(balloon, throw_way) = 0;
    program_timer(balloon) = 4;
    next_step(balloon);
}

void zibbo_balloon_throw_step(uint16_t balloon)
{
    if (!count_down(program_timer(balloon))) return;
    uint8_t& count = field_byte(balloon, throw_count);
    count = static_cast<uint8_t>(count + 1);
    // Counts 1 to 11 each throw one projectile, and count 12 ends the series.
    if (count != series_length) {
        uint8_t& way = field_byte(balloon, throw_way);
        // A result other than 0 means that no slot was free. The series then ends early instead of
        // trying again.
        if (zibbo_balloon_throw_projectile(balloon, way) == 0) {
            zibbo_balloon_set_animation(balloon, static_cast<uint8_t>(pose_throw + way));
            // The way goes 0, 1, 2 and back to 0. The pose above must use it before it changes.
            way = way == 2 ? 0 : static_cast<uint8_t>(way + 1);
            // The next throw comes after 4 to 11 frames.
            program_timer(balloon) = static_cast<uint8_t>((random_byte() & 7) + 4);
            return;
        }
    }
    zibbo_balloon_set_animation(balloon, pose_still);
    program_timer(balloon) = 1;
    next_step(balloon);
}

// The throw step is the only way in and leaves the timer at 1, so this step
// always ends on its first frame.
void zibbo_balloon_throws_done(uint16_t balloon)
{
    if (!count_down(program_timer(balloon))) return;
    program_timer(balloon) = 64;
    field_byte(balloon, series) += 1;
    next_step(balloon);
}

void zibbo_balloon_pause(uint16_t balloon)
{
    if (count_down(program_timer(balloon))) next_step(balloon);
}

void zibbo_balloon_shrink_back(uint16_t balloon)
{
    uint8_t zoom = static_cast<uint8_t>(field_byte(balloon, object::zoom_x) - 1);
    // The zoom shrinks by one a frame down to 65. The frame that would reach 64 sets it and starts
    // the swoop, whose state change ends the throws program.
    if (zoom > fighting_zoom) {
        set_zoom(balloon, zoom);
        return;
    }
    set_field_word(balloon, object::y, static_cast<uint16_t>(0xFF - camera_y()));
    set_zoom(balloon, fighting_zoom);
    zibbo_balloon_swoop(balloon);
}

// ---- The swoop and the wobble -----------------------------------------------

void zibbo_balloon_swoop(uint16_t balloon)
{
    field_byte(balloon, object::flags) |= object_flag::hittable | object_flag::airborne | object_flag::invulnerable;
    zibbo_balloon_set_hit_box(balloon, box_swoop);
    // Aims at the nearest player, who need not be the target the chase followed.
    uint16_t nearest = find_nearest_player(balloon).value;
    uint8_t angle = static_cast<uint8_t>(vec_direction_to_object(balloon, nearest) >> 8);
    vec_set_velocity_from_angle(balloon, static_cast<uint16_t>(angle << 8 | 0xC0));
    set_field_word(balloon, object::z_speed, 0xFC00);
    start_state(balloon, 4);
    zibbo_balloon_set_animation(balloon, pose_chase);
}

void zibbo_balloon_swoop_land(uint16_t balloon)
{
    bool landed = vec_apply_gravity(balloon).flag;
    // y is kept at 144 or more on every frame of the swoop, the landing frame included.
    if (signed_word(balloon, object::y) < 144) set_field_word(balloon, object::y, 144);
    if (!landed) return;
    stop(balloon, object::x_speed);
    stop(balloon, object::y_speed);
    land_with_shake(balloon);
}

namespace {

// One wobble step: while `more` holds the zooms change by (dx, dy); then
// the next step.
template <typename More>
void wobble(uint16_t balloon, More more, int8_t dx, int8_t dy)
{
    uint8_t& zoom_x = field_byte(balloon, object::zoom_x);
    uint8_t& zoom_y = field_byte(balloon, object::zoom_y);
    // The test sees zoom_x before the change, so the frame on which it fails only moves to the
    // next step. From 64, widening to 96 takes 8 changes and one more frame.
    if (more(zoom_x)) {
        zoom_x = static_cast<uint8_t>(zoom_x + dx);
        zoom_y = static_cast<uint8_t>(zoom_y + dy);
        return;
    }
    field_byte(balloon, lift_step) += 1;
}

}  // namespace

void zibbo_balloon_wobble_widen(uint16_t balloon)
{
    wobble(balloon, [](uint8_t zoom) { return zoom < 96; }, 4, 0);
}

void zibbo_balloon_wobble_narrow(uint16_t balloon)
{
    wobble(balloon, [](uint8_t zoom) { return zoom > 64; }, -4, 0);
}

// The height grows by as much as the width shrinks: from 64 by 64 the balloon ends 32 wide and 96
// high.
void zibbo_balloon_wobble_stretch(uint16_t balloon)
{
    wobble(balloon, [](uint8_t zoom) { return zoom > 32; }, -4, 4);
}

void zibbo_balloon_wobble_unstretch(uint16_t balloon)
{
    uint8_t before = field_byte(balloon, lift_step);
    wobble(balloon, [](uint8_t zoom) { return zoom < 64; }, 4, -4);
    // Changes of 4 do not meet 64 from every start. A wobble begun at zoom 97 would leave 65 by 93
    // here, so both are set once the step has ended.
    if (field_byte(balloon, lift_step) != before) set_zoom(balloon, fighting_zoom);
}

// ---- Flying off and the end -------------------------------------------------

void zibbo_balloon_check_beaten(uint16_t balloon)
{
    // The plain board's bounds. The other function takes them as arguments, so a hook can pass a
    // wider range.
    zibbo_balloon_check_beaten_between(balloon, 64, 383);
}

void zibbo_balloon_check_beaten_between(uint16_t balloon, int16_t left, int16_t right)
{
    // At height 128 the rise ends. A balloon with enough vitality left goes on to the swoop, and
    // one at or below the limit is beaten.
    if (signed_word(balloon, object::z) >= 128) {
        stop(balloon, object::x_speed);
        stop(balloon, object::z_speed);
        if (field_byte(balloon, object::vitality) <= by_player_count(zibbo_balloon_beaten_health_by_players)) {
            stop(balloon, object::y_speed);
            fighter_take_scorer(balloon);
            // Vitality is cleared and the scorer taken before state 0xFD begins the closing
            // program.
            field_byte(balloon, object::vitality) = 0;
            start_state(balloon, 0xFD);
            return;
        }
        next_step(balloon);
    }
    int16_t x = signed_word(balloon, object::x);
    // Turns back at either bound by negating the speed, 0x0600 becoming 0xFA00. A speed stopped
    // above stays 0.
    if (x < left || x > right)
        set_field_word(balloon, object::x_speed, static_cast<uint16_t>(-field_word(balloon, object::x_speed)));
}

void zibbo_balloon_shrink_away(uint16_t balloon)
{
    uint8_t& zoom_x = field_byte(balloon, object::zoom_x);
    // Both zooms go down together until zoom_x is 31, and then a wait of 32 frames begins.
    if (zoom_x >= 32) {
        zoom_x = static_cast<uint8_t>(zoom_x - 1);
        field_byte(balloon, object::zoom_y) -= 1;
        return;
    }
    program_timer(balloon) = 32;
    next_step(balloon);
}

void zibbo_balloon_signal_event(uint16_t balloon)
{
    if (!count_down(program_timer(balloon))) return;
    // Raises the script's flag once, then moves on to wait for the players to be reported ready.
    board_write(board_address::script_event_flag, 1);
    next_step(balloon);
}

void zibbo_balloon_wait_players_ready(uint16_t balloon)
{
    if (board_read(board_address::players_ready) == 0) return;
    ram_byte(ram::scene_players) = ram_byte(ram::playing);
    next_step(balloon);
}

// Last step of the closing program: nothing happens until the balloon reaches the ground, and then
// the scene is told that the boss is beaten.
void zibbo_balloon_land_beaten(uint16_t balloon)
{
    if (!vec_apply_gravity(balloon).flag) return;
    field_byte(balloon, object::points) |= 0x81;
    vec_request_sound(0x0000);
    vec_request_sound(0x6C00);
    set_ram_word(ram::scroll_mode, 0x0100);
    // The scene event is given the balloon's own record, so it has to stay in use after this step.
    board_write_word(board_address::scene_event_object, balloon);
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::boss_beaten) = 1;
    set_ram_word(ram::step_sub_phase, 0x0100);
}

// ---- The projectile ---------------------------------------------------------

uint8_t zibbo_balloon_throw_projectile(uint16_t balloon, uint8_t way)
{
    uint8_t type = projectile_list_1_type;
    RoutineResult made = vec_allocate_object(1);
    if (!made.flag) {
        // The second list is tried only when the first is full, and the projectile's type depends
        // on the list it came from.
        made = vec_allocate_object(2);
        type = projectile_child_type;
        if (!made.flag) return 1;
    }
    uint16_t projectile = made.second;
    field_byte(projectile, object::type) = type;
    field_byte(projectile, object::flags) = 0xC8;
    for (uint16_t position : {object::x, object::y, object::z})
        set_field_word(projectile, position, field_word(balloon, position));
    set_field_word(projectile, thrower, balloon);
    field_byte(projectile, object::kind) = 2;
    zibbo_balloon_set_animation(projectile, pose_projectile);
    zibbo_balloon_set_hit_box(projectile, box_projectile);
    // x speed must be 0 here: way 1 sets none of its own, and zibbo_balloon_set_throw_speed adds
    // to what it finds.
    stop(projectile, object::x_speed);
    set_field_word(projectile, object::z_speed, 0x0280);
    // Way 0 runs the right throw and way 2 the left. Way 1 would reach row 29, the speed routine
    // called next anyway, and its spread would be added twice.
    if (way != 1) run_entry(projectile, program_throw_way + way);
    zibbo_balloon_set_throw_speed(projectile);
    vec_request_sound_in_play(0x2600);
    return 0;
}

void zibbo_balloon_throw_right(uint16_t projectile)
{
    set_field_word(projectile, object::x_speed, 0x0280);
}

void zibbo_balloon_throw_left(uint16_t projectile)
{
    set_field_word(projectile, object::x_speed, 0xFD80);
}

void zibbo_balloon_set_throw_speed(uint16_t projectile)
{
    uint8_t r = random_byte();
    // Bit 7 of the draw picks the sign and the rest the size: 0x40 adds 0x0080, and 0xC0 adds
    // 0xFE80, which is -0x0180. The spread thus runs from -0x0200 to 0x00FE.
    uint16_t spread = static_cast<uint16_t>((r & 0x80 ? 0xFE00 : 0x0000) | static_cast<uint8_t>(2 * r));
    set_field_word(projectile, object::x_speed, static_cast<uint16_t>(field_word(projectile, object::x_speed) + spread));
    // The same draw picks the table row by its low three bits and is also the fraction. With 0x40
    // and a whole part of 2, the y speed is -0x0240.
    uint8_t whole = static_cast<uint8_t>(table_word(zibbo_balloon_throw_z_speeds, r & 7) >> 8);
    set_field_word(projectile, object::y_speed, static_cast<uint16_t>(-(whole << 8 | r)));
}

namespace {

// The first row is -1, which the state 0xFF set by zibbo_balloon_projectile_pop selects. The other
// states go up from 0.
const Entry projectile_rows[] = {
    zibbo_balloon_projectile_vanish,   // -1 (0xFF, 0x7F)
    zibbo_balloon_projectile_appear,   // 0
    zibbo_balloon_projectile_drift,    // 1
    zibbo_balloon_projectile_land,     // 2
    zibbo_balloon_projectile_fall,     // 3
};

const DispatchTable<Entry> projectile_states = {"zibbo_balloon_projectile_states", projectile_rows, -1,
                                                static_cast<int32_t>(sizeof(projectile_rows) / sizeof(projectile_rows[0])),
                                                dispatch_outside_does_nothing};

}  // namespace

void zibbo_balloon_projectile_update(uint16_t projectile, uint8_t)
{
    if (field_byte(projectile, object::flags) & object_flag::hit) {
        for (uint16_t speed : {object::x_speed, object::y_speed, object::z_speed}) stop(projectile, speed);
        // The pop sets state 0xFF before the state is read below, so a hit projectile starts to
        // vanish in the same frame.
        zibbo_balloon_projectile_pop(projectile);
    }
    Entry routine = dispatch_entry(projectile_states, signed_state_index(field_byte(projectile, object::state)));
    if (routine) routine(projectile);
}

void zibbo_balloon_projectile_appear(uint16_t projectile)
{
    if (!fighter_animation_ended(projectile)) return;
    zibbo_balloon_set_animation(projectile, pose_projectile_drift);
    stop(projectile, object::x_speed);
    stop(projectile, object::y_speed);
    field_byte(projectile, drift_counter) = 32;
    field_byte(projectile, object::state) += 1;
    // The drift runs at once, so this frame is the first of its 32.
    zibbo_balloon_projectile_drift(projectile);
}

void zibbo_balloon_projectile_drift(uint16_t projectile)
{
    // The low byte of the record's address shifts the phase, so projectiles in different slots
    // need not sway together. Bit 5 turns the direction every 32 frames.
    uint8_t phase = static_cast<uint8_t>(ram_byte(ram::frame_counter_low) + (projectile & 0xFF));
    set_field_word(projectile, object::x_speed, (phase & 0x20) ? 0x0080 : 0xFF80);
    set_field_word(projectile, object::z_speed, 0xFFC0);
    if (!count_down(field_byte(projectile, drift_counter))) return;
    zibbo_balloon_projectile_pop(projectile);
    // Must follow the pop, which has just set 0xFF. With state 2 the projectile plays the pop
    // animation and then falls instead of vanishing.
    field_byte(projectile, object::state) = 2;
}

void zibbo_balloon_projectile_pop(uint16_t projectile)
{
    vec_request_sound(0x6F00);
    uint8_t& state = field_byte(projectile, object::state);
    // The state is read before it is overwritten: below 3 the projectile is still in the air, and
    // 3 is the fall, which has the floor pop.
    zibbo_balloon_set_animation(projectile, state < 3 ? pose_projectile_pop : pose_projectile_floor_pop);
    state = 0xFF;
}

// Waits for the pop animation that ended the drift, then changes to the falling hit box and pose.
// State 3 applies gravity from the next frame on.
void zibbo_balloon_projectile_land(uint16_t projectile)
{
    if (!fighter_animation_ended(projectile)) return;
    stop(projectile, object::x_speed);
    stop(projectile, object::z_speed);
    zibbo_balloon_set_hit_box(projectile, box_projectile_fall);
    zibbo_balloon_set_animation(projectile, pose_projectile_fall);
    field_byte(projectile, object::state) += 1;
}

void zibbo_balloon_projectile_fall(uint16_t projectile)
{
    // The state is still 3 when the pop runs, so the landing gets the floor animation and leads on
    // to vanishing.
    if (vec_apply_gravity(projectile).flag) zibbo_balloon_projectile_pop(projectile);
}

void zibbo_balloon_projectile_vanish(uint16_t projectile)
{
    // Cleared on every frame of the vanishing, so the remaining animation cannot be hit. Once it
    // has ended, zero flags give the slot back.
    field_byte(projectile, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
    if (fighter_animation_ended(projectile)) field_byte(projectile, object::flags) = 0;
}
