// The host's side of the inputs, over SDL: the event pump, the keyboard and
// game controllers sampled into the players' input bytes, hot-plugged
// controllers, the controls file read with SDL's names, and the actions of
// the frame played into the host's inputs.
#pragma once

#include <cstdint>

#include "runtime/host/controls.h"

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

// Slot n belongs to player n + 1; null where a slot is empty.
extern SDL_GameController* open_game_controllers[control_player_count];

// SDL's names of keys (scancode names) and controller inputs (button names,
// "lefttrigger" and "righttrigger").
const ControlNameSource& sdl_control_names();
// read_controls_file_named with SDL's names.
void read_controls_file(const char* path);

// Drains SDL's event queue: logging of presses, quitting, captures of the
// CONTROLS page, menu keys, pause, full screen, pixel modes, controllers
// plugged in and out.
void pump_events();
// The four players' PlayerInputBits and the start-press edges (bit n:
// player n + 1); nothing from the devices in a scripted run.
void read_player_inputs(uint8_t bytes[control_player_count], uint8_t* start_presses);
// The same as a menu that takes the menu keys from their key presses reads
// them: the menu keys count as up (menu_player_input_bits_from).
void read_menu_player_inputs(uint8_t bytes[control_player_count], uint8_t* start_presses);
// Whether one of the control's keys, or of its inputs on the controller
// (none: keys only), is down.
bool is_control_pressed(int player, SDL_GameController* controller, int control);
void game_controller_added(int device_index);
void game_controller_removed(int32_t instance_id);

// The actions file's entries of the printed frame number, added to the
// bytes, the start presses and the host's menu presses; a pause sets
// pause_requested.
void play_actions_for_frame(uint8_t bytes[control_player_count], uint8_t* start_presses);

// Shared by both programs' event pumps: a press on the log while fewer than
// 48 were logged ("(no more presses in the log)" after the 48th); the line
// of a joystick plugged in, with its GUID and mapping; a controller's
// state (none: nothing present).
void log_input_press(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void log_joystick_added(int device_index);
void fill_pad_state(SDL_GameController* controller, PadState* pad);
