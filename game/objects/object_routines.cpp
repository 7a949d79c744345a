/*
 * Runs the reactions of enemies and the small object chores around them. The action or step byte
 * picks a routine from one of two tables, and its result value goes on to the floor move unless
 * the object was freed. A taking hit passes through check_grabbed, which prepares state and
 * knock_side; the finish functions then store the action, with step 0, that the class table runs
 * next. Enemies share an attacker count and two place bits in their target's record, which the
 * release functions give back. Flags value 1 marks a reserved record for both reserve_sprite_slots
 * and clear_child_objects.
 */
#include "game/objects/object_routines.h"

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_reactions.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"

namespace {

// The players' own uses of the attack bytes, and the holder's word.
constexpr uint16_t attacker_count = object::height_ahead;   // +0x45
constexpr uint16_t attack_places = object::cell_under;      // +0x46: bit 7 first place, bit 6 second
constexpr uint16_t held_enemy = 0x49;                       // word: the enemy the player holds

// Must stay the index of run_enemy_reaction_drop_dead in reaction_classes.
constexpr uint8_t drop_dead_class = 12;
constexpr uint16_t rise_for_floor_moves = 0x500;

using ReactionClass = RoutineResult (*)(uint16_t enemy, uint8_t step);
// Indexed by the low seven bits of action. The set_reaction calls below use these positions as
// plain numbers, so reordering the table changes what they start.
constexpr ReactionClass reaction_classes[] = {
    run_enemy_reaction_flinch,           run_enemy_reaction_flinch_2,
    run_enemy_reaction_knockdown_forward, run_enemy_reaction_knockdown_backward,
    run_enemy_reaction_get_up,           run_enemy_reaction_die,
    run_enemy_reaction_fall,             run_enemy_reaction_slide_forward,
    run_enemy_reaction_slide_backward,   run_enemy_reaction_flinch_3,
    run_enemy_reaction_fly_off_forward,  run_enemy_reaction_fly_off_backward,
    run_enemy_reaction_drop_dead,
};
constexpr uint8_t reaction_class_count = sizeof reaction_classes / sizeof reaction_classes[0];

using HurtStep = uint16_t (*)(uint16_t enemy);
// Indexed by the low seven bits of step; each routine returns the value that run_enemy_hurt_step
// hands to the floor move.
constexpr HurtStep hurt_steps[] = {
    enemy_hurt_hit, enemy_hurt_recover, enemy_hurt_fall_dead, enemy_hurt_lie,
    enemy_hurt_blink_out, enemy_hurt_land, enemy_hurt_get_up,
};
constexpr uint8_t hurt_step_count = sizeof hurt_steps / sizeof hurt_steps[0];

uint16_t absolute_difference(uint16_t a, uint16_t b)
{
    // The subtraction wraps at 16 bits and is read as signed, so 0x0010 - 0x0020 = 0xFFF0 counts
    // as -16 and gives 16.
    int16_t difference = static_cast<int16_t>(a - b);
    return static_cast<uint16_t>(difference < 0 ? -difference : difference);
}

// A taking hit of kinds 17 to `last_kind` this frame, in a state below 0x80.
bool taken_by(uint16_t object, int8_t last_kind)
{
    // Read as signed, kinds of 0x80 and up turn negative and fail the lower bound. The state test
    // keeps an object already held (0xFE or 0xFF) from being taken again.
    int8_t kind = static_cast<int8_t>(field_byte(object, object::hit_received));
    return (field_byte(object, object::flags) & object_flag::hit) && kind >= 17 && kind <= last_kind &&
           field_byte(object, object::state) < 0x80;
}

// A player that takes an enemy counts it and keeps it in its word +0x49.
void link_to_holder(uint16_t object)
{
    uint16_t holder = field_word(object, object::attacker);
    if (!(field_byte(object, object::kind) & 0x80) || link_byte(holder, object::kind) > 3) return;
    // Adding 0x100 raises the word's high byte by one and leaves its low byte alone.
    set_link_word(holder, object::behaviour, static_cast<uint16_t>(link_word(holder, object::behaviour) + 0x100));
    set_link_word(holder, held_enemy, object);
}

void take_scorer_bits(uint16_t object, uint16_t other)
{
    // Bits 4-6 come from the other object's shadow byte, the rest stay: points 0x83 with shadow
    // 0x25 gives 0xA3.
    uint8_t& points = field_byte(object, object::points);
    points = static_cast<uint8_t>((points & ~0x70) | (link_byte(other, object::shadow) & 0x70));
}

void set_reaction(uint16_t enemy, uint8_t reaction_class)
{
    // Step goes back to 0 with every new class, since a step left over from the old class would
    // start the new one midway.
    field_byte(enemy, object::action) = reaction_class;
    field_byte(enemy, object::step) = 0;
}

void leave_target(uint16_t enemy)
{
    // With bit 7 of class_ set, the target's count and places are left untouched.
    if (static_cast<int8_t>(field_byte(enemy, object::class_)) < 0) return;
    uint16_t target = field_word(enemy, object::target);
    // The count stops at 0: 0 - 1 wraps to 0xFF, whose bit 7 turns it back into 0.
    uint8_t count = static_cast<uint8_t>(link_byte(target, attacker_count) - 1);
    set_link_byte(target, attacker_count, (count & 0x80) ? 0 : count);
    release_link(enemy, target);
}

}  // namespace

RoutineResult run_reaction_class(uint16_t enemy)
{
    uint8_t action = field_byte(enemy, object::action) & 0x7F;
    // An action past the table gives value 0 and a clear flag, so callers carry on as with an
    // object that was not freed.
    if (action >= reaction_class_count) return {0, 0, 0};
    return reaction_classes[action](enemy, field_byte(enemy, object::step));
}

void toggle_object_blink(uint16_t object)
{
    // Both bits flip together, so flags 0x80 becomes 0x04 and then 0x80 again; it does not pass
    // through 0, which would mark the record free.
    field_byte(object, object::flags) ^= 0x84;
}

void face_by_x_speed(uint16_t object)
{
    uint16_t speed = field_word(object, object::x_speed);
    if (speed == 0) return;
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((speed & 0x8000) ? facing | 0x40 : facing & ~0x40);
}

void face_by_heading(uint16_t object)
{
    uint8_t& facing = field_byte(object, object::facing);
    // Subtracting 0x40 with wrap makes the range one comparison: 0x40 gives 0 and 0xBF gives 0x7F,
    // both left, while 0x3F gives 0xFF and 0xC0 gives 0x80.
    bool left = static_cast<uint8_t>(field_byte(object, object::heading) - 0x40) < 0x80;
    facing = static_cast<uint8_t>(left ? facing | 0x40 : facing & ~0x40);
}

RoutineResult find_nearest_player(uint16_t object)
{
    if (board_read(board_address::enemy_player_count) == 0)
        return {board_read_word(board_address::nearest_player), 0x7FFF, 0};
    uint16_t best = 0x7FFF;
    uint8_t last_distance = 0xFF;
    for (uint16_t player = 0; player < object_slots::player_count; ++player) {
        uint16_t record = player_object(player);
        // Free records and players in states 0x80 and up do not compete.
        if (field_byte(record, object::flags) == 0 || field_byte(record, object::state) >= 0x80) continue;
        uint16_t distance = static_cast<uint16_t>(
            absolute_difference(field_word(object, object::x), field_word(record, object::x)) +
            absolute_difference(field_word(object, object::y), field_word(record, object::y)));
        last_distance = static_cast<uint8_t>(distance);
        // The strict comparison lets the earlier player win a tie.
        if (distance < best) {
            best = distance;
            board_write_word(board_address::nearest_player, record);
        }
    }
    // The two bytes can come from different players: a best of 0x0120 followed by a last distance
    // of 0x0234 returns 0x0134. When nobody qualifies, the value is whatever record nearest_player
    // held before.
    return {board_read_word(board_address::nearest_player), static_cast<uint16_t>((best & 0xFF00) | last_distance),
            static_cast<uint8_t>(best < 0x7F00 ? 1 : 0)};
}

void run_enemy_hurt_step(uint16_t enemy)
{
    uint8_t step = field_byte(enemy, object::step) & 0x7F;
    uint16_t value = step < hurt_step_count ? hurt_steps[step](enemy) : 0;
    // A freed record must not be moved, so flags is read again after the step has run.
    if (field_byte(enemy, object::flags) == 0) return;
    game_hooks.stop_at_screen_edge(enemy);
    move_on_floor_map(enemy, value);
}

void run_enemy_action_class(uint16_t enemy)
{
    RoutineResult reaction = run_reaction_class(enemy);
    if (reaction.flag) return;
    if (ram_word(ram::camera_rise) >= rise_for_floor_moves) {
        move_on_floor_map(enemy, reaction.value);
        return;
    }
    // Without this test an enemy over a wall cell would have its step reset each time and class 12
    // would keep starting over.
    if (field_byte(enemy, object::action) == drop_dead_class) return;
    if (locate_floor_cell(enemy).flag) set_reaction(enemy, drop_dead_class);
}

void run_goon_action_class(uint16_t goon)
{
    RoutineResult reaction = run_reaction_class(goon);
    if (reaction.flag) return;
    // Action is read after the class has run, so a class that changes it also decides whether this
    // move happens. The fly-off classes 10 and 11 thus skip the floor.
    if (field_byte(goon, object::action) < 10) move_on_floor_map(goon, reaction.value);
}

void take_hit_side_from(uint16_t object, uint16_t other, uint8_t speed_zero, uint8_t speed_negative)
{
    // The caller must have put the facing bit in knock_side first. A push to the right flips it,
    // so nonzero means pushed the way the object faces: facing left (0x40) and pushed right gives
    // 0. Without speed, the push counts as rightward if the other object stands further left.
    uint8_t& knock_side = field_byte(object, object::knock_side);
    if (speed_zero) {
        if (link_word(other, object::x) < field_word(object, object::x)) knock_side ^= 0x40;
    } else if (!speed_negative) {
        knock_side ^= 0x40;
    }
    take_scorer_bits(object, other);
}

RoutineResult check_grabbed(uint16_t enemy)
{
    if (!taken_by(enemy, 20)) return {0, 0, 0};
    link_to_holder(enemy);
    // Overwriting flags drops the hit bit, so the same hit is not taken twice.
    field_byte(enemy, object::flags) = object_flag::active;
    field_byte(enemy, object::state) = 4;
    field_byte(enemy, object::knock_side) = field_byte(enemy, object::facing) & 0x40;
    uint16_t attacker = field_word(enemy, object::attacker);
    uint16_t speed = link_word(attacker, object::x_speed);
    take_hit_side_from(enemy, attacker, speed == 0 ? 1 : 0, (speed & 0x8000) ? 1 : 0);
    return {0, 0, 1};
}

void set_reaction_class_7_8(uint16_t enemy)
{
    // Nonzero knock_side selects the forward slide, zero the backward one.
    set_reaction(enemy, field_byte(enemy, object::knock_side) ? 7 : 8);
}

void set_reaction_class_2_3(uint16_t enemy)
{
    // The same choice between the forward and backward knockdown.
    set_reaction(enemy, field_byte(enemy, object::knock_side) ? 2 : 3);
}

void set_grab_reaction(uint16_t enemy)
{
    // Only an enemy with vitality left and no vertical speed flinches; the others go down or
    // slide.
    if (field_byte(enemy, object::vitality) != 0 && field_word(enemy, object::z_speed) == 0) {
        uint8_t standing = field_byte(enemy, object::hit_received) == 17 ? 9 : 1;
        set_reaction(enemy, field_byte(enemy, object::knock_side) ? 0 : standing);
        return;
    }
    // One counter on the board serves all callers, so successive grabs alternate between slide and
    // knockdown. The wrap from 0 to 255 keeps the alternation, as 255 is odd.
    uint8_t counter = static_cast<uint8_t>(board_read(board_address::grab_reaction_counter) - 1);
    board_write(board_address::grab_reaction_counter, counter);
    if (counter & 1)
        set_reaction_class_7_8(enemy);
    else
        set_reaction_class_2_3(enemy);
}

void finish_enemy_frame(uint16_t enemy)
{
    if (!check_grabbed(enemy).flag) return;
    switch (field_byte(enemy, object::hit_received)) {
    case 17:
    case 18: set_grab_reaction(enemy); break;
    case 19: set_reaction_class_7_8(enemy); break;
    // Only kind 20 arrives here, because check_grabbed lets through 17 to 20.
    default: set_reaction_class_2_3(enemy); break;
    }
}

void finish_goon_frame(uint16_t goon)
{
    if (!check_grabbed(goon).flag) return;
    // A goon without vitality flies off whatever the hit kind was, forward when knock_side is set.
    if (field_byte(goon, object::vitality) == 0) {
        set_reaction(goon, field_byte(goon, object::knock_side) == 0 ? 11 : 10);
        return;
    }
    switch (field_byte(goon, object::hit_received)) {
    case 17:
    case 18: set_grab_reaction(goon); break;
    case 19: set_reaction_class_7_8(goon); break;
    default: set_reaction_class_2_3(goon); break;
    }
}

void enter_held_state(uint16_t object)
{
    if (!taken_by(object, 21)) return;
    link_to_holder(object);
    take_scorer_bits(object, field_word(object, object::attacker));
    field_byte(object, object::flags) = object_flag::active;
    // Both values are above 0x7F, which makes taken_by refuse further takes while the object is
    // held.
    field_byte(object, object::state) = field_byte(object, object::vitality) != 0 ? 0xFF : 0xFE;
    set_reaction(object, 0);
}

void release_link(uint16_t enemy, uint16_t target)
{
    uint8_t places = link_byte(target, attack_places);
    uint8_t& second = field_byte(enemy, object::second_place);
    // Bit 7 of second_place tells which place the enemy has: set, the target's bit 6 is cleared;
    // clear, its bit 7.
    if (second & 0x80) {
        places &= static_cast<uint8_t>(~0x40);
        second &= 0x7F;
    } else {
        places &= 0x7F;
    }
    set_link_byte(target, attack_places, places);
    // Variant 0 also makes a later release_link_if_holding do nothing.
    field_byte(enemy, object::variant) = 0;
    field_byte(enemy, object::timer) = 0;
}

void release_link_if_holding(uint16_t enemy, uint16_t target)
{
    if (field_byte(enemy, object::variant) == 1) release_link(enemy, target);
}

void release_target(uint16_t enemy)
{
    // Marked before leave_target, which may return early.
    field_byte(enemy, object::points) |= 0x80;
    leave_target(enemy);
}

void release_target_no_points(uint16_t enemy)
{
    leave_target(enemy);
}

void hit_enemies_with_object(uint16_t object)
{
    // An earlier hit on the object is wiped before the pass. The loop does not stop at the first
    // contact, so one object can strike several enemies.
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
    field_byte(object, object::hit_received) = 0;
    for (uint16_t i = 0; i < object_slots::enemy_count; ++i) {
        uint16_t enemy = static_cast<uint16_t>(object_slots::enemy_objects + object::size * i);
        if (!(field_byte(enemy, object::flags) & object_flag::hittable)) continue;
        if (test_hit_boxes(object, enemy)) apply_hits_both_ways(object, enemy);
    }
}

uint8_t free_when_offscreen(uint16_t object, uint16_t)
{
    uint8_t& flags = field_byte(object, object::flags);
    if (flags == 0) return 0;
    // The unsigned wrap checks both edges at once: x 63 becomes 0xFFFF and is freed, 447 becomes
    // 383 and stays.
    if (static_cast<uint16_t>(field_word(object, object::x) - 64) < 384) return 1;
    flags = 0;
    return 0;
}

void clear_child_objects()
{
    for (uint16_t i = 0; i < object_slots::child_count; ++i) {
        uint16_t record = static_cast<uint16_t>(object_slots::child_objects + object::size * i);
        if (field_byte(record, object::flags) == 1) continue;
        for (uint16_t offset = 0; offset < object::size; ++offset) {
            // The sprite block word must survive, since reserve_sprite_slots finds the record's
            // sprite entries through it.
            if (offset == object::sprite_block || offset == object::sprite_block + 1) continue;
            board_write(static_cast<uint16_t>(record + offset), 0);
        }
    }
}

void reserve_sprite_slots(uint16_t first, uint16_t count_word)
{
    // The sprite entries are written with this bank in; video_banks_out must follow the last
    // write.
    video_bank_in(2);
    // The order runs on across records: the first gets 255 to 248, the second starts at 247. Past
    // 32 records it wraps round to 255.
    uint8_t order = 255;
    uint8_t count = static_cast<uint8_t>(count_word >> 8);
    for (uint16_t n = 0; n < count; ++n) {
        uint16_t record = static_cast<uint16_t>(first + object::size * n);
        set_link_byte(record, object::flags, 1);
        uint16_t block = link_word(record, object::sprite_block);
        for (uint16_t i = 0; i < 8; ++i) {
            board_write(static_cast<uint16_t>(block + 16 * i + 1), order);
            order = static_cast<uint8_t>(order - 1);
        }
    }
    video_banks_out();
}
