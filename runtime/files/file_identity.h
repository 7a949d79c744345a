// What stands at a path, and the file system's own name for it: the same by
// every path that reaches it (a hard link, a link, another spelling), so
// that files are told apart by what they are, not by how their paths read.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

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

#if !defined(_WIN32)
// The same for `name` in the folder open at the descriptor `folder`: the
// name itself, a link at it not followed (a link is `other`).
FileStanding file_standing_in(int folder, const std::string& name, FileId* id, uint64_t* size = nullptr);

// The identity that a look of the system's (stat, fstat, fstatat) gave.
struct stat;
FileId file_id_of(const struct stat& status);
#endif

// The same for an open file: what was opened, whatever its path leads to
// now. `unseen` when the system cannot tell.
FileStanding open_file_standing(std::FILE* file, FileId* id, uint64_t* size = nullptr);

// What an open descriptor is, with what the system tells of it besides
// its kind and identity.
struct DescriptorLook {
    FileStanding standing = FileStanding::unseen;
    // The identity, where the system gives one (a pipe on Windows has
    // none).
    bool identified = false;
    FileId id;
    // A terminal or another device (a character or block device; a
    // console or NUL on Windows): it takes what is written to it and holds
    // no file's data.
    bool device = false;
    // The names the file has in its file system (its hard links); 0 where
    // the system does not tell.
    uint64_t names = 0;
    // The path the file stands at now, whole, as the system gives it (on
    // Linux a removed file's ends with " (deleted)"); empty where the
    // system has no such path (a pipe, a socket) or does not tell.
    std::string place;
};
DescriptorLook look_at_descriptor(int descriptor);

// Where a write to `path` puts its file, as a path for the words of a
// message: the links at its last name followed, then the path made whole
// and plain (the links of the folders on its way resolved, "." and ".."
// taken out). A path whose folders cannot be resolved is made whole and
// plain as it reads. Files are never told apart by it: by their identities.
std::filesystem::path place_of_file(std::filesystem::path path);
