/*
 * Runs five kinds of stage object as state tables: an update function runs the routine for the
 * current state, and that routine moves the state on once its condition holds. The three scenery
 * doors swap their variant for a spawn list index, wait for their x to fall below a mark, swing
 * open and release the list. The spawner starts on the camera instead, and opens, shakes, releases
 * and opens again. The walker follows a fixed walk. Waits pass between states in the timer byte,
 * so the routine that sets it and the later one that tests it belong together.
 */
#include "game/stage_objects/doors.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Tested before the comparison with the player count, so it ends a list whatever that count is.
constexpr uint8_t list_end = 0x7F;
constexpr uint16_t door_sound = 0x6000;
constexpr uint16_t camera_reach = 288;           // camera x at which the spawner and the walker start
constexpr uint8_t swung_open_hit_kind = 8;

// ObjectSetup records and tables of bank 0x1B.
constexpr uint16_t spawner_setup = 0x644E;
constexpr uint16_t ludds_street_setup = 0x64F8;
constexpr uint16_t ludds_street_lists = 0x650A;
constexpr uint16_t kind_0f_setup = 0x6547;
constexpr uint16_t kind_0f_lists = 0x655D;
constexpr uint16_t channel_6_setup = 0x6482;
constexpr uint16_t channel_6_lists = 0x6498;
constexpr uint16_t walker_setup = 0x6430;

// Timer for a list that ends at its very first threshold; one used entry would give 16 and two
// would give 32.
constexpr uint8_t empty_list_wait = 24;
constexpr uint8_t shake_still_below = 24;        // the shake stops once the timer is 23 or less

bool camera_has_reached_door()
{
    return ram_word(ram::camera_x) >= camera_reach;
}

// The shake of the spawner's states 6 and 10: z jumps one pixel every other
// frame while the timer is above 23; at the count's end z's low byte is 0.
bool shake_ends(uint16_t object)
{
    // The timer is read before timer_ends works on it. An odd value flips bit 0 of z's low byte
    // and an even one leaves it alone: counting from 32, the flips come at 31, 29, 27 and 25, and
    // from 23 down z rests.
    uint8_t timer = field_byte(object, object::timer);
    uint8_t& z_low = field_byte(object, static_cast<uint16_t>(object::z + 1));
    if (timer >= shake_still_below) z_low ^= timer & 1;
    if (!timer_ends(object)) return false;
    // Clears all eight bits and not just the flipped one, so a low byte other than 0 at the start
    // of the shake is lost here.
    z_low = 0;
    return true;
}

// A scenery door's DoorOpening record of its variant (mark, delay, list
// index); the mark and the list index are taken, the delay when asked.
void take_door_opening(uint16_t object, const LoadedTable& openings, bool with_delay)
{
    // The variant is the record's index here and is overwritten with the spawn list index below.
    // This may therefore run just once for a door: a second call would use the list index to pick
    // a record.
    const uint8_t* opening = table_element(openings, signed_element(field_byte(object, object::variant), 4), 4);
    set_field_word(object, door::opening_mark, record_word(opening, 4, 0));
    // Doors that pass false swing as soon as the mark is crossed and test no timer until their
    // release has set it, so they need no delay from the record.
    if (with_delay) field_byte(object, object::timer) = record_byte(opening, 4, 2);
    field_byte(object, object::variant) = record_byte(opening, 4, 3);
    field_byte(object, object::facing) = 0;
}

void set_up_scenery_door(uint16_t object, uint16_t setup, const LoadedTable& openings, bool with_delay)
{
    // The setup record goes first so that the flags, mark, list index and facing written
    // afterwards stand, whatever the record loads.
    vec_set_up_object_from_record(object, setup);
    field_byte(object, object::flags) = object_flag::active;
    take_door_opening(object, openings, with_delay);
    next_state(object);
}

// States 2 of the kind 0x0F and channel 6 doors: they swing open.
void swing_open(uint16_t object, uint8_t animation)
{
    // The door can be hit from here through the release state; door_wait_animation_end takes the
    // hittable flag off again.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::hit_kind) = swung_open_hit_kind;
    vec_request_sound(door_sound);
    field_byte(object, object::animation) = animation;
    next_state(object);
}

// The door spawner's states.
void spawner_set_up(uint16_t object)
{
    vec_set_up_object_from_record(object, spawner_setup);
    field_byte(object, object::flags) = object_flag::active;
    next_state(object);
}

// The 44 set here is waited out by spawner_wait_timer, so the door opens that long after the
// camera has arrived.
void spawner_wait_camera(uint16_t object)
{
    if (!camera_has_reached_door()) return;
    field_byte(object, object::timer) = 44;
    next_state(object);
}

void spawner_wait_timer(uint16_t object)
{
    if (timer_ends(object)) next_state(object);
}

void spawner_open(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    vec_request_sound(door_sound);
    field_byte(object, object::animation) = 0x8A;
    // Length of the first opening: spawner_close waits this out before it drops the hittable flag
    // and starts the closing animation.
    field_byte(object, object::timer) = 16;
    next_state(object);
}

void spawner_close(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::animation) = 0x8B;
    next_state(object);
}

// Serves states 5 and 9, each followed by a shake state. The 32 covers both parts of the shake,
// the moving one (down to 24) and the still one (23 and less).
void spawner_wait_animation(uint16_t object)
{
    if (!animation_ended(object)) return;
    field_byte(object, object::timer) = 32;
    next_state(object);
}

void spawner_close_again(uint16_t object)
{
    // Runs ahead of the timer test, so the reopened door stops being hittable on the first run of
    // this state, although it stays open until the timer ends.
    field_byte(object, object::flags) = object_flag::active;
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0x8D;
    next_state(object);
}

// The order of the rows is the script, since next_state moves on to the following row; a row put
// in or taken out changes what comes after its neighbours. State 11 has no routine: the door stays
// in it until door_spawner_update clears its flags.
const StateRoutine spawner_states_rows[] = {
    spawner_set_up,           // 0
    spawner_wait_camera,      // 1
    spawner_wait_timer,       // 2
    spawner_open,             // 3
    spawner_close,            // 4
    spawner_wait_animation,   // 5
    door_shake_then_spawn,    // 6
    door_reopen,              // 7
    spawner_close_again,      // 8
    spawner_wait_animation,   // 9
    door_shake_wait,          // 10
    nullptr,                  // 11
};
const DispatchTable<StateRoutine> spawner_states = {"door_spawner_states", spawner_states_rows, 0, 12,
                                                    dispatch_outside_does_nothing};

// Ludd's street doors.
void ludds_street_door_release(uint16_t object)
{
    // Holds 0 while the list is being released; door_spawn_from_kind_list stores the real count
    // once the release returns.
    field_byte(object, door::entries_used) = 0;
    door_spawn_from_kind_list(object, ludds_street_lists);
}

void ludds_street_door_leave(uint16_t object)
{
    // Clearing the flags takes the door out of use, so it does not go on to state 5. The timer
    // that the release set is not tested for this kind of door.
    if (animation_ended(object)) field_byte(object, object::flags) = 0;
}

const StateRoutine ludds_street_states_rows[] = {
    ludds_street_door_init,      // 0
    door_wait_for_mark,          // 1
    ludds_street_door_open,      // 2
    ludds_street_door_release,   // 3
    ludds_street_door_leave,     // 4
    nullptr,                     // 5
};
const DispatchTable<StateRoutine> ludds_street_states = {"ludds_street_door_states", ludds_street_states_rows, 0, 6,
                                                         dispatch_outside_does_nothing};

// Kind 0x0F doors.
void kind_0f_door_swing(uint16_t object)
{
    swing_open(object, 0x8F);
}

void kind_0f_door_release(uint16_t object)
{
    field_byte(object, door::entries_used) = 0;
    door_spawn_from_kind_list(object, kind_0f_lists);
}

void kind_0f_door_last_wait(uint16_t object)
{
    // This timer was set by the release two states earlier, and door_wait_animation_end does not
    // touch it. The door thus waits for the animation first and then for 16 counts per used entry,
    // or 24 for an empty list.
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0x90;
    next_state(object);
}

const StateRoutine kind_0f_states_rows[] = {
    kind_0f_door_init,         // 0
    door_wait_for_mark,        // 1
    kind_0f_door_swing,        // 2
    kind_0f_door_release,      // 3
    door_wait_animation_end,   // 4
    kind_0f_door_last_wait,    // 5
    nullptr,                   // 6
};
const DispatchTable<StateRoutine> kind_0f_states = {"kind_0f_door_states", kind_0f_states_rows, 0, 7,
                                                    dispatch_outside_does_nothing};

// Channel 6 doors.
void channel_6_door_swing(uint16_t object)
{
    swing_open(object, 0x8A);
}

void channel_6_door_release(uint16_t object)
{
    field_byte(object, door::entries_used) = 0;
    door_spawn_from_kind_list(object, channel_6_lists);
}

void channel_6_door_last_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0x8B;
    // Moves to state 6, one past the six rows of the table, where dispatch_outside_does_nothing
    // leaves the door at rest.
    next_state(object);
}

const StateRoutine channel_6_states_rows[] = {
    channel_6_door_init,        // 0
    door_wait_for_mark,         // 1
    channel_6_door_swing,       // 2
    channel_6_door_release,     // 3
    door_wait_animation_end,    // 4
    channel_6_door_last_wait,   // 5
};
const DispatchTable<StateRoutine> channel_6_states = {"channel_6_door_states", channel_6_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

// The type 0x2A walker.
void walker_set_up(uint16_t object)
{
    vec_set_up_object_from_record(object, walker_setup);
    field_byte(object, object::flags) = object_flag::active;
    // The walker stays on layer 2 until walker_wait_floor finds open floor under it and puts it on
    // layer 1.
    set_layer_2(object);
    next_state(object);
}

void walker_wait_camera(uint16_t object)
{
    if (camera_has_reached_door()) next_state(object);
}

// The speed must be stored before face_by_x_speed, which takes the direction from it. The timer is
// not tested here but by the state that follows, so it is the length of the walk being started.
void walker_walk(uint16_t object, uint16_t x_speed, uint8_t animation, uint8_t timer)
{
    set_field_word(object, object::x_speed, x_speed);
    field_byte(object, object::animation) = animation;
    field_byte(object, object::timer) = timer;
    face_by_x_speed(object);
    next_state(object);
}

void walker_step_out(uint16_t object)
{
    walker_walk(object, 0x0200, 0x82, 44);
}

void walker_turn_down(uint16_t object)
{
    if (!timer_ends(object)) return;
    // The velocity set here lasts through state 4, which waits for a floor cell and not for a
    // timer; walker_step_forward then overwrites both speeds.
    vec_set_velocity_from_angle(object, 0xE830);
    field_byte(object, object::animation) = 0x81;
    next_state(object);
}

void walker_wait_floor(uint16_t object)
{
    uint8_t cell = static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
    // Bits 4 to 6 of the cell byte are ignored: 0x00 and 0x70 let the walker go on, while 0x01 and
    // 0x80 keep it waiting.
    if ((cell & 0x8F) != 0) return;
    set_layer_1(object);
    next_state(object);
}

void walker_step_forward(uint16_t object)
{
    // walker_walk stores no y speed, so it is set separately here; list_1_2a_stop_and_turn clears
    // both after the 12 counts.
    set_field_word(object, object::y_speed, 0x0080);
    walker_walk(object, 0x0140, 0x82, 12);
}

void walker_walk_left(uint16_t object)
{
    if (!timer_ends(object)) return;
    // Serves states 7 and 10; 0xFE00 is -0x200 as a signed word. From state 7 the timer leads into
    // the run. From state 10 the next row is empty, so the walker keeps this speed while
    // after_offscreen goes on being called for it.
    walker_walk(object, 0xFE00, 0x82, 16);
}

void walker_run_left(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0x84;
    field_byte(object, object::timer) = 24;
    // 0xFB00 is -0x500, two and a half times the walk to the left. The direction is the same, so
    // the facing set by walker_walk still holds.
    set_field_word(object, object::x_speed, 0xFB00);
    next_state(object);
}

void walker_stop(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0x83;
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::timer) = 64;
    next_state(object);
}

const StateRoutine walker_states_rows[] = {
    walker_set_up,             // 0
    walker_wait_camera,        // 1
    walker_step_out,           // 2
    walker_turn_down,          // 3
    walker_wait_floor,         // 4
    walker_step_forward,       // 5
    list_1_2a_stop_and_turn,   // 6
    walker_walk_left,          // 7
    walker_run_left,           // 8
    walker_stop,               // 9
    walker_walk_left,          // 10
    nullptr,                   // 11
};
const DispatchTable<StateRoutine> walker_states = {"list_1_2a_states", walker_states_rows, 0, 12,
                                                   dispatch_outside_does_nothing};

}  // namespace

RoutineResult release_door_spawn_list(uint16_t door, uint16_t list)
{
    uint8_t players = board_read(board_address::enemy_player_count);
    uint8_t used = 0;
    uint8_t first_is_end = 0;
    uint16_t entry = list;
    // The flag is true for the first pass alone. It tells a list with no entries from one whose
    // entries all fail the threshold test; both return 0 as the value.
    for (bool first = true;; first = false) {
        uint8_t threshold = *data_record_at(entry, 1);
        if (threshold == list_end) {
            first_is_end = first ? 1 : 0;
            break;
        }
        uint16_t record = static_cast<uint16_t>(entry + 1);
        // With two players counted, thresholds 0 and 1 are used and threshold 2 is passed over.
        if (threshold < players) {
            ++used;
            vec_spawn_object(door, record);
            // The walk goes on from where the spawn call leaves pointer_register, so that register
            // must still be on this entry's record afterwards.
            record = pointer_register;
        }
        // A record is eight bytes after its threshold: an entry at 0x1000 has its record at
        // 0x1001, and the next threshold is at 0x1009. Passed-over entries are stepped across in
        // the same way.
        entry = static_cast<uint16_t>(record + 8);
    }
    return {used, list, first_is_end};
}

void door_spawner_update(uint16_t object, uint8_t state)
{
    run_selected_state(spawner_states, object, state);
    // The sum wraps at 16 bits, so one unsigned comparison covers a band 48 wide that begins at x
    // = -wide_object_left. An x further left wraps to a large number and fails the test, which is
    // why this runs on each update.
    if (static_cast<uint16_t>(field_word(object, object::x) + wide_object_left) < 48) field_byte(object, object::flags) = 0;
}

void door_spawn_from_list(uint16_t object)
{
    uint16_t list = table_word(door_spawn_lists, signed_element(field_byte(object, object::variant), 2));
    uint8_t used = static_cast<uint8_t>(release_door_spawn_list(object, list).value);
    // Stored already multiplied by 16, because door_reopen copies it straight into the timer:
    // three entries give 48.
    field_byte(object, door::entries_used) = static_cast<uint8_t>(used << 4);
}

void door_shake_wait(uint16_t object)
{
    if (shake_ends(object)) next_state(object);
}

void door_shake_then_spawn(uint16_t object)
{
    if (!shake_ends(object)) return;
    door_spawn_from_list(object);
    // The pause between the release and the second opening, waited out by door_reopen.
    field_byte(object, object::timer) = 54;
    next_state(object);
}

void door_reopen(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::timer) = field_byte(object, door::entries_used);
    vec_request_sound(door_sound);
    field_byte(object, object::animation) = 0x8C;
    next_state(object);
}

void door_spawn_from_kind_list(uint16_t object, uint16_t lists)
{
    // Two lookups: the list index left in the variant by take_door_opening picks a word in the
    // kind's table, and that word is the address of the list.
    uint16_t at = signed_element_address(lists, field_byte(object, object::variant), 2);
    uint16_t list = record_word(data_record_at(at, 2), 2, 0);
    RoutineResult released = release_door_spawn_list(object, list);
    field_byte(object, door::entries_used) = static_cast<uint8_t>(released.value);
    // The 24 is for a list with no entries at all; a list whose entries were all passed over gets
    // 0 from the shift.
    field_byte(object, object::timer) =
        released.flag ? empty_list_wait : static_cast<uint8_t>(released.value << 4);
    next_state(object);
}

void door_wait_for_mark(uint16_t object)
{
    // An unsigned and strict comparison: a door standing exactly on its mark still waits.
    if (field_word(object, object::x) < field_word(object, door::opening_mark)) next_state(object);
}

void door_wait_animation_end(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    if (animation_ended(object)) next_state(object);
}

void ludds_street_door_update(uint16_t object, uint8_t state)
{
    run_selected_state(ludds_street_states, object, state);
    after_offscreen(object);
}

void ludds_street_door_init(uint16_t object)
{
    // The one scenery door that takes the record's delay; ludds_street_door_open waits it out
    // after the mark has been passed.
    set_up_scenery_door(object, ludds_street_setup, ludds_street_scenery_door_openings, true);
}

void ludds_street_door_open(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::hit_kind) = swung_open_hit_kind;
    vec_request_sound(door_sound);
    field_byte(object, object::kind) = 0x0F;
    field_byte(object, object::animation) = 0x95;
    uint8_t& facing = field_byte(object, object::facing);
    // Keeps bits 4 and 5 and replaces the rest: 0x00 becomes 0x83 and 0x10 becomes 0x93.
    facing = static_cast<uint8_t>((facing & 0x30) | 0x83);
    next_state(object);
}

void kind_0f_door_update(uint16_t object, uint8_t state)
{
    run_selected_state(kind_0f_states, object, state);
    after_offscreen(object);
}

void kind_0f_door_init(uint16_t object)
{
    set_up_scenery_door(object, kind_0f_setup, kind_0f_door_openings, false);
}

void channel_6_door_update(uint16_t object, uint8_t state)
{
    run_selected_state(channel_6_states, object, state);
    if (field_byte(object, object::flags) != 0) free_outside_own_bounds(object, 48, 447);
}

void channel_6_door_init(uint16_t object)
{
    set_up_scenery_door(object, channel_6_setup, channel_6_scenery_door_openings, false);
}

void list_1_2a_door_update(uint16_t object, uint8_t state)
{
    run_selected_state(walker_states, object, state);
    after_offscreen(object);
}

void list_1_2a_stop_and_turn(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    field_byte(object, object::animation) = 0x83;
    field_byte(object, object::facing) |= 0x40;
    // Waited out by walker_walk_left in state 7, so the walker stands still for that long before
    // it sets off.
    field_byte(object, object::timer) = 64;
    next_state(object);
}
