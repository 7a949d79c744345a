// An assets folder is held where one stands that the program would take,
// not wherever a folder is named "assets": the program in x/assets/y with
// only a 7z set beside it writes its pack (the set's members unpacked in a
// folder of the run's own there), the program in x/assets/z takes a hash
// file beside itself, and an "assets" folder in the working folder that
// holds no assets takes outputs. One whose four files stand but that the
// player cannot read whole is held all the same, though the search passes
// over it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/kit/assets_set_support.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/sanitizer_build.h"
#include "tests/kit/unprivileged_run.h"

using namespace assets_support;

namespace {

// Far more than a --prepare or a run of three frames takes, even under the
// sanitizers.
constexpr int named_assets_run_seconds = under_sanitizers ? 180 : 90;

// A copy of a built program ("quorbles" or "quorbles-arcade") in `folder`.
void put_program_in(const char* program, const std::string& folder)
{
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / program, fs::path(folder) / program,
                  fs::copy_options::overwrite_existing);
}

TEST(FoldersNamedAssets, AFolderMerelyNamedAssetsHoldsNoWrite)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    // A 7z set beside the program, in a folder under one named "assets".
    const std::string y = temp / "x/assets/y";
    put_program_in("quorbles", y);
    write_7z(y + "/quorbles.7z", set_members());
    const ProgramRun prepare =
        run_in_test_folder(temp, y + "/quorbles", "--prepare", "SDL_VIDEODRIVER=dummy", named_assets_run_seconds);
    EXPECT_EQ(prepare.code, 0) << prepare.out << prepare.log;
    EXPECT_TRUE(fs::is_regular_file(y + "/quorbles.assets")) << prepare.out << prepare.log;
    EXPECT_FALSE(holds_7z_temporary_folder(y));

    // A pack beside the program there: a hash file beside it, and one in
    // an "assets" folder of the working folder that holds only a note.
    const std::string z = temp / "x/assets/z";
    put_program_in("quorbles", z);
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

// Everything in a folder given to the user the unprivileged runs are
// made as (when the test runs as root), the folder too.
void give_tree_to_unprivileged(const fs::path& folder)
{
    ASSERT_TRUE(give_to_unprivileged(folder));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_TRUE(give_to_unprivileged(entry.path()));
    }
}

// The four files of an assets folder beside the programs (the pack beside
// them too, so that a run that went on would play), all readable or one
// of them (or the folder data, which then cannot be searched) of mode 000:
// a player's run of either program (as the user nobody when the test runs
// as root) with --hashes at a file of the folder that the player may
// replace is refused before anything is written, naming the folder, and
// the file keeps the player's text, nothing made beside it.
TEST(FoldersNamedAssets, AnAssetsFolderThatCannotBeReadWholeIsHeldAllTheSame)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
    const std::string folder = temp / "program";
    const std::string assets = folder + "/assets";
    for (const char* program : {"quorbles", "quorbles-arcade"}) put_program_in(program, folder);
    ASSERT_EQ(place_made_up_pack(folder + "/quorbles.assets"), nullptr);
    const std::string script = temp / "end.script";
    ASSERT_TRUE(write_whole_file(script, {'3', ' ', 'e', 'n', 'd', '\n'}));
    const std::vector<std::string> data = {"layout.txt", "structures.txt"};
    const struct {
        const char* unread;                // made mode 000: nothing, a file, the folder data
        const char* target;                // the file --hashes names
        std::vector<std::string> beside;   // what its folder holds
    } cases[] = {
        {"", "data/structures.txt", data},
        {"eeprom.txt", "data/structures.txt", data},
        {"data/structures.txt", "data/structures.txt", data},
        {"data", "sound_data/layout.txt", {"layout.txt"}},
    };
    for (const auto& c : cases)
        for (const char* program : {"quorbles", "quorbles-arcade"}) {
            SCOPED_TRACE(std::string(program) + ", " + (c.unread[0] ? c.unread : "all") + " unreadable");
            const std::string unread = assets + "/" + c.unread;
            const std::string target = assets + "/" + c.target;
            make_assets_folder_shape(assets);
            give_tree_to_unprivileged(folder);
            const std::string log = temp / "run.log";
            ASSERT_TRUE(write_empty_file(log));
            ASSERT_EQ(chmod(log.c_str(), 0666), 0);
            if (c.unread[0]) {
                ASSERT_EQ(chmod(unread.c_str(), 0), 0);
            }
            const std::string command = "cd " + shell_quoted(temp.path.string()) +
                                        " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                        shell_quoted(folder + "/" + program) + " --hashes " + shell_quoted(target) +
                                        " --script end.script --fast > /dev/null 2> " + shell_quoted(log);
            const UnprivilegedRun run = run_unprivileged(temp / "unprivileged.log", [&] {
                return run_shell_within(command, named_assets_run_seconds);
            });
            if (c.unread[0]) {
                ASSERT_EQ(chmod(unread.c_str(), std::string(c.unread) == "data" ? 0755 : 0644), 0);
            }
            const std::string said = read_text(log);
            EXPECT_EQ(run.exit_code, 1) << said;
            EXPECT_NE(said.find("--hashes " + target + " is in the assets folder " + assets +
                                ", which the program looks for; give --hashes a file of its own.\n"),
                      std::string::npos)
                << said;
            EXPECT_EQ(read_text(target), "made up");
            EXPECT_EQ(names_in(fs::path(target).parent_path()), c.beside) << "no temporary left";
        }
}

}  // namespace
