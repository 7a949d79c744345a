/*
 * Turns failed file steps into FileFailure values and those values into the words of a message.
 * The makers settle a kind and a code, from errno, the Windows last error or a std::error_code.
 * The kind later picks the category that words the code, so the two must stay paired. The message
 * functions add the path, and a reason only where there is one.
 */
#include "runtime/files/file_failure.h"

#include <cerrno>

#include "runtime/files/windows_api.h"

bool same_file_failure(const FileFailure& a, const FileFailure& b)
{
    return a.kind == b.kind && a.code == b.code && a.unread == b.unread && a.guarded == b.guarded;
}

FileFailure errno_file_failure()
{
    // errno is read here, so the call must come before any other step that could change it.
    return errno_file_failure(errno);
}

FileFailure errno_file_failure(int error)
{
    FileFailure failure;
    failure.kind = file_failure_errno;
    failure.code = error != 0 ? error : EIO;
    return failure;
}

FileFailure held_name_failure()
{
#if defined(_WIN32)
    // Read first, since a later system call may overwrite the thread's last error.
    const DWORD error = GetLastError();
    if (error == 0) return errno_file_failure(EIO);
    return system_file_failure(std::error_code(static_cast<int>(error), std::system_category()));
#else
    return errno_file_failure();
#endif
}

FileFailure system_file_failure(const std::error_code& error)
{
    if (!error) return errno_file_failure(EIO);
    FileFailure failure;
    // On Windows the same number means different things in the two categories. A generic ENOENT is
    // kept as errno kind with code 2, and reason_text asks the generic category for it again.
    failure.kind = error.category() == std::generic_category() ? file_failure_errno : file_failure_system;
    failure.code = error.value();
    return failure;
}

namespace {

std::string reason_text(const FileFailure& failure)
{
    switch (failure.kind) {
    case file_failure_none: return "";
    case file_failure_errno: return std::generic_category().message(failure.code);
    case file_failure_system: return std::system_category().message(failure.code);
    case file_failure_link_refused: return "It is another user's link in a folder shared by everyone";
    case file_failure_not_regular: return "It is not a regular file";
    case file_failure_too_large: return "It is too large";
    case file_failure_no_temporary_name: return "Every temporary name beside it is taken";
    case file_failure_read_only: return "It is read-only and kept as it is";
    case file_failure_guarded: return "It is " + failure.guarded;
    case file_failure_folder_moved: return "Its folder was moved or replaced while it was written";
    case file_failure_removed: return "It leads to a file that was removed";
    case file_failure_kept_moving: return "It kept being moved or replaced while the start opened it";
    // The kind is a plain int, so a value outside the enum can arrive here.
    default: return "The reason is unknown";
    }
}

}  // namespace

std::string file_failure_text(const FileFailure& failure)
{
    // Returns before the unread prefix is added, so an empty text still means no failure. For
    // "a.ini", file_cannot_be then gives "a.ini cannot be read" with no colon.
    if (failure.kind == file_failure_none) return "";
    std::string text = reason_text(failure);
    if (failure.unread) text = "It could not be read and is kept as it was: " + text;
    return text;
}

namespace {

std::string file_cannot_be(const std::string& path, const char* step, const std::string& reason)
{
    std::string text = path + " cannot be " + step;
    if (!reason.empty()) text += ": " + reason;
    return text;
}

}  // namespace

std::string file_cannot_be_read(const std::string& path, const FileFailure& failure)
{
    return file_cannot_be(path, "read", file_failure_text(failure));
}

std::string file_cannot_be_read(const std::string& path, const std::string& reason)
{
    return file_cannot_be(path, "read", reason);
}

std::string file_cannot_be_written(const std::string& path, const FileFailure& failure)
{
    // Answers before file_failure_text is asked, so the unread flag adds no words here.
    if (failure.kind == file_failure_read_only) return path + " is read-only and kept as it is";
    return file_cannot_be(path, "written", file_failure_text(failure));
}
