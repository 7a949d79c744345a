#include "tests/kit/kept_references.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "runtime/board/fnv.h"

void (*made_up_run_made)(const RunHashLines& run) = nullptr;

namespace {

const char* const kind_names[hash_kinds] = {"board", "picture", "sound"};

std::string hex16(uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// The lines of a text, the last one kept when it lacks its line end.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A hash line's frame and its values (the text after the frame); false for
// a line that does not start with a frame number and a space.
bool split_hash_line(const std::string& line, uint64_t* frame, std::string* values)
{
    size_t digits = 0;
    while (digits < line.size() && digits < 19 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits >= line.size() || line[digits] != ' ') return false;
    *frame = std::strtoull(line.substr(0, digits).c_str(), nullptr, 10);
    *values = line.substr(digits + 1);
    return true;
}

bool is_hex16(const std::string& word)
{
    if (word.size() != 16) return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A kept value: "-", or one 16-digit hex word (two for sound: the stream
// and the sound RAM).
bool is_kept_value(const std::string& value, int kind)
{
    if (value == "-") return true;
    const std::vector<std::string> words = words_of(value);
    if (words.size() != (kind == hash_sound ? 2u : 1u)) return false;
    for (const std::string& word : words)
        if (!is_hex16(word)) return false;
    return true;
}

bool read_number(const std::string& word, uint64_t max, uint64_t* number)
{
    if (word.empty() || word.size() > 19) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    *number = std::strtoull(word.c_str(), nullptr, 10);
    return *number <= max;
}

bool read_hex(const std::string& word, uint64_t* value)
{
    if (!is_hex16(word)) return false;
    *value = std::strtoull(word.c_str(), nullptr, 16);
    return true;
}

std::string kinds_text(const std::vector<int>& kinds)
{
    std::string text;
    for (size_t k = 0; k < kinds.size(); ++k) {
        if (k) text += k + 1 == kinds.size() ? " and " : ", ";
        text += kind_names[kinds[k]];
    }
    return text;
}

// Every line of each kind of a run by its frame.
using FrameValues = std::map<uint64_t, std::string>;

FrameValues values_by_frame(const std::string& text)
{
    FrameValues values;
    uint64_t frame = 0;
    std::string value;
    for (const std::string& line : lines_of(text))
        if (split_hash_line(line, &frame, &value)) values.emplace(frame, value);
    return values;
}

}  // namespace

uint64_t kept_digest(const std::string& bytes)
{
    return fnv64_add(fnv64_basis, bytes.data(), bytes.size());
}

KeptLines keep_lines(const RunHashLines& run, int step)
{
    KeptLines kept;
    kept.step = step > 0 ? step : kept_reference_step;
    kept.script_digest = kept_digest(run.script);
    for (int kind = 0; kind < hash_kinds; ++kind) {
        HashFileSummary& file = kept.files[kind];
        const std::string& text = run.of(kind);
        file.written = !text.empty();
        if (!file.written) continue;
        file.digest = kept_digest(text);
        // Line by line, only the kept frames' values taken out.
        const std::vector<std::string> lines = lines_of(text);
        file.lines = lines.size();
        for (size_t at = 0; at < lines.size(); ++at) {
            uint64_t frame = 0;
            std::string value;
            if (!split_hash_line(lines[at], &frame, &value)) continue;
            if (frame % uint64_t(kept.step) != 0 && at + 1 != lines.size()) continue;
            auto [entry, fresh] = kept.frames.try_emplace(frame);
            if (fresh) entry->second.fill("-");
            entry->second[size_t(kind)] = value;
        }
    }
    return kept;
}

std::string kept_reference_text(const KeptReference& reference)
{
    std::string text =
        "# The kept hash lines of a long made-up run: a guard against unseen change to\n"
        "# the game. Renewed only after a deliberate change, by\n"
        "# `bash tools/dev.sh renew-references`, in a commit that names the mend that\n"
        "# changed them; never to make a test pass (docs/kept_references.md).\n";
    text += "run " + reference.run + "\nprogram " + reference.program + "\ntest " + reference.test + "\nplace " +
            std::to_string(reference.place) + "\n";
    if (!reference.filled) return text;
    const KeptLines& lines = reference.lines;
    text += "script " + hex16(lines.script_digest) + "\nstep " + std::to_string(lines.step) + "\n";
    text += "# each kind of line: the count of lines and the digest of the whole file\n";
    for (int kind = 0; kind < hash_kinds; ++kind) {
        const HashFileSummary& file = lines.files[kind];
        text += std::string(kind_names[kind]) + " " +
                (file.written ? std::to_string(file.lines) + " " + hex16(file.digest) : std::string("- -")) + "\n";
    }
    text += "# frame, board, picture, sound (stream and sound RAM); every " + std::to_string(lines.step) +
            "th frame and the last\nkept\n";
    for (const auto& [frame, values] : lines.frames)
        text += std::to_string(frame) + " " + values[0] + " " + values[1] + " " + values[2] + "\n";
    return text;
}

bool read_kept_reference(const std::string& text, KeptReference* reference, std::string* problem)
{
    *reference = KeptReference{};
    const std::vector<std::string> lines = lines_of(text);
    const char* const header[] = {"run", "program", "test", "place", "script", "step", "board", "picture", "sound", "kept"};
    constexpr size_t header_lines = sizeof header / sizeof header[0];
    size_t next = 0;   // the header line expected next
    const auto fail = [problem](size_t line, const std::string& what) {
        *problem = "Line " + std::to_string(line + 1) + " " + what + ".";
        return false;
    };
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        if (next == header_lines) {
            // A kept frame: its number and the three kinds' values.
            uint64_t frame = 0;
            if (words.size() < 4 || !read_number(words[0], UINT64_MAX / 2, &frame))
                return fail(at, "is not a kept frame (its number, then board, picture and sound values)");
            std::array<std::string, hash_kinds> values = {words[1], words[2], words[3]};
            for (size_t w = 4; w < words.size(); ++w) values[2] += " " + words[w];
            for (int kind = 0; kind < hash_kinds; ++kind)
                if (!is_kept_value(values[size_t(kind)], kind))
                    return fail(at, std::string("has no readable ") + kind_names[kind] + " value");
            if (!reference->lines.frames.empty() && frame <= reference->lines.frames.rbegin()->first)
                return fail(at, "does not follow the frame before it");
            reference->lines.frames.emplace(frame, values);
            continue;
        }
        if (words[0] != header[next]) return fail(at, std::string("should start with \"") + header[next] + "\"");
        const std::string value = words.size() == 2 ? words[1] : "";
        uint64_t number = 0;
        switch (next) {
        case 0:
        case 1:
        case 2:
            if (value.empty()) return fail(at, std::string("should give the ") + header[next] + "'s name, one word");
            (next == 0 ? reference->run : next == 1 ? reference->program : reference->test) = value;
            break;
        case 3:
            if (!read_number(value, 1000, &number) || number == 0) return fail(at, "should give the run's place, from 1");
            reference->place = int(number);
            break;
        case 4:
            if (!read_hex(value, &reference->lines.script_digest)) return fail(at, "should give the script's digest");
            break;
        case 5:
            if (!read_number(value, 1 << 20, &number) || number == 0) return fail(at, "should give the step, from 1");
            reference->lines.step = int(number);
            break;
        case 6:
        case 7:
        case 8: {
            HashFileSummary& file = reference->lines.files[next - 6];
            if (words.size() == 3 && words[1] == "-" && words[2] == "-") break;
            file.written = true;
            if (words.size() != 3 || !read_number(words[1], UINT64_MAX / 2, &file.lines) || !read_hex(words[2], &file.digest))
                return fail(at, "should give the count of lines and the digest, or \"- -\"");
            break;
        }
        default:
            if (words.size() != 1) return fail(at, "should hold \"kept\" alone");
            break;
        }
        ++next;
    }
    if (next == 4) return true;   // a new reference
    if (next != header_lines) {
        *problem = std::string("The file ends before its \"") + header[next] + "\" line.";
        return false;
    }
    reference->filled = true;
    return true;
}

std::string kept_reference_difference(const KeptReference& reference, const RunHashLines& run)
{
    if (!reference.filled) return "The reference holds no lines yet.";
    const KeptLines& kept = reference.lines;
    const KeptLines got = keep_lines(run, kept.step);

    std::vector<int> differing;
    std::string counts;
    for (int kind = 0; kind < hash_kinds; ++kind) {
        const HashFileSummary& mine = kept.files[kind];
        const HashFileSummary& theirs = got.files[kind];
        if (mine.written == theirs.written && mine.lines == theirs.lines && mine.digest == theirs.digest) continue;
        differing.push_back(kind);
        const std::string name = kind_names[kind];
        if (!theirs.written)
            counts += " The run writes no " + name + " lines, the reference has " + std::to_string(mine.lines) + ".";
        else if (!mine.written)
            counts += " The run writes " + name + " lines, the reference has none.";
        else if (mine.lines != theirs.lines)
            counts += " The run has " + std::to_string(theirs.lines) + " " + name + " lines, the reference " +
                      std::to_string(mine.lines) + ".";
    }
    if (differing.empty()) {
        // The whole files are the reference's: its kept frames must be the
        // run's too, or the reference was changed since it was made.
        if (got.frames == kept.frames) return "";
        return "The run's whole files match the kept reference's digests, but its kept frames do not: the reference "
               "was changed by hand since it was made.";
    }

    // The kept frames in order, each kind's value in the run looked up by
    // its frame.
    FrameValues run_values[hash_kinds];
    for (int kind = 0; kind < hash_kinds; ++kind) run_values[kind] = values_by_frame(run.of(kind));
    bool any_matched = false, found = false;
    uint64_t last_matched = 0, first_differing = 0;
    std::vector<int> differing_there;
    for (const auto& [frame, values] : kept.frames) {
        for (int kind = 0; kind < hash_kinds; ++kind) {
            const auto at = run_values[kind].find(frame);
            const std::string theirs = at == run_values[kind].end() ? "-" : at->second;
            if (theirs != values[size_t(kind)]) differing_there.push_back(kind);
        }
        if (!differing_there.empty()) {
            found = true;
            first_differing = frame;
            break;
        }
        any_matched = true;
        last_matched = frame;
    }

    std::string text = "The " + kinds_text(differing) + " lines differ from the kept reference.";
    if (found) {
        text += " The first kept frame that differs is " + std::to_string(first_differing) + " (its " +
                kinds_text(differing_there) + (differing_there.size() > 1 ? " lines" : " line") + "); ";
        if (any_matched)
            text += "the last kept frame that matched is " + std::to_string(last_matched) + ", so the change lies in frames " +
                    std::to_string(last_matched + 1) + " to " + std::to_string(first_differing) + ".";
        else
            text += "no kept frame before it matched, so the change lies at or before frame " +
                    std::to_string(first_differing) + ".";
    } else {
        const uint64_t last = kept.frames.empty() ? 0 : kept.frames.rbegin()->first;
        text += " Every kept frame matches (every " + std::to_string(kept.step) + "th frame and the last, " +
                std::to_string(last) +
                "), so the difference lies between kept frames, or after the reference's last frame where the run "
                "goes on.";
    }
    text += counts;
    if (got.script_digest != kept.script_digest)
        text += " The run's input script is not the one the reference was made from (its digest " + hex16(got.script_digest) +
                ", the reference's " + hex16(kept.script_digest) + "): a test whose script changed renews its reference.";
    return text;
}
