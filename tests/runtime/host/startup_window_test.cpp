// The start-up's window in a real X server (Xvfb, started by the test on a
// free display; skipped when none can be started): the window opens at the
// settings' scale, as the X server itself reports it, and a key pressed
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
    // it cannot be told.
    void x_window_size(int* w, int* h)
    {
        *w = *h = 0;
#if defined(__linux__)
        const std::string command = "xwininfo -display :" + std::to_string(x_server.display) +
                                    " -name 'The Quorbles Vexton Edition' 2>/dev/null";
        for (int attempt = 0; attempt < 40 && (*w == 0 || *h == 0); ++attempt) {
            SDL_PumpEvents();
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, pipe)) {
                    std::sscanf(line, "  Width: %d", w);
                    std::sscanf(line, "  Height: %d", h);
                }
                pclose(pipe);
            }
            if (*w == 0 || *h == 0) SDL_Delay(25);
        }
#endif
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
        SDL_DestroyTexture(host_texture);
        SDL_DestroyRenderer(host_renderer);
        SDL_DestroyWindow(host_window);
        host_texture = nullptr;
        host_renderer = nullptr;
        host_window = nullptr;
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
