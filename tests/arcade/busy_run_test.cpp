// The benchmarks' busy run (bench/busy_run.sh) as a test of its own: the
// script that tools/busy_run_script prints (the whole-game run's first
// legs from power-on: stage 1 with its wave and boss, and bonus stage 1, to
// stage 2's first frame), played by quorbles as the arcade game with WIDE
// 16:9, the busy run's setting that does the most. It ends by its script
// with exit 0 and one line of each kind a frame, and its lines are kept
// (tests/references/busy_run_wide.txt). The busy run's other settings,
// quorbles-arcade and quorbles with WIDE off, play the whole-game run's
// first legs, whose lines whole_game's reference keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/arcade/made_up_run_support.h"

using namespace made_up_runs;

namespace {

TEST(BusyRun, TheEditionWithWide16By9PlaysTheBusyRun)
{
    TempFolder temp;
    ASSERT_FALSE(made_up_pack().empty());
    const std::string program = assets_support::make_program_folder(temp);
    const std::string tool = (fs::path(QUORBLES_BINARY_DIR) / "tools" / "busy_run_script").string();
    ASSERT_EQ(run_shell(shell_quoted(tool) + " > " + shell_quoted(temp / "busy.txt")), 0);
    const std::vector<std::string> script = text_lines(read_text(temp / "busy.txt"));
    ASSERT_FALSE(script.empty());
    ASSERT_NE(script.back().find(" end"), std::string::npos) << script.back();
    const size_t frames = size_t(std::atoi(script.back().c_str())) + 1;

    const assets_support::ProgramRun run =
        assets_support::run_program(temp, program,
                                    "--assets " + shell_quoted(made_up_pack()) +
                                        " --script busy.txt --fast --arcade-start --wide 16:9 --hashes h.txt"
                                        " --video-hashes v.txt --sound-hashes s.txt");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("stopped"), std::string::npos) << run.log;
    for (const char* file : {"h.txt", "v.txt", "s.txt"}) {
        const std::vector<std::string> lines = text_lines(read_text(temp / file));
        ASSERT_EQ(lines.size(), frames) << file;
        EXPECT_EQ(std::atoi(lines.back().c_str()), int(frames)) << file;
    }
}

}  // namespace
