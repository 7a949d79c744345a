// The stage 8 cutscene's steps around its scroll on a hand-made bank 0x12:
// the blank, the screen with its actors, the stop, the lead's landing and
// exit and the end; and the states that the cutscene's object list 1
// actors go through.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_actors.h"
#include "game/stages/cutscene_steps.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace cutscene_fixture;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

// The screen step stores 0x0400 here and list 1 actors in state 0 descend at this word negated. It
// lies inside 0x18E0-0x18FF, so the cutscene's last frame clears it with the rest of that block.
constexpr uint16_t speed = 0x18EB;
constexpr uint16_t lead = 0x5400;    // list 1 record 4
// Records are 0x60 bytes apart, so 0x5400 + 4 x 0x60 = 0x5580. The three records between the two,
// 0x5460, 0x54C0 and 0x5520, are the ones that the stop step halts.
constexpr uint16_t fifth = 0x5580;   // list 1 record 8

// Placements 42-45 (players 1-4) into list 1 records 0-3, 46-50 into list 1
// records 4-8; palette requests served by the set handler.
void place_stage_8_data()
{
    // Each actor gets its own kind, 0x60 + n, while placement number and list record rise
    // together: n = 4 puts placement 46 into record 4, the lead.
    for (uint8_t n = 0; n < 9; ++n)
        place_placement(static_cast<uint8_t>(42 + n), list_1(n), static_cast<uint8_t>(0x60 + n), 0x04, 100, 20);
    // The eight two-byte entries all hold the same bytes, so a palette request of kind 0-7 ends up
    // in the same place whichever kind a step asks for.
    for (uint16_t kind = 0; kind < 8; ++kind) place_fixed(static_cast<uint16_t>(0xBADA + 2 * kind), {0xBA, 0xEC});
}

// Holds what the tests share: a fresh bank with the stage 8 placements, two of four players
// present and the cutscene marked busy. Tests that go through a table of cases call SetUp again
// for each row, so that no record, sound or cutscene byte carries over from the row before.
struct Stage8Cutscene : testing::Test {
    void SetUp() override
    {
        set_up_bank_12(place_stage_8_data);
        // Bit n stands for player n + 1. The gaps at bits 1 and 3 let a test show that records of
        // absent players stay empty.
        ram_byte(ram::scene_players) = 0x05;   // players 1 and 3
        // Must start non-zero, or the check that the last step clears it would pass without the
        // step doing anything.
        ram_byte(ram::step_busy) = 1;
    }
    // The hooks are global and outlive the test, so they are put back for whichever test runs
    // next.
    void TearDown() override { game_hooks = game_routines; }

    // One frame of the cutscene at `step`.
    static void run_step(uint8_t step)
    {
        // Writing the step first makes a call independent of where the previous one left the byte.
        // Entry numbers in the tests are 51 + step: step 0 is entry 51 and step 6 is entry 57.
        // Step 2, the scroll itself, is not run in these tests.
        board_write(step_byte, step);
        run_stage_8_cutscene_steps();
    }
};

TEST_F(Stage8Cutscene, TheBlankLeavesLayerBAt256StreamingItsRowsAndTheScreenSetsUpItsActors)
{
    // Entry 51.
    place_object(list_1_slot(4), {{object::flags, 0x80}});
    // Non-zero starting values for the scroll and the camera, so that the zeros expected below can
    // only come from the step's own writes.
    set_ram_word(ram::layer_b_scroll_x, 5);
    set_ram_word(ram::camera_y, 7);
    run_step(0);
    EXPECT_EQ(main_commands(), Words{0x0000});
    EXPECT_EQ(queued_sounds(), Words{0x0000});
    EXPECT_EQ(palette_slots(), (std::vector<PaletteSlot>{{1, 0x0E91}}));
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 1);
    // 0xFFF0 is -16 as a signed word; the camera's x has to agree with layer A's scroll.
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::camera_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 0);
    EXPECT_EQ(ram_word(ram::camera_y), 0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_y), 256);
    EXPECT_EQ(ram_byte(ram::stream_layer_b), 1);
    EXPECT_EQ(ram_byte(ram::stream_rows), 1);
    EXPECT_EQ(field_byte(lead, object::flags), 0);
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
    EXPECT_EQ(board_read(step_byte), 1);

    // Entry 52 waits for the layer clears.
    run_step(1);
    // The step byte stays and no map is filled while layer clears are pending. Nothing in this
    // test carries the clears out, so the count is zeroed by hand before the second try.
    EXPECT_EQ(board_read(step_byte), 1);
    EXPECT_TRUE(fills.empty());
    ram_byte(ram::layer_clears_pending) = 0;
    // Drops what the blank and the waiting call recorded, so the port writes and sounds checked
    // next belong to the screen step alone.
    clear_recorded_writes();
    take_queued_sounds();
    run_step(1);
    EXPECT_EQ(ram_word(ram::scene_map), 0x8D00);
    EXPECT_EQ(fills, (Words{0x0026, 0x0126}));
    // Order matters here: the port gets 63 first and ends at 19.
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{63, 19}));
    // Placements 46-48 in the air with their shadows, 49 and 50 facing 16;
    // players 1 and 3 (placements 42 and 44) in the air with +0x28 of
    // 16 x (5 - n).
    struct Actor {
        uint16_t record;
        uint8_t flags, shadow, facing, action;
    };
    // The last column follows 16 x (5 - n) for the players: record 0 gives 16 x 5 = 80 and record
    // 2 gives 16 x 3 = 48. Records 1 and 3 stay zero because the player mask 0x05 lacks their
    // bits.
    for (Actor a : {Actor{list_1(4), 0x88, 1, 0, 0}, Actor{list_1(5), 0x88, 1, 0, 0}, Actor{list_1(6), 0x88, 1, 0, 0},
                    Actor{list_1(7), 0x80, 0, 16, 0}, Actor{list_1(8), 0x80, 0, 16, 0}, Actor{list_1(0), 0x88, 0, 0, 80},
                    Actor{list_1(1), 0x00, 0, 0, 0}, Actor{list_1(2), 0x88, 0, 0, 48}, Actor{list_1(3), 0x00, 0, 0, 0}}) {
        SCOPED_TRACE(a.record);
        EXPECT_EQ(field_byte(a.record, object::flags), a.flags);
        EXPECT_EQ(field_byte(a.record, object::shadow), a.shadow);
        EXPECT_EQ(field_byte(a.record, object::facing), a.facing);
        EXPECT_EQ(field_byte(a.record, object::action), a.action);
    }
    EXPECT_EQ(queued_sounds(), Words{0x9600});
    EXPECT_EQ(board_read_word(speed), 0x0400);
    EXPECT_EQ(board_read(step_byte), 2);
}

TEST_F(Stage8Cutscene, TheLeadLandsAt56LeavesAt336AndTheEndClearsEverything)
{
    // Entry 54: three records from 0x5460 stop; the lead keeps its z
    // speed; the list 1 actors run (record 0 leaves past x 336).
    for (uint16_t n = 4; n < 8; ++n) place_object(list_1_slot(n), {{object::flags, 0x80}, {object::z_speed, 0x0123}});
    // An actor in state 5 beyond x 336 is removed as soon as it is run, so its cleared flags serve
    // as proof that the step ran the list 1 actors.
    place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 5}, {object::x, 400}});
    run_step(3);
    EXPECT_EQ(field_word(lead, object::z_speed), 0x0123);
    for (uint16_t n = 5; n < 8; ++n) EXPECT_EQ(field_word(list_1(n), object::z_speed), 0) << n;
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0);
    EXPECT_EQ(board_read(step_byte), 4);

    // Entry 55: gravity on the lead; above 56 it waits, at 56 it lands
    // and the record 0x5580 goes.
    place_object(list_1_slot(8), {{object::flags, 0x80}});
    set_object_fields(lead, {{object::z, 57}, {object::z_speed, 0}});
    run_step(4);
    EXPECT_EQ(field_word(lead, object::z_speed), 0xFFA0) << "0 - 96";
    EXPECT_EQ(board_read(step_byte), 4);
    EXPECT_EQ(field_byte(fifth, object::flags), 0x80);
    // Only z is set again: the speed is still 0xFFA0 from the frame before, so the zero expected
    // below shows that landing cancels the fall.
    set_object_fields(lead, {{object::z, 56}});
    run_step(4);
    EXPECT_EQ(field_byte(lead, object::animation), 0x81);
    EXPECT_EQ(field_word(lead, object::z_speed), 0);
    EXPECT_EQ(queued_sounds(), Words{0x6000});
    EXPECT_EQ(field_byte(fifth, object::flags), 0);
    EXPECT_EQ(board_read(step_byte), 5);

    // Entry 56: the list 1 actors run while the lead is left of 336; at
    // 336 it goes and the timer starts.
    place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 5}, {object::x, 400}});
    set_object_fields(lead, {{object::x, 335}});
    run_step(5);
    EXPECT_EQ(field_byte(list_1(0), object::flags), 0) << "the list 1 actors ran";
    EXPECT_EQ(field_byte(lead, object::flags), 0x80);
    EXPECT_EQ(board_read(step_byte), 5);
    set_object_fields(lead, {{object::x, 336}});
    run_step(5);
    EXPECT_EQ(field_byte(lead, object::flags), 0);
    EXPECT_EQ(board_read_word(timer), 128);
    EXPECT_EQ(board_read(step_byte), 6);

    // Entry 57: the list 1 actors run until the timer's last frame (an
    // actor landing calls 0x3F24 + its kind); then the 32 bytes, sound 0,
    // the objects and the cutscene's end.
    take_queued_sounds();
    // Landing moves the actor on to state 2, which makes no call. It therefore has to be placed
    // afresh before the second frame; otherwise the silence there would not prove that the actors
    // were skipped.
    auto landing_actor = [] {
        place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 1}, {object::z, 50}, {object::kind, 2}});
    };
    landing_actor();
    // Record 9 is outside the four records that are run as actors, so only the final clearing of
    // objects can remove it.
    place_object(list_1_slot(9), {{object::flags, 0x80}});
    // The last byte of the 32-byte block. It must survive the first frame and be zero after the
    // second, which pins both the moment and the far end of the clear.
    board_write(0x18FF, 0x5A);
    // With 2 in the timer the first call counts to 1 and carries on, and the second call is the
    // last frame.
    board_write_word(timer, 2);
    run_step(6);
    EXPECT_EQ(take_queued_sounds(), Words{0x3F26});
    EXPECT_EQ(ram_byte(ram::step_busy), 1);
    EXPECT_EQ(board_read(0x18FF), 0x5A);
    landing_actor();
    run_step(6);
    EXPECT_EQ(queued_sounds(), Words{0x0000}) << "no actor ran in the last frame";
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    for (uint16_t at = 0x18E0; at <= 0x18FF; ++at) EXPECT_EQ(board_read(at), 0) << std::hex << at;
    EXPECT_EQ(field_byte(list_1(9), object::flags), 0);
}

TEST_F(Stage8Cutscene, EachList1ActorStateWaitsOrMovesOn)
{
    // One row is a single frame of one actor. The number opening most names is 58 + state, so
    // state 0 is 58 and state 5 is 63. Fields left out of the after list are not checked.
    struct Case {
        const char* name;
        std::vector<ObjectField> before;   // besides flags 0x80
        std::vector<ObjectField> after;
        Words sounds;
    };
    // The scroll speed is 0x0123.
    const Case cases[] = {
        {"58 at z 192 descends at the scroll speed", {{object::state, 0}, {object::z, 192}},
         {{object::state, 0}, {object::z_speed, 0xFEDD}, {object::animation, 0}}, {}},
        {"58 below 192", {{object::state, 0}, {object::z, 191}, {object::z_speed, 5}},
         {{object::state, 1}, {object::z_speed, 0}, {object::animation, 0x97}}, {}},
        {"58 at a negative z", {{object::state, 0}, {object::z, 0xFF00}}, {{object::state, 1}}, {}},
        {"59 above 56 falls", {{object::state, 1}, {object::z, 57}, {object::z_speed, 0}},
         {{object::state, 1}, {object::z_speed, 0xFFA0}}, {}},
        {"59 at 56 lands with its kind's call", {{object::state, 1}, {object::z, 56}, {object::kind, 3}},
         {{object::state, 2}, {object::z_speed, 0}, {object::animation, 0xD4}}, {0x3F27}},
        {"60 before frame 3", {{object::state, 2}, {object::frame_index, 2}}, {{object::state, 2}, {actor_field::list_1_countdown, 0}}, {}},
        {"60 at frame 3", {{object::state, 2}, {object::frame_index, 3}},
         {{object::state, 3}, {object::animation, 0xDF}, {actor_field::list_1_countdown, 96}}, {}},
        {"61 counting", {{object::state, 3}, {actor_field::list_1_countdown, 2}}, {{object::state, 3}, {actor_field::list_1_countdown, 1}}, {}},
        {"61 at its count's last frame", {{object::state, 3}, {actor_field::list_1_countdown, 1}},
         {{object::state, 4}, {object::animation, 0xDC}}, {}},
        {"62 before the animation's end", {{object::state, 4}, {object::facing, 0x40}},
         {{object::state, 4}, {object::facing, 0x40}}, {}},
        {"62 at the animation's end", {{object::state, 4}, {object::animation_flags, 1}, {object::facing, 0x40}},
         {{object::state, 5}, {object::animation, 0x81}, {object::x_speed, 768}, {object::facing, 0}}, {}},
        {"63 at 335", {{object::state, 5}, {object::x, 335}}, {{object::flags, 0x80}}, {}},
        {"63 at 336 leaves", {{object::state, 5}, {object::x, 336}}, {{object::flags, 0}}, {}},
        {"63 at a negative x", {{object::state, 5}, {object::x, 0x8000}}, {{object::flags, 0x80}}, {}},
        {"bit 7 of the state plays no part", {{object::state, 0x85}, {object::x, 336}}, {{object::flags, 0}}, {}},
    };
    // The negative rows pin signed comparisons: z 0xFF00 counts as below 192 and moves on, and x
    // 0x8000 counts as left of 336 and stays. Unsigned, both would go the other way. The descent
    // row expects 0x10000 - 0x0123 = 0xFEDD.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to follow SetUp, which prepares the bank anew for the row.
        board_write_word(speed, 0x0123);
        uint16_t actor = place_object(list_1_slot(2), {{object::flags, 0x80}});
        for (const ObjectField& f : c.before) set_object_fields(actor, {f});
        run_list_1_actor_states();
        for (const ObjectField& f : c.after) {
            // Reads each field at its own width; a byte field read as a word would take in its
            // neighbour and fail the comparison.
            uint32_t value = object_field_width(f.offset) == 2 ? field_word(actor, f.offset) : field_byte(actor, f.offset);
            EXPECT_EQ(value, f.value) << "+0x" << std::hex << f.offset;
        }
        // Checked for silent rows too, so a state that makes a call it should not is caught.
        EXPECT_EQ(queued_sounds(), c.sounds);
    }
}

TEST_F(Stage8Cutscene, OnlyTheFirstFourList1RecordsWithFlagsBit7AreRun)
{
    // Every record in state 5 past x 336 would leave when run.
    struct Case {
        uint16_t slot;
        uint8_t flags;
        bool runs;
    };
    // Slots 3 and 4 sit on either side of the limit. Flags 0x40 show that another bit does not
    // stand in for bit 7, and 0xC4 that extra bits do not prevent a run.
    for (Case c : {Case{0, 0x80, true}, Case{3, 0x80, true}, Case{4, 0x80, false}, Case{1, 0x40, false},
                   Case{2, 0xC4, true}}) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << int(c.flags));
        SetUp();
        uint16_t actor = place_object(list_1_slot(c.slot), {{object::flags, c.flags}, {object::state, 5}, {object::x, 400}});
        run_list_1_actor_states();
        // Leaving clears the whole flags byte, 0xC4 to 0, while a record that is passed over keeps
        // its flags unchanged.
        EXPECT_EQ(field_byte(actor, object::flags), c.runs ? 0 : c.flags);
    }
}

}  // namespace
