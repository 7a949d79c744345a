// The presses of the made-up runs' scripts that fight and walk: script
// lines only, so that the benchmarks' script tool can use them too.
#pragma once

#include <string>

namespace made_up_runs {

// The lines of players 1 to `players`: `lines_of` called with each
// player's number and that number written out ("1"), in player order.
template <typename LinesOf>
std::string each_player(int players, LinesOf lines_of)
{
    std::string script;
    for (int p = 1; p <= players; ++p) script += lines_of(p, std::to_string(p));
    return script;
}

// The players 1 to `players` each put two coins into their own slot
// (frames 100 and 130) and press start (frames 204, 208...). Attack
// presses skip the opening; with more players they also keep everyone
// busy, so that no two stand side by side long enough to offer each other
// a team move.
inline std::string players_from_a_coin(int players)
{
    std::string script;
    for (int p = 1; p <= players; ++p)
        script += "100 press coin" + std::to_string(p) + "\n130 press coin" + std::to_string(p) + "\n" +
                  std::to_string(200 + 4 * p) + " press start" + std::to_string(p) + "\n";
    for (int frame = 220; frame < 1100; frame += 16)
        for (int p = 1; p <= players; ++p) script += std::to_string(frame) + " press attack" + std::to_string(p) + " 1\n";
    return script;
}

// `input` (a control and its player's number, "right1") held from `from`
// and let go at `to`.
inline std::string held(const std::string& input, int from, int to)
{
    return std::to_string(from) + " hold " + input + "\n" + std::to_string(to) + " release " + input + "\n";
}

// Player p attacks every 12 frames from `from` to `to`, turning left and
// right by turns of 48 frames (the player's number shifts his turns).
inline std::string fight(int p, int from, int to)
{
    std::string script;
    for (int frame = from; frame < to; frame += 12) {
        const char* side = ((frame / 48) + p) % 2 ? "right" : "left";
        script += std::to_string(frame) + " press " + side + std::to_string(p) + " 2\n" + std::to_string(frame) +
                  " press attack" + std::to_string(p) + " 1\n";
    }
    return script;
}

// Player p strikes every 12 frames from `from` to `to`, turned left for
// 48 frames, then right for 48, and so on.
inline std::string blows(int p, int from, int to)
{
    std::string script;
    const std::string player = std::to_string(p);
    for (int frame = from; frame < to; frame += 12) {
        const std::string at = std::to_string(frame);
        script += at + ((frame - from) / 48 % 2 == 0 ? " press left" : " press right") + player + " 2\n" + at +
                  " press attack" + player + " 1\n";
    }
    return script;
}

// Player p sweeps the arena from `from` to `to`: he walks left for `half`
// frames and right for as long, attacking every `every` frames.
inline std::string sweep(int p, int from, int to, int half, int every)
{
    std::string script;
    const std::string player = std::to_string(p);
    for (int frame = from; frame < to; frame += 2 * half) {
        script += std::to_string(frame) + " hold left" + player + "\n" + std::to_string(frame + half) + " release left" +
                  player + "\n" + std::to_string(frame + half) + " hold right" + player + "\n" +
                  std::to_string(frame + 2 * half) + " release right" + player + "\n";
        for (int k = 0; k < 2 * half; k += every) script += std::to_string(frame + k + 2) + " press attack" + player + " 1\n";
    }
    return script;
}

// Player p marches from `from` to `to`: he holds right and attacks every
// 24 frames; with a turning phase from 0 to turn_every - 1, one attack in
// every `turn_every` (the one whose count, from 0, leaves that phase) is
// turned about for a strike at what comes from behind, and he holds right
// again 6 frames later (with -1 he never turns). He lets go at `to`.
constexpr int never_turning = -1;
inline std::string march_turning(int p, int from, int to, int turning_phase, int turn_every = 2)
{
    std::string script;
    const std::string n = std::to_string(p);
    script += std::to_string(from) + " hold right" + n + "\n";
    for (int frame = from + 4, k = 0; frame < to; frame += 24, ++k) {
        const std::string at = std::to_string(frame);
        if (turning_phase >= 0 && k % turn_every == turning_phase && frame + 6 < to)
            script += at + " release right" + n + "\n" + at + " press left" + n + " 2\n" + at + " press attack" + n + " 1\n" +
                      std::to_string(frame + 6) + " hold right" + n + "\n";
        else
            script += at + " press attack" + n + " 2\n";
    }
    return script + std::to_string(to) + " release right" + n + "\n";
}

// Player p before the stage 8 robot, which keeps 64 pixels beside its
// target and stands still only while it winds up a strike: he walks left
// and right by turns of 96 frames from `from` and attacks every 12 frames
// up to `to`, then lets go.
inline std::string robot_presses(int p, int from, int to)
{
    std::string script;
    const std::string n = std::to_string(p);
    for (int frame = from; frame < to; frame += 96) {
        const bool left = (frame - from) / 96 % 2 == 0;
        script += std::to_string(frame) + (left ? " release right" : " release left") + n + "\n" + std::to_string(frame) +
                  (left ? " hold left" : " hold right") + n + "\n";
    }
    for (int frame = from + 4; frame < to; frame += 12) script += std::to_string(frame) + " press attack" + n + " 2\n";
    return script + std::to_string(to) + " release left" + n + "\n" + std::to_string(to) + " release right" + n + "\n";
}

// Player p walks and strikes as `robot_presses` has him, and in each leg of
// 96 frames also walks 20 pixels up the floor and back down, so that he
// meets the robot a row or two off his own.
inline std::string robot_presses_across_rows(int p, int from, int to)
{
    std::string script = robot_presses(p, from, to);
    const std::string n = std::to_string(p);
    for (int frame = from; frame + 68 < to; frame += 96)
        script += std::to_string(frame) + " hold up" + n + "\n" + std::to_string(frame + 20) + " release up" + n + "\n" +
                  std::to_string(frame + 48) + " hold down" + n + "\n" + std::to_string(frame + 68) + " release down" + n + "\n";
    return script;
}

}  // namespace made_up_runs
