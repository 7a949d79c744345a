/*
 * Plays the made-up game with the edition in this process, up to a chosen board frame, and gives
 * back the hash lines the run wrote. The runner sets the global host options, settings and
 * services, starts the board, resets the edition and then runs the program with a hook in place of
 * the plain host frame. The hook steers, does the host's work and leaves the program at the last
 * frame, which brings control back to the runner's catch. Because the state is global, runs must
 * follow one another and not overlap.
 */
#include "tests/kit/made_up_edition_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "edition/character_remap.h"
#include "edition/edition_flow.h"
#include "edition/game_modes.h"
#include "edition/high_scores.h"
#include "edition/intro.h"
#include "edition/menus.h"
#include "game/core/game_program.h"
#include "runtime/assets/assets_find.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"
#include "runtime/host/settings.h"
#include "tests/kit/kept_references.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/scripted_host_run.h"
#include "tests/kit/test_folder.h"

namespace {

// The hook takes no arguments, so the runner hands it the test's callback and the last frame here,
// and reads the frame count back from here.
std::function<void()> steering;
uint64_t run_to_frame;
uint64_t frames_run;

void steered_host_frame()
{
    ++frames_run;
    if (steering) steering();
    run_host_frame();
    // Tested after the host's work, so that the last frame still gets its own: with 600 as the
    // last frame, board frame 600 is steered and worked before the run ends with code 0.
    if (board.board_frame >= run_to_frame) leave_program(program_leave_exit, 0);
}

}  // namespace

MadeUpEditionRun run_made_up_edition(uint64_t last_frame, const std::string& script,
                                     const std::function<void()>& before_host_frame)
{
    return run_made_up_edition(EditionRunOptions{}, last_frame, script, before_host_frame);
}

MadeUpEditionRun run_made_up_edition(const EditionRunOptions& options, uint64_t last_frame, const std::string& script,
                                     const std::function<void()>& before_host_frame)
{
    // A run whose lines no check would see stops the test program: its
    // kept reference would pass unchecked.
    if (!made_up_run_made) {
        std::fprintf(stderr, "%s\n", kept_reference_check_missing);
        std::abort();
    }
    // The pack in a folder of its own, gone with the process.
    static const struct PackFolder {
        std::filesystem::path folder = make_test_folder("made_up_edition_run_");
        std::string pack;
        PackFolder()
        {
            const std::string path = (folder / "quorbles.assets").string();
            // A failed write leaves the path empty, and a run that needs this pack then returns
            // early with exit code -1.
            if (!folder.empty() && !write_made_up_assets_pack(path)) pack = path;
        }
        ~PackFolder()
        {
            std::error_code error;
            // The error code overload keeps a failed removal from throwing out of the destructor.
            if (!folder.empty()) std::filesystem::remove_all(folder, error);
        }
    } kept;
    const std::string& pack = options.pack.empty() ? kept.pack : options.pack;
    MadeUpEditionRun run;
    // A path as long as the buffer would lose its last character to the terminator. This return
    // and the next come before any global is changed.
    if (options.state_path.size() >= host_path_size) return run;
    if (pack.empty() || !load_assets_from_path(pack.c_str()).empty()) return run;
    const HostFrameServices saved = host_services;
    settings = default_settings();
    settings.wide = 0;
    host_services = core_host_services;
    host_options = HostOptions{};
    host_options.fast_mode = 1;
    host_options.scripted_run = 1;
    host_options.hashes_file = std::tmpfile();
    host_options.video_hashes_file = options.video_hashes ? std::tmpfile() : nullptr;
    host_options.sound_hashes_file = std::tmpfile();
    std::snprintf(host_options.state_path, host_path_size, "%s", options.state_path.c_str());
    host_options.state_save_frame = options.state_save_frame;
    host_options.state_load_requested = options.state_load ? 1 : 0;
    if (!script.empty()) {
        char error[script_error_size] = {};
        host_options.active_script = script_load_text("run.script", script.c_str(), script.size(), error, sizeof error);
        if (!host_options.active_script) {
            host_services = saved;
            return run;
        }
    }
    reset_pacing();
    present_next_frame = 1;
    frames_before_restart = 0;
    steering = before_host_frame;
    run_to_frame = last_frame;
    frames_run = 0;
    program_entries = game_program;
    host_frame_hook = steered_host_frame;
    try {
        // Inside the try, so that a failed start also ends in the catch, with exit code 1, and
        // still passes through the clean-up below.
        if (start_program(false, true)) leave_program(program_leave_exit, 1);
        // The edition as a new process has it: an earlier run's pages,
        // joins, modes and sides forgotten.
        reset_edition_to_menu();
        edition = edition_block_at_start();
        intro_scenes = intro_scenes_at_start();
        menu_state = menu_state_at_start();
        character_colours = CharacterColours{};
        intro_interrupted = 0;
        arcade_start = 0;
        init_edition("");
        read_high_scores_file("");
        if (options.arcade_start) start_as_arcade();
        run_program();
    } catch (const ProgramLeave& leave) {
        // Without a leave, the code stays at its initial -1.
        run.exit_code = leave.exit_code;
    }
    host_frame_hook = nullptr;
    steering = nullptr;
    run.frames = frames_run;
    run.hashes = take_whole_file(host_options.hashes_file);
    run.video_hashes = take_whole_file(host_options.video_hashes_file);
    run.sound_hashes = take_whole_file(host_options.sound_hashes_file);
    if (made_up_run_made) made_up_run_made({script, run.hashes, run.video_hashes, run.sound_hashes});
    // Freed before the options are reset, which would drop the only pointer to it kept here.
    script_free(host_options.active_script);
    host_options = HostOptions{};
    host_services = saved;
    return run;
}
