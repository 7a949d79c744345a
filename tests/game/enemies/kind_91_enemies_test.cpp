// The kind 0x91 family: the walker's entrance by the variant record's new
// variant (walk in, shout, fight, or leave) and action 0x1D's move by the
// distance to its target; the dangling creature's drops, climbs and fall
// when struck, through its type entry; and the appearance point's two
// programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/kind_91_enemies.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/list_entries.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/banked_enemy_bench.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Three object types are driven by hand, with their records placed in a ROM bank by the fixture.
// The walker is run through its start and main functions, the creature and the appearance point
// through entry functions that are given a state, after set-up the one in their own record. The
// creature's entry sets a speed without moving it, so its height is written directly or a bench
// helper applies the speed. Order matters inside each test, since states, queued sounds and stored
// offsets carry over from one check to the next.
constexpr uint8_t kind_91_bank = 0x18;
constexpr uint8_t kind_91_vitality = 5;
constexpr uint16_t camera = 100;
constexpr uint16_t creature_home = 250;   // placed at x 150 with the camera at 100
constexpr uint16_t drop_offset = 32;

// A hit box marked by its damage byte (the low byte of its address).
void place_kind_91_box(uint16_t address)
{
    place_banked(kind_91_bank, address, {static_cast<uint8_t>(address), 1, 8, 8, 8, 0, 0, 0});
}

// This tells which box an object has been given, because the box's first byte ends up in the
// damage field: box 0x78B0 reads as 0xB0.
uint8_t kind_91_box_mark(uint16_t object)
{
    return field_byte(object, object::damage);
}

// The walker's setup, standing box and variant records 0-3 (new variants
// 0x80, 0x83, 3, 0; facing 0x40; behaviour 0x1234) in bank 0x18.
void place_kind_91_records()
{
    // The third and fourth bytes name the standing box, 0x7890, high byte first; the fifth is the
    // vitality the entrance test starts from.
    place_banked(kind_91_bank, 0x79D4, {0x91, 0x01, 0x78, 0x90, kind_91_vitality, 3});
    // Each record takes four bytes: new variant, facing, then the behaviour word with its high
    // byte first. Variant 2 therefore starts at the ninth byte, 0x03.
    place_banked(kind_91_bank, 0x79DA, {0x80, 0x40, 0x12, 0x34, 0x83, 0x40, 0x12, 0x34,
                                0x03, 0x40, 0x12, 0x34, 0x00, 0x40, 0x12, 0x34});
    // The creature: setup; placements 0 (offset 32, byte 0x55, stays
    // variant 0) and 1 (falls at once); its climbing and bottom boxes.
    place_banked(kind_91_bank, 0x7A2A, {0x91, 0x01, 0x78, 0x90, 3, 3});
    // Again four bytes a record: the drop offset as a word, the placement byte and the new
    // variant. Only the last byte differs between the two, so it alone decides whether the
    // creature hangs or falls.
    place_banked(kind_91_bank, 0x7A30, {0x00, drop_offset, 0x55, 0x00, 0x00, drop_offset, 0x55, 0x01});
    // The low bytes 0x90, 0xA8 and 0xB0 all differ, so the mark read back cannot confuse one box
    // with another.
    for (uint16_t box : {0x7890, 0x78A8, 0x78B0}) place_kind_91_box(box);
    // The appearance point: setup; programs 0 (timer 5, facing 0x20, from
    // state 1) and 1 (timer 3, facing 0x10, from state 10).
    place_banked(kind_91_bank, 0x7A72, {0x91, 0x01, 0x78, 0x90, 0, 0});
    // Four bytes a program: timer, facing, first state and a 0. The third byte, 1 or 10, is the
    // state the set-up leaves the point in.
    place_banked(kind_91_bank, 0x7A56, {5, 0x20, 1, 0, 3, 0x10, 10, 0});
}

struct Kind91 : testing::Test {
    // The records are handed over as a function, so the reset of the bench can place them itself
    // for each test.
    void SetUp() override { banked_enemy_bench::reset(kind_91_bank, place_kind_91_records); }
};

TEST_F(Kind91, EntranceFollowsTheNewVariant)
{
    // Read against the records, new variants 0x80 and 0x83 have bit 7 set and walk in. Those
    // ending in 3, 0x83 and 3, raise vitality from 5 to 8. Only the plain 0 of variant 3 makes the
    // walker leave.
    const struct {
        uint8_t variant;
        bool walks_in;
        uint8_t vitality;
        bool fights;
    } cases[] = {{0, true, kind_91_vitality, true}, {1, true, 8, true}, {2, false, 8, true}, {3, false, kind_91_vitality, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x10},
                                                      {object::variant, c.variant}, {object::x, 100},
                                                      {object::y, 120}, {object::facing, 0x10}});
        kind_91_start(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 1);
        EXPECT_EQ(field_byte(enemy, object::flags), 4);
        // The mask leaves out the layer bits 0x30, which the placed facing of 0x10 uses; what
        // remains must be the record's 0x40.
        EXPECT_EQ(field_byte(enemy, object::facing) & 0xCF, 0x40);
        EXPECT_EQ(field_word(enemy, object::behaviour), 0x1234);
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::vitality), c.vitality);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        if (c.walks_in) {
            // The kind is 0x97 only for the walk; it must be 0x91 again once the walker stops.
            EXPECT_EQ(field_byte(enemy, object::kind), 0x97);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0x0100) << "below x 224";
            // With the run above this makes 128 runs, and the walk action 4 still holds; the next
            // run, the 129th, clears the speed.
            for (int frame = 0; frame < 127; ++frame) run_kind_91_main(enemy);
            EXPECT_EQ(field_byte(enemy, object::action), 4);
            run_kind_91_main(enemy);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0);
            EXPECT_EQ(field_byte(enemy, object::kind), 0x91);
        }
        // Both ways in meet here: a walker that has stopped and one that skipped the walk are in
        // action 1 with pose 0x92.
        EXPECT_EQ(field_byte(enemy, object::action), 1);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x92);
        // Bit 0x01 reports that the pose has ended, which lets the next run leave the shout and
        // make the enemy hittable with flags 0xC0.
        field_byte(enemy, object::animation_flags) = 0x01;
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
        if (c.fights) {
            EXPECT_EQ(field_byte(enemy, object::state), 2);
            // The variant has done its work by now and is cleared, whatever the record had put
            // there.
            EXPECT_EQ(field_byte(enemy, object::variant), 0);
            continue;
        }
        EXPECT_EQ(field_byte(enemy, object::animation), 0x87);
        // Leaving takes one main run for each pose: 0x87 gives way to 0x93, and the run after that
        // clears the flags.
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x93);
        run_kind_91_main(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), 0) << "freed when pose 0x93 ends";
    }
    // From x 224 on it walks in to the left.
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x10}, {object::x, 224},
                                                  {object::y, 120}});
    kind_91_start(enemy);
    run_kind_91_main(enemy);
    // 0xFF00 is -0x0100 in a signed word, so x 224 itself already belongs to the side that walks
    // left.
    EXPECT_EQ(field_word(enemy, object::x_speed), 0xFF00);
}

TEST_F(Kind91, HideAndMoveGoesAlongXFromADistanceOf64)
{
    // Heading 0x80 appears at both 64 and 63, so only the distance can change the axis: 64 gives x
    // speed 0xFE80 (-0x0180) for 80 frames, 63 gives y speed 0xFF80 (-0x0080) for 32. The other
    // two rows turn the sign round.
    const struct {
        uint16_t distance;
        uint8_t heading;
        uint16_t x_speed, y_speed;
        uint8_t timer;
    } cases[] = {{64, 0x80, 0xFE80, 0, 80}, {64, 0x00, 0x0180, 0, 80}, {63, 0x80, 0, 0xFF80, 32}, {63, 0x40, 0, 0x0080, 32}};
    for (const auto& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x10}, {object::state, 3},
                                                      {object::action, 0x1D}, {object::step, 1}, {object::x, 150},
                                                      {object::y, 120}, {object::heading, c.heading},
                                                      {object::animation_flags, 0x03}});
        // The distance field is written directly while x stays 150 in every case, so the choice of
        // axis rests on this field.
        set_field_word(enemy, enemy::distance_x, c.distance);
        kind_91_approach_step(enemy);
        SCOPED_TRACE(c.distance);
        // The step takes the hittable bit 0x40 off the 0xC0 placed above, so the enemy cannot be
        // hit during the move.
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, object::timer), c.timer);
        EXPECT_EQ(field_byte(enemy, object::step), 2);
    }
}

// The creature placed at x 150 with the camera at 100 (home 250), run
// through its type entry to its wait in state 2.
uint16_t place_creature(uint8_t variant)
{
    // The camera has to be set before the set-up call, which works out home from it: 150 + 100 =
    // 250.
    set_ram_word(ram::camera_x, camera);
    uint16_t creature = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x11}, {object::variant, variant},
                                                     {object::x, 150}, {object::y, 120}, {object::z, 128}});
    // Only the set-up runs here, and the creature comes back in state 1; for variant 0 one more
    // run brings it to the wait in state 2.
    enemy_11_entry(creature, 0);
    return creature;
}

void run_creature(uint16_t creature)
{
    enemy_11_entry(creature, field_byte(creature, object::state));
}

// At height `stays` it keeps its state; at `goes` it leaves it for `next`.
void expect_change_at_height(uint16_t creature, uint16_t stays, uint16_t goes, uint8_t next)
{
    // The state is read first, so the same helper serves both the fall (state 4 next) and the
    // climb (state 2 next).
    uint8_t state = field_byte(creature, object::state);
    set_field_word(creature, object::z, stays);
    run_creature(creature);
    EXPECT_EQ(field_byte(creature, object::state), state) << "at height " << stays;
    set_field_word(creature, object::z, goes);
    run_creature(creature);
    EXPECT_EQ(field_byte(creature, object::state), next) << "at height " << goes;
}

TEST_F(Kind91, CreatureDropsOnANearPlayerOnEveryFourthFrameAlternatelyRightAndLeftOfHome)
{
    uint16_t player = object_at_slot(player_slot(0));
    uint16_t creature = place_creature(0);
    EXPECT_EQ(field_byte(creature, object::flags), 0xC8);
    EXPECT_EQ(field_word(creature, kind_91::home), creature_home);
    EXPECT_EQ(field_word(creature, kind_91::drop_offset), drop_offset);
    EXPECT_EQ(field_byte(creature, kind_91::placement_byte), 0x55);
    EXPECT_EQ(field_byte(creature, object::class_), 0xFF) << "not counted as an attacker";
    EXPECT_EQ(field_byte(creature, object::state), 1);
    run_creature(creature);
    EXPECT_EQ(field_byte(creature, object::state), 2);

    // Near means under 64 pixels in both x and y.
    const struct {
        // Each row breaks a single condition: 64 away in x, 64 away in y, or near enough at 63 but
        // on frame 1, 2 or 3. Frame 4 in the first two rows would otherwise allow a drop.
        uint16_t player_x, player_y;
        uint8_t frame;
        bool drops;
    } waits[] = {{150 + 64, 120, 4, false}, {150, 120 + 64, 4, false}, {150 + 63, 120 - 63, 1, false},
                 {150 + 63, 120 - 63, 2, false}, {150 + 63, 120 - 63, 3, false}};
    for (const auto& w : waits) {
        set_object_fields(player, {{object::x, w.player_x}, {object::y, w.player_y}});
        ram_byte(ram::frame_counter_low) = w.frame;
        run_creature(creature);
        EXPECT_EQ(field_byte(creature, object::state), 2) << w.player_x << "," << w.player_y << " frame " << int(w.frame);
    }
    EXPECT_TRUE(banked_enemy_bench::queued_sound_bytes().empty());

    // Two drops: home + 32 then home - 32, each followed by the wait at the
    // bottom and the climb back to height 128.
    ram_byte(ram::random_word) = 0x25;   // the wait at the bottom: 8 + 5 frames
    // The minus sign works on an int, since the 16-bit constant is promoted first, so the second
    // entry is a true -32.
    const int16_t sides[] = {drop_offset, -drop_offset};
    for (int16_t side : sides) {
        SCOPED_TRACE(side);
        set_object_fields(player, {{object::x, 150}, {object::y, 120}});   // near wherever it hangs
        ram_byte(ram::frame_counter_low) = 8;
        run_creature(creature);
        EXPECT_EQ(field_byte(creature, object::state), 3);
        // Home is kept in level coordinates and x on the screen: 250 + 32 - 100 = 182 for the
        // first drop, 250 - 32 - 100 = 118 for the second.
        EXPECT_EQ(field_word(creature, object::x), static_cast<uint16_t>(creature_home + side - camera));
        // The stored offset changes sign at each drop, and this is what makes the sides alternate;
        // after +32 it holds 0xFFE0, which is -32.
        EXPECT_EQ(field_word(creature, kind_91::drop_offset), static_cast<uint16_t>(-side));
        EXPECT_EQ(field_word(creature, object::z_speed), 0xFE00);
        EXPECT_EQ(field_byte(creature, object::flags), 0xC8);
        expect_change_at_height(creature, 16, 15, 4);   // it falls until below height 16
        EXPECT_EQ(field_word(creature, object::z_speed), 0);
        EXPECT_EQ(field_byte(creature, object::animation), 0x80);
        EXPECT_EQ(kind_91_box_mark(creature), 0xB0);
        // Counting starts after the run that entered state 4: twelve runs change nothing and the
        // thirteenth, 8 + 5, starts the climb.
        for (int frame = 0; frame < 12; ++frame) run_creature(creature);
        EXPECT_EQ(field_byte(creature, object::state), 4);
        run_creature(creature);
        EXPECT_EQ(field_byte(creature, object::state), 5) << "after 13 frames at the bottom";
        EXPECT_EQ(field_word(creature, object::z_speed), 0x0200);
        EXPECT_EQ(field_byte(creature, object::animation), 0x81);
        EXPECT_EQ(kind_91_box_mark(creature), 0xA8);
        expect_change_at_height(creature, 127, 128, 2);   // it climbs until above 127
        EXPECT_EQ(field_word(creature, object::z_speed), 0);
    }
    // One pair of bytes was queued for each of the two drops, and none for the waits at the bottom
    // or the climbs.
    EXPECT_EQ(banked_enemy_bench::queued_sound_bytes(), (std::vector<uint8_t>{0x50, 0x00, 0x50, 0x00}));

    // A placement with a variant falls as soon as its x is below 256.
    uint16_t faller = place_creature(1);
    // 256 has to come first, because at 255 the creature leaves state 1 for the fall.
    for (uint16_t x : {256, 255}) {
        set_field_word(faller, object::x, x);
        run_creature(faller);
        EXPECT_EQ(field_byte(faller, object::state), x < 256 ? 0xFE : 1) << x;
    }
}

TEST_F(Kind91, CreatureStruckWhileClimbingFlickersFallsAndGetsUpAsAGenericEnemy)
{
    uint16_t player = object_at_slot(player_slot(0));
    field_byte(player, object::hit_kind) = 17;
    for (uint8_t vitality : {3, 0}) {
        SCOPED_TRACE(int(vitality));
        // The queue is moved back to its start for each vitality, so the sounds compared below
        // belong to this round alone.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t creature = place_creature(0);
        // The creature is put straight into the climb, state 5, at height 60; the odd facing value
        // 0x21 lets the test see that the flicker gives back the other bits unchanged.
        set_object_fields(creature, {{object::state, 5}, {object::z, 60}, {object::z_speed, 0x0200},
                                     {object::vitality, vitality}, {object::facing, 0x21}});
        apply_hit(player, creature);
        run_creature(creature);
        if (vitality == 0) {
            EXPECT_EQ(field_byte(creature, object::state), 0xFE) << "no vitality left: straight to the fall";
            continue;
        }
        EXPECT_EQ(field_byte(creature, object::state), 0xFF);
        // The hit flag is taken off by hand, so that the next run carries on with state 0xFF and
        // does not meet the same hit again.
        field_byte(creature, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        run_creature(creature);
        EXPECT_EQ(field_word(creature, object::z_speed), 0);
        // 0x88 is the hanging creature's 0xC8 without 0x40: it cannot be hit again while it
        // flickers.
        EXPECT_EQ(field_byte(creature, object::flags), 0x88);
        EXPECT_EQ(banked_enemy_bench::queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00}));
        // Eight frames of flicker: facing bit 7 on, off, ... on, then cleared
        // as it starts to fall.
        std::vector<uint8_t> bit_7;
        for (int frame = 0; frame < 8; ++frame) {
            run_creature(creature);
            bit_7.push_back(field_byte(creature, object::facing) >> 7);
            // The animation flags must read 0x80 after every flicker frame, the eighth included.
            EXPECT_EQ(field_byte(creature, object::animation_flags), 0x80);
        }
        EXPECT_EQ(bit_7, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 1, 0}));
        EXPECT_EQ(field_byte(creature, object::state), 0xFE);
        EXPECT_EQ(field_byte(creature, object::facing), 0x21);
        // It falls from height 60 under gravity and gets up where it lands.
        int frames = 0;
        // Landing turns the creature into another type, which ends the loop; the limit of 100
        // stops a creature that does not land from hanging the test.
        while (field_byte(creature, object::type) == 0x11 && frames < 100) {
            run_creature(creature);
            // The entry only changes the speed, so the height has to be brought down here or the
            // creature would stay at 60.
            enemy_fixture::move_by_speeds(creature);
            ++frames;
        }
        // More than three frames shows a real fall and not an instant landing, and the next check
        // shows that the loop ended by landing, not by its limit.
        EXPECT_GT(frames, 3);
        EXPECT_LT(frames, 100);
        EXPECT_EQ(field_byte(creature, object::type), 0x00);
        EXPECT_EQ(field_byte(creature, object::state), 4);
        EXPECT_EQ(field_byte(creature, object::action), 4);
        EXPECT_EQ(field_byte(creature, object::timer), 24);
        EXPECT_EQ(field_byte(creature, object::animation), 0x8D);
        EXPECT_EQ(field_byte(creature, object::vitality), 1);
        EXPECT_EQ(field_byte(creature, object::class_), 1) << "the generic enemy's: counted again";
        // What marked it as a hanging creature is cleared with the change of type, so the generic
        // enemy starts without it.
        EXPECT_EQ(field_byte(creature, kind_91::hanging_mark), 0);
        EXPECT_EQ(field_byte(creature, object::shadow), 0);
        EXPECT_EQ(banked_enemy_bench::queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00, 0x6C, 0x00}));
    }
}

// The frames (counted from the set-up frame 0) at which the appearance
// point enters each state, with its pose then; the animation is reported
// ended on every frame.
struct Change {
    int frame;
    uint8_t state, animation;
    // The defaulted comparison goes field by field, which lets whole vectors of changes be
    // compared at once.
    bool operator==(const Change&) const = default;
};

std::vector<Change> run_appearance(uint16_t point, int frames)
{
    std::vector<Change> changes;
    // The state before the first frame is taken as known, so only later changes are listed, and an
    // empty list means that the point stayed where it was.
    uint8_t state = field_byte(point, object::state);
    for (int frame = 1; frame <= frames; ++frame) {
        field_byte(point, object::animation_flags) = 0x01;
        list_1_18_entry(point, field_byte(point, object::state));
        if (field_byte(point, object::state) != state) {
            state = field_byte(point, object::state);
            // The pose is read after the entry has run, so it is the one set on entering the new
            // state. Frames count from 1 in every call.
            changes.push_back({frame, state, field_byte(point, object::animation)});
        }
    }
    return changes;
}

TEST_F(Kind91, AppearancePointPlaysItsProgramFromState1OrFromState10)
{
    // The partner 40 right of and 40 below the point: direction 0x20, and at
    // speed 12 both speeds 32 x 12 / 16 = 0x18 with the stand-in sines.
    uint16_t partner = place_object(enemy_slot(3), {{object::flags, 0x80}, {object::x, 140}, {object::y, 160}});
    // The set-up copies this word into the point's own partner field, so it must be written before
    // the entry is called with state 0.
    board_write_word(board_address::script_partner_object, partner);
    uint16_t first = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x18}, {object::x, 100},
                                                   {object::y, 120}});
    list_1_18_entry(first, 0);
    EXPECT_EQ(field_word(first, kind_91::partner), partner);
    EXPECT_EQ(field_byte(first, object::flags), 4);
    EXPECT_EQ(field_byte(first, object::facing), 0x20);
    EXPECT_EQ(field_byte(first, object::state), 1);
    // The timer of program 0 is 5, so four frames leave it in state 1 and the fifth makes the
    // first change.
    EXPECT_EQ(run_appearance(first, 4), std::vector<Change>{});
    EXPECT_EQ(field_byte(first, object::flags), 4) << "not shown while it waits";
    // Steps that wait for a pose last one frame here, since its end is always reported. The others
    // run by count: 64 frames from 7 to 71, 128 from 72 to 200 and again to 328, then 256 to 584.
    const std::vector<Change> expected_first = {{5, 2, 0x92},   {6, 3, 0x87},   {7, 4, 0x87},   {71, 5, 0x94},
                                                {72, 6, 0x99},  {200, 7, 0x9A}, {328, 8, 0x9A}, {584, 9, 0x9A}};
    std::vector<Change> changes = run_appearance(first, 580);
    // The helper starts again at frame 1, so the four frames already run are added: its 580th
    // frame is frame 584.
    for (Change& c : changes) c.frame += 4;
    EXPECT_EQ(changes, expected_first);
    EXPECT_EQ(field_byte(first, kind_91::direction), 0x20);
    EXPECT_EQ(field_word(first, object::y_speed), 0) << "stopped in y at frame 328";
    EXPECT_EQ(field_word(first, object::x_speed), 0x18);
    run_appearance(first, 1000);
    // 24 - 1000 is -976, held as 0xFC30: the speed passes through zero and goes on falling with no
    // lower limit in these frames.
    EXPECT_EQ(field_word(first, object::x_speed), static_cast<uint16_t>(0x18 - 1000)) << "falls by 1 a frame";
    EXPECT_EQ(field_byte(first, object::state), 9);
    EXPECT_EQ(field_byte(first, object::flags), 0x80) << "never frees itself";

    uint16_t second = place_object(list_1_slot(1), {{object::flags, 4}, {object::type, 0x18}, {object::variant, 1},
                                                    {object::x, 100}, {object::y, 120}});
    list_1_18_entry(second, 0);
    EXPECT_EQ(field_byte(second, object::state), 10);
    // Timer 3 ends at frame 3, three poses take a frame each, and state 14 lasts 256 frames, from
    // 6 to 262. Both programs end in state 9.
    const std::vector<Change> expected_second = {{3, 11, 0x92}, {4, 12, 0x87}, {5, 13, 0x87}, {6, 14, 0x94},
                                                 {262, 9, 0x9A}};
    EXPECT_EQ(run_appearance(second, 262), expected_second);
    EXPECT_EQ(field_word(second, object::x_speed), 0x80);
    run_appearance(second, 3);
    // State 9 takes 1 off the x speed a frame here as well: 0x80 - 3 = 0x7D.
    EXPECT_EQ(field_word(second, object::x_speed), 0x7D);

    // The pose steps wait for the end of the animation.
    for (uint8_t state : {2, 3, 5, 11, 12, 13}) {
        SCOPED_TRACE(int{state});
        // With the end flag at 0 nothing may move, and pose 0x77 is one that neither program uses,
        // so a pose set too early would show.
        set_object_fields(second, {{object::state, state}, {object::animation_flags, 0}, {object::animation, 0x77}});
        list_1_18_entry(second, state);
        EXPECT_EQ(field_byte(second, object::state), state);
        EXPECT_EQ(field_byte(second, object::animation), 0x77);
    }
    // Checked last, this shows one pair of bytes for each point over its whole run, and none added
    // by the pose checks above.
    EXPECT_EQ(banked_enemy_bench::queued_sound_bytes(), (std::vector<uint8_t>{0x7B, 0x00, 0x7B, 0x00}));
}

}  // namespace
