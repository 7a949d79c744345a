// The type and action entries: the routine each state or step selects
// through the shared lists, the types without an entry, and the after-step
// rules of particular types, each driven from a state that selects an empty
// entry or none.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/carrier_and_roller.h"
#include "game/enemies/fat_goon_actions.h"
#include "game/enemies/kind_91_enemies.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/enemies/knight.h"
#include "game/enemies/park_enemies.h"
#include "game/enemies/robot.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/attached_obstacles.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/park_objects.h"
#include "game/stage_objects/items_and_food.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

std::vector<uint16_t> entry_releases;

uint16_t record_entry_release(uint16_t object, uint16_t)
{
    entry_releases.push_back(object);
    return 0;
}

struct TypeEntries : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        game_bench_load_tables();
        entry_releases.clear();
        game_hooks = game_routines;
        game_hooks.release_offscreen = record_entry_release;
        wide_object_left = 0;
        wide_object_right = 0;
    }
    void TearDown() override { game_hooks = game_routines; }
};

StateRoutine selected(const DispatchTable<StateRoutine>& table, uint8_t value)
{
    return dispatch_entry(table, signed_state_index(value));
}

// A state or step value and the routine it should select (none: null).
struct Selection {
    const DispatchTable<StateRoutine>* table;
    uint8_t value;
    StateRoutine expected;
    const char* what;
};

void expect_selections(std::initializer_list<Selection> cases)
{
    for (const Selection& c : cases) EXPECT_EQ(selected(*c.table, c.value), c.expected) << c.what;
}

// Users of the lists outside the table of EachSharedListHoldsItsRowsAtItsOwnPositions
// below, which checks each of its lists' rows through every user.
TEST_F(TypeEntries, UsersOfASharedListSelectFromTheirOwnPositions)
{
    expect_selections({
        {&enemy_07_states, 0x76, park_enemy_flip_turn, "type 0x07 state 0x76: position -4"},
        {&list_1_3b_states, 0x0B, engine_floor_move, "list-1 type 0x3B state 0x0B: the engine's state 5 again"},
        {&list_1_28_states, 0x8F, attached_obstacle_slide, "list-1 type 0x28 state 0x8F: position 15"},
        {&list_1_17_states, 0x75, attached_obstacle_sub_steps_fe, "list-1 type 0x17 state 0x75: position -2"},
        {&list_1_60_states, 0x7E, obstacle_sub_steps_fe, "list-1 type 0x60 state 0x7E: position -6"},
        {&list_1_21_states, 0x6F, obstacle_sub_steps_fe, "list-1 type 0x21 state 0x6F: position -6"},
        {&list_1_30_states, 0x7C, food_start, "list-1 type 0x30 state 0x7C: position 0"},
        {&child_12_states, 0x0A, girl_with_food_walk_on, "child type 0x12 state 0x0A: position 10"},
        {&action_32_steps, 0x85, end_state_when_animation_ended, "action 0x32 step 0x85: position 14"},
        {&enemy_65_states, 0x03, enemy_65_speed_up, "type 0x65 state 3"},
        {&enemy_75_states, 0xFF, run_knight, "the fallen knight's state 0xFF"},
    });
}

TEST_F(TypeEntries, EmptyStatesAndValuesOutsideATableSelectNothing)
{
    EXPECT_EQ(selected(enemy_07_states, 0x7B), nullptr);   // position 1 of the park-enemy list
    EXPECT_EQ(selected(enemy_30_states, 0x01), nullptr);
    EXPECT_EQ(selected(enemy_30_states, 0x06), nullptr);   // past the engine states
    EXPECT_EQ(selected(list_1_3b_states, 0x01), nullptr);
    EXPECT_EQ(selected(list_1_02_states, 0xFE), nullptr);
    EXPECT_EQ(selected(child_0d_states, 0xFF), nullptr);   // no held states of its own
}

// A user of a shared list: the table it selects through and the list's
// position that its step (or state) 0 selects.
struct ListUser {
    const DispatchTable<StateRoutine>* table;
    int32_t start;
    const char* name;
};

// A shared list as its enemy kind numbers it: the position of its first
// row, the rows in order (null: a position no action reaches) and its users.
struct SharedList {
    const char* name;
    int32_t first;
    std::vector<StateRoutine> rows;
    std::vector<ListUser> users;
};

TEST_F(TypeEntries, EachSharedListHoldsItsRowsAtItsOwnPositions)
{
    // Every user of a list selects each of its rows at step (position -
    // start), with bit 7 of the step ignored; the positions just before the
    // first row and just past the last select nothing, so a list that gains
    // or loses a row at either end, or a user whose start moves, shows.
    const SharedList lists[] = {
        {"the kind 0x91 list", 0,
         {kind_91_pace_start, kind_91_after_shout, kind_91_end_or_next_state, free_object_when_animation_ended,
          kind_91_shout_end, kind_91_set_pose_93, kind_91_approach_step, kind_91_stop_and_shout, kind_91_act_end,
          face_and_pose_91, kind_91_jump_start, kind_91_jump_arc, kind_91_fall, kind_91_turn_around,
          kind_91_wait_then_resume, face_and_pose_90, kind_91_mark_frame, kind_91_hop_back, kind_91_back_off,
          kind_91_retreat_end, kind_91_drop_land, run_kind_91_steps, kind_91_place, kind_91_choose_entry,
          kind_91_drop_when_near, kind_91_touch_down, kind_91_hop_start, kind_91_rise_end, kind_91_hit_stop,
          kind_91_flicker},
         {{&action_1d_steps, 5, "action 0x1D"},
          {&action_21_steps, 9, "action 0x21"},
          {&action_1a_steps, 15, "action 0x1A"},
          {&enemy_11_states, 22, "type 0x11's states"}}},
        {"the park list", 0,
         {park_enemy_rest_start, park_enemy_next_step, park_enemy_wait, park_enemy_walk_up_start,
          park_enemy_resume_on_floor, park_enemy_walk_start, count_down_state_timer, park_enemy_attack_pose,
          park_enemy_attack_mark, park_enemy_attack_end, end_state_when_animation_ended, child_09_sub_steps,
          child_09_sub_steps, child_09_start, child_09_land, child_09_land, free_object_when_animation_ended,
          child_09_settle, free_object_when_animation_ended},
         {{&action_36_steps, 5, "action 0x36"},
          {&action_10_steps, 7, "action 0x10"},
          {&child_09_states, 13, "child type 0x09's states"}}},
        {"the fat goon's strike list", -8,
         {fat_goon_strike_walk_start, fat_goon_strike_walk_start, fat_goon_strike_walk_start, count_down_state_timer,
          fat_goon_strike_wait_by_rank, fat_goon_strike_hit, fat_goon_strike_recover, count_down_state_timer,
          fat_goon_lunge_start, fat_goon_strike, fat_goon_lunge_pose, fat_goon_lunge_mark, fat_goon_action_end,
          end_state_when_animation_ended, fat_goon_strike_pose, fat_goon_jump_attack_start, fat_goon_jump_attack_land,
          fat_goon_strike_turn, count_down_state_timer},
         {{&action_3e_steps, -6, "action 0x3E"},
          {&action_29_steps, -4, "action 0x29"},
          {&action_09_steps, 0, "action 0x09"},
          {&action_0a_steps, 6, "action 0x0A"}}},
        {"the robot's list", 0,
         {robot_jolt_long, robot_jolt_recover, robot_pose_92, robot_sparks_92, robot_pose_91, robot_sparks_91,
          robot_jolt_short, robot_jolt_recover, robot_turn_around, robot_pose_92, robot_sparks_92, robot_pose_91,
          robot_sparks_91, robot_action_end_when_animated, robot_face_pose_90, robot_attack_frame_mark,
          robot_attack_frame_start, robot_attack_frame_next, robot_attack_frame_start_end,
          robot_action_end_when_animated, robot_advance_pose_9d, robot_sparks_9d, robot_action_end},
         {{&action_28_steps, 0, "action 0x28"}, {&action_25_steps, 14, "action 0x25"}, {&action_39_steps, 20, "action 0x39"}}},
        {"kind 0xA1's throw list", 0,
         {kind_a1_throw_start, kind_a1_throw_recoil, kind_a1_attack_recover, end_state_when_animation_ended,
          kind_a1_throw_pose, kind_a1_throw_shot, end_state_when_animation_ended},
         {{&action_30_steps, 0, "action 0x30"}, {&action_2d_steps, 4, "action 0x2D"}}},
        // Rows at positions 0, 1 and 4 before the ones its actions start
        // from (13 and 17).
        {"kind 0xA1's attack list", 0,
         {kind_a1_attack_recover, end_state_when_animation_ended, nullptr, nullptr, end_state_when_animation_ended,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kind_a1_attack_pose,
          kind_a1_attack_mark, kind_a1_attack_recover, end_state_when_animation_ended, kind_a1_attack_wait_start,
          enemy_attack_wait, kind_a1_attack_strike, kind_a1_attack_recover, end_state_when_animation_ended},
         {{&action_2b_steps, 13, "action 0x2B"}, {&action_37_steps, 17, "action 0x37"}}},
    };
    for (const SharedList& list : lists) {
        const auto size = static_cast<int32_t>(list.rows.size());
        for (const ListUser& user : list.users) {
            for (int32_t position = list.first - 1; position <= list.first + size; ++position) {
                const int32_t step = position - user.start;
                ASSERT_TRUE(step >= -64 && step < 64) << list.name << ", " << user.name << ": position " << position;
                const StateRoutine expected =
                    position >= list.first && position < list.first + size ? list.rows[position - list.first] : nullptr;
                for (uint8_t flag : {0x00, 0x80}) {
                    const auto value = static_cast<uint8_t>((step & 0x7F) | flag);
                    EXPECT_EQ(selected(*user.table, value), expected)
                        << list.name << ", " << user.name << " at 0x" << std::hex << int(value) << std::dec << ": position " << position;
                }
            }
        }
    }
}

TEST_F(TypeEntries, AShortFormEntryRunsItsOtherRoutineForEveryOtherStep)
{
    // Action 0x2A's steps 0-2 have routines of their own; step 0x40 (entry
    // -64) and every other run the end of the robot's action once its
    // animation has ended.
    for (uint8_t step : {uint8_t{0x40}, uint8_t{0x03}, uint8_t{0xFF}}) {
        for (uint8_t animation_flags : {uint8_t{0x00}, uint8_t{0x01}}) {
            uint16_t robot = place_object(enemy_slot(1), {{object::flags, 0x88}, {object::type, 0x30}, {object::state, 3},
                                                          {object::step, step}, {object::animation_flags, animation_flags}});
            action_2a_entry(robot, step);
            bool ended = animation_flags != 0;
            EXPECT_EQ(field_byte(robot, object::state), ended ? 2 : 3) << "step " << int(step);
            EXPECT_EQ(field_byte(robot, object::flags), ended ? 0xC0 : 0x88) << "step " << int(step);
            EXPECT_EQ(field_byte(robot, object::step), step);
        }
    }
    EXPECT_EQ(selected(action_2a_steps, 0x02), robot_part_wait);
}

TEST_F(TypeEntries, TypesWithoutAnEnemyEntryAreLeftUntouched)
{
    for (uint8_t type : {uint8_t{0x04}, uint8_t{0x40}, uint8_t{0x52}, uint8_t{0x64}}) {
        place_object(enemy_slot(2), {{object::flags, 0xC0}, {object::type, type}, {object::state, 3},
                                     {object::x, 0xFFF0}, {object::timer, 9}});
        std::vector<uint8_t> before = ram_bytes(0x4F80 + 2 * 0x60, 0x60);
        walk_enemy_objects();
        EXPECT_EQ(ram_bytes(0x4F80 + 2 * 0x60, 0x60), before) << "type " << int(type);
    }
    EXPECT_TRUE(entry_releases.empty());
}

TEST_F(TypeEntries, Type08TurnsBackOnceWhenItWandersPast51PixelsFromHome)
{
    constexpr uint16_t home = 0x3E;
    constexpr uint16_t turned = object::floor_flags;
    set_ram_bytes(ram::camera_x, {0x01, 0x00, 0x00});   // camera x 256
    const struct {
        uint16_t x;
        uint8_t turned_before;
        uint16_t expected_speed;
        uint8_t expected_turned;
        uint8_t expected_flags;
    } cases[] = {
        {200 + 51, 0, 0x0100, 0, 0xC0},      // 51 from home: walks on
        {200 + 52, 0, 0xFF00, 1, 0xC0},      // 52: turns back
        {200 + 52, 1, 0x0100, 1, 0xC0},      // and not again while it is out
        {200 - 52, 0, 0xFF00, 1, 0xC0},      // the other side
        {200 - 51, 1, 0x0100, 0, 0xC0},      // back within 51: may turn again
        {448, 0, 0x0100, 0, 0},              // outside 0..447: freed
    };
    for (const auto& c : cases) {
        uint16_t thing = place_object(list_1_slot(2), {{object::flags, 0xC0}, {object::type, 0x08}, {object::state, 8},
                                                       {object::x, c.x}, {object::x_speed, 0x0100},
                                                       {turned, c.turned_before}});
        set_field_word(thing, home, 200 + 256);
        list_1_08_entry(thing, 8);
        EXPECT_EQ(field_word(thing, object::x_speed), c.expected_speed) << "x " << c.x;
        EXPECT_EQ(field_byte(thing, turned), c.expected_turned) << "x " << c.x;
        EXPECT_EQ(field_byte(thing, object::flags), c.expected_flags) << "x " << c.x;
    }
}

TEST_F(TypeEntries, Type70IsFreedOutsideHeightsMinus128To159)
{
    const struct {
        uint16_t z;
        uint8_t flags;
    } cases[] = {{159, 0xC0}, {160, 0}, {0xFF80, 0xC0}, {0xFF7F, 0}, {0, 0xC0}};
    for (const auto& c : cases) {
        uint16_t thing = place_object(list_1_slot(5), {{object::flags, 0xC0}, {object::type, 0x70}, {object::state, 2},
                                                       {object::z, c.z}});
        list_1_70_entry(thing, 2);
        EXPECT_EQ(field_byte(thing, object::flags), c.flags) << "z " << c.z;
    }
}

TEST_F(TypeEntries, Child02StrikesOnOneFrameInFour)
{
    const struct {
        uint8_t timer, state;
        uint16_t x;
        uint8_t damage, hit_kind, flags;
    } cases[] = {
        {0x04, 3, 200, 2, 1, 0xC0}, {0x05, 3, 200, 0, 0, 0xC0}, {0x06, 3, 200, 0, 0, 0xC0},
        {0x07, 3, 200, 0, 0, 0xC0}, {0x80, 3, 200, 2, 1, 0xC0},
        {0x04, 0x83, 200, 9, 9, 0xC0},   // a state from 0x80 keeps its box
        {0x04, 3, 448, 2, 1, 0},         // outside 0..447: freed, the box still set
    };
    for (const auto& c : cases) {
        uint16_t piece = place_object(child_slot(1), {{object::flags, 0xC0}, {object::type, 0x02}, {object::state, c.state},
                                                      {object::timer, c.timer}, {object::x, c.x},
                                                      {object::damage, 9}, {object::hit_kind, 9}});
        child_02_held_and_flicker(piece);
        EXPECT_EQ(field_byte(piece, object::damage), c.damage) << "timer " << int(c.timer);
        EXPECT_EQ(field_byte(piece, object::hit_kind), c.hit_kind) << "timer " << int(c.timer);
        EXPECT_EQ(field_byte(piece, object::flags), c.flags) << "timer " << int(c.timer);
    }
}

TEST_F(TypeEntries, TheShotIsFreedWhenHitOrOverAWallOrACellAboveItsGround)
{
    // The shot's ground byte is 24 (height 3): a cell of height 3 or lower
    // lets it fly on, height 4 frees it, whatever the layer bits.
    const struct {
        uint8_t cell;
        uint8_t flags;
        bool freed;
    } cases[] = {{0x03, 0xC0, false}, {0x33, 0xC0, false}, {0x00, 0xC0, false}, {0x04, 0xC0, true},
                 {0x14, 0xC0, true},  {0x0F, 0xC0, true},  {0x80, 0xC0, true},  {0x03, 0xE0, true}};
    for (const auto& c : cases) {
        fill_floor_map(c.cell);
        uint16_t shot = place_object(child_slot(0), {{object::flags, c.flags}, {object::type, 0x19}, {object::state, 1},
                                                     {object::x, 200}, {object::y, 120}, {object::ground_low, 24}});
        child_19_entry(shot, 1);
        EXPECT_EQ(field_byte(shot, object::flags), c.freed ? 0 : c.flags)
            << "cell " << std::hex << int(c.cell) << ", flags " << int(c.flags);
    }
}

TEST_F(TypeEntries, TheHomingObjectsZoomGrowsWithItsYSpeedEitherWay)
{
    // zoom_x := |y speed| / 8 + 64 after its state (state 5 with its
    // animation running does nothing); a hit sends it to state 6.
    const struct {
        uint16_t y_speed;
        uint8_t flags;
        uint8_t zoom_x, state;
    } cases[] = {{0x0000, 0x80, 64, 5}, {0x0007, 0x80, 64, 5}, {0x0008, 0x80, 65, 5}, {0xFFF9, 0x80, 64, 5},
                 {0xFFF8, 0x80, 65, 5}, {0x0100, 0x80, 96, 5}, {0xFF00, 0x80, 96, 5}, {0xFF00, 0xA0, 96, 6}};
    for (const auto& c : cases) {
        uint16_t homing = place_object(child_slot(0), {{object::flags, c.flags}, {object::type, 0x20}, {object::state, 5},
                                                       {object::x, 200}, {object::y, 120}, {object::y_speed, c.y_speed},
                                                       {object::zoom_x, 0x40}, {object::zoom_y, 0x40}});
        child_20_entry(homing, 5);
        EXPECT_EQ(field_byte(homing, object::zoom_x), c.zoom_x) << "y speed " << std::hex << c.y_speed;
        EXPECT_EQ(field_byte(homing, object::zoom_y), 0x40) << "y speed " << std::hex << c.y_speed;
        EXPECT_EQ(field_byte(homing, object::flags), c.flags | 0x10) << "y speed " << std::hex << c.y_speed;
        EXPECT_EQ(field_byte(homing, object::state), c.state) << "y speed " << std::hex << c.y_speed;
    }
}

TEST_F(TypeEntries, TheKnightBeatenWithItsMarkFallsWithoutTheEnemyFrameEnd)
{
    constexpr uint16_t fall_mark = 0x44;
    place_banked(0x12, 0x7C6F, {3, 5, 0x10, 0x20, 0x30, 0x04, 0x05, 0x06});
    select_rom_bank(0x12);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    // Taken by a grab this frame: the enemy frame end would turn it into
    // the grab reaction (state 4).
    uint16_t knight = place_object(enemy_slot(3), {{object::flags, 0xE0}, {object::type, 0x75}, {object::state, 8},
                                                   {object::action, 0x3C}, {object::step, 2},
                                                   {object::hit_received, 19}, {object::attacker, 0x4A40},
                                                   {object::x, 200}, {fall_mark, 1}});
    enemy_75_entry(knight, 8);
    EXPECT_EQ(field_byte(knight, object::state), 0xFF);
    EXPECT_EQ(field_byte(knight, object::flags), 0x80);
    EXPECT_EQ(field_byte(knight, object::step), 0);
    EXPECT_EQ(field_byte(knight, object::action), 0x3C);   // no grab reaction
    EXPECT_EQ(field_byte(knight, object::damage), 3);
    EXPECT_EQ(field_byte(knight, object::hit_kind), 5);
    EXPECT_EQ(ram_bytes(ram::sound_queue_first_slot, 2), (std::vector<uint8_t>{0x63, 0x00}));
    EXPECT_EQ(entry_releases, std::vector<uint16_t>{knight});

    // Without its mark the usual engine end runs: the grab takes it.
    entry_releases.clear();
    knight = place_object(enemy_slot(3), {{object::flags, 0xE0}, {object::type, 0x75}, {object::state, 8},
                                          {object::action, 0x3C}, {object::hit_received, 19},
                                          {object::attacker, 0x4A40}, {object::x, 200}});
    enemy_75_entry(knight, 8);
    EXPECT_EQ(field_byte(knight, object::state), 4);
    EXPECT_EQ(entry_releases, std::vector<uint16_t>{knight});
}

TEST_F(TypeEntries, TheClownOnABallStopsAtItsBounds)
{
    // Step 6 lies past the clown-on-ball list: only the clamp runs.
    const struct {
        uint16_t x, speed;
    } cases[] = {{95, 0}, {96, 0x0180}, {351, 0x0180}, {352, 0}, {0xFFF0, 0}};
    for (const auto& c : cases) {
        uint16_t clown = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, c.x}, {object::x_speed, 0x0180}});
        action_1f_entry(clown, 6);
        EXPECT_EQ(field_word(clown, object::x_speed), c.speed) << "x " << c.x;
    }
}

std::string stop_text_of(const std::function<void()>& body)
{
    testing::internal::CaptureStderr();
    int code = exit_code_of(body);
    std::string text = testing::internal::GetCapturedStderr();
    return code == 3 ? text : "exit " + std::to_string(code);
}

TEST_F(TypeEntries, TheSecondDispatchSelectsByItsOwnByte)
{
    constexpr uint16_t second = 0x37;
    // Type 0x05 in its empty state 1: +0x37 = 0 selects state 9, the stamp
    // once x is below 432, which counts +0x37 on.
    uint16_t thing = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x05}, {object::state, 1},
                                                   {object::x, 200}, {second, 0}});
    list_1_05_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, second), 1);
    // +0x37 = 0x7D (entry -3) selects state 6, whose timer's end sets state 7.
    set_object_fields(thing, {{second, 0x7D}, {object::timer, 1}});
    list_1_05_entry(thing, 1);
    EXPECT_EQ(field_byte(thing, object::state), 7);
    EXPECT_EQ(field_byte(thing, object::timer), 16);
    // Type 0x1B: +0x37 = 3 selects its empty state 7, and the empty state 7
    // itself runs nothing either.
    thing = place_object(list_1_slot(1), {{object::flags, 0x80}, {object::type, 0x1B}, {object::state, 7}, {second, 3}});
    list_1_1b_entry(thing, 7);
    EXPECT_EQ(field_byte(thing, object::flags), 0x80);
    EXPECT_EQ(field_byte(thing, object::state), 7);
    // State 0: the set-up (its record in bank 0x16, an all-zero hit box in
    // the fixed ROM), then state 1.
    place_banked(0x16, 0x7D7D, {0x40, 0x01, 0xF0, 0x00, 0, 0});
    select_rom_bank(0x16);
    set_object_fields(thing, {{second, 0x7C}});
    list_1_1b_entry(thing, 7);
    EXPECT_EQ(field_byte(thing, object::state), 1);
    EXPECT_EQ(field_byte(thing, object::shadow), 0x40);
}

TEST_F(TypeEntries, RoutinesWhoseCodeIsNotHeldStopNamingTheRoutineAndTheObject)
{
    // Exit 3 with the program's stop line; the object's address is the
    // value, the frame the board's (0 on a fresh bench).
    const struct {
        void (*entry)(uint16_t, uint8_t);
        uint16_t slot;
        uint8_t type;
        uint8_t state;
        const char* line;
    } cases[] = {
        {list_1_39_entry, list_1_slot(1), 0x39, 0xFF,
         "Varkon stopped: the program called start_stage_7_scene_in_place, a routine of its tables whose code this "
         "translation does not hold, for the object at 0052E0 (frame 0)\n"},
        {enemy_69_entry, enemy_slot(3), 0x69, 0x06,
         "Varkon stopped: the program called the state routine of enemy type 0x69 state 0x06, a routine of its tables "
         "whose code this translation does not hold, for the object at 0050A0 (frame 0)\n"},
        {chain_head_entry, child_slot(3), 0x7F, 0x85,
         "Varkon stopped: the program called the state routine of child type 0x7F state 0x85, a routine of its tables "
         "whose code this translation does not hold, for the object at 004E60 (frame 0)\n"},
    };
    for (const auto& c : cases) {
        uint16_t object = place_object(c.slot, {{object::flags, 0x80}, {object::type, c.type}, {object::state, c.state},
                                                {object::x, 200}});
        std::string text = stop_text_of([&] { c.entry(object, c.state); });
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

}  // namespace
