// The files of a run, each with its option (or, for a file the run writes
// or reads of its own, what it is): two of them may not be one file (the
// same path, or the same file through links or another spelling of its
// path) when either of them is written, since each write would then replace
// the other's data, or the input the other reads. A folder that the run
// reads or the program looks for (a ROM set's, an assets folder) takes no
// output inside it, nor an output that is a file it opens there by name.
//
// Files and folders are told apart by what they are: their identities;
// whether a write lands in a folder is the guard's question
// (write_lands_in_folder, runtime/files/file_guard.h). What the run opens
// by a name that its data gives (a ROM set's loose files, an assets
// folder's pictures and sounds) is known once it is read, and what the
// links in such a folder lead to once the guard holds the folder (a walk of
// it at the start): the start compares its outputs with those files before
// it writes any (read_file_message, later_outputs_fault). The start hands
// the run's files to the guard (keep_run_files), which every write of the
// run asks before it writes anything.
#pragma once

#include <string>
#include <vector>

#include "runtime/files/file_guard.h"

// Built with the fields named: {.option = "--scores", .path = p, .written = true}.
struct NamedFile {
    const char* option = "";   // as the command line gives it: "--scores"; for
                               // a file of the run's own, what it is: "the high-score file"
    std::string path;
    bool written = false;      // false: only read (a script, the actions, the assets)
    bool own = false;          // a file of the run's own, named by no option
    // How much of the file system it stands for: the one file, a folder's
    // files (a ROM set's loose files), a folder's whole tree (an assets
    // folder).
    GuardedReach reach = GuardedReach::file;
    // An output of lines (a hash file) that may be the program's standard
    // output or error, written through that stream as it is.
    bool lines = false;
    // An output this run writes for certain (a scripted --state-save's
    // state): a folder it cannot write ends the start (later_outputs_fault).
    bool certain = false;
    // The path its words name it by, where that differs from `path`: the
    // whole path of a folder held by a path relative to the working folder
    // (one too deep for its whole path to be taken).
    std::string named{};
};

// The file FOLDER + NAME that the run writes of its own, as `what`.
void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name);

// Whether two paths name one file: one regular file that both reach, or,
// where nothing stands yet, one place once the links at their names are
// followed: the deepest folder on each path that stands, by its identity,
// and the names below it. A device, pipe or terminal (/dev/null,
// /dev/stdout to a terminal) is no such file: any number of outputs may go
// there. An empty path names nothing.
bool paths_name_one_file(const std::string& a, const std::string& b);

// The files that the run opens by name in a folder entry, whatever else the
// folder holds: in a ROM set's folder its zip archive; none in an assets
// folder, whose files its own lists name.
std::vector<std::string> folder_files_read_by_name(const NamedFile& folder);

// For the first two entries of different options that meet, at least one
// of them written: "OPTION PATH and OTHER PATH name one file; give each its
// own."; when the second is a file of the run's own, "OPTION PATH and the
// high-score file PATH name one file; give OPTION a file of its own."; when
// one is a folder the run reads, "OPTION PATH is in --game FOLDER, which the
// run reads; give OPTION a file of its own.", and when the output is a file
// the folder's reader opens by name, "OPTION PATH is FOLDER/NAME in --game
// FOLDER, which the run reads; give OPTION a file of its own." A file of
// the run's own that it writes through a link at its
// name (the log, the pack, the player's files) may not lead to a file the
// run reads either: "The EEPROM image file PATH leads to FOLDER/NAME in
// --game FOLDER, which the run reads; nothing is written through the
// link." No output is the program's standard input unless that is a
// terminal (or another device), and only an output of lines is its
// standard output or error where that is a regular file, a pipe or a
// FIFO: "--scores /dev/stdout is the program's standard output; give
// --scores a file of its own."; nor does a link at a file of the run's
// own that it writes lead there: "The assets pack PATH leads to the
// program's standard output; nothing is written through the link." Empty when
// there are none. One option given twice is left to its own rule, and two
// files of the run's own clash only through such a link.
std::string same_file_message(const std::vector<NamedFile>& files);

// The same once the start has read what it reads, before any output is
// emptied or written: the first output of the list that is not an output
// of lines (or a file of the run's own written through a link) whose write
// would replace a file the guard holds (guarded_file_a_write_reaches: a
// file the run has read, a standard stream's file, another file or folder
// of the run), "OPTION PATH is READ, which the run reads; give OPTION a
// file of its own." (for a file of its own, "The high-score file PATH
// leads to READ, which the run reads; nothing is written through the
// link."), or empty.
std::string read_file_message(const std::vector<NamedFile>& files);
// The words of an output of an option that is a file the guard holds (the
// hash files, by the file they opened): "OPTION PATH is WORDS; give
// OPTION a file of its own."
std::string output_guarded_message(const char* option, const std::string& path, const std::string& words);

// The files of the run, handed to the guard (runtime/files/file_guard.h)
// by the start-up once they passed the refusal, each with its words (for
// a pause picture's refusal, "the file that --scores names", "the
// high-score file P/quorbles.scores", for a folder "the folder that --game
// names"), with the zip archive a ROM set folder's reader opens by name
// ("SET/quorbles.zip in the folder that --game names"); the files the run
// reads by name among them are noted as read (note_file_to_be_read).
void keep_run_files(const std::vector<NamedFile>& files);
