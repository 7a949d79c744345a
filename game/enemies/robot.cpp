/*
 * Drives the robot's start, its hurt program and the steps of its attacks, and also the objects it
 * throws off: a zooming part, the pieces of its burst and the hit spark. The robot's steps share
 * one step byte; a step sets a pose, box or timer and advances it, and a later step waits for that
 * to finish. robot_main runs the hurt program, which either hands the robot back to its actions
 * through robot_after_hit or ends in robot_burst. Part and pieces are separate objects that
 * advance by their state byte.
 */
#include "game/enemies/robot.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace robot;
using goon_entrance::aim_at_nearest_player;
using goon_entrance::status;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::next_step;
using enemy_step::pose;

namespace {

constexpr uint16_t robot_setup = 0x7BE2;
constexpr uint16_t robot_behaviour = 0x7B70;
constexpr uint16_t between_blows_box = 0x7B38;
constexpr uint16_t first_blow_box = 0x7B40;
constexpr uint16_t second_blow_box = 0x7B48;
constexpr uint16_t piece_spawns = 0x7CC8;     // eight SpawnRecords, one after another
constexpr uint16_t spawn_record_size = 8;
constexpr uint8_t piece_count = 8;
constexpr uint16_t part_spawn = 0x7D10;
constexpr uint16_t part_setup = 0x7D1C;
constexpr uint16_t piece_setup = 0x7B00;
constexpr uint16_t hit_spark_setup = 0x7BD0;

constexpr uint16_t jolt_sound = 0x2700;
constexpr uint16_t spark_sound = 0x2300;
constexpr uint16_t knocked_down_sound = 0x6300;
constexpr uint16_t burst_sound = 0x6E00;
constexpr uint16_t arrival_music = 0x9B00;
constexpr uint8_t odd_players_vitality = 48;

constexpr uint8_t flash = 0x80;               // facing bit 7: the sprites take the colour in bits 0-3
constexpr uint8_t restart_animation = 0x80;   // animation flags bit 7
constexpr uint8_t hittable_invulnerable = object_flag::active | object_flag::hittable | object_flag::invulnerable;
constexpr uint8_t fighting = object_flag::active | object_flag::hittable;
constexpr uint8_t zoomed = object_flag::active | object_flag::zoomed;

constexpr uint16_t stage_object_type = 0xF5;  // the list-1 walker runs it as type 0x75
constexpr uint16_t lying_piece = 0x0420;      // kind 4, animation 0x20
constexpr uint8_t lying_piece_variant = 32;

// Clears only bit 7, so the facing direction and the colour bits survive.
void stop_flashing(uint16_t robot)
{
    field_byte(robot, object::facing) &= static_cast<uint8_t>(~flash);
    field_byte(robot, object::animation_flags) |= restart_animation;
}

// Puts back the box whose record address is kept in the robot's own hit_box field, replacing one
// that a blow had set.
void standing_hit_box(uint16_t robot)
{
    vec_set_hit_box_from_record(robot, field_word(robot, object::hit_box));
}

// The sparks of a pose, one frame of the step: at each animation mark the
// spark of the frame shown (none for a negative word), the spark sound at
// frame 6 (and 14 when `second_sound` is set); the next step once the
// animation has ended.
void throw_sparks(uint16_t robot, const LoadedTable& sparks, bool second_sound)
{
    // Mark and end are tested separately, so a frame that has both still throws its spark before
    // the step advances.
    if (at_mark(robot)) {
        uint8_t frame = field_byte(robot, object::frame_index);
        if (frame == 6 || (second_sound && frame == 14)) vec_request_sound(spark_sound);
        uint16_t record = table_word(sparks, signed_state_index(frame));
        if (!(record & 0x8000)) vec_spawn_object(robot, record);
    }
    if (animation_ended(robot)) next_step(robot);
}

// Only loads the timer; the step that follows has to count it down, as robot_jolt_recover does.
void jolt(uint16_t robot, uint8_t frames)
{
    pose(robot, 0x8B);
    field_byte(robot, object::timer) = frames;
    next_step(robot);
    vec_request_sound(jolt_sound);
}

// Keeps the robot flashing and invulnerable while it waits for the mark that brings the first
// blow.
void mark_hit_then_first_blow(uint16_t robot)
{
    robot_mark_hit(robot);
    robot_attack_frame_mark(robot);
}

// The last step of a beaten robot: 64 frames of flashing, then the burst
// into as many of the eight pieces as list 1 has room for; the robot is
// freed either way.
void robot_burst(uint16_t robot)
{
    robot_mark_hit(robot);
    if (!timer_ends(robot)) return;
    vec_request_sound(burst_sound);
    uint16_t record = piece_spawns;
    ram_byte(ram::robot_pieces_left) = piece_count;
    // Stops at the first spawn that fails, and the RAM counter then holds the number of pieces not
    // made: a failure on the fourth leaves 5. Successive records lie 8 bytes apart, so the third
    // is read from 0x7CD8.
    do {
        if (!vec_spawn_object(robot, record).flag) break;
        record = static_cast<uint16_t>(record + spawn_record_size);
    } while (--ram_byte(ram::robot_pieces_left) != 0);
    status(robot, 0);
    vec_release_target(robot);
}

// Indexed by the step byte, so the order matters. A robot with vitality left goes through steps 0
// to 4 and leaves from robot_after_hit; a beaten one jumps from 0 to 5 and bursts in 6. Moving an
// entry means changing the 5 in robot_knocked_down too.
const StateRoutine hurt_steps[] = {
    robot_knocked_down, mark_hit_then_first_blow, robot_attack_frame_start, robot_attack_frame_next,
    robot_after_hit,    robot_hit_start,          robot_burst,
};
constexpr DispatchTable<StateRoutine> hurt_program = goon_entrance::step_program("robot_main", hurt_steps);

bool landed(uint16_t object)
{
    return vec_land_if_falling(object).flag;
}

// The sum wraps at 16 bits, which lets a negative change be passed as an unsigned word: 0x200 plus
// 0xFFC0 gives 0x1C0.
void add_to_z_speed(uint16_t object, uint16_t change)
{
    set_field_word(object, object::z_speed, static_cast<uint16_t>(field_word(object, object::z_speed) + change));
}

}  // namespace

void robot_init(uint16_t robot)
{
    vec_set_up_object_from_record(robot, robot_setup);
    // With bit 0 of the players byte set, 48 replaces the vitality; otherwise it stays as the
    // set-up left it. This has to follow the set-up.
    if (ram_byte(ram::players) & 1) field_byte(robot, object::vitality) = odd_players_vitality;
    aim_at_nearest_player(robot);
    field_byte(robot, repeat_count) = 4;
    field_byte(robot, stay_down) = 1;
    set_field_word(robot, object::behaviour, robot_behaviour);
    field_byte(robot, enemy::retarget_counter) = 16;
    uint8_t& facing = field_byte(robot, object::facing);
    // Forces the low four bits, the flash colour, to 7 and keeps the upper four: 0x48 becomes
    // 0x47.
    facing = static_cast<uint8_t>((facing & 0xF7) | 0x07);
    field_byte(robot, object::variant) = 0;
    field_byte(robot, object::state) = 2;
    ram_byte(ram::scene_music_part) = 1;
    vec_request_sound_in_play(arrival_music);
}

// The step runs first, so the screen edge check and the floor move work with the speeds it has
// just set.
void robot_main(uint16_t robot)
{
    goon_entrance::run_goon_step(hurt_program, robot);
    game_hooks.stop_at_screen_edge(robot);
    move_on_floor_map(robot, 0);
}

void robot_knocked_down(uint16_t robot)
{
    robot_mark_hit(robot);
    standing_hit_box(robot);
    vec_request_sound(knocked_down_sound);
    // Until the gravity call raises its flag the step repeats, flashing the robot each time; the
    // choice between recovery and defeat is made only after that.
    if (!vec_apply_gravity(robot).flag) return;
    enemy_step::stop_walking(robot);
    if (field_byte(robot, object::vitality) == 0) {
        pose(robot, 0x88);
        // Skips the counter-attack steps and goes straight to robot_hit_start.
        field_byte(robot, object::step) = 5;
        return;
    }
    pose(robot, 0x90);
    next_step(robot);
}

void robot_after_hit(uint16_t robot)
{
    standing_hit_box(robot);
    if (!animation_ended(robot)) return;
    field_byte(robot, stay_down) = 0xC4;
    stop_flashing(robot);
    // The count drops before use and only its low three bits select, so the eight entries are
    // taken in falling order: a count of 0 becomes 0xFF and picks 7, then come 6, 5 and so on.
    // Action and status come from the same entry.
    int32_t entry = --field_byte(robot, hit_cycle) & 7;
    field_byte(robot, object::action) = table_byte(robot_actions_after_hit, entry);
    // The chosen action counts in the same step byte as the hurt program, so it must be cleared
    // before state 3 takes over.
    field_byte(robot, object::step) = 0;
    status(robot, table_byte(robot_status_after_hit, entry));
    field_byte(robot, object::state) = 3;
}

// Flashes until the beaten pose has played, then loads the 64 frames that robot_burst counts.
// Clearing the flash here makes the burst's first call turn it on.
void robot_hit_start(uint16_t robot)
{
    robot_mark_hit(robot);
    if (!animation_ended(robot)) return;
    field_byte(robot, object::timer) = 64;
    stop_flashing(robot);
    next_step(robot);
}

// Each call flips the flash bit, so calling it every frame makes the robot flicker: 0x47, 0xC7,
// 0x47. An odd number of calls leaves the bit set, which is why the steps that end the flashing
// call stop_flashing.
void robot_mark_hit(uint16_t robot)
{
    field_byte(robot, object::facing) ^= flash;
    field_byte(robot, object::animation_flags) |= restart_animation;
    status(robot, hittable_invulnerable);
}

void robot_jolt_long(uint16_t robot)
{
    jolt(robot, 64);
}

// Restores the plain fighting status when the jolt's timer runs out, dropping any invulnerability.
void robot_jolt_recover(uint16_t robot)
{
    if (!timer_ends(robot)) return;
    status(robot, fighting);
    next_step(robot);
}

void robot_pose_92(uint16_t robot)
{
    pose(robot, 0x92);
    next_step(robot);
}

// The spark table is indexed by animation frame, so this step belongs directly after
// robot_pose_92, whose animation it follows.
void robot_sparks_92(uint16_t robot)
{
    throw_sparks(robot, robot_sparks_by_frame_92, false);
}

void robot_pose_91(uint16_t robot)
{
    pose(robot, 0x91);
    next_step(robot);
}

void robot_sparks_91(uint16_t robot)
{
    throw_sparks(robot, robot_sparks_by_frame_91, false);
}

void robot_jolt_short(uint16_t robot)
{
    jolt(robot, 32);
}

void robot_turn_around(uint16_t robot)
{
    uint8_t& facing = field_byte(robot, object::facing);
    // Turns the direction bit and drops the flash in one go: 0xC7 becomes 0x07.
    facing = static_cast<uint8_t>((facing ^ 0x40) & ~flash);
    field_byte(robot, object::animation_flags) |= restart_animation;
    next_step(robot);
}

void robot_action_end_when_animated(uint16_t robot)
{
    if (animation_ended(robot)) robot_action_end(robot);
}

void robot_face_pose_90(uint16_t robot)
{
    face_by_heading(robot);
    pose(robot, 0x90);
    next_step(robot);
}

// Serves both as an attack step and, through mark_hit_then_first_blow, inside the hurt program.
// The blow's box is set on the marked frame and not before.
void robot_attack_frame_mark(uint16_t robot)
{
    if (!at_mark(robot)) return;
    next_step(robot);
    vec_set_hit_box_from_record(robot, first_blow_box);
}

void robot_attack_frame_start(uint16_t robot)
{
    vec_set_hit_box_from_record(robot, between_blows_box);
    next_step(robot);
    // Called in the same frame, so that a mark falling on this frame still brings the second blow;
    // the step then rises by two.
    robot_attack_frame_next(robot);
}

void robot_attack_frame_next(uint16_t robot)
{
    if (!at_mark(robot)) return;
    next_step(robot);
    vec_set_hit_box_from_record(robot, second_blow_box);
}

void robot_attack_frame_start_end(uint16_t robot)
{
    vec_set_hit_box_from_record(robot, between_blows_box);
    next_step(robot);
    // The step has already advanced, so an animation that is over ends the action now, and
    // otherwise the next step does the waiting.
    robot_action_end_when_animated(robot);
}

void robot_advance_pose_9d(uint16_t robot)
{
    // Facing is settled first because by_facing takes the direction of the speed from it. The
    // spark step that follows does not change that speed.
    face_by_heading(robot);
    pose(robot, 0x9D);
    set_field_word(robot, object::x_speed, by_facing(robot, 0x80));
    next_step(robot);
}

void robot_sparks_9d(uint16_t robot)
{
    throw_sparks(robot, robot_sparks_by_frame_9d, true);
}

// Undoes what an action or a hit may have left behind, namely the stay_down mark, a special status
// and a lit flash, before the engine ends the action.
void robot_action_end(uint16_t robot)
{
    field_byte(robot, stay_down) = 0;
    status(robot, fighting);
    stop_flashing(robot);
    enemy_step::end_action(robot);
}

void robot_pose_92_face(uint16_t robot)
{
    face_by_heading(robot);
    robot_pose_92(robot);
}

void robot_part_pose(uint16_t robot)
{
    pose(robot, 0x97);
    next_step(robot);
    vec_request_sound(jolt_sound);
}

void robot_part_spawn(uint16_t robot)
{
    if (!animation_ended(robot)) return;
    status(robot, fighting);
    next_step(robot);
    // The part waits 32 frames and zooms for 48, about 80 in all, so it is gone before the robot's
    // 128 frames are over.
    field_byte(robot, object::timer) = 128;
    pointer_register = part_spawn;
    spawn_child_object(robot);
}

void robot_part_wait(uint16_t robot)
{
    if (!timer_ends(robot)) return;
    next_step(robot);
    vec_request_sound(jolt_sound);
}

// The zoom bytes are loaded while the zoomed flag is still off; robot_part_fly_off turns it on
// after 32 frames.
void robot_part_start(uint16_t part)
{
    vec_set_up_object_from_record(part, part_setup);
    status(part, object_flag::active);
    field_byte(part, object::zoom_x) = 0xC0;
    field_byte(part, object::zoom_y) = 0xC0;
    field_byte(part, object::timer) = 32;
    next_state(part);
}

void robot_part_fly_off(uint16_t part)
{
    if (!timer_ends(part)) return;
    pose(part, 0x99);
    status(part, zoomed);
    set_field_word(part, object::y_speed, static_cast<uint16_t>(-0x80));
    field_byte(part, object::timer) = 48;
    next_state(part);
    vec_request_sound(spark_sound);
}

void robot_part_zoom(uint16_t part)
{
    if (timer_ends(part)) {
        status(part, 0);
        return;
    }
    uint8_t left = field_byte(part, object::timer);
    // The timer was loaded with 48, so the upward drift stops after 22 frames while the zooming
    // goes on.
    if (left == 26) set_field_word(part, object::y_speed, 0);
    status(part, zoomed);
    // Indexed by the frames left, so the table is read from its high end downwards.
    uint8_t zoom = table_byte(robot_part_zooms, left);
    field_byte(part, object::zoom_x) = zoom;
    field_byte(part, object::zoom_y) = zoom;
}

// The variant selects a four-byte row holding z speed, delay, pose and direction. The piece is not
// yet active, so it waits out its delay before robot_piece_wait launches it.
void robot_piece_start(uint16_t piece)
{
    vec_set_up_object_from_record(piece, piece_setup);
    status(piece, object_flag::invulnerable);
    field_byte(piece, object::kind) = 0x8F;
    const uint8_t* record = table_element(robot_pieces, signed_element(field_byte(piece, object::variant), 4), 4);
    field_byte(piece, object::z_speed) = record_byte(record, 4, 0);
    field_byte(piece, object::timer) = record_byte(record, 4, 1);
    pose(piece, static_cast<uint8_t>(record_byte(record, 4, 2) | 0x80));
    // The direction fills the high byte and 32 the low one: a row byte of 0x40 gives 0x4020.
    vec_set_velocity_from_angle(piece, static_cast<uint16_t>(record_byte(record, 4, 3) << 8 | 32));
    next_state(piece);
}

void robot_piece_wait(uint16_t piece)
{
    if (!timer_ends(piece)) return;
    status(piece, object_flag::active | object_flag::airborne);
    next_state(piece);
}

void robot_piece_bounce_fall(uint16_t piece)
{
    add_to_z_speed(piece, static_cast<uint16_t>(-0x40));
    if (landed(piece)) {
        // The first landing throws the piece up once more. robot_piece_fall then takes 0x30 off
        // per frame, so the speed is still 0x20 after ten frames and turns negative on the
        // eleventh.
        set_field_word(piece, object::z_speed, 0x200);
        next_state(piece);
    }
    robot_piece_bounce(piece);
}

void robot_piece_fall(uint16_t piece)
{
    add_to_z_speed(piece, static_cast<uint16_t>(-0x30));
    if (landed(piece)) {
        enemy_step::stop_walking(piece);
        // The word covers kind and animation together: kind 4, animation 0x80. robot_piece_vanish
        // waits for that animation to end.
        set_field_word(piece, object::kind, 0x0480);
        next_state(piece);
    }
    robot_piece_bounce(piece);
}

void robot_piece_vanish(uint16_t piece)
{
    if (!animation_ended(piece)) return;
    // Only the piece with variant 0 remains. It keeps its object slot but changes type, and state
    // 0 makes it start afresh as a stage object; the others are freed.
    if (field_byte(piece, object::variant) != 0) {
        status(piece, 0);
        return;
    }
    field_byte(piece, object::type) = stage_object_type;
    field_byte(piece, object::state) = 0;
    set_field_word(piece, object::kind, lying_piece);
    field_byte(piece, object::variant) = lying_piece_variant;
}

// A negative floor cell ahead counts as a wall. The axes are tested separately, so a piece in a
// corner has both speeds turned, while one meeting a single wall keeps its speed along it.
void robot_piece_bounce(uint16_t piece)
{
    if (static_cast<int16_t>(vec_floor_cell_ahead_x(piece).value) < 0)
        set_field_word(piece, object::x_speed, enemy_step::negated(field_word(piece, object::x_speed)));
    if (static_cast<int16_t>(vec_floor_cell_ahead_y(piece).value) < 0)
        set_field_word(piece, object::y_speed, enemy_step::negated(field_word(piece, object::y_speed)));
}

// The spark's variant, read as a signed index, picks how long its timer runs.
void hit_spark_start(uint16_t spark)
{
    vec_set_up_object_from_record(spark, hit_spark_setup);
    status(spark, object_flag::hittable);
    field_byte(spark, object::timer) = table_byte(hit_spark_times, signed_element(field_byte(spark, object::variant), 1));
    next_state(spark);
}
