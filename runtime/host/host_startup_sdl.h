// The start-up steps that both programs share and that start SDL, in their
// order: closed pipes ignored, the program's folder and its log; after the
// command line, SDL's hints and SDL itself with the controller mappings.
// (The pieces without SDL are in host_startup_without_sdl.h.) The end signals
// are caught last, by each start-up as the final step before the
// translated program (catch_end_signals, runtime/board/end_signal.h).
#pragma once

#include <cstddef>
#include <string>

// The first step: a standard descriptor the program was started without
// opened on the null device (the error's unless the log takes it),
// SIGPIPE ignored (a write to a pipe whose reader has gone fails
// as a write), the program's folder into `folder` (ending in its
// separator; empty when SDL cannot tell it, and the program then keeps its
// files in the current directory), and the log: "<folder><stem>.log" when
// the standard error stream has no descriptor (start_log_file). A folder
// too deep for the program's files (program_folder_fault; callers make
// folder_size path_size_max), or so deep that the system gives no path of
// the program (unnamed_program_folder_fault), ends the start there, before
// any of the files is looked at, the log included: its line on the
// standard error stream, and in a message box titled `title` as
// fault_shown_in_a_box(true) says.
void begin_start_up(const char* title, const char* stem, char* folder, size_t folder_size);

// The hints set before SDL starts: on Windows the Direct3D 11 renderer and
// DPI scaling, render batching, and no signal handlers of SDL's own (they
// would turn SIGINT and SIGTERM into a quit event between SDL's start and
// the moment the program takes the signals, and a signal then would end
// the run with exit code 0 and no word in the log). That last one is set
// at override priority, so that SDL_NO_SIGNAL_HANDLERS in the environment
// cannot undo it.
void set_start_up_hints();

// The built-in controller mappings: SDL's own database serves this
// platform, and the project keeps no mappings of its own, so the text is
// empty.
extern const char* const builtin_controller_mappings;

// The mapping text handed to SDL: the built-in text, the environment's
// SDL_GAMECONTROLLERCONFIG and the usable lines of gamecontrollerdb.txt in
// the program's folder, with their log lines.
std::string controller_mapping_text(const char* program_folder);

// The hints, the controller mappings, SDL's memory functions for its large
// buffers, then SDL (video, game controllers, events), the log line
// "Game controllers: N mappings" and host_options.dummy_video (a --fast
// run under SDL's dummy video driver; host_options.fast_mode is set
// before). None (nullptr), or the message that ends the start-up: "The
// window cannot be opened: <SDL's error>", or no_display_message when SDL
// found no screen.
const char* start_sdl(const char* program_folder);

// The start's end when the player asked for no video driver (SDL_VIDEODRIVER
// unset or empty) and SDL could find no screen, and so took its dummy or
// offscreen driver, where the game would run unseen: a text console, a
// remote shell. Says what to do.
extern const char* const no_display_message;

// A scripted run (`option`: the option that makes it one,
// scripting_option; null for none) in a window a player may see, no
// headless video driver: says so once on the log, "The run is scripted by
// OPTION: " and what that means for the player (`means`).
void say_scripted_run(const char* option, const char* means);

// True under SDL's dummy or offscreen video driver (the one in use once
// video is up, else the one SDL_VIDEODRIVER names): no message box there,
// where nobody could answer it.
bool headless_video_driver();

// Whether a fault that ends the start is shown in a message box as well as
// on the log: never under a headless video driver; a fault of how the
// program was started (`how_it_was_started`: its command line, or its
// folder too deep for its files) not when the standard error stream is a
// terminal either (the player who started it from there reads it there,
// and a box would hold the shell until it is closed), but when the
// program was started from a desktop launcher.
bool fault_shown_in_a_box(bool how_it_was_started);

// The end of a run on an error: the message on the log, in a message box
// titled `title` (over the game's window when there is one) when `box`,
// then exit code 1.
[[noreturn]] void end_on_error(const char* title, const char* message, bool box);

// The end of a start on a fault of what the command line gives: an option
// the program cannot take, and every fault of a file or folder it names (an
// input that cannot be read or that its reader refuses, an output that
// cannot be opened or emptied). The message on the log, in a message box
// too only as fault_shown_in_a_box(true) says, then exit code 1. Both
// programs end every such fault here, so that each is said the same way
// whichever option named it.
[[noreturn]] void end_on_command_line_fault(const char* title, const char* message);

// The end of a start whose assets at `place` cannot be read: "The game's
// assets in PLACE cannot be read: ERROR", a fault of the command line when
// --assets named them (`named_by_command_line`), else the start's own.
[[noreturn]] void end_on_assets_fault(const char* title, const std::string& place, const std::string& error,
                                      bool named_by_command_line);
