// Four quorbles processes on the made-up game play one LAN game through the
// MULTIPLAYER pages: the host makes a room, three clients join it one after
// another, the host starts, all four restart into the room's game, choose
// their characters and play stage 1 in lockstep. Every LAN frame's line is
// the same on every machine and the board moves on nearly every frame. In
// a second game a client is killed mid-game: the others wait for it by
// name and go on without it once its 180 frames of silence are over; then
// the host is killed and the clients end on the lan page with "HOST GONE".
// In a third a client leaves with Esc and is dropped at once, and another
// runs a made-up set whose first goons have one more point of vitality:
// the game falls out of step when they appear.
//
// When an X server of the test's own can be started (Xvfb, with xwd), one
// machine of a game shows a real window and its pictures are taken while
// it runs: a client's room list and room, the host's room, "WAITING FOR"
// over a waiting game, the lan page with "OUT OF STEP". Each is checked
// against the machine's dumps of the frames around the shot, or, while the
// game waits and no frame is dumped, at the text's letter cells.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/lan_machines.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/stand_in_romset.h"
#include "tests/kit/x_server.h"

using namespace lan_machines;
using arcade_support::state_field;
using arcade_support::text_lines;

namespace {

// Frame 20 cuts the intro short (the menu shows about 16 frames later);
// down twice reaches MULTIPLAYER, whose page opens with its cursor on HOST.
const std::string to_lan_page = "20 accept\n50 down\n60 down\n70 accept\n";

// The room's game restarts every machine near frame 820 of the host. From
// frame `first` on the player presses attack every 20 frames: it locks the
// character on the choice page and fights afterwards. The made-up coinage
// asks two coins a credit and a choice's join brings one, so the join gives
// up after its 240 frames; a start press every 100 frames makes a second
// join whose coin buys the credit.
std::string play_until(int first, int last_frame)
{
    std::string text;
    for (int frame = first; frame < last_frame; frame += 20)
        text += std::to_string(frame) + (frame % 100 == 0 ? " start 1\n" : " accept 1\n");
    return text;
}

// HOST on frame 90 opens the room; START (the room page's first item) on
// frame `start` (820 unless a client has a window), when all three clients
// are in.
std::string host_actions(int last_frame, int start = 820)
{
    return to_lan_page + "90 accept\n" + std::to_string(start) + " accept\n" + play_until(start + 60, last_frame);
}

// Client k (1-3) chooses JOIN on frame 100 + 150 k and the room, the list's
// first line, 90 frames later: one browses at a time. A client's frames run
// as far ahead of the host's as the host is slower (a window of its own
// takes a while to open and to present), and on the room page a press
// chooses LEAVE: its presses begin 3 s after the host's START.
std::string client_actions(int k, int last_frame, int start = 820)
{
    const int join = 100 + 150 * k;
    return to_lan_page + "90 down\n" + std::to_string(join) + " accept\n" + std::to_string(join + 90) + " accept\n" +
           play_until(start + 180, last_frame);
}

const char* const names[4] = {"ANNA", "BEN", "CARL", "DORA"};

struct LanGameRun : testing::Test {
    TempFolder temp;
    std::string program;
    XServer x_server;
    bool windows = false;   // a machine may show a window on x_server
    void SetUp() override
    {
        if (!own_network_available())
            std::fprintf(stderr, "No network namespace of our own: the machines share this loopback.\n");
        ASSERT_FALSE(arcade_support::made_up_pack().empty());
        // The pages' letters: the program's font.bmp (target quorbles_pictures).
        program = assets_support::make_program_folder(temp, true);
        if (!have_xwd()) {
            std::fprintf(stderr, "There is no xwd: no window is taken.\n");
        } else if (const char* why = start_x_server(&x_server, "1280x1024x24")) {
            std::fprintf(stderr, "No X server (%s): no window is taken.\n", why);
        } else {
            windows = std::filesystem::exists(std::filesystem::path(program) / "font.bmp");
        }
    }
    void TearDown() override { stop_x_server(&x_server); }
    // Each machine ends on its own frame (0: no end) and dumps the frames
    // listed, into NAME_dumps, whose state lines come out on its standard
    // output; `own_dumps` adds frames of one machine's own.
    std::vector<LanMachineRun> run(std::vector<LanMachine> machines, const int ends[4], const std::vector<int>& dumps,
                                   const std::map<size_t, std::vector<int>>& own_dumps = {})
    {
        for (size_t i = 0; i < machines.size(); ++i) {
            std::vector<int> frames = dumps;
            if (own_dumps.count(i)) frames.insert(frames.end(), own_dumps.at(i).begin(), own_dumps.at(i).end());
            const std::string folder = machines[i].name + "_dumps";
            std::filesystem::create_directories(temp / folder);
            std::string arguments = "--video-dir " + shell_quoted(folder) + " --video-dump";
            for (int frame : frames) arguments += " " + std::to_string(frame);
            if (ends[i] != 0) {
                const std::string script = machines[i].name + ".script";
                EXPECT_TRUE(arcade_support::write_text(temp / script, std::to_string(ends[i]) + " end\n"));
                arguments += " --script " + shell_quoted(script);
            }
            if (!machines[i].arguments.empty()) arguments += " " + machines[i].arguments;
            machines[i].arguments = arguments;
        }
        const std::string common = "--assets " + shell_quoted(arcade_support::made_up_pack()) + " --wide off";
        return run_lan_machines(temp, program, common, machines, 150, 200);
    }
    // A machine with a window on the test's X server, its shots taken once
    // its dumps of the frames given exist (then, while the game waits, once
    // its log holds the text). The window is as large as the picture
    // (window_scale 1): a machine with a window presents more slowly than
    // the others, and less so the smaller the window.
    void show_window(LanMachine* m, const std::vector<int>& ready_frames, const std::string& log_text = "")
    {
        if (!windows) return;
        m->display = x_server.display;
        m->window_title = edition_window_title;
        const std::string settings = m->name + ".ini";
        EXPECT_TRUE(arcade_support::write_text(temp / settings, "window_scale=1\n"));
        m->arguments += (m->arguments.empty() ? "" : " ") + std::string("--settings ") + shell_quoted(settings);
        for (int frame : ready_frames) m->shots.push_back({dump_path(*m, frame), ""});
        if (!log_text.empty()) m->shots.push_back({"", log_text});
    }
    // The frames dumped for a shot once its first is dumped: the machine
    // goes on until it is stopped, a few frames more on a busy system.
    static constexpr int shot_frame_count = 8;
    static std::vector<int> shot_frames(std::initializer_list<int> firsts)
    {
        std::vector<int> frames;
        for (int first : firsts)
            for (int f = first; f < first + shot_frame_count; ++f) frames.push_back(f);
        return frames;
    }
    static std::string dump_path(const LanMachine& m, int frame)
    {
        return m.name + "_dumps/frame_" + std::to_string(frame) + ".bmp";
    }
    // The shot is the picture of one of the frames from `frame` on that the
    // machine dumped (it may have shown some frames more by the time it
    // stopped); that dump, or empty.
    std::vector<uint8_t> dump_shown(const LanMachineRun& run, const LanMachine& m, size_t shot, int frame, int frames)
    {
        if (shot >= run.shots.size() || !run.shot_problems[shot].empty()) {
            ADD_FAILURE() << "shot " << shot << ": " << (shot < run.shot_problems.size() ? run.shot_problems[shot] : "none");
            return {};
        }
        for (int f = frame; f < frame + frames; ++f) {
            const std::vector<uint8_t> dump = arcade_support::read_file(temp / dump_path(m, f));
            if (!dump.empty() && shot_differences(run.shots[shot], dump, 1) == 0) return dump;
        }
        ADD_FAILURE() << "shot " << shot << " is none of frames " << frame << " to " << frame + frames - 1 << "\n"
                      << run.log;
        return {};
    }
};

// A picture's pixel at (x, y) of the 320 x 224 picture: a dump's, or a
// window shot's (as large as the picture).
struct Picture {
    const std::vector<uint8_t>* dump = nullptr;
    const WindowShot* shot = nullptr;
    uint32_t at(int x, int y) const { return dump ? arcade_support::dump_pixel(*dump, x, y) : shot->at(x, y); }
};

// Which pixels of the 8 x 8 letter cell at (x, y) have the colour.
std::vector<bool> letter_cell(const Picture& picture, int x, int y, uint32_t colour)
{
    std::vector<bool> cell;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) cell.push_back(picture.at(x + column, y + row) == colour);
    return cell;
}

// A line of text in `colour` from (x, y), a letter every 8 pixels: a blank
// cell for each blank and the cell after the text, a mark in every other,
// the same cell for the same letter and another for another letter.
void expect_text(const Picture& picture, int x, int y, uint32_t colour, const std::string& text)
{
    SCOPED_TRACE(text);
    std::map<char, std::vector<bool>> cells;
    const std::vector<bool> blank(64, false);
    for (size_t i = 0; i <= text.size(); ++i) {
        const std::vector<bool> cell = letter_cell(picture, x + 8 * static_cast<int>(i), y, colour);
        if (i == text.size() || text[i] == ' ') {
            EXPECT_EQ(cell, blank) << "cell " << i;
            continue;
        }
        EXPECT_NE(cell, blank) << "cell " << i;
        for (const auto& [letter, seen] : cells) {
            if (letter == text[i]) EXPECT_EQ(cell, seen) << "cell " << i << " '" << letter << "'";
            else EXPECT_NE(cell, seen) << "cell " << i << " '" << text[i] << "' against '" << letter << "'";
        }
        cells.emplace(text[i], cell);
    }
}

// Where a text of n letters centred on the 320 columns begins.
int centred(const std::string& text)
{
    return (320 - 8 * static_cast<int>(text.size())) / 2;
}

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t gold = 0xFFD840;

// The numbers of the log's last line that begins with `start`, read with
// the scanf format `rest` (two numbers at most); false when there is none.
bool log_numbers(const std::string& log, const std::string& start, const char* rest, unsigned* a, unsigned* b = nullptr)
{
    const std::vector<std::string> lines = text_lines(log);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind(start, 0) != 0) continue;
        unsigned second = 0;
        const int read = std::sscanf(line->c_str() + start.size(), rest, a, &second);
        if (b) *b = second;
        return read >= (b ? 2 : 1);
    }
    return false;
}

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
    // The clients end first, well before the host, whose end would send
    // a client that is some frames behind it to the lan page; the host then
    // plays on alone for a while.
    const int ends[4] = {2400, 2250, 2250, 2250};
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
        EXPECT_EQ(state_field(state, "page"), "game") << state << "\n" << runs[i].log;
        EXPECT_NE(state_field(state, "game_step"), "0") << state;
        EXPECT_EQ(state_field(state, "playing"), "0F") << state;
    }
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2, 3}), -1);
}

TEST_F(LanGameRun, AKilledClientIsLeftBehindAndAKilledHostSendsTheClientsToTheLanPage)
{
    // DORA may show a window, whose frames come more slowly than the
    // others' (under the sanitizers at about half their pace): she is the
    // last to join (on 640), so that she keeps no one from browsing, and the
    // host starts on 1200, late enough for her. CARL is killed 600 LAN
    // frames into the game (four players fighting), the host 400 frames
    // later (near frame 2200 of each); the clients run on to frame 2330.
    // The presses stop on frame 1700, well before the lan page shows on the
    // slowest, where an attack would choose HOST.
    const int start = 1200;
    const int ends[4] = {0, 2330, 0, 2330};
    std::vector<LanMachine> machines;
    machines.push_back({names[0], host_actions(1700, start), "", 0, 1000});
    for (int k = 1; k <= 3; ++k)
        machines.push_back({names[k], client_actions(k, 1700, start), "", 0, k == 2 ? 600 : 0});
    // DORA's window: her room list (she browses from frame 550), her room
    // twice, 32 frames apart (half a blink of THE HOST STARTS), and the wait
    // for CARL.
    show_window(&machines[3], {600, 660, 692}, "MULTIPLAYER: waiting for CARL");
    const std::vector<LanMachineRun> runs =
        run(machines, ends, {2320}, {{3, shot_frames({600, 660, 692})}});
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(runs[i].code, i == 0 || i == 2 ? 128 + 9 : 0) << runs[i].log;
        EXPECT_TRUE(numbered_in_order(runs[i].lan_lines));
    }
    const size_t carl = runs[2].lan_lines.size();
    const size_t anna = runs[0].lan_lines.size();
    EXPECT_GE(carl, 600u);
    EXPECT_GE(anna, 1000u);
    // All four agree up to CARL's end, the other three after it.
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2, 3}), -1);
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 3}), -1);

    // The game stops at the first frame without CARL's inputs. The others
    // name him once he has been silent for 21 frames, well within a
    // second (60 frames) of the wait; the host drops him after 181 silent
    // frames and all three go on from that same frame.
    const size_t survivors[3] = {0, 1, 3};
    unsigned stop = 0;
    for (size_t i : survivors) {
        SCOPED_TRACE(names[i]);
        unsigned frame = 0, waited = 0;
        ASSERT_TRUE(log_numbers(runs[i].log, "MULTIPLAYER: waiting for CARL at LAN frame ", "%u, %u frames into the wait",
                                &frame, &waited))
            << runs[i].log;
        // CARL's inputs ran 3 frames ahead of his game, which may have
        // taken a frame more than his file holds.
        EXPECT_GE(frame, carl);
        EXPECT_LE(frame, carl + 4);
        EXPECT_GE(waited, 1u);
        EXPECT_LE(waited, 60u);
        if (i == 0) stop = frame;
        EXPECT_EQ(frame, stop);
        unsigned dropped_at = 0, dropped_after = 0;
        ASSERT_TRUE(log_numbers(runs[i].log, "MULTIPLAYER: CARL (player 3) dropped at LAN frame ",
                                "%u, %u frames into the wait", &dropped_at, &dropped_after))
            << runs[i].log;
        EXPECT_EQ(dropped_at, stop);
        // On the host 181 silent frames less the few that CARL's last inputs
        // ran ahead; a client slower than the host (a window of its own)
        // comes to the wait later and waits less.
        EXPECT_GE(dropped_after, i == 0 ? 170u : 61u);
        EXPECT_LE(dropped_after, 181u + 60u);
    }
    EXPECT_NE(runs[0].log.find("dropped at LAN frame " + std::to_string(stop) + ", "), std::string::npos);
    EXPECT_NE(runs[0].log.find(" frames into the wait, silent for 181 frames\n"), std::string::npos) << runs[0].log;

    // The game went on without CARL: the clients hold the host's frames up
    // to its end, and the board moved on nearly every one of them.
    for (size_t i : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(names[i]);
        EXPECT_GE(runs[i].lan_lines.size() + 2, anna);
        const std::vector<std::string> after(runs[i].lan_lines.begin() + static_cast<std::ptrdiff_t>(carl),
                                             runs[i].lan_lines.end());
        ASSERT_GE(after.size(), 300u);
        EXPECT_GE(changed_hashes(after) * 10, (after.size() - 1) * 9);
        // The host gone: after 181 silent frames the client's game ends
        // and the lan page shows.
        unsigned silent = 0, waited = 0;
        EXPECT_TRUE(log_numbers(runs[i].log, "MULTIPLAYER: the host was silent for ", "%u frames, %u frames into the wait",
                                &silent, &waited))
            << runs[i].log;
        EXPECT_EQ(silent, 181u);
        // Less the frames the host had completed ahead of this client (at
        // most 32 are kept).
        EXPECT_GE(waited, 181u - 40u);
        EXPECT_NE(runs[i].log.find("MULTIPLAYER: the host was silent for 181 frames, " + std::to_string(waited) +
                                   " frames into the wait\nMULTIPLAYER: the game is over: HOST GONE\n"),
                  std::string::npos)
            << runs[i].log;
        const std::string state = state_of(runs[i], 2320);
        EXPECT_EQ(state_field(state, "page"), "lan") << state;
    }
    EXPECT_EQ(runs[0].log.find("MULTIPLAYER: the game is over"), std::string::npos) << runs[0].log;

    if (!windows) return;
    const LanMachineRun& dora = runs[3];
    ASSERT_EQ(dora.shots.size(), 4u);
    {
        // The room list: the host's room line, the cursor's, in gold at
        // (40, 56) with three seats used, BACK under it in white.
        SCOPED_TRACE("room list");
        const std::vector<uint8_t> dump = dump_shown(dora, machines[3], 0, 600, shot_frame_count);
        const Picture picture{&dump};
        if (!dump.empty()) {
            expect_text(picture, 40, 56, gold, "ANNA       3 OF 4");
            expect_text(picture, 40, 70, white, "BACK");
        }
    }
    // The room as DORA sees it: the four roster lines in white, LEAVE in
    // gold at (40, 140), and "THE HOST STARTS" centred on row 126 in one
    // of the two pictures, half a blink (32 frames) apart.
    int host_starts_shown = 0;
    for (size_t shot : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE("room, shot " + std::to_string(shot));
        const std::vector<uint8_t> dump = dump_shown(dora, machines[3], shot, shot == 1 ? 660 : 692, shot_frame_count);
        if (dump.empty()) continue;
        const Picture picture{&dump};
        const char* const lines[4] = {"1P ANNA       HOST", "2P BEN", "3P CARL", "4P DORA       YOU"};
        for (int i = 0; i < 4; ++i) expect_text(picture, 40, 56 + 14 * i, white, lines[i]);
        expect_text(picture, 40, 140, gold, "LEAVE");
        const std::string starts = "THE HOST STARTS";
        if (letter_cell(picture, centred(starts), 126, white) != std::vector<bool>(64, false)) {
            ++host_starts_shown;
            expect_text(picture, centred(starts), 126, white, starts);
        }
    }
    EXPECT_EQ(host_starts_shown, 1);
    {
        // While the game waits no frame is dumped: the window shows the
        // name in gold, centred on row 112, and nothing else in gold there.
        SCOPED_TRACE("waiting");
        ASSERT_EQ(dora.shot_problems[3], "");
        const Picture picture{nullptr, &dora.shots[3]};
        const std::string text = "WAITING FOR CARL";
        expect_text(picture, centred(text), 112, gold, text);
        EXPECT_EQ(letter_cell(picture, centred(text) - 8, 112, gold), std::vector<bool>(64, false));
    }
}

// CARL leaves with Esc on frame 1060: the host drops it as soon as its
// leave arrives and the other three go on in step. BEN runs a made-up set
// whose first goons (type 0x01) have 13 vitality, not 12. From frame 1600
// the players walk right, which brings the camera to the goons' wave: the
// files agree until the goons appear, then the host ends with "OUT OF
// STEP" and the clients with it or "HOST GONE", all on the lan page with
// the message. The walk goes on there, where right chooses nothing.
TEST_F(LanGameRun, AClientLeavesWithEscAndADifferingClientPutsTheGameOutOfStep)
{
    std::vector<DataRecord> records = made_up_game_records();
    bool changed = false;
    for (DataRecord& record : records) {
        if (record.name != "goon_setup_b") continue;
        ASSERT_EQ(record.pieces.size(), 3u);
        ASSERT_EQ(record.pieces[2].bytes[0], 12);
        record.pieces[2].bytes[0] = 13;
        changed = true;
    }
    ASSERT_TRUE(changed);
    const char* error = nullptr;
    const DataBytes pack = assets_pack_of_records(records, &error);
    ASSERT_FALSE(pack.empty()) << error;
    ASSERT_TRUE(write_whole_file(temp / "stronger_goons.assets", pack));

    const int walk_from = 1600;
    const int host_end = 2350;
    const int ends[4] = {host_end, host_end + 10, 1300, host_end + 10};
    std::string walk;
    for (int frame = walk_from; frame < host_end + 10; ++frame) walk += std::to_string(frame) + " right 1\n";
    std::vector<LanMachine> machines;
    machines.push_back({names[0], host_actions(walk_from) + walk, "", 0});
    for (int k = 1; k <= 3; ++k)
        machines.push_back({names[k], k == 2 ? client_actions(k, 1060) + "1060 pause\n" : client_actions(k, walk_from) + walk,
                            "", 0});
    machines[1].arguments = "--assets stronger_goons.assets";
    // The host's window: its room with all four in (DORA joins on 640, the
    // host starts on 820), and the lan page at the end.
    show_window(&machines[0], {800, host_end - 20});
    const std::vector<LanMachineRun> runs =
        run(machines, ends, {1290, host_end - 20}, {{0, shot_frames({800, host_end - 20})}});
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(runs[i].code, 0) << runs[i].log;
        EXPECT_TRUE(numbered_in_order(runs[i].lan_lines));
        // Everyone ends on the lan page.
        const std::string state = state_of(runs[i], i == 2 ? 1290 : host_end - 20);
        EXPECT_EQ(state_field(state, "page"), "lan") << state;
    }

    // CARL's quit: its game is over without a message, and the host drops
    // it at once, not after 180 silent frames; nobody waits for it.
    const size_t carl = runs[2].lan_lines.size();
    EXPECT_NE(runs[2].log.find("MULTIPLAYER: the game is over\n"), std::string::npos) << runs[2].log;
    unsigned dropped_at = 0, silent = 0;
    ASSERT_TRUE(log_numbers(runs[0].log, "MULTIPLAYER: CARL (player 3) dropped at LAN frame ",
                            "%u, 0 frames into the wait, silent for %u frames", &dropped_at, &silent))
        << runs[0].log;
    EXPECT_LE(silent, 5u);
    EXPECT_GE(dropped_at + 5, carl);
    EXPECT_LE(dropped_at, carl + 5);
    for (size_t i : {size_t{0}, size_t{1}, size_t{3}}) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(runs[i].log.find("waiting for CARL"), std::string::npos) << runs[i].log;
        EXPECT_NE(runs[i].log.find("MULTIPLAYER: CARL (player 3) dropped at LAN frame "), std::string::npos)
            << runs[i].log;
    }

    // In step up to CARL's end, and the other three after it until the
    // goons come, hundreds of frames into the walk; the host ends on the
    // first differing hash it holds.
    EXPECT_EQ(first_disagreeing_line(runs, {0, 1, 2, 3}), -1);
    EXPECT_EQ(first_disagreeing_line(runs, {0, 3}), -1);
    const int64_t differs = first_disagreeing_line(runs, {0, 1});
    EXPECT_GE(differs, static_cast<int64_t>(carl) + 300);
    const std::vector<std::string> between(runs[0].lan_lines.begin() + static_cast<std::ptrdiff_t>(carl),
                                           runs[0].lan_lines.begin() + static_cast<std::ptrdiff_t>(std::max<int64_t>(differs, carl)));
    EXPECT_GE(changed_hashes(between) * 10, (between.size() - 1) * 9);
    EXPECT_LE(runs[0].lan_lines.size(), static_cast<size_t>(differs) + 10);
    EXPECT_NE(runs[0].log.find("MULTIPLAYER: the game is over: OUT OF STEP\n"), std::string::npos) << runs[0].log;
    for (size_t i : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(names[i]);
        const bool out_of_step = runs[i].log.find("MULTIPLAYER: the game is over: OUT OF STEP\n") != std::string::npos;
        const bool host_gone = runs[i].log.find("MULTIPLAYER: the game is over: HOST GONE\n") != std::string::npos;
        EXPECT_TRUE(out_of_step || host_gone) << runs[i].log;
    }

    if (!windows) return;
    const LanMachineRun& anna = runs[0];
    ASSERT_EQ(anna.shots.size(), 2u);
    {
        // The host's room: four roster lines in white, START in gold (the
        // cursor's), LEAVE in white.
        SCOPED_TRACE("room");
        const std::vector<uint8_t> dump = dump_shown(anna, machines[0], 0, 800, shot_frame_count);
        if (!dump.empty()) {
            const Picture picture{&dump};
            const char* const lines[4] = {"1P ANNA       HOST YOU", "2P BEN", "3P CARL", "4P DORA"};
            for (int i = 0; i < 4; ++i) expect_text(picture, 40, 56 + 14 * i, white, lines[i]);
            expect_text(picture, 40, 126, gold, "START");
            expect_text(picture, 40, 140, white, "LEAVE");
        }
    }
    {
        // The lan page with the message centred on row 126 in gold.
        SCOPED_TRACE("lan page");
        const std::vector<uint8_t> dump = dump_shown(anna, machines[0], 1, host_end - 20, shot_frame_count);
        if (!dump.empty()) {
            const std::string message = "OUT OF STEP";
            expect_text(Picture{&dump}, centred(message), 126, gold, message);
            EXPECT_EQ(letter_cell(Picture{&dump}, centred(message) - 8, 126, gold), std::vector<bool>(64, false));
        }
    }
}

}  // namespace
