#include "runtime/host/host_startup_without_sdl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/assets/assets_find.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/longest_path.h"
#include "runtime/host/host_command_line.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>
#endif

bool join_path(char* out, size_t size, const char* folder, const char* name)
{
    if (!out || size == 0) return false;
    const int length = std::snprintf(out, size, "%s%s", folder ? folder : "", name ? name : "");
    if (length < 0 || static_cast<size_t>(length) >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

size_t longest_program_file_name(const char* stem)
{
    size_t longest = longest_log_name(stem).size();
    const auto written = [&longest](const char* name) {
        longest = std::max(longest, replace_file_temporary_name(name, 0).size());
    };
    written(assets_pack_name);
    for (int kind = 0; kind < player_file_count; ++kind) written(player_file_name(kind));
    return longest;
}

std::string folder_too_deep_message(const char* folder)
{
    return "The program's folder is too deep for its files (the longest of their paths would be longer than " +
           std::to_string(path_length_max) + " characters): " + folder;
}

std::string program_folder_fault(const char* folder, const char* stem)
{
    if (std::strlen(folder) + longest_program_file_name(stem) > path_length_max) return folder_too_deep_message(folder);
    return "";
}

#if defined(__linux__)
namespace {

// The whole path of the folder open at `descriptor`, however deep it
// stands: the system's own walk up from it (getcwd, which the C library
// carries on folder by folder past the longest path the system gives),
// made from the folder for the moment and back again. Empty where it
// cannot be told.
std::string whole_path_of_folder(int descriptor)
{
    const int kept = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (kept < 0) return "";
    std::string whole;
    if (fchdir(descriptor) == 0) {
        if (char* path = getcwd(nullptr, 0)) {
            whole = path;
            std::free(path);
        }
        // Back where the start was; it ends once the folder is named, so
        // nothing it does rests on the way back.
        (void)!fchdir(kept);
    }
    close(kept);
    return whole;
}

// Whether the file `name` in the folder at `folder` is `program`; the
// folder's whole path, with its separator, into *whole where it is (empty
// where that cannot be told).
bool folder_holds_program(const std::string& folder, const char* name, const FileId& program, std::string* whole)
{
    const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    const bool holds = fstatat(descriptor, name, &status, 0) == 0 &&
                       file_id_of(status) == program;
    if (holds) {
        *whole = whole_path_of_folder(descriptor);
        if (!whole->empty() && whole->back() != '/') *whole += '/';
    }
    close(descriptor);
    return holds;
}

}  // namespace
#endif

std::string program_folder_named_by(const char* invocation, [[maybe_unused]] const FileId& program)
{
    const char* cut = std::strrchr(invocation, '/');
    const std::string given = cut ? std::string(invocation, size_t(cut - invocation) + 1) : std::string(invocation);
#if defined(__linux__)
    const char* name = cut ? cut + 1 : invocation;
    std::vector<std::string> folders;
    if (cut) {
        folders.push_back(given);
    } else if (const char* path = std::getenv("PATH")) {
        // Its folders between the colons, an empty one the working folder.
        for (const char* at = path;; ++at) {
            const char* end = std::strchr(at, ':');
            const std::string folder(at, end ? size_t(end - at) : std::strlen(at));
            folders.push_back(folder.empty() ? std::string("./") : folder + "/");
            if (!end) break;
            at = end;
        }
    }
    for (const std::string& folder : folders) {
        std::string whole;
        if (folder_holds_program(folder, name, program, &whole)) return whole.empty() ? folder : whole;
    }
#endif
    return given;
}

std::string unnamed_program_folder_fault()
{
#if defined(__linux__)
    std::vector<char> target(path_size_max + 1);
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    const bool too_deep = length < 0 ? errno == ENAMETOOLONG : size_t(length) > path_length_max;
    if (!too_deep) return "";
    // The link itself still leads to the program, whatever its path's length.
    struct stat status;
    FileId program;
    if (stat("/proc/self/exe", &status) == 0) program = file_id_of(status);
    return folder_too_deep_message(program_folder_named_by(program_invocation_name, program).c_str());
#else
    return "";
#endif
}

std::string program_file_path(char* out, const char* folder, const char* name, bool written)
{
    if (!join_path(out, path_size_max, folder, name) ||
        (written && replace_file_temporary_name(out, 0).size() > path_length_max)) {
        out[0] = 0;
        return folder_too_deep_message(folder);
    }
    return "";
}

bool standard_error_has_descriptor()
{
#if defined(_WIN32)
    return _fileno(stderr) >= 0;
#else
    const int descriptor = fileno(stderr);
    return descriptor >= 0 && fcntl(descriptor, F_GETFD) != -1;
#endif
}

bool standard_error_is_terminal()
{
#if defined(_WIN32)
    const int descriptor = _fileno(stderr);
    return descriptor >= 0 && _isatty(descriptor) != 0;
#else
    const int descriptor = fileno(stderr);
    return descriptor >= 0 && isatty(descriptor) != 0;
#endif
}

static bool log_name(char* out, size_t size, const char* folder, const char* stem, int n)
{
    int length = n == 0 ? std::snprintf(out, size, "%s%s.log", folder, stem)
                        : std::snprintf(out, size, "%s%s.%d.log", folder, stem, n);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

std::string longest_log_name(const char* stem)
{
    return std::string(stem) + ".2.log";
}

namespace {

// What stands at a log's name, not followed where it is a link.
enum class LogStanding { nothing, log, other };

LogStanding log_standing(const char* path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return LogStanding::nothing;
    if (error) return LogStanding::other;
    return std::filesystem::is_regular_file(status) ? LogStanding::log : LogStanding::other;
}

}  // namespace

void rotate_log_files(const char* folder, const char* stem)
{
    char to[path_size_max];
    char from[path_size_max];
    for (int n = 2; n >= 1; --n) {
        if (!log_name(to, sizeof to, folder, stem, n) || !log_name(from, sizeof from, folder, stem, n - 1)) continue;
        if (log_standing(from) == LogStanding::nothing) continue;
        // Only a log of the program's goes: what the player put at one of
        // the names (a link, a folder) is moved along where the name
        // after it is free or holds a log, and is never removed, nor is
        // anything moved over it.
        const LogStanding older = log_standing(to);
        if (older == LogStanding::other) continue;
        if (older == LogStanding::log) std::remove(to);
        std::rename(from, to);
    }
}

#if defined(_WIN32)
// The stream has no descriptor to put a file under, so it is reopened by
// name. A log that could not be moved along is removed first; anything else
// at the name (a link, a folder) stays, and no log is made. The fallback's
// gap: a link made in the moment between the two calls would be followed;
// making one there needs a privilege that a player's account seldom has.
bool reopen_standard_error_on(const char* path)
{
    const LogStanding standing = log_standing(path);
    if (standing == LogStanding::other) return false;
    std::error_code ignored;
    if (standing == LogStanding::log) std::filesystem::remove(path, ignored);
    return std::freopen(path, "w", stderr) != nullptr;
}
#else
// The log is made new at its name, never through a link or a FIFO standing
// there: a log that could not be moved along is removed first; anything
// else at the name (a link, a folder, a FIFO) stays, and no log is made.
// The new file then takes the standard error stream's descriptor.
bool reopen_standard_error_on(const char* path)
{
    int log = -1;
    for (int attempt = 0; attempt < 2 && log < 0; ++attempt) {
        do {
            log = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        } while (log < 0 && errno == EINTR);
        if (log < 0 && (errno != EEXIST || log_standing(path) != LogStanding::log || unlink(path) != 0)) return false;
    }
    if (log < 0) return false;
    const int standard_error = fileno(stderr) >= 0 ? fileno(stderr) : STDERR_FILENO;
    if (log != standard_error) {
        const bool taken = dup2(log, standard_error) == standard_error;
        close(log);
        if (!taken) return false;
    }
    std::clearerr(stderr);
    return true;
}
#endif

static char log_path[path_size_max];

bool start_log_file(const char* folder, const char* stem)
{
    if (standard_error_has_descriptor()) return false;
    rotate_log_files(folder, stem);
    char path[sizeof log_path];
    if (!log_name(path, sizeof path, folder, stem, 0)) return false;
    if (!reopen_standard_error_on(path)) return false;
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::memcpy(log_path, path, sizeof log_path);
    return true;
}

const char* log_file_path()
{
    return log_path[0] ? log_path : nullptr;
}

bool mapping_line_is_taken(const char* line, const char* platform)
{
    const char* field = std::strstr(line, "platform:");
    if (!field) return true;
    field += 9;
    const size_t length = std::strlen(platform);
    return std::strncmp(field, platform, length) == 0 && field[length] == ',';
}

int append_controller_mappings(const char* path, const char* platform, std::string* text)
{
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    std::FILE* file = open_outside_file(path, controller_mappings_file_max, &problem, nullptr, &failure);
    if (!file) {
        if (problem != outside_file_missing)
            log_printf("%s cannot be read: %s\n", path, file_failure_text(failure).c_str());
        return -1;
    }
    char line[2048];
    int count = 0;
    while (std::fgets(line, sizeof line, file)) {
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
        if (length == 0 || line[0] == '#') continue;
        if (!mapping_line_is_taken(line, platform)) continue;
        text->append(line, length);
        text->push_back('\n');
        ++count;
    }
    std::fclose(file);
    return count;
}
