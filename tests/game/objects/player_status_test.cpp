// The players' status machine (joining on shared or separate credits,
// playing out the lives, waiting to continue, game over), the player count
// and the frame of the four player slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_status.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One byte for each of the four players, indexed by player number. The fixture fills them, and the
// game-over test watches player 2's byte being cleared.
constexpr uint16_t continue_bytes = stand_in_continue_bytes;

// Address of player n's 8-byte status record. The tests use byte 1 (lives), byte 2 (40 after a
// join, like the object's vitality), the word at 4 (score) and byte 7 (status).
uint16_t status_of(uint16_t n)
{
    return static_cast<uint16_t>(ram::player_status_records + 8 * n);
}

// Returns a reference into work RAM, so a test can both force a status before a pass and read the
// result after it.
uint8_t& status(uint16_t n)
{
    return ram_byte(static_cast<uint16_t>(status_of(n) + 7));
}

uint8_t& lives(uint16_t n)
{
    return ram_byte(static_cast<uint16_t>(status_of(n) + 1));
}

// HUD records are 7 bytes apart. While a player waits to continue, byte 0 is the count and byte 1
// its frames; in game over, byte 0 counts frames instead.
uint16_t hud(uint16_t n)
{
    return static_cast<uint16_t>(ram::hud_records + 7 * n);
}

// One byte per player: 2 while playing, 1 during the continue wait, 0 when idle, continuing or in
// game over.
uint8_t& playing_state(uint16_t n)
{
    return ram_byte(static_cast<uint16_t>(ram::player_slot_states + n));
}

// With separate slots, the word at offset 0 holds the player's own credits.
uint16_t coin_slot(uint16_t n)
{
    return static_cast<uint16_t>(ram::coin_slots + 8 * n);
}

// Bits 0x80, 0x20 and 0x10 each let a player in within these tests, while 0x40 does not.
uint8_t& pressed(uint16_t n)
{
    return ram_byte(static_cast<uint16_t>(ram::player_inputs + 4 * n + 2));
}

struct PlayerStatus : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_player_descriptors();
        game_bench_load_tables();
        ram_byte(ram::lives_per_credit) = 3;
        // A filler other than 0, so that a byte cleared by the code differs from one it never
        // touched.
        for (uint16_t n = 0; n < 4; ++n) ram_byte(static_cast<uint16_t>(continue_bytes + n)) = 0x55;
    }

    // Top scores 0x9000, 0x8000, ..., 0x0000.
    static void place_top_scores()
    {
        // The high score byte is 9 - k in its upper digit, so k = 4 gives 0x5000. Byte 5 keeps the
        // original place k, which shows later whether an entry has moved down.
        for (uint8_t k = 0; k < 10; ++k)
            set_ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * k),
                          {'A', 'A', 'A', static_cast<uint8_t>((9 - k) << 4), 0x00, k, 0, 0});
    }
};

TEST_F(PlayerStatus, TwoSharedCreditsServeTheFirstTwoPlayersOfThreePressingStart)
{
    set_ram_word(ram::credits, 2);
    for (uint16_t n = 0; n < 3; ++n) {
        status(n) = player_joining;
        pressed(n) = 0x80;
        // Starting from 1 shows that a credit adds to the lives: 1 + 3 = 4 for the two players
        // served, while the third keeps 1.
        lives(n) = 1;
    }
    // Leftover HUD data that joining has to clear.
    ram_byte(hud(0)) = 0x12;
    run_player_records();
    EXPECT_EQ(status(0), player_playing);
    EXPECT_EQ(status(1), player_playing);
    EXPECT_EQ(status(2), player_idle);
    EXPECT_EQ(status(3), player_idle);
    EXPECT_EQ(ram_word(ram::credits), 0);
    // Bit n stands for player n, so players 0 and 1 give 0x03.
    EXPECT_EQ(ram_byte(ram::playing), 0x03);
    EXPECT_EQ(lives(0), 4);
    EXPECT_EQ(lives(1), 4);
    EXPECT_EQ(lives(2), 1);
    EXPECT_EQ(ram_bytes(ram::player_slot_states, 4), (Bytes{2, 2, 0, 0}));
    EXPECT_EQ(field_byte(player_object(1), object::vitality), 40);
    EXPECT_EQ(ram_byte(status_of(1) + 2), 40);
    EXPECT_EQ(ram_byte(player_object(2) + object::vitality), 0);
    EXPECT_EQ(ram_bytes(hud(0), 2), (Bytes{0, 0}));

    // Without the press a player in status 1 waits; without credits he
    // falls back.
    set_ram_word(ram::credits, 1);
    // The first pass left this player idle, so he must be put back to joining before the press can
    // be tested.
    status(2) = player_joining;
    pressed(2) = 0x40;   // not a join bit
    run_player_records();
    EXPECT_EQ(status(2), player_joining);
    EXPECT_EQ(ram_word(ram::credits), 1);
}

TEST_F(PlayerStatus, SeparateSlotsTurnEveryOwnCreditIntoLives)
{
    ram_byte(ram::separate_coin_slots) = 1;
    struct Case {
        uint16_t credits;
        uint8_t lives_per_credit, lives_before, lives_after;
    };
    // Lives after are lives before plus credits times lives per credit, held at 255: 2 + 3 x 3 =
    // 11, while 3 x 100 = 300 is capped. The last case, 246 + 10 = 256, is one past the limit,
    // where a plain byte would wrap to 0.
    const Case cases[] = {{3, 3, 2, 11}, {3, 100, 0, 255}, {2, 200, 10, 255}, {1, 10, 246, 255}};
    for (const Case& c : cases) {
        ram_byte(ram::lives_per_credit) = c.lives_per_credit;
        status(0) = player_joining;
        lives(0) = c.lives_before;
        set_field_word(coin_slot(0), 0, c.credits);
        pressed(0) = 0;
        run_player_records();
        EXPECT_EQ(status(0), player_joining) << "waits for the press";
        pressed(0) = 0x10;
        run_player_records();
        EXPECT_EQ(status(0), player_playing);
        EXPECT_EQ(lives(0), c.lives_after) << c.credits << " x " << int(c.lives_per_credit);
        // The credits are used up even where the cap discards part of the lives.
        EXPECT_EQ(field_word(coin_slot(0), 0), 0);
    }
    // Playing: a credit that arrives becomes lives at once.
    ram_byte(ram::lives_per_credit) = 3;
    lives(0) = 1;
    // Two credits at 3 lives each on top of 1 life make 7.
    set_field_word(coin_slot(0), 0, 2);
    run_player_records();
    EXPECT_EQ(lives(0), 7);
    EXPECT_EQ(field_word(coin_slot(0), 0), 0);
    EXPECT_EQ(playing_state(0), 2);
}

TEST_F(PlayerStatus, AContinueKeepsTheScoreAndARejoinEntersTheOldScoreFirst)
{
    place_top_scores();
    set_ram_word(ram::credits, 2);
    status(1) = player_continuing;
    // This score lies between the table's 0x5000 at index 4 and 0x4000 at index 5, so its place is
    // index 5.
    set_ram_word(static_cast<uint16_t>(status_of(1) + 4), 0x4550);
    pressed(1) = 0x20;
    run_player_records();
    EXPECT_EQ(status(1), player_playing);
    EXPECT_EQ(ram_word(static_cast<uint16_t>(status_of(1) + 4)), 0x4550);
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * 4), 6), (Bytes{'A', 'A', 'A', 0x50, 0x00, 4}));

    // The press is still held and one of the two credits is left, so this pass can join at once.
    // Unlike continuing, joining clears the old score after entering it.
    status(1) = player_joining;
    run_player_records();
    EXPECT_EQ(status(1), player_playing);
    EXPECT_EQ(ram_word(static_cast<uint16_t>(status_of(1) + 4)), 0);
    // Above 0x4000, below 0x5000: the sixth place.
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * 5), 6), (Bytes{'P', '2', 'Z', 0x45, 0x50, 1}));
    // The entry tagged 5 has moved from index 5 to 6, so the insertion shifts the lower scores
    // down.
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * 6), 6), (Bytes{'A', 'A', 'A', 0x40, 0x00, 5}));
}

TEST_F(PlayerStatus, TheLastLifeLeadsToTheContinueCountAndGameOver)
{
    // Players 2 and 3 are in play. Only bit 2 may go when player 2 runs out of lives, leaving
    // 0x08.
    ram_byte(ram::playing) = 0x0C;
    status(2) = player_playing;
    lives(2) = 0;
    ram_byte(ram::hud_active) = 1;
    run_player_records();
    EXPECT_EQ(status(2), player_continue_wait);
    EXPECT_EQ(ram_byte(ram::playing), 0x08);
    EXPECT_EQ(ram_byte(ram::continue_player), 2);
    // The count is held as decimal digits, so 0x20 is followed by 0x19. The pass that starts the
    // wait does not count a frame yet.
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0x20, 0}));
    EXPECT_EQ(ram_byte(ram::continue_digit), 0x20);
    EXPECT_EQ(ram_byte(ram::continue_frames), 0);
    EXPECT_EQ(playing_state(2), 1);

    // 0x20 counts down once per 60 frames: 0x19 after 60, 0x00 after 1200,
    // status 4 after 1260.
    for (int frame = 1; frame <= 60; ++frame) run_player_records();
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0x19, 0}));
    EXPECT_EQ(playing_state(2), 1);
    for (int frame = 61; frame <= 1200; ++frame) run_player_records();
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0x00, 0}));
    // The count stands still while hud_active is 0.
    ram_byte(ram::hud_active) = 0;
    for (int frame = 0; frame < 100; ++frame) run_player_records();
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0x00, 0}));
    ram_byte(ram::hud_active) = 1;
    // These 59 passes stop at frame 1259, so the single call further down is exactly the 1260th
    // and shows the moment of the change.
    for (int frame = 1201; frame < 1260; ++frame) run_player_records();
    EXPECT_EQ(status(2), player_continue_wait);
    EXPECT_EQ(ram_byte(continue_bytes + 2), 0x55);
    run_player_records();
    EXPECT_EQ(status(2), player_game_over);
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0, 0}));
    EXPECT_EQ(ram_byte(continue_bytes + 2), 0);

    // Game over: 192 frames counted in HUD byte 0, then idle.
    ram_byte(coin_slot(2) + 7) = 1;
    // The pass that entered game over left the counter at 0, so 191 passes bring it to 191 and the
    // next one ends the state.
    for (int frame = 1; frame < 192; ++frame) run_player_records();
    EXPECT_EQ(status(2), player_game_over);
    EXPECT_EQ(ram_byte(hud(2)), 191);
    EXPECT_EQ(ram_byte(coin_slot(2) + 7), 0);
    EXPECT_EQ(playing_state(2), 0);
    run_player_records();
    EXPECT_EQ(status(2), player_idle);
    EXPECT_EQ(ram_bytes(hud(2), 2), (Bytes{0, 0}));
}

TEST_F(PlayerStatus, ACreditEndsTheWaits)
{
    ram_byte(ram::hud_active) = 1;
    status(0) = player_continue_wait;
    status(1) = player_game_over;
    set_ram_bytes(hud(0), {0x15, 30});
    set_ram_bytes(hud(1), {100, 0});
    // This one credit moves both players on in the same pass: the waiting one to continuing, the
    // one in game over to joining.
    set_ram_word(ram::credits, 1);
    run_player_records();
    EXPECT_EQ(status(0), player_continuing);
    EXPECT_EQ(playing_state(0), 0);
    // The count does not advance in the pass that ends the wait, whereas the game-over counter
    // still goes from 100 to 101.
    EXPECT_EQ(ram_bytes(hud(0), 2), (Bytes{0x15, 30}));
    EXPECT_EQ(status(1), player_joining);
    EXPECT_EQ(ram_byte(hud(1)), 101);
}

TEST_F(PlayerStatus, AStatusPastFiveStopsTheRun)
{
    // Statuses run from 0 to 5, so 6 is the first value without a handler. The run must end with
    // exit code 3 and name the function on stderr.
    status(3) = 6;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_player_records(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("run_player_records"), std::string::npos);

    // The table's entries by mode phase: 6 and 9 run nothing, 7 is the
    // all-out check, a player's entry needs a player.
    run_player_status_entry(6);
    run_player_status_entry(9);
    set_ram_bytes(ram::player_slot_states, {0, 0, 0, 0});
    set_ram_bytes(ram::mode_phase, {1});
    run_player_status_entry(7);
    EXPECT_EQ(ram_byte(ram::mode_phase), 2) << "nobody in play: the continue phase";
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_player_status_entry(2); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("run_player_status_entry"), std::string::npos);
}

TEST_F(PlayerStatus, ThePlayerCount)
{
    struct Case {
        uint8_t playing, players;
    };
    // Only the low four bits count, so 0xF7 gives 3 players, and an empty mask still gives 1.
    for (Case c : {Case{0x00, 1}, Case{0x01, 1}, Case{0x0A, 2}, Case{0xF7, 3}, Case{0x0F, 4}}) {
        ram_byte(ram::playing) = c.playing;
        count_active_players();
        EXPECT_EQ(ram_byte(ram::players), c.players) << std::hex << int(c.playing);
    }
}

TEST_F(PlayerStatus, PlayersOutOfTheGameStandAndAScriptEventFreesWhatTheyHold)
{
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    // Values other than 0 here and in the next two writes make the clearing by the update visible.
    set_ram_word(ram::camera_push_y, 0x1234);
    board_write(board_address::companions_following, 3);
    board_write(board_address::players_ready, 4);
    uint16_t held = place_object(enemy_slot(0), {{object::flags, 0xC0}});
    uint16_t other = place_object(enemy_slot(1), {{object::flags, 0xC0}});
    set_object_fields(player_object(0), {{object::flags, 0xC0}, {player_field::held_thing, held}});
    // 0x0007 lies outside the object records, so this player holds no real object when the event
    // releases things.
    set_object_fields(player_object(1), {{object::flags, 0xC0}, {player_field::held_thing, 0x0007}});
    // This player's flags are 0, so the object he names must keep its own flags even when the
    // event comes.
    set_object_fields(player_object(2), {{object::flags, 0x00}, {player_field::held_thing, other}});

    update_player_slots();
    // All four slots count as standing, including the one whose object flags are 0.
    EXPECT_EQ(board_read(board_address::players_standing), 4);
    EXPECT_EQ(board_read(board_address::players_ready), 0);
    EXPECT_EQ(board_read(board_address::companions_following), 0);
    EXPECT_EQ(ram_word(ram::camera_push_y), 0);
    EXPECT_EQ(board_read_word(board_address::current_player_record), 0x49E8);
    // Without the script event the held object stays as it was; the second update, with the flag
    // set, frees it.
    EXPECT_EQ(field_byte(held, object::flags), 0xC0);

    board_write(board_address::script_event_flag, 1);
    update_player_slots();
    EXPECT_EQ(board_read(board_address::players_ready), 4);
    EXPECT_EQ(field_byte(held, object::flags), 0);
    EXPECT_EQ(field_byte(other, object::flags), 0xC0);
}

}  // namespace
