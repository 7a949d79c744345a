/*
 * Gives a test a private Xvfb server, programs running on it, key presses through XTEST and window
 * pictures read back from xwd files. start_x_server comes first: it puts the display into the
 * environment, where programs started later and XKeyboard::open find it. shoot_window joins the
 * parts, from starting a command through waiting for its ready file to the picture and the end of
 * the run. The start, open and picture calls return nullptr on success, or a text that says what
 * went wrong. Outside Linux the same calls report that they need Linux, or do nothing; only
 * reading a picture file works there too.
 */
#include "tests/kit/x_server.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/kit/sanitizer_build.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The caller makes sure that at + 3 lies inside bytes: read_xwd asks for 100 bytes first, and its
// highest offset is 76.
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
    // The limit of 8192 a side also keeps 4 * width and the int sizes below from overflowing.
    if (format != 2 || bits_per_pixel != 32 || width > 8192 || height > 8192) return "the picture is not 32-bit Z format";
    // The pixels follow the header and a colour table of 12 bytes an entry: a 100-byte header and
    // 256 colours put them at 100 + 3072 = 3172.
    const size_t data = size_t(header_size) + 12 * size_t(colours);
    // Lines may be padded, so bytes_per_line can exceed 4 * width. A smaller value would make the
    // last pixels of a line read beyond it.
    if (bytes.size() < data + size_t(bytes_per_line) * height || bytes_per_line < 4 * width)
        return "the picture file is cut short";
    shot->width = int(width);
    shot->height = int(height);
    shot->pixels.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &bytes[data + size_t(y) * bytes_per_line + 4 * size_t(x)];
            // Byte order 0 has the lowest byte first: 33 22 11 00 gives 0x112233, as 00 11 22 33
            // does in the other order. The fourth byte is left out.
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
// AddressSanitizer's runtime looks this function up by its C name at program start, so linking
// this code in turns leak checks off for the whole test program.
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

// The tests' displays: a range of their own, clear of the low displays a
// desktop's servers take.
constexpr int first_test_display = 91;
// The last display is 91 + 64 - 1 = 154. The header's text and x_server_test.cpp name both ends,
// so they change together with these.
constexpr int test_display_count = 64;

// Xvfb on `display` (-displayfd with the display named: the server locks
// it itself and writes its number once it takes connections). The server's
// pid, or -1 when it ended without taking the display (another server holds
// it), or when *problem says why no server runs.
static pid_t start_xvfb_on(int display, const char* screen, const char** problem)
{
    // The server writes its display number to ready[1] and the parent reads it from ready[0]. The
    // write end has to stay open across exec, so it must not be marked close-on-exec.
    int ready[2];
    if (pipe(ready) != 0) {
        *problem = "Xvfb cannot be started";
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(ready[0]);
        close(ready[1]);
        *problem = "Xvfb cannot be started";
        return -1;
    }
    if (pid == 0) {
        close(ready[0]);
        std::freopen("/dev/null", "w", stderr);
        const std::string name = ":" + std::to_string(display);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // 127 tells the parent that exec failed. _exit leaves the parent's copied stdio buffers
        // and exit handlers alone.
        _exit(127);
    }
    // While the parent held a write end too, the read below would never meet end of file, and a
    // server that died would cost the full 30 s.
    close(ready[1]);
    // The display's number and a line feed; end of file when the server
    // ended without one. A server under a loaded machine may take a while.
    std::string number;
    bool said = false;
    bool ended = false;
    // Only polls that bring nothing count towards the limit: 300 of them at 100 ms each.
    for (int waited_ms = 0; !said && !ended && waited_ms < 30000;) {
        pollfd wanted = {ready[0], POLLIN, 0};
        const int polled = poll(&wanted, 1, 100);
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) {
            waited_ms += 100;
            continue;
        }
        char c = 0;
        const ssize_t got = read(ready[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = true;
        } else if (c == '\n') {
            // Only the number asked for counts: for display 91 the text must be "91" before the
            // line feed. Any other number is handled like a server that ended.
            said = number == std::to_string(display);
            ended = !said;
        } else if (c >= '0' && c <= '9') {
            number += c;
        }
    }
    close(ready[0]);
    if (said) return pid;
    // The child may have ended already, but its pid stays reserved until waitpid takes it, so the
    // signal cannot reach another process.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // A server that ended by itself leaves *problem null, and the caller goes on to the next
    // display. A failed exec or a time-out sets it, which stops the search.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) *problem = "there is no Xvfb";
    else if (!ended) *problem = "Xvfb did not open its display";
    return -1;
}

const char* start_x_server(XServer* server, const char* screen)
{
    // Test programs run side by side, each with servers of its own: each
    // server is asked for the displays of the range in turn and takes the
    // first it can lock itself, so that two tests never share one (one's
    // server would end under the other's windows).
    for (int display = first_test_display; display < first_test_display + test_display_count; ++display) {
        const char* problem = nullptr;
        const pid_t pid = start_xvfb_on(display, screen, &problem);
        if (problem) return problem;
        if (pid < 0) continue;   // another server holds it
        server->pid = pid;
        server->display = display;
        const std::string name = ":" + std::to_string(display);
        // Set in this process, so that programs forked later inherit it. A second server takes
        // both variables over from the first.
        setenv("DISPLAY", name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return nullptr;
    }
    return "no display of the tests' range is free";
}

bool have_xwd()
{
    return std::system("command -v xwd > /dev/null 2>&1") == 0;
}

const char* take_window_shot(const char* title, const std::string& path, WindowShot* shot)
{
    // Title and path stand in single quotes for the shell, so neither may contain one.
    const std::string grab = "xwd -silent -name '" + std::string(title) + "' -out '" + path + "' 2>/dev/null";
    const char* problem = std::system(grab.c_str()) == 0 ? read_xwd(path, shot) : "xwd did not take the window";
    std::remove(path.c_str());
    return problem;
}

const char* start_background_run(const std::string& command, BackgroundRun* run)
{
    *run = BackgroundRun{};
    const pid_t pid = fork();
    if (pid < 0) return "the program cannot be started";
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Only a failed fork is reported by this function; a shell that cannot be run shows up
        // later as exit code 127.
        _exit(127);
    }
    run->pid = pid;
    return nullptr;
}

// Called once waitpid has taken the pid. The system may then give that number to another process,
// so ended is what keeps later calls from signalling or waiting for it.
static void take_end(BackgroundRun* run, int status)
{
    run->ended = true;
    run->exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool wait_for_background_run(BackgroundRun* run, int ms)
{
    // The process is looked at before the time is: 0 ms means one look without sleeping, 10 ms
    // means two looks with one sleep between.
    for (int waited = 0; !run->ended && run->pid > 0; waited += 10) {
        int status = 0;
        if (waitpid(static_cast<pid_t>(run->pid), &status, WNOHANG) == run->pid) {
            take_end(run, status);
            break;
        }
        if (waited >= ms) break;
        usleep(10000);
    }
    return run->ended;
}

// Whether the process catches SIGTERM now: its handler is set (the
// system's list of the signals it catches, /proc/PID/status).
static bool catches_end_signal(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The mask is hexadecimal, with signal n at bit n - 1. SIGTERM is 15, so bit 14 counts: 4002
    // has it, 0002 has SIGINT alone. A process without a status file gives false.
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

void end_background_run(BackgroundRun* run)
{
    // This guard must stay ahead of the kill: a run that never started has pid -1, and kill with
    // -1 signals every process the user may signal.
    if (run->ended || run->pid <= 0) return;
    // A program takes SIGTERM as the end of its run only once its start has
    // gone through (its last step catches the end signals): until then it
    // would end on it unseen, as any process does. Waited for while it
    // runs, within a bound far above a start's.
    for (int waited = 0; waited < 120000 && !catches_end_signal(run->pid); waited += 10)
        if (wait_for_background_run(run, 10)) return;
    // Sent even when the 120 s went by without a handler; the signal then kills the process and
    // exit_code becomes -1. The wait after it has no limit, so the program has to end on SIGTERM.
    kill(static_cast<pid_t>(run->pid), SIGTERM);
    int status = 0;
    if (waitpid(static_cast<pid_t>(run->pid), &status, 0) == run->pid) take_end(run, status);
}

const char* shoot_window(const std::string& command, const std::string& ready_file, const char* title, bool end_it,
                         WindowShot* shot, int* exit_code)
{
    *exit_code = -1;
    if (!have_xwd()) return "there is no xwd (x11-apps)";
    BackgroundRun run;
    if (const char* problem = start_background_run(command, &run)) return problem;
    const char* problem = nullptr;
    // The file must not exist before the call, or the picture is taken at once. It is looked for
    // before the program's end is, every 10 ms, 6000 times for the 60 s.
    for (int wait = 0; !path_exists(ready_file); ++wait) {
        if (wait_for_background_run(&run, 0)) {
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
        // Stopped, the program cannot redraw or close its window while xwd reads it; the server is
        // a process of its own and still answers. SIGCONT has to follow even when the picture
        // fails, since a stopped process would not act on the SIGTERM below.
        kill(static_cast<pid_t>(run.pid), SIGSTOP);
        problem = take_window_shot(title, ready_file + ".xwd", shot);
        kill(static_cast<pid_t>(run.pid), SIGCONT);
    }
    // A failed picture ends the program even without end_it, as nothing else might. Otherwise the
    // wait lasts until the program ends by itself, without a limit.
    if (end_it || problem) {
        end_background_run(&run);
    } else {
        while (!wait_for_background_run(&run, 1000)) {
        }
    }
    *exit_code = run.exit_code;
    return problem;
}

XKeyboard::~XKeyboard()
{
    // The connection is closed before the libraries are unloaded, because close_display_ points
    // into libX11.
    close();
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
}

void XKeyboard::close()
{
    if (display_) close_display_(display_);
    // With display_ null a further close does nothing, so the destructor can follow an explicit
    // one, and key returns false.
    display_ = nullptr;
}

const char* XKeyboard::open()
{
    // One call per object: a second would overwrite the handles and the connection. After a
    // failure the destructor still unloads whatever was loaded.
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return "libX11 or libXtst cannot be loaded";
    // The casts spell out the libraries' C signatures by hand, with Display* as void*, and have to
    // match them exactly, as the compiler cannot check them.
    open_display_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_display_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    keysym_to_keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
    fake_key_ = reinterpret_cast<int (*)(void*, unsigned int, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    if (!open_display_ || !close_display_ || !keysym_to_keycode_ || !flush_ || !fake_key_)
        return "libX11 or libXtst lacks a call";
    display_ = open_display_(nullptr);
    return display_ ? nullptr : "the X server cannot be reached";
}

bool XKeyboard::key(unsigned long keysym, bool down)
{
    if (!display_) return false;
    // A keycode names a key, not a character: the keysyms of "a" and "A" give the same key, and
    // Shift has to be pressed separately.
    const unsigned keycode = keysym_to_keycode_(display_, keysym);
    if (keycode == 0) return false;
    fake_key_(display_, keycode, down ? 1 : 0, 0);
    // Xlib buffers requests. Without the flush a press could stay in this process while tap
    // sleeps, and the key would not be held for that time.
    flush_(display_);
    return true;
}

bool XKeyboard::tap(unsigned long keysym, int hold_ms)
{
    if (!key(keysym, true)) return false;
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    return key(keysym, false);
}

// Waits until the server has gone, so its display is free again on return. The pid of -1 makes a
// second call harmless; DISPLAY keeps its value.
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

const char* take_window_shot(const char*, const std::string&, WindowShot*)
{
    return "the X server tests run on Linux";
}

// The run is still reset, so that it holds no pid or end from an earlier use.
const char* start_background_run(const std::string&, BackgroundRun* run)
{
    *run = BackgroundRun{};
    return "the X server tests run on Linux";
}

bool wait_for_background_run(BackgroundRun* run, int)
{
    return run->ended;
}

void end_background_run(BackgroundRun*) {}

XKeyboard::~XKeyboard() = default;

void XKeyboard::close() {}

const char* XKeyboard::open()
{
    return "the X server tests run on Linux";
}

bool XKeyboard::key(unsigned long, bool)
{
    return false;
}

bool XKeyboard::tap(unsigned long, int)
{
    return false;
}
#endif
