#include "runtime/files/held_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/files/windows_api.h"

#if defined(_WIN32)
#include <vector>
#else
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

}  // namespace

namespace {

// Whether `name` is base's own name followed by "." and the unique part and
// suffix.
bool has_unique_part_of(const std::string& name, const std::string& own, const std::string& tail)
{
    const size_t length = own.size() + 1 + unique_part_length + tail.size();
    return name.size() == length && name.compare(0, own.size(), own) == 0 && name[own.size()] == '.' &&
           is_unique_part(name, own.size() + 1) && name.compare(length - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void for_each_name_with_unique_part(const std::string& base, const char* suffix,
                                    const std::function<void(const std::string&)>& visit)
{
    const fs::path base_path(base);
    const std::string own = base_path.filename().string();
    if (own.empty()) return;
    fs::path folder = base_path.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (has_unique_part_of(entry->path().filename().string(), own, suffix)) visit(entry->path().string());
}

#if defined(_WIN32)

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

// Through the handle (a rename by name would meet the handle's own refusal
// to share its deletion), to the full path of the target in the code page
// of the program's other file calls.
bool rename_held_file(NameHold hold, const char* /*from*/, const char* to)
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

void remove_held_file(NameHold hold, const char* /*path*/) { delete_through(handle_of(hold)); }

// Its deletion shared with nobody: the folder cannot be removed or renamed
// while the handle is open. A remover that opened it in the moment between
// its making and this opening makes this opening fail: another name.
MadeName make_held_folder(const char* path, NameHold* hold)
{
    *hold = no_hold;
    if (!CreateDirectoryA(path, nullptr)) return GetLastError() == ERROR_ALREADY_EXISTS ? name_taken : name_failed;
    const HANDLE folder = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return name_taken;
    *hold = reinterpret_cast<NameHold>(folder);
    return name_made;
}

void let_go(NameHold* hold)
{
    if (*hold == no_hold) return;
    CloseHandle(handle_of(*hold));
    *hold = no_hold;
}

// Asking for DELETE access fails while the maker's handle, which shares no
// deletion, is open.
bool remove_file_left_behind(const char* path)
{
    const HANDLE file = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool plain = GetFileInformationByHandle(file, &information) &&
                       !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    const bool removed = plain && delete_through(file);
    CloseHandle(file);
    return removed;
}

bool remove_folder_left_behind(const char* path)
{
    const HANDLE folder = CreateFileA(path, DELETE | FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    bool removed = GetFileInformationByHandle(folder, &information) &&
                   (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                   !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (removed) {
        std::error_code error;
        for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
            std::error_code ignored;
            if (!entry->is_directory(ignored)) DeleteFileA(entry->path().string().c_str());
        }
        removed = delete_through(folder);
    }
    CloseHandle(folder);
    return removed;
}

void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit)
{
    for_each_name_with_unique_part(folder.path_of(base), suffix, [&](const std::string& path) {
        visit(fs::path(path).filename().string());
    });
}

MadeName make_held_file_in(const OpenFolder& folder, const std::string& name, NameHold* hold, unsigned mode)
{
    return make_held_file(folder.path_of(name).c_str(), hold, mode);
}

bool rename_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& from, const std::string& to)
{
    return rename_held_file(hold, folder.path_of(from).c_str(), folder.path_of(to).c_str());
}

void remove_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& name)
{
    remove_held_file(hold, folder.path_of(name).c_str());
}

bool remove_file_left_behind_in(const OpenFolder& folder, const std::string& name)
{
    return remove_file_left_behind(folder.path_of(name).c_str());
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

// Opens name (a folder with flags, a file as open_left_behind_file does),
// not through a link, and takes its lock when nobody holds it: the
// descriptor, or -1.
int take_left_behind(int folder, const char* name, int flags, bool is_folder)
{
    const int descriptor = is_folder ? openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                     : open_left_behind_file(folder, name);
    if (descriptor < 0) return -1;
    struct stat opened;
    if (fstat(descriptor, &opened) == 0 && (is_folder ? S_ISDIR(opened.st_mode) : S_ISREG(opened.st_mode)) &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0 && name_stands_for(folder, name, descriptor))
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

bool remove_file_left_behind_at(int folder, const char* name)
{
    const int descriptor = take_left_behind(folder, name, 0, false);
    if (descriptor < 0) return false;
    const bool removed = unlinkat(folder, name, 0) == 0;
    close(descriptor);
    return removed;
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

bool rename_held_file(NameHold, const char* from, const char* to) { return std::rename(from, to) == 0; }

bool rename_held_file_in(NameHold, const OpenFolder& folder, const std::string& from, const std::string& to)
{
    return renameat(folder.descriptor(), from.c_str(), folder.descriptor(), to.c_str()) == 0;
}

void remove_held_file(NameHold, const char* path) { unlink(path); }

void remove_held_file_in(NameHold, const OpenFolder& folder, const std::string& name)
{
    unlinkat(folder.descriptor(), name.c_str(), 0);
}

void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit)
{
    if (base.empty() || !folder.is_open()) return;
    // Listed through the folder itself: a readable descriptor of it.
    const int listing = openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries))
        if (has_unique_part_of(entry->d_name, base, suffix)) visit(entry->d_name);
    closedir(entries);
}

MadeName make_held_folder(const char* path, NameHold* hold)
{
    *hold = no_hold;
    if (mkdir(path, 0777) != 0) return errno == EEXIST ? name_taken : name_failed;
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Gone already: a remover took it in the moment after its making.
    if (descriptor < 0) return name_taken;
    const MadeName made = hold_new_name(AT_FDCWD, path, descriptor);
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

bool remove_file_left_behind(const char* path) { return remove_file_left_behind_at(AT_FDCWD, path); }

bool remove_file_left_behind_in(const OpenFolder& folder, const std::string& name)
{
    return remove_file_left_behind_at(folder.descriptor(), name.c_str());
}

bool remove_folder_left_behind(const char* path)
{
    const int descriptor = take_left_behind(AT_FDCWD, path, O_RDONLY | O_DIRECTORY, true);
    if (descriptor < 0) return false;
    // The entries through the locked folder's own descriptor.
    const int listing = dup(descriptor);
    DIR* folder = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!folder && listing >= 0) close(listing);
    if (folder) {
        while (const dirent* entry = readdir(folder)) {
            struct stat status;
            if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
                unlinkat(descriptor, entry->d_name, 0);
        }
        closedir(folder);
    }
    const bool removed = rmdir(path) == 0;
    close(descriptor);
    return removed;
}

#endif
