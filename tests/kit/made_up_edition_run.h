// The translated game with the edition on the made-up game, run in this
// process: the made-up pack loaded, the board started, the edition set up
// as quorbles sets it up (default settings, no wide-screen, no score file),
// the core's host services (no window, events or sound device), unpaced,
// the three hash files kept. A test steers it each frame before the host's
// work, as the menus would, and reads the edition's and the game's state.
// Each run's lines go to made_up_run_made (the kept references' check); a
// run made while no check is installed there stops the test program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MadeUpEditionRun {
    int exit_code = -1;
    uint64_t frames = 0;   // host frames run
    std::string hashes, video_hashes, sound_hashes;
};

// Runs until board frame `last_frame` has had its host frame (or the program
// leaves), with the input script's text (the players' presses; "" none);
// `before_host_frame` runs at the start of every host frame.
MadeUpEditionRun run_made_up_edition(uint64_t last_frame, const std::string& script,
                                     const std::function<void()>& before_host_frame);

// What a run takes beside its script, as quorbles's command line would give
// it: another pack (--assets; empty: the made-up game's), the arcade game's
// start (--arcade-start), a state file (--state) saved at a frame
// (--state-save) or loaded at the first frame that can take it
// (--state-load), and whether the run writes video hash lines.
struct EditionRunOptions {
    std::string pack;
    bool arcade_start = false;
    std::string state_path;
    uint64_t state_save_frame = 0;
    bool state_load = false;
    bool video_hashes = true;   // --video-hashes: every frame's picture composed and hashed
};

MadeUpEditionRun run_made_up_edition(const EditionRunOptions& options, uint64_t last_frame, const std::string& script,
                                     const std::function<void()>& before_host_frame);
