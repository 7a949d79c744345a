// The arcade program's events (quitting, full screen, the renderings,
// controllers plugged in and out, the press log) and its live inputs
// written straight into the board's ports.
#include <SDL.h>

#include "arcade/arcade_host.h"
#include "arcade/arcade_ports.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_window.h"
#include "runtime/board/program_exit.h"

// Set once at start-up from --service; it counts as the service key held down for the whole run.
uint8_t service_held;

namespace {

void toggle_full_screen()
{
    if (!host_window) return;
    // SDL's desktop full-screen flag contains the plain full-screen bit as well, so the whole mask
    // is compared; a test for non-zero would also take exclusive full screen for it.
    const bool full =
        (SDL_GetWindowFlags(host_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(host_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

// Empties SDL's queue once a frame. Polling also refreshes SDL's keyboard state, so this runs
// before arcade_read_inputs, which then sees this frame's keys.
void arcade_pump_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        // No break is needed: quit_program leaves by throwing ProgramLeave, so control does not
        // fall into the key case.
        case SDL_QUIT: quit_program();
        case SDL_KEYDOWN: {
            // A held key sends repeats; without this test, holding F11 would flip full screen over
            // and over.
            if (event.key.repeat) break;
            const int32_t scancode = event.key.keysym.scancode;
            log_input_press("Key %s (scancode %d)\n", SDL_GetKeyName(event.key.keysym.sym),
                            static_cast<int>(scancode));
            if (scancode == SDL_SCANCODE_ESCAPE) quit_program();
            // F11 and Alt+Return, F3: as in the other program; nothing else
            // of its keys (menus, pause) exists here.
            const KeyPressEffect effect = key_press_effect(scancode, (event.key.keysym.mod & KMOD_ALT) != 0, false);
            if (effect.toggle_full_screen) toggle_full_screen();
            // Steps through the four renderings and wraps, 3 going back to 0.
            if (effect.next_pixels) scale_mode = (scale_mode + 1) % 4;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            // SDL gives null for a button it has no name for, hence the empty text in the log
            // line.
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            log_input_press("Game controller %d: %s\n", static_cast<int>(event.cbutton.which), name ? name : "");
            break;
        }
        case SDL_JOYBUTTONDOWN:
            log_input_press("Joystick %d: button %d\n", static_cast<int>(event.jbutton.which),
                      static_cast<int>(event.jbutton.button));
            break;
        case SDL_JOYDEVICEADDED: log_joystick_added(event.jdevice.which); break;
        case SDL_CONTROLLERDEVICEADDED: game_controller_added(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: game_controller_removed(event.cdevice.which); break;
        default: break;
        }
    }
}

// Called once a frame when no script is active. The chord step counts calls, so a second call in a
// frame would halve the time the chord must be held.
void arcade_read_inputs()
{
    int key_count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&key_count);
    PadState pads[control_player_count];
    for (int p = 0; p < control_player_count; ++p) fill_pad_state(open_game_controllers[p], &pads[p]);
    ArcadePorts ports;
    arcade_ports_from(keys, key_count, pads, service_held != 0, &ports);
    write_arcade_ports(ports);
    if (quit_chord_step(ports.quit_chord != 0)) quit_program();
}
