// The host's SDL services for the host frame: the performance counter as
// the pacing clock, the audio device's queue, the presentation and the
// window settings, and quitting.
#include <cstdio>

#include "runtime/host/controls.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/host/settings.h"

static uint64_t sdl_counter()
{
    return SDL_GetPerformanceCounter();
}

static uint64_t sdl_frequency()
{
    return SDL_GetPerformanceFrequency();
}

static void sdl_delay(uint32_t ms)
{
    SDL_Delay(ms);
}

static bool sdl_device_open()
{
    return audio_device != 0;
}

static uint32_t sdl_queued_size()
{
    return audio_device ? SDL_GetQueuedAudioSize(audio_device) : 0;
}

static void sdl_queue(const void* data, uint32_t bytes)
{
    if (audio_device) SDL_QueueAudio(audio_device, data, bytes);
}

static void sdl_clear()
{
    if (audio_device) SDL_ClearQueuedAudio(audio_device);
}

static void sdl_pause_audio(bool paused)
{
    if (audio_device) SDL_PauseAudioDevice(audio_device, paused ? 1 : 0);
}

// Without taking the event: pump_events takes it.
static bool sdl_wait_for_events(uint32_t ms)
{
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
}

// A player's bindings as the CONTROLS page's prompts show them.
static PromptBinding player_binding(int player, int control)
{
    if (player < 0 || player >= control_player_count || control < 0 || control >= control_count)
        return {0, 0, pad_none};
    const ControlBinding& binding = control_bindings[player][control];
    return {binding.key1, binding.key2, binding.pad1};
}

static void quit_service()
{
    quit_program();
}

void install_host_services()
{
    host_clock = {sdl_counter, sdl_frequency, sdl_delay};
    audio_sink = {sdl_device_open, sdl_queued_size, sdl_queue, sdl_clear};
    host_services.pump_events = pump_events;
    host_services.read_player_inputs = read_player_inputs;
    host_services.read_menu_player_inputs = read_menu_player_inputs;
    host_services.play_actions_for_frame = play_actions_for_frame;
    host_services.show_frame = show_frame;
    host_services.present_picture = present_picture;
    host_services.wait_for_events = sdl_wait_for_events;
    host_services.clear_queued_audio = sdl_clear;
    host_services.pause_audio = sdl_pause_audio;
    host_services.quit_program = quit_service;
    end_run_hook = quit_program;
    apply_window_settings_hook = apply_window_settings;
    prompt_binding_source = player_binding;
    host_frame_hook = host_frame;
}

void quit_program()
{
    script_free(host_options.active_script);
    host_options.active_script = nullptr;
    if (audio_device) SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    destroy_presentation_textures();
    if (host_texture) SDL_DestroyTexture(host_texture);
    host_texture = nullptr;
    if (host_renderer) SDL_DestroyRenderer(host_renderer);
    host_renderer = nullptr;
    if (host_window) SDL_DestroyWindow(host_window);
    host_window = nullptr;
    if (prompt_icons) SDL_FreeSurface(prompt_icons);
    prompt_icons = nullptr;
    SDL_Quit();
    // The program's call stack is left through the restart point in main,
    // where end_run makes the run's end writes, says the frames the run
    // never reached and closes the hash files (a close that fails ends the
    // process with 1).
    leave_program(program_leave_exit, 0);
}
