/*
 * Turns paths, open streams and descriptors into a kind and an identity that can be compared. The
 * lookups by path, by folder and name and by stream each make one system query and hand its answer
 * to a shared helper, handle_standing on Windows or status_standing elsewhere, so that they agree
 * on what counts as a regular file or a folder. look_at_descriptor adds link count, device flag
 * and current path. place_of_file stands apart: it works on path text and links, and gives a path
 * and no identity. Nothing is kept between calls.
 */
#include "runtime/files/file_identity.h"

#include "runtime/files/longest_path.h"
#include "runtime/files/windows_api.h"

#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// What an open handle is: its volume and file index, its size and kind.
FileStanding handle_standing(HANDLE handle, FileId* id, uint64_t* size)
{
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const DWORD type = GetFileType(handle);
    // A device (NUL, CON) or a pipe has no file index.
    if (!known) return FileStanding::other;
    *id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    // Each half is 32 bits, so the high one is widened before the shift: high 1 and low 0 give
    // 4294967296 bytes.
    if (size) *size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Tested before the handle type, since a folder's handle is of the disk type too and would
    // otherwise pass for a regular file.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileStanding::folder;
    return type == FILE_TYPE_DISK ? FileStanding::regular_file : FileStanding::other;
}
#else
FileStanding status_standing(const struct stat& status, FileId* id, uint64_t* size)
{
    *id = file_id_of(status);
    if (size) *size = static_cast<uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode)) return FileStanding::regular_file;
    return S_ISDIR(status.st_mode) ? FileStanding::folder : FileStanding::other;
}
#endif

}  // namespace

FileStanding file_standing(const std::filesystem::path& path, FileId* id, uint64_t* size)
{
#if defined(_WIN32)
    // Only attributes are asked for and every kind of sharing is granted, so that the look does
    // not collide with others using the file. Without FILE_FLAG_BACKUP_SEMANTICS a folder could
    // not be opened at all.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Here *id and *size stay as the caller left them; only the returned standing says whether
    // they were filled.
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                   ? FileStanding::nothing
                   : FileStanding::unseen;
    }
    const FileStanding standing = handle_standing(handle, id, size);
    CloseHandle(handle);
    return standing;
#else
    struct stat status;
    // stat follows links, so a link whose target is absent fails with ENOENT and counts as
    // nothing, while a loop of links (ELOOP) is unseen.
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStanding::nothing : FileStanding::unseen;
    return status_standing(status, id, size);
#endif
}

#if !defined(_WIN32)
FileId file_id_of(const struct stat& status)
{
    // An inode number is unique only within its device, so both parts are needed.
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

FileStanding file_standing_in(int folder, const std::string& name, FileId* id, uint64_t* size)
{
    struct stat status;
    // The identity given for a link is the link's own. An absolute name would make fstatat ignore
    // the folder, so the name must be relative to it.
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStanding::nothing : FileStanding::unseen;
    return status_standing(status, id, size);
}
#endif

FileStanding open_file_standing(std::FILE* file, FileId* id, uint64_t* size)
{
    if (!file) return FileStanding::unseen;
#if defined(_WIN32)
    const intptr_t handle = _get_osfhandle(_fileno(file));
    // -1 is a bad descriptor, -2 one with no stream behind it.
    if (handle == -1 || handle == -2) return FileStanding::unseen;
    return handle_standing(reinterpret_cast<HANDLE>(handle), id, size);
#else
    struct stat status;
    if (fstat(fileno(file), &status) != 0) return FileStanding::unseen;
    return status_standing(status, id, size);
#endif
}

DescriptorLook look_at_descriptor(int descriptor)
{
    DescriptorLook look;
#if defined(_WIN32)
    const intptr_t handle = _get_osfhandle(descriptor);
    if (handle == -1 || handle == -2) return look;
    const HANDLE h = reinterpret_cast<HANDLE>(handle);
    look.device = GetFileType(h) == FILE_TYPE_CHAR;
    look.standing = handle_standing(h, &look.id, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    // Asked again because handle_standing answers `other` both when the query fails and for a
    // handle that is not on a disk; only this call tells whether the identity was filled.
    if (GetFileInformationByHandle(h, &info)) {
        look.identified = true;
        look.names = info.nNumberOfLinks;
    }
    if (look.standing == FileStanding::regular_file) {
        // Asked with no room, the system says how much the path takes.
        std::vector<wchar_t> name(GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED) + 1);
        const DWORD length = GetFinalPathNameByHandleW(h, name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
        // On success the length leaves out the closing null, so it is below the room given; a
        // result as large as the room or larger means the path did not fit, and place stays empty.
        if (length > 0 && length < name.size()) {
            // The UNC form is tested first because it also begins with the shorter prefix, whose
            // removal alone would leave "UNC\server\...".
            std::wstring text(name.data(), length);
            // "\\?\C:\..." and "\\?\UNC\server\...": the plain path.
            if (text.rfind(L"\\\\?\\UNC\\", 0) == 0)
                text = L"\\\\" + text.substr(8);
            else if (text.rfind(L"\\\\?\\", 0) == 0)
                text = text.substr(4);
            look.place = fs::path(text).string();
        }
    }
#else
    struct stat status;
    if (fstat(descriptor, &status) != 0) return look;
    look.identified = true;
    look.standing = status_standing(status, &look.id, nullptr);
    look.device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
    look.names = static_cast<uint64_t>(status.st_nlink);
    // Pipes, sockets and devices leave here with place empty.
    if (look.standing != FileStanding::regular_file && look.standing != FileStanding::folder) return look;
#if defined(F_GETPATH)
    // The system's own bound for this call.
    std::vector<char> name(PATH_MAX + 1, 0);
    if (fcntl(descriptor, F_GETPATH, name.data()) != -1) look.place = name.data();
#else
    // The link's text whatever its length: read again with more room until
    // it fits.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    for (std::vector<char> name(path_size_max);; name.resize(name.size() * 2)) {
        // readlink cuts a long text silently and adds no null, so a completely filled buffer may
        // hold only part of it: `continue` doubles the room and reads again.
        const ssize_t length = readlink(link.c_str(), name.data(), name.size());
        if (length <= 0) break;
        if (size_t(length) == name.size()) continue;
        if (name[0] == '/') look.place.assign(name.data(), size_t(length));
        break;
    }
#endif
#endif
    return look;
}

fs::path place_of_file(fs::path path)
{
    // The links at the last name, as many as the system follows in a path.
    constexpr int links_followed_max = 40;
    std::error_code error;
    // Followed by hand because weakly_canonical resolves only the part of a path that exists: a
    // link to a file not yet made would keep its own name.
    for (int i = 0; i < links_followed_max && fs::is_symlink(fs::symlink_status(path, error)); ++i) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        // A relative target counts from the link's folder: a link a/b holding ../c/d becomes a/b's
        // folder plus that, a/../c/d.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path.lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}
