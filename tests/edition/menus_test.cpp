// The edition's menus: the pages' presses and settings, the idle frames
// before the intro mode, the hidden sequence, the CONTROLS grid and its
// captures, the name entry, the MULTIPLAYER pages over a recording stand-in
// of LAN play, what the pages draw, and the menus' part of the saved state.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edition/intro.h"
#include "edition/menus.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/host_frame.h"
#include "tests/edition/edition_bench.h"
#include "tests/kit/overlay_letters.h"

namespace {

const int32_t no_presses[4] = {0, 0, 0, 0};

// One call is one menu frame, so the tests count frames by counting calls; press(0) is a frame in
// which nobody presses. The second argument of run_menus stays at zero throughout, which leaves
// the combined press bits as the one input that varies.
void press(int32_t presses)
{
    run_menus(presses, no_presses);
}

// Settings are compared in their text form, so that a mismatch prints as readable lines. The
// settings_changed flag needs its own check: the row "options: back" expects the same text but a
// raised flag.
std::string settings_text(const Settings& s)
{
    char text[4096];
    format_settings_text(s, false, text, sizeof text);
    return text;
}

// LAN play as the pages see it, recording every call but the questions.
struct FakeLan {
    // The calls in the order they came. Tests compare the whole list, so an extra, missing or
    // reordered call fails as surely as a wrong one.
    std::vector<std::string> calls;
    bool host_result = false;
    // Copied into browsing when a page calls browse. Left false it plays a machine without a
    // network: the call is recorded, but the question whether browsing runs still answers no.
    bool browse_starts = false;
    bool browsing = false;
    bool join_result = false;
    bool hosting = false;
    bool joining = false;
    bool in_room = false;
    bool can_start = false;
    bool restart = false;
    int rooms = 0;
    int players = 0;
    const char* message = nullptr;
};
FakeLan* fake_lan = nullptr;

// The entries are matched to the members of MultiplayerOperations by position alone. Several
// neighbours have the same signature (the bool questions, the two counts, the two text writers),
// so two swapped entries would still compile and answer the wrong question. Keep the order in step
// with the struct.
const MultiplayerOperations fake_operations = {
    [] { fake_lan->calls.push_back("poll"); },
    [] {
        // Hosting is recorded and answered, but hosting and in_room stay as the test set them. One
        // frame is enough to see the room page open; in a second frame the page would find nobody
        // in a room and go back, as the row "room: refused or host gone" shows.
        fake_lan->calls.push_back("host");
        return fake_lan->host_result;
    },
    [] {
        fake_lan->calls.push_back("browse");
        // The page decides by the browsing question whether the rooms page opens, so the answer
        // has to change within this call.
        fake_lan->browsing = fake_lan->browse_starts;
    },
    [] { return fake_lan->browsing; },
    [](int index) {
        fake_lan->calls.push_back("join " + std::to_string(index));
        return fake_lan->join_result;
    },
    [] { fake_lan->calls.push_back("leave"); },
    [] { return fake_lan->hosting; },
    [] { return fake_lan->in_room; },
    [] { return fake_lan->joining; },
    [] { return fake_lan->can_start; },
    [] { fake_lan->calls.push_back("start"); },
    [] { return fake_lan->rooms; },
    [](int index, char* text, size_t size) { std::snprintf(text, size, "ROOM%d", index); },
    [] { return fake_lan->players; },
    [](int index, char* text, size_t size) { std::snprintf(text, size, "%dP", index + 1); },
    [] { return fake_lan->message; },
    [] {
        fake_lan->calls.push_back("clear message");
        fake_lan->message = nullptr;
    },
    [] { fake_lan->calls.push_back("close idle"); },
    [] { return fake_lan->restart; },
};

// Puts the globals the pages use into a known state, with the main menu open and LAN play
// recorded. The record is a member, so a test starts with an empty one.
struct Menus : testing::Test {
    FakeLan lan;

    void SetUp() override
    {
        // The bench reset comes first, because the lines after it set their values on top of the
        // reset state.
        edition_bench_reset();
        // Game mode 1 is the attract mode. The pages draw, and the CONTROLS prompts have places,
        // only in this mode; the tests that set 2 check just that.
        ram_byte(ram::game_mode) = 1;
        menu_state = menu_state_at_start();
        edition.edition_page = page_menu;
        fake_lan = &lan;
        multiplayer_operations = fake_operations;
    }
    void TearDown() override
    {
        multiplayer_operations = lan_multiplayer_operations;
        fake_lan = nullptr;
    }
};

// One frame on a page: where it stands, the presses, the settings before
// (changed from the defaults) and after, and anything else to see.
struct PageCase {
    const char* what;
    // The row names page and cursor outright, so it does not depend on the presses that would lead
    // there.
    int32_t page;
    int32_t cursor;
    int32_t presses;
    // Applied to the live settings before the frame. settings_after is applied to a copy taken
    // after this change, so a row states only what the press itself alters: LIVES is set to 7
    // before, and the copy then gets 1.
    std::function<void(Settings&)> settings_before;
    int32_t page_after;
    int32_t cursor_after;
    std::function<void(Settings&)> settings_after;
    // Expected to be true at once for options such as CONTINUES or VOLUME, but false for LIVES,
    // DIFFICULTY and SCREEN, which raise options_changed and report nothing until the page is
    // left.
    bool settings_changed;
    // Further checks, run after the common ones; a row without them leaves it null and the loop
    // skips it.
    std::function<void()> also = nullptr;
};

const auto unchanged = [](Settings&) {};
// Adds the TRAVIX CODE line to the menu, which moves EXIT from item 4 to 5 and makes up from the
// top land on 5 instead of 4.
const auto with_code_line = [](Settings& s) { s.travix_code = 1; };

// Each row is one frame from a fresh state, so rows can be added, removed or reordered freely. The
// loop under the table sets some values the rows rely on without naming them: last player 2, code
// stage 9 and a page 40 frames old.
TEST_F(Menus, ThePagesTable)
{
    const std::vector<PageCase> table = {
        // The main menu: EXIT is item 4 without the TRAVIX CODE line, 5 with it.
        {"menu: accept on 4 without the code line is EXIT", page_menu, 4, press_accept, unchanged, page_menu, 4,
         unchanged, false, [] { EXPECT_EQ(edition.exit_requested, 1); }},
        {"menu: accept on 4 with the code line", page_menu, 4, press_accept, with_code_line, page_travix, 0,
         unchanged, false,
         [] {
             // The same accept on item 4 that asks for the exit without the code line. Both values
             // are checked, so a menu that opened the page and also asked to leave would fail.
             EXPECT_EQ(edition.code_page_entered, 1);
             EXPECT_EQ(edition.exit_requested, 0);
         }},
        {"menu: start on 5 with the code line is EXIT", page_menu, 5, press_start, with_code_line, page_menu, 5,
         unchanged, false, [] { EXPECT_EQ(edition.exit_requested, 1); }},
        {"menu: up from the top, 5 items", page_menu, 0, press_up, unchanged, page_menu, 4, unchanged, false},
        {"menu: up from the top, 6 items", page_menu, 0, press_up, with_code_line, page_menu, 5, unchanged, false},
        {"menu: down from the bottom", page_menu, 4, press_down, unchanged, page_menu, 0, unchanged, false},
        {"menu: up then down in one frame", page_menu, 0, press_up | press_down, unchanged, page_menu, 0, unchanged,
         false},
        {"menu: ARCADE", page_menu, 0, press_accept, unchanged, page_starting, 0, unchanged, false,
         [] {
             EXPECT_EQ(edition.edition_mode, mode_none);
             // The 2 comes from last_player, which the loop sets: the game starts for the
             // controller that pressed last.
             EXPECT_EQ(edition.starting_player, 2);
         }},
        {"menu: VEXTON MODE", page_menu, 1, press_accept, unchanged, page_vexton_mode, 0, unchanged, false},
        {"menu: MULTIPLAYER", page_menu, 2, press_start, unchanged, page_lan, 0, unchanged, false},
        {"menu: OPTIONS", page_menu, 3, press_accept, unchanged, page_options, 0, unchanged, false},
        {"menu: back does nothing", page_menu, 2, press_back, unchanged, page_menu, 2, unchanged, false},
        // VEXTON MODE.
        {"vexton: BOSS RUSH", page_vexton_mode, 1, press_accept, unchanged, page_starting, 0, unchanged, false,
         [] { EXPECT_EQ(edition.edition_mode, mode_boss_rush); }},
        {"vexton: CRUNDLE LIFE by start", page_vexton_mode, 3, press_start, unchanged, page_starting, 0, unchanged,
         false, [] { EXPECT_EQ(edition.edition_mode, mode_crundle_life); }},
        {"vexton: back", page_vexton_mode, 2, press_back, unchanged, page_menu, 1, unchanged, false},
        {"vexton: BACK", page_vexton_mode, 4, press_accept, unchanged, page_menu, 1, unchanged, false},
        {"vexton: up from FREE PLAY wraps", page_vexton_mode, 0, press_up, unchanged, page_vexton_mode, 4, unchanged,
         false},
        // OPTIONS: the four game options wait for the page's end.
        {"options: LIVES 7 + 1 = 1", page_options, 2, press_right, [](Settings& s) { s.lives = 7; }, page_options, 2,
         [](Settings& s) { s.lives = 1; }, false, [] { EXPECT_EQ(menu_state.options_changed, 1); }},
        {"options: LIVES 1 - 1 = 7", page_options, 2, press_left, [](Settings& s) { s.lives = 1; }, page_options, 2,
         [](Settings& s) { s.lives = 7; }, false},
        {"options: DIFFICULTY 3 accepted is 0", page_options, 1, press_accept, [](Settings& s) { s.difficulty = 3; },
         page_options, 1, [](Settings& s) { s.difficulty = 0; }, false},
        {"options: SCREEN left toggles", page_options, 5, press_left, unchanged, page_options, 5,
         [](Settings& s) { s.screen = 1; }, false},
        {"options: CONTINUES 9 + 1 is UNLIMITED", page_options, 3, press_right, [](Settings& s) { s.continues = 9; },
         page_options, 3, [](Settings& s) { s.continues = -1; }, true,
         [] { EXPECT_EQ(menu_state.options_changed, 0); }},
        {"options: UNLIMITED + 1 = 0", page_options, 3, press_right, [](Settings& s) { s.continues = -1; },
         page_options, 3, [](Settings& s) { s.continues = 0; }, true},
        {"options: 0 - 1 is UNLIMITED", page_options, 3, press_left, [](Settings& s) { s.continues = 0; },
         page_options, 3, [](Settings& s) { s.continues = -1; }, true},
        {"options: UNLIMITED - 1 = 9", page_options, 3, press_left, [](Settings& s) { s.continues = -1; },
         page_options, 3, [](Settings& s) { s.continues = 9; }, true},
        {"options: VOLUME 10 + 1 = 0", page_options, 7, press_right, [](Settings& s) { s.volume = 10; }, page_options,
         7, [](Settings& s) { s.volume = 0; }, true},
        {"options: SOUND", page_options, 8, press_accept, unchanged, page_options, 8, [](Settings& s) { s.sound = 1; },
         true},
        {"options: CONTROLS", page_options, 0, press_accept, unchanged, page_controls, 0, unchanged, false},
        {"options: right on CONTROLS does nothing", page_options, 0, press_right, unchanged, page_options, 0,
         unchanged, false},
        {"options: VIDEO", page_options, 6, press_start, unchanged, page_video, 0, unchanged, false},
        {"options: back", page_options, 4, press_back, unchanged, page_menu, 3, unchanged, true},
        {"options: BACK", page_options, 9, press_accept, unchanged, page_menu, 3, unchanged, true},
        // VIDEO: WIDE steps AUTO, OFF, 16:10, 16:9, 20:9.
        {"video: WIDE OFF right is 16:10", page_video, 4, press_right, [](Settings& s) { s.wide = 0; }, page_video, 4,
         [](Settings& s) { s.wide = 3; }, true},
        {"video: WIDE 16:10 right is 16:9", page_video, 4, press_right, [](Settings& s) { s.wide = 3; }, page_video,
         4, [](Settings& s) { s.wide = 1; }, true},
        {"video: WIDE 16:9 right is 20:9", page_video, 4, press_right, [](Settings& s) { s.wide = 1; }, page_video, 4,
         [](Settings& s) { s.wide = 2; }, true},
        {"video: WIDE 20:9 right is AUTO", page_video, 4, press_accept, [](Settings& s) { s.wide = 2; }, page_video,
         4, [](Settings& s) { s.wide = 4; }, true},
        {"video: WIDE AUTO right is OFF", page_video, 4, press_right, [](Settings& s) { s.wide = 4; }, page_video, 4,
         [](Settings& s) { s.wide = 0; }, true},
        {"video: WIDE OFF left is AUTO", page_video, 4, press_left, [](Settings& s) { s.wide = 0; }, page_video, 4,
         [](Settings& s) { s.wide = 4; }, true},
        {"video: WINDOW 6 + 1 = 1", page_video, 0, press_right, [](Settings& s) { s.window_scale = 6; }, page_video,
         0, [](Settings& s) { s.window_scale = 1; }, true},
        {"video: WINDOW 1 - 1 = 6", page_video, 0, press_left, [](Settings& s) { s.window_scale = 1; }, page_video,
         0, [](Settings& s) { s.window_scale = 6; }, true},
        {"video: PIXELS CRT + 1 is SHARP", page_video, 2, press_accept, [](Settings& s) { s.pixels = 3; },
         page_video, 2, [](Settings& s) { s.pixels = 0; }, true},
        {"video: FULL SCREEN left toggles too", page_video, 1, press_left, unchanged, page_video, 1,
         [](Settings& s) { s.full_screen = 1; }, true},
        {"video: VSYNC", page_video, 5, press_right, unchanged, page_video, 5, [](Settings& s) { s.vsync = 0; },
         true},
        {"video: back", page_video, 3, press_back, unchanged, page_options, 6, unchanged, false},
        {"video: BACK", page_video, 7, press_accept, unchanged, page_options, 6, unchanged, false},
        // TRAVIX CODE.
        {"travix: STAGE 9 + 1 = 0", page_travix, 0, press_right, unchanged, page_travix, 0, unchanged, false,
         [] { EXPECT_EQ(edition.code_stage, 0); }},
        {"travix: LIVES by attack", page_travix, 1, press_accept, unchanged, page_travix, 1, unchanged, false,
         [] { EXPECT_EQ(edition.code_infinite_lives, 0); }},
        {"travix: start anywhere starts", page_travix, 2, press_start, unchanged, page_starting, 0, unchanged, false,
         [] {
             // A game begun here is told apart by code_game, while edition_mode stays at none. The
             // stage is the loop's 9, so the start step must be that of stage 9; the lives
             // override is 5, and with infinite lives on, the continues override is -1, the value
             // that CONTINUES uses for UNLIMITED.
             EXPECT_EQ(edition.code_game, 1);
             EXPECT_EQ(edition.edition_mode, mode_none);
             EXPECT_EQ(edition.start_step, travix_stage_step(9));
             EXPECT_EQ(edition.lives_override, 5);
             EXPECT_EQ(edition.continues_override, -1);   // infinite lives
             EXPECT_EQ(edition.starting_player, 2);
         }},
        {"travix: start on BACK goes back", page_travix, 5, press_start, unchanged, page_menu, 4, unchanged, false,
         [] { EXPECT_EQ(edition.code_game, 0); }},
        {"travix: back", page_travix, 3, press_back, unchanged, page_menu, 4, unchanged, false},
    };
    for (const PageCase& row : table) {
        SCOPED_TRACE(row.what);
        // The reset is repeated for each row, as the row before may have left a changed page,
        // settings or exit request. Game mode and menu state are then set again as in the fixture.
        edition_bench_reset();
        ram_byte(ram::game_mode) = 1;
        menu_state = menu_state_at_start();
        edition.edition_page = row.page;
        edition.menu_cursor = row.cursor;
        // An arbitrary age that tells the two outcomes apart: a frame that stays on the page makes
        // it 41, a change of page starts again from 0.
        edition.page_frames = 40;
        // Not 0, so that a start which took controller 0 instead of the last player would be
        // noticed.
        edition.last_player = 2;
        // The last stage, so that one press to the right shows the wrap from 9 to 0.
        edition.code_stage = 9;
        row.settings_before(settings);
        // The copy must be taken after settings_before and before the press; taken later it would
        // contain the very change it is to check.
        Settings expected = settings;
        row.settings_after(expected);
        press(row.presses);
        EXPECT_EQ(edition.edition_page, row.page_after);
        EXPECT_EQ(edition.menu_cursor, row.cursor_after);
        // Judged by the page alone: a moved cursor, a changed option or an EXIT that leaves the
        // menu page up still counts on to 41.
        EXPECT_EQ(edition.page_frames, row.page_after == row.page ? 41 : 0);
        EXPECT_EQ(settings_text(settings), settings_text(expected));
        EXPECT_EQ(settings.settings_changed, row.settings_changed);
        if (row.also) row.also();
    }
}

// Leaving OPTIONS puts the game options into the EEPROM image and the
// game's settings bytes only when one of them changed.
TEST_F(Menus, LeavingOptionsMirrorsOnlyAChangedGameOption)
{
    // First visit: nothing is changed through the page, so leaving must not touch the EEPROM
    // image.
    edition.edition_page = page_options;
    edition.menu_cursor = 9;
    // Written straight into the settings, so options_changed stays 0. The image gets the different
    // value 1, which makes a wrong copy visible as a 3.
    settings.difficulty = 3;   // as if changed behind the page's back
    board.eeprom[0x6C] = 1;
    press(press_back);
    EXPECT_EQ(board.eeprom[0x6C], 1);
    // Leaving raises the flag for the settings even on this visit, independently of the game
    // options.
    EXPECT_EQ(settings.settings_changed, 1);

    // Second visit: now the difficulty is changed by a press on its line, which marks the game
    // options as changed.
    edition.edition_page = page_options;
    edition.menu_cursor = 1;
    settings.settings_changed = 0;
    press(press_left);   // DIFFICULTY 3 - 1 = 2
    // The press has already made the setting 2, but the image keeps its 1 until the page is left.
    EXPECT_EQ(board.eeprom[0x6C], 1);
    press(press_back);
    EXPECT_EQ(board.eeprom[0x6C], 2);
    // The same value goes to the game's own settings byte in RAM, so both places agree after the
    // page is left. The mark is then cleared, or the next visit would copy again without a change.
    EXPECT_EQ(ram_byte(0x59F4), 2);
    EXPECT_EQ(menu_state.options_changed, 0);
    EXPECT_EQ(settings.settings_changed, 1);
}

// The 1776th main menu frame without a press starts the intro mode for
// controller 0 and does nothing else; a press starts the count again, and
// so does another page.
TEST_F(Menus, TheIdleMenuStartsTheIntroModeOnItsSeventeenHundredAndSeventySixthFrame)
{
    edition.menu_cursor = 2;
    // A last player other than 0 shows that the intro mode always starts for controller 0 and does
    // not take the controller that pressed last.
    edition.last_player = 3;
    // One frame short of the limit: the count stands at 1775 and the menu is still up.
    for (int frame = 1; frame <= 1775; ++frame) press(0);
    EXPECT_EQ(edition.edition_page, page_menu);
    EXPECT_EQ(menu_state.menu_idle_frames, 1775);
    press(0);
    EXPECT_EQ(edition.edition_page, page_starting);
    EXPECT_EQ(edition.edition_mode, mode_intro);
    EXPECT_EQ(edition.starting_player, 0);
    // The count is cleared as the mode starts, so coming back to the menu allows the full time
    // again.
    EXPECT_EQ(menu_state.menu_idle_frames, 0);

    edition.edition_page = page_menu;
    // 1000 idle frames, a press, then 1775 more. Without the restart of the count the intro would
    // begin about 776 frames into the second loop; with it the menu is still there at the end.
    // Left serves as the press because it chooses nothing on this page.
    for (int frame = 1; frame <= 1000; ++frame) press(0);
    press(press_left);
    EXPECT_EQ(menu_state.menu_idle_frames, 0);
    for (int frame = 1; frame <= 1775; ++frame) press(0);
    EXPECT_EQ(edition.edition_page, page_menu);
    // The count is at 1775 here. A single frame on OPTIONS drops it to 0, so idle time does not
    // add up across visits to the menu.
    edition.edition_page = page_options;
    press(0);
    EXPECT_EQ(menu_state.menu_idle_frames, 0);
}

// right, down, left, up, accept, back, down, right, up, left
const std::vector<int32_t> code_presses = {press_right, press_down, press_left, press_up,   press_accept,
                                           press_back,  press_down, press_right, press_up, press_left};

// The hidden sequence: its accept chooses nothing, the tenth press opens
// TRAVIX CODE with its sound and keeps the line for later runs.
TEST_F(Menus, TheHiddenSequenceOpensTravixCode)
{
    // The page is checked before each press, so it must still be the menu after the fifth, the
    // accept. Down and up have brought the cursor back to 0 by then, and an ordinary accept there
    // would start ARCADE.
    for (size_t k = 0; k < code_presses.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(edition.edition_page, page_menu);
        press(code_presses[k]);
    }
    EXPECT_EQ(edition.edition_page, page_travix);
    EXPECT_EQ(edition.menu_cursor, 0);
    EXPECT_EQ(edition.code_page_entered, 1);
    EXPECT_EQ(settings.travix_code, 1);
    EXPECT_EQ(settings.settings_changed, 1);
    // Exactly one sound in the queue: the nine presses before the last, cursor moves included, add
    // none that remain here.
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x4002}));
    // All ten places of the press history go back to 0xFF, so the sequence has to be entered in
    // full again and cannot be completed by presses left from the first time.
    const std::vector<uint8_t> cleared(10, 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(menu_state.code_sequence, menu_state.code_sequence + 10), cleared);

    // Unlocked already: the page opens and the sound plays again; the
    // setting is not changed.
    edition.edition_page = page_menu;
    // Cursor, flag and sound queue are put back by hand. A flag or sound left from the first pass
    // would otherwise hide what the second one does.
    edition.menu_cursor = 0;
    settings.settings_changed = 0;
    take_queued_sounds();
    for (int32_t presses : code_presses) press(presses);
    EXPECT_EQ(edition.edition_page, page_travix);
    EXPECT_EQ(settings.settings_changed, 0);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x4002}));
}

TEST_F(Menus, TwoPressesInOneFrameBreakTheSequence)
{
    std::vector<int32_t> broken = code_presses;
    // The seventh press is down as the sequence wants, but with left in the same frame. The cursor
    // still moves down; only the sequence is broken.
    broken[6] = press_down | press_left;
    for (int32_t presses : broken) press(presses);
    EXPECT_EQ(edition.edition_page, page_menu);
    EXPECT_EQ(settings.travix_code, 0);
    EXPECT_TRUE(queued_sounds().empty());
    // The double press leaves 0xFF in its place, the same value a cleared place holds, so it
    // matches no single press.
    EXPECT_EQ(menu_state.code_sequence[6], 0xFF);
    // Any accept but the one that follows the sequence's first four chooses:
    // here it follows right, down, left, so VEXTON MODE opens.
    for (int32_t presses : {press_right, press_down, press_left, press_accept}) press(presses);
    // The broken round ends with the cursor at 0, as its two downs and two ups cancel out. The
    // short one moves it down to 1, and the accept then chooses item 1, VEXTON MODE.
    EXPECT_EQ(edition.edition_page, page_vexton_mode);
}

// The CONTROLS grid: the player line, the two columns, DEFAULTS and BACK.
TEST_F(Menus, TheControlsGrid)
{
    // One frame on the grid, with player 0 chosen before it. Cursor 0 is the player line, 1-4 the
    // left column, 5-7 the right one, 8 DEFAULTS and 9 BACK.
    struct Move {
        int32_t cursor, presses, cursor_after, player_after;
    };
    // The columns differ in length, which gives the special cases: left from 4 goes to 7, the
    // right column's last row, while right from 7 wraps to 3, the row beside it. Rows with two
    // presses fix the precedence: up before down (2 to 1), up or down before sideways (1 to 2),
    // left before right (player 0 to 3).
    const Move moves[] = {
        {8, press_up, 4, 0},    {9, press_up, 7, 0},     {0, press_up, 8, 0},      {1, press_up, 0, 0},
        {5, press_up, 0, 0},    {3, press_up, 2, 0},     {0, press_down, 1, 0},    {4, press_down, 8, 0},
        {7, press_down, 9, 0},  {8, press_down, 0, 0},   {9, press_down, 0, 0},    {6, press_down, 7, 0},
        {2, press_up | press_down, 1, 0},                {1, press_down | press_right, 2, 0},
        {0, press_left, 0, 3},  {0, press_right, 0, 1},  {0, press_left | press_right, 0, 3},
        {8, press_right, 9, 0}, {9, press_left, 8, 0},   {2, press_right, 6, 0},   {4, press_left, 7, 0},
        {7, press_right, 3, 0}, {5, press_left, 1, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.cursor << " " << m.presses);
        edition.edition_page = page_controls;
        edition.menu_cursor = m.cursor;
        // Set again for each move, since left and right on the player line change the player and
        // the next row counts from 0.
        menu_state.controls_player_index = 0;
        press(m.presses);
        EXPECT_EQ(edition.menu_cursor, m.cursor_after);
        EXPECT_EQ(controls_player(), m.player_after);
    }
    // The other end of the wrap: from player 3, right leads to 0.
    menu_state.controls_player_index = 3;
    edition.menu_cursor = 0;
    press(press_right);
    EXPECT_EQ(controls_player(), 0);
}

// Accept on a row starts its capture: the page waits for the host, which
// ends the capture; the next two frames are ignored.
TEST_F(Menus, ACaptureAndTheTwoIgnoredFrames)
{
    edition.edition_page = page_controls;
    edition.menu_cursor = 6;   // JUMP
    // The capture index counts the rows from 0 without the player line, so cursor 6 gives 5.
    press(press_accept);
    EXPECT_EQ(controls_capture_index(), 5);
    int x = 0, y = 0;
    // While a capture is open the prompt icon of row 0 has no place, although the page is up.
    EXPECT_FALSE(controls_prompt_place(0, &x, &y));
    // Both presses would do something on an idle page, down moving to 7 and back leaving. With a
    // capture open neither may happen.
    press(press_down | press_back);
    EXPECT_EQ(edition.edition_page, page_controls);
    EXPECT_EQ(edition.menu_cursor, 6);
    // Stands for the host ending the capture. It also starts the two frames in which presses are
    // dropped.
    reset_controls_capture();
    EXPECT_EQ(controls_capture_index(), -1);
    // First and second frame after the capture: down and then back are both swallowed, so the
    // cursor stays on 6 and the page stays open. The third frame's down counts again and reaches
    // 7.
    press(press_down);
    press(press_back);
    EXPECT_EQ(edition.edition_page, page_controls);
    EXPECT_EQ(edition.menu_cursor, 6);
    press(press_down);
    EXPECT_EQ(edition.menu_cursor, 7);
    // DEFAULTS asks the host once; accept on the player line asks nothing.
    edition.menu_cursor = 8;
    press(press_start);
    // Reading the request also clears it, so one press resets the controls once, however often the
    // host asks.
    EXPECT_TRUE(take_controls_defaults());
    EXPECT_FALSE(take_controls_defaults());
    edition.menu_cursor = 0;
    press(press_accept);
    EXPECT_EQ(controls_capture_index(), -1);
    EXPECT_FALSE(take_controls_defaults());
    edition.menu_cursor = 9;
    press(press_accept);
    EXPECT_EQ(edition.edition_page, page_options);
    EXPECT_EQ(edition.menu_cursor, 0);
    // Off the page no capture shows, even one left standing.
    menu_state.capture_index = 2;
    // The index set just before is in range, but the page is OPTIONS by now, so the answer is -1.
    // Whoever asks need not check the page as well.
    EXPECT_EQ(controls_capture_index(), -1);
}

// Rows 0-3 lie in the left column at x 40, rows 4-6 in the right one at x 176, both 30 pixels
// apart from y 74: row 3 gives 74 + 3 x 30 = 164, and row 6, the third on the right, 74 + 2 x 30 =
// 134.
TEST_F(Menus, ThePromptIconsPlaces)
{
    edition.edition_page = page_controls;
    struct Place {
        int row, x, y;
    };
    for (const Place& p : {Place{0, 40, 74}, Place{3, 40, 164}, Place{4, 176, 74}, Place{6, 176, 134}}) {
        int x = 0, y = 0;
        ASSERT_TRUE(controls_prompt_place(p.row, &x, &y)) << p.row;
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
    }
    int x = 0, y = 0;
    // Row 7 is one past the last prompt and -1 is the value for no capture; both are refused.
    EXPECT_FALSE(controls_prompt_place(7, &x, &y));
    EXPECT_FALSE(controls_prompt_place(-1, &x, &y));
    ram_byte(ram::game_mode) = 2;
    EXPECT_FALSE(controls_prompt_place(0, &x, &y));
    // Back to the attract mode before the page changes, so that the last check fails for the page
    // and not for the mode.
    ram_byte(ram::game_mode) = 1;
    edition.edition_page = page_options;
    EXPECT_FALSE(controls_prompt_place(0, &x, &y));
}

// The name entry: letters step through the alphabet and wrap, the places
// wrap, and an accepted name loses its trailing blanks.
TEST_F(Menus, TheNameEntry)
{
    std::snprintf(settings.name, sizeof settings.name, "ANNA");
    // The target says what follows an accepted name: 0 goes on to HOST, 1 to JOIN, and -1, as from
    // the NAME line, to nothing.
    open_name_entry(-1);
    EXPECT_EQ(edition.edition_page, page_lan_name);
    // The buffer has ten letters at all times, filled up with blanks, so the cursor can stand on a
    // place the name does not reach.
    EXPECT_EQ(std::string(menu_state.name_buffer), "ANNA      ");
    struct Step {
        int32_t presses;
        int32_t cursor_after;
        const char* buffer_after;
    };
    // The steps build on one another. Up with right changes the letter at the old place first and
    // moves then: '-' at place 9 becomes a blank and the cursor goes on to 0, where the B stays a
    // B. With left and right together left wins, as on the CONTROLS page.
    const Step steps[] = {
        {press_up, 0, "BNNA      "},
        {press_left, 9, "BNNA      "},
        {press_down, 9, "BNNA     -"},   // the blank steps back to the last letter
        {press_up | press_right, 0, "BNNA      "},
        {press_left | press_right, 9, "BNNA      "},
        {press_right, 0, "BNNA      "},
        {press_down, 0, "ANNA      "},
    };
    for (const Step& s : steps) {
        press(s.presses);
        EXPECT_EQ(menu_state.name_cursor, s.cursor_after);
        EXPECT_EQ(std::string(menu_state.name_buffer), s.buffer_after);
    }
    // A letter not in the alphabet counts as the blank.
    menu_state.name_buffer[3] = 'a';
    menu_state.name_cursor = 3;
    press(press_up);
    // The blank comes just before 'A' in the alphabet, so an unknown letter stepped up gives 'A'.
    EXPECT_EQ(menu_state.name_buffer[3], 'A');

    // Ten bytes fill the letters and leave the terminator after them alone. Only the three blanks
    // at the end go; the leading one and those in the middle are part of the name.
    std::memcpy(menu_state.name_buffer, " BO   X   ", 10);
    press(press_accept);
    EXPECT_STREQ(settings.name, " BO   X");
    EXPECT_EQ(settings.settings_changed, 1);
    EXPECT_EQ(edition.edition_page, page_lan);
    EXPECT_EQ(edition.menu_cursor, 2);
    // One poll for each of the nine frames: seven steps, the press on the unknown letter and the
    // accept. The new name adds "close idle", and as the target was -1 neither host nor browse
    // follows.
    EXPECT_EQ(lan.calls, (std::vector<std::string>{"poll", "poll", "poll", "poll", "poll", "poll", "poll", "poll",
                                                   "poll", "close idle"}));
}

TEST_F(Menus, AnAllBlankNameKeepsTheOldNameOrBecomesPlayer)
{
    // An entry left blank with a name already set changes nothing, while without one the name
    // becomes PLAYER, so the entry never ends with an empty name.
    struct Case {
        const char* name_before;
        const char* name_after;
        bool changed;
    };
    for (const Case& c : {Case{"ANNA", "ANNA", false}, Case{"", "PLAYER", true}}) {
        SCOPED_TRACE(c.name_before);
        // Settings and record start afresh for each case, or the first case's calls and flag would
        // count for the second.
        settings = default_settings();
        lan.calls.clear();
        std::snprintf(settings.name, sizeof settings.name, "%s", c.name_before);
        open_name_entry(-1);
        std::memset(menu_state.name_buffer, ' ', 10);
        press(press_accept);
        EXPECT_STREQ(settings.name, c.name_after);
        EXPECT_EQ(settings.settings_changed, c.changed);
        // Only a name that changed ends with "close idle"; with the old name kept, the frame's
        // poll is the last call.
        EXPECT_EQ(lan.calls.back(), c.changed ? "close idle" : "poll");
        EXPECT_EQ(edition.edition_page, page_lan);
    }
    // Back returns to the line the entry came from.
    open_name_entry(1);
    press(press_back);
    EXPECT_EQ(edition.edition_page, page_lan);
    EXPECT_EQ(edition.menu_cursor, 1);
    EXPECT_EQ(menu_state.name_target, -1);
}

// The MULTIPLAYER pages over the recording stand-in: HOST and JOIN with a
// name go to LAN play at once, without one to the name entry; the rooms
// and the room joined or hosted.
struct LanCase {
    const char* what;
    int32_t page, cursor, presses;
    // Runs after the loop has given a fresh record and the name ANNA, so it can override either.
    std::function<void(FakeLan&)> set_up;
    int32_t page_after, cursor_after;
    std::vector<std::string> calls;
};

// Each row expects the poll first, whatever the page does next. An accept on the first page also
// clears the old message before it acts, while back and right leave the message alone.
TEST_F(Menus, TheMultiplayerPagesTable)
{
    const auto nothing = [](FakeLan&) {};
    // Also used for the NAME row: hosting would succeed there, so a page that hosted by mistake
    // would show it in its calls.
    const auto hosts = [](FakeLan& l) { l.host_result = true; };
    const auto browses = [](FakeLan& l) { l.browse_starts = true; };
    const auto nameless = [](FakeLan& l) {
        // Hosting would work here too. Only the empty name turns HOST into the name entry, and the
        // missing "host" in the expected calls shows that nothing was tried.
        l.host_result = true;
        settings.name[0] = 0;
    };
    const auto rooms = [](bool browsing, int count, bool join_result) {
        // The inner function is kept in the table and runs long after this call has returned, so
        // it must hold copies of the arguments; references would dangle. The same goes for the
        // room states below.
        return [=](FakeLan& l) {
            l.browsing = browsing;
            l.rooms = count;
            l.join_result = join_result;
        };
    };
    const auto room = [](bool hosting, bool in_room, bool can_start, bool restart) {
        return [=](FakeLan& l) {
            l.hosting = hosting;
            l.in_room = in_room;
            l.can_start = can_start;
            l.restart = restart;
        };
    };
    const std::vector<LanCase> cases = {
        {"HOST", page_lan, 0, press_accept, hosts, page_lan_room, 0, {"poll", "clear message", "host"}},
        {"HOST fails", page_lan, 0, press_accept, nothing, page_lan, 0, {"poll", "clear message", "host"}},
        {"JOIN", page_lan, 1, press_accept, browses, page_lan_rooms, 0, {"poll", "clear message", "browse"}},
        {"JOIN without a network", page_lan, 1, press_accept, nothing, page_lan, 1,
         {"poll", "clear message", "browse"}},
        {"HOST without a name", page_lan, 0, press_accept, nameless, page_lan_name, 0, {"poll", "clear message"}},
        {"NAME", page_lan, 2, press_accept, hosts, page_lan_name, 0, {"poll", "clear message"}},
        {"BACK", page_lan, 3, press_accept, nothing, page_menu, 2, {"poll", "clear message", "leave"}},
        {"back", page_lan, 1, press_back, nothing, page_menu, 2, {"poll", "leave"}},
        {"right keeps the message", page_lan, 1, press_right, nothing, page_lan, 1, {"poll"}},
        {"rooms: a JOIN that fails changes nothing", page_lan_rooms, 1, press_accept, rooms(true, 2, false),
         page_lan_rooms, 1, {"poll", "join 1"}},
        {"rooms: a JOIN", page_lan_rooms, 0, press_start, rooms(true, 2, true), page_lan_room, 0, {"poll", "join 0"}},
        {"rooms: BACK after the rooms", page_lan_rooms, 2, press_accept, rooms(true, 2, false), page_lan, 1,
         {"poll", "leave"}},
        {"rooms: back", page_lan_rooms, 0, press_back, rooms(true, 0, false), page_lan, 1, {"poll", "leave"}},
        {"rooms: the cursor is held at the room count", page_lan_rooms, 5, 0, rooms(true, 1, false), page_lan_rooms,
         1, {"poll"}},
        {"rooms: down from BACK wraps", page_lan_rooms, 2, press_down, rooms(true, 2, false), page_lan_rooms, 0,
         {"poll"}},
        {"rooms: browsing stopped", page_lan_rooms, 0, press_accept, rooms(false, 2, true), page_lan, 1, {"poll"}},
        {"room: the host's START", page_lan_room, 0, press_accept, room(true, true, true, false), page_lan_room, 0,
         {"poll", "start"}},
        {"room: START with one player", page_lan_room, 0, press_accept, room(true, true, false, false), page_lan_room,
         0, {"poll"}},
        {"room: the host's LEAVE", page_lan_room, 1, press_accept, room(true, true, true, false), page_lan, 0,
         {"poll", "leave"}},
        {"room: the host goes down to LEAVE", page_lan_room, 0, press_down, room(true, true, true, false),
         page_lan_room, 1, {"poll"}},
        {"room: a client's one line is LEAVE", page_lan_room, 0, press_accept, room(false, true, true, false),
         page_lan, 0, {"poll", "leave"}},
        {"room: a client's cursor stays on LEAVE", page_lan_room, 0, press_down, room(false, true, true, false),
         page_lan_room, 0, {"poll"}},
        {"room: back", page_lan_room, 0, press_back, room(false, true, false, false), page_lan, 0, {"poll", "leave"}},
        {"room: refused or host gone", page_lan_room, 0, 0, room(false, false, false, false), page_lan, 0, {"poll"}},
        {"room: about to restart, nothing", page_lan_room, 1, press_back, room(true, true, true, true),
         page_lan_room, 1, {"poll"}},
    };
    for (const LanCase& c : cases) {
        SCOPED_TRACE(c.what);
        lan = FakeLan{};
        lan.message = "HOST GONE";
        std::snprintf(settings.name, sizeof settings.name, "ANNA");
        c.set_up(lan);
        edition.edition_page = c.page;
        edition.menu_cursor = c.cursor;
        press(c.presses);
        EXPECT_EQ(edition.edition_page, c.page_after);
        EXPECT_EQ(edition.menu_cursor, c.cursor_after);
        EXPECT_EQ(lan.calls, c.calls);
    }
}

// Without a name, JOIN's entry goes on to browsing once the name is in.
TEST_F(Menus, JoinWithoutANameBrowsesOnceTheNameIsIn)
{
    // Counts on the name being empty after the fixture's reset. The name typed below starts from
    // blanks, so one step up gives "A".
    lan.browse_starts = true;
    edition.edition_page = page_lan;
    edition.menu_cursor = 1;
    press(press_accept);
    // Target 1 is JOIN's line. It is kept through the entry and decides what the accept leads to.
    EXPECT_EQ(menu_state.name_target, 1);
    press(press_up);
    press(press_accept);
    EXPECT_STREQ(settings.name, "A");
    EXPECT_EQ(edition.edition_page, page_lan_rooms);
    // Three frames: the accept on JOIN, the letter, and the accept of the name. In the last one
    // the idle connection is closed before browsing starts, and no second accept on JOIN is
    // needed.
    EXPECT_EQ(lan.calls, (std::vector<std::string>{"poll", "clear message", "poll", "poll", "close idle", "browse"}));
}

// Every letter a full block, on a picture with 48 and 40 pixels of sides.
struct MenuPictures : Menus, LetteredPicture {
    static constexpr uint32_t background = 0x204060;
    // The base is given the background here, so that untouched pixels can be told from drawn ones.
    // The whole picture is 48 + 320 + 40 = 408 pixels wide, while the tests' x counts from the end
    // of the left side; a centred text therefore starts at (408 - width) / 2 - 48.
    MenuPictures() : LetteredPicture(background) {}
    // The pages draw over the menu backdrop once it is ready.
    void SetUp() override
    {
        Menus::SetUp();
        // Set after the base fixture's reset, as the state belongs on top of it.
        intro_scenes.backdrop_state = backdrop_ready;
    }
};

// The main menu's lines 11 rows apart from row 90, the cursor's in gold,
// centred in the whole picture (sides included).
TEST_F(MenuPictures, TheMainMenuLines)
{
    // The letter count leaves out blanks because they draw nothing, while the width used for
    // centring includes them: VEXTON MODE is 10 letters but 11 cells, 88 pixels.
    struct Line {
        const char* text;
        int letters;   // without blanks
    };
    const Line lines[] = {{"ARCADE", 6}, {"VEXTON MODE", 10}, {"MULTIPLAYER", 11},
                          {"OPTIONS", 7}, {"TRAVIX CODE", 10}, {"EXIT", 4}};
    for (int code_line = 0; code_line <= 1; ++code_line) {
        SCOPED_TRACE(code_line);
        settings.travix_code = static_cast<uint8_t>(code_line);
        edition.menu_cursor = 2;
        // Clears the picture, or the lines of the shorter menu would still be there when the
        // longer one is counted.
        repaint();
        draw_menus(frame.get());
        int i = 0;
        for (int item = 0; item < 6; ++item) {
            if (item == 4 && !code_line) continue;
            const int y = 90 + 11 * i;
            const uint32_t colour = i == 2 ? 0xFFD840 : 0xFFFFFF;
            const int width = 8 * static_cast<int>(std::strlen(lines[item].text));
            SCOPED_TRACE(lines[item].text);
            // A letter block is 8 rows high, so its first and last row are checked. ARCADE gives
            // 48 pixels in each and starts at (408 - 48) / 2 - 48 = 132.
            for (int row : {y, y + 7}) {
                EXPECT_EQ(count_in_row(row, colour), 8 * lines[item].letters);
                EXPECT_EQ(first_in_row(row, colour), (408 - width) / 2 - 48);
            }
            // The row above must be free of the line's colour, which fixes the upper edge; the
            // line before ends three rows higher still.
            EXPECT_EQ(count_in_row(y - 1, colour), 0);
            ++i;
        }
        // The grey line under the items.
        EXPECT_GT(count_in_row(code_line ? 160 : 149, 0xD0D0D0), 0);
        // The grey line moves down with the item count, by one line of 11 rows (149 to 160), and
        // its other place must be empty.
        EXPECT_EQ(count_in_row(code_line ? 149 : 160, 0xD0D0D0), 0);
    }
    // Only in the game's attract mode; nothing on the attract page.
    repaint();
    ram_byte(ram::game_mode) = 2;
    draw_menus(frame.get());
    // Row 112 is where the cursor's line, 90 + 2 x 11, was gold in the menu drawn before.
    EXPECT_EQ(count_in_row(112, 0xFFD840), 0);
    ram_byte(ram::game_mode) = 1;
    edition.edition_page = page_attract;
    draw_menus(frame.get());
    EXPECT_EQ(count_in_row(112, 0xFFD840), 0);
    // The starting page is black, sides and all.
    edition.edition_page = page_starting;
    draw_menus(frame.get());
    // All 408 pixels of a row are black, so the starting page covers the sides as well as the
    // middle.
    EXPECT_EQ(count_in_row(112, 0), 408);
}

// VEXTON MODE: the panel darkened to a quarter, the items 14 rows apart
// from 56 and the cursor item's two descriptions in grey.
TEST_F(MenuPictures, VextonModeAndItsDescriptions)
{
    edition.edition_page = page_vexton_mode;
    edition.menu_cursor = 2;
    draw_menus(frame.get());
    const uint32_t shaded = 0x081018;   // 0x204060 x 64 / 256
    // Two opposite corners inside the panel, then one pixel left of it and one below it that keep
    // the plain background. Together they fix the left and bottom edges exactly.
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, 28, 20)], shaded);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, 291, 169)], shaded);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, 27, 20)], background);
    EXPECT_EQ(frame->pixels[host_frame_index(*frame, 28, 170)], background);
    // "BONUS GAMES": 10 letters at row 84.
    EXPECT_EQ(count_in_row(84, 0xFFD840), 80);
    // Item 1 lies at 56 + 14 = 70; its 8 letters at 8 pixels give 64, in white because the cursor
    // is elsewhere.
    EXPECT_EQ(count_in_row(70, 0xFFFFFF), 64);   // BOSS RUSH
    // "BLOW UP THE BALLOON, THEN WAKE UP": 26 letters, a comma and 6
    // blanks; "1 TO 4 PLAYERS": 11 letters and 3 blanks.
    EXPECT_EQ(count_in_row(136, 0xC0C0C0), 8 * 27);
    EXPECT_EQ(count_in_row(148, 0xC0C0C0), 8 * 11);
    // Centring counts the three blanks too: 14 cells are 112 pixels, so the text starts at 148 -
    // 48 = 100.
    EXPECT_EQ(first_in_row(148, 0xC0C0C0), (408 - 8 * 14) / 2 - 48);
    // BACK has no description.
    repaint();
    edition.menu_cursor = 4;
    draw_menus(frame.get());
    EXPECT_EQ(count_in_row(136, 0xC0C0C0), 0);
}

// OPTIONS: labels at x 40, values right-aligned to x 280 in the label's
// colour, the version in grey.
TEST_F(MenuPictures, OptionsLabelsAndValues)
{
    edition.edition_page = page_options;
    edition.menu_cursor = 3;
    // -1 is the value shown as UNLIMITED, which has as many letters as its label, hence twice 72
    // pixels on the row.
    settings.continues = -1;
    settings.lives = 4;
    draw_menus(frame.get());
    // CONTINUES (9 letters) and UNLIMITED (9 letters) in gold on row 98.
    EXPECT_EQ(count_in_row(98, 0xFFD840), 144);
    EXPECT_EQ(first_in_row(98, 0xFFD840), 40);
    // Values end just before x 280, so the last pixel is 279 whatever their length; the one-digit
    // LIVES value below ends there too.
    EXPECT_EQ(last_in_row(98, 0xFFD840), 279);
    // LIVES and 4 on row 84, white.
    EXPECT_EQ(count_in_row(84, 0xFFFFFF), 48);
    EXPECT_EQ(first_in_row(84, 0xFFFFFF), 40);
    EXPECT_EQ(first_in_row(84 + 7, 0xFFFFFF), 40);
    EXPECT_EQ(last_in_row(84, 0xFFFFFF), 279);
    // "V1.0.4", six letters.
    EXPECT_EQ(last_in_row(182, 0xA0A0A0), 279);
    // The dots of the version are full blocks in this picture as well, so six characters take 48
    // pixels back from 280.
    EXPECT_EQ(first_in_row(182, 0xA0A0A0), 280 - 48);
}

// The VIDEO page's WIDE value, AUTO with the kind it stands for.
TEST_F(Menus, TheWideValueTexts)
{
    // The second number is what AUTO stands for at the moment. It must matter for wide 4 alone,
    // which is why the OFF row has a 2 there: a text that mixed it in would show.
    struct Case {
        int32_t wide;
        int auto_kind;
        const char* text;
    };
    const Case cases[] = {{0, 2, "OFF"}, {1, 0, "16:9"}, {2, 0, "20:9"}, {3, 0, "16:10"},
                          {4, 2, "AUTO 20:9"}, {4, 0, "AUTO OFF"}, {4, 3, "AUTO 16:10"}};
    for (const Case& c : cases) {
        settings.wide = c.wide;
        set_wide_auto_kind(c.auto_kind);
        char text[32];
        wide_value_text(c.wide, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // The kind is kept between calls, so the last row's 3 is put back to 0 for the tests that
    // follow.
    set_wide_auto_kind(0);
}

// The name entry's cells: the letter at the cursor in gold, bars under
// every cell.
TEST_F(MenuPictures, TheNameCells)
{
    std::snprintf(settings.name, sizeof settings.name, "AB");
    open_name_entry(0);
    // On the second cell, so that the gold letter and bar are expected one cell, 16 pixels, to the
    // right of the first at 76.
    menu_state.name_cursor = 1;
    draw_menus(frame.get());
    // Ten 16-pixel cells centred: (408 - 160) / 2 - 48 = 76.
    EXPECT_EQ(first_in_row(70, 0xFFFFFF), 76);
    // The letter fills its 16-pixel cell, twice the width of the menu's letters.
    EXPECT_EQ(count_in_row(70, 0xFFD840), 16);
    EXPECT_EQ(first_in_row(70, 0xFFD840), 92);
    EXPECT_EQ(count_in_row(87, 0xFFD840), 13);
    // A bar is 13 pixels wide and begins one pixel inside its cell: 92 + 1 = 93 for the cursor's,
    // 76 + 1 = 77 for the first grey one.
    EXPECT_EQ(first_in_row(87, 0xFFD840), 93);
    // Nine grey bars, as the tenth belongs to the cursor and is gold.
    EXPECT_EQ(count_in_row(88, 0x8080A0), 9 * 13);
    EXPECT_EQ(first_in_row(88, 0x8080A0), 77);
    EXPECT_EQ(count_in_row(89, 0x8080A0), 0);
    EXPECT_GT(count_in_row(28, 0xFFD840), 0);   // "YOUR NAME"
}

// The menus' state goes into the console section and comes back; a value
// the menus never make is refused.
struct MenuStateStream {
    std::vector<uint8_t> bytes;

    // Builds a state image with the console section alone. The header is only zero bytes, but it
    // has to be there: the reader starts behind it, and the offsets used by the refusal test count
    // from the image's start. The serializer's buffer is copied before it is freed.
    static std::vector<uint8_t> written()
    {
        StateSerializer w = state_serializer_for(state_mode_write);
        write_console_state_section(&w);
        std::vector<uint8_t> image(state_header_size, 0);
        image.insert(image.end(), w.buffer, w.buffer + w.size);
        state_serializer_free(&w);
        return image;
    }
    // The section function works in both directions; in read mode it loads the image into the
    // globals. Bytes left over count as a failure too, so a section that grew or shrank on one
    // side only is noticed.
    static bool read(const std::vector<uint8_t>& image)
    {
        StateSerializer r = state_serializer_for(state_mode_read, image.data(), image.size());
        write_console_state_section(&r);
        return !r.failed && r.position == image.size();
    }
};

// Values that differ from the start and still load, many of them the largest allowed: 1775 idle
// frames, capture row 6, two ignored frames, player 3, name place 9. The refusal test goes one
// step beyond several of these.
void set_menus_away_from_start()
{
    edition.edition_page = page_controls;
    edition.menu_cursor = 9;
    menu_state.menu_idle_frames = 1775;
    menu_state.blink_frames = 0x12345;
    menu_state.options_changed = 1;
    // A history partly filled, as after six presses: four empty places of 0xFF, then the values 0
    // to 5.
    for (int k = 0; k < 10; ++k) menu_state.code_sequence[k] = static_cast<uint8_t>(k < 4 ? 0xFF : k - 4);
    menu_state.code_sequence_started = 1;
    menu_state.capture_index = 6;
    menu_state.capture_ignore_frames = 2;
    menu_state.defaults_requested = 1;
    menu_state.controls_player_index = 3;
    std::memcpy(menu_state.name_buffer, "Z9.-      ", 10);
    menu_state.name_cursor = 9;
    menu_state.name_target = 1;
}

TEST_F(Menus, TheStateRoundTrip)
{
    set_menus_away_from_start();
    const MenuState kept = menu_state;
    const std::vector<uint8_t> image = MenuStateStream::written();
    // Both records go back to their start before the read; otherwise a read that changed nothing
    // would pass.
    menu_state = menu_state_at_start();
    edition = edition_block_at_start();
    ASSERT_TRUE(MenuStateStream::read(image));
    EXPECT_EQ(std::memcmp(&menu_state, &kept, sizeof kept), 0);   // no padding in the record
    EXPECT_EQ(edition.edition_page, page_controls);
    EXPECT_EQ(edition.menu_cursor, 9);
}

TEST_F(Menus, StateValuesTheMenusNeverMakeAreRefused)
{
    // The menus' record follows the block (132 bytes) and the two maps of
    // four words.
    const size_t menus = state_header_size + 132 + 32;
    const size_t page = state_header_size + offsetof(EditionBlock, edition_page);
    const size_t cursor = state_header_size + offsetof(EditionBlock, menu_cursor);
    struct Case {
        const char* what;
        size_t offset;
        // How many bytes of the value are written. For one-byte fields the first byte in memory is
        // taken, which is the low one on a little-endian machine.
        int size;
        uint32_t value;
    };
    // Each row changes one field of an image that loads. The last row changes the page and not the
    // cursor: 9 is fine on CONTROLS, but VIDEO ends at 7, so the two are checked together.
    const std::vector<Case> cases = {
        {"idle frames 1776", menus + offsetof(MenuState, menu_idle_frames), 4, 1776},
        {"idle frames -1", menus + offsetof(MenuState, menu_idle_frames), 4, 0xFFFFFFFF},
        {"blink frames negative", menus + offsetof(MenuState, blink_frames), 4, 0x80000000},
        {"capture row 7", menus + offsetof(MenuState, capture_index), 4, 7},
        {"capture row -2", menus + offsetof(MenuState, capture_index), 4, 0xFFFFFFFE},
        {"three ignored frames", menus + offsetof(MenuState, capture_ignore_frames), 4, 3},
        {"player 4", menus + offsetof(MenuState, controls_player_index), 4, 4},
        {"name place 10", menus + offsetof(MenuState, name_cursor), 4, 10},
        {"name target 2", menus + offsetof(MenuState, name_target), 4, 2},
        {"name target -2", menus + offsetof(MenuState, name_target), 4, 0xFFFFFFFE},
        {"options changed 2", menus + offsetof(MenuState, options_changed), 1, 2},
        {"a sequence press 7", menus + offsetof(MenuState, code_sequence) + 9, 1, 7},
        {"started 2", menus + offsetof(MenuState, code_sequence_started), 1, 2},
        {"defaults 2", menus + offsetof(MenuState, defaults_requested), 1, 2},
        {"a NUL inside the name", menus + offsetof(MenuState, name_buffer) + 4, 1, 0},
        {"no NUL after the name", menus + offsetof(MenuState, name_buffer) + 10, 1, 'A'},
        {"CONTROLS cursor 10", cursor, 4, 10},
        {"cursor -1", cursor, 4, 0xFFFFFFFF},
        {"VIDEO with cursor 9", page, 4, page_video},
    };
    set_menus_away_from_start();
    const std::vector<uint8_t> image = MenuStateStream::written();
    // The menus' 52 bytes, then the intro's record.
    ASSERT_EQ(image.size(), menus + 52 + sizeof(IntroScenes));
    // The unchanged image must load, or the refusals below would prove nothing about the changed
    // field.
    ASSERT_TRUE(MenuStateStream::read(image));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that changes do not add up and one bad field cannot hide
        // that another is accepted.
        std::vector<uint8_t> changed = image;
        std::memcpy(&changed[c.offset], &c.value, c.size);
        EXPECT_FALSE(MenuStateStream::read(changed));
    }
    // The largest cursors the pages can hold still load.
    struct Fits {
        int32_t page, cursor;
    };
    // Page and cursor are both replaced, because the image's cursor 9 would not fit these pages.
    // The main menu's 5 is EXIT with the code line shown, and TRAVIX CODE's 5 is its BACK.
    for (const Fits& f : {Fits{page_menu, 5}, Fits{page_lan_rooms, 8}, Fits{page_lan_room, 1}, Fits{page_travix, 5}}) {
        std::vector<uint8_t> changed = image;
        std::memcpy(&changed[page], &f.page, 4);
        std::memcpy(&changed[cursor], &f.cursor, 4);
        EXPECT_TRUE(MenuStateStream::read(changed)) << f.page;
    }
}

}  // namespace
