// Four quorbles processes on the made-up game play one LAN game through the
// MULTIPLAYER pages: the host makes a room, three clients join it one after
// another, the host starts, all four restart into the room's game, choose
// their characters and play stage 1 in lockstep. Every LAN frame's line is
// the same on every machine and the board moves on nearly every frame. In
// a second game a client is killed mid-game and the others go on without
// it; then the host is killed and the clients end on the lan page with
// "HOST GONE".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/lan_machines.h"

using namespace lan_machines;
using arcade_support::state_field;
using arcade_support::text_lines;

namespace {

// Frame 20 cuts the intro short (the menu shows about 16 frames later);
// down twice reaches MULTIPLAYER, whose page opens with its cursor on HOST.
const std::string to_lan_page = "20 accept\n50 down\n60 down\n70 accept\n";

// The room's game restarts every machine near frame 820 of the host. From
// frame 880 on the player presses attack every 20 frames: it locks the
// character on the choice page and fights afterwards. The made-up coinage
// asks two coins a credit and a choice's join brings one, so the join gives
// up after its 240 frames; a start press every 100 frames makes a second
// join whose coin buys the credit.
std::string play_until(int last_frame)
{
    std::string text;
    for (int frame = 880; frame < last_frame; frame += 20)
        text += std::to_string(frame) + (frame % 100 == 0 ? " start 1\n" : " accept 1\n");
    return text;
}

// HOST on frame 90 opens the room; START (the room page's first item) on
// frame 820, when all three clients are in.
std::string host_actions(int last_frame)
{
    return to_lan_page + "90 accept\n820 accept\n" + play_until(last_frame);
}

// Client k (1-3) chooses JOIN on frame 100 + 150 k and the room, the list's
// first line, 90 frames later: one browses at a time.
std::string client_actions(int k, int last_frame)
{
    const int join = 100 + 150 * k;
    return to_lan_page + "90 down\n" + std::to_string(join) + " accept\n" + std::to_string(join + 90) + " accept\n" +
           play_until(last_frame);
}

const char* const names[4] = {"ANNA", "BEN", "CARL", "DORA"};

struct LanGameRun : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        if (!own_network_available())
            std::fprintf(stderr, "No network namespace of our own: the machines share this loopback.\n");
        ASSERT_FALSE(arcade_support::made_up_pack().empty());
        program = assets_support::make_program_folder(temp);
        std::filesystem::create_directories(temp / "dumps");
    }
    // Each machine ends on its own frame (0: no end) and dumps the frames
    // listed, whose state lines come out on its standard output.
    std::vector<LanMachineRun> run(std::vector<LanMachine> machines, const int ends[4], const std::vector<int>& dumps)
    {
        std::string dump_arguments = "--video-dir dumps --video-dump";
        for (int frame : dumps) dump_arguments += " " + std::to_string(frame);
        for (size_t i = 0; i < machines.size(); ++i) {
            if (ends[i] == 0) continue;
            const std::string script = std::string(names[i]) + ".script";
            EXPECT_TRUE(arcade_support::write_text(temp / script, std::to_string(ends[i]) + " end\n"));
            machines[i].arguments = "--script " + shell_quoted(script);
        }
        const std::string common =
            "--assets " + shell_quoted(arcade_support::made_up_pack()) + " --wide off " + dump_arguments;
        return run_lan_machines(temp, program, common, machines, 120, 200);
    }
};

// The state line of a machine's dump of `frame` ("" when it has none).
std::string state_of(const LanMachineRun& run, int frame)
{
    const std::string prefix = "frame_" + std::to_string(frame) + ":";
    for (const std::string& line : text_lines(run.out))
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

// The LAN frames are numbered 0, 1, 2 ... without a gap.
bool numbered_in_order(const std::vector<std::string>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(std::to_string(i) + " ", 0) != 0) return false;
    return true;
}

TEST_F(LanGameRun, FourMachinesJoinThroughThePagesAndPlayStageOneInStep)
{
    // The clients end first; the host then plays on alone for a while.
    const int ends[4] = {2280, 2250, 2250, 2250};
    std::vector<LanMachine> machines;
    machines.push_back({names[0], host_actions(2250), "", 0});
    for (int k = 1; k <= 3; ++k) machines.push_back({names[k], client_actions(k, 2250), "", 0});
    const std::vector<LanMachineRun> runs = run(machines, ends, {2230});
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(runs[i].code, 0) << runs[i].log;
        // Seats in the order of joining: the host first.
        EXPECT_NE(runs[i].log.find("MULTIPLAYER: the game starts, player " + std::to_string(i + 1) + "\n"),
                  std::string::npos)
            << runs[i].log;
        // About 1430 LAN frames from the restart to the end.
        EXPECT_GE(runs[i].lan_lines.size(), 1300u);
        EXPECT_TRUE(numbered_in_order(runs[i].lan_lines));
        // The board moves on nearly every frame.
        EXPECT_GE(changed_hashes(runs[i].lan_lines) * 10, (runs[i].lan_lines.size() - 1) * 9);
        // Near the end all four players are in the game, past its start.
        const std::string state = state_of(runs[i], 2230);
        EXPECT_EQ(state_field(state, "page"), "game") << state;
        EXPECT_NE(state_field(state, "game_step"), "0") << state;
        EXPECT_EQ(state_field(state, "playing"), "0F") << state;
    }
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2, 3}), -1);
}

TEST_F(LanGameRun, AKilledClientIsLeftBehindAndAKilledHostSendsTheClientsToTheLanPage)
{
    // DORA is killed 600 LAN frames into the game (four players fighting),
    // the host 400 frames later (near frame 1820 of each); the clients run
    // on to frame 1950. The presses stop on frame 1600, before the lan page
    // shows, where an attack would choose HOST.
    const int ends[4] = {0, 1950, 1950, 0};
    std::vector<LanMachine> machines;
    machines.push_back({names[0], host_actions(1600), "", 0, 1000});
    for (int k = 1; k <= 3; ++k) machines.push_back({names[k], client_actions(k, 1600), "", 0, k == 3 ? 600 : 0});
    const std::vector<LanMachineRun> runs = run(machines, ends, {1940});
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(runs[i].code, i == 0 || i == 3 ? 128 + 9 : 0) << runs[i].log;
        EXPECT_TRUE(numbered_in_order(runs[i].lan_lines));
    }
    const size_t dora = runs[3].lan_lines.size();
    const size_t anna = runs[0].lan_lines.size();
    EXPECT_GE(dora, 600u);
    EXPECT_GE(anna, 1000u);
    // All four agree up to DORA's end, the other three after it.
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2, 3}), -1);
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2}), -1);
    // The game went on without DORA: the clients hold the host's frames up
    // to its end, and the board moved on nearly every one of them.
    for (size_t i : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(names[i]);
        EXPECT_GE(runs[i].lan_lines.size() + 2, anna);
        const std::vector<std::string> after(runs[i].lan_lines.begin() + static_cast<std::ptrdiff_t>(dora),
                                             runs[i].lan_lines.end());
        ASSERT_GE(after.size(), 300u);
        EXPECT_GE(changed_hashes(after) * 10, (after.size() - 1) * 9);
        // The host gone: the client's game ends and the lan page shows.
        EXPECT_NE(runs[i].log.find("MULTIPLAYER: the game is over: HOST GONE\n"), std::string::npos) << runs[i].log;
        const std::string state = state_of(runs[i], 1940);
        EXPECT_EQ(state_field(state, "page"), "lan") << state;
    }
    EXPECT_EQ(runs[0].log.find("MULTIPLAYER: the game is over"), std::string::npos) << runs[0].log;
}

}  // namespace
