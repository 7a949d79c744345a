#include "runtime/files/file_replace.h"

#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// Flushes the file's bytes from the C library and the system to the disk.
static bool flush_to_disk(std::FILE* file)
{
    if (std::fflush(file) != 0) return false;
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#elif defined(__linux__)
    // The data and what reading it back needs (its size), once; the file's
    // times need not reach the disk before the rename.
    return fdatasync(fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Renames from over to, replacing to when it exists.
static bool rename_over(const char* from, const char* to)
{
#if defined(_WIN32)
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

bool write_file_replacing(const char* path, const void* bytes, size_t length)
{
    if (!path || !path[0]) return false;
    const std::string temporary = std::string(path) + replace_file_suffix;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = length == 0 || std::fwrite(bytes, 1, length, file) == length;
    written = flush_to_disk(file) && written;
    written = std::fclose(file) == 0 && written;
    if (written && rename_over(temporary.c_str(), path)) return true;
    std::remove(temporary.c_str());
    return false;
}
