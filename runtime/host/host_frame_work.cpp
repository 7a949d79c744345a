#include "runtime/host/host_frame_work.h"

#include <cstdio>
#include <string>

#include "edition/edition_frame.h"
#include "runtime/board/compose_times.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/files/file_failure.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/host_options.h"
#include "runtime/host/controls.h"
#include "runtime/host/input_script.h"
#include "runtime/host/pacing.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/host/settings.h"

uint8_t present_next_frame = 1;
uint64_t frames_before_restart;
uint8_t lan_hash_due;
int32_t host_menu_presses;
uint8_t pause_requested;

static void nothing() {}
static void no_audio_pause(bool) {}
static void no_inputs(uint8_t bits[4], uint8_t* start_presses)
{
    for (int n = 0; n < 4; ++n) bits[n] = 0;
    *start_presses = 0;
}
static void no_actions(uint8_t*, uint8_t*) {}
static bool no_lan_game()
{
    return false;
}
static bool exchange_alone(uint8_t, bool)
{
    return true;
}
static uint32_t no_lan_frame()
{
    return 0;
}
static bool sleep_without_events(uint32_t ms)
{
    host_clock.delay(ms);
    return false;
}
static void hash_lines_of_options(uint64_t frame)
{
    write_hash_lines(host_options.hashes_file, host_options.video_hashes_file, host_options.sound_hashes_file, frame);
}
[[noreturn]] static void quit_core()
{
    leave_program(program_leave_exit, 0);
}
[[noreturn]] static void restart_core()
{
    leave_program(program_leave_restart, 0);
}
[[noreturn]] static void fatal_core(const char* message)
{
    log_printf("%s\n", message);
    leave_program(program_leave_exit, 1);
}

const HostFrameServices core_host_services = {
    nothing,
    script_apply_frame,
    no_inputs,
    no_inputs,
    no_actions,
    reset_player_controls,
    no_lan_game,
    exchange_alone,
    nothing,
    no_lan_frame,
    no_lan_game,
    fast_forward_now,
    take_controls_defaults,
    controls_player,
    controls_capture_index,
    reset_controls_capture,
    start_press_pauses,
    add_menu_presses,
    apply_player_inputs,
    wide_frame,
    sync_high_scores,
    take_pending_options,
    write_high_scores_at_end,
    wide_check_sides,
    wide_check_sight,
    can_pause,
    pause_menu,
    can_take_game_state,
    save_game_state,
    load_game_state,
    state_result_text,
    quit_requested,
    run_sound_to_frame_time,
    queue_frame_audio,
    hash_lines_of_options,
    nothing,
    nothing,
    sleep_without_events,
    dump_video_frame_bmp,
    settings_write_step,
    nothing,
    no_audio_pause,
    pace_frame,
    set_draw_this_frame,
    quit_core,
    restart_core,
    fatal_core,
};

HostFrameServices host_services = core_host_services;

uint64_t printed_frame_number()
{
    return board.board_frame + frames_before_restart;
}

bool frame_in_video_dumps(uint64_t frame)
{
    for (int i = 0; i < video_dump_count && i < video_dump_capacity; ++i)
        if (video_dump_frames[i] == frame) return true;
    return false;
}

// The frame's inputs: the players' bytes from the LAN exchange, or from
// the script, the controllers and the actions file, written to the board's
// ports.
static void take_inputs()
{
    const HostFrameServices& s = host_services;
    uint8_t bits[4] = {0, 0, 0, 0};
    uint8_t start_presses = 0;
    if (s.is_multiplayer_game()) {
        // Player 1's byte and start press make this machine's seat; the
        // start press travels with it, so a LAN player joins as at home.
        s.read_player_inputs(bits, &start_presses);
        s.play_actions_for_frame(bits, &start_presses);
        host_menu_presses = 0;
        while (!s.multiplayer_exchange_inputs(bits[0], (start_presses & 1) != 0)) {
            s.pump_events();
            take_end_signal();
            host_menu_presses = 0;
            if (pause_requested) {
                pause_requested = 0;
                s.multiplayer_quit_game();
                break;
            }
            s.show_frame();
            s.pace_frame();
        }
        lan_hash_due = s.is_multiplayer_game() ? 1 : 0;
        return;
    }
    if (s.take_controls_defaults()) s.reset_player_controls(s.controls_player());
    if (host_options.active_script) {
        // The script's own image of the ports: the edition rewrites the
        // ports each frame, and its own presses must not come back as input.
        script_player_inputs(host_options.active_script, bits);
        start_presses = 0;
    } else {
        s.read_player_inputs(bits, &start_presses);
    }
    s.play_actions_for_frame(bits, &start_presses);
    for (int n = 0; n < 4; ++n) {
        if ((start_presses & (1u << n)) && s.start_press_pauses(n)) {
            pause_requested = 1;
            start_presses = static_cast<uint8_t>(start_presses & ~(1u << n));
        }
    }
    s.add_menu_presses(s.controls_capture_index() >= 0 ? 0 : host_menu_presses);
    s.apply_player_inputs(bits, start_presses);
    host_menu_presses = 0;
}

// The state file's failure in the words of every file failure: it could
// not be read (a load) or written (a save).
static std::string state_file_failure(bool load, const char* path, const FileFailure& failure)
{
    return load ? file_cannot_be_read(path, failure) : file_cannot_be_written(path, failure);
}

int save_or_load_state_file(bool load, FileFailure* failure_out)
{
    const HostFrameServices& s = host_services;
    const unsigned long long frame = board.board_frame;
    const char* path = host_options.state_path;
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    // A run without a state file asks the services nothing.
    const int result = !path[0] ? state_no_file
                       : load   ? s.load_game_state(path, serialize_host_sections, failure)
                                : s.save_game_state(path, serialize_host_sections, failure);
    if (result == state_no_file || failure->kind != file_failure_none) {
        // Why, where the file's name would stand: the run has none, or it
        // could not be written or read.
        const std::string why = result == state_no_file ? std::string(s.state_result_text(result))
                                                        : state_file_failure(load, path, *failure);
        log_printf("State: not %s at frame %llu: %s\n", load ? "loaded" : "saved", frame, why.c_str());
    } else if (result != state_done) {
        log_printf("State: %s %s at frame %llu: %s\n", load ? "not loaded from" : "not saved in", path, frame,
                   s.state_result_text(result));
    } else if (load) {
        log_printf("State: loaded from %s at frame %llu: the game at its frame %llu\n", path, frame,
                   static_cast<unsigned long long>(board.board_frame));
        s.clear_queued_audio();
        pacing.pacing_deadline = 0;
    } else {
        log_printf("State: saved in %s at frame %llu\n", path, frame);
    }
    return result;
}

// What ends a run whose --state-save or --state-load failed: the state
// file, in the words of every file failure, when it was the fault; for a
// save, the frame only when no state can be taken at it.
static std::string state_option_fault(bool load, int result, const FileFailure& failure)
{
    const char* option = load ? "--state-load: " : "--state-save: ";
    const char* path = host_options.state_path;
    if (failure.kind != file_failure_none)
        return option + state_file_failure(load, path, failure);
    if (load) return std::string(option) + "the state cannot be loaded.";
    if (result == state_not_at_wait_point) return std::string(option) + "the state cannot be saved at that frame.";
    return std::string(option) + "the state cannot be saved.";
}

void write_pending_files_at_end()
{
    const HostFrameServices& s = host_services;
    const bool lan_game_running = s.is_multiplayer_game();
    s.take_pending_options();
    settings_write_at_end(lan_game_running);
    s.write_high_scores_at_end();
}

void (*run_end_writes)();

namespace {
// Set once a run that had started has made its end writes: its end says
// the frames it never reached.
bool started_run_ended = false;
}  // namespace

int end_run(int exit_code)
{
    void (*const writes)() = run_end_writes;
    run_end_writes = nullptr;
    if (writes) {
        started_run_ended = true;
        // Made where the program's leave has been caught: a stop inside
        // them (on the log, as every stop is) ends the run here too, and
        // its exit code takes the place of a 0.
        try {
            writes();
        } catch (const ProgramLeave& leave) {
            if (exit_code == 0) exit_code = leave.exit_code;
        }
    }
    if (started_run_ended) {
        say_frames_never_reached();
        write_compose_times_file();
    }
    return close_hash_files(exit_code);
}

uint8_t run_host_frame()
{
    const HostFrameServices& s = host_services;
    const uint64_t frame = printed_frame_number();
    const bool fast_forward = s.fast_forward_now();

    // Slow motion, events, the LAN hash line, the script.
    slow_motion_step(host_options.slow_ms, present_next_frame != 0, frame);
    s.pump_events();
    if (lan_hash_due && host_options.lan_hashes_file)
        write_lan_hash_line(host_options.lan_hashes_file, s.multiplayer_hash_frame());
    lan_hash_due = 0;
    if (host_options.active_script) s.script_apply_frame(host_options.active_script, board.board_frame);

    // Inputs and the edition's per-frame steps.
    take_inputs();
    s.wide_frame();
    s.sync_high_scores();
    if (host_options.wide_check) {
        // Each finding leaves at once, so that a watcher of the output sees
        // it at its frame.
        char text[512];
        if (s.wide_check_sides(text, sizeof text))
            std::printf("frame %llu: WIDE's sides not their map's: %s\n", static_cast<unsigned long long>(frame),
                        text);
        if (s.wide_check_sight(text, sizeof text))
            std::printf("frame %llu: put in in WIDE's sides' sight: %s\n", static_cast<unsigned long long>(frame),
                        text);
        std::fflush(stdout);
    }

    // Sound, hash lines, the picture and its dumps.
    s.run_sound_to_frame_time();
    s.queue_frame_audio();
    s.write_hash_lines(frame);
    if (fast_forward) pacing.pacing_deadline = host_clock.counter();
    if (present_next_frame && (!fast_forward || frame % 16 == 0 || frame_in_video_dumps(frame))) s.show_frame();
    s.dump_video_frame_bmp(frame);

    // Pause.
    if (pause_requested) {
        if (s.is_multiplayer_game()) {
            s.multiplayer_quit_game();
            lan_hash_due = 0;
        } else if (s.can_pause()) {
            s.pause_menu();
        }
        pause_requested = 0;
    }

    // Saved states.
    if (host_options.state_save_frame != 0 && host_options.state_save_frame == board.board_frame) {
        host_options.state_save_frame = 0;
        FileFailure failure;
        const int result = save_or_load_state_file(false, &failure);
        if (result != state_done) {
            s.fatal_error(state_option_fault(false, result, failure).c_str());
            return present_next_frame;
        }
    }
    if (host_options.state_load_requested && s.can_take_game_state()) {
        host_options.state_load_requested = 0;
        FileFailure failure;
        const int result = save_or_load_state_file(true, &failure);
        if (result != state_done) {
            s.fatal_error(state_option_fault(true, result, failure).c_str());
            return present_next_frame;
        }
    }

    // Settings, quitting, the LAN restart.
    s.settings_write_step(s.is_multiplayer_game());
    if (s.quit_requested()) {
        s.quit_program();
        return present_next_frame;
    }
    if (s.restart_requested()) {
        frames_before_restart += board.board_frame;
        s.restart_program();
        return present_next_frame;
    }

    // The script's end.
    pacing.frame_late = 0;
    if (host_options.active_script && host_options.script_end_frame != 0 && frame >= host_options.script_end_frame) {
        s.quit_program();
        return present_next_frame;
    }

    // Pacing and the next frame's drawing.
    const uint64_t next = frame + 1;
    const bool paced = !host_options.fast_mode && !fast_forward;
    if (paced) s.pace_frame();
    const NextFrame decision = decide_next_frame(paced, pacing.frame_late != 0, host_options.fast_mode != 0,
                                                 fast_forward, next, frame_in_video_dumps(next),
                                                 host_options.video_hashes_file != nullptr);
    present_next_frame = decision.present;
    s.set_draw_this_frame(decision.draw);
    return present_next_frame;
}

void host_frame()
{
    run_host_frame();
}

void serialize_host_sections(StateSerializer* serializer)
{
    write_console_state_sections(serializer);
    state_section(serializer, "window");
    state_field(serializer, &host_picture.left, 4);
    state_field(serializer, &host_picture.right, 4);
    state_field(serializer, host_picture.pixels, sizeof host_picture.pixels);
    if (state_is_reading(serializer)) {
        // Widths the picture cannot hold are refused (and kept out of it).
        if (!host_frame_widths_hold(host_picture.left, host_picture.right)) {
            host_picture.left = 0;
            host_picture.right = 0;
            state_refuse(serializer);
        }
    }
    script_state_section(host_options.active_script, serializer);
}
