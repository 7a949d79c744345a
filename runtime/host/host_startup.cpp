#include "runtime/host/host_startup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/state_file.h"
#include "edition/high_scores.h"
#include "game/core/game_program.h"
#include "lan/multiplayer.h"
#include "runtime/host/actions_file.h"
#include "runtime/assets/assets_find.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_command_line.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_romset_window.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/host_startup_sdl.h"
#include "runtime/host/host_window.h"
#include "runtime/host/install_files.h"
#include "runtime/host/option_files.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/files/file_failure.h"
#include "runtime/files/file_read.h"
#include "runtime/host/settings.h"
#include "sound/sound_board.h"

static const char* const program_title = "The Quorbles Vexton Edition";

// The command line, kept for the whole run: its texts point into argv.
static QuorblesCommandLine command_line;
static char program_folder[host_path_size];

void quorbles_fatal_error(const char* message)
{
    end_on_error(program_title, message, fault_shown_in_a_box(false));
}

// A fault of the command line: an option the program cannot take, or a file
// or folder it names that the start cannot use.
[[noreturn]] static void command_line_fault(const std::string& message)
{
    end_on_command_line_fault(program_title, message.c_str());
}

// The path of a file in the program's folder into a buffer of
// host_path_size bytes. One longer than the system gives (with the
// temporary name of a file the program writes) ends the start with the
// line of a folder too deep for its files: an empty path would read as no
// file, and the file is never looked for anywhere else.
static void program_path(char* out, const char* name, bool written = true)
{
    static_assert(host_path_size == path_size_max);
    const std::string fault = program_file_path(out, program_folder, name, written);
    if (!fault.empty()) quorbles_fatal_error(fault.c_str());
}

const char* open_host_window(const char* title)
{
    // The window opens at the scale that fits its screen; the window
    // settings, applied later in the start, say it when that is smaller.
    const int scale = window_scale_for_screen(settings.window_scale, picture_width(), nullptr);
    if (const char* error =
            create_host_window(title, scale * picture_width(), scale * host_frame_rows, host_frame_stride))
        return error;
    update_wide_auto_from_screen();
    SDL_RaiseWindow(host_window);
    return nullptr;
}

// The files the command line names, once the whole line passed its checks
// (host_command_line.h), before anything is written: the inputs the run
// reads opened, the actions read, the dumps' folder looked at, the files
// the run writes later (the scores, the state) tried, then the hash files
// opened in the order they stood, none emptied yet. The first
// that cannot be taken ends the start as a fault of the command line.
// False when an end signal came while the hash files were opened (a FIFO's
// open waits for its reader): the start ends on it.
static bool open_option_files()
{
    guard_run_files(command_line.named_files);
    std::string fault = first_unreadable_input(command_line_inputs(command_line, program_folder));
    for (const OptionFile& file : command_line.files)
        if (fault.empty() && file.kind == option_file_actions)
            if (const char* error = read_actions_file(file.path, &actions)) fault = error;
    if (fault.empty())
        fault = dump_folder_fault(command_line.video_dir, command_line.video_dump_frames, command_line.video_dump_count);
    if (fault.empty()) fault = later_outputs_fault(command_line.named_files);
    if (fault.empty()) {
        // A FIFO's open waits for its reader: an end signal ends the wait.
        begin_start_wait();
        open_hash_files(command_line.files, &fault);
        end_start_wait();
        if (end_signal_pending()) return false;
    }
    if (!fault.empty()) command_line_fault(fault);
    return true;
}

// The whole start has gone through: the hash files begin empty.
static void empty_option_files()
{
    std::string message;
    if (!empty_hash_files(command_line.named_files, &message)) command_line_fault(message);
}

static void take_command_line_state()
{
    const QuorblesCommandLine& line = command_line;
    host_options.fast_mode = line.fast_mode;
    host_options.slow_ms = line.slow_ms;
    host_options.no_vsync = line.no_vsync;
    host_options.wide_check = line.wide_check;
    host_options.state_save_frame = line.state_save_frame;
    host_options.state_load_requested = line.state_load_requested;
    host_options.scripted_run = command_line_is_scripted(line) ? 1 : 0;
    video_dump_count = line.video_dump_count;
    for (int i = 0; i < line.video_dump_count; ++i) video_dump_frames[i] = line.video_dump_frames[i];
    // The command line's texts stay for the whole run: the folder is taken
    // as given, never cut short.
    video_dir = line.video_dir ? line.video_dir : ".";
}

// The player's own files: controls, settings, the score and state files,
// and the settings that options give.
static void read_user_files()
{
    const bool scripted = host_options.scripted_run != 0;
    static_assert(controls_path_size == host_path_size && settings_path_size == host_path_size);
    char path[host_path_size] = "";
    if (!scripted) program_path(path, player_file_name(player_controls));
    read_controls_file(path);

    settings_path[0] = 0;
    host_options.scores_path[0] = 0;
    host_options.state_path[0] = 0;
    if (scripted) {
        settings_file_writable = command_line.settings_path != nullptr;
        if (command_line.settings_path) {
            if (!join_path(settings_path, sizeof settings_path, command_line.settings_path, ""))
                log_printf("%s: the path is too long; the file is not used\n", command_line.settings_path);
            else
                read_settings_file();
        }
    } else {
        program_path(settings_path, player_file_name(player_settings));
        if (command_line.settings_path)
            log_printf("--settings %s is for scripted runs; this run uses %s\n", command_line.settings_path,
                       settings_path[0] ? settings_path : "no settings file (the defaults)");
        if (settings_path[0]) read_settings_file();
        const char* mode = SDL_getenv("OMBRELLE_MODE");
        if (mode && std::strcmp(mode, "bigpicture") == 0 && settings.full_screen == 0) {
            settings.full_screen = 1;
            launcher_full_screen = true;
        }
        program_path(host_options.scores_path, player_file_name(player_scores));
        program_path(host_options.state_path, player_file_name(player_state));
    }
    if (command_line.scores_path) join_path(host_options.scores_path, host_path_size, command_line.scores_path, "");
    if (command_line.state_path) join_path(host_options.state_path, host_path_size, command_line.state_path, "");
    if ((command_line.state_save_frame != 0 || command_line.state_load_requested) && !host_options.state_path[0])
        command_line_fault("--state-save and --state-load need --state FILE.");

    if (command_line.wide >= 0) settings.wide = command_line.wide;
    if (command_line.stereo) settings.sound = 1;
    if (command_line.lan_name) {
        std::strncpy(settings.name, command_line.lan_name, settings_name_length);
        settings.name[settings_name_length] = 0;
    }
    set_stereo_output(settings.sound == 1);
}

// The assets, from --assets or found; false when the search was given up
// (its exit code in *code).
static bool load_the_assets(int* code)
{
    char found[assets_path_max] = "";
    std::string error;
    if (command_line.assets_path) {
        std::snprintf(found, sizeof found, "%s", command_line.assets_path);
        say_game_not_read(command_line.game, command_line.assets_path);
        error = load_assets_from_path(command_line.assets_path);
    } else {
        const AssetsSearch search = {program_title, program_folder, command_line.game, ask_for_rom_set};
        if (!find_assets(&search, found, sizeof found, &error, code)) {
            SDL_Quit();
            return false;
        }
    }
    if (!error.empty()) end_on_assets_fault(program_title, found, error, command_line.assets_path != nullptr);
    return true;
}

// With --state-load, once the assets and the script are in: the state file
// the run is to load, checked as the loader checks it before it changes
// anything (the file read, its header, the assets it was taken with and the
// sections), so that a state the run could not load ends the start and not
// the run. The loader's own words name what is wrong.
static void check_state_to_load()
{
    if (!host_options.state_load_requested) return;
    const char* path = host_options.state_path;
    FileFailure failure;
    const int result = check_game_state(path, serialize_host_sections, &failure);
    if (failure.kind != file_failure_none) command_line_fault(file_cannot_be_read(path, failure));
    if (result != state_done)
        command_line_fault(std::string("--state-load: ") + path + " cannot be loaded: " + state_result_text(result));
}

// The controls' pictures, input_prompts.bmp beside the program.
static void load_prompt_icons()
{
    char path[host_path_size];
    program_path(path, prompt_pictures_name, false);
    // Read through the bounded reader: SDL would open a FIFO or a device too.
    size_t length = 0;
    FileFailure failure;
    char* bytes = read_outside_file(path, picture_file_max, &length, nullptr, &failure);
    const bool read = bytes != nullptr;
    SDL_Surface* loaded = read ? SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, int(length)), 1) : nullptr;
    std::free(bytes);
    if (loaded) {
        prompt_icons = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    // Why: the reader's reason, or SDL's for a picture it does not take.
    if (!prompt_icons) {
        const std::string why = read ? file_cannot_be_read(path, SDL_GetError())
                                     : file_cannot_be_read(path, failure);
        log_printf("%s; CONTROLS shows the names alone\n", why.c_str());
    }
}

void run_program_with_restarts()
{
    bool restarting = false;
    for (;;) {
        try {
            if (restarting) {
                if (const char* error = start_program(false, true)) quorbles_fatal_error(error);
                start_multiplayer_game();
                if (audio_device) SDL_ClearQueuedAudio(audio_device);
                pacing.pacing_deadline = 0;
                pause_requested = 0;
            }
            run_program();
        } catch (const ProgramLeave& leave) {
            if (leave.kind == program_leave_restart) {
                restarting = true;
                continue;
            }
            throw;
        }
    }
}

static int start_quorbles(int argc, char** argv)
{
    // A closed pipe never ends the run; the program's folder and the log.
    begin_start_up(program_title, quorbles_program_stem, program_folder, sizeof program_folder);

    // The whole command line, read and checked before any file is opened;
    // --help and --prepare end here.
    read_quorbles_command_line(argc, argv, program_folder, &command_line);
    if (command_line.help) {
        std::printf("%s\n", quorbles_usage_text);
        return 0;
    }
    if (!command_line.error.empty()) command_line_fault(command_line.error);
    if (!open_option_files()) return end_start_on_signal();
    take_command_line_state();
    if (command_line.prepare) return prepare_assets_pack(command_line.game, program_folder);

    // Hints, controller mappings, SDL.
    if (const char* error = start_sdl(program_folder)) quorbles_fatal_error(error);

    // Controls, settings, options into the settings.
    read_user_files();

    // Assets and script.
    int give_up_code = 0;
    if (!load_the_assets(&give_up_code)) return give_up_code;
    if (command_line.script_path) {
        char error[script_error_size] = "";
        host_options.active_script = script_load(command_line.script_path, error, sizeof error);
        if (!host_options.active_script) command_line_fault(error);
        host_options.script_end_frame = script_end_frame(host_options.active_script);
    }
    check_state_to_load();

    // Window, renderer, texture.
    if (const char* error = open_host_window(program_title)) quorbles_fatal_error(error);
    say_scripted_run(scripting_option(command_line.script_path, command_line.files, command_line.video_dump_count),
                     "its pause menu takes only the actions given (Escape's panel closes at once), and the player's "
                     "controls, settings, scores and state beside the program are neither read nor written.");

    // The board, running the game program.
    program_entries = game_program;
    if (const char* error = start_program(command_line.service != 0, true))
        quorbles_fatal_error((std::string("The game does not start: ") + error).c_str());

    // The edition (its hooks, the option mirror and the overlay
    // font), the high-score file, --arcade-start, the prompt icons, the
    // window settings.
    init_edition(program_folder);
    read_high_scores_file(host_options.scores_path);
    if (command_line.arcade_start) start_as_arcade();
    load_prompt_icons();
    apply_window_settings();

    // Audio, the host's services, the script's frame 0, the end signals.
    open_audio_device();
    install_host_services();
    install_lan_services();
    host_services.fatal_error = quorbles_fatal_error;
    if (host_options.active_script) script_apply_frame(host_options.active_script, 0);
    host_frame_hook = host_frame;
    empty_option_files();
    catch_end_signals();
    note_outputs_for_end_signals();

    // The program, entered again at every restart; every end of the run
    // from here makes its end writes.
    run_end_writes = write_pending_files_at_end;
    run_program_with_restarts();
}

int run_quorbles(int argc, char** argv)
{
    try {
        // --help, --prepare and a ROM-set window closed end here; the hash
        // files that such a start made go again.
        return close_hash_files(start_quorbles(argc, argv));
    } catch (const ProgramLeave& leave) {
        const int exit_code = end_run(leave.exit_code);
        SDL_Quit();
        std::fflush(stdout);
        std::fflush(stderr);
        return exit_code;
    }
}
