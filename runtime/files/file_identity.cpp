#include "runtime/files/file_identity.h"

#include "runtime/files/windows_api.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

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
    if (size) *size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileStanding::folder;
    return type == FILE_TYPE_DISK ? FileStanding::regular_file : FileStanding::other;
}
#else
FileStanding status_standing(const struct stat& status, FileId* id, uint64_t* size)
{
    *id = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    if (size) *size = static_cast<uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode)) return FileStanding::regular_file;
    return S_ISDIR(status.st_mode) ? FileStanding::folder : FileStanding::other;
}
#endif

}  // namespace

FileStanding file_standing(const std::filesystem::path& path, FileId* id, uint64_t* size)
{
#if defined(_WIN32)
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStanding::nothing : FileStanding::unseen;
    return status_standing(status, id, size);
#endif
}

FileStanding open_file_standing(std::FILE* file, FileId* id, uint64_t* size)
{
    if (!file) return FileStanding::unseen;
#if defined(_WIN32)
    const intptr_t handle = _get_osfhandle(_fileno(file));
    if (handle == -1 || handle == -2) return FileStanding::unseen;
    return handle_standing(reinterpret_cast<HANDLE>(handle), id, size);
#else
    struct stat status;
    if (fstat(fileno(file), &status) != 0) return FileStanding::unseen;
    return status_standing(status, id, size);
#endif
}
