/*
 * Builds and runs a swinging chain of linked object records hung from a boss: an undrawn head, up
 * to 21 links and a tail. chain_build makes them in one call and joins them by record address;
 * after that each one runs its own state routines. Control goes upward: the tail reads a path from
 * ROM and writes an angle and a radius into the head. Motion goes downward: the head turns these
 * into an offset, and the head and links set the speeds of the one below them and pass the offset
 * on. A break climbs from object to object through previous_link.
 */
#include "game/stage_objects/segment_chain.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "game/stage_objects/attached_obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"

namespace {

// Records of bank 0x1A.
constexpr uint16_t chain_setup = 0x7988;
constexpr uint16_t chain_variants = 0x798E;   // one byte per chain object, head first
constexpr uint16_t tail_setup = 0x79D6;
constexpr uint16_t first_path = 0x79F3;
constexpr uint16_t special_path = 0x7D72;

constexpr uint8_t hidden = 4;                  // the head's flags: kept, never drawn
constexpr uint8_t shown = object_flag::active;
constexpr uint8_t armed = object_flag::active | object_flag::hittable;
constexpr uint8_t not_counted = 0xFF;          // class: no live enemy
constexpr uint8_t link_type = 0xFF;
constexpr uint8_t tail_type = 0xFE;
constexpr uint8_t break_state = 0xFE;
constexpr uint8_t first_link_number = 22;
constexpr uint8_t tail_number = 1;
constexpr uint16_t links_can_take = 24;        // the child, enemy and list-1 records from 0x4D40
constexpr uint8_t first_repeat_count = 2;
constexpr uint8_t first_step_frames = 4;
constexpr uint8_t break_frames = 4;
constexpr uint8_t break_kind = 0xD1;
constexpr uint8_t break_pose = 0x85;
constexpr uint8_t restart_animation = 0x80;
constexpr uint8_t turn_bits = 0x83;            // facing bits a turn of the boss sets
constexpr uint16_t break_sound = 0x6C00;
constexpr uint16_t arm_sound = 0x6700;
constexpr uint16_t path_sound = 0x6A00;
constexpr int16_t highest_swing_offset = 15;
constexpr int16_t lowest_swing_offset = -16;
constexpr int16_t head_height = 48;            // above the boss
constexpr int16_t hang_rise = 2;               // each one hangs 2 pixels above the y of the one before

bool faces_left(uint8_t facing)
{
    return (facing & 0x40) != 0;
}

void set_link_speed_to_reach(uint16_t object, uint16_t speed_field, uint16_t position_field, uint16_t target)
{
    // Writes a speed and leaves the position alone; the object gets to the target only when its
    // speeds are applied, so code that reads its position before then still sees the old place.
    set_link_word(object, speed_field, speed_to_reach(target, link_word(object, position_field)));
}

// The object_1a_chain_links entry of a variant (bit 7 ignored, bit 6 the
// sign): byte 0 the hit box's y offset, byte 1 the link's animation.
const uint8_t* chain_link_entry(uint8_t variant)
{
    return table_element(object_1a_chain_links, signed_element(variant, 2), 2);
}

void set_layer_and_class(uint16_t object)
{
    set_layer_1(object);
    field_byte(object, object::class_) = not_counted;
}

// The angle bytes every chain object starts with.
void set_start_angles(uint16_t object, uint8_t angle_used)
{
    field_byte(object, chain_field::angle) = 0;
    // With radius 2 the largest sine byte scales to 255 x 2 / 256 = 1, so the offsets are 0 or 1
    // until the tail writes a radius from its path.
    field_byte(object, chain_field::radius) = 2;
    field_byte(object, chain_field::next_angle) = 0;
    field_byte(object, object::heading) = 2;
    field_byte(object, chain_field::angle_used) = angle_used;
    // For the tail this is only a first value: chain_tail_start replaces it with
    // first_step_frames.
    field_byte(object, chain_field::first_step_wait) = 16;
}

// The first record with flags 0 among the child, enemy and list-1
// records, in address order; 0 when none is free.
uint16_t first_free_record()
{
    // The 24 records of 96 bytes run from 0x4D40 to 0x563F. The search starts over at the first
    // one on each call.
    for (uint16_t n = 0; n < links_can_take; ++n) {
        uint16_t record = static_cast<uint16_t>(object_slots::child_objects + object::size * n);
        if (field_byte(record, object::flags) == 0) return record;
    }
    return 0;
}

// Clears a record for a link with 96 bus writes, its sprite block word
// written back as it was.
void clear_for_link(uint16_t record)
{
    // Read before the loop, because the loop writes over it. Its two bytes go back high byte first
    // at their own offsets.
    uint16_t sprite_block = field_word(record, object::sprite_block);
    for (uint16_t k = 0; k < object::size; ++k) {
        uint8_t byte = 0;
        if (k == object::sprite_block) byte = static_cast<uint8_t>(sprite_block >> 8);
        if (k == object::sprite_block + 1) byte = static_cast<uint8_t>(sprite_block);
        board_write(static_cast<uint16_t>(record + k), byte);
    }
}

// Hangs a new link (or the tail) from the one made before it.
void join_link(uint16_t head, uint16_t previous, uint16_t link, uint8_t number)
{
    // Replaces the 2 that chain_build wrote, so the first link reads a facing of 0 until
    // chain_head_swing copies the head's real one.
    field_byte(head, chain_field::facing_copy) = 0;
    set_field_word(link, object::x, link_word(previous, object::x));
    set_field_word(link, object::y, link_word(previous, object::y));
    set_field_word(link, object::z, link_word(previous, object::z));
    set_start_angles(link, 0);
    set_field_word(link, chain_field::boss, field_word(head, chain_field::boss));
    set_field_word(link, chain_field::head, head);
    set_field_word(link, chain_field::previous_link, previous);
    // Only the previous one gets a next_link. On the tail the word at 0x2C is path_step, so the
    // tail must not be treated as having a next link.
    set_link_word(previous, chain_field::next_link, link);
    // On the tail this also zeroes choice_counter, which shares the byte at 0x50.
    set_field_word(link, chain_field::offset_x, 0);
    set_field_word(link, chain_field::offset_y, 0);
    field_byte(link, chain_field::link_number) = number;
}

// Every chain object learns the tail and takes its variant, in order from
// the head.
void hand_out_variants(uint16_t head, uint16_t tail)
{
    // The walk takes one pass for the head and one for each link, 22 with all 21 links, so the
    // limit of 24 is passed only when the next_link words do not lead to the tail.
    LoopGuard guard = loop_guard("chain_build", links_can_take);
    uint16_t variant_at = chain_variants;
    uint16_t object = head;
    while (object != tail) {
        guard_pass(guard);
        set_link_word(object, chain_field::tail, tail);
        set_link_byte(object, object::variant, rom_byte_at(variant_at++));
        object = link_word(object, chain_field::next_link);
    }
    set_field_word(tail, chain_field::tail, tail);
    // The tail takes the byte after the last link's, so its variant depends on how many links were
    // made: with all 21 it comes from 0x798E + 22 = 0x79A4.
    field_byte(tail, object::variant) = rom_byte_at(variant_at);
}

// The tail's swing program: the next step of its path gives the head its
// angle and radius.
void run_swing_program(uint16_t tail)
{
    uint16_t boss = field_word(tail, chain_field::boss);
    // While the boss's mark is 0 the first step waits for its count. The 1 left behind makes the
    // count end at once on later calls, so the path then moves one step per call.
    if (link_byte(boss, chain_field::boss_swing_mark) == 0) {
        if (!count_down(field_byte(tail, chain_field::first_step_wait))) return;
        field_byte(tail, chain_field::first_step_wait) = 1;
    }
    uint16_t step = field_word(tail, chain_field::path_step);
    // Two 0xFF bytes end a path. The word at +2 is where to go back to while repeats remain; when
    // the count runs out, the word at +4 is the next path and the byte at +6 its repeat count.
    // With a count of 2, the first mark goes back and the second goes on.
    if (rom_byte_at(step) == 0xFF && rom_byte_at(static_cast<uint16_t>(step + 1)) == 0xFF) {
        uint16_t mark = step;
        if (count_down(field_byte(tail, chain_field::repeat_count))) {
            step = data_word_at(static_cast<uint16_t>(mark + 4));
            field_byte(tail, chain_field::repeat_count) = rom_byte_at(static_cast<uint16_t>(mark + 6));
        } else {
            step = data_word_at(static_cast<uint16_t>(mark + 2));
        }
    }
    // A step reached by a jump is not tested for another end mark, so the place jumped to must
    // hold a real offset and radius pair.
    uint8_t offset = rom_byte_at(step);
    uint8_t radius = rom_byte_at(static_cast<uint16_t>(step + 1));
    // The path's offset is mirrored around 64 by the boss's facing. An offset of 16 gives 80
    // facing left and 48 otherwise, and chain_head_swing turns these into x offsets of opposite
    // sign.
    uint8_t angle = faces_left(link_byte(boss, object::facing)) ? static_cast<uint8_t>(64 + offset)
                                                                : static_cast<uint8_t>(64 - offset);
    uint16_t head = field_word(tail, chain_field::head);
    set_link_byte(head, chain_field::angle, angle);
    set_link_byte(head, chain_field::radius, radius);
    // Both angle bytes get the same value, so the head keeps its angle when chain_head_swing
    // copies next_angle into angle with no new step in between.
    set_link_byte(head, chain_field::next_angle, angle);
    set_field_word(tail, chain_field::path_step, static_cast<uint16_t>(step + 2));
}

// s x r / 256 of an entry of the quarter-wave table.
uint16_t scaled_sine(uint8_t index, uint8_t radius)
{
    // The result has no sign and is at most 255 x 255 / 256 = 254; chain_head_swing adds the sign
    // by quadrant.
    return static_cast<uint16_t>((table_byte(object_1a_sines, index) * radius) >> 8);
}

}  // namespace

// The head's boss word must be set before this runs: it becomes the head's previous_link, and
// join_link copies it into the links and the tail.
void chain_build(uint16_t head)
{
    vec_set_up_object_from_record(head, chain_setup);
    set_layer_1(head);
    field_byte(head, object::flags) = hidden;
    field_byte(head, object::class_) = not_counted;
    set_object_state(head, 1);
    set_start_angles(head, 2);
    field_byte(head, chain_field::facing_copy) = 2;
    set_field_word(head, chain_field::previous_link, field_word(head, chain_field::boss));
    set_field_word(head, chain_field::head, head);

    // The tail is taken before any link is made, so on failure only the head has to be given back
    // and no half-built chain is left.
    RoutineResult tail = vec_allocate_object(2);
    if (!tail.flag) {
        field_byte(head, object::flags) = 0;
        return;
    }
    uint16_t previous = head;
    // The counter is a RAM byte and also the number each link gets, 22 down to 2. The loop leaves
    // it at 1, which join_link then gives to the tail.
    uint8_t& number = ram_byte(ram::chain_link_count);
    for (number = first_link_number; number != tail_number; --number) {
        uint16_t link = first_free_record();
        // With no free record this number is skipped and the search is made again for the next
        // one. The chain comes out shorter but stays joined; with no links at all the head's
        // next_link is the tail.
        if (link == 0) continue;
        clear_for_link(link);
        // Flags other than 0 claim the record. Left at 0, the next search would return the same
        // one again.
        field_byte(link, object::flags) = hidden;
        field_byte(link, object::type) = link_type;
        set_object_state(link, 2);
        join_link(head, previous, link, number);
        previous = link;
    }
    field_byte(tail.second, object::type) = tail_type;
    set_object_state(tail.second, 0);
    join_link(head, previous, tail.second, number);
    hand_out_variants(head, tail.second);
}

// A new angle acts one update later than a new radius: the radius is read directly, while the
// angle is first moved into angle_used at the end of an update.
void chain_head_swing(uint16_t head)
{
    field_byte(head, chain_field::facing_copy) = field_byte(head, object::facing);
    uint16_t first = field_word(head, chain_field::next_link);
    // Handed on before the angle bytes move up at the end, so the first link gets the angle this
    // update started with.
    set_link_byte(first, chain_field::next_angle, field_byte(head, chain_field::angle));

    uint8_t angle = field_byte(head, chain_field::angle_used);
    uint8_t radius = field_byte(head, chain_field::radius);
    // The low six bits index the quarter wave, and 63 - index reads it backwards for the other
    // axis. Bit 0x40 swaps the two, bit 0x80 makes offset_y negative, and 64 to 191 makes offset_x
    // negative. Angle 80 has index 16, so x is minus entry 47 and offset_y plus entry 16, each
    // scaled by the radius.
    uint8_t index = angle & 0x3F;
    uint16_t along = scaled_sine(index, radius);
    uint16_t across = scaled_sine(static_cast<uint8_t>(63 - index), radius);
    uint16_t offset_x = (angle & 0x40) ? across : along;
    uint16_t offset_y = (angle & 0x40) ? along : across;
    if (angle & 0x80) offset_y = static_cast<uint16_t>(-offset_y);
    if (angle >= 64 && angle <= 191) offset_x = static_cast<uint16_t>(-offset_x);
    set_field_word(head, chain_field::offset_x, offset_x);
    set_field_word(head, chain_field::offset_y, offset_y);

    set_link_speed_to_reach(first, object::x_speed, object::x,
                            static_cast<uint16_t>(field_word(head, object::x) + offset_x));
    set_link_speed_to_reach(first, object::y_speed, object::y,
                            static_cast<uint16_t>(field_word(head, object::y) - hang_rise));
    // Despite its name, offset_y is added to z, the height. The y target depends only on the fixed
    // hang_rise.
    set_link_speed_to_reach(first, object::z_speed, object::z,
                            static_cast<uint16_t>(field_word(head, object::z) + offset_y));

    field_byte(head, chain_field::angle_used) = field_byte(head, chain_field::angle);
    field_byte(head, chain_field::angle) = field_byte(head, chain_field::next_angle);
    chain_head_follow_boss(head);
}

void chain_head_follow_boss(uint16_t head)
{
    uint16_t boss = field_word(head, chain_field::boss);
    // The offset moves by 1 per update, so after a turn of the boss the head takes 31 updates to
    // cross from one end to the other. The ends are tested by equality, so the word must already
    // lie between -16 and 15.
    int16_t offset = static_cast<int16_t>(board_read_word(board_address::chain_swing_offset));
    if (faces_left(link_byte(boss, object::facing))) {
        if (offset != highest_swing_offset) ++offset;
    } else {
        if (offset != lowest_swing_offset) --offset;
    }
    board_write_word(board_address::chain_swing_offset, static_cast<uint16_t>(offset));
    // The sum is stored as 0 to 31, and the 16 comes off again in the target: offset -16 gives sum
    // 0 and a target 16 below the boss's x.
    set_ram_word(ram::chain_swing_sum, static_cast<uint16_t>(offset + 16));
    uint16_t target_x = static_cast<uint16_t>(link_word(boss, object::x) + ram_word(ram::chain_swing_sum) - 16);
    set_field_word(head, object::x_speed, speed_to_reach(target_x, field_word(head, object::x)));
    set_field_word(head, object::y_speed,
                   speed_to_reach(static_cast<uint16_t>(link_word(boss, object::y) - hang_rise),
                                  field_word(head, object::y)));
    set_field_word(head, object::z_speed,
                   speed_to_reach(static_cast<uint16_t>(link_word(boss, object::z) + head_height),
                                  field_word(head, object::z)));
}

void chain_link_start(uint16_t link)
{
    vec_set_up_object_from_record(link, chain_setup);
    field_byte(link, object::flags) = shown;
    set_layer_and_class(link);
    const uint8_t* entry = chain_link_entry(field_byte(link, object::variant));
    set_pose(link, record_byte(entry, 2, 1));
    field_byte(link, object::box_y) = record_byte(entry, 2, 0);
    set_object_state(link, 3);
    // Following starts in the set-up update itself, so the next one in the chain is not left
    // without speeds for a frame.
    chain_link_follow(link);
}

void chain_link_stagger(uint16_t link)
{
    // Neighbouring numbers differ by 1 unless one was skipped, so the links start with different
    // frame timers and their animations run out of step.
    field_byte(link, object::frame_timer) = field_byte(link, chain_field::link_number);
    set_object_state(link, 4);
    chain_link_follow(link);
}

void chain_link_follow(uint16_t link)
{
    uint16_t previous = field_word(link, chain_field::previous_link);
    // For the last link this is the tail, which is why the tail's own routines set no speeds.
    uint16_t next = field_word(link, chain_field::next_link);
    set_link_speed_to_reach(next, object::x_speed, object::x,
                            static_cast<uint16_t>(field_word(link, object::x) + field_word(link, chain_field::offset_x)));
    // Copied only after the next one's x speed is set, so this link acts on the offset it has held
    // since its last update. Copying first would make it use the new one at once; offset_y follows
    // the same order.
    set_field_word(link, chain_field::offset_x, link_word(previous, chain_field::offset_x));
    set_link_speed_to_reach(next, object::y_speed, object::y,
                            static_cast<uint16_t>(field_word(link, object::y) - hang_rise));
    set_link_speed_to_reach(next, object::z_speed, object::z,
                            static_cast<uint16_t>(field_word(link, object::z) + field_word(link, chain_field::offset_y)));
    set_field_word(link, chain_field::offset_y, link_word(previous, chain_field::offset_y));

    uint8_t angle = field_byte(link, chain_field::angle);
    // One shared bit in the two facing bytes is enough to count as the same way. Otherwise the
    // angle is negated in 8 bits, so 16 becomes 240.
    bool same_way = (field_byte(link, object::facing) & link_byte(previous, object::facing)) != 0;
    field_byte(link, chain_field::angle_used) = same_way ? angle : static_cast<uint8_t>(-angle);
    field_byte(link, object::facing) = link_byte(previous, chain_field::facing_copy);
    field_byte(link, chain_field::angle) = field_byte(link, chain_field::next_angle);

    // Links whose variant has bit 7 clear copy the tail's flags, which is how arming and disarming
    // the tail reaches them. The test of bit 7 in the tail's flags keeps a link from copying those
    // of a tail that is hidden or already freed.
    uint8_t tail_flags = link_byte(field_word(link, chain_field::tail), object::flags);
    if ((field_byte(link, object::variant) & 0x80) == 0 && (tail_flags & 0x80))
        field_byte(link, object::flags) = tail_flags;
}

void chain_tail_start(uint16_t tail)
{
    vec_set_up_object_from_record(tail, tail_setup);
    field_byte(tail, object::flags) = shown;
    set_layer_and_class(tail);
    field_byte(tail, chain_field::repeat_count) = first_repeat_count;
    set_field_word(tail, chain_field::path_step, first_path);
    field_byte(tail, object::box_y) = record_byte(chain_link_entry(field_byte(tail, object::variant)), 2, 0);
    field_byte(tail, chain_field::first_step_wait) = first_step_frames;
    field_byte(tail, chain_field::boss_facing_at_set_up) =
        link_byte(field_word(tail, chain_field::boss), object::facing);
    set_object_state(tail, 1);
}

void chain_tail_path_step(uint16_t tail)
{
    run_swing_program(tail);
}

void chain_tail_choose_path(uint16_t tail)
{
    // With one repeat left, the first end mark of the chosen path goes straight on to the path
    // named after it.
    field_byte(tail, chain_field::repeat_count) = 1;
    uint8_t& counter = field_byte(tail, chain_field::choice_counter);
    // The low three bits take the eight choices in falling order and wrap: a counter of 0 becomes
    // 255 and picks entry 7, the next call entry 6.
    --counter;
    uint8_t path = table_byte(object_1a_path_choices, counter & 7);
    const uint8_t* start = table_element(object_1a_path_starts, signed_element(path, 4), 4);
    set_field_word(tail, chain_field::path_step, record_word(start, 4, 0));
    // This timer is the swing time before chain_tail_arm makes the tail hittable; armed_count
    // below is how long it then stays so.
    field_byte(tail, object::timer) = record_byte(start, 4, 2);
    field_byte(tail, chain_field::armed_count) = record_byte(start, 4, 3);
    field_byte(tail, chain_field::sound_time) = table_byte(object_1a_path_times, static_cast<int8_t>(path));
    set_object_state(tail, 3);
    run_swing_program(tail);
}

void chain_tail_arm(uint16_t tail)
{
    if (timer_ends(tail)) {
        field_byte(tail, object::flags) = armed;
        // chain_tail_disarm takes back bit 7 alone, so the two low bits stay set: a facing of 0x10
        // becomes 0x93 here and 0x13 afterwards.
        field_byte(tail, object::facing) |= turn_bits;
        field_byte(tail, object::animation_flags) = restart_animation;
        vec_request_sound(arm_sound);
        set_object_state(tail, 4);
    }
    run_swing_program(tail);
}

void chain_tail_disarm(uint16_t tail)
{
    uint8_t& count = field_byte(tail, chain_field::armed_count);
    // Compared before the count drops, so a sound time equal to the starting count plays on the
    // first armed update, and one above it never matches.
    if (count == field_byte(tail, chain_field::sound_time)) vec_request_sound(path_sound);
    if (count_down(count)) {
        field_byte(tail, object::flags) = shown;
        field_byte(tail, object::facing) &= 0x7F;
        field_byte(tail, object::animation_flags) = restart_animation;
        set_object_state(tail, 1);
    }
    run_swing_program(tail);
}

void chain_tail_special_path(uint16_t tail)
{
    // The path goes back at its end mark 254 times and leaves it at the 255th, unless another
    // state changes the path first.
    field_byte(tail, chain_field::repeat_count) = 0xFF;
    set_field_word(tail, chain_field::path_step, special_path);
    set_object_state(tail, 1);
    run_swing_program(tail);
}

namespace {

using BreakStep = void (*)(uint16_t object);
const BreakStep break_steps_rows[] = {
    chain_break_start,    // 0
    chain_break_pass_on,  // 1
    count_down_to_free,   // 2
};
const DispatchTable<BreakStep> break_steps = {"chain_break_steps", break_steps_rows, 0, 3,
                                              dispatch_outside_does_nothing};

}  // namespace

void chain_segment_break(uint16_t object)
{
    BreakStep step = dispatch_entry(break_steps, field_byte(object, chain_field::break_step));
    if (step) step(object);
    // The one above keeps writing speeds into this record until it breaks too, so they are cleared
    // after each sub-step. A sub-step outside the table runs nothing but this stop.
    stop_object(object);
}

void chain_break_start(uint16_t object)
{
    vec_request_sound(break_sound);
    // On the tail this also ends the hittable time of the links that copy its flags in
    // chain_link_follow.
    field_byte(object, object::flags) = shown;
    field_byte(object, object::kind) = break_kind;
    set_pose(object, break_pose);
    field_byte(object, object::timer) = break_frames;
    field_byte(object, chain_field::break_step) = 1;
}

void chain_break_pass_on(uint16_t object)
{
    if (!timer_ends(object)) return;
    // For the head the previous one is the boss, so the break ends by changing the boss's state.
    // This object stays for another 4 frames, so the one above has left its following state before
    // the record is freed.
    set_link_byte(field_word(object, chain_field::previous_link), object::state, break_state);
    field_byte(object, object::timer) = break_frames;
    field_byte(object, chain_field::break_step) = 2;
}

void follow_chain_parent(uint16_t object)
{
    uint8_t boss_facing = link_byte(field_word(object, chain_field::boss), object::facing);
    // The whole byte is compared, so a change in some other bit restarts the animation even when
    // bit 7 stays the same.
    if (boss_facing == field_byte(object, chain_field::boss_facing_seen)) return;
    field_byte(object, chain_field::boss_facing_seen) = boss_facing;
    uint8_t& facing = field_byte(object, object::facing);
    facing = (boss_facing & 0x80) ? static_cast<uint8_t>(facing | turn_bits) : static_cast<uint8_t>(facing & 0x7F);
    field_byte(object, object::animation_flags) = restart_animation;
}
