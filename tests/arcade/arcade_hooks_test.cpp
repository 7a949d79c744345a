// The arcade program keeps the game's own routines and the board's screen:
// a run of the made-up game into stage 1, with the wide-screen setting
// asking for sides, ends with every hook the game's routine and both side
// widths 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arcade/arcade_host.h"
#include "game/core/game_hooks.h"
#include "runtime/host/settings.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/fake_program.h"

namespace {

using namespace arcade_support;

TEST(ArcadeHooks, APlayedRunKeepsTheGamesRoutinesAndNoSides)
{
    ASSERT_FALSE(made_up_pack().empty());
    TempFolder temp;
    // A credit and a start, attacks through the opening, then a walk right
    // into the wave of goons.
    std::string script = "100 press coin1\n130 press coin1\n204 press start1\n";
    for (int frame = 220; frame < 1100; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    script += "1100 hold right1\n1400 release right1\n1700 end\n";
    ASSERT_TRUE(write_text(temp / "play.txt", script));

    settings = default_settings();
    settings.wide = 2;
    game_hooks = game_routines;
    wide_object_left = 0;
    wide_object_right = 0;
    std::string pack = made_up_pack();
    std::string script_path = temp / "play.txt";
    std::vector<std::string> arguments = {"quorbles-arcade", "--assets", pack, "--script", script_path, "--fast"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(exit_code_of([&] { arcade_main(static_cast<int>(arguments.size()), argv.data()); }), 0);

    EXPECT_EQ(std::memcmp(&game_hooks, &game_routines, sizeof game_hooks), 0);
    EXPECT_EQ(wide_object_left, 0);
    EXPECT_EQ(wide_object_right, 0);
}

}  // namespace
