// One player's frame: the set-up and entry of a player (from the left on
// the first free strip, dropping in from above), the script event's hold,
// the inputs and the move table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_control.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives update_player_control one call at a time against simulated RAM and board words, then
// reads the player, his companion and his status record back. The base fixture leaves the record's
// byte +3 at 0, so a call tries to set the player up; the derived fixture writes 1 there, so a
// call runs his current move instead. Everything lives in shared RAM that a call changes in place,
// so tests that loop over cases call SetUp again wherever one case would leak into the next. The
// last test skips the frame update and calls the move, gravity and attack-end routines directly.
constexpr uint16_t record_2 = 0x49D8;     // player 2's status record
constexpr uint16_t player_2_bit = 0x0201;

// Player 2 (character 2) in the game, to be set up, on a flat floor with
// the camera at 0/0; his bytes +0x1C..+0x58 hold 0xAA.
struct PlayerControl : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        game_bench_reset();
        fill_floor_map(0x00);
        // Placing every slot with no fields empties it, so this has to come before the player is
        // placed below.
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        // queued_sounds measures from the first slot, so the write pointer has to start there for
        // an empty queue to count as 0.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::playing) = 0x02;
        player = place_object(player_slot(1), {{object::kind, 2}, {object::facing, 0x40}, {object::vitality, 7},
                                               {object::shadow, 0x01}});
        // The filler makes a byte that the set-up clears distinguishable from one it never wrote.
        // It covers player_flags at +0x34 as well, so the flags can only be set after this loop.
        for (uint16_t offset = 0x1C; offset <= 0x58; ++offset) field_byte(player, offset) = 0xAA;
        set_object_fields(player, {{player_field::player_flags, 0x81}});
        // Byte +2 is the record's vitality and +3 tells whether the player has been set up. The 17
        // differs on purpose from the 7 in the object, so a test can tell which of the two a
        // set-up used.
        set_ram_bytes(record_2, {0, 3, 17, 0});
        board_write_word(board_address::current_player_record, record_2);
    }

    void set_up()
    {
        // The inputs are 0 here, so whatever changes comes from the set-up and not from a button.
        update_player_control(record_2, 0, player, player_2_bit);
    }

    uint16_t queued_sounds() const
    {
        // Each request is one word, hence the division by 2: a write pointer 2 bytes past the
        // first slot means one sound. This holds only while the pointer has not gone back to the
        // start of the queue.
        return static_cast<uint16_t>((ram_word(ram::sound_queue_write) - ram::sound_queue_first_slot) / 2);
    }
};

TEST_F(PlayerControl, AFreshPlayerEntersFromTheLeft)
{
    set_up();
    // One entry for each byte from +0x1C to +0x58, 61 in all, indexed by offset minus 0x1C.
    // Comparing the whole block also catches a byte left at 0xAA that no single check names.
    Bytes expected(0x58 - 0x1C + 1, 0);
    expected[0x1D - 0x1C] = 19;   // hit kind
    expected[0x1F - 0x1C] = 14;   // the body box
    expected[0x20 - 0x1C] = 6;
    expected[0x21 - 0x1C] = 24;
    expected[0x24 - 0x1C] = 24;
    expected[0x30 - 0x1C] = 38;   // the entry move
    expected[0x34 - 0x1C] = 0x81; // player_flags kept
    expected[0x38 - 0x1C] = 1;    // stand_count
    Bytes cleared;
    for (uint16_t offset = 0x1C; offset <= 0x58; ++offset) cleared.push_back(field_byte(player, offset));
    EXPECT_EQ(cleared, expected);

    EXPECT_EQ(field_byte(player, object::vitality), 40);
    // A fresh entry (player_flags 0x81) writes the full 40 over the record's 17 and marks the
    // player as set up in +3.
    EXPECT_EQ(ram_bytes(record_2, 4), (Bytes{0, 3, 40, 1}));
    EXPECT_EQ(field_byte(player, object::facing), 0);
    EXPECT_EQ(field_byte(player, object::shadow), 0x11);
    EXPECT_EQ(field_byte(companion_of(player), object::shadow), 0x10);
    EXPECT_EQ(field_word(player, object::x), 48);
    EXPECT_EQ(field_word(player, object::y), 184);
    EXPECT_EQ(field_word(player, object::z), 32);
    EXPECT_EQ(field_word(player, object::z_speed), 0x0100);
    EXPECT_EQ(field_word(player, object::x_speed), 0x0E00);
    EXPECT_EQ(field_byte(player, object::animation), 0xBA);
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);
    EXPECT_EQ(ram_bytes(ram::sound_queue_first_slot, 2), (Bytes{0x16, 0x01}));
    EXPECT_EQ(queued_sounds(), 1);
}

TEST_F(PlayerControl, ReEnteringInPlaceKeepsTheVitality)
{
    // With 0x82 in place of 0x81 the player comes back where he stood: x stays 150 instead of
    // becoming 48, and no entry sound is queued.
    set_object_fields(player, {{player_field::player_flags, 0x82}, {object::facing, 0x75}, {object::x, 150}});
    set_up();
    // The 17 comes from the status record; the object itself held 7 before the call.
    EXPECT_EQ(field_byte(player, object::vitality), 17);
    EXPECT_EQ(ram_bytes(record_2, 4), (Bytes{0, 3, 17, 1}));
    // 0x75 becomes 0x45: bits 4 and 5 are dropped, while bit 6 and the low four bits stay.
    EXPECT_EQ(field_byte(player, object::facing), 0x45);
    EXPECT_EQ(field_word(player, object::x), 150);
    EXPECT_EQ(field_byte(player, player_field::blink_timer), 120);
    EXPECT_EQ(field_byte(player, player_field::player_flags), 0x80);
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);
    EXPECT_EQ(field_byte(player, object::hit_kind), 19);
    uint16_t companion = companion_of(player);
    EXPECT_EQ(field_byte(companion, companion_field::move), 12);
    EXPECT_EQ(field_byte(companion, object::kind), 2);
    EXPECT_EQ(field_byte(companion, object::animation), 0x87);
    EXPECT_EQ(queued_sounds(), 0);
}

TEST_F(PlayerControl, NobodyIsSetUpWhileAScriptEventWaitsOrOutOfTheGame)
{
    board_write(board_address::players_ready, 4);
    set_up();
    // A call that is refused still counts the player as standing. There is no SetUp between the
    // two halves of this test, so the second refusal brings the same counter to 2.
    EXPECT_EQ(board_read(board_address::players_standing), 1);
    EXPECT_EQ(ram_byte(record_2 + 3), 0);
    EXPECT_EQ(field_byte(player, object::animation), 0);
    board_write(board_address::players_ready, 0);
    // 0x0D has each of the low four bits set except bit 1, the one bit that SetUp puts in playing
    // for this player.
    ram_byte(ram::playing) = 0x0D;
    set_up();
    EXPECT_EQ(board_read(board_address::players_standing), 2);
    EXPECT_EQ(ram_byte(record_2 + 3), 0);
}

TEST_F(PlayerControl, AWalledStripIsTriedFurtherUp)
{
    // y 184 is row 23, y 176 row 24; the strip is columns 0-7 (x 64-120).
    ram_byte(floor_cell_address(23, 5)) = 0x80;
    // The expected height is 3 * 8 = 24 for the highest cell of the strip, plus the same 32 as on
    // a flat floor. The 0x8F sits in column 8, just outside the strip, so it must neither block
    // the entry nor raise it.
    place_floor_rows(24, 0, {{0x01, 0x02, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x8F}});
    set_up();
    EXPECT_EQ(field_word(player, object::y), 176);
    EXPECT_EQ(field_word(player, object::z), 24 + 32);
    EXPECT_EQ(field_byte(player, player_field::move), 38);
}

TEST_F(PlayerControl, ThirteenBlockedStripsDropThePlayerIn)
{
    // Column 7 is the last one of the strip, so a single blocked cell in each row is enough to
    // refuse every strip.
    for (uint16_t row = 0; row < 32; ++row) ram_byte(floor_cell_address(row, 7)) = 0x80;
    set_up();
    // x 208 + 64 = 272 (column 26), y 192 (row 22).
    EXPECT_EQ(field_word(player, object::x), 272);
    EXPECT_EQ(board_read_word(board_address::player_entry_x), 272);
    EXPECT_EQ(field_word(player, object::y), 192);
    EXPECT_EQ(field_word(player, object::z), 208);
    // 0xFC00 is -0x0400 as a signed word, so he starts out falling, whereas the entry from the
    // left starts with an upward 0x0100.
    EXPECT_EQ(field_word(player, object::z_speed), 0xFC00);
    EXPECT_EQ(field_byte(player, object::facing), 0x40);
    EXPECT_EQ(field_byte(player, player_field::move), 39);
    EXPECT_EQ(field_byte(player, object::animation), 0xBB);
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);
}

TEST_F(PlayerControl, ScenesFourAndElevenDropInLookingForAFloor)
{
    struct Case {
        uint8_t scene;
        std::vector<uint16_t> refused_columns;   // 0xFF cells on row 22
        uint16_t x;
    };
    // A column is (x - 64) / 8, and the search moves two columns, 16 in x, at a time. With 26 and
    // 24 refused it takes column 22, x 240. In the last case the eight places from 26 down to 12
    // are refused, then 28 to the right of the start, so column 30 is taken: 30 * 8 + 64 = 304.
    const Case cases[] = {
        {4, {}, 272},
        {11, {26, 24}, 240},                                     // two moves left
        {4, {26, 24, 22, 20, 18, 16, 14, 12, 28}, 304},          // eight refusals, then right of 272
    };
    for (const Case& c : cases) {
        // Refills the floor, so the 0xFF cells of the case before do not refuse places in this
        // one.
        SetUp();
        ram_byte(ram::scene_number) = c.scene;
        for (uint16_t column : c.refused_columns) ram_byte(floor_cell_address(22, column)) = 0xFF;
        set_up();
        EXPECT_EQ(field_word(player, object::x), c.x) << int(c.scene);
        // The entry x on the board keeps the starting 272 even when the player himself is put down
        // elsewhere.
        EXPECT_EQ(board_read_word(board_address::player_entry_x), 272);
        EXPECT_EQ(field_byte(player, player_field::move), 39);
    }
    // A row of 0xFF cells refuses every place: the search stops the run.
    SetUp();
    ram_byte(ram::scene_number) = 11;
    for (uint16_t column = 0; column < 64; ++column) ram_byte(floor_cell_address(22, column)) = 0xFF;
    testing::internal::CaptureStderr();
    // The run must end with code 3 instead of searching forever, and the captured log must name
    // the routine that gave up.
    EXPECT_EQ(exit_code_of([this] { set_up(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("update_player_control"), std::string::npos);
}

// A player set up (status record +3 = 1) in move 1 (held still).
struct SetUpPlayer : PlayerControl {
    void SetUp() override
    {
        // The base set-up has to run first: it places the player, fills his bytes with 0xAA and
        // writes 0 to the record's +3, all of which the lines below overwrite.
        PlayerControl::SetUp();
        ram_byte(record_2 + 3) = 1;
        // Vitality 33 differs from the 17 still in the record, so a later 33 in the record shows
        // that a move ran and copied it. The zeros and the timer replace 0xAA filler, which would
        // otherwise be read as real state.
        set_object_fields(player, {{object::flags, 0xC4}, {object::vitality, 33}, {player_field::move, 1},
                                   {player_field::press_gap, 0}, {player_field::link_state, 0},
                                   {player_field::blink_timer, 90}});
    }
};

TEST_F(SetUpPlayer, TheMoveTableRunsTheMoveWithoutBit7AndNothingWithBit6)
{
    // kept_vitality is what the record's +2 holds after the call: 33 when the move ran and copied
    // the player's vitality, 17 when nothing ran. So 0x81 acts as move 1, while 0x41 and 0xC1 run
    // nothing.
    struct Case {
        uint8_t move;
        uint8_t kept_vitality;
    };
    for (Case c : {Case{0x81, 33}, Case{0x01, 33}, Case{0x41, 17}, Case{0xC1, 17}}) {
        SetUp();
        set_object_fields(player, {{player_field::move, c.move}});
        update_player_control(record_2, 0x0A05, player, player_2_bit);
        EXPECT_EQ(ram_byte(record_2 + 2), c.kept_vitality) << std::hex << int(c.move);
        // The high byte of the input word is stored as held and the low byte as newly pressed,
        // even in the cases where bit 6 keeps the move from running.
        EXPECT_EQ(field_byte(player, player_field::input_now), 0x0A);
        EXPECT_EQ(field_byte(player, player_field::input_pressed), 0x05);
    }
}

TEST_F(SetUpPlayer, PressGapCountsUpTo14)
{
    for (int frame = 0; frame < 20; ++frame) {
        update_player_control(record_2, 0, player, player_2_bit);
        // No button is pressed in these frames, so the gap grows by one each time: frame 0 gives
        // 1, frame 13 gives 14, and from there on it stays at 14.
        EXPECT_EQ(field_byte(player, player_field::press_gap), frame < 14 ? frame + 1 : 14);
    }
}

TEST_F(SetUpPlayer, AScriptEventHoldsThePlayerAndReleasesHisPair)
{
    uint16_t partner = place_object(player_slot(3), {{object::flags, 0x80}, {object::kind, 3},
                                                      {player_field::move, 57}, {player_field::link_state, 0xFF}});
    uint16_t companion = companion_of(player);
    set_object_fields(companion, {{object::flags, 0x80}, {object::animation_flags, 0x02}});
    set_object_fields(player, {{player_field::link_state, 0xFF}, {player_field::input_now, 0x33},
                               {player_field::input_pressed, 0x11}});
    // (stand_count shares its offset with an engine word: set as a byte.)
    field_byte(player, player_field::stand_count) = 9;
    field_byte(partner, player_field::stand_count) = 9;
    set_field_word(player, player_field::partner, partner);
    // Nothing may be carried here: the drop test in player_hits_test.cpp shows a link that stays
    // in place while an object is still carried.
    set_field_word(player, player_field::held_thing, 0);
    board_write(board_address::script_event_flag, 1);
    // Released into move 0, standing, which then runs its first frame.
    update_player_control(record_2, 0x0F0F, player, player_2_bit);
    // The call was given 0x0F0F and the fields held 0x33 and 0x11, so zeros show that the event
    // discards the new inputs as well as the old ones.
    EXPECT_EQ(field_byte(player, player_field::input_now), 0);
    EXPECT_EQ(field_byte(player, player_field::input_pressed), 0);
    EXPECT_EQ(field_byte(player, player_field::blink_timer), 0);
    EXPECT_EQ(field_byte(player, object::flags), 0x80);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
    EXPECT_EQ(field_byte(companion, object::animation_flags), 0x03);
    for (uint16_t one : {player, partner}) {
        EXPECT_EQ(field_byte(one, player_field::move), 0);
        EXPECT_EQ(field_byte(one, object::animation), 0x80);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0);
    }
    // Both counts cleared; the player's standing frame starts his again.
    EXPECT_EQ(field_byte(partner, player_field::stand_count), 0);
    EXPECT_EQ(field_byte(player, player_field::stand_count), 1);
}

}  // namespace

namespace {

// The stop's log when the call stopped the run, "" when it returned.
std::string stop_of(const std::function<void()>& call)
{
    // Only one stderr capture can be open at a time in GoogleTest, so it is opened before the call
    // and always fetched after it, even when the log is then thrown away.
    testing::internal::CaptureStderr();
    int code = exit_code_of(call);
    std::string log = testing::internal::GetCapturedStderr();
    // exit_code_of gives -1 when the call came back normally. Callers compare the result with "",
    // so an unexpected stop prints its log in the failure message.
    return code == -1 ? "" : log;
}

TEST_F(SetUpPlayer, TheSharedMoveRoutines)
{
    // Not blinking, nothing held, the animation running.
    set_object_fields(player, {{player_field::blink_timer, 0}, {object::animation_flags, 0}});
    set_field_word(player, player_field::held_thing, 0);
    set_object_fields(player, {{object::z_speed, 0x0300}, {player_field::link_state, 7}, {object::x, 200},
                               {object::y, 184}, {object::hit_kind, 19}});
    // The first word packs the move in its high byte and the step in its low byte: 0x0905 is move
    // 9, step 5. The last argument is the animation.
    set_player_move(0x0905, player, 0xC2);
    EXPECT_EQ(field_byte(player, object::animation), 0xC2);
    EXPECT_EQ(field_byte(player, player_field::move), 9);
    EXPECT_EQ(field_byte(player, player_field::move_step), 5);
    EXPECT_EQ(field_word(player, object::z_speed), 0);
    EXPECT_EQ(field_byte(player, player_field::stand_count), 1);
    EXPECT_EQ(field_byte(player, player_field::link_state), 0);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0);
    EXPECT_EQ(field_byte(player, object::box_width), 14);
    EXPECT_EQ(ram_byte(record_2 + 2), 33);   // the map limit's vitality copy

    // Gravity of the team attack frames at z 10 (still) against the ground.
    struct Case {
        // Above the ground (5) the speed drops by 0x60, from 0 to 0xFFA0, while z is not moved
        // yet. Exactly at the ground (10) nothing changes. Below it (20) he is lifted onto the
        // ground and his speed, z fraction and bit 3 of the flags are cleared.
        uint16_t ground;
        uint16_t z_speed_after, z_after;
    };
    for (Case c : {Case{5, 0xFFA0, 10}, Case{10, 0, 10}, Case{20, 0, 20}}) {
        // Each pass restores all the fields, because a landing overwrites most of them.
        set_object_fields(player, {{object::z, 10}, {object::z_fraction, 0x40}, {object::ground, c.ground},
                                   {object::z_speed, 0}, {object::x_speed, 0x0100}, {object::flags, 0xC8}});
        EXPECT_EQ(stop_of([this] { apply_player_gravity(player); }), "");
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed_after) << c.ground;
        EXPECT_EQ(field_word(player, object::z), c.z_after);
        bool landed = c.ground == 20;
        EXPECT_EQ(field_byte(player, object::z_fraction), landed ? 0 : 0x40);
        EXPECT_EQ(field_word(player, object::x_speed), landed ? 0 : 0x0100);
        EXPECT_EQ(field_byte(player, object::flags), landed ? 0xC0 : 0xC8);
    }

    // An attack's end in the air: turned about, boxes off, falling.
    set_object_fields(player, {{player_field::player_flags, 0x80}, {object::facing, 0x40}, {object::flags, 0x8A},
                               {object::box_x, 5}, {object::damage, 3}, {object::z, 10}, {object::ground, 0}});
    EXPECT_EQ(stop_of([this] { end_player_attack(player); }), "");
    EXPECT_EQ(field_byte(player, object::facing), 0x00);
    EXPECT_EQ(field_byte(player, player_field::player_flags), 0);
    // 0x8A becomes 0xC8: bit 6 is set again, bit 1 goes, and bit 3 stays because he is still above
    // the ground.
    EXPECT_EQ(field_byte(player, object::flags), 0xC8);
    EXPECT_EQ(field_byte(player, object::box_x), 0);
    EXPECT_EQ(field_byte(player, object::damage), 0);
    EXPECT_EQ(field_byte(player, player_field::move), 3);
    // On the ground it lands and stands.
    set_object_fields(player, {{object::z, 0}, {object::x_speed, 0x0200}, {player_field::move, 9}});
    // The ground is still 0 from the step before, so z equals it. That counts as landed here,
    // although apply_player_gravity above leaves a player at exactly ground height alone.
    EXPECT_EQ(stop_of([this] { end_player_attack(player); }), "");
    EXPECT_EQ(field_byte(player, player_field::move), 0);
    EXPECT_EQ(field_word(player, object::x_speed), 0);
    EXPECT_EQ(field_byte(player, object::flags), 0xC0);
}

}  // namespace
