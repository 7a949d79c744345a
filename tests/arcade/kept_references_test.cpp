// The kept references of the long made-up runs: a reference's text read
// and written, the difference of a run from it named by its first kept
// frame that differs, the last that matched and the kinds of line, the
// arguments of a program's run read for its files; and every reference in
// tests/references is filled in and names a test that its test program has.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/kept_reference_check.h"
#include "tests/kit/kept_references.h"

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

TEST(KeptReferences, TheKeptFramesAreEveryStepthAndTheLast)
{
    const KeptLines kept = keep_lines(kept_fixture_run(300), 64);
    std::vector<uint64_t> frames;
    for (const auto& entry : kept.frames) frames.push_back(entry.first);
    EXPECT_EQ(frames, (std::vector<uint64_t>{64, 128, 192, 256, 300}));
    const auto& at_128 = kept.frames.at(128);
    EXPECT_EQ(at_128[hash_board], "0000000000000080");
    EXPECT_EQ(at_128[hash_picture], "0000000000001080");
    EXPECT_EQ(at_128[hash_sound], "0000000000002080 0000000000003080");
    for (int kind = 0; kind < hash_kinds; ++kind) {
        EXPECT_TRUE(kept.files[kind].written);
        EXPECT_EQ(kept.files[kind].lines, 300u);
    }
    // A kind the run does not write is kept as "-".
    RunHashLines without_picture = kept_fixture_run(300);
    without_picture.picture.clear();
    const KeptLines fewer = keep_lines(without_picture, 64);
    EXPECT_FALSE(fewer.files[hash_picture].written);
    EXPECT_EQ(fewer.frames.at(192)[hash_picture], "-");
}

TEST(KeptReferences, TheDigestIsFnv1a64)
{
    // The published FNV-1a 64 values.
    EXPECT_EQ(kept_digest(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(kept_digest("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(kept_digest("foobar"), 0x85944171f73967e8ull);
}

// A run against the reference: what the message must say, each piece a
// part of it ("" in `says`: the run matches).
struct KeptDifferenceCase {
    const char* name;
    RunHashLines run;
    std::vector<std::string> says;
    std::vector<std::string> never_says = {};
};

TEST(KeptReferences, ADifferenceNamesTheFirstKeptFrameTheLastMatchedAndTheKinds)
{
    RunHashLines no_picture = kept_fixture_run(300);
    no_picture.picture.clear();
    const KeptDifferenceCase cases[] = {
        {"the same run", kept_fixture_run(300), {}},
        {"the same lines from another script", kept_fixture_run(300, {}, "20 press coin1\n"), {}},
        {"the board from frame 130 on",
         kept_fixture_run(300, {{hash_board, 130}}),
         {"The board lines differ", "first kept frame that differs is 192 (its board line)",
          "the last kept frame that matched is 128", "frames 129 to 192"},
         {"picture", "sound", "script"}},
        {"the sound from frame 65 on and the picture from 200 on",
         kept_fixture_run(300, {{hash_sound, 65}, {hash_picture, 200}}),
         {"The picture and sound lines differ", "is 128 (its sound line)", "matched is 64", "frames 65 to 128"},
         {"board"}},
        {"all three from frame 250 on",
         kept_fixture_run(300, {{hash_board, 250}, {hash_picture, 250}, {hash_sound, 250}}),
         {"The board, picture and sound lines differ", "is 256 (its board, picture and sound lines)", "matched is 192"}},
        {"the board from frame 5 on",
         kept_fixture_run(300, {{hash_board, 5}}),
         {"is 64 (its board line)", "no kept frame before it matched", "at or before frame 64"}},
        {"the board at frame 70 alone",
         kept_fixture_run(300, {{hash_board, 70, 70}}),
         {"The board lines differ", "Every kept frame matches", "lies between kept frames"},
         {"first kept frame"}},
        {"the board at the last frame alone",
         kept_fixture_run(300, {{hash_board, 300}}),
         {"is 300 (its board line)", "matched is 256", "frames 257 to 300"}},
        {"a run that stops at frame 200",
         kept_fixture_run(200),
         {"is 256 (its board, picture and sound lines)", "matched is 192", "The run has 200 board lines, the reference 300.",
          "The run has 200 sound lines, the reference 300."}},
        {"a run that goes on to frame 320",
         kept_fixture_run(320),
         {"Every kept frame matches", "after the reference's last frame", "The run has 320 picture lines, the reference 300."}},
        {"a run without its picture",
         no_picture,
         {"The picture lines differ", "is 64 (its picture line)", "The run writes no picture lines, the reference has 300."}},
        {"another script and other lines",
         kept_fixture_run(300, {{hash_board, 100}}, "20 press coin1\n"),
         {"is 128 (its board line)", "The run's input script is not the one the reference was made from"}},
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

    // By hand, at step 2 over frames 1-5 of the made-up run (its digests
    // made up, so that the kept frames decide): frame 4's sound differs
    // from the run's.
    const std::string by_hand = "# a comment\n"
                                "run tiny\nprogram tiny_test\ntest Tiny.Run\nplace 2\n"
                                "script 0000000000000000\nstep 2\n"
                                "board 5 0000000000000000\npicture - -\nsound 5 0000000000000000\n"
                                "kept\n"
                                "2 0000000000000002 - 0000000000002002 0000000000003002\n"
                                "\n"
                                "4 0000000000000004 - 0000000000002004 0000000000003005\n"
                                "5 0000000000000005 - 0000000000002005 0000000000003005\n";
    ASSERT_TRUE(read_kept_reference(by_hand, &read, &problem)) << problem;
    EXPECT_EQ(read.place, 2);
    RunHashLines run = kept_fixture_run(5);
    run.picture.clear();
    const std::string difference = kept_reference_difference(read, run);
    EXPECT_NE(difference.find("The board and sound lines differ"), std::string::npos) << difference;
    EXPECT_NE(difference.find("is 4 (its sound line)"), std::string::npos) << difference;
    EXPECT_NE(difference.find("frames 3 to 4"), std::string::npos) << difference;

    // The whole files' digests the run's, one kept frame changed by hand:
    // the reference no longer holds what it was made from.
    KeptReference edited = written;
    edited.lines.frames.begin()->second[0] = "0123456789abcdef";
    const std::string edited_difference = kept_reference_difference(edited, kept_fixture_run(300));
    EXPECT_NE(edited_difference.find("its kept frames do not"), std::string::npos) << edited_difference;

    // Only its first four lines: a new reference, read but not filled.
    ASSERT_TRUE(read_kept_reference("run new\nprogram p\ntest A.B\nplace 1\n", &read, &problem)) << problem;
    EXPECT_FALSE(read.filled);
    EXPECT_NE(kept_reference_difference(read, run), "");
}

TEST(KeptReferences, AFileThatIsNoReferenceIsRefusedNamingItsLine)
{
    const std::string head = "run r\nprogram p\ntest A.B\nplace 1\n";
    const std::string summary = "script 0000000000000000\nstep 64\nboard 1 0000000000000000\npicture - -\nsound - -\nkept\n";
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
        {"a frame with a bad board value", head + summary + "64 00zz000000000000 - -\n",
         "Line 11 has no readable board value."},
        {"a frame with one sound value", head + summary + "64 0000000000000000 - 0000000000000000\n",
         "Line 11 has no readable sound value."},
        {"a frame too few values", head + summary + "64 0000000000000000 -\n", "Line 11 is not a kept frame"},
        {"frames out of order", head + summary + "128 0000000000000000 - -\n64 0000000000000000 - -\n",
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

}  // namespace
