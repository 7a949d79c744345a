// The guard of the files the program keeps safe from its own writes: one
// object for the whole process, made when first asked for and never
// destroyed, so that a write made as the process ends (after every exit
// handler) still meets it. Every writer of the run asks it before it
// writes anything, on the folder its file lands in, held open
// (runtime/files/open_folder.h), and what stands at the name there:
// - an output written into as it stands (a hash file) by the descriptor
//   its open gave and the folder that file was found in (guard_open_output);
// - a file put in place of another by a rename (runtime/files/
//   file_replace.h) by the file about to be replaced and the folder the
//   new one is made in (guard_replacing); the write is then made through
//   that same folder.
//
// What it holds:
// - the files the run reads: every regular file that a reader of outside
//   input opened (the assets, the ROM set and what it was unpacked to, a
//   script, the actions, the pictures and mappings beside the program),
//   noted by the file it opened, and the files the start names as ones the
//   run reads before it opens them;
// - the files and folders the start names (guard_named_file): the
//   player's files, the files of the install, the assets pack, the ROM
//   sets the program looks for, the assets folders it would take (whether
//   or not this run reads them), and the files options name;
// - what the links in those folders lead to, read or not: for a ROM set's
//   folder (its files) the file each link among its entries leads to, for
//   an assets folder (its whole tree) the file or folder each link anywhere
//   under it leads to, a folder so reached held as a whole tree of its own
//   (its links followed too); and for a link that leads to nothing yet the
//   place its file would be made, so that no output makes it there;
// - the program's standard streams, looked at as each write asks.
// A file is known by its identity (runtime/files/file_identity.h), so
// that a hard link, a link or another spelling of its path is the same
// file; a folder by its identity too, taken when the start names it, and a
// place in it by the identity of the folder it lands in and of each folder
// above (walked up from the folder itself): any depth, link or mount gives
// one answer. A file yet to be made is known by its folder's identity and
// its name.
//
// A named folder is walked downwards once, when the start names it, to find
// its links: through descriptors (on Windows by paths), each folder listed
// by its own and each link only looked at (its folder, if it leads to one,
// walked by that folder's own descriptor, never through the link), each
// folder once by its identity so that a loop of links ends, at most
// held_folder_depth_max folders deep and held_folder_entries_max entries in
// all. What lies past those bounds, in a folder that cannot be listed (no
// permission to read it), or where a link's chain cannot be followed, is
// not known and holds nothing: the guard holds what can be known. A link
// put in a folder after the start is not held.
//
// A noted file stays one of the run's while the path it was read by still
// leads to it. One that path no longer reaches (removed, or another file
// put at its name) is read no more, so that a new file that the system gives
// the identity of a removed one (an unpacked ROM file, say) is not taken for
// it; one whose path can no longer be looked at counts still, since it may
// well be there.
//
// The program's own files (the player's settings, controls, scores, state
// and EEPROM image, and the assets pack) are read and written again by the
// run: their readers do not note them (ReadNote, runtime/files/file_read.h).
// The folders the run makes for its own short use (the temporary folder a
// 7z set is unpacked to) are the run's to write in, wherever they stand.
//
// Nothing is held until a program's start turns the guard on
// (guard_files), so that a tool or a test that reads and then writes files
// of its own is not held by it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/open_folder.h"

// Turns the guard on (or off), forgetting whatever it held either way.
void guard_files(bool on);
// Whether the guard is on.
bool files_guarded();

// --- The files the run reads ------------------------------------------------

// A regular file of this identity was opened for reading by `path`.
void note_read_file(const std::string& path, const FileId& id);

// Notes the regular file that stands at `path`, which the run will read,
// before it is opened (nothing where no regular file stands).
void note_file_to_be_read(const std::string& path);

// The path by which the run read the file of this identity (the first
// that still leads to it), or empty when it read none such.
std::string read_file_that_is(const FileId& id);

// --- The files and folders the start names -----------------------------------

// How much of the file system an entry stands for.
enum class GuardedReach {
    file,           // the one file at its path
    folder_files,   // a folder: the files directly in it (a ROM set's loose files)
    folder_tree,    // a folder: everything under it (an assets folder)
};

struct GuardedFile {
    // What it is, in a message after "It is ": "the high-score file
    // P/quorbles.scores", "the file that --scores names", for a folder
    // what follows "in ": "the ROM set folder P/rom".
    std::string words;
    std::string path;
    GuardedReach reach = GuardedReach::file;
    // One of the run's outputs: its own writer replaces it (a write at
    // this very name, see guard_replacing).
    bool written = false;
    // A file of the program's own beside it (the player's files, the pack,
    // the log): written at its own name wherever it stands, in a folder
    // the guard holds too.
    bool own = false;
};
// Holds the entry: a folder by the identity of the folder that stands at
// its path now (none where none does) and what the links in it lead to now,
// found by a walk of it (folder_files: its own entries; folder_tree: its
// whole tree), a file by the place of its name and of where the links at
// its name lead, and by what stands there at each ask. A write refused for
// a link's sake is said with the link: "C/part_00.bin, which P/rom/
// part_00.bin in the ROM set folder P/rom leads to", "E/song.ogg in the
// folder that P/assets/music in the assets folder P/assets leads to".
void guard_named_file(GuardedFile file);
// The bounds of the walk of one named folder: the folders below it, and
// the entries looked at in all.
constexpr int held_folder_depth_max = 64;
constexpr size_t held_folder_entries_max = 100000;

// A folder the run made for its own short use and holds (the temporary
// folder of a 7z set), by its identity: writes in it are the run's,
// wherever it stands; forgotten again once the run removes it.
void guard_run_folder(const FileId& folder);
void forget_run_folder(const FileId& folder);

// --- The standard streams --------------------------------------------------------

// Which of the program's standard streams a path is: the same file, pipe or
// terminal, by whatever path (/dev/stdout, /proc/self/fd/1, the file the
// shell sent the stream to); the output and the error before the input,
// with which a terminal may share them. Told by the streams as they stand
// now, guard or none.
enum StandardStream : int {
    no_standard_stream = 0,
    standard_input_stream = 1,
    standard_output_stream = 2,
    standard_error_stream = 3,
};
StandardStream standard_stream_at(const std::string& path);
// Whether the stream is a terminal or another device (/dev/null), which
// holds no data of a file that a write could lose.
bool standard_stream_is_device(StandardStream stream);
// "the program's standard output" and the like.
std::string standard_stream_words(StandardStream stream);

// --- The asks ------------------------------------------------------------------------

// Where a write lands, by identity, as the guard judges it: the folder its
// file is made or found in, the folders above that one, and the name.
struct LandingMark {
    FileId folder;
    // The folder's own identity first, then each folder above it; filled
    // only where the guard holds a folder's whole tree.
    std::vector<FileId> folders_up;
    std::string name;
    // Whether it is at the name the writer was given (no link at it
    // followed), and the place of that name.
    bool given_name = true;
    NamePlace given;
    // The path of the file, for the words of a refusal.
    std::string path;
};
// The mark of a landing, for an output judged again later.
LandingMark mark_landing(const Landing& landing);

// What an output is that is written into as it stands, by the file its open
// gave.
struct GuardVerdict {
    enum Kind {
        allowed,
        // A regular file with more than one name: lines written into it
        // would reach it by every one of them, and the other names may be
        // anything the program keeps safe (no folder is walked to tell).
        other_names,
        // A file the guard holds: `words` says which, after "is ".
        guarded,
    } kind = allowed;
    std::string words;
};
// A terminal, a device, a pipe or a FIFO takes what comes, but not the
// program's own standard input (the program would write into its own
// input); a regular file with other names, one the run reads, a standard
// stream's, one the start named or one in a folder it named (by `landing`,
// where the file was found: the folder it was opened in) is refused. The
// option's own file (an entry written, at the name the writer was given)
// is its to write.
GuardVerdict guard_open_output(std::FILE* file, const LandingMark& landing);

// Whether a write that lands at `landing`, where `old` stands (the identity
// of the regular file there, null where nothing stands), may put its new
// file there. Refused (false, with *failure file_failure_guarded and its
// words) when the file there is one the run reads, a standard stream's
// file, or a file the start named or a place in a folder it named, but for
// an output's own file (`owns_name`: the writer is one of the run's outputs,
// which may replace the file the start named it for; a pause picture owns
// none).
bool guard_replacing(const Landing& landing, const FileId* old, bool owns_name, FileFailure* failure);

// What a write of an output given `path` would replace that the guard
// holds, in the words guard_replacing gives, or empty: for the start, to
// refuse it before anything is written.
std::string guarded_file_a_write_reaches(const std::string& path);

// The question the start asks of a folder it names, before the guard holds
// anything: whether a write given `path` lands in the folder at `folder`
// (directly, or with `whole_tree` anywhere under it), told by identity as
// the guard tells it. False where either cannot be looked at.
bool write_lands_in_folder(const std::string& path, const std::string& folder, bool whole_tree);
