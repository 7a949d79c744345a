/*
 * Drives the generic enemy by its state byte: set-up, approach, action, reaction and floor move.
 * An approach frame measures the target, settles whether the enemy holds one of its two attack
 * places, then either tries an attack or picks a new move by weight from the behaviour record.
 * Enemies share the attacker count and place bits kept in each player's record, so what is taken
 * there must be given back when the target changes or goes down. The aiming routine writes the
 * distances and heading that the zone test, the engagement and the turning poses read, so it has
 * to run before them.
 */
#include "game/enemies/enemy_engine.h"

#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_step_table.h"
#include "game/objects/floor_map.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// A place is taken below 0x40 and given up from 0x50, so an enemy hovering around one distance
// does not take and drop it on alternate frames.
constexpr uint8_t engaged_distance = 0x40;
constexpr uint8_t released_distance = 0x50;
constexpr uint16_t ground_reach = 0x20;
constexpr uint8_t left_headings = 0x40;
constexpr uint8_t behind_reach_y = 8;
constexpr uint8_t behind_reach_x = 0x40;
constexpr uint8_t turn_pose_reach_y = 15;
constexpr uint8_t standing_pose = 1;
constexpr uint8_t get_up_pose = 0x8D;
constexpr uint8_t get_up_frames = 24;
constexpr uint8_t get_up_class = 4;
constexpr uint8_t target_down = 0x80;   // a player state with bit 7 is not attacked

// The position is the state number; state 1 has no routine and does nothing.
const StateRoutine generic_enemy_states[] = {init_generic_enemy, nullptr, engine_approach,
                                             engine_action, engine_reaction, engine_floor_move};
const DispatchTable<StateRoutine> generic_enemy_table = {"generic_enemy_states", generic_enemy_states, 0, 6,
                                                         dispatch_outside_does_nothing};

uint16_t absolute_difference(uint16_t a, uint16_t b)
{
    // The signed 16-bit difference gives the short way round the wrap: 0x0010 and 0xFFF0 are 0x20
    // apart.
    int16_t difference = static_cast<int16_t>(a - b);
    return static_cast<uint16_t>(difference < 0 ? -difference : difference);
}

// `count` bytes of the behaviour record at `address`: a ROM record through
// the data view; a record word below 0x4000 reads what the board shows
// there.
void read_behaviour(uint16_t address, uint8_t* bytes, uint32_t count)
{
    if (address >= 0x4000) {
        const uint8_t* record = data_record_at(address, count);
        for (uint32_t i = 0; i < count; ++i) bytes[i] = record_byte(record, count, i);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) bytes[i] = link_byte(address, static_cast<uint16_t>(i));
}

// The weighted choice: the first of the items from `last` down to `first`
// whose weight the random byte falls below, the random byte losing each
// weight it passes. Returns the item, or -1 when none is taken.
int32_t choose_by_weight(const uint8_t* weights, int32_t last, int32_t first, uint8_t random)
{
    // With four weights of 0x40 and a random byte of 0x90, item 3 leaves 0x50, item 2 leaves 0x10,
    // and item 1 is taken. Weights adding up to less than 256 leave a chance of -1, and a weight
    // of 0 is never taken.
    for (int32_t i = last; i >= first; --i) {
        if (random < weights[i]) return i;
        random = static_cast<uint8_t>(random - weights[i]);
    }
    return -1;
}

void set_up_generic(uint16_t enemy)
{
    set_up_object_from_record(enemy, generic_enemy::setup_record);
    field_byte(enemy, object::facing) |= 0x40;
    // Written after the record set-up so that this class byte is the one that stands.
    field_byte(enemy, object::class_) = generic_enemy::class_byte;
}

void start_generic_behaviour(uint16_t enemy)
{
    set_field_word(enemy, object::behaviour, generic_enemy::behaviour_record);
    field_byte(enemy, enemy::retarget_counter) = generic_enemy::retarget_frames;
}

void change_attackers(uint16_t player, int delta)
{
    uint8_t count = static_cast<uint8_t>(link_byte(player, enemy_target::attackers) + delta);
    // Lowering a count of 0 gives 0xFF, whose bit 7 marks it as below zero; it is held at 0.
    if (delta < 0 && (count & 0x80)) count = 0;
    set_link_byte(player, enemy_target::attackers, count);
}

// Every 16 frames: the nearest player, or the least attacked one when the
// nearest has all the attackers it allows.
void retarget(uint16_t enemy)
{
    uint16_t old_target = field_word(enemy, object::target);
    set_ram_word(ram::enemy_old_target, old_target);
    // The enemy takes itself off the count before choosing, so it does not crowd itself out: with
    // 2 allowed and 2 counted including this one, the test sees 1 and the target can stay.
    change_attackers(old_target, -1);
    uint16_t nearest = target_nearest_player(enemy);
    if (link_byte(nearest, enemy_target::attackers) >= board_read(board_address::attackers_allowed_per_player)) {
        find_lowest_player();
        set_field_word(enemy, object::target, board_read_word(board_address::least_attacked_player));
    }
    uint16_t target = field_word(enemy, object::target);
    change_attackers(target, 1);
    old_target = ram_word(ram::enemy_old_target);
    // A place held at the old player has to be given back, or it would stay taken by an enemy that
    // now follows someone else.
    if (target != old_target) release_link_if_holding(enemy, old_target);
}

// Takes one of the target's two attack places.
void take_attack_place(uint16_t enemy, uint16_t target)
{
    field_byte(enemy, enemy::engagement) = 1;
    // A timer of 0 makes run_enemy_approach pick a move this same frame, from the behaviour row of
    // the new engagement.
    field_byte(enemy, object::timer) = 0;
    uint8_t places = link_byte(target, enemy_target::attack_places);
    uint8_t& side = field_byte(enemy, enemy::place_side);
    bool prefers_first = field_byte(enemy, object::heading) > left_headings;
    // The caller makes sure one place is free. A heading above 0x40 prefers the first place; the
    // other is the fallback when the preferred one is taken.
    if ((prefers_first && !(places & enemy_target::first_place)) || (places & enemy_target::second_place)) {
        set_link_byte(target, enemy_target::attack_places, places | enemy_target::first_place);
        // Bit 7 records which place is held, clear for the first and set for the second; the low
        // bits are kept.
        side &= 0x7F;
    } else {
        set_link_byte(target, enemy_target::attack_places, places | enemy_target::second_place);
        side |= 0x80;
    }
}

void update_engagement(uint16_t enemy, uint16_t target)
{
    uint8_t& engagement = field_byte(enemy, enemy::engagement);
    uint8_t places = link_byte(target, enemy_target::attack_places);
    // 0 is free to engage, 1 holds a place, 2 found both places taken. The value 3, set when the
    // target goes down, falls to the default and is left alone.
    switch (engagement) {
    case 0:
        if (places >= enemy_target::both_places) {
            engagement = 2;
            // Clearing the timer with the change of engagement forces a new move from the matching
            // row.
            field_byte(enemy, object::timer) = 0;
        } else if (field_word(enemy, enemy::distance_x) < engaged_distance &&
                   field_word(enemy, enemy::distance_y) < engaged_distance) {
            take_attack_place(enemy, target);
        }
        break;
    case 1:
        if (field_word(enemy, enemy::distance_x) >= released_distance ||
            field_word(enemy, enemy::distance_y) >= released_distance)
            release_link(enemy, target);
        break;
    case 2:
        if (places < enemy_target::both_places) {
            engagement = 0;
            field_byte(enemy, object::timer) = 0;
        }
        break;
    default:
        break;
    }
}

// The attack test of an approach frame: an AttackZone of the behaviour
// record that holds the enemy, its chance and then its weighted actions.
// Returns whether an action started.
bool start_attack(uint16_t enemy, uint16_t target)
{
    if (!game_hooks.within_wide_screen(enemy)) return false;
    if (link_byte(target, object::state) & target_down) return false;
    if (absolute_difference(link_word(target, object::ground), field_word(enemy, object::ground)) > ground_reach)
        return false;
    // An enemy in the air does not start an attack.
    if (field_word(enemy, object::z) != field_word(enemy, object::ground)) return false;
    uint16_t zones = static_cast<uint16_t>(field_word(enemy, object::behaviour) + enemy_behaviour::zones);
    RoutineResult zone = enemy_find_zone(enemy, zones);
    if (!zone.flag) return false;
    // The zone's chance is out of 256: 0x40 lets one value in four through and 0 lets none. The
    // rotation value is drawn after the position tests, so frames that fail them do not advance
    // it.
    if (next_rotation_value(enemy) >= zone.value) return false;
    uint8_t bytes[enemy_behaviour::zone_size];
    read_behaviour(zone.second, bytes, enemy_behaviour::zone_size);
    // Bytes 4 to 7 of the zone are the actions and bytes 8 to 11 their weights. A second value is
    // drawn so that the choice does not hang on the one that passed the chance test.
    int32_t chosen = choose_by_weight(bytes + 8, 3, 0, static_cast<uint8_t>(next_rotation_value(enemy)));
    if (chosen < 0) return false;
    field_byte(enemy, object::action) = bytes[4 + chosen];
    field_byte(enemy, object::state) = 3;
    field_byte(enemy, object::step) = 0;
    // The approach speeds are cleared so that the action starts from a standstill.
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
    set_field_word(enemy, object::z_speed, 0);
    return true;
}

// A new approach move from the behaviour row of the engagement.
void choose_approach_move(uint16_t enemy)
{
    // The engagement, 0 to 3, picks the row, so one behaviour record holds separate moves for each
    // case.
    uint16_t row = static_cast<uint16_t>(field_word(enemy, object::behaviour) +
                                         enemy_behaviour::row_size * field_byte(enemy, enemy::engagement));
    uint8_t bytes[enemy_behaviour::row_size];
    read_behaviour(row, bytes, enemy_behaviour::row_size);
    // Moves 3 to 1 are tried by weight and move 0 takes what is left. With three weights of 0x40,
    // a value of 0xD0 passes all three and gives move 0.
    int32_t chosen = choose_by_weight(bytes + 4, 3, 1, static_cast<uint8_t>(next_rotation_value(enemy)));
    field_byte(enemy, object::action) = bytes[chosen < 0 ? 0 : chosen];
    field_byte(enemy, object::step) = 0;
}

}  // namespace

void run_generic_enemy(uint16_t enemy, uint8_t state)
{
    run_selected_state(generic_enemy_table, enemy, state);
    after_engine_end(enemy);
}

void init_generic_enemy(uint16_t enemy)
{
    enemy_start_approach(enemy);
    // Comes after the record set-up, which therefore cannot overwrite the single point of
    // vitality.
    if (field_byte(enemy, object::variant) != 0) field_byte(enemy, object::vitality) = 1;
    field_byte(enemy, enemy::engagement) = 0;
    field_byte(enemy, object::state) = 2;
}

void enemy_start_approach(uint16_t enemy)
{
    set_up_generic(enemy);
    // target_nearest_player stores the target and returns it, so the distances and heading are
    // ready before the first approach frame. The state is left to the caller.
    aim_at_object(enemy, target_nearest_player(enemy));
    start_generic_behaviour(enemy);
}

void enemy_reset_to_approach(uint16_t enemy)
{
    set_up_object_from_record(enemy, generic_enemy::setup_record);
    // The class is tested before the generic one is written below; with bit 7 clear, a link held
    // at the target is given back.
    if (static_cast<int8_t>(field_byte(enemy, object::class_)) >= 0)
        release_link_if_holding(enemy, field_word(enemy, object::target));
    field_byte(enemy, object::class_) = generic_enemy::class_byte;
    start_generic_behaviour(enemy);
    field_byte(enemy, object::timer) = 0;
    field_byte(enemy, enemy::engagement) = 0;
    field_byte(enemy, object::type) = 0x00;
    field_byte(enemy, object::state) = 2;
}

void enemy_start_get_up(uint16_t enemy)
{
    // The reset has to come first: it writes timer 0 and state 2, which the lines below replace
    // with the get-up's own values.
    enemy_reset_to_approach(enemy);
    field_byte(enemy, object::animation) = get_up_pose;
    field_byte(enemy, object::timer) = get_up_frames;
    field_byte(enemy, object::state) = 4;
    // In state 4 the action byte holds the reaction class rather than an action number.
    field_byte(enemy, object::action) = get_up_class;
    field_byte(enemy, object::step) = 0;
}

uint16_t run_enemy_approach(uint16_t enemy)
{
    // Aiming comes before the retarget, which does not measure again, so a newly chosen target is
    // aimed at on the next frame.
    aim_at_object(enemy, field_word(enemy, object::target));
    if (--field_byte(enemy, enemy::retarget_counter) == 0) {
        field_byte(enemy, enemy::retarget_counter) = generic_enemy::retarget_frames;
        retarget(enemy);
    }
    // Once the boss is beaten the enemy is freed here, before it can take a place or start an
    // attack.
    if (ram_byte(ram::boss_beaten) != 0) {
        field_byte(enemy, object::flags) = 0;
        return 0;
    }
    if (field_word(enemy, object::z) != field_word(enemy, object::ground)) apply_gravity(enemy);
    // Read again because the retarget above may have changed it.
    uint16_t target = field_word(enemy, object::target);
    update_engagement(enemy, target);
    if ((link_byte(target, object::state) & target_down) && field_byte(enemy, enemy::engagement) == 1) {
        release_link(enemy, target);
        // Set after the release so that 3 is the value that stands; together with the cleared
        // timer it brings a move from row 3 this frame.
        field_byte(enemy, enemy::engagement) = 3;
        field_byte(enemy, object::timer) = 0;
    }
    // Attacks are tried while a move is running. When the timer is 0 a new move is chosen instead,
    // and no attack can start on that frame.
    if (field_byte(enemy, object::timer) != 0) {
        if (start_attack(enemy, target)) return 0;
    } else {
        choose_approach_move(enemy);
    }
    run_approach_move(enemy);
    move_on_floor_map(enemy, 0);
    start_floor_move(enemy);
    return 0;
}

uint16_t run_enemy_action(uint16_t enemy)
{
    if (field_word(enemy, object::z) != field_word(enemy, object::ground)) land_if_falling(enemy);
    aim_at_object(enemy, field_word(enemy, object::target));
    uint8_t action = field_byte(enemy, object::action);
    // The action's ROM bank is selected before its handler runs, since the handler may read data
    // from the banked area.
    select_rom_bank(table_byte(action_banks, action));
    run_enemy_action_handler(enemy, action, field_byte(enemy, object::step));
    move_on_floor_map(enemy, 0);
    return 0;
}

uint16_t run_enemy_reaction(uint16_t enemy)
{
    RoutineResult reaction = run_reaction_class(enemy);
    if (reaction.flag) return 0;
    // Flags of 0 mean the reaction freed the object, so it is not moved any more.
    if (field_byte(enemy, object::flags) != 0) move_on_floor_map(enemy, reaction.value);
    return 0;
}

uint16_t run_enemy_floor_move(uint16_t enemy)
{
    uint8_t move = field_byte(enemy, object::action);
    // Bit 6 leaves the routine out and just moves the enemy: 0x45 only moves, while 0x05 runs
    // entry 5 and then moves.
    if (!(move & 0x40)) {
        StateRoutine routine = dispatch_entry(enemy_step_table, move & 0x3F);
        if (routine) routine(enemy);
    }
    move_on_floor_map(enemy, 0);
    return 0;
}

uint16_t target_nearest_player(uint16_t enemy)
{
    // With no players counted, the nearest player stored earlier is used again.
    if (board_read(board_address::enemy_player_count) != 0) {
        set_ram_word(ram::nearest_player_distance, 0x7FFF);
        for (uint16_t n = 0; n < object_slots::player_count; ++n) {
            uint16_t player = player_object(n);
            if (field_byte(player, object::flags) == 0) continue;
            uint16_t distance = static_cast<uint16_t>(
                absolute_difference(field_word(enemy, object::x), field_word(player, object::x)) +
                absolute_difference(field_word(enemy, object::y), field_word(player, object::y)));
            // The distance is the sum of the x and y differences, not a true length. The strict
            // test lets the lower player slot win a tie.
            if (distance < ram_word(ram::nearest_player_distance)) {
                set_ram_word(ram::nearest_player_distance, distance);
                board_write_word(board_address::nearest_player, player);
            }
        }
    }
    uint16_t nearest = board_read_word(board_address::nearest_player);
    set_field_word(enemy, object::target, nearest);
    return nearest;
}

// Builds a heading in eighths of a circle of 256: the signs of the two differences pick the
// quadrant, the larger difference the half of it. A target 48 to the left and 16 lower in y starts
// at 0x40, turns to 0x80 by the exclusive or, and stays there because x is the larger.
uint16_t aim_at_object(uint16_t enemy, uint16_t other)
{
    uint8_t& left_side = ram_byte(ram::aim_left_side);
    left_side = 0;
    uint8_t heading = 0;
    int16_t dx = static_cast<int16_t>(link_word(other, object::x) - field_word(enemy, object::x));
    uint16_t distance_x = static_cast<uint16_t>(dx);
    if (dx < 0) {
        distance_x = static_cast<uint16_t>(-dx);
        heading = left_headings;
        left_side = left_headings;
    }
    int16_t dy = static_cast<int16_t>(link_word(other, object::y) - field_word(enemy, object::y));
    uint16_t distance_y = static_cast<uint16_t>(dy);
    if (dy < 0) {
        distance_y = static_cast<uint16_t>(-dy);
        heading ^= 0xC0;
    }
    // The two halves swap from one quadrant to the next, so the comparison is reversed where bit 6
    // is set; this keeps the headings in order around the circle.
    bool steep = (heading & 0x40) ? distance_x >= distance_y : distance_x < distance_y;
    if (steep) heading |= 0x20;
    set_field_word(enemy, enemy::distance_x, distance_x);
    set_field_word(enemy, enemy::distance_y, distance_y);
    field_byte(enemy, object::heading) = heading;
    bool faces_away = (link_byte(other, object::facing) & 0x40) == left_side;
    bool close_behind = faces_away && distance_y < behind_reach_y && distance_x < behind_reach_x;
    // 0 marks the enemy as close behind the other object; 0x80 is the usual case.
    field_byte(enemy, enemy::behind_mark) = close_behind ? 0 : 0x80;
    return heading;
}

RoutineResult enemy_find_zone(uint16_t enemy, uint16_t first_zone)
{
    uint16_t distance_x = field_word(enemy, enemy::distance_x);
    uint16_t distance_y = field_word(enemy, enemy::distance_y);
    // Zone limits are single bytes, so a distance of 0x100 or more cannot lie in a zone.
    if (distance_x >= 0x100 || distance_y >= 0x100) return {0, first_zone, 0};
    uint16_t zone = first_zone;
    for (uint16_t i = 0; i < enemy_behaviour::zone_count; ++i) {
        uint8_t bytes[enemy_behaviour::zone_size];
        read_behaviour(zone, bytes, enemy_behaviour::zone_size);
        // A zone too short in y ends the whole search, so zones have to be ordered from the
        // longest y reach to the shortest. At y distance 0x18, a reach of 0x10 placed first would
        // hide a following one of 0x20.
        if (bytes[0] < distance_y) return {0, zone, 0};
        if (distance_x >= bytes[1] && distance_x <= bytes[2]) return {bytes[3], zone, 1};
        zone = static_cast<uint16_t>(zone + enemy_behaviour::zone_size);
    }
    return {0, zone, 0};
}

uint16_t next_rotation_value(uint16_t)
{
    // Adds a random byte to a running value shared by all callers and keeps the low 8 bits, so
    // each draw also changes the later ones.
    uint8_t value = static_cast<uint8_t>(board_read(board_address::rotation_value) + ram_byte(ram::random_word));
    board_write(board_address::rotation_value, value);
    return value;
}

void enemy_flip_by_direction(uint16_t enemy)
{
    face_by_heading(enemy);
}

void enemy_face_side(uint16_t enemy)
{
    // Headings below 0x80 are those where the target's y is equal or greater.
    field_byte(enemy, object::animation) = field_byte(enemy, object::heading) < 0x80 ? 3 : 2;
    enemy_flip_by_direction(enemy);
}

void enemy_face_side_marked(uint16_t enemy)
{
    enemy_face_side(enemy);
    // Added last, because enemy_face_side overwrites the whole animation byte.
    field_byte(enemy, object::animation) |= 0x80;
}

void enemy_turn_pose(uint16_t enemy)
{
    uint8_t quadrant = field_byte(enemy, object::heading) & 0xC0;
    uint8_t& turn_quadrant = field_byte(enemy, enemy::turn_quadrant);
    if (field_word(enemy, enemy::distance_y) <= turn_pose_reach_y) {
        turn_quadrant = quadrant;
        field_byte(enemy, object::animation) = standing_pose;
        enemy_flip_by_direction(enemy);
        return;
    }
    // The side pose is set when the quadrant changes or when coming out of the standing pose;
    // otherwise the animation is left alone.
    if (quadrant != turn_quadrant) {
        turn_quadrant = quadrant;
        enemy_face_side(enemy);
    } else if (field_byte(enemy, object::animation) == standing_pose) {
        enemy_face_side(enemy);
    }
}

void enemy_turn(uint16_t enemy)
{
    // Keeps the heading of this moment, since aim_at_object rewrites the current one on later
    // frames.
    field_byte(enemy, enemy::wanted_heading) = field_byte(enemy, object::heading);
    enemy_turn_pose(enemy);
}
