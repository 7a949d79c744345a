// What stands at a path, and the file system's own name for it: the same by
// every path that reaches it (a hard link, a link, another spelling), so
// that files are told apart by what they are, not by how their paths read.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <filesystem>

// The device and the inode on POSIX, the volume and the file index on
// Windows.
struct FileId {
    uint64_t device = 0;
    uint64_t index = 0;
    auto operator<=>(const FileId&) const = default;
};

// What stands at a path once its links are followed: `nothing` only where
// nothing stands at the name (or a file stands where a folder on the way
// should be); `unseen` where something may stand but cannot be looked at
// (no permission on a folder on the way, a loop of links, an input/output
// error).
enum class FileStanding { nothing, regular_file, folder, other, unseen };

// What stands at `path`, and, where it has one, its identity in *id and its
// size in bytes in *size (when given). A device with no file index (NUL,
// CON on Windows) is `other`, its identity unknown.
FileStanding file_standing(const std::filesystem::path& path, FileId* id, uint64_t* size = nullptr);

// The same for an open file: what was opened, whatever its path leads to
// now. `unseen` when the system cannot tell.
FileStanding open_file_standing(std::FILE* file, FileId* id, uint64_t* size = nullptr);
