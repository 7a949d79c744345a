// Scripted bench runs of the bosses through the real walkers and the
// object mover, each from its entrance to the end of its fight: the frame
// clears the hit marks as the collision pass does and lands a player's blow
// (damage 25) every 128 frames on each enemy of the boss's type that can
// be hit; a stand-in animation player plays every animation for 8 frames,
// frames 4 and 5 marked, and then reports its end. Two runs give the same
// board states.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/bear_boss.h"
#include "game/bosses/boss_fields.h"
#include "game/bosses/dreamland_boss.h"
#include "game/bosses/football_player.h"
#include "game/bosses/grist_robot.h"
#include "game/bosses/stage_3_gangsters.h"
#include "game/bosses/stage_7_boss.h"
#include "game/bosses/stage_8_boss.h"
#include "game/bosses/wrestler.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/sprite_list.h"
#include "tests/game/bosses/balloon_data.h"
#include "tests/game/bosses/bear_data.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/dreamland_data.h"
#include "tests/game/bosses/football_data.h"
#include "tests/game/bosses/gangster_data.h"
#include "tests/game/bosses/grist_robot_data.h"
#include "tests/game/bosses/stage_8_data.h"

namespace {

using boss_fixture::boss_record;
using boss_fixture::player_1;
constexpr int most_fight_frames = 6000;
constexpr uint16_t enemy_banks_at = 0xF387;
constexpr uint16_t list_1_banks_at = 0xF4B0;

struct FightRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> states;   // the boss's states in the order they came
    int hits = 0;
    int end_frame = 0;             // the frame that moved step_phase on
};

void note_state(FightRunRecord& record, uint8_t state)
{
    if (record.states.empty() || record.states.back() != state) record.states.push_back(state);
}

// Every animation restarted (bit 7) plays 8 frames, 4 and 5 marked, then
// ends; the frame count is kept in the record's frame byte.
void play_animations()
{
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) <= 1) continue;
        uint8_t& animation = field_byte(object, object::animation);
        uint8_t& count = field_byte(object, object::frame_index);
        if (animation & 0x80) {
            animation &= 0x7F;
            count = 0;
        } else if (count < 0xFF) {
            ++count;
        }
        uint8_t& flags = field_byte(object, object::animation_flags);
        flags = static_cast<uint8_t>((flags & ~3) | (count >= 4 && count < 6 ? 2 : 0) | (count >= 8 ? 1 : 0));
    }
}

// The collision pass's part of the frame: the marks cleared, and every 128
// frames a blow of player 1 on each enemy of the boss's type while it is
// hittable.
void collide(FightRunRecord& record, int frame, uint8_t type)
{
    for (uint16_t slot = 0; slot < object_slots::count - 1; ++slot) {
        uint16_t object = object_at_slot(slot);
        field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(object, object::hit_received) = 0;
    }
    if (frame % 128 != 0) return;
    for (uint16_t n = 0; n < object_slots::enemy_count; ++n) {
        uint16_t enemy = object_at_slot(enemy_slot(n));
        uint8_t flags = field_byte(enemy, object::flags);
        if (field_byte(enemy, object::type) != type || flags == 0) continue;
        if (!(flags & object_flag::hittable) || (flags & object_flag::invulnerable)) continue;
        apply_hit(player_1, enemy);
        ++record.hits;
    }
}

// `each_frame` pokes what the scene would at the start of a frame; the
// boss's state is the byte at `state_at`; the fight is over when
// `fight_over` says so, by default when step_phase moves on.
FightRunRecord run_fight(uint8_t type, uint8_t bank, void (*place_data)(), void (*set_up)(),
                    void (*each_frame)(int frame) = nullptr, uint16_t state_at = object::state,
                    bool (*fight_over)(uint8_t phase_before) = nullptr)
{
    boss_fixture::reset_boss_bench([&] {
        place_fixed(static_cast<uint16_t>(enemy_banks_at + type), {bank});
        place_fixed(static_cast<uint16_t>(list_1_banks_at + type), {bank});
        place_data();
    });
    ram_byte(ram::players) = 1;
    ram_byte(ram::playing) = 1;
    board_write(board_address::enemy_player_count, 1);
    ram_byte(ram::camera_segment_kind) = 1;
    set_ram_word(ram::random_word, 0x1234);
    place_object(player_slot(0), {{object::flags, 0x80}, {object::damage, 25}, {object::hit_kind, 1}, {object::shadow, 0x10}});
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, type}});
    set_up();

    FightRunRecord record;
    for (int frame = 1; frame <= most_fight_frames && record.end_frame == 0; ++frame) {
        if (frame == 10) ram_byte(ram::camera_segment_kind) = 0;
        if (each_frame) each_frame(frame);
        uint8_t phase = ram_byte(ram::step_phase);
        advance_random_word();
        collide(record, frame, type);
        walk_object_list_1();
        walk_enemy_objects();
        walk_child_objects();
        move_objects_and_sprites();
        play_animations();
        ram_byte(ram::frame_counter_low) += 1;
        if (field_byte(boss_record, object::flags) != 0) note_state(record, field_byte(boss_record, state_at));
        if (fight_over ? fight_over(phase) : ram_byte(ram::step_phase) != phase) record.end_frame = frame;
        record.hashes.push_back(board_state_hash());
    }
    return record;
}

// The fight's end as the stage's step program sees it, and the boss gone
// with its points pending.
void expect_fight_ended(const FightRunRecord& record, uint8_t argument)
{
    ASSERT_NE(record.end_frame, 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), argument);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0);
    EXPECT_EQ(field_byte(boss_record, object::points), 0x91);
}

bool came(const std::vector<uint8_t>& states, uint8_t state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// ---- The wrestler ----------------------------------------------------------

void place_wrestler_data()
{
    place_banked(0x10, 0x7E71, {50, 50, 50, 50});
    place_banked(0x10, 0x7E75, {30, 30, 30, 30});
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(0x10, static_cast<uint16_t>(0x7E79 + 2 * n), {0x40, n});
        place_banked(0x10, static_cast<uint16_t>(0x7EB9 + n), {0x40});   // jump chances
        place_banked(0x10, static_cast<uint16_t>(0x7ED1 + n), {0x40});   // a pixel a frame
    }
    for (uint8_t n = 0; n < 4; ++n)
        place_banked(0x10, static_cast<uint16_t>(0x7E99 + 8 * n), {static_cast<uint8_t>(n), 0x10, 0x20, 0x20, 0x20, 0, 0, 0});
    place_banked(0x10, 0x7EC9, {0x80, 0x80, 0x80, 0x80});
    place_banked(0x10, 0x7ECD, {0x40, 0x40, 0x40, 0x40});
    place_fixed(0xE526, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4});
}

void set_up_wrestler()
{
    set_ram_word(ram::camera_x, 1400);
    set_ram_word(ram::camera_x_before, 1400);
    set_object_fields(player_1, {{object::x, 150}, {object::y, 140}});
}

TEST(BossFightRun, TheWrestlerComesDownFightsAndEndsTheStagesFight)
{
    FightRunRecord first = run_fight(0x1F, 0x10, place_wrestler_data, set_up_wrestler);
    FightRunRecord second = run_fight(0x1F, 0x10, place_wrestler_data, set_up_wrestler);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, 0xFD);
    EXPECT_EQ(field_byte(object_slots::child_objects, object::flags), 0);   // the lift
    // Hittable from its taunt on, it may be hurt before its first walk.
    ASSERT_GE(first.states.size(), 4u);
    EXPECT_EQ(first.states[0], 0);
    EXPECT_TRUE(came(first.states, 1));
    EXPECT_TRUE(came(first.states, 0xFF));
    EXPECT_TRUE(came(first.states, 0xFE));
    EXPECT_EQ(first.states.back(), 0xFD);
    // 192 vitality: five blows knock it down above 50, three more end it.
    EXPECT_EQ(first.hits, 8);
    // Between the blows it attacks.
    EXPECT_TRUE(came(first.states, 2));
    EXPECT_TRUE(came(first.states, 3) || came(first.states, 4));
}

// ---- The stage 7 boss ------------------------------------------------------

void place_stage_7_run_data()
{
    constexpr uint8_t bank = 0x11;
    place_banked(bank, 0x7A4D, {50, 50, 50, 50});
    place_banked(bank, 0x7A51, {30, 30, 30, 30});
    for (uint8_t n = 0; n < 14; ++n) place_banked(bank, static_cast<uint16_t>(0x7A55 + 2 * n), {0x40, n});
    for (uint8_t n = 0; n < 3; ++n)
        place_banked(bank, static_cast<uint16_t>(0x7A71 + 8 * n), {n, 0x10, 0x20, 0x20, 0x20, 0, 0, 0});
    place_banked(bank, 0x7A99, {0, 120, 0, 120, 0, 120, 0, 120});    // dash after 120 frames
    place_banked(bank, 0x7AA1, {0x80, 0x80, 0x80, 0x80});
    place_banked(bank, 0x7AA5, {0x80, 0x80, 0x80, 0x80});
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x7AA9 + n), {0x40});
        place_banked(bank, static_cast<uint16_t>(0x7AB9 + 2 * n), {0x01, 0x00});   // a decision every 256 frames
    }
    for (uint8_t i = 0; i < 4; ++i)
        place_banked(bank, static_cast<uint16_t>(0x7AD9 + 4 * i), {0x85, 0, static_cast<uint8_t>(40 * i), static_cast<uint8_t>(0x33 + 2 * i)});
    place_banked(bank, 0x7AE9, {0, 0x20, 0, 0, 0, 0, 0, 0x04});   // an attacker of a type without a routine
    place_banked(bank, 0x7B09, {0x01, 0x00, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0x00});
    place_banked(bank, 0x7B15, {0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16});
    place_fixed(0xE526 + 2 * 4, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4});
}

void set_up_stage_7_boss()
{
    set_ram_word(ram::camera_x, 2100);
    set_ram_word(ram::camera_x_before, 2100);
    set_object_fields(player_1, {{object::x, 250}, {object::y, 170}});
    set_object_fields(boss_record, {{object::y, 240}});
}

TEST(BossFightRun, TheStage7BossEntersWithItsHelpersFightsAndEndsTheStagesFight)
{
    FightRunRecord first = run_fight(0x37, 0x11, place_stage_7_run_data, set_up_stage_7_boss);
    FightRunRecord second = run_fight(0x37, 0x11, place_stage_7_run_data, set_up_stage_7_boss);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, 0);
    EXPECT_EQ(board_read(board_address::stage_7_boss_down_count), 1);
    // The helpers stay, standing.
    for (uint16_t i = 0; i < 4; ++i) {
        uint16_t helper = object_at_slot(list_1_slot(i));
        EXPECT_EQ(field_byte(helper, object::flags), 0x80) << i;
        EXPECT_EQ(field_byte(helper, object::type), 0x37);
        EXPECT_EQ(field_byte(helper, object::state), 0) << i;
    }
    ASSERT_GE(first.states.size(), 4u);
    EXPECT_EQ(first.states[0], 0);
    EXPECT_EQ(first.states[1], 1);
    EXPECT_TRUE(came(first.states, 0xFF));
    EXPECT_TRUE(came(first.states, 0xFE));
    EXPECT_EQ(first.states.back(), 0xFD);
    // It strikes, dashes and jumps away between the blows.
    EXPECT_TRUE(came(first.states, 2));
    EXPECT_TRUE(came(first.states, 3));
    EXPECT_TRUE(came(first.states, 4));
    // One player wants one attacker besides the boss: one was sent, no more.
    uint16_t attacker = object_at_slot(enemy_slot(1));
    EXPECT_NE(field_byte(attacker, object::flags), 0);
    EXPECT_EQ(field_byte(attacker, object::type), 0x04);
    EXPECT_EQ(field_byte(object_at_slot(enemy_slot(2)), object::flags), 0);
}

// ---- The football player ---------------------------------------------------

void set_up_football_player()
{
    set_object_fields(player_1, {{object::x, 150}, {object::y, 140}, {object::hit_kind, 20}});
    set_object_fields(boss_record, {{object::x, 300}, {object::y, 200}});
}

// The scene's objects count the piece counter once he has hidden.
void count_scene_pieces(int frame)
{
    if (frame == 20) board_write(board_address::scene_piece_counter, 1);
}

TEST(BossFightRun, TheFootballPlayerComesOutFightsAndEndsTheStagesFight)
{
    FightRunRecord first = run_fight(0x19, football_data::bank, football_data::place_football_data, set_up_football_player, count_scene_pieces, boss::state_timer);
    FightRunRecord second = run_fight(0x19, football_data::bank, football_data::place_football_data, set_up_football_player, count_scene_pieces, boss::state_timer);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, 0);
    // 160 vitality: every blow of 25 knocks him back, the sixth leaves 10.
    EXPECT_EQ(first.hits, 6);
    ASSERT_GE(first.states.size(), 6u);
    // Out of hiding he comes out, stands and runs; runs end in knock-backs,
    // charges with the sweep call and tackles.
    EXPECT_EQ((std::vector<uint8_t>(first.states.begin(), first.states.begin() + 4)), (std::vector<uint8_t>{1, 5, 6, 2}));
    for (uint8_t state : {3, 16, 11, 12, 9}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_EQ(first.states[first.states.size() - 2], 17);
    EXPECT_EQ(first.states.back(), 18);
}

// ---- The stage 2 balloon ---------------------------------------------------

// Big reactions always throw: the fly-off comes only at the end.
void place_balloon_fight_data()
{
    balloon_data::place_balloon_data();
    for (uint8_t n = 0; n < 16; ++n) place_banked(balloon_data::bank, static_cast<uint16_t>(0x7D08 + n), {0xFF});
}

void set_up_balloon()
{
    set_ram_word(ram::camera_x, 1800);
    set_ram_word(ram::camera_x_before, 1800);
    set_ram_word(ram::camera_y, 0);
    set_object_fields(player_1, {{object::x, 150}, {object::y, 140}});
}

// The players step forward once the beaten balloon has waited 30 frames.
int ready_wait = 0;
void make_players_ready(int frame)
{
    if (frame == 1) ready_wait = 0;
    if (field_byte(boss_record, object::state) == 0xFD && field_byte(boss_record, object::action) == 2 && ++ready_wait == 30)
        board_write(board_address::players_ready, 1);
}

TEST(BossFightRun, TheBalloonEntersFightsIsBeatenAndLandsWhenThePlayersAreReady)
{
    FightRunRecord first = run_fight(0x05, balloon_data::bank, place_balloon_fight_data, set_up_balloon, make_players_ready);
    FightRunRecord second = run_fight(0x05, balloon_data::bank, place_balloon_fight_data, set_up_balloon, make_players_ready);
    EXPECT_EQ(first.hashes, second.hashes);

    ASSERT_NE(first.end_frame, 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0);
    EXPECT_EQ(board_read(board_address::script_event_flag), 1);
    EXPECT_EQ(board_read_word(board_address::scene_event_object), boss_record);
    // The stage's step program clears the records; until then it stays.
    EXPECT_EQ(field_byte(boss_record, object::points), 0x91);
    EXPECT_EQ(field_byte(boss_record, object::vitality), 0);
    // 160 vitality, beaten at 40: the fifth blow of 25 sends it off.
    EXPECT_EQ(first.hits, 5);
    ASSERT_GE(first.states.size(), 4u);
    EXPECT_EQ(first.states[0], 0);
    EXPECT_EQ(first.states[1], 1);
    // Blows make it wobble and, at the hit limit, throw and swoop; between
    // them it strikes beside its target.
    for (uint8_t state : {0xFF, 2, 3, 4}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_EQ(first.states[first.states.size() - 2], 0xFE);
    EXPECT_EQ(first.states.back(), 0xFD);
}

// ---- The stage 5 bear ------------------------------------------------------

void set_up_bear()
{
    set_ram_word(ram::camera_y, 0);
    set_object_fields(player_1, {{object::x, 150}, {object::y, 140}, {object::hit_kind, 20}});
    set_object_fields(boss_record, {{object::x, 180}, {object::y, 150}});
}

TEST(BossFightRun, TheBearBreaksThroughFightsGrowsAndBlinksOut)
{
    FightRunRecord first = run_fight(0x20, bear_data::bank, bear_data::place_bear_data, set_up_bear, nullptr, bear::state);
    FightRunRecord second = run_fight(0x20, bear_data::bank, bear_data::place_bear_data, set_up_bear, nullptr, bear::state);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, 0);
    // Its pieces have flown off.
    for (uint16_t i = 0; i < 10; ++i) {
        uint16_t record = object_at_slot(list_1_slot(i));
        EXPECT_FALSE(field_byte(record, object::flags) != 0 && field_byte(record, object::type) == 0x0E) << i;
    }
    // 224 vitality, beaten at 10: the ninth blow of 25 beats it.
    EXPECT_EQ(first.hits, 9);
    ASSERT_GE(first.states.size(), 8u);
    EXPECT_EQ((std::vector<uint8_t>(first.states.begin(), first.states.begin() + 5)), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // It chases, swipes and charges; blows knock it down, the fourth
    // knock-down with the long get-up; the last one beats it.
    for (uint8_t state : {6, 7, 8, 9, 0x0A, 0x10, 0x11, 0x0C, 0x0F, 0x12}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_EQ((std::vector<uint8_t>(first.states.end() - 4, first.states.end())), (std::vector<uint8_t>{0x0C, 0x0D, 0x0E, 0x13}));
}

// ---- The stage 3 gangsters ---------------------------------------------------

// The scene's event object, the record that the gangsters signal.
constexpr uint16_t gangster_scene_object_slot = 9;

void set_up_gangsters()
{
    set_object_fields(player_1, {{object::x, 200}, {object::y, 220}, {object::hit_kind, 20}});
    board_write_word(board_address::scene_event_object, object_at_slot(list_1_slot(gangster_scene_object_slot)));
}

TEST(BossFightRun, TheGangstersWalkInFightAndTheSecondToGoEndsTheStagesFight)
{
    FightRunRecord first = run_fight(0x3E, gangster_data::bank, gangster_data::place_gangster_data, set_up_gangsters, nullptr, boss::state_timer);
    FightRunRecord second = run_fight(0x3E, gangster_data::bank, gangster_data::place_gangster_data, set_up_gangsters, nullptr, boss::state_timer);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, 0);
    uint16_t partner = object_at_slot(enemy_slot(1));
    EXPECT_EQ(field_byte(partner, object::type), 0x3E);
    EXPECT_EQ(field_byte(partner, object::flags), 0);
    EXPECT_EQ(field_byte(partner, object::points), 0x91);
    EXPECT_EQ(field_byte(object_at_slot(list_1_slot(gangster_scene_object_slot)), 0x2A), 1);
    // The entrance child of the leader's walk-in.
    EXPECT_EQ(field_byte(object_at_slot(child_slot(0)), object::type), 0x04);
    // 128 and 192 vitality, beaten at 10 or less: 5 and 8 blows.
    EXPECT_EQ(first.hits, 13);
    // The leader's first state runs in the first frame.
    ASSERT_GE(first.states.size(), 6u);
    EXPECT_EQ((std::vector<uint8_t>(first.states.begin(), first.states.begin() + 4)), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Alone they wind up and strike; together they team up, strike as a pair
    // and are split by a blow.
    for (uint8_t state : {6, 7, 9, 11, 13, 14, 18}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_EQ(first.states[first.states.size() - 2], 19);
    EXPECT_EQ(first.states.back(), 20);
}

// ---- The stage 8 boss ----------------------------------------------------------

void set_up_stage_8_boss()
{
    set_object_fields(player_1, {{object::x, 150}, {object::y, 200}, {object::hit_kind, 20}});
    set_object_fields(boss_record, {{object::y, 200}});
}

TEST(BossFightRun, TheStage8BossFightsThroughHisThreeBarsAndEndsTheStagesFight)
{
    FightRunRecord first = run_fight(0x76, stage_8_data::bank, stage_8_data::place_stage_8_data, set_up_stage_8_boss, nullptr, boss::state_timer);
    FightRunRecord second = run_fight(0x76, stage_8_data::bank, stage_8_data::place_stage_8_data, set_up_stage_8_boss, nullptr, boss::state_timer);
    EXPECT_EQ(first.hashes, second.hashes);

    expect_fight_ended(first, field_byte(boss_record, static_cast<uint16_t>(stage_8_boss::own_random + 1)));
    EXPECT_EQ(ram_word(ram::camera_locks), 0);
    // 128 on each bar, refilled at 72 or less: three blows on each of the
    // first two bars, five on the last to reach the limit of 10.
    EXPECT_EQ(first.hits, 11);
    // His first state runs in the first frame.
    ASSERT_GE(first.states.size(), 9u);
    EXPECT_EQ((std::vector<uint8_t>(first.states.begin(), first.states.begin() + 9)),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Each bar's way of fighting: throws; runs and a grab; the retreat with
    // its dashes and jumps. Blows knock him about.
    for (uint8_t state : {11, 12, 13, 29, 17, 18, 15, 20, 16, 22, 30}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_EQ((std::vector<uint8_t>(first.states.end() - 6, first.states.end())), (std::vector<uint8_t>{23, 24, 25, 26, 27, 28}));
}

// ---- The stage 6 boss --------------------------------------------------------------

// Its arena: wall columns at x 80 and 416 that its turn at walls keeps it
// between; its chain: a hand-made tail in list 1 that the head names as
// soon as the boss has made the head, as the chain's own build does.
constexpr uint16_t chain_tail_slot = 9;
std::vector<uint8_t> chain_tail_states;

void set_up_dreamland_boss()
{
    for (uint16_t row = 0; row < 32; ++row)
        for (uint16_t column : {2, 44}) ram_byte(floor_cell_address(row, column)) = 0x80;
    set_object_fields(player_1, {{object::x, 150}, {object::y, 150}, {object::hit_kind, 20}});
    set_object_fields(boss_record, {{object::y, 150}});
    place_object(list_1_slot(chain_tail_slot), {{object::flags, 0x80}, {object::type, 0x0A}});
    chain_tail_states.clear();
}

void link_chain_tail(int)
{
    uint16_t tail = object_at_slot(list_1_slot(chain_tail_slot));
    uint16_t head = field_word(boss_record, dreamland::chain_head);
    if (head != 0) set_field_word(head, object::parent, tail);
    uint8_t state = field_byte(tail, object::state);
    if (chain_tail_states.empty() || chain_tail_states.back() != state) chain_tail_states.push_back(state);
}

size_t first_at(const std::vector<uint8_t>& states, uint8_t state)
{
    return static_cast<size_t>(std::find(states.begin(), states.end(), state) - states.begin());
}

TEST(BossFightRun, TheStage6BossGrowsFightsItsFourPhasesAndEndsTheStagesFight)
{
    using namespace dreamland_data;
    FightRunRecord first = run_fight(0x78, bank, place_dreamland_data, set_up_dreamland_boss, link_chain_tail);
    std::vector<uint8_t> first_tail_states = chain_tail_states;
    FightRunRecord second = run_fight(0x78, bank, place_dreamland_data, set_up_dreamland_boss, link_chain_tail);
    EXPECT_EQ(first.hashes, second.hashes);

    ASSERT_NE(first.end_frame, 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0x0E);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0);
    EXPECT_EQ(field_byte(boss_record, object::points), setup_points | 0x80);
    // Phase by phase: 255 less 25 a blow reaches the thresholds of 180, 190
    // and 200 with the third blow and 205 with the second.
    EXPECT_GE(first.hits, 3 + 3 + 3 + 2);
    ASSERT_GE(first.states.size(), 2u);
    EXPECT_EQ(first.states[0], 1);
    for (uint8_t state : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(came(first.states, state)) << int(state);
    const uint8_t in_order[] = {1, 3, 6, 7, 10, 11, 14, 15, 16, 19};
    for (size_t i = 1; i < sizeof in_order; ++i)
        EXPECT_LT(first_at(first.states, in_order[i - 1]), first_at(first.states, in_order[i])) << int(in_order[i]);
    EXPECT_EQ(first.states.back(), 19);
    // The tail was swung in the pauses, sent on its special path and broken.
    EXPECT_EQ(first_tail_states, (std::vector<uint8_t>{0, 2, 5, 0xFE}));
    // The three objects let go in the death sequence.
    int released = 0;
    for (uint16_t i = 1; i < object_slots::enemy_count; ++i)
        released += field_byte(object_at_slot(enemy_slot(i)), object::type) == released_type;
    EXPECT_EQ(released, 3);
}

// ---- The final robot of stage 8 ------------------------------------------------

// Shots due after 300 frames, held parts after 150.
void place_robot_fight_data()
{
    grist_robot_data::place_grist_robot_data();
    grist_robot_data::place_times(grist_robot_data::shot_times_at, 300);
    grist_robot_data::place_times(grist_robot_data::held_part_times_at, 150);
}

void set_up_robot()
{
    set_ram_word(ram::camera_x, 800);
    set_ram_word(ram::camera_x_before, 800);
    set_ram_word(ram::camera_y, 0);
    set_object_fields(player_1, {{object::x, 150}, {object::y, 200}});
}

// Stand-ins for the robot's bank-0x1D objects, whose behaviour is not the
// robot's: its parts and shots are freed once they leave the screen (x - 64
// of 384 or more); the object it leaves behind is held back from the list-1
// walker as a plain record.
void free_when_gone(uint16_t record, uint8_t type)
{
    if (field_byte(record, object::flags) > 1 && field_byte(record, object::type) == type &&
        static_cast<uint16_t>(field_word(record, object::x) - 64) >= 384)
        field_byte(record, object::flags) = 0;
}

// The scene's action is over at frame 20.
void robot_scene(int frame)
{
    if (frame == 20) ram_byte(ram::scene_over) = 1;
    for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
        uint16_t record = object_at_slot(list_1_slot(i));
        free_when_gone(record, grist_robot_data::part_type);
        if (field_byte(record, object::type) == grist_robot::final_object_type && field_byte(record, object::flags) == 4)
            field_byte(record, object::flags) = 1;
    }
    for (uint16_t i = 0; i < object_slots::child_count; ++i)
        free_when_gone(object_at_slot(child_slot(i)), grist_robot_data::shot_type);
}

bool robot_removed(uint8_t)
{
    return field_byte(boss_record, object::flags) == 0;
}

TEST(BossFightRun, TheFinalRobotEntersFightsThroughItsFivePhasesAndLeavesItsLastObject)
{
    FightRunRecord first = run_fight(grist_robot::type, grist_robot_data::bank, place_robot_fight_data, set_up_robot, robot_scene,
                                object::state, robot_removed);
    FightRunRecord second = run_fight(grist_robot::type, grist_robot_data::bank, place_robot_fight_data, set_up_robot, robot_scene,
                                 object::state, robot_removed);
    EXPECT_EQ(first.hashes, second.hashes);

    ASSERT_NE(first.end_frame, 0);
    EXPECT_EQ(field_byte(boss_record, object::points), 0x91);
    // Vitality 160, 90, 80, 70, 60, the phases ending at 50, 40, 30, 20, 10:
    // 5 blows of 25, then 2 on each later phase.
    EXPECT_EQ(first.hits, 13);
    // The entrance's signal is the stage's only step from the robot; the
    // music moved at the entrance, twice at the first break and at the
    // third phase's end.
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 0);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 0x40 + 0x34);
    EXPECT_EQ(ram_byte(ram::step_argument), 0xB4);
    EXPECT_EQ(ram_byte(ram::music_change_request), 4);
    // The phases in order, through their ends.
    ASSERT_GE(first.states.size(), 2u);
    EXPECT_EQ(first.states[0], 0);
    EXPECT_EQ(first.states[1], 1);
    size_t at = 0;
    for (uint8_t state : {0xFE, 2, 0xFD, 3, 0xFC, 0xFB, 0xFA}) {
        auto found = std::find(first.states.begin() + static_cast<std::ptrdiff_t>(at), first.states.end(), state);
        ASSERT_NE(found, first.states.end()) << int(state);
        at = static_cast<size_t>(found - first.states.begin());
    }
    EXPECT_EQ(first.states.back(), 0xFA);
    // Between the blows it flinches, strikes and shoots.
    for (uint8_t state : {0xFF, 0x0C}) EXPECT_TRUE(came(first.states, state)) << int(state);
    EXPECT_TRUE(came(first.states, 6) || came(first.states, 7) || came(first.states, 8) || came(first.states, 0x0A));
    // The last object and part 7 name each other.
    uint16_t last = 0;
    for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
        uint16_t record = object_at_slot(list_1_slot(i));
        if (field_byte(record, object::type) == grist_robot::final_object_type) last = record;
    }
    ASSERT_NE(last, 0);
    uint16_t part = field_word(last, grist_robot::final_object_part);
    EXPECT_EQ(field_byte(part, object::kind), 0x67);
    EXPECT_EQ(field_word(part, grist_robot::part_link), last);
}

}  // namespace
