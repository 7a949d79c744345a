// The actions file: its lines and messages, the 4096-entry limit, and the
// entries of a frame played into the players' bytes, the start presses, the
// menu presses and the pause, with what is left for the pause menu.
#include <gtest/gtest.h>

#include "tests/kit/test_folder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/host/actions_file.h"

namespace fs = std::filesystem;

namespace {

const char bad_action[] = "An action is not one of up, down, left, right, accept, back, start, pause, dump.";

std::unique_ptr<ActionsFile> read_actions(const std::string& text, const char** error = nullptr)
{
    auto file = std::make_unique<ActionsFile>();
    const char* e = read_actions_text("run.actions", text.data(), text.size(), file.get());
    if (error) *error = e;
    else EXPECT_EQ(e, nullptr) << text;
    return file;
}

TEST(ActionsFile, Lines)
{
    struct Case {
        const char* line;
        uint64_t frame;
        int32_t action, player;
        uint8_t has_player;
    };
    const Case cases[] = {
        {"5 up\n", 5, action_up, 0, 0},
        {"5 up 2\n", 5, action_up, 1, 1},
        {"5 up 9\n", 5, action_up, 0, 1},     // a player outside 1-4 is player 1
        {"5 up 0\n", 5, action_up, 0, 1},
        {"5 up -3\n", 5, action_up, 0, 1},
        {"7 down 4\n", 7, action_down, 3, 1},
        {"8 left 3", 8, action_left, 2, 1},  // no line feed at the end
        {"9 right x\n", 9, action_right, 0, 0},   // no number: no player
        {"10 accept 2x\n", 10, action_accept, 1, 1},
        {"11 back\r\n", 11, action_back, 0, 0},
        {"12 start 3\n", 12, action_start, 2, 1},
        {"13 pause\n", 13, action_pause, 0, 0},
        {"14 dump\n", 14, action_dump, 0, 0},
        {"  \t15   up   2  \n", 15, action_up, 1, 1},
        {"16up\n", 16, action_up, 0, 0},
        {"18446744073709551615 up\n", UINT64_MAX, action_up, 0, 0},
    };
    for (const Case& c : cases) {
        auto file = read_actions(c.line);
        ASSERT_EQ(file->count, 1) << c.line;
        const ActionEntry& e = file->entries[0];
        EXPECT_EQ(e.frame, c.frame) << c.line;
        EXPECT_EQ(e.action, c.action) << c.line;
        EXPECT_EQ(e.player, c.player) << c.line;
        EXPECT_EQ(e.has_player, c.has_player) << c.line;
    }
    // Skipped without a word: comments (set in after blanks too), blank
    // lines, and the rest of a long comment, which gives no frame.
    ::testing::internal::CaptureStderr();
    auto skipped = read_actions("#5 up\n\n   \n \t# a note\r\n\r\n#" + std::string(300, 'x') + "\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(skipped->count, 0);
    // Entries stay in file order.
    auto order = read_actions("9 up\n3 down\n3 left\n");
    ASSERT_EQ(order->count, 3);
    EXPECT_EQ(order->entries[0].frame, 9u);
    EXPECT_EQ(order->entries[2].action, action_left);
}

TEST(ActionsFile, Messages)
{
    // A wrong action word refuses the file, naming it and the line, as the
    // input script does.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"5 jump\n", "run.actions:1: " + std::string(bad_action)},
        {"5 Up\n", "run.actions:1: " + std::string(bad_action)},
        {"1 up\n5 wiggle 2\n", "run.actions:2: " + std::string(bad_action)},
        {"5 upupupupupupupupupupupupupupupupup\n", "run.actions:1: " + std::string(bad_action)},
        {"# start\n\nup 5\n4 jump\n", "run.actions:4: " + std::string(bad_action)},
        // A line over 255 characters is one line of the count.
        {"#" + std::string(300, 'x') + "\n3 up\n7 wiggle\n", "run.actions:3: " + std::string(bad_action)},
        {"1 up\n#" + std::string(254, ' ') + "5 wiggle\n", "run.actions:2: " + std::string(bad_action)},
    };
    for (const auto& c : cases) {
        const char* error = nullptr;
        ::testing::internal::CaptureStderr();
        read_actions(c.text, &error);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(error ? error : "(read)"), c.message) << c.text;
    }
    // A line that gives no frame and action is skipped, and said on the log
    // with the file and the line: no frame number, a frame alone.
    const struct {
        std::string text;
        std::string said;
        int entries;   // the other lines'
    } skipped[] = {
        {"# start\n\n1 up\nup 5\n", "run.actions:4: bad frame 'up'", 1},
        {"-5 up\n", "run.actions:1: bad frame '-5'", 0},
        {"18446744073709551616 up\n", "run.actions:1: bad frame '18446744073709551616'", 0},
        {"1 up\r\n  x y\r\n", "run.actions:2: bad frame 'x'", 1},
        {"\x01\xff up\n", "run.actions:1: bad frame '\\x01\\xFF'", 0},
        {std::string(40, 'a') + " up\n", "run.actions:1: bad frame '" + std::string(31, 'a') + "'", 0},
        {"1 up\n5\n7 down\n", "run.actions:2: expected 'FRAME ACTION [PLAYER]'", 2},
        {"5 \t\r\n", "run.actions:1: expected 'FRAME ACTION [PLAYER]'", 0},
    };
    for (const auto& c : skipped) {
        ::testing::internal::CaptureStderr();
        const auto file = read_actions(c.text);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, c.said + "; the line is skipped\n") << c.text;
        EXPECT_EQ(file->count, c.entries) << c.text;
    }
    auto file = std::make_unique<ActionsFile>();
    fs::path missing = fs::temp_directory_path() / "actions_test_no_such_folder" / "actions.txt";
    EXPECT_EQ(std::string(read_actions_file(missing.string().c_str(), file.get())),
              missing.string() + " cannot be read: No such file or directory");
    EXPECT_STREQ(read_actions_file(nullptr, file.get()), "The actions file cannot be read.");

    fs::path folder = make_test_folder("actions_test_");
    ASSERT_FALSE(folder.empty());
    fs::path path = folder / "actions.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "# start a game\n60 start\n61 accept 1\n";
    }
    EXPECT_EQ(read_actions_file(path.string().c_str(), file.get()), nullptr);
    EXPECT_EQ(file->count, 2);
    EXPECT_EQ(file->entries[1].action, action_accept);
    // The file's own path in the message of its line.
    {
        std::ofstream out(path, std::ios::binary);
        out << "60 start\nstart 61\n";
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_actions_file(path.string().c_str(), file.get()), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), path.string() + ":2: bad frame 'start'; the line is skipped\n");
    EXPECT_EQ(file->count, 1);
    fs::remove_all(folder);
}

TEST(ActionsFile, KeepsTheFirst4096Entries)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + " up\n";
    // A bad line after the 4096th is never read.
    text += "6000 wiggle\n";
    auto file = read_actions(text);
    EXPECT_EQ(file->count, 4096);
    EXPECT_EQ(file->entries[4095].frame, 4095u);
}

TEST(ActionsFile, LinesLongerThan255CharactersAreTakenInPieces)
{
    // The first 255 characters are one line (a comment here); the rest is
    // read as a line of its own.
    std::string text = "#" + std::string(254, ' ') + "5 up 3\n";
    auto file = read_actions(text);
    ASSERT_EQ(file->count, 1);
    EXPECT_EQ(file->entries[0].frame, 5u);
    EXPECT_EQ(file->entries[0].player, 2);
}

bool pause_allowed;
bool start_pauses_player[4];
bool can_pause_answer() { return pause_allowed; }
bool start_pauses_answer(int player) { return start_pauses_player[player]; }

struct Played {
    uint8_t bytes[4] = {};
    uint8_t starts = 0;
    int32_t menu = 0;
    bool pause = false;
};

Played play(ActionsFile* file, uint64_t frame)
{
    Played p;
    play_actions_at(file, frame, {can_pause_answer, start_pauses_answer}, p.bytes, &p.starts, &p.menu, &p.pause);
    return p;
}

class ActionsPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        pause_allowed = false;
        std::memset(start_pauses_player, 0, sizeof start_pauses_player);
    }
};

TEST_F(ActionsPlay, DirectionsAndButtons)
{
    auto file = read_actions("5 up\n5 up 2\n5 up 9\n5 right 4\n5 accept 3\n5 back 3\n5 down\n5 left\n5 right\n"
                          "5 accept\n5 back\n5 dump\n6 left 1\n");
    Played p = play(file.get(), 5);
    EXPECT_EQ(p.menu, 0x3F);
    EXPECT_EQ(p.bytes[0], 0x04);   // up 9: player 1
    EXPECT_EQ(p.bytes[1], 0x04);
    EXPECT_EQ(p.bytes[2], 0x30);   // attack and jump
    EXPECT_EQ(p.bytes[3], 0x02);
    EXPECT_EQ(p.starts, 0);
    EXPECT_FALSE(p.pause);
    EXPECT_EQ(file->next, 12);
    p = play(file.get(), 6);
    EXPECT_EQ(p.bytes[0], 0x01);
    EXPECT_EQ(p.menu, 0);
}

TEST_F(ActionsPlay, EarlierEntriesArePassedOverAndLaterOnesWait)
{
    auto file = read_actions("3 up\n5 down\n9 left\n");
    Played p = play(file.get(), 5);
    EXPECT_EQ(p.menu, 0x02);
    EXPECT_EQ(file->next, 2);
    p = play(file.get(), 8);
    EXPECT_EQ(p.menu, 0);
    EXPECT_EQ(file->next, 2);
    p = play(file.get(), 9);
    EXPECT_EQ(p.menu, 0x04);
    EXPECT_EQ(file->next, 3);
    p = play(file.get(), 10);
    EXPECT_EQ(p.menu, 0);
}

TEST_F(ActionsPlay, StartPresses)
{
    auto file = read_actions("4 start\n4 start 3\n4 start 9\n");
    Played p = play(file.get(), 4);
    EXPECT_EQ(p.starts, 0x05);
    // A start press that pauses ends the frame's entries.
    file = read_actions("4 start 2\n4 up 1\n5 down 1\n");
    start_pauses_player[1] = true;
    p = play(file.get(), 4);
    EXPECT_EQ(p.starts, 0x02);
    EXPECT_EQ(p.bytes[0], 0);
    EXPECT_EQ(file->next, 1);
    // What the pause menu does not take is passed over at the next frame.
    p = play(file.get(), 5);
    EXPECT_EQ(p.bytes[0], 0x08);
}

TEST_F(ActionsPlay, APauseStopsTheFramesEntriesWhenItMay)
{
    auto file = read_actions("7 pause\n7 down\n7 dump\n7 accept\n8 up\n");
    // Not allowed: the pause is ignored and the frame goes on.
    Played p = play(file.get(), 7);
    EXPECT_FALSE(p.pause);
    EXPECT_EQ(p.menu, 0x12);
    file = read_actions("7 pause\n7 down\n7 dump\n7 accept\n8 up\n");
    pause_allowed = true;
    p = play(file.get(), 7);
    EXPECT_TRUE(p.pause);
    EXPECT_EQ(p.menu, 0);
    EXPECT_EQ(file->next, 1);
}

// The pause menu, opened at frame 7, takes one entry a call: the rest of
// frame 7, then the later ones in file order (a frame's number no bar),
// entries of frames before 7 (out of order) passed over; -1 once the file
// is spent. Whatever the menu does not take (it closes at a back or a
// CONTINUE) plays at its own frame.
TEST_F(ActionsPlay, ThePauseMenuTakesThePausedFramesEntriesThenTheLaterOnes)
{
    const char* const text = "7 pause\n7 down\n7 dump\n6 up\n9 dump\n8 back\n20 accept\n30 left\n";
    struct Take {
        int32_t action;
        int32_t next;   // the position after it
    };
    const Take takes[] = {{action_down, 2},   {action_dump, 3}, {action_dump, 5}, {action_back, 6},
                          {action_accept, 7}, {action_left, 8}, {-1, 8},          {-1, 8}};
    auto file = read_actions(text);
    pause_allowed = true;
    ASSERT_TRUE(play(file.get(), 7).pause);
    for (const Take& t : takes) {
        SCOPED_TRACE(t.next);
        EXPECT_EQ(take_pause_menu_action(file.get(), 7), t.action);
        EXPECT_EQ(file->next, t.next);
    }
    // A menu that closes at the back (the fourth take): the accept and the
    // left play at frames 20 and 30.
    file = read_actions(text);
    ASSERT_TRUE(play(file.get(), 7).pause);
    for (int i = 0; i < 4; ++i) take_pause_menu_action(file.get(), 7);
    EXPECT_EQ(play(file.get(), 20).menu, 0x10);
    EXPECT_EQ(play(file.get(), 30).menu, 0x04);
    EXPECT_EQ(file->next, file->count);
}

}  // namespace
