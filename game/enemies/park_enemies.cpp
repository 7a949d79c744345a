/*
 * Runs a walking park enemy, an orbit formation of spawner, ring children and orbiters, and the
 * debris of a popped orbiter. The spawner makes up to three ring children that circle it, and a
 * ring child makes up to two orbiters that circle the ring child. Phases pass down by polling:
 * ring children compare the spawner's state with fixed numbers, and orbiters do the same with
 * their ring's. Counts pass up through `flying`, `rings_alive` and `orbiters_out`, and the spawner
 * ends when the last two are 0. Released orbiters line up with a player, charge and bounce at the
 * sides.
 */
#include "game/enemies/park_enemies.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/stage_objects/park_objects.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace park_orbit;
using enemy_step::animation_ended;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::heading_left;
using enemy_step::negated;
using enemy_step::next_step;
using enemy_step::pose;
using enemy_step::timer_ends;

namespace {

// Records of bank 0x17.
constexpr uint16_t walker_setup = 0x7E27;
constexpr uint16_t walker_behaviour = 0x7CE6;
constexpr uint16_t strike_box = 0x7CB6;
constexpr uint16_t after_strike_box = 0x7CA6;
constexpr uint16_t ring_setup = 0x7DBF;          // the spawner's and the ring children's
constexpr uint16_t orbiter_setup = 0x7E01;
constexpr uint16_t debris_setup = 0x7DD3;
constexpr uint16_t ring_spawn = 0x7DA7;
constexpr uint16_t orbiter_spawn = 0x7DC5;
constexpr uint16_t follow_up_spawn = 0x7DAD;
constexpr uint16_t debris_spawn = 0x7DF3;
constexpr uint16_t weak_colour = 0x7DFF;
constexpr uint16_t strong_colour = 0x7E00;
constexpr uint16_t orbiter_box = 0x7CCE;
constexpr uint16_t flying_box = 0x7CD6;

constexpr uint16_t land_sound = 0x6B00;
constexpr uint16_t struck_sound = 0x6300;
constexpr uint16_t pop_sound = 0x6C00;

// The first entry of the park step table as child type 0x09's states
// number it.
constexpr int32_t park_steps_first = -13;
// The orbiter's charge steps as the park walker's states number them.
constexpr int32_t charge_steps_first = -10;

void next_state(uint16_t object)
{
    ++field_byte(object, object::state);
}

uint8_t random_byte()
{
    return ram_byte(ram::random_word);
}

// A count of 1 still passes as cleared.
bool live_enemies_cleared()
{
    return board_read(board_address::live_enemy_count) <= 1;
}

// The mask 0xCF clears bits 0x30 alone, so the mirror bit and the colour bits of the facing
// survive.
void set_layer(uint16_t object, uint8_t layer)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & 0xCF) | layer);
}

// Speeds that carry the object to (centre + X, centre + Y >> y_shift) in
// one frame, each the signed difference of the low bytes.
void orbit_step(uint16_t object, uint16_t centre, uint8_t turn, int y_shift)
{
    // The turn is a byte and wraps, so 0xFF means one unit backwards. The speed is worked out from
    // where the object is now, so an error in one frame is made good in the next.
    uint8_t angle_now = static_cast<uint8_t>(field_byte(object, angle) + turn);
    field_byte(object, angle) = angle_now;
    polar_offset(static_cast<uint16_t>(angle_now << 8 | field_byte(object, radius)));
    auto across = static_cast<int16_t>(ram_word(ram::polar_first_offset));
    auto down = static_cast<int16_t>(ram_word(ram::polar_second_offset));
    // The cut to a signed byte needs a difference within -128 to 127 pixels; a larger one wraps
    // and points the wrong way.
    auto dx = static_cast<int8_t>(static_cast<uint8_t>(link_word(centre, object::x) + across - field_word(object, object::x)));
    auto dy = static_cast<int8_t>(
        static_cast<uint8_t>(link_word(centre, object::y) + (down >> y_shift) - field_word(object, object::y)));
    // Speeds are in 1/256 pixel a frame: a difference of -3 becomes 0xFD00.
    set_field_word(object, object::x_speed, static_cast<uint16_t>(dx * 256));
    set_field_word(object, object::y_speed, static_cast<uint16_t>(dy * 256));
}

uint16_t ring_of(uint16_t orbiter)
{
    return field_word(orbiter, ring);
}

uint8_t ring_state(uint16_t orbiter)
{
    return link_byte(ring_of(orbiter), object::state);
}

void aim_at_nearest_player(uint16_t object)
{
    vec_aim_at_object(object, vec_target_nearest_player(object));
}

}  // namespace

// The park walker.

void park_enemy_init(uint16_t object)
{
    // A variant leads to state 1 and the scripted steps of park_enemy_main; without one the walker
    // goes directly to state 2.
    vec_set_up_object_from_record(object, walker_setup);
    field_byte(object, park_object::fight_mark) = 1;
    ++field_byte(object, park_object::entries);
    set_field_word(object, object::behaviour, walker_behaviour);
    field_byte(object, enemy::retarget_counter) = 16;
    if (field_byte(object, object::variant) != 0) {
        field_byte(object, object::flags) = 0x80;
        field_byte(object, object::facing) = 0x20;
        next_state(object);
    } else {
        field_byte(object, object::variant) = 0;
        field_byte(object, object::state) = 2;
    }
}

// Step 0 is entry -13 of the table and step 2 is entry -11, so the index must stay signed. An
// empty entry does nothing.
void park_enemy_main(uint16_t object)
{
    StateRoutine routine =
        dispatch_entry(child_09_states, signed_state_index(field_byte(object, object::step)) + park_steps_first);
    if (routine) routine(object);
}

void park_enemy_rest_start(uint16_t object)
{
    field_byte(object, object::timer) = 64;
    set_field_word(object, object::z, 4);
    pose(object, 0x86);
    set_field_word(object, object::ground, 0);
    field_byte(object, object::variant) = 0;
    next_step(object);
}

void park_enemy_next_step(uint16_t object)
{
    next_step(object);
}

// The same timer field serves successive steps, so it is loaded again here, with 32, before the
// step moves on.
void park_enemy_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::timer) = 32;
    next_step(object);
}

void park_enemy_walk_up_start(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, negated(0x100));
    pose(object, 0x81);
    next_step(object);
}

// Stays in this step while bit 15 of the floor cell under the walker is set, and leaves its speed
// alone meanwhile. Once the bit is clear it joins state 2.
void park_enemy_resume_on_floor(uint16_t object)
{
    RoutineResult cell = vec_floor_cell_at_offset(object, 0);
    if (cell.value & 0x8000) return;
    field_byte(object, object::flags) = 0xC0;
    field_byte(object, object::state) = 2;
}

void park_enemy_walk_start(uint16_t object)
{
    pose(object, 0x87);
    face_by_heading(object);
    field_byte(object, object::timer) = 32;
    // Has to follow face_by_heading, since by_facing takes the sign from the facing just set.
    set_field_word(object, object::x_speed, by_facing(object, 0x80));
    next_step(object);
}

void park_enemy_attack_pose(uint16_t object)
{
    pose(object, 0x90);
    face_by_heading(object);
    next_step(object);
}

void park_enemy_attack_mark(uint16_t object)
{
    if (!at_mark(object)) return;
    vec_set_hit_box_from_record(object, strike_box);
    next_step(object);
}

// The strike box lasts from the mark until this step, and the end test runs in the same call.
void park_enemy_attack_end(uint16_t object)
{
    vec_set_hit_box_from_record(object, after_strike_box);
    next_step(object);
    end_state_when_animation_ended(object);
}

// The orbit steps.

void park_ring_child_orbit(uint16_t object)
{
    // One unit backwards a frame closes the circle in 256 frames. The shift of 1 halves the
    // height, which flattens the circle into an ellipse.
    orbit_step(object, field_word(object, centre), 0xFF, 1);
}

void park_orbiter_orbit(uint16_t object)
{
    // Orbiters turn the opposite way to their ring child: 4 units a frame for variant 1, a circle
    // in 64 frames, or 2 units, a circle in 128. The shift of 2 leaves a quarter of the height.
    orbit_step(object, ring_of(object), field_byte(object, object::variant) == 1 ? 4 : 2, 2);
}

// The orbit spawner.

void park_orbit_spawner_init(uint16_t object)
{
    vec_set_up_object_from_record(object, ring_setup);
    field_byte(object, object::flags) = object_flag::allocated;
    board_write(board_address::orbit_spawner_byte, 0);
    set_layer(object, 0x20);
    set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + 64));
    next_state(object);
}

void park_orbit_spawner_release(uint16_t object)
{
    --ram_byte(ram::camera_locks);
    if (!live_enemies_cleared()) return;
    next_state(object);
    // Counts the rings really made, so after a failed spawn park_orbit_spawner_finish does not
    // wait for a ring that does not exist.
    field_byte(object, rings_alive) = 0;
    for (uint8_t k = 0; k < 3; ++k) {
        pointer_register = ring_spawn;
        RoutineResult made = spawn_child_object(object);
        if (!made.flag) break;
        uint16_t child = made.second;
        set_link_word(child, centre, object);
        set_link_byte(child, radius, 0x80);
        // Angles 64, 149 and 234 lie about a third of the 256-unit circle apart.
        set_link_byte(child, angle, static_cast<uint8_t>(0x40 + 85 * k));
        // The bases are 24, 16 and 8. park_ring_child_spawn adds 2 or 1, so the six orbiters get
        // the different phases 26, 25, 18, 17, 10 and 9.
        set_link_byte(child, phase_base, static_cast<uint8_t>((3 - k) * 8));
        ++field_byte(object, rings_alive);
    }
}

// The new state ends the wait of the ring children, which look for state 3 in
// park_ring_child_wait.
void park_orbit_spawner_wait_signal(uint16_t object)
{
    if (board_read(board_address::police_car_stopped) == 0) return;
    field_byte(object, object::timer) = 64;
    next_state(object);
}

void park_orbit_spawner_wait_clear(uint16_t object)
{
    if (live_enemies_cleared()) next_state(object);
}

// Both counts are needed: a ring ends once its orbiters have landed, while the landed ones fight
// on. `orbiters_out` rises at the release, before the landing lets the ring end, so the two counts
// leave no gap between them.
void park_orbit_spawner_finish(uint16_t object)
{
    if (field_byte(object, rings_alive) != 0 || field_byte(object, orbiters_out) != 0) return;
    field_byte(object, object::flags) = 0;
    vec_spawn_object(object, follow_up_spawn);
}

// The ring child.

void park_ring_child_init(uint16_t object)
{
    vec_set_up_object_from_record(object, ring_setup);
    field_byte(object, object::flags) = object_flag::allocated;
    set_layer(object, 0x10);
    field_byte(object, object::timer) = 1;
    park_ring_child_orbit(object);
    ++field_byte(object, spawn_pending);
    next_state(object);
}

// Spawns the orbiters on the first pass alone: the mark from the set-up is cleared before the
// call. After that it waits for the spawner's state 2.
void park_ring_child_release(uint16_t object)
{
    if (field_byte(object, spawn_pending) != 0) {
        field_byte(object, spawn_pending) = 0;
        park_ring_child_spawn(object);
    }
    if (link_byte(field_word(object, centre), object::state) != 2) return;
    field_byte(object, object::timer) = 1;
    next_state(object);
}

// The first orbiter gets angle 0x40 and order 2, the second the opposite angle 0xC0 and order 1;
// the order decides who leaves first in park_orbiter_release. Both counts rise per orbiter made,
// so a failed spawn does not keep the ring waiting.
void park_ring_child_spawn(uint16_t object)
{
    field_byte(object, flying) = 0;
    field_byte(object, on_ring) = 0;
    for (uint8_t j = 0; j < 2; ++j) {
        RoutineResult made = vec_spawn_object(object, orbiter_spawn);
        if (!made.flag) break;
        uint16_t orbiter = made.second;
        set_link_byte(orbiter, radius, 0x40);
        set_link_byte(orbiter, angle, static_cast<uint8_t>(0x40 + 0x80 * j));
        set_link_byte(orbiter, order, static_cast<uint8_t>(2 - j));
        set_link_byte(orbiter, phase, static_cast<uint8_t>(2 - j + field_byte(object, phase_base)));
        set_link_byte(orbiter, object::timer, 1);
        ++field_byte(object, flying);
        ++field_byte(object, on_ring);
    }
}

// The release and this step itself leave the timer at 1, so it runs out on
// every frame: one orbit step a frame.
void park_ring_child_wait(uint16_t object)
{
    if (timer_ends(object)) {
        field_byte(object, object::timer) = 1;
        park_ring_child_orbit(object);
    }
    if (link_byte(field_word(object, centre), object::state) != 3) return;
    field_byte(object, object::timer) = 1;
    // The orbiters see the ring's next state in park_orbiter_show and change their kind and pose
    // during these 64 frames.
    field_byte(object, repeat) = 64;
    next_state(object);
}

// When the 64 frames are over the ring reaches state 4, which park_orbiter_orbit_wait looks for.
void park_ring_child_repeat(uint16_t object)
{
    park_ring_child_orbit(object);
    if (--field_byte(object, repeat) == 0) next_state(object);
}

// Circles on until its orbiters have landed, because those still on the ring read its position and
// angle. Then it takes itself off the spawner's count.
void park_ring_child_end(uint16_t object)
{
    park_ring_child_orbit(object);
    if (field_byte(object, flying) != 0) return;
    uint16_t spawner_record = field_word(object, centre);
    set_link_byte(spawner_record, rings_alive, static_cast<uint8_t>(link_byte(spawner_record, rings_alive) - 1));
    field_byte(object, object::flags) = 0;
}

// The orbiter.

void park_orbiter_init(uint16_t object)
{
    vec_set_up_object_from_record(object, orbiter_setup);
    // Kept as a copy because an orbiter can outlive its ring and still has to lower `orbiters_out`
    // in park_orbiter_pop.
    set_field_word(object, spawner, link_word(ring_of(object), centre));
    field_byte(object, object::shadow) = 1;
    ++field_byte(object, on_ring_mark);
    set_layer(object, 0x20);
    field_byte(object, object::flags) = object_flag::allocated;
    --field_byte(object, object::class_);
    // A mark for park_orbiter_start_orbit, which loads the phase into the frame timer once and
    // clears the mark, so that the orbiters animate out of step.
    ++field_byte(object, object::action);
    park_orbiter_orbit(object);
    next_state(object);
}

void park_orbiter_start_orbit(uint16_t object)
{
    if (field_byte(object, object::action) != 0) {
        field_byte(object, object::frame_timer) = field_byte(object, phase);
        field_byte(object, object::action) = 0;
    }
    // The ring's states 2, 3 and 4 steer this routine and the next two. They are compared by
    // number, so a state added to the ring child means changing these tests.
    if (ring_state(object) != 2) return;
    next_state(object);
    park_orbiter_orbit(object);
}

void park_orbiter_show(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::timer) = 1;
    park_orbiter_orbit(object);
    if (ring_state(object) != 3) return;
    field_byte(object, object::kind) = 0x88;
    pose(object, 0x82);
    next_state(object);
}

void park_orbiter_orbit_wait(uint16_t object)
{
    park_orbiter_orbit(object);
    if (ring_state(object) == 4) next_state(object);
}

// Circles on until four tests pass in the same frame. Leaving lowers `on_ring` and raises
// `orbiters_out`, but `flying` stays up until the landing.
void park_orbiter_release(uint16_t object)
{
    park_orbiter_orbit(object);
    uint16_t ring_record = ring_of(object);
    uint16_t spawner_record = field_word(object, spawner);
    // With `flying` at 2, order 2 may go and order 1 is held; once the first has landed, `flying`
    // is 1 and order 1 may follow.
    if (field_byte(object, order) < link_byte(ring_record, flying)) return;
    if (link_byte(spawner_record, over_limit) != 0) return;
    // The byte sum maps ring angles 160 to 223 onto 0 to 63, so a quarter of the circle passes:
    // 160 gives 0, while 224 gives 64 and waits.
    if (static_cast<uint8_t>(link_byte(ring_record, angle) + 96) >= 64) return;
    // Holds the orbiter back at its own angles 0-7 and 128-135.
    if ((field_byte(object, angle) & 0x7F) < 8) return;
    set_link_byte(ring_record, on_ring, static_cast<uint8_t>(link_byte(ring_record, on_ring) - 1));
    set_link_byte(spawner_record, orbiters_out, static_cast<uint8_t>(link_byte(spawner_record, orbiters_out) + 1));
    uint8_t random = random_byte();
    // The byte gives the size and its low bit the direction: 200 gives 400, 5 gives -10.
    uint16_t x_speed = static_cast<uint16_t>(2 * random);
    set_field_word(object, object::x_speed, (random & 1) ? negated(x_speed) : x_speed);
    set_field_word(object, object::y_speed, negated(0x200));
    set_field_word(object, object::z_speed, 0x400);
    field_byte(object, object::flags) = 0xCC;
    field_byte(object, on_ring_mark) = 0;
    set_layer(object, 0x10);
    next_state(object);
    vec_set_hit_box_from_record(object, flying_box);
    field_byte(object, object::box_z) = 48;
}

// At 0x20 a call the launch speed of 0x400 reaches 0 after 32 calls. The landing lowers the ring's
// `flying`, which lets the other orbiter go or, at 0, the ring end. The timer of 64 is for the
// aim.
void park_orbiter_land_reset(uint16_t object)
{
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 0x20));
    if (!vec_land_if_falling(object).flag) return;
    vec_request_sound(land_sound);
    uint16_t ring_record = ring_of(object);
    set_link_byte(ring_record, flying, static_cast<uint8_t>(link_byte(ring_record, flying) - 1));
    pose(object, 0x80);
    field_byte(object, object::hit_kind) = 0;
    field_byte(object, object::flags) = 0xC0;
    field_byte(object, object::box_z) = 16;
    field_byte(object, object::timer) = 64;
    field_byte(object, object::variant) = 0;
    field_byte(object, bounced) = 0;
    next_state(object);
}

// Runs the aim in the same call, so the first of the 64 frames is counted here.
void park_orbiter_aim_start(uint16_t object)
{
    vec_set_hit_box_from_record(object, orbiter_box);
    next_state(object);
    park_orbiter_aim(object);
}

void park_orbiter_aim(uint16_t object)
{
    if (!timer_ends(object)) return;
    pose(object, 0x81);
    aim_at_nearest_player(object);
    next_state(object);
    // The charge steps and the bounce steps share this byte, so a new charge has to start from 0.
    field_byte(object, object::step) = 0;
}

// The charge step works with the aim of the call before; the target is then chosen anew on one
// frame in 16 and the aim refreshed. The side check comes last, so its state 9 overrides what the
// step did.
void park_orbiter_states(uint16_t object)
{
    StateRoutine routine =
        dispatch_entry(enemy_07_states, signed_state_index(field_byte(object, object::step)) + charge_steps_first);
    if (routine) routine(object);
    if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0) vec_target_nearest_player(object);
    vec_aim_at_object(object, field_word(object, object::target));
    park_orbiter_check_screen(object);
}

void park_orbiter_land(uint16_t object)
{
    if (vec_apply_gravity(object).flag) {
        park_orbiter_set_flags(object);
        vec_request_sound(land_sound);
        field_byte(object, object::timer) = 64;
        field_byte(object, object::flags) = 0xC0;
        next_state(object);
    }
    park_orbiter_check_screen(object);
}

void park_orbiter_wait(uint16_t object)
{
    if (timer_ends(object)) {
        // Loads 16 more frames for park_orbiter_aim, to which state 7 leads back, so the line-up
        // and the charge repeat.
        field_byte(object, object::timer) = 16;
        field_byte(object, object::state) = 7;
    }
    park_orbiter_check_screen(object);
}

void park_orbiter_check_screen(uint16_t object)
{
    // The unsigned subtraction tests both sides at once: x from 64 to 383 passes, and x below 64
    // wraps to a large number and fails.
    if (static_cast<uint16_t>(field_word(object, object::x) - 64) < 320) {
        field_byte(object, bounced) = 0;
    } else if (field_byte(object, bounced) == 0) {
        // Turns back at half speed: 0x300 becomes -0x180. Without the `bounced` test the speed
        // would flip again on every frame spent outside.
        auto x_speed = static_cast<int16_t>(field_word(object, object::x_speed));
        set_field_word(object, object::x_speed, static_cast<uint16_t>(-(x_speed >> 1)));
        field_byte(object, bounced) = 1;
        uint8_t random = random_byte();
        // Bytes below 0x80 end up as 0x81 to 0x100, the others as -0x80 to -1: 0x40 gives 0xC0,
        // and 0xC0 gives -0x40.
        uint16_t y_speed = static_cast<uint16_t>(random - 0x100);
        set_field_word(object, object::y_speed, random < 0x80 ? negated(y_speed) : y_speed);
        set_field_word(object, object::z_speed, 0x200);
        field_byte(object, object::flags) = 0x88;
        field_byte(object, object::state) = 9;
        vec_set_hit_box_from_record(object, orbiter_box);
        pose(object, 0x81);
    }
    // Runs whatever the side test did, so a y speed chosen just above can be turned round here as
    // well.
    if (vec_floor_cell_ahead_y(object).value & 0x8000)
        set_field_word(object, object::y_speed, negated(field_word(object, object::y_speed)));
}

// Keeps the layer bits 0x30 and replaces the rest, which also removes the flicker bit 0x80 and the
// low bits set by park_orbiter_bounce_start. Vitality 7 takes the strong colour, 6 the weak one.
void park_orbiter_set_flags(uint16_t object)
{
    uint16_t colour = field_byte(object, object::vitality) > 6 ? strong_colour : weak_colour;
    field_byte(object, object::facing) =
        static_cast<uint8_t>((field_byte(object, object::facing) & 0x30) | *data_byte_at(colour));
}

// Switches the side for the next line-up, so successive charges alternate.
void park_enemy_flip_turn(uint16_t object)
{
    field_byte(object, side) ^= 0x80;
    next_step(object);
}

// With `side` at 0, `across` is below 0x80 for headings 0x40 to 0xBF, which means the target lies
// to the left. If it is also at least 64 away, the orbiter moves in y alone; otherwise it moves
// right to gain that place. With bit 7 of `side` set, left and right swap.
void park_enemy_line_up(uint16_t object)
{
    uint8_t heading = field_byte(object, object::heading);
    uint8_t side_byte = field_byte(object, side);
    auto across = static_cast<uint8_t>(heading - side_byte - 0x40);
    if (field_word(object, enemy::distance_x) >= 64 && across < 0x80) {
        set_field_word(object, object::x_speed, 0);
        set_field_word(object, object::y_speed, (heading & 0x80) ? negated(0x100) : 0x100);
    } else {
        set_field_word(object, object::y_speed, 0);
        set_field_word(object, object::x_speed, (side_byte & 0x80) ? negated(0x100) : 0x100);
    }
    // Being within 2 in y ends the line-up from either branch; the 16 frames are the pause before
    // the charge.
    if (field_word(object, enemy::distance_y) > 2) return;
    field_byte(object, object::timer) = 16;
    pose(object, 0x82);
    enemy_step::stop_walking(object);
    next_step(object);
}

void park_enemy_charge_start(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, 0);
    // Still outside after a side bounce, it charges towards x 224, the middle between 64 and 383,
    // and not by its heading.
    if (field_byte(object, bounced) != 0) {
        set_field_word(object, object::x_speed, field_word(object, object::x) >= 224 ? negated(0x300) : 0x300);
    } else {
        set_field_word(object, object::x_speed, heading_left(object) ? negated(0x300) : 0x300);
        face_by_x_speed(object);
        // Leaves the facing opposite to the direction of movement.
        field_byte(object, object::facing) ^= 0x40;
    }
    next_step(object);
}

// Uses flying_box on one frame in eight. The step does not move on by itself: the charge ends when
// park_orbiter_check_screen sets state 9 at a side. A timer wrapping from 0 to 255 keeps the
// rhythm, as 256 is a multiple of 8.
void park_enemy_flash(uint16_t object)
{
    uint8_t left = --field_byte(object, object::timer);
    vec_set_hit_box_from_record(object, (left & 0x07) == 0 ? flying_box : orbiter_box);
}

// Past step 1 the side check alone runs.
void park_orbiter_fly(uint16_t object)
{
    switch (field_byte(object, object::step)) {
    case 0: park_orbiter_bounce_start(object); break;
    case 1: park_orbiter_bounce(object); break;
    default: break;
    }
    park_orbiter_check_screen(object);
}

void park_orbiter_bounce_start(uint16_t object)
{
    pose(object, 0x84);
    uint8_t& facing = field_byte(object, object::facing);
    // Makes the low four bits 9 and leaves the upper four as they were.
    facing = static_cast<uint8_t>((facing & ~0x06) | 0x09);
    field_byte(object, object::flags) = 0x88;
    field_byte(object, object::timer) = 16;
    // Beyond a side the flight goes towards the middle; otherwise a random bit picks the
    // direction.
    bool back = field_byte(object, bounced) != 0 ? field_word(object, object::x) >= 224 : (random_byte() & 1) != 0;
    set_field_word(object, object::x_speed, back ? negated(0x200) : 0x200);
    set_field_word(object, object::z_speed, 0x200);
    next_step(object);
    vec_request_sound(struck_sound);
}

void park_orbiter_bounce(uint16_t object)
{
    // The timer starts at 16, so the first 16 calls see 15 down to 0 and flicker. The next one
    // wraps to 255, which is above 16, and the normal colour returns.
    if (--field_byte(object, object::timer) > 16) {
        park_orbiter_set_flags(object);
    } else {
        field_byte(object, object::facing) ^= 0x80;
        field_byte(object, object::animation_flags) |= 0x80;
    }
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 0x20));
    if (!vec_land_if_falling(object).flag) return;
    vec_request_sound(land_sound);
    pose(object, 0x83);
    next_step(object);
    park_orbiter_set_flags(object);
}

void park_orbiter_pop(uint16_t object)
{
    vec_request_sound(pop_sound);
    uint16_t spawner_record = field_word(object, spawner);
    uint8_t out = link_byte(spawner_record, orbiters_out);
    // The test for 0 keeps the byte from wrapping to 255, which would stop the spawner from
    // finishing.
    if (out != 0) set_link_byte(spawner_record, orbiters_out, static_cast<uint8_t>(out - 1));
    field_byte(object, object::flags) = 0;
    field_byte(object, object::points) |= 0x80;
    // spawn_child_object takes its record from this register, so it is set right before the call.
    pointer_register = debris_spawn;
    spawn_child_object(object);
    spawn_standard_object(object);
}

// The debris.

void park_child_0b_start(uint16_t object)
{
    vec_set_up_object_from_record(object, debris_setup);
    // Takes over the parent's layer bits alone, so the debris is drawn on the same layer without
    // the parent's colour or mirror bit.
    field_byte(object, object::facing) = link_byte(field_word(object, object::parent), object::facing) & 0x30;
    field_byte(object, object::flags) = 0x88;
    set_field_word(object, object::z_speed, 0x400);
    uint8_t random = random_byte();
    // The speed is 0x100 to 0x1FF, and the low bit of the same byte picks the big piece: 0x35
    // gives a big piece at 0x135. From x 224 on it flies left, otherwise right.
    uint16_t x_speed = static_cast<uint16_t>(0x100 + random);
    if (random & 1) {
        field_byte(object, big_piece) = 1;
        pose(object, 0xB9);
    }
    set_field_word(object, object::x_speed, field_word(object, object::x) >= 224 ? negated(x_speed) : x_speed);
    next_state(object);
    face_by_x_speed(object);
}

// With 24 off per call, the z speed of 0x400 turns negative on the 43rd. The x speed is cleared on
// landing, so the piece does not slide while it blinks.
void park_child_0b_fall(uint16_t object)
{
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) - 24));
    if (!vec_land_if_falling(object).flag) return;
    pose(object, field_byte(object, big_piece) ? 0xBA : 0xBB);
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::timer) = 32;
    next_state(object);
}

void park_child_0b_blink_out(uint16_t object)
{
    uint8_t& flags = field_byte(object, object::flags);
    // Bit 0x80 toggles while bit 0x04 is forced on: 0x88 becomes 0x0C, then 0x8C, then 0x0C again.
    // The flags therefore stay above 0 until the timer of 32 ends and clears them.
    flags = static_cast<uint8_t>((flags ^ 0x84) | 4);
    if (timer_ends(object)) flags = 0;
}
