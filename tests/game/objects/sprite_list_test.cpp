// The sprite list: animation steps and their timer, end marks, the entries
// a piece makes, zoom, borrowed blocks, moving with the camera and the
// drawing order.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

constexpr uint8_t kind = 2;
constexpr uint8_t animation_bank = 5;

uint8_t sprite_byte(uint16_t address)
{
    return board.sprite_ram[address - 0x2000];
}

uint16_t sprite_word(uint16_t address)
{
    return static_cast<uint16_t>(sprite_byte(address) << 8 | sprite_byte(static_cast<uint16_t>(address + 1)));
}

void set_sprite_bytes(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t byte : bytes) board.sprite_ram[address++ - 0x2000] = byte;
}

// Kind 2's animations (bank 5):
//  0: frame 0 one piece (0x6400) for 4 frames; frame 1 cue, two pieces
//     (0x6410) for 2 frames; frame 2 an end mark looping to frame 1 that
//     shows the frame entry at 0x6240 (one piece 0x6420, 5 frames).
//  1: an end mark switching to animation 0, showing 0x6340 (two pieces
//     0x6410, 3 frames).
//  2: eight pieces (0x6500) for 10 frames.
struct SpriteList : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {animation_bank, 0x10});
        place_banked(animation_bank, 0x6010, {0x61, 0x00});
        place_banked(animation_bank, 0x6100, {0x62, 0x00, 0x63, 0x00, 0x63, 0x80});
        place_banked(animation_bank, 0x6200, {0x00, 4, 0x64, 0x00, 0x11, 2, 0x64, 0x10, 0x81, 1, 0x62, 0x40});
        place_banked(animation_bank, 0x6240, {0x00, 5, 0x64, 0x20});
        place_banked(animation_bank, 0x6300, {0x80, 0, 0x63, 0x40});
        place_banked(animation_bank, 0x6340, {0x01, 3, 0x64, 0x10});
        place_banked(animation_bank, 0x6380, {0x07, 10, 0x65, 0x00});
        place_banked(animation_bank, 0x6400, {0x81, 0x23, 0x05, 0x01, 0xF8, 0x04});
        place_banked(animation_bank, 0x6410, {0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x10, 0x00});
        place_banked(animation_bank, 0x6420, {0x03, 0x00, 0x03, 0x00, 0x00, 0x00});
        for (uint8_t i = 0; i < 8; ++i)
            place_banked(animation_bank, static_cast<uint16_t>(0x6500 + 6 * i), {0x04, i, 0x02, 0x00, 0x00, 0x00});
        // Zoom steps in bank 0x1D: the table at 0x6100, zoom 16 a quarter.
        place_banked(0x1D, 0x602A, {0x61, 0x00});
        place_banked(0x1D, 0x6100, {0x00, 0x40});
        place_fixed(0xE585, {0xC2, 0x07, 0x77, 0x00});   // shadow sprite 0
        place_fixed(0xE574, {0x09, 0x0A});                // step sprite priorities
        game_bench_load_tables();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        video_bank_in(2);
    }
};

TEST_F(SpriteList, TheTimerHoldsTheFrameUntilItRunsOut)
{
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, kind},
                                                     {object::frame_timer, 3}, {object::animation_flags, 0x02}});
    for (int frame = 0; frame < 3; ++frame) {
        add_object_sprites(object);
        EXPECT_EQ(sprite_byte(0x2000), 0) << frame;
        EXPECT_EQ(field_byte(object, object::animation_flags), 0);
    }
    EXPECT_EQ(field_byte(object, object::frame_timer), 0);
    add_object_sprites(object);
    // Frame 1: two pieces, the cue, its duration.
    EXPECT_EQ(field_byte(object, object::frame_index), 1);
    EXPECT_EQ(field_byte(object, object::frame_timer), 2);
    EXPECT_EQ(field_byte(object, object::animation_flags), 0x02);
    EXPECT_EQ(sprite_word(0x2002), 0x0200);
    EXPECT_EQ(sprite_word(0x2012), 0x0201);
    EXPECT_EQ(sprite_byte(0x2020), 0);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), animation_bank);
    EXPECT_EQ(board.rom_bank, animation_bank);

    // The skip bit only clears the flags; landing rebuilds the frame and
    // still counts the timer.
    field_byte(object, object::animation_flags) = 0x40;
    add_object_sprites(object);
    EXPECT_EQ(field_byte(object, object::animation_flags), 0);
    EXPECT_EQ(field_byte(object, object::frame_timer), 2);
    field_byte(object, object::animation_flags) = 0x80;
    add_object_sprites(object);
    EXPECT_EQ(field_byte(object, object::frame_index), 1);
    EXPECT_EQ(field_byte(object, object::frame_timer), 1);
}

TEST_F(SpriteList, EndMarksLoopOrSwitch)
{
    // Frame 1 ran out: frame 2 is the loop mark back to frame 1.
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, kind},
                                                     {object::frame_index, 1}});
    step_object_animation(object, field_word(object, object::sprite_block));
    EXPECT_EQ(field_byte(object, object::animation_flags), 0x01);
    EXPECT_EQ(field_byte(object, object::frame_index), 1);
    EXPECT_EQ(field_byte(object, object::animation), 0);
    EXPECT_EQ(field_byte(object, object::frame_timer), 5);
    EXPECT_EQ(sprite_word(0x2002), 0x0300);
    EXPECT_EQ(sprite_byte(0x2010), 0);

    // Animation 1 restarted: its frame 0 switches to animation 0 at frame 0.
    set_object_fields(object, {{object::animation, 0x81}, {object::frame_index, 5}, {object::frame_timer, 7}});
    add_object_sprites(object);
    EXPECT_EQ(field_byte(object, object::animation_flags), 0x01);
    EXPECT_EQ(field_byte(object, object::animation), 0);
    EXPECT_EQ(field_byte(object, object::frame_index), 0);
    EXPECT_EQ(field_byte(object, object::frame_timer), 3);
    EXPECT_EQ(sprite_word(0x2002), 0x0200);
    EXPECT_EQ(sprite_word(0x2012), 0x0201);

    // The flags last one step: the next step (frame 1 of animation 0) has
    // only the cue.
    field_byte(object, object::frame_timer) = 0;
    add_object_sprites(object);
    EXPECT_EQ(field_byte(object, object::frame_index), 1);
    EXPECT_EQ(field_byte(object, object::animation_flags), 0x02);
}

TEST_F(SpriteList, TheFrameEntryOffsetIsFourTimesTheIndexAsASignedByte)
{
    // Animation 3's list at 0x6800, every entry around it a frame of 99
    // frames but the four the offsets below reach, whose durations tell
    // which entry was read.
    place_banked(animation_bank, 0x6106, {0x68, 0x00});
    for (uint16_t at = 0x6700; at < 0x6A00; at = static_cast<uint16_t>(at + 4))
        place_banked(animation_bank, at, {0x00, 99, 0x64, 0x00});
    struct Case {
        uint8_t index_before;   // the step moves it on by one
        uint16_t entry;
        uint8_t duration;
    };
    const Case cases[] = {
        {30, 0x6800 + 124, 7},    // 31: +124
        {31, 0x6800 - 128, 8},    // 32: 128 as a signed byte
        {62, 0x6800 - 4, 9},      // 63: 252
        {63, 0x6800, 10},         // 64: 256 wraps to 0
        {199, 0x6800 + 32, 11},   // 200: 800 is 0x320, its low byte 0x20
    };
    for (const Case& c : cases) place_banked(animation_bank, c.entry, {0x00, c.duration, 0x64, 0x00});
    game_bench_load_tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index_before);
        uint16_t object = place_object(player_slot(0), {{object::flags, 0xC0}, {object::kind, kind},
                                                         {object::animation, 3}, {object::frame_index, c.index_before}});
        step_object_animation(object, field_word(object, object::sprite_block));
        EXPECT_EQ(field_byte(object, object::frame_index), c.index_before + 1);
        EXPECT_EQ(field_byte(object, object::frame_timer), c.duration);
    }
}

TEST_F(SpriteList, APieceMakesItsEntry)
{
    uint16_t object = place_object(player_slot(1), {{object::flags, 0xC0}, {object::kind, kind}, {object::animation, 0x80},
                                                     {object::facing, 0x40}, {object::x, 200}, {object::y, 100},
                                                     {object::z, 16}});
    ram_byte(ram::step_sprite_priority) = 0x09;
    add_object_sprites(object);
    uint16_t entry = sprite_block_of_slot(player_slot(1));
    EXPECT_EQ(sprite_byte(entry), 0xC1);
    EXPECT_EQ(sprite_word(entry + 2), 0x0123);
    EXPECT_EQ(sprite_word(entry + 4), 120);
    EXPECT_EQ(sprite_word(entry + 6), 208);
    EXPECT_EQ(sprite_byte(entry + 9), 0x40);
    EXPECT_EQ(sprite_byte(entry + 12), 0x09);
    EXPECT_EQ(sprite_byte(entry + 13), 0x05);
    EXPECT_EQ(field_byte(object, object::frame_timer), 4);

    // Facing right, a colour from facing and the layer's priority: the
    // mirror bit stays, the offset adds, layer 2 gives priority 10.
    set_object_fields(object, {{object::animation, 0x80}, {object::facing, 0xA3}});
    add_object_sprites(object);
    EXPECT_EQ(sprite_byte(entry), 0xD1);
    EXPECT_EQ(sprite_word(entry + 6), 192);
    EXPECT_EQ(sprite_byte(entry + 12), 10);
    EXPECT_EQ(sprite_byte(entry + 13), 0x03);
}

TEST_F(SpriteList, AZoomedFrameScalesItsOffsets)
{
    // Zoom 8 is drawn as 16 (a quarter): the -8 offset becomes -2, the +4
    // offset +1.
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xD0}, {object::kind, kind}, {object::animation, 0x80},
                                                     {object::zoom_x, 8}, {object::zoom_y, 8}, {object::x, 200},
                                                     {object::y, 100}, {object::z, 16}});
    add_object_sprites(object);
    EXPECT_EQ(sprite_byte(0x2000), 0x91);   // bit 6 cleared, mirror toggled
    EXPECT_EQ(sprite_byte(0x200B), 16);
    EXPECT_EQ(sprite_byte(0x2009), 16);
    EXPECT_EQ(sprite_word(0x2006), 198);
    EXPECT_EQ(sprite_word(0x2004), 117);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);   // the zoom lasts one build
    EXPECT_EQ(board.rom_bank, animation_bank);
}

TEST_F(SpriteList, AFrameTooBigForItsBlockBorrowsAFreeRecord)
{
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xC8}, {object::kind, kind}, {object::animation, 0x82},
                                                     {object::x, 150}, {object::y, 90}, {object::ground, 20}});
    uint16_t lender = object_at_slot(31);
    ram_byte(ram::step_sprite_priority) = 0x09;
    add_object_sprites(object);
    EXPECT_EQ(field_byte(lender, object::flags), 1);
    EXPECT_EQ(sprite_word(0x207E), lender);
    for (uint16_t i = 0; i < 7; ++i) EXPECT_EQ(sprite_word(0x2002 + 16 * i), 0x0400 + i) << i;
    EXPECT_EQ(sprite_byte(0x2070), 0xC0);            // the 8th piece, its chain word beside it
    uint16_t shadow = sprite_block_of_slot(31);
    EXPECT_EQ(sprite_byte(shadow), 0xC2);
    EXPECT_EQ(sprite_word(shadow + 2), 0x0777);
    EXPECT_EQ(sprite_word(shadow + 4), 110);
    EXPECT_EQ(sprite_word(shadow + 6), 150);
    EXPECT_EQ(sprite_byte(shadow + 12), 0x80 | 0x09);

    // Standing, the same frame fits: the block goes back.
    set_object_fields(object, {{object::flags, 0xC0}, {object::animation, 0x82}});
    add_object_sprites(object);
    EXPECT_EQ(field_byte(lender, object::flags), 0);
    EXPECT_EQ(sprite_word(0x207E), 0);
    EXPECT_EQ(sprite_byte(shadow), 0);
    EXPECT_EQ(sprite_byte(0x2070), 0xC0);
}

TEST_F(SpriteList, WithNoFreeRecordTheObjectIsNotDrawn)
{
    for (uint16_t slot = 9; slot < 32; ++slot) field_byte(object_at_slot(slot), object::flags) = 0x80;
    field_byte(object_at_slot(8), object::flags) = 0;   // the first child record is never lent
    set_sprite_bytes(0x2000, {0xC0});
    set_sprite_bytes(0x2010, {0xC0});
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xC8}, {object::kind, kind}, {object::animation, 0x82}});
    add_object_sprites(object);
    EXPECT_EQ(sprite_byte(0x2000), 0);
    EXPECT_EQ(sprite_byte(0x2010), 0);
    EXPECT_EQ(sprite_word(0x207E), 0);
    EXPECT_EQ(field_byte(object_at_slot(8), object::flags), 0);
}

TEST_F(SpriteList, ObjectsMoveWithTheCameraAndTheirEntriesWithThem)
{
    ram_byte(ram::camera_x_before + 1) = 0x10;
    ram_byte(ram::camera_x + 1) = 0x18;
    ram_byte(ram::camera_y_before + 1) = 0x20;
    ram_byte(ram::camera_y + 1) = 0x22;
    uint16_t object = place_object(player_slot(0), {{object::flags, 0xC8}, {object::x, 200}, {object::x_speed, 0x0100},
                                                     {object::y, 100}, {object::y_fraction, 0x80},
                                                     {object::y_speed, 0x0080}, {object::z, 20},
                                                     {object::z_speed, 0xFE00}});
    set_sprite_bytes(0x2000, {0xC0, 0, 0, 0, 0, 130, 0, 210});
    set_sprite_bytes(0x2010, {0xC0, 0, 0, 0, 0, 150, 0, 180, 0, 0, 0, 0, 0x80});
    move_objects_and_sprites();
    EXPECT_EQ(field_word(object, object::x), 193);
    EXPECT_EQ(sprite_word(0x2006), 203);
    EXPECT_EQ(sprite_word(0x2016), 173);
    // y: +0.5 speed and +2 camera from 100.5; z: -2.
    EXPECT_EQ(field_word(object, object::y), 103);
    EXPECT_EQ(field_byte(object, object::y_fraction), 0);
    EXPECT_EQ(field_word(object, object::z), 18);
    EXPECT_EQ(sprite_word(0x2004), 131);
    EXPECT_EQ(sprite_word(0x2014), 153);
}

TEST_F(SpriteList, EntriesAreOrderedByY)
{
    auto placed = [](uint16_t slot, uint8_t flags, uint16_t y) {
        place_object(slot, {{object::flags, flags}, {object::y, y}});
        set_sprite_bytes(sprite_block_of_slot(slot), {0xC0, 0x77});
    };
    placed(enemy_slot(3), 0x80, 101);
    placed(enemy_slot(1), 0x80, 100);
    placed(enemy_slot(0), 0x80, 0xFFFB);   // y below 0
    placed(player_slot(2), 0x80, 400);
    placed(child_slot(0), 0x40, 50);       // not shown
    placed(list_1_slot(0), 0x80, 384);
    sort_objects_by_y();
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(0)) + 1), 1);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(child_slot(0)) + 1), 0);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(1)) + 1), 3);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(3)) + 1), 4);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(player_slot(2)) + 1), 5);   // 384 and up last, by slot
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(list_1_slot(0)) + 1), 6);
    for (uint16_t i = 0; i < 192; ++i) EXPECT_EQ(board.extra_ram[2 * i] | board.extra_ram[2 * i + 1], 0) << i;
    EXPECT_EQ(field_word(object_at_slot(enemy_slot(1)), object::draw_link), 0);
}

TEST_F(SpriteList, The256thEntryGetsOrderZero)
{
    for (uint16_t slot = 0; slot < 32; ++slot) {
        place_object(slot, {{object::flags, 0x80}, {object::y, static_cast<uint16_t>(2 * slot)}});
        for (uint16_t i = 0; i < 8; ++i) set_sprite_bytes(static_cast<uint16_t>(sprite_block_of_slot(slot) + 16 * i), {0xC0});
    }
    sort_objects_by_y();
    EXPECT_EQ(sprite_byte(0x2001), 1);
    EXPECT_EQ(sprite_byte(0x2FE1), 255);
    EXPECT_EQ(sprite_byte(0x2FF1), 0);
}

TEST_F(SpriteList, AChainThatLoopsStopsTheRun)
{
    // Two full blocks that name each other.
    place_object(player_slot(0), {{object::flags, 0x80}});
    for (uint16_t i = 0; i < 8; ++i) {
        set_sprite_bytes(static_cast<uint16_t>(0x2000 + 16 * i), {0xC0});
        set_sprite_bytes(static_cast<uint16_t>(0x2F80 + 16 * i), {0xC0});
    }
    set_sprite_bytes(0x207E, {0x55, 0xE0});
    set_sprite_bytes(0x2FFE, {0x4A, 0x40});
    field_byte(object_at_slot(31), object::flags) = 1;
    EXPECT_EQ(exit_code_of([] { sort_objects_by_y(); }), 3);
}

TEST_F(SpriteList, TheFrameBuildRunsEveryDrawableSlot)
{
    ram_byte(ram::game_step) = 1;
    uint16_t drawn = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::kind, kind}, {object::animation, 0x80},
                                                  {object::x, 100}, {object::y, 60}});
    set_sprite_bytes(sprite_block_of_slot(enemy_slot(1)), {0xC0, 0x05, 0x12, 0x34});   // a free record's leftovers
    set_sprite_bytes(sprite_block_of_slot(enemy_slot(2)), {0xC0, 0x05, 0x12, 0x34});   // a lent block
    field_byte(object_at_slot(enemy_slot(2)), object::flags) = 1;
    build_sprite_list();
    uint16_t entry = sprite_block_of_slot(enemy_slot(0));
    EXPECT_EQ(sprite_byte(entry), 0xD1);
    EXPECT_EQ(sprite_byte(entry + 12), 0x0A);
    EXPECT_EQ(sprite_byte(entry + 1), 1);
    EXPECT_EQ(field_byte(drawn, object::frame_timer), 4);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(1))), 0);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(2))), 0xC0);
    EXPECT_EQ(sprite_byte(sprite_block_of_slot(enemy_slot(2)) + 1), 0x05);
    EXPECT_EQ(ram_byte(ram::video_control_shadow) & 3, 0);

    // Frozen: nothing at all.
    ram_byte(ram::sprites_frozen) = 1;
    clear_recorded_writes();
    build_sprite_list();
    EXPECT_TRUE(recorded_writes.empty());
}

}  // namespace
