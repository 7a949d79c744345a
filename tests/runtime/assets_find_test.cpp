// Finding the assets: the order of the search (pack, assets folders up to
// three above the program, the ROM set), the ROM set candidates, --prepare
// without a set, the window's text layout, and the ROM-set window itself in
// a real X server (Xvfb): its picture, a dropped set that builds the pack
// and lets the start go on, and closing it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/src/assets_build.h"
#include "runtime/src/assets_find.h"
#include "runtime/src/assets_pack.h"
#include "runtime/src/assets_regions.h"
#include "runtime/src/font_bmp.h"
#include "runtime/src/host_romset_window.h"
#include "runtime/src/host_stand_in.h"
#include "tests/runtime/assets_set_support.h"

using namespace assets_support;

namespace {

// --- The search ----------------------------------------------------------

TEST(ParentFolder, DropsOneSeparatorThenBackToThePrevious)
{
    // Both kinds of separator count, and mixed paths are allowed. "/x/y/" first loses its last
    // separator, then everything after the one before it, which leaves "/x/"; "/x/y" has no
    // separator to lose and ends at the same place. An empty result means there is no parent:
    // "C:\" becomes "C:", in which no separator is left.
    struct Case {
        const char* folder;
        const char* parent;
    } cases[] = {{"C:\\a\\b\\c\\", "C:\\a\\b\\"}, {"C:\\a\\", "C:\\"}, {"C:\\", ""},      {"/x/y/", "/x/"},
                 {"/x/y", "/x/"},             {"/x/", "/"},        {"/", ""},           {"rel", ""},
                 {"a/b\\c/", "a/b\\"},        {"", ""}};
    for (const Case& c : cases) {
        // parent_folder edits the text in place, so the literal has to be copied into a writable
        // buffer first.
        char folder[64];
        std::strcpy(folder, c.folder);
        parent_folder(folder);
        EXPECT_STREQ(folder, c.parent) << c.folder;
    }
}

// The asker stand-in: records what it was given and answers as told.
struct AskerRecord {
    int calls = 0;
    std::string program_folder, pack_path, last_error, game, title;
    RomSetAnswer answer = rom_set_closed;
    std::string build_from;  // when set, builds the pack from this set first
};
// The search takes a plain function pointer with no user data, so the record has to be a global.
// SearchTest::SetUp puts it back to its defaults, which keeps one test's answers out of the next.
AskerRecord asker;

// Stands where the real window would be asked. It notes its arguments, builds the pack at
// pack_path if build_from is set, and then gives the prepared answer. A build that fails answers
// rom_set_closed whatever was prepared, so a test that expects a built pack cannot pass by
// accident.
RomSetAnswer recording_asker(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_error, const char* game)
{
    ++asker.calls;
    asker.title = title;
    asker.program_folder = program_folder;
    asker.pack_path = pack_path;
    // A std::string must not be made from a null pointer. "(none)" also keeps a missing error
    // apart from an empty one.
    asker.last_error = last_error ? last_error : "(none)";
    asker.game = game ? game : "(none)";
    if (!asker.build_from.empty()) {
        char message[rom_set_message_max] = "";
        if (!build_assets_from_rom_set(asker.build_from.c_str(), pack_path, message, sizeof message))
            return rom_set_closed;
    }
    return asker.answer;
}

// The program folder lies three levels down in the temporary folder, so a search that climbs three
// parents (a/b, a, then the temporary folder itself) stays inside what the test made.
class SearchTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string program;  // with its trailing separator
    void SetUp() override
    {
        asker = AskerRecord();
        program = temp / "a/b/c/";
        fs::create_directories(program);
    }
    // Runs find_assets with the recording asker. path must have room for assets_path_max
    // characters, because that size is what is passed on.
    bool search(char* path, const char** error, int* code, const char* game = nullptr)
    {
        const AssetsSearch s = {"Title", program.c_str(), game, recording_asker};
        return find_assets(&s, path, assets_path_max, error, code);
    }
    // An assets folder whose four files exist (empty: it qualifies but does
    // not load).
    void make_assets_folder(const std::string& folder, bool with_eeprom)
    {
        // The file names carry subfolders, so the parent of each path is created before the file;
        // for eeprom.txt that parent is the assets folder itself.
        for (const char* file : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt", "eeprom.txt"}) {
            if (!with_eeprom && std::strcmp(file, "eeprom.txt") == 0) continue;
            const std::string path = folder + "/" + file;
            fs::create_directories(fs::path(path).parent_path());
            // A failed ASSERT returns from this helper and not from the test that called it; the
            // failure is still recorded.
            ASSERT_TRUE(write_whole_file(path, {}));
        }
    }
};

TEST_F(SearchTest, PackBesideTheProgramLoads)
{
    const std::string set = temp / "set";
    write_set_files(set);
    char message[rom_set_message_max] = "";
    ASSERT_TRUE(build_assets_from_rom_set(set.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    // An assets folder above would qualify too: the pack comes first.
    make_assets_folder(temp / "a/b/assets", true);
    char path[assets_path_max];
    // Starts as something other than null, so the null check below proves that the search wrote to
    // it.
    const char* error = "unset";
    int code = -1;
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(std::string(path), program + "quorbles.assets");
    EXPECT_EQ(asker.calls, 0);
}

TEST_F(SearchTest, AssetsFolderTwoAboveIsTakenAndItsErrorEndsTheSearch)
{
    make_assets_folder(temp / "a/assets", true);
    char path[assets_path_max];
    const char* error = nullptr;
    int code = -1;
    // True says that a place was settled on, not that it loaded: the error is set as well, and the
    // asker is not called even though the load failed.
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(std::string(path), temp / "a/assets");
    EXPECT_NE(error, nullptr);  // empty files do not load
    EXPECT_EQ(asker.calls, 0);
}

TEST_F(SearchTest, AssetsFolderWithoutEepromIsPassedOver)
{
    make_assets_folder(program + "assets", false);
    char path[assets_path_max];
    const char* error = nullptr;
    int code = -1;
    EXPECT_FALSE(search(path, &error, &code, "/some/set.zip"));
    // 0 comes from the record's default answer, rom_set_closed: a player who closes the window has
    // not met a failure. Compare rom_set_not_asked below, which gives 2.
    EXPECT_EQ(code, 0);
    ASSERT_EQ(asker.calls, 1);
    EXPECT_EQ(asker.title, "Title");
    EXPECT_EQ(asker.program_folder, program);
    // The asker is told where the pack belongs although no pack exists there yet.
    EXPECT_EQ(asker.pack_path, program + "quorbles.assets");
    EXPECT_EQ(asker.game, "/some/set.zip");
    // A folder that does not qualify is no failed load, so there is no earlier error to hand on.
    EXPECT_EQ(asker.last_error, "(none)");
}

TEST_F(SearchTest, DamagedPackGoesToTheAskerAndNobodyToAskGives2)
{
    // The pack is found but refused: the 2 after the letters QAPK is the format that the expected
    // message names. Unlike a bad assets folder, a bad pack does not end the search; its error
    // travels to the asker as last_error.
    ASSERT_TRUE(write_whole_file(program + "quorbles.assets", {'Q', 'A', 'P', 'K', 2, 0, 0, 0, 0, 0, 0, 0}));
    asker.answer = rom_set_not_asked;
    char path[assets_path_max];
    const char* error = nullptr;
    int code = -1;
    EXPECT_FALSE(search(path, &error, &code));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(asker.last_error, "the assets pack is of another format (2; this game reads 1): it is to be made again");
}

TEST_F(SearchTest, PackBuiltByTheAskerIsLoadedAndAnEarlierFailureIsForgotten)
{
    // The first load has to fail here, so that an error exists which the later success must clear.
    // The asker then replaces this file with a good pack at the same path.
    ASSERT_TRUE(write_whole_file(program + "quorbles.assets", {'Q', 'A', 'P', 'K', 2, 0, 0, 0, 0, 0, 0, 0}));
    const std::string set = temp / "set";
    write_set_files(set);
    asker.build_from = set;
    asker.answer = rom_set_built;
    char path[assets_path_max];
    const char* error = "unset";
    int code = -1;
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(std::string(path), program + "quorbles.assets");
    EXPECT_TRUE(is_assets_pack_file(path));
    // Comparing the loaded region with the set's own bytes shows that the new pack was really read
    // into memory, and not merely written to disk.
    EXPECT_EQ(0, std::memcmp(eeprom_region, stand_in_rom_file(13).data(), 128));
}

// --- The ROM set candidates --------------------------------------------

TEST_F(SearchTest, RomFolderWithoutTheFirstProgramRomIsNotTaken)
{
    write_set_files(program + "rom", 0);
    // The marker text tells two refusals apart: a folder tried as a set and rejected would leave
    // its reason here, while one that is not a candidate leaves the buffer as it was.
    char message[rom_set_message_max] = "kept";
    EXPECT_FALSE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_STREQ(message, "kept");
    EXPECT_FALSE(fs::exists(program + "quorbles.assets"));
}

TEST_F(SearchTest, RomFolderWithTheFirstProgramRomIsTaken)
{
    write_set_files(program + "rom", -1, "renamed_");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
}

TEST_F(SearchTest, RomFolderHoldingTheZipIsTaken)
{
    // The zip is made with the outside 7z tool, so without it the test is skipped and not failed.
    if (!have_7z()) GTEST_SKIP() << "Debian's 7z is not installed";
    write_set_files(temp / "loose");
    fs::create_directories(program + "rom");
    pack_folder(temp / "loose", program + "rom/quorbles.zip", "-tzip");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
}

TEST_F(SearchTest, GameFolderHolding7zButNoZipBuildsFromThe7z)
{
    const std::string game = temp / "game";
    fs::create_directories(game);
    write_7z(game + "/quorbles.7z", set_members(), "copy");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
    // Building from a .7z must leave no quorbles-7z folder beside the program.
    EXPECT_FALSE(fs::exists(program + "quorbles-7z"));
}

TEST_F(SearchTest, GameThatFailsGoesOnBesideTheProgram)
{
    write_set_files(program + "rom");
    const std::string game = temp / "not-a-set";
    fs::create_directories(game);
    char message[rom_set_message_max] = "";
    // The named game is tried first and has no ROMs in it; the rom folder beside the program is
    // then enough for success.
    EXPECT_TRUE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
}

TEST_F(SearchTest, GameThatFailsWithNothingBesideKeepsItsMessage)
{
    const std::string game = temp / "not-a-set";
    fs::create_directories(game);
    char message[rom_set_message_max] = "";
    EXPECT_FALSE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    // The reason comes from the named game. With no candidate beside the program, the second step
    // leaves the message alone, as the test with "kept" shows, so the player reads why their own
    // choice was refused.
    EXPECT_STREQ(message, "Not the set: no main program ROM 1 of 4 (or not this version of it)");
}

// --- The program, with SDL's dummy video ---------------------------------

TEST(PrepareWithoutSet, NoSetAndNoPackExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 2);
    // The whole output is compared, so one extra progress line would fail this. The first step is
    // announced before the set is looked for, which is why it comes before the refusal.
    EXPECT_EQ(run.out, "progress 0.1 Reading the ROM set\n"
                       "No ROM set: name quorbles.zip (the standard quorbles set, 4 Players World) with --game, or "
                       "put it beside the game.\n");
}

TEST(PrepareWithoutSet, PackMadeEarlierIsChecked)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    write_set_files(temp / "set");
    // This first run is preparation: it has to succeed and leave a pack, because the second run is
    // given no set.
    ASSERT_EQ(run_program(temp, program, "--prepare --game=" + shell_quoted(temp / "set")).code, 0);
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.out, progress_lines);
}

TEST(PrepareWithoutSet, DamagedPackMadeEarlierExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    // Eight bytes with the right letters and format 1 are still "not an assets pack", whereas the
    // twelve-byte file with format 2 in the search tests gets the message about another format.
    ASSERT_TRUE(write_whole_file(program + "/quorbles.assets", {'Q', 'A', 'P', 'K', 1, 0, 0, 0}));
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "progress 0.1 Reading the ROM set\nprogress 0.8 Checking the game's assets\n" + program +
                           "/quorbles.assets: the file is not an assets pack\n");
}

TEST(StartWithoutAssets, DummyVideoLogsTheWindowsMessageAndExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp, true);
    const ProgramRun run = run_program(temp, program, "");
    EXPECT_EQ(run.code, 2);
    // The log may hold other lines too, so the message is searched for and not compared whole.
    EXPECT_NE(run.log.find("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside "
                           "the game or dropped on it)\n"),
              std::string::npos)
        << run.log;
}

TEST(StartWithoutAssets, UnknownArgumentGivesTheUsage)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    // Three ways to get the arguments wrong give the same code: an unknown name, a name with an
    // empty value, and a name with no value at all.
    EXPECT_EQ(run_program(temp, program, "--nothing").code, 1);
    EXPECT_EQ(run_program(temp, program, "--game=").code, 1);
    EXPECT_EQ(run_program(temp, program, "--game").code, 1);
}

TEST(StartWithoutAssets, AssetsThatDoNotLoadEndTheStart)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    const ProgramRun run = run_program(temp, program, "--assets " + shell_quoted(temp / "nowhere"));
    // A folder named with --assets that fails ends the start with 1, while a start that finds no
    // assets at all ends with 2.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.log.find("The game's assets in " + (temp / "nowhere") + " cannot be read: "), std::string::npos)
        << run.log;
}

// --- The window's text ---------------------------------------------------

TEST(WindowText, WidthIsScaledAdvancesLessTheLastGap)
{
    // One width for each printable character from 32 to 126, indexed by character code less 32.
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;
    widths['i' - 32] = 2;
    EXPECT_EQ(window_text_width(widths, "ab", 2, 2), 28);      // 2 x 2 x (6 + 2) - 4
    EXPECT_EQ(window_text_width(widths, "ai", 2, 1), 10);      // 8 + 4 - 2
    EXPECT_EQ(window_text_width(widths, "a\tb\x7f", 4, 1), 14);  // the tab and DEL do not count
    // Without characters there is no last gap to take away; the plain formula would give 0 - 2 x 3
    // = -6. The same holds for a text whose characters do not count, as on the next line.
    EXPECT_EQ(window_text_width(widths, "", 0, 3), 0);
    EXPECT_EQ(window_text_width(widths, "\n", 1, 3), 0);
}

TEST(WindowText, ThousandCharacterMessageShowsFourLinesBrokenAfterSpaces)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;  // 8 pixels a character: 74 fit in 592
    std::string message;
    while (message.size() < 1000) message += "abcdefg ";
    // The text is 125 words of eight characters, far more than four lines can hold. What lies past
    // the fourth line, from character 288 on, is not shown.
    message.resize(1000);
    size_t starts[4], lengths[4];
    ASSERT_EQ(wrap_window_message(widths, message.c_str(), starts, lengths), 4);
    for (int i = 0; i < 4; ++i) {
        // The space that ends a word belongs to the line it closes. Nine words take 72 of the 74
        // places and a tenth would need 80, so the break falls back to the last space.
        EXPECT_EQ(lengths[i], 72u);  // nine words of eight characters
        EXPECT_EQ(starts[i], size_t(72 * i));
    }
}

TEST(WindowText, BreaksAfterSlashesAndCutsTextWithoutBreaks)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;
    const std::string path = std::string(70, 'x') + "/" + std::string(10, 'y') + "\\zz";
    size_t starts[4], lengths[4];
    ASSERT_EQ(wrap_window_message(widths, path.c_str(), starts, lengths), 2);
    // The 74th character falls among the y's, so the line goes back to end just after the slash:
    // 70 + 1 = 71. The other 10 + 1 + 2 = 13 fit on one line, so the backslash in them causes no
    // break.
    EXPECT_EQ(lengths[0], 71u);
    EXPECT_EQ(lengths[1], 13u);
    const std::string solid(200, 'q');
    // With nowhere to break, lines are cut at the full 74 characters: 74 + 74 + 52 = 200.
    ASSERT_EQ(wrap_window_message(widths, solid.c_str(), starts, lengths), 3);
    EXPECT_EQ(lengths[0], 74u);
    EXPECT_EQ(lengths[1], 74u);
    EXPECT_EQ(lengths[2], 52u);
    // A short message is one line.
    ASSERT_EQ(wrap_window_message(widths, "Not a .zip", starts, lengths), 1);
    EXPECT_EQ(lengths[0], 10u);
}

// --- The window in a real X server ---------------------------------------

// An Xvfb of its own on a free display, stopped by its process id.
struct XServer {
    // Stays -1 until a server is known to be up; start() and the destructor both go by it.
    pid_t pid = -1;
    int display = -1;
    // Tries displays 91 to 130 in turn until one server answers. The result is false if no process
    // can be made, if Xvfb is not installed, or if no display worked.
    bool start()
    {
        for (int display_number = 91; display_number < 131 && pid < 0; ++display_number) {
            const std::string lock = "/tmp/.X" + std::to_string(display_number) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display_number);
            // A lock file or a socket means the number may belong to another server, which must
            // not be disturbed.
            if (fs::exists(lock) || fs::exists(socket)) continue;
            const pid_t child = fork();
            if (child < 0) return false;
            if (child == 0) {
                const int null_file = open("/dev/null", O_WRONLY);
                dup2(null_file, 1);
                dup2(null_file, 2);
                const std::string name = ":" + std::to_string(display_number);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                // Reached only if Xvfb could not be run. _exit leaves at once, so the forked copy
                // of the test program does not run its exit handlers or write out buffered output
                // a second time.
                _exit(127);
            }
            // Up to five seconds for its socket.
            for (int wait = 0; wait < 100; ++wait) {
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) break;  // it ended: another display
                // The socket's appearance is the sign that clients can connect; a running process
                // alone would be too early.
                if (fs::exists(socket)) {
                    pid = child;
                    display = display_number;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid < 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
                // If Xvfb is neither at its usual path nor on the PATH, the other displays would
                // fail in the same way, so the search stops here.
                if (!fs::exists("/usr/bin/Xvfb") && run_shell("command -v Xvfb > /dev/null 2>&1") != 0) return false;
            }
        }
        return pid > 0;
    }
    ~XServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Waiting after the signal collects the child, so no zombie process is left behind for
            // the rest of the test run.
            waitpid(pid, nullptr, 0);
        }
    }
};

// Sets an environment variable for the test's span.
struct EnvironmentValue {
    std::string name;
    std::string old;
    // Keeps a variable that was not set apart from one set to an empty text, so the destructor can
    // restore either state.
    bool had;
    EnvironmentValue(const char* n, const std::string& value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards.
        if (had) old = o;
        setenv(n, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    // The top byte is masked off because read-back pixels carry alpha there, which would spoil a
    // comparison with a plain colour. The position is not checked: x and y must lie within the
    // picture.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// What the window hook does on each drawing.
struct WindowScript {
    std::string screenshot;                    // the guidance picture's BMP
    std::vector<std::string> drops;            // dropped in turn, one a drawing
    bool quit_after_drops = false;
    int guidance_drawings = 0;
    int building_drawings = 0;
    bool message_seen = false;                 // red pixels at the message's place
} script;

void push_drop(const std::string& path)
{
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    // Whoever takes an SDL_DROPFILE event frees its path with SDL_free, so the path must come from
    // SDL's own allocator and not from the std::string.
    event.drop.file = SDL_strdup(path.c_str());
    event.drop.windowID = 0;
    SDL_PushEvent(&event);
}

void push_quit()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

Picture read_back(SDL_Renderer* renderer)
{
    Picture picture;
    SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), picture.width * 4);
    return picture;
}

bool has_colour_in_rows(const Picture& p, int top, int bottom, uint32_t colour)
{
    // bottom is not included, and rows below the picture are left out, so a range may reach past
    // its end.
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == colour) return true;
    return false;
}

// Drives the window from inside its own drawing. Each guidance drawing may queue the next event,
// which the window handles later. With two drops, drawing 1 queues the first path and drawing 2
// the second path and then the quit. Building drawings are merely counted, so they do not use up a
// drop.
void window_drawn(SDL_Renderer* renderer, bool building)
{
    if (building) {
        ++script.building_drawings;
        return;
    }
    ++script.guidance_drawings;
    const Picture picture = read_back(renderer);
    // The first guidance drawing comes before anything is dropped, so the saved picture shows the
    // window without a message.
    if (script.guidance_drawings == 1 && !script.screenshot.empty()) {
        // The surface borrows the picture's pixels and does not own them: picture has to outlive
        // it, and SDL_FreeSurface leaves them alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32, picture.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        SDL_SaveBMP(surface, script.screenshot.c_str());
        SDL_FreeSurface(surface);
    }
    if (has_colour_in_rows(picture, 308, 308 + 80, 0xFF6E5A)) script.message_seen = true;
    const size_t drop = size_t(script.guidance_drawings - 1);
    if (drop < script.drops.size()) push_drop(script.drops[drop]);
    // The quit is queued behind the last drop, so the build from that set runs before the quit is
    // seen.
    if (drop + 1 == script.drops.size() && script.quit_after_drops) push_quit();
    if (script.drops.empty()) push_quit();
}

// The width of a line worked out from the font's character widths.
int line_width(const FontBlock& font, const char* text, int scale)
{
    // Worked out here separately from window_text_width, so that the two can disagree. Two
    // characters of width 6 at scale 2 give 2 x 2 x (6 + 2) - 4 = 28. The text must be printable
    // ASCII, since each character indexes the table directly.
    int width = 0;
    for (const char* p = text; *p; ++p) width += scale * (font.widths[*p - 32] + 2);
    return width - 2 * scale;
}

// The white pixels in rows [top, top + 16 x scale) lie within the line's
// centred span, and there are some.
void expect_line(const Picture& p, const FontBlock& font, const char* text, int top, int scale, uint32_t colour)
{
    // For a width of 200 at scale 1, left is 220 and the line covers columns 220 to 419. The first
    // coloured pixel must then lie in 220 to 235 and the last in 405 to 419. The slack of 16 x
    // scale allows for glyphs whose ink does not reach the edge of their cell.
    const int width = line_width(font, text, scale);
    const int left = (640 - width) / 2;
    int first = -1, last = -1;
    for (int y = top; y < top + 16 * scale; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == colour) {
                if (first < 0 || x < first) first = x;
                if (x > last) last = x;
            }
    ASSERT_GE(first, 0) << text;
    EXPECT_GE(first, left) << text;
    EXPECT_LT(first, left + 16 * scale) << text;
    EXPECT_LT(last, left + width) << text;
    EXPECT_GT(last, left + width - 16 * scale) << text;
}

class RomSetWindowTest : public ::testing::Test {
protected:
    XServer x;
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        if (!fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp")) GTEST_SKIP() << "font.bmp is not built";
        if (!x.start()) GTEST_SKIP() << "no X server (Xvfb) can be started";
        program = temp / "program/";
        fs::create_directories(program);
        fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "font.bmp", program + "font.bmp");
        // The script and the hook are globals, so both are set afresh for each test.
        script = WindowScript();
        rom_set_window_drawn = window_drawn;
    }
    // Runs even when SetUp skipped the test, and takes the hook out so that it does not draw on a
    // later test's window.
    void TearDown() override { rom_set_window_drawn = nullptr; }
    int run_start()
    {
        // Both variables must be set before the start brings up SDL's video, which reads them
        // then. They are restored when this function returns.
        EnvironmentValue display("DISPLAY", ":" + std::to_string(x.display));
        EnvironmentValue driver("SDL_VIDEODRIVER", "x11");
        const HostAssetsOptions options = {nullptr, nullptr, false, program.c_str()};
        return run_host_stand_in("The Quorbles Vexton Edition", &options);
    }
};

TEST_F(RomSetWindowTest, ShowsTheGuidanceThenADroppedSetBuildsThePackAndTheStartGoesOn)
{
    const std::string set = temp / "set";
    write_set_files(set);
    script.screenshot = temp / "window.bmp";
    // The first drop is no set: its message is shown and the window waits
    // for another.
    script.drops = {temp / "nothing-here", set};
    script.quit_after_drops = true;  // the game's window then closes at once
    EXPECT_EQ(run_start(), 0);
    // One for each drop: the path that does not exist also gets a building drawing before it is
    // refused.
    EXPECT_EQ(script.building_drawings, 2);
    EXPECT_TRUE(script.message_seen);
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
    EXPECT_FALSE(fs::exists(program + "quorbles-7z"));
    EXPECT_EQ(0, std::memcmp(eeprom_region, stand_in_rom_file(13).data(), 128));

    // The screenshot.
    SDL_Surface* loaded = SDL_LoadBMP(script.screenshot.c_str());
    ASSERT_NE(loaded, nullptr);
    // A loaded BMP may come in another pixel layout, so it is converted before its rows are read
    // as 32-bit values.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(surface, nullptr);
    Picture shot;
    shot.width = surface->w;
    shot.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        // pitch is the length of a row in bytes and may be more than width x 4, so each row's
        // start is found from it.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        shot.pixels.insert(shot.pixels.end(), row, row + surface->w);
    }
    SDL_FreeSurface(surface);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 448);

    static FontBlock font;
    const Bytes font_file = read_file(program + "font.bmp");
    ASSERT_EQ(read_font_bmp(font_file.data(), font_file.size(), &font), nullptr);
    EXPECT_EQ(shot.at(2, 2), 0x1E4078u);  // red 30, green 64, blue 120
    expect_line(shot, font, "The Quorbles Vexton Edition", 100, 3, 0xFFD90F);
    expect_line(shot, font, "Drop the arcade ROM set here", 180, 2, 0xFFFFFF);
    expect_line(shot, font, "quorbles.zip or .7z: the standard set, 4 Players World (set 1)", 220, 1, 0xFFFFFF);
    expect_line(shot, font, "The game takes its graphics and sounds from it, once.", 244, 1, 0xFFFFFF);
    expect_line(shot, font, "Or put it beside the game, and start the game again.", 268, 1, 0xFFFFFF);
    // No message yet: nothing in the message's colour, and nothing white
    // between the lines.
    EXPECT_FALSE(has_colour_in_rows(shot, 290, 448, 0xFF6E5A));
    // The title at scale 3 fills rows 100 to 147 and the next line starts at 180. That one, at
    // scale 2, ends at row 211, before the line at 220.
    EXPECT_FALSE(has_colour_in_rows(shot, 150, 180, 0xFFFFFF));
    EXPECT_FALSE(has_colour_in_rows(shot, 212, 220, 0xFFFFFF));
}

TEST_F(RomSetWindowTest, ClosingTheWindowEndsTheStartWith0)
{
    // With no drops in the script, the first guidance drawing queues a quit. Closing the window is
    // the player's choice, so the start ends with 0 although no assets were found.
    EXPECT_EQ(run_start(), 0);
    EXPECT_EQ(script.guidance_drawings >= 1, true);
    EXPECT_EQ(script.building_drawings, 0);
    EXPECT_FALSE(fs::exists(program + "quorbles.assets"));
}

}  // namespace
