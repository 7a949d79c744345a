// The edition's menus: the page machine and its items, settings changes,
// the hidden sequence that opens TRAVIX CODE, the CONTROLS grid, the name
// entry and the MULTIPLAYER pages.
#include "edition/menus.h"

#include <cstdio>
#include <cstring>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/edition_fields.h"
#include "edition/intro.h"
#include "edition/game_modes.h"
#include "edition/menu_items.h"
#include "game/core/main_commands.h"
#include "game/core/work_ram.h"
#include "lan/lan_session.h"
#include "lan/multiplayer.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/settings.h"

// Runs the menus as a page machine: edition.edition_page names the page, and run_menus polls the
// session, moves the cursor and hands the frame's presses to that page's handler. Handlers change
// page through set_page and edit settings in place, marking them changed. The game options edited
// on OPTIONS are gathered and applied together when that page is left, while LAN work goes through
// the replaceable table multiplayer_operations. Key capture on CONTROLS is split with the host,
// which asks for the row and the defaults request and then resets the capture. write_menu_state
// saves the machine's state and refuses values that it could not hold.
MenuState menu_state_at_start()
{
    MenuState state{};
    std::memset(state.code_sequence, 0xFF, sizeof state.code_sequence);
    state.capture_index = -1;
    state.name_target = -1;
    std::memset(state.name_buffer, ' ', settings_name_length);
    return state;
}

MenuState menu_state = menu_state_at_start();

// right, down, left, up, accept, back, down, right, up, left
const uint8_t menu_code[menu_code_length] = {3, 1, 2, 0, 4, 5, 1, 3, 0, 2};

// The initialiser is positional, so its order must match the members of MultiplayerOperations; a
// swapped pair with the same signature would still compile.
const MultiplayerOperations lan_multiplayer_operations = {
    multiplayer_poll,
    multiplayer_host,
    multiplayer_browse,
    multiplayer_is_browsing,
    multiplayer_join,
    multiplayer_leave,
    multiplayer_is_host,
    multiplayer_in_room,
    multiplayer_is_joining,
    multiplayer_can_start,
    multiplayer_start_room_game,
    multiplayer_room_count,
    multiplayer_room_line,
    multiplayer_player_count,
    multiplayer_player_line,
    multiplayer_message,
    multiplayer_clear_message,
    multiplayer_close_idle,
    restart_requested,
};
// A changeable copy of the LAN set. The menus call through this one, so replacing it redirects
// them without touching the constant.
MultiplayerOperations multiplayer_operations = lan_multiplayer_operations;

using namespace menu_items;

namespace {

constexpr int32_t idle_frames_before_intro = 1775;
constexpr int32_t starting_page_frames = 601;
constexpr int32_t code_lives = 5;
constexpr int32_t code_continues = 3;
constexpr uint16_t code_sound = 0x4002;
constexpr int32_t ignored_frames_after_capture = 2;

constexpr int32_t press_any = 0x7F;
constexpr int32_t press_accepts = press_accept | press_start;

constexpr char name_alphabet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
// The terminating zero is left out: the blank, 26 letters, 10 digits, the dot and the dash make
// 39.
constexpr int32_t name_alphabet_size = sizeof name_alphabet - 1;
// WIDE's values in the order the VIDEO page steps through them.
constexpr int32_t wide_order[] = {4, 0, 3, 1, 2};
constexpr int32_t wide_order_size = 5;

// The page's frame count restarts here, and the timeout of the starting page relies on that. The
// cursor is stored unchecked, so callers must pass one that the new page has.
void set_page(int32_t page, int32_t cursor)
{
    edition.edition_page = page;
    edition.menu_cursor = cursor;
    edition.page_frames = 0;
}

// A frame counter that never leaves 0..INT32_MAX.
void count_frame(int32_t* counter)
{
    *counter = *counter < INT32_MAX ? *counter + 1 : 0;
}

int32_t wrap(int32_t value, int32_t low, int32_t high)
{
    const int32_t span = high - low + 1;
    // The remainder of a negative number is negative or zero in C++, hence the added span. wrap(0,
    // 1, 6) has offset -1, which becomes 5 and gives 6; wrap(7, 1, 6) gives 1. high must not be
    // below low.
    int32_t offset = (value - low) % span;
    if (offset < 0) offset += span;
    return low + offset;
}

bool accept(int32_t presses)
{
    return (presses & press_accepts) != 0;
}

bool back(int32_t presses)
{
    return (presses & press_back) != 0;
}

// The value step of OPTIONS and VIDEO: left -1, right or accept +1.
int32_t value_step(int32_t presses)
{
    // Left is tested first, so it wins when left and right arrive in the same frame.
    if (presses & press_left) return -1;
    if (presses & (press_right | press_accepts)) return 1;
    return 0;
}

void toggle(uint8_t* flag)
{
    *flag = *flag ? 0 : 1;
}

int32_t main_item_count()
{
    return travix_line_shown() ? 6 : 5;
}

// Items of a page with a cursor; 0 for the others.
int32_t item_count(int32_t page)
{
    switch (page) {
    case page_menu: return main_item_count();
    case page_vexton_mode: return vexton_mode_items;
    case page_options: return options_back + 1;
    case page_video: return video_back + 1;
    case page_lan: return lan_back + 1;
    case page_lan_rooms: return multiplayer_operations.room_count() + 1;
    case page_lan_room: return multiplayer_operations.is_host() ? 2 : 1;
    case page_travix: return travix_back + 1;
    default: return 0;
    }
}

// n must be above 0. With 5 items, up from 0 gives 4 and down from 4 gives 0. A cursor that lies
// beyond the list, because the list has become shorter, is brought back into it by either press.
void move_cursor(int32_t presses, int32_t n)
{
    int32_t& cursor = edition.menu_cursor;
    if (presses & press_up) {
        cursor -= 1;
        if (cursor < 0) cursor = n - 1;
        else if (cursor > n - 1) cursor = 0;
    }
    if (presses & press_down) {
        cursor += 1;
        if (cursor > n - 1) cursor = 0;
        else if (cursor < 0) cursor = n - 1;
    }
}

// The press index of a frame: the bit number of a single press, else 0xFF.
uint8_t press_index(int32_t presses)
{
    const int32_t bits = presses & press_any;
    // Clearing the lowest set bit leaves 0 only for a single press. 0x08 passes and gives 3; 0x18
    // holds two presses and gives 0xFF, which matches no step of the sequence. The zero test also
    // keeps the loop below from running forever.
    if (bits == 0 || (bits & (bits - 1)) != 0) return 0xFF;
    uint8_t index = 0;
    while (!(bits >> index & 1)) ++index;
    return index;
}

// The hidden sequence takes the frame's press; true when it is complete.
bool feed_code_sequence(int32_t presses)
{
    MenuState& m = menu_state;
    if (!m.code_sequence_started) {
        std::memset(m.code_sequence, 0xFF, sizeof m.code_sequence);
        m.code_sequence_started = 1;
    }
    // The array is a sliding window over the last ten presses: the oldest drops out and the newest
    // goes to the end. A wrong press therefore needs no reset, it just has to slide out. memmove
    // is needed because the two ranges overlap.
    std::memmove(m.code_sequence, m.code_sequence + 1, menu_code_length - 1);
    m.code_sequence[menu_code_length - 1] = press_index(presses);
    return std::memcmp(m.code_sequence, menu_code, menu_code_length) == 0;
}

// The accept inside the sequence (its fifth press, after right, down, left,
// up) chooses nothing, so that the sequence can be finished.
bool accept_inside_code()
{
    constexpr int32_t head = 5;
    // The last five presses are compared with the first five of the sequence, so this works only
    // after feed_code_sequence has stored the current press. Start has another index than accept
    // and is not held back.
    return std::memcmp(menu_state.code_sequence + menu_code_length - head, menu_code, head) == 0;
}

void open_travix_page()
{
    edition.code_page_entered = 1;
    set_page(page_travix, 0);
}

void run_main_menu(int32_t presses)
{
    // Frames without a press are not fed to the sequence, so pauses between its steps do not
    // matter.
    if (!(presses & press_any)) return;
    if (feed_code_sequence(presses)) {
        // The window is emptied so that these presses cannot count towards another entry.
        std::memset(menu_state.code_sequence, 0xFF, sizeof menu_state.code_sequence);
        // Settings are marked changed only the first time; entering the sequence again just opens
        // the page.
        if (settings.travix_code == 0) {
            settings.travix_code = 1;
            settings.settings_changed = 1;
        }
        queue_sound_request(code_sound);
        open_travix_page();
        return;
    }
    if (!accept(presses) || accept_inside_code()) return;
    int32_t item = edition.menu_cursor;
    // The cursor counts visible lines. While TRAVIX CODE is hidden, position 4 is EXIT and must be
    // mapped to it before the switch.
    if (!travix_line_shown() && item == item_travix_code) item = item_exit;
    switch (item) {
    case item_arcade: start_arcade_game(edition.last_player); break;
    case item_vexton_mode: set_page(page_vexton_mode, 0); break;
    case item_multiplayer: set_page(page_lan, 0); break;
    case item_options: set_page(page_options, 0); break;
    case item_travix_code: open_travix_page(); break;
    case item_exit: edition.exit_requested = 1; break;
    default: break;
    }
}

void run_vexton_mode_page(int32_t presses)
{
    if (back(presses) || (accept(presses) && edition.menu_cursor == vexton_back)) {
        set_page(page_menu, item_vexton_mode);
        return;
    }
    if (!accept(presses)) return;
    // The order is that of the page's first four items, and the range test below keeps the cursor
    // within the table.
    void (*const starts[])(int32_t) = {start_free_play, start_boss_rush, start_bonus_games, start_crundle_life};
    if (edition.menu_cursor >= 0 && edition.menu_cursor < vexton_back) starts[edition.menu_cursor](edition.last_player);
}

void step_wide(int32_t step)
{
    // The stored value is looked up in the stepping order, and one not found counts as the first
    // place, AUTO. From OFF (0, place 1) a step right gives place 2, value 3 or 16:10; from the
    // last place it goes round to AUTO.
    int32_t at = 0;
    for (int32_t k = 0; k < wide_order_size; ++k)
        if (wide_order[k] == settings.wide) at = k;
    settings.wide = wide_order[wrap(at + step, 0, wide_order_size - 1)];
}

void run_video_page(int32_t presses)
{
    if (back(presses) || (accept(presses) && edition.menu_cursor == video_back)) {
        set_page(page_options, options_video);
        return;
    }
    const int32_t step = value_step(presses);
    if (step == 0) return;
    switch (edition.menu_cursor) {
    case video_window: settings.window_scale = wrap(settings.window_scale + step, 1, 6); break;
    case video_full_screen: toggle(&settings.full_screen); break;
    case video_pixels: settings.pixels = wrap(settings.pixels + step, 0, 3); break;
    case video_integer_scale: toggle(&settings.integer_scale); break;
    case video_wide: step_wide(step); break;
    case video_vsync: toggle(&settings.vsync); break;
    case video_fps: toggle(&settings.fps); break;
    // Left or right on BACK changes nothing, so it returns before the settings are marked changed.
    default: return;
    }
    settings.settings_changed = 1;
}

void run_controls_page(int32_t presses)
{
    MenuState& m = menu_state;
    // While a row waits for its new control the page ignores the presses, since they may be the
    // very input being assigned. The host ends this through reset_controls_capture.
    if (m.capture_index >= 0) return;
    if (m.capture_ignore_frames >= 1) {
        m.capture_ignore_frames -= 1;
        return;
    }
    if (back(presses) || (accept(presses) && edition.menu_cursor == controls_back)) {
        set_page(page_options, options_controls);
        return;
    }
    controls_menu_move(presses);
    if (!accept(presses)) return;
    const int32_t cursor = edition.menu_cursor;
    // Cursor 1 to 7 stands for capture row 0 to 6. DEFAULTS only leaves a request, which
    // take_controls_defaults hands to the host.
    if (cursor >= 1 && cursor <= control_rows) m.capture_index = cursor - 1;
    else if (cursor == controls_defaults) m.defaults_requested = 1;
}

bool name_is_set()
{
    return settings.name[0] != 0;
}

void run_lan_page(int32_t presses)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    if (presses & (press_up | press_down | press_accepts)) lan.clear_message();
    const int32_t cursor = edition.menu_cursor;
    if (back(presses) || (accept(presses) && cursor == lan_back)) {
        lan.leave();
        set_page(page_menu, item_multiplayer);
        return;
    }
    if (!accept(presses)) return;
    // HOST is 0 and JOIN is 1, and the cursor is passed on as it stands: as the argument of
    // multiplayer_open_page, or as the name page's target, so that the chosen action continues
    // once a name is entered.
    if (cursor == lan_host || cursor == lan_join) {
        if (name_is_set())
            multiplayer_open_page(cursor);
        else
            open_name_entry(cursor);
    } else if (cursor == lan_name) {
        open_name_entry(-1);
    }
}

void run_lan_rooms_page(int32_t presses)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    // Browsing can end without a press here, so the page falls back to JOIN instead of showing a
    // list that is no longer kept up.
    if (!lan.is_browsing()) {
        set_page(page_lan, lan_join);
        return;
    }
    const int32_t rooms = lan.room_count();
    // The list can shrink between frames. With the cursor on room 2 of 3 rooms and one gone, rooms
    // is 2 and the cursor now stands on BACK, so an accept cannot join a room that is not there.
    if (edition.menu_cursor > rooms) edition.menu_cursor = rooms;
    const int32_t cursor = edition.menu_cursor;
    if (back(presses) || (accept(presses) && cursor == rooms)) {
        lan.leave();
        set_page(page_lan, lan_join);
        return;
    }
    // If the join is refused at once the page stays, and another room can be chosen.
    if (accept(presses) && cursor >= 0 && cursor < rooms && lan.join(cursor)) set_page(page_lan_room, 0);
}

void run_lan_room_page(int32_t presses)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    // Once a restart is requested the page takes no more presses, so the room cannot be left in
    // the meantime.
    if (lan.restart_requested()) return;
    // A session that is neither joining nor in a room has ended or failed, and the page returns to
    // the MULTIPLAYER menu.
    if (!lan.is_joining() && !lan.in_room()) {
        set_page(page_lan, lan_host);
        return;
    }
    if (back(presses)) {
        lan.leave();
        set_page(page_lan, lan_host);
        return;
    }
    if (!accept(presses)) return;
    // The host's START does nothing until can_start agrees. The other accepts, the host's second
    // item and a guest's single one, fall through to leaving.
    if (lan.is_host() && edition.menu_cursor == 0) {
        if (lan.can_start()) lan.start_room_game();
        return;
    }
    lan.leave();
    set_page(page_lan, lan_host);
}

void run_travix_page(int32_t presses)
{
    EditionBlock& e = edition;
    int32_t step = 0;
    if (presses & press_left) step = -1;
    else if (presses & (press_right | press_accept)) step = 1;
    // BACK is tested before the game start because accept() also takes start; in the other order,
    // start on BACK would begin a game.
    if (back(presses) || (accept(presses) && e.menu_cursor == travix_back)) {
        set_page(page_menu, item_travix_code);
        return;
    }
    if ((presses & press_start) || (accept(presses) && e.menu_cursor == travix_start)) {
        e.code_game = 1;
        e.edition_mode = mode_none;
        // Continues are passed as -1 with infinite lives and as 3 otherwise; the number of lives
        // is 5 in both cases.
        start_edition_game(e.last_player, travix_stage_step(e.code_stage), code_lives,
                           e.code_infinite_lives ? -1 : code_continues);
        return;
    }
    if (step == 0) return;
    switch (e.menu_cursor) {
    case travix_stage: e.code_stage = wrap(e.code_stage + step, 0, travix_stage_count - 1); break;
    case travix_lives: toggle(&e.code_infinite_lives); break;
    case travix_health: toggle(&e.code_infinite_health); break;
    case travix_repeat_characters: toggle(&e.code_repeat_characters); break;
    default: break;
    }
}

bool on_lan_page(int32_t page)
{
    return page == page_lan || page == page_lan_name || page == page_lan_rooms || page == page_lan_room;
}

}  // namespace

void run_menus(int32_t presses, const int32_t*)
{
    count_frame(&edition.page_frames);
    count_frame(&menu_state.blink_frames);
    // The page is read once, before anything can change it, so a page opened during this call gets
    // its first presses in the next one.
    const int32_t page = edition.edition_page;
    // Polling comes before item_count, because it can change the number of rooms on which the
    // cursor's range depends.
    if (on_lan_page(page)) multiplayer_operations.poll();
    const int32_t n = item_count(page);
    if (n > 0) move_cursor(presses, n);
    if (page == page_menu && presses == 0) {
        menu_state.menu_idle_frames += 1;
        // The main menu needs 1776 calls in a row without a press; one press, or a call on another
        // page, starts the count again. The return keeps the menu from running after the intro has
        // been started.
        if (menu_state.menu_idle_frames > idle_frames_before_intro) {
            menu_state.menu_idle_frames = 0;
            start_intro_mode(0);
            return;
        }
    } else {
        menu_state.menu_idle_frames = 0;
    }
    switch (page) {
    case page_menu: run_main_menu(presses); break;
    case page_vexton_mode: run_vexton_mode_page(presses); break;
    case page_options: run_options_menu(presses); break;
    case page_video: run_video_page(presses); break;
    case page_controls: run_controls_page(presses); break;
    case page_starting:
        // A way out if the game has not taken over: a starting page still up after 601 counted
        // frames goes back to the main menu with no mode chosen.
        if (edition.page_frames >= starting_page_frames) {
            set_page(page_menu, 0);
            edition.edition_mode = mode_none;
        }
        break;
    case page_lan: run_lan_page(presses); break;
    case page_lan_name: run_lan_name_page(presses); break;
    case page_lan_rooms: run_lan_rooms_page(presses); break;
    case page_lan_room: run_lan_room_page(presses); break;
    case page_travix: run_travix_page(presses); break;
    default: break;
    }
}

namespace {

// The game options changed since OPTIONS opened go to the game (the option
// mirror) once, as the page is left.
void take_options_changed()
{
    MenuState& m = menu_state;
    if (m.options_changed) apply_game_options();
    m.options_changed = 0;
}

}  // namespace

void take_pending_options()
{
    // For leaving OPTIONS by another way than its BACK. Without pending changes nothing is applied
    // and the settings are not marked.
    if (!menu_state.options_changed) return;
    take_options_changed();
    settings.settings_changed = 1;
}

void run_options_menu(int32_t presses)
{
    MenuState& m = menu_state;
    const int32_t cursor = edition.menu_cursor;
    if (back(presses) || (accept(presses) && cursor == options_back)) {
        take_options_changed();
        set_page(page_menu, item_options);
        settings.settings_changed = 1;
        return;
    }
    // Going to CONTROLS or VIDEO leaves options_changed set, so changes made before stay pending
    // until OPTIONS itself is left.
    if (accept(presses) && cursor == options_controls) {
        set_page(page_controls, 0);
        return;
    }
    if (accept(presses) && cursor == options_video) {
        set_page(page_video, 0);
        return;
    }
    const int32_t step = value_step(presses);
    if (step == 0) return;
    switch (cursor) {
    case options_difficulty: settings.difficulty = wrap(settings.difficulty + step, 0, 3); break;
    case options_lives: settings.lives = wrap(settings.lives + step, 1, 7); break;
    case options_demo_sound: toggle(&settings.demo_sound); break;
    case options_screen: toggle(&settings.screen); break;
    case options_continues:
        // 0, 1, ... 9, then unlimited (-1): eleven places in a ring.
        settings.continues = wrap(settings.continues < 0 ? 10 + step : settings.continues + step, 0, 10);
        // Place 10 of the ring is stored as -1. A step right from 9 gives 10 and so -1; from -1 a
        // step left counts 10 - 1 = 9, and a step right gives 11, which wraps to 0.
        if (settings.continues == 10) settings.continues = -1;
        settings.settings_changed = 1;
        return;
    case options_volume:
        settings.volume = wrap(settings.volume + step, 0, 10);
        settings.settings_changed = 1;
        return;
    case options_sound:
        toggle(&settings.sound);
        settings.settings_changed = 1;
        return;
    default: return;
    }
    // Reached by difficulty, lives, demo sound and screen, which wait until the page is left.
    // Continues, volume and sound mark the settings at once and return above.
    m.options_changed = 1;
}

// The grid has the player line (0) on top, rows 1 to 4 on the left, 5 to 7 on the right, and
// DEFAULTS (8) and BACK (9) under the two columns. The jumps below join these parts into columns
// that wrap. Up wins over down, and both win over left and right.
void controls_menu_move(int32_t presses)
{
    int32_t& cursor = edition.menu_cursor;
    if (presses & press_up) {
        if (cursor == controls_defaults) cursor = controls_last_left_row;
        else if (cursor == controls_back) cursor = controls_last_right_row;
        else if (cursor == controls_player_line) cursor = controls_defaults;
        else if (cursor == 1 || cursor == controls_first_right_row) cursor = controls_player_line;
        else cursor -= 1;
        return;
    }
    if (presses & press_down) {
        if (cursor == controls_player_line) cursor = 1;
        else if (cursor == controls_last_left_row) cursor = controls_defaults;
        else if (cursor == controls_last_right_row) cursor = controls_back;
        else if (cursor == controls_defaults || cursor == controls_back) cursor = controls_player_line;
        else cursor += 1;
        return;
    }
    if (!(presses & (press_left | press_right))) return;
    if (cursor == controls_player_line) {
        const int32_t step = (presses & press_left) ? -1 : 1;
        menu_state.controls_player_index = wrap(menu_state.controls_player_index + step, 0, 3);
    } else if (cursor == controls_defaults) {
        cursor = controls_back;
    } else if (cursor == controls_back) {
        cursor = controls_defaults;
    } else if (cursor >= 1 && cursor <= controls_last_left_row) {
        // The right column is one row shorter: row 2 goes to 6, but row 4 would go to 8, which is
        // DEFAULTS, and is held at 7. Going back from 7 then leads to 3.
        cursor = cursor + 4 > controls_last_right_row ? controls_last_right_row : cursor + 4;
    } else if (cursor >= controls_first_right_row && cursor <= controls_last_right_row) {
        cursor -= 4;
    }
}

namespace {

// The letter's place in the name alphabet; a letter not in it counts as
// the blank.
int32_t alphabet_place(char letter)
{
    for (int32_t k = 0; k < name_alphabet_size; ++k)
        if (name_alphabet[k] == letter) return k;
    return 0;
}

}  // namespace

void run_lan_name_page(int32_t presses)
{
    MenuState& m = menu_state;
    if (back(presses)) {
        // The target is itself an item of the MULTIPLAYER page, so the cursor returns to where the
        // name page was opened.
        set_page(page_lan, m.name_target == -1 ? lan_name : m.name_target);
        m.name_target = -1;
        return;
    }
    if (accept(presses)) {
        char name[settings_name_length + 1];
        std::memcpy(name, m.name_buffer, settings_name_length);
        // Trailing blanks are cut, blanks before or between letters stay. An entry of blanks alone
        // has length 0.
        int32_t length = settings_name_length;
        while (length > 0 && name[length - 1] == ' ') --length;
        name[length] = 0;
        // An empty entry keeps a name that is already set and becomes "PLAYER" only when there is
        // none, so a name is set in either case before a room is opened.
        if (length > 0 || !name_is_set()) {
            std::snprintf(settings.name, sizeof settings.name, "%s", length > 0 ? name : "PLAYER");
            settings.settings_changed = 1;
            multiplayer_operations.close_idle();
        }
        const int32_t target = m.name_target;
        m.name_target = -1;
        if (target >= 0)
            multiplayer_open_page(target);
        else
            set_page(page_lan, lan_name);
        return;
    }
    const int32_t place = wrap(m.name_cursor, 0, settings_name_length - 1);
    char& letter = m.name_buffer[place];
    // Up goes forward in the alphabet, from the blank to A, and down from the blank wraps to the
    // dash. A stored letter outside the alphabet counts as the blank and is replaced at the first
    // step.
    if (presses & press_up) letter = name_alphabet[wrap(alphabet_place(letter) + 1, 0, name_alphabet_size - 1)];
    if (presses & press_down) letter = name_alphabet[wrap(alphabet_place(letter) - 1, 0, name_alphabet_size - 1)];
    if (presses & press_left)
        m.name_cursor = wrap(m.name_cursor - 1, 0, settings_name_length - 1);
    else if (presses & press_right)
        m.name_cursor = wrap(m.name_cursor + 1, 0, settings_name_length - 1);
}

void open_name_entry(int32_t target)
{
    MenuState& m = menu_state;
    std::memset(m.name_buffer, ' ', settings_name_length);
    // The present name is copied up to its terminator and the rest stays blank, since the
    // saved-state check refuses zero bytes among the letters.
    for (int32_t k = 0; k < settings_name_length && settings.name[k]; ++k) m.name_buffer[k] = settings.name[k];
    m.name_buffer[settings_name_length] = 0;
    m.name_target = target;
    m.name_cursor = 0;
    set_page(page_lan_name, 0);
}

void multiplayer_open_page(int32_t join)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    if (join) {
        lan.browse();
        // Whether browsing really started is asked afterwards; if not, the cursor returns to JOIN.
        // A failed host() likewise returns to the MULTIPLAYER page, where cursor 0 is HOST.
        if (lan.is_browsing())
            set_page(page_lan_rooms, 0);
        else
            set_page(page_lan, lan_join);
        return;
    }
    set_page(lan.host() ? page_lan_room : page_lan, 0);
}

// The CONTROLS page's questions from the host.

int controls_capture_index()
{
    // Outside the CONTROLS page the answer is -1 even if a capture index is still stored, so the
    // host does not capture for a page that is not shown.
    return edition.edition_page == page_controls ? menu_state.capture_index : -1;
}

int controls_player()
{
    return menu_state.controls_player_index;
}

bool take_controls_defaults()
{
    // Reading the request also clears it, so one press of DEFAULTS is answered once.
    const bool requested = menu_state.defaults_requested != 0;
    menu_state.defaults_requested = 0;
    return requested;
}

void reset_controls_capture()
{
    menu_state.capture_index = -1;
    // The page skips its next two frames, so that the press just captured does not also act as
    // accept or back.
    menu_state.capture_ignore_frames = ignored_frames_after_capture;
}

bool controls_prompt_place(int row, int* x, int* y)
{
    // When false is returned, x and y are left as they were. Row 5 gives x 176 and y 94 + 10 =
    // 104.
    if (row < 0 || row >= control_rows || edition.edition_page != page_controls || ram_byte(ram::game_mode) != 1 ||
        menu_state.capture_index >= 0)
        return false;
    // The icons stand under the row's name.
    control_row_place(row, x, y);
    *y += 10;
    return true;
}

bool travix_line_shown()
{
    return settings.travix_code == 1;
}

// The saved state.

namespace {

// The cursor a page can hold: below its largest item count (lan rooms: the
// most rooms a browse lists, and BACK).
int32_t cursor_limit(int32_t page)
{
    // The limits are the largest possible counts, not the present ones, because a saved cursor is
    // checked without knowing the current rooms or role. Pages not listed accept cursor 0 alone.
    switch (page) {
    case page_menu: return 6;
    case page_vexton_mode: return vexton_mode_items;
    case page_options: return options_back + 1;
    case page_video: return video_back + 1;
    case page_controls: return controls_items;
    case page_lan: return lan_back + 1;
    case page_lan_rooms: return lan_max_rooms + 1;
    case page_lan_room: return 2;
    case page_travix: return travix_back + 1;
    default: return 1;
    }
}

bool flag(uint8_t value)
{
    return value <= 1;
}

bool menu_state_sound(const MenuState& m)
{
    // The bounds follow from the code above: run_menus resets the idle count once it passes 1775,
    // capture is -1 or a row, and a name target is -1, HOST or JOIN.
    bool sound = m.menu_idle_frames >= 0 && m.menu_idle_frames <= idle_frames_before_intro && m.blink_frames >= 0 &&
                 flag(m.options_changed) && flag(m.code_sequence_started) && flag(m.defaults_requested) &&
                 m.capture_index >= -1 && m.capture_index < control_rows && m.capture_ignore_frames >= 0 &&
                 m.capture_ignore_frames <= ignored_frames_after_capture && m.controls_player_index >= 0 &&
                 m.controls_player_index <= 3 && m.name_cursor >= 0 && m.name_cursor < settings_name_length &&
                 m.name_target >= -1 && m.name_target <= 1 && m.name_buffer[settings_name_length] == 0;
    // A slot holds one of the seven press indices or 0xFF for empty or ambiguous.
    for (int32_t k = 0; k < menu_code_length; ++k)
        sound = sound && (m.code_sequence[k] <= 6 || m.code_sequence[k] == 0xFF);
    for (int32_t k = 0; k < settings_name_length; ++k) sound = sound && m.name_buffer[k] != 0;
    // The cursor is checked against the page in edition, so edition's fields must have been read
    // before the menu state.
    const int32_t page = edition.edition_page;
    return sound && edition.menu_cursor >= 0 && edition.menu_cursor < cursor_limit(page);
}

}  // namespace

void write_menu_state(StateSerializer* serializer)
{
    MenuState& m = menu_state;
    // The whole struct is one field, so changing its layout changes the saved data. The check runs
    // only after a read that has not already failed.
    state_field(serializer, &m, sizeof m);
    if (state_is_reading(serializer) && !serializer->failed && !menu_state_sound(m)) state_refuse(serializer);
}
