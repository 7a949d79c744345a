// quorbles plays the made-up stage 1 headless with the wide-screen sides:
// under 20:9 the check lines stay silent through the stage, the 496-wide
// dumps show the map's marks running on from the board into both sides,
// and a second run gives the same lines; with the sides off the game's
// board is the one it is without the option, and the arcade program's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/wide_made_up_probe.h"

using namespace made_up_runs;

namespace {

struct WideMadeUpRun : MadeUpRunTest {
    Lines run_edition(const std::string& script, const std::string& wide, const std::vector<int>& dumps)
    {
        return run_scripted(temp, true, edition, made_up_pack(), "wide.txt", script, dumps, "", wide);
    }
};

// The fight at the map's left end, the first stand and the second: the
// camera at 0, then short of 0xB0 (the left side narrower than the right),
// then past it (88 a side).
struct Probe {
    int frame;
    int camera_from, camera_to;   // where the camera stands, both ends included
};
constexpr Probe probes[] = {{1120, 0, 0}, {1520, 1, 0xAF}, {1800, 0xB0, 0x300}};

TEST_F(WideMadeUpRun, TwentyByNineDrawsTheMarksIntoTheSidesAndChecksClean)
{
    const std::string script = wide_probe::stage_1_fight_and_walk();
    std::vector<int> frames;
    for (const Probe& probe : probes) frames.push_back(probe.frame);
    const Lines lines = run_edition(script, "--wide 20:9 --wide-check", frames);
    ASSERT_EQ(lines.code, 0) << lines.log;
    // stdout holds the dumps' state lines and no sides check line. The one
    // sight line allowed comes as the stage starts, with the camera at 0:
    // the 176-pixel look-ahead reaches the wave's entry (x 0x1E0) at once,
    // and its stage event, of type 0x01 (a walk-in type, whatever its
    // list), is put in beyond the right side at the placement's cap:
    // min(R + 415, 559 - L) = 559 = 0x22F with sides 0 and 176, the
    // picture's last column. The sight check counts x - 16 < 383 + R as
    // seen, so an object at the cap is reported. The cap stays as it is:
    // it keeps a walk-in object at the picture's edge, and the wave's
    // stage event is its controller, not a figure. Any other object put in
    // in sight fails.
    const std::string capped = ": put in in WIDE's sides' sight: type 01 (state 00) at x 022F, sides 0 176; ";
    std::vector<std::string> dumps, sight;
    for (const std::string& line : lines.state) {
        EXPECT_EQ(line.find("WIDE's sides not"), std::string::npos) << line;
        if (line.find("sides' sight") != std::string::npos) sight.push_back(line);
        else dumps.push_back(line);
    }
    ASSERT_EQ(sight.size(), 1u);
    const size_t colon = sight[0].find(':');
    EXPECT_EQ(sight[0].substr(colon), capped);
    // In the stage's first frames: after the opening, before the first probe.
    const int sight_frame = std::atoi(sight[0].c_str() + 6);
    EXPECT_GT(sight_frame, 600);
    EXPECT_LT(sight_frame, probes[0].frame);
    ASSERT_EQ(dumps.size(), std::size(probes));
    for (size_t i = 0; i < dumps.size(); ++i) {
        const Probe& probe = probes[i];
        SCOPED_TRACE(dumps[i]);
        ASSERT_EQ(dumps[i].rfind("frame_" + std::to_string(probe.frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(dumps[i], "game_step"), "2");
        const int camera = int(std::strtol(state_field(dumps[i], "camera").c_str(), nullptr, 16));
        EXPECT_GE(camera, probe.camera_from);
        EXPECT_LE(camera, probe.camera_to);
        const std::string name = "frame_" + std::to_string(probe.frame) + ".bmp";
        const std::vector<uint8_t> dump = read_file(temp / ("dumps/" + name));
        ASSERT_EQ(dump_width(dump), 496);
        keep_dump(temp / ("dumps/" + name), "wide_20_9_" + name);
        wide_probe::expect_marks(wide_probe::at_camera(probe.frame, camera),
                                 [&](int x, int y) { return dump_pixel(dump, x, y); });
    }
    const Lines again = run_edition(script, "--wide 20:9 --wide-check", {});
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.state, sight);
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
    // The sides draw into the board's tile RAM and floor map: 20:9 is a
    // board of its own.
    const Lines off = run_edition(script, "--wide off", {});
    ASSERT_EQ(off.code, 0) << off.log;
    EXPECT_NE(off.board, lines.board);
}

// No sides: every board line is the one of the run without --wide (its
// AUTO resolves to off under --arcade-start) and of quorbles-arcade, which
// has no wide-screen at all.
TEST_F(WideMadeUpRun, OffKeepsTheBoardOfTheGameWithoutTheSides)
{
    const Lines off = run_edition(wide_probe::stage_1_walk(), "--wide off", {1300});
    ASSERT_EQ(off.code, 0) << off.log;
    ASSERT_EQ(dump_width(read_file(temp / "dumps/frame_1300.bmp")), 320);
    EXPECT_EQ(text_lines(off.board).size(), 1501u);   // to the end line's frame and one more
    // Without the option: the setting's default, AUTO, which is off under
    // --arcade-start.
    const Lines plain = run_edition(wide_probe::stage_1_walk(), "", {});
    ASSERT_EQ(plain.code, 0) << plain.log;
    EXPECT_EQ(plain.board, off.board);
    EXPECT_EQ(plain.video, off.video);
    const Lines arcade_lines = run_scripted(temp, false, arcade, made_up_pack(), "wide.txt", wide_probe::stage_1_walk(), {});
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    EXPECT_EQ(arcade_lines.board, off.board);
}

}  // namespace
