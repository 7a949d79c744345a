#include "runtime/host/host_startup_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/longest_path.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/install_files.h"
#include "runtime/host/host_window.h"
#include "runtime/host/sdl_memory.h"

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Opens the null device on each standard descriptor that is closed (a
// program started with ">&-"), the input's and the output's and, with
// `error_too`, the error's, so that no file the run opens later takes its
// number and receives what is meant for the stream. Nothing on Windows.
void open_closed_standard_descriptors([[maybe_unused]] bool error_too)
{
#if !defined(_WIN32)
    for (int descriptor = 0; descriptor <= (error_too ? 2 : 1); ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, the lower ones being open.
        const int opened = open("/dev/null", (descriptor == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
#endif
}

}  // namespace

void begin_start_up(const char* title, const char* stem, char* folder, size_t folder_size)
{
    // Before any file is opened: a standard stream the program was started
    // without is the null device, never the first file opened (the error's,
    // once the log had its chance to take it).
    open_closed_standard_descriptors(false);
    ignore_closed_pipes();
    folder[0] = 0;
    std::string fault;
    if (char* base = SDL_GetBasePath()) {
        fault = program_folder_fault(base, stem);
        if (fault.empty() && !join_path(folder, folder_size, base, "")) fault = folder_too_deep_message(base);
        SDL_free(base);
    } else {
        // No path at all: a folder deeper than the system gives a path ends
        // the start as one too deep for the files does; for any other
        // reason the files are kept in the working folder.
        fault = unnamed_program_folder_fault();
    }
    // No log: it is one of the files the folder cannot hold, and in the
    // current directory it would be written in another folder than the
    // program's.
    if (!fault.empty()) end_on_error(title, fault.c_str(), fault_shown_in_a_box(true));
    start_log_file(folder, stem);
    open_closed_standard_descriptors(true);
}

void say_scripted_run(const char* option, const char* means)
{
    if (option && !headless_video_driver()) log_printf("The run is scripted by %s: %s\n", option, means);
}

void set_start_up_hints()
{
#if defined(_WIN32)
    SDL_SetHint("SDL_RENDER_DRIVER", "direct3d11");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
#endif
    SDL_SetHint("SDL_RENDER_BATCHING", "1");
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
}

const char* const builtin_controller_mappings = "";

std::string controller_mapping_text(const char* folder)
{
    std::string text = builtin_controller_mappings;
    const char* environment = SDL_getenv("SDL_GAMECONTROLLERCONFIG");
    if (environment && environment[0]) {
        text += environment;
        text += '\n';
        log_printf("Game controllers: the environment's SDL_GAMECONTROLLERCONFIG too\n");
    }
    char path[host_path_size];
    if (const std::string fault = program_file_path(path, folder, controller_mappings_name, false); !fault.empty()) {
        log_printf("%s\n", fault.c_str());
        return text;
    }
    const char* platform = SDL_GetPlatform();
    const int count = append_controller_mappings(path, platform, &text);
    if (count >= 0) log_printf("Game controllers: %s, %d mappings for %s\n", path, count, platform);
    return text;
}

const char* const no_display_message =
    "No display: there is no screen here to show the game's window on (no desktop session). Start the game "
    "in a desktop session, or with SDL_VIDEODRIVER=dummy for a headless run without a window.";

static bool driver_is_headless(const char* driver)
{
    return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

// SDL took a headless driver that nobody asked for.
static bool no_display_found()
{
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && asked[0]) return false;
    return driver_is_headless(SDL_GetCurrentVideoDriver());
}

const char* start_sdl(const char* program_folder)
{
    set_start_up_hints();
    {
        const std::string mappings = controller_mapping_text(program_folder);
        SDL_SetHintWithPriority("SDL_GAMECONTROLLERCONFIG", mappings.c_str(), SDL_HINT_OVERRIDE);
    }
    use_huge_pages_for_large_sdl_buffers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        static char message[600];
        std::snprintf(message, sizeof message, "The window cannot be opened: %s", SDL_GetError());
        return message;
    }
    if (no_display_found()) return no_display_message;
    log_printf("Game controllers: %d mappings\n", SDL_GameControllerNumMappings());
    const char* driver = SDL_GetCurrentVideoDriver();
    host_options.dummy_video = host_options.fast_mode && driver && std::strcmp(driver, "dummy") == 0 ? 1 : 0;
    return nullptr;
}

bool headless_video_driver()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return driver_is_headless(SDL_GetCurrentVideoDriver());
    return driver_is_headless(SDL_getenv("SDL_VIDEODRIVER"));
}

bool fault_shown_in_a_box(bool how_it_was_started)
{
    if (headless_video_driver()) return false;
    return !(how_it_was_started && standard_error_is_terminal());
}

void end_on_error(const char* title, const char* message, bool box)
{
    log_printf("%s\n", message);
    if (box) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, host_window);
    leave_program(program_leave_exit, 1);
}

void end_on_command_line_fault(const char* title, const char* message)
{
    end_on_error(title, message, fault_shown_in_a_box(true));
}

void end_on_assets_fault(const char* title, const std::string& place, const std::string& error,
                         bool named_by_command_line)
{
    const std::string message = "The game's assets in " + place + " cannot be read: " + error;
    end_on_error(title, message.c_str(), fault_shown_in_a_box(named_by_command_line));
}
