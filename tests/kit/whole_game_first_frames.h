// The first frames of the whole game's legs (whole_game_script.h), kept as
// data in whole_game_first_frames.txt beside this file: the leg finder
// (tools/whole_game_leg_finder) writes them, the script reads them.
//
// The file is plain text, one line a leg in the legs' order: the leg's
// first frame in the run (a decimal number from 1), one space and the
// leg's name as the script names it. Lines starting with "#" and blank
// lines are passed over; a line may end in "\r\n".
//
//   # comment lines
//   525 stage 1
//   4461 bonus stage 1
//   ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file the tests and the tools read, in the source tree.
const char* whole_game_first_frames_path();

// A first frames file is read only up to this size.
constexpr uint64_t whole_game_first_frames_max = uint64_t(64) << 10;

// The frames read (one a leg, in the order of `names`), or the problem:
// "PATH:LINE: what is wrong" for a line that is not the next leg's, "PATH:
// ..." for a file that cannot be read or ends before the last leg.
struct FirstFramesRead {
    std::vector<int> frames;
    std::string problem;
};

// Reads the legs named `names`, in that order, from a file's text; `path`
// names it in the problem.
FirstFramesRead parse_whole_game_first_frames(const std::string& path, const std::string& text,
                                              const std::vector<std::string>& names);
FirstFramesRead read_whole_game_first_frames(const std::string& path, const std::vector<std::string>& names);

// The file's text for the legs and their frames.
std::string whole_game_first_frames_text(const std::vector<std::string>& names, const std::vector<int>& frames);

// Writes the file (through a temporary name, renamed into place): false
// with the message in *problem ("PATH cannot be written: REASON").
bool write_whole_game_first_frames(const std::string& path, const std::vector<std::string>& names,
                                   const std::vector<int>& frames, std::string* problem);
