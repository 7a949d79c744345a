// quorbles paused in the made-up stage 1 with no button held: the pause
// menu saves the state, loads it and continues, and every hash line of the
// run (board, picture, sound) is the one of the same run without the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/made_up_pause_script.h"

using namespace made_up_runs;

namespace {

struct PauseMadeUpRun : MadeUpRunTest {
    Lines run_edition(const std::string& extra)
    {
        return run_scripted(temp, true, edition, made_up_pack(), "pause.txt", made_up_pause::script(1700), {},
                            "--state " + shell_quoted(temp / "pause.state") + " " + extra);
    }
};

TEST_F(PauseMadeUpRun, SavedLoadedAndContinuedTheRunIsTheUnpausedOne)
{
    const Lines unpaused = run_edition("");
    ASSERT_EQ(unpaused.code, 0) << unpaused.log;
    ASSERT_FALSE(fs::exists(temp / "pause.state"));
    // SAVE STATE, LOAD STATE, a picture of the panel, CONTINUE.
    ASSERT_TRUE(write_text(temp / "actions.txt", made_up_pause::actions({"down", "accept", "down", "accept", "dump",
                                                                         "up", "up", "accept"})));
    const Lines paused = run_edition("--actions actions.txt");
    ASSERT_EQ(paused.code, 0) << paused.log;
    const std::string frame = std::to_string(made_up_pause::pause_frame);
    EXPECT_NE(paused.log.find("State: saved in " + std::string(temp / "pause.state") + " at frame " + frame + "\n"),
              std::string::npos)
        << paused.log;
    EXPECT_NE(paused.log.find("State: loaded from " + std::string(temp / "pause.state") + " at frame " + frame +
                              ": the game at its frame " + frame + "\n"),
              std::string::npos)
        << paused.log;
    EXPECT_TRUE(fs::exists(temp / ("dumps/pause_" + frame + "_1.bmp")));
    // The state is the game's in stage 1 (game_step 2) at the pause.
    const std::vector<uint8_t> state = read_file(temp / "pause.state");
    EXPECT_EQ(saved_ram_byte(state, 0x4803), 2);
    EXPECT_EQ(text_lines(paused.board).size(), 1701u);
    EXPECT_EQ(paused.board, unpaused.board);
    EXPECT_EQ(paused.video, unpaused.video);
    EXPECT_EQ(paused.sound, unpaused.sound);
}

}  // namespace
