// The input script: loading, applying frame by frame, and its saved state.
#include "runtime/host/input_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/board/printable_text.h"
#include "runtime/board/state_serializer.h"
#include "runtime/files/file_read.h"
#include "runtime/host/line_pieces.h"
#include "runtime/board/board.h"

// Parses script text into events sorted by frame and line, then plays them on the board's
// active-low ports and memory. Loading goes through next_line_piece, split_words and parse_line,
// and any failure frees the script and returns null. Once a script is running, script_apply_frame
// is called with the current frame and moves `next` through the events, while `held` keeps the
// pending releases and the player image. An input is known everywhere by its index in this table,
// in events, in release_at and in the saved state, so reordering the rows changes what a saved
// state means.
const ScriptInput script_inputs[script_input_count] = {
    {"coin1", script_port_coin, 0, 0x01},    {"coin2", script_port_coin, 0, 0x02},
    {"coin3", script_port_coin, 0, 0x04},    {"coin4", script_port_coin, 0, 0x08},
    {"service", script_port_test, 0, 0x01},
    {"left1", script_port_player, 0, 0x01},  {"right1", script_port_player, 0, 0x02},
    {"up1", script_port_player, 0, 0x04},    {"down1", script_port_player, 0, 0x08},
    {"attack1", script_port_player, 0, 0x10}, {"jump1", script_port_player, 0, 0x20},
    {"start1", script_port_player, 0, 0x80},
    {"left2", script_port_player, 1, 0x01},  {"right2", script_port_player, 1, 0x02},
    {"up2", script_port_player, 1, 0x04},    {"down2", script_port_player, 1, 0x08},
    {"attack2", script_port_player, 1, 0x10}, {"jump2", script_port_player, 1, 0x20},
    {"start2", script_port_player, 1, 0x80},
    {"left3", script_port_player, 2, 0x01},  {"right3", script_port_player, 2, 0x02},
    {"up3", script_port_player, 2, 0x04},    {"down3", script_port_player, 2, 0x08},
    {"attack3", script_port_player, 2, 0x10}, {"jump3", script_port_player, 2, 0x20},
    {"start3", script_port_player, 2, 0x80},
    {"left4", script_port_player, 3, 0x01},  {"right4", script_port_player, 3, 0x02},
    {"up4", script_port_player, 3, 0x04},    {"down4", script_port_player, 3, 0x08},
    {"attack4", script_port_player, 3, 0x10}, {"jump4", script_port_player, 3, 0x20},
    {"start4", script_port_player, 3, 0x80},
};

namespace {

// One more than the five words parse_line accepts, so a line with too many words still shows up as
// a count of six and is refused.
constexpr int max_words = 6;
constexpr size_t word_capacity = 32;



// Splits into words of up to 31 characters (a longer run of characters goes
// on as the next word), at most six.
int split_words(const char* line, char words[max_words][word_capacity])
{
    int count = 0;
    const char* p = line;
    while (count < max_words) {
        while (is_c_space(*p)) ++p;
        // Only blanks were left, so trailing spaces or the line feed do not add an empty word.
        if (!*p) break;
        size_t n = 0;
        while (*p && !is_c_space(*p) && n < word_capacity - 1) words[count][n++] = *p++;
        words[count][n] = 0;
        ++count;
    }
    return count;
}

// A whole unsigned decimal number of 64 bits: digits only.
bool parse_decimal(const char* word, uint64_t* value)
{
    if (!*word) return false;
    uint64_t v = 0;
    for (const char* p = word; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        unsigned digit = static_cast<unsigned>(*p - '0');
        // Tests before multiplying, so v never wraps. With v at 1844674407370955161 a next digit
        // of 5 gives exactly UINT64_MAX and passes, while a 6 is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// A whole hexadecimal number (an "0x" prefix allowed) not above `limit`.
bool parse_hex(const char* word, uint32_t limit, uint32_t* value)
{
    const char* p = word;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    // Refuses an empty word and also a bare "0x".
    if (!*p) return false;
    uint32_t v = 0;
    for (; *p; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = static_cast<unsigned>(*p - '0');
        else if (*p >= 'a' && *p <= 'f') digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F') digit = static_cast<unsigned>(*p - 'A' + 10);
        else return false;
        v = v * 16 + digit;
        // Checking after every digit also keeps v from wrapping: with the largest limit used here,
        // 0xFFFF, v reaches at most 0xFFFFF before it is refused. Leading zeros cost nothing.
        if (v > limit) return false;
    }
    *value = v;
    return true;
}

// What a script holds before its first event: no press to let go, the
// player ports all up.
ScriptHeld nothing_held()
{
    ScriptHeld held{};
    // The ports are active low, so the zeros left by the initialiser would read as every button
    // pressed.
    for (uint8_t& port : held.player_image) port = 0xFF;
    return held;
}

// The match is exact and case-sensitive. Returns the table index, or -1 for an unknown name.
int find_input(const char* name)
{
    for (int i = 0; i < script_input_count; ++i)
        if (std::strcmp(script_inputs[i].name, name) == 0) return i;
    return -1;
}

// Points into the live board, so callers change the port in place. `input` must be a valid table
// index, as it is not checked here.
uint8_t* input_port(int input)
{
    const ScriptInput& in = script_inputs[input];
    if (in.port == script_port_coin) return &board.coin_port;
    if (in.port == script_port_test) return &board.test_port;
    return &board.player_ports[in.player];
}

// Sets the input's bit, which means up, and leaves the port's other bits alone. Player inputs are
// mirrored in the image. The pending release_at is left to the caller to clear.
void release_input(Script* script, int input)
{
    const ScriptInput& in = script_inputs[input];
    *input_port(input) |= in.mask;
    if (in.port == script_port_player) script->held.player_image[in.player] |= in.mask;
}

// Clears the input's bit, the counterpart of release_input. Pressing attack1 (mask 0x10) on an
// idle 0xFF port gives 0xEF, and left1 (0x01) on top of that gives 0xEE.
void press_input(Script* script, int input)
{
    const ScriptInput& in = script_inputs[input];
    *input_port(input) &= static_cast<uint8_t>(~in.mask);
    if (in.port == script_port_player) script->held.player_image[in.player] &= static_cast<uint8_t>(~in.mask);
}

// The image of the player ports as the events before `next` left it: an
// input is down when its last event held it, or pressed it and the press
// has not been let go (its release frame is still set).
void rebuild_player_image(Script* script)
{
    int32_t last_kind[script_input_count];
    for (int i = 0; i < script_input_count; ++i) last_kind[i] = -1;
    // Later events overwrite earlier ones, so each input ends with its last kind, or -1 if it had
    // none. Pokes are skipped because they carry input 0, which is also the index of coin1.
    for (uint64_t e = 0; e < script->next && e < script->count; ++e)
        if (script->events[e].kind != script_poke) last_kind[script->events[e].input] = script->events[e].kind;
    for (uint8_t& port : script->held.player_image) port = 0xFF;
    for (int i = 0; i < script_input_count; ++i) {
        const ScriptInput& in = script_inputs[i];
        // A press whose release_at is back to 0 has already been let go and counts as up, so
        // release_at must be current before this runs.
        const bool down = last_kind[i] == script_hold || (last_kind[i] == script_press && script->held.release_at[i] != 0);
        if (in.port == script_port_player && down) script->held.player_image[in.player] &= static_cast<uint8_t>(~in.mask);
    }
}

// Parses one line's words into an event (or the end frame). Returns the
// message of a failure, or null; `message` holds formatted messages.
const char* parse_line(char words[max_words][word_capacity], int count, uint64_t* previous_frame, ScriptEvent* event,
                       bool* is_event, uint64_t* end_frame, char* message, size_t message_size)
{
    *is_event = false;
    // A word the message quotes, bytes that are not printable as \xHH.
    char shown[4 * word_capacity];
    if (count < 2 || count > 5) return "expected 'FRAME ACTION [ARGUMENTS]'";
    uint64_t frame = 0;
    const char* frame_word = words[0];
    if (frame_word[0] == '+') {
        uint64_t offset = 0;
        const char* digits = frame_word + 1;
        // The last test keeps the sum below from wrapping past UINT64_MAX. On the first line the
        // previous frame is 0, so "+30" there means frame 30.
        if (digits[0] == '+' || digits[0] == '-' || !parse_decimal(digits, &offset) ||
            offset > UINT64_MAX - *previous_frame) {
            std::snprintf(message, message_size, "bad relative frame '%s'",
                          write_printable_text(frame_word, shown, sizeof shown));
            return message;
        }
        frame = *previous_frame + offset;
    } else if (!parse_decimal(frame_word, &frame)) {
        std::snprintf(message, message_size, "bad frame '%s'",
                      write_printable_text(frame_word, shown, sizeof shown));
        return message;
    }
    const char* action = words[1];
    event->frame = frame;
    event->input = 0;
    event->frames = 0;
    event->address = 0;
    event->value = 0;
    if (std::strcmp(action, "press") == 0 || std::strcmp(action, "hold") == 0 ||
        std::strcmp(action, "release") == 0) {
        // The action is already known to be one of three words, so its first letter is enough to
        // tell them apart.
        bool press = action[0] == 'p';
        if (press ? (count < 3 || count > 4) : count != 3) {
            std::snprintf(message, message_size, "expected '%s INPUT%s'", action, press ? " [FRAMES]" : "");
            return message;
        }
        int input = find_input(words[2]);
        if (input < 0) {
            std::snprintf(message, message_size, "unknown input '%s'",
                          write_printable_text(words[2], shown, sizeof shown));
            return message;
        }
        uint64_t frames = 4;
        // A count of 0 is refused, which also fits release_at, where 0 stands for no pending
        // release.
        if (press && count == 4 && (!parse_decimal(words[3], &frames) || frames < 1 || frames > 100000)) {
            std::snprintf(message, message_size, "bad frame count '%s'",
                          write_printable_text(words[3], shown, sizeof shown));
            return message;
        }
        event->kind = press ? script_press : (action[0] == 'h' ? script_hold : script_release);
        event->input = input;
        event->frames = press ? static_cast<uint32_t>(frames) : 0;
        *is_event = true;
    } else if (std::strcmp(action, "poke") == 0) {
        uint32_t address = 0, value = 0;
        // The limits passed here make the narrowing casts below lossless. "0x1F90" and "1F90" are
        // the same address.
        if (count != 4 || !parse_hex(words[2], 0xFFFF, &address) || !parse_hex(words[3], 0xFF, &value))
            return "expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte";
        event->kind = script_poke;
        event->address = static_cast<uint16_t>(address);
        event->value = static_cast<uint8_t>(value);
        *is_event = true;
    } else if (std::strcmp(action, "end") == 0) {
        if (count != 2) return "expected 'end' with no arguments";
        // The end is the frame after the line's; a line at the last frame
        // number there is keeps that number (there is no frame after it).
        uint64_t end = frame == UINT64_MAX ? frame : frame + 1;
        // The earliest end wins whatever the order of the lines: "100 end" and "50 end" leave 51.
        // Since an end at frame 0 is stored as 1, 0 stays free to mean no end.
        if (*end_frame == 0 || end < *end_frame) *end_frame = end;
    } else {
        std::snprintf(message, message_size, "unknown action '%s'",
                      write_printable_text(action, shown, sizeof shown));
        return message;
    }
    *previous_frame = frame;
    // An "end" line moves the previous frame too, so a following +N counts from it. After "10
    // press start1" and "+5 end", a "+5" line is at frame 20.
    return nullptr;
}

// Frees the half-built script and returns null, so a caller can return the result directly. The
// message is cut to fit the buffer, and is dropped when there is no buffer.
Script* fail_at_line(Script* script, char* error, size_t error_size, const char* path, int line, const char* message)
{
    if (error && error_size) std::snprintf(error, error_size, "%s:%d: %s", path, line, message);
    script_free(script);
    return nullptr;
}

// `script` may be null here, when its own allocation failed, because script_free accepts null.
Script* fail_out_of_memory(Script* script, char* error, size_t error_size, const char* path)
{
    if (error && error_size) std::snprintf(error, error_size, "%s: out of memory", path);
    script_free(script);
    return nullptr;
}

}  // namespace

Script* script_load_text(const char* path, const char* text, size_t length, char* error, size_t error_size)
{
    if (!path) path = "";
    // Zeroed memory gives a null event list with no count or capacity, so the first realloc and an
    // early script_free both work.
    Script* script = static_cast<Script*>(std::calloc(1, sizeof(Script)));
    if (!script) return fail_out_of_memory(nullptr, error, error_size, path);
    script->held = nothing_held();
    size_t position = 0;
    char piece[line_capacity];
    int line_number = 0;
    uint64_t previous_frame = 0;
    char message[256];
    while (next_line_piece(text, length, &position, piece)) {
        ++line_number;
        // A piece that stops short of its line's end: the line is over the
        // bound, and its rest would be read as a line of its own.
        const size_t at = position;
        // A line of exactly 255 characters is accepted when its line end or the end of the text
        // comes next. Index at - 1 is valid because a piece holds at least one byte.
        if (at < length && text[at - 1] != '\n' && text[at] != '\n' &&
            !(text[at] == '\r' && at + 1 < length && text[at + 1] == '\n') && !(text[at] == '\r' && at + 1 == length))
            return fail_at_line(script, error, error_size, path, line_number, "the line is too long (over 255 characters)");
        // The comment is cut before the words are split, so "10 press jump1 # hop" yields three
        // words, and a line that is only a comment becomes blank.
        if (char* hash = std::strchr(piece, '#')) *hash = 0;
        bool blank = true;
        for (const char* p = piece; *p; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') blank = false;
        if (blank) continue;
        char words[max_words][word_capacity];
        int count = split_words(piece, words);
        ScriptEvent event{};
        event.line = line_number;
        bool is_event = false;
        if (const char* problem = parse_line(words, count, &previous_frame, &event, &is_event, &script->end_frame,
                                             message, sizeof message))
            return fail_at_line(script, error, error_size, path, line_number, problem);
        // An "end" line has already stored its frame in the script and adds nothing to the list.
        if (!is_event) continue;
        if (script->count == script->capacity) {
            // Room grows from 64 events by doubling, and the size is checked before the
            // multiplication can overflow.
            uint64_t capacity = script->capacity ? script->capacity * 2 : 64;
            void* bigger = capacity <= SIZE_MAX / sizeof(ScriptEvent)
                               ? std::realloc(script->events, static_cast<size_t>(capacity) * sizeof(ScriptEvent))
                               : nullptr;
            // When realloc fails, the old block still belongs to the script and is freed with it.
            if (!bigger) return fail_out_of_memory(script, error, error_size, path);
            script->events = static_cast<ScriptEvent*>(bigger);
            script->capacity = capacity;
        }
        script->events[script->count++] = event;
    }
    // Absolute frames may be written in any order, but script_apply_frame and script_take_over
    // walk the list forward. std::sort is not stable, so the line number keeps events of one frame
    // in the order they were written.
    if (script->count)
        std::sort(script->events, script->events + script->count, [](const ScriptEvent& a, const ScriptEvent& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.line < b.line;
        });
    return script;
}

Script* script_load(const char* path, char* error, size_t error_size)
{
    if (!path) path = "";
    size_t used = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    char* text = read_outside_file(path, script_file_max, &used, &problem, &failure);
    // The reader reports lack of memory apart from other failures, so that case gets the same
    // message as the parser's own.
    if (!text) {
        if (problem == outside_file_no_memory) return fail_out_of_memory(nullptr, error, error_size, path);
        if (error && error_size)
            std::snprintf(error, error_size, "%s: cannot be read: %s", path, file_failure_text(failure).c_str());
        return nullptr;
    }
    // Events hold numbers and table indexes, never pointers into the text, so the text can be
    // freed right after parsing.
    Script* script = script_load_text(path, text, used, error, error_size);
    std::free(text);
    return script;
}

uint64_t script_end_frame(const Script* script)
{
    return script ? script->end_frame : 0;
}

void script_apply_frame(Script* script, uint64_t frame)
{
    if (!script) return;
    for (int i = 0; i < script_input_count; ++i) {
        // Due releases go before the events so that a new press in the same frame stays down. "10
        // press jump1" applied at frame 10 is due at 14, so it is down for frames 10 to 13, and
        // another press at 14 takes hold again.
        if (script->held.release_at[i] != 0 && script->held.release_at[i] <= frame) {
            release_input(script, i);
            script->held.release_at[i] = 0;
        }
    }
    // The test is "at or before", so if frames were skipped, the events missed are applied now, in
    // order.
    while (script->next < script->count && script->events[script->next].frame <= frame) {
        const ScriptEvent& event = script->events[script->next++];
        switch (event.kind) {
        case script_press:
            press_input(script, event.input);
            // Counts from the frame being applied, not from the event's own, so a press applied
            // late still lasts its full length. It replaces any release still pending for that
            // input.
            script->held.release_at[event.input] = frame + event.frames;
            break;
        case script_hold:
            press_input(script, event.input);
            // Drops the release of an earlier press, which would otherwise end the hold.
            script->held.release_at[event.input] = 0;
            break;
        case script_release:
            release_input(script, event.input);
            script->held.release_at[event.input] = 0;
            break;
        case script_poke: board_write(event.address, event.value); break;
        default: break;
        }
    }
}

void script_free(Script* script)
{
    if (!script) return;
    std::free(script->events);
    std::free(script);
}

void script_take_over(Script* next, const Script* running, uint64_t frame)
{
    if (!next) return;
    // Starts again from the first event and stops at the first one not before `frame`, which
    // relies on the sorted list. With events at 5, 10 and 12 and a frame of 10, the next event is
    // the one at 10.
    next->next = 0;
    while (next->next < next->count && next->events[next->next].frame < frame) ++next->next;
    // Replaces the held state whole. Only the script's record changes here, and the board's ports
    // keep their current levels.
    next->held = running ? running->held : nothing_held();
}

void script_player_inputs(const Script* script, uint8_t bits[4])
{
    // An image byte of 0xEF, attack1 alone, comes out as 0x10.
    for (int n = 0; n < 4; ++n) bits[n] = script ? static_cast<uint8_t>(~script->held.player_image[n]) : 0;
}

void script_state_section(Script* script, StateSerializer* serializer)
{
    state_section(serializer, "script");
    // The fields go through local copies, so a section has the same two fields with or without a
    // script, and a failed read leaves the script as it was.
    uint64_t next = script ? script->next : 0;
    uint64_t release_at[script_input_count] = {};
    if (script) std::memcpy(release_at, script->held.release_at, sizeof release_at);
    state_field(serializer, &next, sizeof next);
    state_field(serializer, release_at, sizeof release_at);
    if (state_is_reading(serializer) && !serializer->failed && script) {
        // The saved position may come from a longer script, so it is held to this one's event
        // count.
        script->next = std::min(next, script->count);
        std::memcpy(script->held.release_at, release_at, sizeof release_at);
        // Must come last, since it works from the position and release frames just restored. It
        // rebuilds only the script's image and does not write the board's ports.
        rebuild_player_image(script);
    }
}
