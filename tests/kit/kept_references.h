// The kept references of the long made-up runs (tests/references/, one file
// a run): a compact record of a run's board, picture and sound hash lines,
// kept in the tree so that a change that both programs carry alike (which
// the runs' comparisons of program against program, run against run and a
// reload against its run cannot see) still shows.
//
// A reference's file is plain text, readable in a review:
//
//   # comment lines
//   run whole_game                       its name (the file's name)
//   program whole_game_run_test          the test program that makes the run
//   test WholeGameRun.TwoPlayers...      the test (suite.name) that makes it
//   place 1                              which of that test's runs it is, counted
//                                          from 1 in the order the test makes them
//   script <digest>                      the digest of the run's input script
//   step 64                              the frames kept: the multiples of 64
//   board <lines> <digest>               each kind: its lines and the digest
//   picture <lines> <digest>               of the whole file ("- -" when the
//   sound <lines> <digest>                 run writes none)
//   kept                                 then one line a kept frame:
//   64 <board> <picture> <stream> <ram> <board lines> <picture lines> <sound lines>
//   ...
//
// A kept line holds the frame's own values ("-" for a kind not written)
// and, for each kind, the digest of that kind's lines since its previous
// kept line, this one included: the file's bytes from the line after the
// previous kept frame's through this frame's. Together the digests cover
// every line, so a difference anywhere is placed within the step's frames
// that end at its kept line. The run's last frame is kept too.
//
// A file that holds no more than its first four lines (run, program, test,
// place) is a new reference, which the renewal fills in. These are the one
// place where expected values come from the program's own output: they
// guard the game against unseen change, and are renewed only after a
// deliberate change (docs/kept_references.md).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum HashKind : int { hash_board = 0, hash_picture = 1, hash_sound = 2, hash_kinds = 3 };

// The text of a run's hash files ("" for one it does not write) and its
// input script.
struct RunHashLines {
    std::string script;
    std::string board, picture, sound;

    // The text of a kind of line.
    const std::string& of(int kind) const { return kind == hash_board ? board : kind == hash_picture ? picture : sound; }
};

constexpr int kept_reference_step = 64;

// One kind of line of a run: whether the run writes it, its line count and
// the digest of the whole file.
struct HashFileSummary {
    bool written = false;
    uint64_t lines = 0;
    uint64_t digest = 0;

    bool operator==(const HashFileSummary&) const = default;
};

// A kept frame: each kind's own value at the frame and the digest (16 hex
// digits) of its lines since its previous kept line; "-" for both when the
// kind keeps no line at this frame.
struct KeptFrame {
    std::array<std::string, hash_kinds> values = {"-", "-", "-"};
    std::array<std::string, hash_kinds> lines = {"-", "-", "-"};

    bool operator==(const KeptFrame&) const = default;
};

// A run's summary at a step: the digests, and every kept frame (the
// multiples of the step and each kind's last frame).
struct KeptLines {
    uint64_t script_digest = 0;
    int step = kept_reference_step;
    HashFileSummary files[hash_kinds];
    std::map<uint64_t, KeptFrame> frames;
};

struct KeptReference {
    std::string run, program, test;
    int place = 0;
    bool filled = false;   // false: a new reference, only its first four lines
    KeptLines lines;
};

// A reference's file is read only up to this size.
constexpr uint64_t kept_reference_file_max = uint64_t(16) << 20;

// FNV-1a 64 of the bytes.
uint64_t kept_digest(const std::string& bytes);

// The summary of a run's lines at the step (kept_reference_step when it is
// not above 0).
KeptLines keep_lines(const RunHashLines& run, int step);

// A reference's text.
std::string kept_reference_text(const KeptReference& reference);

// Reads a reference's text: false with the problem in *problem (a whole
// sentence naming the line) when it is not one.
bool read_kept_reference(const std::string& text, KeptReference* reference, std::string* problem);

// How a run's lines stand against a reference's (filled in).
struct KeptComparison {
    std::vector<int> kinds;         // the kinds whose whole file differs
    std::string counts;             // the line counts that differ, in words ("" none)
    bool script_differs = false;
    // The first kept frame whose line differs (the frame's own values, its
    // lines since the kept frame before, or a line that one side keeps and
    // the other does not); the kept frame before it, which matched (0: none).
    bool found = false;
    uint64_t first = 0, before = 0;
    std::vector<int> kinds_there;   // the kinds whose line differs there
    bool own_values_differ = false; // the frame's own values differ, not only the lines before it
    bool kept_by_reference = true, kept_by_run = true;   // which sides keep a line of that frame
    uint64_t last_kept = 0;         // the reference's last kept frame
};

KeptComparison compare_kept_reference(const KeptReference& reference, const RunHashLines& run);

// "" when the run's lines are the reference's; otherwise the difference in
// words: the kinds of line that differ, the first kept frame whose line
// differs and so the step's frames that hold the first difference (from
// the kept frame before it, which matched), the line counts when they
// differ, and a note when the run's script is not the one the reference
// was made from. A reference whose whole-file digests match the run while
// a kept line does not was changed by hand: the message names that line's
// frame.
std::string kept_reference_difference(const KeptReference& reference, const RunHashLines& run);

// What moved from an old reference to the run that renews it, in words for
// the renewal's report: the kinds of line that moved and the first kept
// frame that moved; "nothing moved" when the lines are the same.
std::string kept_reference_moves(const KeptReference& old, const RunHashLines& run);

// Called by run_made_up_edition with the lines of each run it makes; the
// kept-reference check puts itself here when the test program starts
// (tests/kit/kept_reference_check.h, installed by the tests' main). A run
// made while it is null stops the test program: its reference would go
// unchecked.
extern void (*made_up_run_made)(const RunHashLines& run);

// The message of a run made with no kept-reference check installed.
extern const char* const kept_reference_check_missing;
