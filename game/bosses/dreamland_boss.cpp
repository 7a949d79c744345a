/*
 * Runs a boss fight of four phases as a state machine. dreamland_boss_update runs the routine of a
 * signed state byte, and states walk through shared lists of steps by counters kept in the boss's
 * record. State 0xFF compares vitality with a threshold and picks either the phase's reaction or
 * its end; state 0xFE goes straight to the end. A reaction may be layered: it then runs together
 * with the interrupted state, remembered in resume_state, in the same frame. Changes between
 * phases refill vitality, and the death steps finish with end_boss_fight.
 */
#include "game/bosses/dreamland_boss.h"

#include <cstddef>

#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "runtime/board/board.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace dreamland;
using enemy_step::animation_ended;
using enemy_step::at_mark;
using enemy_step::negated;
using enemy_step::stop_walking;
using enemy_step::timer_ends;

namespace {

using Step = void (*)(uint16_t boss);

// Loaded at init and again by start_phase. How much of it a phase really lasts depends on the
// threshold read in dreamland_boss_next_state.
constexpr uint8_t full_vitality = 255;
constexpr uint8_t fight_end_argument = 0x0E;

// ---- Small pieces ------------------------------------------------------------

uint8_t& byte(uint16_t boss, uint16_t offset)
{
    return field_byte(boss, offset);
}

// The whole byte is replaced, so every caller states all the bits it wants, and a pending hit (bit
// 5) is dropped too. Bit 6 is hittable and bit 2 invulnerable: 0xC8 can be struck, 0x88 cannot,
// and 0xCC is hittable with invulnerability set.
void set_flags(uint16_t boss, uint8_t flags)
{
    byte(boss, object::flags) = flags;
}

void pose(uint16_t boss, uint8_t animation)
{
    byte(boss, object::animation) = animation;
}

void kind_and_pose(uint16_t boss, uint8_t kind, uint8_t animation)
{
    byte(boss, object::kind) = kind;
    byte(boss, object::animation) = animation;
}

// The state and the resume state together, as every state change of the
// boss's own makes them.
void go_to(uint16_t boss, uint8_t state)
{
    // States chosen by take_phase_end and dreamland_boss_next_state are written to the state byte
    // alone instead, so resume_state still names the interrupted state for a reaction to return
    // to.
    byte(boss, object::state) = state;
    byte(boss, resume_state) = state;
}

// Three counters are kept apart: sub_step for a state's own sequence, object::step for the
// reactions and the death, and change_step for the changes between phases. A reaction can
// therefore run over a state without losing that state's place.
void next_sub_step(uint16_t boss)
{
    ++byte(boss, sub_step);
}

void next_step(uint16_t boss)
{
    ++byte(boss, object::step);
}

void next_change_step(uint16_t boss)
{
    ++byte(boss, change_step);
}

void stop_all(uint16_t boss)
{
    stop_walking(boss);
    set_field_word(boss, object::z_speed, 0);
}

void hit_box(uint16_t boss, uint16_t record)
{
    vec_set_hit_box_from_record(boss, record);
}

void sound(uint16_t word)
{
    vec_request_sound(word);
}

// One is taken off for each call. The appearance steps from the landing to the second pose and
// every step of the death call it once a frame, whether or not they move on.
void lower_camera_locks()
{
    ram_byte(ram::camera_locks) = static_cast<uint8_t>(ram_byte(ram::camera_locks) - 1);
}

uint8_t phase_of(uint16_t boss)
{
    return byte(boss, phase);
}

// A byte table read by the phase as the board's signed byte offset.
uint8_t by_phase(const LoadedTable& table, uint16_t boss)
{
    return table_byte(table, static_cast<int8_t>(phase_of(boss)));
}

void start_phase(uint16_t boss, uint8_t number)
{
    byte(boss, phase) = number;
    byte(boss, object::vitality) = full_vitality;
}

uint16_t target_of(uint16_t boss)
{
    return field_word(boss, object::target);
}

int16_t signed_field(uint16_t record, uint16_t offset)
{
    return static_cast<int16_t>(field_word(record, offset));
}

bool target_left_of(uint16_t boss)
{
    // Signed compare; a target at the same x counts as right, so toward_target then leaves the
    // speed positive.
    return static_cast<int16_t>(link_word(target_of(boss), object::x)) < signed_field(boss, object::x);
}

// |target y - y|.
int32_t target_y_gap(uint16_t boss)
{
    int32_t gap = static_cast<int16_t>(link_word(target_of(boss), object::y)) - signed_field(boss, object::y);
    return gap < 0 ? -gap : gap;
}

// `speed`, negated when the target lies left of the boss.
uint16_t toward_target(uint16_t boss, uint16_t speed)
{
    return target_left_of(boss) ? negated(speed) : speed;
}

void aim_at_target(uint16_t boss)
{
    vec_aim_at_object(boss, target_of(boss));
}

void aim_at_nearest_player(uint16_t boss)
{
    vec_aim_at_object(boss, vec_target_nearest_player(boss));
}

void flip_by_direction(uint16_t boss)
{
    vec_enemy_flip_by_direction(boss);
}

bool gravity_lands(uint16_t boss)
{
    return vec_apply_gravity(boss).flag != 0;
}

// The chain's tail, reached through the boss's link to the head and the
// head's own link, takes a command as its state byte.
void command_chain_tail(uint16_t boss, uint8_t state)
{
    // Valid only after make_chain has stored the head's link in chain_head, which happens before
    // states 16 and 17 are entered.
    uint16_t tail = link_word(field_word(boss, chain_head), object::parent);
    set_link_byte(tail, object::state, state);
}

void run_list(const DispatchTable<Step>& list, uint16_t boss, int32_t base, uint8_t counter)
{
    // The counter is signed and added to the sequence's base. In the middle list, base 1 with
    // counter 0xFF gives row 0, which is how phase_two_hit gets to phase_two_flash. A sum outside
    // the list runs nothing.
    Step step = dispatch_entry(list, base + signed_state_index(counter));
    if (step) step(boss);
}

// ---- The appearance (opening list 0-7) ----------------------------------------

void heavy_landing(uint16_t boss)
{
    // Runs each frame of the first fall. On the frame of the landing these flags are replaced by
    // 0xDC with the charge box, and a z speed of 0x0200 sends the boss up for the small bounce
    // that settle brings down.
    set_flags(boss, 0x98);
    if (dreamland_boss_drop(boss)) {
        set_flags(boss, 0xDC);
        hit_box(boss, charge_box);
        set_field_word(boss, object::z_speed, 0x0200);
        sound(0x6400);
        next_sub_step(boss);
    }
    lower_camera_locks();
}

void settle(uint16_t boss)
{
    if (gravity_lands(boss)) {
        hit_box(boss, usual_box);
        byte(boss, object::timer) = 64;
        next_sub_step(boss);
    }
    // Set after the landing test so that the landing's 0xDC, left by heavy_landing, lasts a single
    // frame.
    set_flags(boss, 0x98);
    lower_camera_locks();
}

void hold(uint16_t boss)
{
    set_flags(boss, 0x98);
    if (timer_ends(boss)) {
        byte(boss, object::timer) = 128;
        next_sub_step(boss);
    }
    lower_camera_locks();
}

// Both zoom bytes grow by one a frame up to full size 0x40.
void grow(uint16_t boss)
{
    // The two bytes are tested as one word. From 0x1010, set by dreamland_boss_appear, 48 frames
    // of growth reach 0x4040; the next sum, 0x4141, is over the limit, so the size holds for the
    // rest of the 128 frames that hold put in the timer.
    uint16_t zoom = static_cast<uint16_t>(byte(boss, object::zoom_x) << 8 | byte(boss, object::zoom_y));
    if (static_cast<uint16_t>(zoom + 0x0101) <= 0x4040) {
        ++byte(boss, object::zoom_x);
        ++byte(boss, object::zoom_y);
        set_flags(boss, 0x98);
    }
    if (timer_ends(boss)) {
        set_flags(boss, 0xC8);
        pose(boss, 0x81);
        ram_byte(ram::music_change_request) = 1;
        next_sub_step(boss);
    }
    lower_camera_locks();
}

void first_pose(uint16_t boss)
{
    if (animation_ended(boss)) {
        pose(boss, 0x82);
        byte(boss, object::timer) = 64;
        next_sub_step(boss);
    }
    lower_camera_locks();
}

void second_pose(uint16_t boss)
{
    if (timer_ends(boss)) {
        pose(boss, 0x83);
        byte(boss, object::timer) = 128;
        next_sub_step(boss);
    }
    lower_camera_locks();
}

void start_phase_one(uint16_t boss)
{
    // The boss counts as phase 0 up to here; with the 128 frames over it becomes phase 1 with full
    // vitality, and sub_step goes to 0 so that state 3 begins at start_chase.
    if (!timer_ends(boss)) return;
    start_phase(boss, 1);
    byte(boss, sub_step) = 0;
    go_to(boss, 3);
}

// ---- The hurt flash of states 2 and 18 (opening list 8-9) --------------------------

void hurt_flash_start(uint16_t boss)
{
    // 0x88 lacks the hittable bit, so no second hit can land while the flash lasts. The 8 frames
    // are counted by hurt_flash from the next frame on.
    set_flags(boss, 0x88);
    dreamland_boss_set_sprite_bit(boss);
    sound(0x6600);
    byte(boss, flash_count) = 8;
    next_step(boss);
}

void hurt_flash(uint16_t boss)
{
    if (!count_down(byte(boss, flash_count))) return;
    set_flags(boss, 0xC8);
    hit_box(boss, usual_box);
    dreamland_boss_clear_sprite_bit(boss);
    // Only the state byte needs restoring, as resume_state was not touched by the hit. sub_step
    // also still holds the place where the interrupted state stopped.
    byte(boss, object::state) = byte(boss, resume_state);
}

// ---- Phase one: the chase (opening list 10-15) --------------------------------------

void start_chase(uint16_t boss)
{
    set_flags(boss, 0xC8);
    dreamland_boss_clear_sprite_bit(boss);
    pose(boss, 0x86);
    byte(boss, leg_count) = 8;
    next_sub_step(boss);
    // sub_step is already 1 here, and the chase step raises it to 2, so the first leg starts in
    // this frame and the next one runs chase_wait.
    dreamland_boss_chase(boss);
}

void chase_wait(uint16_t boss)
{
    if (timer_ends(boss)) next_sub_step(boss);
}

void next_leg(uint16_t boss)
{
    byte(boss, sub_step) = 1;
    // Checked after sub_step is set, because being lined up must win: it puts sub_step at 0 and
    // moves to the charge. end_chase and rest keep the same order.
    dreamland_boss_check_lined_up(boss);
}

void end_chase(uint16_t boss)
{
    if (animation_ended(boss)) {
        pose(boss, 0x82);
        stop_walking(boss);
        byte(boss, object::timer) = 64;
        next_sub_step(boss);
    }
    dreamland_boss_check_lined_up(boss);
}

void rest(uint16_t boss)
{
    if (timer_ends(boss)) byte(boss, sub_step) = 0;
    dreamland_boss_check_lined_up(boss);
}

// ---- Phase one: the charge, and the second change (charge list) -----------------------

void charge_ready(uint16_t boss)
{
    // The boss stands for 64 frames before charge_dash picks its direction, so the side is chosen
    // from where the target is at the end of the wait.
    set_flags(boss, 0xC8);
    pose(boss, 0x86);
    stop_walking(boss);
    byte(boss, object::timer) = 64;
    next_sub_step(boss);
}

void charge_dash(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    // 0x0800 is 8 pixels a frame, so 48 frames cover up to 384 pixels. Only x is set and the
    // target is not followed; dreamland_boss_turn_at_walls can still reverse the dash on the way.
    set_field_word(boss, object::x_speed, toward_target(boss, 0x0800));
    hit_box(boss, charge_box);
    byte(boss, object::timer) = 48;
    next_sub_step(boss);
}

void charge_end(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    hit_box(boss, usual_box);
    go_to(boss, 3);
    byte(boss, sub_step) = 0;
}

// The start of a change between phases: it stands still and cannot be
// turned back into a phase's reaction by its threshold.
void change_start(uint16_t boss, uint8_t state)
{
    // The state byte already holds this state, written by a phase table; just resume_state has to
    // catch up, or a return to it would go back to the old phase.
    set_flags(boss, 0xC8);
    byte(boss, resume_state) = state;
    byte(boss, phase) = 0;
}

void second_change_start(uint16_t boss)
{
    change_start(boss, 6);
    pose(boss, 0x81);
    stop_all(boss);
    byte(boss, object::timer) = 128;
    next_change_step(boss);
}

// The sprite bit is flipped each frame, which gives the flicker of all the changes. After 128
// frames the kind and pose are swapped, an object is spawned, and flags 0x80 keep the boss
// unhittable for the next 64 frames.
void second_change_split(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    sound(0x2000);
    kind_and_pose(boss, 0xBB, 0x84);
    vec_spawn_object(boss, change_spawn);
    set_flags(boss, 0x80);
    byte(boss, object::timer) = 64;
    next_change_step(boss);
}

void second_change_end(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    dreamland_boss_clear_sprite_bit(boss);
    start_phase(boss, 2);
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
    go_to(boss, 7);
    byte(boss, sub_step) = 0;
    // change_step must return to 0, since the next change counts its rows from there with the same
    // byte. layered is cleared so that a mark left from the old phase cannot carry over into the
    // new one.
    byte(boss, change_step) = 0;
    byte(boss, layered) = 0;
}

// ---- Phase two's reaction, the third change, phase three (middle list) ----------------

void phase_two_flash(uint16_t boss)
{
    // Reached with step 0xFF, after a layered hit. While it counts, run_call also runs the state
    // in resume_state, so posing or leaping goes on beneath the flash.
    if (!count_down(byte(boss, flash_count))) return;
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
    dreamland_boss_clear_sprite_bit(boss);
    byte(boss, object::state) = byte(boss, resume_state);
}

void phase_two_hit(uint16_t boss)
{
    set_flags(boss, 0x80);
    dreamland_boss_set_sprite_bit(boss);
    stop_walking(boss);
    sound(0x6600);
    // dreamland_boss_pose and leap_crouch set layered when a hit should just flash. Otherwise the
    // hit takes over: pose 0x89 plays through phase_two_recover and phase_two_back_to_posing, and
    // the interrupted pose or leap is given up.
    if (byte(boss, layered) != 0) {
        byte(boss, flash_count) = 8;
        byte(boss, object::step) = 0xFF;
        return;
    }
    pose(boss, 0x89);
    next_step(boss);
}

void phase_two_back_to_posing(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
    go_to(boss, 7);
    byte(boss, object::step) = 0;
    byte(boss, sub_step) = 0;
}

// Ends the sprite bit one frame after the hit. Clearing it also drops the animation's end mark, so
// the call below waits for pose 0x89 and does not react to an end left from the pose before.
void phase_two_recover(uint16_t boss)
{
    dreamland_boss_clear_sprite_bit(boss);
    next_step(boss);
    phase_two_back_to_posing(boss);
}

// The hit that ends phase two may come in the middle of a leap, so the change waits here, frame
// after frame, until gravity has brought the boss down. The flicker and the timers begin after
// that: 128, 64 and 64 frames.
void third_change_land(uint16_t boss)
{
    if (!gravity_lands(boss)) return;
    set_flags(boss, 0xC8);
    pose(boss, 0x85);
    stop_all(boss);
    byte(boss, object::timer) = 128;
    next_change_step(boss);
}

void third_change_start(uint16_t boss)
{
    change_start(boss, 10);
    sound(0x6600);
    next_change_step(boss);
    third_change_land(boss);
}

void third_change_first(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    kind_and_pose(boss, 0xBA, 0x81);
    byte(boss, object::timer) = 64;
    next_change_step(boss);
}

void third_change_second(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    kind_and_pose(boss, 0xD0, 0x85);
    byte(boss, object::timer) = 64;
    next_change_step(boss);
}

void third_change_end(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    dreamland_boss_clear_sprite_bit(boss);
    start_phase(boss, 3);
    set_flags(boss, 0xC8);
    hit_box(boss, usual_box);
    go_to(boss, 11);
    byte(boss, sub_step) = 0;
    byte(boss, change_step) = 0;
    byte(boss, layered) = 0;
}

void patrol_start(uint16_t boss)
{
    set_flags(boss, 0xC8);
    dreamland_boss_clear_sprite_bit(boss);
    byte(boss, layered) = 1;
    pose(boss, 0x86);
    vec_target_nearest_player(boss);
    // Each new patrol starts toward the other side. Bit 7 set means left; the timer running out
    // and dreamland_boss_turn_at_walls flip the same bit.
    byte(boss, patrol_side) ^= 0x80;
    byte(boss, object::timer) = 255;
    next_sub_step(boss);
}

// Every 32 frames of the patrol's moves a new target, then the facing.
void patrol_move_end(uint16_t boss)
{
    if ((byte(boss, object::timer) & 0x1F) == 0) vec_target_nearest_player(boss);
    flip_by_direction(boss);
}

// Along one axis at a pixel a frame until lined up in y.
void patrol_move_one_axis(uint16_t boss)
{
    // With side 0 the boss walks right. If the target is 256 or more away in x and its heading
    // lies in the left half, walking right would lead away from it, so the boss moves in y
    // instead. Heading 0x60 gives 0x60 - 0x40 = 0x20, not negative, so y; heading 0x20 gives 0xE0,
    // negative, so x. Side 0x80 mirrors this for headings in the right half.
    uint8_t heading = byte(boss, object::heading);
    uint8_t side = byte(boss, patrol_side);
    if (field_word(boss, distance_x) >= 0x100 && static_cast<int8_t>(heading - side - 0x40) >= 0) {
        set_field_word(boss, object::x_speed, 0);
        set_field_word(boss, object::y_speed, (heading & 0x80) ? negated(0x0100) : 0x0100);
    } else {
        set_field_word(boss, object::y_speed, 0);
        set_field_word(boss, object::x_speed, (side & 0x80) ? negated(0x0100) : 0x0100);
    }
    if (field_word(boss, distance_y) < 3) next_sub_step(boss);
    if (timer_ends(boss)) byte(boss, patrol_side) ^= 0x80;
    patrol_move_end(boss);
}

// Lined up: in x toward the target until within 224.
void patrol_close_in(uint16_t boss)
{
    if (field_word(boss, distance_x) < 224) {
        set_field_word(boss, object::x_speed, 0);
    } else {
        set_field_word(boss, object::y_speed, 0);
        set_field_word(boss, object::x_speed, enemy_step::by_heading(boss, 0x0100));
    }
    // Going back one sub step resumes patrol_move_one_axis once the target has moved 3 or more
    // away in y. The timer is still counted here to keep the 32-frame retargeting going, but the
    // side is not flipped.
    if (field_word(boss, distance_y) >= 3) --byte(boss, sub_step);
    --byte(boss, object::timer);
    patrol_move_end(boss);
}

void attack_start(uint16_t boss)
{
    set_flags(boss, 0xC8);
    dreamland_boss_clear_sprite_bit(boss);
    stop_walking(boss);
    byte(boss, layered) = 1;
    pose(boss, 0x87);
    // sub_step moves on in the same frame, so the throw step begins watching the new animation
    // from the next frame.
    next_sub_step(boss);
    aim_at_nearest_player(boss);
    flip_by_direction(boss);
}

void attack_end(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    go_to(boss, 11);
    byte(boss, sub_step) = 0;
    set_flags(boss, 0xC8);
    dreamland_boss_clear_sprite_bit(boss);
}

void attack_throw(uint16_t boss)
{
    // Until the marked frame, attack_end still checks the animation, so an attack whose mark is
    // missed ends without a throw and does not hang. At the mark sub_step moves on first, which
    // keeps the throw to a single child.
    if (!at_mark(boss)) {
        attack_end(boss);
        return;
    }
    next_sub_step(boss);
    // The spawn routine takes its record from pointer_register, so this must come directly before
    // the call.
    pointer_register = throw_spawn;
    spawn_child_object(boss);
}

// ---- The fourth change and the wobble (wobble list) --------------------------------

void fourth_change_start(uint16_t boss)
{
    // Follows the same pattern as the other changes with 128, 64 and 64 frames, but ends in the
    // wobble of state 15 with the phase still 0. Phase 4 starts only in chain_wait, after the
    // chain exists.
    change_start(boss, 14);
    pose(boss, 0x83);
    stop_all(boss);
    byte(boss, object::timer) = 128;
    next_change_step(boss);
}

void fourth_change_first(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    pose(boss, 0x8A);
    byte(boss, object::timer) = 64;
    next_change_step(boss);
}

void fourth_change_second(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    kind_and_pose(boss, 0xBA, 0x81);
    byte(boss, object::timer) = 64;
    next_change_step(boss);
}

void fourth_change_end(uint16_t boss)
{
    dreamland_boss_toggle_sprite_bit(boss);
    if (!timer_ends(boss)) return;
    dreamland_boss_clear_sprite_bit(boss);
    pose(boss, 0x82);
    start_phase(boss, 0);
    set_flags(boss, 0xC8);
    go_to(boss, 15);
    byte(boss, sub_step) = 0;
    byte(boss, change_step) = 0;
}

void wobble_start(uint16_t boss)
{
    set_flags(boss, 0xC8);
    byte(boss, object::zoom_x) = 0x40;
    byte(boss, object::zoom_y) = 0x40;
    // leg_count serves as the wobble's amplitude here and cycle_count as its repeats. The zoom
    // starts from 0x40 on both axes because the quarters below add and subtract from it without
    // any limit.
    byte(boss, object::timer) = 2;
    byte(boss, leg_count) = 4;
    byte(boss, cycle_count) = 4;
    next_sub_step(boss);
}

// One quarter of a wobble: a zoom byte moved by the amplitude for 2 frames.
// Returns whether its 2 frames are over.
bool wobble_quarter(uint16_t boss, uint16_t zoom, int sign)
{
    // Bits are added, not replaced, so the flags already there stay set.
    byte(boss, object::flags) |= 0xD8;
    // A stretch and its squash cancel out: at amplitude 4 the zoom goes 0x40, 0x44, 0x48, then
    // 0x44, 0x40; at amplitude 3 it peaks at 0x46. Four quarters of 2 frames make 8 frames for one
    // amplitude.
    byte(boss, zoom) = static_cast<uint8_t>(byte(boss, zoom) + sign * byte(boss, leg_count));
    if (!timer_ends(boss)) return false;
    byte(boss, object::timer) = 2;
    return true;
}

void wobble_stretch_y(uint16_t boss)
{
    if (wobble_quarter(boss, object::zoom_y, 1)) next_sub_step(boss);
}

void wobble_squash_y(uint16_t boss)
{
    if (wobble_quarter(boss, object::zoom_y, -1)) next_sub_step(boss);
}

void wobble_stretch_x(uint16_t boss)
{
    if (wobble_quarter(boss, object::zoom_x, 1)) next_sub_step(boss);
}

// The amplitude falls 4, 3, 2, 1 in each of 4 cycles.
void wobble_squash_x(uint16_t boss)
{
    if (!wobble_quarter(boss, object::zoom_x, -1)) return;
    // A cycle runs through four amplitudes in 32 frames, so the four cycles take 128. sub_step 1
    // goes back to wobble_stretch_y, skipping wobble_start, which would reset the counts.
    if (--byte(boss, leg_count) == 0) {
        if (--byte(boss, cycle_count) == 0) {
            byte(boss, object::timer) = 128;
            next_sub_step(boss);
            return;
        }
        byte(boss, leg_count) = 4;
    }
    byte(boss, sub_step) = 1;
}

void wobble_wait(uint16_t boss)
{
    if (timer_ends(boss)) next_sub_step(boss);
}

// The chain head; without a free record it tries again next frame.
void make_chain(uint16_t boss)
{
    RoutineResult made = vec_spawn_object(boss, chain_spawn);
    if (!made.flag) return;
    // The head gets the boss as its target and the boss keeps the head's link. Both must be in
    // place before sub_step moves on, since command_chain_tail goes through chain_head from state
    // 17 onward.
    set_link_word(made.second, object::target, boss);
    set_field_word(boss, chain_head, made.second);
    board_write(board_address::boss_gauge_shown, 1);
    byte(boss, object::timer) = 128;
    next_sub_step(boss);
}

void chain_wait(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    // Phase 4 begins 128 frames after the chain was made, again with full vitality. From here the
    // boss alternates between the approach of state 16 and the pause of state 17.
    start_phase(boss, 4);
    go_to(boss, 16);
    byte(boss, sub_step) = 0;
}

// ---- Phase four's pause and the death sequence (closing list) -------------------------

void pause_start(uint16_t boss)
{
    set_flags(boss, 0xC8);
    // The tail is commanded once per pause, on its first frame; the other 128 frames just wait
    // before the next approach.
    command_chain_tail(boss, 2);
    aim_at_nearest_player(boss);
    flip_by_direction(boss);
    byte(boss, object::timer) = 128;
    next_sub_step(boss);
}

void pause_wait(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    go_to(boss, 16);
    byte(boss, sub_step) = 0;
}

void death_start(uint16_t boss)
{
    // Without the hittable bit the death cannot be interrupted by another hit. The walk goes left
    // from x 224 upward and right below it, at one pixel a frame, toward the band that death_walk
    // accepts.
    set_flags(boss, 0x88);
    command_chain_tail(boss, 5);
    dreamland_boss_clear_sprite_bit(boss);
    sound(0xFD00);
    set_field_word(boss, object::x_speed, field_word(boss, object::x) >= 224 ? negated(0x0100) : 0x0100);
    next_step(boss);
}

// Walks to the middle of the arena.
void death_walk(uint16_t boss)
{
    uint16_t x = field_word(boss, object::x);
    // The band of 64 pixels is far wider than the one pixel covered per frame, so the walk cannot
    // step over it. From x 300 it stops at 255, 45 pixels later; a boss already inside stops at
    // once.
    if (x < 192 || x > 255) return;
    pose(boss, 0x81);
    stop_walking(boss);
    byte(boss, object::timer) = 64;
    next_step(boss);
}

void death_break_chain(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    command_chain_tail(boss, 0xFE);
    byte(boss, object::timer) = 128;
    next_step(boss);
}

void death_fall_down(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    stop_walking(boss);
    sound(0x9800);
    sound(0x7100);
    // The boss is put at height 64 together with its new kind and pose. It hangs there through the
    // 128 frames in which dreamland_boss_release_objects works, as gravity is not applied until
    // death_bounce.
    set_field_word(boss, object::z, 64);
    kind_and_pose(boss, 0xD1, 0x88);
    hit_box(boss, beaten_box);
    set_flags(boss, 0xC4);
    byte(boss, object::timer) = 128;
    next_step(boss);
}

void death_bounce(uint16_t boss)
{
    // dreamland_boss_release_objects has launched the boss at 0x0400; this first landing sends it
    // up once more at the same speed, and death_land takes the second one as final.
    if (!gravity_lands(boss)) return;
    sound(0x2000);
    set_field_word(boss, object::z_speed, 0x0400);
    set_flags(boss, 0x88);
    next_step(boss);
}

void death_land(uint16_t boss)
{
    if (!gravity_lands(boss)) return;
    set_flags(boss, 0x88);
    sound(0x2000);
    byte(boss, object::timer) = 128;
    next_step(boss);
}

// Blinks through its last 64 frames, then frees itself and ends the fight.
void death_blink(uint16_t boss)
{
    uint8_t& timer = byte(boss, object::timer);
    // Flags come in as 0x88 and alternate with 0x0C, so the active and invulnerable bits trade
    // places each frame.
    if (timer < 64) byte(boss, object::flags) ^= 0x84;
    uint8_t before = timer;
    timer = static_cast<uint8_t>(before - 1);
    if (timer == 64) sound(0x9600);
    // `before` is the value ahead of the subtraction, so 1 means the timer has just reached 0. The
    // record is freed by clearing its flags before the stage's step program is told that the fight
    // is over.
    if (before != 1) return;
    set_flags(boss, 0);
    end_boss_fight(fight_end_argument);
}

// ---- The step lists ------------------------------------------------------------------

const Step opening_rows[] = {
    dreamland_boss_appear,   // 0
    heavy_landing,           // 1
    settle,                  // 2
    hold,                    // 3
    grow,                    // 4
    first_pose,              // 5
    second_pose,             // 6
    start_phase_one,         // 7
    hurt_flash_start,        // 8
    hurt_flash,              // 9
    start_chase,             // 10
    dreamland_boss_chase,    // 11
    chase_wait,              // 12
    next_leg,                // 13
    end_chase,               // 14
    rest,                    // 15
};

// Rows 0-2 are the charge, run by sub_step from base 0; rows 3-5 are the second change, run by
// change_step from base 3. A row added in the middle would shift the later base, which
// run_second_change holds as a plain number.
const Step charge_rows[] = {
    charge_ready,            // 0
    charge_dash,             // 1
    charge_end,              // 2
    second_change_start,     // 3
    second_change_split,     // 4
    second_change_end,       // 5
};

// Four sequences share these rows: the reaction of phase two from base 1 (row 0 being its step
// 0xFF), the third change from 4, the patrol from 9 and the attack from 12.
const Step middle_rows[] = {
    phase_two_flash,            // 0
    phase_two_hit,              // 1
    phase_two_recover,          // 2
    phase_two_back_to_posing,   // 3
    third_change_start,         // 4
    third_change_land,          // 5
    third_change_first,         // 6
    third_change_second,        // 7
    third_change_end,           // 8
    patrol_start,               // 9
    patrol_move_one_axis,       // 10
    patrol_close_in,            // 11
    attack_start,               // 12
    attack_throw,               // 13
    attack_end,                 // 14
};

// The fourth change uses rows 0-3 by change_step. The wobble starts at row 4 by sub_step, so its
// sub step 1 is wobble_stretch_y.
const Step wobble_rows[] = {
    fourth_change_start,     // 0
    fourth_change_first,     // 1
    fourth_change_second,    // 2
    fourth_change_end,       // 3
    wobble_start,            // 4
    wobble_stretch_y,        // 5
    wobble_squash_y,         // 6
    wobble_stretch_x,        // 7
    wobble_squash_x,         // 8
    wobble_wait,             // 9
    make_chain,              // 10
    chain_wait,              // 11
};

// The pause uses rows 0-1 by sub_step, and the death uses rows 2-9 by object::step.
const Step closing_rows[] = {
    pause_start,                      // 0
    pause_wait,                       // 1
    death_start,                      // 2
    death_walk,                       // 3
    death_break_chain,                // 4
    death_fall_down,                  // 5
    dreamland_boss_release_objects,   // 6
    death_bounce,                     // 7
    death_land,                       // 8
    death_blink,                      // 9
};

// The row count comes from the array itself. `first` is the index of the first row: with -2,
// counter 0xFE finds row 0, 0xFF row 1 and 0 row 2.
template <size_t n>
constexpr DispatchTable<Step> step_list(const char* name, const Step (&rows)[n], int32_t first = 0)
{
    return {name, rows, first, static_cast<int32_t>(n), dispatch_outside_does_nothing};
}

const DispatchTable<Step> opening_list = step_list("dreamland_boss_opening_list", opening_rows);
const DispatchTable<Step> charge_list = step_list("dreamland_boss_charge_list", charge_rows);
const DispatchTable<Step> middle_list = step_list("dreamland_boss_middle_list", middle_rows);
const DispatchTable<Step> wobble_list = step_list("dreamland_boss_wobble_list", wobble_rows);
const DispatchTable<Step> closing_list = step_list("dreamland_boss_closing_list", closing_rows);

// ---- Phase one's reaction (state 5, by the step from 0xFE) ----------------------------

// The flash of a layered reaction: once over, `state` from its step 0,
// either where its sub-step was or (`afresh`) from its start.
void end_flash_into(uint16_t boss, uint8_t state, bool afresh)
{
    if (!count_down(byte(boss, flash_count))) return;
    dreamland_boss_clear_sprite_bit(boss);
    set_flags(boss, 0xC8);
    go_to(boss, state);
    // Step 0 makes the next hit start at the reaction's hit row again, not at a flash row.
    byte(boss, object::step) = 0;
    if (afresh) byte(boss, sub_step) = 0;
}

// A flash over the charge: once over, the charge goes on where it was.
void flash_over_charge(uint16_t boss)
{
    end_flash_into(boss, 4, false);
}

// A flash over the chase: then a charge from its start.
void flash_then_charge(uint16_t boss)
{
    end_flash_into(boss, 4, true);
}

// A reaction's hit: seven of eight (those that leave bits 0-2 of the down
// count nonzero) only flash, layered over the state they interrupted; the
// flash's step is 0xFE when that state is `goes_on` (it will go on where it
// was), else 0xFF (it will start afresh). Returns whether it flashed.
bool flash_seven_of_eight(uint16_t boss, uint8_t goes_on)
{
    // From 9 the count falls to 8, whose low three bits are 0, and the full reaction plays; from 8
    // it falls to 7 and the hit only flashes. Clearing layered on the full reaction stops run_call
    // from running the interrupted state beside it.
    uint8_t down = --byte(boss, down_count);
    if (!(down & 0x07)) {
        byte(boss, layered) = 0;
        return false;
    }
    byte(boss, layered) = 1;
    byte(boss, flash_count) = 8;
    byte(boss, object::step) = byte(boss, resume_state) == goes_on ? 0xFE : 0xFF;
    return true;
}

// Seven hits of eight flash; the eighth knocks it back.
void bounce_hit(uint16_t boss)
{
    // The flags, the sprite bit and the sound belong to every hit, so they come before the choice
    // between a flash and the knock-back.
    set_flags(boss, 0x88);
    dreamland_boss_set_sprite_bit(boss);
    sound(0x6600);
    if (flash_seven_of_eight(boss, 4)) return;
    pose(boss, 0x85);
    set_field_word(boss, object::x_speed, toward_target(boss, 0x0100));
    set_field_word(boss, object::z_speed, 0x0D00);
    byte(boss, object::timer) = 32;
    next_step(boss);
}

// The knock-back's launch of 0x0D00 has carried it far above its ground by
// the time the z speed has run down, so the gravity here never lands it.
void bounce_rise(uint16_t boss)
{
    // A negative z speed means the top is passed. The boss then becomes hittable but invulnerable
    // with the charge box, and bounce_fall takes over with the faster gravity of
    // dreamland_boss_drop.
    if (field_word(boss, object::z_speed) & 0x8000) {
        next_step(boss);
        set_flags(boss, 0xCC);
        hit_box(boss, charge_box);
        return;
    }
    if (gravity_lands(boss)) dreamland_boss_bounce(boss);
}

// The sprite bit stays on for the frame of the hit only. The rise is tested in this same frame so
// that no frame of gravity is lost.
void bounce_clear(uint16_t boss)
{
    dreamland_boss_clear_sprite_bit(boss);
    next_step(boss);
    bounce_rise(boss);
}

void bounce_fall(uint16_t boss)
{
    if (dreamland_boss_drop(boss)) dreamland_boss_bounce(boss);
}

void bounce_last_fall(uint16_t boss)
{
    if (!dreamland_boss_drop(boss)) return;
    // The second landing ends the bouncing. The boss stays unhittable for 32 more frames until
    // bounce_rest returns it to the chase from its first step.
    set_flags(boss, 0x88);
    byte(boss, object::timer) = 32;
    sound(0x6400);
    next_step(boss);
}

void bounce_rest(uint16_t boss)
{
    if (!timer_ends(boss)) return;
    set_flags(boss, 0xC8);
    go_to(boss, 3);
    byte(boss, object::step) = 0;
    byte(boss, sub_step) = 0;
}

const Step bounce_reaction_rows[] = {
    flash_over_charge,   // 0xFE
    flash_then_charge,   // 0xFF
    bounce_hit,          // 0
    bounce_clear,        // 1
    bounce_rise,         // 2
    bounce_fall,         // 3
    bounce_last_fall,    // 4
    bounce_rest,         // 5
};
const DispatchTable<Step> bounce_reaction_steps =
    step_list("dreamland_boss_bounce_reaction", bounce_reaction_rows, -2);

// ---- Phase two's poses and leap (states 7 and 8) -----------------------------------------

void pose_wait(uint16_t boss)
{
    // The pose lasts for the frames dreamland_boss_pose took from its table; then the leap begins.
    // Until then the boss turns toward its direction each frame, which run_poses renews by aiming
    // afterwards.
    if (timer_ends(boss)) {
        dreamland_boss_start_leap(boss);
        return;
    }
    flip_by_direction(boss);
}

const Step pose_rows[] = {dreamland_boss_pose, pose_wait};
const DispatchTable<Step> pose_steps = step_list("dreamland_boss_pose_steps", pose_rows);

void leap_landing(uint16_t boss)
{
    set_flags(boss, 0xC4);
    hit_box(boss, charge_box);
    sound(0x6400);
    pose(boss, 0x84);
    set_field_word(boss, object::z_speed, 0x0400);
    // The sub step is assigned, not raised, because the landing can come from leap_rise (sub step
    // 2) or leap_fall (3), and both must go on at leap_land_bounce. The flags and charge box set
    // here hold for the frame of the landing.
    byte(boss, sub_step) = 4;
}

void leap_crouch(uint16_t boss)
{
    set_flags(boss, 0xC0);
    dreamland_boss_clear_sprite_bit(boss);
    hit_box(boss, usual_box);
    // From the crouch on, a hit only flashes and the leap goes on, whatever dreamland_boss_pose
    // had chosen.
    byte(boss, layered) = 1;
    stop_walking(boss);
    aim_at_nearest_player(boss);
    pose(boss, 0x8B);
    next_sub_step(boss);
    flip_by_direction(boss);
}

void leap_rise(uint16_t boss)
{
    set_flags(boss, 0x80);
    // Passing the top and landing are tested in the same frame. If both happen, the landing comes
    // last and its sub step 4 replaces the raised one.
    if (field_word(boss, object::z_speed) & 0x8000) next_sub_step(boss);
    if (gravity_lands(boss)) leap_landing(boss);
}

void leap_fall(uint16_t boss)
{
    if (dreamland_boss_drop(boss)) leap_landing(boss);
}

// Waits out the small bounce of 0x0400, then goes back to posing with sub_step 0, so
// dreamland_boss_pose chooses the next pose or leap.
void leap_settle(uint16_t boss)
{
    if (!gravity_lands(boss)) return;
    stop_walking(boss);
    go_to(boss, 7);
    byte(boss, sub_step) = 0;
    dreamland_boss_clear_sprite_bit(boss);
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
}

void leap_land_bounce(uint16_t boss)
{
    set_flags(boss, 0x80);
    next_sub_step(boss);
    leap_settle(boss);
}

const Step leap_rows[] = {leap_crouch, dreamland_boss_leap, leap_rise, leap_fall, leap_land_bounce, leap_settle};
const DispatchTable<Step> leap_steps = step_list("run_dreamland_boss_leap", leap_rows);

// ---- Phase three's reaction (state 13, by the step from 0xFE) ---------------------------

void repeat_flash_over_attack(uint16_t boss)
{
    end_flash_into(boss, 12, false);
}

void repeat_flash_then_attack(uint16_t boss)
{
    end_flash_into(boss, 12, true);
}

// A hit during the attack of state 12 flashes and lets the attack go on where it was; one during
// the patrol flashes and then starts an attack. The eighth hit plays the three poses of the rows
// below in turn.
void repeat_hit(uint16_t boss)
{
    set_flags(boss, 0x88);
    dreamland_boss_set_sprite_bit(boss);
    stop_walking(boss);
    sound(0x6600);
    if (flash_seven_of_eight(boss, 12)) return;
    pose(boss, 0x83);
    next_step(boss);
}

void repeat_first(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    pose(boss, 0x84);
    next_step(boss);
}

// Clearing the sprite bit also wipes the animation's end mark, so the repeat_first call below
// cannot take the end of an earlier animation for that of pose 0x83.
void repeat_clear(uint16_t boss)
{
    dreamland_boss_clear_sprite_bit(boss);
    next_step(boss);
    repeat_first(boss);
}

void repeat_knock_back(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    uint8_t cycle = --byte(boss, cycle_count);
    // The low two bits of the falling count choose one of four table entries, so successive full
    // reactions run through the poses in a fixed order.
    pose(boss, table_byte(object_1a_repeat_animations, cycle & 3));
    next_step(boss);
}

void repeat_back_to_patrol(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    // sub_step is not reset, so the patrol may be entered past patrol_start; the pose and flags
    // which that step would have set are therefore given here.
    pose(boss, 0x86);
    set_flags(boss, 0xC8);
    go_to(boss, 11);
    byte(boss, object::step) = 0;
}

const Step repeat_rows[] = {
    repeat_flash_over_attack,   // 0xFE
    repeat_flash_then_attack,   // 0xFF
    repeat_hit,                 // 0
    repeat_clear,               // 1
    repeat_first,               // 2
    repeat_knock_back,          // 3
    repeat_back_to_patrol,      // 4
};
const DispatchTable<Step> repeat_steps = step_list("dreamland_boss_repeat_animation", repeat_rows, -2);

// ---- Phase four's approach (state 16) ---------------------------------------------------

void approach_wait(uint16_t boss)
{
    // When the walking time from dreamland_boss_approach is over, the boss stops and passes to the
    // pause, whose first step commands the chain's tail.
    if (!timer_ends(boss)) return;
    sound(0x6700);
    stop_walking(boss);
    go_to(boss, 17);
    byte(boss, sub_step) = 0;
}

const Step approach_rows[] = {dreamland_boss_approach, approach_wait};
const DispatchTable<Step> approach_steps = step_list("run_dreamland_boss_approach", approach_rows);

// ---- The states ----------------------------------------------------------------------------

// State 0xFE: held without vitality, the phase ends at once.
void take_phase_end(uint16_t boss)
{
    hit_box(boss, field_word(boss, object::hit_box));
    byte(boss, object::state) = by_phase(object_1a_next_states, boss);
}

void run_appearance(uint16_t boss)
{
    run_list(opening_list, boss, 0, byte(boss, sub_step));
}

void run_hurt_flash(uint16_t boss)
{
    run_list(opening_list, boss, 8, byte(boss, object::step));
}

void run_chase(uint16_t boss)
{
    run_list(opening_list, boss, 10, byte(boss, sub_step));
}

void run_charge(uint16_t boss)
{
    run_list(charge_list, boss, 0, byte(boss, sub_step));
}

void run_second_change(uint16_t boss)
{
    run_list(charge_list, boss, 3, byte(boss, change_step));
}

void run_poses(uint16_t boss)
{
    // The aim comes after the step, so a step that flips by direction uses the direction of the
    // frame before. The wall test comes last to act on the speeds just set.
    run_list(pose_steps, boss, 0, byte(boss, sub_step));
    aim_at_target(boss);
    dreamland_boss_turn_at_walls(boss);
}

void run_third_change(uint16_t boss)
{
    run_list(middle_list, boss, 4, byte(boss, change_step));
}

void run_attack(uint16_t boss)
{
    run_list(middle_list, boss, 12, byte(boss, sub_step));
    dreamland_boss_turn_at_walls(boss);
}

void run_fourth_change(uint16_t boss)
{
    run_list(wobble_list, boss, 0, byte(boss, change_step));
}

void run_wobble(uint16_t boss)
{
    run_list(wobble_list, boss, 4, byte(boss, sub_step));
}

void run_pause(uint16_t boss)
{
    run_list(closing_list, boss, 0, byte(boss, sub_step));
}

void run_death(uint16_t boss)
{
    // The death runs on object::step and not on sub_step, like the reactions; base 2 skips the two
    // rows of the pause.
    run_list(closing_list, boss, 2, byte(boss, object::step));
    lower_camera_locks();
}

// The first two rows are decisions, not behaviour: they write a new state that runs from the next
// call on. The order of the rows is the state number plus 2, and the phase tables, go_to calls and
// tests on numbers such as 5, 9 and 13 all depend on it.
const Step state_rows[] = {
    take_phase_end,                        // 0xFE
    dreamland_boss_next_state,             // 0xFF
    dreamland_boss_init,                   // 0
    run_appearance,                        // 1
    run_hurt_flash,                        // 2
    run_chase,                             // 3
    run_charge,                            // 4
    dreamland_boss_bounce_reaction,        // 5
    run_second_change,                     // 6
    run_poses,                             // 7
    run_dreamland_boss_leap,               // 8
    dreamland_boss_phase_two_reaction,     // 9
    run_third_change,                      // 10
    run_dreamland_boss_patrol,             // 11
    run_attack,                            // 12
    dreamland_boss_repeat_animation,       // 13
    run_fourth_change,                     // 14
    run_wobble,                            // 15
    run_dreamland_boss_approach,           // 16
    run_pause,                             // 17
    run_hurt_flash,                        // 18
    run_death,                             // 19
};
const DispatchTable<Step> dreamland_boss_states = step_list("dreamland_boss_states", state_rows, -2);

// Whether the state just run goes on with the resume state in a second
// call: the hurt flash always, the reactions of phases one to three while
// layered.
bool runs_resume_state(uint16_t boss, int32_t state)
{
    if (state == 2 || state == 18) return true;
    return (state == 5 || state == 9 || state == 13) && byte(boss, layered) != 0;
}

// One call: the state's routine, the resume state's call where the state
// asks for it, then the end steps. `nesting` counts the resume calls of
// this frame; a second level stops the run.
void run_call(uint16_t boss, uint8_t state, LoopGuard& nesting)
{
    int32_t index = signed_state_index(state);
    Step routine = dispatch_entry(dreamland_boss_states, index);
    if (routine) routine(boss);
    // Asked after the routine has run, so a hit that has just set layered gets its interrupted
    // state run in this same frame. The index is the state the call began with, so a flash that
    // has just ended also continues straight into the resumed state.
    if (routine && runs_resume_state(boss, index)) {
        guard_pass(nesting);
        run_call(boss, byte(boss, resume_state), nesting);
    }
    // The end steps belong to each call, so a frame with a resumed state goes through them twice,
    // first for the inner call.
    enter_held_state(boss);
    dreamland_boss_turn_at_walls(boss);
}

}  // namespace

// ---- The entry ---------------------------------------------------------------------------

void dreamland_boss_update(uint16_t boss, uint8_t state)
{
    // One resume call per frame is allowed. A resume state that itself asked for another would
    // point to a broken resume_state, and the guard stops there.
    LoopGuard nesting = loop_guard("dreamland_boss_update", 1);
    run_call(boss, state, nesting);
}

void dreamland_boss_init(uint16_t boss)
{
    vec_set_up_object_from_record(boss, setup_record);
    set_flags(boss, object_flag::allocated);
    // Nonzero marks mean already turned, so a wall met before the first free cell does not reverse
    // the boss.
    byte(boss, wall_mark_x) = 4;
    byte(boss, wall_mark_y) = 4;
    byte(boss, object::shadow) = 1;
    set_field_word(boss, object::ground, 0);
    byte(boss, object::facing) = 0x10;
    byte(boss, object::vitality) = full_vitality;
    sound(0x6700);
    byte(boss, phase) = 0;
    // class_ and uncounted hold 0xFF until dreamland_boss_appear clears them, which it does once
    // the camera's segment kind is 0.
    byte(boss, object::class_) = 0xFF;
    byte(boss, uncounted) = 0xFF;
    go_to(boss, 1);
    byte(boss, sub_step) = 0;
    byte(boss, change_step) = 0;
}

void dreamland_boss_next_state(uint16_t boss)
{
    hit_box(boss, field_word(boss, object::hit_box));
    // The phase picks a row address and the player count the byte in it, so the row's base lies
    // one below the entry for one player. With a threshold of 40, vitality 41 leads to the phase's
    // reaction and 40 to the end of the phase.
    uint16_t row = table_word(object_1a_level_rows, signed_state_index(phase_of(boss)));
    uint8_t threshold = rom_byte_at(static_cast<uint16_t>(row + ram_byte(ram::players)));
    board_write(board_address::dreamland_boss_threshold, threshold);
    const LoadedTable& states = threshold < byte(boss, object::vitality) ? object_1a_states_after : object_1a_next_states;
    byte(boss, object::state) = by_phase(states, boss);
}

void dreamland_boss_turn_at_walls(uint16_t boss)
{
    // A mark records that this axis has been turned for the present obstacle; without it the speed
    // would be reversed again on each blocked frame and the boss would stay stuck. Both marks are
    // cleared as soon as the way ahead is free.
    uint8_t& mark_x = byte(boss, wall_mark_x);
    uint8_t& mark_y = byte(boss, wall_mark_y);
    if (!vec_floor_cell_ahead(boss).flag) {
        mark_x = 0;
        mark_y = 0;
        return;
    }
    if (mark_y == 0 && vec_floor_cell_ahead_y(boss).flag) {
        set_field_word(boss, object::y_speed, negated(field_word(boss, object::y_speed)));
        // The patrol's side turns with the speed, since the patrol step sets its speed from that
        // side. If both axes turn in one call, the two flips cancel.
        byte(boss, patrol_side) ^= 0x80;
        ++mark_y;
    }
    if (mark_x != 0) return;
    if (vec_floor_cell_ahead_x(boss).flag) {
        set_field_word(boss, object::x_speed, negated(field_word(boss, object::x_speed)));
        byte(boss, patrol_side) ^= 0x80;
        // The case below is a corner: the combined move is blocked though neither axis alone is,
        // so both speeds turn. It needs mark_y at 0, so it is skipped when y was turned just
        // above.
        ++mark_x;
    } else if (mark_y == 0) {
        set_field_word(boss, object::x_speed, negated(field_word(boss, object::x_speed)));
        set_field_word(boss, object::y_speed, negated(field_word(boss, object::y_speed)));
    }
}

uint8_t dreamland_boss_drop(uint16_t boss)
{
    // Falls by 0xC0, three quarters of a pixel per frame, each frame. No landing is looked for
    // while the new speed is not negative, so a launch from the ground cannot land at once.
    uint16_t speed = static_cast<uint16_t>(field_word(boss, object::z_speed) - 0xC0);
    if (!(speed & 0x8000)) {
        set_field_word(boss, object::z_speed, speed);
        return 0;
    }
    // Holds the fall to about 16 pixels a frame: 0xEF80 becomes 0xF080, with the low byte kept.
    if ((speed >> 8) < 0xF0) speed = static_cast<uint16_t>(0xF000 | (speed & 0xFF));
    set_field_word(boss, object::z_speed, speed);
    uint16_t ground = field_word(boss, object::ground);
    // 16 pixels above the ground already count as landed, because the next frame's fall at full
    // speed could pass through the ground. z is then set exactly on it.
    if (field_word(boss, object::z) > static_cast<uint16_t>(ground + 16)) return 0;
    set_field_word(boss, object::z_speed, 0);
    byte(boss, object::animation_flags) = 0x80;
    set_field_word(boss, object::z, ground);
    return 1;
}

void dreamland_boss_clear_sprite_bit(uint16_t boss)
{
    byte(boss, object::facing) &= 0x7F;
    // The write drops bits 0 and 1, the animation's end and mark, so a step that tests them later
    // in the frame does not see those of the old pose. Setting and toggling the bit do the same.
    byte(boss, object::animation_flags) = 0x80;
}

void dreamland_boss_set_sprite_bit(uint16_t boss)
{
    byte(boss, object::facing) |= 0x80;
    byte(boss, object::animation_flags) = 0x80;
}

void dreamland_boss_toggle_sprite_bit(uint16_t boss)
{
    byte(boss, object::facing) ^= 0x80;
    byte(boss, object::animation_flags) = 0x80;
}

void dreamland_boss_appear(uint16_t boss)
{
    // Nothing is changed while waiting, so this step repeats until the segment kind is 0. Then the
    // boss is placed at height 352 at a quarter of full zoom, and heavy_landing lets it fall.
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    set_flags(boss, 0x98);
    byte(boss, object::class_) = 0;
    byte(boss, uncounted) = 0;
    byte(boss, object::zoom_x) = 0x10;
    byte(boss, object::zoom_y) = 0x10;
    pose(boss, 0x80);
    sound(0xFD00);
    byte(boss, object::facing) |= 0x40;
    set_field_word(boss, object::x, 288);
    set_field_word(boss, object::z, 352);
    lower_camera_locks();
    next_sub_step(boss);
}

void dreamland_boss_chase(uint16_t boss)
{
    uint16_t target = vec_target_nearest_player(boss);
    if (target_y_gap(boss) >= 4)
        enemy_step::walk_at(boss, target, 0x30);
    else
        stop_walking(boss);
    // The count is lowered before the test: from 8, counts 7 to 1 give seven legs with times from
    // the table, and the eighth call goes to end_chase at sub step 4. A gap of 3 or less in y
    // stops the walk, the same limit that starts the charge.
    uint8_t legs = --byte(boss, leg_count);
    if (legs == 0) {
        byte(boss, sub_step) = 4;
        return;
    }
    byte(boss, object::timer) = table_byte(object_1a_chase_leg_times, legs);
    next_sub_step(boss);
}

void dreamland_boss_check_lined_up(uint16_t boss)
{
    if (target_y_gap(boss) > 3) return;
    byte(boss, sub_step) = 0;
    go_to(boss, 4);
}

void dreamland_boss_bounce_reaction(uint16_t boss)
{
    run_list(bounce_reaction_steps, boss, 0, byte(boss, object::step));
}

void dreamland_boss_bounce(uint16_t boss)
{
    // cycle_count picks one of four poses for the bounce. The step is set to 4, not raised, so
    // bounce_rise and bounce_fall both lead to bounce_last_fall and there is just one bounce.
    uint8_t cycle = --byte(boss, cycle_count);
    pose(boss, table_byte(object_1a_bounce_animations, cycle & 3));
    set_flags(boss, 0x88);
    stop_walking(boss);
    set_field_word(boss, object::z_speed, 0x0400);
    sound(0x6400);
    byte(boss, object::step) = 4;
    hit_box(boss, usual_box);
}

void dreamland_boss_pose(uint16_t boss)
{
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
    dreamland_boss_clear_sprite_bit(boss);
    byte(boss, layered) = 0;
    // One pose in four is left open to the full reaction: a count falling from 5 to 4 keeps
    // layered at 0, and from 4 to 3 sets it to 1, so hits only flash.
    uint8_t down = --byte(boss, down_count);
    if (down & 0x03) byte(boss, layered) = 1;
    uint8_t cycle = --byte(boss, cycle_count);
    uint8_t frames = table_byte(object_1a_pose_times, cycle & 7);
    // Bit 7 in a time marks a leap in place of a pose. Both tables are read with the same low
    // three bits, so entry 5 of the times belongs to entry 5 of the animations.
    if (frames & 0x80) {
        dreamland_boss_start_leap(boss);
        return;
    }
    byte(boss, object::timer) = frames;
    pose(boss, table_byte(object_1a_pose_animations, cycle & 7));
    next_sub_step(boss);
}

void dreamland_boss_start_leap(uint16_t boss)
{
    byte(boss, sub_step) = 0;
    go_to(boss, 8);
    dreamland_boss_clear_sprite_bit(boss);
    set_flags(boss, 0xC0);
    hit_box(boss, usual_box);
    flip_by_direction(boss);
}

void run_dreamland_boss_leap(uint16_t boss)
{
    run_list(leap_steps, boss, 0, byte(boss, sub_step));
    dreamland_boss_turn_at_walls(boss);
}

// The leap's distance class comes from the x distance: bits 4-7 of its low
// byte, so 256 pixels or more wrap round the 16 classes.
void dreamland_boss_leap(uint16_t boss)
{
    if (!animation_ended(boss)) return;
    sound(0x3800);
    // A distance of 100 (0x64) gives class 6, and 276 (0x114) gives class 1. The class picks both
    // the speed along the ground and the launch in whole pixels per frame, so the two tables must
    // be kept in step.
    uint8_t leap = static_cast<uint8_t>((field_word(boss, distance_x) >> 4) & 0x0F);
    byte(boss, leap_class) = leap;
    uint16_t angle = vec_direction_to_object(boss, target_of(boss));
    vec_set_velocity_from_angle(boss, static_cast<uint16_t>((angle & 0xFF00) | table_byte(object_1a_leap_speeds, leap)));
    set_field_word(boss, object::z_speed, static_cast<uint16_t>(table_byte(object_1a_leap_heights, leap) << 8));
    set_flags(boss, 0x80);
    next_sub_step(boss);
    flip_by_direction(boss);
}

void dreamland_boss_phase_two_reaction(uint16_t boss)
{
    run_list(middle_list, boss, 1, byte(boss, object::step));
}

void run_dreamland_boss_patrol(uint16_t boss)
{
    run_list(middle_list, boss, 9, byte(boss, sub_step));
    // Tested after the step: patrol_start has by then wiped the end mark of the animation before,
    // so the length of pose 0x86 decides how long the patrol lasts. The new state is entered in
    // the next frame.
    if (animation_ended(boss)) {
        go_to(boss, 12);
        byte(boss, sub_step) = 0;
    }
    aim_at_target(boss);
    dreamland_boss_turn_at_walls(boss);
}

void dreamland_boss_repeat_animation(uint16_t boss)
{
    run_list(repeat_steps, boss, 0, byte(boss, object::step));
}

void run_dreamland_boss_approach(uint16_t boss)
{
    run_list(approach_steps, boss, 0, byte(boss, sub_step));
}

void dreamland_boss_approach(uint16_t boss)
{
    set_flags(boss, 0xC8);
    dreamland_boss_clear_sprite_bit(boss);
    enemy_step::walk_at(boss, vec_target_nearest_player(boss), 0x20);
    uint8_t down = --byte(boss, down_count);
    // Sixteen walking times are taken in turn by the low four bits of the same falling count that
    // the reactions use.
    byte(boss, object::timer) = table_byte(object_1a_approach_times, down & 15);
    next_sub_step(boss);
}

// Three objects let go at timer 128, 96 and 64 of the 128-frame wait; then
// it rises for its last bounces.
void dreamland_boss_release_objects(uint16_t boss)
{
    set_flags(boss, 0x80);
    uint8_t& timer = byte(boss, object::timer);
    // The lower limit matters: 32 also has its low five bits clear but must release nothing. Each
    // release lowers leg_count, whose low two bits choose the object from the table.
    if (timer >= 64 && (timer & 0x1F) == 0) {
        uint8_t legs = --byte(boss, leg_count);
        vec_spawn_object(boss, table_word(object_1a_released_objects, legs & 3));
    }
    if (!timer_ends(boss)) return;
    pose(boss, 0x81);
    set_field_word(boss, object::z_speed, 0x0400);
    set_flags(boss, 0x88);
    byte(boss, object::shadow) &= 0xF0;
    byte(boss, object::facing) |= 0x40;
    byte(boss, object::points) |= 0x80;
    byte(boss, object::timer) = 64;
    next_step(boss);
}
