#include "runtime/files/file_read.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "runtime/files/file_guard.h"

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// No FIFOs to wait on here: the name is looked at, then a regular file is
// opened and looked at again.
std::FILE* open_regular(const char* path, uint64_t max_bytes, OutsideFileProblem* problem, uint64_t* size,
                        FileFailure* failure)
{
    struct _stat64 status;
    if (_stat64(path, &status) != 0) {
        *failure = errno_file_failure();
        *problem = failure->code == ENOENT ? outside_file_missing : outside_file_unreadable;
        return nullptr;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        *problem = outside_file_not_regular;
        return nullptr;
    }
    if (uint64_t(status.st_size) > max_bytes) {
        *problem = outside_file_too_large;
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *failure = errno_file_failure();
        *problem = failure->code == ENOENT ? outside_file_missing : outside_file_unreadable;
        return nullptr;
    }
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        *problem = outside_file_not_regular;
        return nullptr;
    }
    *size = uint64_t(status.st_size);
    return file;
}
#else
// Nothing at the name is a missing file; anything else that stops the
// looking or the opening (no permission on the file or on a folder on the
// way, a loop of links, an input/output error) leaves a file that may well
// be there unread.
OutsideFileProblem problem_of_failed_look(FileFailure* failure)
{
    *failure = errno_file_failure();
    return failure->code == ENOENT ? outside_file_missing : outside_file_unreadable;
}

std::FILE* open_regular(const char* path, uint64_t max_bytes, OutsideFileProblem* problem, uint64_t* size,
                        FileFailure* failure)
{
    // What the name is, before anything is opened: a FIFO's or a device's
    // open may wait or act.
    struct stat status;
    if (stat(path, &status) != 0) {
        *problem = problem_of_failed_look(failure);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        *problem = outside_file_not_regular;
        return nullptr;
    }
    if (uint64_t(status.st_size) > max_bytes) {
        *problem = outside_file_too_large;
        return nullptr;
    }
    // The name may have changed since: the open does not wait, and what it
    // opened is looked at again.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#if defined(O_CLOEXEC)
    flags |= O_CLOEXEC;
#endif
    int descriptor;
    do descriptor = open(path, flags);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        *problem = problem_of_failed_look(failure);
        return nullptr;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        *problem = outside_file_not_regular;
        return nullptr;
    }
    const int status_flags = fcntl(descriptor, F_GETFL);
    if (status_flags != -1) fcntl(descriptor, F_SETFL, status_flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(descriptor, "rb");
    if (!file) {
        close(descriptor);
        *problem = outside_file_no_memory;
        return nullptr;
    }
    *size = uint64_t(status.st_size);
    return file;
}
#endif

}  // namespace

namespace {

// The failure that goes with a problem found by the program itself (the
// system's failures are noted where they happen).
FileFailure failure_of_problem(OutsideFileProblem problem)
{
    FileFailure failure;
    switch (problem) {
    case outside_file_not_regular: failure.kind = file_failure_not_regular; break;
    case outside_file_too_large: failure.kind = file_failure_too_large; break;
    case outside_file_no_memory: failure = errno_file_failure(ENOMEM); break;
    case outside_file_missing: failure = errno_file_failure(ENOENT); break;
    case outside_file_unreadable: failure = errno_file_failure(EIO); break;
    case outside_file_ok: break;
    }
    return failure;
}

}  // namespace

std::FILE* open_outside_file(const char* path, uint64_t max_bytes, OutsideFileProblem* problem_out, uint64_t* size,
                             FileFailure* failure_out, ReadNote note)
{
    OptionalOut<OutsideFileProblem> problem(problem_out);
    OptionalOut<FileFailure> failure(failure_out);
    *problem = outside_file_ok;
    *failure = FileFailure{};
    uint64_t found = 0;
    if (size) *size = 0;
    if (!path || !path[0]) {
        *problem = outside_file_missing;
        *failure = failure_of_problem(*problem);
        return nullptr;
    }
    std::FILE* file = open_regular(path, max_bytes, problem, &found, failure);
    if (file && found > max_bytes) {
        std::fclose(file);
        *problem = outside_file_too_large;
    }
    if (*problem != outside_file_ok) {
        if (failure->kind == file_failure_none) *failure = failure_of_problem(*problem);
        return nullptr;
    }
    if (size) *size = found;
    // The file that was opened, whatever its path leads to by now.
    FileId id;
    if (note == ReadNote::noted && files_guarded() &&
        open_file_standing(file, &id) == FileStanding::regular_file)
        note_read_file(path, id);
    return file;
}

char* read_outside_file(const char* path, uint64_t max_bytes, size_t* length, OutsideFileProblem* problem_out,
                        FileFailure* failure_out, ReadNote note)
{
    OptionalOut<OutsideFileProblem> problem(problem_out);
    OptionalOut<FileFailure> failure(failure_out);
    *length = 0;
    uint64_t size = 0;
    std::FILE* file = open_outside_file(path, max_bytes, problem, &size, failure, note);
    if (!file) return nullptr;
    // The size found is where the reading starts; a file that changes
    // meanwhile is read to its end, within the bound.
    const uint64_t limit = max_bytes < uint64_t(SIZE_MAX) - 2 ? max_bytes : uint64_t(SIZE_MAX) - 2;
    size_t capacity = static_cast<size_t>((size < limit ? size : limit) + 1 + 1);
    size_t used = 0;
    char* bytes = static_cast<char*>(std::malloc(capacity));
    if (!bytes) *problem = outside_file_no_memory;
    while (bytes) {
        if (used == capacity - 1) {
            if (used > limit) {
                *problem = outside_file_too_large;
                break;
            }
            const uint64_t wanted = uint64_t(capacity) * 2 < limit + 2 ? uint64_t(capacity) * 2 : limit + 2;
            char* larger = static_cast<char*>(std::realloc(bytes, static_cast<size_t>(wanted)));
            if (!larger) {
                *problem = outside_file_no_memory;
                break;
            }
            bytes = larger;
            capacity = static_cast<size_t>(wanted);
        }
        errno = 0;
        const size_t got = std::fread(bytes + used, 1, capacity - 1 - used, file);
        used += got;
        if (got > 0) continue;
        if (std::ferror(file)) {
            *problem = outside_file_unreadable;
            *failure = errno_file_failure();
        }
        break;
    }
    std::fclose(file);
    if (*problem == outside_file_ok && used > limit) *problem = outside_file_too_large;
    if (*problem != outside_file_ok) {
        if (failure->kind == file_failure_none) *failure = failure_of_problem(*problem);
        std::free(bytes);
        return nullptr;
    }
    bytes[used] = 0;
    *length = used;
    return bytes;
}

bool open_file_is_regular(std::FILE* file)
{
    if (!file) return false;
#if defined(_WIN32)
    struct _stat64 status;
    return _fstat64(_fileno(file), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat status;
    return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

bool read_file_at(std::FILE* file, uint64_t position, void* out, size_t count)
{
#if defined(_WIN32)
    if (position > uint64_t(std::numeric_limits<int64_t>::max()) ||
        _fseeki64(file, static_cast<__int64>(position), SEEK_SET) != 0)
        return false;
#else
    if (position > uint64_t(std::numeric_limits<off_t>::max()) || fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
#endif
    return count == 0 || std::fread(out, 1, count, file) == count;
}
