// The edition's game flow: the pages from start-up to a game and back, the
// credit that starts a game, the leave, RESTART, the LAN start and the
// option mirror.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edition/intro.h"
#include "edition/menus.h"
#include "runtime/board/state_serializer.h"
#include "tests/edition/edition_bench.h"

namespace {

// One row of the flow's state table: where the flow stands, what happens,
// where it goes (page and cursor; -1 cursor not checked).
struct Transition {
    const char* what;
    std::function<void()> set_up;
    std::function<void()> event;
    int32_t page;
    int32_t cursor;
};

// A game the edition runs on its game page, in mode `mode`, served its leave
// (the game is back in game_mode 1) before the next attract frame.
std::function<void()> game_left_in_mode(int32_t mode)
{
    return [mode] {
        edition.edition_page = page_game;
        edition.edition_mode = mode;
        set_game_step(1, 3, 0);
        request_leave_game();
        edition_run_play_frame(0);
    };
}

TEST(EditionFlow, TheStateTable)
{
    const auto attract_frame = [] { edition_run_attract_frame(0); };
    const auto accept = [] {
        edition.pending_presses = MenuPress::press_accept;
        edition_run_attract_frame(0);
    };
    const std::vector<Transition> table = {
        {"start-up: the intro ends by itself",
         [] {
             edition.edition_page = page_presentation;
             intro_scenes.intro_phase = 3;   // its fade out's last frame
             intro_scenes.intro_phase_frames = 15;
         },
         attract_frame, page_attract, 0},
        {"start-up: the intro cut short by accept",
         [] {
             edition.edition_page = page_presentation;
             intro_scenes.intro_phase = 3;
             intro_scenes.intro_phase_frames = 15;
             intro_scenes.intro_skipped = 1;
         },
         attract_frame, page_menu, 0},
        {"attract: any press", [] { edition.edition_page = page_attract; }, accept, page_menu, 0},
        // ARCADE starts, and the game takes the credit in the same frame.
        {"menu: ARCADE", [] { edition.edition_page = page_menu; }, accept, page_choice, 0},
        {"starting: the game leaves game_mode 1", [] { edition.edition_page = page_starting; }, attract_frame,
         page_choice, 0},
        {"choice: the starting player backs out",
         [] {
             edition.edition_page = page_choice;
             edition.starting_player = 0;
             edition.choice[0] = 0;
             set_game_step(1, 0, 1);
             ram_byte(ram::step_sub_phase) = 1;
             edition.controller_presses[0] = press_back;
         },
         [] {
             edition_run_play_frame(0);
             EXPECT_EQ(edition.leave_requested, 1);
             edition_run_play_frame(0);
             edition_run_attract_frame(0);
         },
         page_menu, 0},
        {"game in ARCADE ends", game_left_in_mode(mode_none), attract_frame, page_menu, 0},
        {"game in FREE PLAY ends", game_left_in_mode(mode_free_play), attract_frame, page_vexton_mode, 0},
        {"game in CRUNDLE LIFE ends", game_left_in_mode(mode_crundle_life), attract_frame, page_vexton_mode, 3},
        {"intro mode game ends by itself", game_left_in_mode(mode_intro), attract_frame, page_attract, 0},
        {"intro mode game cut short by a press",
         [] {
             game_left_in_mode(mode_intro)();
             intro_interrupted = 1;
         },
         attract_frame, page_menu, 0},
        {"RESTART", [] {
             game_left_in_mode(mode_boss_rush)();
             edition.keep_characters = 1;
         },
         attract_frame, page_choice, 0},
        {"LAN start after the restart", reset_edition_to_menu, attract_frame, page_choice, 0},
    };
    for (const Transition& row : table) {
        SCOPED_TRACE(row.what);
        edition_bench_reset();
        ram_byte(ram::game_mode) = 1;
        row.set_up();
        row.event();
        EXPECT_EQ(edition.edition_page, row.page);
        if (row.cursor >= 0) {
            EXPECT_EQ(edition.menu_cursor, row.cursor);
        }
    }
}

// The starting page puts a credit where the game looks for one for the one
// attract call: the game starts, and afterwards both credit words hold
// their earlier values.
TEST(EditionFlow, TheStartingCreditLivesOnlyInsideTheAttractCall)
{
    edition_bench_reset();
    ram_byte(ram::game_mode) = 1;
    set_ram_word(ram::credits, 0x0000);
    set_ram_word(ram::coin_slots, 0x0005);
    start_arcade_game(2);
    EXPECT_EQ(edition.edition_page, page_starting);
    edition_run_attract_frame(0);
    EXPECT_EQ(ram_byte(ram::game_mode), 2);
    EXPECT_EQ(ram_word(ram::credits), 0x0000);
    EXPECT_EQ(ram_word(ram::coin_slots), 0x0005);
    EXPECT_EQ(edition.edition_page, page_choice);
    EXPECT_EQ(edition.choice[2], 0);   // the starting controller on OLWEN
    EXPECT_EQ(edition.choice[0], -1);
}

// A start the game does not take is given up on the starting page's 601st
// frame: the menu, with no mode.
TEST(EditionFlow, TheStartingPageGivesUpOnItsSixHundredAndFirstFrame)
{
    edition_bench_reset();
    edition.edition_page = page_starting;
    edition.edition_mode = mode_boss_rush;
    edition.page_frames = 599;
    const int32_t none[4] = {0, 0, 0, 0};
    run_menus(0, none);
    EXPECT_EQ(edition.edition_page, page_starting);
    EXPECT_EQ(edition.page_frames, 600);
    run_menus(0, none);
    EXPECT_EQ(edition.edition_page, page_menu);
    EXPECT_EQ(edition.edition_mode, mode_none);
    EXPECT_EQ(edition.page_frames, 0);
}

// The leave empties the game's RAM in place of the play frame, which does
// not run.
TEST(EditionFlow, TheLeaveEmptiesTheGameAndSkipsThePlayFrame)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 7, 3);
    set_ram_bytes(ram::attract_part, {0x11, 1, 7, 3, 4, 5});
    set_playing(0x0F);
    for (int slot = 0; slot < 4; ++slot) {
        lives_of(slot) = static_cast<uint8_t>(slot + 2);
        ram_byte(static_cast<uint16_t>(0x49D7 + 8 * slot)) = 2;
    }
    set_ram_word(ram::credits, 3);
    for (uint16_t n = 0; n < 4; ++n) set_ram_word(static_cast<uint16_t>(0x4817 + 8 * n), 0x0102);
    ram_byte(0x48F0) = 0x77;
    set_ram_word(ram::random_word, 0x1234);
    request_leave_game();
    clear_recorded_writes();
    edition_run_play_frame(0);

    EXPECT_EQ(edition.leave_requested, 0);
    EXPECT_EQ(ram_byte(ram::game_mode), 1);
    EXPECT_EQ(ram_bytes(ram::attract_part, 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(ram_byte(ram::playing), 0);
    EXPECT_EQ(ram_word(ram::credits), 0);
    for (uint16_t n = 0; n < 4; ++n) EXPECT_EQ(ram_word(static_cast<uint16_t>(0x4817 + 8 * n)), 0) << n;
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(lives_of(slot), 0) << slot;
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x49D7 + 8 * slot)), 0) << slot;
    }
    EXPECT_EQ(ram_byte(0x48F0), 0);
    EXPECT_EQ(writes_to(0x1C80), std::vector<uint8_t>{0});
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x0000});
    // The play frame would have moved the random word on.
    EXPECT_EQ(ram_word(ram::random_word), 0x1234);
}

// RESTART: the same mode, start step, lives and continues, and the choice
// page finds each controller on the character its slot showed.
TEST(EditionFlow, RestartKeepsTheModeTheLivesAndTheCharacters)
{
    edition_bench_reset();
    ram_byte(ram::game_mode) = 1;
    edition.code_page_entered = 1;
    edition.code_repeat_characters = 1;
    start_boss_rush(1);
    edition.edition_page = page_game;
    edition.start_step = 4;
    edition.lives_override = 5;
    edition.continues_override = 3;
    // Controller 1 plays slot 2, which shows GUSTAV; controller 3's slot 0
    // has left the game.
    controller_slot[1] = 2;
    slot_character[2] = 1;
    controller_slot[3] = 0;
    set_game_step(1, 5, 0);
    set_playing(0x04);

    restart_keeping_characters();
    EXPECT_EQ(edition.leave_requested, 1);
    EXPECT_EQ((std::vector<int32_t>{edition.choice[0], edition.choice[1], edition.choice[2], edition.choice[3]}),
              (std::vector<int32_t>{-1, 1, -1, -1}));
    edition_run_play_frame(0);   // the leave
    edition_run_attract_frame(0);

    EXPECT_EQ(edition.edition_page, page_choice);
    EXPECT_EQ(edition.edition_mode, mode_boss_rush);
    EXPECT_EQ(edition.start_step, 4);
    EXPECT_EQ(edition.stage_jump_pending, 1);
    EXPECT_EQ(edition.lives_override, 5);
    EXPECT_EQ(edition.continues_override, 3);
    EXPECT_EQ(ram_byte(ram::lives_per_credit), 5);
    EXPECT_EQ(edition.starting_player, 1);
    EXPECT_EQ(edition.choice[1], 1);
    EXPECT_EQ(edition.choice[3], -1);
    EXPECT_EQ(edition.keep_characters, 1);
}

// The choice page over the game's held first step, live (its steps under
// way), with controller `starting` on OLWEN.
void live_choice_page(int32_t starting)
{
    edition.starting_player = starting;
    open_character_choice();
    set_game_step(1, 0, 2);
    ram_byte(ram::step_sub_phase) = 1;
}

// Frames of the choice page, controller n pressing `presses[n]` in the
// first, with the input path's frames beside them (the joins run there).
void choice_frames(int count, std::vector<int32_t> presses = {0, 0, 0, 0})
{
    const uint8_t none[4] = {0, 0, 0, 0};
    for (int f = 0; f < count; ++f) {
        run_character_choice(presses.data());
        apply_player_inputs(none, 0);
        presses = {0, 0, 0, 0};
    }
}

// RESTART keeps every character locked for the game until its slot has
// played, whether or not the game has taken the player in: while the page
// still runs its 80 frames after the lock (the slot has had its coin join,
// none waits for it to play), once the game's own join has given up
// without the slot playing (nothing plays on the bench), and on the page
// that a RESTART opened, which locks the kept characters at once (the first
// RESTART came while her join still waited for the slot to play); a RESTART
// on that page before its first live frame, which has locked nobody yet,
// keeps what the first one kept. A player whose slot has played and left
// the game (every life lost, no continue) is out, his lock notwithstanding.
// With REPEAT CHARACTERS the character is the one the slot shows.
TEST(EditionFlow, RestartKeepsEveryCharacterLockedForTheGame)
{
    const struct {
        const char* what;
        std::function<void()> set_up;
        std::vector<int32_t> kept;
    } cases[] = {
        {"a second after the lock, the page still running",
         [] {
             live_choice_page(0);
             choice_frames(60, {press_accept, 0, 0, 0});
             EXPECT_EQ(edition.edition_page, page_choice);
         },
         {0, -1, -1, -1}},
        {"ten seconds after the lock, the game never took the slot in",
         [] {
             live_choice_page(2);
             choice_frames(1, {0, 0, press_right, 0});
             choice_frames(81, {0, 0, press_accept, 0});
             ASSERT_EQ(edition.edition_page, page_game);
             EXPECT_TRUE(joins_until_playing(1));
             const uint8_t none[4] = {0, 0, 0, 0};
             for (int f = 0; f < 520; ++f) apply_player_inputs(none, 0);
             EXPECT_FALSE(is_joining(1));
         },
         {-1, -1, 1, -1}},
        {"right after a RESTART that kept her",
         [] {
             live_choice_page(0);
             choice_frames(81, {press_accept, 0, 0, 0});
             ASSERT_EQ(edition.edition_page, page_game);
             restart_keeping_characters();   // her join still waits for the slot
             ASSERT_EQ(edition.choice[0], 0);
             edition_run_play_frame(0);   // the leave
             edition_run_attract_frame(0);
             ASSERT_EQ(edition.edition_page, page_choice);
             set_game_step(1, 0, 2);
             ram_byte(ram::step_sub_phase) = 1;
             choice_frames(1);
             EXPECT_EQ(edition.locked[0], 1);
         },
         {0, -1, -1, -1}},
        {"two players, RESTART again before the restarted page's first live frame",
         [] {
             live_choice_page(0);
             choice_frames(1, {press_accept, 0, press_accept, 0});
             ASSERT_EQ(edition.choice[2], 1);   // OLWEN is locked: he joins on GUSTAV
             choice_frames(81, {0, 0, press_accept, 0});
             ASSERT_EQ(edition.edition_page, page_game);
             restart_keeping_characters();
             ASSERT_EQ((std::vector<int32_t>{edition.choice[0], edition.choice[1], edition.choice[2],
                                             edition.choice[3]}),
                       (std::vector<int32_t>{0, -1, 1, -1}));
             edition_run_play_frame(0);   // the leave
             edition_run_attract_frame(0);
             ASSERT_EQ(edition.edition_page, page_choice);
             ASSERT_EQ(ram_byte(ram::game_mode), 2);   // a pause may come
             EXPECT_EQ(edition.locked[0] + edition.locked[2], 0);
         },
         {0, -1, 1, -1}},
        {"a player who locked, played and left the game",
         [] {
             live_choice_page(0);
             choice_frames(1, {press_accept, press_accept, 0, 0});
             choice_frames(81, {0, press_accept, 0, 0});
             ASSERT_EQ(edition.edition_page, page_game);
             ASSERT_EQ(controller_slot[1], 1);
             // The joins press attack from their sixth frame on, and the
             // game takes both in.
             const uint8_t none[4] = {0, 0, 0, 0};
             for (int f = 0; f < 8; ++f) apply_player_inputs(none, 0);
             set_playing(0x03);
             apply_player_inputs(none, 0);
             EXPECT_FALSE(joins_until_playing(1));
             set_playing(0x01);   // slot 1 loses every life and does not continue
             apply_player_inputs(none, 0);
         },
         {0, -1, -1, -1}},
        {"two controllers on GUSTAV with REPEAT CHARACTERS",
         [] {
             edition.code_game = 1;
             live_choice_page(1);
             choice_frames(1, {0, press_right, 0, press_accept});
             choice_frames(1, {0, press_accept, 0, press_right});
             choice_frames(1, {0, 0, 0, press_accept});
             EXPECT_EQ(controller_slot[3], 0);
             EXPECT_EQ(slot_character[0], 1);
         },
         {-1, 1, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edition_bench_reset();
        ram_byte(ram::game_mode) = 1;
        c.set_up();
        restart_keeping_characters();
        EXPECT_EQ((std::vector<int32_t>{edition.choice[0], edition.choice[1], edition.choice[2], edition.choice[3]}),
                  c.kept);
        EXPECT_EQ(edition.keep_characters, 1);
    }
}

// A LAN game's start after the restart: the menu with the start pending,
// then an ARCADE game for controller 0 at the next attract frame.
TEST(EditionFlow, TheLanStartRunsAnArcadeGameForControllerZero)
{
    edition_bench_reset();
    ram_byte(ram::game_mode) = 1;
    controller_slot[2] = 1;
    opening_skip_step = 1;
    skip_check_frame = 99;
    reset_edition_to_menu();
    EXPECT_EQ(edition.edition_page, page_menu);
    EXPECT_EQ(edition.lan_start_pending, 1);
    EXPECT_EQ(edition.continues_override, -1);
    EXPECT_EQ(controller_slot[2], -1);
    EXPECT_EQ(opening_skip_step, 0);
    EXPECT_EQ(skip_check_frame, 0u);
    edition_run_attract_frame(0);
    EXPECT_EQ(edition.lan_start_pending, 0);
    EXPECT_EQ(edition.starting_player, 0);
    EXPECT_EQ(ram_byte(ram::game_mode), 2);
    EXPECT_EQ(edition.edition_page, page_choice);
}

// The option mirror: the four option bytes and their sum, high byte first.
TEST(EditionFlow, TheOptionMirrorWritesTheBytesAndTheirSum)
{
    edition_bench_reset();
    for (uint8_t& cell : board.eeprom) cell = 0;
    settings.difficulty = 3;
    settings.lives = 7;
    settings.demo_sound = 1;
    settings.screen = 1;
    mirror_options_to_eeprom();
    EXPECT_EQ((std::vector<uint8_t>(board.eeprom + 0x6C, board.eeprom + 0x70)),
              (std::vector<uint8_t>{0x03, 0x06, 0x01, 0x01}));
    EXPECT_EQ(board.eeprom[0x7E], 0x00);
    EXPECT_EQ(board.eeprom[0x7F], 0x0B);
    // A sum past one byte: 0x7D bytes of 0xFF and the options.
    for (int i = 0; i < 0x6C; ++i) board.eeprom[i] = 0xFF;
    mirror_options_to_eeprom();
    const unsigned sum = 0x6C * 0xFF + 11;
    EXPECT_EQ(board.eeprom[0x7E], sum >> 8);
    EXPECT_EQ(board.eeprom[0x7F], sum & 0xFF);
    // The game's settings bytes too, when a game starts.
    start_arcade_game(0);
    EXPECT_EQ(ram_bytes(ram::settings_difficulty, 4), (std::vector<uint8_t>{3, 6, 1, 1}));
}

// A skip check polls the game; for 30 frames from it on, and in the story
// steps, neither pause nor a pausing start works. A press reported during
// stage 1's opening asks for the opening skip.
TEST(EditionFlow, SkipChecksHoldOffPausingAndAskForTheOpeningSkip)
{
    edition_bench_reset();
    edition.edition_page = page_game;
    set_game_step(1, 2, 4);
    controller_slot[0] = 0;
    set_playing(0x01);
    EXPECT_TRUE(can_pause());
    board.board_frame = 100;
    edition_check_skip_buttons(0xFF00);   // the wait not reached: no press
    EXPECT_EQ(skip_check_frame, 101u);
    EXPECT_EQ(opening_skip_step, 0);
    board.board_frame = 130;
    EXPECT_FALSE(can_pause());
    EXPECT_FALSE(start_press_pauses(0));
    board.board_frame = 131;
    EXPECT_TRUE(can_pause());
    EXPECT_TRUE(start_press_pauses(0));
    for (uint8_t step : {1, 5, 10, 14, 16}) {
        ram_byte(ram::game_step) = step;
        EXPECT_FALSE(can_pause()) << int(step);
    }

    // Stage 1's opening: player 1's newly pressed attack is reported.
    set_game_step(1, 1, 2);
    ram_byte(ram::start_check_frames) = 5;
    ram_byte(0x4842) = 0x10;
    EXPECT_EQ(edition_check_skip_buttons(0x0000), 1);
    EXPECT_EQ(opening_skip_step, 1);
    EXPECT_TRUE(opening_skip_active());
    EXPECT_TRUE(fast_forward_now());
    EXPECT_EQ(frame_volume(), 0);
}

// The edition's sections of a saved state go out and come back whole: the
// flow block with the slots and characters, the joins with the
// port-steering bytes, the last lock, the intro and backdrop state, and the
// mode state with the intro's interruption.
std::vector<uint8_t> edition_sections_image()
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    write_console_state_sections(&writer);
    std::vector<uint8_t> image(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    return image;
}

TEST(EditionFlow, TheEditionsSectionsRoundTrip)
{
    edition_bench_reset();
    set_console_and_joins_away_from_start();
    slot_skip_presses[0] = 2;
    opening_skip_step = 1;
    skip_blank_frames = 3;
    seen_slots[1] = 4;
    skip_check_frame = 1234;
    last_lock_frame = 55;
    boss_row = 4;
    crossing = 1;
    crossing_frames = 300;
    saved_rank_step_frames = 0x1234;
    saved_rank_time_bonus = 9;
    kept_lives[3] = 4;
    ending_seen = 1;
    intro_interrupted = 1;
    intro_scenes = {211, 1, 171, 188, 256, 0, {}, 2, 17};
    const std::vector<uint8_t> image = edition_sections_image();
    // "wide" between "characters" and "modes": two 24-byte notes (48), three
    // words (12), 16 eight-byte shifts (128), two words (8), eight ahead
    // entries and objects (32), a word (4), eight words (32), two bytes, the
    // left limit and the kind (8), 2048 three-byte floor stamps (6144), 24
    // sixteen-byte paces (384): 6802.
    // "console": the block (132), the slots and characters (32), the menus'
    // 52 bytes and the intro and backdrop (32).
    EXPECT_EQ(image.size(), state_header_size + 132 + 32 + 52 + 32 + 54 + 4 + 6802 + 18);

    edition_bench_reset();
    boss_row = 0;
    crossing = 0;
    last_lock_frame = 0;
    StateSerializer reader = state_serializer_for(state_mode_read, image.data(), image.size());
    write_console_state_sections(&reader);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(edition_sections_image(), image);
    EXPECT_EQ(join_slots[2].frames, 17);
    EXPECT_EQ(skip_check_frame, 1234u);
    EXPECT_EQ(last_lock_frame, 55);
    EXPECT_EQ(boss_row, 4);
    EXPECT_EQ(intro_interrupted, 1);
    EXPECT_EQ(intro_scenes.curtain_x, 188);
    EXPECT_EQ(intro_scenes.backdrop_music_timer, 17);
}

}  // namespace
