// Names that a process makes new for its own short use (the temporary file
// of a write, the temporary folder of an extraction) and holds for as long
// as it works on them. A name left behind by a process that is gone (killed
// in the middle of a write, say) is held by nobody any more, and the next
// process that makes names beside it removes it; a name that is held is
// never touched, so that two programs at work side by side never spoil each
// other's work.
//
// How a name is held, and why telling "held" from "left behind" is free of
// races:
// - POSIX: an advisory lock (flock) on a descriptor of the new file or
//   folder, taken right after it is made and kept until the name is renamed
//   away or removed. The system drops the lock whenever the process ends,
//   kill -9 included. Whoever can take the lock on a name knows its maker
//   is gone (or never took it), and removes the name while holding that
//   lock, after checking that the name still stands for the file it locked.
//   The maker in turn checks, once it holds its lock, that its name still
//   stands for the file it made: a remover that came in between the making
//   and the locking has removed it, and the maker takes another name. A file
//   system without these locks holds nothing and removes nothing.
// - Windows: the new file or folder stays open, with its deletion shared
//   with nobody, until the name is renamed away (through that open handle)
//   or removed; the system closes it when the process ends, and only then
//   can another process delete it. Written for Windows, not built here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/files/open_folder.h"

// An open file or folder that holds its name: a descriptor, or a Windows
// handle; no_hold when none.
using NameHold = intptr_t;
constexpr NameHold no_hold = -1;

enum MadeName : int {
    name_made = 0,   // made new, and held
    name_taken = 1,  // something stands at the name (or a remover is at it): take another
    name_failed = 2, // the folder cannot take it (missing, read-only, full)
};

// The length of the unique part of a name: 16 lowercase hex digits.
constexpr size_t unique_part_length = 16;

// base + "." + the unique number in 16 lowercase hex digits + suffix.
std::string name_with_unique_part(const std::string& base, uint64_t unique, const char* suffix);

// Calls visit with the path of every entry of base's folder whose name is
// base's own name followed by "." and 16 lowercase hex digits and suffix,
// the forms that name_with_unique_part gives.
void for_each_name_with_unique_part(const std::string& base, const char* suffix,
                                    const std::function<void(const std::string&)>& visit);

// Makes a new regular file at path (never through a link or over anything
// that stands there) open for writing, and holds it. POSIX: with the
// permissions of mode less the process's file mode mask.
MadeName make_held_file(const char* path, NameHold* hold, unsigned mode = 0666);
// Writes the bytes whole to a held file; false on any failure.
bool write_held_file(NameHold hold, const void* bytes, size_t length);
// Flushes a held file's data to the disk.
bool flush_held_file(NameHold hold);
// Renames the held file at from over the file at to, still holding it.
bool rename_held_file(NameHold hold, const char* from, const char* to);
// Removes the held file at path, still holding it.
void remove_held_file(NameHold hold, const char* path);

// Makes a new folder at path and holds it.
MadeName make_held_folder(const char* path, NameHold* hold);

// Lets go of a name: its descriptor or handle is closed, and *hold is
// no_hold. Nothing when it holds nothing.
void let_go(NameHold* hold);

// Removes the regular file at path when nobody holds it: true when it was
// removed. A link, a folder or anything else at path is left as it is.
bool remove_file_left_behind(const char* path);
// The same steps made in a folder held open (runtime/files/open_folder.h),
// by a name in it: every one of them goes through that folder, whatever
// its path leads to by then.
void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit);
MadeName make_held_file_in(const OpenFolder& folder, const std::string& name, NameHold* hold, unsigned mode = 0666);
bool rename_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& from, const std::string& to);
void remove_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& name);
bool remove_file_left_behind_in(const OpenFolder& folder, const std::string& name);

// Removes the folder at path when nobody holds it: the files in it (never
// anything in a folder within it), then the folder. True when it was
// removed. A link at path is left as it is.
bool remove_folder_left_behind(const char* path);
