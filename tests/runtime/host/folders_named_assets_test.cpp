// An assets folder is held where one stands that the program would take,
// not wherever a folder is named "assets": the program in x/assets/y with
// only a 7z set beside it writes its pack (the set's members unpacked in a
// folder of the run's own there), the program in x/assets/z takes a hash
// file beside itself, and an "assets" folder in the working folder that
// holds no assets takes outputs.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/assets_set_support.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/sanitizer_build.h"

using namespace assets_support;

namespace {

// Far more than a --prepare or a run of three frames takes, even under the
// sanitizers.
constexpr int named_assets_run_seconds = under_sanitizers ? 180 : 90;

// A copy of the built quorbles in `folder`.
void put_quorbles_in(const std::string& folder)
{
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles", fs::path(folder) / "quorbles",
                  fs::copy_options::overwrite_existing);
}

TEST(FoldersNamedAssets, AFolderMerelyNamedAssetsHoldsNoWrite)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    // A 7z set beside the program, in a folder under one named "assets".
    const std::string y = temp / "x/assets/y";
    put_quorbles_in(y);
    write_7z(y + "/quorbles.7z", set_members());
    const ProgramRun prepare =
        run_in_test_folder(temp, y + "/quorbles", "--prepare", "SDL_VIDEODRIVER=dummy", named_assets_run_seconds);
    EXPECT_EQ(prepare.code, 0) << prepare.out << prepare.log;
    EXPECT_TRUE(fs::is_regular_file(y + "/quorbles.assets")) << prepare.out << prepare.log;
    EXPECT_FALSE(holds_7z_temporary_folder(y));

    // A pack beside the program there: a hash file beside it, and one in
    // an "assets" folder of the working folder that holds only a note.
    const std::string z = temp / "x/assets/z";
    put_quorbles_in(z);
    ASSERT_EQ(write_made_up_assets_pack(z + "/quorbles.assets"), nullptr);
    ASSERT_TRUE(write_whole_file(temp / "end.script", {'3', ' ', 'e', 'n', 'd', '\n'}));
    fs::create_directories(temp / "assets");
    std::ofstream(temp / "assets/readme.txt") << "not the game's";
    for (const std::string& hashes : {z + "/h.txt", std::string("assets/h.txt")}) {
        SCOPED_TRACE(hashes);
        const ProgramRun run = run_in_test_folder(temp, z + "/quorbles",
                                                  "--hashes " + shell_quoted(hashes) + " --script end.script --fast",
                                                  "SDL_VIDEODRIVER=dummy", named_assets_run_seconds);
        EXPECT_EQ(run.code, 0) << run.log;
        const std::string path = hashes[0] == '/' ? hashes : (temp / hashes);
        EXPECT_EQ(read_text(path).substr(0, 2), "1 ") << run.log;
    }
}

}  // namespace
