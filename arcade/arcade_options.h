// The arcade program's command line: its options and the usage text, read
// and checked whole with the pieces and in the order of
// runtime/host/host_command_line.h before any file is opened. No SDL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/longest_path.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_command_line.h"
#include "runtime/host/named_files.h"

// The buffers of the program's own paths (its folder, controls.ini and the
// EEPROM image file): the longest path the system gives.
constexpr size_t arcade_path_size = path_size_max;

extern const char arcade_title[];        // "The Quorbles Arcade Game"
extern const char arcade_usage_text[];   // the one line shown for a wrong command line and --help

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
    std::vector<OptionFile> files;   // the hash files, in argument order
    uint64_t video_dump_frames[video_dump_capacity];
    int video_dump_count;
    uint8_t scripted_run;      // a script, a hash file or a dump frame
    std::vector<NamedFile> named_files;   // every file of the run, once the reading had no fault
    std::string error;         // the message that ends the start (arcade_options_fault)
};

enum ArcadeParseResult : int {
    arcade_options_ok = 0,
    arcade_options_fault = 1,   // the message in error, exit code 1
    arcade_options_help = 2,    // --help or -h: the usage on the standard output, exit code 0
};

// Reads the arguments after the program's name and checks the whole line:
// a reading's fault gives its message and the usage; then two options that
// name one file, an output in a folder the run reads, or an option that
// names a file of the run's own in the program's folder (`program_folder`,
// with its separator, or empty): --eeprom, the hash files, the dump frames'
// pictures, the ROM set (a folder's files), the script and the assets (a
// folder's whole tree); the player's files, the assets pack, the log, the
// ROM set beside the program and the assets folders of the search
// (add_own_files_of_both_programs, same_file_message). Nothing is opened.
ArcadeParseResult parse_arcade_options(int argc, char** argv, const char* program_folder, ArcadeOptions* options);

// The inputs the run is sure to read (first_unreadable_input): the script
// and the assets, not with --prepare.
std::vector<OptionInput> arcade_inputs(const ArcadeOptions& options);
