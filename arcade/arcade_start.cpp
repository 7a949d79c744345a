// The arcade program's start-up: log, command line, SDL, controls, the
// EEPROM image file's path, assets, script, window, board, EEPROM file,
// vsync, audio, the end signals, then the translated program, which never
// returns.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arcade/arcade_eeprom.h"
#include "arcade/arcade_host.h"
#include "arcade/arcade_options.h"
#include "game/core/game_program.h"
#include "runtime/assets/assets_find.h"
#include "runtime/host/install_files.h"
#include "runtime/board/eeprom.h"
#include "runtime/board/end_signal.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_romset_window.h"
#include "runtime/host/named_files.h"
#include "runtime/host/option_files.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/host_startup_sdl.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_window.h"
#include "runtime/host/input_script.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/host/settings.h"
#include "sound/sound_board.h"

static ArcadeOptions options;
static char program_folder[arcade_path_size];

void arcade_fatal_error(const char* format, ...)
{
    // The message is held whole, however long the paths in it.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> message(length > 0 ? size_t(length) + 1 : 1, 0);
    if (length > 0) std::vsnprintf(message.data(), message.size(), format, again);
    va_end(again);
    end_on_error(arcade_title, message.data(), fault_shown_in_a_box(false));
}

// A fault of the command line: an option the program cannot take, or a file
// or folder it names that the start cannot use.
[[noreturn]] static void command_line_fault(const std::string& message)
{
    end_on_command_line_fault(arcade_title, message.c_str());
}

// The path of a file the program writes in its folder, in a buffer of
// arcade_path_size bytes; one longer than the system gives (with the
// temporary name it is written through) ends the run with the line of a
// folder too deep for its files: it is never cut short.
static void folder_path(char* out, const char* name)
{
    static_assert(arcade_path_size == path_size_max);
    const std::string fault = program_file_path(out, program_folder, name, true);
    if (!fault.empty()) arcade_fatal_error("%s", fault.c_str());
}

static void apply_vsync()
{
    const bool wanted = !host_options.fast_mode && !host_options.no_vsync;
    if (host_renderer && wanted != (pacing.vsync_on != 0))
        pacing.vsync_on = SDL_RenderSetVSync(host_renderer, wanted ? 1 : 0) == 0 ? wanted : 0;
}

static void open_window()
{
    const int scale = window_scale_for_screen(3, host_frame_centre_width, "the program's own is");
    if (const char* error = create_host_window(arcade_title, scale * host_frame_centre_width, scale * host_frame_rows,
                                               host_frame_centre_width))
        arcade_fatal_error("%s", error);
}

// The options into the shared host's state.
static void take_options()
{
    host_options.fast_mode = options.fast_mode;
    host_options.slow_ms = options.slow_ms;
    host_options.no_vsync = options.no_vsync;
    host_options.scripted_run = options.scripted_run;
    video_dump_count = options.video_dump_count;
    for (int i = 0; i < options.video_dump_count; ++i) video_dump_frames[i] = options.video_dump_frames[i];
    video_dir = options.video_dir;
}

static int start_arcade(int argc, char** argv)
{
    // A closed pipe never ends the run; the program's folder and the log,
    // in that folder when there is no console.
    begin_start_up(arcade_title, arcade_program_stem, program_folder, sizeof program_folder);

    // The whole command line, read and checked before any file is opened;
    // --help and --prepare end here. Then, before anything is written, the
    // inputs the run reads open, the dumps' folder is looked at, the folder
    // of --eeprom's file is tried and the hash files open, none
    // emptied until the start has gone through; the first that cannot be
    // taken ends the start as a fault of the command line.
    const ArcadeParseResult parsed = parse_arcade_options(argc, argv, program_folder, &options);
    if (parsed == arcade_options_help) {
        std::printf("%s\n", arcade_usage_text);
        return 0;
    }
    if (parsed != arcade_options_ok) command_line_fault(options.error);
    guard_run_files(options.named_files);
    std::string fault = first_unreadable_input(arcade_inputs(options));
    if (fault.empty())
        fault = dump_folder_fault(options.video_dir, options.video_dump_frames, options.video_dump_count);
    if (fault.empty()) fault = later_outputs_fault(options.named_files);
    if (fault.empty()) {
        // A FIFO's open waits for its reader: an end signal ends the wait
        // and the start, the files it made removed.
        begin_start_wait();
        open_hash_files(options.files, &fault);
        end_start_wait();
        if (end_signal_pending()) return end_start_on_signal();
    }
    if (!fault.empty()) command_line_fault(fault);
    take_options();
    if (options.prepare) return prepare_assets_pack(options.game, program_folder);

    // Hints, controller mappings, SDL.
    if (const char* error = start_sdl(program_folder)) arcade_fatal_error("%s", error);
    install_host_services();
    apply_window_settings_hook = nullptr;

    // Controls, the EEPROM image file's path.
    {
        static_assert(controls_path_size == arcade_path_size);
        static char path[arcade_path_size];
        path[0] = 0;
        if (!options.scripted_run) folder_path(path, player_file_name(player_controls));
        read_controls_file(path);
    }
    if (options.eeprom) {
        if (const char* error = set_eeprom_path(options.eeprom))
            command_line_fault(std::string(error) + ": " + options.eeprom);
    } else if (!options.scripted_run) {
        char path[arcade_path_size];
        folder_path(path, player_file_name(player_eeprom));
        set_eeprom_path(path);
    }

    // The assets.
    char found[assets_path_max] = "";
    std::string assets_error;
    if (options.assets_path) {
        std::snprintf(found, sizeof found, "%s", options.assets_path);
        say_game_not_read(options.game, options.assets_path);
        assets_error = load_assets_from_path(options.assets_path);
    } else {
        const AssetsSearch search = {arcade_title, program_folder, options.game, ask_for_rom_set};
        int give_up_code = 0;
        if (!find_assets(&search, found, sizeof found, &assets_error, &give_up_code)) {
            SDL_Quit();
            return give_up_code;
        }
    }
    if (!assets_error.empty())
        end_on_assets_fault(arcade_title, options.assets_path ? options.assets_path : found, assets_error,
                            options.assets_path != nullptr);

    // The script.
    if (options.script_path) {
        char error[script_error_size] = "";
        host_options.active_script = script_load(options.script_path, error, sizeof error);
        if (!host_options.active_script) command_line_fault(error);
        host_options.script_end_frame = script_end_frame(host_options.active_script);
    }

    // Window, renderer, texture, full screen, raise.
    open_window();
    say_scripted_run(scripting_option(options.script_path, options.files, options.video_dump_count),
                     "the player's controls and EEPROM image beside the program are neither read nor written.");
    if (!options.scripted_run) {
        const char* mode = SDL_getenv("OMBRELLE_MODE");
        if (mode && std::strcmp(mode, "bigpicture") == 0)
            SDL_SetWindowFullscreen(host_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_RaiseWindow(host_window);

    // The board, then the EEPROM image file over its factory image.
    program_entries = game_program;
    if (const char* error = start_program(options.service != 0, true))
        arcade_fatal_error("The game does not start: %s", error);
    if (eeprom_path[0]) {
        load_eeprom_file();
        eeprom_write_hook = eeprom_written_hook;
    }

    // Vsync, service switch, audio, the script's frame 0, the hook,
    // the program.
    apply_vsync();
    service_held = options.service;
    open_audio_device();
    if (host_options.active_script) script_apply_frame(host_options.active_script, 0);
    host_frame_hook = arcade_host_frame;
    end_run_hook = quit_program;
    std::string unemptied;
    if (!empty_hash_files(options.named_files, &unemptied)) command_line_fault(unemptied);
    catch_end_signals();
    note_outputs_for_end_signals();
    // Every end of the run from here saves the EEPROM image's pending
    // change.
    run_end_writes = save_eeprom_file_at_run_end;
    run_program();
}

int arcade_main(int argc, char** argv)
{
    // --help, --prepare and a ROM-set window closed end here; the hash files
    // that such a start made go again.
    return close_hash_files(start_arcade(argc, argv));
}
