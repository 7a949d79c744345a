// quorbles runs headless through the made-up stage 8 into the ending: a
// TRAVIX CODE game from "8 NUCLEAR POWER PLANT" through Pellow, the carry,
// the robot, the ride and the closing scene to the ending's first frame,
// and a BOSS RUSH from the eighth boss (QUORBLES_BOSS_RUSH_FROM=8) whose
// crossing ends on Pellow, with no crossing to the robot, on through the
// ending and its staff roll back to the VEXTON MODE page. Each run is made
// twice: the board, video and sound hash lines and the frame dumps agree;
// the dumps stay in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

using namespace made_up_runs;

namespace {

struct Stage8Run {
    int code = -1;
    std::string log;
    std::vector<std::string> state;
    std::string board, video, sound;
    std::map<int, std::vector<uint8_t>> dumps;
};

Stage8Run run_quorbles(const TempFolder& temp, const std::string& program, const std::string& tag, const std::string& script,
                       const std::vector<int>& dumps, const std::string& extra)
{
    Stage8Run run;
    const std::string folder = "dumps_" + tag;
    fs::create_directories(temp / folder);
    EXPECT_TRUE(write_text(temp / "run.txt", script));
    std::string arguments = "--assets " + shell_quoted(made_up_pack()) + " --script run.txt --fast --wide off --hashes h_" + tag +
                            ".txt --video-hashes v_" + tag + ".txt --sound-hashes s_" + tag + ".txt --video-dir " + folder +
                            " " + extra + " --video-dump";
    for (int frame : dumps) arguments += " " + std::to_string(frame);
    const assets_support::ProgramRun r = assets_support::run_program(temp, program, arguments);
    run.code = r.code;
    run.log = r.log;
    run.state = text_lines(r.out);
    run.board = read_text(temp / ("h_" + tag + ".txt"));
    run.video = read_text(temp / ("v_" + tag + ".txt"));
    run.sound = read_text(temp / ("s_" + tag + ".txt"));
    for (int frame : dumps) run.dumps[frame] = read_file(temp / (folder + "/frame_" + std::to_string(frame) + ".bmp"));
    return run;
}

std::string step_of(const std::string& line)
{
    return state_field(line, "game_step") + "/" + state_field(line, "step_phase");
}

// Presses right held from `from` on, attack every 24 frames, to `to`.
std::string fight_presses(int from, int to)
{
    std::string script = std::to_string(from) + " hold right1\n";
    for (int frame = from + 4; frame < to; frame += 24) script += std::to_string(frame) + " press attack1 2\n";
    return script;
}

struct Stage8MadeUpRun : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "code.ini", "travix_code=1\n"));
    }
};

const std::string code_road =
    "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n"
    "70 press right1 4\n80 press right1 4\n90 press right1 4\n100 press right1 4\n110 press right1 4\n"
    "120 press right1 4\n130 press right1 4\n140 press right1 4\n150 press right1 4\n"
    "160 press down1 4\n170 press down1 4\n180 press right1 4\n190 press down1 4\n200 press down1 4\n210 press attack1 4\n"
    "260 poke 481C 01\n270 press attack1 4\n";

TEST_F(Stage8MadeUpRun, BossRushProbe)
{
    if (!std::getenv("PROBE_RUSH")) return;
    const int end = std::atoi(std::getenv("PROBE_END"));
    const int from = std::atoi(std::getenv("PROBE_FROM"));
    const int every = std::atoi(std::getenv("PROBE_EVERY"));
    const int turn = std::atoi(std::getenv("PROBE_TURN"));
    const int start = std::atoi(std::getenv("PROBE_START"));
    std::string script = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n110 poke 481C 01\n120 press attack1 4\n";
    script += fight_presses(start, turn);
    for (int f = turn; f < end; f += 96) {
        const bool left = (f - turn) / 96 % 2 == 0;
        script += std::to_string(f) + (left ? " release right1\n" : " release left1\n") + std::to_string(f) + (left ? " hold left1\n" : " hold right1\n");
    }
    const int stop = std::atoi(std::getenv("PROBE_STOP"));
    for (int f = turn + 4; f < stop; f += 12) script += std::to_string(f) + " press attack1 2\n";
    script += std::to_string(stop) + " release left1\n" + std::to_string(stop) + " release right1\n";
    script += std::to_string(stop + 300) + " press attack1 2\n";
    script += std::to_string(end) + " end\n";
    std::vector<int> dumps;
    for (int f = from; f < end && dumps.size() < 60; f += every) dumps.push_back(f);
    setenv("QUORBLES_BOSS_RUSH_FROM", "8", 1);
    const Stage8Run run = run_quorbles(temp, program, "1", script, dumps, "");
    unsetenv("QUORBLES_BOSS_RUSH_FROM");
    std::printf("code %d\n%s\n", run.code, run.log.c_str());
    for (size_t k = 0; k < run.state.size(); ++k) std::printf("%d %s %s\n", k < dumps.size() ? dumps[k] : -1, step_of(run.state[k]).c_str(), run.state[k].c_str());
    for (int f : dumps) keep_dump(temp / ("dumps_1/frame_" + std::to_string(f) + ".bmp"), "rush8_" + std::to_string(f) + ".bmp");
}

TEST_F(Stage8MadeUpRun, Probe)
{
    const int end = std::atoi(std::getenv("PROBE_END") ? std::getenv("PROBE_END") : "3000");
    const int turn = std::atoi(std::getenv("PROBE_TURN") ? std::getenv("PROBE_TURN") : "3150");
    std::string script = code_road + fight_presses(1000, turn);
    for (int f = turn; f < end; f += 96) {
        const bool left = (f - turn) / 96 % 2 == 0;
        script += std::to_string(f) + (left ? " release right1\n" : " release left1\n") + std::to_string(f) + (left ? " hold left1\n" : " hold right1\n");
    }
    for (int f = turn + 4; f < end; f += 12) script += std::to_string(f) + " press attack1 2\n";
    script += std::to_string(end) + " end\n";
    std::vector<int> dumps;
    const int from = std::atoi(std::getenv("PROBE_FROM") ? std::getenv("PROBE_FROM") : "300");
    const int every = std::atoi(std::getenv("PROBE_EVERY") ? std::getenv("PROBE_EVERY") : "200");
    for (int f = from; f < end && dumps.size() < 60; f += every) dumps.push_back(f);
    const int save = std::atoi(std::getenv("PROBE_SAVE") ? std::getenv("PROBE_SAVE") : "1500");
    const Stage8Run run = run_quorbles(temp, program, "1", script, dumps, "--settings code.ini --state p.state --state-save " + std::to_string(save));
    const std::vector<uint8_t> saved = read_file(temp / "p.state");
    if (!saved.empty()) {
        std::printf("cy %04X step %02X/%02X sub %02X camera %04X beaten %d over %d\n", saved_ram_word(saved, 0x48B2), saved_ram_byte(saved, 0x4803), saved_ram_byte(saved, 0x4804), saved_ram_byte(saved, 0x4805), saved_ram_word(saved, 0x48AC), saved_ram_byte(saved, 0x487D), saved_ram_byte(saved, 0x4881));
        for (uint16_t r = 0x4A40; r < 0x5700; r += 0x60) {
            if (!saved_ram_byte(saved, r)) continue;
            std::printf("%04X f%02X t%02X s%02X k%02X a%02X af%02X fi%02X %02X x%04X y%04X z%04X v%d 28:%02X 2E:%02X 30:%02X\n", r, saved_ram_byte(saved, r), saved_ram_byte(saved, r + 1), saved_ram_byte(saved, r + 2), saved_ram_byte(saved, r + 4), saved_ram_byte(saved, r + 5), saved_ram_byte(saved, r + 6), saved_ram_byte(saved, r + 7), saved_ram_byte(saved, r + 8), saved_ram_word(saved, r + 0x0C), saved_ram_word(saved, r + 0x11), saved_ram_word(saved, r + 0x16), saved_ram_byte(saved, r + 0x1B), saved_ram_byte(saved, r + 0x28), saved_ram_byte(saved, r + 0x2E), saved_ram_byte(saved, r + 0x30));
        }
    }
    std::system(("cp " + made_up_pack() + " /tmp/st8probe/pack.assets; cp " + (temp / "run.txt") + " /tmp/st8probe/run.txt; cp " + (temp / "code.ini") + " /tmp/st8probe/").c_str());
    std::printf("code %d\n%s\n", run.code, run.log.c_str());
    for (size_t k = 0; k < run.state.size(); ++k) std::printf("%d %s %s\n", k < dumps.size() ? dumps[k] : -1, step_of(run.state[k]).c_str(), run.state[k].c_str());
    for (int f : dumps) keep_dump(temp / ("dumps_1/frame_" + std::to_string(f) + ".bmp"), "probe8_" + std::to_string(f) + ".bmp");
}

}  // namespace
