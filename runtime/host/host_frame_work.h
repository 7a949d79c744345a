// The host's work after every board frame, in its fixed order: slow motion,
// events, the LAN hash line, the input script, the players' inputs, the
// edition's per-frame steps, the sound, the hash lines, showing the frame,
// dumps, pause, saved states, the settings write, quitting, the LAN restart
// and pacing; at its end, whether the next board frame is composed and
// shown. Everything it calls goes through host_services, which the host
// fills at start-up and tests replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FileFailure;
struct Script;
struct StateSerializer;

struct HostFrameServices {
    // Events, script and inputs.
    void (*pump_events)();
    void (*script_apply_frame)(Script* script, uint64_t board_frame);
    void (*read_player_inputs)(uint8_t bits[4], uint8_t* start_presses);
    // The same with the menu keys left to the event pump's menu presses,
    // for a menu that reads both (the pause menu).
    void (*read_menu_player_inputs)(uint8_t bits[4], uint8_t* start_presses);
    void (*play_actions_for_frame)(uint8_t bits[4], uint8_t* start_presses);
    void (*reset_player_controls)(int player);
    // LAN play.
    bool (*is_multiplayer_game)();
    bool (*multiplayer_exchange_inputs)(uint8_t local_input, bool start_pressed);
    void (*multiplayer_quit_game)();
    uint32_t (*multiplayer_hash_frame)();
    bool (*restart_requested)();
    // The edition.
    bool (*fast_forward_now)();
    bool (*take_controls_defaults)();
    // The CONTROLS page: the player it shows, the control whose key it is
    // capturing (-1: none), and the capture's end once the event pump has
    // bound a key or controller input to it (or Esc left it as it was).
    int (*controls_player)();
    int (*controls_capture_index)();
    void (*reset_controls_capture)();
    bool (*start_press_pauses)(int controller);
    void (*add_menu_presses)(int32_t presses);
    void (*apply_player_inputs)(const uint8_t bits[4], uint8_t start_presses);
    void (*wide_frame)();
    void (*sync_high_scores)();
    // At the run's end: the OPTIONS page's changes not yet taken into the
    // settings, and the high-score table's change still pending.
    void (*take_pending_options)();
    void (*write_high_scores_at_end)();
    int (*wide_check_sides)(char* text, size_t size);
    int (*wide_check_sight)(char* text, size_t size);
    bool (*can_pause)();
    void (*pause_menu)();
    bool (*can_take_game_state)();
    // The file's result; why the file could not be written or read goes in
    // *failure (never null).
    int (*save_game_state)(const char* path, void (*host_sections)(StateSerializer*), FileFailure* failure);
    int (*load_game_state)(const char* path, void (*host_sections)(StateSerializer*), FileFailure* failure);
    const char* (*state_result_text)(int result);
    bool (*quit_requested)();
    // Sound, hashes, picture.
    void (*run_sound_to_frame_time)();
    void (*queue_frame_audio)();
    void (*write_hash_lines)(uint64_t frame);
    void (*show_frame)();
    // Presents host_picture as it is (the pause menu's picture), without
    // composing the board's frame into it.
    void (*present_picture)();
    // Sleeps until an event is queued (left there for pump_events) or ms
    // milliseconds pass; true when one is. The core, which has no events,
    // sleeps ms on the host clock.
    bool (*wait_for_events)(uint32_t ms);
    void (*dump_video_frame_bmp)(uint64_t frame);
    void (*settings_write_step)(bool lan_game_running);
    void (*clear_queued_audio)();
    // Stops (true) or resumes (false) the audio device's playing.
    void (*pause_audio)(bool paused);
    // Pacing and the board.
    void (*pace_frame)();
    void (*set_draw_this_frame)(uint8_t draw);
    // Leaving: never return in the program (tests may record and return).
    void (*quit_program)();
    void (*restart_program)();
    void (*fatal_error)(const char* message);
};

// The services of the core: the edition, the input script, the controls'
// defaults, sound board, hash lines, dumps, settings write and pacing; no
// events, device inputs or actions, LAN game, picture or audio device;
// quitting and fatal errors leave the program (whose catcher makes the
// run's end writes through end_run).
extern const HostFrameServices core_host_services;
extern HostFrameServices host_services;

// Host-frame state.
extern uint8_t present_next_frame;       // 1 at start
extern uint64_t frames_before_restart;   // board frames of earlier program runs
extern uint8_t lan_hash_due;
// This frame's menu presses on the host (MenuPress bits) and the pause
// request, set by the event pump and handed on (and cleared) here.
extern int32_t host_menu_presses;
extern uint8_t pause_requested;

// The frame number that is printed: board_frame + frames_before_restart.
uint64_t printed_frame_number();
// True when the frame is listed for --video-dump.
bool frame_in_video_dumps(uint64_t frame);

// Saves (load false) or loads the state file of --state through the
// services' save_game_state or load_game_state with the host's sections,
// and logs the outcome: "State: not saved at frame N: PATH cannot be
// written: REASON" (or not loaded, cannot be read) when the file could not
// be written or read, else the result's text; a load that succeeded drops
// the queued audio and restarts the pacing. A run without a state file (a
// scripted run has none unless --state names one) asks the services
// nothing: state_no_file, and "State: not saved at frame N: " with its
// text. The StateResult; in *failure (when not null) why the file could
// not be written or read (of kind none when the services gave no failure).
int save_or_load_state_file(bool load, FileFailure* failure = nullptr);

// The writes of quorbles's run's end: the player's files' changes still
// pending are written (the OPTIONS page's changes not yet taken and the
// high-score table through the services, the settings here), as at any
// other time but without waiting out the spacing after a failed write.
void write_pending_files_at_end();

// The program's writes at the run's end (write_pending_files_at_end, or the
// arcade program's EEPROM image), set when its run starts; null before it,
// and once they have been made.
extern void (*run_end_writes)();
// Where the program's call stack has been left (ProgramLeave) and the
// process ends; the one place that ends a run. Every end of a run that has
// started makes its end writes here, once: a quit (the menu's EXIT, a
// closed window, an end signal, the script's end) and an error (a dump, a
// saved state or a hash line that cannot be written, a state that cannot
// be loaded, a stop of the program) alike. Then the frames the run never
// reached are said (a started run's only), and the hash files are closed
// (close_hash_files). The exit code to end with: exit_code, or 1 for a
// run that would end with 0 when a hash file's close fails, or the code of
// a stop inside the writes.
int end_run(int exit_code);

// One host frame; returns the new present_next_frame.
uint8_t run_host_frame();
// The host frame hook's form of it.
void host_frame();

// The host's part of a state file: the edition's console sections, the
// window (the side widths and the whole host picture) and the script.
void serialize_host_sections(StateSerializer* serializer);
