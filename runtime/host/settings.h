// The edition's settings record, its file quorbles.ini (reader and writer)
// and the parts of the window settings that need no window: when the window
// is to be sized again, and which WIDE kind "auto" stands for on a screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/files/longest_path.h"

struct Settings {
    int32_t window_scale;   // 1 to 6
    uint8_t full_screen;    // 1 desktop full screen
    int32_t pixels;         // 0 sharp, 1 smooth, 2 bilinear, 3 crt
    uint8_t integer_scale;
    int32_t wide;           // 0 off, 1 16:9, 2 20:9, 3 16:10, 4 auto
    int32_t volume;         // 0 to 10, 5 the samples unchanged
    uint8_t fps;
    uint8_t vsync;
    uint8_t sound;          // 0 mono, 1 stereo
    int32_t difficulty;     // 0 easy to 3 very difficult
    int32_t lives;          // 1 to 7
    int32_t continues;      // 0 to 9, -1 unlimited
    uint8_t demo_sound;
    uint8_t screen;         // 1 upside down
    uint8_t tobbo_shirt;    // 1 orange, 0 arcade
    uint8_t travix_code;
    char name[11];          // up to 10 characters, empty when none
    uint8_t settings_changed;
};

constexpr int settings_name_length = 10;

// The record with every field at its default.
Settings default_settings();

// The program's settings, and the file they come from and go to (empty:
// none). Start-up fills settings_path.
extern Settings settings;
constexpr size_t settings_path_size = path_size_max;
extern char settings_path[settings_path_size];

// What this run learned of the file at settings_path: one that could not
// be read is never written over.
struct OwnFile;
struct FileFailure;
extern OwnFile settings_file;

// Start-up clears this for a scripted run (script, hashes, dumps, actions)
// without --settings: such a run never writes the file.
extern bool settings_file_writable;

// Set when the launcher asked for full screen: the window is then full
// screen while the file keeps full_screen=0.
extern bool launcher_full_screen;

// The window's side of a settings change (sound mode, vsync, size, full
// screen); the host puts its routine here. Null: nothing to apply.
extern void (*apply_window_settings_hook)();

// The names the file uses.
const char* pixels_name(int pixels);          // "sharp", "smooth", "bilinear", "crt"
const char* wide_name(int wide);              // "off", "16:9", "20:9", "16:10", "auto"
const char* difficulty_name(int difficulty);  // "easy", "normal", "difficult", "very difficult"

// Reads settings_path into settings; a missing file changes nothing, and
// one that cannot be read changes nothing and is then never written over
// in this run. A change still pending for the file (a run's start) is
// forgotten.
void read_settings_file();
// Reads a file into a record through settings_file, as read_settings_file
// does; false (the record unchanged) when it does not open, or is no
// regular file or over settings_file_max (said on the log with its name,
// and why it cannot be read).
bool read_settings_path(const char* path, Settings* into);
// Reads the text of a settings file from memory, line by line as the file
// reader does (lines of at most 127 characters, longer ones in pieces; a
// zero byte ends its piece).
void read_settings_text(const char* text, size_t length, Settings* into);
// One line: trims it, then lets the first key that matches and whose value
// is acceptable set its field. The line is changed in place.
void read_settings_line(char* line, Settings* into);

// The file's text for a record; full_screen is written as 0 when
// launcher_full_screen is given. The count of characters, or -1 when the
// text does not fit (size includes the terminating zero).
int format_settings_text(const Settings& from, bool launcher_full_screen, char* out, size_t size);

// Writes the record to path through settings_file, a temporary file
// renamed into place; false when it cannot (the old file then stays as it
// was, one that could not be read is not written over), said on the log
// with the reason once for each cause, and in *failure when it is not null.
bool write_settings_path(const char* path, const Settings& from, FileFailure* failure = nullptr);

// The host frame's settings step: when settings_changed is set, clears it,
// applies the window settings and writes the file, unless the run may not
// write it, settings_path is empty or a LAN game runs. Writing with the
// field full_screen 0 clears launcher_full_screen. A write that fails (or
// is refused, for a file that could not be read) is said on the log with
// the reason, once for each cause, and the change stays pending: it is
// tried again every pending_write_retry_frames steps (and at the next
// change), while no LAN game runs. read_settings_file forgets it.
void settings_write_step(bool lan_game_running);
// The run's end: a change still pending (or marked by settings_changed)
// is written as the step writes it, without the window's part.
void settings_write_at_end(bool lan_game_running);

// What apply_window_settings last applied: window_scale, full_screen and
// WIDE kind, each -1 before the first call.
struct WindowApplied {
    int window_scale;
    int full_screen;
    int wide_kind;
};
extern WindowApplied last_window_applied;

// True (and last_window_applied updated) when the window is to be sized
// again for these values, false when they are what was applied last.
bool window_settings_need_apply(int window_scale, int full_screen, int wide_kind);

// The WIDE kind "auto" stands for on a screen of that size: 2 (20:9) when
// the longer side is at least twice the shorter, else 1 (16:9) when at
// least 16:9, else 0 (off) when below 3:2, else 3 (16:10).
int wide_auto_kind_for_screen(int width, int height);

// The screen size last used for WIDE auto (0 x 0 at start).
extern int screen_size_seen[2];
// True (and screen_size_seen updated) when the size is above 0 in both
// sides and differs from the one seen last.
bool note_screen_size(int width, int height);
