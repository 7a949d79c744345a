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
//   place 1                              the how-manieth run of that test it is
//   script <digest>                      the digest of the run's input script
//   step 64                              every step-th frame is kept
//   board <lines> <digest>               each kind: its lines and the digest
//   picture <lines> <digest>               of the whole file ("- -" when the
//   sound <lines> <digest>                 run writes none)
//   kept                                 then one line a kept frame:
//   64 <board> <picture> <stream> <ram>    its values, "-" for a kind not
//   ...                                    written; the run's last frame too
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
};

// A run's summary at a step: the digests, and the values of every kept
// frame (the multiples of the step and each kind's last frame), one string
// a kind ("-" when not written or absent at that frame).
struct KeptLines {
    uint64_t script_digest = 0;
    int step = kept_reference_step;
    HashFileSummary files[hash_kinds];
    std::map<uint64_t, std::array<std::string, hash_kinds>> frames;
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

// "" when the run's lines are the reference's; otherwise the difference in
// words: the kinds of line that differ, the first kept frame that differs
// and the last kept frame before it that matched (the change lies between),
// or, when every kept frame matches, that the difference lies between kept
// frames; the line counts when they differ, and a note when the run's script
// is not the one the reference was made from.
std::string kept_reference_difference(const KeptReference& reference, const RunHashLines& run);

// Called by run_made_up_edition with the lines of each run it makes (null:
// nothing is called); the tests' kept-reference check puts itself here.
extern void (*made_up_run_made)(const RunHashLines& run);
