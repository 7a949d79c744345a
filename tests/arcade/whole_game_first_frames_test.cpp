// The whole game's legs' first frames kept as data: the file the leg finder
// writes reads back, a line that is not the next leg's is refused naming
// the file and the line, a file that cannot be read or written is named
// with the reason, and the tree's own file gives every leg of the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/whole_game_first_frames.h"
#include "tests/kit/whole_game_script.h"

namespace {

const std::vector<std::string> first_frames_legs = {"stage 1", "bonus stage 1"};

// The frames a text gives for the two legs, or its problem.
std::string first_frames_of(const std::string& text)
{
    const FirstFramesRead read = parse_whole_game_first_frames("legs.txt", text, first_frames_legs);
    if (!read.problem.empty()) return read.problem;
    std::string frames;
    for (int frame : read.frames) frames += (frames.empty() ? "" : " ") + std::to_string(frame);
    return frames;
}

TEST(WholeGameFirstFrames, ALineThatIsNotTheNextLegsIsNamedWithItsFileAndLine)
{
    const std::string form =
        ": expected the leg's first frame (a number from 1, of at most 9 digits), one space and the leg's name";
    struct Case {
        const char* what;
        std::string text;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"both legs", "525 stage 1\n4461 bonus stage 1\n", "525 4461"},
        {"comments, blank lines, line ends of \\r\\n and none after the last line",
         "# first frames\n\n525 stage 1\r\n\r\n# more\r\n4461 bonus stage 1", "525 4461"},
        {"a line of spaces", "525 stage 1\n  \n4461 bonus stage 1\n", "legs.txt:2" + form},
        {"the largest frame", "1 stage 1\n999999999 bonus stage 1\n", "1 999999999"},
        {"no frame", "525 stage 1\nbonus stage 1\n", "legs.txt:2" + form},
        {"a frame alone", "525\n", "legs.txt:1" + form},
        {"frame 0", "0 stage 1\n", "legs.txt:1" + form},
        {"a leading zero", "0525 stage 1\n", "legs.txt:1" + form},
        {"a sign", "+525 stage 1\n", "legs.txt:1" + form},
        {"ten digits", "1000000000 stage 1\n", "legs.txt:1" + form},
        {"a tab for the space", "525\tstage 1\n", "legs.txt:1" + form},
        {"two spaces", "525  stage 1\n", "legs.txt:1: the leg \" stage 1\" where the next leg is \"stage 1\""},
        {"a leg out of its order", "525 bonus stage 1\n", "legs.txt:1: the leg \"bonus stage 1\" where the next leg is \"stage 1\""},
        {"bytes that are not printable", "525 stage\x01\xff\n",
         "legs.txt:1: the leg \"stage\\x01\\xFF\" where the next leg is \"stage 1\""},
        {"the same frame twice", "525 stage 1\n525 bonus stage 1\n",
         "legs.txt:2: frame 525 of \"bonus stage 1\" is not after the leg before's, 525"},
        {"an earlier frame", "4461 stage 1\n525 bonus stage 1\n",
         "legs.txt:2: frame 525 of \"bonus stage 1\" is not after the leg before's, 4461"},
        {"a leg too many", "525 stage 1\n4461 bonus stage 1\n5785 stage 2\n",
         "legs.txt:3: a line after the last leg (\"bonus stage 1\")"},
        {"a leg missing", "# only one\n525 stage 1\n", "legs.txt: the file ends before the leg \"bonus stage 1\""},
        {"nothing", "", "legs.txt: the file ends before the leg \"stage 1\""},
    };
    for (const Case& c : cases) EXPECT_EQ(first_frames_of(c.text), c.read) << c.what;
}

// The leg finder's file: its comment lines, then "FRAME NAME" a leg; it
// reads back as the frames written. A file that cannot be read or written
// is named with the reason.
TEST(WholeGameFirstFrames, TheWrittenFileReadsBackAndAFailureGivesTheReason)
{
    const std::string text = whole_game_first_frames_text(first_frames_legs, {525, 4461});
    const size_t legs_from = text.find("\n525 ") + 1;
    EXPECT_EQ(text.substr(legs_from), "525 stage 1\n4461 bonus stage 1\n");
    for (size_t at = 0; at < legs_from; at = text.find('\n', at) + 1) EXPECT_EQ(text[at], '#') << text;

    assets_support::TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string path = temp / "first_frames.txt";
    std::string problem;
    ASSERT_TRUE(write_whole_game_first_frames(path, first_frames_legs, {525, 4461}, &problem)) << problem;
    const FirstFramesRead read = read_whole_game_first_frames(path, first_frames_legs);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.frames, (std::vector<int>{525, 4461}));
    EXPECT_EQ(assets_support::read_text(path), text);

    const std::string missing = (temp.path / "none" / "first_frames.txt").string();
    EXPECT_EQ(read_whole_game_first_frames(missing, first_frames_legs).problem, missing + " cannot be read: No such file or directory");
    EXPECT_FALSE(write_whole_game_first_frames(missing, first_frames_legs, {525, 4461}, &problem));
    EXPECT_EQ(problem, missing + " cannot be written: No such file or directory");

    // A file over the bound is not read.
    ASSERT_TRUE(arcade_support::write_text(path, text + std::string(whole_game_first_frames_max, '#')));
    EXPECT_EQ(read_whole_game_first_frames(path, first_frames_legs).problem, path + " cannot be read: It is too large");
}

// The tree's file gives every leg of the script, in order, and the script
// places each leg's presses from it.
TEST(WholeGameFirstFrames, TheTreesFileGivesEveryLegOfTheScript)
{
    const FirstFramesRead read = read_whole_game_first_frames(whole_game_first_frames_path(), whole_game::leg_names());
    ASSERT_EQ(read.problem, "");
    ASSERT_EQ(read.frames.size(), whole_game::leg_rows().size());
    for (size_t k = 0; k < read.frames.size(); ++k) EXPECT_EQ(whole_game::legs()[k].first_frame, read.frames[k]);
    // Stage 1's walk starts 575 frames after its first frame.
    const std::string walk = std::to_string(read.frames[0] + 575) + " hold right1\n";
    EXPECT_NE(whole_game::script_through(1).find("\n# stage 1\n" + walk), std::string::npos);
}

}  // namespace
