// --game beside the assets a start has without it: with the pack beside
// either program, or with --assets, the set that --game names is not read.
// The run goes on from the assets it has, and its log says that the set is
// not read and which assets are used.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/assets_set_support.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/sanitizer_build.h"

using namespace assets_support;

namespace {

// Far more than a run of three frames takes, even under the sanitizers.
constexpr int run_seconds = under_sanitizers ? 180 : 90;

TEST(GameBesideAssets, TheRunGoesOnFromThePackAndTheLogSaysTheSetIsNotRead)
{
    TempFolder temp;
    const std::string folder = make_program_folder(temp);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles-arcade", fs::path(folder) / "quorbles-arcade",
                  fs::copy_options::overwrite_existing);
    const std::string beside = folder + "/quorbles.assets";
    const std::string other = temp / "other.assets";
    ASSERT_EQ(write_made_up_assets_pack(beside), nullptr);
    ASSERT_EQ(write_made_up_assets_pack(other), nullptr);
    ASSERT_TRUE(write_whole_file(temp / "end.script", {'3', ' ', 'e', 'n', 'd', '\n'}));
    const std::string scripted = " --script end.script --fast";
    const struct Case {
        const char* program;
        std::string arguments;
        std::string used;  // the assets the log names
    } cases[] = {
        {"quorbles", "--game nothere.zip" + scripted, beside},
        {"quorbles-arcade", "--game nothere.zip" + scripted, beside},
        {"quorbles", "--game nothere.zip --assets " + shell_quoted(other) + scripted, other},
        {"quorbles-arcade", "--game=nothere.zip --assets " + shell_quoted(other) + scripted, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        const ProgramRun run =
            run_in_test_folder(temp, folder + "/" + c.program, c.arguments, "SDL_VIDEODRIVER=dummy", run_seconds);
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_NE(run.log.find("--game nothere.zip is not read; this run uses the assets in " + c.used + "\n"),
                  std::string::npos)
            << run.log;
        // Said once, and the set is not looked for.
        EXPECT_EQ(run.log.find("nothere.zip"), run.log.rfind("nothere.zip")) << run.log;
    }
}

}  // namespace
