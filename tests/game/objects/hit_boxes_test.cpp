// Hit boxes: the three-axis box test, one hit and its record on the victim,
// and the frame's collision pass over the players, enemies, child objects
// and object list 1.
#include <gtest/gtest.h>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Every slot is emptied before a test, so only the objects it places can meet. test_hit_boxes
// compares two boxes and changes no expected result when its arguments are swapped. apply_hit
// writes one hit on a victim: the mark 0x20, the kind, the attacker and the lost vitality.
// collide_players_enemies runs a whole frame, clearing the old marks first, so within one frame
// the strongest kind wins and a player who is already marked takes no hit from another player.
struct HitBoxes : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }

    // A hittable object at (x, y, z) with a box 2 x 10 wide, 2 x 5 deep
    // and 2 x 20 high, dealing `damage` of `kind`.
    static uint16_t fighter(uint16_t slot, uint32_t x, uint32_t y, uint8_t kind, uint8_t damage = 0, uint8_t flags = 0xC0)
    {
        // Flag 0x40 makes an object hittable; 0x80 alone is in use but cannot be hit. 0x04 makes
        // it invulnerable and 0x02 lets it hit without being hit back. All start with vitality 50,
        // so a checked value reads as 50 less the damage.
        return place_object(slot, {{object::flags, flags}, {object::x, x}, {object::y, y}, {object::z, 0},
                                   {object::box_width, 10}, {object::box_depth, 5}, {object::box_height, 20},
                                   {object::hit_kind, kind}, {object::damage, damage}, {object::vitality, 50}});
    }
};

TEST_F(HitBoxes, TheBoxesMeetWhenEveryAxisIsWithinTheSumOfItsExtents)
{
    struct Case {
        const char* name;
        uint32_t bx, by, bz;
        uint8_t facing, box_x, box_y, box_z;
        uint8_t hit;
    };
    // A at x 100, y 100, z 0; B's extents 4, 3, 6: sums 14, 8, 26.
    const Case cases[] = {
        {"y at the sum", 100, 108, 0, 0, 0, 0, 0, 1},
        {"y one more", 100, 109, 0, 0, 0, 0, 0, 0},
        {"y below at the sum", 100, 92, 0, 0, 0, 0, 0, 1},
        {"x at the sum", 114, 100, 0, 0, 0, 0, 0, 1},
        {"x one more", 115, 100, 0, 0, 0, 0, 0, 0},
        {"z at the sum", 100, 100, 26, 0, 0, 0, 0, 1},
        {"z one more", 100, 100, 27, 0, 0, 0, 0, 0},
        {"box x -10", 124, 100, 0, 0x00, 0xF6, 0, 0, 1},
        {"box x -10 facing left", 124, 100, 0, 0x40, 0xF6, 0, 0, 0},
        {"box x 10 facing left is centred at x - 10", 120, 100, 0, 0x40, 10, 0, 0, 1},
        {"box x 10 facing right", 120, 100, 0, 0x00, 10, 0, 0, 0},
        {"negative box y", 100, 113, 0, 0, 0, 0xFB, 0, 1},
        {"box z lifts the box", 100, 100, 30, 0, 0, 0, 0xF0, 0},   // 30 + 240 is far above
    };
    uint16_t a = fighter(0, 100, 100, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t b = place_object(enemy_slot(0), {{object::x, c.bx}, {object::y, c.by}, {object::z, c.bz}, {object::facing, c.facing},
                                                  {object::box_x, c.box_x}, {object::box_y, c.box_y}, {object::box_z, c.box_z},
                                                  {object::box_width, 4}, {object::box_depth, 3}, {object::box_height, 6}});
        EXPECT_EQ(test_hit_boxes(a, b), c.hit);
        // The result must not depend on which object comes first.
        EXPECT_EQ(test_hit_boxes(b, a), c.hit);
    }
}

TEST_F(HitBoxes, TheStrongestKindOfTheFrameIsRecorded)
{
    uint16_t victim = fighter(enemy_slot(0), 100, 100, 0);
    uint16_t weak = fighter(player_slot(0), 100, 100, 5, 3);
    uint16_t strong = fighter(player_slot(1), 100, 100, 12, 4);
    uint16_t also_strong = fighter(player_slot(2), 100, 100, 12, 0);
    uint16_t negative = fighter(player_slot(3), 100, 100, 0xFD, 0);

    apply_hit(weak, victim);
    apply_hit(strong, victim);
    EXPECT_EQ(field_byte(victim, object::hit_received), 12);
    EXPECT_EQ(field_word(victim, object::attacker), strong);
    // Both hits cost vitality, although only the stronger one stays recorded.
    EXPECT_EQ(field_byte(victim, object::vitality), 50 - 3 - 4);
    EXPECT_EQ(field_byte(victim, object::flags), 0xE0);

    // Only the received kind is cleared, which is enough to let the next hit be recorded as the
    // first of a frame. Now the weaker kind comes second and must not replace 12.
    set_object_fields(victim, {{object::hit_received, 0}});
    apply_hit(strong, victim);
    apply_hit(weak, victim);
    EXPECT_EQ(field_byte(victim, object::hit_received), 12);
    EXPECT_EQ(field_word(victim, object::attacker), strong);

    apply_hit(also_strong, victim);   // equal kinds: the later hitter
    EXPECT_EQ(field_word(victim, object::attacker), also_strong);
    // 0xFD is -3 as a signed byte, so it stays below 12; compared unsigned it would win.
    apply_hit(negative, victim);      // kinds compare signed
    EXPECT_EQ(field_byte(victim, object::hit_received), 12);

    set_object_fields(victim, {{object::hit_received, 0}});
    apply_hit(negative, victim);      // nothing received yet: any kind is recorded
    EXPECT_EQ(field_byte(victim, object::hit_received), 0xFD);
}

TEST_F(HitBoxes, InvulnerableVictimsAndDamageBeyondVitality)
{
    uint16_t hitter = fighter(player_slot(0), 100, 100, 7, 80);
    uint16_t guarded = fighter(enemy_slot(0), 100, 100, 0, 0, 0xC4);
    // An invulnerable victim keeps everything as it was: no damage, no kind and no 0x20 mark.
    apply_hit(hitter, guarded);
    EXPECT_EQ(field_byte(guarded, object::vitality), 50);
    EXPECT_EQ(field_byte(guarded, object::hit_received), 0);
    EXPECT_EQ(field_byte(guarded, object::flags), 0xC4);

    uint16_t victim = fighter(enemy_slot(1), 100, 100, 0);
    apply_hit(hitter, victim);
    // Damage 80 against vitality 50 stops at 0 and does not wrap around to a large value.
    EXPECT_EQ(field_byte(victim, object::vitality), 0);
    EXPECT_EQ(field_byte(victim, object::hit_received), 7);
}

TEST_F(HitBoxes, TheCollisionPass)
{
    // Marks of the last frame are cleared on the 32 drawable slots only.
    place_object(child_slot(5), {{object::flags, 0x20}, {object::hit_received, 9}});
    // Slot 32 is the first one past the drawable slots 0 to 31, at 0x4A40 + 32 * 0x60 = 0x5640, so
    // its mark has to survive the pass.
    place_object(32, {{object::flags, 0x20}, {object::hit_received, 9}});

    uint16_t player_1 = fighter(player_slot(0), 100, 100, 3, 1);
    // It is 5 pixels from player 1, well within the x sum of 10 + 10, so each of the two hits the
    // other.
    uint16_t enemy = fighter(enemy_slot(4), 105, 100, 4, 2);
    uint16_t companion_1 = fighter(1, 300, 100, 6, 0);
    uint16_t child = fighter(child_slot(0), 300, 100, 8, 0);        // only the companion reaches it
    uint16_t list_1 = fighter(list_1_slot(3), 300, 100, 9, 5);
    // This pair stands 100 pixels or more from the others in x, so that only child_2 can meet the
    // one-way player.
    uint16_t player_2 = fighter(player_slot(1), 200, 180, 2, 0, 0xC2);   // one-way hits
    uint16_t child_2 = fighter(child_slot(1), 200, 180, 11, 6);
    uint16_t not_hittable = fighter(enemy_slot(5), 100, 100, 4, 2, 0x80);

    EXPECT_EQ(collide_players_enemies(), 0);

    EXPECT_EQ(field_byte(0x4D40 + 5 * 0x60, object::flags), 0x00);
    EXPECT_EQ(field_byte(0x5640, object::flags), 0x20);
    EXPECT_EQ(field_byte(0x5640, object::hit_received), 9);

    EXPECT_EQ(field_byte(player_1, object::hit_received), 4);
    EXPECT_EQ(field_word(player_1, object::attacker), enemy);
    // Only the damage 2 of the hittable enemy is taken; the one with flags 0x80 stands on the same
    // spot and would bring it down to 46.
    EXPECT_EQ(field_byte(player_1, object::vitality), 48);
    EXPECT_EQ(field_byte(enemy, object::hit_received), 3);
    EXPECT_EQ(field_byte(enemy, object::vitality), 49);
    EXPECT_EQ(field_byte(not_hittable, object::flags), 0x80);

    // The flags also show that object list 1 does not hit the child, although both stand at x 300.
    EXPECT_EQ(field_byte(child, object::flags), 0xC0);               // companions skip the children
    // Kind 6 is the companion's. The child's stronger kind 8 would have replaced it if children
    // and object list 1 met.
    EXPECT_EQ(field_byte(list_1, object::hit_received), 6);          // ... but not object list 1
    EXPECT_EQ(field_byte(companion_1, object::hit_received), 9);
    EXPECT_EQ(field_byte(companion_1, object::vitality), 45);

    EXPECT_EQ(field_byte(child_2, object::hit_received), 2);         // the one-way player hits
    EXPECT_EQ(field_byte(player_2, object::flags), 0xC2);            // and takes nothing back
    EXPECT_EQ(field_byte(player_2, object::vitality), 50);
}

TEST_F(HitBoxes, PlayersHitEachOtherOncePerFrame)
{
    struct Case {
        const char* name;
        uint32_t x[4];
        uint8_t marked[4];
    };
    // Boxes at the same x meet, and the other distances are far beyond the sum of 20. A player
    // marked by one meeting is not paired again: with 1, 2 and 3 together, 1 and 2 mark each other
    // and 3 finds no partner.
    const Case cases[] = {
        {"1 and 3", {100, 400, 100, 600}, {1, 0, 1, 0}},
        {"all four: 1-2, then 3-4", {100, 100, 100, 100}, {1, 1, 1, 1}},
        {"1, 2 and 3: 3 is left", {100, 100, 100, 600}, {1, 1, 0, 0}},
        {"4 and 1", {100, 400, 700, 100}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t players[4];
        for (uint16_t n = 0; n < 4; ++n)
            players[n] = fighter(player_slot(n), c.x[n], 100, static_cast<uint8_t>(0x10 + n));
        collide_players_enemies();
        for (uint16_t n = 0; n < 4; ++n)
            EXPECT_EQ((field_byte(players[n], object::flags) & 0x20) != 0, c.marked[n] != 0) << n;
    }
    // Players 1 and 3 carry each other's kind and address; no vitality is taken.
    EXPECT_EQ(field_byte(player_object(0), object::hit_received), 0x13);
    // The records still hold the last case, 4 and 1: each player's kind is 0x10 plus his index, so
    // index 0 carries 0x13 from index 3 and gives 0x10 in return.
    EXPECT_EQ(field_word(player_object(0), object::attacker), player_object(3));
    EXPECT_EQ(field_byte(player_object(3), object::hit_received), 0x10);
    EXPECT_EQ(field_byte(player_object(3), object::vitality), 50);

    // A player an enemy hit earlier in the pass takes no player hit.
    fighter(player_slot(0), 100, 100, 0x10);
    fighter(player_slot(1), 100, 100, 0x11);
    fighter(player_slot(2), 500, 100, 0x12);
    fighter(player_slot(3), 700, 100, 0x13);
    // Kind 4 is weaker than the players' kinds 0x10 and 0x11, so a hit between the two players
    // would show up as a higher value in hit_received.
    fighter(enemy_slot(0), 100, 100, 4);
    collide_players_enemies();
    EXPECT_EQ(field_byte(player_object(0), object::hit_received), 4);
    EXPECT_EQ(field_byte(player_object(1), object::hit_received), 4);
    // 0x4F80 is the record of enemy slot 0, so the attacker is the enemy and not player 1.
    EXPECT_EQ(field_word(player_object(1), object::attacker), 0x4F80);
}

}  // namespace
