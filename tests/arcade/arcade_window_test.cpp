// The arcade program's window under a real X server (Xvfb on a free
// display, skipped when it cannot start): the 320 x 224 frame fills the
// 960 x 672 window three times enlarged, and a wider window centres it
// between black columns. The pixels are read back from the renderer. The
// program itself opens its window three times the picture where that fits
// the screen, else at the largest scale that fits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>


#include "arcade/arcade_host.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/presentation.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/x_server.h"


namespace {


struct ArcadeWindowTest : testing::Test {
    XServer x_server;
    std::vector<uint32_t> board = std::vector<uint32_t>(320 * 224);

    void SetUp() override
    {
#if defined(__linux__)
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        if (!open_window(960, 672)) GTEST_SKIP() << "no window: " << SDL_GetError();
        host_options = HostOptions{};
        reset_pacing();
        scale_mode = 0;
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 320; ++x)
                board[y * 320 + x] =
                    static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
#else
        GTEST_SKIP() << "the X server test runs on Linux";
#endif
    }

    // The window, renderer and texture as the start-up makes them, at a
    // given size.
    bool open_window(int w, int h)
    {
        close_window();
        host_window = SDL_CreateWindow("The Quorbles Arcade Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                       h, SDL_WINDOW_RESIZABLE);
        if (host_window)
            host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (host_window && !host_renderer) host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_SOFTWARE);
        if (host_renderer)
            host_texture =
                SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 224);
        return host_texture != nullptr;
    }

    void close_window()
    {
        destroy_presentation_textures();
        if (host_texture) SDL_DestroyTexture(host_texture);
        if (host_renderer) SDL_DestroyRenderer(host_renderer);
        if (host_window) SDL_DestroyWindow(host_window);
        host_texture = nullptr;
        host_renderer = nullptr;
        host_window = nullptr;
    }

    void TearDown() override
    {
#if defined(__linux__)
        close_window();
        SDL_Quit();
        host_options = HostOptions{};
        scale_mode = 0;
        stop_x_server(&x_server);
#endif
    }

    // The output size once the X server has taken the window's size.
    void output_size(int* w, int* h)
    {
        for (int i = 0; i < 40; ++i) {
            SDL_PumpEvents();
            SDL_GetRendererOutputSize(host_renderer, w, h);
            int ww = 0, wh = 0;
            SDL_GetWindowSize(host_window, &ww, &wh);
            if (*w == ww && *h == wh) return;
            SDL_Delay(25);
        }
    }

    // The frame uploaded as the host frame does it, then drawn as
    // arcade_present_frame draws it; the window's pixels.
    std::vector<uint32_t> show(int w, int h)
    {
        fill_host_frame(&frame_upload_buffer, board.data(), nullptr, 320, 0);
        EXPECT_EQ(SDL_UpdateTexture(host_texture, nullptr, frame_upload_buffer.pixels, host_frame_stride * 4), 0);
        EXPECT_TRUE(draw_texture_in_window(host_texture, {0, 0, 320, 224}, 320, scale_mode, false));
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        EXPECT_EQ(SDL_RenderReadPixels(host_renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4), 0)
            << SDL_GetError();
        return out;
    }
};

TEST_F(ArcadeWindowTest, TheFrameFillsTheWindowThreeTimesEnlarged)
{
    int w = 0, h = 0;
    output_size(&w, &h);
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 672);
    // Sharp, and smooth (whose whole-number step is all of it at x3).
    for (int mode : {0, 1}) {
        scale_mode = mode;
        const std::vector<uint32_t> out = show(w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((out[y * w + x] & 0xFFFFFF) != board[(y / 3) * 320 + x / 3]) ++wrong;
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
    // The present itself counts as shown, and the dummy video presents
    // nothing.
    const uint32_t shown = slow_statistics.presented_frames;
    arcade_present_frame();
    EXPECT_EQ(slow_statistics.presented_frames, shown + 1);
    host_options.dummy_video = 1;
    arcade_present_frame();
    EXPECT_EQ(slow_statistics.presented_frames, shown + 1);
}

TEST_F(ArcadeWindowTest, BilinearKeepsEachPixelsCentre)
{
    int w = 0, h = 0;
    output_size(&w, &h);
    ASSERT_EQ(w, 960);
    scale_mode = 2;
    const std::vector<uint32_t> out = show(w, h);
    int far = 0;
    for (int y = 1; y < h; y += 3)
        for (int x = 1; x < w; x += 3) {
            const uint32_t got = out[y * w + x], want = board[(y / 3) * 320 + x / 3];
            for (int shift : {0, 8, 16}) {
                const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                if (d > 2 || d < -2) ++far;
            }
        }
    EXPECT_EQ(far, 0);
}

TEST_F(ArcadeWindowTest, AWiderWindowLeavesBlackColumnsAtBothSides)
{
    ASSERT_TRUE(open_window(1000, 672)) << SDL_GetError();
    int w = 0, h = 0;
    output_size(&w, &h);
    if (w != 1000 || h != 672) GTEST_SKIP() << "the window stayed " << w << "x" << h;
    const std::vector<uint32_t> out = show(w, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t want = x < 20 || x >= 980 ? 0 : board[(y / 3) * 320 + (x - 20) / 3];
            if ((out[y * w + x] & 0xFFFFFF) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// The program on a screen of 1280 x 1024, and on one of 800 x 600 where 960
// x 672 does not fit: there 2 times the picture, 640 x 448, and the log says
// why.
TEST(ArcadeProgramWindow, OpensAtTheLargestScaleUpToThreeThatFitsTheScreen)
{
    const struct {
        const char* screen;
        const char* scale_line;  // the log's line of a smaller scale, or none
        const char* window_line;
    } cases[] = {
        {"1280x1024x24", nullptr, "Window: 960x672, its picture 960x672 pixels\n"},
        {"800x600x24",
         "Window: 2 times the picture, the largest that fits the screen's usable 800x600 (the program's own is 3)\n",
         "Window: 640x448, its picture 640x448 pixels\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        XServer x_server;
        if (const char* why = start_x_server(&x_server, c.screen)) GTEST_SKIP() << why;
        arcade_support::TempFolder temp;
        const std::string folder = arcade_support::arcade_program_folder(temp);
        arcade_support::write_text(temp / "end.script", "3 end\n");
        // SDL's X11 libraries keep allocations past SDL_Quit: under the
        // sanitizers the run is checked for everything but leaks.
        const arcade_support::ArcadeRun run =
            arcade_support::run_arcade(temp, folder, "--script end.script --fast --assets " +
                                                         arcade_support::shell_quoted(arcade_support::made_up_pack()),
                                       "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0");
        stop_x_server(&x_server);
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_NE(run.log.find(c.window_line), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("the largest that fits") == std::string::npos, c.scale_line == nullptr) << run.log;
        EXPECT_NE(run.log.find(c.scale_line ? c.scale_line : c.window_line), std::string::npos) << run.log;
    }
}

}  // namespace
