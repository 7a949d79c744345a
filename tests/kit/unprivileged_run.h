// Running a piece of a test as a user without root's rights: root passes
// over every permission, so a test of what a player meets (a file he may
// not read, a folder he may not search) runs that piece in a forked child
// without them. The tests may run as root or as an ordinary user. As root,
// the child gives up root for the user nobody (65534), and
// give_to_unprivileged hands that user the files the piece works on; as an
// ordinary user, the child stays that user, whose files they are already.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// The ordinary user (and group) the child becomes when the test runs as
// root: nobody.
constexpr uid_t unprivileged_user = 65534;
constexpr gid_t unprivileged_group = 65534;

// Gives a file or folder to the user the child runs as (nothing when the
// test is not root, whose files are the child's own already), without
// following a link.
inline bool give_to_unprivileged(const std::filesystem::path& path)
{
    if (geteuid() != 0) return true;
    return lchown(path.c_str(), unprivileged_user, unprivileged_group) == 0;
}

// A folder named `name` in parent (a test's own folder, opened to everyone
// for the way in) that the user the child runs as owns and may write; empty
// when it cannot be made so.
inline std::filesystem::path make_unprivileged_folder(const std::filesystem::path& parent, const std::string& name)
{
    const std::filesystem::path folder = parent / name;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || chmod(parent.c_str(), 0755) != 0 || !give_to_unprivileged(folder)) return {};
    return folder;
}

// What the child did: its exit code (-1 when it did not exit) and all it
// wrote to its standard error stream (the log).
struct UnprivilegedRun {
    int exit_code = -1;
    std::string log;
};

// Runs work in a forked child that first gives up root (when it has it);
// the child's exit code is work's result (100 when the rights could not be
// given up). log_path is a file the child's standard error goes to; it is
// read back and removed.
inline UnprivilegedRun run_unprivileged(const std::string& log_path, const std::function<int()>& work)
{
    UnprivilegedRun run;
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        // Opened while the child still has its rights: the log may lie
        // where the user it becomes could not write.
        std::FILE* log = std::freopen(log_path.c_str(), "w", stderr);
        if (!log) _exit(101);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(unprivileged_group) != 0 ||
                               setuid(unprivileged_user) != 0 || geteuid() == 0))
            _exit(100);
        const int result = work();
        std::fflush(stderr);
        _exit(result);
    }
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    std::FILE* log = std::fopen(log_path.c_str(), "rb");
    if (log) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, log)) > 0) run.log.append(buffer, got);
        std::fclose(log);
    }
    std::remove(log_path.c_str());
    return run;
}
