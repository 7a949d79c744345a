#include "runtime/files/file_identity.h"

#include "runtime/files/windows_api.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

FileStanding file_standing(const std::filesystem::path& path, FileId* id, uint64_t* size)
{
#if defined(_WIN32)
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileStanding::nothing;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    // A device (NUL, CON) has no file index.
    if (!known) return FileStanding::other;
    *id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (size) *size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileStanding::folder;
    return type == FILE_TYPE_DISK ? FileStanding::regular_file : FileStanding::other;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return FileStanding::nothing;
    *id = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    if (size) *size = static_cast<uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode)) return FileStanding::regular_file;
    return S_ISDIR(status.st_mode) ? FileStanding::folder : FileStanding::other;
#endif
}
