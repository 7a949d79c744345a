// The whole game's legs' first frames: their file's reader and writer.
#include "tests/kit/whole_game_first_frames.h"

#include <cstdlib>

#include "runtime/board/printable_text.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"

namespace {

// A frame has at most this many digits (below 10^9, well within an int).
constexpr size_t frame_digits_max = 9;

std::string quoted(const std::string& text)
{
    return "\"" + std::string(printable_text(text).text) + "\"";
}

// Starts from a fresh result, so the frames read before a bad line are dropped and a caller never
// gets a partial list with a problem.
FirstFramesRead failed(const std::string& where, const std::string& what)
{
    FirstFramesRead read;
    read.problem = where + ": " + what;
    return read;
}

}  // namespace

const char* whole_game_first_frames_path()
{
    return QUORBLES_WHOLE_GAME_FIRST_FRAMES;
}

// Walks the text line by line; the number of frames read so far is also the index in names of the
// leg expected next, so a missing, repeated or swapped leg fails at its own line.
FirstFramesRead parse_whole_game_first_frames(const std::string& path, const std::string& text,
                                              const std::vector<std::string>& names)
{
    FirstFramesRead read;
    int line_number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without a newline still counts; at then passes the text's size and ends the
        // loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Counted before comments and blank lines are skipped, so that the number in a problem
        // matches the file.
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(line_number);
        // Must come before names is indexed below: with every leg read, or with no names at all,
        // there is no next name.
        if (read.frames.size() == names.size())
            return failed(where, "a line after the last leg" + (names.empty() ? std::string() : " (" + quoted(names.back()) + ")"));
        // The index of the first non-digit is also the count of digits: "525 stage 1" gives 3, and
        // line[3] must be the space. Refusing a leading 0 also rules out frame 0.
        const size_t digits = line.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || digits > frame_digits_max || line[0] == '0' || line[digits] != ' ')
            return failed(where, "expected the leg's first frame (a number from 1, of at most " + std::to_string(frame_digits_max) +
                                     " digits), one space and the leg's name");
        const int frame = std::atoi(line.substr(0, digits).c_str());
        // Everything after the one space is the name, so a second space or a trailing one makes
        // the comparison fail.
        const std::string name = line.substr(digits + 1);
        const std::string& next = names[read.frames.size()];
        if (name != next) return failed(where, "the leg " + quoted(name) + " where the next leg is " + quoted(next));
        // Frames must rise strictly: after 525, another 525 is refused.
        if (!read.frames.empty() && frame <= read.frames.back())
            return failed(where, "frame " + std::to_string(frame) + " of " + quoted(name) + " is not after the leg before's, " +
                                     std::to_string(read.frames.back()));
        read.frames.push_back(frame);
    }
    // The count read is the index of the first leg without a line, which the problem names.
    if (read.frames.size() < names.size()) return failed(path, "the file ends before the leg " + quoted(names[read.frames.size()]));
    return read;
}

FirstFramesRead read_whole_game_first_frames(const std::string& path, const std::vector<std::string>& names)
{
    size_t length = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    char* bytes = read_outside_file(path.c_str(), whole_game_first_frames_max, &length, &problem, &failure);
    if (!bytes) {
        FirstFramesRead read;
        read.problem = file_cannot_be_read(path, failure);
        return read;
    }
    // Copied by length, as the bytes need not end in a zero; the buffer is the caller's to free,
    // and the copy lets that happen before parsing.
    const std::string text(bytes, length);
    std::free(bytes);
    return parse_whole_game_first_frames(path, text, names);
}

std::string whole_game_first_frames_text(const std::vector<std::string>& names, const std::vector<int>& frames)
{
    std::string text =
        "# The first frame of each leg of the whole game's two-player run on the\n"
        "# made-up game (tests/kit/whole_game_script.h), in the legs' order: the\n"
        "# frame, then the leg's name. The legs' presses are placed from these\n"
        "# frames. Written by whole_game_leg_finder --write after a change to the\n"
        "# made-up data or the script.\n";
    // Stops at the shorter list. Each line has the form the parser takes, "525 stage 1", and the
    // heading's lines start with "#", so that it passes over them.
    for (size_t k = 0; k < names.size() && k < frames.size(); ++k) text += std::to_string(frames[k]) + " " + names[k] + "\n";
    return text;
}

bool write_whole_game_first_frames(const std::string& path, const std::vector<std::string>& names,
                                   const std::vector<int>& frames, std::string* problem)
{
    const std::string text = whole_game_first_frames_text(names, frames);
    FileFailure failure;
    if (write_file_replacing(path.c_str(), text.data(), text.size(), &failure)) return true;
    // The caller may pass null for problem; on success it is left untouched.
    if (problem) *problem = file_cannot_be_written(path, failure);
    return false;
}
