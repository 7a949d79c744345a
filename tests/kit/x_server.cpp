#include "tests/kit/x_server.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/kit/sanitizer_build.h"

#if defined(__linux__)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

uint32_t big_endian_word(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// An XWD file of a 24-bit true-colour window in Z format, 32 bits a pixel.
const char* read_xwd(const std::string& path, WindowShot* shot)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return "the picture file is cut short";
    const uint32_t header_size = big_endian_word(bytes, 0);
    const uint32_t format = big_endian_word(bytes, 8);
    const uint32_t width = big_endian_word(bytes, 16);
    const uint32_t height = big_endian_word(bytes, 20);
    const uint32_t byte_order = big_endian_word(bytes, 28);
    const uint32_t bits_per_pixel = big_endian_word(bytes, 44);
    const uint32_t bytes_per_line = big_endian_word(bytes, 48);
    const uint32_t colours = big_endian_word(bytes, 76);
    if (format != 2 || bits_per_pixel != 32 || width > 8192 || height > 8192) return "the picture is not 32-bit Z format";
    const size_t data = size_t(header_size) + 12 * size_t(colours);
    if (bytes.size() < data + size_t(bytes_per_line) * height || bytes_per_line < 4 * width)
        return "the picture file is cut short";
    shot->width = int(width);
    shot->height = int(height);
    shot->pixels.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &bytes[data + size_t(y) * bytes_per_line + 4 * size_t(x)];
            const uint32_t value = byte_order == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                                   : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16;
            shot->pixels[size_t(y) * width + x] = value & 0xFFFFFF;
        }
    return nullptr;
}

}  // namespace

const char* read_window_shot(const std::string& path, WindowShot* shot)
{
    return read_xwd(path, shot);
}

#if QUORBLES_ADDRESS_SANITIZER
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

bool have_xwd()
{
    return std::system("command -v xwd > /dev/null 2>&1") == 0;
}

const char* shoot_window(const std::string& command, const std::string& ready_file, const char* title, bool end_it,
                         WindowShot* shot, int* exit_code)
{
    *exit_code = -1;
    if (!have_xwd()) return "there is no xwd (x11-apps)";
    const pid_t pid = fork();
    if (pid < 0) return "the program cannot be started";
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const char* problem = nullptr;
    int status = 0;
    bool ended = false;
    for (int wait = 0; !path_exists(ready_file); ++wait) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            problem = "the program ended before the picture was ready";
            break;
        }
        if (wait == 6000) {
            problem = "the picture was not ready within 60 s";
            break;
        }
        usleep(10000);
    }
    if (!problem) {
        kill(pid, SIGSTOP);
        const std::string picture = ready_file + ".xwd";
        const std::string grab = "xwd -silent -name '" + std::string(title) + "' -out '" + picture + "'";
        problem = std::system(grab.c_str()) == 0 ? read_xwd(picture, shot) : "xwd did not take the window";
        std::remove(picture.c_str());
        kill(pid, SIGCONT);
    }
    if (!ended) {
        if (end_it || problem) kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) *exit_code = WEXITSTATUS(status);
    return problem;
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

bool have_xwd()
{
    return false;
}

const char* shoot_window(const std::string&, const std::string&, const char*, bool, WindowShot*, int* exit_code)
{
    *exit_code = -1;
    return "the X server tests run on Linux";
}
#endif
