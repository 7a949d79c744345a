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
// display of the tests' own range, :91 to :154, clear of the low displays a
// desktop uses; the server locks it itself, so no two tests share one. On
// success DISPLAY names it and SDL_VIDEODRIVER is "x11". Returns none
// (nullptr), or why no server runs (the test then skips).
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
// The picture of the window titled `title` as it is now, taken with xwd
// through the file `path` (removed again); none (nullptr) or why there is
// no picture.
const char* take_window_shot(const char* title, const std::string& path, WindowShot* shot);

// A program started in the background from a shell command line (its last
// step should be `exec` of the program, so that signals reach the program
// itself), while a test presses keys in its window and looks at it.
struct BackgroundRun {
    long pid = -1;
    bool ended = false;
    int exit_code = -1;   // once ended: its exit status, -1 when it did not exit normally
};
// None (nullptr), or why it cannot be started.
const char* start_background_run(const std::string& command, BackgroundRun* run);
// Waits up to `ms` milliseconds for its end; true once it has ended.
bool wait_for_background_run(BackgroundRun* run, int ms);
// Ends it (SIGTERM, which ends a run as a closed window does) unless it
// has ended, and waits for its end. The signal is sent once the program
// catches it (its start has gone through), so that it ends the run, not
// the process unseen.
void end_background_run(BackgroundRun* run);

// A keyboard on the test's X server (DISPLAY): keys pressed and let go
// through the XTEST extension reach the window with the keyboard's focus
// as a player's keys do. libX11 and libXtst are loaded as it opens.
class XKeyboard {
public:
    XKeyboard() = default;
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;
    ~XKeyboard();
    // None (nullptr), or why there are no keys (the test then skips).
    const char* open();
    // Lets go of the server (before it stops: a connection to a server
    // that is gone ends the process).
    void close();
    // Presses (down) or lets go of the key of an X keysym (0xFF54 Down,
    // 0xFF0D Return, 0xFF1B Escape, ...); false when the server has no key
    // for it.
    bool key(unsigned long keysym, bool down);
    // Pressed, held for `hold_ms` as a finger holds a key, and let go.
    bool tap(unsigned long keysym, int hold_ms = 60);

private:
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    void* (*open_display_)(const char*) = nullptr;
    int (*close_display_)(void*) = nullptr;
    unsigned char (*keysym_to_keycode_)(void*, unsigned long) = nullptr;
    int (*fake_key_)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*flush_)(void*) = nullptr;
};
// Reads a picture that xwd wrote (a 24-bit true-colour window, 32 bits a
// pixel); none (nullptr) or why it cannot be read.
const char* read_window_shot(const std::string& path, WindowShot* shot);
