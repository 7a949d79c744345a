// controls.ini: the defaults as written, rebinding by capture, names SDL
// does not know, damaged files; the players' input bytes and start presses
// from key and controller state; the host's menu keys; controller order.
#include <gtest/gtest.h>

#include "tests/kit/long_folder.h"
#include "tests/kit/test_folder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/host/controls.h"
#include "runtime/host/host_input.h"

namespace fs = std::filesystem;

namespace {

const char default_file[] =
    "; The Quorbles' controls, a section a player: a control a line, its keys (SDL's names), then after | its\n"
    "; game controller buttons and triggers. OPTIONS > CONTROLS writes this file; it can be changed by hand too.\n"
    "; The Quorbles Arcade Game reads it as well (its coins are 5 to 8 and a game controller's Back, F2 the test\n"
    "; switch).\n"
    "version = 1\n"
    "\n[player 1]\n"
    "up = Up | dpup\n"
    "down = Down | dpdown\n"
    "left = Left | dpleft\n"
    "right = Right | dpright\n"
    "attack = Z, Left Ctrl | a\n"
    "jump = X | b\n"
    "start = Return, 1 | start\n"
    "\n[player 2]\n"
    "up = R | dpup\n"
    "down = F | dpdown\n"
    "left = D | dpleft\n"
    "right = G | dpright\n"
    "attack = A | a\n"
    "jump = S | b\n"
    "start = 2 | start\n"
    "\n[player 3]\n"
    "up = I | dpup\n"
    "down = K | dpdown\n"
    "left = J | dpleft\n"
    "right = L | dpright\n"
    "attack = Right Ctrl | a\n"
    "jump = Right Shift | b\n"
    "start = 3 | start\n"
    "\n[player 4]\n"
    "up = Keypad 8 | dpup\n"
    "down = Keypad 2 | dpdown\n"
    "left = Keypad 4 | dpleft\n"
    "right = Keypad 6 | dpright\n"
    "attack = Keypad 0 | a\n"
    "jump = Keypad . | b\n"
    "start = 4 | start\n";

// SDL scancodes and controller inputs used below.
constexpr int32_t key_a = 4, key_w = 26, key_x = 27, key_z = 29, key_q = 20, key_e = 8, key_return = 40,
                  key_1 = 30, key_left_ctrl = 224;
constexpr int32_t pad_a = 0, pad_b = 1, pad_x = 2, pad_y = 3, pad_start = 6;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Keys {
    int32_t key1, key2, pad1, pad2, pad3;
};

Keys keys_of(int player, int control)
{
    const ControlBinding& b = control_bindings[player][control];
    return {b.key1, b.key2, b.pad1, b.pad2, b.pad3};
}

void expect_binding(int player, int control, Keys expected, const char* what)
{
    Keys got = keys_of(player, control);
    EXPECT_EQ(got.key1, expected.key1) << what;
    EXPECT_EQ(got.key2, expected.key2) << what;
    EXPECT_EQ(got.pad1, expected.pad1) << what;
    EXPECT_EQ(got.pad2, expected.pad2) << what;
    EXPECT_EQ(got.pad3, expected.pad3) << what;
}

class ControlsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("controls_test_");
        ASSERT_FALSE(folder.empty());
        path = folder / "controls.ini";
    }
    void TearDown() override
    {
        read_controls_file("");   // no file in use after the test
        fs::remove_all(folder);
    }
    void write(const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    fs::path folder;
    fs::path path;
};

TEST_F(ControlsFile, MissingFileIsWrittenWithTheDefaults)
{
    read_controls_file(path.string().c_str());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(read_file(path), default_file);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, pad_a, -1, -1}, "player 1 attack");
    expect_binding(3, control_jump, {99, 0, pad_b, -1, -1}, "player 4 jump");
    // Read back, the written file gives the same bindings.
    read_controls_file(path.string().c_str());
    EXPECT_EQ(read_file(path), default_file);
    expect_binding(0, control_start, {key_return, key_1, pad_start, -1, -1}, "player 1 start");
}

TEST_F(ControlsFile, EmptyPathReadsAndWritesNothing)
{
    write("[player 1]\nup = W\n");
    fs::current_path(folder);
    read_controls_file("");
    expect_binding(0, control_up, {82, 0, 11, -1, -1}, "defaults");
    bind_key_control(0, control_up, key_w);   // a capture in a scripted run writes nothing
    EXPECT_EQ(read_file(path), "[player 1]\nup = W\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::current_path(fs::temp_directory_path());
}

// controls.ini beside a program installed as deep as the system allows
// (folders of 1,500 and 3,500 characters): the path is held whole, the
// defaults and then a capture are written there and nowhere else. A path of
// 4,096 characters, one more than the system gives, is refused whole and
// said on the log: nothing is read or written, and the defaults are used.
TEST_F(ControlsFile, AFileInAFolderAsDeepAsTheSystemAllowsIsWrittenThereAndALongerPathIsRefused)
{
    const auto files_below = [this] {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path().string());
        return files;
    };
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        const std::string deep = long_folder::make_long_folder(folder / "install", length);
        ASSERT_EQ(deep.size(), length);
        const std::string file = deep + "/controls.ini";
        read_controls_file(file.c_str());
        EXPECT_EQ(std::string(controls_path), file);
        EXPECT_EQ(read_file(file), default_file);
        bind_key_control(1, control_up, key_w);
        EXPECT_NE(read_file(file).find("\n[player 2]\nup = W, R | dpup\n"), std::string::npos) << read_file(file);
        EXPECT_EQ(files_below(), std::vector<std::string>{file});
        read_controls_file("");
        fs::remove_all(folder / "install");
    }

    const std::string deep = long_folder::make_long_folder(folder / "install", 4096 - 13);
    ASSERT_FALSE(deep.empty());
    const std::string longer = deep + "/controls.ini";
    ASSERT_EQ(longer.size(), 4096u);
    testing::internal::CaptureStderr();
    read_controls_file(longer.c_str());
    bind_key_control(0, control_up, key_w);
    EXPECT_FALSE(write_controls_file());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The controls file " + longer +
                  ": the path is longer than 4095 characters; the default controls are used\n");
    EXPECT_EQ(controls_path[0], 0);
    expect_binding(1, control_up, {21, 0, 11, -1, -1}, "player 2 up defaults");
    EXPECT_TRUE(files_below().empty());
}

// A file that cannot be written is not written, and the log says why once
// (the defaults' write at the reading, then a capture's, for one cause).
TEST_F(ControlsFile, UnwritableFileIsNotWrittenAndSaysWhyOnce)
{
    fs::path missing = folder / "no folder" / "controls.ini";
    testing::internal::CaptureStderr();
    read_controls_file(missing.string().c_str());
    EXPECT_FALSE(fs::exists(missing));
    expect_binding(1, control_up, {21, 0, 11, -1, -1}, "player 2 up defaults");
    EXPECT_FALSE(write_controls_file());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The controls file " + missing.string() + " cannot be written: No such file or directory\n");
}

TEST_F(ControlsFile, LinesOfAFile)
{
    struct Case {
        const char* text;
        int player, control;
        Keys expected;
    };
    const Case cases[] = {
        // A line gives up both keys and the controller inputs.
        {"[player 2]\nup = W\n", 1, control_up, {key_w, 0, -1, -1, -1}},
        {"[player 3]\njump =\n", 2, control_jump, {0, 0, -1, -1, -1}},
        {"[player 3]\njump = |\n", 2, control_jump, {0, 0, -1, -1, -1}},
        {"[player 1]\nup = Q, E, W | lefttrigger, righttrigger, x, y\n", 0, control_up, {key_q, key_e, 21, 22, pad_x}},
        {"[player 1]\nattack =  ,, A ,  | , y ,\n", 0, control_attack, {key_a, 0, pad_y, -1, -1}},
        // Names are SDL's, in any letter case; unknown ones leave their entry empty.
        {"[player 1]\nup = Nonsense, w | nothing, A\n", 0, control_up, {0, key_w, -1, pad_a, -1}},
        // Spaces and tabs around everything; a carriage return at the end.
        {"[player 4]\n\t  start\t=\tQ |\tb  \r\n", 3, control_start, {key_q, 0, pad_b, -1, -1}},
        {"  version = 7\n[player 1]\ndown = Q\n", 0, control_down, {key_q, 0, -1, -1, -1}},
        {"[player2]\nleft = Q\n", 1, control_left, {key_q, 0, -1, -1, -1}},
        {"[player 2] trailing\nleft = Q\n", 1, control_left, {key_q, 0, -1, -1, -1}},
        // Lines that are ignored: before any section, in a section that is
        // no player's, comments, no "=", a name in another letter case.
        {"up = Q\n", 0, control_up, {82, 0, 11, -1, -1}},
        {"[player 5]\nup = Q\n", 0, control_up, {82, 0, 11, -1, -1}},
        {"[player 0]\nup = Q\n", 0, control_up, {82, 0, 11, -1, -1}},
        {"[player 1]\n;up = Q\n#up = Q\nup Q\nUp = Q\nupp = Q\n", 0, control_up, {82, 0, 11, -1, -1}},
        {"[player 1]\nup = Q\n[player 9]\nup = W\n", 0, control_up, {key_q, 0, -1, -1, -1}},
        // The last line of a control wins.
        {"[player 1]\nup = Q\nup = E | a\n", 0, control_up, {key_e, 0, pad_a, -1, -1}},
    };
    for (const Case& c : cases) {
        write(c.text);
        read_controls_file(path.string().c_str());
        expect_binding(c.player, c.control, c.expected, c.text);
        // Reading does not write the file.
        EXPECT_EQ(read_file(path), c.text);
    }
}

TEST_F(ControlsFile, DamagedFileKeepsTheDefaultsOfWhatItDoesNotGive)
{
    std::string text = "\xff\xfe[player 1]\n";
    text += std::string("\0\0\x01garbage", 10) + "\n";
    text += "[player 1]\nup = W";              // no line feed at the end
    text.insert(0, "version = \n");
    write(text);
    read_controls_file(path.string().c_str());
    expect_binding(0, control_up, {key_w, 0, -1, -1, -1}, "last line without a line feed");
    expect_binding(0, control_down, {81, 0, 12, -1, -1}, "untouched");

    // A zero byte ends what its line gives.
    write(std::string("[player 1]\nup = Q\0, W | a\n", 26));
    read_controls_file(path.string().c_str());
    expect_binding(0, control_up, {key_q, 0, -1, -1, -1}, "zero byte");

    // A line longer than 255 characters is taken in pieces of 255: the piece
    // after the first begins a line of its own.
    std::string long_line = "up = Q" + std::string(249, ' ');   // 255 characters
    write("[player 1]\n" + long_line + "down = W\n");
    read_controls_file(path.string().c_str());
    expect_binding(0, control_up, {key_q, 0, -1, -1, -1}, "first piece");
    expect_binding(0, control_down, {key_w, 0, -1, -1, -1}, "second piece");

    // An empty file: all defaults, and the file stays as it is.
    write("");
    read_controls_file(path.string().c_str());
    expect_binding(2, control_attack, {228, 0, pad_a, -1, -1}, "empty file");
    EXPECT_EQ(read_file(path), "");
}

TEST_F(ControlsFile, CaptureOfAKeyMovesItFromTheOtherControls)
{
    read_controls_file(path.string().c_str());
    // Z to player 1's jump: attack loses Z (Left Ctrl moves first), jump gets
    // Z before X; the file is written at once.
    bind_key_control(0, control_jump, key_z);
    expect_binding(0, control_attack, {key_left_ctrl, 0, pad_a, -1, -1}, "attack");
    expect_binding(0, control_jump, {key_z, key_x, pad_b, -1, -1}, "jump");
    std::string text = read_file(path);
    EXPECT_NE(text.find("\nattack = Left Ctrl | a\njump = Z, X | b\n"), std::string::npos);
    // A key that is already the second key: the two change places.
    bind_key_control(0, control_jump, key_x);
    expect_binding(0, control_jump, {key_x, key_z, pad_b, -1, -1}, "swap");
    // The first key again: nothing changes.
    bind_key_control(0, control_jump, key_x);
    expect_binding(0, control_jump, {key_x, key_z, pad_b, -1, -1}, "same");
    // A third key pushes the second out.
    bind_key_control(0, control_jump, key_q);
    expect_binding(0, control_jump, {key_q, key_x, pad_b, -1, -1}, "third");
    // Other players keep their keys.
    bind_key_control(1, control_up, key_q);
    expect_binding(0, control_jump, {key_q, key_x, pad_b, -1, -1}, "other player");
    // Written and read back the same.
    read_controls_file(path.string().c_str());
    expect_binding(0, control_jump, {key_q, key_x, pad_b, -1, -1}, "read back");
    expect_binding(1, control_up, {key_q, 21, 11, -1, -1}, "read back player 2");
}

TEST_F(ControlsFile, CaptureOfAControllerInput)
{
    read_controls_file(path.string().c_str());
    // b to attack: jump loses b; attack gets b first.
    bind_controller_control(0, control_attack, pad_b);
    expect_binding(0, control_jump, {key_x, 0, -1, -1, -1}, "jump without b");
    expect_binding(0, control_attack, {key_z, key_left_ctrl, pad_b, pad_a, -1}, "attack");
    bind_controller_control(0, control_attack, 21);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, 21, pad_b, pad_a}, "three");
    // The second one again: it comes first, the first second.
    bind_controller_control(0, control_attack, pad_b);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, pad_b, 21, pad_a}, "second");
    // The third: the first two move down.
    bind_controller_control(0, control_attack, pad_a);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, pad_a, pad_b, 21}, "third");
    // A fourth pushes the last out.
    bind_controller_control(0, control_attack, pad_x);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, pad_x, pad_a, pad_b}, "fourth");
    bind_controller_control(0, control_attack, 22);
    EXPECT_NE(read_file(path).find("\nattack = Z, Left Ctrl | righttrigger, x, a\n"), std::string::npos);
    // Out-of-range captures change nothing.
    bind_controller_control(0, control_attack, -1);
    bind_key_control(0, control_attack, 0);
    bind_key_control(4, control_attack, key_q);
    bind_key_control(0, 7, key_q);
    expect_binding(0, control_attack, {key_z, key_left_ctrl, 22, pad_x, pad_a}, "unchanged");
}

TEST_F(ControlsFile, DefaultsForOnePlayer)
{
    write("[player 1]\nup = Q\n[player 2]\nup = Q\n");
    read_controls_file(path.string().c_str());
    reset_player_controls(1);
    expect_binding(1, control_up, {21, 0, 11, -1, -1}, "player 2 reset");
    expect_binding(0, control_up, {key_q, 0, -1, -1, -1}, "player 1 kept");
    EXPECT_NE(read_file(path).find("[player 1]\nup = Q |\n"), std::string::npos);
    EXPECT_NE(read_file(path).find("[player 2]\nup = R | dpup\n"), std::string::npos);
}

TEST(ControlsText, TextThatDoesNotFitIsRefused)
{
    read_controls_text("", 0, sdl_control_names());
    char small[100];
    EXPECT_EQ(format_controls_text(small, sizeof small, sdl_control_names()), -1);
    char text[4096];
    EXPECT_EQ(format_controls_text(text, sizeof text, sdl_control_names()), static_cast<int>(sizeof default_file - 1));
    EXPECT_STREQ(text, default_file);
}

TEST(PlayerInputs, ControlsAreDownByKeyButtonOrTrigger)
{
    read_controls_text("", 0, sdl_control_names());
    uint8_t keys[512] = {};
    PadState pad{};
    pad.present = true;
    ControlBinding binding{"attack", key_z, 0, 21, pad_a, -1};
    EXPECT_FALSE(binding_is_down(binding, keys, 512, &pad));
    keys[key_z] = 1;
    EXPECT_TRUE(binding_is_down(binding, keys, 512, &pad));
    EXPECT_FALSE(binding_is_down(binding, keys, key_z, &pad));   // beyond the keyboard's state
    keys[key_z] = 0;
    pad.axes[4] = 8192;
    EXPECT_FALSE(binding_is_down(binding, keys, 512, &pad));
    pad.axes[4] = 8193;
    EXPECT_TRUE(binding_is_down(binding, keys, 512, &pad));
    EXPECT_FALSE(binding_is_down(binding, keys, 512, nullptr));   // no controller: keys only
    pad.axes[4] = 0;
    pad.buttons[pad_a] = 1;
    EXPECT_TRUE(binding_is_down(binding, keys, 512, &pad));
    pad.present = false;
    EXPECT_FALSE(binding_is_down(binding, keys, 512, &pad));
}

TEST(PlayerInputs, BytesAndStartPresses)
{
    read_controls_text("", 0, sdl_control_names());
    std::memset(start_held, 0, sizeof start_held);
    uint8_t keys[512] = {};
    PadState pads[4] = {};
    uint8_t bytes[4];
    uint8_t starts = 0xFF;

    struct StickCase {
        int16_t x, y;
        uint8_t expected;
    };
    const StickCase sticks[] = {
        {8000, 0, 0}, {8001, 0, input_right}, {-8000, 0, 0}, {-8001, 0, input_left},
        {0, 8000, 0}, {0, 8001, input_down}, {0, -8001, input_up}, {-32768, 32767, input_left | input_down},
    };
    pads[2].present = true;
    for (const StickCase& s : sticks) {
        pads[2].axes[0] = s.x;
        pads[2].axes[1] = s.y;
        player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
        EXPECT_EQ(bytes[2], s.expected) << s.x << " " << s.y;
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[3], 0);
    }
    pads[2] = PadState{};

    // Player 1's keys: every bit but start.
    for (int32_t key : {82, 81, 80, 79, key_z, key_x}) keys[key] = 1;
    keys[key_return] = 1;
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    EXPECT_EQ(bytes[0], 0x3F);
    EXPECT_EQ(starts, 0x01);
    // Start held: no new press.
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    EXPECT_EQ(starts, 0x00);
    // Player 4 presses start on its controller.
    pads[3].present = true;
    pads[3].buttons[pad_start] = 1;
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    EXPECT_EQ(starts, 0x08);

    // While a control is captured: no bits, no presses, but start_held follows.
    keys[key_return] = 0;
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    keys[key_return] = 1;
    player_input_bits_from(keys, 512, pads, false, true, bytes, &starts);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(start_held[0]);
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    EXPECT_EQ(starts, 0);   // still held from the capture's frame

    // A scripted run: nothing from the devices.
    keys[key_return] = 0;
    player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
    keys[key_return] = 1;
    player_input_bits_from(keys, 512, pads, true, false, bytes, &starts);
    for (uint8_t b : bytes) EXPECT_EQ(b, 0);
    EXPECT_EQ(starts, 0);
}

// A menu that takes the menu keys from their presses reads the players
// without them, whatever control they are bound to: player 1's arrows and
// Return (his start) give nothing there, his Z, X and 1 and the other
// players' keys and controllers what they give in the game. Player 3's
// attack is bound to keypad Enter as well, player 2's up to Escape.
TEST(PlayerInputs, AMenuReadsThePlayersWithoutTheMenuKeys)
{
    const std::string text = "[player 2]\nup = Escape, R\n[player 3]\nattack = Keypad Enter, Right Ctrl\n";
    read_controls_text(text.c_str(), text.size(), sdl_control_names());
    ASSERT_EQ(control_bindings[1][control_up].key1, 41);
    ASSERT_EQ(control_bindings[2][control_attack].key1, 88);
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        bool pad_2_down_and_start;
        uint8_t bytes[4];
        uint8_t starts;
        uint8_t whole_bytes_0;   // player 1's byte as the game reads it
        uint8_t whole_starts;
    };
    const Case cases[] = {
        {"the arrows", {82, 81, 80, 79}, false, {0, 0, 0, 0}, 0, 0x0F, 0},
        {"Return", {key_return}, false, {0, 0, 0, 0}, 0, 0, 0x01},
        {"Z, X and 1", {key_z, key_x, key_1}, false, {0x30, 0, 0, 0}, 0x01, 0x30, 0x01},
        {"Left Ctrl", {key_left_ctrl}, false, {0x10, 0, 0, 0}, 0, 0x10, 0},
        // Escape, player 2's first up key: his other one, R, still moves.
        {"Escape and R", {41, 21}, false, {0, 0x04, 0, 0}, 0, 0, 0},
        {"Escape", {41}, false, {0, 0, 0, 0}, 0, 0, 0},
        // Keypad Enter, player 3's first attack key: Right Ctrl still attacks.
        {"keypad Enter", {88}, false, {0, 0, 0, 0}, 0, 0, 0},
        {"Right Ctrl", {228}, false, {0, 0, 0x10, 0}, 0, 0, 0},
        {"Backspace and AC Back", {42, 270}, false, {0, 0, 0, 0}, 0, 0, 0},
        // Player 2's down (F), player 4's up (keypad 8).
        {"F and keypad 8", {9, 96}, false, {0, 0x08, 0, 0x04}, 0, 0, 0},
        {"player 2's controller", {}, true, {0, 0x08, 0, 0}, 0x02, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t keys[512] = {};
        for (int32_t key : c.keys) keys[key] = 1;
        PadState pads[4] = {};
        if (c.pad_2_down_and_start) {
            pads[1].present = true;
            pads[1].buttons[12] = 1;   // dpdown
            pads[1].buttons[pad_start] = 1;
        }
        uint8_t bytes[4];
        uint8_t starts = 0xFF;
        std::memset(start_held, 0, sizeof start_held);
        menu_player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(bytes[n], c.bytes[n]) << n;
        EXPECT_EQ(starts, c.starts);
        std::memset(start_held, 0, sizeof start_held);
        player_input_bits_from(keys, 512, pads, false, false, bytes, &starts);
        EXPECT_EQ(bytes[0], c.whole_bytes_0);
        EXPECT_EQ(starts & 0x01, c.whole_starts);
    }
    // A scripted run's devices give nothing in a menu either.
    uint8_t keys[512] = {};
    keys[key_z] = keys[key_1] = 1;
    uint8_t bytes[4];
    uint8_t starts = 0xFF;
    std::memset(start_held, 0, sizeof start_held);
    menu_player_input_bits_from(keys, 512, nullptr, true, false, bytes, &starts);
    for (uint8_t b : bytes) EXPECT_EQ(b, 0);
    EXPECT_EQ(starts, 0);
    read_controls_text("", 0, sdl_control_names());
}

TEST(HostKeys, MenuPausesFullScreenAndPixels)
{
    struct Case {
        int32_t scancode;
        bool alt, can_pause;
        KeyPressEffect expected;
    };
    const Case cases[] = {
        {42, false, true, {menu_press_back, false, false, false}},     // Backspace
        {41, false, true, {menu_press_back, true, false, false}},      // Escape
        {41, false, false, {menu_press_back, false, false, false}},
        {270, false, true, {menu_press_back, true, false, false}},     // AC Back
        {41, true, true, {0, true, false, false}},                     // Alt+Escape still pauses
        {40, false, false, {menu_press_start, false, false, false}},   // Return
        {88, false, false, {menu_press_start, false, false, false}},   // keypad Enter
        {40, true, false, {0, false, true, false}},                    // Alt+Return
        {68, false, false, {0, false, true, false}},                   // F11
        {60, false, false, {0, false, false, true}},                   // F3
        {82, false, false, {menu_press_up, false, false, false}},
        {81, false, false, {menu_press_down, false, false, false}},
        {80, false, false, {menu_press_left, false, false, false}},
        {79, false, false, {menu_press_right, false, false, false}},
        {82, true, false, {0, false, false, false}},
        {key_z, false, true, {0, false, false, false}},
    };
    for (const Case& c : cases) {
        KeyPressEffect e = key_press_effect(c.scancode, c.alt, c.can_pause);
        EXPECT_EQ(e.menu_presses, c.expected.menu_presses) << c.scancode;
        EXPECT_EQ(e.pause, c.expected.pause) << c.scancode;
        EXPECT_EQ(e.toggle_full_screen, c.expected.toggle_full_screen) << c.scancode;
        EXPECT_EQ(e.next_pixels, c.expected.next_pixels) << c.scancode;
    }
}

TEST(ControllerSlots, RemotesStayBehindOrdinaryControllers)
{
    EXPECT_TRUE(controller_name_is_remote("Remote"));
    EXPECT_TRUE(controller_name_is_remote("TV REMOTE control"));
    EXPECT_TRUE(controller_name_is_remote("xremotex"));
    EXPECT_FALSE(controller_name_is_remote("Remot"));
    EXPECT_FALSE(controller_name_is_remote("Gamepad"));
    EXPECT_FALSE(controller_name_is_remote(nullptr));

    // A remote in slot 1, a gamepad just opened in slot 2: they change places.
    bool remote[4] = {true, false, false, false};
    EXPECT_EQ(remote_slot_to_swap(remote, 1, false), 0);
    // A remote just opened stays where it is.
    EXPECT_EQ(remote_slot_to_swap(remote, 1, true), -1);
    // The first remote is taken.
    bool two[4] = {false, true, true, false};
    EXPECT_EQ(remote_slot_to_swap(two, 3, false), 1);
    bool none[4] = {};
    EXPECT_EQ(remote_slot_to_swap(none, 3, false), -1);
    // Only earlier slots count.
    bool later[4] = {false, false, false, true};
    EXPECT_EQ(remote_slot_to_swap(later, 1, false), -1);
}

}  // namespace

// The event pump over SDL's queue (dummy video driver): menu keys, repeats,
// F3, F11 and quitting.
#include <SDL.h>

#include "runtime/host/host_frame_work.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/settings.h"
#include "tests/kit/fake_program.h"

namespace {

void push_key(SDL_Scancode scancode, uint8_t repeat = 0, uint16_t mod = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

int quits_asked;
void record_quit() { ++quits_asked; }

TEST(HostEvents, KeysOfTheMenuFullScreenPixelsAndQuit)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    host_menu_presses = 0;
    pause_requested = 0;
    push_key(SDL_SCANCODE_UP);
    push_key(SDL_SCANCODE_RETURN);
    push_key(SDL_SCANCODE_BACKSPACE);
    push_key(SDL_SCANCODE_DOWN, 1);   // a repeat does nothing
    push_key(SDL_SCANCODE_LEFT, 0, KMOD_LALT);   // Alt held: no menu press
    pump_events();
    EXPECT_EQ(host_menu_presses, menu_press_up | menu_press_start | menu_press_back);
    EXPECT_EQ(pause_requested, 0);   // the edition does not allow a pause here

    Settings kept = settings;
    settings.pixels = 3;
    settings.full_screen = 0;
    settings.settings_changed = 0;
    launcher_full_screen = true;
    push_key(SDL_SCANCODE_F3);
    push_key(SDL_SCANCODE_F11);
    pump_events();
    EXPECT_EQ(settings.pixels, 0);   // after crt comes sharp
    EXPECT_EQ(settings.full_screen, 1);
    EXPECT_EQ(settings.settings_changed, 1);
    EXPECT_FALSE(launcher_full_screen);
    settings = kept;

    // The window closed: the host's quitting, then the program is left.
    HostFrameServices services_kept = host_services;
    host_services.quit_program = record_quit;
    quits_asked = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(exit_code_of([] { pump_events(); }), 0);
    EXPECT_EQ(quits_asked, 1);
    host_services = services_kept;
    host_menu_presses = 0;
    SDL_Quit();
}

}  // namespace

// Controllers plugged in and out, with SDL's virtual game controllers.
#include "runtime/host/host_options.h"
#include "tests/kit/virtual_controller.h"

namespace {

SDL_JoystickID slot_instance(int slot)
{
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open_game_controllers[slot]));
}

TEST(HostControllers, SlotsFollowPlugsAndRemotesStayBehind)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int remote = attach_controller("Remote");
    ASSERT_GE(remote, 0) << SDL_GetError();
    game_controller_added(remote);
    EXPECT_EQ(slot_name(0), "Remote");
    int pad = attach_controller("Gamepad");
    game_controller_added(pad);
    EXPECT_EQ(slot_name(0), "Gamepad");
    EXPECT_EQ(slot_name(1), "Remote");
    // Unplugging player 1's controller leaves slot 1 empty; the next one
    // plugged in takes it.
    game_controller_removed(slot_instance(0));
    EXPECT_EQ(slot_name(0), "(empty)");
    EXPECT_EQ(slot_name(1), "Remote");
    int second = attach_controller("Second pad");
    game_controller_added(second);
    EXPECT_EQ(slot_name(0), "Second pad");

    // Player 1's stick and buttons through SDL's controller state.
    read_controls_text("", 0, sdl_control_names());
    host_options.scripted_run = 0;
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(open_game_controllers[0]);
    uint8_t bytes[4];
    uint8_t starts = 0;
    struct Case {
        int16_t x, left_trigger;
        uint8_t button_b, button_start;
        uint8_t expected, starts;
    };
    const Case cases[] = {
        {8000, 0, 0, 0, 0, 0},
        {8001, 0, 0, 0, input_right, 0},
        {-8001, 0, 1, 0, input_left | input_jump, 0},
        {0, 0, 0, 1, 0, 0x01},
        {0, 0, 0, 1, 0, 0},   // start held: no second press
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, c.x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left_trigger);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, c.button_b);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, c.button_start);
        SDL_GameControllerUpdate();
        read_player_inputs(bytes, &starts);
        EXPECT_EQ(bytes[0], c.expected) << c.x;
        EXPECT_EQ(starts, c.starts) << c.x;
        EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    }
    // A trigger bound to attack counts above 8192 only (the raw axis of the
    // virtual controller is scaled by SDL to the trigger's 0-32767).
    bind_controller_control(0, control_attack, pad_left_trigger);
    int seen = 0;
    for (int raw = -16400; raw <= -16350; ++raw) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, static_cast<int16_t>(raw));
        SDL_GameControllerUpdate();
        int16_t value = SDL_GameControllerGetAxis(open_game_controllers[0], SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        if (value == 8192 || value == 8193) ++seen;
        EXPECT_EQ(is_control_pressed(0, open_game_controllers[0], control_attack), value > 8192) << value;
        EXPECT_FALSE(is_control_pressed(0, nullptr, control_attack));
    }
    EXPECT_GE(seen, 2);
    // A scripted run reads nothing from them.
    host_options.scripted_run = 1;
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_GameControllerUpdate();
    read_player_inputs(bytes, &starts);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_GameControllerUpdate();
    read_player_inputs(bytes, &starts);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(starts, 0);
    host_options.scripted_run = 0;

    for (int s = 0; s < 4; ++s)
        if (open_game_controllers[s]) game_controller_removed(slot_instance(s));
    read_controls_text("", 0, sdl_control_names());
    SDL_Quit();
}


// What the event pump asks of the CONTROLS page and of the pause, it asks
// through the host's services (the edition's in quorbles): a key, a
// controller's button or trigger pressed during a capture binds the
// control that the services name for the player they name, Esc leaves it
// as it was, and each ends the capture through them; away from a capture,
// Esc and a controller's Back ask for a pause only when the services allow
// one.
int fake_player;
int fake_capture;
int captures_ended;
bool fake_can_pause;

void push_controller_event(uint32_t type, SDL_JoystickID which, uint8_t button, int16_t axis_value = 0)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_CONTROLLERBUTTONDOWN) {
        event.cbutton.which = which;
        event.cbutton.button = button;
        event.cbutton.state = SDL_PRESSED;
    } else {
        event.caxis.which = which;
        event.caxis.axis = button;
        event.caxis.value = axis_value;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(HostEvents, CapturesAndPausesGoThroughTheServices)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const HostFrameServices services_kept = host_services;
    host_services.controls_player = [] { return fake_player; };
    host_services.controls_capture_index = [] { return fake_capture; };
    host_services.reset_controls_capture = [] {
        fake_capture = -1;
        ++captures_ended;
    };
    host_services.can_pause = [] { return fake_can_pause; };
    read_controls_text("", 0, sdl_control_names());
    // The controller plugged in, opened by its own event.
    const int pad_index = attach_controller("Pad");
    ASSERT_GE(pad_index, 0) << SDL_GetError();
    pump_events();
    ASSERT_EQ(slot_name(0), "Pad");
    ASSERT_EQ(slot_name(1), "(empty)");
    const SDL_JoystickID pad = slot_instance(0);
    captures_ended = 0;
    pause_requested = 0;
    host_menu_presses = 0;

    // Keys: player 3's attack takes K; Esc leaves his jump as it was.
    fake_player = 2;
    fake_capture = control_attack;
    push_key(SDL_SCANCODE_K);
    pump_events();
    EXPECT_EQ(control_bindings[2][control_attack].key1, SDL_SCANCODE_K);
    EXPECT_EQ(captures_ended, 1);
    const ControlBinding jump_before = control_bindings[2][control_jump];
    fake_capture = control_jump;
    push_key(SDL_SCANCODE_ESCAPE);
    pump_events();
    EXPECT_EQ(control_bindings[2][control_jump].key1, jump_before.key1);
    EXPECT_EQ(captures_ended, 2);
    EXPECT_EQ(host_menu_presses, 0) << "a key taken by a capture is no menu press";
    EXPECT_EQ(pause_requested, 0);

    // The controller in player 1's slot: button Y, then the left trigger
    // past half its travel; another controller's button binds nothing.
    fake_player = 0;
    fake_capture = control_attack;
    push_controller_event(SDL_CONTROLLERBUTTONDOWN, pad + 1, SDL_CONTROLLER_BUTTON_X);
    pump_events();
    EXPECT_EQ(captures_ended, 2);
    push_controller_event(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_Y);
    pump_events();
    EXPECT_EQ(control_bindings[0][control_attack].pad1, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(captures_ended, 3);
    fake_capture = control_jump;
    push_controller_event(SDL_CONTROLLERAXISMOTION, pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    pump_events();
    EXPECT_EQ(control_bindings[0][control_jump].pad1, pad_left_trigger);
    EXPECT_EQ(captures_ended, 4);

    // No capture: Esc and Back pause as the services allow.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "a pause allowed" : "no pause allowed");
        fake_can_pause = allowed;
        pause_requested = 0;
        push_key(SDL_SCANCODE_ESCAPE);
        pump_events();
        EXPECT_EQ(pause_requested, allowed ? 1 : 0);
        pause_requested = 0;
        push_controller_event(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_BACK);
        pump_events();
        EXPECT_EQ(pause_requested, allowed ? 1 : 0);
    }
    EXPECT_EQ(captures_ended, 4);

    host_services = services_kept;
    pause_requested = 0;
    host_menu_presses = 0;
    game_controller_removed(pad);
    SDL_JoystickDetachVirtual(pad_index);
    read_controls_text("", 0, sdl_control_names());
    SDL_Quit();
}

// A device's name reaches the log as the log can show it: the bytes that
// are not printable as \xHH.
TEST(HostControllers, AJoysticksNameIsLoggedPrintable)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = attach_controller("Pad\x1b[2J\xff");
    ASSERT_GE(index, 0) << SDL_GetError();
    testing::internal::CaptureStderr();
    log_joystick_added(index);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("Joystick " + std::to_string(index) + ": Pad\\x1B[2J\\xFF, GUID ", 0), 0u) << log;
    for (const char c : log) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(static_cast<unsigned char>(c));
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}

}  // namespace
