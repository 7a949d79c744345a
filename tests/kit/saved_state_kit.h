// A running system to save and load states of: the fake program run for some
// frames with the sound board kept at each frame's end, drawn frames and a
// patterned host picture, left at rest after its last frame; and the whole
// section sequence as the program's host frame gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StateSerializer;

// Runs the fake program for `frames` frames (blank assets); false when it
// could not start.
bool run_system_to_frame(uint64_t frames);
// Every section: the game's, then the host's (edition, window, script).
void all_state_sections(StateSerializer* serializer);
// The running system as one state file's bytes (written through a file of
// its own in the temporary folder, its name made from `tag`); empty on
// failure.
std::vector<uint8_t> state_image_of_system(const std::string& tag);
// The running system's section bytes after the header: what a state of it
// holds, for comparing the system before and after something.
std::vector<uint8_t> system_sections_bytes();
// True when the running system's section bytes are these.
bool system_sections_equal(const std::vector<uint8_t>& sections);
