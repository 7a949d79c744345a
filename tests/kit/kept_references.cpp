/*
 * Boils a run's hash lines down to digests and a few kept frames, writes that summary as text,
 * reads it back and says in words where a later run departs from it. keep_lines makes the summary.
 * kept_reference_text and read_kept_reference are the two directions of one text form, so its line
 * order and the spelling of its digests must change in both together. compare_kept_reference
 * summarises the new run at the reference's own step and walks both sets of kept frames side by
 * side; kept_reference_difference and kept_reference_moves put its result into words, after
 * testing that the reference is filled in.
 */
#include "tests/kit/kept_references.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "runtime/board/fnv.h"

void (*made_up_run_made)(const RunHashLines& run) = nullptr;

const char* const kept_reference_check_missing =
    "A made-up run was made with no kept-reference check installed: its reference would go unchecked. Every test "
    "program starts from the tests' main (tests/test_main.cpp), which installs the check.";

namespace {

// Indexed by HashKind. The words also start the three summary lines of a reference's text, so they
// must stay equal to entries 6 to 8 of the header table in read_kept_reference.
const char* const kind_names[hash_kinds] = {"board", "picture", "sound"};

// Pads with zeros to 16 lower-case digits, the one spelling is_hex16 accepts: 255 becomes
// 00000000000000ff. Kept digests are compared as strings, so the width and case must not vary.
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
    // A line end closes a line and opens none, so "a\n" gives one line and an empty text none.
    // Blank lines inside the text stay in the list, which keeps an index plus 1 equal to the line
    // number named in the reader's messages.
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// Splits at any run of white space, so doubled spaces or a carriage return at the end of a line
// leave no trace in the words.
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
    // Stops at 19 digits because the largest such number still fits in 64 bits. A 20-digit number
    // then has a digit where the space should be, and the line is refused instead of its frame
    // overflowing.
    size_t digits = 0;
    while (digits < line.size() && digits < 19 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // The length is tested before the character after the digits is read, so a line of digits
    // alone is refused without reading past its end.
    if (digits == 0 || digits >= line.size() || line[digits] != ' ') return false;
    *frame = std::strtoull(line.substr(0, digits).c_str(), nullptr, 10);
    *values = line.substr(digits + 1);
    return true;
}

// Upper-case digits are refused: a digest has one spelling, and equal digests are equal strings.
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

// Digits alone are accepted, with no sign or space, and 19 of them at most, so the conversion
// cannot overflow. Zero passes; callers that count from 1 refuse it themselves. When the number is
// above max the result is false, but *number has already been written.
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
        // A comma goes between names and "and" before the last: one kind gives "board", two give
        // "board and picture", three give "board, picture and sound".
        if (k) text += k + 1 == kinds.size() ? " and " : ", ";
        text += kind_names[kinds[k]];
    }
    return text;
}

}  // namespace

uint64_t kept_digest(const std::string& bytes)
{
    return fnv64_add(fnv64_basis, bytes.data(), bytes.size());
}

KeptLines keep_lines(const RunHashLines& run, int step)
{
    KeptLines kept;
    // The step is made positive here because the loop below takes each frame modulo it, and a step
    // of 0 would divide by zero.
    kept.step = step > 0 ? step : kept_reference_step;
    kept.script_digest = kept_digest(run.script);
    // Each kind's text is read on its own, and the results meet in the one map under their frame
    // number. A kind that keeps no line at a frame leaves its "-" there.
    for (int kind = 0; kind < hash_kinds; ++kind) {
        HashFileSummary& file = kept.files[kind];
        const std::string& text = run.of(kind);
        file.written = !text.empty();
        // An unwritten kind keeps the default summary of zero lines and digest 0, which is also
        // what the reader leaves for "- -", so the two compare equal.
        if (!file.written) continue;
        file.digest = kept_digest(text);
        // Line by line: each kept frame's value taken out, with the digest
        // of the bytes from the line after the kind's previous kept line
        // through this one's line end.
        size_t from = 0, lines_from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            // The line's end belongs to its digest, so next lies just past it. A last line without
            // one ends at the end of the text, and its digest then covers no line end.
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos) end = text.size();
            // Counts every line, also blank ones and those that do not start with a frame number.
            ++file.lines;
            uint64_t frame = 0;
            std::string value;
            // The text's last line is kept whatever its frame. If it is no hash line it cannot be
            // kept, and the lines after the last kept one are then covered by the whole file's
            // digest alone.
            const bool last = next == text.size();
            if (split_hash_line(text.substr(from, end - from), &frame, &value) &&
                (frame % uint64_t(kept.step) == 0 || last)) {
                // Another kind may have made this entry already; otherwise it starts with "-"
                // throughout, which is how the test below knows that this kind has no line here
                // yet.
                KeptFrame& entry = kept.frames[frame];
                // A frame that comes again keeps its first line; the lines
                // after it go with the next kept line.
                if (entry.lines[size_t(kind)] == "-") {
                    entry.values[size_t(kind)] = value;
                    // Each digest starts afresh from the basis, so one changed line alters the
                    // digest of its own stretch and not the later ones. With step 64 and frames 1
                    // to 130, the digest at 64 covers frames 1 to 64, the one at 128 covers 65 to
                    // 128, and the one at 130 covers 129 and 130.
                    entry.lines[size_t(kind)] = hex16(fnv64_add(fnv64_basis, text.data() + lines_from, next - lines_from));
                    lines_from = next;
                }
            }
            // Moves on after every line, while lines_from moves only after a kept one; the gap
            // between them is the stretch the next digest will cover.
            from = next;
        }
    }
    return kept;
}

std::string kept_reference_text(const KeptReference& reference)
{
    std::string text =
        "# The kept hash lines of a long made-up run: a guard against unseen change to\n"
        "# the game. Renewed only after a deliberate change, by\n"
        "# `bash tools/dev.sh renew-references`, in a commit that names the change\n"
        "# that moved them; never to make a test pass (docs/kept_references.md).\n";
    text += "run " + reference.run + "\nprogram " + reference.program + "\ntest " + reference.test + "\nplace " +
            std::to_string(reference.place) + "\n";
    // Stopping after the place line gives the four-line form that read_kept_reference takes as a
    // new reference.
    if (!reference.filled) return text;
    const KeptLines& lines = reference.lines;
    text += "script " + hex16(lines.script_digest) + "\nstep " + std::to_string(lines.step) + "\n";
    text += "# each kind of line: the count of lines and the digest of the whole file\n";
    for (int kind = 0; kind < hash_kinds; ++kind) {
        const HashFileSummary& file = lines.files[kind];
        text += std::string(kind_names[kind]) + " " +
                (file.written ? std::to_string(file.lines) + " " + hex16(file.digest) : std::string("- -")) + "\n";
    }
    // The reader skips the lines that start with "#", so this explanation may be reworded freely;
    // the "kept" line that ends it is part of the form and must stay.
    text += "# every " + std::to_string(lines.step) +
            "th frame and the last: the frame; its board, picture and sound (stream and\n"
            "# sound RAM) values; the digests of the board, picture and sound lines since the\n"
            "# kept frame before, this frame's included\n"
            "kept\n";
    // The map yields its frames in rising order, which the reader demands.
    for (const auto& [frame, kept] : lines.frames) {
        text += std::to_string(frame);
        // A written sound value holds a space of its own and so becomes two words: the line has 8
        // words with sound and 7 when sound is "-".
        for (const std::string& value : kept.values) text += " " + value;
        for (const std::string& digest : kept.lines) text += " " + digest;
        text += "\n";
    }
    return text;
}

namespace {

// A kept line's words after its frame: the three kinds' values (sound's two
// words, or "-") and the three kinds' digests of their lines since the kept
// frame before ("-" where the value is).
bool read_kept_frame(const std::vector<std::string>& words, KeptFrame* kept, std::string* problem)
{
    // The fourth word tells the two layouts apart: "-" means sound takes one word (3 + 1 + 3 = 7
    // in all), anything else two (8 in all). A line too short to have a fourth word counts as the
    // long layout and fails the next test, before any word is used.
    const size_t sound_words = words.size() > 3 && words[3] == "-" ? 1 : 2;
    if (words.size() != 3 + sound_words + hash_kinds) {
        *problem = "should hold the frame, its board, picture and sound values (the sound's stream and sound RAM, or "
                   "\"-\") and the digests of its board, picture and sound lines since the kept frame before";
        return false;
    }
    // The two sound words are joined again by one space, because compare_kept_reference matches
    // this string against the run's value, which is the rest of its line exactly as written.
    kept->values = {words[1], words[2], sound_words == 1 ? words[3] : words[3] + " " + words[4]};
    for (int kind = 0; kind < hash_kinds; ++kind) {
        const std::string& value = kept->values[size_t(kind)];
        const std::string& digest = words[3 + sound_words + size_t(kind)];
        if (!is_kept_value(value, kind)) {
            *problem = std::string("has no readable ") + kind_names[kind] + " value";
            return false;
        }
        // The value and the digest must both be "-" or both be present, since keep_lines sets them
        // together.
        if ((digest == "-") != (value == "-") || (digest != "-" && !is_hex16(digest))) {
            *problem = std::string("has no readable digest of its ") + kind_names[kind] + " lines (\"-\" where the value is)";
            return false;
        }
        kept->lines[size_t(kind)] = digest;
    }
    return true;
}

}  // namespace

// Goes through the text once: next counts the header lines met so far, and once all of them are
// read each further line is a kept frame. *reference is reset first and filled as lines pass, so
// after a false result it may hold part of the text.
bool read_kept_reference(const std::string& text, KeptReference* reference, std::string* problem)
{
    *reference = KeptReference{};
    const std::vector<std::string> lines = lines_of(text);
    // The position in this table is the case number in the switch below and also the order the
    // text must follow; a new header line shifts the cases, the next - 6 and the 4 that marks a
    // new reference.
    const char* const header[] = {"run", "program", "test", "place", "script", "step", "board", "picture", "sound", "kept"};
    constexpr size_t header_lines = sizeof header / sizeof header[0];
    size_t next = 0;   // the header line expected next
    // Lines are counted from 0 in the list but from 1 in the message. It returns false so that a
    // caller can report and leave in one statement.
    const auto fail = [problem](size_t line, const std::string& what) {
        *problem = "Line " + std::to_string(line + 1) + " " + what + ".";
        return false;
    };
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        // Comments and blank lines may stand anywhere, also between kept frames.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        if (next == header_lines) {
            uint64_t frame = 0;
            if (!read_number(words[0], UINT64_MAX / 2, &frame))
                return fail(at, "is not a kept frame (its number, then its values and the digests of its lines)");
            KeptFrame kept;
            std::string what;
            if (!read_kept_frame(words, &kept, &what)) return fail(at, what);
            // Frames must rise strictly, so a repeated frame is refused here and the emplace below
            // always adds a new entry.
            if (!reference->lines.frames.empty() && frame <= reference->lines.frames.rbegin()->first)
                return fail(at, "does not follow the frame before it");
            reference->lines.frames.emplace(frame, kept);
            continue;
        }
        if (words[0] != header[next]) return fail(at, std::string("should start with \"") + header[next] + "\"");
        // Stays empty unless the line has exactly two words, so a missing value and a surplus word
        // both fail the checks below, which refuse an empty value.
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
            // The upper limit of 1048576 lets the step fit an int, and refusing 0 keeps the step
            // usable as a divisor in keep_lines.
            if (!read_number(value, 1 << 20, &number) || number == 0) return fail(at, "should give the step, from 1");
            reference->lines.step = int(number);
            break;
        case 6:
        case 7:
        case 8: {
            // Header entries 6, 7 and 8 are board, picture and sound, so next - 6 is the HashKind.
            HashFileSummary& file = reference->lines.files[next - 6];
            // The summary stays at its defaults, with written false. The break leaves the switch
            // alone, so the header line still counts as read.
            if (words.size() == 3 && words[1] == "-" && words[2] == "-") break;
            file.written = true;
            if (words.size() != 3 || !read_number(words[1], UINT64_MAX / 2, &file.lines) || !read_hex(words[2], &file.digest))
                return fail(at, "should give the count of lines and the digest, or \"- -\"");
            break;
        }
        default:
            // Once this line is counted, next equals header_lines and the following lines are read
            // as kept frames.
            if (words.size() != 1) return fail(at, "should hold \"kept\" alone");
            break;
        }
        ++next;
    }
    // Exactly run, program, test and place were read: the result is true but filled stays false,
    // so callers must look at filled before using the lines.
    if (next == 4) return true;   // a new reference
    // A text that stops at any other point is refused, naming the line it lacks: one that ends
    // after its script line is told that "step" is missing.
    if (next != header_lines) {
        *problem = std::string("The file ends before its \"") + header[next] + "\" line.";
        return false;
    }
    reference->filled = true;
    return true;
}

KeptComparison compare_kept_reference(const KeptReference& reference, const RunHashLines& run)
{
    KeptComparison c;
    const KeptLines& kept = reference.lines;
    // The run is summarised at the reference's step, not the default one; otherwise the two would
    // keep different frames and differ even for equal lines.
    const KeptLines got = keep_lines(run, kept.step);
    c.script_differs = got.script_digest != kept.script_digest;
    c.last_kept = kept.frames.empty() ? 0 : kept.frames.rbegin()->first;
    for (int kind = 0; kind < hash_kinds; ++kind) {
        const HashFileSummary& mine = kept.files[kind];
        const HashFileSummary& theirs = got.files[kind];
        // Equal means the same written flag, line count and digest. A kind with equal counts but
        // another digest is listed in kinds and adds nothing to counts.
        if (mine == theirs) continue;
        c.kinds.push_back(kind);
        const std::string name = kind_names[kind];
        if (!theirs.written)
            c.counts += " The run writes no " + name + " lines, the reference has " + std::to_string(mine.lines) + ".";
        else if (!mine.written)
            c.counts += " The run writes " + name + " lines, the reference has none.";
        else if (mine.lines != theirs.lines)
            c.counts += " The run has " + std::to_string(theirs.lines) + " " + name + " lines, the reference " +
                        std::to_string(mine.lines) + ".";
    }
    // The kept frames of both in order, up to the first whose line differs.
    static const KeptFrame none;
    auto mine = kept.frames.begin(), theirs = got.frames.begin();
    // Goes on until both sides are used up, so extra kept frames at the end of either side are
    // found too.
    while (mine != kept.frames.end() || theirs != got.frames.end()) {
        const bool have_mine = mine != kept.frames.end(), have_theirs = theirs != got.frames.end();
        // Takes the smaller of the two next frames, so a frame only one side keeps is met in its
        // turn. If the reference keeps 64 and 128 while the run ends at 100, the walk matches 64,
        // then stops at 100 as a line of the run alone.
        const uint64_t frame = !have_theirs ? mine->first
                               : !have_mine ? theirs->first
                                            : std::min(mine->first, theirs->first);
        const bool kept_by_reference = have_mine && mine->first == frame;
        const bool kept_by_run = have_theirs && theirs->first == frame;
        // A side without this frame is compared as a frame of "-" throughout, so every kind the
        // other side holds there counts as differing.
        const KeptFrame& a = kept_by_reference ? mine->second : none;
        const KeptFrame& b = kept_by_run ? theirs->second : none;
        for (int kind = 0; kind < hash_kinds; ++kind) {
            const bool values_differ = a.values[size_t(kind)] != b.values[size_t(kind)];
            // The digest can differ while the value matches: the change then lies in an earlier
            // line of the stretch. own_values_differ records which of the two cases it is, over
            // all kinds at this frame.
            if (values_differ || a.lines[size_t(kind)] != b.lines[size_t(kind)]) c.kinds_there.push_back(kind);
            c.own_values_differ = c.own_values_differ || values_differ;
        }
        if (!c.kinds_there.empty() || kept_by_reference != kept_by_run) {
            c.found = true;
            c.first = frame;
            c.kept_by_reference = kept_by_reference;
            c.kept_by_run = kept_by_run;
            break;
        }
        c.before = frame;
        if (kept_by_reference) ++mine;
        if (kept_by_run) ++theirs;
    }
    return c;
}

namespace {

// Where the first difference lies, in words: the kept line and the frames
// it covers.
std::string first_difference_text(const KeptComparison& c)
{
    const std::string frame = std::to_string(c.first);
    std::string text = " The first kept line that differs is frame " + frame + "'s: ";
    // The one-sided cases come first: there the absent side's "-" makes the values differ as well,
    // and the wording about the frame's own line would mislead.
    if (!c.kept_by_reference)
        text += "the run keeps one there, the reference does not.";
    else if (!c.kept_by_run)
        text += "the reference keeps one there, the run does not.";
    else if (c.own_values_differ)
        text += "its own " + kinds_text(c.kinds_there) + (c.kinds_there.size() > 1 ? " lines differ." : " line differs.");
    else
        text += "the " + kinds_text(c.kinds_there) + " lines since the kept frame before it differ, while frame " + frame +
                "'s own line matches.";
    // The frame before matched along with everything its digests cover, so the search starts one
    // past it: with 128 before and 192 first, the text names frames 129 to 192.
    if (c.before)
        text += " The kept frame before it, " + std::to_string(c.before) + ", matched, so the first difference lies in frames " +
                std::to_string(c.before + 1) + " to " + frame + ".";
    else
        text += " No kept frame comes before it, so the first difference lies at or before frame " + frame + ".";
    return text;
}

}  // namespace

std::string kept_reference_difference(const KeptReference& reference, const RunHashLines& run)
{
    // An unfilled reference gives a non-empty text, so a caller that takes "" for a match does not
    // pass it.
    if (!reference.filled) return "The reference holds no lines yet.";
    const KeptComparison c = compare_kept_reference(reference, run);
    if (c.kinds.empty()) {
        // The whole files are the reference's: so must its kept lines be,
        // or the reference was changed since it was made.
        if (!c.found) return "";
        const std::string frame = std::to_string(c.first);
        // Equal whole-file digests mean the run's lines are those the reference was made from, so
        // the odd one out is the reference's own kept line. The choice follows which side keeps
        // the frame.
        return "The run's whole files match the kept reference's digests, but " +
               std::string(!c.kept_by_reference ? "the reference has no kept line of frame " + frame + ", which the run keeps"
                           : !c.kept_by_run     ? "the reference keeps a line of frame " + frame + ", which the run does not"
                                                : "the reference's kept line of frame " + frame + " differs from the run's") +
               ": the reference was changed by hand since it was made.";
    }
    std::string text = "The " + kinds_text(c.kinds) + " lines differ from the kept reference.";
    if (c.found)
        text += first_difference_text(c);
    else
        text += " Every kept line matches, with the lines before each, up to the reference's last kept frame, " +
                std::to_string(c.last_kept) +
                ": the difference lies in lines that no kept line covers (lines that are no hash lines), or the "
                "reference's line counts or whole-file digests were changed by hand.";
    // Each sentence in counts starts with its own space, so it joins on directly and adds nothing
    // when empty.
    text += c.counts;
    // The script is mentioned only beside lines that differ: a run with another script but the
    // same lines has already returned "" above.
    if (c.script_differs)
        text += " The run's input script is not the one the reference was made from (its digest " +
                hex16(kept_digest(run.script)) + ", the reference's " +
                hex16(reference.lines.script_digest) + "): a test whose script changed renews its reference.";
    return text;
}

std::string kept_reference_moves(const KeptReference& old, const RunHashLines& run)
{
    if (!old.filled) return "a new reference, filled in";
    const KeptComparison c = compare_kept_reference(old, run);
    std::string text;
    if (!c.kinds.empty()) {
        // The text starts in lower case because it is a clause for a report, not a sentence of its
        // own.
        text = "its " + kinds_text(c.kinds) + " lines moved";
        if (c.found)
            text += ", the first at kept frame " + std::to_string(c.first) +
                    (c.before ? " (frames " + std::to_string(c.before + 1) + " to " + std::to_string(c.first) + ")"
                              : " (at or before it)");
    } else if (c.found) {
        text = "its kept line of frame " + std::to_string(c.first) + " had been changed by hand; the run's lines are the same";
    } else {
        text = "no line moved";
    }
    // Unlike kept_reference_difference, this tells of a changed script even when no line moved,
    // since the renewed reference then still gets a new script digest.
    if (c.script_differs) text += "; its script changed";
    return text + "." + c.counts;
}
