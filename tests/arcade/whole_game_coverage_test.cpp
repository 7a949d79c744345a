// Which enemy kinds and stage objects the long runs bring into play, and
// which of their actions run: the whole game's run (the two players' script
// of whole_game_script.h, played as the whole game's test has quorbles play
// it: the arcade game, --arcade-start) is made in this process, noting the
// records that the object walkers run, in the state and with the action
// they run them (object_coverage.h); the listing of what it gave is printed
// and kept in the build folder (made_up_runs/object_coverage.txt), and the
// test fails naming every expected kind or action that the run no longer
// gives, so that a change to the made-up data cannot drop one unseen. The
// run is only watched: its lines are the whole game's, which that test
// checks on both programs and keeps as a reference.
//
// Under the sanitizers the run is not made: the whole game's test makes it
// there already, and watching it adds no code to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/arcade/whole_game_script.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/object_coverage.h"

using namespace made_up_runs;

namespace {

// What the runs must give, each entry with the made-up data that gives it.
// A kind brought into a long run is added here, with its main actions, so
// that the runs keep it. (An enemy's action byte: in state 2 the approach
// move, in state 3 the action, in state 4 the reaction class.)
const std::vector<ExpectedCoverage>& expected_coverage()
{
    constexpr int enemies = coverage_enemies, list_1 = coverage_list_1, children = coverage_children,
                  stage_event = coverage_stage_event;
    static const std::vector<ExpectedCoverage> expected = {
        // The goons of the waves (stages 1, 3, 4, 7 and 8) and of stage 5's
        // and 6's spawn lists: free they wait and chase (approach move 0),
        // engaged they line up (move 1), close by they strike (action 0x00,
        // their behaviour's one zone), and the players' blows beat them
        // (reaction class 5, death).
        {enemies, 0x01, -1, -1, "goon type 0x01"},
        {enemies, 0x01, 2, 0x00, "goon 0x01 waits and chases"},
        {enemies, 0x01, 2, 0x01, "goon 0x01 lines up"},
        {enemies, 0x01, 3, 0x00, "goon 0x01 strikes"},
        {enemies, 0x01, 4, 0x05, "goon 0x01 dies"},
        {enemies, 0x0A, -1, -1, "goon type 0x0A"},
        {enemies, 0x0A, 2, 0x00, "goon 0x0A waits and chases"},
        {enemies, 0x0A, 2, 0x01, "goon 0x0A lines up"},
        {enemies, 0x0A, 3, 0x00, "goon 0x0A strikes"},
        {enemies, 0x0A, 4, 0x05, "goon 0x0A dies"},
        // Stage 2's park walkers: the second of the second group (variant 1)
        // rests before it comes (state 1); they strike with action 0x10 and
        // take the players' blows in the hurt program (state 4).
        {enemies, 0x07, -1, -1, "park walker"},
        {enemies, 0x07, 1, -1, "park walker's entrance"},
        {enemies, 0x07, 3, 0x10, "park walker strikes"},
        {enemies, 0x07, 4, -1, "park walker hurt"},
        // The bosses, each from its stage's spawn list or (the gangsters)
        // the rise of stage 3's second part, and the stage 6 boss's chain,
        // whose links it makes in the enemy list too.
        {enemies, 0x1F, -1, -1, "stage 1 boss"},
        {enemies, 0x05, -1, -1, "stage 2 balloon"},
        {enemies, 0x3E, -1, -1, "stage 3 gangsters"},
        {enemies, 0x19, -1, -1, "stage 4 football player"},
        {enemies, 0x20, -1, -1, "stage 5 bear"},
        {enemies, 0xF8, -1, -1, "stage 6 boss"},
        {enemies, 0xFF, -1, -1, "stage 6 chain's links"},
        {enemies, 0x37, -1, -1, "stage 7 boss"},
        {enemies, 0xF6, -1, -1, "stage 8 Pellow"},
        {enemies, 0xEC, -1, -1, "stage 8 robot"},
        // Object list 1: the lying food of stages 1-7; stage 3's cemetery
        // obstacles and rising barrier, and the rise's scene object with its
        // companion; stage 4's street scenery; the bear's pieces, rocks and
        // crash effect; the stage 6 boss's follower, one-shot effects and
        // chain (head and links); the stage 7 boss's helpers; Pellow's
        // bombs; the robot's launched piece, bouncing pieces, the target
        // that ends the fight and its partner (0x67 with bit 7).
        {list_1, 0x27, -1, -1, "lying food"},
        {list_1, 0x5F, -1, -1, "cemetery obstacle"},
        {list_1, 0x21, -1, -1, "rising barrier"},
        {list_1, 0xED, -1, -1, "stage 3 rise's scene object"},
        {list_1, 0xF4, -1, -1, "its companion"},
        {list_1, 0x1F, -1, -1, "street scenery"},
        {list_1, 0x0E, -1, -1, "bear's pieces"},
        {list_1, 0x35, -1, -1, "bear's rocks"},
        {list_1, 0x36, -1, -1, "bear's crash effect"},
        {list_1, 0x63, -1, -1, "stage 6 follower"},
        {list_1, 0x6A, -1, -1, "stage 6 one-shot effect"},
        {list_1, 0x7F, -1, -1, "stage 6 chain head"},
        {list_1, 0xFF, -1, -1, "stage 6 chain's links"},
        {list_1, 0x37, -1, -1, "stage 7 boss's helpers"},
        {list_1, 0x71, -1, -1, "Pellow's bombs"},
        {list_1, 0x64, -1, -1, "robot's launched piece"},
        {list_1, 0x65, -1, -1, "robot's bouncing pieces"},
        {list_1, 0x62, -1, -1, "robot fight's target"},
        {list_1, 0xE7, -1, -1, "robot fight's final object"},
        // The child objects: the stage 1 boss's companion (type 0); the
        // bear's child pieces; the closing figures that stage 3's and 4's
        // scripts send (type 7); the idle object of stage 5's slow start;
        // stage 2's thrown prop; the effect objects (debris, the gangsters'
        // and Pellow's); Pellow's bombs; the stage 6 boss's homing object
        // and its chain's tail and links; the robot's follower.
        {children, 0x00, -1, -1, "stage 1 boss's companion"},
        {children, 0x01, -1, -1, "bear's child pieces"},
        {children, 0x07, -1, -1, "scripts' figures"},
        {children, 0x08, -1, -1, "idle object"},
        {children, 0x09, -1, -1, "park thrown prop"},
        {children, 0x13, -1, -1, "effect object"},
        {children, 0x1D, -1, -1, "Pellow's bombs"},
        {children, 0x20, -1, -1, "stage 6 homing object"},
        {children, 0xFE, -1, -1, "stage 6 chain's tail"},
        {children, 0xFF, -1, -1, "stage 6 chain's links"},
        {children, 0x29, -1, -1, "robot's follower"},
        // The stage events: the waves, stage 5's camera hold and stage 3's
        // script runner.
        {stage_event, 0x01, -1, -1, "enemy wave"},
        {stage_event, 0x00, -1, -1, "camera hold"},
        {stage_event, 0x03, -1, -1, "script runner"},
    };
    return expected;
}

// The whole game's run in this process, its slots noted every frame.
ObjectCoverage whole_game_coverage(int* exit_code, uint64_t* frames)
{
    ObjectCoverage coverage;
    EditionRunOptions options;
    options.arcade_start = true;
    options.video_hashes = false;
    const MadeUpEditionRun run = run_made_up_edition(options, uint64_t(whole_game::last_frame()), whole_game::script(),
                                                     [&coverage] { watch_object_walks(&coverage); });
    watch_object_walks(nullptr);
    *exit_code = run.exit_code;
    *frames = run.frames;
    return coverage;
}

// The comparison and the listing on a hand-made coverage: a type counts
// only in its own list; a state and an action match with their bit 7
// ignored, as the type entries and the engine read them; each missing entry
// is named once, with what it is; runs of three action bytes or more are
// listed as first-last.
TEST(WholeGameCoverage, AMissingKindStateOrActionIsNamed)
{
    ObjectCoverage coverage;
    coverage.seen[coverage_enemies][0x01][0x02] = {0x00, 0x01};
    coverage.seen[coverage_enemies][0x01][0x83] = {0x10};
    coverage.seen[coverage_list_1][0x27][0x00] = {0x01, 0x02, 0x03, 0x05, 0x06};
    const std::vector<ExpectedCoverage> expected = {
        {coverage_enemies, 0x01, -1, -1, "a"},   {coverage_enemies, 0x01, 2, -1, "b"},
        {coverage_enemies, 0x01, 3, 0x10, "c"},  {coverage_enemies, 0x01, 0x83, 0x90, "d"},
        {coverage_enemies, 0x01, 3, 0x00, "e"},  {coverage_enemies, 0x01, 5, -1, "f"},
        {coverage_enemies, 0x0A, -1, -1, "g"},   {coverage_list_1, 0x01, -1, -1, "h"},
        {coverage_list_1, 0x27, 0, 0x02, "i"},   {coverage_children, 0x27, -1, -1, "j"},
    };
    EXPECT_EQ(missing_coverage(coverage, expected),
              (std::vector<std::string>{"enemies type 01 in state 03 with action 00 (e)", "enemies type 01 in state 05 (f)",
                                        "enemies type 0A (g)", "object list 1 type 01 (h)", "child objects type 27 (j)"}));
    EXPECT_EQ(coverage_listing(coverage), "enemies: 1 types\n  01  02(00 01) 83(10)\nobject list 1: 1 types\n  27  00(01-03 05 06)\n"
                                          "child objects: 0 types\nstage event: 0 types\n");
}

TEST(WholeGameCoverage, TheLongRunsGiveEveryExpectedKindAndAction)
{
    if (under_sanitizers) GTEST_SKIP() << "the whole game's test makes this run under the sanitizers";
    int exit_code = -1;
    uint64_t frames = 0;
    const ObjectCoverage coverage = whole_game_coverage(&exit_code, &frames);
    ASSERT_EQ(exit_code, 0);
    EXPECT_GE(frames, uint64_t(whole_game::last_frame()));
    const std::string listing = coverage_listing(coverage);
    std::printf("%s", listing.c_str());
    const fs::path folder = fs::path(QUORBLES_BINARY_DIR) / "made_up_runs";
    std::error_code error;
    fs::create_directories(folder, error);
    EXPECT_TRUE(write_text(folder / "object_coverage.txt", listing));
    std::string lines;
    for (const std::string& line : missing_coverage(coverage, expected_coverage())) lines += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << "The long runs no longer give:" << lines;
}

}  // namespace
