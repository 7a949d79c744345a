// The script of the long two-player run of the made-up game: coins and
// starts, then one leg a stage (or a stage's part, or a bonus stage), each
// with its first frame in the run, the game step that frame shows and the
// presses that take both players through it. The frames are those of this
// script on the made-up game: a leg's presses are placed from its first
// frame, so that a later leg joins by adding a row to the table and its
// presses.
#pragma once

#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

namespace whole_game {

constexpr int players = 2;

// Every player's lines of a script piece.
template <typename Piece>
std::string for_each_player(Piece piece)
{
    std::string script;
    for (int p = 1; p <= players; ++p) script += piece(p, std::to_string(p));
    return script;
}

// Each player puts 8 coins into his own slot (the factory settings: 2 coins
// a credit, a slot a player): the second coin starts the game from the
// attract and the credits become lives at the start press (204, 208), 8
// each, enough for the whole run without a continue. Attack presses every
// 16 frames skip the opening; they stop before stage 1's first frame, so
// that its story scene plays whole.
inline std::string coins_and_starts(int stage_1_first)
{
    std::string script = for_each_player([](int p, const std::string& n) {
        std::string lines = "100 press coin" + n + "\n130 press coin" + n + "\n" + std::to_string(200 + 4 * p) + " press start" + n + "\n";
        for (int frame = 140; frame < 200; frame += 10) lines += std::to_string(frame) + " press coin" + n + "\n";
        return lines;
    });
    for (int frame = 220; frame < stage_1_first; frame += 16)
        for (int p = 1; p <= players; ++p) script += std::to_string(frame) + " press attack" + std::to_string(p) + " 1\n";
    return script;
}

// Stage 1 from its first frame f: the story scene (192 frames) and the
// play's start pass unpressed; from f + 575 both walk right (a jump on the
// way) to the wave's trigger, fight both groups, walk on to the arena and
// sweep it, striking, until the boss's knock-down beats it. The closing
// cutscene runs unpressed.
inline std::string stage_1(int f, int)
{
    return for_each_player([f](int p, const std::string& n) {
        return std::to_string(f + 575) + " hold right" + n + "\n" + std::to_string(f + 625) + " press jump" + n + " 1\n" +
               std::to_string(f + 875) + " release right" + n + "\n" + made_up_runs::fight(p, f + 885, f + 1575) +
               std::to_string(f + 1585) + " hold right" + n + "\n" + std::to_string(f + 2425) + " release right" + n + "\n" +
               made_up_runs::sweep(p, f + 2425, f + 3875, 96, 12);
    });
}

// A bonus stage from f: its intro (384 frames) unpressed, then both tap
// attack every other frame through the contest (bonus stage 1's race ends
// at its first full-size object, bonus stage 2's at the first level past
// 83); the results and the closing scripts run unpressed.
inline std::string bonus_taps(int f, int)
{
    std::string script;
    for (int frame = f + 487; frame < f + 687; frame += 2)
        for (int p = 1; p <= players; ++p) script += std::to_string(frame) + " press attack" + std::to_string(p) + " 1\n";
    return script;
}

// Stage 2 from f: the story scene unpressed; from f + 224 both walk right
// to the first park walkers and strike them, walk on over the food to the
// second group, strike it, walk on to the arena and strike the balloon
// until its fall; the cutscene runs unpressed.
inline std::string stage_2(int f, int)
{
    const int d = f + 200;
    return for_each_player([d](int p, const std::string& n) {
        const auto walk = [&n](int from, int to) {
            return std::to_string(from) + " hold right" + n + "\n" + std::to_string(to) + " release right" + n + "\n";
        };
        return walk(d + 24, d + 274) + made_up_runs::blows(p, d + 284, d + 564) + walk(d + 564, d + 924) +
               made_up_runs::blows(p, d + 924, d + 1424) + walk(d + 1424, d + 2324) + made_up_runs::blows(p, d + 2324, d + 3324);
    });
}

// Stage 3 from f: the story scene unpressed; from f + 228 both hold right
// and attack every 24 frames through the wave, the obstacles, the barrier,
// the rise and the boss pair of the second part, whose presses these are
// too.
inline std::string stage_3(int f, int)
{
    return for_each_player([f](int, const std::string& n) {
        std::string lines = std::to_string(f + 228) + " hold right" + n + "\n";
        for (int frame = f + 232; frame < f + 228 + 5670; frame += 24) lines += std::to_string(frame) + " press attack" + n + " 2\n";
        return lines;
    });
}

// Player n holds right from `from` and attacks every 24 frames until `to`,
// where he lets go.
inline std::string march(const std::string& n, int from, int to)
{
    std::string lines = std::to_string(from) + " hold right" + n + "\n";
    for (int frame = from + 4; frame < to; frame += 24) lines += std::to_string(frame) + " press attack" + n + " 2\n";
    return lines + std::to_string(to) + " release right" + n + "\n";
}

// Stage 4 from f: the story scene unpressed; from f + 300 both march
// through the wave to the arena, then turn about and strike until the boss
// falls; the closing script runs unpressed.
inline std::string stage_4(int f, int)
{
    return for_each_player(
        [f](int p, const std::string& n) { return march(n, f + 300, f + 2160) + made_up_runs::blows(p, f + 2160, f + 2700); });
}

// Stages 5 and 6 from f: the story scene unpressed; from f + 300 both
// march through the stage (stage 5's goons, break-through and bear, stage
// 6's drifting origin, wave and chained boss) and hold on through its
// closing scene to the next leg.
inline std::string march_on(int f, int next)
{
    return for_each_player([f, next](int, const std::string& n) { return march(n, f + 300, next); });
}

inline std::string no_presses(int, int)
{
    return "";
}

// One leg of the run.
struct Leg {
    const char* name;
    int game_step;       // the game step of its first frame
    int first_frame;     // its first frame in the run
    bool state_saved;    // a state saved at its first frame is loaded into a fresh run
    std::string (*presses)(int first, int next);   // from its first frame to the next leg's
};

inline const std::vector<Leg>& legs()
{
    static const std::vector<Leg> table = {
        {"stage 1", 2, 525, false, stage_1},
        {"bonus stage 1", 3, 4461, false, bonus_taps},
        {"stage 2", 4, 5785, true, stage_2},
        // Game step 5 passes in one frame (9090) on its way to stage 3.
        {"stage 3", 6, 9091, true, stage_3},
        {"stage 3 part 2", 7, 11354, false, no_presses},
        {"stage 4", 8, 14690, true, stage_4},
        {"stage 5", 9, 17290, true, march_on},
        // Game step 10 passes in one frame (21051) on its way to stage 6.
        {"stage 6", 11, 21052, true, march_on},
        {"bonus stage 2", 12, 25461, true, bonus_taps},
        {"stage 7", 13, 26925, false, no_presses},
    };
    return table;
}

// The frames the run goes on after the last leg's first frame.
constexpr int frames_after_last_leg = 5;

// The run's last frame.
inline int last_frame()
{
    return legs().back().first_frame + frames_after_last_leg;
}

// The whole script, with its end line (the run's last frame is the end
// line's + 1).
inline std::string script()
{
    const std::vector<Leg>& table = legs();
    std::string text = "# two players from a coin to " + std::string(table.back().name) + "\n" + coins_and_starts(table[0].first_frame);
    for (size_t k = 0; k < table.size(); ++k) {
        const int next = k + 1 < table.size() ? table[k + 1].first_frame : last_frame();
        text += "# " + std::string(table[k].name) + "\n" + table[k].presses(table[k].first_frame, next);
    }
    return text + std::to_string(last_frame() - 1) + " end\n";
}

}  // namespace whole_game
