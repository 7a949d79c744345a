/*
 * Runs one enemy through fifteen states, 0 to 14, kept in its own state byte. After the set-up,
 * the wait and the walk it circles around state 6, the watch, from which it strikes in one of two
 * ways and returns. Changes of state go through enemy_79_set_pose, which also loads the animation
 * and the timer, except for the first step to state 1. While it can be struck, a frame usually
 * ends in enemy_79_take_hit, so a hit overrides whatever state was chosen earlier in that frame.
 */
#include "game/enemies/enemy_79.h"

#include "game/bosses/boss_routines.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/objects/game_object.h"

using enemy_step::animation_ended;
using enemy_step::stop_walking;
using namespace enemy_79;

namespace {

// State 3 reads its animation at 0x7F82 and its timer at 0x7F83. Fifteen records take 30 bytes and
// end right where standing_box begins, so there is no room for a state 15.
constexpr uint16_t state_records = 0x7F7C;   // 2 bytes a state: animation, timer
constexpr uint16_t standing_box = 0x7F9A;
constexpr uint16_t striking_box = 0x7F9E;
constexpr uint16_t beaten_limits = 0x7FA1;   // + players
constexpr uint16_t strike_attack = 0x0401;   // damage 4, hit kind 1
constexpr uint8_t kind_byte = 0xB9;
constexpr uint8_t start_vitality = 8;
constexpr uint8_t run_off_speed = 0x60;

bool timer_ends(uint16_t enemy)
{
    // The timer is lowered before the test: 1 ends on this call, while 0 wraps to 255 and runs for
    // 256 calls.
    return --field_byte(enemy, timer) == 0;
}

void set_flag_bits(uint16_t enemy, uint8_t bits)
{
    field_byte(enemy, object::flags) |= bits;
}

bool player_within(uint16_t enemy, uint16_t range_x)
{
    // The ranges are passed through work RAM, so both words have to be written before the search.
    set_ram_word(ram::player_range_x, range_x);
    set_ram_word(ram::player_range_y, 0x10);
    return find_player_in_range(enemy).flag != 0;
}

void count_strike(uint16_t enemy)
{
    ++field_byte(enemy, strike_count);
}

void place(uint16_t enemy)
{
    field_byte(enemy, object::kind) = kind_byte;
    field_byte(enemy, object::class_) = 0xFF;
    field_byte(enemy, uncounted) = 0xFF;
    field_byte(enemy, object::vitality) = start_vitality;
    uint16_t world_x = static_cast<uint16_t>(ram_word(ram::camera_x) + field_word(enemy, object::x));
    // The mark is kept in world coordinates so that camera scrolling does not move it: camera
    // 0x200 and x 0x150 give world x 0x350 and mark 0x3B0.
    set_field_word(enemy, mark, static_cast<uint16_t>(world_x + 96));
    field_byte(enemy, state) = 1;
}

void wait_for_player(uint16_t enemy)
{
    if (!player_within(enemy, 0x30)) return;
    field_byte(enemy, object::flags) = 0x80;
    enemy_79_set_pose(enemy, 2);
}

void get_ready(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    set_flag_bits(enemy, object_flag::hittable);
    enemy_79_set_pose(enemy, 4);
    load_hit_box(enemy, standing_box);
}

void stand(uint16_t enemy)
{
    // The end of the timer leads to the watch state through enemy_79_hurt, which needs no hit to
    // be called.
    if (timer_ends(enemy))
        enemy_79_hurt(enemy);
    else
        enemy_79_take_hit(enemy);
}

void watch(uint16_t enemy)
{
    if (player_within(enemy, 0x40)) {
        enemy_79_set_pose(enemy, 7);
        // One time in four the wind-up timer is cut to 1, so the strike comes on the next frame.
        // This must follow the pose change, which loads the full timer.
        if ((ram_word(ram::random_word) >> 8 & 3) == 0) field_byte(enemy, timer) = 1;
    } else if (timer_ends(enemy)) {
        enemy_79_set_pose(enemy, 9);
        enemy_79_take_hit(enemy);
        return;
    }
    // Run even after state 7 was chosen: a special player state or a full strike count replaces
    // the wind-up.
    enemy_79_check_players(enemy);
}

void wind_up(uint16_t enemy)
{
    if (timer_ends(enemy)) {
        vec_request_sound(0x1C00);
        set_flag_bits(enemy, object_flag::invulnerable);
        enemy_79_set_pose(enemy, 8);
        load_hit_box(enemy, striking_box);
        face_nearest_player(enemy);
        // Counted as the strike begins, so a strike broken off by a hit still counts towards the
        // four.
        count_strike(enemy);
    }
    enemy_79_take_hit(enemy);
}

void strike(uint16_t enemy)
{
    if (!set_attack_on_mark(enemy, strike_attack)) {
        enemy_79_take_hit(enemy);
        return;
    }
    // The attack is over, so its damage and hit kind are cleared before the enemy goes back to
    // standing.
    field_byte(enemy, object::damage) = 0;
    field_byte(enemy, object::hit_kind) = 0;
    enemy_79_set_pose(enemy, 5);
    load_hit_box(enemy, standing_box);
}

// Waits for its moment: x's low byte (from 0x40, in steps of 8) matching
// the frame counter's low four bits.
void wait_for_moment(uint16_t enemy)
{
    // A low byte of 0x6B gives 0x2B, masked to 0x28, which is 5 * 8: the moment comes when the
    // counter's low four bits are 5. Enemies standing 8 apart therefore start on different frames.
    uint8_t x_step = static_cast<uint8_t>((field_byte(enemy, object::x + 1) - 0x40) & 0x78);
    if (x_step == static_cast<uint8_t>((ram_byte(ram::frame_counter_low) & 0x0F) * 8)) {
        field_byte(enemy, object::facing) &= static_cast<uint8_t>(~0x40);
        enemy_79_set_pose(enemy, 10);
        vec_request_sound(0x2A01);
        count_strike(enemy);
    }
    enemy_79_take_hit(enemy);
}

void hurt_when_ended_else_hit_test(uint16_t enemy)
{
    if (animation_ended(enemy))
        enemy_79_hurt(enemy);
    else
        enemy_79_take_hit(enemy);
}

void run_off(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    uint16_t player = pick_live_player().value;
    uint16_t angle = vec_direction_to_object(enemy, player);
    // The angle's high byte is the direction and the low byte is replaced by the speed: 0x4012
    // becomes 0x4060.
    vec_set_velocity_from_angle(enemy, static_cast<uint16_t>((angle & 0xFF00) | run_off_speed));
    // Assigned rather than added, which drops the hittable bit and the other flags for the run.
    field_byte(enemy, object::flags) = object_flag::invulnerable;
    enemy_79_set_pose(enemy, 14);
}

void recover(uint16_t enemy)
{
    // No hit test runs while this animation plays, so a further hit cannot restart it.
    if (animation_ended(enemy)) enemy_79_hurt(enemy);
}

void vanish(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    field_byte(enemy, object::flags) = 0;
    mark_beaten(enemy);
}

}  // namespace

void enemy_79_update(uint16_t enemy, uint8_t)
{
    // The signed compare also catches an x that has gone below 0. This exit does not call
    // mark_beaten, unlike vanish.
    if (static_cast<int16_t>(field_word(enemy, object::x)) < 64 - wide_object_left) {
        field_byte(enemy, object::flags) = 0;
        return;
    }
    switch (signed_state_index(field_byte(enemy, state))) {
    case 0: place(enemy); break;
    case 1: wait_for_player(enemy); break;
    case 2:
    case 14: enemy_79_walk_to_mark(enemy); break;
    case 3: get_ready(enemy); break;
    case 4:
    case 5: stand(enemy); break;
    case 6: watch(enemy); break;
    case 7: wind_up(enemy); break;
    case 8: strike(enemy); break;
    case 9: wait_for_moment(enemy); break;
    case 10: hurt_when_ended_else_hit_test(enemy); break;
    case 11: run_off(enemy); break;
    case 12: recover(enemy); break;
    case 13: vanish(enemy); break;
    default: break;
    }
}

void enemy_79_set_pose(uint16_t enemy, uint8_t new_state)
{
    field_byte(enemy, state) = new_state;
    uint16_t record = static_cast<uint16_t>(state_records + 2 * (new_state & 0x7F));
    field_byte(enemy, object::animation) = rom_byte_at(record);
    field_byte(enemy, timer) = rom_byte_at(static_cast<uint16_t>(record + 1));
}

void enemy_79_walk_to_mark(uint16_t enemy)
{
    uint16_t world_x = static_cast<uint16_t>(ram_word(ram::camera_x) + field_word(enemy, object::x));
    // Past the mark just the x speed is stopped; the state itself lasts until the timer ends.
    if (field_word(enemy, mark) < world_x) set_field_word(enemy, object::x_speed, 0);
    if ((vec_floor_cell_ahead(enemy).value >> 8) == 0xFF) stop_walking(enemy);
    if (!timer_ends(enemy)) return;
    field_byte(enemy, object::flags) = 0x80;
    vec_request_sound(0x0E00);
    // State 14 also ends here, so a return from the run-off begins a new round of four strikes.
    field_byte(enemy, strike_count) = 0;
    stop_walking(enemy);
    enemy_79_set_pose(enemy, 3);
}

void enemy_79_hurt(uint16_t enemy)
{
    // State 6 is set first because the checks below may replace it in the same frame.
    enemy_79_set_pose(enemy, 6);
    set_flag_bits(enemy, object_flag::hittable);
    enemy_79_check_players(enemy);
}

void enemy_79_check_players(uint16_t enemy)
{
    // The special player state is tested first; a full strike count then has to wait for a later
    // check.
    if (any_player_in_special_state()) {
        enemy_79_set_pose(enemy, 9);
    } else if (field_byte(enemy, strike_count) > 3) {
        vec_request_sound(0x1900);
        enemy_79_set_pose(enemy, 11);
        set_flag_bits(enemy, object_flag::invulnerable);
    }
    enemy_79_take_hit(enemy);
}

void enemy_79_take_hit(uint16_t enemy)
{
    RoutineResult hit = hit_by_player_check(enemy, beaten_limits, 0);
    // A set flag means there is no hit to act on. Otherwise the value tells beaten (state 13) from
    // merely struck (state 12).
    if (hit.flag) return;
    if (hit.value) {
        vec_request_sound(0x1000);
        enemy_79_set_pose(enemy, 13);
    } else {
        enemy_79_set_pose(enemy, 12);
    }
}
