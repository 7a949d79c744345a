// A small host until the full host program (options, settings, assets,
// inputs, sound output, scripts) is built: one window showing the board's
// frame scaled x3, paced at the board's 59.1856 frames a second; closing the
// window ends the run.
#include "runtime/src/host_stand_in.h"

#include <SDL.h>

#include "game/core/game_program.h"
#include "runtime/src/blank_assets.h"
#include "runtime/src/program_exit.h"
#include "runtime/src/runtime.h"
#include "runtime/src/video.h"

// Set by run_host_stand_in and kept here because the frame hook takes no arguments.
static SDL_Renderer* renderer;
static SDL_Texture* texture;
// The time the next frame is due, in performance-counter ticks.
static uint64_t next_frame_ticks;

static void stand_in_host_frame()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) leave_program(program_leave_exit, 0);
    // The last argument is the row length in bytes: 320 pixels of 4 bytes, 1280.
    SDL_UpdateTexture(texture, nullptr, board_frame_pixels(), board_picture_width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // 101376 / 6000000 s a frame.
    uint64_t frequency = SDL_GetPerformanceFrequency();
    // Multiplied before dividing to keep precision: at 10,000,000 ticks a second a frame is
    // 168,960 ticks. Adding to the last due time, not to the present, keeps delay errors from
    // building up.
    next_frame_ticks += frequency * 101376 / 6000000;
    uint64_t now = SDL_GetPerformanceCounter();
    // When a frame is late, the due time restarts from now, so the frames after it do not rush to
    // catch up.
    if (now < next_frame_ticks)
        SDL_Delay(static_cast<uint32_t>((next_frame_ticks - now) * 1000 / frequency));
    else
        next_frame_ticks = now;
}

int run_host_stand_in(const char* title)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_printf("The window cannot be opened: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          board_picture_width * 3, board_picture_height * 3, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to software drawing when no accelerated renderer can be made.
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    board_picture_width, board_picture_height);
    // One test covers the window, the renderer and the texture, as each is made only when the one
    // before it exists.
    if (!texture) {
        log_printf("The window cannot be opened: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    if (game_program_is_stand_in)
        log_printf("%s: the game program is not built yet; the board idles with a blank screen.\n", title);
    log_printf("%s: reading a ROM set or assets is not built yet; the board runs on blank assets.\n", title);
    if (const char* error = load_blank_assets()) {
        log_printf("%s\n", error);
        return 1;
    }
    program_entries = game_program;
    host_frame_hook = stand_in_host_frame;
    // Set just before the start, so the first frame is timed from here and not from the window's
    // set-up.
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
        // A ProgramLeave thrown while starting or running ends up here, and its code becomes the
        // return value.
        code = leave.exit_code;
    }
    // The texture goes first, since destroying a renderer also frees its textures.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
