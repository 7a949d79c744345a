// The edition's menus: the main menu, VEXTON MODE, OPTIONS, VIDEO,
// CONTROLS, TRAVIX CODE and the four MULTIPLAYER pages. run_menus moves the
// cursor, changes settings and switches pages once per attract frame;
// draw_menus paints the page over the host's picture. The CONTROLS page's
// questions for the host are in edition_frame.h.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostFrame;
struct StateSerializer;

// The menus' own state beside the EditionBlock's page, cursor and page
// frames.
struct MenuState {
    int32_t menu_idle_frames;        // consecutive main menu frames without a press
    int32_t blink_frames;            // every run_menus call; bit 5 blinks texts
    int32_t capture_index;           // control row 0-6 the CONTROLS page captures, -1 none
    int32_t capture_ignore_frames;   // CONTROLS frames still ignored after a capture
    int32_t controls_player_index;   // player 0-3 the CONTROLS page shows
    int32_t name_cursor;             // letter place 0-9
    int32_t name_target;             // 0 HOST, 1 JOIN, -1 came from NAME
    uint8_t options_changed;         // a game option changed since OPTIONS opened
    uint8_t code_sequence[10];       // the last ten single presses on the main menu, oldest first
    uint8_t code_sequence_started;   // code_sequence has been filled with 0xFF once
    uint8_t defaults_requested;      // DEFAULTS chosen, for the host to take
    char name_buffer[11];            // the name being edited, 10 letters and a NUL
};
// Saved whole, so without padding.
static_assert(sizeof(MenuState) == 52);

extern MenuState menu_state;
// The state as the program starts: nothing captured, the CONTROLS page on
// player 1, no name target.
MenuState menu_state_at_start();

// Press indices of the hidden sequence: the bit number of a single press.
constexpr int32_t menu_code_length = 10;
extern const uint8_t menu_code[menu_code_length];

// The menu machine, once per attract frame.
void run_menus(int32_t presses, const int32_t controller_presses[4]);
void run_options_menu(int32_t presses);
// The run's end: DIFFICULTY, LIVES, DEMO SOUND and SCREEN changed on
// OPTIONS and not yet taken (the page, or one opened from it, is still
// shown) are applied and the settings marked for writing, as leaving the
// page does; nothing when none is.
void take_pending_options();
void controls_menu_move(int32_t presses);
void run_lan_name_page(int32_t presses);
void open_name_entry(int32_t target);
void multiplayer_open_page(int32_t join);

// The pages over the host's picture (only while the game sits in its
// attract mode).
void draw_menus(HostFrame* picture);
void draw_options_menu(HostFrame* picture);
void draw_video_menu(HostFrame* picture);
void draw_travix_menu(HostFrame* picture);

// The text of the WIDE value: "OFF", "16:9", "20:9", "16:10", or for auto
// "AUTO " and the kind it stands for.
void wide_value_text(int32_t wide, char* text, size_t size);

// The LAN operations the MULTIPLAYER pages call; they are the multiplayer_
// operations, and tests put recording fakes in their place.
struct MultiplayerOperations {
    void (*poll)();
    bool (*host)();
    void (*browse)();
    bool (*is_browsing)();
    bool (*join)(int index);
    void (*leave)();
    bool (*is_host)();
    bool (*in_room)();
    bool (*is_joining)();
    bool (*can_start)();
    void (*start_room_game)();
    int (*room_count)();
    void (*room_line)(int index, char* text, size_t size);
    int (*player_count)();
    void (*player_line)(int index, char* text, size_t size);
    const char* (*message)();
    void (*clear_message)();
    void (*close_idle)();
    bool (*restart_requested)();
};
extern const MultiplayerOperations lan_multiplayer_operations;
extern MultiplayerOperations multiplayer_operations;

// The menus' part of the section "console": MenuState, and the checks of
// what a load gives the menus (the page's cursor among them).
void write_menu_state(StateSerializer* serializer);
