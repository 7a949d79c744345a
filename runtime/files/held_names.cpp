#include "runtime/files/held_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/files/file_replace.h"
#include "runtime/files/windows_api.h"

#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

std::string name_with_unique_part(const std::string& base, uint64_t unique, const char* suffix)
{
    char part[24];
    std::snprintf(part, sizeof part, ".%016llx", static_cast<unsigned long long>(unique));
    return base + part + suffix;
}

namespace {

bool is_unique_part(const std::string& text, size_t at)
{
    for (size_t i = at; i < at + unique_part_length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Whether `name` is base's own name followed by "." and the unique part and
// suffix.
bool has_unique_part_of(const std::string& name, const std::string& own, const std::string& tail)
{
    const size_t length = own.size() + 1 + unique_part_length + tail.size();
    return name.size() == length && name.compare(0, own.size(), own) == 0 && name[own.size()] == '.' &&
           is_unique_part(name, own.size() + 1) && name.compare(length - tail.size(), tail.size(), tail) == 0;
}

// The check of a marked unique part: a fixed mixing of the random bits,
// the base name and the inode, the same in every version of the program
// (a leftover of an older run is known by it).
uint32_t mark_check(uint32_t random, const std::string& base, uint64_t index)
{
    uint64_t name_bits = 0xCBF29CE484222325ull;
    for (const unsigned char c : base) {
        name_bits ^= c;
        name_bits *= 0x100000001B3ull;
    }
    const uint64_t mixed = mix_unique_bits(mix_unique_bits(name_bits ^ (uint64_t(random) << 32 | random)) ^ index);
    return static_cast<uint32_t>(mixed >> 32);
}

}  // namespace

uint64_t mix_unique_bits(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t marked_unique_part(uint32_t random, const std::string& base, uint64_t index)
{
    return uint64_t(random) << 32 | mark_check(random, base, index);
}

bool unique_part_is_marked(uint64_t unique, const std::string& base, uint64_t index)
{
    return marked_unique_part(static_cast<uint32_t>(unique >> 32), base, index) == unique;
}

bool unique_part_of(const std::string& name, const std::string& base, const char* suffix, uint64_t* unique)
{
    if (base.empty() || !has_unique_part_of(name, base, suffix)) return false;
    *unique = std::strtoull(name.substr(base.size() + 1, unique_part_length).c_str(), nullptr, 16);
    return true;
}

#if defined(_WIN32)

// Windows: the steps go by the folder's path, and no leftover is removed:
// a name is kept as it was made (unmarked), so none shows it is the
// program's own.

namespace {

HANDLE handle_of(NameHold hold) { return reinterpret_cast<HANDLE>(hold); }

bool something_stands_at(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Marks the open file or folder for deletion when its last handle closes.
bool delete_through(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Through the handle (a rename by name would meet the handle's own refusal
// to share its deletion), to the full path of the target in the code page
// of the program's other file calls.
bool rename_held_file(NameHold hold, const char* to)
{
    const int units = MultiByteToWideChar(CP_ACP, 0, to, -1, nullptr, 0);
    if (units <= 0) return false;
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    if (MultiByteToWideChar(CP_ACP, 0, to, -1, wide.data(), units) != units) return false;
    const DWORD full_units = GetFullPathNameW(wide.data(), 0, nullptr, nullptr);
    if (full_units == 0) return false;
    std::vector<wchar_t> full(full_units);
    const DWORD full_length = GetFullPathNameW(wide.data(), full_units, full.data(), nullptr);
    if (full_length == 0 || full_length >= full_units) return false;
    const size_t name_bytes = size_t(full_length) * sizeof(wchar_t);
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name_bytes + sizeof(wchar_t), 0);
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, full.data(), name_bytes);
    return SetFileInformationByHandle(handle_of(hold), FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

// Opened without FILE_SHARE_DELETE: while this handle is open nobody else
// can delete or rename the file. DELETE access lets the handle rename it.
MadeName make_held_file(const char* path, NameHold* hold, unsigned /*mode*/)
{
    *hold = no_hold;
    const HANDLE file = CreateFileA(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_SHARING_VIOLATION)
            return name_taken;
        if (error == ERROR_ACCESS_DENIED && something_stands_at(path)) return name_taken;
        // The caller's reason is the failed making's.
        SetLastError(error);
        return name_failed;
    }
    *hold = reinterpret_cast<NameHold>(file);
    return name_made;
}

bool write_held_file(NameHold hold, const void* bytes, size_t length)
{
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const DWORD part = length > (size_t(1) << 30) ? DWORD(1) << 30 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle_of(hold), at, part, &written, nullptr) || written == 0) return false;
        at += written;
        length -= written;
    }
    return true;
}

bool flush_held_file(NameHold hold) { return FlushFileBuffers(handle_of(hold)) != 0; }

void let_go(NameHold* hold)
{
    if (*hold == no_hold) return;
    CloseHandle(handle_of(*hold));
    *hold = no_hold;
}

void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit)
{
    if (base.empty() || !folder.is_open()) return;
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(folder.path()), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (has_unique_part_of(name, base, suffix)) visit(name);
    }
}

MadeName make_held_file_in(const OpenFolder& folder, const std::string& name, NameHold* hold, unsigned mode)
{
    return make_held_file(folder.path_of(name).c_str(), hold, mode);
}

bool rename_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& /*from*/, const std::string& to)
{
    return rename_held_file(hold, folder.path_of(to).c_str());
}

void remove_held_file_in(NameHold hold, const OpenFolder&, const std::string&) { delete_through(handle_of(hold)); }

// Its deletion shared with nobody: the folder cannot be removed or renamed
// while the handle is open. A remover that opened it in the moment between
// its making and this opening makes this opening fail: another name.
MadeName make_held_folder_in(const OpenFolder& folder, const std::string& name, NameHold* hold)
{
    *hold = no_hold;
    const std::string path = folder.path_of(name);
    if (!CreateDirectoryA(path.c_str(), nullptr)) return GetLastError() == ERROR_ALREADY_EXISTS ? name_taken : name_failed;
    const HANDLE made = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made == INVALID_HANDLE_VALUE) return name_taken;
    *hold = reinterpret_cast<NameHold>(made);
    return name_made;
}

void mark_held_file_in(NameHold, const OpenFolder&, const std::string&, const char*, std::string*, uint64_t (*)()) {}

bool remove_marked_file_left_behind_in(const OpenFolder&, const std::string&, const char*, const std::string&,
                                       const LeftoverJudge&)
{
    return false;
}

NameHold take_folder_left_behind_in(const OpenFolder&, const std::string&) { return no_hold; }

bool held_identity(NameHold hold, FileId* id)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (hold == no_hold || !GetFileInformationByHandle(handle_of(hold), &info)) return false;
    *id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

bool open_held_folder(NameHold hold, const std::string& path, OpenFolder* opened)
{
    FileId id;
    return held_identity(hold, &id) && opened->open(path, nullptr) && opened->id() == id;
}

// Its handle shares no deletion: let go of first, the folder at the name
// checked to be the one held just before.
bool remove_held_folder_in(NameHold* hold, const OpenFolder& folder, const std::string& name)
{
    const std::string path = folder.path_of(name);
    FileId held, standing;
    const bool same = held_identity(*hold, &held) && folder_identity(path, &standing) && held == standing;
    let_go(hold);
    return same && RemoveDirectoryA(path.c_str()) != 0;
}

#else

namespace {

int descriptor_of(NameHold hold) { return static_cast<int>(hold); }

// The same file or folder.
bool same_entry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Every step below is made by a name in a folder: a folder held open
// (OpenFolder) or, for a path, the working folder (AT_FDCWD).

// True when the name still stands for the open descriptor's file.
bool name_stands_for(int folder, const char* name, int descriptor)
{
    struct stat opened, named;
    return fstat(descriptor, &opened) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_entry(opened, named);
}

// Takes the lock of a name just made: name_made when it is held (or when
// the file system has no such locks), name_taken when a remover is at it
// or has removed it already.
MadeName hold_new_name(int folder, const char* name, int descriptor)
{
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Held by a remover, which takes the name away: another name.
        if (errno == EWOULDBLOCK || errno == EINTR) return name_taken;
        // Any other failure: the file system has no locks; nobody can take
        // one to remove the name either.
    }
    return name_stands_for(folder, name, descriptor) ? name_made : name_taken;
}

// Opens a file left behind, not through a link: for reading and writing
// where its mode lets this user (on a network file system an exclusive
// lock needs the writing), else for reading alone, else for writing alone.
// A writer of a read-only file made its temporary read-only too, and the
// lock must tell a gone writer's temporary from a live one's whatever its
// mode.
int open_left_behind_file(int folder, const char* name)
{
    int descriptor = -1;
    for (const int flags : {O_RDWR, O_RDONLY, O_WRONLY}) {
        descriptor = openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0 || (errno != EACCES && errno != EPERM)) break;
    }
    return descriptor;
}

// Opens name (a folder, or a file as open_left_behind_file does), not
// through a link, and takes its lock when it is of that kind, `shows_own`
// says it is the program's own (asked before the lock is taken, so that no
// name that is not is ever locked, even for a moment) and nobody holds it:
// the descriptor, or -1.
int take_left_behind(int folder, const char* name, bool is_folder,
                     const std::function<bool(const struct stat&)>& shows_own = nullptr)
{
    const int descriptor = is_folder ? openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                     : open_left_behind_file(folder, name);
    if (descriptor < 0) return -1;
    struct stat opened;
    if (fstat(descriptor, &opened) == 0 && (is_folder ? S_ISDIR(opened.st_mode) : S_ISREG(opened.st_mode)) &&
        (!shows_own || shows_own(opened)) && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        name_stands_for(folder, name, descriptor))
        return descriptor;
    close(descriptor);
    return -1;
}

MadeName make_held_file_at(int folder, const char* name, NameHold* hold, unsigned mode)
{
    *hold = no_hold;
    // O_EXCL: a name that exists in any form, a link or a folder included,
    // is not opened.
    int descriptor;
    do {
        descriptor = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(mode & 07777));
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return errno == EEXIST ? name_taken : name_failed;
    const MadeName made = hold_new_name(folder, name, descriptor);
    if (made != name_made) {
        close(descriptor);
        return made;
    }
    *hold = descriptor;
    return name_made;
}

// A rename in one folder that never replaces what stands at `to`: EEXIST
// when something does. Where the system has no such rename (or the file
// system does not take it), a new link and the old name's removal; where
// hard links are not had either, false with the failure's errno.
bool rename_without_replacing(int folder, const char* from, const char* to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
#endif
    if (linkat(folder, from, folder, to, 0) != 0) return false;
    unlinkat(folder, from, 0);
    return true;
}

}  // namespace

MadeName make_held_file(const char* path, NameHold* hold, unsigned mode)
{
    return make_held_file_at(AT_FDCWD, path, hold, mode);
}

MadeName make_held_file_in(const OpenFolder& folder, const std::string& name, NameHold* hold, unsigned mode)
{
    return make_held_file_at(folder.descriptor(), name.c_str(), hold, mode);
}

bool write_held_file(NameHold hold, const void* bytes, size_t length)
{
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const size_t part = length > (size_t(1) << 30) ? (size_t(1) << 30) : length;
        const ssize_t written = write(descriptor_of(hold), at, part);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// The data and what reading it back needs (its size), once; the file's
// times need not reach the disk before the rename. The descriptor is closed
// only after the rename, which keeps the name held until then: its data
// has reached the disk by here, where a write error would show.
bool flush_held_file(NameHold hold)
{
#if defined(__linux__)
    return fdatasync(descriptor_of(hold)) == 0;
#else
    return fsync(descriptor_of(hold)) == 0;
#endif
}

bool rename_held_file_in(NameHold, const OpenFolder& folder, const std::string& from, const std::string& to)
{
    return renameat(folder.descriptor(), from.c_str(), folder.descriptor(), to.c_str()) == 0;
}

// Only while the name still stands for the file held: whatever was put at
// the name meanwhile is not the holder's to remove.
void remove_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& name)
{
    if (name_stands_for(folder.descriptor(), name.c_str(), descriptor_of(hold)))
        unlinkat(folder.descriptor(), name.c_str(), 0);
}

void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit)
{
    if (base.empty() || !folder.is_open()) return;
    // Listed through the folder itself: a readable descriptor of it. The
    // names are gathered first, so that a visit that removes one lists on
    // unharmed.
    const int listing = openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) close(listing);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = readdir(entries))
        if (has_unique_part_of(entry->d_name, base, suffix)) found.push_back(entry->d_name);
    closedir(entries);
    for (const std::string& name : found) visit(name);
}

MadeName make_held_folder_in(const OpenFolder& folder, const std::string& name, NameHold* hold)
{
    *hold = no_hold;
    if (mkdirat(folder.descriptor(), name.c_str(), 0777) != 0) return errno == EEXIST ? name_taken : name_failed;
    const int descriptor =
        openat(folder.descriptor(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Gone already: a remover took it in the moment after its making.
    if (descriptor < 0) return name_taken;
    const MadeName made = hold_new_name(folder.descriptor(), name.c_str(), descriptor);
    if (made != name_made) {
        close(descriptor);
        return made;
    }
    *hold = descriptor;
    return name_made;
}

void let_go(NameHold* hold)
{
    if (*hold == no_hold) return;
    close(descriptor_of(*hold));
    *hold = no_hold;
}

void mark_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& base, const char* suffix,
                       std::string* name, uint64_t (*random)())
{
    FileId id;
    if (!held_identity(hold, &id)) return;
    for (int attempt = 0; attempt < replace_file_name_tries; ++attempt) {
        const uint64_t bits = random();
        const std::string marked =
            name_with_unique_part(base, marked_unique_part(static_cast<uint32_t>(bits ^ (bits >> 32)), base, id.index),
                                  suffix);
        if (rename_without_replacing(folder.descriptor(), name->c_str(), marked.c_str())) {
            *name = marked;
            return;
        }
        // Taken: other bits. Any other failure: the name is kept.
        if (errno != EEXIST) return;
    }
}

bool remove_marked_file_left_behind_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::string& name, const LeftoverJudge& may_go)
{
    uint64_t unique = 0;
    if (!folder.is_open() || !unique_part_of(name, base, suffix, &unique)) return false;
    const int descriptor = take_left_behind(folder.descriptor(), name.c_str(), false, [&](const struct stat& status) {
        return unique_part_is_marked(unique, base, static_cast<uint64_t>(status.st_ino));
    });
    if (descriptor < 0) return false;
    FileId id;
    const bool removed = held_identity(descriptor, &id) && (!may_go || may_go(name, id)) &&
                         unlinkat(folder.descriptor(), name.c_str(), 0) == 0;
    close(descriptor);
    return removed;
}

NameHold take_folder_left_behind_in(const OpenFolder& folder, const std::string& name)
{
    if (!folder.is_open()) return no_hold;
    const int descriptor = take_left_behind(folder.descriptor(), name.c_str(), true);
    return descriptor < 0 ? no_hold : descriptor;
}

bool held_identity(NameHold hold, FileId* id)
{
    struct stat status;
    if (hold == no_hold || fstat(descriptor_of(hold), &status) != 0) return false;
    *id = file_id_of(status);
    return true;
}

bool open_held_folder(NameHold hold, const std::string& path, OpenFolder* opened)
{
    return hold != no_hold && opened->open_descriptor(descriptor_of(hold), path, nullptr);
}

// Removed while still held: no remover can take it meanwhile.
bool remove_held_folder_in(NameHold* hold, const OpenFolder& folder, const std::string& name)
{
    const bool removed = *hold != no_hold && folder.is_open() &&
                         name_stands_for(folder.descriptor(), name.c_str(), descriptor_of(*hold)) &&
                         unlinkat(folder.descriptor(), name.c_str(), AT_REMOVEDIR) == 0;
    let_go(hold);
    return removed;
}

#endif
