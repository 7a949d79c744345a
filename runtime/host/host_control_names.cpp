// SDL's names of keys and game-controller inputs for controls.ini.
#include <SDL.h>

#include "runtime/host/host_input.h"

namespace {

// Translates key and controller input names to integer codes and back through SDL, with the four
// functions gathered in one table that is both handed out and used to read a controls file.
// Unknown names give 0 or pad_none, and codes without a name give an empty string, not null.
int32_t key_from_name(const char* name)
{
    SDL_Scancode code = SDL_GetScancodeFromName(name);
    return code == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<int32_t>(code);
}

const char* key_name(int32_t scancode)
{
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

int32_t pad_from_name(const char* name)
{
    // SDL names axes and buttons separately, so the triggers are tried first; another axis name,
    // such as "leftx", matches no button and gives pad_none.
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return pad_left_trigger;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return pad_right_trigger;
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
    return button == SDL_CONTROLLER_BUTTON_INVALID ? pad_none : static_cast<int32_t>(button);
}

const char* pad_name(int32_t input)
{
    const char* name = nullptr;
    if (input == pad_left_trigger) name = SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    else if (input == pad_right_trigger) name = SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    else if (input >= 0 && input < SDL_CONTROLLER_BUTTON_MAX)
        name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(input));
    // Still null when the input is neither a trigger nor in the button range.
    return name ? name : "";
}

const ControlNameSource sdl_names = {key_from_name, key_name, pad_from_name, pad_name};

}  // namespace

const ControlNameSource& sdl_control_names()
{
    return sdl_names;
}

void read_controls_file(const char* path)
{
    read_controls_file_named(path, sdl_names);
}
