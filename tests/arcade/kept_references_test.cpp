// The kept references of the long made-up runs: a reference's text read
// and written, the difference of a run from it placed within the step's
// frames that hold the first difference and named by its kinds of line, a
// reference changed by hand named by its frame, what a renewal says moved,
// the arguments of a program's run read for its files, a run made with no
// check failing; and every reference in tests/references is filled in,
// names a test that its test program has and is the text the renewal
// writes for it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/kept_reference_check.h"
#include "tests/kit/kept_references.h"
#include "tests/kit/made_up_edition_run.h"

namespace {

namespace fs = std::filesystem;

// Made-up hash lines of frames 1 to `frames`: frame f's board value is f
// in hex (16 digits), its picture value f + 0x1000, its sound values f +
// 0x2000 and f + 0x3000; a kind's values from frame `from` to `to` have
// 0x100000 added (a change), `to` 0: to the end.
struct KeptChange {
    int kind = -1;
    int from = 0, to = 0;
};

std::string kept_fixture_lines(int kind, int frames, const std::vector<KeptChange>& changes = {})
{
    std::string text;
    for (int f = 1; f <= frames; ++f) {
        unsigned long long value = static_cast<unsigned long long>(f + 0x1000 * kind);
        for (const KeptChange& c : changes)
            if (c.kind == kind && f >= c.from && (c.to == 0 || f <= c.to)) value += 0x100000;
        char line[64];
        if (kind == hash_sound)
            std::snprintf(line, sizeof line, "%d %016llx %016llx\n", f, value, value + 0x1000);
        else
            std::snprintf(line, sizeof line, "%d %016llx\n", f, value);
        text += line;
    }
    return text;
}

RunHashLines kept_fixture_run(int frames, const std::vector<KeptChange>& changes = {}, const std::string& script = "10 press coin1\n")
{
    return {script, kept_fixture_lines(hash_board, frames, changes), kept_fixture_lines(hash_picture, frames, changes),
            kept_fixture_lines(hash_sound, frames, changes)};
}

// A reference of the made-up run of 300 frames, at the usual step of 64:
// frames 64, 128, 192, 256 and the last, 300, kept.
KeptReference kept_fixture_reference()
{
    KeptReference reference;
    reference.run = "made_up";
    reference.program = "made_up_test";
    reference.test = "Made.Up";
    reference.place = 1;
    reference.filled = true;
    reference.lines = keep_lines(kept_fixture_run(300), 64);
    return reference;
}

// The digest, as 16 hex digits, of the made-up lines of a kind from frame
// `from` to `to`.
std::string fixture_lines_digest(int kind, int from, int to)
{
    const std::string all = kept_fixture_lines(kind, to);
    size_t start = 0;
    for (int f = 1; f < from; ++f) start = all.find('\n', start) + 1;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(kept_digest(all.substr(start))));
    return text;
}

TEST(KeptReferences, TheKeptFramesAreTheMultiplesOfTheStepAndTheLast)
{
    const KeptLines kept = keep_lines(kept_fixture_run(300), 64);
    std::vector<uint64_t> frames;
    for (const auto& entry : kept.frames) frames.push_back(entry.first);
    EXPECT_EQ(frames, (std::vector<uint64_t>{64, 128, 192, 256, 300}));
    const KeptFrame& at_128 = kept.frames.at(128);
    EXPECT_EQ(at_128.values[hash_board], "0000000000000080");
    EXPECT_EQ(at_128.values[hash_picture], "0000000000001080");
    EXPECT_EQ(at_128.values[hash_sound], "0000000000002080 0000000000003080");
    // Each kept line's digests cover its kind's lines since the kept frame
    // before, its own included: together, every line of the files.
    const struct {
        uint64_t frame;
        int from;
    } spans[] = {{64, 1}, {128, 65}, {192, 129}, {256, 193}, {300, 257}};
    for (const auto& span : spans)
        for (int kind = 0; kind < hash_kinds; ++kind)
            EXPECT_EQ(kept.frames.at(span.frame).lines[size_t(kind)], fixture_lines_digest(kind, span.from, int(span.frame)))
                << "frame " << span.frame << ", kind " << kind;
    for (int kind = 0; kind < hash_kinds; ++kind) {
        EXPECT_TRUE(kept.files[kind].written);
        EXPECT_EQ(kept.files[kind].lines, 300u);
    }
    // A kind the run does not write is kept as "-", value and lines.
    RunHashLines without_picture = kept_fixture_run(300);
    without_picture.picture.clear();
    const KeptLines fewer = keep_lines(without_picture, 64);
    EXPECT_FALSE(fewer.files[hash_picture].written);
    EXPECT_EQ(fewer.frames.at(192).values[hash_picture], "-");
    EXPECT_EQ(fewer.frames.at(192).lines[hash_picture], "-");
    EXPECT_EQ(fewer.frames.at(192).lines[hash_board], fixture_lines_digest(hash_board, 129, 192));
}

// A run against the reference: what the message must say, each piece a
// part of it ("" in `says`: the run matches).
struct KeptDifferenceCase {
    const char* name;
    RunHashLines run;
    std::vector<std::string> says;
    std::vector<std::string> never_says = {};
};

TEST(KeptReferences, ADifferenceNamesTheStepsFramesThatHoldItAndTheKinds)
{
    RunHashLines no_picture = kept_fixture_run(300);
    no_picture.picture.clear();
    const KeptDifferenceCase cases[] = {
        {"the same run", kept_fixture_run(300), {}},
        {"the same lines from another script", kept_fixture_run(300, {}, "20 press coin1\n"), {}},
        {"the board from frame 130 on",
         kept_fixture_run(300, {{hash_board, 130}}),
         {"The board lines differ", "The first kept line that differs is frame 192's: its own board line differs.",
          "The kept frame before it, 128, matched, so the first difference lies in frames 129 to 192."},
         {"picture", "sound", "script"}},
        // A change of a few frames between kept frames, whose kept frames'
        // own lines all match.
        {"the board at frames 70 to 75 alone",
         kept_fixture_run(300, {{hash_board, 70, 75}}),
         {"The board lines differ",
          "frame 128's: the board lines since the kept frame before it differ, while frame 128's own line matches.",
          "frames 65 to 128."},
         {"picture", "sound", "Every kept"}},
        {"the sound at frame 299 alone",
         kept_fixture_run(300, {{hash_sound, 299, 299}}),
         {"The sound lines differ", "frame 300's: the sound lines since", "frames 257 to 300."}},
        {"the sound from frame 65 on and the picture from 200 on",
         kept_fixture_run(300, {{hash_sound, 65}, {hash_picture, 200}}),
         {"The picture and sound lines differ", "frame 128's: its own sound line differs.", "frames 65 to 128."},
         {"board"}},
        {"all three from frame 250 on",
         kept_fixture_run(300, {{hash_board, 250}, {hash_picture, 250}, {hash_sound, 250}}),
         {"The board, picture and sound lines differ", "frame 256's: its own board, picture and sound lines differ.",
          "frames 193 to 256."}},
        {"the board from frame 5 on",
         kept_fixture_run(300, {{hash_board, 5}}),
         {"frame 64's: its own board line differs.", "No kept frame comes before it",
          "the first difference lies at or before frame 64."}},
        {"the board at the last frame alone",
         kept_fixture_run(300, {{hash_board, 300}}),
         {"frame 300's: its own board line differs.", "frames 257 to 300."}},
        {"a run that stops at frame 200",
         kept_fixture_run(200),
         {"frame 200's: the run keeps one there, the reference does not.", "frames 193 to 200.",
          "The run has 200 board lines, the reference 300.", "The run has 200 sound lines, the reference 300."}},
        {"a run that goes on to frame 320",
         kept_fixture_run(320),
         {"frame 300's: the reference keeps one there, the run does not.", "frames 257 to 300.",
          "The run has 320 picture lines, the reference 300."}},
        {"a run without its picture",
         no_picture,
         {"The picture lines differ", "frame 64's: its own picture line differs.",
          "The run writes no picture lines, the reference has 300."}},
        {"another script and other lines",
         kept_fixture_run(300, {{hash_board, 100}}, "20 press coin1\n"),
         {"frame 128's: its own board line differs.", "The run's input script is not the one the reference was made from"}},
    };
    const KeptReference reference = kept_fixture_reference();
    for (const KeptDifferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string difference = kept_reference_difference(reference, c.run);
        if (c.says.empty()) {
            EXPECT_EQ(difference, "");
        }
        for (const std::string& piece : c.says) EXPECT_NE(difference.find(piece), std::string::npos) << difference;
        for (const std::string& piece : c.never_says) EXPECT_EQ(difference.find(piece), std::string::npos) << difference;
    }
}

// The digest of a text as a kept line gives it.
std::string digest_text(const std::string& text)
{
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(kept_digest(text)));
    return hex;
}

TEST(KeptReferences, AWrittenReferenceReadsBackAndAHandWrittenOneCompares)
{
    // Written and read back: the same reference, which the run matches and a
    // changed run does not.
    const KeptReference written = kept_fixture_reference();
    KeptReference read;
    std::string problem;
    ASSERT_TRUE(read_kept_reference(kept_reference_text(written), &read, &problem)) << problem;
    EXPECT_TRUE(read.filled);
    EXPECT_EQ(read.run, "made_up");
    EXPECT_EQ(read.program, "made_up_test");
    EXPECT_EQ(read.test, "Made.Up");
    EXPECT_EQ(read.place, 1);
    EXPECT_EQ(read.lines.step, 64);
    EXPECT_EQ(read.lines.frames, written.lines.frames);
    EXPECT_EQ(kept_reference_difference(read, kept_fixture_run(300)), "");
    EXPECT_NE(kept_reference_difference(read, kept_fixture_run(300, {{hash_sound, 299, 299}})), "");

    // By hand, at step 2 over frames 1-5 of the made-up run (its whole
    // files' digests made up, so that the kept lines decide): frame 4's
    // sound differs from the run's, and frame 3's board line (covered by
    // frame 4's board digest) is the run's.
    const std::string board_1_2 = "1 0000000000000001\n2 0000000000000002\n";
    const std::string board_3_4 = "3 0000000000000003\n4 0000000000000004\n";
    const std::string sound_1_2 = "1 0000000000002001 0000000000003001\n2 0000000000002002 0000000000003002\n";
    const std::string sound_3_4 = "3 0000000000002003 0000000000003003\n4 0000000000002004 0000000000003004\n";
    const std::string by_hand = "# a comment\n"
                                "run tiny\nprogram tiny_test\ntest Tiny.Run\nplace 2\n"
                                "script 0000000000000000\nstep 2\n"
                                "board 5 0000000000000000\npicture - -\nsound 5 0000000000000000\n"
                                "kept\n"
                                "2 0000000000000002 - 0000000000002002 0000000000003002 " + digest_text(board_1_2) + " - " +
                                digest_text(sound_1_2) + "\n"
                                "\n"
                                "4 0000000000000004 - 0000000000002004 0000000000003005 " + digest_text(board_3_4) + " - " +
                                digest_text(sound_3_4) + "\n"
                                "5 0000000000000005 - 0000000000002005 0000000000003005 " +
                                digest_text("5 0000000000000005\n") + " - " +
                                digest_text("5 0000000000002005 0000000000003005\n") + "\n";
    ASSERT_TRUE(read_kept_reference(by_hand, &read, &problem)) << problem;
    EXPECT_EQ(read.place, 2);
    RunHashLines run = kept_fixture_run(5);
    run.picture.clear();
    const std::string difference = kept_reference_difference(read, run);
    EXPECT_NE(difference.find("The board and sound lines differ"), std::string::npos) << difference;
    EXPECT_NE(difference.find("frame 4's: its own sound line differs."), std::string::npos) << difference;
    EXPECT_NE(difference.find("frames 3 to 4"), std::string::npos) << difference;

    // The whole files' digests the run's, one kept line changed or gone by
    // hand: the reference no longer holds what it was made from, and the
    // message names the line's frame; every kept line the run's, a whole
    // file's digest changed by hand.
    const struct {
        const char* name;
        std::function<void(KeptLines&)> edit;
        const char* says;
    } edits[] = {
        {"a value changed", [](KeptLines& k) { k.frames.at(128).values[hash_picture] = "0123456789abcdef"; },
         "the reference's kept line of frame 128 differs from the run's"},
        {"a digest changed", [](KeptLines& k) { k.frames.at(192).lines[hash_sound] = "0123456789abcdef"; },
         "the reference's kept line of frame 192 differs from the run's"},
        {"a line deleted", [](KeptLines& k) { k.frames.erase(256); },
         "the reference has no kept line of frame 256, which the run keeps"},
        {"a line added", [](KeptLines& k) { k.frames[100] = k.frames.at(64); },
         "the reference keeps a line of frame 100, which the run does not"},
        {"a whole file's digest changed", [](KeptLines& k) { k.files[hash_sound].digest ^= 1; },
         "The sound lines differ from the kept reference. Every kept line matches, with the lines before each, up to "
         "the reference's last kept frame, 300:"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        KeptReference edited = written;
        edit.edit(edited.lines);
        const std::string edited_difference = kept_reference_difference(edited, kept_fixture_run(300));
        EXPECT_NE(edited_difference.find(edit.says), std::string::npos) << edited_difference;
        EXPECT_NE(edited_difference.find("changed by hand"), std::string::npos) << edited_difference;
    }

    // Only its first four lines: a new reference, read but not filled.
    ASSERT_TRUE(read_kept_reference("run new\nprogram p\ntest A.B\nplace 1\n", &read, &problem)) << problem;
    EXPECT_FALSE(read.filled);
    EXPECT_NE(kept_reference_difference(read, run), "");
}

TEST(KeptReferences, ARenewalSaysWhatMoved)
{
    const KeptReference old = kept_fixture_reference();
    const struct {
        const char* name;
        RunHashLines run;
        const char* says;
    } cases[] = {
        {"the same run", kept_fixture_run(300), "no line moved."},
        {"the board at frame 100", kept_fixture_run(300, {{hash_board, 100, 100}}),
         "its board lines moved, the first at kept frame 128 (frames 65 to 128)."},
        {"the picture from frame 10 on, the sound from 200 on", kept_fixture_run(300, {{hash_picture, 10}, {hash_sound, 200}}),
         "its picture and sound lines moved, the first at kept frame 64 (at or before it)."},
        {"a longer run", kept_fixture_run(310),
         "its board, picture and sound lines moved, the first at kept frame 300 (frames 257 to 300). The run has 310 "
         "board lines, the reference 300. The run has 310 picture lines, the reference 300. The run has 310 sound lines, "
         "the reference 300."},
        {"another script", kept_fixture_run(300, {}, "20 press coin1\n"), "no line moved; its script changed."},
    };
    for (const auto& c : cases) EXPECT_EQ(kept_reference_moves(old, c.run), c.says) << c.name;
    KeptReference fresh;
    fresh.run = "new";
    EXPECT_EQ(kept_reference_moves(fresh, kept_fixture_run(300)), "a new reference, filled in");
}

TEST(KeptReferences, AFileThatIsNoReferenceIsRefusedNamingItsLine)
{
    const std::string head = "run r\nprogram p\ntest A.B\nplace 1\n";
    const std::string summary = "script 0000000000000000\nstep 64\nboard 1 0000000000000000\npicture - -\nsound - -\nkept\n";
    const std::string z = "0000000000000000";
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"no program line", "run r\ntest A.B\nplace 1\n", "Line 2 should start with \"program\"."},
        {"a name of two words", "run r s\nprogram p\ntest A.B\nplace 1\n", "Line 1 should give the run's name, one word."},
        {"place 0", "run r\nprogram p\ntest A.B\nplace 0\n", "Line 4 should give the run's place, from 1."},
        {"an empty file", "", "The file ends before its \"run\" line."},
        {"cut after the step", head + "script 0000000000000000\nstep 64\n", "The file ends before its \"board\" line."},
        {"a short digest", head + "script 00ff\n", "Line 5 should give the script's digest."},
        {"step 0", head + "script 0000000000000000\nstep 0\n", "Line 6 should give the step, from 1."},
        {"a count without digest", head + "script 0000000000000000\nstep 64\nboard 12\n",
         "Line 7 should give the count of lines and the digest, or \"- -\"."},
        {"a frame with a bad board value", head + summary + "64 00zz000000000000 - - " + z + " - -\n",
         "Line 11 has no readable board value."},
        {"a frame with a sound value and no digests", head + summary + "64 " + z + " - " + z + " " + z + "\n",
         "Line 11 should hold the frame, its board, picture and sound values"},
        {"a frame with one sound value", head + summary + "64 " + z + " - " + z + " " + z + " - " + z + "\n",
         "Line 11 should hold the frame, its board, picture and sound values"},
        {"a frame without the digests of its lines", head + summary + "64 " + z + " - -\n",
         "Line 11 should hold the frame, its board, picture and sound values"},
        {"a digest for a kind with no value", head + summary + "64 " + z + " - - " + z + " " + z + " -\n",
         "Line 11 has no readable digest of its picture lines"},
        {"a short digest of lines", head + summary + "64 " + z + " - - 00ff - -\n",
         "Line 11 has no readable digest of its board lines"},
        {"a frame that is no number", head + summary + "x4 " + z + " - - " + z + " - -\n", "Line 11 is not a kept frame"},
        {"frames out of order", head + summary + "128 " + z + " - - " + z + " - -\n64 " + z + " - - " + z + " - -\n",
         "Line 12 does not follow the frame before it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptReference read;
        std::string problem;
        EXPECT_FALSE(read_kept_reference(c.text, &read, &problem));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

TEST(KeptReferences, AProgramRunsFilesAreTheOnesItsArgumentsName)
{
    const struct {
        const char* arguments;
        std::vector<std::string> words;
    } cases[] = {
        {"--fast --hashes h.txt", {"--fast", "--hashes", "h.txt"}},
        {"  --assets '/tmp/a b/quorbles.assets'  --script run.txt", {"--assets", "/tmp/a b/quorbles.assets", "--script", "run.txt"}},
        {"--hashes 'it'\\''s.txt'", {"--hashes", "it's.txt"}},
        {"--video-hashes \"v x.txt\" --sound-hashes s\\ y.txt", {"--video-hashes", "v x.txt", "--sound-hashes", "s y.txt"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(kept_references::shell_words(c.arguments), c.words) << c.arguments;
}

// A renewal is written when its test ends having passed, and left when the
// test failed or was skipped; each says what it did, and a reference whose
// text is already the run's is not written again.
TEST(KeptReferences, ARenewalIsWrittenOnlyWhenItsTestPassed)
{
    arcade_support::TempFolder temp;
    static kept_references::ReferenceFile file;
    file.path = fs::path(temp / "made_up.txt");
    const std::string old_text = "run made_up\nprogram made_up_test\ntest Made.Up\nplace 1\n";
    ASSERT_TRUE(arcade_support::write_text(file.path.string(), old_text));
    ASSERT_TRUE(read_kept_reference(old_text, &file.reference, &file.problem));
    const std::string renewed = kept_reference_text(kept_fixture_reference());
    const struct {
        const char* not_passed;
        const char* says;
        bool written;
    } cases[] = {
        {"failed", "Not renewed made_up.txt: its test failed (its run: a new reference, filled in)\n", false},
        {"was skipped", "Not renewed made_up.txt: its test was skipped", false},
        {nullptr, "Renewed made_up.txt: a new reference, filled in\n", true},
        {nullptr, "Unchanged made_up.txt.\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        kept_references::test_runs().renewals = {{&file, renewed, "a new reference, filled in"}};
        testing::internal::CaptureStdout();
        kept_references::finish_renewals(c.not_passed);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_EQ(arcade_support::read_text(file.path.string()), c.written ? renewed : old_text);
    }
    kept_references::test_runs().renewals.clear();
}

// A run made where the kept references' check is not installed (a test
// program that does not start from the tests' main) fails: a run of either
// program through the kit's runners fails its test, and a run of the game
// in the test's process stops the test program.
TEST(KeptReferences, ARunMadeWithNoCheckInstalledFails)
{
    struct Uninstalled {
        void (*hook)(const RunHashLines&) = made_up_run_made;
        Uninstalled()
        {
            kept_references::check_installed() = false;
            made_up_run_made = nullptr;
        }
        ~Uninstalled()
        {
            kept_references::check_installed() = true;
            made_up_run_made = hook;
        }
    } uninstalled;
    EXPECT_NONFATAL_FAILURE(kept_references::check_program_run(".", "--script run.txt --hashes h.txt"),
                            "no kept-reference check installed");
    EXPECT_DEATH(run_made_up_edition(100, "", nullptr), "no kept-reference check installed");
}

// The tests a test program lists (--gtest_list_tests), as "Suite.Name".
std::set<std::string> kept_tests_listed(const std::string& list)
{
    std::set<std::string> tests;
    std::string suite;
    for (const std::string& line : arcade_support::text_lines(list)) {
        const std::string word = line.substr(0, line.find("  #", 2));
        if (word.rfind("  ", 0) == 0) tests.insert(suite + word.substr(2));
        else suite = word;
    }
    return tests;
}

// Every reference in the tree is filled in, is named after its run, keeps a
// run no other reference keeps, and names a test of its test program (a
// test renamed or gone would leave its reference unchecked).
TEST(KeptReferences, EveryReferenceInTheTreeNamesATestOfItsProgram)
{
    const std::vector<kept_references::ReferenceFile>& files = kept_references::reference_files();
    ASSERT_FALSE(files.empty()) << kept_references::references_folder();
    std::set<std::pair<std::string, int>> runs;
    std::map<std::string, std::set<std::string>> listed;   // each program's tests
    for (const kept_references::ReferenceFile& file : files) {
        const std::string name = file.path.filename().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(file.problem, "");
        EXPECT_TRUE(file.reference.filled) << "not renewed yet";
        EXPECT_EQ(file.reference.run + ".txt", name);
        EXPECT_TRUE(runs.insert({file.reference.test, file.reference.place}).second) << "another reference keeps this run";
        const std::string& program = file.reference.program;
        if (!listed.count(program)) {
            const std::string path = (fs::path(QUORBLES_BINARY_DIR) / "tests" / program).string();
            ASSERT_TRUE(fs::is_regular_file(path)) << "no test program " << program;
            arcade_support::TempFolder temp;
            ASSERT_EQ(arcade_support::run_shell(arcade_support::shell_quoted(path) + " --gtest_list_tests > " +
                                                arcade_support::shell_quoted(temp / "list.txt")),
                      0);
            listed[program] = kept_tests_listed(arcade_support::read_text(temp / "list.txt"));
        }
        EXPECT_TRUE(listed[program].count(file.reference.test)) << program << " has no test " << file.reference.test;
    }
}

// Every reference in the tree is the text the renewal writes for it, its
// comment lines included: a file changed by hand, or a banner changed in
// the writer and not in the files (or in the files and not in the
// writer), fails here, while a renewal would find every file changed.
TEST(KeptReferences, EveryReferenceInTheTreeIsAsTheRenewalWritesIt)
{
    const std::vector<kept_references::ReferenceFile>& files = kept_references::reference_files();
    ASSERT_FALSE(files.empty()) << kept_references::references_folder();
    for (const kept_references::ReferenceFile& file : files) {
        SCOPED_TRACE(file.path.filename().string());
        ASSERT_EQ(file.problem, "");
        std::string text;
        FileFailure failure;
        ASSERT_TRUE(kept_references::read_text_file(file.path, kept_reference_file_max, &text, &failure))
            << file_failure_text(failure);
        const std::string written = kept_reference_text(file.reference);
        if (text == written) continue;
        const std::vector<std::string> has = arcade_support::text_lines(text), writes = arcade_support::text_lines(written);
        size_t k = 0;
        while (k < has.size() && k < writes.size() && has[k] == writes[k]) ++k;
        ADD_FAILURE() << "Line " << k + 1 << " differs from the renewal's text:\n  the file:    "
                      << (k < has.size() ? has[k] : "(its end)") << "\n  the renewal: " << (k < writes.size() ? writes[k] : "(its end)");
    }
}

}  // namespace
