// An X server of a test's own: Xvfb on a free display, so that a test can
// open real windows and read back what they show. A program that uses it is
// checked for everything but leaks: SDL's X11 and D-Bus libraries keep
// allocations past SDL_Quit (and are unloaded by then, so they cannot be
// named in a suppression).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XServer {
    long pid = -1;
    int display = -1;
};

// Starts Xvfb with the given screen ("1280x1024x24") on the first free
// display; on success DISPLAY names it and SDL_VIDEODRIVER is "x11". Returns
// none (nullptr), or why no server runs (the test then skips).
const char* start_x_server(XServer* server, const char* screen);
void stop_x_server(XServer* server);

// A window's picture as the X server holds it, read back with xwd
// (x11-apps): 0x00RRGGBB pixels, row by row.
struct WindowShot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Runs `command` (a shell command line; its last step should be `exec` of
// the program, so that signals reach the program itself) in the
// background; once `ready_file` exists, stops the program, takes the
// picture of the window titled `title`, lets it go on, and then ends it
// (SIGTERM, which ends the run as a closed window does) when `end_it`;
// waits for its end (its exit status in *exit_code, -1 when it did not
// exit normally).
// Returns none (nullptr), or why there is no picture: no xwd (the test then
// skips), the file never came within 60 s, or the picture could not be read.
const char* shoot_window(const std::string& command, const std::string& ready_file, const char* title, bool end_it,
                         WindowShot* shot, int* exit_code);
// True when xwd can be run.
bool have_xwd();
// Reads a picture that xwd wrote (a 24-bit true-colour window, 32 bits a
// pixel); none (nullptr) or why it cannot be read.
const char* read_window_shot(const std::string& path, WindowShot* shot);
