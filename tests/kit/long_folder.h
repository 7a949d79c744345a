// A folder with a path of a chosen length, made of nested folders whose
// names stay well below the 255 characters a name may have: an install
// folder as deep as the system allows, or deeper (a working folder, an
// install that the system gives no path of), which is then made the
// working folder a step at a time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace long_folder {

// The longest name of a folder on the way.
constexpr size_t folder_name_length = 200;

// The path of `length` characters below `base` (shorter than length - 1):
// base, then "/" and names of up to folder_name_length letters (each folder
// a letter of its own, so that the folders on the way differ), the last
// as long as it needs to be. Made on the disk a folder at a time, so that
// it may be longer than the system takes a path; empty when it cannot be.
inline std::string make_long_folder(const std::filesystem::path& base, size_t length)
{
    std::string path = base.string();
    if (path.size() + 2 > length) return "";
    std::error_code error;
    std::filesystem::create_directories(base, error);
    int at = error ? -1 : open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char letter = 'a';
    while (at >= 0 && path.size() < length) {
        const size_t room = length - path.size() - 1;
        size_t name = std::min(room, folder_name_length);
        // No room for a separator alone at the end.
        if (room - name == 1) --name;
        const std::string folder(name, letter);
        path += '/' + folder;
        letter = letter == 'z' ? 'a' : char(letter + 1);
        const int inner = mkdirat(at, folder.c_str(), 0777) == 0 || errno == EEXIST
                              ? openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        close(at);
        at = inner;
    }
    if (at < 0) return "";
    close(at);
    return path;
}

// The steps by which a folder of any length is reached: runs of the
// folders of its path (the first from its start), each well below the
// longest path the system takes.
inline std::vector<std::string> long_folder_steps(const std::string& folder)
{
    constexpr size_t step_length_max = 2000;
    std::vector<std::string> steps;
    std::string step;
    size_t from = 0;
    while (from < folder.size()) {
        const size_t cut = std::min(folder.find('/', from + 1), folder.size());
        const std::string name = folder.substr(from, cut - from);
        if (!step.empty() && step.size() + name.size() > step_length_max) {
            steps.push_back(step);
            step = name.substr(1);
        } else {
            step += name;
        }
        from = cut;
    }
    if (!step.empty()) steps.push_back(step);
    return steps;
}

// A shell command that makes `folder` (quoted with `quoted`) the working
// folder, a step at a time; each cd goes by the step itself (-P), where
// without it the shell would join the step to the whole path it keeps.
template <typename Quote>
std::string cd_into_long_folder(const std::string& folder, Quote quoted)
{
    std::string command;
    for (const std::string& step : long_folder_steps(folder))
        command += (command.empty() ? "cd -P " : " && cd -P ") + quoted(step);
    return command;
}

// The test's working folder made `folder`, a path of any length, a step at
// a time, and put back at the end. `entered` says whether it was.
struct InLongFolder {
    int kept = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool entered = kept >= 0;
    explicit InLongFolder(const std::string& folder)
    {
        for (const std::string& step : long_folder_steps(folder))
            if (entered && chdir(step.c_str()) != 0) entered = false;
    }
    ~InLongFolder()
    {
        if (kept < 0) return;
        if (fchdir(kept) != 0) std::abort();
        close(kept);
    }
    InLongFolder(const InLongFolder&) = delete;
    InLongFolder& operator=(const InLongFolder&) = delete;
};

}  // namespace long_folder
