// The window under a real X server (Xvfb, started on a free display by the
// test): the window takes the settings' size, and the picture it shows is
// the host's picture scaled with nearest sampling, centred, with the CRT
// mask multiplied in when asked. Skipped when no X server can be started.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/pacing.h"
#include "runtime/host/settings.h"
#include "tests/kit/x_server.h"
#include "sound/sound_board.h"


namespace {


// Fixture and tests that drive the host's window code through its shared globals and check the
// pixels that come out. SetUp builds window, renderer and texture in those globals and resets the
// settings; a test then changes settings, calls apply_window_settings, waits in window_size, draws
// with show_board and compares read_back with values worked out from board. That order matters,
// because the expected positions depend on the size the window has really reached. TearDown clears
// the globals so that the next test starts afresh.
struct HostWindowTest : ::testing::Test {
    XServer x_server;
    // The source picture, 320 x 224 in row order, one 0xRRGGBB word per pixel with the top byte
    // zero. Read-back words are masked with 0xFFFFFF before they are compared with it.
    std::vector<uint32_t> board = std::vector<uint32_t>(320 * 224);

    void SetUp() override
    {
#if defined(__linux__)
        // A skip returns from SetUp at once, but googletest still runs TearDown, which is why the
        // handles there are tested for null.
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        // The window, renderer and texture as the start-up makes them.
        host_window = SDL_CreateWindow("The Quorbles Vexton Edition", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       960, 672, SDL_WINDOW_RESIZABLE);
        if (host_window)
            host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (host_window && !host_renderer) host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_SOFTWARE);
        if (host_renderer)
            host_texture = SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 496, 224);
        // Each step above runs only if the one before it succeeded, so a null texture stands for a
        // failure of window, renderer or texture alike.
        if (!host_texture) GTEST_SKIP() << "no window: " << SDL_GetError();
        SDL_SetTextureScaleMode(host_texture, SDL_ScaleModeNearest);
        settings = default_settings();
        settings.wide = 0;
        settings.vsync = 0;
        // These globals outlive a test. With -1 in each field, nothing recorded for an earlier
        // window can match the new one's settings.
        last_window_applied = {-1, -1, -1};
        // Red changes with x, green with y and blue with both, so a picture shifted by one pixel
        // either way no longer matches. For example x = 40, y = 3 gives 280 & 0xFF = 0x18, 15 =
        // 0x0F and 40 ^ 3 = 0x2B, so 0x180F2B.
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 320; ++x)
                board[y * 320 + x] = static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
#else
        GTEST_SKIP() << "the X server test runs on Linux";
#endif
    }

    void TearDown() override
    {
#if defined(__linux__)
        // Textures go before their renderer: SDL frees a renderer's textures along with it, and
        // destroying one afterwards would use a dead pointer.
        destroy_presentation_textures();
        if (host_texture) SDL_DestroyTexture(host_texture);
        if (host_renderer) SDL_DestroyRenderer(host_renderer);
        if (host_window) SDL_DestroyWindow(host_window);
        host_texture = nullptr;
        host_renderer = nullptr;
        host_window = nullptr;
        // SDL closes its display connection here, while the server is still running; the server is
        // stopped last.
        SDL_Quit();
        settings = default_settings();
        last_window_applied = {-1, -1, -1};
        stop_x_server(&x_server);
#endif
    }

    // The window's size once the X server has taken a change.
    void window_size(int* w, int* h)
    {
        // Polls for about a second at most (40 x 25 ms) until renderer and window report the same
        // size. It doesn't know which size is wanted, and on a timeout it leaves the last values
        // read, so callers check w and h themselves.
        for (int i = 0; i < 40; ++i) {
            SDL_PumpEvents();
            SDL_GetRendererOutputSize(host_renderer, w, h);
            int ww = 0, wh = 0;
            SDL_GetWindowSize(host_window, &ww, &wh);
            if (*w == ww && *h == wh) return;
            SDL_Delay(25);
        }
    }

    std::vector<uint32_t> read_back(int w, int h)
    {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        // The pitch is in bytes, four per pixel. This is EXPECT because googletest's ASSERT macros
        // can't be used in a function that returns a value.
        EXPECT_EQ(SDL_RenderReadPixels(host_renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4), 0)
            << SDL_GetError();
        return out;
    }

    void show_board()
    {
        fill_host_frame(&host_picture, board.data(), nullptr, 320, 0);
        upload_host_frame(host_picture);
        ASSERT_TRUE(draw_window_picture());
    }
};

TEST_F(HostWindowTest, WindowTakesTheSettingsScaleAndShowsThePictureScaledNearest)
{
    settings.window_scale = 2;
    testing::internal::CaptureStderr();
    apply_window_settings();
    const std::string log = testing::internal::GetCapturedStderr();
    int w = 0, h = 0;
    window_size(&w, &h);
    // Fatal, since the loops below take their bounds from w and h and would index outside board if
    // the window were larger.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 448);
    EXPECT_NE(log.find("Window 640x448\n"), std::string::npos) << log;
    // Sharp, and smooth (whose whole-number first step is all of it at x2).
    for (int pixels : {0, 1}) {
        settings.pixels = pixels;
        show_board();
        const std::vector<uint32_t> out = read_back(w, h);
        // Mismatches are counted and checked once, so a bad picture gives one failure and not up
        // to 286,720. Each board pixel covers a 2 x 2 block: output (101, 51) must equal board
        // column 50, row 25.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((out[y * w + x] & 0xFFFFFF) != board[(y / 2) * 320 + x / 2]) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels " << pixels;
    }
}

TEST_F(HostWindowTest, VsyncOnlyWhenNeitherFastNorNoVsyncAndTheSoundMode)
{
    settings.vsync = 1;
    settings.sound = 1;
    for (int option = 0; option < 2; ++option) {
        host_options = HostOptions{};
        if (option == 0) host_options.no_vsync = 1;
        else host_options.fast_mode = 1;
        // Cleared before each pass, so a 1 afterwards can only come from the call below, made with
        // vsync wanted but one option against it.
        pacing.vsync_on = 0;
        apply_window_settings();
        EXPECT_EQ(pacing.vsync_on, 0) << option;
    }
    EXPECT_EQ(sound_stereo, 1);
    host_options = HostOptions{};
    // Wanted: on when the renderer takes it.
    apply_window_settings();
    // Not asserted, because a renderer may refuse vsync; the value only goes into the message
    // below. Switching it off must give 0 in either case.
    const int taken = pacing.vsync_on;
    settings.vsync = 0;
    settings.sound = 0;
    apply_window_settings();
    EXPECT_EQ(pacing.vsync_on, 0) << "was " << taken;
    EXPECT_EQ(sound_stereo, 0);
    reset_pacing();
}

TEST_F(HostWindowTest, IntegerScaleCentresThePictureOnBlack)
{
    settings.window_scale = 2;
    settings.integer_scale = 1;
    apply_window_settings();
    // Neither side is a whole multiple of 320 x 224, so there must be a border on all four sides.
    SDL_SetWindowSize(host_window, 700, 500);
    int w = 0, h = 0;
    window_size(&w, &h);
    // The rectangle below is worked out for exactly 700 x 500, so any other size can't be judged.
    if (w != 700 || h != 500) GTEST_SKIP() << "the X server kept the window at " << w << "x" << h;
    show_board();
    const std::vector<uint32_t> out = read_back(w, h);
    // Scale 2 (2.19 floored): 640 x 448 at (30, 26).
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 30 && x < 670 && y >= 26 && y < 474;
            // The border is taken off before halving, so output (33, 29) maps to board column 1,
            // row 1.
            const uint32_t want = inside ? board[((y - 26) / 2) * 320 + (x - 30) / 2] : 0;
            if ((out[y * w + x] & 0xFFFFFF) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(HostWindowTest, CrtModeMultipliesTheMaskIn)
{
    settings.window_scale = 2;
    settings.pixels = 3;
    apply_window_settings();
    int w = 0, h = 0;
    window_size(&w, &h);
    ASSERT_EQ(w, 640);
    std::fill(board.begin(), board.end(), 0xFFFFFFu);
    show_board();
    const std::vector<uint32_t> out = read_back(w, h);
    // A white picture times the mask is the mask (within a step of rounding).
    int wrong = 0;
    // A sample of 64 rows by 128 columns. The odd steps land on both even and odd output pixels,
    // so both halves of a doubled pixel are tested.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            const uint32_t mask = crt_mask_pixel(y, x, w, h);
            const uint32_t got = out[y * w + x];
            // Blue, green and red are compared separately, so that a rounding step in one can't
            // carry into the next.
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(mask >> shift & 0xFF);
                if (a - b > 1 || b - a > 1) ++wrong;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(HostWindowTest, FpsCounterDrawnAtTheTopRightOfThePicture)
{
    settings.window_scale = 2;
    settings.fps = 1;
    apply_window_settings();
    int w = 0, h = 0;
    window_size(&w, &h);
    ASSERT_EQ(w, 640);
    std::fill(board.begin(), board.end(), 0x204060u);
    // Presets the measurement so that the counter has a known text to draw, without timing real
    // frames.
    fps_measure = FpsMeasure{0, 0, 60, 0};
    show_board();
    const std::vector<uint32_t> out = read_back(w, h);
    // s = 448 / 224 = 2; "60 FPS" starts at 640 - 2 x 27 = 586, 8 down.
    EXPECT_EQ(out[8 * w + 586] & 0xFFFFFF, 0xFFE000u);    // the 6's top-left cell
    // From the text's corner this is 3 right and 3 down; at two pixels a cell that is cell column
    // 1, row 1.
    EXPECT_EQ(out[11 * w + 589] & 0xFFFFFF, 0x000000u);   // a shadow beside its second row
    EXPECT_EQ(out[8 * w + 584] & 0xFFFFFF, 0x204060u);    // the picture left of the text
    // TearDown doesn't reset this global, so the test does it here.
    reset_fps_measure(&fps_measure);
    settings.fps = 0;
}

TEST_F(HostWindowTest, WideAutoFromTheScreensShape)
{
    // Forgets any screen seen before, so that the first call below counts as a change and logs.
    screen_size_seen[0] = 0;
    screen_size_seen[1] = 0;
    testing::internal::CaptureStderr();
    update_wide_auto_from_screen();
    update_wide_auto_from_screen();   // the same screen: nothing more
    const std::string log = testing::internal::GetCapturedStderr();
    // Xvfb's 1280 x 1024 screen: 2 x 1280 < 3 x 1024, so off.
    EXPECT_EQ(log, "Screen 1280x1024: WIDE AUTO -> off\n");
    EXPECT_EQ(screen_size_seen[0], 1280);
    EXPECT_EQ(screen_size_seen[1], 1024);
}

}  // namespace
