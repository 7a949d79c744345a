/*
 * Runs a boss with three bars of vitality and the bombs he throws. Each update steps his random
 * word, grants a refill when vitality runs low, then calls his current state's routine from a
 * table. State 9 is the hub of the fight: attacks and hurt states lead back to it, and the refills
 * left choose between walking and throwing, running, or retreating to dash and jump. The bars
 * share bar_count and bar_tally but give them different meanings. Bombs are objects with their own
 * states, which read the boss's state, vitality and refills through their parent link.
 */
#include "game/bosses/stage_8_boss.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_routines.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace stage_8_boss;

namespace {

// ROM data of bank 0x1D.
constexpr uint16_t entrance_child_spawn = 0x7A78;
constexpr uint16_t bomb_spawn = 0x7A7E;
constexpr uint16_t list_1_bomb_spawn = 0x7A84;
constexpr uint16_t floor_throw_spawn = 0x7A8C;
constexpr uint16_t standing_box = 0x7A94;
constexpr uint16_t grab_box = 0x7A98;
constexpr uint16_t beaten_limits = 0x7ABD;
constexpr uint16_t bomb_box = 0x7ADE;

constexpr uint16_t attack_grab = 0x040A;
constexpr uint16_t attack_last_poses = 0x0005;
constexpr uint16_t attack_burst = 0x0405;

constexpr uint8_t start_vitality = 128;
// While refills remain, a bar ends here and not at zero, so the first two bars are worth 128 - 72
// = 56 points each and the last one the full 128.
constexpr uint8_t refill_at = 72;
constexpr uint8_t walk_frames = 86;
constexpr uint16_t fast = 192;            // a speed sum above this is moving fast

// The bombs' own bytes.
constexpr uint16_t bomb_state = 0x2E;
constexpr uint16_t bomb_timer = 0x2F;

// The field called state_timer holds the state number; the countdown of a state is the separate
// boss_timer.
uint8_t state_of(uint16_t object)
{
    return field_byte(object, boss::state_timer);
}

uint8_t for_players(const LoadedTable& table)
{
    return table_byte(table, ram_byte(ram::players));
}

uint8_t twice_players()
{
    return static_cast<uint8_t>(2 * ram_byte(ram::players));
}

// States 2, 6, 8 and 23 to 27 write 0x0101 on each call; state 9 and the end of the blink-out
// write 0 to let go.
void hold_camera(uint16_t word)
{
    set_ram_word(ram::camera_locks, word);
}

// The direction goes in the high byte and the speed in the low byte. A full turn is 256 steps, so
// adding 0x80 to a direction reverses it.
void velocity(uint16_t object, uint8_t direction, uint8_t speed)
{
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(direction << 8 | speed));
}

uint8_t direction_to(uint16_t object, uint16_t other)
{
    return static_cast<uint8_t>(vec_direction_to_object(object, other) >> 8);
}

void double_x_speed(uint16_t object)
{
    set_field_word(object, object::x_speed, static_cast<uint16_t>(field_word(object, object::x_speed) << 1));
}

bool wall_ahead(uint16_t object)
{
    return (vec_floor_cell_ahead(object).value >> 8) & 0x80;
}

// The hit test comes last because it may set a hurt or beaten state, which must replace whatever
// state the caller has just set. Callers therefore finish their own state changes before calling
// this.
void walls_and_hits(uint16_t object)
{
    wall_and_floor_tests(object);
    stage_8_boss_react_to_hit(object);
}

// Reloads the standing box because the grab wind-up swaps in another one. A hit found here
// replaces state 9 at once.
void return_to_9(uint16_t object)
{
    stage_8_boss_stop_and_set_state(object, 9);
    load_hit_box(object, standing_box);
    stage_8_boss_react_to_hit(object);
}

void stop_walking(uint16_t object)
{
    vec_request_sound(0x7900);
    stage_8_boss_stop_and_set_state(object, 19);
    field_byte(object, walks_cut_short) = static_cast<uint8_t>(field_byte(object, walks_cut_short) + 1);
}

// ---- The bars' walks ------------------------------------------------------

// The first bar: walks for 86 frames, steering by his random word, then
// throws; after a throw another comes at once, up to four in a row, unless
// he tries a grab.
void throw_state(uint16_t object)
{
    uint8_t& count = field_byte(object, bar_count);
    // On the first bar the count comes from the first throw (86) and from
    // this state (86 or 1), never 0.
    if (count != 0 && --count != 0) {
        // He steers when standing still or slow. Once he moves fast he keeps his course, except
        // for a 1 in 64 chance on each frame.
        bool steer = true;
        if (field_word(object, object::x_speed) == 0)
            field_byte(object, object::animation) = 0x90;
        else if (speed_sum(object) > fast && (random_byte() & 0x3F) != 0)
            steer = false;
        if (steer) {
            // An odd high byte aims at the nearest player; an even one gives a direction rounded
            // down to a multiple of 4, for example 0x56 becomes 0x54.
            uint8_t high = field_byte(object, own_random);
            uint8_t direction = (high & 1) ? direction_to(object, vec_target_nearest_player(object))
                                           : static_cast<uint8_t>(high & 0xFC);
            velocity(object, direction, for_players(stage_8_boss_walk_speeds_by_players));
            turn_to_x_speed(object);
            double_x_speed(object);
        }
        if (count_down(boss_timer(object))) {
            stop_walking(object);
        } else {
            // Counts the frames on which the walk timer has not run out, and looks for a player in
            // a special state on every 121st of them.
            uint8_t& frames = field_byte(object, special_check);
            if (++frames > 120) {
                frames = 0;
                if (any_player_in_special_state()) stop_walking(object);
            }
        }
        walls_and_hits(object);
        return;
    }
    uint8_t chance = random_byte();
    // State 12 throws without losing speed, and needs both a fast walk and a random byte of at
    // most 192. Otherwise he stops, turns to the nearest player and throws from state 11.
    if (chance <= fast && speed_sum(object) > fast) {
        stage_8_boss_set_state(object, 12);
    } else {
        stage_8_boss_stop_and_set_state(object, 11);
        face_nearest_player(object);
    }
    // Set before the grab branch returns, so that a throw ending there is followed by a full walk
    // and leaves the row of throws as it was.
    count = walk_frames;
    // Both sides are compared as signed bytes: a random byte of 0x80 or more counts as negative
    // and so falls below any limit from 0 to 127.
    if (static_cast<int8_t>(chance) <= static_cast<int8_t>(for_players(stage_8_boss_stop_throwing_chances_by_players))) {
        stage_8_boss_grab_check(object);
        return;
    }
    // Throws 1 to 3 set the count to 1, which the next visit to state 9 brings to 0 for another
    // throw at once. The fourth clears the tally and leaves the count at 86.
    uint8_t& throws = field_byte(object, bar_tally);
    if (++throws > 3)
        throws = 0;
    else
        count = 1;
    walls_and_hits(object);
}

void run_start(uint16_t object)
{
    stage_8_boss_set_state(object, 13);
    set_field_word(object, object::y_speed, 0);
    uint8_t speed = for_players(stage_8_boss_run_speeds_by_players);
    // The speed is a signed whole number in one byte, so negating it reverses the run: 3 becomes
    // 0xFD, and shifted into the high byte of x_speed that is -3 with the fraction below it. A
    // random bit picks the side, and a wall ahead swaps it.
    if (random_byte() & 0x80) speed = static_cast<uint8_t>(-speed);
    RoutineResult probe = vec_floor_cell_ahead(object);
    if ((probe.value >> 8) & 0x80) speed = static_cast<uint8_t>(-speed);
    set_field_word(object, object::x_speed, static_cast<uint16_t>(speed << 8 | (probe.value & 0xFF)));
    field_byte(object, run_speed) = speed;
    field_byte(object, run_count) = 128;
    // Runs the first frame of the run in this same call, so it already takes one from run_count.
    stage_8_boss_walk(object);
}

void retreat_start(uint16_t object)
{
    set_field_word(object, retreat_from, pick_live_player().value);
    stage_8_boss_set_state(object, 15);
    // A token speed: stage_8_boss_move takes zero speed on both axes as being stuck and would jump
    // at once instead of retreating.
    set_field_word(object, object::x_speed, 1);
    field_byte(object, bar_tally) = static_cast<uint8_t>(field_byte(object, bar_tally) + 1);
    field_byte(object, run_count) = 1;
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    stage_8_boss_move(object);
}

// States 21 and 30: once the hurt animation ends he is hittable again; on
// the second bar too many hits give a spell of invulnerability.
void hit_check(uint16_t object)
{
    wall_and_floor_tests(object);
    if (!boss_animation_ended(object)) return;
    // Writes the whole flag byte, so an airborne flag left by a dash or a jump goes as well.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    if (field_byte(object, refills) == 1) {
        uint8_t& hits = field_byte(object, bar_tally);
        // A knock-down passes through state 22 before state 30, so it is counted once, here. The
        // tally must exceed the limit: with a limit of 3 the fourth hit brings the invulnerable
        // spell, whose length goes into bar_count for stage_8_boss_walk to count down.
        ++hits;
        uint16_t limits = table_word(stage_8_boss_hit_limits_address, 0);
        if (board_read(static_cast<uint16_t>(limits + ram_byte(ram::players))) < hits) {
            hits = 0;
            field_byte(object, bar_count) = for_players(stage_8_boss_invulnerable_times_by_players);
            set_status_bit_2(object);
        }
    }
    return_to_9(object);
}

// ---- States -----------------------------------------------------------------

void state_start(uint16_t object)
{
    field_byte(object, object::kind) = own_kind;
    field_byte(object, object::vitality) = start_vitality;
    field_byte(object, grab_mark) = start_vitality;
    field_byte(object, run_speed) = 2;
    field_byte(object, refills) = 2;
    set_field_word(object, object::x, 416);
    // Seeds the random word that all his bombs share; his own word is a separate one in his
    // record.
    board_write_word(board_address::scene_event_object, ram_word(ram::random_word));
    // Written directly, so no timer or animation is loaded for state 1, whose routine uses no
    // timer.
    field_byte(object, boss::state_timer) = 1;
}

void state_wait_for_camera(uint16_t object)
{
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-512));
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) |= 0x40;
    stage_8_boss_set_state(object, 2);
}

void state_timed_hold(uint16_t object)
{
    hold_camera(0x0101);
    wall_and_floor_tests(object);
    if (count_down(boss_timer(object))) stage_8_boss_next_state(object);
}

void state_entrance_child(uint16_t object)
{
    bool ran_out = count_down(boss_timer(object));
    // Both entrance states last a single call, since the move to the next state is unconditional.
    // State 4 spawns a child whatever its timer says; state 3 skips it if its timer has just run
    // out.
    if (!(state_of(object) == 3 && ran_out)) {
        pointer_register = entrance_child_spawn;
        spawn_child_object(object);
        vec_request_sound(0x3F34);
    }
    stage_8_boss_next_state(object);
}

void state_music(uint16_t object)
{
    if (!count_down(boss_timer(object))) return;
    ram_byte(ram::music_change_request) = 1;
    stage_8_boss_stop_and_set_state(object, 6);
}

void state_first_throw(uint16_t object)
{
    if (boss_marked_frame(object)) stage_8_boss_throw_bombs(object, twice_players());
    if (!boss_animation_ended(object)) return;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    set_attack_word(object, 0);
    load_hit_box(object, standing_box);
    field_byte(object, bar_count) = walk_frames;
    stage_8_boss_next_state(object);
}

void state_choose(uint16_t object)
{
    hold_camera(0);
    switch (field_byte(object, refills)) {
    case 2: throw_state(object); break;
    case 1: run_start(object); break;
    case 0: retreat_start(object); break;
    default: break;
    }
}

void state_throw(uint16_t object)
{
    // On the marked frame the bombs go out and the end of the animation is not tested. On the
    // other frames before the end he still looks for a player to grab.
    if (boss_marked_frame(object)) {
        stage_8_boss_throw_bombs(object, for_players(stage_8_boss_bombs_by_players));
        stage_8_boss_grab_check(object);
    } else if (boss_animation_ended(object)) {
        return_to_9(object);
    } else {
        stage_8_boss_grab_check(object);
    }
}

void state_after_run(uint16_t object)
{
    // Drops one bomb every fourth frame, but only if the marks counted during the run came to a
    // multiple of 4. Bombs that launch while he is in this state take the timed path in
    // bomb_launch.
    if ((field_byte(object, run_marks) & 3) == 0 && (ram_byte(ram::frame_counter_low) & 3) == 0)
        stage_8_boss_throw_bombs(object, 1);
    if (count_down(boss_timer(object)))
        return_to_9(object);
    else
        stage_8_boss_grab_check(object);
}

void state_jump(uint16_t object)
{
    if (wall_and_floor_tests(object)) {
        return_to_9(object);
        return;
    }
    // On the third bar bar_count is the number of frames since the last bomb, cleared by
    // stage_8_boss_move at take-off. It indexes the table, and a bomb drops on the first frame
    // whose entry is below the number of players.
    uint8_t& frames = field_byte(object, bar_count);
    ++frames;
    if (static_cast<int8_t>(table_byte(stage_8_boss_jump_bomb_player_limits, frames)) <
        static_cast<int8_t>(ram_byte(ram::players))) {
        frames = 0;
        stage_8_boss_throw_bombs(object, 1);
    }
    stage_8_boss_react_to_hit(object);
}

void state_grab(uint16_t object)
{
    if (set_attack_on_mark(object, attack_grab)) {
        set_status_bit_2(object);
        stage_8_boss_stop_and_set_state(object, 18);
    }
    walls_and_hits(object);
}

void state_grab_second_part(uint16_t object)
{
    if (set_attack_on_mark(object, attack_grab))
        return_to_9(object);
    else
        walls_and_hits(object);
}

void state_stop(uint16_t object)
{
    if (count_down(boss_timer(object)))
        return_to_9(object);
    else
        walls_and_hits(object);
}

void state_dash(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::airborne;
    // The dash ends when its timer runs out or his speed sum falls to 192 or less.
    if (speed_sum(object) < 193 || count_down(boss_timer(object)))
        return_to_9(object);
    else
        stage_8_boss_grab_check(object);
}

void state_knocked(uint16_t object)
{
    wall_and_floor_tests(object);
    if (boss_animation_ended(object)) stage_8_boss_stop_and_set_state(object, 30);
}

void state_last_poses(uint16_t object)
{
    hold_camera(0x0101);
    // Attack and hittable flag are cleared on each call and set again on a marked frame, so the
    // blow lasts for that one frame instead of lingering through the pose.
    set_attack_word(object, 0);
    field_byte(object, object::flags) = object_flag::active;
    if (boss_animation_ended(object)) {
        stage_8_boss_next_state(object);
    } else if (boss_marked_frame(object)) {
        vec_request_sound(0x6F00);
        set_attack_word(object, attack_last_poses);
        field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    }
}

void state_fall_silent(uint16_t object)
{
    hold_camera(0x0101);
    wall_and_floor_tests(object);
    if (!count_down(boss_timer(object))) return;
    vec_request_sound(0xFD00);
    stage_8_boss_next_state(object);
}

void state_blink_out(uint16_t object)
{
    if (!blink_out_step(object)) return;
    hold_camera(0);
    end_boss_fight(field_byte(object, static_cast<uint16_t>(own_random + 1)));
}

void state_grab_wind_up(uint16_t object)
{
    // Done on each frame of the wind-up, so he can be hit out of the grab before it starts.
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
    if (count_down(boss_timer(object))) {
        load_hit_box(object, grab_box);
        face_nearest_player(object);
        set_status_bit_2(object);
        stage_8_boss_stop_and_set_state(object, 17);
    }
    walls_and_hits(object);
}

using State = void (*)(uint16_t object);

// The index is the state number, and stage_8_boss_state_starts is indexed by the same number. The
// order also matters to stage_8_boss_next_state, which steps to the following row, so a row cannot
// be moved or inserted alone.
const State state_rows[] = {
    state_start,              // 0
    state_wait_for_camera,    // 1
    state_timed_hold,         // 2
    state_entrance_child,     // 3
    state_entrance_child,     // 4
    state_music,              // 5
    state_timed_hold,         // 6
    state_first_throw,        // 7
    state_timed_hold,         // 8
    state_choose,             // 9
    nullptr,                  // 10: not entered
    state_throw,              // 11
    state_throw,              // 12
    stage_8_boss_walk,        // 13
    state_after_run,          // 14
    stage_8_boss_move,        // 15
    state_jump,               // 16
    state_grab,               // 17
    state_grab_second_part,   // 18
    state_stop,               // 19
    state_dash,               // 20
    hit_check,                // 21
    state_knocked,            // 22
    state_timed_hold,         // 23
    state_timed_hold,         // 24
    state_last_poses,         // 25
    state_last_poses,         // 26
    state_fall_silent,        // 27
    state_blink_out,          // 28
    state_grab_wind_up,       // 29
    hit_check,                // 30
};

const DispatchTable<State> boss_states = {"stage_8_boss_states", state_rows, 0,
                                          static_cast<int32_t>(sizeof(state_rows) / sizeof(state_rows[0])),
                                          dispatch_outside_does_nothing};

// ---- The bombs --------------------------------------------------------------

uint8_t bombs_random_high()
{
    return board_read(board_address::scene_event_object);
}

// The negation is done in int, so -32768 gives 32768 rather than overflowing.
uint16_t magnitude(uint16_t value)
{
    int16_t v = static_cast<int16_t>(value);
    return static_cast<uint16_t>(v < 0 ? -v : v);
}

void bomb_launch(uint16_t bomb)
{
    field_byte(bomb, object::flags) = object_flag::active | object_flag::airborne;
    field_byte(bomb, object::kind) = own_kind;
    field_byte(bomb, object::animation) = 0x89;
    field_byte(bomb, object::shadow) = 2;
    // One random byte supplies both variations: the low three bits turn the aim by -3 to +4, the
    // next four give a speed from 26 to 56. For 0x2D the turn is 5 - 3 = 2 and the speed 26 + 2 *
    // 5 = 36.
    uint8_t high = bombs_random_high();
    uint8_t jitter = static_cast<uint8_t>((high & 7) - 3);
    uint16_t target = pick_live_player().value;
    uint8_t direction = (link_byte(target, object::state) & 0x80) ? random_byte() : direction_to(bomb, target);
    uint8_t speed = static_cast<uint8_t>(26 + 2 * ((high >> 3) & 0x0F));
    velocity(bomb, static_cast<uint8_t>(direction + jitter), speed);
    double_x_speed(bomb);
    // The boss's state is read at the bomb's first update, not when it is spawned. In state 14 the
    // bomb gets a 160-count timer and no new z_speed; otherwise it is lobbed at the target.
    if (link_byte(field_word(bomb, object::parent), boss::state_timer) == 14) {
        field_byte(bomb, bomb_state) = 3;
        field_byte(bomb, bomb_timer) = 160;
    } else {
        uint16_t dx = magnitude(static_cast<uint16_t>(field_word(bomb, object::x) - link_word(target, object::x)));
        uint16_t dy = magnitude(static_cast<uint16_t>(field_word(bomb, object::y) - link_word(target, object::y)));
        // Throws higher the farther the target is, with x distance weighing double: 100 across and
        // 20 deep give 2 * (20 + 200) = 440.
        uint16_t z_speed = static_cast<uint16_t>(2 * (dy + 2 * dx));
        set_field_word(bomb, object::z_speed, z_speed);
        if (z_speed > 702 || field_word(bomb, object::z) > 64) vec_request_sound(0x0301);
        field_byte(bomb, bomb_state) = 1;
    }
    // Stepped after use so that the next bomb to launch reads a different byte.
    step_random_word_at(board_address::scene_event_object);
}

// The burst: the bomb stops where it landed and hurts for a while.
void bomb_burst_start(uint16_t bomb)
{
    set_field_word(bomb, object::x_speed, 0);
    set_field_word(bomb, object::y_speed, 0);
    set_field_word(bomb, object::z_speed, 0);
    // A landing bomb is already below the floor, and one whose timer ran out may be in the air;
    // both burst at floor level.
    set_field_word(bomb, object::z, 0);
    field_byte(bomb, object::flags) = object_flag::active | object_flag::hittable;
    vec_request_sound(0x6F00);
    field_byte(bomb, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
    field_byte(bomb, object::animation) = 0x8A;
    field_byte(bomb, bomb_state) = 2;
    field_byte(bomb, bomb_timer) = 0;
    set_attack_word(bomb, attack_burst);
    load_hit_box(bomb, bomb_box);
}

// The order of the tests matters. A special player state or a beaten boss ends bombs at their next
// landing even in state 14, where they otherwise bounce. Outside that state they bounce only on
// the second bar, when the top bit of the newly stepped random word is set, which is half of the
// values.
bool bomb_bursts_on_landing(uint16_t parent)
{
    if (any_player_in_special_state() || link_byte(parent, object::vitality) == 0) return true;
    if (link_byte(parent, boss::state_timer) == 14) return false;
    if (link_byte(parent, refills) != 1) return true;
    return (step_random_word_at(board_address::scene_event_object) & 0x8000) == 0;
}

// 3/4 of a speed, the product in 16 bits shifted arithmetically.
uint16_t three_quarters(uint16_t speed)
{
    // -256 gives -768 >> 2 = -192. The shift rounds downwards, so a speed of 1 becomes 0 but -1
    // stays -1.
    return static_cast<uint16_t>(static_cast<int16_t>(static_cast<uint16_t>(3 * speed)) >> 2);
}

void bomb_flight(uint16_t bomb)
{
    // A negative height means the bomb has reached the floor. Until then each call takes 24 off
    // z_speed, and a cell value of exactly 0xFF ahead stops the sideways movement while the fall
    // goes on.
    if (!(field_word(bomb, object::z) & 0x8000)) {
        set_field_word(bomb, object::z_speed, static_cast<uint16_t>(field_word(bomb, object::z_speed) - 24));
        if ((vec_floor_cell_ahead(bomb).value >> 8) == 0xFF) {
            set_field_word(bomb, object::x_speed, 0);
            set_field_word(bomb, object::y_speed, 0);
        }
        return;
    }
    if (bomb_bursts_on_landing(field_word(bomb, object::parent))) {
        bomb_burst_start(bomb);
        return;
    }
    set_field_word(bomb, object::x_speed, three_quarters(field_word(bomb, object::x_speed)));
    set_field_word(bomb, object::y_speed, three_quarters(field_word(bomb, object::y_speed)));
    int16_t z_speed = static_cast<int16_t>(field_word(bomb, object::z_speed));
    // Bounces back with half the falling speed: -400 becomes 200. Height returns to 0 so that the
    // next call counts as flight and not as another landing.
    set_field_word(bomb, object::z_speed, static_cast<uint16_t>(-(z_speed >> 1)));
    set_field_word(bomb, object::z, 0);
}

void bomb_burst(uint16_t bomb)
{
    // The marked frame ends the time in which the burst hurts, though the animation plays on; at
    // its end the active flag goes too.
    if (boss_marked_frame(bomb)) field_byte(bomb, object::flags) = object_flag::active;
    if (boss_animation_ended(bomb)) field_byte(bomb, object::flags) = 0;
}

// A timed bomb also runs the ordinary flight code, so a landing can burst it before its timer
// does.
void bomb_wait(uint16_t bomb)
{
    if (count_down(field_byte(bomb, bomb_timer)))
        bomb_burst_start(bomb);
    else
        bomb_flight(bomb);
}

}  // namespace

void stage_8_boss_update(uint16_t object, uint8_t)
{
    step_random_word_at(static_cast<uint16_t>(object + own_random));
    uint8_t& vitality = field_byte(object, object::vitality);
    uint8_t& left = field_byte(object, refills);
    // Done before the state routine so that it sees the new bar. Damage past the mark is not
    // carried over: a hit of 20 at 80 leaves 60, which becomes a full 128 with one refill fewer.
    // With none left, vitality runs on down towards zero.
    if (left != 0 && vitality <= refill_at) {
        --left;
        vitality = start_vitality;
    }
    State routine = dispatch_entry(boss_states, signed_state_index(state_of(object)));
    if (routine) routine(object);
}

// Loads two bytes per state, timer first and then animation. Any change to either must follow this
// call or it is overwritten, as with the shorter grab timer in stage_8_boss_grab_check.
void stage_8_boss_set_state(uint16_t object, uint8_t state)
{
    field_byte(object, boss::state_timer) = state;
    const uint8_t* start = table_element(stage_8_boss_state_starts, state, 2);
    boss_timer(object) = record_byte(start, 2, 0);
    field_byte(object, object::animation) = record_byte(start, 2, 1);
}

void stage_8_boss_stop_and_set_state(uint16_t object, uint8_t state)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    stage_8_boss_set_state(object, state);
}

// Works for states whose successor is the next number. State 9 must not use it, as row 10 has no
// routine and he would stay there.
void stage_8_boss_next_state(uint16_t object)
{
    uint8_t state = state_of(object);
    if (state == 23) vec_request_sound(0x4700);
    stage_8_boss_stop_and_set_state(object, static_cast<uint8_t>(state + 1));
}

// Bit 0x40 of facing means left. The animation byte is touched only when the side changes. A speed
// of zero counts as rightward.
void turn_to_x_speed(uint16_t object)
{
    bool left = field_word(object, object::x_speed) & 0x8000;
    uint8_t& facing = field_byte(object, object::facing);
    if (static_cast<bool>(facing & 0x40) == left) return;
    facing ^= 0x40;
    field_byte(object, object::animation) |= 0x80;
}

uint16_t speed_sum(uint16_t object)
{
    return static_cast<uint16_t>(magnitude(field_word(object, object::x_speed)) +
                                 magnitude(field_word(object, object::y_speed)));
}

// Stores the word high byte first. The step works modulo 65536: 0 gives 0x3711, then 0x4A66, and
// every 16-bit value comes up before one repeats. The lowest bit merely alternates, which is why
// choices are better taken from the high byte.
uint16_t step_random_word_at(uint16_t address)
{
    uint16_t next = static_cast<uint16_t>(address + 1);
    uint16_t word = static_cast<uint16_t>(board_read(address) << 8 | board_read(next));
    word = static_cast<uint16_t>(word * 5 + 0x3711);
    board_write(address, static_cast<uint8_t>(word >> 8));
    board_write(next, static_cast<uint8_t>(word));
    return word;
}

// Spawns up to count bombs as children. The first time the spawn does not set its flag, one object
// is spawned from the list 1 entry instead and the call ends, dropping both the remaining bombs
// and the floor throw. A count of 0 still reaches the floor throw.
void stage_8_boss_throw_bombs(uint16_t object, uint8_t count)
{
    for (uint8_t n = 0; n < count; ++n) {
        pointer_register = bomb_spawn;
        if (spawn_child_object(object).flag) continue;
        vec_spawn_object(object, list_1_bomb_spawn);
        return;
    }
    int16_t x = static_cast<int16_t>(field_word(object, object::x));
    if (field_word(object, object::z) == 0 && x >= 49 && x <= 415 && static_cast<int16_t>(field_word(object, object::y)) > 144)
        vec_spawn_object(object, floor_throw_spawn);
}

// A set flag means there is nothing to react to. Otherwise a nonzero value means he is beaten and
// starts the closing states at 23, while zero leads to a hurt state; hit.second is the object that
// struck him.
void stage_8_boss_react_to_hit(uint16_t object)
{
    RoutineResult hit = hit_by_player_check(object, beaten_limits, 0);
    if (hit.flag) return;
    if (hit.value) {
        vec_request_sound(0x7900);
        stage_8_boss_stop_and_set_state(object, 23);
        return;
    }
    ram_byte(ram::palette_request_kind) = 2;
    vec_request_palette_effect(hit.second, field_byte(object, refills) == 0 ? 0x41 : 0x40);
    uint8_t& facing = field_byte(object, object::facing);
    // Equal facing bits mean both look the same way, so he is turned round to face the opposite
    // way to the striker.
    if (((link_byte(hit.second, object::facing) ^ facing) & 0x40) == 0) facing ^= 0x40;
    uint8_t state = 22;
    // State 21 needs both a hit value of at most 18, compared as a signed byte, and feet on the
    // floor. The same light hit in the air gives state 22, with any rise capped at 1024.
    if (static_cast<int8_t>(field_byte(object, object::hit_received)) <= 18) {
        if (static_cast<int16_t>(field_word(object, object::z_speed)) > 1024) set_field_word(object, object::z_speed, 1024);
        if (field_word(object, object::z) == 0) state = 21;
    }
    stage_8_boss_stop_and_set_state(object, state);
}

void stage_8_boss_grab_check(uint16_t object)
{
    set_ram_word(ram::player_range_x, 48);
    set_ram_word(ram::player_range_y, 16);
    if (find_player_in_range(object).flag) {
        stage_8_boss_stop_and_set_state(object, 29);
        uint8_t vitality = field_byte(object, object::vitality);
        uint8_t& mark = field_byte(object, grab_mark);
        // Compares the vitality lost since the mark. From 128 to 120 is 8, so the wind-up gets 20
        // and the mark stays; from 128 to 100 is 28, so the state's own timer stands and the mark
        // moves to 100. After a refill the byte wraps, 90 - 128 giving 218, which also moves the
        // mark.
        if (static_cast<uint8_t>(mark - vitality) <= 16)
            boss_timer(object) = 20;
        else
            mark = vitality;
    }
    walls_and_hits(object);
}

void stage_8_boss_walk(uint16_t object)
{
    uint8_t& invulnerable = field_byte(object, bar_count);
    // On the second bar bar_count holds what is left of the invulnerable spell. The status bit is
    // cleared when it reaches 0, and again on each later frame, so a spell only runs down while he
    // is running.
    if (invulnerable == 0 || --invulnerable == 0) clear_status_bit_2(object);
    if (wall_ahead(object)) {
        uint8_t& speed = field_byte(object, run_speed);
        speed = static_cast<uint8_t>(-speed);
        set_field_word(object, object::x_speed, static_cast<uint16_t>(speed << 8));
    }
    if (boss_marked_frame(object)) {
        uint8_t& marks = field_byte(object, run_marks);
        ++marks;
        // Of every eight marked frames, the six whose count modulo 8 is 2 to 7 throw bombs; 0 and
        // 1 are the pause.
        if (marks & 6) stage_8_boss_throw_bombs(object, twice_players());
    }
    turn_to_x_speed(object);
    if (count_down(field_byte(object, run_count))) {
        RoutineResult pick = pick_live_player();
        uint8_t direction =
            static_cast<uint8_t>(vec_direction_to_object_offset(object, pick.value, pick.second & 0xFF) >> 8);
        velocity(object, direction, for_players(stage_8_boss_walk_speeds_by_players));
        stage_8_boss_set_state(object, 14);
        // Called again because the new velocity may point the other way and the state change has
        // just replaced the animation byte.
        turn_to_x_speed(object);
        stage_8_boss_react_to_hit(object);
        return;
    }
    // On frames that pass this roll he neither looks for a grab nor runs the wall and floor tests.
    if (random_byte() < for_players(stage_8_boss_run_skip_attack_chances_by_players))
        stage_8_boss_react_to_hit(object);
    else
        stage_8_boss_grab_check(object);
}

void stage_8_boss_move(uint16_t object)
{
    if ((ram_byte(ram::frame_counter_low) & 0x3F) == 0) {
        // The only way into this state is the retreat start, which sets the
        // count to 1: the first tick always dashes, the next retreat start
        // overwrites the 3 the dash leaves, and a new player to back away
        // from is never picked here.
        if (count_down(field_byte(object, run_count))) {
            uint16_t target = pick_live_player().value;
            uint8_t direction = static_cast<uint8_t>(vec_direction_to_object_offset(object, target, 20) >> 8);
            velocity(object, direction, for_players(stage_8_boss_dash_speeds_by_players));
            turn_to_x_speed(object);
            stage_8_boss_set_state(object, 20);
            field_byte(object, run_count) = 3;
            walls_and_hits(object);
            return;
        }
        set_field_word(object, retreat_from, pick_live_player().value);
    }
    bool standing = field_word(object, object::x_speed) == 0 && field_word(object, object::y_speed) == 0;
    // Zero speed on both axes means that something stopped the retreat, since each retreating
    // frame sets a velocity. The tally counts retreat starts, so a sixth one leads to a jump even
    // in the open.
    if (standing || field_byte(object, bar_tally) > 5) {
        stage_8_boss_stop_and_set_state(object, 16);
        set_field_word(object, object::z_speed, 0x0900);
        // Lifts him one unit off the floor along with the upward speed.
        field_byte(object, object::z + 1) = static_cast<uint8_t>(field_byte(object, object::z + 1) + 1);
        uint16_t target = pick_live_player().value;
        velocity(object, direction_to(object, target), for_players(stage_8_boss_jump_speeds_by_players));
        field_byte(object, object::flags) |= object_flag::airborne;
        turn_to_x_speed(object);
        field_byte(object, bar_count) = 0;
        field_byte(object, bar_tally) = 0;
        walls_and_hits(object);
        return;
    }
    uint8_t away = static_cast<uint8_t>(direction_to(object, field_word(object, retreat_from)) + 0x80);
    velocity(object, away, for_players(stage_8_boss_retreat_speeds_by_players));
    turn_to_x_speed(object);
    walls_and_hits(object);
}

// A new bomb launches from state 0. Of the values set here, 3 is the one that reaches the default
// case, the timed bomb.
void stage_8_boss_thrown_update(uint16_t bomb, uint8_t)
{
    uint8_t state = field_byte(bomb, bomb_state);
    switch (state) {
    case 0: bomb_launch(bomb); break;
    case 1: bomb_flight(bomb); break;
    case 2: bomb_burst(bomb); break;
    default: bomb_wait(bomb); break;
    }
}
