// The pause menu: the state results' panel texts, the grey veil, the
// cursor's moves, the panel drawn over a picture with side columns; the
// menu's loop on the host's services (closing, held buttons, RESTART, QUIT
// GAME), a state saved and loaded from it, and a scripted run paused,
// saved, loaded and continued.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edition/pause_menu.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/runtime.h"
#include "runtime/host/actions_file.h"
#include "runtime/host/controls.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/pacing.h"
#include "tests/edition/edition_bench.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/overlay_letters.h"
#include "tests/kit/saved_state_kit.h"
#include "tests/kit/scripted_host_run.h"

namespace {

TEST(PauseMenu, StateResultsHaveTheirPanelTexts)
{
    struct Case {
        int result;
        const char* saving;
        const char* loading;
    };
    const Case cases[] = {
        {0, "STATE SAVED", "STATE LOADED"},
        {1, "NO STATE CAN BE SAVED HERE", "NO STATE CAN BE LOADED HERE"},
        {2, "NO STATE SAVED YET", "NO STATE SAVED YET"},
        {3, "THE STATE CANNOT BE READ", "THE STATE CANNOT BE READ"},
        {4, "THE STATE IS OF ANOTHER VERSION", "THE STATE IS OF ANOTHER VERSION"},
        {5, "THE STATE CANNOT BE READ", "THE STATE CANNOT BE READ"},
        {6, "THE STATE CANNOT BE WRITTEN", "THE STATE CANNOT BE WRITTEN"},
        {7, "THE STATE IS OF OTHER GAME DATA", "THE STATE IS OF OTHER GAME DATA"},
        {8, "THE STATE CANNOT BE READ", "THE STATE CANNOT BE READ"},
        {9, "THIS RUN HAS NO STATE FILE", "THIS RUN HAS NO STATE FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_STREQ(state_message_text(c.result, false), c.saving);
        EXPECT_STREQ(state_message_text(c.result, true), c.loading);
    }
    for (int other : {10, -1, 1000})
        for (bool load : {false, true}) EXPECT_EQ(state_message_text(other, load), nullptr) << other;
}

TEST(PauseMenu, TheVeilGreysByLuma)
{
    struct Case {
        uint32_t pixel;
        uint32_t grey;
    };
    // Luma (G 150 + R 77 + B 29) >> 8, level luma x 6 / 10.
    const Case cases[] = {
        {0xFFFFFF, 0x999999},   // luma 255, level 153
        {0xFF0000, 0x2D2D2D},   // luma 76, level 45
        {0x00FF00, 0x595959},   // luma 149, level 89
        {0x0000FF, 0x101010},   // luma 28, level 16
        {0x000000, 0x000000},
        {0x102030, 0x111111},   // (32 x 150 + 16 x 77 + 48 x 29) >> 8 = 29, level 17
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(pause_grey(c.pixel), c.grey);
    }
}

TEST(PauseMenu, TheCursorWrapsBothWays)
{
    struct Case {
        int cursor, up, down;
    };
    const Case cases[] = {{0, 4, 1}, {1, 0, 2}, {2, 1, 3}, {3, 2, 4}, {4, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        EXPECT_EQ(pause_cursor_up(c.cursor), c.up);
        EXPECT_EQ(pause_cursor_down(c.cursor), c.down);
    }
    EXPECT_EQ(pause_cursor_up(pause_continue), pause_quit_game);
}

// Every letter a full 8 x 8 block in its colour, so that what the panel
// writes can be counted row by row.
struct PausePanel : testing::Test, LetteredPicture {
    static constexpr uint32_t background = 0xFFFFFF;
    PausePanel() : LetteredPicture(background) {}
};

TEST_F(PausePanel, GreysTheWholePictureAndDrawsTheChoicesWithTheCursorsInGold)
{
    draw_pause_panel(frame.get(), pause_load_state);
    // Outside the used columns (48 + 320 + 40 = 408) nothing changes.
    for (int y : {0, 100, 223}) {
        EXPECT_EQ(frame->pixels[y * host_frame_stride + 408], background);
        EXPECT_EQ(frame->pixels[y * host_frame_stride + 495], background);
    }
    // Rows without text: the whole used width grey, side columns included.
    for (int y : {0, 75, 92, 107, 116, 223}) EXPECT_EQ(count_in_row(y, 0x999999), 408) << y;
    // "PAUSE" at scale 2 from row 76 to 91: 80 pixels, centred in the
    // 408-pixel picture: (48 + 40 - 80 + 320) / 2 - 48 = 116.
    for (int y : {76, 91}) {
        EXPECT_EQ(count_in_row(y, 0xFFD840), 80) << y;
        EXPECT_EQ(first_in_row(y, 0xFFD840), 116) << y;
    }
    // The choices 8 rows each from row 108, 14 apart; spaces stay grey.
    struct Row {
        int y;
        uint32_t colour;
        int pixels;
        int x;
    };
    const Row rows[] = {
        {108, 0xFFFFFF, 64, 124},   // CONTINUE: 64 wide, x (408 - 64) / 2 - 48
        {122, 0xFFFFFF, 72, 116},   // SAVE STATE: 80 wide, one space
        {136, 0xFFD840, 72, 116},   // LOAD STATE, the cursor's
        {150, 0xFFFFFF, 56, 128},   // RESTART
        {164, 0xFFFFFF, 64, 120},   // QUIT GAME: 72 wide, one space
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        for (int y : {r.y, r.y + 7}) {
            EXPECT_EQ(count_in_row(y, r.colour), r.pixels);
            EXPECT_EQ(first_in_row(y, r.colour), r.x);
            EXPECT_EQ(count_in_row(y, 0x999999), 408 - r.pixels);
        }
    }
    EXPECT_EQ(count_in_row(186, 0x999999), 408) << "no message";
}

TEST_F(PausePanel, TheMessageIsWhiteAtRow186)
{
    draw_state_message(frame.get(), nullptr);
    EXPECT_EQ(count_in_row(186, background), 408);
    for (uint32_t& p : frame->pixels) p = 0;
    draw_state_message(frame.get(), state_message_text(0, false));
    // "STATE SAVED": 88 wide, 80 pixels of letters, x (408 - 88) / 2 - 48.
    EXPECT_EQ(count_in_row(186, 0xFFFFFF), 80);
    EXPECT_EQ(first_in_row(186, 0xFFFFFF), 112);
    EXPECT_EQ(count_in_row(193, 0xFFFFFF), 80);
    EXPECT_EQ(count_in_row(194, 0xFFFFFF), 0);
}

// Why the file could not be written or read: under the message from row
// 196, white, in lines 9 rows apart, broken between words to fit the
// board's 320 columns (40 letters), at most three lines.
TEST_F(PausePanel, TheReasonBreaksBetweenWordsIntoAtMostThreeLines)
{
    std::string ten_words, thirty_words;
    for (int i = 0; i < 30; ++i) (i < 10 ? ten_words : thirty_words) += std::string(i % 10 ? " " : "") + "ABCD";
    thirty_words = ten_words + " " + thirty_words;
    struct Case {
        const char* name;
        std::string reason;
        int pixels[4];   // white pixels in rows 196, 205, 214 and 223
        int first_x;     // of the first line
    };
    const Case cases[] = {
        // 16 letters, 136 wide: x (408 - 136) / 2 - 48.
        {"one short line", "Permission denied", {128, 0, 0, 0}, 88},
        // Eight words (39 characters, 312 wide) fit a line, nine (44) do not.
        {"ten words", ten_words, {256, 64, 0, 0}, 0},
        {"thirty words: the last six left out", thirty_words, {256, 256, 256, 0}, 0},
        // A word wider than the line stands alone on its line.
        {"a word wider than the line", std::string(45, 'W') + " AB", {360, 16, 0, 0}, -24},
        {"none", "", {0, 0, 0, 0}, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t& p : frame->pixels) p = 0;
        draw_state_message(frame.get(), nullptr, c.reason.c_str());
        for (int line = 0; line < 4; ++line) {
            const int y = 196 + 9 * line;
            EXPECT_EQ(count_in_row(y, 0xFFFFFF), c.pixels[line]) << y;
            if (y + 7 < host_frame_rows) {
                EXPECT_EQ(count_in_row(y + 7, 0xFFFFFF), c.pixels[line]) << y + 7;
            }
            EXPECT_EQ(count_in_row(y - 1, 0xFFFFFF), 0) << y - 1;
        }
        EXPECT_EQ(first_in_row(196, 0xFFFFFF), c.first_x);
        EXPECT_EQ(count_in_row(186, 0xFFFFFF), 0) << "no message";
    }
}

// The controllers as the menu reads them: one entry per read (the last
// one held on), after 200 reads a start press so that a menu that never
// closes ends the test instead of hanging it.
struct ControllerRead {
    uint8_t bits[4];
    uint8_t start_presses;
};
std::vector<ControllerRead> controller_reads;
size_t reads_made;
int saves_made;
int loads_made;

void read_controllers(uint8_t bits[4], uint8_t* start_presses)
{
    ControllerRead read{{0, 0, 0, 0}, 0};
    if (!controller_reads.empty())
        read = controller_reads[reads_made < controller_reads.size() ? reads_made : controller_reads.size() - 1];
    if (reads_made >= 200) read.start_presses = 1;
    ++reads_made;
    for (int n = 0; n < 4; ++n) bits[n] = read.bits[n];
    *start_presses = read.start_presses;
}

// The loop's clock in milliseconds, moved on only by its waits for events,
// and what it asked of the host: waits, presents and paced passes.
uint64_t clock_ms;
size_t waits_made;
size_t presents_made;
size_t paces_made;
const HostClock waiting_clock = {[] { return clock_ms; }, [] { return uint64_t(1000); }, [](uint32_t) {}};

// The menu over the edition's bench at board frame 500, the core's services
// but the controllers above, counted saves and loads (of a state file the
// run names, which they never touch), and the counted presents, paces and
// waits (each wait as long as asked, on the clock above); fast, so
// unpaced.
struct PauseLoop : testing::Test {
    HostFrameServices saved = host_services;
    HostClock saved_clock = host_clock;
    void SetUp() override
    {
        edition_bench_reset();
        host_services = core_host_services;
        host_services.read_player_inputs = read_controllers;
        host_services.read_menu_player_inputs = read_controllers;
        host_services.save_game_state = [](const char*, StateSections, FileFailure*) { return ++saves_made, int(state_done); };
        host_services.load_game_state = [](const char*, StateSections, FileFailure*) { return ++loads_made, int(state_done); };
        host_services.present_picture = [] { ++presents_made; };
        host_services.pace_frame = [] { ++paces_made; };
        host_services.wait_for_events = [](uint32_t ms) {
            ++waits_made;
            clock_ms += ms;
            return false;
        };
        host_clock = waiting_clock;
        host_options = HostOptions{};
        host_options.fast_mode = 1;
        std::snprintf(host_options.state_path, sizeof host_options.state_path, "pause.state");
        controller_reads.clear();
        reads_made = 0;
        saves_made = 0;
        loads_made = 0;
        clock_ms = 0;
        waits_made = 0;
        presents_made = 0;
        paces_made = 0;
        board.board_frame = 500;
        frames_before_restart = 0;
        for (uint32_t& p : host_picture.pixels) p = 0x336699;
    }
    void TearDown() override
    {
        host_services = saved;
        host_clock = saved_clock;
        host_options = HostOptions{};
        read_actions_text("test.actions", "", 0, &actions);
        pause_requested = 0;
    }
    // A game in play on the game page, controller 1 on slot 2 (GUSTAV),
    // which alone plays.
    static void in_game_with_controller_1_on_slot_2()
    {
        edition.edition_page = page_game;
        controller_slot[1] = 2;
        slot_character[2] = 1;
        set_game_step(1, 5, 0);
        set_playing(0x04);
    }
    // The actions file's entries, then the menu opened on a pause request.
    static void pause_with_actions(const char* text)
    {
        ASSERT_EQ(read_actions_text("test.actions", text, std::strlen(text), &actions), nullptr);
        pause_requested = 1;
        pause_menu();
        EXPECT_EQ(pause_requested, 0);
    }
};

// A start press closes the menu like back, with the cursor on SAVE STATE
// too: nothing saved, the game's own picture back in the host's picture.
TEST_F(PauseLoop, AStartOnSaveStateClosesTheMenu)
{
    // The opening read, the first pass, the second (player 2's start).
    controller_reads = {{{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0x02}};
    pause_with_actions("500 down\n");
    EXPECT_EQ(saves_made, 0);
    EXPECT_EQ(reads_made, 4u);   // and the closing read
    EXPECT_EQ(edition.leave_requested, 0);
    EXPECT_EQ(host_picture.pixels[0], 0x336699u);
    EXPECT_EQ(host_picture.pixels[100 * host_frame_stride + 200], 0x336699u);
}

// Attack held from the opening is no accept in the menu, a jump pressed in
// it goes back, and what is held at the close is the game's previous
// input, so the game sees no fresh press.
TEST_F(PauseLoop, ButtonsHeldAtTheEdgesGiveNoPress)
{
    previous_inputs[0] = 0;
    previous_inputs[2] = 0;
    controller_reads = {{{0, 0, 0x10, 0}, 0}, {{0, 0, 0x10, 0}, 0}, {{0x20, 0, 0x10, 0}, 0}};
    pause_with_actions("500 down\n");
    EXPECT_EQ(saves_made, 0) << "the held attack was taken as an accept on SAVE STATE";
    EXPECT_EQ(reads_made, 4u) << "the jump did not go back";
    EXPECT_EQ(previous_inputs[0], 0x20);
    EXPECT_EQ(previous_inputs[2], 0x10);
    EXPECT_EQ(edition.leave_requested, 0);
}

// SAVE STATE and LOAD STATE keep the menu open, and the actions of the
// paused frame are taken one a pass: down, accept, down, accept, then
// four ups to CONTINUE... accept.
TEST_F(PauseLoop, SaveAndLoadKeepTheMenuOpenUntilContinue)
{
    pause_with_actions("500 down\n500 accept\n500 down\n500 accept\n500 up\n500 up\n500 accept\n"
                       "500 back\n");
    EXPECT_EQ(saves_made, 1);
    EXPECT_EQ(loads_made, 1);
    // The back after CONTINUE stays unplayed.
    EXPECT_EQ(actions.next, actions.count - 1);
    EXPECT_EQ(edition.leave_requested, 0);
}

// With the paused frame's actions spent, the menu takes the later ones in
// order, one a pass, until one closes it (nobody else would in a scripted
// run): the down at 510 puts the cursor on LOAD STATE, the accept at 520
// loads, the back at 530 closes; the entry of frame 499, out of order, is
// passed over, and the entry after the back is left for the game.
TEST_F(PauseLoop, TheLaterActionsAreTakenUntilOneClosesTheMenu)
{
    pause_with_actions("500 down\n499 up\n510 down\n520 accept\n530 back\n540 up\n");
    EXPECT_EQ(saves_made, 0);
    EXPECT_EQ(loads_made, 1);
    // The opening read, four passes and the closing read.
    EXPECT_EQ(reads_made, 6u);
    EXPECT_EQ(actions.next, actions.count - 1);
}

// Once the actions are spent, a scripted run's menu closes as CONTINUE
// does, whatever shows it (its player is its script and its actions), and
// so does the menu of an unscripted --fast run that presents nothing
// (SDL's dummy video driver), with one log line; an unscripted run with a
// window, --fast or paced, waits for its player (here the start press of
// the 200th read). The cursor stands on LOAD STATE: nothing is loaded
// either way.
TEST_F(PauseLoop, SpentActionsCloseTheMenuOfAScriptedRunOrOneThatPresentsNothing)
{
    const char* const closed = "Pause menu at frame 500: no action is left; it closes as CONTINUE does\n";
    struct Case {
        const char* name;
        uint8_t scripted, fast, dummy_video;
        size_t reads;      // the opening read, one a pass, the closing read
        const char* log;
    };
    const Case cases[] = {
        {"scripted, --fast, in a window", 1, 1, 0, 5, closed},
        {"scripted, paced, in a window", 1, 0, 0, 5, closed},
        {"scripted, --fast, nothing presented", 1, 1, 1, 5, closed},
        {"unscripted, --fast, nothing presented", 0, 1, 1, 5, closed},
        {"unscripted, --fast, in a window", 0, 1, 0, 202, ""},
        {"unscripted, paced, in a window", 0, 0, 0, 202, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_options.scripted_run = c.scripted;
        host_options.fast_mode = c.fast;
        host_options.dummy_video = c.dummy_video;
        reads_made = 0;
        testing::internal::CaptureStderr();
        pause_with_actions("500 down\n500 down\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(reads_made, c.reads);
        EXPECT_EQ(loads_made, 0);
        EXPECT_EQ(edition.leave_requested, 0);
        EXPECT_EQ(host_picture.pixels[0], 0x336699u);
    }
}

// Waiting for its player, the menu sleeps until an event comes, 100 ms at
// most a pass, and neither spins nor paces; it presents the panel when it
// changed, and unchanged every 250 ms. An unscripted run with a window,
// --fast and paced: passes 1 and 2 take the paused frame's two downs (paced
// unless --fast); passes 3 to 9 change nothing and wait, 700 ms in all;
// the start press of the tenth read closes the menu in pass 10. Presented:
// pass 1, passes 2 and 3 after the downs, pass 6 (300 ms) and pass 9
// (600 ms).
TEST_F(PauseLoop, WaitingForItsPlayerTheMenuSleepsUntilAnEventComes)
{
    for (const uint8_t fast : {1, 0}) {
        SCOPED_TRACE(fast ? "--fast" : "paced");
        host_options.fast_mode = fast;
        controller_reads.assign(10, ControllerRead{{0, 0, 0, 0}, 0});
        controller_reads.push_back(ControllerRead{{0, 0, 0, 0}, 0x01});
        reads_made = 0;
        clock_ms = 0;
        waits_made = 0;
        presents_made = 0;
        paces_made = 0;
        pause_with_actions("500 down\n500 down\n");
        EXPECT_EQ(reads_made, 12u);
        EXPECT_EQ(waits_made, 7u);
        EXPECT_EQ(clock_ms, 700u);
        EXPECT_EQ(paces_made, fast ? 0u : 2u);
        EXPECT_EQ(presents_made, 5u);
        EXPECT_EQ(loads_made, 0);
    }
}

// The keyboard as the host gives it to the menu, pass by pass: the keys
// down in its state when the players are read, and the key presses the
// event pump takes. Waiting for events, the keyboard's state can show a key
// a pass before its press is taken from the queue, or after. Once the
// passes are spent, every pass presses Escape.
struct KeyboardPass {
    std::vector<int32_t> down;
    std::vector<int32_t> pressed;
};
std::vector<KeyboardPass> keyboard_passes;
int keyboard_pass;   // -1 at the menu's opening read

const KeyboardPass& current_keyboard_pass()
{
    static const KeyboardPass before{};
    static const KeyboardPass escape{{}, {41}};
    if (keyboard_pass < 0) return before;
    return size_t(keyboard_pass) < keyboard_passes.size() ? keyboard_passes[size_t(keyboard_pass)] : escape;
}

void pump_keyboard()
{
    ++keyboard_pass;
    for (int32_t key : current_keyboard_pass().pressed) {
        const KeyPressEffect effect = key_press_effect(key, false, true);
        host_menu_presses |= effect.menu_presses;
        if (effect.pause) pause_requested = 1;
    }
}

template <void (*reader)(const uint8_t*, int, const PadState*, bool, bool, uint8_t*, uint8_t*)>
void read_keyboard(uint8_t bits[4], uint8_t* start_presses)
{
    uint8_t keys[512] = {};
    for (int32_t key : current_keyboard_pass().down) keys[key] = 1;
    reader(keys, 512, nullptr, false, false, bits, start_presses);
}

// A key acts once in the menu, however its press and the keyboard's state
// fall into the passes, and Return does what the cursor's choice names, the
// menu staying open after a save or a load until Escape closes it; the
// other keys of the players act through their controls. A start key held
// as the menu closes gives the game no start press. Keys by SDL
// scancode: Down 81, Return 40, Escape 41, keypad Enter 88, Z 29 (player 1's
// attack), X 27 (his jump), 1 30 (his other start), F 9 (player 2's down).
TEST_F(PauseLoop, AKeyActsOnceWhicheverPassItsPressAndStateFallIn)
{
    struct Case {
        const char* name;
        std::vector<KeyboardPass> passes;
        int saves, loads;
        int passes_taken;   // the pass that closed the menu, counted from 1
    };
    const Case cases[] = {
        {"down's state a pass before its press, then Return's",
         {{{81}, {}}, {{}, {81}}, {{40}, {}}, {{}, {40}}, {{}, {41}}}, 1, 0, 5},
        {"each press a pass before its state", {{{}, {81}}, {{81}, {}}, {{}, {40}}, {{40}, {}}, {{}, {41}}}, 1, 0, 5},
        {"state and press in one pass, down held on",
         {{{81}, {81}}, {{81}, {}}, {{}, {}}, {{40}, {40}}, {{40}, {}}, {{}, {41}}}, 1, 0, 6},
        {"two downs and keypad Enter: LOAD STATE",
         {{{81}, {}}, {{}, {81}}, {{81}, {}}, {{}, {81}}, {{88}, {}}, {{}, {88}}, {{}, {41}}}, 0, 1, 7},
        {"Return on CONTINUE closes", {{{40}, {}}, {{40}, {40}}, {{}, {41}}}, 0, 0, 2},
        {"player 2's F moves, Z accepts", {{{9}, {}}, {{}, {9}}, {{29}, {}}, {{}, {29}}, {{}, {41}}}, 1, 0, 5},
        {"the key 1 goes back", {{{81}, {}}, {{}, {81}}, {{30}, {}}, {{}, {30}}, {{}, {41}}}, 0, 0, 3},
        {"X goes back", {{{}, {81}}, {{27}, {}}, {{}, {41}}}, 0, 0, 2},
    };
    for (int n = 0; n < control_player_count; ++n) default_controls_for_player(n, control_bindings[n]);
    host_services.pump_events = pump_keyboard;
    host_services.read_player_inputs = read_keyboard<player_input_bits_from>;
    host_services.read_menu_player_inputs = read_keyboard<menu_player_input_bits_from>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard_passes = c.passes;
        keyboard_pass = -1;
        saves_made = 0;
        loads_made = 0;
        std::memset(start_held, 0, sizeof start_held);
        pause_with_actions("");
        EXPECT_EQ(saves_made, c.saves);
        EXPECT_EQ(loads_made, c.loads);
        EXPECT_EQ(keyboard_pass + 1, c.passes_taken);
        // The game's next read, the keys as the menu closed: a start key
        // still down (Return that chose CONTINUE) is no fresh press.
        uint8_t bits[4];
        uint8_t starts = 0xFF;
        host_services.read_player_inputs(bits, &starts);
        EXPECT_EQ(starts, 0);
    }
}

// After a LAN game's restart the paused frame is the printed one (board
// frame 500 after 1000 frames before the restart): its actions are taken
// and its dumps named by it, counted from 1.
TEST_F(PauseLoop, ActionsAndDumpsGoByThePrintedFrame)
{
    assets_support::TempFolder temp;
    const std::string folder = temp.path.string();
    const char* saved_dir = video_dir;
    video_dir = folder.c_str();
    frames_before_restart = 1000;
    pause_with_actions("1500 dump\n1500 down\n1500 dump\n1500 back\n");
    video_dir = saved_dir;
    frames_before_restart = 0;
    EXPECT_EQ(reads_made, 6u) << "the entries of frame 1500 were not taken";
    EXPECT_TRUE(std::filesystem::exists(temp / "pause_1500_1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(temp / "pause_1500_2.bmp"));
    EXPECT_FALSE(std::filesystem::exists(temp / "pause_500_1.bmp"));
}

// RESTART: the flow leaves the game and comes back on the choice page with
// each controller on the character its slot showed.
TEST_F(PauseLoop, RestartComesBackWithTheSameCharacters)
{
    in_game_with_controller_1_on_slot_2();
    controller_slot[3] = 0;
    pause_with_actions("500 up\n500 up\n500 accept\n");
    EXPECT_EQ(edition.leave_requested, 1);
    edition_run_play_frame(0);
    edition_run_attract_frame(0);
    EXPECT_EQ(edition.edition_page, page_choice);
    EXPECT_EQ(edition.choice[1], 1);
    EXPECT_EQ(edition.choice[3], -1);
    EXPECT_EQ(edition.keep_characters, 1);
}

// QUIT GAME: the flow leaves the game for the menu.
TEST_F(PauseLoop, QuitGameReachesTheMenu)
{
    in_game_with_controller_1_on_slot_2();
    pause_with_actions("500 up\n500 accept\n");
    EXPECT_EQ(edition.leave_requested, 1);
    EXPECT_EQ(edition.keep_characters, 0);
    edition_run_play_frame(0);
    edition_run_attract_frame(0);
    EXPECT_EQ(edition.edition_page, page_menu);
}

// The running system of the fake program at its main wait point, saved and
// loaded through the menu with the real state file.
struct PauseStates : testing::Test {
    HostFrameServices saved = host_services;
    assets_support::TempFolder temp;
    void SetUp() override
    {
        ASSERT_TRUE(run_system_to_frame(30));
        host_services = core_host_services;
        host_options = HostOptions{};
        host_options.fast_mode = 1;
        frames_before_restart = 0;
        std::snprintf(host_options.state_path, sizeof host_options.state_path, "%s",
                      (temp / "pause.state").c_str());
    }
    void TearDown() override
    {
        host_services = saved;
        host_options = HostOptions{};
        read_actions_text("test.actions", "", 0, &actions);
    }
    // The actions, each given as a name, at the frame the menu opens at.
    static void pause_with_actions(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names) text += std::to_string(printed_frame_number()) + " " + name + "\n";
        ASSERT_EQ(read_actions_text("test.actions", text.c_str(), text.size(), &actions), nullptr);
        pause_requested = 1;
        pause_menu();
    }
    // The menu opened at frame 35, at the main wait point, once for each
    // list of actions, with the program's letters loaded (full blocks
    // here): the page each menu presented last, and what they logged.
    static std::vector<HostFrame> pages_of_menus(const std::vector<std::vector<std::string>>& menus,
                                                 std::string* log)
    {
        static HostFrame shown;
        host_services.present_picture = [] { shown = host_picture; };
        KeptOverlayLetters letters;
        FakeProgram program;
        program.frames = 40;
        std::vector<HostFrame> pages;
        program.on_host_frame = [&] {
            if (board.board_frame != 35) return;
            ASSERT_TRUE(can_take_game_state());
            letters.solid();
            testing::internal::CaptureStderr();
            for (const std::vector<std::string>& names : menus) {
                pause_with_actions(names);
                pages.push_back(shown);
            }
            *log = testing::internal::GetCapturedStderr();
        };
        EXPECT_EQ(run_fake_program(program), 0);
        return pages;
    }
};

// Every edition section away from its start, saved from the menu in a
// host frame (at the main wait point); all of them changed again; the load
// from the menu brings back every section whole.
TEST_F(PauseStates, AStateWithEveryEditionSectionLoadsWhole)
{
    FakeProgram program;
    program.frames = 40;
    bool loaded = false;
    program.on_host_frame = [&] {
        if (board.board_frame != 35) return;
        ASSERT_TRUE(can_take_game_state());
        // Player 4 holds what the joins section keeps as his last input,
        // so that the menu's close puts back what the state holds.
        host_services.read_player_inputs = read_controllers;
        host_services.read_menu_player_inputs = read_controllers;
        controller_reads = {{{0, 0, 0, 0x21}, 0}};
        reads_made = 0;
        set_console_and_joins_away_from_start();
        last_lock_frame = 55;
        boss_row = 4;
        crossing = 1;
        const std::vector<uint8_t> before = system_sections_bytes();
        pause_with_actions({"down", "accept", "back"});
        ASSERT_TRUE(std::filesystem::exists(host_options.state_path));

        edition.edition_page = page_menu;
        edition.choice[1] = -1;
        controller_slot[1] = 0;
        join_slots[2].frames = 0;
        previous_inputs[3] = 0;
        last_lock_frame = 0;
        boss_row = 0;
        crossing = 0;
        *ram_byte_pointer(0x4800) ^= 0x5A;
        host_picture.pixels[1234] ^= 0xFFFFFF;
        ASSERT_FALSE(system_sections_equal(before));

        pause_with_actions({"down", "down", "accept", "back"});
        EXPECT_TRUE(system_sections_equal(before));
        EXPECT_EQ(join_slots[2].frames, 17);
        EXPECT_EQ(boss_row, 4);
        loaded = true;
    };
    EXPECT_EQ(run_fake_program(program), 0);
    EXPECT_TRUE(loaded);
}

// SAVE STATE where the state file cannot be written (its name is a link in
// a loop): the page shows the result and under it the system's reason, and
// the log names the file and the reason.
TEST_F(PauseStates, ASaveThatFailsShowsWhyOnThePage)
{
    const std::string path = host_options.state_path;
    std::filesystem::create_symlink("other.state", path);
    std::filesystem::create_symlink("pause.state", temp / "other.state");
    std::string log;
    const std::vector<HostFrame> pages = pages_of_menus({{"down", "accept", "back"}}, &log);
    EXPECT_EQ(log, "State: not saved at frame 35: " + path + " cannot be written: Too many levels of symbolic links\n");
    ASSERT_EQ(pages.size(), 1u);
    // Every letter a full block, nothing else white under the grey veil:
    // "THE STATE CANNOT BE WRITTEN", 23 letters; "TOO MANY LEVELS OF
    // SYMBOLIC LINKS", 28.
    EXPECT_EQ(count_in_row(pages[0], 186, 0xFFFFFF), 23 * 8);
    EXPECT_EQ(count_in_row(pages[0], 196, 0xFFFFFF), 28 * 8);
    EXPECT_EQ(count_in_row(pages[0], 203, 0xFFFFFF), 28 * 8);
    EXPECT_EQ(count_in_row(pages[0], 205, 0xFFFFFF), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// SAVE STATE and LOAD STATE in a run without a state file (a scripted run
// has none unless --state names one): the page says so, the log gives the
// reason where a file's name would stand, and no file is made.
TEST_F(PauseStates, ARunWithoutAStateFileSaysSoOnThePage)
{
    host_options.state_path[0] = 0;
    host_options.scripted_run = 1;
    std::string log;
    const std::vector<HostFrame> pages =
        pages_of_menus({{"down", "accept", "back"}, {"down", "down", "accept", "back"}}, &log);
    const std::string why = " at frame 35: the run has no state file (a scripted run has none unless --state names one)\n";
    EXPECT_EQ(log, "State: not saved" + why + "State: not loaded" + why);
    ASSERT_EQ(pages.size(), 2u);
    for (const HostFrame& page : pages) {
        // "THIS RUN HAS NO STATE FILE", 21 letters, each a full block; no
        // reason under it.
        EXPECT_EQ(count_in_row(page, 186, 0xFFFFFF), 21 * 8);
        EXPECT_EQ(count_in_row(page, 196, 0xFFFFFF), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.path));
}

// Away from the main wait point the menu saves nothing and changes
// nothing.
TEST_F(PauseStates, NoStateAwayFromTheMainWaitPoint)
{
    ASSERT_FALSE(can_take_game_state());
    // Nothing held before the menu nor at its close.
    for (uint8_t& bits : previous_inputs) bits = 0;
    const std::vector<uint8_t> before = system_sections_bytes();
    pause_with_actions({"down", "accept", "down", "accept", "back"});
    EXPECT_FALSE(std::filesystem::exists(host_options.state_path));
    EXPECT_TRUE(system_sections_equal(before));
}

// A run through the host frame that pauses at frame 600 (a jump held
// through it), saves, loads and continues: every later line of
// the three hash files is the unpaused run's.
ScriptedHostRun run_paused_at(uint64_t pause_frame, const std::string& state_path)
{
    FakeProgram program;
    program.frames = 100000;
    program.on_host_frame = [&] {
        if (board.board_frame == pause_frame) pause_requested = 1;
        run_host_frame();
    };
    const std::string steps = std::to_string(pause_frame) + " down\n" + std::to_string(pause_frame) + " accept\n" +
                              std::to_string(pause_frame) + " down\n" + std::to_string(pause_frame) +
                              " accept\n" + std::to_string(pause_frame) + " back\n";
    ScriptedHostRun run = run_scripted_host_frames(
        "5 press start1 3\n+5 hold jump2\n800 poke 4800 07\n990 press right1 20\n"
        "1100 end\n",
        program, [&] {
            host_services.can_pause = [] { return true; };
            std::snprintf(host_options.state_path, sizeof host_options.state_path, "%s", state_path.c_str());
            EXPECT_EQ(read_actions_text("test.actions", steps.c_str(), steps.size(), &actions), nullptr);
        });
    read_actions_text("test.actions", "", 0, &actions);
    return run;
}

TEST(PauseRun, PausedSavedLoadedAndContinuedTheRunIsTheUnpausedOne)
{
    assets_support::TempFolder temp;
    const std::string state = temp / "run.state";
    const ScriptedHostRun unpaused = run_paused_at(0, state);
    ASSERT_EQ(unpaused.exit_code, 0);
    ASSERT_FALSE(std::filesystem::exists(state));
    const ScriptedHostRun paused = run_paused_at(600, state);
    ASSERT_EQ(paused.exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(state)) << "the menu saved nothing";
    EXPECT_FALSE(paused.hashes.empty());
    EXPECT_EQ(paused.hashes, unpaused.hashes);
    EXPECT_EQ(paused.video_hashes, unpaused.video_hashes);
    EXPECT_EQ(paused.sound_hashes, unpaused.sound_hashes);
}

}  // namespace
