// The edition's game flow: its pages, the flow state it keeps in one record,
// the two frame hooks that stand for the game's attract and play frames, the
// starting and leaving of games, the option mirror into the EEPROM image and
// the game's settings bytes, and the small questions the host asks.
//
// The edition never changes the game's program: it starts a game by putting
// a credit where the game looks for one, makes players join through the
// board's inputs (edition_inputs.h) and ends a game by emptying its RAM.
#pragma once

#include <cstddef>
#include <cstdint>

struct StateSerializer;

enum EditionPage : int32_t {
    page_presentation = 0,
    page_menu = 1,
    page_vexton_mode = 2,
    page_options = 3,
    page_video = 4,
    page_controls = 5,
    page_starting = 6,
    page_choice = 7,
    page_game = 8,
    page_lan = 9,
    page_lan_name = 10,
    page_lan_rooms = 11,
    page_lan_room = 12,
    page_travix = 13,
    page_attract = 14,
};
constexpr int32_t edition_page_limit = 15;

enum EditionMode : int32_t {
    mode_none = 0,
    mode_free_play = 1,
    mode_boss_rush = 2,
    mode_bonus_games = 3,
    mode_crundle_life = 4,
    mode_intro = 5,
};
constexpr int32_t edition_mode_limit = 6;

// MenuPress bits.
enum MenuPress : int32_t {
    press_up = 0x01,
    press_down = 0x02,
    press_left = 0x04,
    press_right = 0x08,
    press_accept = 0x10,
    press_back = 0x20,
    press_start = 0x40,
};

// The flow state, saved whole (little-endian, its layout fixed).
struct EditionBlock {
    int32_t pending_presses;        // MenuPress bits of all controllers since the last edition frame
    int32_t controller_presses[4];  // the same per controller
    int32_t edition_page;           // EditionPage
    int32_t menu_cursor;
    int32_t page_frames;            // frames on the current page
    int32_t last_player;            // controller that last pressed start, attack or jump
    uint8_t started;                // the flow has run once
    uint8_t exit_requested;
    uint8_t leave_requested;        // the next play frame ends the game
    uint8_t keep_characters;        // the game restarts with the same characters
    int32_t starting_player;
    int32_t choice[4];              // per controller its character on the choice page, -1 not taking part
    uint8_t locked[4];              // per controller: locked on the choice page, until its slot plays
    int32_t join_pick[4];           // per controller the character + 1 it picks to join, 0 none
    int32_t lives_override;         // lives per join, 0 = the lives setting
    int32_t continues_override;     // joins allowed after the first, -1 unlimited
    int32_t continues_used[4];
    uint8_t code_game;              // started from the TRAVIX CODE page
    uint8_t pad_69[3];
    int32_t code_stage;             // 0-9
    uint8_t code_infinite_lives;
    uint8_t code_infinite_health;
    uint8_t code_repeat_characters;
    uint8_t pad_73;
    int32_t start_step;             // game_step the game starts from (2 = stage 1)
    uint8_t stage_jump_pending;     // still to jump from stage 1's opening to start_step
    uint8_t pad_79[3];
    int32_t edition_mode;           // EditionMode
    uint8_t code_page_entered;      // the TRAVIX CODE page was opened since the last reset
    uint8_t lan_start_pending;      // an ARCADE game starts at the next edition frame
    uint8_t pad_82[2];
};
static_assert(sizeof(EditionBlock) == 132);
static_assert(offsetof(EditionBlock, edition_page) == 0x14);
static_assert(offsetof(EditionBlock, started) == 0x24);
static_assert(offsetof(EditionBlock, starting_player) == 0x28);
static_assert(offsetof(EditionBlock, locked) == 0x3C);
static_assert(offsetof(EditionBlock, join_pick) == 0x40);
static_assert(offsetof(EditionBlock, continues_used) == 0x58);
static_assert(offsetof(EditionBlock, code_game) == 0x68);
static_assert(offsetof(EditionBlock, code_stage) == 0x6C);
static_assert(offsetof(EditionBlock, code_infinite_lives) == 0x70);
static_assert(offsetof(EditionBlock, start_step) == 0x74);
static_assert(offsetof(EditionBlock, stage_jump_pending) == 0x78);
static_assert(offsetof(EditionBlock, edition_mode) == 0x7C);
static_assert(offsetof(EditionBlock, code_page_entered) == 0x80);
static_assert(offsetof(EditionBlock, lan_start_pending) == 0x81);

extern EditionBlock edition;
// The block as the program starts with it: no continues counted, the code
// options' infinite lives and repeated characters on.
EditionBlock edition_block_at_start();
extern uint8_t arcade_start;          // --arcade-start
extern int32_t controller_slot[4];    // per controller the player slot it drives, -1 none
extern int32_t slot_character[4];     // per player slot the character it shows

// The hooks the game calls in place of its own routines.
void edition_run_attract_frame(uint16_t argument);
void edition_run_play_frame(uint16_t argument);
uint8_t edition_check_skip_buttons(uint16_t argument);
// Puts the edition's hooks into game_hooks.
void install_edition_hooks();

// Once at start-up: controller slots, characters, the option mirror, the
// code options' defaults, the shirt, the edition's hooks; then the overlay
// font from the folder (false: font.bmp unreadable).
bool init_edition(const char* folder);
void start_as_arcade();
bool is_arcade_start();

// The host's questions (can_pause, quit_requested, fast_forward_now,
// frame_volume, draw_edition_overlay) are in edition_frame.h.

void request_leave_game();
void leave_game_to_menu();
void restart_keeping_characters();
void reset_edition_to_menu();

// Game starts.
void start_arcade_game(int32_t controller);
void start_edition_game(int32_t controller, int32_t step, int32_t lives, int32_t continues);
void start_attract();
void leave_game_now();
void reset_joins();
bool has_continue_left(int32_t controller);
void count_continue_used(int32_t controller);

// The option mirror.
void mirror_options_to_eeprom();
void apply_game_options();

// Questions on the game's state.
bool slot_is_playing(int32_t slot);
bool in_unpausable_step();
bool in_stage1_opening();
uint16_t player_descriptor_address(int32_t slot);

// The section "console": the block, controller_slot, slot_character, then
// the intro's and the backdrop's state.
void write_console_state_section(StateSerializer* serializer);
