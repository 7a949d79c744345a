// The input script (--script FILE): presses, holds and releases of the
// cabinet's inputs on the board's input ports and pokes into the board's
// memory, frame by frame, and the frame at which the run ends.
//
// A script is lines of "FRAME ACTION [ARGUMENTS]", "#" starting a comment:
//   FRAME   a decimal frame number, or +N: N frames after the previous line's
//   press INPUT [FRAMES]   the input pressed for FRAMES frames (default 4)
//   hold INPUT / release INPUT
//   poke ADDRESS VALUE     a byte written through the bus (hexadecimal)
//   end                    the run ends after this frame
#pragma once

#include <cstddef>
#include <cstdint>

struct StateSerializer;

constexpr int script_input_count = 33;

enum ScriptEventKind : int32_t {
    script_press = 0,
    script_hold = 1,
    script_release = 2,
    script_poke = 3,
};

struct ScriptEvent {
    uint64_t frame;
    int32_t line;
    int32_t kind;      // ScriptEventKind
    int32_t input;     // index into script_inputs
    uint32_t frames;   // a press's length
    uint16_t address;
    uint8_t value;
};

// What a running script holds on the inputs: everything its events have
// left that outlasts their frame. A script that takes over from a running
// one (script_take_over) takes this whole, so that whatever joins it comes
// along too.
struct ScriptHeld {
    uint64_t release_at[script_input_count];  // when each press is let go; 0 none
    // The script's own image of the four player ports (active low): what it
    // has pressed and held there, whatever else writes the ports since.
    uint8_t player_image[4];
};

struct Script {
    ScriptEvent* events;   // sorted by frame, then by line
    uint64_t count;
    uint64_t capacity;
    uint64_t next;         // the next event to apply
    uint64_t end_frame;    // 0 none; else the smallest end line's frame + 1
    ScriptHeld held;
};

// The board's input ports an input lives on.
enum ScriptPort : int32_t {
    script_port_coin = 0,    // coin_port, 0x1F80
    script_port_test = 1,    // test_port, 0x1F81
    script_port_player = 2,  // player_ports[n], 0x1F90 + n
};

struct ScriptInput {
    const char* name;
    int32_t port;     // ScriptPort
    int32_t player;   // for the player ports, 0-3
    uint8_t mask;
};
extern const ScriptInput script_inputs[script_input_count];

constexpr size_t script_error_size = 256;

// Reads a script file; null with the message in error on failure ("PATH:
// cannot be read: " and why, "PATH: out of memory", or the script's own).
Script* script_load(const char* path, char* error, size_t error_size);
// The same from a text in memory; `path` names it in messages.
Script* script_load_text(const char* path, const char* text, size_t length, char* error, size_t error_size);
// 0 without a script.
uint64_t script_end_frame(const Script* script);
// Lets go of the presses that are due, then applies the events due at that
// frame; nothing without a script.
void script_apply_frame(Script* script, uint64_t frame);
void script_free(Script* script);
// `next` takes over from `running` (null: a script that holds nothing) at
// `frame`, before that frame's events are applied: its events before
// `frame` are passed over as done, and what `running` holds on the inputs
// (the presses it has yet to let go, the image of the player ports) is
// `next`'s, as if `next`'s own events had left it. `running` is left as it
// was, for the caller to free.
void script_take_over(Script* next, const Script* running, uint64_t frame);
// The four player bytes the script holds (active high, the complements of
// its image of the player ports); all 0 without a script.
void script_player_inputs(const Script* script, uint8_t bits[4]);
// The state section "script": the position and the held inputs; a read
// rebuilds the image of the player ports from the events up to the
// position.
void script_state_section(Script* script, StateSerializer* serializer);
