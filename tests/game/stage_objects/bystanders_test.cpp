// The bystanders: the street bystander waits for the police car alone, the
// newsreader's hits, the caged gorilla's roars and one-frame striking box,
// and the startled runner, triggered by the camera alone.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/bystanders.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

// Runs bystander objects frame by frame against small ROM tables and checks the fields they leave
// in work RAM. The fixture clears the bench, places the table bytes in one bank, loads the tables
// and selects that bank. A test then puts an object in slot 0 of list 1, sets the camera, player,
// board byte or hit flag that matters, and calls the object's routine once a frame. State,
// animation and timer live in the object itself, so a test can also write them between frames.
// Waits are mostly checked on both sides: one frame short, then the frame that ends them.
constexpr uint8_t bystanders_bank = 0x17;
// The two lists hold different bytes, 0x91 onward here and 0xA1 onward at list_before, so the
// animation an object shows tells which record it followed.
constexpr uint16_t animation_list = 0x7400;
constexpr uint16_t list_before = 0x7410;
// The gorilla's boxes: the striking one with damage 9, hit kind 3, the one
// at rest all 1s.
constexpr uint16_t strike_box = 0x7EDF;
constexpr uint16_t rest_box = 0x7ED7;

struct Bystanders : testing::Test {
    void SetUp() override
    {
        reset();
        place_setup(bystanders_bank, 0x7BD9, 0x11, 0x01);
        place_setup(bystanders_bank, 0x7C99, 0x12, 0x01);
        place_setup(bystanders_bank, 0x7F35, 0x13, 0x01);
        place_setup(bystanders_bank, 0x7F23, 0x14, 0x01);
        // bystanders[1]: kind 0x31, faces left, mark 5; bystanders[-1]: kind
        // 0x30, faces right, mark 0x7F.
        place_banked(bystanders_bank, 0x7BCB + 4, {0x31, 0x85, animation_list >> 8, animation_list & 0xFF});
        // A record is four bytes: the kind, then one byte with left-facing in bit 7 and the mark
        // in the low seven bits, then the list address, high byte first. The 0x85 above splits
        // into bit 7 and 5; this 0x7F leaves bit 7 clear and gives 127.
        place_banked(bystanders_bank, 0x7BCB - 4, {0x30, 0x7F, list_before >> 8, list_before & 0xFF});
        place_banked(bystanders_bank, animation_list, {0x91, 0x92, 0x93});
        place_banked(bystanders_bank, list_before, {0xA1, 0xA2, 0xA3});
        // Indexed by the hits left after a hit, so the first hit of six reads entry 5, 0xB5, and
        // the fifth reads entry 1, 0xB1.
        place_banked(bystanders_bank, 0x7C9F, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6});   // vantner_damage_animations
        place_banked(bystanders_bank, 0x7F3B, {0xC0, 0xC1});                                  // caged_gorilla_idle_animations
        // Damage and hit kind come first, the width is the third byte and box_x the sixth. The
        // values differ from the rest box's 1s in those places, so a swap of boxes shows in each
        // field that is checked.
        place_banked(bystanders_bank, strike_box, {9, 3, 20, 10, 30, 8, 0, 0});
        place_banked(bystanders_bank, rest_box, {1, 1, 1, 1, 1, 1, 1, 1});
        game_bench_load_tables();
        select_rom_bank(bystanders_bank);
    }
    // The hook table is global and outlives a test, so it is put back here; a replacement left in
    // place would carry over into the next test.
    void TearDown() override { game_hooks = game_routines; }
};

// The given fields are written after the defaults and so win over them: the gorilla cases replace
// x 200 and y 100 this way. The slot is fixed, so a second call takes over the place of the first
// object.
uint16_t place_bystander(uint8_t type, std::initializer_list<ObjectField> fields)
{
    uint16_t object = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, 200},
                                                    {object::y, 100}});
    set_object_fields(object, fields);
    return object;
}

TEST_F(Bystanders, TheStreetBystanderTakesItsRecordByTheSignedVariant)
{
    // The variant is a signed index: 0x01 reads the record 4 bytes after the base, while 0xFF is
    // -1 and reads the one 4 bytes before it. The mark is stored in pixels as 16 times the
    // record's value, so 5 becomes 80 and 127 becomes 2032.
    const struct {
        uint8_t variant;
        uint8_t kind;
        uint8_t facing_left;
        uint16_t mark;
        uint16_t list;
        uint8_t animation;
    } cases[] = {{0x01, 0x31, 0x40, 5 * 16, animation_list, 0x91}, {0xFF, 0x30, 0x00, 0x7F * 16, list_before, 0xA1}};
    for (const auto& c : cases) {
        uint16_t bystander = place_bystander(0x29, {{object::variant, c.variant}});
        run_entry_frame(list_1_29_entry, bystander);
        EXPECT_EQ(field_byte(bystander, object::kind), c.kind) << "variant " << int(c.variant);
        EXPECT_EQ(field_byte(bystander, object::facing) & 0x40, c.facing_left);
        EXPECT_EQ(field_word(bystander, bystander_field::mark), c.mark);
        EXPECT_EQ(field_word(bystander, bystander_field::animation_list), c.list);
        EXPECT_EQ(field_byte(bystander, object::animation), c.animation);
        EXPECT_EQ(field_byte(bystander, object::flags), 0x80);
        // The routine also leaves the list's address in the emulated pointer register, which is
        // part of its result and is checked like a field.
        EXPECT_EQ(pointer_register, c.list);
        EXPECT_EQ(field_byte(bystander, object::state), 1);
    }
}

TEST_F(Bystanders, TheStreetBystanderWaitsForThePoliceCarWhateverThePlayersDo)
{
    uint16_t bystander = place_bystander(0x29, {{object::variant, 1}});
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 100}});
    run_entry_frame(list_1_29_entry, bystander);
    for (int n = 0; n < 600; ++n) {
        // The player sweeps x 64 to 447 and starts over, so over 600 frames he passes the
        // bystander's x of 200 more than once. With the hit flag raised each frame as well,
        // neither nearness nor a hit may move the state on.
        set_field_word(player, object::x, static_cast<uint16_t>(64 + n % 384));
        field_byte(bystander, object::flags) |= object_flag::hit;
        run_entry_frame(list_1_29_entry, bystander);
        ASSERT_EQ(field_byte(bystander, object::state), 1) << "frame " << n;
    }
    board_write(board_address::police_car_stopped, 0xC0);
    run_entry_frame(list_1_29_entry, bystander);
    EXPECT_EQ(field_byte(bystander, object::state), 2);
    // The second byte of variant 1's list; the first, 0x91, was taken at set-up and the third,
    // 0x93, follows once this animation ends.
    EXPECT_EQ(field_byte(bystander, object::animation), 0x92);
    run_entry_frame(list_1_29_entry, bystander);
    EXPECT_EQ(field_byte(bystander, object::state), 2);
    // Stands in for the animation player, which does not run here. State 2 holds until it sees
    // this flag, as the frame before shows.
    field_byte(bystander, object::animation_flags) = 1;
    run_entry_frame(list_1_29_entry, bystander);
    EXPECT_EQ(field_byte(bystander, object::state), 3);
    EXPECT_EQ(field_byte(bystander, object::animation), 0x93);
    // The speed is stored as an unsigned word, 0xFE00, so it is cast before being compared with a
    // negative number. Negative x is leftward, matching the facing bit checked next.
    EXPECT_EQ(static_cast<int16_t>(field_word(bystander, object::x_speed)), -0x200);
    EXPECT_EQ(field_byte(bystander, object::facing) & 0x40, 0x40);
}

TEST_F(Bystanders, TheNewsreaderFallsBackAfterEachHitAndStaysDownAfterTheSixth)
{
    uint16_t reader = place_bystander(0x32, {});
    run_entry_frame(list_1_32_entry, reader);
    EXPECT_EQ(field_byte(reader, object::flags), 0xC0);
    EXPECT_EQ(field_byte(reader, object::facing) & 0x30, 0x20);
    EXPECT_EQ(field_byte(reader, bystander_field::hits_left), 6);
    for (uint8_t hit = 1; hit <= 5; ++hit) {
        run_entry_frame(list_1_32_entry, reader);   // not hit: nothing
        EXPECT_EQ(field_byte(reader, object::state), 1);
        // 0xE0 is the hittable 0xC0 with the hit bit added. The routine answers by dropping to
        // 0x80, so he cannot be hit again while he falls.
        field_byte(reader, object::flags) = 0xE0;
        run_entry_frame(list_1_32_entry, reader);
        EXPECT_EQ(field_byte(reader, object::state), 2) << "hit " << int(hit);
        EXPECT_EQ(field_byte(reader, object::animation), 0xB0 + 6 - hit);   // by the hits left
        EXPECT_EQ(field_byte(reader, object::flags), 0x80);
        // The frame that took the hit is not counted: 31 more leave him in state 2 and the 32nd
        // moves him to state 3.
        for (int n = 1; n < 32; ++n) run_entry_frame(list_1_32_entry, reader);
        EXPECT_EQ(field_byte(reader, object::state), 2);
        run_entry_frame(list_1_32_entry, reader);
        EXPECT_EQ(field_byte(reader, object::state), 3);
        EXPECT_EQ(field_byte(reader, object::animation), 0x80);
        EXPECT_EQ(field_byte(reader, object::timer), 64);
        EXPECT_EQ(field_byte(reader, object::flags), 0x80);
        // The stand that shows him hittable again (64 frames, then state 1).
        set_object_fields(reader, {{object::state, 1}, {object::flags, 0xC0}});
    }
    // With five hits taken one is left, so this one brings the count to 0. It leads to state 4 and
    // animation 0x83 instead of entry 0 of the damage table, 0xB0.
    field_byte(reader, object::flags) = 0xE0;
    run_entry_frame(list_1_32_entry, reader);
    EXPECT_EQ(field_byte(reader, object::state), 4);
    EXPECT_EQ(field_byte(reader, object::animation), 0x83);
    // The hit flag is raised again before each frame, so the 300 frames show that state 4 ignores
    // hits as well as the passing of time.
    for (int n = 0; n < 300; ++n) {
        field_byte(reader, object::flags) = 0xE0;
        run_entry_frame(list_1_32_entry, reader);
    }
    EXPECT_EQ(field_byte(reader, object::state), 4);
    EXPECT_EQ(field_byte(reader, object::animation), 0x83);
}

TEST_F(Bystanders, TheGorillaRoarsOnceOnApproachAndIdlesOnlyAfterIt)
{
    // The roar needs x below 304 and y below 288, which the first case meets by one pixel each
    // way. The next two each miss one limit by landing on it. 0xFFF0 is a small negative x, but
    // compared unsigned it is 65520 and far too large.
    const struct {
        uint16_t x;
        uint16_t y;
        bool roars;
    } cases[] = {{303, 287, true}, {304, 100, false}, {100, 288, false}, {0xFFF0, 100, false}};
    for (const auto& c : cases) {
        // Moving the write position back to the first slot empties the queue, so a roar from an
        // earlier case is not counted in this one.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t gorilla = place_bystander(0x3C, {{object::x, c.x}, {object::y, c.y}, {object::timer, 5}});
        caged_gorilla_start(gorilla);
        EXPECT_EQ(field_byte(gorilla, bystander_field::roar_pending), 16);
        EXPECT_EQ(field_byte(gorilla, object::facing), 0x10);
        EXPECT_EQ(field_byte(gorilla, object::state), 1);
        // A value that is neither idle picture, 0xC0 nor 0xC1, so the first idle picture registers
        // as a change whichever of them it is.
        field_byte(gorilla, object::animation) = 0x01;
        std::vector<int> changes;
        for (int n = 1; n <= 300; ++n) {
            uint8_t before = field_byte(gorilla, object::animation);
            caged_gorilla_update(gorilla);
            if (field_byte(gorilla, object::animation) != before) changes.push_back(n);
        }
        if (!c.roars) {
            EXPECT_TRUE(queued_sounds().empty()) << "x " << c.x << " y " << c.y;
            EXPECT_EQ(field_byte(gorilla, object::timer), 5);   // untouched before the roar
            EXPECT_TRUE(changes.empty());
            continue;
        }
        EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6800}));
        // The timer runs from the roar's frame: 5 reaches 0 on frame 5, then
        // its low seven bits are 0 every 128 frames; the pictures alternate.
        EXPECT_EQ(changes, (std::vector<int>{5, 133, 261}));
        // Three picture changes were counted, and the third leaves entry 1 of the idle table
        // showing.
        EXPECT_EQ(field_byte(gorilla, bystander_field::idle_counter), 3);
        EXPECT_EQ(field_byte(gorilla, object::animation), 0xC1);
    }
}

TEST_F(Bystanders, TheHitGorillaStrikesForOneFrameAndRoarsAgain128FramesLater)
{
    uint16_t gorilla = place_bystander(0x3C, {});
    // The first call sets the gorilla up and the second roars, since the default x 200 and y 100
    // lie within the approach limits.
    run_entry_frame(list_1_3c_entry, gorilla);
    run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6800}));
    field_byte(gorilla, object::flags) = 0xE0;
    run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(field_byte(gorilla, object::animation), 0x85);
    EXPECT_EQ(field_byte(gorilla, object::state), 2);
    // Takes the hit bit away by hand, so the following frames run the strike's own steps without a
    // fresh hit.
    field_byte(gorilla, object::flags) = 0xC0;
    run_entry_frame(list_1_3c_entry, gorilla);
    // Damage and hit kind are neighbouring bytes, so reading two from damage checks both. The
    // striking box arrives one frame after the hit was taken, and the next frame already brings
    // back the rest box.
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(gorilla + object::damage), 2), (std::vector<uint8_t>{9, 3}));
    EXPECT_EQ(field_byte(gorilla, object::box_width), 20);
    EXPECT_EQ(field_byte(gorilla, object::box_x), 8);
    run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(gorilla + object::damage), 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(field_byte(gorilla, object::box_width), 1);
    EXPECT_EQ(field_byte(gorilla, object::state), 4);
    // These 127 frames pass in silence and the 128th roars. The count starts after the frame that
    // restored the rest box and entered state 4.
    for (int n = 1; n < 128; ++n) run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(queued_sounds().size(), 1u);
    run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x6800, 0x6800}));
    EXPECT_EQ(field_byte(gorilla, object::animation), 0x81);
    EXPECT_EQ(field_byte(gorilla, object::state), 5);
    for (int n = 1; n < 96; ++n) run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(field_byte(gorilla, object::state), 5);
    run_entry_frame(list_1_3c_entry, gorilla);
    EXPECT_EQ(field_byte(gorilla, object::state), 1);
    run_entry_frame(list_1_3c_entry, gorilla);   // idle picture 0 at once
    EXPECT_EQ(field_byte(gorilla, object::animation), 0xC0);
    EXPECT_EQ(queued_sounds().size(), 2u);
}

TEST_F(Bystanders, TheStartledRunnerStartsAtCameraX1056WhateverThePlayersDo)
{
    uint16_t runner = place_bystander(0x3F, {});
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 100}});
    run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(field_byte(runner, object::facing), 0xAD);
    // One pixel short of the trigger. The player moves and the hit flag is raised for 300 frames
    // to show that neither starts the runner.
    set_ram_word(ram::camera_x, 1055);
    for (int n = 0; n < 300; ++n) {
        set_field_word(player, object::x, static_cast<uint16_t>(64 + n));
        field_byte(runner, object::flags) |= object_flag::hit;
        run_entry_frame(list_1_3f_entry, runner);
        ASSERT_EQ(field_byte(runner, object::state), 1);
    }
    set_ram_word(ram::camera_x, 1056);
    run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(field_byte(runner, object::state), 2);
    // State 2 stays silent for 31 frames and plays its sound on the 32nd; the next state does the
    // same with 63 and the 64th.
    for (int n = 1; n < 32; ++n) run_entry_frame(list_1_3f_entry, runner);
    EXPECT_TRUE(queued_sounds().empty());
    run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x7400}));
    EXPECT_EQ(field_byte(runner, object::animation), 0x81);
    for (int n = 1; n < 64; ++n) run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(field_byte(runner, object::state), 3);
    run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x7400, 0x7300}));
    EXPECT_EQ(static_cast<int16_t>(field_word(runner, object::y_speed)), -0x100);
    // From 0xAD to 0x9D only the 0x30 bits change, from 0x20 to 0x10; the others must come through
    // untouched.
    EXPECT_EQ(field_byte(runner, object::facing), 0x9D);
    EXPECT_EQ(field_byte(runner, object::animation), 0x80);
    // Gives z a value other than 0, so the 0 expected after the next change of state proves that
    // the routine clears it.
    set_field_word(runner, object::z, 12);
    for (int n = 1; n < 32; ++n) run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(field_byte(runner, object::state), 4);
    run_entry_frame(list_1_3f_entry, runner);
    EXPECT_EQ(field_byte(runner, object::state), 5);
    EXPECT_EQ(field_word(runner, object::x_speed), 0x200);
    EXPECT_EQ(field_word(runner, object::y_speed), 0);
    EXPECT_EQ(field_word(runner, object::z), 0);
    EXPECT_EQ(field_byte(runner, object::animation), 0x8D);
    EXPECT_EQ(field_byte(runner, object::shadow), 1);
    EXPECT_EQ(field_byte(runner, object::flags), 0xC8);
}

}  // namespace
