// The command line of quorbles, read left to right into a record without
// touching anything else: files named by options are opened, and the
// actions file read, afterwards by the start-up, in the order in which the
// options stood (an error stops the reading, so what stood after it is never
// done).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/host/named_files.h"

extern const char* const quorbles_usage_text;
extern const char* const wide_option_message;

constexpr int command_line_dump_capacity = 64;

// What the start-up does with a file named by an option, in argument order.
enum OptionFileKind : int32_t {
    option_file_hashes = 0,
    option_file_video_hashes = 1,
    option_file_sound_hashes = 2,
    option_file_lan_hashes = 3,
    option_file_actions = 4,
};

struct OptionFile {
    int32_t kind;   // OptionFileKind
    const char* path;
};
// The option of each OptionFileKind, "--hashes" to "--actions".
extern const char* const option_file_names[5];

struct QuorblesCommandLine {
    // Null when the command line is fine; else the usage text or the WIDE
    // message, which end the program with exit code 1.
    const char* error;
    const char* script_path;
    uint8_t fast_mode;
    uint8_t service;
    int32_t slow_ms;
    uint8_t no_vsync;
    const char* assets_path;
    const char* video_dir;          // null: "."
    uint64_t video_dump_frames[command_line_dump_capacity];
    int32_t video_dump_count;
    const char* game;               // --game ROMSET or --game=ROMSET
    uint8_t prepare;
    int32_t wide;                   // -1 none, else 0 to 4
    uint8_t wide_check;
    uint8_t arcade_start;
    uint8_t stereo;
    const char* lan_name;
    const char* scores_path;
    const char* settings_path;
    const char* state_path;
    uint64_t state_save_frame;      // 0 none
    uint8_t state_load_requested;
    std::vector<OptionFile> files;  // in argument order
};

// Reads argv[1 ...]. The arguments stay owned by the caller.
void read_quorbles_command_line(int argc, char* const* argv, QuorblesCommandLine* out);

// The WIDE kind of a --wide argument, 0 to 4, or -1 when it is none of
// "off", "16:9", "20:9", "16:10", "auto" or a single digit 0 to 4.
int32_t wide_kind_of_argument(const char* text);

// A scripted run: actions, a script, any of the three hash files, or at
// least one --video-dump frame (--lan-hashes alone is not).
bool command_line_is_scripted(const QuorblesCommandLine& line);

// The files the command line names, for same_file_message: written, the
// score, settings and state files, every hash file named (each is opened
// in turn) and the pictures of the dump frames ("<dir>/frame_<F>.bmp");
// read, the script, the actions and the assets.
std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line);
