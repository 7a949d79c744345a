// A minimal host for tests: the assets are found or built, then one window
// shows the board's frame scaled x3, paced at the board's 59.1856 frames a
// second; closing the window ends the run.
#include "tests/kit/minimal_host.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "game/core/game_program.h"
#include "runtime/assets/assets_find.h"
#include "runtime/host/host_romset_window.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"

// The frame hook takes no arguments, so it reaches the renderer and texture through these;
// run_minimal_host sets them before the run and clears them after it.
static SDL_Renderer* renderer;
static SDL_Texture* texture;
// When the next frame is due, in performance counter ticks.
static uint64_t next_frame_ticks;

static void minimal_host_frame()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) leave_program(program_leave_exit, 0);
    // The pitch is four bytes a pixel, as the texture is ARGB8888. The copy below has no
    // rectangles, so it stretches the picture over the whole window.
    SDL_UpdateTexture(texture, nullptr, board_frame_pixels(), board_picture_width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // 101376 / 6000000 s a frame.
    uint64_t frequency = SDL_GetPerformanceFrequency();
    // The step is added to the last due time, not to the present, so small errors in the waits do
    // not add up. At a counter of 10 MHz it is 168960 ticks, or 16.896 ms.
    next_frame_ticks += frequency * 101376 / 6000000;
    uint64_t now = SDL_GetPerformanceCounter();
    // An early frame waits out the rest in whole milliseconds. A late one moves the due time to
    // now, so that lost time is not made up by a burst of fast frames.
    if (now < next_frame_ticks)
        SDL_Delay(static_cast<uint32_t>((next_frame_ticks - now) * 1000 / frequency));
    else
        next_frame_ticks = now;
}

// SDL's base path, or the given folder; empty when there is none.
static std::string program_folder_of(const HostAssetsOptions* options)
{
    if (options->program_folder) return options->program_folder;
    std::string folder;
    // SDL hands over ownership of this string, so it is copied before it is freed.
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

int run_minimal_host(const char* title, const HostAssetsOptions* options)
{
    static const HostAssetsOptions no_options = {nullptr, nullptr, false, nullptr};
    if (!options) options = &no_options;
    const std::string folder = program_folder_of(options);
    // Building the pack needs no window, so it returns before SDL is started.
    if (options->prepare) return prepare_assets_pack(options->game, folder.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_printf("The window cannot be opened: %s\n", SDL_GetError());
        return 1;
    }
    char found[assets_path_max] = "";
    std::string assets_error;
    if (options->assets) {
        std::snprintf(found, sizeof found, "%s", options->assets);
        assets_error = load_assets_from_path(options->assets);
    } else {
        const AssetsSearch search = {title, folder.c_str(), options->game, ask_for_rom_set};
        int give_up_code = 0;
        // When the search gives up, its own code becomes the exit code.
        if (!find_assets(&search, found, sizeof found, &assets_error, &give_up_code)) {
            SDL_Quit();
            return give_up_code;
        }
    }
    // Both ways of loading meet here; an empty text means success.
    if (!assets_error.empty()) {
        log_printf("The game's assets in %s cannot be read: %s\n", found, assets_error.c_str());
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          board_picture_width * 3, board_picture_height * 3, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    board_picture_width, board_picture_height);
    // Each step above is skipped when the one before failed, so this one test covers the window,
    // the renderer and the texture.
    if (!texture) {
        log_printf("The window cannot be opened: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The entries and the frame hook are in place before the program starts.
    program_entries = game_program;
    host_frame_hook = minimal_host_frame;
    next_frame_ticks = SDL_GetPerformanceCounter();
    int code = 0;
    try {
        if (const char* error = start_program(false, true)) {
            log_printf("%s\n", error);
            code = 1;
        } else {
            run_program();
        }
    } catch (const ProgramLeave& leave) {
        // Leaving the program arrives here as an exception, so the clean-up below runs in this
        // case too.
        code = leave.exit_code;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // Cleared so that a later run whose window fails does not take an old pointer for a working
    // texture.
    texture = nullptr;
    renderer = nullptr;
    SDL_Quit();
    return code;
}
