// What a program started from a terminal says, and whether it shows a
// message box: a pseudo-terminal for a run's standard error stream, and a
// stand-in for the dialog program (zenity) that SDL's message box starts
// where there is no X server, which notes that it ran.
#pragma once

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pseudo_terminal {

// A pseudo-terminal: the run's end is `name`; what the run wrote there is
// read back from the other end.
struct Terminal {
    int master = -1;
    std::string name;
    Terminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        if (const char* slave = ptsname(master)) name = slave;
    }
    ~Terminal()
    {
        if (master >= 0) close(master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    // What was written, once nothing more comes for a moment. The terminal
    // ends its lines with a carriage return too: those are left out.
    std::string written()
    {
        std::string text;
        char buffer[4096];
        while (poll_once()) {
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t i = 0; i < got; ++i)
                if (buffer[i] != '\r') text.push_back(buffer[i]);
        }
        return text;
    }
    bool poll_once()
    {
        pollfd wanted = {master, POLLIN, 0};
        return poll(&wanted, 1, 200) > 0 && (wanted.revents & POLLIN);
    }
};

// A stand-in zenity in the folder `tools` (made) that adds a line to the
// file `noted` (a path without a quote) each time it runs: with `tools`
// first on the PATH and no display, a message box the program shows
// starts it.
inline void make_stand_in_dialog(const std::string& tools, const std::string& noted)
{
    std::filesystem::create_directories(tools);
    std::ofstream(tools + "/zenity") << "#!/bin/sh\necho \"$@\" >> '" + noted + "'\n";
    std::filesystem::permissions(tools + "/zenity", std::filesystem::perms::owner_all);
}

// The start of a command that runs a program where no display can be had
// (no X server, no Wayland, no video driver named), with the stand-in
// dialog program of `tools` first on the PATH: "env ... ".
inline std::string without_display(const std::string& tools)
{
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH='" + tools + "':\"$PATH\" ";
}

}  // namespace pseudo_terminal
#endif
