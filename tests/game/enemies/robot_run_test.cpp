// A scripted bench run of the robot enemy with the real walkers: a type-0x30
// robot spawned beside a stand-in player takes the player's blows (kind 20,
// 12 damage, whenever it stands open to one in its approach), answers each
// with its own blows and the after-hit action of its cycle (the sparks of
// pose 0x92, which throw a hit spark, then the spark charge), and at the
// third blow flashes, bursts into its eight pieces and is freed; the pieces
// fall, bounce once and vanish but the first, which stays as a stage
// object. Two runs give the same board states.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/stage_flow.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/robot_fixture.h"

namespace {

using namespace robot_fixture;

constexpr int robot_run_frames = 400;
constexpr uint8_t blow_damage = 12;
constexpr int frames_between_blows = 24;

struct RobotRun {
    std::vector<uint64_t> hashes;
    std::vector<int> blow_frames;
    std::vector<uint8_t> vitality_after_blows;
    std::vector<uint8_t> after_hit_actions;
    int hit_spark_frames = 0;      // frames with a hit spark alive
    int burst_frame = -1;
    int pieces_at_burst = 0;
    int bounced_pieces = 0;        // pieces seen in state 3
    uint8_t robot_flags_at_end = 0xFF;
    uint8_t first_piece_type = 0;
    uint8_t first_piece_flags = 0;
    int other_pieces_left = 0;
};

void place_robot_run_data()
{
    place_robot_data();
    place_fixed(enemy_banks_at + 0x30, {robot_bank});
    for (uint8_t type : {uint8_t{0x33}, uint8_t{0x75}, uint8_t{0x76}}) place_fixed(list_1_banks_at + type, {robot_bank});
    place_fixed(list_1_banks_at - 11, {robot_bank});   // type byte 0xF5, read as a signed index
    for (uint8_t action : {uint8_t{0x23}, uint8_t{0x39}}) place_fixed(action_banks_at + action, {robot_bank});
    // After-hit entries 7 (the first hit) and 6 (the second).
    place_banked(robot_bank, 0x7CB8, {0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x39, 0x23});
    place_banked(robot_bank, 0x7CC0, {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0});
}

bool is_piece(uint16_t object)
{
    uint8_t type = field_byte(object, object::type);
    return field_byte(object, object::flags) != 0 && (type == 0x33 || type == 0xF5);
}

RobotRun run_robot()
{
    start_bank_18_bench();
    place_robot_run_data();
    uint16_t player = finish_enemy_bench(robot_bank);
    ram_byte(ram::players) = 2;
    set_ram_word(ram::random_word, 0x1234);
    set_object_fields(player, {{object::damage, blow_damage}, {object::hit_kind, 20}});
    uint16_t robot = object_at_slot(enemy_slot(0));
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x30}, {object::x, 150}, {object::y, 120}});

    RobotRun run;
    int frame = 0, last_blow = -frames_between_blows;
    uint8_t state_before = 0;
    step_frames(robot_run_frames, [&] {
        advance_random_word();
        // The stand-in player strikes when the robot approaches it, open to
        // a blow.
        if (field_byte(robot, object::state) == 2 && field_byte(robot, object::flags) == 0xC0 &&
            frame - last_blow >= frames_between_blows) {
            apply_hit(player, robot);
            run.blow_frames.push_back(frame);
            run.vitality_after_blows.push_back(field_byte(robot, object::vitality));
            last_blow = frame;
        }
        // Stand-in animations: every pose shows frame 2, carries the mark
        // and ends in the frame it starts.
        field_byte(robot, object::frame_index) = 2;
        field_byte(robot, object::animation_flags) |= 0x03;
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
            uint16_t object = object_at_slot(list_1_slot(i));
            if (field_byte(object, object::type) == 0x33) field_byte(object, object::animation_flags) |= 0x01;
        }
        walk_enemy_objects();
        walk_object_list_1();
        move_objects_and_sprites();
        field_byte(robot, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(robot, object::animation_flags) &= static_cast<uint8_t>(~0x03);

        uint8_t state = field_byte(robot, object::state);
        if (state == 3 && state_before == 4) run.after_hit_actions.push_back(field_byte(robot, object::action));
        state_before = state;
        int pieces = 0;
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
            uint16_t object = object_at_slot(list_1_slot(i));
            if (is_piece(object)) ++pieces;
            if (field_byte(object, object::flags) != 0 && field_byte(object, object::type) == 0x76) ++run.hit_spark_frames;
            if (is_piece(object) && field_byte(object, object::type) == 0x33 && field_byte(object, object::state) == 3 &&
                field_word(object, object::z_speed) == 0x200 - 0x30)
                ++run.bounced_pieces;
        }
        if (run.burst_frame < 0 && pieces > 0) {
            run.burst_frame = frame;
            run.pieces_at_burst = pieces;
        }
        run.hashes.push_back(board_state_hash());
        ++frame;
    });
    run.robot_flags_at_end = field_byte(robot, object::flags);
    for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
        uint16_t object = object_at_slot(list_1_slot(i));
        if (field_byte(object, object::type) == 0xF5 && field_byte(object, object::flags) != 0) {
            run.first_piece_type = 0xF5;
            run.first_piece_flags = field_byte(object, object::flags);
        } else if (is_piece(object)) {
            ++run.other_pieces_left;
        }
    }
    return run;
}

TEST(RobotRun, TakesBlowsUntilItBurstsAndOnlyTheFirstPieceStays)
{
    RobotRun first = run_robot();
    RobotRun second = run_robot();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(robot_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // 30 vitality (two players: the setup's), 12 a blow.
    EXPECT_EQ(first.vitality_after_blows, (std::vector<uint8_t>{18, 6, 0}));
    EXPECT_EQ(first.after_hit_actions, (std::vector<uint8_t>{0x23, 0x39}));
    EXPECT_GT(first.hit_spark_frames, 0);
    ASSERT_EQ(first.blow_frames.size(), 3u);
    // The last blow's frame turns it to state 4; it lands the next frame
    // (pose 0x88), starts the 64 flashing frames the frame after, and bursts
    // on the 64th.
    EXPECT_EQ(first.burst_frame, first.blow_frames[2] + 2 + 64);
    EXPECT_EQ(first.pieces_at_burst, 8);
    EXPECT_EQ(first.robot_flags_at_end, 0);
    EXPECT_EQ(first.bounced_pieces, 8) << "each piece bounces once";
    EXPECT_EQ(first.first_piece_type, 0xF5);
    EXPECT_NE(first.first_piece_flags, 0);
    EXPECT_EQ(first.other_pieces_left, 0);
}

}  // namespace
