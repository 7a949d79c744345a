// Names that a process makes new for its own short use (the temporary file
// of a write, the temporary folder of an extraction) and holds for as long
// as it works on them. A name left behind by a process that is gone (killed
// in the middle of a write, say) is held by nobody any more, and the next
// process that makes names beside it removes it where the name shows it is
// the program's own (marked for the identity of what was made, below); a
// name that is held is never touched, so that two programs at work side by
// side never spoil each other's work, and a name that is not marked is never
// touched either, whatever it looks like.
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

// Lets go of a name: its descriptor or handle is closed, and *hold is
// no_hold. Nothing when it holds nothing.
void let_go(NameHold* hold);

// The same steps made in a folder held open (runtime/files/open_folder.h),
// by a name in it: on POSIX every one of them goes through that folder,
// whatever its path leads to by then; on Windows they go by the folder's
// path.
void for_each_name_with_unique_part_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::function<void(const std::string&)>& visit);
MadeName make_held_file_in(const OpenFolder& folder, const std::string& name, NameHold* hold, unsigned mode = 0666);
// Renames the held file at from over the file at to, still holding it.
bool rename_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& from, const std::string& to);
// Removes the held file at name, still holding it, where the name still
// stands for it.
void remove_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& name);
// Makes a new folder at name and holds it.
MadeName make_held_folder_in(const OpenFolder& folder, const std::string& name, NameHold* hold);

// --- Names that show they are the program's own -----------------------------
//
// A name tells nothing by itself: a player may give any file or folder the
// form of a left-behind name. A name made by the program is marked instead:
// its unique part is 32 random bits followed by a 32-bit check worked out
// from them, from the base name and from the identity of the file or
// folder that was made (its inode, its file index on Windows; not its
// device, which another mount may number differently). A file that a
// player names so by hand, or copies or moves there, has another inode and
// fails the check. Only a marked name, held by nobody, is ever taken for a
// leftover.

// A fixed mixing of 64 bits, which spreads every bit given over all of them
// (the unique numbers of names are made with it too).
uint64_t mix_unique_bits(uint64_t x);

// The marked unique part of `random`, for a name of `base` whose file or
// folder has the inode (file index) `index`; and whether `unique` is one.
uint64_t marked_unique_part(uint32_t random, const std::string& base, uint64_t index);
bool unique_part_is_marked(uint64_t unique, const std::string& base, uint64_t index);
// The unique part of `name` when it has base's form (base, ".", 16
// lowercase hex digits, suffix).
bool unique_part_of(const std::string& name, const std::string& base, const char* suffix, uint64_t* unique);

// Gives the held file at *name in the folder its marked name (base, its
// marked unique part and suffix, the random bits from `random`), never
// over anything that stands there (a name that is taken: other random
// bits, replace_file_name_tries of them at most); *name is then the new
// name. Where the system cannot rename without replacing (or no marked name
// is free) the file keeps the name it has, and is never taken for a
// leftover. POSIX: through the folder; Windows keeps every name as made.
void mark_held_file_in(NameHold hold, const OpenFolder& folder, const std::string& base, const char* suffix,
                       std::string* name, uint64_t (*random)());

// Whether the file or folder of a given identity, left behind at a name,
// may go: asked last, of a leftover that shows it is the program's own and
// that nobody holds (the guard of the run's files, runtime/files/
// file_guard.h, through guard_lets_leftover_go).
using LeftoverJudge = std::function<bool(const std::string& name, const FileId& id)>;

// Removes the regular file `name` in the folder when it is a leftover of
// base's (suffix after its unique part): nobody holds it, its name is
// marked for its inode, and may_go lets it go. True when it was removed. A
// link, a folder, anything else, any other name, is left as it is. Windows
// removes none.
bool remove_marked_file_left_behind_in(const OpenFolder& folder, const std::string& base, const char* suffix,
                                       const std::string& name, const LeftoverJudge& may_go);

// Takes hold of the folder `name` in the folder when nobody holds it (not
// through a link): its hold, or no_hold. Windows takes none.
NameHold take_folder_left_behind_in(const OpenFolder& folder, const std::string& name);
// The folder held open as an OpenFolder of its own, for steps by name in
// it, named `path` in messages: POSIX through the hold itself, wherever its
// path leads by now; Windows by `path`, only while it leads to the held
// folder. False where it cannot be opened so.
bool open_held_folder(NameHold hold, const std::string& path, OpenFolder* opened);
// The identity of what a hold holds.
bool held_identity(NameHold hold, FileId* id);
// Removes the empty folder `name` in the folder when it is still the one
// held by hold (its identity), and lets go of it. True when it was removed.
bool remove_held_folder_in(NameHold* hold, const OpenFolder& folder, const std::string& name);
