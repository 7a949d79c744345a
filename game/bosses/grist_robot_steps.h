// The small steps that the final robot's routines share across its files:
// its phase, its program step, its poses and boxes by number, and the
// return to its walk.
#pragma once

#include <cstdint>

#include "game/bosses/boss_fighters.h"
#include "game/bosses/grist_robot.h"
#include "game/core/work_ram.h"

// form + damage stage: 0..4.
inline uint8_t grist_robot_phase(uint16_t robot)
{
    return static_cast<uint8_t>(field_byte(robot, grist_robot::form) + field_byte(robot, grist_robot::damage_stage));
}

inline void grist_robot_pose(uint16_t robot, uint8_t number)
{
    grist_robot_set_animation(robot, static_cast<uint16_t>(number << 8));
}

inline void grist_robot_box(uint16_t object, uint8_t number)
{
    grist_robot_set_hit_box(object, static_cast<uint16_t>(number << 8));
}

// The end of most programs: back to the walk with the target looked at again.
inline void grist_robot_walk_again(uint16_t robot)
{
    grist_robot_back_to_walk(robot);
    grist_robot_retarget(robot);
}

// A part word: the number in the high byte, bit 15 mirrored.
inline uint16_t grist_robot_part_word(uint8_t number, bool mirrored)
{
    return static_cast<uint16_t>(number << 8 | (mirrored ? 0x8000 : 0));
}

inline bool grist_robot_facing_left(uint16_t robot)
{
    return field_byte(robot, object::facing) & 0x40;
}
