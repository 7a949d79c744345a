// Writing a file the program owns without ever leaving a damaged one under
// its name: the bytes go to a temporary file of a name of its own in the
// same folder, created there new (never through a name that exists, a link
// or a folder), flushed to the disk and then renamed over the old file. A
// failed or interrupted write leaves the previous file as it was; of two
// writers of one file at once, each leaves a whole file and the later
// rename wins.
//
// A temporary file is held by its writer until it is renamed or removed
// (runtime/files/held_names.h), and its name is marked for the file made
// (its unique part is bound to the target's name and the temporary's
// inode) before a byte is written to it. The first write of a target in a
// process removes the temporary files of that target that writers which
// are gone (killed in the middle of a write) left behind, whatever their
// mode: only a regular file whose marked name fits it, that no live writer
// holds and that the guard of the run's files lets go (a removal is judged
// as a write that would replace it). A file that merely has such a name (a
// script, a hash file, a set named so by hand, a copy of a leftover) is
// never removed; nor is a writer's temporary that could not be given its
// marked name (a file system without hard links or a rename that keeps
// what stands at the name; Windows, where every temporary keeps the name
// it was made at), should its writer be killed. Later writes list the folder again
// only after a write that failed for a cause other than the write before
// it, or that succeeded after a failure: a folder that holds many files
// would make every write slow, and a write that keeps failing the same way
// (retried at every frame) no slower than one that succeeds.
//
// The new file takes the old one's mode (and, where the process may give
// it, its owner and group), so that a private file stays private; a file
// made new takes the process's file mode mask as any new file does. The
// temporary is writable by its owner until the step before the rename.
//
// A path that is a symbolic link is written through: the file the link
// names (followed link by link, at most replace_file_links_max of them) is
// the one replaced, in its own folder, and the link stays a link.
//
// The folder the file lands in is opened once (runtime/files/open_folder.h)
// and every step after goes through it: the listing of temporaries left
// behind, the temporary's making, its write and rename, a removal. A folder
// moved away or swapped for another (a link) while the file is written
// fails the write, and nothing is put where the path leads by then.
//
// What the program keeps safe from its writes (runtime/files/file_guard.h:
// the files the run reads, its standard streams, the files and folders its
// start names) is never replaced, by whatever name, link or mount the write
// reaches it: the guard is asked about the opened folder and the file that
// stands at the name before the temporary is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/files/open_folder.h"

// Whose write puts a new file in place of the old: one of the run's outputs
// (which may replace the file the start named it for), or a file the run
// names as it goes (a pause picture), which may replace nothing the guard
// holds.
enum class ReplacingWriter { output, picture };

// The temporary names end with this: path + "." + a unique part + ".tmp".
constexpr const char* replace_file_suffix = ".tmp";
// How many temporary names are tried before the write gives up: a name
// that is taken (by anything: a file, a link, a folder) is passed over.
constexpr int replace_file_name_tries = 64;
// The most links followed from the path to the file written: a longer
// chain, or a loop, is refused.
constexpr int replace_file_links_max = 40;

// Where the unique part of each temporary name comes from: a number that
// differs between processes and between calls. The temporary is made at
// the name it gives, then renamed to its marked name, whose random bits
// come from here too. A test may put its own here to know the names the
// writer tries.
extern uint64_t (*replace_file_unique_number)();
// Called (when set) with a name in a chain of links once it is seen to be
// a link, before the link is read: a test may change what stands there.
extern void (*replace_file_link_seen)(const std::string& link);
// The temporary name for path with the unique part: path + ".%016x.tmp".
std::string replace_file_temporary_name(const char* path, uint64_t unique);

// The file a write of path replaces: path itself, or the end of the chain
// of links that starts there. False for a chain longer than
// replace_file_links_max (a loop included: the system's "too many levels
// of symbolic links"), a link that cannot be read, a link to a file that
// was removed (file_failure_removed), and (POSIX) a link that
// the system itself would not follow: one in a folder that everyone may
// write to and only owners may delete from (sticky), owned by neither this
// process's user nor the folder's owner. *failure (when not null) then says
// why. A link that is gone or is no link any more by the time it is read
// (another file or a folder put at its name meanwhile) is looked at again:
// the chain goes on from what stands there now, each look counted against
// the same bound.
bool replace_file_written_path(const char* path, std::string* written, FileFailure* failure = nullptr);

// Writes length bytes to the file that path names (through its links)
// through a temporary file. False when any step fails, or when that file is
// something other than a regular file (a folder, FIFO or device is never
// replaced) or one the guard keeps from this writer (guard_replacing,
// file_failure_guarded), or when its folder was moved or replaced while it
// was written (file_failure_folder_moved); the temporary file is then
// removed and the file is untouched, and *failure (when not null) says why: the failing step's
// error, or the refusal. `writer`: an output of the run's (its own file,
// named at the start, it may replace), or a picture it names as it goes.
bool write_file_replacing(const char* path, const void* bytes, size_t length, FileFailure* failure = nullptr,
                          ReplacingWriter writer = ReplacingWriter::output);

// The same write of the file `name` (a name alone, no folder in it) in a
// folder held open: every step goes through that folder, and a link at the
// name is not followed but refused, as anything else that is not a regular
// file. The folder is lent to the write and given back.
bool write_file_replacing_in(OpenFolder& folder, const std::string& name, const void* bytes, size_t length,
                             FileFailure* failure = nullptr, ReplacingWriter writer = ReplacingWriter::output);

// Removes the temporaries of the file `name` in the folder that writers
// which are gone left behind, as a write's first look does.
void remove_file_temporaries_left_behind(const OpenFolder& folder, const std::string& name);

// Whether the guard of the run's files (runtime/files/file_guard.h) lets a
// leftover of the program's go: the removal of `name` in the folder, where
// the file or folder of identity `id` stands, is judged as a write that
// would replace it, made by none of the run's outputs (guard_replacing).
// True while the guard is off.
bool guard_lets_leftover_go(const OpenFolder& folder, const std::string& name, const FileId& id);
