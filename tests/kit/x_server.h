// An X server of a test's own: Xvfb on a free display, so that a test can
// open real windows and read back what they show. A program that uses it is
// checked for everything but leaks: SDL's X11 and D-Bus libraries keep
// allocations past SDL_Quit (and are unloaded by then, so they cannot be
// named in a suppression).
#pragma once

struct XServer {
    long pid = -1;
    int display = -1;
};

// Starts Xvfb with the given screen ("1280x1024x24") on the first free
// display; on success DISPLAY names it and SDL_VIDEODRIVER is "x11". Returns
// none (nullptr), or why no server runs (the test then skips).
const char* start_x_server(XServer* server, const char* screen);
void stop_x_server(XServer* server);
