// Fuzz target of the input script loader: whatever the text, a loaded
// script's events are sorted, well formed and within their ranges, or the
// load fails with a message that names the script; applying the script's
// frames touches only the input bits the script names and the bus.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/board/board.h"
#include "runtime/host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char error[script_error_size] = {};
    Script* script = script_load_text("fuzz.txt", reinterpret_cast<const char*>(data), size, error, sizeof error);
    if (!script) {
        if (std::strncmp(error, "fuzz.txt:", 9) != 0) std::abort();
        return 0;
    }
    for (uint64_t i = 0; i < script->count; ++i) {
        const ScriptEvent& e = script->events[i];
        if (e.kind < script_press || e.kind > script_poke) std::abort();
        if (e.input < 0 || e.input >= script_input_count) std::abort();
        if (e.kind == script_press && (e.frames < 1 || e.frames > 100000)) std::abort();
        if (i > 0) {
            const ScriptEvent& p = script->events[i - 1];
            if (p.frame > e.frame || (p.frame == e.frame && p.line >= e.line)) std::abort();
        }
    }
    // Apply the first frames; pokes go through the bus of a board at reset.
    bool pokes = false;
    for (uint64_t i = 0; i < script->count; ++i) pokes = pokes || script->events[i].kind == script_poke;
    if (!pokes) {
        board.coin_port = board.test_port = 0xFF;
        std::memset(board.player_ports, 0xFF, sizeof board.player_ports);
        for (uint64_t frame = 0; frame < 16; ++frame) script_apply_frame(script, frame);
        if ((board.coin_port & 0xF0) != 0xF0 || (board.test_port | 0x01) != 0xFF) std::abort();
        for (uint8_t port : board.player_ports)
            if (!(port & 0x40)) std::abort();
    } else {
        board_reset();
        for (uint64_t frame = 0; frame < 16; ++frame) script_apply_frame(script, frame);
    }
    script_free(script);
    return 0;
}
