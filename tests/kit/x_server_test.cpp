// The tests' X servers: each takes a display of the tests' own range
// (:91 to :154), clear of the low displays a desktop uses, and holds it
// itself, so that a second server, as a test beside it would start, takes
// another one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/kit/x_server.h"

namespace {

// An environment variable put back as it was at the end.
struct KeptVariable {
    std::string name;
    bool was_set;
    std::string value;
    explicit KeptVariable(const char* variable) : name(variable)
    {
        const char* now = std::getenv(variable);
        was_set = now != nullptr;
        value = now ? now : "";
    }
    ~KeptVariable()
    {
        if (was_set) setenv(name.c_str(), value.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

bool display_socket_exists(int display)
{
    struct stat st;
    return stat(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), &st) == 0;
}

TEST(XServer, EachServerHoldsADisplayOfTheTestsRangeOfItsOwn)
{
#if !defined(__linux__)
    GTEST_SKIP() << "the X server tests run on Linux";
#endif
    const KeptVariable display_variable("DISPLAY");
    const KeptVariable driver_variable("SDL_VIDEODRIVER");
    XServer first, second;
    if (const char* why = start_x_server(&first, "320x240x24")) GTEST_SKIP() << why;
    const char* why = start_x_server(&second, "320x240x24");
    EXPECT_EQ(why, nullptr) << why;
    EXPECT_NE(first.display, second.display);
    EXPECT_EQ(std::string(std::getenv("DISPLAY")), ":" + std::to_string(second.display));
    EXPECT_EQ(std::string(std::getenv("SDL_VIDEODRIVER")), "x11");
    for (XServer* server : {&first, &second}) {
        SCOPED_TRACE(server->display);
        EXPECT_GE(server->display, 91);
        EXPECT_LE(server->display, 154);
        // Its server answers there, and leaves it when it stops.
        setenv("DISPLAY", (":" + std::to_string(server->display)).c_str(), 1);
        XKeyboard keyboard;
        EXPECT_EQ(keyboard.open(), nullptr);
        keyboard.close();
        const int display = server->display;
        stop_x_server(server);
        EXPECT_EQ(server->pid, -1);
        EXPECT_FALSE(display_socket_exists(display));
    }
}

}  // namespace
