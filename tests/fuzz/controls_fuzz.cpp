// Fuzz target of the controls file reader: whatever the text, every binding
// holds a key SDL names (or none) and a controller input (or none), the
// bindings written out read back the same, and a capture leaves the bound
// value in its control alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "runtime/host/controls.h"
#include "runtime/host/host_input.h"

namespace {

bool binding_in_range(const ControlBinding& b)
{
    for (int32_t key : {b.key1, b.key2})
        if (key < 0 || key >= 512) return false;
    for (int32_t pad : {b.pad1, b.pad2, b.pad3})
        if (pad < -1 || pad > pad_right_trigger) return false;
    return true;
}

// The same keys and controller inputs in the same order; places left empty
// by names SDL does not know close up when the file is written and read.
bool same_bindings(const ControlBinding (&a)[control_player_count][control_count],
                   const ControlBinding (&b)[control_player_count][control_count])
{
    const auto compact = [](std::initializer_list<int32_t> values, int32_t none, int32_t out[3]) {
        int n = 0;
        for (int32_t v : values)
            if (v != none) out[n++] = v;
        for (; n < 3; ++n) out[n] = none;
    };
    for (int p = 0; p < control_player_count; ++p)
        for (int c = 0; c < control_count; ++c) {
            const ControlBinding& x = a[p][c];
            const ControlBinding& y = b[p][c];
            int32_t xk[3], yk[3], xp[3], yp[3];
            compact({x.key1, x.key2}, 0, xk);
            compact({y.key1, y.key2}, 0, yk);
            compact({x.pad1, x.pad2, x.pad3}, pad_none, xp);
            compact({y.pad1, y.pad2, y.pad3}, pad_none, yp);
            if (std::memcmp(xk, yk, sizeof xk) != 0 || std::memcmp(xp, yp, sizeof xp) != 0) return false;
        }
    return true;
}

// SDL's key names, looked up as SDL does (letter case aside) but from a
// table, so that the target runs fast; the controller names are SDL's own.
std::unordered_map<std::string, int32_t>* key_table;

std::string folded(const char* name)
{
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

int32_t table_key_from_name(const char* name)
{
    auto found = key_table->find(folded(name));
    return found == key_table->end() ? 0 : found->second;
}

const ControlNameSource& fuzz_names()
{
    static ControlNameSource names;
    if (!key_table) {
        names = sdl_control_names();
        key_table = new std::unordered_map<std::string, int32_t>;
        for (int32_t code = 1; code < 512; ++code) {
            const char* name = names.key_name(code);
            if (name && *name) key_table->emplace(folded(name), code);
        }
        names.key_from_name = table_key_from_name;
    }
    return names;
}

char text[65536];
ControlBinding first[control_player_count][control_count];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ControlNameSource& names = fuzz_names();
    read_controls_text(reinterpret_cast<const char*>(data), size, names);
    for (int p = 0; p < control_player_count; ++p)
        for (int c = 0; c < control_count; ++c) {
            if (!binding_in_range(control_bindings[p][c])) std::abort();
            if (std::strcmp(control_bindings[p][c].name, control_names[c]) != 0) std::abort();
        }
    std::memcpy(first, control_bindings, sizeof first);
    int length = format_controls_text(text, sizeof text, names);
    if (length < 0) std::abort();
    read_controls_text(text, static_cast<size_t>(length), names);
    if (!same_bindings(first, control_bindings)) std::abort();

    // A capture: the key or controller input goes first in its control and
    // nowhere else in that player's controls.
    if (size >= 3) {
        int player = data[0] % control_player_count;
        int control = data[1] % control_count;
        int32_t key = 1 + data[2];
        bind_key_control(player, control, key);
        if (control_bindings[player][control].key1 != key) std::abort();
        int32_t pad = data[2] % (pad_right_trigger + 1);
        bind_controller_control(player, control, pad);
        if (control_bindings[player][control].pad1 != pad) std::abort();
        for (int c = 0; c < control_count; ++c) {
            if (c == control) continue;
            const ControlBinding& b = control_bindings[player][c];
            if (b.key1 == key || b.key2 == key || b.pad1 == pad || b.pad2 == pad || b.pad3 == pad) std::abort();
        }
    }
    return 0;
}
