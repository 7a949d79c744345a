// Four quorbles processes on the made-up game run side by side as the
// machines of one LAN, each with its own name, actions and LAN hash file;
// one of them is killed on its way. No machine makes a room here, so no LAN
// game begins and the LAN hash files stay empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/lan_machines.h"

using namespace lan_machines;

namespace {

TEST(LanMachines, FourMachinesRunSideBySideAndOneIsKilled)
{
    ASSERT_FALSE(arcade_support::made_up_pack().empty());
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp);
    ASSERT_TRUE(arcade_support::write_text(temp / "end.txt", "240 end\n"));
    const std::string common =
        "--assets " + shell_quoted(arcade_support::made_up_pack()) + " --script end.txt --wide off";
    // A press to the menu, then player 1 to the left (nothing on the menu).
    const std::string actions = "20 accept\n60 left 1\n";
    std::vector<LanMachine> machines = {
        {"ANNA", actions, "", 0},
        {"BEN", actions, "", 0},
        {"CARL", actions, "", 2500},
        {"DORA", "", "", 0},
    };
    const std::vector<LanMachineRun> runs = run_lan_machines(temp, program, common, machines, 60, 200);
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(machines[i].name);
        EXPECT_EQ(runs[i].code, i == 2 ? 128 + 9 : 0) << runs[i].log;
        // The killed one may not have come as far as opening its file.
        if (i != 2) {
            EXPECT_TRUE(std::filesystem::exists(temp / (machines[i].name + ".lan")));
        }
        EXPECT_TRUE(runs[i].lan_lines.empty());
        EXPECT_EQ(runs[i].log.find("MULTIPLAYER"), std::string::npos) << runs[i].log;
    }
}

// The files are compared over the frames all of them hold.
TEST(LanMachines, TheFirstDisagreeingLineOverTheLinesAllHold)
{
    std::vector<LanMachineRun> runs(3);
    runs[0].lan_lines = {"0 00000000000000aa", "1 00000000000000bb", "2 00000000000000cc"};
    runs[1].lan_lines = {"0 00000000000000aa", "1 00000000000000bb"};
    runs[2].lan_lines = {"0 00000000000000aa", "1 00000000000000b0", "2 00000000000000cc"};
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1}), -1);
    EXPECT_EQ(first_disagreeing_line(runs, {0, 2}), 1);
    EXPECT_EQ(first_disagreeing_line(runs, {1, 2}), 1);
    EXPECT_EQ(changed_hashes(runs[0].lan_lines), 2u);
    EXPECT_EQ(changed_hashes({"0 0000000000000001", "1 0000000000000001", "2 0000000000000002"}), 1u);
}

}  // namespace
