// SDL's virtual game controllers, for the tests of controllers plugged in
// and out: one attached under a name, and the name of the controller that
// holds a player's slot.
#pragma once

#include <SDL.h>

#include <string>

#include "runtime/host/host_input.h"

// Attaches a virtual game controller with every axis and button; its
// device index, or a negative value (SDL_GetError says why).
inline int attach_controller(const char* name)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// The name of the controller in a player's slot, "(empty)" for none.
inline std::string slot_name(int slot)
{
    SDL_GameController* c = open_game_controllers[slot];
    return c ? SDL_GameControllerName(c) : "(empty)";
}
