#include "runtime/files/file_replace.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "runtime/files/held_names.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace {

uint64_t mix_bits(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t process_number()
{
#if defined(_WIN32)
    return static_cast<uint64_t>(_getpid());
#else
    return static_cast<uint64_t>(getpid());
#endif
}

// Different in every process and for every call, so that writers in other
// processes and threads seldom try the same name.
uint64_t process_unique_number()
{
    static const uint64_t seed = [] {
        uint64_t bits = process_number() << 32;
        bits ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        bits ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 7;
        try {
            std::random_device device;
            bits ^= (uint64_t(device()) << 32) ^ device();
        } catch (...) {
            // The clocks and the process number alone.
        }
        return mix_bits(bits);
    }();
    static std::atomic<uint64_t> calls{0};
    // The process number again: a child forked after the seed was made
    // shares it and the count of calls.
    return mix_bits(seed + 0x9E3779B97F4A7C15ull * (calls.fetch_add(1) + 1) + (process_number() << 40));
}

#if defined(_WIN32)
// Folders cannot be renamed over anyway.
bool target_is_replaceable(const std::string&) { return true; }

// Making a link needs a privilege there: every link is followed.
bool link_may_be_followed(const fs::path&) { return true; }
#else
// Only a regular file, or no file yet, is replaced: never a FIFO, a device
// or a socket that a path given on the command line may name.
bool target_is_replaceable(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// The rule the system keeps for links in shared folders such as /tmp
// (sticky and writable by everyone): such a link is followed only when it
// belongs to the user who follows it or to the folder's owner, so that
// another user cannot plant one there that leads a write elsewhere.
bool link_may_be_followed(const fs::path& link)
{
    fs::path folder = link.parent_path();
    if (folder.empty()) folder = ".";
    struct stat link_status, folder_status;
    if (lstat(link.c_str(), &link_status) != 0 || stat(folder.c_str(), &folder_status) != 0) return false;
    const bool shared_folder = (folder_status.st_mode & S_ISVTX) && (folder_status.st_mode & S_IWOTH);
    return !shared_folder || link_status.st_uid == geteuid() || link_status.st_uid == folder_status.st_uid;
}
#endif

// Removes the temporary files of path that nobody holds: those of writers
// that are gone.
void remove_temporaries_left_behind(const std::string& path)
{
    for_each_name_with_unique_part(path, replace_file_suffix,
                                   [](const std::string& name) { remove_file_left_behind(name.c_str()); });
}

}  // namespace

uint64_t (*replace_file_unique_number)() = process_unique_number;

std::string replace_file_temporary_name(const char* path, uint64_t unique)
{
    return name_with_unique_part(path, unique, replace_file_suffix);
}

bool replace_file_written_path(const char* path, std::string* written)
{
    if (!path || !path[0]) return false;
    fs::path at(path);
    for (int links = 0;; ++links) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (status.type() != fs::file_type::symlink) {
            // Nothing there (a file yet to be made) or a file of any kind:
            // the end of the chain. Any other failure to look is refused.
            if (error && status.type() != fs::file_type::not_found) return false;
            *written = at.string();
            return true;
        }
        if (links == replace_file_links_max || !link_may_be_followed(at)) return false;
        const fs::path leads_to = fs::read_symlink(at, error);
        if (error || leads_to.empty()) return false;
        // A relative link is read from the folder the link stands in.
        at = leads_to.is_absolute() ? leads_to : at.parent_path() / leads_to;
    }
}

bool write_file_replacing(const char* path, const void* bytes, size_t length)
{
    std::string target;
    if (!replace_file_written_path(path, &target) || !target_is_replaceable(target)) return false;
    remove_temporaries_left_behind(target);
    // A link's own temporaries, from before writes went through links.
    if (target != path) remove_temporaries_left_behind(path);

    std::string temporary;
    NameHold hold = no_hold;
    for (int attempt = 0; attempt < replace_file_name_tries && hold == no_hold; ++attempt) {
        temporary = replace_file_temporary_name(target.c_str(), replace_file_unique_number());
        if (make_held_file(temporary.c_str(), &hold) == name_failed) return false;
    }
    if (hold == no_hold) return false;
    const bool written = write_held_file(hold, bytes, length) && flush_held_file(hold) &&
                         rename_held_file(hold, temporary.c_str(), target.c_str());
    if (!written) remove_held_file(hold, temporary.c_str());
    let_go(&hold);
    return written;
}
