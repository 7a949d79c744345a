#include "tests/kit/x_server.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__linux__)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORBLES_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORBLES_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

#if defined(__linux__)
static bool path_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

const char* start_x_server(XServer* server, const char* screen)
{
    // Test programs run side by side: each starts its search at a place of
    // its own, and takes a display only when its own server still runs after
    // the display's socket appeared.
    const int start = static_cast<int>(getpid() % 64);
    for (int i = 0; i < 64; ++i) {
        const int display = 91 + (start + i) % 64;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (path_exists(socket) || path_exists("/tmp/.X" + std::to_string(display) + "-lock")) continue;
        // Appended rather than "a" + b: GCC 12 at -O3 warns falsely of an
        // overlapping copy in the latter.
        std::string name = ":";
        name += std::to_string(display);
        const pid_t pid = fork();
        if (pid < 0) return "Xvfb cannot be started";
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        bool ended = false;
        for (int wait = 0; wait < 100 && !path_exists(socket); ++wait) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            usleep(50000);
        }
        if (!ended) {
            usleep(100000);
            int status = 0;
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        if (ended) {
            if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) return "there is no Xvfb";
            continue;   // another server took this display: try the next
        }
        if (!path_exists(socket)) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return "Xvfb did not open its display";
        }
        server->pid = pid;
        server->display = display;
        setenv("DISPLAY", name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return nullptr;
    }
    return "no free display";
}

void stop_x_server(XServer* server)
{
    if (server->pid > 0) {
        kill(static_cast<pid_t>(server->pid), SIGTERM);
        int status = 0;
        waitpid(static_cast<pid_t>(server->pid), &status, 0);
    }
    server->pid = -1;
    server->display = -1;
}
#else
const char* start_x_server(XServer*, const char*)
{
    return "the X server tests run on Linux";
}

void stop_x_server(XServer*) {}
#endif
