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

#include "runtime/files/file_guard.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/held_names.h"
#include "runtime/files/open_folder.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr const char* name_separators = "/\\";
#else
constexpr const char* name_separators = "/";
#endif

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
        return mix_unique_bits(bits);
    }();
    static std::atomic<uint64_t> calls{0};
    // The process number again: a child forked after the seed was made
    // shares it and the count of calls.
    return mix_unique_bits(seed + 0x9E3779B97F4A7C15ull * (calls.fetch_add(1) + 1) + (process_number() << 40));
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
bool look_at_target(const Landing& landing, TargetFile* target, FileFailure*)
{
    target->there = standing_at(landing, &target->id) == FileStanding::regular_file;
    return true;
}

// Making a link needs a privilege there: every link is followed.
bool link_may_be_followed(const fs::path&, FileFailure*) { return true; }

bool give_target_likeness(NameHold, const TargetFile&) { return true; }
#else
// Only a regular file, or no file yet, is replaced: never a folder, a FIFO,
// a device or a socket that a path given on the command line may name.
bool look_at_target(const Landing& landing, TargetFile* target, FileFailure* failure)
{
    struct stat status;
    if (fstatat(landing.folder.descriptor(), landing.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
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
    target->id = file_id_of(status);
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

// Made once and never destroyed, as the guard is: a write made from an
// exit handler still finds it.
LookedThrough& looked_through()
{
    static LookedThrough* const looked = new LookedThrough;
    return *looked;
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

// Removes the temporary files of `name` in the folder that writers which
// are gone (killed in the middle of a write) left behind: those whose
// names are marked for them, that nobody holds and that the guard lets go.
// At the first write of the file (`path`) in a process, and again as
// note_write_of says.
void remove_temporaries_left_behind(const OpenFolder& folder, const std::string& name, const std::string& path)
{
    if (!look_due(path)) return;
    remove_file_temporaries_left_behind(folder, name);
}

// Whether the link at `link` leads to a regular file that no longer has a
// name: the system's links to open files (/proc/self/fd/N, /dev/fd/N) lead
// to a removed file still, and read as its old path with " (deleted)"
// after it, a name at which a write would make a new file.
bool leads_to_removed_file([[maybe_unused]] const fs::path& link)
{
#if defined(_WIN32)
    return false;
#else
    struct stat status;
    return stat(link.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 0;
#endif
}

}  // namespace

uint64_t (*replace_file_unique_number)() = process_unique_number;
void (*replace_file_link_seen)(const std::string& link) = nullptr;

void remove_file_temporaries_left_behind(const OpenFolder& folder, const std::string& name)
{
    for_each_name_with_unique_part_in(folder, name, replace_file_suffix, [&](const std::string& temporary) {
        remove_marked_file_left_behind_in(folder, name, replace_file_suffix, temporary, [&](const std::string& left,
                                                                                             const FileId& id) {
            return guard_lets_leftover_go(folder, left, id);
        });
    });
}

bool guard_lets_leftover_go(const OpenFolder& folder, const std::string& name, const FileId& id)
{
    if (!files_guarded()) return true;
    // The guard is asked about a landing of its own in the same folder
    // (the one held is the caller's), never about another.
    Landing landing;
    if (!landing.folder.open_same(folder, nullptr)) return false;
    landing.name = name;
    landing.given = NamePlace{true, landing.folder.id(), name};
    FileFailure refused;
    return guard_replacing(landing, &id, false, &refused);
}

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
        if (leads_to_removed_file(at)) {
            failure->kind = file_failure_removed;
            return false;
        }
        if (replace_file_link_seen) replace_file_link_seen(at.string());
        const fs::path leads_to = fs::read_symlink(at, error);
        // No link there any more (another file or a folder put at its name,
        // or the name removed since it was looked at): what stands there
        // now is looked at again, the look counted as a link followed.
        if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory) continue;
        if (error || leads_to.empty()) {
            *failure = error ? system_file_failure(error) : errno_file_failure(ENOENT);
            return false;
        }
        // A relative link is read from the folder the link stands in.
        at = leads_to.is_absolute() ? leads_to : at.parent_path() / leads_to;
    }
}

namespace {

// The write once its landing is opened: judged there, then every step made
// through its folder.
bool write_landing(const Landing& landing, const void* bytes, size_t length, FileFailure* failure,
                   ReplacingWriter writer)
{
    TargetFile old;
    if (!look_at_target(landing, &old, failure) ||
        !guard_replacing(landing, old.there ? &old.id : nullptr, writer == ReplacingWriter::output, failure))
        return false;
    const std::string target = landing.folder.path_of(landing.name);
    remove_temporaries_left_behind(landing.folder, landing.name, target);

    std::string temporary;
    NameHold hold = no_hold;
    // Made no more open to others than the old file, and writable by its
    // owner until its permissions are given exactly, the step before the
    // rename: the temporary of a read-only file that a killed writer left
    // can still be locked to tell that its writer is gone.
    const unsigned mode = old.there ? (old.mode & 0666u) | 0200u : 0666u;
    for (int attempt = 0; attempt < replace_file_name_tries && hold == no_hold; ++attempt) {
        temporary = name_with_unique_part(landing.name, replace_file_unique_number(), replace_file_suffix);
        if (make_held_file_in(landing.folder, temporary, &hold, mode) == name_failed) {
            *failure = held_name_failure();
            break;
        }
    }
    bool written = hold != no_hold;
    if (!written && failure->kind == file_failure_none) failure->kind = file_failure_no_temporary_name;
    if (written) {
        // Its name marked for the file made, before a byte is written: a
        // writer killed from here on leaves a name the next write knows
        // for a leftover of the program's.
        mark_held_file_in(hold, landing.folder, landing.name, replace_file_suffix, &temporary,
                          replace_file_unique_number);
        written = write_held_file(hold, bytes, length) && flush_held_file(hold) && give_target_likeness(hold, old);
        if (!written) *failure = held_name_failure();
        // A folder moved away or swapped since it was judged: the file is
        // not put where the path leads now, nor left where it went.
        if (written && !landing.folder.still_at_its_path()) {
            written = false;
            failure->kind = file_failure_folder_moved;
        }
        if (written && !rename_held_file_in(hold, landing.folder, temporary, landing.name)) {
            written = false;
            *failure = held_name_failure();
        }
        if (!written) remove_held_file_in(hold, landing.folder, temporary);
        let_go(&hold);
    }
    note_write_of(target, *failure);
    return written;
}

}  // namespace

bool write_file_replacing(const char* path, const void* bytes, size_t length, FileFailure* failure_out,
                          ReplacingWriter writer)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    // The folder the file lands in is opened once, judged, and every step
    // after goes through it.
    Landing landing;
    if (!land_write(path ? path : "", &landing, failure)) return false;
    return write_landing(landing, bytes, length, failure, writer);
}

bool write_file_replacing_in(OpenFolder& folder, const std::string& name, const void* bytes, size_t length,
                             FileFailure* failure_out, ReplacingWriter writer)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    if (!folder.is_open() || name.empty() || name == "." || name == ".." ||
        name.find_first_of(name_separators) != std::string::npos) {
        *failure = errno_file_failure(EINVAL);
        return false;
    }
    // Lent to the landing for the write, and given back.
    Landing landing;
    landing.folder = std::move(folder);
    landing.name = name;
    landing.given = NamePlace{true, landing.folder.id(), name};
    const bool written = write_landing(landing, bytes, length, failure, writer);
    folder = std::move(landing.folder);
    return written;
}
