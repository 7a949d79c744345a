// The guard of the files the program keeps safe from its own writes: one
// object for the whole process, made when first asked for and never
// destroyed, so that a write made as the process ends (after every exit
// handler) still meets it. Every writer of the run asks it at its last
// step, on the file it is about to change:
// - an output written into as it stands (a hash file) by the descriptor
//   its open gave (guard_open_output);
// - a file put in place of another by a rename (runtime/files/
//   file_replace.h) by the file about to be replaced and its place
//   (guard_replacing).
//
// What it holds:
// - the files the run reads: every regular file that a reader of outside
//   input opened (the assets, the ROM set and what it was unpacked to, a
//   script, the actions, the pictures and mappings beside the program),
//   noted by the file it opened, and the files the start names as ones the
//   run reads before it opens them;
// - the files and folders the start names (guard_named_file): the
//   player's files, the files of the install, the assets pack, the ROM
//   sets and assets folders the program looks for (a folder by its place,
//   whether or not this run reads it), and the files options name;
// - the program's standard streams, looked at as each write asks.
// A file is known by its identity (runtime/files/file_identity.h), so
// that a hard link, a link or another spelling of its path is the same
// file; a folder by its place. No folder is walked to find a file.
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
//
// Nothing is held until a program's start turns the guard on
// (guard_files), so that a tool or a test that reads and then writes files
// of its own is not held by it.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_identity.h"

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

// The path by which the run read the regular file that stands at `path`
// (its links followed), or empty: nothing stands there, or something that
// the run has not read.
std::string read_file_reached_by(const std::string& path);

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
    // One of the run's outputs: its own writer replaces it (a write of
    // this very path, see guard_replacing).
    bool written = false;
};
void guard_named_file(GuardedFile file);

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

// Opens the null device on each standard descriptor that is closed (a
// program started with ">&-"), the input's and the output's and, with
// `error_too`, the error's, so that no file the run opens later takes its
// number and receives what is meant for the stream. Called first thing at
// a start, the error's once the log had its chance to take it; nothing on
// Windows.
void open_closed_standard_descriptors(bool error_too);

// --- The asks ------------------------------------------------------------------------

// What an output is that is written into as it stands, by the file its open
// gave (`file`, opened by `path`).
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
// input); a regular file with other names, one the run reads, one the start
// named or one in a folder it named, by identity and by the place the
// file opened stands at, is refused. The option's own file (an entry
// written, at `path`'s name) is its to write.
GuardVerdict guard_open_output(std::FILE* file, const std::string& path);

// Whose write puts a new file in place of the old: one of the run's outputs
// (which may replace the file the start named it for), or a file the run
// names as it goes (a pause picture), which may replace nothing the guard
// holds.
enum class ReplacingWriter { output, picture };

// Whether a write given `path`, which reaches `target` (the end of the
// path's links), may replace what stands there (`old`: the identity of the
// regular file there, null where nothing stands). Refused (false, with
// *failure file_failure_guarded and its words) when the file there is one
// the run reads, a standard stream's file, or (unless the place is the
// writer's own) a file the start named or a place in a folder it named.
bool guard_replacing(const std::string& path, const std::string& target, const FileId* old, ReplacingWriter writer,
                     FileFailure* failure);

// What a write of an output given `path` would replace that the guard
// holds, in the words guard_replacing gives, or empty: for the start, to
// refuse it before anything is written.
std::string guarded_file_a_write_reaches(const std::string& path);
