// The start-up's window in a real X server (Xvfb, started by the test on a
// free display; skipped when none can be started): the window opens at the
// settings' scale, as the X server itself reports it, or at the largest
// that fits the screen when that is smaller, and a key pressed
// through the X server's XTEST extension reaches player 1's input port
// through the host's event pump, its device inputs and the edition's port
// writes. The program is driven in this process through the start-up's own
// functions: a key cannot be pushed into another process's keyboard state
// and then read back from its input port from outside.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>


#include "edition/edition_flow.h"
#include "runtime/board/board.h"
#include "runtime/host/controls.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup.h"
#include "runtime/host/host_window.h"
#include "runtime/host/settings.h"
#include "tests/kit/x_server.h"


namespace {


struct StartupWindowTest : ::testing::Test {
    XServer x_server;

    void SetUp() override
    {
#if defined(__linux__)
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        settings = default_settings();
        settings.wide = 0;
        settings.vsync = 0;
#else
        GTEST_SKIP() << "the X server test runs on Linux";
#endif
    }

    void TearDown() override
    {
#if defined(__linux__)
        destroy_presentation_textures();
        if (host_texture) SDL_DestroyTexture(host_texture);
        if (host_renderer) SDL_DestroyRenderer(host_renderer);
        if (host_window) SDL_DestroyWindow(host_window);
        host_texture = nullptr;
        host_renderer = nullptr;
        host_window = nullptr;
        SDL_Quit();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        host_services = core_host_services;
        settings = default_settings();
        stop_x_server(&x_server);
#endif
    }

    // The window's size as the X server reports it (xwininfo), 0 x 0 when
    // it cannot be told; its place on the screen in *x, *y when asked.
    void x_window_size(int* w, int* h, int* x = nullptr, int* y = nullptr)
    {
        *w = *h = 0;
        int left = 0, top = 0;
#if defined(__linux__)
        const std::string command = "xwininfo -display :" + std::to_string(x_server.display) +
                                    " -name 'The Quorbles Vexton Edition' 2>/dev/null";
        for (int attempt = 0; attempt < 40 && (*w == 0 || *h == 0); ++attempt) {
            SDL_PumpEvents();
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, pipe)) {
                    std::sscanf(line, "  Absolute upper-left X: %d", &left);
                    std::sscanf(line, "  Absolute upper-left Y: %d", &top);
                    std::sscanf(line, "  Width: %d", w);
                    std::sscanf(line, "  Height: %d", h);
                }
                pclose(pipe);
            }
            if (*w == 0 || *h == 0) SDL_Delay(25);
        }
#endif
        if (x) *x = left;
        if (y) *y = top;
    }

    void close_window()
    {
        SDL_DestroyTexture(host_texture);
        SDL_DestroyRenderer(host_renderer);
        SDL_DestroyWindow(host_window);
        host_texture = nullptr;
        host_renderer = nullptr;
        host_window = nullptr;
    }
};

TEST_F(StartupWindowTest, WindowOpensAtTheSettingsScale)
{
    for (int scale : {2, 1}) {
        settings.window_scale = scale;
        ASSERT_EQ(open_host_window("The Quorbles Vexton Edition"), nullptr);
        int w = 0, h = 0;
        x_window_size(&w, &h);
        if (w == 0) GTEST_SKIP() << "xwininfo cannot tell the window's size";
        EXPECT_EQ(w, scale * 320) << scale;
        EXPECT_EQ(h, scale * 224) << scale;
        SDL_GetWindowSize(host_window, &w, &h);
        EXPECT_EQ(w, scale * 320);
        EXPECT_EQ(h, scale * 224);
        Uint32 format = 0;
        int access = 0;
        ASSERT_EQ(SDL_QueryTexture(host_texture, &format, &access, &w, &h), 0);
        EXPECT_EQ(format, SDL_PIXELFORMAT_RGB888);
        EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
        EXPECT_EQ(w, 496);
        EXPECT_EQ(h, 224);
        close_window();
    }
}

// On the X server's 1280 x 1024 screen, the settings' scale 3 fits the
// cabinet's picture (960 x 672) but not 20:9's (1488 wide): that window
// takes scale 2 (992 x 448), inside the screen, and the log says why; the
// window settings keep it so, and a change to 16:9 (3 x 398 = 1194 wide)
// takes scale 3 again.
TEST_F(StartupWindowTest, AWindowTakesTheLargestScaleThatFitsTheScreen)
{
    const struct {
        int wide, width, height;
        const char* line;  // the log's line of a smaller scale, or none
    } cases[] = {
        {0, 960, 672, nullptr},
        {2, 992, 448, "Window: 2 times the picture, the largest that fits the screen's usable 1280x1024 (the settings "
                      "ask for 3)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wide);
        settings = default_settings();
        ASSERT_EQ(settings.window_scale, 3);
        settings.wide = c.wide;
        settings.vsync = 0;
        last_window_applied = {-1, -1, -1};
        ASSERT_EQ(open_host_window("The Quorbles Vexton Edition"), nullptr);
        int w = 0, h = 0, x = 0, y = 0;
        x_window_size(&w, &h, &x, &y);
        if (w == 0) GTEST_SKIP() << "xwininfo cannot tell the window's size";
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, 1280);
        EXPECT_LE(y + h, 1024);
        testing::internal::CaptureStderr();
        apply_window_settings();
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string size = "Window " + std::to_string(c.width) + "x" + std::to_string(c.height) + "\n";
        EXPECT_EQ(log, (c.line ? c.line : "") + size);
        if (c.wide == 2) {
            settings.wide = 1;
            testing::internal::CaptureStderr();
            apply_window_settings();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "Window 1194x672\n");
            x_window_size(&w, &h, &x, &y);
            for (int i = 0; i < 40 && w != 1194; ++i) x_window_size(&w, &h, &x, &y);
            EXPECT_EQ(w, 1194);
            EXPECT_GE(x, 0);
            EXPECT_LE(x + w, 1280);
        }
        close_window();
    }
}

#if defined(__linux__)
TEST_F(StartupWindowTest, KeyPressReachesPlayerOnesInputPort)
{
    XKeyboard keyboard;
    if (const char* why = keyboard.open()) GTEST_SKIP() << why;
    settings.window_scale = 2;
    ASSERT_EQ(open_host_window("The Quorbles Vexton Edition"), nullptr);
    host_options = HostOptions{};
    read_controls_file("");  // the defaults: player 1's right is the right arrow, jump the X key
    install_host_services();
    // Under --arcade-start the edition hands the bytes straight to the ports.
    start_as_arcade();
    SDL_SetWindowInputFocus(host_window);

    // The ports hold the complement of the bits: a pressed input reads 0.
    const auto port_after_frames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            host_services.pump_events();
            uint8_t bits[4] = {0, 0, 0, 0};
            uint8_t starts = 0;
            host_services.read_player_inputs(bits, &starts);
            host_services.apply_player_inputs(bits, starts);
            SDL_Delay(10);
        }
        return board.player_ports[0];
    };
    const auto wait_for_port = [&](uint8_t wanted) {
        for (int i = 0; i < 200; ++i)
            if (port_after_frames(1) == wanted) return true;
        return false;
    };
    // Focus reaches the window once it is mapped.
    for (int i = 0; i < 100 && !(SDL_GetWindowFlags(host_window) & SDL_WINDOW_INPUT_FOCUS); ++i) {
        SDL_SetWindowInputFocus(host_window);
        port_after_frames(1);
    }
    if (!(SDL_GetWindowFlags(host_window) & SDL_WINDOW_INPUT_FOCUS))
        GTEST_SKIP() << "the window does not get the keyboard's focus";
    EXPECT_TRUE(wait_for_port(0xFF));

    constexpr unsigned long right = 0xFF53;  // Right
    constexpr unsigned long jump = 0x78;     // x
    ASSERT_TRUE(keyboard.key(right, true));
    EXPECT_TRUE(wait_for_port(static_cast<uint8_t>(~input_right))) << std::hex << int(board.player_ports[0]);
    ASSERT_TRUE(keyboard.key(jump, true));
    EXPECT_TRUE(wait_for_port(static_cast<uint8_t>(~(input_right | input_jump))))
        << std::hex << int(board.player_ports[0]);
    keyboard.key(right, false);
    keyboard.key(jump, false);
    EXPECT_TRUE(wait_for_port(0xFF)) << std::hex << int(board.player_ports[0]);
    // The other players' ports saw nothing.
    for (int n = 1; n < 4; ++n) EXPECT_EQ(board.player_ports[n], 0xFF) << n;
    arcade_start = 0;
    edition = edition_block_at_start();
}
#endif

}  // namespace
