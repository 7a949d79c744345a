/*
 * Supplies the small steps from which walking bosses build their states. They work on the boss's
 * record: state, action and step say where it is in its routine, while animations, hit boxes and
 * speeds come from tables the caller hands in. Retargeting chooses whom to follow, walking on
 * turns that into direction, speed and facing, and the hit helpers stop the boss or throw it back.
 */
#include "game/bosses/boss_fighters.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"

namespace {

constexpr uint8_t walking_pose = 1;
constexpr uint8_t hold_frames = 64;

}  // namespace

// Entry 0 is for one player, so the player count must be at least 1.
uint8_t by_player_count(const LoadedTable& table)
{
    return table_byte(table, ram_byte(ram::players) - 1);
}

// Only reads the random word and doesn't advance it, so calls made before its next update return
// the same value.
uint8_t random_byte()
{
    return ram_byte(ram::random_word);
}

void fighter_next_action(uint16_t boss)
{
    field_byte(boss, object::action) += 1;
}

void fighter_start_state(uint16_t boss, uint8_t state)
{
    field_byte(boss, object::state) = state;
    field_byte(boss, object::action) = 0;
}

bool fighter_count_step_down(uint16_t boss)
{
    return count_down(field_byte(boss, object::step));
}

bool fighter_animation_ended(uint16_t boss)
{
    return field_byte(boss, object::animation_flags) & 0x01;
}

bool fighter_landed(uint16_t boss)
{
    return vec_apply_gravity(boss).flag;
}

// The index loses bit 7 before the lookup. An entry 0x1203 gives kind 0x12 and animation 0x83,
// since bit 7 is added to the low byte.
void set_fighter_animation(uint16_t boss, const LoadedTable& animations, uint8_t index)
{
    uint16_t entry = table_word(animations, index & 0x7F);
    field_byte(boss, object::kind) = static_cast<uint8_t>(entry >> 8);
    field_byte(boss, object::animation) = static_cast<uint8_t>(entry | 0x80);
}

void set_fighter_hit_box(uint16_t boss, const LoadedTable& hit_boxes, uint8_t index)
{
    const uint8_t* box = table_element(hit_boxes, index, 8);
    field_byte(boss, object::damage) = record_byte(box, 8, 0);
    field_byte(boss, object::hit_kind) = record_byte(box, 8, 1);
    // Bytes 2 to 7 fill the six bytes from box_width upward, so this relies on those fields lying
    // side by side in table order.
    for (uint16_t i = 2; i < 8; ++i)
        field_byte(boss, static_cast<uint16_t>(object::box_width + i - 2)) = record_byte(box, 8, i);
}

void fighter_resume_walk(uint16_t boss, const BossFighterTables& tables)
{
    set_fighter_animation(boss, *tables.animations, walking_pose);
    set_fighter_hit_box(boss, *tables.hit_boxes, 0);
    uint8_t& flags = field_byte(boss, object::flags);
    flags = static_cast<uint8_t>((flags & ~object_flag::invulnerable) | object_flag::hittable);
    field_byte(boss, object::state) = 1;
    field_byte(boss, object::action) = 0;
    field_byte(boss, object::step) = 0;
}

// Keeps the current target while its record is in use, its state is below 0x80 and the hold count
// lasts; otherwise takes the nearest player and reloads 64. The callback runs only when no player
// is found.
bool fighter_retarget(uint16_t boss, void (*lose_target)(uint16_t boss))
{
    RoutineResult nearest = find_nearest_player(boss);
    if (!nearest.flag) {
        lose_target(boss);
        return false;
    }
    uint16_t target = field_word(boss, boss::target);
    uint8_t& hold = field_byte(boss, boss::hold_counter);
    if (link_byte(target, object::flags) != 0 && link_byte(target, object::state) < 0x80 && hold != 0) {
        hold = static_cast<uint8_t>(hold - 1);
        return true;
    }
    hold = hold_frames;
    set_field_word(boss, boss::target, nearest.value);
    return true;
}

void fighter_walk_on(uint16_t boss, const BossFighterTables& tables)
{
    if (field_byte(boss, object::animation) != 0) set_fighter_animation(boss, *tables.animations, walking_pose);
    boss_aim_at_target(boss);
    uint8_t speed = table_byte(*tables.speeds_by_rank, ram_byte(ram::rank) / 2);
    // The angle goes in the high byte and the speed in the low one: direction 0xC0 with speed 0x20
    // is 0xC020.
    vec_set_velocity_from_angle(boss, static_cast<uint16_t>(field_byte(boss, boss::direction) << 8 | speed));
    boss_face_by_heading(boss);
}

bool fighter_faces_target(uint16_t boss)
{
    bool target_right = static_cast<int16_t>(field_word(boss, object::x)) <
                        static_cast<int16_t>(link_word(field_word(boss, boss::target), object::x));
    bool facing_left = field_byte(boss, object::facing) & 0x40;
    // The two flags name opposite sides, so the boss faces its target when they differ. Equal x
    // positions count as a target on the left.
    return target_right != facing_left;
}

// Both values are read as signed: 0xFFF0 and 0x0010 are 32 apart.
uint16_t position_distance(uint16_t a, uint16_t b)
{
    int32_t difference = static_cast<int16_t>(a) - static_cast<int16_t>(b);
    return static_cast<uint16_t>(difference < 0 ? -difference : difference);
}

// The received hit is signed, so 1 to 127 counts as struck, while 0 and values from 0x80 up don't.
bool fighter_struck(uint16_t boss)
{
    return (field_byte(boss, object::flags) & object_flag::hit) &&
           static_cast<int8_t>(field_byte(boss, object::hit_received)) > 0;
}

void fighter_palette_request(uint16_t program)
{
    ram_byte(ram::palette_request_kind) = 2;
    vec_request_palette_effect(0, program);
}

// Links the hitter back to the boss through its held object, so the attacker field must still name
// the hitter when this runs.
void fighter_credit_hitter(uint16_t boss)
{
    uint16_t hitter = field_word(boss, object::attacker);
    set_link_byte(hitter, object::behaviour, 1);
    set_link_word(hitter, player_field::held_object, boss);
}

void fighter_take_hit_start(uint16_t boss, const BossFighterTables& tables, uint16_t flash)
{
    fighter_credit_hitter(boss);
    field_byte(boss, object::flags) &= static_cast<uint8_t>(~(object_flag::hittable | object_flag::invulnerable));
    set_field_word(boss, object::x_speed, 0);
    set_field_word(boss, object::y_speed, 0);
    set_field_word(boss, object::z_speed, 0);
    fighter_palette_request(flash);
    vec_request_sound(0x6600);
    set_fighter_hit_box(boss, *tables.hit_boxes, 0);
}

void fighter_knock_down(uint16_t boss)
{
    field_byte(boss, object::state) = 0xFE;
    field_byte(boss, object::action) = 0;
    set_field_word(boss, object::y_speed, 0);
    set_field_word(boss, object::z_speed, 0x0400);
    // Adding 0x40 folds the rightward headings into 0 to 0x7F. Heading 0x10 gives 0x50, so the
    // boss is thrown left at 3 pixels a frame, away from its target.
    bool heads_right = static_cast<uint8_t>(field_byte(boss, boss::heading) + 0x40) < 0x80;
    set_field_word(boss, object::x_speed, heads_right ? 0xFD00 : 0x0300);
}

void fighter_take_scorer(uint16_t boss)
{
    field_byte(boss, object::points) = static_cast<uint8_t>(link_byte(field_word(boss, object::attacker), object::shadow) & 0xF0);
}

// Tests before it counts: a step of 2 gives false twice and true on the third call.
bool fighter_wait_step(uint16_t boss)
{
    uint8_t& step = field_byte(boss, object::step);
    if (step == 0) return true;
    step = static_cast<uint8_t>(step - 1);
    return false;
}

// Bit 7 follows the lowest frame bit, so it alternates each frame. The step counts up and only an
// exact match with end reports true, so it has to start below end.
bool fighter_blink_step(uint16_t boss, uint8_t end)
{
    uint8_t& flags = field_byte(boss, object::flags);
    flags = static_cast<uint8_t>((flags & 0x7F) | (ram_byte(ram::frame_counter_low) & 1) << 7);
    uint8_t& step = field_byte(boss, object::step);
    step = static_cast<uint8_t>(step + 1);
    return step == end;
}

// Stops the axis instead of clamping the position, and both limits are still allowed. Position and
// offset carry eight fraction bits: from 100 with speed 0x0200 the next whole value is 102, so a
// high limit of 101 clears the speed.
void fighter_limit_next_position(uint16_t boss, uint16_t position, uint16_t speed, int32_t offset, int16_t low,
                                 int16_t high)
{
    int32_t next = field_position(boss, position) + static_cast<int16_t>(field_word(boss, speed)) + offset;
    int16_t whole = static_cast<int16_t>(static_cast<uint16_t>((next >> 8) & 0xFFFF));
    if (whole < low || whole > high) set_field_word(boss, speed, 0);
}
