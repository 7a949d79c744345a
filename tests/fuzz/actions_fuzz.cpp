// Fuzz target of the actions file reader: whatever the text, the entries
// are at most 4096 with a known action and a player 0-3, a refusal (of a
// wrong action word) names the file and a line of the text, and playing the
// entries frame by frame
// only ever adds the bits their actions stand for.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/host/actions_file.h"

namespace {

ActionsFile file;
uint8_t answer_bits;

bool can_pause_answer() { return answer_bits & 1; }
bool start_pauses_answer(int player) { return (answer_bits >> (1 + player)) & 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    answer_bits = size ? data[0] : 0;
    const char* text = reinterpret_cast<const char*>(data);
    const char* error = read_actions_text("fuzz.actions", text, size, &file);
    if (error) {
        const char* line = error + std::strlen("fuzz.actions:");
        if (std::strncmp(error, "fuzz.actions:", std::strlen("fuzz.actions:")) != 0 || *line < '1' || *line > '9')
            std::abort();
        char* after = nullptr;
        const long number = std::strtol(line, &after, 10);
        long lines = 1;
        for (size_t i = 0; i + 1 < size; ++i) lines += text[i] == '\n';
        if (number > lines || std::strncmp(after, ": ", 2) != 0) std::abort();
    }
    if (file.count < 0 || file.count > max_action_entries || file.next != 0) std::abort();
    for (int i = 0; i < file.count; ++i) {
        const ActionEntry& e = file.entries[i];
        if (e.action < 0 || e.action >= action_name_count || e.player < 0 || e.player > 3 || e.has_player > 1)
            std::abort();
    }
    if (error) return 0;
    ActionAnswers answers{can_pause_answer, start_pauses_answer};
    // Play the frames the entries name (in file order), as the host would.
    int32_t previous = 0;
    for (int i = 0; i < file.count && i < 64; ++i) {
        uint8_t bytes[4] = {};
        uint8_t starts = 0;
        int32_t menu = 0;
        bool pause = false;
        play_actions_at(&file, file.entries[i].frame, answers, bytes, &starts, &menu, &pause);
        for (uint8_t b : bytes)
            if (b & ~0x3F) std::abort();
        if (menu & ~0x3F) std::abort();
        if (file.next < previous || file.next > file.count) std::abort();
        previous = file.next;
        if (pause) {
            int32_t action;
            while ((action = take_pause_menu_action(&file, file.entries[i].frame)) >= 0)
                if (action >= action_name_count) std::abort();
            previous = file.next;
        }
    }
    return 0;
}
