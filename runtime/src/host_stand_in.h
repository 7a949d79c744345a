// A small host that opens a window, runs the board and presents its frames
// at the board's pace: the arcade program's host until its own start-up is
// built (quorbles starts through host_startup.h).
#pragma once

// What the command line says about the assets.
struct HostAssetsOptions {
    const char* game;            // --game: a ROM set, or a folder holding one; null when not given
    const char* assets;          // --assets: a pack or an assets folder; null when not given
    bool prepare;                // --prepare: build the pack and exit
    const char* program_folder;  // null: SDL's base path (tests give their own folder)
};

// Returns the process's exit code.
int run_host_stand_in(const char* title, const HostAssetsOptions* options = nullptr);
