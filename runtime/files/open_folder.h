// A folder held open while a write is judged and made in it, and where a
// write lands, told by identity.
//
// Every step of a write after its judgement (the listing of the folder, the
// new file, its rename, a removal) goes through the one folder that was
// judged, never through its path again: a folder on the way that is swapped
// for a link (or moved) meanwhile sends no write elsewhere. Windows keeps
// the path form: its steps go by the folder's path.
//
// Where a write lands is told by the identity of the folder it is made in
// and of each folder above it, walked up by the folders' own ".." entries
// from the open folder, never by how a path reads: any depth, any link and
// any mount give the same answer. No folder is walked downwards to tell
// where a write lands (the guard walks the folders it holds once at the
// start, for their links: runtime/files/file_guard.h).
#pragma once

#include <string>
#include <vector>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_identity.h"

class OpenFolder {
public:
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Opens the folder at `path` (empty: the working folder), the links on
    // its way followed. False, with *failure the reason, where no folder
    // can be opened there.
    bool open(const std::string& path, FileFailure* failure);
    // Opens the folder that `other` holds, the same folder whatever its
    // path leads to by now (POSIX: a descriptor of its own to it; Windows:
    // by its path, where that still leads to it). False where it cannot.
    bool open_same(const OpenFolder& other, FileFailure* failure);
#if !defined(_WIN32)
    // Opens the folder that the open `descriptor` is (a descriptor of its
    // own to it), named `path` in messages. False where it is no folder.
    bool open_descriptor(int descriptor, const std::string& path, FileFailure* failure);
#endif
    bool is_open() const { return open_; }
    // The path it was opened by ("." for the working folder).
    const std::string& path() const { return path_; }
    // The path of `name` in it, for messages (and the steps on Windows).
    std::string path_of(const std::string& name) const;
    const FileId& id() const { return id_; }
#if !defined(_WIN32)
    int descriptor() const { return descriptor_; }
#endif
    // Whether its path still leads to it: false once the folder was moved
    // or another put at its path.
    bool still_at_its_path() const;
    // The identities of the folders it stands in, its own first, then each
    // folder above up to the root of the file system (at most
    // folders_up_max of them).
    std::vector<FileId> folders_up() const;

private:
    bool open_ = false;
    std::string path_;
    FileId id_;
#if !defined(_WIN32)
    int descriptor_ = -1;
#endif
};

// The most folders walked up from one folder.
constexpr int folders_up_max = 4096;

// The folder part and the last name of a path: "a/b/c" gives "a/b" and
// "c", "c" gives "" and "c", "/c" gives "/" and "c".
void split_last_name(const std::string& path, std::string* folder, std::string* name);

// The identity of the folder a name stands in and the name: a file told by
// the place of its name, whether or not a file stands there yet.
struct NamePlace {
    bool known = false;
    FileId folder;
    std::string name;
    bool operator==(const NamePlace& other) const
    {
        return known && other.known && folder == other.folder && name == other.name;
    }
};
// Where a write to a path lands: the folder its last name stands in (held
// open), that name, whether the name is the one the path gives (no link at
// it followed), and the place of the name the path gives (the landing's
// own where it is that name).
struct Landing {
    OpenFolder folder;
    std::string name;
    bool given_name = true;
    NamePlace given;
};

// The landing of a write to `path`: the links at its last name followed
// (replace_file_written_path, runtime/files/file_replace.h), then its
// folder opened. False, with *failure the reason, where the links cannot be
// followed or the folder opened.
bool land_write(const std::string& path, Landing* landing, FileFailure* failure);

// What stands at the landing's name, looked at through its open folder
// (file_standing_in; on Windows by its path).
FileStanding standing_at(const Landing& landing, FileId* id);

// The identity of the folder at `path` (links followed), or false where no
// folder can be looked at there.
bool folder_identity(const std::string& path, FileId* id);

// The place of the name `path` itself (a link at it not followed).
NamePlace name_place_of(const std::string& path);
// The place where a write to `path` puts its file (the links at its last
// name followed).
NamePlace written_place_of(const std::string& path);
