/*
 * Sets up the goon types and plays their entrances, most of which end in state 2, the approach. An
 * init routine fills the object from a set-up record, then adds behaviour, pose and status. After
 * that a type's state routine looks its step byte up in a step table, shifted by an offset, so
 * that several types can share one table. The variant byte brings in the choice made at the spawn:
 * it selects a position, a record, a wait or the vitality, and has to be read before it is
 * cleared. Timer and repeat are two separate countdowns that the steps reload for one another.
 */
#include "game/enemies/fat_goon_states.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

using namespace enemy_step;

constexpr uint8_t retarget_frames = 16;
constexpr uint8_t class_byte = 2;
constexpr uint8_t variant_vitality = 8;
constexpr uint16_t record_size = 4;

// Where each family's steps stand in its type's state table.
constexpr int32_t own_steps = 6;             // states 6 and up of the type's own table
// A negative offset reaches entries before index 0 of the other type's table: step 2 of type 0x36
// is entry -4 there.
constexpr int32_t program_a_steps = -6;      // type 0x36: the backward states of type 0x28
constexpr int32_t walk_in_steps = -3;        // type 0x2C: the backward states of type 0x35
constexpr int32_t jump_in_steps = -2;        // type 0x6F: the backward states of type 0x70; type 0x70's
                                             // own steps: those of the stage event's goon drop

void next_state(uint16_t object)
{
    // Only the state byte changes. Step and timer keep their values, so whoever needs others must
    // set them.
    ++field_byte(object, object::state);
}

void status(uint16_t object, uint8_t flags)
{
    field_byte(object, object::flags) = flags;
}

// Counts the repeat down: whether it was 1.
bool repeat_ends(uint16_t object)
{
    // The byte is lowered before the test, so a repeat of 0 wraps to 255 and lasts 256 calls.
    return --field_byte(object, fat_goon::repeat) == 0;
}

// Facing layer bits 4-5 := `layer` bits 4-5 (the other facing bits kept).
void set_layer(uint16_t object, uint8_t layer)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x30) | (layer & 0x30));
}

// The ground word's low byte := the cell's height x 8.
void set_ground_height(uint16_t object, uint8_t cell)
{
    // The largest height is 15 x 8 = 120, so the product fits the low byte; the high byte of the
    // ground word is left alone.
    field_byte(object, object::ground_low) = static_cast<uint8_t>((cell & 0x0F) * 8);
}

// The floor-map cell byte under the object.
uint8_t cell_under(uint16_t object)
{
    // The lookup returns a word, and its high byte is the cell.
    return static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
}

// Bit 7 closes a cell. Callers test it before they take layer and height from the other bits.
bool open(uint8_t cell)
{
    return (cell & 0x80) == 0;
}

// One cell byte gives both values: 0x23 sets layer 0x20 and a ground low byte of 3 x 8 = 24.
void take_floor_bits(uint16_t object, uint8_t cell)
{
    field_byte(object, fat_goon::floor_cell) = cell;
    set_layer(object, cell);
    set_ground_height(object, cell);
}

void aim_at_nearest_player(uint16_t object)
{
    vec_aim_at_object(object, vec_target_nearest_player(object));
}

// Speeds along the heading (set_velocity_from_angle_20), then the flip.
void head_off(uint16_t object)
{
    // The heading goes into the high byte, where the angle is expected. Callers aim first, since
    // the heading is read here.
    vec_set_velocity_from_angle_20(object, static_cast<uint16_t>(field_byte(object, object::heading) << 8));
    vec_enemy_flip_by_direction(object);
}

// The record of the variant: base + 4 x variant, the product taken as a
// signed byte (variants 0x20-0x3F and 0xA0-0xBF read before the base).
const uint8_t* variant_record(uint16_t object, uint16_t base)
{
    // Variant 3 gives +12, and so does 0x83, whose product 0x20C is cut to 0x0C. Variant 0x21
    // gives 0x84, which is -124.
    int8_t offset = static_cast<int8_t>(field_byte(object, object::variant) * record_size);
    return data_record_at(static_cast<uint16_t>(base + offset), record_size);
}

// The entry of a word table for the variant's bits 0-6, read signed.
uint16_t variant_word(const LoadedTable& table, uint16_t object)
{
    // Bit 7 doesn't reach the index, so variants 0x02 and 0x82 read the same entry and callers can
    // use the bit as a separate switch.
    return table_word(table, signed_state_index(field_byte(object, object::variant)));
}

void run_family_step(const DispatchTable<StateRoutine>& table, uint16_t object, int32_t offset)
{
    // With offset 6, step 0 runs entry 6 of the table. A lookup that yields no routine leaves the
    // object as it is for this frame.
    StateRoutine routine = dispatch_entry(table, signed_state_index(field_byte(object, object::step)) + offset);
    if (routine) routine(object);
}

// The set-ups without an entrance: the variant's vitality, variant 0,
// state 2.
void start_at_once(uint16_t object)
{
    // The vitality depends on the variant, so this has to come before the variant is cleared.
    fat_goon_variant_vitality(object);
    field_byte(object, object::variant) = 0;
    field_byte(object, object::state) = 2;
}

void init_plain_with(uint16_t object, uint16_t behaviour)
{
    fat_goon_init_plain(object);
    // Written after the set-up, so that this behaviour is the one that stands.
    set_field_word(object, object::behaviour, behaviour);
}

uint16_t carried_load(uint16_t goon)
{
    return field_word(goon, fat_goon::linked);
}

// The step of type 0x12 that ends the carry: pose 0xA7, timer 16, still,
// next step.
void carry_done(uint16_t goon)
{
    pose(goon, 0xA7);
    field_byte(goon, object::timer) = 16;
    stop_walking(goon);
    next_step(goon);
}

}  // namespace

// The record is applied first and the single fields are written over it. Unlike the plain set-up
// this one also sets a behaviour, so a caller that wants another must write it afterwards.
void fat_goon_init(uint16_t object)
{
    vec_set_up_object_from_record(object, fat_goon_record::setup);
    field_byte(object, object::facing) |= 0x40;
    field_byte(object, object::class_) = class_byte;
    aim_at_nearest_player(object);
    set_field_word(object, object::behaviour, fat_goon_record::behaviour);
    field_byte(object, enemy::retarget_counter) = retarget_frames;
}

void fat_goon_init_plain(uint16_t object)
{
    vec_set_up_object_from_record(object, fat_goon_record::plain_setup);
    field_byte(object, enemy::retarget_counter) = retarget_frames;
    field_byte(object, object::facing) |= 0x40;
    field_byte(object, object::class_) = class_byte;
    aim_at_nearest_player(object);
}

void fat_goon_variant_vitality(uint16_t object)
{
    // With variant 0 the vitality stays as the set-up left it.
    if (field_byte(object, object::variant) != 0) field_byte(object, object::vitality) = variant_vitality;
}

void fat_goon_0e_init(uint16_t object)
{
    fat_goon_init(object);
    start_at_once(object);
}

void fat_goon_7b_init(uint16_t object)
{
    init_plain_with(object, fat_goon_record::behaviour_7b);
    start_at_once(object);
}

void fat_goon_66_init(uint16_t object)
{
    init_plain_with(object, fat_goon_record::behaviour_66);
    start_at_once(object);
}

void fat_goon_66_init_2(uint16_t object)
{
    init_plain_with(object, fat_goon_record::behaviour_walk_in);
    start_at_once(object);
}

void fat_goon_66_init_3(uint16_t object)
{
    fat_goon_init_plain(object);
    field_byte(object, object::kind) = 0x85;
    set_field_word(object, object::behaviour, fat_goon_record::behaviour_0f);
    start_at_once(object);
}

// The shared entrance steps.

void fat_goon_entrance_end(uint16_t object)
{
    // The variant is cleared and the speeds are stopped here so that nothing of the entrance is
    // carried into the next state.
    if (!timer_ends(object)) return;
    field_byte(object, object::variant) = 0;
    status(object, 0xC0);
    stop_walking(object);
    next_state(object);
}

void fat_goon_entrance_wait_repeat(uint16_t object)
{
    if (!repeat_ends(object)) return;
    pose(object, 0xB1);
    next_step(object);
}

void fat_goon_entrance_stand(uint16_t object)
{
    if (!animation_ended(object)) return;
    // A repeat of 1 ends at its first countdown, so a following step that waits on the repeat goes
    // on at once.
    field_byte(object, fat_goon::repeat) = 1;
    pose(object, 0x91);
    next_step(object);
}

void fat_goon_entrance_show(uint16_t object)
{
    status(object, 0x80);
    // The whole byte is replaced: layer 0x10, and bit 6 clear, so the goon no longer faces left.
    field_byte(object, object::facing) = 0x10;
    next_step(object);
}

void fat_goon_walk_up(uint16_t object)
{
    if (!repeat_ends(object)) return;
    set_field_word(object, object::y_speed, negated(0x100));
    next_step(object);
}

// Tried again on each call until the object is over an open cell; until then layer, ground and
// step stay as they were.
void goon_set_floor_bits(uint16_t object)
{
    uint8_t cell = cell_under(object);
    if (!open(cell)) return;
    take_floor_bits(object, cell);
    next_step(object);
}

void goon_set_direction(uint16_t object)
{
    uint8_t cell = cell_under(object);
    // Stricter than goon_set_floor_bits: the cell must also have height 0, so the ground's low
    // byte always becomes 0 here.
    if (!open(cell) || (cell & 0x0F) != 0) return;
    take_floor_bits(object, cell);
    next_step(object);
}

void wait_turning_to_target(uint16_t object)
{
    if (timer_ends(object)) {
        next_state(object);
        return;
    }
    // The turn toward the target runs only on frames whose counter is a multiple of 8. The target
    // already chosen is used, not the nearest one looked up anew.
    if (ram_byte(ram::frame_counter_low) & 0x07) return;
    vec_aim_at_object(object, field_word(object, object::target));
    vec_enemy_flip_by_direction(object);
}

void fat_goon_turn_to_player(uint16_t object)
{
    if (!timer_ends(object)) return;
    aim_at_nearest_player(object);
    head_off(object);
    end_action(object);
}

void fat_goon_charge_start(uint16_t object)
{
    pose(object, 0x90);
    set_field_word(object, object::x_speed, by_heading(object, 0x200));
    next_step(object);
    vec_enemy_flip_by_direction(object);
}

void goon_jump_from_below(uint16_t object)
{
    // Read as signed, a z of 0xFF80 is -128, still below the floor. Until it reaches 0 the object
    // takes the camera's rise speed on each call; then it leaps the way it faces.
    if (static_cast<int16_t>(field_word(object, object::z)) < 0) {
        set_field_word(object, object::z_speed, ram_word(ram::camera_rise_speed));
        return;
    }
    set_layer(object, 0x10);
    set_field_word(object, object::z_speed, 0x400);
    set_field_word(object, object::x_speed, by_facing(object, 0x200));
    status(object, 0x88);
    pose(object, 0x84);
    next_step(object);
}

void goon_drop_land(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    status(object, 0xC0);
    vec_target_nearest_player(object);
    // State 2 is set directly and not through end_action, so the timer keeps its value.
    field_byte(object, object::state) = 2;
}

// Type 0x2C.

void fat_goon_2c_init(uint16_t object)
{
    init_plain_with(object, fat_goon_record::behaviour_walk_in);
    next_state(object);
    pose(object, 0x82);
    set_layer(object, 0x20);
    // Bit 7 of the status stays clear while the repeat is counted; fat_goon_2c_walk_in sets it
    // when the walk begins.
    status(object, 0x08);
    const uint8_t* record = variant_record(object, fat_goon_record::walk_ins);
    field_byte(object, fat_goon::repeat) = record_byte(record, record_size, 0);
    field_byte(object, object::timer) = record_byte(record, record_size, 1);
    field_byte(object, fat_goon::walk_angle) = record_byte(record, record_size, 2);
    field_byte(object, fat_goon::walk_speed) = record_byte(record, record_size, 3);
    // Cleared only after the record was looked up with it.
    field_byte(object, object::variant) = 0;
}

void fat_goon_2c_states(uint16_t object)
{
    run_family_step(enemy_35_states, object, walk_in_steps);
}

void fat_goon_2c_walk_in(uint16_t object)
{
    if (!repeat_ends(object)) return;
    status(object, 0x80);
    // The angle and speed bytes filled in by fat_goon_2c_init are read together as one word, angle
    // in the high byte and speed in the low byte.
    vec_set_velocity_from_angle(object, field_word(object, fat_goon::walk_angle));
    next_step(object);
}

// Type 0x35.

void fat_goon_jump_out_start(uint16_t object)
{
    fat_goon_init(object);
    RoutineResult prop = vec_spawn_object(object, fat_goon_record::prop_spawn);
    // Without the prop there is nothing to jump out of, so the goon skips the entrance and goes
    // straight to state 2.
    if (!prop.flag) {
        field_byte(object, object::timer) = 0;
        field_byte(object, object::variant) = 0;
        field_byte(object, object::state) = 2;
        return;
    }
    // The link is kept because fat_goon_jump_out_rise changes the prop's state when the rise ends.
    set_field_word(object, fat_goon::linked, prop.second);
    pose(object, 0xAF);
    // Counted by fat_goon_jump_out_rise: the length of the movement in y.
    field_byte(object, object::timer) = 104;
    const uint8_t* record = variant_record(object, fat_goon_record::jump_outs);
    set_field_word(object, object::x, record_word(record, record_size, 0));
    set_field_word(object, object::x_speed, record_word(record, record_size, 2));
    set_field_word(object, object::y, 96);
    set_field_word(object, object::y_speed, 0x100);
    set_field_word(object, object::z, 224);
    set_field_word(object, object::z_speed, negated(0x200));
    set_field_word(object, object::ground, 0);
    field_byte(object, object::zoom_x) = 0x10;
    field_byte(object, object::zoom_y) = 0x10;
    field_byte(object, object::variant) = 0;
    next_state(object);
}

void fat_goon_35_states(uint16_t object)
{
    run_family_step(enemy_35_states, object, own_steps);
    vec_enemy_flip_by_direction(object);
}

void fat_goon_jump_out_rise(uint16_t object)
{
    uint8_t cell = cell_under(object);
    if (open(cell)) set_ground_height(object, cell);
    // Adding 0x101 raises both zoom bytes together. From 0x1010 it takes 48 calls to reach 0x4040;
    // the next sum, 0x4141, is not stored, so the size stays there until the timer ends.
    uint16_t zoom = static_cast<uint16_t>(field_word(object, object::zoom_x) + 0x101);
    if (zoom <= 0x4040) {
        set_field_word(object, object::zoom_x, zoom);
        status(object, 0x98);
    }
    if (timer_ends(object)) {
        set_field_word(object, object::y_speed, 0);
        // Sets the prop going in its own state 2, in the same frame in which the goon stops moving
        // in y.
        set_link_byte(field_word(object, fat_goon::linked), object::state, 2);
        status(object, 0xC8);
        pose(object, 0xA8);
        next_step(object);
    }
    vec_land_if_falling(object);
}

void fat_goon_jump_out_land(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    aim_at_nearest_player(object);
    head_off(object);
    end_action(object);
}

// Type 0x13.

void fat_goon_descent_init(uint16_t object)
{
    fat_goon_init(object);
    status(object, 0x80);
    // Replaces the whole byte, including the left-facing bit that fat_goon_init has just set.
    field_byte(object, object::facing) = 0x20;
    pose(object, 0xB3);
    next_state(object);
}

void run_fat_goon_descent(uint16_t object)
{
    run_family_step(enemy_13_states, object, own_steps);
}

void fat_goon_descend_start(uint16_t object)
{
    set_field_word(object, object::z_speed, negated(0x100));
    field_byte(object, object::timer) = 96;
    next_step(object);
}

void fat_goon_descent_land(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::z_speed, 0);
    // The variant is still needed at this point, which is why fat_goon_descent_init leaves it
    // alone. It is cleared when fat_goon_walk_to_floor_code finds its floor.
    const uint8_t* record = variant_record(object, fat_goon_record::descents);
    // The step comes from the record and isn't counted up, so each variant can go on with a
    // different part of the table after the descent.
    field_byte(object, object::step) = record_byte(record, record_size, 0);
    field_byte(object, fat_goon::wanted_ground) = record_byte(record, record_size, 1);
    field_byte(object, object::ground_low) = record_byte(record, record_size, 1);
    field_byte(object, fat_goon::repeat) = record_byte(record, record_size, 2);
}

void fat_goon_descent_walk_diagonal(uint16_t object)
{
    set_field_word(object, object::x_speed, negated(0x80));
    set_field_word(object, object::y_speed, negated(0x80));
    pose(object, 0x91);
    next_step(object);
}

void fat_goon_walk_to_floor_code(uint16_t object)
{
    uint8_t cell = cell_under(object);
    // A wanted ground of 24 is met by a cell whose low four bits are 3. Bit 7 of the cell isn't
    // looked at here, so a closed cell of that height counts too.
    if (static_cast<uint8_t>((cell & 0x0F) * 8) == field_byte(object, fat_goon::wanted_ground)) {
        field_byte(object, object::variant) = 0;
        status(object, 0xC0);
        end_action(object);
        return;
    }
    // The repeat is only a delay for the change to layer 0x10; the walk itself goes on until the
    // height matches.
    if (repeat_ends(object)) field_byte(object, object::facing) = 0x10;
}

void fat_goon_descent_walk_right(uint16_t object)
{
    set_field_word(object, object::x_speed, 0x80);
    field_byte(object, object::timer) = 32;
    next_step(object);
}

void fat_goon_descent_stop_x(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    // This wait is counted by fat_goon_descend_again, whose own 96 frames are then counted by
    // fat_goon_descent_step_back.
    field_byte(object, object::timer) = 96;
    next_step(object);
}

void fat_goon_descend_again(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::z_speed, negated(0x100));
    field_byte(object, object::timer) = 96;
    next_step(object);
}

void fat_goon_descent_step_back(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::y_speed, negated(0x80));
    set_field_word(object, object::z_speed, 0);
    pose(object, 0x91);
    next_step(object);
}

// Type 0x3A.

void fat_goon_descent_init_2(uint16_t object)
{
    fat_goon_init(object);
    pose(object, 0xB3);
    field_byte(object, fat_goon::waiting) = 1;
    field_byte(object, object::variant) = 0;
    field_byte(object, enemy::retarget_counter) = retarget_frames;
    next_state(object);
}

void fat_goon_descent_leave_check(uint16_t object)
{
    bool hit = (field_byte(object, object::flags) & object_flag::hit) != 0;
    // The goon waits while x is 256 or more, compared unsigned; a hit ends the wait wherever it
    // stands.
    if (field_word(object, object::x) >= 256 && !hit) return;
    field_byte(object, fat_goon::waiting) = 0;
    next_state(object);
}

// Types 0x36 and 0x38.

void fat_goon_entrance(uint16_t object)
{
    fat_goon_init(object);
    status(object, 0x80);
    pose(object, 0x91);
    uint16_t entry = variant_word(fat_goon_entrances, object);
    // The entry packs two values: 0x2060 would mean a repeat of 0x20 and a facing of 0x60, which
    // is left with layer 0x20.
    field_byte(object, fat_goon::repeat) = static_cast<uint8_t>(entry >> 8);
    field_byte(object, object::facing) = static_cast<uint8_t>(entry);
    field_byte(object, object::timer) = 8;
    next_state(object);
}

void fat_goon_states_copy_1(uint16_t object)
{
    run_family_step(enemy_28_states, object, program_a_steps);
}

void fat_goon_entrance_choose(uint16_t object)
{
    status(object, 0x80);
    // Bit 7 of the variant chooses between two courses through the table. The table lookups by
    // variant ignore that bit, so it is free for this.
    field_byte(object, object::step) = (field_byte(object, object::variant) & 0x80) ? 1 : 3;
}

void fat_goon_states_copy_2(uint16_t object)
{
    run_family_step(enemy_38_states, object, own_steps);
}

// Type 0x2D.

void fat_goon_from_back_init(uint16_t object)
{
    fat_goon_init(object);
    next_state(object);
    pose(object, 0x83);
    status(object, 0x80);
    set_layer(object, 0x10);
    aim_at_nearest_player(object);
    vec_enemy_flip_by_direction(object);
}

void fat_goon_states_copy_3(uint16_t object)
{
    run_family_step(enemy_2d_states, object, own_steps);
}

void fat_goon_from_back(uint16_t object)
{
    status(object, 0x80);
    // The init routine leaves the variant in place for this lookup; fat_goon_from_back_land clears
    // it.
    set_field_word(object, object::x, variant_word(fat_goon_from_back_xs, object));
    set_field_word(object, object::y, 64);
    set_field_word(object, object::y_speed, 0x100);
    next_step(object);
}

void fat_goon_from_back_land(uint16_t object)
{
    uint8_t cell = cell_under(object);
    // The walk goes on until the cell is open. Height and cell are taken over but not the layer,
    // which stays as the init set it.
    if (open(cell)) {
        field_byte(object, fat_goon::floor_cell) = cell;
        set_ground_height(object, cell);
        field_byte(object, object::variant) = 0;
        status(object, 0xC0);
        field_byte(object, object::timer) = 32;
        next_step(object);
    }
    if (ram_byte(ram::frame_counter_low) & 0x07) return;
    vec_aim_at_object(object, field_word(object, object::target));
    vec_enemy_flip_by_direction(object);
}

// Type 0x28.

void fat_goon_wait_from_variant(uint16_t object)
{
    fat_goon_init(object);
    // The variant is the wait in frames and so must be copied before it is cleared.
    field_byte(object, object::timer) = field_byte(object, object::variant);
    field_byte(object, object::variant) = 0;
    next_state(object);
}

void fat_goon_states_copy_4(uint16_t object)
{
    run_family_step(enemy_28_states, object, own_steps);
    // This follows the step on each frame, so layer and ground keep up with the floor while the
    // goon moves. Over a closed cell the last values remain.
    uint8_t cell = cell_under(object);
    if (!open(cell)) return;
    set_layer(object, cell);
    set_ground_height(object, cell);
}

// Type 0x6F.

void fat_goon_jump_in(uint16_t object)
{
    // Saved because the variant is cleared before the set-up, while its bit 7 is applied only
    // after it: the vitality of 1 would otherwise be overwritten by the set-up's.
    uint8_t placed = field_byte(object, object::variant);
    set_field_word(object, object::x, variant_word(fat_goon_jump_in_xs, object));
    field_byte(object, object::variant) = 0;
    fat_goon_init_plain(object);
    if (placed & 0x80) field_byte(object, object::vitality) = 1;
    set_field_word(object, object::behaviour, fat_goon_record::behaviour_walk_in);
    status(object, 0x80);
    field_byte(object, object::facing) = 0x20;
    pose(object, 0x90);
    // From x 224 on the goon moves left, below that right, and the facing is then taken from this
    // speed.
    set_field_word(object, object::x_speed, field_word(object, object::x) >= 224 ? negated(0x200) : 0x200);
    next_state(object);
    face_by_x_speed(object);
    set_field_word(object, object::z_speed, ram_word(ram::camera_rise_speed));
}

void fat_goon_jump_in_states(uint16_t object)
{
    run_family_step(enemy_70_states, object, jump_in_steps);
}

void fat_goon_jump_in_rise(uint16_t object)
{
    uint8_t cell = static_cast<uint8_t>(vec_floor_cell_ahead_x(object).value >> 8);
    field_byte(object, fat_goon::cell_ahead) = cell;
    // While the cell ahead is closed the goon only keeps up with the camera's rise; the leap
    // begins at the first open cell.
    if (!open(cell)) {
        set_field_word(object, object::z_speed, ram_word(ram::camera_rise_speed));
        return;
    }
    set_ground_height(object, cell);
    // Keeps bits 6 and 7 and drops the rest, which puts the goon on layer 0.
    field_byte(object, object::facing) &= 0xC0;
    set_field_word(object, object::z_speed, 0x400);
    status(object, 0x88);
    pose(object, 0x84);
    next_step(object);
}

// Type 0x70.

void fat_goon_from_below(uint16_t object)
{
    set_field_word(object, object::x, variant_word(fat_goon_from_below_xs, object));
    field_byte(object, object::variant) = 0;
    // A start of -128 makes goon_jump_from_below hold the leap back until z has come up to 0.
    set_field_word(object, object::z, negated(0x80));
    init_plain_with(object, fat_goon_record::behaviour_7b);
    status(object, 0x80);
    field_byte(object, object::facing) = field_word(object, object::x) > 223 ? 0x60 : 0x20;
    pose(object, 0x86);
    set_field_word(object, object::ground, 0);
    set_field_word(object, object::z_speed, ram_word(ram::camera_rise_speed));
    next_state(object);
}

void fat_goon_from_below_land(uint16_t object)
{
    run_family_step(stage_event_04_states, object, jump_in_steps);
}

// Type 0x12.

void fat_goon_12_init(uint16_t object)
{
    // Set aside here for the load, which receives it as its own variant in fat_goon_12_lift.
    field_byte(object, fat_goon::repeat) = field_byte(object, object::variant);
    fat_goon_init(object);
    pose(object, 0xA6);
    field_byte(object, fat_goon::start_cell) = cell_under(object);
    field_byte(object, object::variant) = 0;
    next_state(object);
}

void fat_goon_12_states(uint16_t object)
{
    run_family_step(enemy_12_states, object, own_steps);
    // Checked after the step, so a speed the step has just set is cancelled when the cell ahead
    // differs from the one the goon started on.
    uint8_t ahead = static_cast<uint8_t>(vec_floor_cell_ahead(object).value >> 8);
    if (ahead != field_byte(object, fat_goon::start_cell)) stop_walking(object);
}

void fat_goon_12_lift(uint16_t goon)
{
    field_byte(goon, object::timer) = 64;
    // A left heading lifts at half the right one's speed.
    set_field_word(goon, object::x_speed, heading_left(goon) ? 0xFF00 : 0x200);
    RoutineResult load = vec_spawn_object(goon, fat_goon_record::load_spawn);
    if (!load.flag) {
        end_action(goon);
        return;
    }
    set_field_word(goon, fat_goon::linked, load.second);
    // The stored variant must be handed over before the repeat byte is reused below as the count
    // of the carry.
    set_link_byte(load.second, object::variant, field_byte(goon, fat_goon::repeat));
    set_link_byte(load.second, fat_goon::carried_mark, 1);
    field_byte(goon, fat_goon::repeat) = 8;
    next_step(goon);
}

void fat_goon_12_carry(uint16_t goon)
{
    uint16_t load = carried_load(goon);
    set_link_byte(load, fat_goon::carried_mark, 1);
    // When bit 7 of the load's state is set, the carry breaks off and the goon goes to state 4,
    // where it also lands after a player escapes its hold.
    if (link_byte(load, object::state) & 0x80) {
        field_byte(goon, object::state) = 4;
        field_byte(goon, object::action) = 0;
        field_byte(goon, object::step) = 0;
        return;
    }
    aim_at_nearest_player(goon);
    // With the lift's timer of 64 and repeat of 8, the carry lasts at most 64 + 7 x 16 = 176
    // frames; the speeds are chosen anew at each end of the timer before that.
    if (timer_ends(goon)) {
        field_byte(goon, object::timer) = 16;
        if (repeat_ends(goon)) {
            carry_done(goon);
            vec_enemy_flip_by_direction(goon);
            return;
        }
        set_field_word(goon, object::x_speed, 4);
        set_field_word(goon, object::y_speed, field_byte(goon, object::heading) >= 0x80 ? negated(0x40) : 0x40);
    }
    set_link_byte(load, object::animation_flags, static_cast<uint8_t>(link_byte(load, object::animation_flags) | 0x80));
    // The load has its position copied from the goon on each frame, 68 higher in z. This stops
    // with the carry, so carry_done also makes the goon stand still.
    set_link_word(load, object::x, field_word(goon, object::x));
    set_link_word(load, object::y, field_word(goon, object::y));
    set_link_word(load, object::z, static_cast<uint16_t>(field_word(goon, object::z) + 68));
    uint16_t x = field_word(goon, object::x);
    // The carry ends early when the target is within 16 in y and 96 in x, but only with the goon
    // at x 96 to 351.
    if (field_word(goon, enemy::distance_y) < 16 && field_word(goon, enemy::distance_x) < 96 && x >= 96 && x < 352)
        carry_done(goon);
    vec_enemy_flip_by_direction(goon);
}

void fat_goon_12_throw_release(uint16_t goon)
{
    if (!at_mark(goon)) return;
    uint16_t load = carried_load(goon);
    // The load is let go at the animation mark: it gets its own state and speeds, thrown the way
    // the goon faces, and its position is no longer written here.
    set_link_byte(load, object::state, 2);
    set_link_word(load, object::x_speed, by_facing(goon, 0x380));
    set_link_word(load, object::z_speed, 0x100);
    field_byte(goon, object::timer) = 32;
    next_step(goon);
}
