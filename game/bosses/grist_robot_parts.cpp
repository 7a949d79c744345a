// The final robot's parts: the boxes and places that the robot and the
// bank-0x1D objects take from the robot's records, and the objects the
// robot throws and drops.
#include "game/bosses/grist_robot.h"

#include "game/core/common_routine_vector.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint32_t part_record_size = 8;

}  // namespace

uint16_t grist_robot_set_hit_box(uint16_t object, uint16_t argument)
{
    uint16_t record = table_word(grist_robot_hit_boxes, argument >> 8);
    vec_set_hit_box_from_record(object, record);
    return static_cast<uint16_t>(record + 8);
}

void grist_robot_place_part(uint16_t robot, uint16_t part, uint16_t word)
{
    bool mirrored = word & 0x8000;
    if (mirrored) field_byte(part, object::facing) = 0x40;
    // 8 x number is a signed byte: numbers 16-31 read the records before the
    // table.
    int32_t index = static_cast<int8_t>(static_cast<uint8_t>((word >> 8) * part_record_size)) / 8;
    const uint8_t* record = table_element(object_1d_parts, index, part_record_size);
    uint8_t x_offset = record_byte(record, part_record_size, 0);
    auto y_offset = static_cast<int8_t>(record_byte(record, part_record_size, 1));
    auto z_offset = static_cast<int8_t>(record_byte(record, part_record_size, 2));
    set_field_word(part, object::y, static_cast<uint16_t>(field_word(robot, object::y) + y_offset));
    set_field_word(part, object::z, static_cast<uint16_t>(field_word(robot, object::z) + z_offset));
    field_byte(part, object::type) = record_byte(record, part_record_size, 3);
    field_byte(part, object::kind) = record_byte(record, part_record_size, 4);
    field_byte(part, object::animation) = record_byte(record, part_record_size, 5);
    uint16_t x = field_word(robot, object::x);
    set_field_word(part, object::x, static_cast<uint16_t>(mirrored ? x - x_offset : x + x_offset));
}

namespace {

// An object-list-1 record with the part placed and its flags.
RoutineResult make_part(uint16_t robot, uint16_t word, uint8_t flags)
{
    RoutineResult made = vec_allocate_object(1);
    if (!made.flag) return made;
    grist_robot_place_part(robot, made.second, word);
    field_byte(made.second, object::flags) = flags;
    return made;
}

}  // namespace

RoutineResult grist_robot_throw_part(uint16_t robot, uint16_t word)
{
    RoutineResult made = make_part(robot, word, object_flag::active | object_flag::airborne);
    if (made.flag) set_field_word(made.second, object::z_speed, 0x0500);
    return made;
}

RoutineResult grist_robot_throw_part_up(uint16_t robot, uint16_t word)
{
    return grist_robot_throw_part(robot, word);
}

RoutineResult grist_robot_drop_part(uint16_t robot, uint16_t word)
{
    return make_part(robot, word, object_flag::active);
}
