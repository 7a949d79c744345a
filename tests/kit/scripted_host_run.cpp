/*
 * Runs the fake program under a text script from reset host state and collects the hash text it
 * writes. The runner swaps in the core's services, resets options and pacing and loads the script,
 * then hands control to the program. The hash files are read before the options that hold them are
 * cleared.
 */
#include "tests/kit/scripted_host_run.h"

#include <cstdio>
#include <cstring>

#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"

std::string take_whole_file(std::FILE* file)
{
    std::string text;
    if (!file) return text;
    // The stream was last written, and C wants a reposition before the same stream is read.
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

ScriptedHostRun run_scripted_host_frames(const char* script_text, FakeProgram& program,
                                         const std::function<void()>& configure)
{
    ScriptedHostRun run;
    const HostFrameServices saved = host_services;
    host_services = core_host_services;
    host_options = HostOptions{};
    reset_pacing();
    present_next_frame = 1;
    frames_before_restart = 0;
    char error[script_error_size] = {};
    Script* script = script_load_text("run.script", script_text, std::strlen(script_text), error, sizeof error);
    if (!script) {
        run.script_error = error;
        // Only the services need putting back: the options were reset above and hold no script or
        // file yet.
        host_services = saved;
        return run;
    }
    host_options.active_script = script;
    host_options.script_end_frame = script_end_frame(script);
    host_options.fast_mode = 1;
    host_options.hashes_file = std::tmpfile();
    host_options.video_hashes_file = std::tmpfile();
    host_options.sound_hashes_file = std::tmpfile();
    // Runs after the defaults are set, so it can override them.
    if (configure) configure();
    // The program is the caller's own object, so this callback stays in it after the run.
    if (!program.on_host_frame) program.on_host_frame = [] { run_host_frame(); };
    run.exit_code = run_fake_program(program);
    run.host_frames = program.frame_hashes.size();
    run.hashes = take_whole_file(host_options.hashes_file);
    run.video_hashes = take_whole_file(host_options.video_hashes_file);
    run.sound_hashes = take_whole_file(host_options.sound_hashes_file);
    script_free(script);
    host_options = HostOptions{};
    host_services = saved;
    return run;
}
