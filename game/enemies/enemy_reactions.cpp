/*
 * Plays out what happens to an enemy after a hit: flinches, knock-downs, slides, flights off the
 * floor, getting up and dying. One table holds the reaction programs end to end, and a program's
 * base plus the step byte picks the routine for the frame. Routines advance the step, or change
 * the reaction class and restart at step 0, so a knock-down passes into getting up or dying
 * according to the vitality left. Recovery goes through enemy_reaction_end to state 2, while a
 * vanishing enemy frees its record. The enemy_hurt routines at the end are a separate program that
 * writes its own step numbers and shares the helpers and the record fields.
 */
#include "game/enemies/enemy_reactions.h"

#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"

namespace {

constexpr uint16_t hit_sound = 0x6300;
constexpr uint16_t vanish_sound = 0x0301;
constexpr uint16_t hurt_poses = 0xF2AC;       // one pose a reaction class
// The engine uses the same offset as enemy::deceleration, so the value can be relied on only while
// the slide lasts.
constexpr uint16_t kept_speed = 0x3E;         // word: the slide's starting x speed
constexpr uint16_t stay_down = 0x43;          // hurt program: 0 lets a beaten enemy get up
constexpr uint16_t sound_word = 0x4C;         // hurt program: the sound of the animation mark
constexpr uint16_t fastest_fall = 0xFC00;     // -0x400

enum : uint8_t {
    class_get_up = 4,
    class_die = 5,
    class_fall = 6,
};

uint8_t& step_of(uint16_t enemy)
{
    return field_byte(enemy, object::step);
}

void next_step(uint16_t enemy)
{
    ++step_of(enemy);
}

// The step must restart at 0, since the new class counts its steps from its own base. The timer is
// left alone, so a class that begins by counting needs it set by the caller.
void set_class(uint16_t enemy, uint8_t reaction_class)
{
    field_byte(enemy, object::action) = reaction_class;
    step_of(enemy) = 0;
}

bool facing_left(uint16_t enemy)
{
    return (field_byte(enemy, object::facing) & 0x40) != 0;
}

// Counts the timer down: whether it was 1.
bool timer_ends(uint16_t enemy)
{
    return --field_byte(enemy, object::timer) == 0;
}

bool animation_ended(uint16_t enemy)
{
    return (field_byte(enemy, object::animation_flags) & 0x01) != 0;
}

void stop_moving(uint16_t enemy)
{
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
}

// x speed `speed`, mirrored when the enemy faces left.
void set_x_speed_by_facing(uint16_t enemy, uint16_t speed)
{
    set_field_word(enemy, object::x_speed, facing_left(enemy) ? static_cast<uint16_t>(-speed) : speed);
}

// z speed -= `fall`, then the landing test: whether it landed.
bool fall_and_land(uint16_t enemy, uint16_t fall)
{
    set_field_word(enemy, object::z_speed, static_cast<uint16_t>(field_word(enemy, object::z_speed) - fall));
    return land_if_falling(enemy).flag != 0;
}

// z speed -= `fall` unless that would fall faster than 0x400 a frame.
void sink(uint16_t enemy, uint16_t fall)
{
    // A step past the limit is dropped, not clamped: from -0x3F0 a fall of 0x20 would give -0x410,
    // so the speed stays at -0x3F0. The casts to signed are needed because upward and downward
    // speeds share one unsigned word.
    uint16_t speed = static_cast<uint16_t>(field_word(enemy, object::z_speed) - fall);
    if (static_cast<int16_t>(speed) >= static_cast<int16_t>(fastest_fall)) set_field_word(enemy, object::z_speed, speed);
}

// Layer bits 4-5 := 2: drawn behind the play field.
void put_behind_floor(uint16_t enemy)
{
    uint8_t& facing = field_byte(enemy, object::facing);
    facing = static_cast<uint8_t>((facing & 0xEF) | 0x20);
}

// Cleared flags give the record up, and the 1 travels back through the program's result flag to
// tell the caller that the enemy is gone.
uint8_t free_and_release(uint16_t enemy)
{
    field_byte(enemy, object::flags) = 0;
    release_target(enemy);
    return 1;
}

uint8_t flinch_start(uint16_t enemy, uint8_t pose)
{
    request_sound(hit_sound);
    stop_moving(enemy);
    field_byte(enemy, object::animation) = pose;
    next_step(enemy);
    return 0;
}

// `speed` is meant for an enemy facing right and is negated when it faces left, so 0x200 becomes
// -0x200 and the same call works for both sides.
uint8_t knockdown_start(uint16_t enemy, uint8_t pose, uint16_t speed)
{
    request_sound(hit_sound);
    field_byte(enemy, object::animation) = pose;
    set_field_word(enemy, object::x_speed, speed);
    set_field_word(enemy, object::y_speed, 0);
    // The height is unsigned: an enemy less than 32 above its ground gets the upward kick, while a
    // higher one keeps its z speed. One below its ground wraps to a large value and gets no kick
    // either.
    uint16_t height = static_cast<uint16_t>(field_word(enemy, object::z) - field_word(enemy, object::ground));
    if (height < 32) set_field_word(enemy, object::z_speed, 0x200);
    if (facing_left(enemy)) set_field_word(enemy, object::x_speed, static_cast<uint16_t>(-speed));
    next_step(enemy);
    return 0;
}

// A knock-down stopped by a wall in the air falls straight down.
void fall_from_wall(uint16_t enemy, uint8_t classed_pose, uint8_t pose)
{
    field_byte(enemy, object::animation) = field_byte(enemy, object::class_) != 0 ? classed_pose : pose;
    set_class(enemy, class_fall);
}

// The speed is saved after mirroring, so enemy_reaction_slide can put it back without looking at
// the facing again.
uint8_t slide_start(uint16_t enemy, uint8_t pose, uint16_t speed)
{
    field_byte(enemy, object::timer) = 32;
    request_sound(hit_sound);
    field_byte(enemy, object::animation) = pose;
    set_field_word(enemy, object::y_speed, 0);
    set_x_speed_by_facing(enemy, speed);
    set_field_word(enemy, kept_speed, field_word(enemy, object::x_speed));
    next_step(enemy);
    return 0;
}

uint8_t fly_off_start(uint16_t enemy, uint8_t pose, uint16_t speed)
{
    field_byte(enemy, object::animation) = pose;
    set_field_word(enemy, object::x_speed, speed);
    enemy_reaction_fly_off_launch(enemy);
    return 0;
}

using ReactionStep = uint8_t (*)(uint16_t enemy);

// The order is part of the logic: base 8 with step 2 gives entry 10, and next_step always runs
// into the following entry. Entry 10 leaves its program by changing the class, so it does not run
// on into entry 11. Inserting a routine means moving the bases passed below and the count of 30.
const ReactionStep reaction_steps[] = {
    enemy_reaction_flinch_start,              // 0
    enemy_reaction_end_when_animated,         // 1
    enemy_reaction_flinch_start_2,            // 2
    enemy_reaction_end_when_animated,         // 3
    enemy_reaction_flinch_start_3,            // 4
    enemy_reaction_end_when_animated,         // 5
    enemy_reaction_knockdown_forward_start,   // 6
    enemy_reaction_knockdown_fly,             // 7
    enemy_reaction_knockdown_backward_start,  // 8
    enemy_reaction_knockdown_land,            // 9
    enemy_reaction_lie_then_get_up,           // 10
    enemy_reaction_get_up_step,               // 11
    enemy_reaction_end_when_animated,         // 12
    enemy_reaction_lie_down,                  // 13
    enemy_reaction_blink_out,                 // 14
    enemy_reaction_fall_step,                 // 15
    enemy_reaction_slide_forward_start,       // 16
    enemy_reaction_slide,                     // 17
    enemy_reaction_slide_land,                // 18
    enemy_reaction_slide_backward_start,      // 19
    enemy_reaction_slide,                     // 20
    enemy_reaction_slide_land,                // 21
    enemy_reaction_fly_off_forward_start,     // 22
    enemy_reaction_fly_off,                   // 23
    enemy_reaction_fly_off_vanish,            // 24
    enemy_reaction_fly_off_backward_start,    // 25
    enemy_reaction_fly_off,                   // 26
    enemy_reaction_fly_off_vanish,            // 27
    enemy_reaction_drop_dead_start,           // 28
    enemy_reaction_drop_dead_vanish,          // 29
};

const DispatchTable<ReactionStep> reaction_step_table = {"enemy_reaction_steps", reaction_steps, 0, 30,
                                                         dispatch_outside_does_nothing};

RoutineResult run_reaction_program(uint16_t enemy, int32_t base, uint8_t step)
{
    ReactionStep routine = dispatch_entry(reaction_step_table, base + signed_state_index(step));
    // A lookup that yields no routine leaves the enemy as it is and reports it as not freed.
    uint8_t freed = routine ? routine(enemy) : 0;
    return {0, 0, freed};
}

// The knock-downs and slides stop at the screen's edges while they last.
RoutineResult run_moving_reaction_program(uint16_t enemy, int32_t base, uint8_t step)
{
    RoutineResult result = run_reaction_program(enemy, base, step);
    // A record that has just been freed must not be moved or changed any more, hence the test.
    if (!result.flag) game_hooks.stop_at_screen_edge(enemy);
    return result;
}

}  // namespace

RoutineResult run_enemy_reaction_flinch(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 0, step); }
RoutineResult run_enemy_reaction_flinch_2(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 2, step); }
RoutineResult run_enemy_reaction_flinch_3(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 4, step); }
RoutineResult run_enemy_reaction_knockdown_forward(uint16_t enemy, uint8_t step)
{
    return run_moving_reaction_program(enemy, 6, step);
}
RoutineResult run_enemy_reaction_knockdown_backward(uint16_t enemy, uint8_t step)
{
    return run_moving_reaction_program(enemy, 8, step);
}
RoutineResult run_enemy_reaction_get_up(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 11, step); }
RoutineResult run_enemy_reaction_die(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 13, step); }
RoutineResult run_enemy_reaction_fall(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 15, step); }
RoutineResult run_enemy_reaction_slide_forward(uint16_t enemy, uint8_t step)
{
    return run_moving_reaction_program(enemy, 16, step);
}
RoutineResult run_enemy_reaction_slide_backward(uint16_t enemy, uint8_t step)
{
    return run_moving_reaction_program(enemy, 19, step);
}
RoutineResult run_enemy_reaction_fly_off_forward(uint16_t enemy, uint8_t step)
{
    return run_reaction_program(enemy, 22, step);
}
RoutineResult run_enemy_reaction_fly_off_backward(uint16_t enemy, uint8_t step)
{
    return run_reaction_program(enemy, 25, step);
}
RoutineResult run_enemy_reaction_drop_dead(uint16_t enemy, uint8_t step) { return run_reaction_program(enemy, 28, step); }

// Undoes what a reaction may have changed: the flags allow hits again, the hit box is reloaded
// from its record, and the cleared timer keeps a leftover count out of the approach.
void enemy_reaction_end(uint16_t enemy)
{
    field_byte(enemy, object::flags) = 0xC0;
    set_hit_box_from_record(enemy, field_word(enemy, object::hit_box));
    field_byte(enemy, object::state) = 2;
    field_byte(enemy, object::timer) = 0;
}

uint8_t enemy_reaction_flinch_start(uint16_t enemy) { return flinch_start(enemy, 0x8B); }
uint8_t enemy_reaction_flinch_start_2(uint16_t enemy) { return flinch_start(enemy, 0x8A); }
uint8_t enemy_reaction_flinch_start_3(uint16_t enemy) { return flinch_start(enemy, 0x89); }

uint8_t enemy_reaction_end_when_animated(uint16_t enemy)
{
    if (animation_ended(enemy)) enemy_reaction_end(enemy);
    return 0;
}

uint8_t enemy_reaction_knockdown_forward_start(uint16_t enemy) { return knockdown_start(enemy, 0x8E, 0x200); }
uint8_t enemy_reaction_knockdown_backward_start(uint16_t enemy)
{
    return knockdown_start(enemy, 0x8C, static_cast<uint16_t>(-0x200));
}

// The landing is tested before the wall, because an x speed of 0 means a wall only while the enemy
// is still in the air; the start step always gave it 0x200 or -0x200.
uint8_t enemy_reaction_knockdown_fly(uint16_t enemy)
{
    if (fall_and_land(enemy, 0x20)) {
        stop_moving(enemy);
        enemy_reaction_after_landing(enemy);
    } else if (field_word(enemy, object::x_speed) == 0) {
        fall_from_wall(enemy, 0x95, 0x85);
    }
    return 0;
}

// Unlike the forward knock-down, a survivor lies here for 4 frames and then 16 more in the get-up
// class, 20 in all, against the 32 set by enemy_reaction_after_landing. A beaten enemy skips the
// wait and goes straight to dying.
uint8_t enemy_reaction_knockdown_land(uint16_t enemy)
{
    if (fall_and_land(enemy, 0x20)) {
        stop_moving(enemy);
        field_byte(enemy, object::animation) = 0x8D;
        if (field_byte(enemy, object::vitality) != 0) {
            field_byte(enemy, object::timer) = 4;
            next_step(enemy);
        } else {
            set_class(enemy, class_die);
        }
    } else if (field_word(enemy, object::x_speed) == 0) {
        fall_from_wall(enemy, 0x96, 0x84);
    }
    return 0;
}

uint8_t enemy_reaction_lie_then_get_up(uint16_t enemy)
{
    if (timer_ends(enemy)) {
        field_byte(enemy, object::timer) = 16;
        set_class(enemy, class_get_up);
    }
    return 0;
}

// The get-up class begins by counting the timer down, so 32 is the time on the ground. The dying
// class sets its own timer in its first step.
void enemy_reaction_after_landing(uint16_t enemy)
{
    if (field_byte(enemy, object::vitality) != 0) {
        set_class(enemy, class_get_up);
        field_byte(enemy, object::timer) = 32;
    } else {
        set_class(enemy, class_die);
    }
}

uint8_t enemy_reaction_get_up_step(uint16_t enemy)
{
    if (timer_ends(enemy)) {
        field_byte(enemy, object::animation) = 0x8F;
        next_step(enemy);
    }
    return 0;
}

uint8_t enemy_reaction_lie_down(uint16_t enemy)
{
    // 0x0E is the forward knock-down's pose 0x8E without bit 7; an enemy already lying in it keeps
    // it, and other poses change to the lying pose.
    if (field_byte(enemy, object::animation) != 0x0E) field_byte(enemy, object::animation) = 0x88;
    field_byte(enemy, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
    field_byte(enemy, object::timer) = 32;
    next_step(enemy);
    return 0;
}

uint8_t enemy_reaction_blink_out(uint16_t enemy)
{
    // The timer is read before it is lowered: from 32, the first 17 calls show the enemy steadily,
    // the next 15 toggle it, and the last of those also frees it.
    if (field_byte(enemy, object::timer) < 16) toggle_object_blink(enemy);
    if (timer_ends(enemy)) return free_and_release(enemy);
    return 0;
}

uint8_t enemy_reaction_fall_step(uint16_t enemy)
{
    if (fall_and_land(enemy, 0x10)) enemy_reaction_after_landing(enemy);
    return 0;
}

uint8_t enemy_reaction_slide_forward_start(uint16_t enemy) { return slide_start(enemy, 0x98, 0x200); }
uint8_t enemy_reaction_slide_backward_start(uint16_t enemy)
{
    return slide_start(enemy, 0x97, static_cast<uint16_t>(-0x200));
}

// The result of the landing test is ignored, so only the 32-frame timer ends the slide. On the
// last frame the step has already advanced, but the rest still runs, and enemy_reaction_slide_land
// takes over a frame later.
uint8_t enemy_reaction_slide(uint16_t enemy)
{
    if (timer_ends(enemy)) next_step(enemy);
    fall_and_land(enemy, 0x20);
    uint8_t floor = field_byte(enemy, object::floor_flags);
    // With bit 7 set and bit 3 clear in the floor flags, the speed saved at the start is restored,
    // so a stop along the way does not end the slide.
    if ((floor & 0x80) && !(floor & 0x08)) {
        ++field_byte(enemy, static_cast<uint16_t>(object::z + 1));
        set_field_word(enemy, object::x_speed, field_word(enemy, kept_speed));
    }
    return 0;
}

uint8_t enemy_reaction_slide_land(uint16_t enemy)
{
    if (fall_and_land(enemy, 0x20)) {
        stop_moving(enemy);
        enemy_reaction_after_landing(enemy);
    }
    return 0;
}

uint8_t enemy_reaction_fly_off_forward_start(uint16_t enemy) { return fly_off_start(enemy, 0x8E, 0x80); }
uint8_t enemy_reaction_fly_off_backward_start(uint16_t enemy)
{
    return fly_off_start(enemy, 0x8C, static_cast<uint16_t>(-0x80));
}

// The caller must have put the x speed for an enemy facing right into the record, as it is
// mirrored here. The timer set here does not run during the flight; it first counts in
// enemy_reaction_fly_off_vanish.
void enemy_reaction_fly_off_launch(uint16_t enemy)
{
    field_byte(enemy, object::flags) = 0x88;
    request_sound(hit_sound);
    set_field_word(enemy, object::z_speed, 0x200);
    set_field_word(enemy, object::y_speed, 0x100);
    field_byte(enemy, object::timer) = 104;
    // The difference is unsigned: a y 32 above the camera value gives -0x100 and 72 frames, while
    // a y below the camera value wraps to a large number and keeps 0x100 and 104 frames.
    uint16_t below_camera = static_cast<uint16_t>(field_word(enemy, object::y) - ram_word(ram::camera_y));
    if (below_camera < 160) {
        field_byte(enemy, object::timer) = 72;
        set_field_word(enemy, object::y_speed, static_cast<uint16_t>(-0x100));
    }
    if (facing_left(enemy))
        set_field_word(enemy, object::x_speed, static_cast<uint16_t>(-field_word(enemy, object::x_speed)));
    next_step(enemy);
}

uint8_t enemy_reaction_fly_off(uint16_t enemy)
{
    // Coming down on the floor ends the flight in the dying class, whatever vitality is left.
    // Otherwise the flight goes on until the floor cell test reports its flag, and only then does
    // the vanishing step begin.
    if (fall_and_land(enemy, 0x20)) {
        stop_moving(enemy);
        set_class(enemy, class_die);
        return 0;
    }
    if (!floor_cell_at_offset(enemy, 0).flag) return 0;
    // Only an enemy whose y speed is not negative goes behind the play field; one moving the other
    // way keeps its layer.
    if (!(field_word(enemy, object::y_speed) & 0x8000)) put_behind_floor(enemy);
    field_byte(enemy, object::flags) = 0x80;
    field_byte(enemy, object::zoom_x) = 0x40;
    field_byte(enemy, object::zoom_y) = 0x40;
    next_step(enemy);
    return 0;
}

uint8_t enemy_reaction_fly_off_vanish(uint16_t enemy)
{
    sink(enemy, 0x20);
    if (timer_ends(enemy)) return free_and_release(enemy);
    if (field_byte(enemy, object::timer) < 24) {
        set_field_word(enemy, object::y_speed, 0);
        field_byte(enemy, object::flags) = 0x90;
        // Adding 0x0101 to the word raises both zoom bytes by one at once. It runs for timer
        // values 23 down to 1, so they go from 0x40 to 0x57 and no carry passes between them.
        set_field_word(enemy, object::zoom_x, static_cast<uint16_t>(field_word(enemy, object::zoom_x) + 0x0101));
    }
    // The sound comes on the 8th frame after a start of 72 and on the 40th after a start of 104.
    if (field_byte(enemy, object::timer) == 64) request_sound(vanish_sound);
    return 0;
}

uint8_t enemy_reaction_drop_dead_start(uint16_t enemy)
{
    field_byte(enemy, object::timer) = 64;
    field_byte(enemy, object::vitality) = 0;
    next_step(enemy);
    return 0;
}

// There is no landing test here, so the enemy sinks through the floor, and once its z is negative
// it is drawn behind it. The sound comes on the 8th frame (64 - 8 = 56) and the record is freed on
// the 64th.
uint8_t enemy_reaction_drop_dead_vanish(uint16_t enemy)
{
    if (timer_ends(enemy)) return free_and_release(enemy);
    if (field_byte(enemy, object::timer) == 56) request_sound(vanish_sound);
    sink(enemy, 0x40);
    if (field_word(enemy, object::z) & 0x8000) put_behind_floor(enemy);
    return 0;
}

// Chooses how the hurt program goes on by writing the step byte directly: a beaten enemy falls or
// lies (2 or 3), classes 0 and 1 flinch on the spot (1), and higher classes are thrown into the
// air (5).
uint16_t enemy_hurt_hit(uint16_t enemy)
{
    request_sound(hit_sound);
    if (field_byte(enemy, object::vitality) == 0) {
        step_of(enemy) = 2;
        // Gravity is applied at once, so an enemy that is already down skips the falling step and
        // lies down in this same frame.
        if (apply_gravity(enemy).flag) {
            stop_moving(enemy);
            field_byte(enemy, object::animation) = 0x88;
            step_of(enemy) = 3;
        }
        return 0;
    }
    uint8_t reaction_class = field_byte(enemy, object::action);
    field_byte(enemy, object::animation) = static_cast<uint8_t>(*data_byte_at(static_cast<uint16_t>(hurt_poses + reaction_class)) | 0x80);
    if (reaction_class < 2) {
        stop_moving(enemy);
        step_of(enemy) = 1;
        return 0;
    }
    set_field_word(enemy, object::y_speed, 0);
    set_field_word(enemy, object::z_speed, 0x400);
    uint16_t attacker = field_word(enemy, object::attacker);
    int16_t attacker_speed = static_cast<int16_t>(link_word(attacker, object::x_speed));
    // The throw follows the attacker's movement; a standing attacker pushes the enemy away from
    // its own side. With no speed and equal x, the enemy goes left.
    bool pushed_right = attacker_speed > 0 ||
                        (attacker_speed == 0 && link_word(attacker, object::x) < field_word(enemy, object::x));
    set_field_word(enemy, object::x_speed, pushed_right ? 0x200 : static_cast<uint16_t>(-0x200));
    step_of(enemy) = 5;
    return 0;
}

uint16_t enemy_hurt_recover(uint16_t enemy)
{
    if (animation_ended(enemy)) enemy_reaction_end(enemy);
    return 0;
}

uint16_t enemy_hurt_fall_dead(uint16_t enemy)
{
    if (apply_gravity(enemy).flag) {
        stop_moving(enemy);
        field_byte(enemy, object::animation) = 0x88;
        next_step(enemy);
    }
    return 0;
}

// Once the animation has ended, `stay_down` decides: 0 sends the enemy through enemy_start_get_up,
// which takes it out of this program, and other values set 16 frames for the blinking step. Until
// then, the animation's mark bit plays the enemy's own sound, if it has one.
uint16_t enemy_hurt_lie(uint16_t enemy)
{
    if (animation_ended(enemy)) {
        if (field_byte(enemy, stay_down) == 0) {
            set_field_word(enemy, object::x_speed, 0);
            enemy_start_get_up(enemy);
            return 0;
        }
        field_byte(enemy, object::timer) = 16;
        next_step(enemy);
        return 0;
    }
    uint16_t sound = field_word(enemy, sound_word);
    if ((field_byte(enemy, object::animation_flags) & 0x02) && sound != 0) request_sound(sound);
    return 0;
}

uint16_t enemy_hurt_blink_out(uint16_t enemy)
{
    if (timer_ends(enemy)) {
        free_and_release(enemy);
        return 0;
    }
    uint8_t& flags = field_byte(enemy, object::flags);
    // Bits 7 and 2 flip together, so a start of 0x80 alternates with 0x04 and the enemy shows
    // every other frame; the invulnerable bit is set again each time.
    flags = static_cast<uint8_t>((flags ^ 0x84) | object_flag::invulnerable);
    return 0;
}

// Only the x speed needs clearing, since enemy_hurt_hit already set the y speed to 0 when it threw
// the enemy.
uint16_t enemy_hurt_land(uint16_t enemy)
{
    if (apply_gravity(enemy).flag) {
        set_field_word(enemy, object::x_speed, 0);
        field_byte(enemy, object::timer) = 16;
        next_step(enemy);
    }
    return 0;
}

// The hit box and flags return before pose 0x8F plays, so the enemy can be hit while it rises,
// unlike in enemy_reaction_get_up_step, which leaves both to enemy_reaction_end.
uint16_t enemy_hurt_get_up(uint16_t enemy)
{
    if (timer_ends(enemy)) {
        set_hit_box_from_record(enemy, field_word(enemy, object::hit_box));
        field_byte(enemy, object::flags) = 0xC0;
        field_byte(enemy, object::animation) = 0x8F;
        step_of(enemy) = 1;
    }
    return 0;
}
