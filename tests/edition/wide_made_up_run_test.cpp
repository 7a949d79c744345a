// quorbles plays the made-up stage 1 headless with the wide-screen sides:
// under 20:9 the check lines stay silent through the stage, the 496-wide
// dumps show the map's marks running on from the board into both sides,
// and a second run gives the same lines; with the sides off the game's
// board is the one it is without the option, and the arcade program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/wide_made_up_probe.h"

using namespace made_up_runs;

namespace {

// The sight line of the wave's stage event as the stage starts (below),
// after its frame.
const std::string capped_sight = ": put in in WIDE's sides' sight: type 01 (state 00) at x 022F, sides 0 176; ";

struct WideMadeUpRun : MadeUpRunTest {
    Lines run_edition(const std::string& script, const std::string& wide, const std::vector<int>& dumps)
    {
        return run_scripted(temp, true, edition, made_up_pack(), "wide.txt", script, dumps, "", wide);
    }
};

// The fight at the map's left end, the first stand and the second: the
// camera at 0, then short of 0xB0 (the left side narrower than the right),
// then past it (88 a side).
struct Probe {
    int frame;
    int camera_from, camera_to;   // where the camera stands, both ends included
};
constexpr Probe probes[] = {{1120, 0, 0}, {1520, 1, 0xAF}, {1800, 0xB0, 0x300}};

TEST_F(WideMadeUpRun, TwentyByNineDrawsTheMarksIntoTheSidesAndChecksClean)
{
    const std::string script = wide_probe::stage_1_fight_and_walk();
    std::vector<int> frames;
    for (const Probe& probe : probes) frames.push_back(probe.frame);
    const Lines lines = run_edition(script, "--wide 20:9 --wide-check", frames);
    ASSERT_EQ(lines.code, 0) << lines.log;
    // stdout holds the dumps' state lines and no sides check line. The one
    // sight line allowed comes as the stage starts, with the camera at 0:
    // the 176-pixel look-ahead reaches the wave's entry (x 0x1E0) at once,
    // and its stage event, of type 0x01 (a walk-in type, whatever its
    // list), is put in beyond the right side at the placement's cap:
    // min(R + 415, 559 - L) = 559 = 0x22F with sides 0 and 176, the
    // picture's last column. The sight check counts x - 16 < 383 + R as
    // seen, so an object at the cap is reported. The cap stays as it is:
    // it keeps a walk-in object at the picture's edge, and what it placed
    // here is the wave's stage event, not one of its goons. Any other
    // object put in in sight fails.
    std::vector<std::string> dumps, sight;
    for (const std::string& line : lines.state) {
        EXPECT_EQ(line.find("WIDE's sides not"), std::string::npos) << line;
        if (line.find("sides' sight") != std::string::npos) sight.push_back(line);
        else dumps.push_back(line);
    }
    ASSERT_EQ(sight.size(), 1u);
    const size_t colon = sight[0].find(':');
    EXPECT_EQ(sight[0].substr(colon), capped_sight);
    // In the stage's first frames: after the opening, before the first probe.
    const int sight_frame = std::atoi(sight[0].c_str() + 6);
    EXPECT_GT(sight_frame, 600);
    EXPECT_LT(sight_frame, probes[0].frame);
    ASSERT_EQ(dumps.size(), std::size(probes));
    for (size_t i = 0; i < dumps.size(); ++i) {
        const Probe& probe = probes[i];
        SCOPED_TRACE(dumps[i]);
        ASSERT_EQ(dumps[i].rfind("frame_" + std::to_string(probe.frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(dumps[i], "game_step"), "2");
        const int camera = int(std::strtol(state_field(dumps[i], "camera").c_str(), nullptr, 16));
        EXPECT_GE(camera, probe.camera_from);
        EXPECT_LE(camera, probe.camera_to);
        const std::string name = "frame_" + std::to_string(probe.frame) + ".bmp";
        const std::vector<uint8_t> dump = read_file(temp / ("dumps/" + name));
        ASSERT_EQ(dump_width(dump), 496);
        keep_dump(temp / ("dumps/" + name), "wide_20_9_" + name);
        wide_probe::expect_marks(wide_probe::at_camera(probe.frame, camera),
                                 [&](int x, int y) { return dump_pixel(dump, x, y); });
    }
    const Lines again = run_edition(script, "--wide 20:9 --wide-check", {});
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.state, sight);
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
    // The sides draw into the board's tile RAM and floor map: 20:9 is a
    // board of its own.
    const Lines off = run_edition(script, "--wide off", {});
    ASSERT_EQ(off.code, 0) << off.log;
    EXPECT_NE(off.board, lines.board);
}

// The wide-screen debug lines (QUORBLES_WIDE_DEBUG) of a run: each frame's
// sides and the objects live at its end (slot: type and x).
struct ListedFrame {
    int left = 0, right = 0;
    std::map<int, std::pair<int, int>> objects;
};

std::map<int, ListedFrame> listed_frames(const std::string& log)
{
    std::map<int, ListedFrame> frames;
    ListedFrame* current = nullptr;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        int frame = 0, show = 0, left = 0, right = 0, slot = 0;
        unsigned type = 0, kind = 0, x = 0;
        if (std::sscanf(line.c_str(), "frame %d: show %d sides %d %d", &frame, &show, &left, &right) == 4) {
            current = &frames[frame];
            current->left = left;
            current->right = right;
        } else if (current && std::sscanf(line.c_str(), "  object %d: type %x kind %x x %x", &slot, &type, &kind, &x) == 4) {
            current->objects[slot] = {int(type), int(int16_t(x))};
        }
    }
    return frames;
}

// An enemy's stay in its slot: the frames it is listed with its type.
struct Stay {
    int slot, type;
    int first, last;
    int first_x, last_x, least_x;
};

std::vector<Stay> enemy_stays(const std::map<int, ListedFrame>& frames, int from)
{
    std::vector<Stay> stays;
    std::map<int, size_t> open;   // slot -> its stay in `stays`
    for (const auto& [frame, listed] : frames) {
        if (frame < from) continue;
        for (auto it = open.begin(); it != open.end();) {
            const auto object = listed.objects.find(it->first);
            if (object == listed.objects.end() || object->second.first != stays[it->second].type) it = open.erase(it);
            else ++it;
        }
        for (const auto& [slot, object] : listed.objects) {
            if (slot < 14 || slot > 21) continue;   // the enemies' slots
            const auto [type, x] = object;
            if (!open.count(slot)) {
                open[slot] = stays.size();
                stays.push_back({slot, type, frame, frame, x, x, x});
            }
            Stay& stay = stays[open[slot]];
            stay.last = frame;
            stay.last_x = x;
            stay.least_x = std::min(stay.least_x, x);
        }
    }
    return stays;
}

// Sets an environment variable for the programs a test starts.
struct EnvironmentVariable {
    const char* name;
    EnvironmentVariable(const char* n, const char* value) : name(n) { setenv(name, value, 1); }
    ~EnvironmentVariable() { unsetenv(name); }
};

// The spawn list with three goons more (wide_made_up_probe.h), 20:9: the
// goons put in with the sides come in from beyond them, and one that
// falls back through the left side is kept there, where the board's own
// test frees an enemy (x below 0), until it is past the side (x below
// -88). The run's debug lines follow the enemies frame by frame; its dumps
// and states show them at named frames: 1600, the left-entering goon kept
// in the left side; 1636, freed; 1660, the walk-ins in the right side. No
// sight line but the wave's stage event's, and the same lines on a second
// run.
TEST_F(WideMadeUpRun, TwentyByNineBringsGoonsInFromBeyondTheSidesAndFreesThemOnlyPastThem)
{
    const char* error = nullptr;
    const DataBytes pack = assets_pack_of_records(wide_probe::goons_in_the_sides_records(), &error);
    ASSERT_FALSE(pack.empty()) << error;
    ASSERT_TRUE(write_whole_file(temp / "goons.assets", pack));
    const std::string script = wide_probe::stage_1_goons_script();
    const std::vector<int> dumped = {1600, 1636, 1660};
    const auto run = [&](const std::string& saved_at) {
        return run_scripted(temp, true, edition, temp / "goons.assets", "goons.txt", script, dumped,
                            "--state at.state --state-save " + saved_at, "--wide 20:9 --wide-check");
    };
    Lines lines;
    {
        const EnvironmentVariable debug("QUORBLES_WIDE_DEBUG", "");
        lines = run("1600");
    }
    ASSERT_EQ(lines.code, 0) << lines.log;
    const std::vector<uint8_t> kept = read_file(temp / "at.state");
    ASSERT_EQ(lines.state.size(), dumped.size() + 1) << lines.log;
    EXPECT_EQ(lines.state[0].substr(lines.state[0].find(':')), capped_sight);
    for (size_t i = 0; i < dumped.size(); ++i) {
        EXPECT_EQ(lines.state[i + 1].rfind("frame_" + std::to_string(dumped[i]) + ": ", 0), 0u) << lines.state[i + 1];
        EXPECT_EQ(state_field(lines.state[i + 1], "game_step"), "2") << lines.state[i + 1];
    }

    // The wave's goons are gone by 1400; three goons come after them, in
    // the order of their entries.
    const std::map<int, ListedFrame> frames = listed_frames(lines.log);
    const std::vector<Stay> stays = enemy_stays(frames, 1400);
    ASSERT_EQ(stays.size(), 3u) << lines.log.substr(0, 2000);
    const Stay& left_goon = stays[0];
    EXPECT_EQ(left_goon.type, 0x01);
    // Put in left of the board; kept below x 0 in the left side, freed
    // once a frame's step (2 pixels) took it past -88.
    EXPECT_LT(left_goon.first_x, 0);
    EXPECT_GE(left_goon.least_x, -90);
    EXPECT_LT(left_goon.last_x, -88);
    EXPECT_EQ(frames.at(left_goon.last).left, 88);
    EXPECT_LT(left_goon.last, 1636);
    // The walk-ins come from beyond the right side's last column (383 + 88)
    // and are in the right side (384 to 471) at 1660.
    const int walk_in_types[] = {0x01, 0x0A};
    for (size_t n = 1; n < 3; ++n) {
        const Stay& goon = stays[n];
        SCOPED_TRACE(goon.type);
        EXPECT_EQ(goon.type, walk_in_types[n - 1]);
        EXPECT_EQ(frames.at(goon.first).right, 88);
        EXPECT_GT(goon.first_x, 471);
        EXPECT_GT(goon.first, 1600);
        EXPECT_EQ(goon.last, frames.rbegin()->first);   // still in at the end
        const auto at_1660 = frames.at(1660).objects.find(goon.slot);
        ASSERT_NE(at_1660, frames.at(1660).objects.end());
        EXPECT_GE(at_1660->second.second, 384);
        EXPECT_LE(at_1660->second.second, 471);
    }

    // The state at 1600: the left-entering goon in its enemy record, live,
    // at an x below 0 and not past the side.
    const uint16_t record = uint16_t(0x4A40 + 96 * left_goon.slot);
    ASSERT_GT(kept.size(), 28u + 8192u);
    EXPECT_NE(saved_ram_byte(kept, record), 0);
    EXPECT_EQ(saved_ram_byte(kept, uint16_t(record + 0x01)), 0x01);
    const int kept_x = int16_t(saved_ram_word(kept, uint16_t(record + 0x0C)));
    EXPECT_LT(kept_x, 0);
    EXPECT_GE(kept_x, -88);
    // The dump at 1660: both walk-ins' colours in the right side, the
    // picture's columns 88 + 320 = 408 to 495.
    const std::vector<uint8_t> dump = read_file(temp / "dumps/frame_1660.bmp");
    ASSERT_EQ(dump_width(dump), 496);
    keep_dump(temp / "dumps/frame_1660.bmp", "wide_20_9_goons_frame_1660.bmp");
    for (uint32_t colour : {wide_probe::goon_01_colour, wide_probe::goon_0a_colour}) {
        int in_side = 0;
        for (int y = 0; y < 224; ++y)
            for (int x = 408; x < 496; ++x) in_side += dump_pixel(dump, x, y) == colour;
        EXPECT_GT(in_side, 0) << std::hex << colour;
    }

    // A second run, without the debug lines: the same lines; its state at
    // 1636 holds the left-entering goon's record free.
    const Lines again = run("1636");
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.state, lines.state);
    EXPECT_EQ(again.board, lines.board);
    EXPECT_EQ(again.video, lines.video);
    EXPECT_EQ(again.sound, lines.sound);
    EXPECT_EQ(saved_ram_byte(read_file(temp / "at.state"), record), 0);
}

// No sides: every board line is the one of the run without --wide (its
// AUTO resolves to off under --arcade-start) and of quorbles-arcade, which
// has no wide-screen at all.
TEST_F(WideMadeUpRun, OffKeepsTheBoardOfTheGameWithoutTheSides)
{
    const Lines off = run_edition(wide_probe::stage_1_walk(), "--wide off", {1300});
    ASSERT_EQ(off.code, 0) << off.log;
    ASSERT_EQ(dump_width(read_file(temp / "dumps/frame_1300.bmp")), 320);
    EXPECT_EQ(text_lines(off.board).size(), 1501u);   // to the end line's frame and one more
    // Without the option: the setting's default, AUTO, which is off under
    // --arcade-start.
    const Lines plain = run_edition(wide_probe::stage_1_walk(), "", {});
    ASSERT_EQ(plain.code, 0) << plain.log;
    EXPECT_EQ(plain.board, off.board);
    EXPECT_EQ(plain.video, off.video);
    EXPECT_EQ(plain.sound, off.sound);
    const Lines arcade_lines = run_scripted(temp, false, arcade, made_up_pack(), "wide.txt", wide_probe::stage_1_walk(), {});
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    EXPECT_EQ(arcade_lines.board, off.board);
    EXPECT_EQ(arcade_lines.sound, off.sound);
}

}  // namespace
