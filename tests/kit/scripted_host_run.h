// A scripted run of the fake program through the host frame with the core's
// own services: the script given as text, fast mode, the three hash files
// (board, video, sound) in temporary files, read back at the end. The host's
// options and services are put back afterwards.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "tests/kit/fake_program.h"

struct ScriptedHostRun {
    std::string script_error;   // the script's message when it did not load
    int exit_code = -1;
    size_t host_frames = 0;
    std::string hashes, video_hashes, sound_hashes;
};

// `configure` runs once the options are set (before the first frame);
// `program.on_host_frame`, when empty, becomes run_host_frame. The run's
// frame limit is the program's; the script's end line usually ends it.
ScriptedHostRun run_scripted_host_frames(const char* script_text, FakeProgram& program,
                                         const std::function<void()>& configure = {});

// The whole text of a file the run wrote (a hash file opened with
// std::tmpfile), read from its start; the file is closed. Empty for none.
std::string take_whole_file(std::FILE* file);
