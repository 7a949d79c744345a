#include "runtime/files/file_replace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "runtime/files/file_identity.h"
#include "runtime/files/held_names.h"
#include "runtime/files/file_guard.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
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

// What stands at the target before it is replaced: whether a file does,
// its identity, and (POSIX) its permissions, owner and group, which the new
// file takes.
struct TargetFile {
    bool there = false;
    FileId id;
    unsigned mode = 0;
    long long owner = -1;
    long long group = -1;
};

#if defined(_WIN32)
// Folders cannot be renamed over anyway; the new file takes the folder's
// permissions there.
bool look_at_target(const std::string& path, TargetFile* target, FileFailure*)
{
    target->there = file_standing(path, &target->id) == FileStanding::regular_file;
    return true;
}

// Making a link needs a privilege there: every link is followed.
bool link_may_be_followed(const fs::path&, FileFailure*) { return true; }

bool give_target_likeness(NameHold, const TargetFile&) { return true; }
#else
// Only a regular file, or no file yet, is replaced: never a folder, a FIFO,
// a device or a socket that a path given on the command line may name.
bool look_at_target(const std::string& path, TargetFile* target, FileFailure* failure)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return true;
        *failure = errno_file_failure();
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *failure = errno_file_failure(EISDIR);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        failure->kind = file_failure_not_regular;
        return false;
    }
    target->there = true;
    target->id = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    target->mode = static_cast<unsigned>(status.st_mode & 07777);
    target->owner = static_cast<long long>(status.st_uid);
    target->group = static_cast<long long>(status.st_gid);
    return true;
}

// The rule the system keeps for links in shared folders such as /tmp
// (sticky and writable by everyone): such a link is followed only when it
// belongs to the user who follows it or to the folder's owner, so that
// another user cannot plant one there that leads a write elsewhere.
bool link_may_be_followed(const fs::path& link, FileFailure* failure)
{
    fs::path folder = link.parent_path();
    if (folder.empty()) folder = ".";
    struct stat link_status, folder_status;
    if (lstat(link.c_str(), &link_status) != 0 || stat(folder.c_str(), &folder_status) != 0) {
        *failure = errno_file_failure();
        return false;
    }
    const bool shared_folder = (folder_status.st_mode & S_ISVTX) && (folder_status.st_mode & S_IWOTH);
    if (!shared_folder || link_status.st_uid == geteuid() || link_status.st_uid == folder_status.st_uid) return true;
    failure->kind = file_failure_link_refused;
    return false;
}

// The replaced file's owner and group where the process may give them (a
// user who is not root keeps the file as his own, with its group when he
// belongs to it), then its permissions, which a change of owner may have
// cut. False (errno set) only when the permissions cannot be given: the
// file would be open to more than the old one was.
bool give_target_likeness(NameHold hold, const TargetFile& target)
{
    if (!target.there) return true;
    const int descriptor = static_cast<int>(hold);
    const uid_t owner = static_cast<uid_t>(target.owner);
    const gid_t group = static_cast<gid_t>(target.group);
    if ((owner != geteuid() || group != getegid()) && fchown(descriptor, owner, group) != 0 && errno == EPERM)
        (void)fchown(descriptor, static_cast<uid_t>(-1), group);
    return fchmod(descriptor, static_cast<mode_t>(target.mode)) == 0;
}
#endif

// The names whose folders this process has looked through for temporary
// files left behind, each with the failure of its last write (none after
// one that succeeded). A process forked from this one looks anew.
struct LookedThrough {
    struct Name {
        bool looked = false;
        FileFailure last_failure;
    };
    std::mutex lock;
    std::map<std::string, Name> names;
    uint64_t process = 0;
};

LookedThrough::Name& looked_name(LookedThrough& looked, const std::string& name)
{
    if (looked.process != process_number()) {
        looked.names.clear();
        looked.process = process_number();
    }
    return looked.names[name];
}

LookedThrough& looked_through()
{
    static LookedThrough looked;
    return looked;
}

// True when the folder of name is to be looked through now (it then counts
// as looked through).
bool look_due(const std::string& name)
{
    LookedThrough& looked = looked_through();
    const std::lock_guard<std::mutex> guard(looked.lock);
    LookedThrough::Name& entry = looked_name(looked, name);
    if (entry.looked) return false;
    entry.looked = true;
    return true;
}

// After a write of name: the next write looks again when this one failed
// for another cause than the write before it (it may have left its
// temporary behind, or met a folder changed since), or succeeded after a
// failure (a folder writable again lets the left-behind names go). The
// same failure again and again (a folder this user may not write, a change
// retried at every frame) looks no more: listing a folder of many files
// would make each retry cost far more than the write.
void note_write_of(const std::string& name, const FileFailure& failure)
{
    LookedThrough& looked = looked_through();
    const std::lock_guard<std::mutex> guard(looked.lock);
    LookedThrough::Name& entry = looked_name(looked, name);
    if (same_file_failure(entry.last_failure, failure)) return;
    entry.last_failure = failure;
    entry.looked = false;
}

// Removes the temporary files of path that nobody holds: those of writers
// that are gone. At the first write of path in a process, and again as
// note_write_of says.
void remove_temporaries_left_behind(const std::string& path)
{
    if (!look_due(path)) return;
    for_each_name_with_unique_part(path, replace_file_suffix,
                                   [](const std::string& name) { remove_file_left_behind(name.c_str()); });
}

}  // namespace

uint64_t (*replace_file_unique_number)() = process_unique_number;

std::string replace_file_temporary_name(const char* path, uint64_t unique)
{
    return name_with_unique_part(path, unique, replace_file_suffix);
}

bool replace_file_written_path(const char* path, std::string* written, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    if (!path || !path[0]) {
        *failure = errno_file_failure(ENOENT);
        return false;
    }
    fs::path at(path);
    for (int links = 0;; ++links) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (status.type() != fs::file_type::symlink) {
            // Nothing there (a file yet to be made) or a file of any kind:
            // the end of the chain. Any other failure to look is refused.
            if (error && status.type() != fs::file_type::not_found) {
                *failure = system_file_failure(error);
                return false;
            }
            *written = at.string();
            return true;
        }
        if (links == replace_file_links_max) {
            *failure = errno_file_failure(ELOOP);
            return false;
        }
        if (!link_may_be_followed(at, failure)) return false;
        const fs::path leads_to = fs::read_symlink(at, error);
        if (error || leads_to.empty()) {
            *failure = error ? system_file_failure(error) : errno_file_failure(ENOENT);
            return false;
        }
        // A relative link is read from the folder the link stands in.
        at = leads_to.is_absolute() ? leads_to : at.parent_path() / leads_to;
    }
}

bool write_file_replacing(const char* path, const void* bytes, size_t length, FileFailure* failure_out,
                          ReplacingWriter writer)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    std::string target;
    TargetFile old;
    if (!replace_file_written_path(path, &target, failure) || !look_at_target(target, &old, failure) ||
        !guard_replacing(path, target, old.there ? &old.id : nullptr, writer, failure))
        return false;
    remove_temporaries_left_behind(target);
    // A link's own temporaries, from before writes went through links.
    if (target != path) remove_temporaries_left_behind(path);

    std::string temporary;
    NameHold hold = no_hold;
    // Made no more open to others than the old file, and writable by its
    // owner until its permissions are given exactly, the step before the
    // rename: the temporary of a read-only file that a killed writer left
    // can still be locked to tell that its writer is gone.
    const unsigned mode = old.there ? (old.mode & 0666u) | 0200u : 0666u;
    for (int attempt = 0; attempt < replace_file_name_tries && hold == no_hold; ++attempt) {
        temporary = replace_file_temporary_name(target.c_str(), replace_file_unique_number());
        if (make_held_file(temporary.c_str(), &hold, mode) == name_failed) {
            *failure = held_name_failure();
            break;
        }
    }
    bool written = hold != no_hold;
    if (!written && failure->kind == file_failure_none) failure->kind = file_failure_no_temporary_name;
    if (written) {
        written = write_held_file(hold, bytes, length) && flush_held_file(hold) && give_target_likeness(hold, old) &&
                  rename_held_file(hold, temporary.c_str(), target.c_str());
        if (!written) {
            *failure = held_name_failure();
            remove_held_file(hold, temporary.c_str());
        }
        let_go(&hold);
    }
    note_write_of(target, *failure);
    if (target != path) note_write_of(path, *failure);
    return written;
}
