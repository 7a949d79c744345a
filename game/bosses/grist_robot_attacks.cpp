// The final robot's attacks: the strikes of its forms, the volley of form
// 1, the part that form 2 holds out and the aimed shots.
#include <initializer_list>

#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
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

// Largest loss since vitality_mark that still lets a quick attack wait first; a loss of 13 or more
// starts it at once.
constexpr uint8_t quick_mark_loss = 12;
constexpr uint8_t phase_4 = 4;
constexpr uint8_t shots_of_phase_4 = 3;

// Record numbers in object_1d_parts. The aimed shots take 9 to 13 for phases 0 to 4, so part_held
// at 14 is the next number after them.
enum : uint8_t {
    part_volley_shot = 5,
    part_aimed_shot = 9,     // + the phase
    part_held = 0x0E,
};

enum : uint8_t {
    box_volley_shot = 15,
    box_held_part = 16,
};

// These go straight into the animation byte and are not pose numbers for grist_robot_pose.
enum : uint8_t {
    pose_volley_repeat = 0x8E,
    pose_volley_last = 0x8C,
};

// The choice that grist_robot_quick_attack stored, read again by later steps so that the strike's
// pose and box match.
uint8_t choice_of(uint16_t robot)
{
    return field_byte(robot, second_attack);
}

// Negates the 16-bit speed for a robot facing left: 0x0500 becomes 0xFB00.
uint16_t facing_speed(uint16_t robot, uint16_t speed)
{
    return grist_robot_facing_left(robot) ? static_cast<uint16_t>(-speed) : speed;
}

// A child record that takes the robot's facing and flies with its part.
RoutineResult make_shot(uint16_t robot, uint8_t part_number, uint8_t flags, uint16_t x_speed)
{
    RoutineResult made = vec_allocate_object(2);
    if (!made.flag) return made;
    uint16_t shot = made.second;
    field_byte(shot, object::flags) = flags;
    uint8_t& facing = field_byte(shot, object::facing);
    // Only bit 0x40 comes from the robot; a 0x40 left in the record is cleared by the same step.
    // When mirrored, grist_robot_place_part then writes the whole byte as 0x40.
    facing = static_cast<uint8_t>((facing & ~0x40) | (field_byte(robot, object::facing) & 0x40));
    grist_robot_place_part(robot, shot, grist_robot_part_word(part_number, grist_robot_facing_left(robot)));
    set_field_word(shot, object::x_speed, facing_speed(robot, x_speed));
    return made;
}

}  // namespace

void grist_robot_quick_attack(uint16_t robot, uint8_t choice)
{
    field_byte(robot, second_attack) = choice;
    if (link_byte(field_word(robot, target), object::state) & 0x80) {
        grist_robot_no_players(robot);
        return;
    }
    uint8_t phase = grist_robot_phase(robot);
    // Two states belong to each form, so with a choice of 0 or 1 forms 0 to 2 fill states 6 to 11,
    // just below the 0x0C of the aimed shots.
    field_byte(robot, object::state) = static_cast<uint8_t>(6 + 2 * field_byte(robot, form) + choice);
    grist_robot_pose(robot, phase);
    field_byte(robot, program_step) = 0;
    field_byte(robot, wait_timer) = 0;
    // The table gives an address for the phase, and the byte there is picked by the number of
    // players minus 1, so ram::players must be at least 1.
    uint16_t chances = table_word(grist_robot_quick_attack_chances, phase);
    uint8_t chance = rom_byte_at(static_cast<uint16_t>(chances + ram_byte(ram::players) - 1));
    uint8_t vitality = field_byte(robot, object::vitality);
    uint8_t& mark = field_byte(robot, vitality_mark);
    // Waits only if the random byte reaches the chance and the loss since the mark is at most 12.
    // Mark 100 with vitality 90 can wait; vitality 85 can't, and the mark drops to 85. A wait
    // leaves the mark alone, so small losses add up until they pass 12.
    if (random_byte() >= chance && static_cast<uint8_t>(mark - vitality) <= quick_mark_loss)
        field_byte(robot, wait_timer) = 32;
    else
        mark = vitality;
}

void grist_robot_start_shot(uint16_t robot)
{
    set_field_word(robot, shot_counter, 0);
    // Number 0 selects the first y speed in grist_robot_shot and restarts the count that
    // grist_robot_shot_end keeps in phase 4.
    field_byte(robot, shot_number) = 0;
    field_byte(robot, wait_timer) = 0;
    boss_face_by_heading(robot);
    field_byte(robot, object::flags) |= object_flag::invulnerable;
    field_byte(robot, object::state) = 0x0C;
    field_byte(robot, program_step) = 0;
}

void grist_robot_slow_down(uint16_t robot)
{
    // The signed cast keeps the direction while the speed is quartered: 0xFD00 becomes 0xFF40,
    // where an unsigned shift would give 0x3F40, a fast move the other way.
    for (uint16_t speed : {object::x_speed, object::y_speed})
        set_field_word(robot, speed, static_cast<uint16_t>(static_cast<int16_t>(field_word(robot, speed)) >> 2));
}

// ---- Strikes -----------------------------------------------------------------------

void grist_robot_attack_windup(uint16_t robot)
{
    if (!fighter_wait_step(robot)) return;
    vec_request_sound(0x7D00);
    field_byte(robot, object::flags) |= object_flag::invulnerable;
    // Poses 38 to 47, two for each phase: phase 1 with choice 1 gives 41.
    grist_robot_pose(robot, static_cast<uint8_t>(38 + 2 * grist_robot_phase(robot) + choice_of(robot)));
    fighter_next_action(robot);
}

// Renews the box on each frame until the animation ends: the strike box in marked frames, box 0 in
// the others. Phase 2 with choice 0 strikes with box 7.
void grist_robot_attack_box(uint16_t robot)
{
    if (fighter_animation_ended(robot)) {
        fighter_next_action(robot);
        return;
    }
    uint8_t strike_box = static_cast<uint8_t>(3 + 2 * grist_robot_phase(robot) + choice_of(robot));
    grist_robot_box(robot, boss_marked_frame(robot) ? strike_box : 0);
}

void grist_robot_slow_step(uint16_t robot)
{
    // The step ends at once, so the speeds are quartered a single time.
    grist_robot_slow_down(robot);
    fighter_next_action(robot);
}

// ---- The volley ----------------------------------------------------------------------

void grist_robot_volley_shot(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    RoutineResult made = make_shot(robot, part_volley_shot, object_flag::active | object_flag::airborne, 0x0500);
    // Without a free record the volley is given up, and no grist_robot_retarget follows as it does
    // in grist_robot_volley_end.
    if (!made.flag) {
        grist_robot_back_to_walk(robot);
        return;
    }
    field_byte(made.second, shot_frames) = 16;
    grist_robot_box(made.second, box_volley_shot);
    vec_request_sound(0x1D00);
    fighter_next_action(robot);
}

void grist_robot_volley(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    uint8_t& count = field_byte(robot, volley_count);
    count = static_cast<uint8_t>(count + 1);
    // The count is raised before the test: a limit of 3 sends the program back to step 1 at counts
    // 1 and 2 and lets it go on at 3.
    if (count < by_player_count(grist_robot_volleys_by_players)) {
        field_byte(robot, object::animation) = pose_volley_repeat;
        field_byte(robot, program_step) = 1;
        return;
    }
    field_byte(robot, object::animation) = pose_volley_last;
    fighter_next_action(robot);
}

void grist_robot_volley_end(uint16_t robot)
{
    if (fighter_animation_ended(robot)) grist_robot_walk_again(robot);
}

// ---- The held part ---------------------------------------------------------------------

void grist_robot_held_part_start(uint16_t robot)
{
    // The same pose numbers as a strike with choice 1: 43, 45 and 47 in phases 2 to 4.
    grist_robot_pose(robot, static_cast<uint8_t>(39 + 2 * grist_robot_phase(robot)));
    field_byte(robot, wait_timer) = 32;
    fighter_next_action(robot);
}

void grist_robot_held_part_swing(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    vec_request_sound(0x1100);
    grist_robot_pose(robot, static_cast<uint8_t>(48 + field_byte(robot, damage_stage)));
    fighter_next_action(robot);
}

// Without a free enemy record no part is held and the robot walks on.
void grist_robot_take_part(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    // Cleared before the allocation, so the robot stops being invulnerable even when it gets no
    // part.
    field_byte(robot, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
    RoutineResult made = vec_allocate_object(0);
    if (!made.flag) {
        grist_robot_walk_again(robot);
        return;
    }
    uint16_t part = made.second;
    grist_robot_place_part(robot, part, grist_robot_part_word(part_held, grist_robot_facing_left(robot)));
    set_link_byte(part, object::flags, object_flag::active | object_flag::hittable);
    // Robot and part now point at each other; grist_robot_hold_part finds the part through
    // held_part.
    set_link_word(part, part_link, robot);
    grist_robot_box(part, box_held_part);
    set_field_word(robot, held_part, part);
    field_byte(robot, wait_timer) = 64;
    field_byte(robot, holding) = 1;
    fighter_next_action(robot);
}

void grist_robot_hold_part(uint16_t robot)
{
    uint16_t part = field_word(robot, held_part);
    // Copied before the countdown is tested, so the part keeps pace with the robot on the last
    // frame too.
    set_link_word(part, object::x_speed, field_word(robot, object::x_speed));
    set_link_word(part, object::y_speed, field_word(robot, object::y_speed));
    if (!fighter_count_step_down(robot)) return;
    field_byte(robot, holding) = 0;
    grist_robot_walk_again(robot);
}

// ---- Aimed shots -----------------------------------------------------------------------

void grist_robot_shot_aim(uint16_t robot)
{
    grist_robot_pose(robot, static_cast<uint8_t>(28 + 2 * grist_robot_phase(robot)));
    fighter_next_action(robot);
    // Form 2 drifts on at a quarter of its speed while it aims; the other forms stand still.
    if (field_byte(robot, form) == 2)
        grist_robot_slow_down(robot);
    else
        stop_object(robot);
}

void grist_robot_shot(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    uint8_t part_number = static_cast<uint8_t>(part_aimed_shot + grist_robot_phase(robot));
    RoutineResult made = make_shot(robot, part_number, object_flag::active | object_flag::hittable | object_flag::airborne, 0x0200);
    // Without a free record this shot is skipped, but the program still moves on.
    if (made.flag)
        set_field_word(made.second, object::y_speed, table_word(grist_robot_shot_y_speeds, field_byte(robot, shot_number)));
    fighter_next_action(robot);
}

void grist_robot_shot_recover(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    grist_robot_pose(robot, static_cast<uint8_t>(29 + 2 * grist_robot_phase(robot)));
    fighter_next_action(robot);
}

void grist_robot_shot_end(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    // Phase 4 fires with shot numbers 0, 1 and 2, going back to step 0 after the first two. The
    // other phases fire once, with number 0.
    if (grist_robot_phase(robot) == phase_4) {
        uint8_t& number = field_byte(robot, shot_number);
        number = static_cast<uint8_t>(number + 1);
        if (number < shots_of_phase_4) {
            field_byte(robot, program_step) = 0;
            return;
        }
    }
    grist_robot_walk_again(robot);
}
