/*
 * Drives two enemy kinds, the sweeping flier 0xC7 and the dashing, throwing 0xB7, with the object
 * 0xB7 throws and a short effect. The flier sweeps on a heading that swings to and fro, stops to
 * drop a shot, and sweeps again until its flight time runs out; hits send it through a step table
 * shared with its entrance. The sweep functions take their bob tables, speed routine and x limits
 * from a SweepFlight, so other objects can fly the same way. State, step and timer bytes carry
 * progress between frames, and movement comes mainly from speeds written for the next move.
 */
#include "game/enemies/fliers.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"

using enemy_step::animation_ended;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::next_step;
using enemy_step::pose;
using enemy_step::timer_ends;
using namespace flier;

namespace {

// Kind 0xC7 (bank 0x18).
constexpr uint16_t c7_setup = 0x7DC2;
constexpr uint16_t c7_shot = 0x6FAE;             // SpawnRecord
constexpr uint16_t c7_sweep_velocities = 0x7E20; // 16 records of x, y speed by sector, state 2
// Begins 16 * 4 = 0x40 bytes after the state 2 table, so a sector above 15 there would read
// records from this one.
constexpr uint16_t c7_other_velocities = 0x7E60; // the same for every other state
constexpr uint16_t c7_flight_frames = 600;
constexpr uint8_t c7_sweeping_state = 2;

// Kind 0xB7 and its objects (bank 0x19).
constexpr uint16_t b7_setup = 0x7E1A;
constexpr uint16_t b7_behaviour = 0x7DB6;
constexpr uint16_t b7_dash_box = 0x7DA6;
constexpr uint16_t b7_standing_box = 0x7D9E;
constexpr uint16_t b7_thrown = 0x7E56;           // SpawnRecord
constexpr uint16_t b7_stay_down = 0x43;
constexpr uint16_t thrown_setup = 0x7E62;
constexpr uint16_t effect_setup = 0x7D8B;

// Words keep their high byte first, so the low byte lies at + 1.
constexpr uint16_t low_byte_of_height = object::z + 1;
// Read as one word, the x zoom is the high byte and the y zoom the low byte, so a single
// subtraction changes both.
constexpr uint16_t zoom_word = object::zoom_x;

void status(uint16_t object, uint8_t flags)
{
    field_byte(object, object::flags) = flags;
}

// Speeds are 8.8 fixed point. A byte of 0x80 or more becomes a negative speed: 0xFE gives 0xFE00,
// two pixels back.
uint16_t whole_pixels(uint8_t pixels)
{
    return static_cast<uint16_t>(pixels << 8);
}

// The speed that lands a position on `edge` at the next move (8-bit
// arithmetic on the low bytes, as the game does it).
uint16_t speed_onto(uint16_t edge, uint8_t low_byte)
{
    return whole_pixels(static_cast<uint8_t>((edge & 0xFF) - low_byte));
}

// The kind 0xC7 step program: state 1 runs entries 0-2, state 0xFF entries
// 3-4, state 0xFE entries 5-7, each from its step byte.
const StateRoutine kind_c7_steps_rows[] = {
    kind_c7_appear,     kind_c7_recover_start, kind_c7_recover, kind_c7_hit_stop_2,
    kind_c7_hurt_shake, kind_c7_hit_stop,      kind_c7_fall,    free_object_when_animation_ended,
};
const DispatchTable<StateRoutine> kind_c7_steps = {"kind_c7_steps", kind_c7_steps_rows, 0, 8,
                                                   dispatch_outside_does_nothing};

// The three programs lie end to end in one table with no check between them. The hurt program must
// therefore leave by changing its state at step 1; a step of 2 would run kind_c7_hit_stop, the
// first beaten step.
void run_kind_c7_steps(uint16_t flier, int32_t entry)
{
    StateRoutine routine = dispatch_entry(kind_c7_steps, signed_state_index(field_byte(flier, object::step)) + entry);
    if (routine) routine(flier);
}

// The left limit, 96, is itself allowed; the right limit, 352, is not, so x is held to 96-351.
const SweepFlight kind_c7_flight = {&kind_c7_bob_down, &kind_c7_bob_up, kind_c7_set_flight_speed, 96, 352};

}  // namespace

// The sweeping flight shared with the saxophone.

void stop_flying(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
}

// Aims to reach height above + 64 in a single move, using low bytes only. With above 10 and height
// 80, 74 - 80 = -6 gives the speed 0xFA00.
void fly_toward_height(uint16_t object, uint8_t above)
{
    uint8_t height = field_byte(object, low_byte_of_height);
    set_field_word(object, object::z_speed, whole_pixels(static_cast<uint8_t>(above + 64 - height)));
}

// The index is a free-running byte: 0-31 plays the down table once, 32-255 plays the up table
// seven times, and then it wraps to 0 and the down table comes round again.
void sweep_bob(uint16_t object, const SweepFlight& flight)
{
    uint8_t& index = field_byte(object, bob_index);
    const LoadedTable& table = index < 32 ? *flight.bob_down : *flight.bob_up;
    fly_toward_height(object, table_byte(table, index & 0x1F));
    ++index;
}

// Sets the x and y speeds for one frame of the sweep. Later writes override earlier ones: first
// the speed for the heading, then the pull toward the target's y, and last the limits, which must
// win to keep the object inside its area.
void sweep_fly(uint16_t object, const SweepFlight& flight)
{
    // Picks a target again every 128 frames, so the sweep doesn't change its aim with every small
    // move of the players.
    if ((ram_byte(ram::frame_counter) & 0x7F) == 0) vec_target_nearest_player(object);
    uint16_t target = field_word(object, object::target);

    // Must be 0 or 0xFF, since it is reversed by inverting all bits; 1 would become 0xFE, still
    // non-zero, and the turn would be lost.
    uint8_t& way = field_byte(object, sweep_way);
    uint16_t rate = field_byte(object, sweep_rate);
    uint16_t heading = field_word(object, flight_heading);
    // The heading has 12 bits: the sector 0-15 in the high byte and a fraction below. The rate is
    // a byte, so one step can't jump over a whole sector and miss the turning point.
    heading = static_cast<uint16_t>((way != 0 ? heading - rate : heading + rate) & 0x0FFF);
    set_field_word(object, flight_heading, heading);
    uint8_t sector = static_cast<uint8_t>(heading >> 8);
    bool target_right = field_word(object, object::x) < link_word(target, object::x);
    // With the target to the right, a rising heading turns at sector 4 and a falling one at 12, so
    // it swings through sector 0; with the target to the left it swings between the same ends
    // through sector 8. Reversing the way also switches the turning sector, so the object doesn't
    // turn again next frame while still in the sector where it turned.
    uint8_t flip_sector = (target_right == (way != 0)) ? 0x0C : 0x04;
    if (sector == flip_sector) way = static_cast<uint8_t>(~way);

    flight.set_flight_speed(object);

    int16_t dy = static_cast<int16_t>(field_word(object, object::y) - link_word(target, object::y));
    // Four or more pixels off the target's y, the table's y speed gives way to one pixel a frame
    // toward it; within three pixels the table's speed stays.
    if (dy >= 4 || dy <= -4) set_field_word(object, object::y_speed, dy >= 0 ? uint16_t{0xFF00} : uint16_t{0x0100});

    uint16_t x = field_word(object, object::x);
    uint8_t x_low = field_byte(object, static_cast<uint16_t>(object::x + 1));
    if (x < flight.left)
        set_field_word(object, object::x_speed, speed_onto(flight.left, x_low));
    else if (x >= flight.right)
        set_field_word(object, object::x_speed, speed_onto(static_cast<uint16_t>(flight.right - 1), x_low));
    // Holds y to 144-255. The comparison is unsigned, so a negative y counts as past the far
    // limit.
    uint16_t y = field_word(object, object::y);
    uint8_t y_low = field_byte(object, static_cast<uint16_t>(object::y + 1));
    if (y < 144)
        set_field_word(object, object::y_speed, speed_onto(144, y_low));
    else if (y >= 256)
        set_field_word(object, object::y_speed, speed_onto(255, y_low));
}

// Returns true once the timer ends, the signal to break off the sweep. The flight time counts down
// only in these calls, so time spent hovering or hurt doesn't use it up.
bool sweep_frame(uint16_t object, const SweepFlight& flight)
{
    uint16_t left = field_word(object, flight_time);
    // Flight time is over: the bob stops, z grows by one pixel a frame and the flags are cleared
    // once it reaches 256. The timer no longer runs and the result stays false, so the caller
    // never breaks off the sweep again.
    if (left == 0) {
        sweep_fly(object, flight);
        set_field_word(object, object::z_speed, 0x100);
        if (static_cast<int16_t>(field_word(object, object::z)) >= 256) status(object, 0);
        return false;
    }
    set_field_word(object, flight_time, static_cast<uint16_t>(left - 1));
    sweep_bob(object, flight);
    sweep_fly(object, flight);
    return timer_ends(object);
}

// Sets bit 0x40 of the facing when the target is to the left or at the same x. An object whose
// flags have been cleared is left alone.
void face_sweep_target(uint16_t object)
{
    if (field_byte(object, object::flags) == 0) return;
    uint8_t& facing = field_byte(object, object::facing);
    if (field_word(object, object::x) >= link_word(field_word(object, object::target), object::x))
        facing |= 0x40;
    else
        facing &= static_cast<uint8_t>(~0x40);
}

// Runs once a frame with the timer as both countdown and table index. The timer must be at least 1
// on entry: 0 would wrap to 255 and prolong the shake. From 30, the offsets are taken in the order
// 2, 1, 0, 3 and round again.
void sweep_hurt_shake(uint16_t object, const LoadedTable& shakes, uint16_t resume_pose)
{
    uint8_t t = field_byte(object, object::timer);
    uint8_t centre = field_byte(object, shake_centre);
    // Taking off 64 cancels the 64 that fly_toward_height adds, so the goal is the centre plus the
    // shake offset.
    fly_toward_height(object, static_cast<uint8_t>(centre + table_byte(shakes, t & 3) - 64));
    uint8_t& facing = field_byte(object, object::facing);
    uint8_t left = static_cast<uint8_t>(t - 1);
    field_byte(object, object::timer) = left;
    // The last frame clears facing bit 7, which the flicker may have left set, before returning to
    // the sweep in state 2.
    if (t == 1) {
        facing &= 0x7F;
        set_field_word(object, object::animation, resume_pose);
        field_byte(object, object::state) = 2;
        status(object, 0xC8);
        field_byte(object, object::timer) = 16;
        return;
    }
    // Flickers by setting facing bit 7 on every other frame. The odd frames also clear bit 0x40
    // and fill the low four bits, and the even frames don't restore them: 0x40 becomes 0x8F, then
    // 0x0F.
    if (left & 1)
        facing = static_cast<uint8_t>((facing & 0x30) | 0x8F);
    else
        facing &= 0x7F;
    field_byte(object, object::animation_flags) = 0x80;
}

// Kind 0xC7.

void kind_c7_start(uint16_t flier)
{
    vec_set_up_object_from_record(flier, c7_setup);
    status(flier, 4);
    uint8_t v = field_byte(flier, object::variant);
    field_byte(flier, sweep_way) = table_byte(kind_c7_sweep_ways, v);
    // Writes the high byte only, which is the sector; the fraction below it is left as it was.
    field_byte(flier, flight_heading) = table_byte(kind_c7_headings, v);
    field_byte(flier, sweep_rate) = table_byte(kind_c7_sweep_rates, v);
    set_field_word(flier, object::x, table_word(kind_c7_start_x, v));
    set_field_word(flier, object::z, 64);
    field_byte(flier, object::timer) = 128;
    set_field_word(flier, flight_time, c7_flight_frames);
    vec_target_nearest_player(flier);
    field_byte(flier, object::state) = 1;
}

void run_kind_c7_entrance(uint16_t flier)
{
    run_kind_c7_steps(flier, 0);
}

// Step 0 stops the flier, step 1 lets it fall and step 2 frees it when its animation ends.
void run_kind_c7_beaten(uint16_t flier)
{
    run_kind_c7_steps(flier, 5);
}

void run_kind_c7_hurt(uint16_t flier)
{
    run_kind_c7_steps(flier, 3);
}

// Lasts one frame. Here the bob index is kept within 0-31, so the sweep that follows begins in the
// down table.
void kind_c7_appear(uint16_t flier)
{
    uint8_t& index = field_byte(flier, bob_index);
    fly_toward_height(flier, table_byte(kind_c7_bob_up, index & 0x1F));
    index = static_cast<uint8_t>((index + 1) & 0x1F);
    status(flier, 0x88);
    vec_request_sound(0x6C00);
    pose(flier, 0x84);
    next_step(flier);
}

// Variant 3 holds for 8 more frames through kind_c7_recover; the others take up the flight in this
// same frame, variant 2 with a sound.
void kind_c7_recover_start(uint16_t flier)
{
    if (!animation_ended(flier)) return;
    pose(flier, 0x81);
    uint8_t variant = field_byte(flier, object::variant);
    if (variant == 3) {
        field_byte(flier, object::timer) = 8;
        next_step(flier);
        return;
    }
    if (variant == 2) vec_request_sound(0x4B00);
    kind_c7_resume_flight(flier);
}

void kind_c7_recover(uint16_t flier)
{
    if (timer_ends(flier)) kind_c7_resume_flight(flier);
}

void kind_c7_resume_flight(uint16_t flier)
{
    status(flier, 0xC8);
    vec_target_nearest_player(flier);
    kind_c7_random_wait(flier);
    // Called before the state is raised, so on the way in from state 1 the speed comes from the
    // table for other states; sweep_fly sets it afresh from the state 2 table on its first frame.
    kind_c7_set_flight_speed(flier);
    ++field_byte(flier, object::state);
    field_byte(flier, object::action) = 0;
    // Action and step go back to 0 so that the next step program starts from its first entry.
    field_byte(flier, object::step) = 0;
}

void kind_c7_random_wait(uint16_t flier)
{
    uint8_t r = static_cast<uint8_t>(vec_next_rotation_value(flier));
    field_byte(flier, object::timer) = table_byte(kind_c7_shot_waits, r & 3);
}

// For heading 0x0580 in state 2, the sector is 5 and the record is at 0x7E20 + 4 * 5 = 0x7E34, x
// speed first, then y speed.
void kind_c7_set_flight_speed(uint16_t flier)
{
    uint16_t table = field_byte(flier, object::state) == c7_sweeping_state ? c7_sweep_velocities : c7_other_velocities;
    uint8_t sector = field_byte(flier, flight_heading);
    const uint8_t* record = data_record_at(static_cast<uint16_t>(table + 4 * sector), 4);
    set_field_word(flier, object::x_speed, record_word(record, 4, 0));
    set_field_word(flier, object::y_speed, record_word(record, 4, 2));
}

void kind_c7_bob(uint16_t flier)
{
    sweep_bob(flier, kind_c7_flight);
}

void kind_c7_fly(uint16_t flier)
{
    sweep_fly(flier, kind_c7_flight);
}

// When the timer ends the sweep, the flier turns to its target before it hovers; during the sweep
// itself this routine leaves the facing alone.
void kind_c7_sweep_in(uint16_t flier)
{
    if (!sweep_frame(flier, kind_c7_flight)) return;
    field_byte(flier, object::timer) = 1;
    field_byte(flier, object::state) = 3;
    face_sweep_target(flier);
}

void kind_c7_hover_start(uint16_t flier)
{
    stop_flying(flier);
    pose(flier, 0x83);
    field_byte(flier, object::timer) = 64;
    ++field_byte(flier, object::state);
}

// Waits out the 64 frames set by kind_c7_hover_start, then allows 32 more after the shot before
// kind_c7_resume returns to the sweep.
void kind_c7_drop_shot(uint16_t flier)
{
    if (!timer_ends(flier)) return;
    vec_spawn_object(flier, c7_shot);
    field_byte(flier, object::timer) = 32;
    ++field_byte(flier, object::state);
}

// No speed is set here, as the next sweep frame does it. The flight time is untouched, so the
// sweep goes on with what was left.
void kind_c7_resume(uint16_t flier)
{
    if (!timer_ends(flier)) return;
    field_byte(flier, object::state) = 2;
    pose(flier, 0x81);
    kind_c7_random_wait(flier);
}

// Keeps the height at the moment of the hit and gives kind_c7_hurt_shake its 30 frames; without
// the timer the shake would have no proper length.
void kind_c7_hit_stop_2(uint16_t flier)
{
    status(flier, 0x88);
    stop_flying(flier);
    set_field_word(flier, kept_height, field_word(flier, object::z));
    field_byte(flier, object::timer) = 30;
    vec_request_sound(0x6300);
    pose(flier, 0x85);
    next_step(flier);
}

void kind_c7_hurt_shake(uint16_t flier)
{
    sweep_hurt_shake(flier, kind_c7_hurt_shakes, 0x8180);
}

// All speeds are cleared first, so gravity in kind_c7_fall starts from rest instead of adding to
// the last bob speed.
void kind_c7_hit_stop(uint16_t flier)
{
    status(flier, 0x88);
    stop_flying(flier);
    vec_request_sound(0x6300);
    pose(flier, 0x86);
    next_step(flier);
}

// Does nothing more until gravity reports its flag. The step then moves on, so the points bit and
// the sound happen once.
void kind_c7_fall(uint16_t flier)
{
    if (!vec_apply_gravity(flier).flag) return;
    field_byte(flier, object::points) |= 0x80;
    vec_request_sound(0x4800);
    pose(flier, 0x88);
    next_step(flier);
}

// Kind 0xB7.

void kind_b7_init(uint16_t enemy)
{
    vec_set_up_object_from_record(enemy, b7_setup);
    vec_aim_at_object(enemy, vec_target_nearest_player(enemy));
    field_byte(enemy, b7_stay_down) = 1;
    set_field_word(enemy, object::behaviour, b7_behaviour);
    field_byte(enemy, enemy::retarget_counter) = 16;
    // Bit 7 of the variant asks for an entrance, which kind_b7_start plays in state 1. Any other
    // variant is reset to 0 and skips straight to state 2.
    if (field_byte(enemy, object::variant) & 0x80) {
        status(enemy, 4);
        ++field_byte(enemy, object::state);
        return;
    }
    field_byte(enemy, object::variant) = 0;
    field_byte(enemy, object::state) = 2;
}

// The entrance by step byte. Step 0 reads a timer and a first step from the variant's record, so
// variants can join at different points; steps 1-6 run on into a landing, while 7-8 are a separate
// walk in. Both ways end in state 2.
void kind_b7_start(uint16_t enemy)
{
    switch (signed_state_index(field_byte(enemy, object::step))) {
    case 0: {
        const uint8_t* entry =
            table_element(kind_b7_entrances, signed_state_index(field_byte(enemy, object::variant)), 2);
        field_byte(enemy, object::timer) = record_byte(entry, 2, 0);
        field_byte(enemy, object::step) = record_byte(entry, 2, 1);
        // The variant has done its work as table index and is cleared, matching enemies that had
        // no entrance.
        field_byte(enemy, object::variant) = 0;
        break;
    }
    case 1:
        set_field_word(enemy, object::x, 224);
        pose(enemy, 0x92);
        field_byte(enemy, object::zoom_x) = 0x60;
        field_byte(enemy, object::zoom_y) = 0x60;
        next_step(enemy);
        break;
    case 2:   // the dash in the background
        if (!timer_ends(enemy)) break;
        field_byte(enemy, object::facing) = 0x10;
        status(enemy, 0x90);
        // Four pixels a frame; the 48 frames of step 3 carry it about 192 pixels from x 224, to
        // around 416.
        set_field_word(enemy, object::x_speed, 0x400);
        field_byte(enemy, object::timer) = 48;
        vec_request_sound(0x2600);
        next_step(enemy);
        break;
    case 3: {   // the glide, shrinking
        set_field_word(enemy, object::z_speed, static_cast<uint16_t>(field_word(enemy, object::z_speed) + 0x20));
        uint16_t zoom = static_cast<uint16_t>(field_word(enemy, zoom_word) - 0x0101);
        // Takes one off both zooms each frame, from 0x60 to 0x30 over 48 frames. The test stops
        // equal zooms at 0x10, before either byte can borrow from the other.
        if (zoom > 0x100F) set_field_word(enemy, zoom_word, zoom);
        status(enemy, 0x90);
        if (!timer_ends(enemy)) break;
        // Moved to its starting place for the jump with the glide's speeds cleared; a timer of 1
        // lets step 4 go on without a wait.
        set_field_word(enemy, object::x, 384);
        set_field_word(enemy, object::y, 160);
        set_field_word(enemy, object::z, 192);
        set_field_word(enemy, object::x_speed, 0);
        set_field_word(enemy, object::z_speed, 0);
        field_byte(enemy, object::timer) = 1;
        next_step(enemy);
        break;
    }
    case 4:   // the jump to the front
        if (!timer_ends(enemy)) break;
        status(enemy, 0x88);
        set_field_word(enemy, object::ground, 0);
        pose(enemy, 0x84);
        // Six pixels a frame upward. Step 5 adds 0x20 a frame, so the rise is spent after 0x600 /
        // 0x20 = 48 frames and it is already falling when the 64 end.
        set_field_word(enemy, object::z_speed, 0xFA00);
        set_field_word(enemy, object::x_speed, field_word(enemy, object::x) > 223 ? uint16_t{0xFE80} : uint16_t{0x0180});
        field_byte(enemy, object::timer) = 64;
        next_step(enemy);
        // Must follow the x speed, from which the facing is taken.
        face_by_x_speed(enemy);
        break;
    case 5:
        if (timer_ends(enemy)) {
            pose(enemy, 0x91);
            next_step(enemy);
        } else {
            set_field_word(enemy, object::z_speed, static_cast<uint16_t>(field_word(enemy, object::z_speed) + 0x20));
        }
        break;
    case 6:
        if (!vec_apply_gravity(enemy).flag) break;
        status(enemy, 0xC0);
        field_byte(enemy, object::state) = 2;
        break;
    case 7:   // walks in from the right
        if (timer_ends(enemy)) {
            // x is set to 384 just before the test of x against 224, so the
            // walk always starts leftward (-0x180); the game tests it all
            // the same.
            set_field_word(enemy, object::x, 384);
            status(enemy, 0xC0);
            pose(enemy, 0x81);
            set_field_word(enemy, object::x_speed,
                          field_word(enemy, object::x) >= 224 ? uint16_t{0xFE80} : uint16_t{0x0180});
            // At 1.5 pixels a frame, 64 frames bring it 96 pixels in, from 384 to 288.
            field_byte(enemy, object::timer) = 64;
            next_step(enemy);
        }
        face_by_x_speed(enemy);
        break;
    case 8:
        if (timer_ends(enemy)) field_byte(enemy, object::state) = 2;
        break;
    default:
        break;
    }
}

// Turns the enemy here because kind_b7_dash_start takes the direction of the dash from its facing.
void kind_b7_dash_pose(uint16_t enemy)
{
    pose(enemy, 0x93);
    next_step(enemy);
    face_by_heading(enemy);
}

// Dashes 3 pixels a frame for 32 frames, about 96 pixels. The dash hit box stays on until
// kind_b7_dash_end puts the standing one back.
void kind_b7_dash_start(uint16_t enemy)
{
    if (!animation_ended(enemy)) return;
    pose(enemy, 0x94);
    set_field_word(enemy, object::x_speed, by_facing(enemy, 0x300));
    field_byte(enemy, object::timer) = 32;
    next_step(enemy);
    vec_set_hit_box_from_record(enemy, b7_dash_box);
}

void kind_b7_dash_end(uint16_t enemy)
{
    if (!timer_ends(enemy)) return;
    set_field_word(enemy, object::x_speed, 0);
    vec_set_hit_box_from_record(enemy, b7_standing_box);
    enemy_step::end_action(enemy);
}

// Throws on the animation's marked frame. The mark is tested first, so a frame that is both marked
// and last still throws; an animation that ends unmarked just closes the action.
void kind_b7_throw(uint16_t enemy)
{
    if (at_mark(enemy)) {
        next_step(enemy);
        vec_spawn_object(enemy, b7_thrown);
    } else if (animation_ended(enemy)) {
        enemy_step::end_action(enemy);
    }
}

// Flies at 4 pixels a frame in the direction of the thrown object's own facing, which must be
// right by the time this runs.
void kind_b7_thrown_start(uint16_t thrown)
{
    vec_set_up_object_from_record(thrown, thrown_setup);
    status(thrown, 0xC8);
    set_field_word(thrown, object::x_speed, by_facing(thrown, 0x400));
    vec_request_sound(0x2600);
    ++field_byte(thrown, object::state);
}

void child_28_effect_start(uint16_t effect)
{
    vec_set_up_object_from_record(effect, effect_setup);
    uint8_t& facing = field_byte(effect, object::facing);
    // Clears bit 5 and sets bit 4, leaving the rest: 0x60 becomes 0x50.
    facing = static_cast<uint8_t>((facing & 0xDF) | 0x10);
    // Subtracting moves it 48 pixels up, as negative z speeds do in the jump of kind 0xB7.
    set_field_word(effect, object::z, static_cast<uint16_t>(field_word(effect, object::z) - 48));
    vec_request_sound(0x4C00);
    ++field_byte(effect, object::state);
}
