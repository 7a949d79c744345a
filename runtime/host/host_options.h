// What the command line gives the host frame, its pacing and the
// presentation. The start-up fills host_options from the arguments before
// the program is entered; everything is zero, empty or closed until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/files/longest_path.h"

struct Script;

// The buffers of the paths the host keeps: the longest path the system gives.
constexpr size_t host_path_size = path_size_max;

struct HostOptions {
    uint8_t fast_mode;            // --fast: no pacing, no vsync, no audio queue, every frame drawn
    int32_t slow_ms;              // --slow MS: above 0 the slow-motion delay and its statistics
    uint8_t no_vsync;             // --no-vsync
    uint8_t wide_check;           // --wide-check
    uint64_t state_save_frame;    // --state-save FRAME, 0 none
    uint8_t state_load_requested; // --state-load
    uint8_t scripted_run;         // script, actions, hashes or dumps: the user's files are left alone
    uint8_t dummy_video;          // --fast under SDL's "dummy" video driver: nothing is presented
    std::FILE* hashes_file;       // --hashes
    std::FILE* video_hashes_file; // --video-hashes
    std::FILE* sound_hashes_file; // --sound-hashes
    std::FILE* lan_hashes_file;   // --lan-hashes
    char state_path[host_path_size];   // empty: no state file (no path is cut short to fit)
    char scores_path[host_path_size];  // empty: no high-score file
    Script* active_script;        // the loaded input script, none without --script
    uint64_t script_end_frame;    // the script's end frame, 0 none
};

extern HostOptions host_options;
