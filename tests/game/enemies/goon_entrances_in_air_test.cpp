// The goons that enter through the air: the umbrella's slow fall, the goon
// from below, the jump in on the rise, the descent with its prop and the
// prop itself; and a scripted bench run of the descent with the real
// walkers, the hit that knocks the goon down and sends the prop off, and
// the goon's approach after it gets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/stage_flow.h"
#include "game/enemies/goon_entrances_in_air.h"
#include "game/enemies/goon_types.h"
#include "game/objects/sprite_list.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace {

using namespace goon_fixture;

using Entry = void (*)(uint16_t, uint8_t);

void air_entry_frame(uint16_t goon, Entry entry)
{
    entry(goon, field_byte(goon, object::state));
    if (field_byte(goon, object::flags) != 0) move_by_speeds(goon);
}

// A kind-20 hit from the player, as the collisions leave it.
void strike(uint16_t goon, uint16_t player)
{
    field_byte(goon, object::flags) |= object_flag::hit;
    field_byte(goon, object::hit_received) = 20;
    set_field_word(goon, object::attacker, player);
}

TEST(GoonEntrancesInAir, TheUmbrellaGoonFallsSixTimesSlowerThanGravityAndCanBeHit)
{
    uint16_t player = reset_goon_bench();
    uint16_t goon = place_goon(0x08, 1, 150, 120, 200);
    air_entry_frame(goon, run_goon_type_08);
    EXPECT_EQ(field_word(goon, object::x), 0xD0) << "placed by umbrella_goon_xs";
    EXPECT_EQ(field_byte(goon, object::animation), 0xA1);
    air_entry_frame(goon, run_goon_type_08);
    EXPECT_EQ(field_byte(goon, object::step), 1) << "one frame of waiting";
    for (int k = 1; k <= 20; ++k) {
        air_entry_frame(goon, run_goon_type_08);
        EXPECT_EQ(field_word(goon, object::z_speed), static_cast<uint16_t>(-0x10 * k)) << k;
        EXPECT_EQ(field_byte(goon, object::flags), 0xC8);
    }
    strike(goon, player);
    air_entry_frame(goon, run_goon_type_08);
    EXPECT_EQ(field_byte(goon, object::state), 4) << "hittable in the air";
}

TEST(GoonEntrancesInAir, TheGoonFromBelowFacesByItsPlaceAndLandsWithItsBox)
{
    for (uint8_t variant : {0, 1}) {
        reset_goon_bench();
        uint16_t goon = place_goon(0x71, variant);
        air_entry_frame(goon, run_goon_type_71);
        // goon_from_below_xs: 0xC0, then 0xE8 (above 0xDF: faces left).
        EXPECT_EQ(field_byte(goon, object::facing), variant ? 0x60 : 0x20);
        EXPECT_EQ(field_word(goon, object::z), static_cast<uint16_t>(-0x80 + rise_speed / 0x100));
        EXPECT_EQ(field_word(goon, object::z_speed), rise_speed);
        EXPECT_EQ(field_byte(goon, object::damage), 0x7B);
        EXPECT_EQ(field_byte(goon, object::flags), 0xC0) << "hittable while it rides up";
        EXPECT_EQ(field_byte(goon, object::animation), 0x86);
        // Its landing step, on the floor.
        set_object_fields(goon, {{object::step, 1}, {object::z, 0}, {object::z_speed, 0}, {object::flags, 0x88}});
        set_field_word(goon, object::target, 0);
        air_entry_frame(goon, run_goon_type_71);
        EXPECT_EQ(field_byte(goon, object::state), 2);
        EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
        EXPECT_EQ(field_byte(goon, object::damage), 0x73);
        EXPECT_EQ(field_word(goon, object::target), object_at_slot(player_slot(0)));
    }
}

TEST(GoonEntrancesInAir, JumpInGoonsWalkFromTheMiddleAndRideUpAlongAWall)
{
    for (Entry entry : {run_goon_type_73, run_goon_type_6e}) {
        for (uint8_t variant : {0, 1}) {
            reset_goon_bench();
            fill_floor_map(0x80);
            uint16_t goon = place_goon(0x73, variant);
            air_entry_frame(goon, entry);
            // goon_jump_in_xs: 0xA0 walks right, 0xF0 (0xE0 or more) left.
            bool left = variant == 1;
            EXPECT_EQ(field_word(goon, object::x_speed), left ? 0xFE00 : 0x200);
            EXPECT_EQ(field_byte(goon, object::facing) & 0x70, left ? 0x60 : 0x20);
            EXPECT_EQ(field_byte(goon, object::flags), 0x80);
            for (uint16_t rise : {0x0200, 0x0180}) {
                set_ram_word(ram::camera_rise_speed, rise);
                air_entry_frame(goon, entry);
                EXPECT_EQ(field_word(goon, object::z_speed), rise);
                EXPECT_EQ(field_byte(goon, goon_entrance::cell_ahead), 0x80);
                EXPECT_EQ(field_byte(goon, object::step), 0);
            }
            fill_floor_map(0x22);   // layer 2, height 2
            air_entry_frame(goon, entry);
            EXPECT_EQ(field_byte(goon, object::step), 1);
            EXPECT_EQ(field_byte(goon, object::ground_low), 16);
            EXPECT_EQ(field_byte(goon, object::facing) & 0x30, 0x10) << "layer 1, whatever the cell says";
            EXPECT_EQ(field_word(goon, object::z_speed), 0x400);
            EXPECT_EQ(field_byte(goon, object::flags), 0x88);
            EXPECT_EQ(field_byte(goon, object::animation), 0x84);
        }
    }
}

TEST(GoonEntrancesInAir, TheHatGoonsJumpForwardMeetsAWallAFloorOrALowerFloor)
{
    // Step 3 of a type-0x18 goon 40 high, rising at 0x100 and drifting
    // right at 0x100, over a floor of one cell everywhere: a wall keeps it
    // moving up the screen at -0x200 under gravity; a cell as high as the
    // goon (5 x 8) or higher stops it in y under gravity; a lower one is its
    // new ground and layer, and the next step takes over.
    const struct {
        const char* name;
        uint8_t cell;
        uint16_t y_speed, z_speed;
        uint8_t step, ground_low, layer;
    } cases[] = {
        {"a wall", 0x80, 0xFE00, 0x00A0, 3, 0x00, 0x20},
        {"as high as the goon", 0x15, 0x0000, 0x00A0, 3, 0x00, 0x20},
        {"higher", 0x16, 0x0000, 0x00A0, 3, 0x00, 0x20},
        {"lower, layer 1", 0x14, 0xFE00, 0x0100, 4, 32, 0x10},
        {"lower, layer 3", 0x34, 0xFE00, 0x0100, 4, 32, 0x30},
    };
    for (const auto& c : cases) {
        reset_goon_bench();
        fill_floor_map(c.cell);
        uint16_t goon = place_goon(0x18, 0, 150, 120, 40);
        set_object_fields(goon, {{object::flags, 0x88}, {object::state, 1}, {object::step, 3},
                                 {object::facing, 0x20}, {object::x_speed, 0x0100}, {object::z_speed, 0x0100}});
        run_goon_type_18(goon, 1);
        EXPECT_EQ(field_word(goon, object::y_speed), c.y_speed) << c.name;
        EXPECT_EQ(field_word(goon, object::z_speed), c.z_speed) << c.name;
        EXPECT_EQ(field_byte(goon, object::step), c.step) << c.name;
        EXPECT_EQ(field_byte(goon, object::ground_low), c.ground_low) << c.name;
        EXPECT_EQ(field_byte(goon, object::facing) & 0x30, c.layer) << c.name;
        EXPECT_EQ(field_word(goon, object::x_speed), 0x0100) << c.name;
        EXPECT_EQ(field_byte(goon, object::state), 1) << c.name;
    }

    // Against the wall it falls all the way moving up the screen, and the
    // landing stops it in x, makes it hittable and ends the entrance.
    reset_goon_bench();
    fill_floor_map(0x80);
    uint16_t goon = place_goon(0x18, 0, 150, 120, 40);
    set_object_fields(goon, {{object::flags, 0x88}, {object::state, 1}, {object::step, 3},
                             {object::x_speed, 0x0100}, {object::z_speed, 0x0100}});
    int frames = 0;
    while (field_byte(goon, object::state) == 1 && frames < 40) {
        air_entry_frame(goon, run_goon_type_18);
        ++frames;
        EXPECT_EQ(field_word(goon, object::y_speed), 0xFE00) << frames;
        if (field_byte(goon, object::state) == 1) {
            EXPECT_EQ(field_word(goon, object::x_speed), 0x0100) << frames;
            EXPECT_EQ(field_byte(goon, object::flags), 0x88) << frames;
        }
    }
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    EXPECT_EQ(field_word(goon, object::x_speed), 0);
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
    EXPECT_EQ(field_word(goon, object::z), 0);
    EXPECT_EQ(field_word(goon, object::y), 120 - 2 * frames);
}

TEST(GoonEntrancesInAir, ADescendingGoonWithoutARecordForItsPropApproachesAtOnce)
{
    reset_goon_bench();
    for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {{object::flags, 0x80}});
    uint16_t goon = place_goon(0x2B, 1, 150, 120, 40);
    air_entry_frame(goon, run_goon_type_2b);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
    EXPECT_EQ(field_byte(goon, object::variant), 0);
    EXPECT_EQ(field_word(goon, object::x), 150) << "where it was placed";
    EXPECT_EQ(field_byte(goon, object::flags), 0xC0);
}

TEST(GoonEntrancesInAir, ThePropFollowsItsGoonAndFliesOffWhenItIsHit)
{
    uint16_t player = reset_goon_bench();
    uint16_t goon = place_goon(0x2B, 1, 150, 120, 100);
    air_entry_frame(goon, run_goon_type_2b);
    uint16_t prop = object_at_slot(list_1_slot(0));
    ASSERT_EQ(field_byte(prop, object::type), 0x0D);
    EXPECT_EQ(field_word(goon, goon_entrance::prop), prop);
    // goon_descent_starts entry 1: x 0x100, x speed -0x80.
    EXPECT_EQ(field_word(goon, object::x), 0xFF) << "0x100, moved half a pixel left";
    EXPECT_EQ(field_word(goon, object::x_speed), 0xFF80);
    run_goon_prop(prop, 0);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    EXPECT_EQ(field_byte(prop, object::vitality), vitality_prop);
    EXPECT_EQ(field_word(prop, object::x), field_word(goon, object::x));
    EXPECT_EQ(field_word(prop, object::z), field_word(goon, object::z) + 60);
    EXPECT_EQ(field_word(prop, object::x_speed), 0xFF80);
    EXPECT_EQ(field_word(prop, object::z_speed), 0xFE00);
    for (int descending = 0; descending < 5; ++descending) {
        air_entry_frame(goon, run_goon_type_2b);
        run_goon_prop(prop, field_byte(prop, object::state));
        EXPECT_EQ(field_byte(prop, object::state), 1);
    }
    strike(goon, player);
    air_entry_frame(goon, run_goon_type_2b);
    ASSERT_EQ(field_byte(goon, object::state), 4);
    run_goon_prop(prop, field_byte(prop, object::state));
    EXPECT_EQ(field_byte(prop, object::state), 2);
    run_goon_prop(prop, 2);
    EXPECT_EQ(field_word(prop, object::z_speed), 0x100);
    EXPECT_EQ(field_byte(prop, object::state), 3);
    // It rises ever faster and is freed at height 240.
    set_field_word(prop, object::z, 239);
    run_goon_prop(prop, 3);
    EXPECT_EQ(field_word(prop, object::z_speed), 0x104);
    EXPECT_EQ(field_byte(prop, object::flags), 0x80);
    set_field_word(prop, object::z, 240);
    run_goon_prop(prop, 3);
    EXPECT_EQ(field_byte(prop, object::flags), 0);
    // A goon whose descent timer runs out sends its prop off by itself.
    goon = place_goon(0x2B, 0, 150, 120, 100);
    air_entry_frame(goon, run_goon_type_2b);
    prop = field_word(goon, goon_entrance::prop);
    run_goon_prop(prop, 0);
    for (int descending = 0; descending < 0x67; ++descending) air_entry_frame(goon, run_goon_type_2b);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    air_entry_frame(goon, run_goon_type_2b);
    EXPECT_EQ(field_byte(prop, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA8);
}

TEST(GoonEntrancesInAir, ADescendingGoonPlacedHighFallsOnFromItsLastStepAndThenHeadsForThePlayer)
{
    // Placed at height 250 it comes down 2 a frame: after its 104 frames
    // (and the set-up's frame) it is still 250 - 2 x 105 = 40 up, and falls
    // by gravity until it lands; then it walks at the player on its left,
    // on its row: the aim's octant 0x60 (left, at least as far in x as in
    // y), at 0x20 x 16 in each of x (leftward) and y with the stand-in
    // sines.
    reset_goon_bench();
    uint16_t goon = place_goon(0x2B, 0, 150, 120, 250);
    air_entry_frame(goon, run_goon_type_2b);
    for (int descending = 0; descending < 0x68; ++descending) air_entry_frame(goon, run_goon_type_2b);
    EXPECT_EQ(field_byte(goon, object::step), 1);
    EXPECT_EQ(field_word(goon, object::z), 40);
    int falling = 0;
    while (field_byte(goon, object::state) == 1 && falling < 60) {
        air_entry_frame(goon, run_goon_type_2b);
        ++falling;
    }
    EXPECT_GT(falling, 1) << "in the air after its descent";
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
    EXPECT_EQ(field_word(goon, object::z), 0);
    EXPECT_EQ(field_byte(goon, object::heading), 0x60);
    EXPECT_EQ(field_word(goon, object::x_speed), 0xFE00);
    EXPECT_EQ(field_word(goon, object::y_speed), 0x0200);
}

// The scripted run.
constexpr int air_run_frames = 300;
constexpr int hit_frame = 40;

struct DescentRun {
    std::vector<uint64_t> hashes;
    int prop_leaves = -1, prop_freed = -1, knocked_down = -1, got_up = -1;
    uint16_t x_when_up = 0, x_at_end = 0;
};

DescentRun run_descent()
{
    game_bench_reset();
    place_enemy_tables();
    place_goon_data();
    place_fixed(enemy_banks_at + 0x2B, {goon_bank});
    place_fixed(list_1_banks_at + 0x0D, {goon_bank});
    uint16_t behaviour = generic_enemy::behaviour_record;
    for (uint8_t row = 0; row < 4; ++row) place_behaviour_row(behaviour, row, {0, 0, 0, 0, 0, 0, 0, 0});
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 300}, {object::y, 120},
                                                    {object::vitality, 20}, {object::shadow, 0x10}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    set_ram_word(ram::random_word, 0x1234);
    uint16_t goon = place_goon(0x2B, 0, 150, 120, 80);
    uint16_t prop = object_at_slot(list_1_slot(0));

    DescentRun run;
    int air_entry_frame = 0;
    step_frames(air_run_frames, [&] {
        advance_random_word();
        if (air_entry_frame == hit_frame) strike(goon, player);
        walk_object_list_1();
        walk_enemy_objects();
        move_objects_and_sprites();
        field_byte(goon, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        // Stand-in for the animations: a reaction's ends in the next frame.
        if (field_byte(goon, object::state) == 4) field_byte(goon, object::animation_flags) |= 0x01;
        if (run.knocked_down < 0 && field_byte(goon, object::state) == 4) run.knocked_down = air_entry_frame;
        if (run.prop_leaves < 0 && field_byte(prop, object::state) == 2) run.prop_leaves = air_entry_frame;
        if (run.prop_freed < 0 && run.prop_leaves >= 0 && field_byte(prop, object::flags) == 0) run.prop_freed = air_entry_frame;
        if (run.got_up < 0 && run.knocked_down >= 0 && field_byte(goon, object::state) == 2) {
            run.got_up = air_entry_frame;
            run.x_when_up = field_word(goon, object::x);
        }
        run.hashes.push_back(board_state_hash());
        ++air_entry_frame;
    });
    run.x_at_end = field_word(goon, object::x);
    return run;
}

TEST(GoonDescentRun, DescendsWithItsPropIsKnockedDownThePropFliesOffItGetsUpAndApproaches)
{
    DescentRun first = run_descent();
    DescentRun second = run_descent();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(air_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.knocked_down, hit_frame);
    EXPECT_EQ(first.prop_leaves, hit_frame + 1) << "object list 1 runs before the enemies";
    EXPECT_GT(first.prop_freed, first.prop_leaves);
    ASSERT_GT(first.got_up, first.knocked_down);
    EXPECT_NE(first.x_at_end, first.x_when_up) << "it walks toward the player";
}

}  // namespace
