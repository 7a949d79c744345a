// The script of the long two-player run of the made-up game: coins and
// starts, then one leg a stage (or a stage's part, a bonus stage, the
// ending, or a phase of the game's end), each with its first frame in the
// run, the counters that frame shows and the presses that take both players
// through it. The frames are those of this script on the made-up game,
// kept as data in whole_game_first_frames.txt: a leg's presses are placed
// from its first frame, so that a later leg joins by adding a row to the
// table, its presses and its line in that file. After a change to the
// made-up data, the tool whole_game_leg_finder finds them anew and writes
// the file.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/kit/made_up_presses.h"
#include "tests/kit/whole_game_first_frames.h"

namespace whole_game {

constexpr int players = 2;


// Every player taps attack (a one-frame press) every `every` frames from
// `from` up to `to`.
inline std::string attack_taps(int from, int to, int every)
{
    std::string script;
    for (int frame = from; frame < to; frame += every)
        for (int p = 1; p <= players; ++p) script += std::to_string(frame) + " press attack" + std::to_string(p) + " 1\n";
    return script;
}

// Player n taps attack every `every` frames from `from` up to `to`.
inline std::string attack_taps_of(const std::string& n, int from, int to, int every)
{
    std::string script;
    for (int frame = from; frame < to; frame += every) script += std::to_string(frame) + " press attack" + n + " 1\n";
    return script;
}

// Each player puts 4 coins into his own slot (the factory settings: 2 coins
// a credit, a slot a player): the second coin starts the game from the
// attract and the credits become lives at the start press (204, 208), 4
// each. Both lose one in stage 5 and none after, so the first game needs no
// continue, and the second game (after the ending, the players still in
// play start again at the opening) ends on its 3 lives. Attack presses
// every 16 frames skip the opening; they stop before stage 1's first frame,
// so that its story scene plays whole.
inline std::string coins_and_starts(int stage_1_first)
{
    std::string script = made_up_runs::each_player(players, [](int p, const std::string& n) {
        std::string lines = "100 press coin" + n + "\n130 press coin" + n + "\n" + std::to_string(200 + 4 * p) + " press start" + n + "\n";
        for (int frame = 140; frame < 160; frame += 10) lines += std::to_string(frame) + " press coin" + n + "\n";
        return lines;
    });
    return script + attack_taps(220, stage_1_first, 16);
}

// Stage 1 from its first frame f: the story scene (192 frames) and the
// play's start pass unpressed; from f + 575 both walk right (a jump on the
// way) to the wave's trigger, fight both groups, walk on to the arena and
// sweep it, striking, until the boss's knock-down beats it. The closing
// cutscene runs unpressed.
inline std::string stage_1(int f, int)
{
    return made_up_runs::each_player(players, [f](int p, const std::string& n) {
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
    return attack_taps(f + 487, f + 687, 2);
}

// Player p's presses in the park after its first two groups, from `from`
// to `last`: he walks right for 200 frames, strikes where he stands every
// 6 frames for 620 (the close sequence's first jab comes from any press
// that finds an enemy within reach, so that whatever comes at him is
// caught), then pushes on in rounds of 64 frames: right for 32, then
// strikes every 6 frames, turning left first in every other round, which
// keeps striking while an object holds the camera and walks on once it
// lets go.
inline std::string park_push(int p, int from, int last)
{
    const std::string n = std::to_string(p);
    const auto at = [](int frame) { return std::to_string(frame); };
    const int strike_from = std::min(from + 200, last), push_from = std::min(strike_from + 620, last);
    std::string lines = at(from) + " hold right" + n + "\n" + at(strike_from) + " release right" + n + "\n";
    for (int frame = strike_from; frame < push_from; frame += 6) lines += at(frame) + " press attack" + n + " 1\n";
    for (int frame = push_from; frame < last; frame += 64) {
        const int walked = std::min(frame + 32, last);
        lines += at(frame) + " hold right" + n + "\n" + at(walked) + " release right" + n + "\n";
        if ((frame - push_from) / 64 % 2 == 1 && walked < last) lines += at(walked) + " press left" + n + " 2\n";
        for (int tap = walked + 2; tap < std::min(frame + 64, last); tap += 6) lines += at(tap) + " press attack" + n + " 1\n";
    }
    return lines;
}

// Stage 2 from f: the story scene unpressed; from f + 224 both walk right
// to the first park walkers and strike them, walk on over the food to the
// second group and strike it. Then (made_up_stage_2.cpp,
// made_up_park_kinds.h) they walk on to the crowd held near camera x 980
// (the clown, the hidden thrower stepping in, the caged gorilla behind)
// and strike it; walk on past the startled runner, the girl with food,
// the flyers, the item dropper, the lying item and the releaser's walkers,
// striking what comes, to where the orbit spawner holds the camera (x
// 1633), strike through the police car's stop, its doors' enemies and the
// orbiters' charges, push on past the item carrier to the arena, where
// the second police car drives in, and strike the balloon until its fall,
// and on through the cutscene until the next leg.
inline std::string stage_2(int f, int next)
{
    const int d = f + 200;
    return made_up_runs::each_player(players, [d, next](int p, const std::string& n) {
        const auto walk = [&n](int from, int to) {
            return std::to_string(from) + " hold right" + n + "\n" + std::to_string(to) + " release right" + n + "\n";
        };
        return walk(d + 24, d + 274) + made_up_runs::blows(p, d + 284, d + 564) + walk(d + 564, d + 924) +
               made_up_runs::blows(p, d + 924, d + 1424) +
               park_push(p, d + 1424, next - 1);
    });
}

// Stage 4 from f: both hold right from f + 9 and attack every 24 frames,
// which cuts the story scene short near f + 90 whatever the leg before
// left pressed (stage 3's presses, in the same frames, reach into this
// leg); from f + 300 both walk the street (lifting and throwing the
// obstacles on their row, striking what comes, turning now and then on
// what follows them) and through the wave to the arena; there they stop by the heavy prop and press attack every
// 8 frames, so that they hold on to it and lift and throw it together;
// then they turn about and strike until the boss falls and on through the
// closing script into stage 5's first 100 frames, whose story scene the
// attack presses cut short (so that the players stand long enough at
// stage 5's start to bring its idle object).
inline std::string stage_4(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int p, const std::string& n) {
        std::string lines = std::to_string(f + 9) + " hold right" + n + "\n";
        for (int frame = f + 9; frame < f + 300; frame += 24) lines += std::to_string(frame) + " press attack" + n + " 2\n";
        return lines + made_up_runs::march_turning(p, f + 300, f + 3500, 3, 4) + attack_taps_of(n, f + 3505, f + 3585, 8) +
               made_up_runs::blows(p, f + 3590, next + 100);
    });
}

// Player n walks on from `from` to `to` striking ahead and behind, over a
// band of rows: he attacks every 12 frames; in every 96 frames he holds
// right for 72 frames and left for 24 (so that he strikes what comes from
// behind too, and walks on 48 pixels' worth); and in every 192 frames he
// walks up for 112 frames and down for 80, so that he sweeps the rows
// near the top of the floor (an enemy that keeps to a row off his own
// meets his blows, the food there is his) whatever row the fights have
// left him in.
inline std::string march_sweeping_rows(const std::string& n, int from, int to)
{
    std::string lines;
    for (int frame = from; frame < to; frame += 96) {
        lines += std::to_string(frame) + " release left" + n + "\n" + std::to_string(frame) + " hold right" + n + "\n";
        if (frame + 72 < to)
            lines += std::to_string(frame + 72) + " release right" + n + "\n" + std::to_string(frame + 72) + " hold left" + n + "\n";
    }
    for (int frame = from + 4; frame < to; frame += 12) lines += std::to_string(frame) + " press attack" + n + " 2\n";
    for (int frame = from; frame < to; frame += 192) {
        lines += std::to_string(frame) + " release down" + n + "\n" + std::to_string(frame) + " hold up" + n + "\n";
        if (frame + 112 < to)
            lines += std::to_string(frame + 112) + " release up" + n + "\n" + std::to_string(frame + 112) + " hold down" + n + "\n";
    }
    return lines + std::to_string(to) + " release left" + n + "\n" + std::to_string(to) + " release right" + n + "\n" +
           std::to_string(to) + " release up" + n + "\n" + std::to_string(to) + " release down" + n + "\n";
}

// Stage 3 from f: the story scene unpressed; from f + 228 both hold right
// and attack every 24 frames through the wave, the obstacles and the
// barrier, up to the second part's first frame.
inline std::string stage_3(int f, int next)
{
    return made_up_runs::each_player(
        players, [f, next](int p, const std::string&) { return made_up_runs::march_turning(p, f + 228, next, made_up_runs::never_turning); });
}

// Stage 3's second part from f: both zigzag through the rise, the goons'
// wave fought on it and the rise's own goons, and the boss pair.
inline std::string stage_3_part_2(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int p, const std::string&) { return made_up_runs::fight(p, f + 4, next); });
}

// Stage 5 from f: the story scene unpressed; from f + 300 both hold right
// without a blow into the first goons (there from the play's start, near
// f + 256), held at the screen's right edge side by side, until each has
// lost a life to them (near f + 900; the next would go near f + 1500);
// from f + 1200 they walk on striking, turning and sweeping the rows
// through those goons, the goons that come in their own ways, the fat
// goons' wave, the break-through and the bear, and on through the
// closing scene to the next leg.
inline std::string stage_5(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int, const std::string& n) {
        return std::to_string(f + 560) + " hold right" + n + "\n" + march_sweeping_rows(n, f + 1360, next);
    });
}

// Stage 6 from f: the story scene unpressed; from f + 300 both march
// through the stage (the drifting origin, the flier, the wave with the
// gorilla, the bringer and its saxophone, the lumberjack, then the chained
// boss), turning about now and then for one strike at what comes from
// behind, and hold on through its closing scene to the next leg.
inline std::string stage_6(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int p, const std::string&) { return made_up_runs::march_turning(p, f + 300, next, p == 2 ? 1 : made_up_runs::never_turning); });
}

// Stage 7 from f: the story scene unpressed; from f + 200 both march
// through the engine kinds, the wave, the door's enemies and the boss's
// arena (camera x 2192) to the next leg, each turning about for every other
// strike (player 1 on the first, player 2 on the second), so that one of
// them strikes at what comes from behind; the boss, who keeps 64 pixels
// off, comes to them and falls to their strikes (near f + 5000). The
// march never stops short of the arena, however long the fights on the way
// hold the camera. Only while the wave holds the camera (at x 432, from
// near f + 1000) do both sweep to and fro instead, from f + 950 to
// f + 1718, so that the goons that stand beyond the screen's right edge
// (out of a pinned player's reach) come within it.
inline std::string stage_7(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int p, const std::string&) {
        const int turning_phase = p == 2 ? 1 : 0;
        return made_up_runs::march_turning(p, f + 200, f + 950, turning_phase) + made_up_runs::sweep(p, f + 950, f + 1718, 48, 12) +
               made_up_runs::march_turning(p, f + 1718, next, turning_phase);
    });
}

// Stage 8 from f: its cutscene unpressed; from f + 140 both march, turning
// about now and then, through the wave and the engine kinds to the arena,
// where Pellow comes in; from f + 2500 player 1 walks to and fro, a row
// up the floor and back, and player 2 strikes where he stands, until
// Pellow falls (near f + 3400) and then the robot (near f + 5000). The objects that end the fight and the
// closing scene with its line-up run unpressed.
inline std::string stage_8(int f, int)
{
    return made_up_runs::each_player(players, [f](int p, const std::string&) {
        return made_up_runs::march_turning(p, f + 140, f + 2500, p == 2 ? 1 : made_up_runs::never_turning) +
               (p == 1 ? made_up_runs::robot_presses_across_rows(p, f + 2500, f + 5200) : made_up_runs::blows(p, f + 2500, f + 5200));
    });
}

// Player p's initials at the name entry from its first frame f: from
// f + 100, a press every 12 frames: right as often as the letter lies past
// A (each letter starts on A), then attack to take it.
inline std::string initials(int p, int f, const std::string& letters)
{
    std::string script;
    int frame = f + 100;
    const std::string n = std::to_string(p);
    for (char letter : letters) {
        for (int k = 0; k < letter - 'A'; ++k, frame += 12) script += std::to_string(frame) + " press right" + n + " 2\n";
        script += std::to_string(frame) + " press attack" + n + " 2\n";
        frame += 12;
    }
    return script;
}

// The name entry after the ending from f: player 1 takes "CAB", player 2
// "BCA"; once both are taken the entry ends (near f + 460) and, both
// players being still in play, a new game starts at the opening, which
// attack presses every 16 frames from f + 530 skip up to the next leg.
inline std::string name_entry(int f, int next)
{
    return initials(1, f, "CAB") + initials(2, f, "BCA") + attack_taps(f + 530, next, 16);
}

// The second game's stage 1 from f: its story scene unpressed; as in the
// first game both walk to the wave, but strike only up to f + 1130 (enough
// points for player 2 to enter the best ten), then walk on into the goons
// and lose their three lives, until the continue.
inline std::string stage_1_again(int f, int next)
{
    return made_up_runs::each_player(players, [f, next](int p, const std::string& n) {
        return std::to_string(f + 575) + " hold right" + n + "\n" + std::to_string(f + 625) + " press jump" + n + " 1\n" +
               std::to_string(f + 875) + " release right" + n + "\n" + made_up_runs::fight(p, f + 885, f + 1130) +
               std::to_string(f + 1140) + " hold right" + n + "\n" + std::to_string(next) + " release right" + n + "\n";
    });
}

// The continue from f: with no credits left, player 1's attack presses from
// f + 30 (each a new press counts the digit down at once) run it out.
inline std::string continue_taps(int f, int)
{
    std::string script;
    for (int frame = f + 30; frame < f + 190; frame += 8) script += std::to_string(frame) + " press attack1 1\n";
    return script;
}

// The name entry after the game over from f: player 2's score of the second
// game ranks 10th, and he takes "BAD"; no player is left in play, so the
// attract follows at its ranking pages.
inline std::string name_entry_again(int f, int)
{
    return initials(2, f, "BAD");
}

inline std::string no_presses(int, int)
{
    return "";
}

// One leg of the run: the counters its first frame shows.
struct Leg {
    const char* name;
    int game_mode;
    int mode_phase;
    int game_step;
    int step_phase;       // -1: not looked at (the name entry and the game's end keep the one they find)
    const char* playing;  // the playing players' bits
    bool state_saved;     // a state saved at its first frame is loaded into a fresh run
    std::string (*presses)(int first, int next);   // from its first frame to the next leg's
    int first_frame = 0;  // its first frame in the run (0 in leg_rows(): not read yet)
};

// The legs in the run's order, as the script writes them, without their
// first frames: what the leg finder starts from.
inline const std::vector<Leg>& leg_rows()
{
    static const std::vector<Leg> table = {
        {"stage 1", 2, 1, 2, 0, "03", true, stage_1},
        {"bonus stage 1", 2, 1, 3, 0, "03", true, bonus_taps},
        {"stage 2", 2, 1, 4, 0, "03", true, stage_2},
        // Game step 5 passes in the frame before stage 3's first.
        {"stage 3", 2, 1, 6, 0, "03", true, stage_3},
        {"stage 3 part 2", 2, 1, 7, 0, "03", true, stage_3_part_2},
        {"stage 4", 2, 1, 8, 0, "03", true, stage_4},
        {"stage 5", 2, 1, 9, 0, "03", true, stage_5},
        // Game step 10 passes in the frame before stage 6's first.
        {"stage 6", 2, 1, 11, 0, "03", true, stage_6},
        {"bonus stage 2", 2, 1, 12, 0, "03", true, bonus_taps},
        {"stage 7", 2, 1, 13, 0, "03", true, stage_7},
        // Game step 14 passes in the frame before stage 8's first.
        {"stage 8", 2, 1, 15, 0, "03", true, stage_8},
        {"ending", 2, 1, 16, 0, "03", false, no_presses},
        {"name entry", 2, 4, 0, -1, "03", false, name_entry},
        {"second game", 2, 1, 2, 0, "03", false, stage_1_again},
        {"continue", 2, 2, 2, -1, "00", false, continue_taps},
        {"game over", 2, 3, 0, -1, "00", false, no_presses},
        {"second name entry", 2, 4, 0, -1, "00", false, name_entry_again},
        // The attract, at its ranking pages (game step and phase are the
        // part's steps there).
        {"ranking pages", 1, 0, 0, -1, "00", false, no_presses},
    };
    return table;
}

// The legs' names, in order.
inline std::vector<std::string> leg_names()
{
    std::vector<std::string> names;
    for (const Leg& leg : leg_rows()) names.push_back(leg.name);
    return names;
}

// The legs with their first frames, read once from
// whole_game_first_frames.txt. A file that does not give every leg's
// frame, in order, ends the process naming the file and its line: no
// script can be made without them.
inline const std::vector<Leg>& legs()
{
    static const std::vector<Leg> table = [] {
        std::vector<Leg> rows = leg_rows();
        const FirstFramesRead read = read_whole_game_first_frames(whole_game_first_frames_path(), leg_names());
        if (!read.problem.empty()) {
            std::fprintf(stderr, "The whole game's legs have no first frames: %s\n", read.problem.c_str());
            std::exit(1);
        }
        for (size_t k = 0; k < rows.size(); ++k) rows[k].first_frame = read.frames[k];
        return rows;
    }();
    return table;
}

// The frames after the ranking pages' first frame at which their first
// page (places 1-5) and their second (places 6-10) are read.
constexpr int ranking_page_shown[2] = {72, 422};

// The frames the run goes on after the last leg's first frame.
constexpr int frames_after_last_leg = 432;

// The legs' first frames as the file has them.
inline std::vector<int> first_frames()
{
    std::vector<int> first;
    for (const Leg& leg : legs()) first.push_back(leg.first_frame);
    return first;
}

// The run's last frame when the legs start at `first` (one a leg).
inline int last_frame(const std::vector<int>& first)
{
    return first.back() + frames_after_last_leg;
}

inline int last_frame()
{
    return last_frame(first_frames());
}

// The script of the first `count` legs (all of them when there are fewer)
// when the legs start at `first` (one a leg), with its end line: the run's
// last frame (the end line's + 1) is the next leg's first, or the whole
// run's last.
inline std::string script_through(size_t count, const std::vector<int>& first)
{
    const std::vector<Leg>& table = leg_rows();
    count = std::min(count, table.size());
    const int end = count < table.size() ? first[count] : last_frame(first);
    std::string text = "# two players from a coin to " + std::string(table[count - 1].name) + "\n" + coins_and_starts(first[0]);
    for (size_t k = 0; k < count; ++k) {
        const int next = k + 1 < table.size() ? first[k + 1] : last_frame(first);
        text += "# " + std::string(table[k].name) + "\n" + table[k].presses(first[k], next);
    }
    return text + std::to_string(end - 1) + " end\n";
}

// The same with the legs' first frames from the file.
inline std::string script_through(size_t count)
{
    return script_through(count, first_frames());
}

// The whole script.
inline std::string script()
{
    return script_through(legs().size());
}

}  // namespace whole_game
