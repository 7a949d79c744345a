// The actions file: reading it and playing its entries frame by frame.
#include "runtime/host/actions_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/board/printable_text.h"
#include "runtime/files/file_failure.h"
#include "runtime/files/file_read.h"
#include "runtime/host/line_pieces.h"
#include "runtime/log/log.h"

const char* const action_names[action_name_count] = {"up",   "down",  "left",  "right", "accept",
                                                     "back", "start", "pause", "dump"};
const uint8_t action_input_bits[6] = {0x04, 0x08, 0x01, 0x02, 0x10, 0x20};

ActionsFile actions;

namespace {

const char cannot_be_read[] = "The actions file cannot be read.";
const char bad_action[] = "An action is not one of up, down, left, right, accept, back, start, pause, dump.";

// A line in the words of a message, "PATH:LINE: MESSAGE" as the input
// script gives it.
std::string line_message(const char* path, int line, const std::string& message)
{
    return std::string(path) + ":" + std::to_string(line) + ": " + message;
}

// The message of a refused line; it stays until the next one.
const char* refuse_line(const char* path, int line, const std::string& message)
{
    static std::string refused;
    refused = line_message(path, line, message);
    return refused.c_str();
}

// The line's first word (up to 31 characters), as a message quotes it.
std::string first_word(const char* line)
{
    const char* p = line;
    while (is_c_space(*p)) ++p;
    size_t n = 0;
    while (p[n] && !is_c_space(p[n]) && n < 31) ++n;
    return printable_text(std::string_view(p, n)).text;
}

// The fields of "%llu %31s %d": the frame (decimal digits, an optional "+",
// 64 bits), the action word and an optional player number. Returns how many
// were read, as the scanning would count them.
int scan_fields(const char* line, uint64_t* frame, char word[32], long long* player)
{
    const char* p = line;
    while (is_c_space(*p)) ++p;
    if (*p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    uint64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (v > (UINT64_MAX - digit) / 10) return 0;
        v = v * 10 + digit;
        ++p;
    }
    *frame = v;
    while (is_c_space(*p)) ++p;
    if (!*p) return 1;
    size_t n = 0;
    while (*p && !is_c_space(*p) && n < 31) word[n++] = *p++;
    word[n] = 0;
    // The number follows at once or after white space; a sign is allowed.
    while (is_c_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 2;
    long long number = 0;
    while (*p >= '0' && *p <= '9') {
        if (number < 1000000000000LL) number = number * 10 + (*p - '0');
        ++p;
    }
    *player = negative ? -number : number;
    return 3;
}

}  // namespace

const char* read_actions_text(const char* path, const char* text, size_t length, ActionsFile* into)
{
    if (!path) path = "";
    into->count = 0;
    into->next = 0;
    size_t position = 0;
    char line[line_capacity];
    int line_number = 0;
    bool line_starts = true;
    while (into->count < max_action_entries && next_line_piece(text, length, &position, line)) {
        // A line over 255 characters comes in pieces, each read as a line;
        // the messages count the file's own lines.
        const bool piece_starts_line = line_starts;
        if (piece_starts_line) ++line_number;
        line_starts = text[position - 1] == '\n';
        if (line[0] == '#') continue;
        uint64_t frame = 0;
        char word[32] = {};
        long long player = 0;
        int fields = scan_fields(line, &frame, word, &player);
        if (fields < 2) {
            // Such a line is skipped. A blank line says nothing, nor does a
            // comment set in after blanks, nor the rest of a long line; any
            // other line that gives no frame and action is said on the log,
            // so that a mistyped line does not go unseen.
            const char* p = line;
            while (is_c_space(*p)) ++p;
            if (!*p || *p == '#' || !piece_starts_line) continue;
            const std::string why = fields == 0 ? "bad frame '" + first_word(line) + "'" : "expected 'FRAME ACTION "
                                                                                          "[PLAYER]'";
            log_printf("%s; the line is skipped\n", line_message(path, line_number, why).c_str());
            continue;
        }
        int action = -1;
        for (int a = 0; a < action_name_count; ++a)
            if (std::strcmp(word, action_names[a]) == 0) action = a;
        if (action < 0) return refuse_line(path, line_number, bad_action);
        ActionEntry& entry = into->entries[into->count++];
        entry.frame = frame;
        entry.action = action;
        entry.has_player = fields == 3;
        entry.player = fields == 3 && player >= 1 && player <= 4 ? static_cast<int32_t>(player - 1) : 0;
    }
    return nullptr;
}

const char* read_actions_file(const char* path, ActionsFile* into)
{
    into->count = 0;
    into->next = 0;
    size_t used = 0;
    if (!path) return cannot_be_read;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    char* text = read_outside_file(path, actions_file_max, &used, &problem, &failure);
    if (!text) {
        static std::string refused;
        refused = file_cannot_be_read(path, failure);
        return refused.c_str();
    }
    const char* result = read_actions_text(path, text, used, into);
    std::free(text);
    return result;
}

void play_actions_at(ActionsFile* file, uint64_t frame, const ActionAnswers& answers, uint8_t bytes[4],
                     uint8_t* start_presses, int32_t* menu_presses, bool* pause)
{
    while (file->next < file->count && file->entries[file->next].frame < frame) ++file->next;
    while (file->next < file->count && file->entries[file->next].frame == frame) {
        const ActionEntry& entry = file->entries[file->next++];
        switch (entry.action) {
        case action_pause:
            if (answers.can_pause && answers.can_pause()) {
                *pause = true;
                return;
            }
            break;
        case action_dump: break;
        case action_start: {
            int player = entry.has_player ? entry.player : 0;
            *start_presses |= static_cast<uint8_t>(1u << player);
            if (answers.start_press_pauses && answers.start_press_pauses(player)) return;
            break;
        }
        default:
            if (entry.action < 0 || entry.action > action_back) break;
            if (entry.has_player) bytes[entry.player] |= action_input_bits[entry.action];
            else *menu_presses |= 1 << entry.action;
            break;
        }
    }
}

int32_t take_pause_menu_action(ActionsFile* file, uint64_t frame)
{
    while (file->next < file->count && file->entries[file->next].frame < frame) ++file->next;
    return file->next < file->count ? file->entries[file->next++].action : -1;
}
