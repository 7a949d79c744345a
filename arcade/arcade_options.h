// The arcade program's command line: its options, the usage text, and the
// hash files that it opens while reading them. No SDL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/host/frame_dump.h"

// The buffers of the program's own paths (the log, controls.ini and the
// EEPROM image file): at most 1099 characters and the closing zero.
constexpr size_t arcade_path_size = 1100;

extern const char arcade_title[];        // "The Quorbles Arcade Game"
extern const char arcade_usage_text[];   // the one line shown for a wrong command line

struct ArcadeOptions {
    const char* script_path;   // --script, null none
    const char* assets_path;   // --assets, null none
    const char* game;          // --game / --game=, null none
    const char* eeprom;        // --eeprom, null none
    const char* video_dir;     // --video-dir, "." by default
    uint8_t service;           // --service
    uint8_t prepare;           // --prepare
    uint8_t fast_mode;         // --fast
    uint8_t no_vsync;          // --no-vsync
    int32_t slow_ms;           // --slow MS
    std::FILE* hashes_file;        // --hashes
    std::FILE* video_hashes_file;  // --video-hashes
    std::FILE* sound_hashes_file;  // --sound-hashes
    uint64_t video_dump_frames[video_dump_capacity];
    int video_dump_count;
    uint8_t scripted_run;      // a script, a hash file or a dump frame
    std::string same_file;     // for arcade_options_same_file: the message naming both options
};

enum ArcadeParseResult : int {
    arcade_options_ok = 0,
    arcade_options_usage = 1,         // the usage text, exit code 1
    arcade_options_file_failed = 2,   // a hash file cannot be written, exit code 1
    arcade_options_same_file = 3,     // two options name one file, exit code 1
};

// Reads the arguments after the program's name, up to the first that is
// wrong, then opens the hash files in the order they stood, then gives the
// usage when an argument was wrong. Before any file is opened, two options
// that name one file (same_file_message: --eeprom, the hash files, the dump
// frames' pictures, the script and the assets) give
// arcade_options_same_file with its message in same_file, nothing opened.
// On a hash file that cannot be opened the log gets "<path>: cannot be
// written"; the files opened before stay open in options (close them with
// close_arcade_hash_files).
ArcadeParseResult parse_arcade_options(int argc, char** argv, ArcadeOptions* options);
void close_arcade_hash_files(ArcadeOptions* options);
