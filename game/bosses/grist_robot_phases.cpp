// The final robot's hits: the flinch, the break into its next form, the
// parts form 2 loses, and the final walk to the object it leaves behind
// before its record is freed.
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_routines.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/grist_robot.h"
#include "game/bosses/grist_robot_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_movement.h"
#include "runtime/board/program_tables.h"

using namespace grist_robot;

namespace {

constexpr uint8_t hurt_palette_program = 0x3F;
constexpr uint16_t shake_speed = 0x0300;
constexpr uint16_t final_x = 1056;
constexpr uint16_t final_y = 168;
// For these 192 frames grist_robot_final_walk doesn't test whether the robot has arrived; after
// them final_walk_frames limits the rest of the walk.
constexpr uint8_t final_walk_wait = 192;
constexpr uint16_t final_walk_frames = 0x0100;
constexpr uint16_t final_reach = 32;
constexpr uint16_t part_thrown_far_x = 0x0500;

// pose_break_parts is a number for grist_robot_pose, while the other two poses are written
// straight to the animation byte.
enum : uint8_t {
    pose_break_parts = 0x14,
    pose_final_start = 0x84,
    removed_kind = 0xD4,
    pose_removed = 0x89,
};

enum : uint8_t {
    part_form_0 = 0,
    part_form_1 = 1,
    part_phase_2 = 2,
    part_phase_3 = 3,
    part_phase_3_last = 4,
    part_left_behind = 7,
};

bool odd_frame()
{
    return ram_byte(ram::frame_counter_low) & 1;
}

// x speed 0x0300, backward on odd frames.
void shake(uint16_t robot)
{
    // The opposite speeds of an even and an odd frame cancel out, so the robot trembles without
    // leaving its place.
    set_field_word(robot, object::x_speed, odd_frame() ? static_cast<uint16_t>(-shake_speed) : shake_speed);
}

// music_change_request + 1, except in the break of form 1.
void move_music_on_unless_form_1(uint16_t robot)
{
    // Reads the form that is breaking, so it has to run before grist_robot_next_form raises it.
    // The break of form 0 passes here twice and adds 2 in all.
    if (field_byte(robot, form) != 1) ram_byte(ram::music_change_request) += 1;
}

// The phase's vitality, and its mark, from the table.
void fill_vitality(uint16_t robot)
{
    // The phase picks the table entry, so form or damage_stage must be raised first. Setting the
    // mark to the same value makes the loss that grist_robot_quick_attack measures start from 0.
    uint8_t vitality = table_byte(grist_robot_healths, grist_robot_phase(robot));
    field_byte(robot, object::vitality) = vitality;
    field_byte(robot, vitality_mark) = vitality;
}

// The start of the next phase after a part loss.
void next_phase(uint16_t robot)
{
    fill_vitality(robot);
    grist_robot_clear_counters(robot);
    grist_robot_walk_again(robot);
}

void set_speeds(RoutineResult made, uint16_t x_speed, uint16_t y_speed, uint16_t z_speed)
{
    // A part that got no record is left out and the break goes on without it.
    if (!made.flag) return;
    set_field_word(made.second, object::x_speed, x_speed);
    set_field_word(made.second, object::y_speed, y_speed);
    set_field_word(made.second, object::z_speed, z_speed);
}

// Changes x alone, so the z speed of 0x0500 from grist_robot_throw_part stays.
void set_x_speed(RoutineResult made, uint16_t x_speed)
{
    if (made.flag) set_field_word(made.second, object::x_speed, x_speed);
}

// The vitality at or below which a phase is beaten, by phase and number of players. One player
// reads the first byte, so ram::players must not be 0.
uint8_t beaten_vitality(uint8_t phase)
{
    uint16_t limits = table_word(grist_robot_beaten_healths, phase);
    return rom_byte_at(static_cast<uint16_t>(limits + ram_byte(ram::players) - 1));
}

// Shakes until the animation's mark; on it the parts come off.
bool break_on_mark(uint16_t robot)
{
    if (!boss_marked_frame(robot)) {
        shake(robot);
        return false;
    }
    set_field_word(robot, object::x_speed, 0);
    // Raised before the caller makes the parts, which take their height from the robot;
    // grist_robot_fall_then_wait later waits for the landing.
    set_field_word(robot, object::z, static_cast<uint16_t>(field_word(robot, object::z) + 32));
    return true;
}

void break_done(uint16_t robot)
{
    grist_robot_pose(robot, pose_break_parts);
    fighter_next_action(robot);
}

}  // namespace

// Sorts a hit into a flinch or the end of the phase, and sets program_step to 0 so that the new
// state begins at its first step.
void grist_robot_hit(uint16_t robot)
{
    fighter_credit_hitter(robot);
    // Clears bits 0x40 and 0x04 and keeps the others.
    field_byte(robot, object::flags) &= 0xBB;
    // Form 2 keeps its speeds through a hit.
    if (field_byte(robot, form) != 2) stop_object(robot);
    vec_request_sound(0x6600);
    grist_robot_box(robot, 0);
    uint8_t phase = grist_robot_phase(robot);
    // The limit itself counts as beaten: with a limit of 10, vitality 11 leads to state 0xFF and
    // vitality 10 ends the phase.
    if (beaten_vitality(phase) < field_byte(robot, object::vitality)) {
        field_byte(robot, object::state) = 0xFF;
        field_byte(robot, program_step) = 0;
        return;
    }
    fighter_take_scorer(robot);
    field_byte(robot, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
    // Each phase has its own state here, counting down from 0xFE for phase 0 to 0xFA for phase 4,
    // clear of the 0xFF used above.
    field_byte(robot, object::state) = static_cast<uint8_t>(0xFE - phase);
    field_byte(robot, program_step) = 0;
}

// ---- The flinch ----------------------------------------------------------------------

void grist_robot_hurt_start(uint16_t robot)
{
    fighter_palette_request(hurt_palette_program);
    // Poses 23 to 27, one for each phase.
    grist_robot_pose(robot, static_cast<uint8_t>(23 + grist_robot_phase(robot)));
    field_byte(robot, wait_timer) = 16;
    fighter_next_action(robot);
}

void grist_robot_hurt_wait(uint16_t robot)
{
    if (fighter_count_step_down(robot)) grist_robot_walk_again(robot);
}

// ---- The break into the next form ------------------------------------------------------

void grist_robot_break_start(uint16_t robot)
{
    // The pose number is the phase itself. damage_stage rises only when form 2 loses parts, so for
    // forms 0 and 1 this is also the form.
    grist_robot_pose(robot, grist_robot_phase(robot));
    field_byte(robot, wait_timer) = 64;
    fighter_next_action(robot);
    shake(robot);
}

void grist_robot_break_shake_end(uint16_t robot)
{
    bool ended = fighter_count_step_down(robot);
    // Shaking comes before the test so that the frame that ends the count gets a speed as well.
    shake(robot);
    if (!ended) return;
    move_music_on_unless_form_1(robot);
    vec_request_sound(0x6E00);
    grist_robot_pose(robot, static_cast<uint8_t>(10 + grist_robot_phase(robot)));
    fighter_next_action(robot);
}

void grist_robot_break_form_0(uint16_t robot)
{
    if (!break_on_mark(robot)) return;
    // Two copies of one record fly apart: the plain one lies to the right of the robot's x and
    // moves right, the mirrored one lies to the left and moves left.
    set_x_speed(grist_robot_throw_part(robot, grist_robot_part_word(part_form_0, false)), 0x0100);
    set_x_speed(grist_robot_throw_part(robot, grist_robot_part_word(part_form_0, true)), 0xFF00);
    break_done(robot);
}

void grist_robot_break_form_1(uint16_t robot)
{
    if (!break_on_mark(robot)) return;
    // Dropped parts get no z speed from grist_robot_drop_part, so all three speeds are set here.
    // The directions are the reverse of form 0: the mirrored part moves right and the plain one
    // left.
    set_speeds(grist_robot_drop_part(robot, grist_robot_part_word(part_form_1, true)), 0x0100, 0xFFC0, 0x0500);
    set_speeds(grist_robot_drop_part(robot, grist_robot_part_word(part_form_1, false)), 0xFF00, 0xFFE0, 0x0300);
    break_done(robot);
}

void grist_robot_fall_then_wait(uint16_t robot)
{
    // Waits until the robot has come down from the 32 added in break_on_mark.
    if (!fighter_landed(robot)) return;
    field_byte(robot, wait_timer) = 128;
    fighter_next_action(robot);
}

void grist_robot_break_signal(uint16_t robot)
{
    if (!fighter_count_step_down(robot)) return;
    move_music_on_unless_form_1(robot);
    // The form has not been raised yet, so this gives pose 21 for form 0 and 22 for form 1.
    grist_robot_pose(robot, static_cast<uint8_t>(21 + grist_robot_phase(robot)));
    fighter_next_action(robot);
}

void grist_robot_next_form(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    uint8_t& robot_form = field_byte(robot, form);
    // Raised before the pose is set, so the robot takes the pose of its new form, and
    // grist_robot_refill later reads the vitality of the new phase.
    robot_form = static_cast<uint8_t>(robot_form + 1);
    grist_robot_pose(robot, robot_form);
    vec_request_sound(0x3F35);
    field_byte(robot, wait_timer) = 64;
    fighter_next_action(robot);
}

void grist_robot_refill(uint16_t robot)
{
    if (fighter_count_step_down(robot)) next_phase(robot);
}

// ---- The parts of form 2 ------------------------------------------------------------------

void grist_robot_damage_start(uint16_t robot)
{
    // Continues the numbers of grist_robot_break_shake_end: phase 2 gives pose 12 and phase 3
    // gives 13.
    grist_robot_pose(robot, static_cast<uint8_t>(10 + grist_robot_phase(robot)));
    vec_request_sound(0x6E00);
    // Unlike a breaking form, the robot doesn't shake but drifts on at a quarter of its speed.
    grist_robot_slow_down(robot);
    fighter_next_action(robot);
}

void grist_robot_lose_parts_2(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    RoutineResult first = grist_robot_throw_part(robot, grist_robot_part_word(part_phase_2, false));
    // Replaces the x from the record, so that this part starts 32 to the right of the robot and
    // apart from the second plain copy made below.
    if (first.flag) set_field_word(first.second, object::x, static_cast<uint16_t>(field_word(robot, object::x) + 32));
    set_x_speed(first, 0x0080);
    set_x_speed(grist_robot_throw_part(robot, grist_robot_part_word(part_phase_2, true)), 0xFF00);
    set_x_speed(grist_robot_throw_part(robot, grist_robot_part_word(part_phase_2, false)), 0x0100);
    // Must come before next_phase, which reads the vitality by phase: stage 0 to 1 turns phase 2
    // into phase 3.
    field_byte(robot, damage_stage) += 1;
    next_phase(robot);
}

// The plain part of record 4 is not left beside the robot: its x is 0x0500.
void grist_robot_lose_parts_3(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    // Added directly, since the breaks of forms 0 and 1 are the ones that use
    // move_music_on_unless_form_1.
    ram_byte(ram::music_change_request) += 1;
    set_x_speed(grist_robot_throw_part_up(robot, grist_robot_part_word(part_phase_3, false)), 0x0100);
    set_x_speed(grist_robot_throw_part_up(robot, grist_robot_part_word(part_phase_3, true)), 0xFF00);
    RoutineResult far = grist_robot_throw_part_up(robot, grist_robot_part_word(part_phase_3_last, false));
    if (far.flag) set_field_word(far.second, object::x, part_thrown_far_x);
    set_x_speed(far, 0x0100);
    set_x_speed(grist_robot_throw_part_up(robot, grist_robot_part_word(part_phase_3_last, true)), 0xFF00);
    // Turns phase 3 into phase 4, so next_phase fills the vitality from the table's entry 4.
    field_byte(robot, damage_stage) += 1;
    next_phase(robot);
}

// ---- The end ---------------------------------------------------------------------------------

// Without a free record nothing is written; the step comes again.
void grist_robot_final_start(uint16_t robot)
{
    RoutineResult made = vec_allocate_object(1);
    if (!made.flag) return;
    uint16_t last = made.second;
    field_byte(robot, object::animation) = pose_final_start;
    set_link_byte(last, object::type, final_object_type);
    // Turns the fixed place into one relative to the camera, subtracting in x but adding in y:
    // camera 800, 10 gives x 256 and y 178.
    set_link_word(last, object::x, static_cast<uint16_t>(final_x - ram_word(ram::camera_x)));
    set_link_word(last, object::y, static_cast<uint16_t>(ram_word(ram::camera_y) + final_y));
    set_field_word(robot, final_object, last);
    field_byte(robot, wait_timer) = final_walk_wait;
    set_field_word(robot, final_walk_limit, final_walk_frames);
    fighter_next_action(robot);
}

// Walks the robot, trembling, to the object made by grist_robot_final_start. The step ends when
// both distances are at most 32 or when the limit runs out, so a robot that can't get there
// doesn't hold up the ending.
void grist_robot_final_walk(uint16_t robot)
{
    uint16_t last = field_word(robot, final_object);
    uint8_t& timer = field_byte(robot, wait_timer);
    if (timer != 0) {
        timer = static_cast<uint8_t>(timer - 1);
    } else {
        // Counts only after the timer is 0. From 256 it reaches 0 on the 256th such frame, which
        // makes 448 frames at the longest.
        auto limit = static_cast<uint16_t>(field_word(robot, final_walk_limit) - 1);
        set_field_word(robot, final_walk_limit, limit);
        if (limit == 0 || (position_distance(field_word(robot, object::x), link_word(last, object::x)) <= final_reach &&
                           position_distance(field_word(robot, object::y), link_word(last, object::y)) <= final_reach)) {
            vec_request_sound(0x6E00);
            fighter_next_action(robot);
            return;
        }
    }
    // The heading is the high byte of the direction word, taken anew on each walking frame.
    field_byte(robot, wanted_heading) = static_cast<uint8_t>(vec_direction_to_object(robot, last) >> 8);
    grist_robot_turn_and_walk(robot);
    uint16_t x_speed = field_word(robot, object::x_speed);
    // Adds the tremble to the walking speed where shake would replace it, so the robot still
    // advances: 0x0100 becomes 0x0400 on even frames and 0xFE00 on odd ones.
    set_field_word(robot, object::x_speed, static_cast<uint16_t>(odd_frame() ? x_speed - shake_speed : x_speed + shake_speed));
}

void grist_robot_final_release_part(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    RoutineResult made = vec_allocate_object(1);
    // program_step is unchanged, so the allocation is tried again until a record is free.
    if (!made.flag) return;
    uint16_t part = made.second;
    uint16_t last = field_word(robot, final_object);
    grist_robot_place_part(robot, part, grist_robot_part_word(part_left_behind, false));
    set_link_byte(part, object::flags, object_flag::active);
    // The part is linked with the final object and not with the robot, whose record is about to be
    // freed.
    set_link_word(last, final_object_part, part);
    set_link_word(part, part_link, last);
    field_byte(robot, object::kind) = removed_kind;
    field_byte(robot, object::animation) = pose_removed;
    fighter_next_action(robot);
}

void grist_robot_final_remove(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    // Called while the robot's record is still in use; the flags of 0 that follow give it up.
    mark_beaten(robot);
    field_byte(robot, object::flags) = 0;
}
