// The input script: its format and every message, the order of its events,
// presses, holds, releases and pokes on the board frame by frame, the end
// frame, its saved state, and scripted inputs reaching the game's reads of
// the board's ports.
#include <gtest/gtest.h>

#include "tests/kit/test_folder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"
#include "runtime/host/input_script.h"
#include "tests/kit/fake_program.h"

namespace fs = std::filesystem;

namespace {

Script* load(const std::string& text, std::string* error = nullptr)
{
    char buffer[script_error_size] = {};
    Script* script = script_load_text("run.txt", text.data(), text.size(), buffer, sizeof buffer);
    if (error) *error = buffer;
    return script;
}

void release_all_ports()
{
    board.coin_port = 0xFF;
    board.test_port = 0xFF;
    std::memset(board.player_ports, 0xFF, sizeof board.player_ports);
}

TEST(InputScript, EveryMessage)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x press start1\n", "run.txt:1: bad frame 'x'"},
        {"-1 press start1\n", "run.txt:1: bad frame '-1'"},
        {"10a press start1\n", "run.txt:1: bad frame '10a'"},
        {"18446744073709551616 end\n", "run.txt:1: bad frame '18446744073709551616'"},
        {"+-1 press start1\n", "run.txt:1: bad relative frame '+-1'"},
        {"++1 press start1\n", "run.txt:1: bad relative frame '++1'"},
        {"+ press start1\n", "run.txt:1: bad relative frame '+'"},
        {"+1x press start1\n", "run.txt:1: bad relative frame '+1x'"},
        {"18446744073709551615 end\n+1 end\n", "run.txt:2: bad relative frame '+1'"},
        {"1 press\n", "run.txt:1: expected 'press INPUT [FRAMES]'"},
        {"1 press start1 4 5\n", "run.txt:1: expected 'press INPUT [FRAMES]'"},
        {"1 hold\n", "run.txt:1: expected 'hold INPUT'"},
        {"1 hold coin1 5\n", "run.txt:1: expected 'hold INPUT'"},
        {"1 release coin1 5\n", "run.txt:1: expected 'release INPUT'"},
        {"1 press start5\n", "run.txt:1: unknown input 'start5'"},
        {"1 hold Coin1\n", "run.txt:1: unknown input 'Coin1'"},
        {"1 press start1 0\n", "run.txt:1: bad frame count '0'"},
        {"1 press start1 100001\n", "run.txt:1: bad frame count '100001'"},
        {"1 press start1 +5\n", "run.txt:1: bad frame count '+5'"},
        {"1 poke 4800\n", "run.txt:1: expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte"},
        {"1 poke 10000 1\n", "run.txt:1: expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte"},
        {"1 poke 4800 100\n", "run.txt:1: expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte"},
        {"1 poke 48g0 1\n", "run.txt:1: expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte"},
        {"1 poke 4800 1 2\n", "run.txt:1: expected 'poke ADDRESS VALUE' in hexadecimal, a 16-bit address and a byte"},
        {"1 end 2\n", "run.txt:1: expected 'end' with no arguments"},
        {"1 jump start1\n", "run.txt:1: unknown action 'jump'"},
        {"1 End\n", "run.txt:1: unknown action 'End'"},
        // Fewer than two words or more than five.
        {"1\n", "run.txt:1: expected 'FRAME ACTION [ARGUMENTS]'"},
        {"1 press start1 4 5 6\n", "run.txt:1: expected 'FRAME ACTION [ARGUMENTS]'"},
        // A line over 255 characters is too long, not a wrong line; one of
        // 255 is whole, with or without a carriage return.
        {"1 end\n2 press start1" "                                                                                "
         "                                                                                                    "
         "                                                                             x\n",
         "run.txt:2: the line is too long (over 255 characters)"},
        // Line numbers count every line: blank ones, comments, good ones.
        {"# begin\n\n \t\r\n0 hold coin1 # held\n2 bad\n", "run.txt:5: unknown action 'bad'"},
        // A quoted word's bytes that are not printable show as \xHH: a
        // terminal's escape, a byte of no text, a character of UTF-8.
        {"\xff" "0 end\n", "run.txt:1: bad frame '\\xFF0'"},
        {"+\x1b[2J press start1\n", "run.txt:1: bad relative frame '+\\x1B[2J'"},
        {"1 press start1\x01\n", "run.txt:1: unknown input 'start1\\x01'"},
        {"1 press start1 \xc3\xa9\n", "run.txt:1: bad frame count '\\xC3\\xA9'"},
        {"1 jump\x7f start1\n", "run.txt:1: unknown action 'jump\\x7F'"},
    };
    for (const Case& c : cases) {
        std::string error;
        Script* script = load(c.text, &error);
        EXPECT_EQ(script, nullptr) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        script_free(script);
    }
}

TEST(InputScript, UnreadableFile)
{
    char error[script_error_size] = {};
    fs::path missing = fs::temp_directory_path() / "input_script_test_no_such_folder" / "run.txt";
    EXPECT_EQ(script_load(missing.string().c_str(), error, sizeof error), nullptr);
    EXPECT_EQ(std::string(error), missing.string() + ": cannot be read: No such file or directory");
}

TEST(InputScript, LoadsAFileWithItsPathInMessages)
{
    fs::path folder = make_test_folder("input_script_test_");
    ASSERT_FALSE(folder.empty());
    fs::path path = folder / "run.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "0 press coin1\n100 end\n";
    }
    char error[script_error_size] = {};
    Script* script = script_load(path.string().c_str(), error, sizeof error);
    ASSERT_NE(script, nullptr) << error;
    EXPECT_EQ(script->count, 1u);
    EXPECT_EQ(script_end_frame(script), 101u);
    script_free(script);
    {
        std::ofstream out(path, std::ios::binary);
        out << "0 press coin9\n";
    }
    EXPECT_EQ(script_load(path.string().c_str(), error, sizeof error), nullptr);
    EXPECT_EQ(std::string(error), path.string() + ":1: unknown input 'coin9'");
    fs::remove_all(folder);
}

TEST(InputScript, EventsInFrameOrderThenLineOrder)
{
    Script* script = load(
        "100 press start1\n"
        "50 hold coin2\n"
        "+0 release coin2\n"      // frame 50 again
        "+10 poke 4a00 0x7f\n"    // frame 60
        "100 end\n"               // relative frames count from end lines too
        "+5 press attack4 100000\n"
        "50 press service 1\n");
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->count, 6u);
    struct Expected {
        uint64_t frame;
        int32_t line, kind;
    };
    const Expected expected[] = {
        {50, 2, script_hold}, {50, 3, script_release}, {50, 7, script_press},
        {60, 4, script_poke}, {100, 1, script_press},  {105, 6, script_press},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(script->events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(script->events[i].line, expected[i].line) << i;
        EXPECT_EQ(script->events[i].kind, expected[i].kind) << i;
    }
    EXPECT_EQ(script->events[3].address, 0x4A00);
    EXPECT_EQ(script->events[3].value, 0x7F);
    EXPECT_EQ(script->events[4].frames, 4u);
    EXPECT_EQ(script->events[5].frames, 100000u);
    EXPECT_EQ(std::string(script_inputs[script->events[5].input].name), "attack4");
    EXPECT_EQ(script_end_frame(script), 101u);
    script_free(script);
}

TEST(InputScript, ALineOf255CharactersIsWhole)
{
    const std::string line = "7 end" + std::string(250, ' ');
    ASSERT_EQ(line.size(), 255u);
    for (const std::string& text : {line + "\n1 press start1\n", line + "\r\n1 press start1\n", line}) {
        Script* script = load(text);
        ASSERT_NE(script, nullptr) << text.size();
        EXPECT_EQ(script_end_frame(script), 8u);
        script_free(script);
    }
}

TEST(InputScript, EndFrames)
{
    struct Case {
        const char* text;
        uint64_t end;
    };
    const Case cases[] = {
        {"0 press coin1\n", 0},
        {"100 end\n", 101},
        {"100 end\n50 end\n", 51},
        {"50 end\n100 end\n", 51},
        {"0 end\n", 1},
        // The last frame there is has no frame after it: the end stays there
        // and never wraps to 0, which would mean no end.
        {"18446744073709551615 end\n", UINT64_MAX},
        {"18446744073709551614 end\n", UINT64_MAX},
        {"", 0},
        {"# only a comment\n", 0},
    };
    for (const Case& c : cases) {
        Script* script = load(c.text);
        ASSERT_NE(script, nullptr) << c.text;
        EXPECT_EQ(script_end_frame(script), c.end) << c.text;
        script_free(script);
    }
    EXPECT_EQ(script_end_frame(nullptr), 0u);
}

TEST(InputScript, WordsLongerThanThirtyOneCharactersGoOnAsTheNextWord)
{
    // 40 characters: the input is read as its first 31 and the rest becomes
    // a fourth word, the press's length.
    std::string error;
    EXPECT_EQ(load("1 press " + std::string(31, 'a') + "123456789\n", &error), nullptr);
    EXPECT_EQ(error, "run.txt:1: unknown input '" + std::string(31, 'a') + "'");
}

// The port bit of an input after each frame's apply, frames first..last.
std::string port_trace(Script* script, uint8_t* port, uint8_t mask, uint64_t first, uint64_t last)
{
    std::string trace;
    for (uint64_t frame = first; frame <= last; ++frame) {
        script_apply_frame(script, frame);
        trace += (*port & mask) ? '-' : 'P';
    }
    return trace;
}

TEST(InputScript, PressesHoldsAndReleasesOnThePorts)
{
    release_all_ports();
    Script* script = load("100 press start1\n");
    // Pressed for frames 100 to 103, let go at 104.
    EXPECT_EQ(port_trace(script, &board.player_ports[0], 0x80, 98, 106), "--PPPP---");
    EXPECT_EQ(board.player_ports[0], 0xFF);
    script_free(script);

    release_all_ports();
    script = load("100 press start1 10\n105 release start1\n108 press down3 1\n");
    EXPECT_EQ(port_trace(script, &board.player_ports[0], 0x80, 99, 112), "-PPPPP--------");
    script_free(script);

    release_all_ports();
    script = load("0 hold coin1\n300 release coin1\n");
    EXPECT_EQ(port_trace(script, &board.coin_port, 0x01, 0, 301), std::string(300, 'P') + "--");
    script_free(script);

    // A hold ends a pending press's release.
    release_all_ports();
    script = load("10 press service 2\n11 hold service\n20 release service\n");
    EXPECT_EQ(port_trace(script, &board.test_port, 0x01, 9, 21), "-PPPPPPPPPP--");
    script_free(script);

    // Every input reaches its own port and bit, and only that.
    for (int i = 0; i < script_input_count; ++i) {
        release_all_ports();
        std::string text = "0 hold " + std::string(script_inputs[i].name) + "\n";
        script = load(text);
        ASSERT_NE(script, nullptr);
        script_apply_frame(script, 0);
        uint8_t expected[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        int place = script_inputs[i].port == script_port_coin   ? 0
                    : script_inputs[i].port == script_port_test ? 1
                                                                : 2 + script_inputs[i].player;
        expected[place] = static_cast<uint8_t>(~script_inputs[i].mask);
        const uint8_t got[6] = {board.coin_port, board.test_port, board.player_ports[0],
                                board.player_ports[1], board.player_ports[2], board.player_ports[3]};
        EXPECT_EQ(std::memcmp(got, expected, 6), 0) << script_inputs[i].name;
        script_free(script);
    }
    // The table's own bits.
    const char* names[7] = {"left", "right", "up", "down", "attack", "jump", "start"};
    const uint8_t bits[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x80};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 7; ++c) {
            const ScriptInput& in = script_inputs[5 + 7 * p + c];
            EXPECT_EQ(std::string(in.name), std::string(names[c]) + std::to_string(p + 1));
            EXPECT_EQ(in.player, p);
            EXPECT_EQ(in.mask, bits[c]);
        }
    script_apply_frame(nullptr, 5);   // no script: nothing
}

TEST(InputScript, EventsLeftBehindAreAppliedAtTheNextCall)
{
    release_all_ports();
    Script* script = load("3 press jump2 2\n");
    script_apply_frame(script, 10);   // late: the press counts from the frame given
    EXPECT_EQ(board.player_ports[1] & 0x20, 0);
    script_apply_frame(script, 11);
    EXPECT_EQ(board.player_ports[1] & 0x20, 0);
    script_apply_frame(script, 12);
    EXPECT_EQ(board.player_ports[1] & 0x20, 0x20);
    script_free(script);
}

TEST(InputScript, PokesGoThroughTheBus)
{
    board_reset();
    Script* script = load("5 poke 4c00 ff\n6 poke 0x4C01 0X12\n");
    script_apply_frame(script, 4);
    EXPECT_EQ(board_read(0x4C00), 0x00);
    script_apply_frame(script, 5);
    EXPECT_EQ(board_read(0x4C00), 0xFF);
    EXPECT_EQ(*ram_byte_pointer(0x4C00), 0xFF);
    script_apply_frame(script, 6);
    EXPECT_EQ(board_read(0x4C01), 0x12);
    script_free(script);
}

// A script that takes over from a running one at frame 6: its own events
// before frame 6 are passed over (left1 is not held, up1 not pressed),
// while what the running one holds goes on as it would have: right1 held
// until the new script lets it go at frame 8, attack1 pressed at frame 2
// for 10 frames let go at frame 12; the new script's own press of jump1 at
// frame 6 joins them. Taking over from no script starts from nothing held.
TEST(InputScript, AScriptTakesOverWhatTheRunningOneHolds)
{
    release_all_ports();
    Script* running = load("1 hold right1\n2 press attack1 10\n3 press coin1 2\n");
    for (uint64_t frame = 1; frame <= 5; ++frame) script_apply_frame(running, frame);
    Script* next = load("1 hold left1\n4 press up1 50\n6 press jump1 2\n8 release right1\n");
    script_take_over(next, running, 6);
    EXPECT_EQ(next->next, 2u);
    EXPECT_EQ(std::memcmp(&next->held, &running->held, sizeof(ScriptHeld)), 0);
    script_free(running);

    // Player 1's byte (active high) after each frame: right 0x02, attack
    // 0x10, jump 0x20.
    const std::vector<std::pair<uint64_t, uint8_t>> after = {{6, 0x32}, {7, 0x32}, {8, 0x10}, {11, 0x10}, {12, 0x00}};
    uint64_t frame = 6;
    for (const auto& [at, bits] : after) {
        for (; frame <= at; ++frame) script_apply_frame(next, frame);
        uint8_t now[4];
        script_player_inputs(next, now);
        EXPECT_EQ(now[0], bits) << "frame " << at;
        EXPECT_EQ(board.player_ports[0], uint8_t(~bits)) << "frame " << at;
    }
    EXPECT_EQ(board.coin_port, 0xFF);

    release_all_ports();
    script_take_over(next, nullptr, 6);
    EXPECT_EQ(next->next, 2u);
    script_apply_frame(next, 6);
    uint8_t now[4];
    script_player_inputs(next, now);
    EXPECT_EQ(now[0], 0x20);
    script_apply_frame(next, 12);
    script_player_inputs(next, now);
    EXPECT_EQ(now[0], 0x00);
    script_free(next);
}

std::vector<uint8_t> saved_section(Script* script)
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    script_state_section(script, &writer);
    EXPECT_FALSE(writer.failed);
    std::vector<uint8_t> file(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    return file;
}

void read_section(Script* script, std::vector<uint8_t>& file)
{
    StateSerializer reader = state_serializer_for(state_mode_read, file.data(), file.size());
    script_state_section(script, &reader);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(reader.position, file.size());
}

TEST(InputScript, SavedStateHoldsThePositionAndThePendingReleases)
{
    release_all_ports();
    Script* script = load("1 press coin3 20\n2 press up4\n30 hold coin1\n40 release coin1\n");
    script_apply_frame(script, 2);
    std::vector<uint8_t> file = saved_section(script);
    ASSERT_EQ(file.size(), state_header_size + 8 + 264);
    uint64_t next = 0;
    std::memcpy(&next, file.data() + state_header_size, 8);
    EXPECT_EQ(next, 2u);
    uint64_t release_coin3 = 0, release_up4 = 0;
    std::memcpy(&release_coin3, file.data() + state_header_size + 8 + 8 * 2, 8);
    std::memcpy(&release_up4, file.data() + state_header_size + 8 + 8 * 28, 8);
    EXPECT_EQ(release_coin3, 22u);   // from the frame of the call that applied it
    EXPECT_EQ(release_up4, 6u);

    // Run on, then read the state back: the position and releases return.
    for (uint64_t frame = 3; frame <= 41; ++frame) script_apply_frame(script, frame);
    EXPECT_EQ(script->next, 4u);
    read_section(script, file);
    EXPECT_EQ(script->next, 2u);
    EXPECT_EQ(script->held.release_at[2], 22u);
    EXPECT_EQ(script->held.release_at[28], 6u);

    // A position beyond the script's events is held to their count.
    Script* shorter = load("1 press coin3\n");
    read_section(shorter, file);
    EXPECT_EQ(shorter->next, 1u);
    script_free(shorter);
    script_free(script);

    // Without a script zeros are written, and a state is read and dropped.
    std::vector<uint8_t> empty = saved_section(nullptr);
    ASSERT_EQ(empty.size(), state_header_size + 272);
    for (size_t i = state_header_size; i < empty.size(); ++i) EXPECT_EQ(empty[i], 0) << i;
    read_section(nullptr, file);

    // The layout: a section "script" with fields of 8 and 264 bytes.
    StateSerializer hasher = state_serializer_for(state_mode_hash);
    script_state_section(nullptr, &hasher);
    StateSerializer expected = state_serializer_for(state_mode_hash);
    state_section(&expected, "script");
    uint8_t dummy[264];
    state_field(&expected, dummy, 8);
    state_field(&expected, dummy, 264);
    EXPECT_EQ(hasher.layout_hash, expected.layout_hash);
}

TEST(InputScript, ScriptedInputsReachTheGamesReadsFrameByFrame)
{
    // The host's order each frame: the script's step at the board frame,
    // then the players' bytes (the script's own image of the ports) handed
    // to the edition, which under --arcade-start writes them to the ports;
    // the game reads them in its next frame interrupt.
    Script* script = load("3 press right1 2\n4 hold attack2\n6 release attack2\n7 press coin2 1\n9 end\n");
    ASSERT_NE(script, nullptr);
    FakeProgram program;
    program.frames = 12;
    struct Seen {
        uint64_t frame;
        uint8_t player1, player2, coins;
    };
    std::vector<Seen> seen;
    program.on_irq = [&] {
        seen.push_back({board.board_frame, board_read(0x1F90), board_read(0x1F91), board_read(0x1F80)});
    };
    program.on_host_frame = [&] {
        script_apply_frame(script, board.board_frame);
        uint8_t bytes[4];
        script_player_inputs(script, bytes);
        apply_player_inputs(bytes, 0);
        if (board.board_frame >= script_end_frame(script)) leave_program(program_leave_exit, 0);
    };
    start_as_arcade();
    EXPECT_EQ(run_fake_program(program), 0);
    arcade_start = 0;
    edition = edition_block_at_start();
    // The run ended at the host frame of board frame 10, the end frame.
    EXPECT_EQ(board.board_frame, 10u);
    ASSERT_GE(seen.size(), 8u);
    for (const Seen& s : seen) {
        // The host frame of board frame f runs before that frame's
        // interrupt, which reads what it left.
        uint64_t host = s.frame;
        bool right = host >= 3 && host <= 4;
        bool attack = host >= 4 && host <= 5;
        bool coin = host == 7;
        EXPECT_EQ(s.player1, right ? 0xFD : 0xFF) << s.frame;
        EXPECT_EQ(s.player2, attack ? 0xEF : 0xFF) << s.frame;
        EXPECT_EQ(s.coins & 0x0F, coin ? 0x0D : 0x0F) << s.frame;
    }
    script_free(script);
}

// The host reads the script's own image of the player ports: what the
// edition writes to the ports (routing, joins, skips) never comes back as
// the script's input, and a state read rebuilds the image from the events
// up to the saved position (a held input, a press still running, a press
// let go, a released hold).
TEST(InputScript, TheHostReadsTheScriptsOwnImageOfThePorts)
{
    Script* script = load("1 hold attack1\n1 press right2 10\n1 press left3 1\n1 hold jump4\n3 release jump4\n"
                          "5 press up1 2\n");
    ASSERT_NE(script, nullptr);
    board.player_ports[0] = board.player_ports[1] = board.player_ports[2] = board.player_ports[3] = 0xFF;
    script_apply_frame(script, 1);
    script_apply_frame(script, 3);
    // The edition rewrites the ports with bytes of its own.
    board.player_ports[0] = 0x00;
    board.player_ports[1] = 0xFF;
    uint8_t bits[4];
    script_player_inputs(script, bits);
    EXPECT_EQ(bits[0], 0x10);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_EQ(bits[2], 0x00);
    EXPECT_EQ(bits[3], 0x00);

    // Saved at frame 3, then the run goes on past the next press.
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    script_state_section(script, &writer);
    std::vector<uint8_t> saved(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    script_apply_frame(script, 5);
    script_player_inputs(script, bits);
    EXPECT_EQ(bits[0], 0x14);

    StateSerializer reader = state_serializer_for(state_mode_read, saved.data(), saved.size());
    script_state_section(script, &reader);
    EXPECT_FALSE(reader.failed);
    script_player_inputs(script, bits);
    EXPECT_EQ(bits[0], 0x10);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_EQ(bits[2], 0x00);
    EXPECT_EQ(bits[3], 0x00);
    script_free(script);
}

}  // namespace
