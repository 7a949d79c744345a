// quorbles paused in the made-up stage 1 with no button held: the pause
// menu saves the state, loads it and continues, and every hash line of the
// run (board, picture, sound) is the one of the same run without the pause;
// a state of another pack of the same layout is refused there and the game
// goes on as unpaused. Two runs saving at one frame write the same file;
// damaged states and another pack's state end a run that loads them at
// start with exit 1 and the reason in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/made_up_pause_script.h"
#include "tests/kit/made_up_game.h"

using namespace made_up_runs;

namespace {

struct PauseMadeUpRun : MadeUpRunTest {
    Lines run_edition(const std::string& extra, const std::string& pack = made_up_pack())
    {
        return run_scripted(temp, true, edition, pack, "pause.txt", made_up_pause::script(1700), {},
                            "--state " + shell_quoted(temp / "pause.state") + " " + extra);
    }
    // A short run of the pack that saves a state in `state` at frame 300
    // (the opening story, at the main wait point) or, with `load`, loads it
    // at its first frame there.
    Lines run_short(const std::string& state, bool load, const std::string& pack = made_up_pack())
    {
        return run_scripted(temp, true, edition, pack, "short.txt",
                            "100 press coin1\n130 press coin1\n204 press start1\n320 end\n", {},
                            "--state " + shell_quoted(state) + (load ? " --state-load" : " --state-save 300"));
    }
    // The made-up pack with the first initials of its score table changed:
    // another pack of the same layout.
    std::string other_pack()
    {
        std::vector<DataRecord> records = made_up_game_records();
        for (DataRecord& record : records)
            if (record.name == "ranking_table") record.pieces[0] = text_piece("ABD");
        const char* error = nullptr;
        const DataBytes pack = assets_pack_of_records(records, &error);
        EXPECT_FALSE(pack.empty()) << error;
        EXPECT_TRUE(write_whole_file(temp / "other.assets", pack));
        return temp / "other.assets";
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

// Two runs that save at one frame write the same bytes: the file holds
// nothing of where each process keeps things.
TEST_F(PauseMadeUpRun, TwoSavesOfOneFrameAreTheSameFile)
{
    const Lines first = run_short(temp / "first.state", false);
    const Lines second = run_short(temp / "second.state", false);
    ASSERT_EQ(first.code, 0) << first.log;
    ASSERT_EQ(second.code, 0) << second.log;
    const std::vector<uint8_t> state = read_file(temp / "first.state");
    ASSERT_GT(state.size(), 500000u);
    EXPECT_TRUE(state == read_file(temp / "second.state"));
}

// Loaded at start, a damaged state (a bit flipped in the board's work RAM,
// in the middle of the file, in the host's picture, in the script's last
// byte, in the header's content id; the file cut in half) or a state of
// another pack ends the start with exit 1, before any frame runs, the log
// saying why; the state itself loads.
TEST_F(PauseMadeUpRun, DamagedStatesAndAnotherPacksStateAreRefusedAtStart)
{
    const std::string saved = temp / "saved.state";
    const Lines saving = run_short(saved, false);
    ASSERT_EQ(saving.code, 0) << saving.log;
    const std::vector<uint8_t> state = read_file(saved);
    ASSERT_GT(state.size(), 500000u);
    const std::string other = temp / "other.state";
    const Lines other_saving = run_short(other, false, other_pack());
    ASSERT_EQ(other_saving.code, 0) << other_saving.log;

    auto flipped = [&state](size_t at) {
        std::vector<uint8_t> file = state;
        file[at] ^= 0x10;
        return file;
    };
    const std::string damaged = "the saved state is damaged";
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;   // none: it loads
    };
    const std::vector<Case> cases = {
        {"the state itself", state, nullptr},
        {"the board's work RAM", flipped(40 + 0x1FFF - 0x0803), damaged.c_str()},
        {"the middle", flipped(state.size() / 2), damaged.c_str()},
        {"the host's picture", flipped(state.size() - 272 - 1000), damaged.c_str()},
        {"the script's last byte", flipped(state.size() - 1), damaged.c_str()},
        {"the content id", flipped(30), damaged.c_str()},
        {"cut in half", std::vector<uint8_t>(state.begin(), state.begin() + long(state.size() / 2)), damaged.c_str()},
        {"another pack's", read_file(other), "the saved state was taken with other game data (another pack or ROM set)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / "load.state";
        ASSERT_TRUE(write_whole_file(path, c.file));
        const Lines run = run_short(path, true);
        if (!c.reason) {
            EXPECT_EQ(run.code, 0) << run.log;
            EXPECT_NE(run.log.find("State: loaded from " + path), std::string::npos) << run.log;
            continue;
        }
        EXPECT_EQ(run.code, 1) << run.log;
        EXPECT_NE(run.log.find("--state-load: " + path + " cannot be loaded: " + c.reason + "\n"), std::string::npos)
            << run.log;
        EXPECT_EQ(run.log.find("State: "), std::string::npos) << run.log;
    }
}

// In the pause menu, a state that another pack saved is refused (the
// panel's THE STATE IS OF OTHER GAME DATA) and the game goes on as the
// unpaused run.
TEST_F(PauseMadeUpRun, AnotherPacksStateIsRefusedInThePauseMenuAndTheGameGoesOn)
{
    const Lines other_saving = run_short(temp / "pause.state", false, other_pack());
    ASSERT_EQ(other_saving.code, 0) << other_saving.log;
    const Lines unpaused = run_edition("");
    ASSERT_EQ(unpaused.code, 0) << unpaused.log;
    // LOAD STATE, then CONTINUE.
    ASSERT_TRUE(write_text(temp / "actions.txt", made_up_pause::actions({"down", "down", "accept", "up", "up", "accept"})));
    const Lines paused = run_edition("--actions actions.txt");
    ASSERT_EQ(paused.code, 0) << paused.log;
    const std::string frame = std::to_string(made_up_pause::pause_frame);
    EXPECT_NE(paused.log.find("State: not loaded from " + std::string(temp / "pause.state") + " at frame " + frame +
                              ": the saved state was taken with other game data (another pack or ROM set)\n"),
              std::string::npos)
        << paused.log;
    EXPECT_EQ(text_lines(paused.board).size(), 1701u);
    EXPECT_EQ(paused.board, unpaused.board);
    EXPECT_EQ(paused.video, unpaused.video);
    EXPECT_EQ(paused.sound, unpaused.sound);
}

}  // namespace
