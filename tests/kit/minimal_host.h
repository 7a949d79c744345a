// A minimal host for tests: the assets are found or built through the real
// search (with the ROM-set window), then one window runs the board and
// presents its frames at the board's pace. The programs start through their
// own start-ups (runtime/host/host_startup.h, arcade/).
#pragma once

// What the command line says about the assets.
struct HostAssetsOptions {
    const char* game;            // --game: a ROM set, or a folder holding one; null when not given
    const char* assets;          // --assets: a pack or an assets folder; null when not given
    bool prepare;                // --prepare: build the pack and exit
    const char* program_folder;  // null: SDL's base path (tests give their own folder)
};

// Returns the process's exit code.
int run_minimal_host(const char* title, const HostAssetsOptions* options = nullptr);
