// The host frame's order of work, with every service it calls replaced by a
// fake that records the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <stdio_ext.h>
#include <memory>
#include <string>
#include <vector>

#include "edition/edition_flow.h"
#include "edition/state_file.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_failure.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"
#include "runtime/host/settings.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/scripted_host_run.h"

namespace {

std::vector<std::string> calls;
void note(const std::string& name)
{
    calls.push_back(name);
}

// What the fakes answer.
struct Answers {
    bool lan = false;
    int exchange_failures = 0;   // the LAN exchange answers false this often
    bool pause_in_wait = false;
    bool signal_in_wait = false;  // a SIGTERM comes while the exchange waits
    bool fast_forward = false;
    bool controls_defaults = false;
    int capture_index = -1;
    uint8_t read_bits[4] = {0, 0, 0, 0};
    uint8_t read_starts = 0;
    uint8_t pausing_starts = 0;   // controllers whose start press pauses
    bool can_pause = false;
    bool can_take_state = false;
    int save_result = 0;
    int load_result = 0;
    // Why the fake file could not be written or read, handed back with the
    // result.
    FileFailure state_failure;
    uint64_t board_frame_after_load = 0;
    bool quit = false;
    bool restart = false;
    bool late = false;            // pace_frame finds the frame late
    int wide_sides = 0;
} answers;

uint8_t applied_bits[4];
uint8_t applied_starts;
int32_t added_presses;
uint8_t drawn = 0xFF;
std::string fatal_message;
uint64_t hash_line_frame, dump_frame, script_frame;

const HostFrameServices fakes = {
    [] { note("pump_events"); },
    [](Script*, uint64_t frame) {
        note("script_apply_frame");
        script_frame = frame;
    },
    [](uint8_t bits[4], uint8_t* starts) {
        note("read_player_inputs");
        for (int n = 0; n < 4; ++n) bits[n] = answers.read_bits[n];
        *starts = answers.read_starts;
    },
    [](uint8_t bits[4], uint8_t* starts) {
        note("read_menu_player_inputs");
        for (int n = 0; n < 4; ++n) bits[n] = answers.read_bits[n];
        *starts = answers.read_starts;
    },
    [](uint8_t bits[4], uint8_t*) {
        note("play_actions_for_frame");
        bits[3] |= 0x20;   // an action's jump for player 4
    },
    [](int player) { note("reset_player_controls " + std::to_string(player)); },
    [] {
        note("is_multiplayer_game");
        return answers.lan;
    },
    [](uint8_t local, bool start) {
        note("multiplayer_exchange_inputs " + std::to_string(local) + " " + std::to_string(start));
        if (answers.exchange_failures > 0) {
            --answers.exchange_failures;
            if (answers.pause_in_wait) pause_requested = 1;
            if (answers.signal_in_wait) end_signal_caught = SIGTERM;
            return false;
        }
        return true;
    },
    [] {
        note("multiplayer_quit_game");
        answers.lan = false;
    },
    [] {
        note("multiplayer_hash_frame");
        return uint32_t{77};
    },
    [] {
        note("restart_requested");
        return answers.restart;
    },
    [] {
        note("fast_forward_now");
        return answers.fast_forward;
    },
    [] {
        note("take_controls_defaults");
        return answers.controls_defaults;
    },
    [] { return 1; },
    [] {
        note("controls_capture_index");
        return answers.capture_index;
    },
    [] { note("reset_controls_capture"); },
    [](int controller) {
        note("start_press_pauses " + std::to_string(controller));
        return (answers.pausing_starts >> controller & 1) != 0;
    },
    [](int32_t presses) {
        note("add_menu_presses");
        added_presses = presses;
    },
    [](const uint8_t bits[4], uint8_t starts) {
        note("apply_player_inputs");
        for (int n = 0; n < 4; ++n) applied_bits[n] = bits[n];
        applied_starts = starts;
    },
    [] { note("wide_frame"); },
    [] { note("sync_high_scores"); },
    [] {
        note("take_pending_options");
        settings.settings_changed = 1;
    },
    [] { note("write_high_scores_at_end"); },
    [](char* text, size_t size) {
        std::snprintf(text, size, "column 3");
        return answers.wide_sides;
    },
    [](char* text, size_t size) {
        if (size) text[0] = 0;
        return 0;
    },
    [] {
        note("can_pause");
        return answers.can_pause;
    },
    [] { note("pause_menu"); },
    [] {
        note("can_take_game_state");
        return answers.can_take_state;
    },
    [](const char*, void (*)(StateSerializer*), FileFailure* failure) {
        note("save_game_state");
        *failure = answers.state_failure;
        return answers.save_result;
    },
    [](const char*, void (*)(StateSerializer*), FileFailure* failure) {
        note("load_game_state");
        *failure = answers.state_failure;
        if (answers.load_result == 0) board.board_frame = answers.board_frame_after_load;
        return answers.load_result;
    },
    [](int result) { return result == 0 ? "done" : "not at the main wait point"; },
    [] {
        note("quit_requested");
        return answers.quit;
    },
    [] { note("run_sound_to_frame_time"); },
    [] { note("queue_frame_audio"); },
    [](uint64_t frame) {
        note("write_hash_lines");
        hash_line_frame = frame;
    },
    [] { note("show_frame"); },
    [] { note("present_picture"); },
    [](uint32_t) {
        note("wait_for_events");
        return false;
    },
    [](uint64_t frame) {
        note("dump_video_frame_bmp");
        dump_frame = frame;
    },
    [](bool lan) { note(std::string("settings_write_step ") + (lan ? "lan" : "local")); },
    [] { note("clear_queued_audio"); },
    [](bool paused) { note(paused ? "pause_audio" : "resume_audio"); },
    [] {
        note("pace_frame");
        pacing.frame_late = answers.late;
    },
    [](uint8_t draw) {
        note("set_draw_this_frame " + std::to_string(draw));
        drawn = draw;
    },
    [] { note("quit_program"); },
    [] { note("restart_program"); },
    [](const char* message) {
        note("fatal_error");
        fatal_message = message;
    },
};

struct HostFrameTest : ::testing::Test {
    HostFrameServices saved = host_services;
    void SetUp() override
    {
        host_services = fakes;
        answers = Answers{};
        calls.clear();
        host_options = HostOptions{};
        reset_pacing();
        present_next_frame = 1;
        frames_before_restart = 0;
        lan_hash_due = 0;
        host_menu_presses = 0;
        pause_requested = 0;
        video_dump_count = 0;
        board.board_frame = 40;
        for (int n = 0; n < 4; ++n) board.player_ports[n] = 0xFF;
        drawn = 0xFF;
        fatal_message.clear();
    }
    void TearDown() override
    {
        host_services = saved;
        host_options = HostOptions{};
        frames_before_restart = 0;
        video_dump_count = 0;
        reset_pacing();
    }
};

TEST_F(HostFrameTest, LocalFrameInItsOrder)
{
    const std::vector<std::string> expected = {
        "fast_forward_now",
        "pump_events",
        "is_multiplayer_game",
        "take_controls_defaults",
        "read_player_inputs",
        "play_actions_for_frame",
        "controls_capture_index",
        "add_menu_presses",
        "apply_player_inputs",
        "wide_frame",
        "sync_high_scores",
        "run_sound_to_frame_time",
        "queue_frame_audio",
        "write_hash_lines",
        "show_frame",
        "dump_video_frame_bmp",
        "is_multiplayer_game",
        "settings_write_step local",
        "quit_requested",
        "restart_requested",
        "pace_frame",
        "set_draw_this_frame 1",
    };
    answers.read_bits[0] = 0x11;
    host_menu_presses = 0x10;
    frames_before_restart = 1000;
    EXPECT_EQ(run_host_frame(), 1);
    EXPECT_EQ(calls, expected);
    // The printed frame counts earlier runs' frames.
    EXPECT_EQ(hash_line_frame, 1040u);
    EXPECT_EQ(dump_frame, 1040u);
    EXPECT_EQ(applied_bits[0], 0x11);
    EXPECT_EQ(applied_bits[3], 0x20);   // the actions file's part
    EXPECT_EQ(added_presses, 0x10);
    EXPECT_EQ(host_menu_presses, 0);
}

// With a script the players' bytes are the script's own image of the
// ports: what else wrote the ports since (the edition's routing, joins and
// skips) does not come back as input.
TEST_F(HostFrameTest, ScriptedInputsComeFromTheScriptsImageOfThePorts)
{
    char error[script_error_size] = "";
    Script* script = script_load_text("image", "", 0, error, sizeof error);
    ASSERT_NE(script, nullptr) << error;
    script->held.player_image[1] = static_cast<uint8_t>(~0x84);
    host_options.active_script = script;
    board.player_ports[0] = 0x00;
    board.player_ports[1] = 0xFF;
    answers.read_starts = 0x0F;
    run_host_frame();
    host_options.active_script = nullptr;
    script_free(script);
    EXPECT_EQ(script_frame, 40u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "read_player_inputs"), 0);
    EXPECT_EQ(applied_bits[1], 0x84);
    EXPECT_EQ(applied_bits[0], 0x00);
    EXPECT_EQ(applied_starts, 0);
    // The script's step comes after the events and before the inputs.
    const auto script_at = std::find(calls.begin(), calls.end(), "script_apply_frame");
    EXPECT_LT(std::find(calls.begin(), calls.end(), "pump_events"), script_at);
    EXPECT_LT(script_at, std::find(calls.begin(), calls.end(), "apply_player_inputs"));
}

TEST_F(HostFrameTest, StartPressThatPausesIsTakenOutAndOpensThePauseMenu)
{
    answers.read_starts = 0x05;
    answers.pausing_starts = 0x01;
    answers.can_pause = true;
    answers.capture_index = 2;   // a capture: no menu presses handed on
    host_menu_presses = 0x08;
    run_host_frame();
    EXPECT_EQ(applied_starts, 0x04);
    EXPECT_EQ(added_presses, 0);
    EXPECT_EQ(pause_requested, 0);
    const auto pause_at = std::find(calls.begin(), calls.end(), "pause_menu");
    ASSERT_NE(pause_at, calls.end());
    EXPECT_LT(std::find(calls.begin(), calls.end(), "dump_video_frame_bmp"), pause_at);
    EXPECT_LT(pause_at, std::find(calls.begin(), calls.end(), "quit_requested"));
}

TEST_F(HostFrameTest, PauseRequestDroppedWhenThePauseMenuMayNotOpen)
{
    pause_requested = 1;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pause_menu"), 0);
    EXPECT_EQ(pause_requested, 0);
}

TEST_F(HostFrameTest, ControlsDefaultsForTheShownPlayer)
{
    answers.controls_defaults = true;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "reset_player_controls 1"), 1);
}

TEST_F(HostFrameTest, LanWaitShowsAndPacesUntilTheInputsAreComplete)
{
    answers.lan = true;
    answers.exchange_failures = 2;
    answers.read_bits[0] = 0x02;
    answers.read_starts = 0x01;   // player 1's start press goes with its byte
    std::FILE* lan_hashes = std::tmpfile();
    ASSERT_NE(lan_hashes, nullptr);
    host_options.lan_hashes_file = lan_hashes;
    run_host_frame();
    const std::vector<std::string> wait = {
        "multiplayer_exchange_inputs 2 1", "pump_events", "show_frame", "pace_frame",
        "multiplayer_exchange_inputs 2 1", "pump_events", "show_frame", "pace_frame",
        "multiplayer_exchange_inputs 2 1", "is_multiplayer_game",
    };
    auto first = std::find(calls.begin(), calls.end(), "multiplayer_exchange_inputs 2 1");
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(std::vector<std::string>(first, first + wait.size()), wait);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "apply_player_inputs"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings_write_step lan"), 1);
    EXPECT_EQ(lan_hash_due, 1);
    // The next frame writes the LAN hash line first thing after the events.
    calls.clear();
    run_host_frame();
    EXPECT_EQ(calls[2], "multiplayer_hash_frame");
    std::rewind(lan_hashes);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, lan_hashes), nullptr);
    EXPECT_EQ(std::string(line).substr(0, 3), "77 ");
    std::fclose(lan_hashes);
}

TEST_F(HostFrameTest, PauseDuringTheLanWaitLeavesTheGame)
{
    answers.lan = true;
    answers.exchange_failures = 5;
    answers.pause_in_wait = true;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "multiplayer_quit_game"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "multiplayer_exchange_inputs 0 0"), 1);
    EXPECT_EQ(lan_hash_due, 0);
    EXPECT_EQ(pause_requested, 0);
}

TEST_F(HostFrameTest, ASignalDuringTheLanWaitEndsTheRun)
{
    answers.lan = true;
    answers.exchange_failures = 1000;
    answers.signal_in_wait = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { run_host_frame(); }), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SIGTERM: the run ends at frame 40\n");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "multiplayer_exchange_inputs 0 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show_frame"), 0);
    EXPECT_EQ(end_signal_caught.load(), 0);
}

TEST_F(HostFrameTest, FastForwardShowsOneFrameInSixteenWithoutPacing)
{
    answers.fast_forward = true;
    uint64_t fake_time = 123456;
    host_clock.counter = [] { return uint64_t{123456}; };
    int shows = 0, draws = 0;
    for (uint64_t f = 30; f < 66; ++f) {
        board.board_frame = f;
        calls.clear();
        run_host_frame();
        shows += static_cast<int>(std::count(calls.begin(), calls.end(), "show_frame"));
        draws += drawn;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pace_frame"), 0);
        EXPECT_EQ(pacing.pacing_deadline, fake_time);
    }
    // Frames 32, 48 and 64 are shown, and composed after 31, 47 and 63.
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(draws, 3);
    host_clock = steady_host_clock;
}

TEST_F(HostFrameTest, FastModeDrawsEveryFrameWithoutPacing)
{
    host_options.fast_mode = 1;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pace_frame"), 0);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(present_next_frame, 1);
}

TEST_F(HostFrameTest, LateFrameSkipsTheNextUnlessDumpedOrHashed)
{
    answers.late = true;
    EXPECT_EQ(run_host_frame(), 0);
    EXPECT_EQ(drawn, 0);
    // Undrawn frames are not shown either.
    calls.clear();
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show_frame"), 0);
    // The next frame (41) listed for --video-dump is composed and shown.
    video_dump_frames[0] = 41;
    video_dump_count = 1;
    EXPECT_EQ(run_host_frame(), 1);
    EXPECT_EQ(drawn, 1);
    video_dump_count = 0;
    // With --video-hashes it is composed but not shown.
    host_options.video_hashes_file = stdout;
    EXPECT_EQ(run_host_frame(), 0);
    EXPECT_EQ(drawn, 1);
}

TEST_F(HostFrameTest, ScriptEndQuitsAfterTheFramesHashesShowAndDump)
{
    char error[script_error_size] = "";
    Script* script = script_load_text("end", "", 0, error, sizeof error);
    ASSERT_NE(script, nullptr) << error;
    host_options.active_script = script;
    host_options.script_end_frame = 101;   // an end line at frame 100
    board.board_frame = 100;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "quit_program"), 0);
    calls.clear();
    board.board_frame = 101;
    run_host_frame();
    const auto quit_at = std::find(calls.begin(), calls.end(), "quit_program");
    ASSERT_NE(quit_at, calls.end());
    EXPECT_LT(std::find(calls.begin(), calls.end(), "write_hash_lines"), quit_at);
    EXPECT_LT(std::find(calls.begin(), calls.end(), "dump_video_frame_bmp"), quit_at);
    EXPECT_EQ(std::find(quit_at, calls.end(), "pace_frame"), calls.end());
    host_options.active_script = nullptr;
    script_free(script);
}

TEST_F(HostFrameTest, QuitAndRestart)
{
    answers.quit = true;
    run_host_frame();
    EXPECT_EQ(calls.back(), "quit_program");
    answers.quit = false;
    answers.restart = true;
    calls.clear();
    frames_before_restart = 7;
    board.board_frame = 40;
    run_host_frame();
    EXPECT_EQ(calls.back(), "restart_program");
    EXPECT_EQ(frames_before_restart, 47u);
}

TEST_F(HostFrameTest, StateSavedAtItsFrame)
{
    std::snprintf(host_options.state_path, sizeof host_options.state_path, "game.state");
    host_options.state_save_frame = 41;
    testing::internal::CaptureStderr();
    run_host_frame();   // frame 40: not yet
    board.board_frame = 41;
    run_host_frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "save_game_state"), 1);
    EXPECT_EQ(host_options.state_save_frame, 0u);
    EXPECT_NE(log.find("State: saved in game.state at frame 41\n"), std::string::npos) << log;
}

TEST_F(HostFrameTest, StateSaveThatFailsEndsTheProgram)
{
    std::snprintf(host_options.state_path, sizeof host_options.state_path, "game.state");
    host_options.state_save_frame = 40;
    answers.save_result = 1;
    testing::internal::CaptureStderr();
    run_host_frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("State: not saved in game.state at frame 40: not at the main wait point\n"), std::string::npos)
        << log;
    EXPECT_EQ(fatal_message, "--state-save: the state cannot be saved at that frame.");
}

// The reason of a save or load that could not write or read the file is
// the one the services hand back with the result, whichever file they use,
// and the line names the file as every file failure does; a result that
// comes with no failure is said in its own words alone. What ends a run
// whose --state-save or --state-load failed blames the file likewise when
// the file was the fault; a save blames its frame only when no state can
// be taken there.
TEST_F(HostFrameTest, AStateFilesFailureIsTheServicesOwn)
{
    std::snprintf(host_options.state_path, sizeof host_options.state_path, "game.state");
    host_services.state_result_text = state_result_text;
    FileFailure read_only;
    read_only.kind = file_failure_read_only;
    struct Case {
        bool load;
        int result;   // 1: not at the main wait point, 6: not written, 8: unreadable, 5: damaged
        FileFailure failure;
        const char* line;
        const char* reason;
        const char* fatal;   // the option's
    } cases[] = {
        {false, 6, errno_file_failure(ENOSPC),
         "State: not saved at frame 40: game.state cannot be written: No space left on device\n",
         "No space left on device", "--state-save: game.state cannot be written: No space left on device"},
        {false, 6, errno_file_failure(EACCES),
         "State: not saved at frame 40: game.state cannot be written: Permission denied\n", "Permission denied",
         "--state-save: game.state cannot be written: Permission denied"},
        {true, 8, errno_file_failure(EACCES), "State: not loaded at frame 40: game.state cannot be read: Permission denied\n",
         "Permission denied", "--state-load: game.state cannot be read: Permission denied"},
        {false, 6, read_only, "State: not saved at frame 40: game.state is read-only and kept as it is\n",
         "It is read-only and kept as it is", "--state-save: game.state is read-only and kept as it is"},
        {false, 6, FileFailure{}, "State: not saved in game.state at frame 40: the saved state could not be written\n", "",
         "--state-save: the state cannot be saved."},
        {false, 1, FileFailure{},
         "State: not saved in game.state at frame 40: the game is where no state can be taken or put back\n", "",
         "--state-save: the state cannot be saved at that frame."},
        {true, 5, FileFailure{}, "State: not loaded from game.state at frame 40: the saved state is damaged\n", "",
         "--state-load: the state cannot be loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        answers.save_result = c.result;
        answers.load_result = c.result;
        answers.state_failure = c.failure;
        FileFailure failure = errno_file_failure(EIO);   // left from before
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_or_load_state_file(c.load, &failure), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_TRUE(same_file_failure(failure, c.failure));
        EXPECT_EQ(file_failure_text(failure), c.reason);

        // The same through the option, at its frame.
        host_options.state_save_frame = c.load ? 0 : 40;
        host_options.state_load_requested = c.load ? 1 : 0;
        answers.can_take_state = true;
        fatal_message.clear();
        testing::internal::CaptureStderr();
        run_host_frame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(fatal_message, c.fatal);
    }
}

// A run without a state file (a scripted run without --state) saves and
// loads nothing, asks the services nothing, and its line gives the reason
// where a file's name would stand.
TEST_F(HostFrameTest, ARunWithoutAStateFileSaysSoAndTouchesNothing)
{
    host_options.state_path[0] = 0;
    host_services.state_result_text = state_result_text;
    answers.can_take_state = true;
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "load" : "save");
        calls.clear();
        FileFailure failure = errno_file_failure(EIO);   // left from before
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_or_load_state_file(load, &failure), state_no_file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("State: not ") + (load ? "loaded" : "saved") +
                      " at frame 40: the run has no state file (a scripted run has none unless --state names one)\n");
        EXPECT_EQ(failure.kind, file_failure_none);
        EXPECT_EQ(calls, std::vector<std::string>{});
    }
}

TEST_F(HostFrameTest, StateLoadWaitsForAMomentAStateCanBeTaken)
{
    std::snprintf(host_options.state_path, sizeof host_options.state_path, "game.state");
    host_options.state_load_requested = 1;
    pacing.pacing_deadline = 99;
    run_host_frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "load_game_state"), 0);
    EXPECT_EQ(host_options.state_load_requested, 1);
    answers.can_take_state = true;
    answers.board_frame_after_load = 500;
    answers.late = false;
    calls.clear();
    testing::internal::CaptureStderr();
    host_services.pace_frame = [] {
        note("pace_frame");
        EXPECT_EQ(pacing.pacing_deadline, 0u);   // pacing starts over after a load
    };
    run_host_frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("State: loaded from game.state at frame 40: the game at its frame 500\n"), std::string::npos)
        << log;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "clear_queued_audio"), 1);
    EXPECT_EQ(host_options.state_load_requested, 0);

    // A load that fails ends the program.
    host_options.state_load_requested = 1;
    answers.load_result = 3;
    testing::internal::CaptureStderr();
    run_host_frame();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fatal_message, "--state-load: the state cannot be loaded.");
}

// Each frame's lines leave at once (a run watched through a pipe sees a
// frame's finding when it comes, and a run killed later loses none).
TEST_F(HostFrameTest, WideCheckPrintsTheFrameAndTheText)
{
    host_options.wide_check = 1;
    answers.wide_sides = 1;
    testing::internal::CaptureStdout();
    run_host_frame();
    const size_t unflushed = __fpending(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "frame 40: WIDE's sides not their map's: column 3\n");
    EXPECT_EQ(unflushed, 0u) << "the line was left in the output's buffer";
}

// quorbles's run's end writes: the OPTIONS page's changes are taken into
// the settings first, which are then written (here into the test's file),
// and the high-score table last, the edition's two steps through the
// services; nothing is written while a LAN game runs.
TEST_F(HostFrameTest, TheRunsEndWritesTheEditionsFilesThroughTheServices)
{
    const std::string path = testing::TempDir() + "host_frame_run_end.ini";
    std::remove(path.c_str());
    std::snprintf(settings_path, settings_path_size, "%s", path.c_str());
    read_settings_file();
    for (const bool lan : {true, false}) {
        SCOPED_TRACE(lan ? "a LAN game" : "alone");
        answers.lan = lan;
        calls.clear();
        testing::internal::CaptureStderr();
        write_pending_files_at_end();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(calls, (std::vector<std::string>{"is_multiplayer_game", "take_pending_options",
                                                   "write_high_scores_at_end"}));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_EQ(file != nullptr, !lan) << "the settings the OPTIONS page's changes went into";
        if (file) std::fclose(file);
    }
    std::remove(path.c_str());
    settings_path[0] = 0;
}

int run_end_writes_made;

// Every quit only leaves the program; the run ends where the leave is
// caught, in end_run: the run's end writes once (after the quit, with
// nothing of them made by it), the frames never reached, and the hash files
// closed, whose close that fails ends the run with 1. Both quits: the
// window's (SDL shut down first) and the core's. A stop inside the writes
// ends the run with its own code.
TEST(RunEnd, TheRunEndsWhereTheLeaveIsCaughtAndOnlyThere)
{
    struct Case {
        const char* name;
        void (*quit)();
        void (*writes)();
        int exit_code;
        std::string log;
    } cases[] = {
        {"the window's quit", quit_program, [] { ++run_end_writes_made; }, 1,
         "The run ended before frame 900: --state-save saved no state.\n"
         "/dev/full cannot be written: No space left on device\n"},
        {"the core's quit", core_host_services.quit_program, [] { ++run_end_writes_made; }, 1,
         "The run ended before frame 900: --state-save saved no state.\n"
         "/dev/full cannot be written: No space left on device\n"},
        {"a stop inside the writes", core_host_services.quit_program,
         [] {
             ++run_end_writes_made;
             stop_run(3, "The game cannot go on: stopped in the writes\n");
         },
         3,
         "The game cannot go on: stopped in the writes\n"
         "The run ended before frame 900: --state-save saved no state.\n"
         "/dev/full cannot be written: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quit == quit_program) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        }
        // A line still in the buffer of a hash file that cannot take it.
        host_options.hashes_file = std::fopen("/dev/full", "w");
        if (!host_options.hashes_file) {
            GTEST_SKIP() << "no /dev/full here";
        }
        name_hash_file(host_options.hashes_file, "/dev/full");
        std::fputs("1 0123456789abcdef\n", host_options.hashes_file);
        host_options.state_save_frame = 900;
        run_end_writes = c.writes;
        run_end_writes_made = 0;
        int exit_code = -1;
        testing::internal::CaptureStderr();
        try {
            c.quit();
        } catch (const ProgramLeave& leave) {
            EXPECT_EQ(leave.exit_code, 0);
            EXPECT_EQ(run_end_writes_made, 0) << "the quit made the run's end writes";
            EXPECT_EQ(SDL_WasInit(0), 0u);
            exit_code = end_run(leave.exit_code);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(exit_code, c.exit_code);
        EXPECT_EQ(run_end_writes_made, 1);
        EXPECT_EQ(host_options.hashes_file, nullptr);
        // A second end has nothing left to do.
        testing::internal::CaptureStderr();
        EXPECT_EQ(end_run(0), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(run_end_writes_made, 1);
        host_options = HostOptions{};
    }
}

// The host's part of a state file: the side widths and the whole picture
// go out and come back; widths a file cannot have are refused on reading.
TEST(HostSections, WindowRoundTripAndWidthsKeptToThePicture)
{
    host_picture.left = 39;
    host_picture.right = 39;
    for (int i = 0; i < host_frame_stride * host_frame_rows; ++i) host_picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const auto saved = std::make_unique<HostFrame>(host_picture);

    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    serialize_host_sections(&writer);
    ASSERT_FALSE(writer.failed);
    // The edition's sections ("console" 132 + 16 + 16, the menus' 52 and the
    // intro's 32, "joins" 54, "characters" 4, "wide" 6802, "modes" 18), the
    // two widths and the 496 x 224 picture, then the script's position and
    // its 33 release frames.
    constexpr uint64_t edition_sections = 248 + 54 + 4 + 6802 + 18;  // console, joins, characters, wide, modes
    EXPECT_EQ(writer.size, state_header_size + edition_sections + 8 + 444416 + 8 + 33 * 8);
    std::vector<uint8_t> file(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);

    host_picture.left = 0;
    host_picture.right = 0;
    std::fill(std::begin(host_picture.pixels), std::end(host_picture.pixels), 0u);
    StateSerializer reader = state_serializer_for(state_mode_read, file.data(), file.size());
    serialize_host_sections(&reader);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(host_picture.left, 39);
    EXPECT_EQ(host_picture.right, 39);
    EXPECT_TRUE(std::equal(std::begin(host_picture.pixels), std::end(host_picture.pixels), std::begin(saved->pixels)));

    // A cropping left width comes back; widths the renderer never makes (a
    // left of 300 with a right that overruns the row, a crop past 32
    // columns, a right crop wider than the left side) are refused and read as
    // none.
    const int32_t widths[][4] = {{-32, 40, -32, 40}, {300, 500, 0, 0}, {-33, 40, 0, 0}, {10, -20, 0, 0}};
    for (const auto& w : widths) {
        std::memcpy(file.data() + state_header_size + edition_sections, w, 8);
        StateSerializer again = state_serializer_for(state_mode_read, file.data(), file.size());
        serialize_host_sections(&again);
        EXPECT_EQ(again.failed != 0, w[0] != w[2] || w[1] != w[3]) << w[0] << " " << w[1];
        EXPECT_EQ(host_picture.left, w[2]) << w[0] << " " << w[1];
        EXPECT_EQ(host_picture.right, w[3]) << w[0] << " " << w[1];
    }
    host_picture.left = 0;
    host_picture.right = 0;
}

// A scripted run with the core's own services on a fake program: the
// script's presses reach the ports, its end line ends the run with exit 0
// after the end frame's hash lines, and two runs write the same lines.
ScriptedHostRun run_scripted()
{
    static const char text[] = "# two presses, a poke and the end\n5 press start1 3\n+5 hold jump2\n20 poke 4800 07\n"
                               "25 release jump2\n30 end\n";
    FakeProgram program;
    program.frames = 1000;
    std::vector<uint8_t> player_2_port;
    program.on_host_frame = [&] {
        run_host_frame();
        player_2_port.push_back(board.player_ports[1]);
    };
    // Scripted inputs reach the ports as they are under --arcade-start.
    const ScriptedHostRun run = run_scripted_host_frames(text, program, [] { start_as_arcade(); });
    arcade_start = 0;
    edition = edition_block_at_start();
    EXPECT_EQ(run.script_error, "");
    // Jump held on player 2's port (active low) from frame 10 to 24.
    EXPECT_EQ(player_2_port.size(), 30u);
    if (player_2_port.size() >= 30) {
        EXPECT_EQ(player_2_port[8], 0xFF);    // frame 9
        EXPECT_EQ(player_2_port[9], 0xDF);    // frame 10
        EXPECT_EQ(player_2_port[23], 0xDF);   // frame 24
        EXPECT_EQ(player_2_port[24], 0xFF);   // frame 25
    }
    return run;
}

size_t line_count(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ScriptedHostFrames, EndLineEndsTheRunAndRunsRepeatExactly)
{
    const ScriptedHostRun first = run_scripted();
    const ScriptedHostRun second = run_scripted();
    EXPECT_EQ(first.exit_code, 0);
    // The end line at frame 30 ends the run in the host frame of frame 31.
    EXPECT_EQ(first.host_frames, 31u);
    EXPECT_EQ(line_count(first.hashes), 31u);
    EXPECT_EQ(line_count(first.video_hashes), 31u);
    EXPECT_EQ(line_count(first.sound_hashes), 31u);
    EXPECT_EQ(first.hashes.substr(0, 2), "1 ");
    EXPECT_NE(first.hashes.find("\n31 "), std::string::npos);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);
    EXPECT_EQ(first.sound_hashes, second.sound_hashes);
}

}  // namespace
