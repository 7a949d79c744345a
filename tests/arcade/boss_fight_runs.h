// The bosses' whole fights on the made-up game's boss-fight set
// (made_up_boss_fights.h), shared by the fights' tests.
//
// One player plays from a coin: the coins, the start and the opening's
// skip; for every stage but the first, pokes that put the game at the
// stage's game step once stage 1's play has begun (the writes with which
// the edition's TRAVIX CODE jumps to a stage); then a player who walks on
// and fights whatever comes and, once the boss is in, fights it by turns
// close by and from afar.
//
// That player is played in this process, on the edition as the arcade game
// (quorbles --arcade-start): each frame, before the host's work, he looks
// at the board and adds his presses to the running input script as events
// of that frame, and writes them down as script lines, which make the
// script that the programs are given. The same run reads the bosses'
// records every frame for the fight's checks. The programs' runs of the
// script give the same board lines on every frame (the board line hashes
// the work RAM with the bosses' records in it), so they fight the same
// fight.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/host_options.h"
#include "runtime/host/input_script.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_boss_fights.h"
#include "tests/kit/made_up_edition_run.h"

namespace boss_fights {

using namespace made_up_runs;

// The boss-fight set's pack, written once into its own folder.
inline const std::string& fight_pack()
{
    return pack_written_once<made_up_boss_fight_pack>("the boss fights' pack");
}

constexpr uint16_t player = object_slots::players;
constexpr uint16_t enemies = object_slots::enemy_objects;

inline uint8_t byte_of(uint16_t record, uint16_t offset)
{
    return ram_byte(static_cast<uint16_t>(record + offset));
}

inline int16_t signed_word(uint16_t address)
{
    return static_cast<int16_t>(ram_word(address));
}

// A live record of a type among `count` records from `first`.
inline bool live_of_type(uint16_t first, int count, uint8_t type)
{
    for (int k = 0; k < count; ++k) {
        const uint16_t record = static_cast<uint16_t>(first + object::size * k);
        if (ram_byte(record) != 0 && byte_of(record, object::type) == type) return true;
    }
    return false;
}

// Stage 1 begins at frame 525, its play at 718, and the player stands in
// at 782. At frame 800 the pokes put another stage's game step in (its
// phase bytes cleared), and from 801 the player plays.
constexpr int stage_1_first = 525;
constexpr int jump_frame = 800;
constexpr int play_from = 801;

// Player 1's coins (eight, four credits: eight lives), his start, and
// attack taps every 16 frames that skip the opening; then the jump to
// `game_step` (none for stage 1's game step, 2).
inline std::string opening(int game_step)
{
    std::string script;
    for (int frame = 100; frame < 180; frame += 10) script += std::to_string(frame) + " press coin1\n";
    script += "204 press start1\n";
    for (int frame = stage_1_first - 305; frame < stage_1_first; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    if (game_step != 2) {
        char pokes[128];
        std::snprintf(pokes, sizeof pokes, "%d poke 4803 %02X\n%d poke 4804 00\n%d poke 4805 00\n%d poke 4806 00\n", jump_frame,
                      game_step, jump_frame, jump_frame, jump_frame);
        script += pokes;
    }
    return script;
}

// The player's presses and pokes, added to the running script as events of
// the frame and written down as its lines.
struct ScriptedPlayer {
    enum Input { left = 5, right = 6, up = 7, down = 8, attack = 9, jump = 10 };   // player 1's rows of script_inputs
    std::string text;
    int line = 1 << 20;   // after every line of the opening, as the written lines come after them
    bool held[4] = {};

    void add(ScriptEvent event, const std::string& words)
    {
        Script* script = host_options.active_script;
        if (script->count == script->capacity) {
            const uint64_t capacity = script->capacity ? script->capacity * 2 : 64;
            void* bigger = std::realloc(script->events, capacity * sizeof(ScriptEvent));
            if (!bigger) std::abort();
            script->events = static_cast<ScriptEvent*>(bigger);
            script->capacity = capacity;
        }
        event.frame = board.board_frame;
        event.line = ++line;
        script->events[script->count++] = event;
        text += std::to_string(board.board_frame) + " " + words + "\n";
    }
    void set(Input input, bool on)
    {
        bool& now = held[input - left];
        if (now == on) return;
        now = on;
        ScriptEvent event{};
        event.kind = on ? script_hold : script_release;
        event.input = input;
        add(event, std::string(on ? "hold " : "release ") + script_inputs[input].name);
    }
    void walk(int dx, int dy)
    {
        set(right, dx > 3);
        set(left, dx < -3);
        set(down, dy > 2);
        set(up, dy < -2);
    }
    void press(Input input)
    {
        ScriptEvent event{};
        event.kind = script_press;
        event.input = input;
        event.frames = 2;
        add(event, std::string("press ") + script_inputs[input].name + " 2");
    }
    void poke(uint16_t address, uint8_t value)
    {
        ScriptEvent event{};
        event.kind = script_poke;
        event.address = address;
        event.value = value;
        char words[32];
        std::snprintf(words, sizeof words, "poke %04X %02X", address, value);
        add(event, words);
    }
};

// The walls of a boss's arena. The made-up stages share one map with a flat
// floor and no walls, where a boss that runs from wall to wall runs off
// into the distance. Once the boss has been in the fight for `delay`
// frames, the player's script pokes wall cells (0x80) into the floor map,
// which the map's columns are drawn into as they scroll in and which stays
// as it is while the camera holds at the arena: the columns under screen x
// `left` and `right`, and between them the rows under screen y `top` and
// `bottom`.
struct Arena {
    int left = 0, right = 0, top = 0, bottom = 0;
    int delay = -1;   // -1: no walls
};

inline void poke_arena_walls(ScriptedPlayer& p, const Arena& arena)
{
    const int camera_x = ram_word(ram::camera_x), camera_y = byte_of(ram::camera_y, 1);
    const auto column = [camera_x](int x) { return ((x - 64 + camera_x) / 8) & 63; };
    const auto row = [camera_y](int y) { return ((camera_y - y + 112) & 0xFF) >> 3; };
    const auto wall = [&p](int r, int c) { p.poke(static_cast<uint16_t>(ram::floor_map + 64 * r + c), 0x80); };
    for (int r = 0; r < 32; ++r) {
        wall(r, column(arena.left));
        wall(r, column(arena.right));
    }
    for (int c = column(arena.left) + 1; (c & 63) != column(arena.right); ++c) {
        wall(row(arena.top), c & 63);
        wall(row(arena.bottom), c & 63);
    }
}

// How the player fights a boss: by turns `close` frames beside it (on the
// side he is on, or on its right for `side` 1), `below` pixels down the
// screen from its row, striking when it stands within `reach` + 16 across
// and 6 along, then `apart` frames at the side of the arena away from it,
// at most `away` pixels off (to draw its attacks from afar); in the close
// turns a jump on every frame that is a multiple of `jump_every` (0: none).
// He aims at rows 152 (the players' top row) to 240 only. While `off_row`
// holds for the boss's record, he stays at the side of the arena away from
// it as in the apart turns, but on the players' top or bottom row (the one
// on his side of the boss's row, unless the boss stands within 16 of it),
// and strikes nothing: a boss that goes for him along its row does not
// line up with him.
struct Style {
    int reach = 24;
    int close = 160;
    int apart = 100;
    int away = 150;
    int side = 0;
    int below = 0;
    int jump_every = 0;
    std::function<bool(uint16_t boss)> off_row = {};
};

// The enemy the player goes for: a boss shown anywhere, the nearest first,
// but an enemy on screen within 40 pixels before it; without a boss, the
// nearest enemy on screen; 0 when there is none.
inline uint16_t pick_target(const std::vector<uint8_t>& boss_types, bool* is_boss)
{
    uint16_t best = 0;
    int best_distance = 1 << 30;
    const int px = signed_word(player + object::x);
    for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
        const uint16_t record = static_cast<uint16_t>(enemies + object::size * k);
        const int x = signed_word(static_cast<uint16_t>(record + object::x));
        const bool boss = std::find(boss_types.begin(), boss_types.end(), byte_of(record, object::type)) != boss_types.end();
        if (!(ram_byte(record) & 0x80) || (!boss && (x < 64 || x > 384))) continue;
        const int distance = std::abs(x - px);
        const int rank = boss || distance < 40 ? distance : distance + 1000;
        if (rank < best_distance) {
            best_distance = rank;
            best = record;
            *is_boss = boss;
        }
    }
    return best;
}

// One frame of the player's play; `styles` gives each boss type's style.
inline void play_frame(ScriptedPlayer& p, const std::vector<uint8_t>& boss_types, const std::vector<Style>& styles)
{
    const uint64_t frame = board.board_frame;
    bool boss = false;
    const uint16_t target = pick_target(boss_types, &boss);
    Style style;
    for (size_t k = 0; boss && k < boss_types.size() && k < styles.size(); ++k)
        if (boss_types[k] == byte_of(target, object::type)) style = styles[k];
    const int px = signed_word(player + object::x), py = signed_word(player + object::y);
    if (!target) {
        // Nothing to fight: on to the right, striking now and then.
        p.walk(8, 0);
        if (frame % 24 == 0) p.press(ScriptedPlayer::attack);
        return;
    }
    const int tx = std::clamp(int(signed_word(static_cast<uint16_t>(target + object::x))), 40, 408);
    const int target_y = signed_word(static_cast<uint16_t>(target + object::y));
    const int ty = std::clamp(target_y, 152, 240);
    // The apart turns' spot across the arena from the boss.
    const auto away_spot = [&] {
        const int spot = tx - 112 > 320 - tx ? 112 : 320;
        return std::abs(spot - tx) <= style.away ? spot : spot < tx ? tx - style.away : tx + style.away;
    };
    if (boss && style.off_row && style.off_row(target)) {
        int row = py >= target_y ? 240 : 152;
        if (std::abs(row - target_y) < 16) row = row == 240 ? 152 : 240;
        p.walk(away_spot() - px, row - py);
        return;
    }
    if (boss && int(frame % uint64_t(style.close + style.apart)) >= style.close) {
        p.walk(away_spot() - px, ty - py);
        return;
    }
    const int dx = tx - px;
    const int side = style.side ? -style.side : dx >= 0 ? 1 : -1;
    p.walk(dx - side * style.reach, std::min(ty + style.below, 240) - py);
    if (style.jump_every && frame % uint64_t(style.jump_every) == 0) p.press(ScriptedPlayer::jump);
    const bool faces_left = ram_byte(player + object::facing) & 0x40;
    if (std::abs(dx) < style.reach + 16 && std::abs(target_y - py) <= 6 && (dx >= 0) == (side > 0) && frame % 6 == 0) {
        if (faces_left != (side < 0)) p.set(side > 0 ? ScriptedPlayer::right : ScriptedPlayer::left, true);
        p.press(ScriptedPlayer::attack);
    }
}

// One frame of a boss as a fight's checks see it: the phase it is in and
// what it does. A boss not yet in the fight (`in_fight` false) is left out;
// one whose phase is another's (a boss of two records) may give only
// actions.
struct Seen {
    std::string phase;
    std::vector<std::string> actions;
    bool in_fight = true;
};

// The hurt gauge's pieces left (+0x53), once it runs.
inline void note_gauge(Seen& seen, uint16_t record)
{
    const uint8_t pieces = byte_of(record, 0x53);
    if (pieces >= 1 && pieces <= 4) seen.actions.push_back("its gauge at " + std::to_string(pieces));
}

// A boss's record at the end of this frame and of the frame before (all
// bytes 0 where the slot held no boss of the fight then), for a fight's
// checks from frame to frame.
struct RecordFrames {
    std::array<uint8_t, object::size> before{}, now{};

    uint8_t byte(uint16_t offset) const { return now[offset]; }
    uint8_t byte_before(uint16_t offset) const { return before[offset]; }
    uint16_t word(uint16_t offset) const { return static_cast<uint16_t>(now[offset] << 8 | now[offset + 1u]); }
    uint16_t word_before(uint16_t offset) const { return static_cast<uint16_t>(before[offset] << 8 | before[offset + 1u]); }
};

// The faults a fight's checks find, each a line naming its frame.
struct Faults {
    int frame = 0;
    std::vector<std::string> lines;

    void add(const std::string& line) { lines.push_back("frame " + std::to_string(frame) + ": " + line); }
    void expect(bool holds, const std::string& line)
    {
        if (!holds) add(line);
    }
};

// The hurt gauge of a boss that starts it with `start` vitality and whose
// pieces are worth `piece` each: 5 pieces when it starts, then n (4 to 1)
// from the frame the boss has lost (5 - n) pieces' worth, never growing
// back, and 0 once the vitality is 0; a vitality more than 5 pieces' worth
// below the start (the difference wraps past a byte) leaves the pieces as
// they were. The gauge reads the vitality once in the boss's frame, before
// or after what the frame does to it, so the pieces follow the vitality of
// this frame's end or of the one before.
inline int gauge_pieces_for(int pieces, int vitality, int start, int piece)
{
    if (pieces == 0) return 0;
    if (vitality == 0) return 0;
    const int t = (vitality - (start - 5 * piece)) & 0xFF;
    for (int n = 1; n <= 4; ++n)
        if (n * piece >= t) return std::min(n, pieces);
    return pieces;
}

inline void check_gauge(const RecordFrames& r, int piece, int start, Faults& faults)
{
    constexpr uint16_t pieces = 0x53, slot = 0x54, start_vitality = 0x56;
    if (r.word(slot) == 0) return;
    const int now = r.byte(pieces);
    if (r.word_before(slot) == 0) {
        faults.expect(now == 5 && r.byte(start_vitality) == start,
                      "the gauge starts with " + std::to_string(now) + " pieces at " + std::to_string(r.byte(start_vitality)));
        return;
    }
    const int before = r.byte_before(pieces);
    const int by_now = gauge_pieces_for(before, r.byte(object::vitality), start, piece);
    const int by_before = gauge_pieces_for(before, r.byte_before(object::vitality), start, piece);
    faults.expect(now == by_now || now == by_before,
                  "the gauge shows " + std::to_string(now) + " pieces (before " + std::to_string(before) + ") at vitality " +
                      std::to_string(r.byte(object::vitality)) + " (before " +
                      std::to_string(r.byte_before(object::vitality)) + ")");
}

// A fight's check of a boss's gauge, as check_gauge.
inline std::function<void(const RecordFrames&, Faults&)> gauge_check(int piece, int start)
{
    return [piece, start](const RecordFrames& r, Faults& faults) { check_gauge(r, piece, start, faults); };
}

// What each boss's end leaves in the step argument: `argument`, whoever
// ends the fight; but where the end comes from the record of a boss of type
// `own_type` (0: none), the byte at `own_offset` of that record. It must be
// given: a fight without it does not build.
struct StepArgument {
    StepArgument(int argument) : argument(argument) {}
    StepArgument(int argument, uint8_t own_type, uint16_t own_offset)
        : argument(argument), own_type(own_type), own_offset(own_offset)
    {
    }
    int argument;
    uint8_t own_type = 0;
    uint16_t own_offset = 0;

    // The argument an end from `record` leaves (0: from none).
    int from(uint16_t record) const
    {
        return record && own_type && byte_of(record, object::type) == own_type ? byte_of(record, own_offset) : argument;
    }
};

// The end of a boss's fight: the frame in which `boss_beaten` went from 0
// to 1, the step phase in the frame before and in this one, the sub-phase
// and argument left, and the argument that the fight expects there.
struct BossEnd {
    int frame = 0;
    int step_phase_before = 0, step_phase = 0, sub_phase = 0, argument = 0;
    int expected_argument = -1;
};

// A fight: the stage's game step, the bosses' enemy types (the last the one
// whose end ends the fight), what a boss's record shows in a frame, how the
// player fights each boss (none given: the default style) and the walls of
// the arena. `check` looks at each boss's record from frame to frame and
// notes its faults; each boss's end leaves `step_argument`.from(record) in
// the step argument, from the record of a boss that was in the fight in the
// frame before (the one freed in that frame if there is one; 0 if none
// was).
struct Fight {
    int game_step = 2;
    std::vector<uint8_t> boss_types;
    std::function<Seen(uint16_t record)> seen;
    std::vector<Style> styles = {};
    Arena arena = {};
    int most_frames = 20000;
    std::function<void(const RecordFrames&, Faults&)> check = {};
    StepArgument step_argument;
};

// A phase of a run: its first and last frame and the actions seen in it, in
// the order they first came.
struct Phase {
    std::string name;
    int first = 0, last = 0;
    std::vector<std::string> actions;
};

// The run in this process: the script (the opening and the player's
// presses, with its end line), the phases seen, its board and sound lines
// (it composes no pictures), the frame at which the first boss came into
// the fight (where the run saves its state when given a file), the fight's
// end (the first frame with the last boss gone, none in the fight and
// `boss_beaten` set), the step phase in the last frame of the last boss and
// at the end, the run's last frame and the frame halfway from the first
// boss's coming to the end (where the programs save a state).
struct FightRun {
    std::string script;
    std::vector<Phase> phases;
    std::vector<BossEnd> ends;
    std::vector<std::string> faults;
    std::string board, sound;
    int arena = 0;
    int end = 0;
    int step_phase_before = -1, step_phase_at_end = -1;
    int last = 0;
    int middle = 0;
};

constexpr int frames_after_end = 60;

inline FightRun run_fight(const Fight& fight, const std::string& arena_state = "")
{
    FightRun run;
    ScriptedPlayer p;
    bool last_came = false;
    int leave_at = 0;
    // The enemy records at the end of the frame before, those of the fight's
    // bosses, and the sequence bytes then.
    std::array<std::array<uint8_t, object::size>, object_slots::enemy_count> before{};
    std::array<bool, object_slots::enemy_count> boss_before{};
    int beaten_before = -1, last_step_phase = 0;
    Faults faults;
    const auto is_boss = [&fight](uint8_t type) {
        return std::find(fight.boss_types.begin(), fight.boss_types.end(), type) != fight.boss_types.end();
    };
    EditionRunOptions options;
    options.pack = fight_pack();
    options.arcade_start = true;
    options.video_hashes = false;
    options.state_path = arena_state;
    const MadeUpEditionRun result = run_made_up_edition(options, uint64_t(fight.most_frames), opening(fight.game_step), [&] {
        const int frame = int(board.board_frame);
        if (leave_at && frame > leave_at) leave_program(program_leave_exit, 0);
        // The bosses as they stand before this frame's presses: what each
        // shows, the checks from frame to frame, and the bosses' ends.
        bool in_fight = false, last_in = false;
        const auto note_seen = [&](uint16_t record, uint8_t type) {
            const Seen seen = fight.seen(record);
            if (!seen.in_fight) return;
            in_fight = true;
            if (type == fight.boss_types.back()) last_in = last_came = true;
            if (!seen.phase.empty() && (run.phases.empty() || run.phases.back().name != seen.phase))
                run.phases.push_back({seen.phase, frame, frame, {}});
            if (run.phases.empty()) return;
            Phase& phase = run.phases.back();
            phase.last = frame;
            for (const std::string& action : seen.actions)
                if (std::find(phase.actions.begin(), phase.actions.end(), action) == phase.actions.end())
                    phase.actions.push_back(action);
        };
        faults.frame = frame;
        uint16_t ender = 0;
        for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
            const uint16_t record = static_cast<uint16_t>(enemies + object::size * k);
            RecordFrames frames;
            for (uint16_t offset = 0; offset < object::size; ++offset) frames.now[offset] = byte_of(record, offset);
            const uint8_t type = frames.now[object::type];
            const bool boss_now = frames.now[0] != 0 && is_boss(type);
            if (boss_now) note_seen(record, type);
            if (boss_before[k]) frames.before = before[k];
            if (boss_before[k] && (!ender || !boss_now)) ender = record;
            if ((boss_now || boss_before[k]) && fight.check) fight.check(frames, faults);
            before[k] = frames.now;
            boss_before[k] = boss_now;
        }
        if (last_in) run.step_phase_before = ram_byte(ram::step_phase);
        const int beaten = ram_byte(ram::boss_beaten);
        if (beaten_before == 0 && beaten == 1) {
            BossEnd end;
            end.frame = frame;
            end.step_phase_before = last_step_phase;
            end.step_phase = ram_byte(ram::step_phase);
            end.sub_phase = ram_byte(ram::step_sub_phase);
            end.argument = ram_byte(ram::step_argument);
            end.expected_argument = fight.step_argument.from(ender);
            run.ends.push_back(end);
        }
        beaten_before = beaten;
        last_step_phase = ram_byte(ram::step_phase);
        if (in_fight && !run.arena) {
            run.arena = frame;
            if (!arena_state.empty()) host_options.state_save_frame = uint64_t(frame);
        }
        if (run.arena && fight.arena.delay >= 0 && frame == run.arena + fight.arena.delay) poke_arena_walls(p, fight.arena);
        if (last_came && !in_fight && !run.end && ram_byte(ram::boss_beaten) == 1) {
            run.end = frame;
            run.step_phase_at_end = ram_byte(ram::step_phase);
            leave_at = frame + frames_after_end;
        }
        if (frame >= play_from && !run.end) play_frame(p, fight.boss_types, fight.styles);
    });
    run.last = leave_at ? leave_at : fight.most_frames;
    run.middle = (run.arena + run.end) / 2;
    run.script = opening(fight.game_step) + p.text + std::to_string(run.last - 1) + " end\n";
    run.board = result.hashes;
    run.sound = result.sound_hashes;
    run.faults = std::move(faults.lines);
    return run;
}

// A phase a fight must show, with the actions that must come in it.
struct Expected {
    std::string phase;
    std::vector<std::string> actions;
};

inline std::string phases_text(const std::vector<Phase>& phases)
{
    std::string text;
    for (const Phase& phase : phases) {
        text += "\n  " + phase.name + " (" + std::to_string(phase.first) + "-" + std::to_string(phase.last) + "):";
        for (const std::string& action : phase.actions) text += " " + action;
    }
    return text;
}

// The run shows the phases in this order and no other, each with its
// actions, and ends: the last boss gone, `boss_beaten` set and the step
// phase moved on by one. Each boss's end in turn sets `boss_beaten`, moves
// the step phase on by one and leaves sub-phase 1 and its argument; the
// fight's checks found no fault.
inline void expect_fight(const FightRun& run, const std::vector<Expected>& expected, size_t bosses)
{
    std::string fault_lines;
    for (size_t k = 0; k < run.faults.size() && k < 20; ++k) fault_lines += "\n  " + run.faults[k];
    EXPECT_TRUE(run.faults.empty()) << run.faults.size() << " faults, the first:" << fault_lines;
    EXPECT_EQ(run.ends.size(), bosses) << "the bosses' ends seen";
    for (const BossEnd& end : run.ends) {
        SCOPED_TRACE("the end at frame " + std::to_string(end.frame));
        EXPECT_EQ(end.step_phase, end.step_phase_before + 1);
        EXPECT_EQ(end.sub_phase, 1);
        EXPECT_EQ(end.argument, end.expected_argument);
    }
    SCOPED_TRACE("the phases seen:" + phases_text(run.phases));
    ASSERT_EQ(run.phases.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(run.phases[k].name, expected[k].phase);
        for (const std::string& action : expected[k].actions)
            EXPECT_NE(std::find(run.phases[k].actions.begin(), run.phases[k].actions.end(), action), run.phases[k].actions.end())
                << expected[k].phase << " lacks: " << action;
    }
    ASSERT_NE(run.end, 0) << "the fight did not end";
    EXPECT_EQ(run.step_phase_at_end, run.step_phase_before + 1);
}

// The programs play the run's script: quorbles-arcade from the coin gives
// the run's board and sound lines on every frame; quorbles as the arcade
// game, from the state the run saved as the boss came in, gives
// quorbles-arcade's board, video and sound lines on every later frame and
// saves a state in the middle of the fight, which, loaded into a fresh
// quorbles, gives every later line. Under the sanitizers the run alone is
// made: the programs' runs look at no other code.
struct BossFightTest : MadeUpRunTest {
    std::string arena_state() const { return temp / "arena.state"; }

    // The fight's run shows the phases expected, and the programs play it
    // alike.
    void expect_whole_fight(const Fight& fight, const std::vector<Expected>& expected)
    {
        const FightRun run = run_fight(fight, under_sanitizers ? "" : arena_state());
        expect_fight(run, expected, fight.boss_types.size());
        expect_programs_alike(run);
    }

    Lines play(bool edition_program, const FightRun& run, const std::string& extra = "")
    {
        return run_scripted(temp, edition_program, edition_program ? edition : arcade, fight_pack(), "fight.txt", run.script, {},
                            extra);
    }

    // The lines of `got` from frame `from` on are those of `expected` (a
    // whole run to the last frame).
    static void expect_lines(const std::string& what, const std::string& expected, const std::string& got, int from, int last)
    {
        const std::vector<std::string> mine = text_lines(expected), theirs = text_lines(got);
        ASSERT_EQ(mine.size(), size_t(last)) << what;
        size_t at = 0;
        while (at < theirs.size() && std::atoi(theirs[at].c_str()) != from) ++at;
        ASSERT_EQ(theirs.size() - at, mine.size() - size_t(from - 1)) << what;
        for (size_t line = 0; at + line < theirs.size(); ++line)
            if (theirs[at + line] != mine[size_t(from - 1) + line]) {
                ADD_FAILURE() << what << ": the lines part at " << mine[size_t(from - 1) + line] << " against " << theirs[at + line];
                return;
            }
    }

    void expect_programs_alike(const FightRun& run)
    {
        if (under_sanitizers || HasFailure()) return;
        const Lines arcade_lines = play(false, run);
        ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
        expect_lines("quorbles-arcade, board", run.board, arcade_lines.board, 1, run.last);
        expect_lines("quorbles-arcade, sound", run.sound, arcade_lines.sound, 1, run.last);
        ASSERT_TRUE(fs::exists(arena_state()));
        fs::copy_file(arena_state(), temp / "fight.state", fs::copy_options::overwrite_existing);
        const Lines fight_lines = play(true, run, "--state fight.state --state-load --state-save " + std::to_string(run.middle));
        ASSERT_EQ(fight_lines.code, 0) << fight_lines.log;
        EXPECT_NE(fight_lines.log.find("loaded from"), std::string::npos) << fight_lines.log;
        const Lines loaded = play(true, run, "--state fight.state --state-load");
        ASSERT_EQ(loaded.code, 0) << loaded.log;
        EXPECT_NE(loaded.log.find("loaded from"), std::string::npos) << loaded.log;
        const std::string expected[3] = {arcade_lines.board, arcade_lines.video, arcade_lines.sound};
        const std::string from_arena[3] = {fight_lines.board, fight_lines.video, fight_lines.sound};
        const std::string from_middle[3] = {loaded.board, loaded.video, loaded.sound};
        const char* kinds[3] = {"board", "video", "sound"};
        for (int kind = 0; kind < 3; ++kind) {
            expect_lines(std::string("quorbles from the boss's coming, ") + kinds[kind], expected[kind], from_arena[kind], run.arena + 1,
                         run.last);
            expect_lines(std::string("quorbles from the middle of the fight, ") + kinds[kind], expected[kind], from_middle[kind],
                         run.middle + 1, run.last);
        }
    }
};

}  // namespace boss_fights
