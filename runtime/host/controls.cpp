// The players' controls and controls.ini, without SDL.
#include "runtime/host/controls.h"

#include <cstdarg>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/host/line_pieces.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/own_file.h"

// Indexed by ControlIndex. format_controls_text writes these words and parse_control_line matches
// them exactly, case included, so after a changed word the lines of files written earlier are
// passed over and that control keeps its default.
const char* const control_names[control_count] = {"up", "down", "left", "right", "attack", "jump", "start"};

// All zero until a read or a reset fills it. A zero pad is button 0, not pad_none, so one of the
// read functions has to run before the bindings are used.
ControlBinding control_bindings[control_player_count][control_count];
char controls_path[controls_path_size];
bool start_held[control_player_count];

namespace {

// Scancodes of the default keys, per player and control: two keys each.
const int32_t default_keys[control_player_count][control_count][2] = {
    {{82, 0}, {81, 0}, {80, 0}, {79, 0}, {29, 224}, {27, 0}, {40, 30}},
    {{21, 0}, {9, 0}, {7, 0}, {10, 0}, {4, 0}, {22, 0}, {31, 0}},
    {{12, 0}, {14, 0}, {13, 0}, {15, 0}, {228, 0}, {229, 0}, {32, 0}},
    {{96, 0}, {90, 0}, {92, 0}, {94, 0}, {98, 0}, {99, 0}, {33, 0}},
};
// dpup, dpdown, dpleft, dpright, a, b, start.
const int32_t default_pads[control_count] = {11, 12, 13, 14, 0, 1, 6};

// The names given at the last read: the writer uses them.
ControlNameSource names_in_use;
// Stays false until read_controls_file_named has run; write_controls_file refuses until then, as
// it would have no names to write.
bool names_given = false;

// What this run learned of the file at controls_path, and its name on the
// log.
OwnFile controls_file;
const OwnFileWords controls_words = {"The controls file ", "; the default controls are used"};

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_trailing_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Trims [begin, end) in place: spaces and tabs in front; spaces, tabs,
// carriage returns and line feeds behind.
void trim_range(const char** begin, const char** end)
{
    while (*begin < *end && is_space_or_tab(**begin)) ++*begin;
    while (*end > *begin && is_trailing_blank((*end)[-1])) --*end;
}

// Reads an optionally signed decimal number as a "%d" conversion does,
// after white space. False when there is no digit; a number beyond 32 bits
// reads as a value out of every range used here.
bool scan_int(const char** text, long long* value)
{
    // Works on a copy, so *text moves only when a number was read and a caller can try another
    // reading from the same place.
    const char* p = *text;
    while (is_c_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        // Past this limit further digits are consumed but no longer added, so v stays below
        // 1000000000000 and cannot overflow however long the number is. A player number of twenty
        // nines ends as 999999999999, which the range check in read_controls_text turns away.
        if (v < 100000000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    *value = negative ? -v : v;
    *text = p;
    return true;
}

// Matches a literal word, white space in the pattern matching any amount
// (none too) of white space in the text, as a scanf pattern does.
bool match_pattern(const char** text, const char* pattern)
{
    const char* p = *text;
    for (; *pattern; ++pattern) {
        // "version = " so matches "version=1" as well as "version  =  1". The other characters
        // have to match exactly, and the end of the text counts as a mismatch.
        if (*pattern == ' ') {
            while (is_c_space(*p)) ++p;
        } else if (*p++ != *pattern) {
            return false;
        }
    }
    *text = p;
    return true;
}

// Calls take(piece) for each non-empty trimmed piece of [begin, end)
// separated by ",", at most `limit` of them.
template <typename Take>
void for_each_piece(const char* begin, const char* end, int limit, Take take)
{
    int taken = 0;
    const char* p = begin;
    // p == end is let in for an empty last piece, which reads nothing and ends the loop by
    // stepping past end. Empty pieces do not count towards the limit: "A,,B" with a limit of 2
    // gives A and B.
    while (p <= end && taken < limit) {
        const char* stop = p;
        while (stop < end && *stop != ',') ++stop;
        const char* b = p;
        const char* e = stop;
        trim_range(&b, &e);
        if (e > b) {
            char piece[line_capacity];
            size_t n = static_cast<size_t>(e - b);
            // A piece too long for the buffer is cut, keeping one place for the terminating zero.
            if (n > sizeof piece - 1) n = sizeof piece - 1;
            std::memcpy(piece, b, n);
            piece[n] = 0;
            take(piece);
            ++taken;
        }
        p = stop + 1;
    }
}

bool player_and_control_valid(int player, int control)
{
    return player >= 0 && player < control_player_count && control >= 0 && control < control_count;
}

// Closes the gap a removed value leaves and fills up with `empty` at the end: removing 5 from {5,
// 7, -1} gives {7, -1, -1}. `value` must differ from `empty`, or the refilled last entry would
// match again and the loop would not end; the callers see to it by refusing scancodes of 0 or less
// and negative inputs.
void remove_value(int32_t* entries, int count, int32_t value, int32_t empty)
{
    for (int i = 0; i < count;) {
        // i stays where it is after a removal, since the entry that moved down into it has not
        // been looked at yet.
        if (entries[i] == value) {
            for (int j = i; j + 1 < count; ++j) entries[j] = entries[j + 1];
            entries[count - 1] = empty;
        } else {
            ++i;
        }
    }
}

// A text built up by put. `used` leaves out the terminating zero and stays below `size` once
// something is written; `overflow`, once set, stays set.
struct TextOut {
    char* out;
    size_t size;
    size_t used;
    bool overflow;
};

// Declared apart from its definition because GCC does not take an attribute after the parameter
// list of a definition. It lets the compiler check the arguments against the format.
void put(TextOut* t, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void put(TextOut* t, const char* format, ...)
{
    // After one piece failed to fit nothing more is added, so a shorter later piece cannot land
    // behind a gap.
    if (t->overflow) return;
    va_list args;
    va_start(args, format);
    // vsnprintf takes a null buffer only with a size of 0, so the two are chosen by the same test.
    char* at = t->size > t->used ? t->out + t->used : nullptr;
    size_t room = t->size > t->used ? t->size - t->used : 0;
    int n = std::vsnprintf(at, room, format, args);
    va_end(args);
    // Equal is too long already, as the terminating zero needs a place: five characters do not fit
    // in a room of 5.
    if (n < 0 || static_cast<size_t>(n) >= room) {
        t->overflow = true;
        return;
    }
    t->used += static_cast<size_t>(n);
}

}  // namespace

void default_controls_for_player(int player, ControlBinding out[control_count])
{
    if (player < 0 || player >= control_player_count) return;
    for (int c = 0; c < control_count; ++c) {
        out[c].name = control_names[c];
        out[c].key1 = default_keys[player][c][0];
        out[c].key2 = default_keys[player][c][1];
        out[c].pad1 = default_pads[c];
        out[c].pad2 = pad_none;
        out[c].pad3 = pad_none;
    }
}

static void reset_all_controls()
{
    for (int p = 0; p < control_player_count; ++p) default_controls_for_player(p, control_bindings[p]);
}

void parse_control_line(int player, const char* line, const ControlNameSource& names)
{
    if (player < 0 || player >= control_player_count || !line) return;
    // Looks at the very first character only; read_controls_text has trimmed the line before it
    // comes here.
    if (line[0] == ';' || line[0] == '#') return;
    const char* equals = std::strchr(line, '=');
    if (!equals) return;
    const char* name_begin = line;
    const char* name_end = equals;
    trim_range(&name_begin, &name_end);
    int control = -1;
    for (int c = 0; c < control_count; ++c) {
        size_t n = std::strlen(control_names[c]);
        // The lengths are compared too, so that neither "u" nor "upper" passes for "up".
        if (static_cast<size_t>(name_end - name_begin) == n && std::memcmp(name_begin, control_names[c], n) == 0)
            control = c;
    }
    if (control < 0) return;
    ControlBinding& binding = control_bindings[player][control];
    // A line replaces the whole binding. "jump =" leaves jump with no key and no controller input,
    // and of two lines for one control the later wins.
    binding.key1 = binding.key2 = 0;
    binding.pad1 = binding.pad2 = binding.pad3 = pad_none;
    const char* keys_begin = equals + 1;
    const char* bar = std::strchr(keys_begin, '|');
    const char* keys_end = bar ? bar : keys_begin + std::strlen(keys_begin);
    int32_t* keys[2] = {&binding.key1, &binding.key2};
    int key_count = 0;
    for_each_piece(keys_begin, keys_end, 2, [&](const char* piece) {
        // An unknown name still takes its place: if only the second of two names is known, key1
        // becomes 0 and key2 gets the key. The limit of 2 given to for_each_piece keeps key_count
        // inside `keys`.
        int32_t key = names.key_from_name ? names.key_from_name(piece) : 0;
        *keys[key_count++] = key > 0 ? key : 0;
    });
    // Without a bar the controller inputs stay at pad_none, cleared above, and do not go back to
    // the defaults.
    if (!bar) return;
    int32_t* pads[3] = {&binding.pad1, &binding.pad2, &binding.pad3};
    int pad_count = 0;
    const char* pads_begin = bar + 1;
    for_each_piece(pads_begin, pads_begin + std::strlen(pads_begin), 3, [&](const char* piece) {
        int32_t pad = names.pad_from_name ? names.pad_from_name(piece) : pad_none;
        *pads[pad_count++] = pad >= 0 ? pad : pad_none;
    });
}

void read_controls_text(const char* text, size_t length, const ControlNameSource& names)
{
    // The defaults come first because a control the text does not mention keeps what it has here.
    reset_all_controls();
    size_t position = 0;
    char piece[line_capacity];
    int section = -1;  // -1 before the first section, -2 a section whose lines are ignored
    while (next_line_piece(text, length, &position, piece)) {
        const char* begin = piece;
        const char* end = piece + std::strlen(piece);
        trim_range(&begin, &end);
        // The trimmed text is never longer than the piece it came from, so a buffer of the same
        // size holds it with its zero.
        char line[line_capacity];
        std::memcpy(line, begin, static_cast<size_t>(end - begin));
        line[end - begin] = 0;
        const char* p = line;
        long long number = 0;
        // The number itself is not used; the line is only recognised and passed over.
        if (match_pattern(&p, "version = ") && scan_int(&p, &number)) continue;
        // match_pattern may have moved p although scan_int then failed, so the next pattern has to
        // start from the line again.
        p = line;
        if (match_pattern(&p, "[player ") && scan_int(&p, &number)) {
            // The file counts players from 1, the bindings from 0: "[player 2]" gives section 1.
            // "[player 5]" gives -2, so that its lines are dropped and do not change the player of
            // the section before.
            section = number >= 1 && number <= 4 ? static_cast<int>(number - 1) : -2;
            continue;
        }
        if (section >= 0) parse_control_line(section, line, names);
    }
}

void read_controls_file_named(const char* path, const ControlNameSource& names)
{
    reset_all_controls();
    names_in_use = names;
    names_given = true;
    // Emptied before the checks below, so that after an early return write_controls_file finds no
    // path and does not write to one of an earlier read.
    controls_path[0] = 0;
    if (!path || !path[0]) return;
    // A path is taken whole or not at all: cut short it would name another
    // file.
    if (std::strlen(path) >= sizeof controls_path) {
        log_printf("%s%s: the path is longer than %zu characters%s\n", controls_words.name, path,
                   sizeof controls_path - 1, controls_words.instead);
        return;
    }
    std::memcpy(controls_path, path, std::strlen(path) + 1);
    size_t used = 0;
    OwnFileRead read = own_file_read;
    char* text = read_own_file(&controls_file, controls_path, controls_file_max, &controls_words, &used, &read);
    if (!text) {
        // A missing file is written with the defaults; one that is there but
        // refused is left as it is (said on the log; one that cannot be read
        // is not written over in this run).
        if (read == own_file_missing) write_controls_file();
        return;
    }
    read_controls_text(text, used, names);
    std::free(text);
}

// Writes what read_controls_text can read back, a line such as "start = K1, K2 | P1" for each
// control. Unbound places are left out, so a binding with only key2 set comes back with that key
// as key1.
int format_controls_text(char* out, size_t size, const ControlNameSource& names)
{
    TextOut t{out, size, 0, false};
    put(&t, "%s",
        "; The Quorbles' controls, a section a player: a control a line, its keys (SDL's names), then after | its\n"
        "; game controller buttons and triggers. OPTIONS > CONTROLS writes this file; it can be changed by hand too.\n"
        "; The Quorbles Arcade Game reads it as well (its coins are 5 to 8 and a game controller's Back, F2 the test\n"
        "; switch).\n");
    put(&t, "version = %d\n", 1);
    for (int p = 0; p < control_player_count; ++p) {
        put(&t, "\n[player %d]\n", p + 1);
        for (int c = 0; c < control_count; ++c) {
            const ControlBinding& b = control_bindings[p][c];
            put(&t, "%s =", control_names[c]);
            const char* separator = "";
            for (int32_t key : {b.key1, b.key2}) {
                if (!key) continue;
                const char* name = names.key_name ? names.key_name(key) : "";
                // A key without a name leaves an empty piece between the commas, which
                // for_each_piece skips on reading; that key is lost in the file while the others
                // stay.
                put(&t, "%s %s", separator, name ? name : "");
                separator = ",";
            }
            put(&t, " |");
            separator = "";
            for (int32_t pad : {b.pad1, b.pad2, b.pad3}) {
                if (pad == pad_none) continue;
                const char* name = names.pad_name ? names.pad_name(pad) : "";
                put(&t, "%s %s", separator, name ? name : "");
                separator = ",";
            }
            put(&t, "\n");
        }
    }
    if (t.overflow) {
        // The beginning that did fit is thrown away, so a caller cannot take it for a whole text.
        // With a size of 0 there is no place even for the zero.
        if (size) out[0] = 0;
        return -1;
    }
    return static_cast<int>(t.used);
}

bool write_controls_file()
{
    if (!controls_path[0] || !names_given) return false;
    // Names are at most a few dozen characters: 28 lines of two keys and
    // three controller inputs fit well within this.
    static char text[32768];
    // The names remembered from the last read are used because the functions that change a binding
    // are not given any.
    int length = format_controls_text(text, sizeof text, names_in_use);
    // Returning here leaves the file on disk as it was, not replaced by a cut text.
    if (length < 0) return false;
    return write_own_file(&controls_file, controls_path, text, static_cast<size_t>(length), &controls_words);
}

void bind_key_control(int player, int control, int32_t scancode)
{
    if (!player_and_control_valid(player, control) || scancode <= 0) return;
    ControlBinding* bindings = control_bindings[player];
    // The key is taken off this player's other controls so that it works only one of them. Other
    // players' bindings are not touched, and two players may share a key.
    for (int c = 0; c < control_count; ++c) {
        if (c == control) continue;
        int32_t keys[2] = {bindings[c].key1, bindings[c].key2};
        remove_value(keys, 2, scancode, 0);
        bindings[c].key1 = keys[0];
        bindings[c].key2 = keys[1];
    }
    ControlBinding& target = bindings[control];
    // From keys (A, B), binding B gives (B, A) and binding a new C gives (C, A), dropping B.
    // Binding A changes nothing, as moving it down would leave it in both places.
    if (target.key1 != scancode) {
        target.key2 = target.key1;
        target.key1 = scancode;
    }
    write_controls_file();
}

void bind_controller_control(int player, int control, int32_t input)
{
    if (!player_and_control_valid(player, control) || input < 0) return;
    ControlBinding* bindings = control_bindings[player];
    for (int c = 0; c < control_count; ++c) {
        if (c == control) continue;
        int32_t pads[3] = {bindings[c].pad1, bindings[c].pad2, bindings[c].pad3};
        remove_value(pads, 3, input, pad_none);
        bindings[c].pad1 = pads[0];
        bindings[c].pad2 = pads[1];
        bindings[c].pad3 = pads[2];
    }
    ControlBinding& target = bindings[control];
    // From (1, 2, 3), binding 2 gives (2, 1, 3), binding 3 gives (3, 1, 2) and a new 9 gives (9,
    // 1, 2): the older inputs move down, and either the input's own old place or the oldest one is
    // used up.
    if (target.pad1 != input) {
        if (target.pad2 == input) {
            target.pad2 = target.pad1;
        } else {
            target.pad3 = target.pad2;
            target.pad2 = target.pad1;
        }
        target.pad1 = input;
    }
    write_controls_file();
}

void reset_player_controls(int player)
{
    if (player < 0 || player >= control_player_count) return;
    default_controls_for_player(player, control_bindings[player]);
    write_controls_file();
}

bool binding_is_down(const ControlBinding& binding, const uint8_t* keys, int key_count, const PadState* pad)
{
    // The lower bound keeps 0, which means no key, from reading keys[0]; the upper one keeps a
    // scancode from the file inside the caller's array.
    for (int32_t key : {binding.key1, binding.key2})
        if (key > 0 && key < key_count && keys && keys[key]) return true;
    if (!pad || !pad->present) return false;
    for (int32_t input : {binding.pad1, binding.pad2, binding.pad3}) {
        // The triggers are numbered just past the end of `buttons` and are read from axes 4 and 5,
        // counting as down beyond about a quarter of their travel. pad_none matches none of the
        // three branches.
        if (input == pad_left_trigger) {
            if (pad->axes[4] > 8192) return true;
        } else if (input == pad_right_trigger) {
            if (pad->axes[5] > 8192) return true;
        } else if (input >= 0 && input < static_cast<int32_t>(sizeof pad->buttons)) {
            if (pad->buttons[input]) return true;
        }
    }
    return false;
}

// Bindings and the left stick both set directions, so left and right can be set together. The
// start control never reaches the input byte; it is given only through *start_presses, on the call
// where it goes down.
void player_input_bits_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                            bool scripted, bool capturing, uint8_t bytes[control_player_count],
                            uint8_t* start_presses)
{
    *start_presses = 0;
    for (int n = 0; n < control_player_count; ++n) {
        const ControlBinding* b = control_bindings[n];
        const PadState* pad = pads && pads[n].present ? &pads[n] : nullptr;
        // Read while capturing too, so that start_held keeps following the control: a start still
        // held when the capture ends is then not taken for a new press.
        bool start = !scripted && binding_is_down(b[control_start], keys, key_count, pad);
        uint8_t byte = 0;
        if (!capturing && !scripted) {
            int stick_x = pad ? pad->axes[0] : 0;
            int stick_y = pad ? pad->axes[1] : 0;
            // The left stick counts beyond 8000 either way, with negative x left and negative y
            // up.
            if (binding_is_down(b[control_left], keys, key_count, pad) || stick_x < -8000) byte |= input_left;
            if (binding_is_down(b[control_right], keys, key_count, pad) || stick_x > 8000) byte |= input_right;
            if (binding_is_down(b[control_up], keys, key_count, pad) || stick_y < -8000) byte |= input_up;
            if (binding_is_down(b[control_down], keys, key_count, pad) || stick_y > 8000) byte |= input_down;
            if (binding_is_down(b[control_attack], keys, key_count, pad)) byte |= input_attack;
            if (binding_is_down(b[control_jump], keys, key_count, pad)) byte |= input_jump;
        }
        bytes[n] = byte;
        // Only the change from up to down counts, so a held start gives one press. Player 3 is n =
        // 2 and sets bit 0x04.
        if (start && !start_held[n] && !capturing) *start_presses |= static_cast<uint8_t>(1u << n);
        start_held[n] = start;
    }
}

KeyPressEffect key_press_effect(int32_t scancode, bool alt_held, bool can_pause_now)
{
    // SDL's scancodes (the USB keyboard usage numbers).
    constexpr int32_t key_return = 40, key_escape = 41, key_backspace = 42, key_f3 = 60, key_f11 = 68,
                      key_right = 79, key_left = 80, key_down = 81, key_up = 82, key_keypad_enter = 88,
                      key_ac_back = 270;
    KeyPressEffect effect{};
    // With Alt held no menu press is given, so that Alt and Return switch full screen without also
    // pressing start in a menu.
    if (!alt_held) {
        switch (scancode) {
        case key_backspace:
        case key_escape:
        case key_ac_back: effect.menu_presses = menu_press_back; break;
        case key_return:
        case key_keypad_enter: effect.menu_presses = menu_press_start; break;
        case key_up: effect.menu_presses = menu_press_up; break;
        case key_down: effect.menu_presses = menu_press_down; break;
        case key_left: effect.menu_presses = menu_press_left; break;
        case key_right: effect.menu_presses = menu_press_right; break;
        default: break;
        }
    }
    // Comes on top of the menu press: Escape without Alt gives both back and pause when pausing is
    // possible, Backspace only back.
    if ((scancode == key_escape || scancode == key_ac_back) && can_pause_now) effect.pause = true;
    if (scancode == key_f11 || (scancode == key_return && alt_held)) effect.toggle_full_screen = true;
    if (scancode == key_f3) effect.next_pixels = true;
    return effect;
}

bool is_menu_key(int32_t scancode)
{
    // Asks key_press_effect itself, so a key added to its switch becomes a menu key here as well.
    // F3 and F11 have effects but no menu press and are not menu keys.
    return key_press_effect(scancode, false, false).menu_presses != 0;
}

void menu_player_input_bits_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                                 bool scripted, bool capturing, uint8_t bytes[control_player_count],
                                 uint8_t* start_presses)
{
    // The caller's samples are const, so the menu keys are cleared in a copy.
    std::vector<uint8_t> others;
    if (keys && key_count > 0) {
        others.assign(keys, keys + key_count);
        for (int key = 0; key < key_count; ++key)
            if (is_menu_key(key)) others[static_cast<size_t>(key)] = 0;
    }
    // Without keys the copy stays empty and null is passed on, which binding_is_down takes as no
    // key down. The controllers are passed unchanged, and start_held is updated as in a direct
    // call.
    player_input_bits_from(others.empty() ? nullptr : others.data(), key_count, pads, scripted, capturing, bytes,
                           start_presses);
}

bool controller_name_is_remote(const char* name)
{
    if (!name) return false;
    static const char word[] = "remote";
    for (const char* p = name; *p; ++p) {
        // Tries the word from each position of the name; setting bit 0x20 turns capital letters
        // into small ones, so "My REMOTE pad" matches at its fourth character.
        size_t i = 0;
        while (word[i] && p[i] && (p[i] | 0x20) == word[i]) ++i;
        if (!word[i]) return true;
    }
    return false;
}

int remote_slot_to_swap(const bool slot_is_remote[control_player_count], int new_slot, bool new_is_remote)
{
    if (new_is_remote) return -1;
    // Only slots before the new one are looked at: with a remote in slot 1 and an ordinary
    // controller opened in slot 2 the answer is 1. A remote in a later slot already stands behind.
    for (int s = 0; s < new_slot && s < control_player_count; ++s)
        if (slot_is_remote[s]) return s;
    return -1;
}
