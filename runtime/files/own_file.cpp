#include "runtime/files/own_file.h"

#include <cerrno>

#include "runtime/files/file_replace.h"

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

// The record of path: another path's record starts anew.
void take_path(OwnFile* file, const char* path)
{
    const char* name = path ? path : "";
    if (file->path == name) return;
    forget_own_file(file);
    file->path = name;
}

void note_reading(OwnFile* file, OutsideFileProblem problem, const FileFailure& failure)
{
    file->looked = true;
    // Only a file that may be there and was not read is kept: a missing
    // one is made, and one that was refused for what it is (no regular
    // file, too large) was looked at.
    if (problem == outside_file_unreadable && !failure_on_the_way(failure)) file->unread = failure;
}

}  // namespace

char* read_own_file(OwnFile* file, const char* path, uint64_t max_bytes, size_t* length, OutsideFileProblem* problem,
                    FileFailure* failure)
{
    // A reading starts the record anew: what it finds is what the run
    // knows of the file from now on.
    forget_own_file(file);
    take_path(file, path);
    OutsideFileProblem found = outside_file_ok;
    FileFailure why;
    char* bytes = read_outside_file(path, max_bytes, length, &found, &why);
    note_reading(file, found, why);
    if (problem) *problem = found;
    if (failure) *failure = why;
    return bytes;
}

bool write_own_file(OwnFile* file, const char* path, const void* bytes, size_t length, FileFailure* failure)
{
    FileFailure ignored;
    if (!failure) failure = &ignored;
    take_path(file, path);
    if (!file->looked) {
        OutsideFileProblem found = outside_file_ok;
        FileFailure why;
        if (std::FILE* opened = open_outside_file(path, UINT64_MAX, &found, nullptr, &why)) std::fclose(opened);
        note_reading(file, found, why);
    }
    if (file->unread.kind != file_failure_none) {
        *failure = file->unread;
        failure->unread = true;
        return false;
    }
    if (!write_file_replacing(path, bytes, length, failure)) return false;
    file->said = FileFailure{};
    return true;
}

bool own_file_failure_is_news(OwnFile* file, const FileFailure& failure)
{
    if (same_file_failure(file->said, failure)) return false;
    file->said = failure;
    return true;
}

void forget_own_file(OwnFile* file)
{
    *file = OwnFile{};
}
