// The sound program inside quorbles-arcade on the stand-in pack: its sound
// hash lines are the same on every run, and its RAM holds still while the
// boot's delays run, then moves with every frame of driver passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"

using namespace arcade_support;

namespace {

struct SoundLine {
    unsigned frame;
    unsigned long long stream;
    unsigned long long ram;
};

std::vector<SoundLine> sound_lines(const std::string& text)
{
    std::vector<SoundLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        SoundLine l{};
        if (std::sscanf(line.c_str(), "%u %16llx %16llx", &l.frame, &l.stream, &l.ram) == 3) lines.push_back(l);
    }
    return lines;
}

TEST(SoundArcadeRunTest, SoundHashesRepeatAndTheRamMovesOnceTheBootEnds)
{
    const std::string pack = stand_in_pack();
    ASSERT_FALSE(pack.empty());
    TempFolder temp;
    const std::string program = arcade_program_folder(temp);
    ASSERT_TRUE(write_text(temp / "script.txt", "200 end\n"));
    std::string first;
    for (int n = 0; n < 2; ++n) {
        const ArcadeRun r = run_arcade(temp, program,
                                       "--assets " + shell_quoted(pack) + " --script script.txt --fast --sound-hashes s.txt");
        ASSERT_EQ(r.code, 0) << r.log;
        const std::string text = read_text(temp / "s.txt");
        if (n == 0) first = text;
        else EXPECT_EQ(text, first);
    }
    const std::vector<SoundLine> lines = sound_lines(first);
    ASSERT_GE(lines.size(), 200u);
    // The boot runs whole at the first catch-up and ends about 7,630,000
    // sound cycles in: 6,395,000 main cycles. The game's power-on test
    // polls the sound latches (each poll moves the board's time on by 1024
    // main cycles, up to 8191 polls in a handshake), so that time has
    // passed by the end of the second frame. Until then no driver pass
    // runs; from then on timer B gives driver ticks every frame.
    size_t first_move = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].ram != lines[i - 1].ram) {
            first_move = i;
            break;
        }
    }
    ASSERT_NE(first_move, 0u);
    EXPECT_EQ(lines[first_move].frame, 2u);
    for (size_t i = first_move + 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].ram, lines[i - 1].ram) << "frame " << lines[i].frame;
}

}  // namespace
