#include "runtime/files/own_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "runtime/files/file_replace.h"
#include "runtime/log/log.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A reading that failed on the way to the file (a loop of links, a chain
// of them too long, a name too long, a file where a folder should be) found
// nothing to keep: a write meets the same refusal, and says it in its own
// words.
bool failure_on_the_way(const FileFailure& failure)
{
    return failure.kind == file_failure_errno &&
           (failure.code == ELOOP || failure.code == ENAMETOOLONG || failure.code == ENOTDIR);
}

// A file that stands there and was not read, for a reason that is not on
// the way to it.
bool kept_unread(OutsideFileProblem problem, const FileFailure& failure)
{
    return problem == outside_file_unreadable && !failure_on_the_way(failure);
}

// The record of path: another path's record starts anew.
void take_path(OwnFile* file, const char* path)
{
    const char* name = path ? path : "";
    if (file->path == name) return;
    forget_own_file(file);
    file->path = name;
}

// Whether the file that stands at path (through its links) has no write
// bit at all: the player marked it read-only, and it is kept whoever runs
// the program (root's own access check passes over the mode).
bool read_only_file(const char* path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) return false;
    const fs::perms write_bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & write_bits) == fs::perms::none;
}

// Whether this user may write the file that stands at path (through its
// links): not when it has no write bit, nor when the system's own judgement
// refuses it (its mode and access lists, a read-only mount, a file marked
// unchangeable). Nothing there may be made.
bool may_write_file(const char* path, FileFailure* failure)
{
    if (read_only_file(path)) {
        *failure = FileFailure{};
        failure->kind = file_failure_read_only;
        return false;
    }
#if defined(_WIN32)
    if (_access(path, 2) == 0 || errno == ENOENT) return true;
#else
    if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 || errno == ENOENT) return true;
#endif
    *failure = errno_file_failure();
    return false;
}

// Whether the write may go ahead over what stands at path now: nothing,
// or a regular file this user may read and write. Anything else that
// stands there is the replacing writer's to refuse in its own words.
bool may_replace(const char* path, FileFailure* failure)
{
    OutsideFileProblem found = outside_file_ok;
    FileFailure why;
    std::FILE* opened = open_outside_file(path, UINT64_MAX, &found, nullptr, &why, ReadNote::unnoted);
    if (opened) {
        std::fclose(opened);
        return may_write_file(path, failure);
    }
    if (!kept_unread(found, why)) return true;
    *failure = why;
    failure->unread = true;
    return false;
}

}  // namespace

char* read_own_file(OwnFile* file, const char* path, uint64_t max_bytes, const OwnFileWords* words, size_t* length,
                    OwnFileRead* read, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    // A reading starts the record anew: what it finds is what the run
    // knows of the file from now on.
    forget_own_file(file);
    take_path(file, path);
    OutsideFileProblem found = outside_file_ok;
    char* bytes = read_outside_file(path, max_bytes, length, &found, failure, ReadNote::unnoted);
    // Only a file that may be there and was not read is kept: a missing
    // one is made, and one that was refused for what it is (no regular
    // file, too large) was looked at.
    if (kept_unread(found, *failure)) file->unread = *failure;
    switch (found) {
    case outside_file_ok: *read = own_file_read; return bytes;
    case outside_file_missing: *read = own_file_missing; return nullptr;
    case outside_file_unreadable: *read = own_file_unreadable; break;
    case outside_file_not_regular:
    case outside_file_too_large:
    case outside_file_no_memory: *read = own_file_refused; break;
    }
    if (words)
        log_printf("%s%s%s\n", words->name, file_cannot_be_read(path ? path : "", *failure).c_str(), words->instead);
    return nullptr;
}

bool write_own_file(OwnFile* file, const char* path, const void* bytes, size_t length, const OwnFileWords* words,
                    FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    take_path(file, path);
    bool written = false;
    if (file->unread.kind != file_failure_none) {
        *failure = file->unread;
        failure->unread = true;
    } else if (may_replace(path, failure)) {
        written = write_file_replacing(path, bytes, length, failure);
    }
    if (written) {
        file->said = FileFailure{};
        return true;
    }
    // Said once for each cause: a retry at every frame or every change
    // would otherwise fill the log.
    if (words && !same_file_failure(file->said, *failure))
        log_printf("%s%s\n", words->name, file_cannot_be_written(path ? path : "", *failure).c_str());
    file->said = *failure;
    return false;
}

void forget_own_file(OwnFile* file)
{
    *file = OwnFile{};
}
