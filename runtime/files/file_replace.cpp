#include "runtime/files/file_replace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    return GetCurrentProcessId();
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
int create_new_file(const std::string& name)
{
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool name_is_taken() { return errno == EEXIST; }

// Folders cannot be renamed over anyway.
bool target_is_replaceable(const char*) { return true; }

bool write_bytes(int file, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        const unsigned part = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
        const int written = _write(file, bytes, part);
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool flush_to_disk(int file) { return _commit(file) == 0; }
bool close_file(int file) { return _close(file) == 0; }
void remove_file(const std::string& name) { _unlink(name.c_str()); }

bool rename_over(const std::string& from, const char* to)
{
    return MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
int create_new_file(const std::string& name)
{
    // O_EXCL: a name that exists in any form, a link or a folder included,
    // is not opened.
    int flags = O_WRONLY | O_CREAT | O_EXCL;
#if defined(O_CLOEXEC)
    flags |= O_CLOEXEC;
#endif
#if defined(O_NOFOLLOW)
    flags |= O_NOFOLLOW;
#endif
    for (;;) {
        const int file = open(name.c_str(), flags, 0666);
        if (file >= 0 || errno != EINTR) return file;
    }
}

bool name_is_taken() { return errno == EEXIST; }

// Only a file (or a link, which the rename replaces, not what it points to)
// is replaced: never a FIFO, a device or a socket that a path given on the
// command line may name.
bool target_is_replaceable(const char* path)
{
    struct stat status;
    if (lstat(path, &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

bool write_bytes(int file, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        const size_t part = length > (size_t(1) << 30) ? (size_t(1) << 30) : length;
        const ssize_t written = write(file, bytes, part);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// The data and what reading it back needs (its size), once; the file's
// times need not reach the disk before the rename.
bool flush_to_disk(int file)
{
#if defined(__linux__)
    return fdatasync(file) == 0;
#else
    return fsync(file) == 0;
#endif
}

bool close_file(int file) { return close(file) == 0; }
void remove_file(const std::string& name) { unlink(name.c_str()); }

bool rename_over(const std::string& from, const char* to)
{
    return std::rename(from.c_str(), to) == 0;
}
#endif

}  // namespace

uint64_t (*replace_file_unique_number)() = process_unique_number;

std::string replace_file_temporary_name(const char* path, uint64_t unique)
{
    char part[24];
    std::snprintf(part, sizeof part, ".%016llx", static_cast<unsigned long long>(unique));
    return std::string(path) + part + replace_file_suffix;
}

bool write_file_replacing(const char* path, const void* bytes, size_t length)
{
    if (!path || !path[0] || !target_is_replaceable(path)) return false;
    std::string temporary;
    int file = -1;
    for (int attempt = 0; attempt < replace_file_name_tries && file < 0; ++attempt) {
        temporary = replace_file_temporary_name(path, replace_file_unique_number());
        file = create_new_file(temporary);
        if (file < 0 && !name_is_taken()) return false;
    }
    if (file < 0) return false;
    bool written = write_bytes(file, static_cast<const uint8_t*>(bytes), length);
    written = written && flush_to_disk(file);
    written = close_file(file) && written;
    if (written && rename_over(temporary, path)) return true;
    remove_file(temporary);
    return false;
}
