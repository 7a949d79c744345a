// Why a file could not be read or written: the system's error number of
// the step that failed, or the reason the program itself refused it. One
// function gives the words, for every message that names a file.
#pragma once

#include <string>
#include <system_error>

enum FileFailureKind : int {
    file_failure_none = 0,
    // The system refused a step: code is its error number (errno).
    file_failure_errno = 1,
    // The system refused a step: code is the system's own error code
    // (errno on POSIX, GetLastError's on Windows), as std::error_code and
    // std::filesystem give it.
    file_failure_system = 2,
    // A link that another user put in a folder everyone may write to: not
    // followed (the system's own rule for such links).
    file_failure_link_refused = 3,
    // A FIFO, device or socket stands at the name.
    file_failure_not_regular = 4,
    // Over the bound of its kind.
    file_failure_too_large = 5,
    // Every temporary name beside the file is taken.
    file_failure_no_temporary_name = 6,
    // The file has no write bit: whoever runs the program (root too), a
    // mode the player set is read as "do not write", and the file is kept.
    file_failure_read_only = 7,
    // The file is one that the program keeps safe from its writes
    // (runtime/files/file_guard.h): one this run reads, one of its
    // standard streams, a file it names or a place in a folder it names;
    // `guarded` says which.
    file_failure_guarded = 8,
    // The folder the file was being written in was moved, or another put
    // at its path, while it was written: the write is given up.
    file_failure_folder_moved = 9,
    // The name leads to a file that was removed (a link to an open file
    // that has no name any more): a write would make a new file in its
    // stead.
    file_failure_removed = 10,
    // The file was moved, or another put at its name, each time it was
    // opened and looked for again in its folder: nothing is written to it.
    file_failure_kept_moving = 11,
};

struct FileFailure {
    int kind = file_failure_none;
    int code = 0;
    // A write refused because the file stood there and could not be read
    // in this run (kind and code then say why it could not be read): it is
    // kept as it was.
    bool unread = false;
    // file_failure_guarded: what the file is, after "It is ": "SET/part.bin,
    // which the run reads", "the program's standard output", "the settings
    // file P/quorbles.ini".
    std::string guarded;
};

bool same_file_failure(const FileFailure& a, const FileFailure& b);

// The failure of the step that has just failed, from errno (an errno of 0,
// which no failing step should leave, reads as an input/output error).
FileFailure errno_file_failure();
FileFailure errno_file_failure(int error);
// The failure of a step of runtime/files/held_names.h that has just failed:
// errno on POSIX, GetLastError's code on Windows.
FileFailure held_name_failure();
// The failure that a std::error_code holds.
FileFailure system_file_failure(const std::error_code& error);

// The reason in words, to follow a message's ": ", such as "Permission
// denied" or "Too many levels of symbolic links" (the system's own words
// for its error numbers); a write refused for an unread file says so before
// the reason. Empty for file_failure_none.
std::string file_failure_text(const FileFailure& failure);

// The one shape of a message that names a file a step failed on:
// "PATH cannot be read: REASON" and "PATH cannot be written: REASON", the
// reason from file_failure_text; a write refused for a read-only file is
// "PATH is read-only and kept as it is". A caller that says what the file
// is puts its own words before it ("High scores: ").
std::string file_cannot_be_read(const std::string& path, const FileFailure& failure);
// The same shape for a file that was read but cannot be used, with a reason
// of the caller's own ("the picture is cut short", or SDL's words for a
// picture it does not take): "PATH cannot be read: REASON".
std::string file_cannot_be_read(const std::string& path, const std::string& reason);
std::string file_cannot_be_written(const std::string& path, const FileFailure& failure);

// An out-parameter that a caller may leave null (the FileFailure* or the
// OutsideFileProblem* of the file layer's steps): the step writes through
// it to the caller's, or to one of its own when the caller gave none.
//     bool step(..., FileFailure* failure_out) { OptionalOut<FileFailure> failure(failure_out); *failure = ...; }
template <typename T>
class OptionalOut {
public:
    explicit OptionalOut(T* given) : at_(given ? given : &own_) {}
    OptionalOut(const OptionalOut&) = delete;
    OptionalOut& operator=(const OptionalOut&) = delete;
    T& operator*() const { return *at_; }
    T* operator->() const { return at_; }
    operator T*() const { return at_; }

private:
    T own_{};
    T* at_;
};
