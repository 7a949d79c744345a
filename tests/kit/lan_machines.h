// Several quorbles processes side by side, as the machines of one LAN: each
// with its own --lan-name, --actions file and --lan-hashes file, started a
// little apart, all in a network namespace of their own (unshare -rn with
// the loopback up) when the system allows one, so that the fixed browse and
// host ports meet no other test. Without a namespace they run on the
// machine's own loopback: the test then holds the ctest resource lock
// "lan_ports".
//
// On one loopback only one process browses at a time (a datagram to
// 127.0.0.1 on the browse port reaches one of the sockets bound to it), so
// the joining machines' actions should browse one after another.
//
// A machine may show a real window on an X server of the test's own
// (x_server.h) and have it taken (xwd) while the run goes on: the machine
// is stopped (SIGSTOP) for the picture once a file exists or its log holds
// a text, so the picture is what it presented then, also while its game
// waits for a player and no frame runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/assets_set_support.h"
#include "tests/kit/x_server.h"

namespace lan_machines {

using assets_support::read_text;
using assets_support::run_shell;
using assets_support::shell_quoted;
using assets_support::TempFolder;

// A picture of a machine's window, taken when `ready_file` (in the test's
// folder) exists or, without one, a quarter of a second after its log holds
// `log_text`.
struct LanShot {
    std::string ready_file;
    std::string log_text;
};

struct LanMachine {
    std::string name;        // --lan-name, and the stem of its files in the test's folder
    std::string actions;     // the actions file's text ("": none given)
    std::string arguments;   // further arguments, quoted by the caller
    int kill_after_ms = 0;   // SIGKILL this long after its start (0: never)
    int kill_after_lan_lines = 0;   // SIGKILL once its LAN file holds this many lines (0: never)
    std::string environment{};   // "NAME=value ..." for its process alone, quoted by the caller
    int display = -1;            // its window on this X display (-1: no window)
    std::string window_title{};  // the title xwd finds its window by
    std::vector<LanShot> shots{};   // taken one after another
};

struct LanMachineRun {
    int code = -1;           // exit status; 128 + 9 when killed
    std::string out;
    std::string log;
    std::vector<std::string> lan_lines;   // its --lan-hashes file
    std::vector<WindowShot> shots;        // one per LanShot, in order
    std::vector<std::string> shot_problems;   // "" for each shot taken
};

// True when this user may make a network namespace of its own.
inline bool own_network_available()
{
    static const int available = run_shell("unshare -rn true > /dev/null 2>&1") == 0 ? 1 : 0;
    return available != 0;
}

inline std::vector<std::string> file_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(read_text(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file a machine's shot k is kept in, in the test's folder.
inline std::string shot_file(const LanMachine& m, size_t k)
{
    return m.name + "_shot_" + std::to_string(k) + ".xwd";
}

// Runs every machine from temp with program_folder/quorbles, `common` (quoted
// by the caller) before each machine's own arguments, the machines started
// stagger_ms apart in the order given (after one with a real window, once
// that window is open); every process is killed after
// `seconds` at the latest. Files in temp: NAME.actions, NAME.lan, NAME.out,
// NAME.log, NAME.code.
inline std::vector<LanMachineRun> run_lan_machines(const TempFolder& temp, const std::string& program_folder,
                                                   const std::string& common, const std::vector<LanMachine>& machines,
                                                   int seconds, int stagger_ms = 500)
{
    const bool own_network = own_network_available();
    std::string script = "cd " + shell_quoted(temp.path.string()) + " || exit 1\n";
    if (own_network) script += "ip link set lo up || exit 1\n";
    // The waits poll many times a second while the machines run; a process
    // started at each poll (sleep, grep, cat) would take more of the cores
    // than the machines do. bash polls with its builtins alone: `nap` waits
    // on a pipe that nobody writes, and the files are read by the shell.
    script += "mkfifo nap.fifo && exec 9<> nap.fifo || exit 1\n"
              "nap() { read -r -t \"$1\" -u 9 _; }\n"
              // Whether the file has a line beginning with $2 (the pattern
              // `$2*`) or, with $3 = any, holding $2 anywhere.
              "has_line() {\n"
              "  local lines=() line\n"
              "  [ -r \"$1\" ] && mapfile -t lines < \"$1\"\n"
              "  for line in \"${lines[@]}\"; do\n"
              "    if [ \"$3\" = any ]; then [[ $line == *\"$2\"* ]] && return 0; else [[ $line == \"$2\"* ]] && return 0; fi\n"
              "  done\n"
              "  return 1\n"
              "}\n"
              // Whether the file holds fewer than $2 whole lines (those
              // ended by a newline, as `wc -l` counts them).
              "fewer_lines() {\n"
              "  local lines=()\n"
              "  [ -r \"$1\" ] && mapfile lines < \"$1\"\n"
              "  local n=${#lines[@]}\n"
              "  [ \"$n\" -gt 0 ] && [[ ${lines[n - 1]} != *$'\\n' ]] && n=$((n - 1))\n"
              "  [ \"$n\" -lt \"$2\" ]\n"
              "}\n";
    const std::string program = shell_quoted(program_folder + "/quorbles");
    for (size_t i = 0; i < machines.size(); ++i) {
        const LanMachine& m = machines[i];
        const std::string stem = shell_quoted(m.name);
        const std::string n = std::to_string(i);
        if (i > 0 && stagger_ms > 0) script += "sleep " + std::to_string(stagger_ms / 1000.0) + "\n";
        std::string arguments = common + " --lan-name " + stem + " --lan-hashes " + shell_quoted(m.name + ".lan");
        if (!m.actions.empty()) {
            std::ofstream(temp / (m.name + ".actions"), std::ios::binary | std::ios::trunc) << m.actions;
            arguments += " --actions " + shell_quoted(m.name + ".actions");
        }
        if (!m.arguments.empty()) arguments += " " + m.arguments;
        // SDL's X11 and D-Bus libraries keep allocations past SDL_Quit: a
        // machine with a window is checked for all but leaks under the
        // sanitizers; one without sees no X server (D-Bus would find the
        // test's own).
        const std::string display = ":" + std::to_string(m.display);
        const std::string video = m.display >= 0 ? "SDL_VIDEODRIVER=x11 DISPLAY=" + display + " ASAN_OPTIONS=detect_leaks=0 "
                                                 : "env -u DISPLAY SDL_VIDEODRIVER=dummy ";
        script += video + "SDL_AUDIODRIVER=dummy " + (m.environment.empty() ? "" : m.environment + " ") + program +
                  " " + arguments + " > " + shell_quoted(m.name + ".out") + " 2> " + shell_quoted(m.name + ".log") +
                  " 9>&- &\n";
        script += "P" + n + "=$!\n";
        if (!m.shots.empty()) {
            // One after another: wait for the shot's sign (polled every
            // 0.01 s), stop the machine, take its window, let it go on.
            script += "(\n";
            for (size_t k = 0; k < m.shots.size(); ++k) {
                const LanShot& shot = m.shots[k];
                const std::string ready = !shot.ready_file.empty()
                                              ? "[ -e " + shell_quoted(shot.ready_file) + " ]"
                                              : "has_line " + shell_quoted(m.name + ".log") + " " + shell_quoted(shot.log_text) + " any";
                script += "while kill -0 $P" + n + " 2> /dev/null && ! " + ready + "; do nap 0.01; done\n";
                // A log line comes before the frame that shows what it tells
                // is presented: its shot waits a quarter of a second more.
                if (shot.ready_file.empty()) script += "sleep 0.25\n";
                script += "kill -STOP $P" + n + " 2> /dev/null || exit 0\n";
                script += "DISPLAY=" + display + " xwd -silent -name " + shell_quoted(m.window_title) + " -out " +
                          shell_quoted(shot_file(m, k)) + "\n";
                script += "kill -CONT $P" + n + "\n";
            }
            script += ") > /dev/null 2>&1 &\nS" + n + "=$!\n";
        }
        const int kill_ms = m.kill_after_ms > 0 ? m.kill_after_ms : seconds * 1000;
        script += "( sleep " + std::to_string(kill_ms / 1000.0) + "; kill -9 $P" + n + " ) 2> /dev/null &\n";
        script += "W" + n + "=$!\n";
        // After a machine with a real window (which takes a while to open)
        // the next starts once the window is open, so that their frames
        // keep their order.
        if (m.display >= 0)
            script += "while kill -0 $P" + n + " 2> /dev/null && ! has_line " + shell_quoted(m.name + ".log") +
                      " 'Window: '; do nap 0.01; done\n";
        if (m.kill_after_lan_lines > 0) {
            // Polled every 0.05 s; the loop ends with the process.
            script += "( while kill -0 $P" + n + " 2> /dev/null && fewer_lines " + shell_quoted(m.name + ".lan") + " " +
                      std::to_string(m.kill_after_lan_lines) + "; do nap 0.05; done; kill -9 $P" + n +
                      " ) 2> /dev/null &\n";
            script += "L" + n + "=$!\n";
        }
    }
    for (size_t i = 0; i < machines.size(); ++i) {
        const std::string n = std::to_string(i);
        script += "wait $P" + n + "; echo $? > " + shell_quoted(machines[i].name + ".code") + "\n";
        script += "kill $W" + n + " 2> /dev/null\n";
        if (machines[i].kill_after_lan_lines > 0) script += "wait $L" + n + "\n";
        if (!machines[i].shots.empty()) script += "wait $S" + n + "\n";
    }
    const std::string script_path = temp / "lan_machines.sh";
    std::ofstream(script_path, std::ios::binary | std::ios::trunc) << script;
    run_shell((own_network ? "unshare -rn bash " : "bash ") + shell_quoted(script_path) + " > /dev/null 2>&1");

    std::vector<LanMachineRun> runs;
    for (const LanMachine& m : machines) {
        LanMachineRun run;
        const std::string code = read_text(temp / (m.name + ".code"));
        if (!code.empty()) run.code = std::atoi(code.c_str());
        run.out = read_text(temp / (m.name + ".out"));
        run.log = read_text(temp / (m.name + ".log"));
        run.lan_lines = file_lines(temp / (m.name + ".lan"));
        for (size_t k = 0; k < m.shots.size(); ++k) {
            run.shots.emplace_back();
            const std::string path = temp / shot_file(m, k);
            const char* problem = std::filesystem::exists(path) ? read_window_shot(path, &run.shots.back())
                                                                : "the picture was not taken";
            run.shot_problems.push_back(problem ? problem : "");
        }
        runs.push_back(run);
    }
    return runs;
}

// The first line at which the machines' LAN files disagree, over the lines
// that all of the given ones hold; -1 when they agree.
inline int64_t first_disagreeing_line(const std::vector<LanMachineRun>& runs, const std::vector<size_t>& which)
{
    if (which.empty()) return -1;
    size_t common = SIZE_MAX;
    for (size_t i : which) common = std::min(common, runs[i].lan_lines.size());
    for (size_t line = 0; line < common; ++line) {
        for (size_t i : which) {
            if (runs[i].lan_lines[line] != runs[which[0]].lan_lines[line]) return static_cast<int64_t>(line);
        }
    }
    return -1;
}

// How many of a file's lines carry another board hash than the line before.
inline size_t changed_hashes(const std::vector<std::string>& lines)
{
    size_t changed = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t a = lines[i].find(' ');
        const size_t b = lines[i - 1].find(' ');
        if (a == std::string::npos || b == std::string::npos) continue;
        if (lines[i].substr(a) != lines[i - 1].substr(b)) ++changed;
    }
    return changed;
}

}  // namespace lan_machines
