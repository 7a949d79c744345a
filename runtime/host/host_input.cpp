// The host's inputs over SDL: events, keyboard, game controllers.
#include "runtime/host/host_input.h"

#include <SDL.h>

#include <cstdarg>

#include "runtime/host/actions_file.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/board/printable_text.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/settings.h"

// Turns SDL's events and device state into the host's input. Pumping the events drains the queue:
// presses are logged, bound to the control being captured, or turned into menu presses and a pause
// request, and controllers are opened and closed as they come and go. The readers then sample the
// keyboard and the controllers as they stand, so the events must be pumped first for a frame to
// see current state. Both halves share this array, indexed by player, where null marks a free
// slot.
SDL_GameController* open_game_controllers[control_player_count];

namespace {

// Counts over the whole run and is not reset, so the limit is for all devices together.
int presses_logged = 0;
constexpr int presses_logged_most = 48;

SDL_JoystickID instance_of(SDL_GameController* controller)
{
    // SDL's instance ids are not negative, so -1 for a null controller matches no real device.
    return controller ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) : -1;
}

// The CONTROLS page's player's controller, when the event came from it.
bool from_controls_player(SDL_JoystickID which)
{
    int player = host_services.controls_player();
    if (player < 0 || player >= control_player_count) return false;
    SDL_GameController* controller = open_game_controllers[player];
    return controller && instance_of(controller) == which;
}

[[noreturn]] void quit_now()
{
    // The service may return when a test has replaced it; leaving the program here keeps the
    // promise of [[noreturn]].
    if (host_services.quit_program) host_services.quit_program();
    leave_program(program_leave_exit, 0);
}

void toggle_full_screen(uint32_t window_id)
{
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (!window) window = SDL_GetKeyboardFocus();
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of several bits, one shared with
    // SDL_WINDOW_FULLSCREEN, so the whole mask is compared and not just tested for nonzero.
    // Without a window the stored setting says which way to toggle.
    bool full = window ? (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP
                       : settings.full_screen != 0;
    if (window) SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings.full_screen = full ? 0 : 1;
    settings.settings_changed = 1;
    launcher_full_screen = false;
}

void key_pressed(const SDL_KeyboardEvent& key)
{
    const HostFrameServices& s = host_services;
    int32_t scancode = key.keysym.scancode;
    int capture = s.controls_capture_index();
    // A captured key is used up here: without the return, the key being bound could also pause,
    // move a menu or toggle full screen. Escape ends the capture and leaves the binding alone.
    if (capture >= 0) {
        if (scancode != SDL_SCANCODE_ESCAPE) bind_key_control(s.controls_player(), capture, scancode);
        s.reset_controls_capture();
        return;
    }
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    KeyPressEffect effect = key_press_effect(scancode, alt, s.can_pause());
    // Presses are gathered with OR, since several keys can arrive in one pump before the frame's
    // input step takes and clears them.
    host_menu_presses |= effect.menu_presses;
    if (effect.pause) pause_requested = 1;
    if (effect.toggle_full_screen) toggle_full_screen(key.windowID);
    if (effect.next_pixels) {
        // Steps through 0 to 3 and wraps: 3 becomes 0.
        settings.pixels = (settings.pixels + 1) % 4;
        settings.settings_changed = 1;
    }
}

}  // namespace

void log_input_press(const char* format, ...)
{
    if (presses_logged >= presses_logged_most) return;
    va_list args;
    va_start(args, format);
    log_vprintf(format, args);
    va_end(args);
    // The count meets the limit just once, so the closing notice follows the 48th press and later
    // calls return at the top.
    if (++presses_logged == presses_logged_most) log_printf("(no more presses in the log)\n");
}

void fill_pad_state(SDL_GameController* controller, PadState* pad)
{
    *pad = PadState{};
    // A null controller leaves the freshly reset state, without present set.
    if (!controller) return;
    pad->present = true;
    // Bounded by both the array and SDL's button count. sizeof stands for the number of elements,
    // which holds only while each one is a single byte.
    for (int b = 0; b < static_cast<int>(sizeof pad->buttons) && b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        pad->buttons[b] = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b));
    // SDL's six axes: two for each stick, then the two triggers.
    for (int a = 0; a < 6; ++a)
        pad->axes[a] = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
}

void log_joystick_added(int device_index)
{
    // The device's name and its mapping (from a mappings file) as the
    // device and the file give them: bytes that are not printable show as
    // \xHH.
    const char* name = SDL_JoystickNameForIndex(device_index);
    const PrintableText shown_name = printable_text(name ? name : "(no name)");
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
    if (SDL_IsGameController(device_index)) {
        // SDL allocates this string for the caller, so it is copied into the printable buffer
        // before being freed. It may be null, which is shown as empty text.
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetDeviceGUID(device_index));
        char shown_mapping[2048];
        write_printable_text(mapping ? mapping : "", shown_mapping, sizeof shown_mapping);
        SDL_free(mapping);
        log_printf("Joystick %d: %s, GUID %s, %s%s\n", device_index, shown_name.text, guid, "a game controller: ",
                   shown_mapping);
    } else {
        log_printf("Joystick %d: %s, GUID %s, %s%s\n", device_index, shown_name.text, guid,
                   "no game controller (no mapping)", "");
    }
}

void pump_events()
{
    const HostFrameServices& s = host_services;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        // Does not return, so no break is needed before the next case.
        case SDL_QUIT: quit_now();
        case SDL_KEYDOWN:
            // A held key sends repeats; skipping them makes one hold count as one press.
            if (event.key.repeat) break;
            log_input_press("Key %s (scancode %d)\n", SDL_GetKeyName(event.key.keysym.sym),
                            static_cast<int>(event.key.keysym.scancode));
            key_pressed(event.key);
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            log_input_press("Game controller %d: %s\n", static_cast<int>(event.cbutton.which), name ? name : "");
            int capture = s.controls_capture_index();
            // While capturing, only the controller of the player shown on the page can bind. A
            // press from another one goes on to the Back test below.
            if (capture >= 0 && from_controls_player(event.cbutton.which)) {
                bind_controller_control(s.controls_player(), capture, event.cbutton.button);
                s.reset_controls_capture();
            } else if (event.cbutton.button == pad_button_back && s.can_pause()) {
                pause_requested = 1;
            }
            break;
        }
        // Raw joystick buttons are only logged, which shows that a device without a
        // game-controller mapping is at least heard.
        case SDL_JOYBUTTONDOWN:
            log_input_press("Joystick %d: button %d\n", static_cast<int>(event.jbutton.which),
                            static_cast<int>(event.jbutton.button));
            break;
        case SDL_CONTROLLERAXISMOTION: {
            int capture = s.controls_capture_index();
            int axis = event.caxis.axis;
            // Triggers report as axes from 0 to 32767, so a pull of about half way counts as a
            // press: 12000 is ignored, 20000 binds. Stick axes are not bound.
            if (capture >= 0 && (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) &&
                event.caxis.value >= 16384 && from_controls_player(event.caxis.which)) {
                bind_controller_control(s.controls_player(), capture,
                                        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? pad_left_trigger : pad_right_trigger);
                s.reset_controls_capture();
            }
            break;
        }
        // SDL gives a device index in the added events but an instance id in the removed event, so
        // the two handlers take different kinds of number.
        case SDL_CONTROLLERDEVICEADDED: game_controller_added(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: game_controller_removed(event.cdevice.which); break;
        case SDL_JOYDEVICEADDED: log_joystick_added(event.jdevice.which); break;
        default: break;
        }
    }
}

bool is_control_pressed(int player, SDL_GameController* controller, int control)
{
    // Checked before the binding table is indexed; a player or control out of range counts as not
    // pressed.
    if (player < 0 || player >= control_player_count || control < 0 || control >= control_count) return false;
    int key_count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&key_count);
    PadState pad;
    fill_pad_state(controller, &pad);
    // Without a controller the binding gets a null pad, not an empty one.
    return binding_is_down(control_bindings[player][control], keys, key_count, controller ? &pad : nullptr);
}

namespace {

// The keyboard's and the controllers' state through one of the readers of
// controls.h.
void read_devices(decltype(player_input_bits_from)* reader, uint8_t bytes[control_player_count],
                  uint8_t* start_presses)
{
    int key_count = 0;
    // SDL owns this array and updates it as events are pumped; key_count is its length, the bound
    // for any scancode lookup.
    const uint8_t* keys = SDL_GetKeyboardState(&key_count);
    PadState pads[control_player_count];
    for (int n = 0; n < control_player_count; ++n) fill_pad_state(open_game_controllers[n], &pads[n]);
    reader(keys, key_count, pads, host_options.scripted_run != 0, host_services.controls_capture_index() >= 0, bytes,
           start_presses);
}

}  // namespace

void read_player_inputs(uint8_t bytes[control_player_count], uint8_t* start_presses)
{
    read_devices(player_input_bits_from, bytes, start_presses);
}

void read_menu_player_inputs(uint8_t bytes[control_player_count], uint8_t* start_presses)
{
    read_devices(menu_player_input_bits_from, bytes, start_presses);
}

void game_controller_added(int device_index)
{
    int slot = -1;
    for (int s = 0; s < control_player_count && slot < 0; ++s)
        if (!open_game_controllers[s]) slot = s;
    // With every slot taken, the new controller is not opened at all.
    if (slot < 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    // Stored before the names are examined, so that remote[slot] below describes the new
    // controller.
    open_game_controllers[slot] = controller;
    bool remote[control_player_count];
    for (int s = 0; s < control_player_count; ++s)
        remote[s] = open_game_controllers[s] && controller_name_is_remote(SDL_GameControllerName(open_game_controllers[s]));
    // A result of 0 or more names the slot to trade places with. With slot 1 new and swap 0, the
    // new controller becomes player 1's and the earlier one moves to slot 1; a negative result
    // leaves the order as it is.
    int swap = remote_slot_to_swap(remote, slot, remote[slot]);
    if (swap >= 0) {
        open_game_controllers[slot] = open_game_controllers[swap];
        open_game_controllers[swap] = controller;
    }
}

void game_controller_removed(int32_t instance_id)
{
    for (int s = 0; s < control_player_count; ++s) {
        // The other slots are not moved up, so the remaining players keep their controllers. The
        // slot is cleared after closing because the readers would otherwise use a closed
        // controller, and the next one added can take it.
        if (open_game_controllers[s] && instance_of(open_game_controllers[s]) == instance_id) {
            SDL_GameControllerClose(open_game_controllers[s]);
            open_game_controllers[s] = nullptr;
        }
    }
}

void play_actions_for_frame(uint8_t bytes[control_player_count], uint8_t* start_presses)
{
    ActionAnswers answers{host_services.can_pause, host_services.start_press_pauses};
    int32_t menu = host_menu_presses;
    bool pause = false;
    // Looked up by the printed frame number, which runs on over restarts: 1000 earlier frames and
    // board frame 5 make 1005. Menu presses already pending are passed in and the result stored
    // back.
    play_actions_at(&actions, printed_frame_number(), answers, bytes, start_presses, &menu, &pause);
    host_menu_presses = menu;
    // Only ever sets the request, so a pause asked for by the event pump is kept.
    if (pause) pause_requested = 1;
}
