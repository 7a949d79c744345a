// The final fight's behaviour-table objects: each kind's first and last
// state and state 0xFF, an index past the table; the count rules of the
// stop, the bounce that never advances in state 3, the blink on even
// frames, the strike that loses to the count; the layer-B blank on the
// bus; the end of the scene every 256 frames; the held piece; the part
// when the child list is full; and the hand-off between list-1 types 0x62
// and 0x67 that ends the fight and the scene after it. The entries that
// take the robot's hit boxes and parts run once the robot's services are
// there.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/behaviour_table.h"
#include "game/stages/cutscene_actors.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

// The table objects' code and data are read from this bank. SetUp names it in the bank bytes of
// types 0x62 and 0x67 and also selects it directly, because most tests call an update function
// without going through the list walker.
constexpr uint8_t final_fight_bank = 0x1D;
// Start of a table of two-byte record addresses inside that bank, indexed by hit box number.
constexpr uint16_t hit_box_table = 0x7C65;

// Hit box n (0, 13, 14) of the robot's table: damage n + 1, hit kind 2,
// the rest 10 + n.
void place_hit_box(uint8_t box, uint16_t record)
{
    // The address goes in high byte first, at two bytes per box: box 13 has its entry at 0x7C65 +
    // 26 = 0x7C7F.
    place_banked(final_fight_bank, static_cast<uint16_t>(hit_box_table + 2 * box),
                 {static_cast<uint8_t>(record >> 8), static_cast<uint8_t>(record)});
    // A different fill value for each box lets a test tell which record was loaded: box 13 gives
    // damage 14 and a width of 23.
    uint8_t rest = static_cast<uint8_t>(10 + box);
    // A record is eight bytes long, which is why SetUp places the three records 8 apart, at
    // 0x7E00, 0x7E08 and 0x7E10.
    place_banked(final_fight_bank, record, {static_cast<uint8_t>(box + 1), 2, rest, rest, rest, rest, rest, rest});
}

// Starts each test from a reset machine with the hit boxes, the bank bytes, an open floor and an
// empty sound queue.
struct BehaviourTable : testing::Test {
    void SetUp() override
    {
        // The reset has to come first, since everything after it places data in the machine that
        // it resets.
        reset();
        place_hit_box(0, 0x7E00);
        place_hit_box(13, 0x7E08);
        place_hit_box(14, 0x7E10);
        for (uint8_t type : {0x62, 0x67}) place_fixed(static_cast<uint16_t>(0xF4B0 + type), {final_fight_bank});   // object_list_1_banks
        game_bench_load_tables();
        select_rom_bank(final_fight_bank);
        fill_floor_map(0x00);
        take_queued_sounds();
        // 3 is odd and no multiple of 16, so by default an update falls neither on a drawn frame
        // of the blink nor on a frame with the closing actor's repeated sound. Tests that depend
        // on the counter set their own value.
        ram_byte(ram::frame_counter_low) = 3;
    }
};

using Update = void (*)(uint16_t object, uint8_t state);

// Calls an update the way the walker does, with the object's state byte as second argument. The
// byte is read before the call, and some entries store that very value as the step argument, so
// the checks for 16 and 0xFF depend on it.
void run(Update update, uint16_t object)
{
    update(object, field_byte(object, object::state));
}

// One update of one kind: the record is placed with the given state, set_up adjusts it, a single
// update runs and check looks at the result.
struct KindCase {
    const char* what;
    Update update;
    uint16_t slot;
    uint8_t state;
    std::function<void(uint16_t object)> set_up;
    std::function<void(uint16_t object)> check;
};

// The kinds share one table, each starting at its own entry, and the state is added as a byte that
// wraps. State 0xFF therefore lands one entry before a kind's own first one, on the last entry of
// the kind before it: type 0x65 starts at entry 6, so its 0xFF runs entry 5, which is state 1 of
// type 0x64 (4 + 1).
TEST_F(BehaviourTable, EachKindEntersTheTableAtItsOwnPoint)
{
    // The checks below capture this address by reference. Slot 5 lies clear of slot 0, where the
    // child cases place their object.
    uint16_t part = object_at_slot(child_slot(5));
    // A live part at the end of its animation, named by the object.
    const auto with_part = [&](uint16_t o) {
        place_object(child_slot(5), {{object::flags, 0x80}, {object::animation_flags, 1}});
        set_field_word(o, behaviour_field::part, part);
    };
    // States not listed for a kind, such as those between its first and last, are covered by the
    // later tests.
    const KindCase cases[] = {
        {"child 0x21, 0: appear", child_21_update, child_slot(0), 0, [](uint16_t) {},
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::flags), 0x80);
             EXPECT_EQ(field_byte(o, object::kind), 0xCC);
             EXPECT_EQ(field_byte(o, object::animation), 0x91);
             EXPECT_EQ(field_byte(o, object::state), 1);
         }},
        {"child 0x21, 3: freed with its part, the state still advanced", child_21_update, child_slot(0), 3,
         with_part,
         [&](uint16_t o) {
             // Freeing clears the flags of both records, yet the state byte still moves from 3 to
             // 4: the advance does not depend on the record being alive.
             EXPECT_EQ(field_byte(o, object::flags), 0);
             EXPECT_EQ(field_byte(part, object::flags), 0);
             EXPECT_EQ(field_byte(o, object::state), 4);
         }},
        {"child 0x21, 0xFF: before the table, nothing", child_21_update, child_slot(0), 0xFF, [](uint16_t) {},
         [](uint16_t o) {
             // Child 0x21 starts at entry 0, so there is no entry before it, and both the flags
             // and the state must stay as placed.
             EXPECT_EQ(field_byte(o, object::flags), 0x80);
             EXPECT_EQ(field_byte(o, object::state), 0xFF);
         }},
        {"list-1 0x64, 0: launched, zoomed", list_1_64_update, list_1_slot(0), 0, [](uint16_t) {},
         [](uint16_t o) {
             // Speeds hold whole pixels in the high byte and fractions in the low one: 0xFF00 is
             // -1, 0xFFC0 is -1/4 and 0x0100 is +1.
             EXPECT_EQ(field_word(o, object::x_speed), 0xFF00);
             EXPECT_EQ(field_word(o, object::y_speed), 0xFFC0);
             EXPECT_EQ(field_word(o, object::z_speed), 0x0100);
             EXPECT_EQ(field_byte(o, behaviour_field::count), 128);
             EXPECT_EQ(field_byte(o, object::flags), 0x90);
             EXPECT_EQ(field_byte(o, object::state), 1);
         }},
        {"list-1 0x64, 1: shrunk out", list_1_64_update, list_1_slot(0), 1,
         [](uint16_t o) { field_byte(o, behaviour_field::count) = 1; },
         [](uint16_t o) { EXPECT_EQ(field_byte(o, object::flags), 0); }},
        {"list-1 0x64, 0xFF: entry 3, freed with its part", list_1_64_update, list_1_slot(0), 0xFF,
         with_part,
         [&](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::flags), 0);
             EXPECT_EQ(field_byte(part, object::flags), 0);
             // The same advance as in the child 0x21 case, here wrapping from 0xFF to 0x00 in the
             // byte.
             EXPECT_EQ(field_byte(o, object::state), 0x00);
         }},
        {"list-1 0x65, 0: the first landing", list_1_65_update, list_1_slot(0), 0, [](uint16_t) {},
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::state), 1);
             EXPECT_EQ(field_byte(o, behaviour_field::count), 64);
         }},
        {"list-1 0x65, 3: blinked out", list_1_65_update, list_1_slot(0), 3,
         [](uint16_t o) { field_byte(o, behaviour_field::count) = 1; },
         [](uint16_t o) { EXPECT_EQ(field_byte(o, object::flags), 0); }},
        {"list-1 0x65, 0xFF: entry 5, shrinking", list_1_65_update, list_1_slot(0), 0xFF,
         [](uint16_t o) {
             // A count of 5 keeps the object alive through this update, so the shrink can be seen
             // without the free that follows at 0.
             field_byte(o, behaviour_field::count) = 5;
             set_field_word(o, object::zoom_x, 0x4040);
             ram_byte(ram::frame_counter_low) = 4;
         },
         [](uint16_t o) {
             // The word covers two zoom bytes, and each goes down by one: 0x40 to 0x3F in both
             // halves.
             EXPECT_EQ(field_word(o, object::zoom_x), 0x3F3F);
             EXPECT_EQ(field_byte(o, object::flags), 0x80);
         }},
        {"list-1 0x67, 0: idle", list_1_67_update, list_1_slot(0), 0, [](uint16_t) {},
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::state), 0);
             EXPECT_EQ(field_byte(o, object::kind), 0);
         }},
        {"list-1 0x67, 16: ends the scene", list_1_67_update, list_1_slot(0), 16,
         [](uint16_t o) { field_byte(o, behaviour_field::pose_count) = 1; },
         [](uint16_t o) {
             // The loop sets the phase to 0 before each case, so 1 shows a single increment.
             EXPECT_EQ(ram_byte(ram::step_phase), 1);
             EXPECT_EQ(ram_byte(ram::step_sub_phase), 3);
             // The argument is the state value handed to the update, 16 here; the same entry
             // reached from child 0x26 stores 0xFF.
             EXPECT_EQ(ram_byte(ram::step_argument), 16);
             EXPECT_EQ(field_byte(o, object::state), 16);
         }},
        {"list-1 0x67, 0xFF: entry 9, blinked out", list_1_67_update, list_1_slot(0), 0xFF,
         [](uint16_t o) { field_byte(o, behaviour_field::count) = 1; },
         [](uint16_t o) { EXPECT_EQ(field_byte(o, object::flags), 0); }},
        {"child 0x26, 0: lands", child_26_update, child_slot(0), 0, [](uint16_t) {},
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::animation), 0x87);
             EXPECT_EQ(field_byte(o, object::timer), 32);
             EXPECT_EQ(field_byte(o, object::state), 1);
             EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x5200}));
         }},
        {"child 0x26, 0xFF: entry 26, the walker's value as the argument", child_26_update, child_slot(0), 0xFF,
         [](uint16_t o) { field_byte(o, behaviour_field::pose_count) = 1; },
         [](uint16_t) {
             EXPECT_EQ(ram_byte(ram::step_phase), 1);
             EXPECT_EQ(ram_byte(ram::step_argument), 0xFF);
         }},
        {"child 0x25, 0: armed after its count", child_25_update, child_slot(0), 0,
         [](uint16_t o) { field_byte(o, behaviour_field::pose_count) = 1; },
         [](uint16_t o) {
             // 0x40 is added to 0x80, which makes the object hittable.
             EXPECT_EQ(field_byte(o, object::flags), 0xC0);
             EXPECT_EQ(field_byte(o, object::state), 1);
         }},
        {"child 0x25, 1: struck, it bursts", child_25_update, child_slot(0), 1,
         [](uint16_t o) {
             // 0xE0 is live (0x80), hittable (0x40) and hit (0x20).
             field_byte(o, object::flags) = 0xE0;
             set_field_word(o, object::x_speed, 0x0200);
         },
         [](uint16_t o) {
             // The burst stores 0xFF as the state, so the next update runs the entry before this
             // kind's first one, which waits for the animation's end and frees the record.
             EXPECT_EQ(field_byte(o, object::state), 0xFF);
             // Only 0x40 is cleared from 0xE0, so the bursting object can no longer be hit.
             EXPECT_EQ(field_byte(o, object::flags), 0xA0);
             EXPECT_EQ(field_byte(o, object::kind), 0x90);
             EXPECT_EQ(field_byte(o, object::animation), 0x93);
             EXPECT_EQ(field_word(o, object::x_speed), 0);
         }},
        {"child 0x25, 0xFF: entry 30, freed at its animation's end", child_25_update, child_slot(0), 0xFF,
         [](uint16_t o) { field_byte(o, object::animation_flags) = 1; },
         [](uint16_t o) { EXPECT_EQ(field_byte(o, object::flags), 0); }},
        {"list-1 0x62, 5: idles", list_1_62_update, list_1_slot(0), 5,
         [](uint16_t o) { field_byte(o, behaviour_field::dropped_in) = 1; },
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::state), 5);
             EXPECT_EQ(field_byte(o, object::animation), 0);
             EXPECT_TRUE(take_queued_sounds().empty());
         }},
        {"list-1 0x62, 6: past the table, nothing", list_1_62_update, list_1_slot(0), 6,
         [](uint16_t o) { field_byte(o, object::animation_flags) = 1; },
         [](uint16_t o) {
             EXPECT_EQ(field_byte(o, object::state), 6);
             EXPECT_EQ(field_byte(o, object::flags), 0x80);
         }},
        {"list-1 0x62, 0xFF: entry 32, struck, it bursts", list_1_62_update, list_1_slot(0), 0xFF,
         [](uint16_t o) { field_byte(o, object::flags) = 0xE0; },
         [](uint16_t o) {
             // Entry 32 is state 1 of child 0x25 (31 + 1), hence the same kind 0x90 and state 0xFF
             // as in that type's own burst.
             EXPECT_EQ(field_byte(o, object::kind), 0x90);
             EXPECT_EQ(field_byte(o, object::state), 0xFF);
         }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, since some cases change the counter or raise the phase, and a
        // queued sound would show up in the next case's check.
        ram_byte(ram::frame_counter_low) = 3;
        ram_byte(ram::step_phase) = 0;
        take_queued_sounds();
        uint16_t object = place_object(c.slot, {{object::flags, 0x80}, {object::state, c.state}, {object::x, 200},
                                                {object::y, 100}});
        // Must run before the update, on the freshly placed record, because it overrides fields
        // such as the flags.
        c.set_up(object);
        run(c.update, object);
        c.check(object);
    }
}

TEST_F(BehaviourTable, TheStopActsOneFrameAfterItsCountReaches0)
{
    // The count is tested before it is lowered: from 1, the first update brings it to 0 and the
    // second acts, while from 0 the first update acts at once. That makes start + 1 updates.
    for (uint8_t start : {0, 1, 5}) {
        uint16_t object = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 7},
                                                        {behaviour_field::pose_count, start},
                                                        {object::x_speed, 0x0300}, {object::z_speed, 0x0100}});
        take_queued_sounds();
        int frames = 0;
        // The limit of 10 ends the loop if the state never leaves 7; the longest start needs 6
        // updates.
        while (field_byte(object, object::state) == 7 && frames < 10) {
            run(list_1_67_update, object);
            ++frames;
        }
        EXPECT_EQ(frames, start + 1) << int(start);
        EXPECT_EQ(field_byte(object, object::kind), 0x11);
        EXPECT_EQ(field_byte(object, object::animation), 0x88);
        EXPECT_EQ(field_word(object, object::x_speed), 0);
        EXPECT_EQ(field_word(object, object::z_speed), 0);
        // The stop reloads the count with 32 for the pose that follows.
        EXPECT_EQ(field_byte(object, behaviour_field::pose_count), 32);
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x4800}));
    }
}

TEST_F(BehaviourTable, TheBounceAdvancesOnALandingExceptInState3)
{
    // The two states get the same fall and the same wall, so the only difference that may appear
    // is in the state and the count.
    for (uint8_t state : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "state " << int(state));
        fill_floor_map(0x80);   // a wall ahead: the x speed's high byte turns
        uint16_t object = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, state},
                                                        {behaviour_field::count, 40}, {object::z, 0},
                                                        {object::z_speed, 0xFAA0}, {object::x_speed, 0x0280}});
        run(list_1_65_update, object);
        // Only the high byte is negated: 0x02 becomes 0xFE and the low byte 0x80 stays, giving
        // 0xFE80 and not the 0xFD80 of a full 16-bit negation.
        EXPECT_EQ(field_word(object, object::x_speed), 0xFE80);
        // 0xFAA0 - 96 = 0xFA40: high byte 0xFA turned (6) and halved (3).
        EXPECT_EQ(field_word(object, object::z_speed), 0x0340);
        EXPECT_EQ(field_word(object, object::z), 0);
        if (state == 2) {
            // The landing moves state 2 on and loads a fresh count of 64, replacing the 40.
            EXPECT_EQ(field_byte(object, object::state), 3);
            EXPECT_EQ(field_byte(object, behaviour_field::count), 64);
        } else {
            EXPECT_EQ(field_byte(object, object::state), 3);
            // In state 3 the count simply runs on from 40 to 39, and the landing neither reloads
            // it nor advances the state.
            EXPECT_EQ(field_byte(object, behaviour_field::count), 39);
        }
    }
}

TEST_F(BehaviourTable, TheBlinkDrawsOnEvenFramesOnly)
{
    // The count of 20 outlasts the six frames, so the object is not freed while the blink is
    // observed.
    uint16_t object = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 3},
                                                    {behaviour_field::count, 20}, {object::z, 100}});
    std::vector<uint8_t> shown;
    for (uint8_t frame = 10; frame < 16; ++frame) {
        ram_byte(ram::frame_counter_low) = frame;
        run(list_1_65_update, object);
        // Only the draw bit is compared; it follows the low bit of the frame counter.
        shown.push_back(field_byte(object, object::flags) & 0x80);
    }
    EXPECT_EQ(shown, (std::vector<uint8_t>{0x80, 0, 0x80, 0, 0x80, 0}));
}

// One update of the target in state 1. finishes tells whether it moves to state 2, and
// striker_bits is the byte expected on the board afterwards.
struct StrikeCase {
    const char* what;
    uint8_t count;
    uint8_t flags;
    uint8_t hit_received;
    bool finishes;
    uint8_t striker_bits;
    std::vector<uint16_t> sounds;
};

// The count is looked at before the strike. When it ends in the same frame as a hit, the target
// still finishes, but the striker gets no credit: the board byte is 0 and sound 0x6300 is absent.
TEST_F(BehaviourTable, TheTargetsCountWinsOverAStrikeInTheSameFrame)
{
    // Only the high four bits reach the board: 0xB7 is stored as 0xB0.
    uint16_t striker = place_object(player_slot(1), {{object::flags, 0x80}, {behaviour_field::striker_bits, 0xB7}});
    const StrikeCase cases[] = {
        {"struck", 5, 0xE0, 4, true, 0xB0, {0x6300, 0x9800, 0x3F39}},
        {"struck as the count ends", 1, 0xE0, 4, true, 0x00, {0x9800, 0x3F39}},
        {"the hit bit without a hit", 5, 0xE0, 0, false, 0x00, {}},
        {"neither", 5, 0xC0, 4, false, 0x00, {}},
    };
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no case expects, so the 0x00 results prove that the byte is written even on
        // a frame without a strike.
        board_write(board_address::final_striker_bits, 0x55);
        uint16_t object = place_object(list_1_slot(0), {{object::flags, c.flags}, {object::state, 1},
                                                        {behaviour_field::target_count, c.count},
                                                        {object::hit_received, c.hit_received},
                                                        {object::attacker, striker}});
        take_queued_sounds();
        run(list_1_62_update, object);
        EXPECT_EQ(board_read(board_address::final_striker_bits), c.striker_bits);
        EXPECT_EQ(take_queued_sounds(), c.sounds);
        EXPECT_EQ(field_byte(object, object::state), c.finishes ? 2 : 1);
        if (c.finishes) {
            EXPECT_EQ(field_byte(object, object::facing), 0x40);
            EXPECT_EQ(field_byte(object, object::animation), 0x81);
            // Both ways of finishing load the same 32 frames until the end of the fight.
            EXPECT_EQ(field_byte(object, behaviour_field::target_count), 32);
        }
    }
}

TEST_F(BehaviourTable, TheMarkedFrameOfThePartBlanksLayerBCellByCell)
{
    uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 2}});
    uint16_t part = place_object(child_slot(1), {{object::flags, 0x80}, {object::y, 100}});
    // The link must be set before the first update, since state 2 reads the part's animation flags
    // through it.
    set_field_word(object, behaviour_field::part, part);
    clear_recorded_writes();
    run(child_21_update, object);
    EXPECT_TRUE(writes_between(0x1000, 0x37FF).empty());   // no mark yet
    EXPECT_EQ(field_byte(object, object::state), 2);

    // 2 is the frame mark in the animation flags, as opposed to 1, the animation's end. The update
    // waits for it in state 2.
    field_byte(part, object::animation_flags) = 2;
    run(child_21_update, object);
    std::vector<BusWrite> writes = writes_between(0x1000, 0x37FF);
    // 16 rows of 32 cells with two writes each: 16 * 32 * 2 = 1024.
    ASSERT_EQ(writes.size(), 1024u);
    size_t k = 0;
    for (uint16_t row = 0; row < 16; ++row)
        for (uint16_t column = 0; column < 32; ++column) {
            // Rows lie 64 bytes apart but only 32 columns are blanked, so the last cell is at
            // offset 64 * 15 + 31 = 991, or 0x3DF.
            uint16_t cell = static_cast<uint16_t>(64 * row + column);
            ASSERT_EQ(writes[k].address, 0x10AC + cell) << k;
            ASSERT_EQ(writes[k].byte, 0) << k;
            // Both bytes of a cell are written, 0x2000 apart, before the next cell starts, so the
            // order of the writes is part of the check.
            ASSERT_EQ(writes[k + 1].address, 0x30AC + cell) << k;
            ASSERT_EQ(writes[k + 1].byte, 0x10) << k;
            k += 2;
        }
    // The part moves by 16, from 100 to 84, in the same update as the blank.
    EXPECT_EQ(field_word(part, object::y), 84);
    // The draw bit is gone, but the flags are not 0, so the record is hidden without being freed.
    // The closing actor waits with this same value in the hand-off test.
    EXPECT_EQ(field_byte(object, object::flags), 4);
    EXPECT_EQ(field_byte(object, object::state), 3);
    // The loop counters live in work RAM and must have run down to 0 when the blank is done.
    EXPECT_EQ(ram_byte(ram::blank_rows_left), 0);
    EXPECT_EQ(ram_byte(ram::blank_columns_left), 0);
    EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x4F00}));
}

// The actor is not freed after raising the phase. Its byte count goes on from 0 to 0xFF and
// reaches 0 again 256 updates later, raising the phase each time.
TEST_F(BehaviourTable, TheClosingActorRaisesTheStepPhaseEvery256FramesItLives)
{
    struct Case {
        uint16_t first_counter;   // frame n runs with the counter at first + n
        uint8_t sub_phase;
        uint8_t argument;
        size_t sounds;            // 0x4500 on every 16th frame
    };
    // The count of 3 ends on frames 3, 259 and 515, whose low byte is the
    // same each time: 0x13 and 0x20.
    for (Case c : {Case{0x0010, 0x03, 16, 37}, Case{0x001D, 0x45, 0, 38}}) {
        uint16_t object = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 16},
                                                        {behaviour_field::pose_count, 3}});
        ram_byte(ram::step_phase) = 0;
        // Preset to a value neither case expects, so the final checks prove that both bytes were
        // written.
        ram_byte(ram::step_sub_phase) = 0x77;
        ram_byte(ram::step_argument) = 0x77;
        set_ram_word(ram::frame_counter, c.first_counter);
        take_queued_sounds();
        std::vector<uint8_t> phases;
        size_t sounds = 0;
        // 600 frames take in the three ends of the count, at 3, 259 and 515, and stop before a
        // fourth at 771.
        step_frames(600, [&] {
            run(list_1_67_update, object);
            phases.push_back(ram_byte(ram::step_phase));
            for (uint16_t sound : take_queued_sounds()) sounds += sound == 0x4500;
        });
        // The recorded list counts from 0, so frame 3 is found at index 2.
        EXPECT_EQ(first_frame_where(phases, 1), 2u);
        EXPECT_EQ(first_frame_where(phases, 2), 258u);
        EXPECT_EQ(first_frame_where(phases, 3), 514u);
        EXPECT_EQ(ram_byte(ram::step_sub_phase), c.sub_phase);
        EXPECT_EQ(ram_byte(ram::step_argument), c.argument);
        // Multiples of 16 met by the counter: 32 to 608 from 0x0010 make 37, and 32 to 624 from
        // 0x001D make 38.
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(field_byte(object, object::state), 16);
    }
}

TEST_F(BehaviourTable, TheHeldPieceKeeps48PixelsInFrontOfItsParent)
{
    for (uint8_t facing : {0x00, 0x40}) {
        // The extra bits 0x11 in the robot's facing must not reach the piece, which takes over bit
        // 0x40 alone.
        uint16_t robot = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 120},
                                                      {object::z, 30}, {object::facing, static_cast<uint32_t>(facing | 0x11)},
                                                      {object::x_speed, 0x0180}, {object::y_speed, 0xFF40},
                                                      {behaviour_field::holds_piece, 1}});
        uint16_t piece = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::type, 0x6A}, {object::z, 5}});
        set_field_word(piece, behaviour_field::parent, robot);
        enemy_6a_follow_parent(piece, 0);
        // 0x40 faces left, so the piece sits at 200 - 48 = 152, otherwise at 200 + 48 = 248.
        EXPECT_EQ(field_word(piece, object::x), facing ? 152 : 248);
        EXPECT_EQ(field_word(piece, object::y), 120);
        // The height is not copied: the piece keeps its own 5 although the robot stands at 30.
        EXPECT_EQ(field_word(piece, object::z), 5);
        EXPECT_EQ(field_byte(piece, object::facing), facing);
        EXPECT_EQ(field_word(piece, object::x_speed), 0x0180);
        EXPECT_EQ(field_word(piece, object::y_speed), 0xFF40);
        EXPECT_EQ(field_byte(piece, object::animation_flags), 0x80);
        EXPECT_EQ(field_byte(piece, object::flags), 0x80);
        // Once the parent no longer holds the piece, the next update frees it.
        field_byte(robot, behaviour_field::holds_piece) = 0;
        enemy_6a_follow_parent(piece, 0);
        EXPECT_EQ(field_byte(piece, object::flags), 0);
    }
}

TEST_F(BehaviourTable, WithEveryChildRecordTakenThePartWaitsForTheNextFrame)
{
    // Starts at 1 because slot 0 is for the object under test; together they take up the whole
    // child list.
    for (uint16_t i = 1; i < object_slots::child_count; ++i) place_object(child_slot(i), {{object::flags, 0x80}});
    uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 1},
                                                   {object::animation, 0x11}});
    // The scene's end makes state 1 ask for its part, which finds no free record here.
    ram_byte(ram::scene_over) = 1;
    // Counter 0x00 is also a frame on which the waiting pose changes, so the unchanged animation
    // 0x11 shows that this step is skipped as well.
    ram_byte(ram::frame_counter_low) = 0x00;
    std::vector<uint8_t> before = take_ram();
    clear_recorded_writes();
    run(child_21_update, object);
    // With not one byte of RAM changed, the object is still in state 1 and meets the same
    // condition on the next frame.
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    EXPECT_TRUE(recorded_writes.empty());
}

TEST_F(BehaviourTable, TheWaitForTheScenesEndChangesItsPoseAtFrames0And0x80)
{
    uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 1}, {object::animation, 0x11}});
    std::vector<uint8_t> poses;
    // 0x80 selects pose 0x93 and 0x00 pose 0x91; the other values keep what was there, including
    // the placed 0x11 on the first frame.
    for (uint8_t frame : {0x01, 0x80, 0x81, 0x00, 0x7F}) {
        ram_byte(ram::frame_counter_low) = frame;
        run(child_21_update, object);
        poses.push_back(field_byte(object, object::animation));
    }
    EXPECT_EQ(poses, (std::vector<uint8_t>{0x11, 0x93, 0x93, 0x91, 0x91}));
    EXPECT_EQ(field_byte(object, object::state), 1);
}

TEST_F(BehaviourTable, TheFlashWaitsItsTimerOrAHitThatSkipsTheCount)
{
    for (bool hit : {false, true}) {
        SCOPED_TRACE(hit ? "hit" : "timer");
        uint16_t object = place_object(child_slot(0), {{object::flags, static_cast<uint32_t>(hit ? 0xE0 : 0xC0)},
                                                       {object::state, 1}, {object::timer, 2},
                                                       {object::x_speed, 0x0100}, {object::y_speed, 0x0100}});
        ram_byte(ram::scroll_mode) = 0;
        // Set to non-zero so that the flash can be seen clearing it.
        ram_byte(ram::screen_shake_kind) = 9;
        take_queued_sounds();
        run(child_26_update, object);
        // Without a hit, the timer of 2 needs two updates: the first leaves 1 and stays in state
        // 1, the second reaches 0 and flashes in that same update.
        if (!hit) {
            EXPECT_EQ(field_byte(object, object::state), 1);
            EXPECT_EQ(field_byte(object, object::timer), 1);
            run(child_26_update, object);
        }
        EXPECT_EQ(field_byte(object, object::state), 2);
        // The hit goes straight to the flash and leaves the timer untouched at 2.
        EXPECT_EQ(field_byte(object, object::timer), hit ? 2 : 0);
        EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
        EXPECT_EQ(ram_byte(ram::screen_shake_kind), 0);
        EXPECT_EQ(ram_byte(ram::palette_request_kind), 6);
        EXPECT_EQ(field_byte(object, object::animation), 0x89);
        EXPECT_EQ(field_word(object, object::x_speed), 0);
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x4C00}));
    }
}

TEST_F(BehaviourTable, ChildType0x26TurnsEachSpeedThatRunsIntoAWallCell)
{
    // At x 200, y 100 the object stands on row 1, column 17; its x speed of
    // +8 reaches column 18 and its y speed of +8 row 0 (the rows count up
    // the screen), each probed alone.
    struct Cell {
        uint16_t row, column;
    };
    // The walls to place on an open floor and the two speeds expected after one update from +8 in
    // both directions.
    struct WallCase {
        const char* name;
        std::vector<Cell> walls;
        uint16_t x_speed, y_speed;
    };
    // Each axis is probed on its own, so a wall turns just the speed that runs into it. The
    // diagonal cell (0, 18) is reached only by both moves together and turns neither.
    const WallCase cases[] = {
        {"no wall", {}, 0x0800, 0x0800},
        {"a wall ahead in x", {{1, 18}}, 0xF800, 0x0800},
        {"a wall ahead in y", {{0, 17}}, 0x0800, 0xF800},
        {"walls ahead in x and in y", {{1, 18}, {0, 17}}, 0xF800, 0xF800},
        {"only the diagonal cell a wall", {{0, 18}}, 0x0800, 0x0800},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the walls of the case before.
        fill_floor_map(0x00);
        for (Cell wall : c.walls) place_floor_rows(wall.row, wall.column, {{0x80}});
        uint16_t object = place_object(child_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::timer, 10},
                                                       {object::x, 200}, {object::y, 100}, {object::x_speed, 0x0800},
                                                       {object::y_speed, 0x0800}});
        run(child_26_update, object);
        EXPECT_EQ(field_word(object, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(object, object::y_speed), c.y_speed);
        // Turning at a wall does not disturb the state: its timer still goes from 10 to 9.
        EXPECT_EQ(field_byte(object, object::timer), 9);
    }
}

TEST_F(BehaviourTable, ChildType0x25BurstsAtAWallInAnyState)
{
    // With wall cells everywhere, the move meets a wall whatever the object's position.
    fill_floor_map(0x80);
    uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 0},
                                                   {behaviour_field::pose_count, 9}, {object::x_speed, 0x0100}});
    run(child_25_update, object);
    EXPECT_EQ(field_byte(object, object::state), 0xFF);
    EXPECT_EQ(field_byte(object, object::kind), 0x90);
    // The state's own work is still done in the update that bursts: the count goes from 9 to 8.
    EXPECT_EQ(field_byte(object, behaviour_field::pose_count), 8);
}

// The robot's services: the hit boxes and the part.

TEST_F(BehaviourTable, TheTargetAndTheStrikeTakeTheRobotsHitBoxes)
{
    uint16_t target = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 0}});
    run(list_1_62_update, target);
    EXPECT_EQ(field_byte(target, object::flags), 0xC0);
    // Box 13 was loaded, with damage 13 + 1 and the remaining bytes 10 + 13.
    EXPECT_EQ(field_byte(target, object::damage), 14);
    EXPECT_EQ(field_byte(target, object::box_width), 23);
    EXPECT_EQ(field_byte(target, behaviour_field::target_count), 192);
    EXPECT_EQ(field_byte(target, object::state), 1);

    uint16_t striker = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 2}});
    // Mark 2 selects box 14 (damage 15), and without it box 0 applies (damage 1). Mark 1 has to
    // come last, because it ends the animation and frees the record.
    for (uint8_t marks : {2, 0, 1}) {
        field_byte(striker, object::animation_flags) = marks;
        run(child_26_update, striker);
        EXPECT_EQ(field_byte(striker, object::damage), marks & 2 ? 15 : 1) << int(marks);
        EXPECT_EQ(field_byte(striker, object::state), 2);
    }
    EXPECT_EQ(field_byte(striker, object::flags), 0);
}

TEST_F(BehaviourTable, AtTheScenesEndThePartIsMadeInAChildRecord)
{
    uint16_t object = place_object(child_slot(0), {{object::flags, 0x80}, {object::state, 1}});
    ram_byte(ram::scene_over) = 1;
    run(child_21_update, object);
    // The object itself takes slot 0, so the part goes to the next free child record.
    uint16_t part = object_at_slot(child_slot(1));
    EXPECT_EQ(field_word(object, behaviour_field::part), part);
    EXPECT_EQ(field_byte(part, object::flags), 0x80);
    EXPECT_EQ(field_byte(part, object::kind), 0x13);
    EXPECT_EQ(field_byte(part, object::animation), 0x89);
    EXPECT_EQ(field_byte(object, object::state), 2);
}

// What the hand-off leaves after each frame. The lists grow together, so one index means the same
// frame in each of them.
struct HandOff {
    std::vector<uint8_t> target_states, actor_states, phases, sub_phases, arguments;
};

// Runs target and actor through the list walker instead of calling their updates, so the order in
// which the two records run within a frame counts here.
TEST_F(BehaviourTable, TheTargetEndsTheFightAndHandsOverToTheClosingActor)
{
    // Known camera values, which the target must copy to the board when it saves its place.
    set_ram_word(ram::camera_x, 0x0456);
    set_ram_word(ram::camera_x_before, 0x0456);
    set_ram_word(ram::camera_y, 0x0078);
    set_ram_word(ram::camera_y_before, 0x0078);
    uint16_t striker = place_object(player_slot(1), {{object::flags, 0x80}, {behaviour_field::striker_bits, 0x9C}});
    // The robot left the target hittable with its count, and the actor
    // waiting with the target as its partner.
    uint16_t target = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::type, 0x62}, {object::state, 1},
                                                    {object::x, 200}, {object::y, 100},
                                                    {behaviour_field::target_count, 192}});
    // The actor sits in the slot after the target, so it runs later in the same frame; that is why
    // it can be woken and act on frame 43.
    uint16_t actor = place_object(list_1_slot(1), {{object::flags, 4}, {object::type, 0x67}, {object::state, 0},
                                                   {behaviour_field::partner, target}});
    // The link in the other direction: the target finds the actor to wake here, and the actor
    // finds the target through its partner field.
    set_field_word(target, behaviour_field::woken, actor);
    ram_byte(ram::step_phase) = 7;
    take_queued_sounds();
    HandOff run;
    std::vector<std::vector<uint16_t>> sounds;
    std::vector<uint16_t> event_object;
    int frame = 0;
    step_frames(900, [&] {
        // The strike is put in before the lists are walked, so the target sees it on frame 10
        // itself.
        if (frame == 10) {
            field_byte(target, object::flags) |= object_flag::hit;
            field_byte(target, object::hit_received) = 3;
            set_field_word(target, object::attacker, striker);
        }
        walk_object_list_1();
        step_stand_in_animations();
        move_objects_and_sprites();
        // Drops the hit bit after every frame, so the strike counts on a single frame only.
        field_byte(target, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        run.target_states.push_back(field_byte(target, object::state));
        run.actor_states.push_back(field_byte(actor, object::state));
        run.phases.push_back(ram_byte(ram::step_phase));
        run.sub_phases.push_back(ram_byte(ram::step_sub_phase));
        run.arguments.push_back(ram_byte(ram::step_argument));
        sounds.push_back(take_queued_sounds());
        event_object.push_back(board_read_word(board_address::scene_event_object));
        ++frame;
    });
    // Struck on frame 10: the striker's bits, the sounds, facing left.
    EXPECT_EQ(first_frame_where(run.target_states, 2), 10u);
    EXPECT_EQ(sounds[10], (std::vector<uint16_t>{0x6300, 0x9800, 0x3F39}));
    EXPECT_EQ(board_read(board_address::final_striker_bits), 0x90);
    // 32 frames later the fight ends.
    EXPECT_EQ(first_frame_where(run.target_states, 3), 42u);
    EXPECT_EQ(run.phases[41], 7);
    EXPECT_EQ(run.phases[42], 8);
    EXPECT_EQ(event_object[41], 0);
    // The board receives the target's own address as the event's object on the frame that raises
    // the phase.
    EXPECT_EQ(event_object[42], target);
    EXPECT_EQ(run.sub_phases[42], 1);
    EXPECT_EQ(run.arguments[42], 2);   // the walker's value: the target's state byte
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    // Its pose 0x81 ended long ago: the next frame wakes the actor, which
    // (run after it) appears 32 pixels to its right at height 256.
    EXPECT_EQ(first_frame_where(run.target_states, 4), 43u);
    EXPECT_EQ(first_frame_where(run.actor_states, 2), 43u);
    EXPECT_EQ(field_byte(actor, object::flags) & 0x80, 0x80);
    // The actor falls to 16 or less, raises the target's +0x3A, and the
    // target saves its place and the camera on the next frame.
    size_t dropped = first_frame_where(run.actor_states, 3);
    // A state that was never reached gives an index at the end of the list, which would make the
    // lookups below meaningless, hence the assertion.
    ASSERT_LT(dropped, run.actor_states.size());
    EXPECT_EQ(field_byte(target, behaviour_field::dropped_in), 1);
    EXPECT_EQ(first_frame_where(run.target_states, 5), dropped + 1);
    EXPECT_EQ(sounds[dropped + 1], (std::vector<uint16_t>{0x3F2C}));
    // The target has not moved since it was placed, so its saved place is still 200, 100.
    EXPECT_EQ(board_read_word(line_up_mark_x), 200);
    EXPECT_EQ(board_read_word(board_address::final_mark_y), 100);
    EXPECT_EQ(board_read_word(board_address::final_mark_camera_x), 0x0456);
    EXPECT_EQ(board_read_word(board_address::final_mark_camera_y), 0x0078);
    // The top bit of the animation byte is masked out; only the pose number matters.
    EXPECT_EQ(field_byte(target, object::animation) & 0x7F, 0x02);
    EXPECT_EQ(run.target_states.back(), 5);
    // Four landings, then the poses and walks; in its last entry it raises
    // the step phase 128 frames after it stopped beside the target.
    size_t stopped = first_frame_where(run.actor_states, 16);
    ASSERT_LT(stopped, run.actor_states.size());
    // Every state from 3 to 15 must appear before 16 does, so the actor cannot skip a pose or a
    // walk.
    for (uint8_t state = 3; state < 16; ++state) EXPECT_LT(first_frame_where(run.actor_states, state), stopped);
    // Compared as a signed distance, so an actor standing left of the target also passes.
    EXPECT_LE(static_cast<int16_t>(field_word(actor, object::x) - 200), 96);
    // The phase is still 8 one frame earlier, which fixes the 128 exactly.
    EXPECT_EQ(run.phases[stopped + 127], 8);
    EXPECT_EQ(run.phases[stopped + 128], 9);
    EXPECT_EQ(run.actor_states.back(), 16);
}

}  // namespace
