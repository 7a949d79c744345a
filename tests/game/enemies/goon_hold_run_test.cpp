// A scripted bench run of the grab and the hold with the real enemy
// walker: a generic enemy whose stand-in behaviour record attacks with the
// grab from behind walks up behind a stand-in player that faces away,
// grabs it when the player touches it, holds it until the script lets the
// player break free, is knocked down, gets up and approaches again. Two
// runs give the same board states.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/stage_flow.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_actions.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

constexpr int hold_run_frames = 400;
constexpr int held_frames = 40;
constexpr uint8_t goon_grab_action = 0x0F;
constexpr uint8_t hold_run_bank = 0x14;

struct HoldRun {
    std::vector<uint64_t> hashes;
    int grab_frame = -1;
    int knocked_down_frame = -1;
    int got_up_frame = -1;
    uint8_t knock_down_class = 0;
    uint16_t x_when_up = 0, x_at_end = 0;
    uint8_t state_at_end = 0;
};

void place_hold_run_data()
{
    place_enemy_tables();
    place_fixed(action_banks_at + goon_grab_action, {hold_run_bank});
    // The goons' hit boxes and their hold animations.
    for (uint16_t box = 0x7BEE; box <= 0x7C1E; box = static_cast<uint16_t>(box + 8))
        place_banked(hold_run_bank, box, {2, 1, 0, 8, 8, 8, 0, 0});
    place_banked(hold_run_bank, 0x7CD3, {0x30, 0x32, 0x34, 0x36});
    uint16_t behaviour = generic_enemy::behaviour_record;
    for (uint8_t row = 0; row < 4; ++row) place_behaviour_row(behaviour, row, {0, 0, 0, 0, 0, 0, 0, 0});
    // Within 8 in y and 0x30 in x: the grab, always.
    place_zone(behaviour, 0, {0x08, 0x00, 0x30, 0xFF, goon_grab_action, goon_grab_action, goon_grab_action, goon_grab_action,
                              0x40, 0x40, 0x40, 0x40});
}

HoldRun run_hold()
{
    game_bench_reset();
    place_hold_run_data();
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    // The player faces right, away from the enemy that comes from the left.
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 120},
                                                    {object::vitality, 20}, {object::shadow, 0x10}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    set_ram_word(ram::random_word, 0x1234);
    uint16_t goon = object_at_slot(enemy_slot(0));
    place_object(enemy_slot(0), {{object::flags, 4}, {object::x, 150}, {object::y, 120}});

    HoldRun run;
    int frame = 0;
    step_frames(hold_run_frames, [&] {
        advance_random_word();
        // The player touches the enemy that walks into it.
        if (field_byte(goon, object::state) == 3 && field_byte(goon, object::action) == goon_grab_action &&
            field_byte(goon, object::step) == 1 && field_word(goon, enemy::distance_x) < 8) {
            field_byte(goon, object::flags) |= object_flag::hit;
            set_field_word(goon, object::attacker, player);
        }
        // The player breaks free after a while.
        if (run.grab_frame >= 0 && frame == run.grab_frame + held_frames)
            field_byte(player, player_field::escape_presses) = 0;
        walk_enemy_objects();
        move_objects_and_sprites();
        field_byte(goon, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        // Stand-in for the animations: each ends in the frame after it starts.
        if (field_byte(goon, object::state) == 4) field_byte(goon, object::animation_flags) |= 0x01;

        if (run.grab_frame < 0 && field_word(player, player_field::holder) == goon) run.grab_frame = frame;
        if (run.knocked_down_frame < 0 && run.grab_frame >= 0 && field_byte(goon, object::state) == 4) {
            run.knocked_down_frame = frame;
            run.knock_down_class = field_byte(goon, object::action);
        }
        if (run.got_up_frame < 0 && run.knocked_down_frame >= 0 && field_byte(goon, object::state) == 2) {
            run.got_up_frame = frame;
            run.x_when_up = field_word(goon, object::x);
        }
        run.hashes.push_back(board_state_hash());
        ++frame;
    });
    run.x_at_end = field_word(goon, object::x);
    run.state_at_end = field_byte(goon, object::state);
    return run;
}

TEST(GoonHoldRun, GrabsIsKnockedDownWhenThePlayerBreaksFreeGetsUpAndApproaches)
{
    HoldRun first = run_hold();
    HoldRun second = run_hold();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(hold_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    ASSERT_GE(first.grab_frame, 0);
    EXPECT_EQ(first.knocked_down_frame, first.grab_frame + held_frames);
    EXPECT_TRUE(first.knock_down_class == 2 || first.knock_down_class == 3) << int(first.knock_down_class);
    ASSERT_GT(first.got_up_frame, first.knocked_down_frame + 32);
    EXPECT_NE(first.x_at_end, first.x_when_up) << "it walks again";
}

}  // namespace
