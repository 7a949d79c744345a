/*
 * Holds the states of food and item objects and of the characters that bring them on. The start
 * functions load a setup record, adjust fields and choose the first state; the later ones wait for
 * a timer, an animation or the taken byte and then store the next state. Food and carried items
 * share pop_out, which loads the timer that food_settle counts down before food_time_out frees the
 * object. Girls with food act as a group through two counters in board memory, one for drops and
 * one for walk-offs, while carriers and droppers depend only on their own fields.
 */
#include "game/stage_objects/items_and_food.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x17.
constexpr uint16_t scattered_food_setup = 0x7A96;
constexpr uint16_t scattered_food_records = 0x7A9C;   // words by variant & 3: ScatterRecord addresses
constexpr uint16_t food_setup = 0x7ADE;
constexpr uint16_t girl_with_food_setup = 0x7AFA;
constexpr uint16_t item_dropper_setup = 0x7B5E;
constexpr uint16_t item_dropper_item = 0x7B64;
constexpr uint16_t carried_item_setup = 0x7B80;
constexpr uint32_t scatter_record_size = 8;

constexpr uint8_t shown = object_flag::active;
constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
constexpr uint8_t shown_zoomed = object_flag::active | object_flag::zoomed;

constexpr uint16_t pop_sound = 0x2401;
constexpr uint16_t food_pop_z_speed = 0x300;
constexpr uint16_t item_pop_z_speed = 0x100;
constexpr uint16_t pop_y_speed = static_cast<uint16_t>(-0x80);
constexpr uint8_t rise_frames = 32;
constexpr uint8_t time_out_frames = 16;
constexpr uint16_t zoom_step = 0x0101;
constexpr uint8_t full_zoom = 0x40;
// This counts landings: the first two throw the food up again and the third leaves it lying.
constexpr uint8_t first_bounces = 3;
constexpr uint8_t lying_frames = 64;
constexpr uint8_t vanish_kind = 4;
constexpr uint8_t walk_in_frames = 64;
constexpr uint16_t walk_in_speed = static_cast<uint16_t>(-0x100);
constexpr uint16_t walk_off_speed = static_cast<uint16_t>(-0x100);
constexpr uint16_t leave_speed = static_cast<uint16_t>(-0x180);
constexpr uint16_t run_off_speed = static_cast<uint16_t>(-0x200);
constexpr uint16_t girl_leave_speed = 0x180;
constexpr uint8_t many_players = 2;   // the girl's partner comes with more players than this

// Gives food_settle the value it counts down from, so it has to run before the food pops out.
void set_full_zoom(uint16_t object)
{
    field_byte(object, object::zoom_x) = full_zoom;
    field_byte(object, object::zoom_y) = full_zoom;
}

// The random byte: the high byte of random_word.
uint8_t random_byte()
{
    return ram_byte(ram::random_word);
}

// The word of a table of addresses picked by the variant without bit 7,
// read as a signed 7-bit index.
uint16_t by_variant(const LoadedTable& table, uint16_t object)
{
    return table_word(table, signed_element(field_byte(object, object::variant), 2));
}

// The girl's walking picture (her standing one is the next).
uint8_t girl_walk_animation(uint16_t girl)
{
    // Bits 6 and 7 of the variant play no part: variants 0x01 and 0x81 both give 0x82, with 0x83
    // as the standing picture.
    return static_cast<uint8_t>(0x80 + 2 * (field_byte(girl, object::variant) & 0x3F));
}

void pop_out(uint16_t object, uint16_t z_speed)
{
    field_byte(object, object::facing) &= static_cast<uint8_t>(~0x40);
    // Writing the active bit alone removes the hittable bit for the rest of the object's life on
    // this path.
    field_byte(object, object::flags) = shown;
    vec_request_sound(pop_sound);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, pop_y_speed);
    set_field_word(object, object::z_speed, z_speed);
    field_byte(object, object::timer) = rise_frames;
    next_state(object);
}

// The byte wraps from 255 to 0, and the caller sees the new value only by reading the board again.
void add_to_board_byte(uint16_t address)
{
    board_write(address, static_cast<uint8_t>(board_read(address) + 1));
}

}  // namespace

void food_pop_out(uint16_t object)
{
    pop_out(object, food_pop_z_speed);
}

void carried_item_pop_out(uint16_t object)
{
    // Setting bit 7 after the addition gives the same pose whether or not the stored animation
    // still has it: 0x00 and 0x80 both become 0x81.
    set_pose(object, static_cast<uint8_t>((field_byte(object, object::animation) + 1) | 0x80));
    pop_out(object, item_pop_z_speed);
}

void food_settle(uint16_t object)
{
    field_byte(object, object::flags) = shown_zoomed;
    // Both zoom bytes fall by one a frame. The 32 frames loaded by pop_out take 0x4040 to 0x2020,
    // so a longer rise also means a further zoom.
    set_field_word(object, object::zoom_x, static_cast<uint16_t>(field_word(object, object::zoom_x) - zoom_step));
    if (!timer_ends(object)) return;
    field_byte(object, object::timer) = time_out_frames;
    // pop_out has already cleared the x speed, so with y and z at 0 the object hangs still for its
    // last 16 frames.
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    next_state(object);
}

void food_time_out(uint16_t object)
{
    field_byte(object, object::flags) = shown_zoomed;
    // This must follow the write above, which would otherwise make the freed object active again.
    if (timer_ends(object)) field_byte(object, object::flags) = 0;
}

// Moves on by one picture and one state, and leaves speeds, flags and timer as they are, unlike
// carried_item_pop_out.
void item_next_pose_state(uint16_t object)
{
    set_pose(object, static_cast<uint8_t>((field_byte(object, object::animation) + 1) | 0x80));
    next_state(object);
}

// The time comes from the state before; item_carrier_start loads 64 frames of walking in.
void item_carrier_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    set_object_state(object, 5);
}

void item_carrier_walk_off(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_pose(object, 0x81);
    set_field_word(object, object::x_speed, walk_off_speed);
    set_object_state(object, 4);
}

void free_object_now(uint16_t object)
{
    field_byte(object, object::flags) = 0;
}

void food_set_hit_kind(uint16_t object)
{
    // Two neighbouring variants share an entry, and the mask drops bit 7: variants 6, 7 and 0x87
    // all read entry 3.
    field_byte(object, object::hit_kind) = table_byte(food_hit_kinds, (field_byte(object, object::variant) >> 1) & 0x3F);
}

void carried_item_start(uint16_t object)
{
    vec_set_up_object_from_record(object, carried_item_setup);
    set_pose(object, 0x80);
    // The variant is taken as a signed index, so 0x01 asks for entry 1 and 0xFF for entry -1.
    field_byte(object, object::kind) =
        table_byte(carried_item_kinds, static_cast<int8_t>(field_byte(object, object::variant)));
    field_byte(object, object::flags) = shown;
    set_full_zoom(object);
    set_object_state(object, 1);
}

void scattered_food_start(uint16_t object)
{
    vec_set_up_object_from_record(object, scattered_food_setup);
    field_byte(object, object::flags) = shown;
    uint8_t variant = field_byte(object, object::variant);
    uint16_t at = data_word_at(static_cast<uint16_t>(scattered_food_records + 2 * (variant & 3)));
    const uint8_t* scatter = data_record_at(at, scatter_record_size);
    // The record holds the pose in byte 0 and the hit kind in byte 1, then three words: fall
    // acceleration at 2, x speed at 4 and z speed at 6.
    set_pose(object, static_cast<uint8_t>(record_byte(scatter, scatter_record_size, 0) | 0x80));
    field_byte(object, object::hit_kind) = record_byte(scatter, scatter_record_size, 1);
    set_field_word(object, food_field::fall_acceleration, record_word(scatter, scatter_record_size, 2));
    set_field_word(object, object::x_speed, record_word(scatter, scatter_record_size, 4));
    uint8_t random = random_byte();
    // For an even random byte the low byte of the x speed becomes its upper seven bits, 0 to 127.
    // With 0x5A a speed of 0x0100 turns into 0x012D; the high byte stays as the record has it.
    if ((random & 1) == 0) field_byte(object, static_cast<uint16_t>(object::x_speed + 1)) = static_cast<uint8_t>(random >> 1);
    set_field_word(object, object::z_speed, record_word(scatter, scatter_record_size, 6));
    set_full_zoom(object);
    set_layer_1(object);
    uint16_t from = field_word(object, food_field::flies_from);
    // The sign is turned only after the random change, so the whole speed is mirrored and not just
    // the record's part.
    if (link_word(from, object::x) < field_word(object, object::x))
        set_field_word(object, object::x_speed, static_cast<uint16_t>(-field_word(object, object::x_speed)));
    field_byte(object, food_field::bounces_left) = first_bounces;
    set_object_state(object, 1);
}

void scattered_food_bounce(uint16_t object)
{
    // Each piece falls with the acceleration from its own record, applied before the landing test
    // so that the test sees this frame's speed.
    set_field_word(object, object::z_speed,
              static_cast<uint16_t>(field_word(object, object::z_speed) - field_word(object, food_field::fall_acceleration)));
    if (!vec_land_if_falling(object).flag) return;
    // The whole variant byte counts here, though only its low two bits chose the record: variant 4
    // uses record 0 like variant 0, yet it bounces and is not freed.
    if (field_byte(object, object::variant) < 2) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // The food becomes hittable at its first landing and remains so while it bounces on and lies
    // still.
    field_byte(object, object::flags) = hittable;
    uint8_t left = --field_byte(object, food_field::bounces_left);
    if (left == 0) {
        set_field_word(object, object::x_speed, 0);
        field_byte(object, object::timer) = lying_frames;
        set_object_state(object, 5);
        return;
    }
    // Only the high byte is written, so the rebound is 0x04xx after the first landing and 0x02xx
    // after the second, with the low byte left from the fall.
    field_byte(object, object::z_speed) = static_cast<uint8_t>(2 * left);
}

// Ends the 64 frames of lying still. Going back to the active bit alone also ends the time in
// which the food can be hit.
void scattered_food_vanish(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::kind) = vanish_kind;
    set_pose(object, 0x80);
    field_byte(object, object::flags) = shown;
    set_object_state(object, 6);
}

void food_start(uint16_t object)
{
    vec_set_up_object_from_record(object, food_setup);
    field_byte(object, object::flags) = shown;
    field_byte(object, object::facing) = 0x10;
    set_full_zoom(object);
    set_pose(object, static_cast<uint8_t>(field_byte(object, object::variant) | 0x80));
    set_object_state(object, 1);
}

// Uses the same record as food_start but derives the hit kind from the variant, and keeps the
// flags and facing that the setup left.
void lying_food_start(uint16_t object)
{
    vec_set_up_object_from_record(object, food_setup);
    food_set_hit_kind(object);
    set_full_zoom(object);
    set_pose(object, static_cast<uint8_t>(field_byte(object, object::variant) | 0x80));
    set_object_state(object, 1);
}

void girl_with_food_start(uint16_t girl)
{
    vec_set_up_object_from_record(girl, girl_with_food_setup);
    food_set_hit_kind(girl);
    set_layer_1(girl);
    // Each girl clears the group's counters as she starts, so the whole group has to start before
    // the first drop; a late one would wipe the count.
    board_write(board_address::girl_food_drops, 0);
    board_write(board_address::girl_walk_offs, 0);
    field_byte(girl, food_field::taken) = 0;
    uint8_t variant = field_byte(girl, object::variant);
    // Bit 7 marks a girl who brings no partner, which keeps a marked partner from spawning another
    // in turn.
    if ((variant & 0x80) == 0 && board_read(board_address::enemy_player_count) > many_players)
        vec_spawn_object(girl, table_word(girl_with_food_partners, variant & 3));
    set_pose(girl, girl_walk_animation(girl));
    field_byte(girl, object::timer) = walk_in_frames;
    set_field_word(girl, object::x_speed, walk_in_speed);
    set_object_state(girl, 1);
    // Comes after the x speed is set, because the facing is taken from it.
    face_by_x_speed(girl);
}

void girl_with_food_wait(uint16_t girl)
{
    if (timer_ends(girl)) {
        set_field_word(girl, object::x_speed, 0);
        set_object_state(girl, 5);
        return;
    }
    // One drop by any girl raises the shared counter and sends the others who are still walking in
    // to state 2, before their 64 frames are over.
    if (board_read(board_address::girl_food_drops) != 0) set_object_state(girl, 2);
}

void girl_with_food_drop(uint16_t girl)
{
    set_field_word(girl, object::x_speed, 0);
    // A girl who came here only because another dropped her food still has 0 in this byte; she
    // stands in state 5 and neither spawns food nor adds to the count.
    if (field_byte(girl, food_field::taken) == 0) {
        field_byte(girl, object::timer) = 0;
        set_object_state(girl, 5);
        return;
    }
    add_to_board_byte(board_address::girl_food_drops);
    vec_spawn_object(girl, by_variant(girl_with_food_food_drops, girl));
    field_byte(girl, object::flags) = shown;
    set_pose(girl, 0x8A);
    set_object_state(girl, 3);
}

void girl_with_food_turn(uint16_t girl)
{
    if (!animation_ended(girl)) return;
    if (field_byte(girl, food_field::taken) == 0) {
        set_object_state(girl, 6);
        return;
    }
    set_object_state(girl, 4);
    set_pose(girl, 0x88);
    // Called directly so that her speed and facing are already right in the frame in which the
    // state changes.
    girl_with_food_walk(girl);
}

void girl_with_food_walk_on(uint16_t girl)
{
    if (!timer_ends(girl)) return;
    set_pose(girl, girl_walk_animation(girl));
    set_object_state(girl, 4);
    girl_with_food_walk(girl);
}

// Must run once for each girl, since every call adds to the walk-off count and the direction
// depends on that count.
void girl_with_food_walk(uint16_t girl)
{
    set_field_word(girl, object::x_speed, girl_leave_speed);
    add_to_board_byte(board_address::girl_walk_offs);
    // She has already counted herself, so 1 means that nobody left before her. If the first has no
    // bit 7 she gets -0x180; a marked partner then reads 2 and also gets -0x180.
    bool first = board_read(board_address::girl_walk_offs) == 1;
    bool marked = (field_byte(girl, object::variant) & 0x80) != 0;
    // The whole group follows the first girl to leave: right when she has
    // bit 7, left when she has not.
    if (first != marked) set_field_word(girl, object::x_speed, static_cast<uint16_t>(-girl_leave_speed));
    face_by_x_speed(girl);
}

void item_carrier_start(uint16_t carrier)
{
    vec_set_up_object_from_record(carrier, by_variant(item_carrier_setups, carrier));
    field_byte(carrier, food_field::taken) = 0;
    field_byte(carrier, object::timer) = walk_in_frames;
    set_field_word(carrier, object::x_speed, walk_in_speed);
    set_object_state(carrier, 1);
    face_by_x_speed(carrier);
}

void item_carrier_give_item(uint16_t carrier)
{
    set_field_word(carrier, object::x_speed, 0);
    RoutineResult made = vec_spawn_object(carrier, by_variant(item_carrier_items, carrier));
    // When no item could be made, 0xFFFF is stored in place of its address and the carrier leaves
    // at once, skipping the giving pose. Code that follows given_item has to test for that value.
    if (!made.flag) {
        set_field_word(carrier, food_field::given_item, 0xFFFF);
        set_field_word(carrier, object::x_speed, leave_speed);
        set_object_state(carrier, 4);
        return;
    }
    set_field_word(carrier, food_field::given_item, made.second);
    field_byte(carrier, object::flags) = shown;
    set_pose(carrier, 0x84);
    set_object_state(carrier, 3);
}

// Waits for the giving animation to end, then joins the same state and speed that a failed spawn
// leads to directly.
void item_carrier_leave(uint16_t carrier)
{
    if (!animation_ended(carrier)) return;
    set_pose(carrier, 0x80);
    set_field_word(carrier, object::x_speed, leave_speed);
    set_object_state(carrier, 4);
}

void item_dropper_start(uint16_t dropper)
{
    vec_set_up_object_from_record(dropper, item_dropper_setup);
    set_field_word(dropper, object::x_speed, walk_in_speed);
    field_byte(dropper, object::timer) = walk_in_frames;
    set_object_state(dropper, 1);
    face_by_x_speed(dropper);
}

void item_dropper_drop_item(uint16_t dropper)
{
    set_field_word(dropper, object::x_speed, 0);
    // The state is unchanged here, so the dropper stands still and tests again each frame until
    // the byte is set.
    if (field_byte(dropper, food_field::taken) == 0) return;
    vec_spawn_object(dropper, item_dropper_item);
    field_byte(dropper, object::flags) = shown;
    set_pose(dropper, 0x82);
    set_object_state(dropper, 3);
}

// The timer is tested first, so the speed, pose and state are written just once, on the frame it
// runs out.
void item_dropper_run_off(uint16_t dropper)
{
    if (!timer_ends(dropper)) return;
    set_field_word(dropper, object::x_speed, run_off_speed);
    set_pose(dropper, 0x80);
    set_object_state(dropper, 4);
}

// Everything but the state comes from the record chosen by the variant, so a new kind of item
// needs its flags, pose and zoom in that record.
void item_setup_start(uint16_t item)
{
    vec_set_up_object_from_record(item, by_variant(item_setups, item));
    set_object_state(item, 1);
}
