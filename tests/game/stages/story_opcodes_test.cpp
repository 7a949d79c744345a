// The story scripts' 38 operations one by one (and their bit-7 aliases):
// the operand bytes each takes, where the script goes on or waits, and the
// fields each writes; then the spawns of opcode 0x06, the player placings,
// a player's line and the opcodes that are no operation.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_opcodes.h"
#include "game/stages/story_scripts.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sounds = std::vector<uint16_t>;

// Each test places its instruction here and measures where the script goes on or resumes from this
// address: after a three-byte instruction that is 0x6103.
constexpr uint16_t script_at = 0x6100;

// The board every test starts from: one scripted actor, a second object for it to face and walk
// to, four player records and recording hooks in place of the story's go-on and end of turn. The
// values are chosen so that a write, a skipped write and a wrong write all look different. The
// loops call SetUp again for each case, so it has to rebuild everything by itself.
struct StoryOpcodes : testing::Test {
    // Record addresses in RAM, not pointers. SetUp gives them anew, so they hold only for the
    // board it has just built.
    uint16_t actor = 0;
    uint16_t ride = 0;

    void SetUp() override
    {
        story_bench_reset();
        // Row 1 of the players' rows, the players' place offsets, and the
        // idle scripts 0x40-0x43.
        place_banked(story_bank, 0x7050, {1, 2, 3, 4});
        // Four bytes for each slot, an x and a y offset, high byte first. Slot 3 gets 00 1E FF FD
        // at 0x7068, that is x +30 and y -3, so opcode 0x1C with base 100, 0x50 puts it at 130,
        // 0x4D.
        for (uint16_t i = 0; i < 4; ++i) {
            uint16_t dy = static_cast<uint16_t>(-i);
            place_banked(story_bank, static_cast<uint16_t>(0x705C + 4 * i),
                         {0, static_cast<uint8_t>(10 * i), static_cast<uint8_t>(dy >> 8), static_cast<uint8_t>(dy)});
        }
        // The scripts lie 0x10 bytes apart, so a script pointer tells which one was taken: 0x6A20
        // is script 0x42.
        for (uint8_t n = 0; n < 4; ++n) place_story_script(static_cast<uint8_t>(0x40 + n), static_cast<uint16_t>(0x6A00 + 0x10 * n), {0xFF});
        story_bench_load();
        // The actor fills slot 0 of list 1, so an object spawned into that list lands in the next
        // record, 0x52E0. Its speeds are not zero, which lets the stop opcode show that it clears
        // them, and its facing 0x10 shows whether an opcode replaces that byte or only adds a bit.
        actor = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, 0x20}, {object::x, 200},
                                              {object::y, 100}, {object::facing, 0x10}, {object::x_fraction, 0x77},
                                              {object::x_speed, 0x0100}, {object::y_speed, 0x0200}, {object::z_speed, 0x0300}});
        // Bits 0 and 3 are set, so the cases can show single bits being changed while the others
        // stay: 0x05 clears bit 0 (0x08), 0x0C sets bit 2 (0x0D), 0x22 sets bit 1 (0x0B), 0x23
        // clears bit 3 (0x01) and 0x24 sets bit 4 (0x19).
        field_byte(actor, script_field::script_flags) = 0x09;
        // Opcode 0x08 must leave this word alone while it replaces the x acceleration set below.
        set_field_word(actor, script_field::z_acceleration, 0x1234);
        set_field_word(actor, script_field::x_acceleration, 0x0011);
        // A marker that no script address here equals: a waiting opcode has to replace it, and one
        // that goes on has to leave it.
        set_field_word(actor, script_field::script_pointer, 0xBEEF);
        // The record is 0x4F80, the first enemy slot. Its x of 100 lies left of the actor (200)
        // and of the players (150), which decides the way they turn when told to face it.
        ride = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 100}, {object::y, 90}});
        // Operands name a board word that holds the object's address, not the object itself. The
        // bytes 0x18 0x52 therefore lead through 0x1852 to 0x4F80, and 0x18 0x54 through 0x1854 to
        // 0x4D40.
        board_write_word(0x1852, ride);
        board_write_word(0x1854, 0x4D40);
        for (uint16_t n = 0; n < 4; ++n) {
            // Slot 2 alone is free (flags 0). The cases use it to tell opcodes that pick by these
            // flags from those that treat all four slots alike.
            uint16_t player = place_object(player_slot(n), {{object::flags, n == 2 ? 0u : 0x80u}, {object::kind, n},
                                                            {object::animation, 5}, {object::x, 150}});
            // Three bytes are marked although opcode 0x19 clears two: the third, at 0x41, shows
            // that the clearing stops in time.
            set_ram_bytes(static_cast<uint16_t>(player + 0x3F), {0xAA, 0xAA, 0xAA});
        }
        ram_byte(ram::scene_players) = 0x0F;
        // Bits 0 and 2 are set, so characters 1 and 3 are the ones nobody plays, and opcode 0x1D
        // gives idle scripts to just those two.
        ram_byte(ram::playing) = 0x05;
        ram_byte(ram::random_word) = 0x05;   // slot 1, row 1, idle script 0x42
        story_hooks_record();
        // Comes last, so that the writes an opcode test reads back hold none of the set-up's own.
        clear_recorded_writes();
    }
    // The hooks outlive the fixture, so they are put back for the tests that run after it.
    void TearDown() override { story_hooks_restore(); }
};

// One row of the table: the instruction, how the turn must end and what it must have written. The
// loop below tests the ending the same way for every row, so check only looks at the opcode's own
// effects.
struct OpcodeCase {
    const char* name;
    Bytes bytes;
    uint16_t length;   // the instruction's bytes: where it goes on or resumes
    // True: the turn ends and the script pointer is stored. False: the next operation is called
    // with the following address and the stored pointer stays as it was.
    bool waits;
    // Gets the actor's record address and runs after the opcode.
    std::function<void(uint16_t)> check;
    // Optional. It runs after SetUp and before the opcode, for a row that needs another starting
    // state; null leaves the fixture's.
    std::function<void(uint16_t)> prepare = nullptr;
};

// Compares the raw 16-bit words, so a negative speed is given in two's complement, such as 0xFF00
// for y in the 0x03 row.
void expect_speeds(uint16_t record, uint16_t x, uint16_t y, uint16_t z)
{
    EXPECT_EQ(field_word(record, object::x_speed), x);
    EXPECT_EQ(field_word(record, object::y_speed), y);
    EXPECT_EQ(field_word(record, object::z_speed), z);
}

TEST_F(StoryOpcodes, EveryOperationTakesItsOperandsAndGoesOnOrWaits)
{
    // A row's operand words are written high byte first. Its length counts the opcode byte too, so
    // 0x02 with three words is 7.
    const OpcodeCase cases[] = {
        {"0x00 kind and pose", {0x00, 0x12, 0x34}, 3, false, [](uint16_t a) {
             EXPECT_EQ(field_byte(a, object::kind), 0x12);
             EXPECT_EQ(field_byte(a, object::animation), 0x34);
         }},
        {"0x01 pose", {0x01, 0x56}, 2, false, [](uint16_t a) {
             EXPECT_EQ(field_byte(a, object::animation), 0x56);
             // The kind is still the fixture's 0x20: this opcode changes the pose alone, where
             // 0x00 changes both.
             EXPECT_EQ(field_byte(a, object::kind), 0x20);
         }},
        {"0x02 position, fractions kept", {0x02, 0x01, 0x23, 0xFF, 0xF0, 0x00, 0x40}, 7, false, [](uint16_t a) {
             EXPECT_EQ(field_word(a, object::x), 0x0123);
             EXPECT_EQ(field_word(a, object::y), 0xFFF0);
             EXPECT_EQ(field_word(a, object::z), 0x0040);
             // Only the whole-number words are replaced, so the fraction set by the fixture
             // survives.
             EXPECT_EQ(field_byte(a, object::x_fraction), 0x77);
         }},
        {"0x03 speeds", {0x03, 0x01, 0x80, 0xFF, 0x00, 0x02, 0x00}, 7, false,
         [](uint16_t a) { expect_speeds(a, 0x0180, 0xFF00, 0x0200); }},
        {"0x04 accelerations", {0x04, 0x00, 0x10, 0x00, 0x20, 0xFF, 0xC0}, 7, false, [](uint16_t a) {
             // Read as six raw bytes from 0x31 on, which fixes the order of the three words in the
             // record as well as their values.
             EXPECT_EQ(ram_bytes(static_cast<uint16_t>(a + 0x31), 6), (Bytes{0x00, 0x10, 0x00, 0x20, 0xFF, 0xC0}));
         }},
        {"0x05 walk to object, facing follows", {0x05, 0x18, 0x52, 0xF0, 0x03}, 5, false, [](uint16_t a) {
             EXPECT_EQ(field_word(a, script_field::walk_target), 0x4F80);
             EXPECT_EQ(field_byte(a, script_field::walk_x_offset), 0xF0);
             EXPECT_EQ(field_byte(a, script_field::walk_speed), 3);
             // Bit 0 went from set to clear. Opcode 0x1A takes the same operands but leaves the
             // bit set, and that is the difference between a facing that follows the walk and one
             // that is kept.
             EXPECT_EQ(field_byte(a, script_field::script_flags), 0x08);
         }},
        {"0x06 spawn, linked", {0x06, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x07, 0x33}, 9, false, [](uint16_t a) {
             // The new record starts with flags 4 and takes the last operand, 0x33, as its second
             // byte. The operand before it, 7, becomes the variant.
             EXPECT_EQ(ram_bytes(0x52E0, 2), (Bytes{4, 0x33}));
             EXPECT_EQ(field_byte(0x52E0, object::variant), 7);
             // The offset counts from the actor: 200 + 0x10 = 216.
             EXPECT_EQ(field_word(0x52E0, object::x), 216);
             EXPECT_EQ(field_word(0x52E0, object::parent), a);
             // The link is kept on both sides: the child names the actor as its parent, and the
             // actor's first link word names the child.
             EXPECT_EQ(field_word(a, script_field::links), 0x52E0);
         }},
        {"0x07 wait frames", {0x07, 0x05}, 2, true,
         [](uint16_t a) { EXPECT_EQ(field_byte(a, script_field::wait_counter), 5); }},
        {"0x08 x and y accelerations", {0x08, 0x00, 0x10, 0xFF, 0x80}, 5, false, [](uint16_t a) {
             EXPECT_EQ(field_word(a, script_field::x_acceleration), 0x0010);
             EXPECT_EQ(field_word(a, script_field::y_acceleration), 0xFF80);
             EXPECT_EQ(field_word(a, script_field::z_acceleration), 0x1234);
         }},
        {"0x09 players in a row", {0x09, 0x00, 0x64, 0x00, 0x50, 0x00, 0x08, 0xF0, 0x02}, 9, false, [](uint16_t) {
             // The x step 0xF0 is signed, -16 for each slot. The height is the base 8 plus the
             // last operand, 2, times the slot's byte in row 1 (1, 2, 3, 4). Slot 3 ends at x 100
             // - 48 = 52 and z 8 + 8 = 16. Slot 2 is placed too, although it is free.
             for (uint16_t i = 0; i < 4; ++i) {
                 uint16_t player = player_object(i);
                 EXPECT_EQ(field_word(player, object::x), 100 - 16 * i);
                 EXPECT_EQ(field_word(player, object::y), 0x50);
                 EXPECT_EQ(field_word(player, object::z), 8 + 2 * (i + 1));
             }
         }},
        {"0x0A hit box", {0x0A, 5, 6, 7}, 4, false, [](uint16_t a) {
             // Bit 6 is added to the 0x80 already there, and the three operands go to bytes 0x1F
             // to 0x21.
             EXPECT_EQ(field_byte(a, object::flags), 0xC0);
             EXPECT_EQ(ram_bytes(static_cast<uint16_t>(a + 0x1F), 3), (Bytes{5, 6, 7}));
         }},
        {"0x0B sound", {0x0B, 0x12, 0x34}, 3, false, [](uint16_t) { EXPECT_EQ(queued_sounds(), (Sounds{0x1234})); }},
        {"0x0C pause", {0x0C}, 1, true, [](uint16_t a) { EXPECT_EQ(field_byte(a, script_field::script_flags), 0x0D); }},
        {"0x0D sprite flags", {0x0D, 0x40}, 2, false, [](uint16_t a) {
             // The operand replaces the whole byte: the 0x10 from the fixture is gone, whereas
             // opcode 0x14 keeps it and gives 0x50.
             EXPECT_EQ(field_byte(a, object::facing), 0x40);
             EXPECT_EQ(field_byte(a, object::animation_flags), 0x80);
         }},
        {"0x0E status bit 3", {0x0E}, 1, false, [](uint16_t a) { EXPECT_EQ(field_byte(a, object::flags), 0x88); }},
        {"0x0F walk to the record after the actor", {0x0F, 0x10, 0x02}, 3, false, [](uint16_t a) {
             // One record is 0x60 bytes, so the target is the record that follows the actor's. No
             // operand names it.
             EXPECT_EQ(field_word(a, script_field::walk_target), a + 0x60);
             EXPECT_EQ(field_byte(a, script_field::walk_x_offset), 0x10);
             EXPECT_EQ(field_byte(a, script_field::walk_speed), 2);
             EXPECT_EQ(field_byte(a, script_field::script_flags), 0x09);
         }},
        {"0x10 wait for an object", {0x10, 0x18, 0x54}, 3, true,
         [](uint16_t a) { EXPECT_EQ(field_word(a, script_field::awaited_object), 0x4D40); }},
        {"0x11 take the players", {0x11}, 1, true, [](uint16_t a) {
             EXPECT_EQ(field_byte(a, script_field::waiting_for_players), 1);
             // The request is raised on the board as well as in the actor. Nobody has answered it
             // yet, so the script waits.
             EXPECT_EQ(board_read(0x184B), 1);
         }},
        {"0x12 a scene player faces an object", {0x12, 0x33, 0x18, 0x52}, 4, false, [](uint16_t a) {
             // The random word 0x05 picks slot 1, whose character is in the scene mask. The player
             // stands at 150 and the object at 100, so it turns with facing 0x40.
             EXPECT_EQ(field_byte(player_object(1), object::animation), 0x33);
             EXPECT_EQ(field_byte(player_object(1), object::facing), 0x40);
             EXPECT_EQ(field_byte(player_object(1), object::animation_flags), 0);
             EXPECT_EQ(field_byte(player_object(0), object::animation), 5);
             // The actor only runs the instruction; its own pose stays 0.
             EXPECT_EQ(field_byte(a, object::animation), 0);
         }},
        {"0x13 free players' poses", {0x13, 0x20, 0x21}, 3, false, [](uint16_t) {
             // Only the free slot takes a pose, and of the two operands it is the second, 0x21.
             // The other three keep the fixture's 5.
             for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(field_byte(player_object(i), object::animation), i == 2 ? 0x21 : 5);
         }},
        {"0x14 face an object", {0x14, 0x18, 0x52}, 3, false, [](uint16_t a) {
             // The turn adds 0x40 to the 0x10 already in the byte, because the object at 100 is
             // left of the actor at 200.
             EXPECT_EQ(field_byte(a, object::facing), 0x50);
             EXPECT_EQ(field_byte(a, object::animation_flags), 0x80);
         }},
        {"0x15 wait for a landing", {0x15, 0x10}, 2, true, [](uint16_t a) {
             // Stored one higher than its operand, 0x10 as 0x11, and the same value goes to the
             // board's flag. Opcode 0x1B does likewise with its word (0x0200 becomes 0x0201),
             // while the camera wait, 0x17, stores its operand unchanged.
             EXPECT_EQ(field_byte(a, script_field::landing_height), 0x11);
             EXPECT_EQ(board_read(0x184B), 0x11);
         }},
        {"0x16 spawn, not linked", {0x16, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x07, 0x33}, 9, false, [](uint16_t a) {
             EXPECT_EQ(ram_bytes(0x52E0, 2), (Bytes{4, 0x33}));
             // The spawned record is the same as with 0x06; only the actor's link word stays
             // empty.
             EXPECT_EQ(field_word(a, script_field::links), 0);
         }},
        {"0x17 wait for the camera", {0x17, 0x01, 0x00}, 3, true,
         [](uint16_t a) { EXPECT_EQ(field_word(a, script_field::camera_x_awaited), 0x0100); }},
        {"0x18 poke through the bus", {0x18, 0x18, 0x50, 0x77}, 4, false,
         [](uint16_t) { EXPECT_EQ(writes_to(0x1850), (Bytes{0x77})); }},
        {"0x19 the players' bytes 0x3F and 0x40", {0x19}, 1, false, [](uint16_t) {
             // The first two bytes are cleared in every slot, the free one included, and the
             // marker after them stays.
             for (uint16_t i = 0; i < 4; ++i)
                 EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player_object(i) + 0x3F), 3), (Bytes{0, 0, 0xAA}));
         }},
        {"0x1A walk, facing kept", {0x1A, 0x18, 0x52, 0x08, 0x04}, 5, false, [](uint16_t a) {
             EXPECT_EQ(field_word(a, script_field::walk_target), 0x4F80);
             EXPECT_EQ(field_byte(a, script_field::walk_x_offset), 8);
             EXPECT_EQ(field_byte(a, script_field::walk_speed), 4);
             // The row starts from 0x0A, with bit 0 clear, so the result shows that the opcode
             // sets the bit and does not merely leave it.
             EXPECT_EQ(field_byte(a, script_field::script_flags), 0x0B);
         }, [](uint16_t a) { field_byte(a, script_field::script_flags) = 0x0A; }},
        {"0x1B walk until a world x", {0x1B, 0x02, 0x00}, 3, true,
         [](uint16_t a) { EXPECT_EQ(field_word(a, script_field::world_x_awaited), 0x0201); }},
        {"0x1C place the players", {0x1C, 0x00, 0x64, 0x00, 0x50, 0x00}, 6, false, [](uint16_t) {
             for (uint16_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(field_word(player_object(i), object::x), 100 + 10 * i);
                 EXPECT_EQ(field_word(player_object(i), object::y), 0x50 - i);
                 // The last operand is 0, so the slots are moved without touching their flags.
                 // With 1 their scripts restart, as a later test shows.
                 EXPECT_EQ(field_byte(player_object(i), object::flags), i == 2 ? 0 : 0x80);
             }
         }},
        {"0x1D idle scripts for the characters nobody plays", {0x1D}, 1, false, [](uint16_t) {
             for (uint16_t i = 0; i < 4; ++i) {
                 // The slots whose bits are missing from the playing mask 0x05.
                 bool idle = i == 1 || i == 3;
                 // The wait counter of 1 and the pointer to script 0x42 are all that is set up;
                 // the flags of the slots stay as they were.
                 EXPECT_EQ(field_byte(player_object(i), script_field::wait_counter), idle ? 1 : 0);
                 EXPECT_EQ(field_word(player_object(i), script_field::script_pointer), idle ? 0x6A20 : 0);
                 EXPECT_EQ(field_byte(player_object(i), object::flags), i == 2 ? 0 : 0x80);
             }
         }},
        {"0x1E the actor's character sound", {0x1E, 0x3F, 0x00}, 3, false,
         [](uint16_t) { EXPECT_EQ(queued_sounds(), (Sounds{0x3F20})); }},
        {"0x1F walk until a floor kind", {0x1F, 0x05}, 2, true, [](uint16_t a) {
             EXPECT_EQ(field_byte(a, script_field::floor_kind_awaited), 5);
             EXPECT_EQ(field_byte(a, script_field::floor_wait_armed), 1);
         }},
        {"0x20 a sound for a present player", {0x20, 0x12, 0x34, 0x01}, 4, false,
         [](uint16_t) { EXPECT_EQ(queued_sounds(), (Sounds{0x1234})); }},
        {"0x20 none for an absent one", {0x20, 0x12, 0x34, 0x02}, 4, false,
         [](uint16_t) { EXPECT_EQ(queued_sounds(), Sounds{}); }},
        {"0x21 a player's line", {0x21, 0x3F, 0x00, 0x3F, 0x01, 0x3F, 0x02, 0x3F, 0x03}, 9, false,
         [](uint16_t) { EXPECT_EQ(queued_sounds(), (Sounds{0x3F01})); }},
        {"0x22 footsteps", {0x22}, 1, false, [](uint16_t a) { EXPECT_EQ(field_byte(a, script_field::script_flags), 0x0B); }},
        {"0x23 script flag 3", {0x23}, 1, false, [](uint16_t a) { EXPECT_EQ(field_byte(a, script_field::script_flags), 0x01); }},
        {"0x24 wait with input", {0x24, 10, 3}, 3, true, [](uint16_t a) {
             EXPECT_EQ(field_byte(a, script_field::script_flags), 0x19);
             EXPECT_EQ(field_byte(a, script_field::input_frames_left), 10);
             EXPECT_EQ(field_byte(a, script_field::input_bonus), 3);
         }},
        {"0x25 stop", {0x25}, 1, false, [](uint16_t a) {
             // Everything cleared here was not zero before, except the y acceleration, so a
             // forgotten speed word would fail.
             expect_speeds(a, 0, 0, 0);
             EXPECT_EQ(ram_bytes(static_cast<uint16_t>(a + 0x31), 6), Bytes(6, 0));
         }},
    };
    // Each row runs twice, first with the opcode as written and then with bit 7 set, so 0x05 runs
    // again as 0x85. Both must behave alike.
    for (const OpcodeCase& c : cases) {
        for (uint8_t alias : {0x00, 0x80}) {
            SCOPED_TRACE(testing::Message() << c.name << (alias ? ", as its bit-7 alias" : ""));
            // Runs before the script is placed, because it resets the bench. The comparisons with
            // exactly one go-on or turn end also rely on it to empty the recorded lists.
            SetUp();
            Bytes bytes = c.bytes;
            bytes[0] |= alias;
            place_banked_bytes(story_bank, script_at, bytes);
            if (c.prepare) c.prepare(actor);
            run_story_opcode(script_at, actor);
            // For an opcode that goes on this is the address handed over, and for one that waits
            // it is the address stored. One length serves for both.
            uint16_t next = static_cast<uint16_t>(script_at + c.length);
            if (c.waits) {
                EXPECT_TRUE(recorded_go_ons.empty());
                EXPECT_EQ(recorded_turn_ends, (std::vector<uint16_t>{actor}));
                EXPECT_EQ(field_word(actor, script_field::script_pointer), next);
            } else {
                // The address is passed straight to the next operation, so the pointer in the
                // record keeps its marker 0xBEEF.
                EXPECT_EQ(recorded_go_ons, (std::vector<std::pair<uint16_t, uint16_t>>{{next, actor}}));
                EXPECT_TRUE(recorded_turn_ends.empty());
                EXPECT_EQ(field_word(actor, script_field::script_pointer), 0xBEEF);
            }
            c.check(actor);
        }
    }
}

TEST_F(StoryOpcodes, OpcodesWithNoOperationStopTheTurnAsItStands)
{
    // 0x26 is the first code after the last operation, 0x25, and 0x7F the last below bit 7; 0xA6
    // and 0xFE repeat the test with bit 7 set. 0xFF is not among them, since the scripts use it as
    // their closing byte.
    for (uint8_t code : {0x26, 0x7F, 0xA6, 0xFE}) {
        SCOPED_TRACE(static_cast<int>(code));
        SetUp();
        place_script_bytes(script_at, {code});
        // Taken after the script is placed, so any difference comes from the opcode. Neither a
        // go-on nor a turn end may be recorded, and no RAM byte may change.
        std::vector<uint8_t> before = take_ram();
        run_story_opcode(script_at, actor);
        EXPECT_TRUE(recorded_go_ons.empty());
        EXPECT_TRUE(recorded_turn_ends.empty());
        EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    }
}

TEST_F(StoryOpcodes, TakingThePlayersWhenTheyAreReadyGoesOnAndClearsNothing)
{
    // Four at this address means that the players are ready, so the same opcode that waits in the
    // table goes on at once here.
    board_write(0x184E, 4);
    // These two bytes lie in the first player's record (0x4A40 + 0x28) and must come through
    // unchanged.
    set_ram_bytes(0x4A68, {0x11, 0x22});
    place_script_bytes(script_at, {0x11});
    run_story_opcode(script_at, actor);
    EXPECT_EQ(recorded_go_ons, (std::vector<std::pair<uint16_t, uint16_t>>{{script_at + 1, actor}}));
    EXPECT_EQ(field_byte(actor, script_field::waiting_for_players), 0);
    // No request is raised when the players are ready already, neither here nor in the actor.
    EXPECT_EQ(board_read(0x184B), 0);
    EXPECT_EQ(ram_bytes(0x4A68, 2), (Bytes{0x11, 0x22}));
}

TEST_F(StoryOpcodes, PokesReachAnyBoardAddressThroughTheBus)
{
    // One address in work RAM and two outside it. Each must appear among the recorded bus writes
    // and also read back.
    for (uint16_t address : {0x4885, 0x1C80, 0x18E0}) {
        SCOPED_TRACE(address);
        SetUp();
        place_script_bytes(script_at, {0x18, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), 0x5A});
        run_story_opcode(script_at, actor);
        EXPECT_EQ(writes_to(address), (Bytes{0x5A}));
        EXPECT_EQ(board_read(address), 0x5A);
    }
}

// Opcode 0x06 by its list byte.
TEST_F(StoryOpcodes, SpawnsLinkByTheirList)
{
    // A child object (list 2) is spawned and never linked.
    place_script_bytes(script_at, {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x14});
    run_story_opcode(script_at, actor);
    // Slot 0 of the child objects is free, so the object lands there with flags 4 and the last
    // operand as its second byte.
    EXPECT_EQ(ram_bytes(0x4D40, 2), (Bytes{4, 0x14}));
    EXPECT_EQ(field_word(actor, script_field::links), 0);

    // With all 11 link words in use the object is spawned but not linked.
    SetUp();
    // Fills the eleven words from 0x43 to 0x57 with different values that are not zero, so an
    // overwritten or shifted link would show.
    for (uint16_t i = 0; i < 11; ++i) set_field_word(actor, static_cast<uint16_t>(0x43 + 2 * i), static_cast<uint16_t>(0x1000 + i));
    std::vector<uint8_t> links = ram_bytes(static_cast<uint16_t>(actor + 0x43), 22);
    place_script_bytes(script_at, {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x09});
    run_story_opcode(script_at, actor);
    EXPECT_EQ(ram_bytes(0x4F80, 2), (Bytes{0x80, 0}));   // the ride's record stays
    // List 0 is the enemies'. The first slot is taken, so the next one, 0x60 bytes on, gets the
    // object.
    EXPECT_EQ(ram_bytes(0x4FE0, 2), (Bytes{4, 0x09}));
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(actor + 0x43), 22), links);

    // The first free link word takes it.
    SetUp();
    // Words 0 and 2 are in use and word 1, at 0x45, is free. The new link must fill that gap and
    // leave both neighbours.
    set_field_word(actor, 0x43, 0x4D40);
    set_field_word(actor, 0x47, 0x4DA0);
    place_script_bytes(script_at, {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x09});
    run_story_opcode(script_at, actor);
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(actor + 0x43), 6), (Bytes{0x4D, 0x40, 0x52, 0xE0, 0x4D, 0xA0}));
}

TEST_F(StoryOpcodes, ACompanionActorTakesTheFirstFreeCompanion)
{
    // Companions 0 and 1 busy: companion 2 starts, placed by the unmirrored
    // offsets (z unsigned); its type, kind and parent stay.
    field_byte(0x4AA0, object::flags) = 0x80;
    // The companions follow their players' records, so they lie 0xC0 bytes apart: 0x4AA0, 0x4B60,
    // 0x4C20 and 0x4CE0.
    field_byte(0x4B60, object::flags) = 0x80;
    set_object_fields(actor, {{object::facing, 0x40}, {object::z, 10}});
    // Flags 0 make this companion free. The marks in its type (0x77) and kind (0x66) show that the
    // start does not clear the record.
    set_ram_bytes(0x4C20, {0, 0x77, 0, 0, 0x66});
    place_script_bytes(script_at, {0x06, 0xFF, 0xF0, 0x00, 0x08, 0xF0, 0x05, 0x2C, 0x99});
    run_story_opcode(script_at, actor);
    EXPECT_EQ(field_byte(0x4C20, object::flags), 4);
    // The offset 0xFFF0 is -16 and is added as it stands even though the actor has facing 0x40,
    // giving 184.
    EXPECT_EQ(field_word(0x4C20, object::x), 200 - 16);
    EXPECT_EQ(field_word(0x4C20, object::y), 108);
    // A signed 0xF0 would give -6; unsigned it gives 250.
    EXPECT_EQ(field_word(0x4C20, object::z), 10 + 0xF0);
    EXPECT_EQ(field_byte(0x4C20, script_field::script_number), 0x2C);
    // The instruction's last byte, 0x99, does not reach the type or the kind here, unlike in the
    // other lists.
    EXPECT_EQ(ram_bytes(0x4C21, 4), (Bytes{0x77, 0, 0, 0x66}));
    EXPECT_EQ(field_word(0x4C20, object::parent), 0);
    EXPECT_EQ(field_word(actor, script_field::links), 0);

    // All four busy: nothing changes, and the script goes on after the record.
    SetUp();
    for (uint16_t k = 0; k < 4; ++k) field_byte(static_cast<uint16_t>(0x4AA0 + 0xC0 * k), object::flags) = 0x80;
    place_script_bytes(script_at, {0x06, 0xFF, 0xF0, 0x00, 0x08, 0xF0, 0x05, 0x2C, 0x99});
    std::vector<uint8_t> before = take_ram();
    run_story_opcode(script_at, actor);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    // All nine bytes are stepped over even when there is no companion to start, so the script
    // stays in step with its operands.
    EXPECT_EQ(recorded_go_ons, (std::vector<std::pair<uint16_t, uint16_t>>{{script_at + 9, actor}}));
}

TEST_F(StoryOpcodes, ThePlayersTakeTheirScriptsPresentOrNot)
{
    // Slots 0 and 2 are in the scene. Slot 2's record is free and slots 1 and 3 are live, so the
    // result shows that the mask decides who starts, not the flags.
    ram_byte(ram::scene_players) = 0x05;
    for (uint16_t k = 0; k < 4; ++k) field_byte(static_cast<uint16_t>(0x4AA0 + 0xC0 * k), object::flags) = 0x80;
    place_script_bytes(script_at, {0x06, 0, 0, 0, 0, 0, 0x04, 0x31, 0x10});
    run_story_opcode(script_at, actor);
    for (uint16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        uint16_t player = player_object(i);
        bool present = i == 0 || i == 2;
        // Only a present player is restarted with flags 4; an absent one keeps its 0x80 but still
        // receives the script number and kind below.
        EXPECT_EQ(field_byte(player, object::flags), present ? 4 : 0x80);
        EXPECT_EQ(field_byte(player, script_field::script_number), 0x31);
        // The last operand is the kind of slot 0, and each slot adds its number: slot 3 gets 0x13.
        EXPECT_EQ(field_byte(player, object::kind), 0x10 + i);
        // The record after each player's is its companion. All four were busy and all are freed,
        // for absent players as well.
        EXPECT_EQ(field_byte(static_cast<uint16_t>(player + 0x60), object::flags), 0);
    }
}

TEST_F(StoryOpcodes, PlacingThePlayersCanRestartTheirScripts)
{
    // The x base 0xFFF6 is -10, so the four slots stand at -10, 0, 10 and 20. The last operand, 1,
    // asks for the restart.
    place_script_bytes(script_at, {0x1C, 0xFF, 0xF6, 0x00, 0x20, 0x01});
    run_story_opcode(script_at, actor);
    for (uint16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field_word(player_object(i), object::x), static_cast<uint16_t>(-10 + 10 * i));
        // Flags 4 in every slot, the free slot 2 included.
        EXPECT_EQ(field_byte(player_object(i), object::flags), 4);
    }
}

// Opcode 0x21: the speaker's companion becomes a speech object for the
// lines of the two ranges; every line is requested.
TEST_F(StoryOpcodes, APlayersLineMayStartASpeechObject)
{
    struct Case {
        uint16_t line;
        uint8_t flags, kind, pose, script;
    };
    // The rows stand on both sides of each edge: 0x3F08 to 0x3F0B and 0x3F14 to 0x3F17 start a
    // speech object, their neighbours do not. The first range keeps the companion's kind and pose
    // and takes script 0x33; the second sets kind 0xB1, pose 0x96 and script 0x13.
    const Case cases[] = {
        {0x3F07, 0x80, 0x55, 0x66, 0x77}, {0x3F08, 4, 0x55, 0x66, 0x33}, {0x3F0B, 4, 0x55, 0x66, 0x33},
        {0x3F0C, 0x80, 0x55, 0x66, 0x77}, {0x3F13, 0x80, 0x55, 0x66, 0x77}, {0x3F14, 4, 0xB1, 0x96, 0x13},
        {0x3F17, 4, 0xB1, 0x96, 0x13},    {0x3F18, 0x80, 0x55, 0x66, 0x77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // The random slot 1 plays character 2 this time; its line is word 2.
        uint16_t speaker = place_object(player_slot(1), {{object::flags, 0x80}, {object::kind, 2}, {object::x, 150},
                                                         {object::y, 60}, {object::z, 5}});
        // Record 3 is 0x4B60, the one after slot 1's own. The variant and the script number share
        // a byte, so 0x77 is also the script read back when nothing starts.
        uint16_t companion = place_object(3, {{object::flags, 0x80}, {object::kind, 0x55}, {object::animation, 0x66},
                                              {object::variant, 0x77}, {object::x, 1}, {object::y, 2}, {object::z, 3}});
        // The four words are the lines of characters 0 to 3, so character 2's word is bytes 5 and
        // 6.
        place_script_bytes(script_at, {0x21, 0, 0, 0, 0, static_cast<uint8_t>(c.line >> 8), static_cast<uint8_t>(c.line), 0, 0});
        run_story_opcode(script_at, actor);
        EXPECT_EQ(queued_sounds(), (Sounds{c.line}));
        EXPECT_EQ(field_byte(companion, object::flags), c.flags);
        EXPECT_EQ(field_byte(companion, object::kind), c.kind);
        EXPECT_EQ(field_byte(companion, object::animation), c.pose);
        EXPECT_EQ(field_byte(companion, script_field::script_number), c.script);
        bool placed = c.flags == 4;
        EXPECT_EQ(field_word(companion, object::x), placed ? 150 : 1);
        // The speech object stands at the speaker's x, 2 less in y (60 - 2 = 58) and 66 higher (5
        // + 66 = 71).
        EXPECT_EQ(field_word(companion, object::y), placed ? 58 : 2);
        EXPECT_EQ(field_word(companion, object::z), placed ? 71 : 3);
        (void)speaker;
    }
}

TEST_F(StoryOpcodes, ASceneIsPickedByTheRandomSlotOrTheFirstInTheMask)
{
    struct Case {
        uint8_t mask, random;
        uint8_t kinds[4];
        uint16_t player;
    };
    // The random slot is tested by the character it plays, but the fallback counts the mask's bits
    // as slots. In the row with mask 0x01 character 0 sits in slot 2, yet the answer is slot 0,
    // 0x4A40. With no slot found the result is four records of 0xC0 past the first: 0x4A40 + 0x300
    // = 0x4D40.
    const Case cases[] = {
        {0x0F, 0x02, {0, 1, 2, 3}, 0x4BC0},   // slot 2's character is in the scene
        {0x0F, 0xFE, {0, 1, 2, 3}, 0x4BC0},   // only the low two bits count
        {0x0B, 0x02, {0, 1, 2, 3}, 0x4A40},   // character 2 is not: the first slot in the mask
        {0x08, 0x02, {0, 1, 2, 3}, 0x4C80},
        {0x04, 0x00, {2, 1, 0, 3}, 0x4A40},   // slot 0 plays character 2, whose bit is set
        {0x01, 0x03, {2, 1, 0, 3}, 0x4A40},   // slot 3 plays 3: not in the mask; bit 0 is
        {0x02, 0x01, {9, 9, 9, 9}, 0x4B00},   // a kind past 7 is in no mask
        {0x00, 0x01, {0, 1, 2, 3}, 0x4D40},   // an empty mask ends on the first child record
        {0xF0, 0x01, {0, 1, 2, 3}, 0x4D40},
    };
    // There is no new SetUp between the rows: each one writes the mask, the random word and all
    // four kinds itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << int(c.mask) << " random " << int(c.random));
        ram_byte(ram::scene_players) = c.mask;
        ram_byte(ram::random_word) = c.random;
        for (uint16_t i = 0; i < 4; ++i) field_byte(player_object(i), object::kind) = c.kinds[i];
        EXPECT_EQ(player_slot_by_mask(), c.player);
    }
}

}  // namespace
