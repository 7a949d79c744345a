// The window that asks for the ROM set. Drawn by SDL's software renderer:
// a title too wide for scale 3 moves every line up by 16 pixels, a long
// message fills the lines down to the window's bottom, and a set that
// cannot be kept gets a page of its own with the whole message, its path
// shortened from the middle when it is too long for the window. In a real
// X server (Xvfb, skipped when
// none can be started): its picture, read back and saved as a BMP, shows the
// guidance lines; a dropped set builds the pack and the start goes on;
// closing it ends the start with 0. A window that cannot be shown (no
// font.bmp) puts what it would ask for on the log and in a message box: a
// box the player closes ends the start with 0, and a box that cannot be
// shown either with 1.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/host_romset_window.h"
#include "tests/kit/minimal_host.h"
#include "tests/kit/x_server.h"
#include "tests/kit/assets_set_support.h"


using namespace assets_support;

namespace {

// --- The window in a real X server ---------------------------------------

// An Xvfb of its own on a free display, stopped by its process id.
// Sets an environment variable for the test's span.
struct EnvironmentValue {
    std::string name;
    std::string old;
    bool had;
    EnvironmentValue(const char* n, const std::string& value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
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
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// A surface's pixels as a picture.
Picture picture_of(SDL_Surface* any)
{
    Picture picture;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(any, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!surface) return picture;
    picture.width = surface->w;
    picture.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        picture.pixels.insert(picture.pixels.end(), row, row + surface->w);
    }
    SDL_FreeSurface(surface);
    return picture;
}

// What the window hook does on each drawing.
struct WindowScript {
    std::string screenshot;                    // the guidance picture's BMP
    std::vector<std::string> drops;            // dropped in turn, one a drawing
    bool quit_after_drops = false;
    int guidance_drawings = 0;
    int building_drawings = 0;
    bool message_seen = false;                 // red pixels at the message's place
    Picture last;                              // the last guidance drawing
} script;

void push_drop(const std::string& path)
{
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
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
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == colour) return true;
    return false;
}

void window_drawn(SDL_Renderer* renderer, bool building)
{
    if (building) {
        ++script.building_drawings;
        return;
    }
    ++script.guidance_drawings;
    const Picture picture = read_back(renderer);
    if (script.guidance_drawings == 1 && !script.screenshot.empty()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32, picture.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        SDL_SaveBMP(surface, script.screenshot.c_str());
        SDL_FreeSurface(surface);
    }
    if (has_colour_in_rows(picture, 308, 308 + 80, 0xFF6E5A)) script.message_seen = true;
    script.last = picture;
    const size_t drop = size_t(script.guidance_drawings - 1);
    if (drop < script.drops.size()) push_drop(script.drops[drop]);
    if (drop + 1 == script.drops.size() && script.quit_after_drops) push_quit();
    if (script.drops.empty()) push_quit();
}

// The width of a line worked out from the font's character widths.
int line_width(const FontBlock& font, const char* text, int scale)
{
    int width = 0;
    for (const char* p = text; *p; ++p) width += scale * (font.widths[*p - 32] + 2);
    return width - 2 * scale;
}

// The white pixels in rows [top, top + 16 x scale) lie within the line's
// centred span, and there are some.
void expect_line(const Picture& p, const FontBlock& font, const char* text, int top, int scale, uint32_t colour)
{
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

// A message's lines by the window's rule, worked out here from the font's
// widths: each the longest start of what is left (at most 254 characters)
// no wider than 592 pixels that ends at the text's end or after a space,
// '/' or '\'; else the longest start that fits.
std::vector<std::string> message_lines(const FontBlock& font, const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t breaking = 0, fitting = 0;
        for (size_t length = 1; length <= std::min<size_t>(254, text.size() - at); ++length) {
            const std::string start = text.substr(at, length);
            if (line_width(font, start.c_str(), 1) > 592) break;
            fitting = length;
            const char last = start.back();
            if (at + length == text.size() || last == ' ' || last == '/' || last == '\\') breaking = length;
        }
        const size_t take = breaking ? breaking : fitting;
        lines.push_back(text.substr(at, take));
        at += take;
    }
    return lines;
}

// --- Drawn by SDL's software renderer ------------------------------------

constexpr uint32_t yellow = 0xFFD90F, white = 0xFFFFFF, message_red = 0xFF6E5A;

// A page's message as the window shows it: its lines (at most max_lines)
// in red from first_row down, 20 rows apart, and no red below them.
void expect_message_lines(const Picture& p, const FontBlock& font, const std::string& message, int first_row,
                          size_t max_lines)
{
    const std::vector<std::string> lines = message_lines(font, message);
    ASSERT_LE(lines.size(), max_lines) << message;
    for (size_t i = 0; i < lines.size(); ++i)
        expect_line(p, font, lines[i].c_str(), first_row + 20 * int(i), 1, message_red);
    EXPECT_FALSE(has_colour_in_rows(p, first_row + 20 * int(lines.size()), 448, message_red)) << message;
}

class WindowDrawingTest : public ::testing::Test {
protected:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    WindowFont window_font = {};
    FontBlock* font = nullptr;
    void SetUp() override
    {
        const std::string folder = std::string(QUORBLES_BINARY_DIR) + "/";
        if (!fs::exists(folder + "font.bmp")) GTEST_SKIP() << "font.bmp is not built";
        static FontBlock block;
        const Bytes font_file = read_file(folder + "font.bmp");
        ASSERT_EQ(read_font_bmp(font_file.data(), font_file.size(), &block), nullptr);
        font = &block;
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 448, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(load_window_font(renderer, folder.c_str(), &window_font), "");
    }
    void TearDown() override
    {
        if (window_font.texture) SDL_DestroyTexture(window_font.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Picture draw(const char* title, bool building, const char* message)
    {
        draw_rom_set_window(renderer, &window_font, title, building, message);
        SDL_RenderPresent(renderer);
        return picture_of(surface);
    }
};

TEST_F(WindowDrawingTest, TitleTooWideForScale3MovesEveryLineUp16)
{
    const char* title = "The Quorbles Vexton Edition: A Longer Title";
    ASSERT_GT(line_width(*font, title, 3), 592);
    const Picture p = draw(title, false, "Not a .zip");
    expect_line(p, *font, title, 100, 2, yellow);
    expect_line(p, *font, "Drop the arcade ROM set here", 164, 2, white);
    expect_line(p, *font, "quorbles.zip or .7z: the standard set, 4 Players World (set 1)", 204, 1, white);
    expect_line(p, *font, "The game takes its graphics and sounds from it, once.", 228, 1, white);
    expect_line(p, *font, "Or put it beside the game, and start the game again.", 252, 1, white);
    expect_line(p, *font, "Not a .zip", 292, 1, message_red);
    EXPECT_FALSE(has_colour_in_rows(p, 268, 448, white));
    EXPECT_FALSE(has_colour_in_rows(p, 308, 448, message_red));
}

// 308 to the bottom holds seven lines; a message of 1000 characters, too
// long for them, fills them all.
TEST_F(WindowDrawingTest, LongMessageFillsTheLinesDownToTheBottom)
{
    std::string message;
    while (message.size() < 1000) message += "word/";
    message.resize(1000);
    const Picture p = draw("The Quorbles Vexton Edition", false, message.c_str());
    for (int line = 0; line < 7; ++line)
        EXPECT_TRUE(has_colour_in_rows(p, 308 + 20 * line, 324 + 20 * line, message_red)) << line;
    for (int line = 0; line < 7; ++line)
        EXPECT_FALSE(has_colour_in_rows(p, 324 + 20 * line, 328 + 20 * line, message_red)) << line;
}

// A ROM set the game cannot keep where it is installed, in folders up to a
// path at the system's limit: the page says so without asking for a set
// (the set is there) and shows the whole message, whose advice is its
// end; a path too long for the window keeps its start and its file's name,
// "..." standing for its middle.
TEST_F(WindowDrawingTest, APackThatCannotBeWrittenHasItsOwnPageWithTheWholeMessage)
{
    const char* folders[] = {"/home/player/Downloads/quorbles-linux-x64/", nullptr, nullptr};
    std::string long_folder = "/home/player/";
    while (long_folder.size() < 149) long_folder += "games/";
    long_folder.resize(149);
    long_folder += "/";
    ASSERT_EQ(long_folder.size(), 150u);
    std::string limit_folder = "/home/player/";
    while (limit_folder.size() < 4095 - 15) limit_folder += "a-folder-of-games/";
    limit_folder.resize(4095 - 16);
    limit_folder += "/";
    ASSERT_EQ((limit_folder + "quorbles.assets").size(), 4095u);
    folders[1] = long_folder.c_str();
    folders[2] = limit_folder.c_str();
    const std::string reason_and_advice = "quorbles.assets cannot be written: Permission denied. " +
                                          std::string(not_kept_advice);
    for (const char* folder : folders) {
        SCOPED_TRACE(std::strlen(folder));
        const std::string pack = std::string(folder) + "quorbles.assets";
        char message[rom_set_message_max];
        testing::internal::CaptureStderr();
        format_not_kept_message("The assets pack ", file_cannot_be_written(pack, errno_file_failure(EACCES)).c_str(),
                                message, sizeof message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(message) + "\n");
        ASSERT_EQ(std::string(message), "The assets pack " + std::string(folder) + reason_and_advice);

        const Picture p = draw("The Quorbles Vexton Edition", false, message);
        expect_line(p, *font, "The Quorbles Vexton Edition", 100, 3, yellow);
        expect_line(p, *font, "The game cannot keep its assets", 180, 2, white);
        expect_line(p, *font, "It has the ROM set, but cannot write what it takes from it here:", 220, 1, white);
        EXPECT_FALSE(has_colour_in_rows(p, 236, 448, white));

        // What the window shows: the message whole while it fits the nine
        // lines from 260 down; the limit's path shortened.
        const std::string shown = fit_window_message(window_font.widths, message, 9);
        if (std::strlen(folder) <= 150) {
            EXPECT_EQ(shown, message);
        } else {
            const size_t cut = shown.find("...");
            ASSERT_NE(cut, std::string::npos) << shown;
            EXPECT_EQ(shown.substr(0, 30), std::string(message).substr(0, 30));
            const std::string end = "/" + reason_and_advice;
            ASSERT_GT(shown.size(), cut + 3 + end.size()) << shown;
            EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
            EXPECT_EQ(shown.find("...", cut + 3), std::string::npos) << shown;
        }
        expect_message_lines(p, *font, shown, 260, 9);
    }
}

// A pack beside the game that it cannot read: the page says so and asks
// for no set (none is taken over the pack), with the whole message below.
TEST_F(WindowDrawingTest, APackThatCannotBeReadHasAPageOfItsOwnThatAsksForNoSet)
{
    const std::string message = "The assets pack /home/player/games/quorbles/quorbles.assets cannot be read: "
                                "Permission denied. Let the game read it, or move it away and start the game again "
                                "to make a new one from the ROM set.";
    ASSERT_TRUE(rom_set_pack_unread(message.c_str()));
    EXPECT_FALSE(rom_set_cannot_be_kept(message.c_str()));
    const Picture p = draw("The Quorbles Vexton Edition", false, message.c_str());
    expect_line(p, *font, "The Quorbles Vexton Edition", 100, 3, yellow);
    expect_line(p, *font, "The game cannot read its assets pack", 180, 2, white);
    expect_line(p, *font, "It keeps the pack as it is, and writes no new one over it:", 220, 1, white);
    // No guidance lines below it.
    EXPECT_FALSE(has_colour_in_rows(p, 236, 448, white));
    ASSERT_GE(message_lines(*font, message).size(), 2u);
    expect_message_lines(p, *font, message, 260, 9);
}

TEST_F(WindowDrawingTest, BuildingShowsOnlyTheTitleAndOneLine)
{
    const Picture p = draw("The Quorbles Vexton Edition", true, "a message that is not shown");
    EXPECT_EQ(p.at(2, 2), 0x1E4078u);
    expect_line(p, *font, "The Quorbles Vexton Edition", 100, 3, yellow);
    expect_line(p, *font, "Taking the graphics and sounds out of the ROM set...", 180, 1, white);
    EXPECT_FALSE(has_colour_in_rows(p, 196, 448, white));
    EXPECT_FALSE(has_colour_in_rows(p, 0, 448, message_red));
}

// --- Fitting a message to the window's lines -----------------------------

// Every character 8 pixels apart (width 6): 74 fit in a line of 592.
TEST(WindowMessageFit, APathIsCutFromItsMiddleByAsLittleAsMakesTheMessageFit)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;
    const std::string a200(200, 'a');
    const struct Case {
        const char* name;
        std::string message;
        int lines;
        std::string shown;
    } cases[] = {
        {"fits", "Not a .zip", 1, "Not a .zip"},
        // Keeping 70 of the path's 203 characters gives "x /a{34}...a{33}/"
        // (74 characters, ending after the '/') and "f y"; keeping 71 moves
        // the first break back to "x /", and the rest takes two lines more.
        {"one path", "x /" + a200 + "/f y", 2, "x /" + std::string(34, 'a') + "..." + std::string(33, 'a') + "/f y"},
        // Even "..." for the first path leaves 105 characters: it goes
        // whole, and the second keeps 67, the line's 74 with "... ".
        {"two paths", "/" + std::string(100, 'a') + " /" + std::string(100, 'b'), 1,
         "... /" + std::string(32, 'b') + "..." + std::string(34, 'b')},
        // No path: the message itself, 145 kept and "...", two lines of 74.
        {"no path", std::string(300, 'q'), 2, std::string(72, 'q') + "..." + std::string(73, 'q')},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_window_message(widths, c.message, c.lines), c.shown) << c.name;
}

// --- The X server's window ---------------------------------------------

class RomSetWindowTest : public ::testing::Test {
public:
    XServer x;
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        if (!fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp")) GTEST_SKIP() << "font.bmp is not built";
        if (const char* why = start_x_server(&x, "800x600x24")) GTEST_SKIP() << why;
        program = temp / "program/";
        fs::create_directories(program);
        fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "font.bmp", program + "font.bmp");
        script = WindowScript();
        rom_set_window_drawn = window_drawn;
    }
    void TearDown() override
    {
        rom_set_window_drawn = nullptr;
        stop_x_server(&x);
    }
    // The window's font, as the program's folder has it.
    const FontBlock& program_font()
    {
        static FontBlock font;
        const Bytes font_file = read_file(program + "font.bmp");
        EXPECT_EQ(read_font_bmp(font_file.data(), font_file.size(), &font), nullptr);
        return font;
    }
    int run_start()
    {
        EnvironmentValue display("DISPLAY", ":" + std::to_string(x.display));
        EnvironmentValue driver("SDL_VIDEODRIVER", "x11");
        const HostAssetsOptions options = {nullptr, nullptr, false, program.c_str()};
        return run_minimal_host("The Quorbles Vexton Edition", &options);
    }
    // The set beside the game, and a start that shows the window once and
    // builds nothing: its log.
    std::string start_with_the_set_beside()
    {
        write_set_files(program + "rom");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_start(), 0);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(script.guidance_drawings, 1);
        EXPECT_EQ(script.building_drawings, 0);
        return log;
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
    EXPECT_EQ(script.building_drawings, 2);
    EXPECT_TRUE(script.message_seen);
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
    EXPECT_FALSE(holds_7z_temporary_folder(program));
    EXPECT_EQ(0, std::memcmp(eeprom_region, stand_in_rom_file(13).data(), 128));

    // The screenshot.
    SDL_Surface* loaded = SDL_LoadBMP(script.screenshot.c_str());
    ASSERT_NE(loaded, nullptr);
    const Picture shot = picture_of(loaded);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 448);

    const FontBlock& font = program_font();
    EXPECT_EQ(shot.at(2, 2), 0x1E4078u);  // red 30, green 64, blue 120
    expect_line(shot, font, "The Quorbles Vexton Edition", 100, 3, 0xFFD90F);
    expect_line(shot, font, "Drop the arcade ROM set here", 180, 2, 0xFFFFFF);
    expect_line(shot, font, "quorbles.zip or .7z: the standard set, 4 Players World (set 1)", 220, 1, 0xFFFFFF);
    expect_line(shot, font, "The game takes its graphics and sounds from it, once.", 244, 1, 0xFFFFFF);
    expect_line(shot, font, "Or put it beside the game, and start the game again.", 268, 1, 0xFFFFFF);
    // No message yet: nothing in the message's colour, and nothing white
    // between the lines.
    EXPECT_FALSE(has_colour_in_rows(shot, 290, 448, 0xFF6E5A));
    EXPECT_FALSE(has_colour_in_rows(shot, 150, 180, 0xFFFFFF));
    EXPECT_FALSE(has_colour_in_rows(shot, 212, 220, 0xFFFFFF));
}

TEST_F(RomSetWindowTest, ClosingTheWindowEndsTheStartWith0)
{
    EXPECT_EQ(run_start(), 0);
    EXPECT_EQ(script.guidance_drawings >= 1, true);
    EXPECT_EQ(script.building_drawings, 0);
    EXPECT_FALSE(fs::exists(program + "quorbles.assets"));
}

// The log says the pack's message and that the window says why the game
// cannot keep its assets, and asks for no set; the window's last picture is
// that page, `shown` (the message as the page fits it) under its title.
void expect_page_of_a_set_that_cannot_be_kept(const std::string& log, const std::string& message,
                                               const std::string& shown, const Picture& shot, const FontBlock& font)
{
    EXPECT_NE(log.find(message + "\nThe window says why the game cannot keep its assets\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("The window asks"), std::string::npos) << log;
    ASSERT_EQ(shot.width, 640);
    expect_line(shot, font, "The game cannot keep its assets", 180, 2, white);
    EXPECT_FALSE(has_colour_in_rows(shot, 236, 448, white));
    expect_message_lines(shot, font, shown, 260, 9);
}

// Installed in a folder of 150 characters where the pack cannot be written
// (a folder stands at its name), with the set beside the game: the window
// opens on the page of a set that cannot be kept, and its message shows
// whole.
TEST_F(RomSetWindowTest, ASetBesideTheGameThatCannotBeKeptShowsItsWholeMessage)
{
    std::string folder = temp / "installed";
    while (folder.size() < 150) folder += "/games";
    folder.resize(150);
    program = folder + "/";
    fs::create_directories(program + "quorbles.assets/kept");
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "font.bmp", program + "font.bmp");
    const std::string log = start_with_the_set_beside();

    // The message, as the log has it.
    const std::string head = "The assets pack " + program + "quorbles.assets cannot be written: ";
    const size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string message = log.substr(at, log.find('\n', at) - at);
    ASSERT_EQ(message.substr(message.size() - std::strlen(not_kept_advice)), not_kept_advice);
    // The log, too, asks for no set.
    expect_page_of_a_set_that_cannot_be_kept(log, message, message, script.last, program_font());
}

// quorbles.assets beside the game is a link into a folder that is not
// there, with the set beside the game: the pack cannot be written through
// the link, and the window opens on the page of a set that cannot be kept,
// its message ending with what to do about the link.
TEST_F(RomSetWindowTest, APackLinkThatCannotBeWrittenThroughShowsThePageOfASetThatCannotBeKept)
{
    const std::string pack = program + "quorbles.assets";
    fs::create_symlink(temp / "gone/quorbles.assets", pack);
    const std::string log = start_with_the_set_beside();

    const std::string message = "The assets pack " + pack + " cannot be written: No such file or directory. It is "
                                "a link to " + (temp / "gone/quorbles.assets") +
                                ". Remove the link, or put the game in another folder, or start it with --assets "
                                "and a pack made elsewhere.";
    EXPECT_EQ(fs::read_symlink(pack), fs::path(temp / "gone/quorbles.assets"));
    const FontBlock& font = program_font();
    expect_page_of_a_set_that_cannot_be_kept(log, message, fit_window_message(font.widths, message, 9), script.last,
                                             font);
    expect_line(script.last, font, "It has the ROM set, but cannot write what it takes from it here:", 220, 1, white);
}

// A name that stands there and that nobody, root included, can read: a
// link into a loop of two links in the test's folder.
void make_loop_link(const TempFolder& temp, const std::string& path)
{
    if (!fs::is_symlink(temp / "loop_a")) {
        fs::create_symlink(temp / "loop_b", temp / "loop_a");
        fs::create_symlink(temp / "loop_a", temp / "loop_b");
    }
    fs::create_symlink(temp / "loop_a", path);
}

// quorbles.zip beside the game cannot be read: the window asks for a set
// and its message names the file and why.
TEST_F(RomSetWindowTest, ASetBesideTheGameThatCannotBeReadIsNamedInTheWindowsMessage)
{
    make_loop_link(temp, program + "quorbles.zip");
    const std::string message = program + "quorbles.zip cannot be read: Too many levels of symbolic links";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_start(), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(message + "\n"), std::string::npos) << log;

    const FontBlock& font = program_font();
    const Picture& shot = script.last;
    ASSERT_EQ(shot.width, 640);
    expect_line(shot, font, "Drop the arcade ROM set here", 180, 2, white);
    expect_message_lines(shot, font, message, 308, 7);
}

// A pack beside the game that it cannot read, with the set beside it too:
// the window opens on the pack's page, and a set dropped on it does not
// replace the pack either; closing it ends the start with 0.
TEST_F(RomSetWindowTest, APackThatCannotBeReadIsKeptAndADroppedSetDoesNotReplaceIt)
{
    const std::string set = temp / "set";
    write_set_files(set);
    write_set_files(program + "rom");
    const std::string pack = program + "quorbles.assets";
    make_loop_link(temp, pack);
    script.drops = {set};
    script.quit_after_drops = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_start(), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string message = "The assets pack " + pack +
                                " cannot be read: Too many levels of symbolic links. Let the game read it, or move "
                                "it away and start the game again to make a new one from the ROM set.";
    EXPECT_NE(log.find(message + "\nThe window says why the game cannot read its assets pack\n"), std::string::npos)
        << log;
    EXPECT_EQ(script.guidance_drawings, 2);
    EXPECT_EQ(script.building_drawings, 1);
    EXPECT_EQ(fs::read_symlink(pack), fs::path(temp / "loop_a"));
    EXPECT_EQ(log.find("The assets out of the ROM set"), std::string::npos) << log;

    const FontBlock& font = program_font();
    const Picture& shot = script.last;
    ASSERT_EQ(shot.width, 640);
    expect_line(shot, font, "The game cannot read its assets pack", 180, 2, white);
    EXPECT_FALSE(has_colour_in_rows(shot, 236, 448, white));
    expect_message_lines(shot, font, fit_window_message(font.widths, message, 9), 260, 9);
}

// The box as a test answers it: its texts kept, shown or not.
struct BoxSeen {
    int shows = 0;
    std::string title;
    std::string text;
    int answer = 0;
} box;

int answer_box(const char* title, const char* text)
{
    ++box.shows;
    box.title = title;
    box.text = text;
    return box.answer;
}

// The test's box in place of SDL's while it lives, answered with `answer`.
struct TestBox {
    int (*kept)(const char*, const char*) = rom_set_message_box;
    explicit TestBox(int answer)
    {
        rom_set_message_box = answer_box;
        box = BoxSeen();
        box.answer = answer;
    }
    ~TestBox() { rom_set_message_box = kept; }
};

// A start without font.bmp, its box answered with `answer`: the start's
// exit code, what the box and the log were given.
void expect_start_without_the_font(RomSetWindowTest* test, int answer, int expected_code)
{
    fs::remove(test->program + "font.bmp");
    const std::string text =
        "The game takes its graphics and sounds from the arcade ROM set (quorbles.zip or .7z: the standard set, 4 "
        "Players World), and there is none beside it; the window that asks for one does not open: " +
        test->program + "font.bmp cannot be read: No such file or directory.";
    const TestBox test_box(answer);
    ::testing::internal::CaptureStderr();
    const int code = test->run_start();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, expected_code);
    EXPECT_EQ(box.shows, 1);
    EXPECT_EQ(box.title, "The Quorbles Vexton Edition");
    EXPECT_EQ(box.text, text);
    EXPECT_NE(log.find(text + "\n"), std::string::npos) << log;
    // font.bmp is named once.
    EXPECT_EQ(log.find("font.bmp"), log.rfind("font.bmp")) << log;
    EXPECT_EQ(script.guidance_drawings, 0);
    EXPECT_FALSE(fs::exists(test->program + "quorbles.assets"));
}

// Nobody saw why the game cannot start: a failure.
TEST_F(RomSetWindowTest, WithoutItsFontTheWindowsTextGoesToTheLogAndTheStartEndsWith1WhenNoBoxShows)
{
    expect_start_without_the_font(this, -1, 1);
}

// The player read why and closed the box, as the window.
TEST_F(RomSetWindowTest, WithoutItsFontTheWindowsTextGoesToTheLogAndABoxThePlayerClosesEndsWith0)
{
    expect_start_without_the_font(this, 0, 0);
}

// With the set beside the game but no place to keep what it gives, the box
// does not say that there is none.
TEST_F(RomSetWindowTest, WithoutItsFontABoxSaysThatTheSetBesideTheGameCannotBeKept)
{
    fs::remove(program + "font.bmp");
    fs::create_directories(program + "quorbles.assets/kept");
    write_set_files(program + "rom");
    const TestBox test_box(0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_start(), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.shows, 1);
    const std::string head = "The game has its arcade ROM set, but cannot keep the graphics and sounds it takes from "
                             "it; the window that says so does not open: " +
                             program + "font.bmp cannot be read: No such file or directory.\n\nThe assets pack " +
                             program + "quorbles.assets cannot be written: ";
    EXPECT_EQ(box.text.substr(0, head.size()), head);
    EXPECT_EQ(box.text.substr(box.text.size() - std::strlen(not_kept_advice)), not_kept_advice);
}

// Without the font, a pack that cannot be read: the box says so, and
// asks for no set.
TEST_F(RomSetWindowTest, WithoutItsFontABoxSaysThatThePackCannotBeRead)
{
    fs::remove(program + "font.bmp");
    write_set_files(program + "rom");
    make_loop_link(temp, program + "quorbles.assets");
    const TestBox test_box(0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_start(), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.shows, 1);
    EXPECT_EQ(box.text, "The game cannot read the assets pack beside it, and keeps it as it is; the window that says "
                        "so does not open: " +
                            program + "font.bmp cannot be read: No such file or directory.\n\nThe assets pack " +
                            program +
                            "quorbles.assets cannot be read: Too many levels of symbolic links. Let the game read "
                            "it, or move it away and start the game again to make a new one from the ROM set.");
    EXPECT_EQ(fs::read_symlink(program + "quorbles.assets"), fs::path(temp / "loop_a"));
}

}  // namespace
