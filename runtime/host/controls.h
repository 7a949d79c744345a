// The players' controls: their bindings to keys and game-controller inputs,
// the file controls.ini that keeps them, and the decisions that turn key and
// controller state into the players' input bytes and the host's menu
// presses. Nothing here talks to SDL: the names of keys and controller inputs
// come through a ControlNameSource (the host gives SDL's), and key and
// controller state through plain records, so that all of it runs in tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/files/longest_path.h"

// PlayerInputBits: one player's input byte, active high on the host side;
// the board's ports 0x1F90-0x1F93 hold its complement.
using PlayerInputBits = uint8_t;
constexpr PlayerInputBits input_left = 0x01;
constexpr PlayerInputBits input_right = 0x02;
constexpr PlayerInputBits input_up = 0x04;
constexpr PlayerInputBits input_down = 0x08;
constexpr PlayerInputBits input_attack = 0x10;
constexpr PlayerInputBits input_jump = 0x20;
constexpr PlayerInputBits input_start = 0x80;

// MenuPress bits.
constexpr int32_t menu_press_up = 0x01;
constexpr int32_t menu_press_down = 0x02;
constexpr int32_t menu_press_left = 0x04;
constexpr int32_t menu_press_right = 0x08;
constexpr int32_t menu_press_accept = 0x10;
constexpr int32_t menu_press_back = 0x20;
constexpr int32_t menu_press_start = 0x40;

// Control order.
enum ControlIndex : int {
    control_up = 0,
    control_down = 1,
    control_left = 2,
    control_right = 3,
    control_attack = 4,
    control_jump = 5,
    control_start = 6,
};
constexpr int control_count = 7;
constexpr int control_player_count = 4;
extern const char* const control_names[control_count];

// Controller inputs: a game-controller button number, or the triggers.
constexpr int32_t pad_left_trigger = 21;
constexpr int32_t pad_right_trigger = 22;
constexpr int32_t pad_button_back = 4;
constexpr int32_t pad_none = -1;

struct ControlBinding {
    const char* name;      // its entry of control_names
    int32_t key1, key2;    // scancodes, 0 none; key1 the latest binding
    int32_t pad1, pad2, pad3;  // controller inputs, -1 none; pad1 the latest
};

extern ControlBinding control_bindings[control_player_count][control_count];

// The defaults of one player (0-3).
void default_controls_for_player(int player, ControlBinding out[control_count]);

// The names of keys and controller inputs, SDL's in the program.
struct ControlNameSource {
    int32_t (*key_from_name)(const char* name);    // scancode, 0 unknown
    const char* (*key_name)(int32_t scancode);      // "" when it has none
    int32_t (*pad_from_name)(const char* name);    // button, 21/22 triggers, -1 unknown
    const char* (*pad_name)(int32_t input);         // "" when it has none
};

// Where the bindings are written; empty: nowhere (a scripted run).
constexpr size_t controls_path_size = path_size_max;
extern char controls_path[controls_path_size];

// Resets all bindings to the defaults, remembers the path and the names,
// and reads the file; a missing file is written with the defaults, one that
// cannot be read (said on the log with the reason) is left as it is for the
// rest of the run, one that is no regular file or over controls_file_max is
// said on the log and left alone. An empty path reads and writes nothing,
// and so does one that does not fit in controls_path (said on the log).
void read_controls_file_named(const char* path, const ControlNameSource& names);
// Resets all bindings to the defaults and reads a file's text from memory
// (lines as the file reader takes them).
void read_controls_text(const char* text, size_t length, const ControlNameSource& names);
// One control line of a player's section.
void parse_control_line(int player, const char* line, const ControlNameSource& names);
// The file's text for the bindings; the count of characters, or -1 when it
// does not fit (size counts the terminating zero).
int format_controls_text(char* out, size_t size, const ControlNameSource& names);
// Writes the bindings to controls_path (nothing when it is empty or no
// names were given yet); false when the file cannot be written, which is
// said on the log with the reason, once for each cause.
bool write_controls_file();

// Capture results; both rewrite the file. Values out of range (no key, no
// controller input, a player or control that does not exist) change nothing.
void bind_key_control(int player, int control, int32_t scancode);
void bind_controller_control(int player, int control, int32_t input);
// The defaults for one player, and the file rewritten.
void reset_player_controls(int player);

// Key and controller state as the host samples it.
struct PadState {
    bool present;
    uint8_t buttons[21];   // SDL's controller buttons, 1 down
    int16_t axes[6];       // left x, left y, right x, right y, left trigger, right trigger
};

// Whether one of the binding's keys (keys[scancode] nonzero, key_count
// entries) or, with a controller, one of its controller inputs is down.
bool binding_is_down(const ControlBinding& binding, const uint8_t* keys, int key_count, const PadState* pad);

// Whether each player's start control was down at the last read.
extern bool start_held[control_player_count];

// Turns the players' samples into their input bytes and start presses
// (bit n: player n + 1), updating start_held. A scripted run gives no bits
// and no start presses; while a control is captured there are no bits and
// no presses either.
void player_input_bits_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                            bool scripted, bool capturing, uint8_t bytes[control_player_count],
                            uint8_t* start_presses);

// What a key press (no repeat, no capture) does on the host.
struct KeyPressEffect {
    int32_t menu_presses;
    bool pause;
    bool toggle_full_screen;
    bool next_pixels;
};
KeyPressEffect key_press_effect(int32_t scancode, bool alt_held, bool can_pause_now);

// The menu keys: those whose press (without Alt) is a menu press of its
// own (the arrows, Return, keypad Enter, Escape, Backspace, AC Back).
bool is_menu_key(int32_t scancode);
// player_input_bits_from as a menu that takes the menu keys from their key
// presses reads the players: every menu key counts as up, whatever control
// it is bound to, so that one press of it is one menu press (Return is the
// menu's accept there, not player 1's start).
void menu_player_input_bits_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                                 bool scripted, bool capturing, uint8_t bytes[control_player_count],
                                 uint8_t* start_presses);

// Game-controller slots: a controller whose name holds "remote" in any case
// stays behind the ordinary ones.
bool controller_name_is_remote(const char* name);
// The slot an ordinary controller just opened in new_slot changes places
// with: the first earlier slot holding a remote; -1 none.
int remote_slot_to_swap(const bool slot_is_remote[control_player_count], int new_slot, bool new_is_remote);
