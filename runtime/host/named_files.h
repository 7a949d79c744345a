// The files of a run, each with its option (or, for a file the run writes
// or reads of its own, what it is): two of them may not be one file (the
// same path, or the same file through links or another spelling of its
// path) when either of them is written, since each write would then replace
// the other's data, or the input the other reads. A folder that the run
// reads (a ROM set's, an assets folder) takes no output inside it, nor an
// output that is a file it opens there by name.
//
// Files are told apart by what they are: their identities, never a walk
// of a folder. What the run opens by a name that its data gives (a ROM
// set's loose files, an assets folder's pictures and sounds) is known once
// it is read (runtime/files/read_files.h): the start compares its outputs
// with those files before it writes any (read_file_message), and no write
// of the run replaces one.
#pragma once

#include <string>
#include <vector>

// How much of the file system an entry stands for.
enum NamedFileReach : int {
    named_file_itself = 0,     // the one file at its path
    named_folder_files = 1,    // a folder: the files directly in it (a ROM set's loose files)
    named_folder_tree = 2,     // a folder: everything under it (an assets folder)
};

struct NamedFile {
    const char* option;   // as the command line gives it: "--scores"; for
                          // a file of the run's own, what it is: "the high-score file"
    std::string path;
    bool written;         // false: only read (a script, the actions, the assets)
    bool own = false;     // a file of the run's own, named by no option
    int reach = named_file_itself;   // NamedFileReach
    // An output of lines (a hash file) that may be the program's standard
    // output or error, written through that stream as it is.
    bool lines = false;
};

// Which of the program's standard streams a path is: the same file, pipe or
// terminal, by whatever path (/dev/stdout, /proc/self/fd/1, the file the
// shell sent the stream to); the output and the error before the input,
// with which a terminal may share them.
enum StandardStream : int {
    no_standard_stream = 0,
    standard_input_stream = 1,
    standard_output_stream = 2,
    standard_error_stream = 3,
};
StandardStream standard_stream_at(const std::string& path);

// The file FOLDER + NAME that the run writes of its own, as `what`.
void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name);

// Whether two paths name one file: one regular file that both reach, or,
// where nothing stands yet, one place once the links on the way are
// followed. A device, pipe or terminal (/dev/null, /dev/stdout to a
// terminal) is no such file: any number of outputs may go there. An empty
// path names nothing.
bool paths_name_one_file(const std::string& a, const std::string& b);

// Whether a write to `path` would land in the folder at `folder` (its links
// followed): directly in it, or with `whole_tree` anywhere under it. False
// when either path is empty or the folder is none. This compares places
// only: a file that stands elsewhere is never in the folder by it.
bool path_is_in_folder(const std::string& path, const std::string& folder, bool whole_tree);

// The files that the run opens by name in a folder entry, whatever else the
// folder holds: in a ROM set's folder its zip archive; none in an assets
// folder, whose files its own lists name.
std::vector<std::string> folder_files_read_by_name(const NamedFile& folder);

// Whether a write to `path` would replace the entry's file, land where the
// entry's folder reaches, or replace a file that the folder's reader opens
// there by name: then *same_file, when given, is that file, and it is left
// as it was otherwise.
bool path_meets_named_file(const std::string& path, const NamedFile& file, std::string* same_file = nullptr);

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
// link." No output is the program's standard input where that is a
// regular file, and only an output of lines its standard output or error
// there: "--scores /dev/stdout is the program's standard output; give
// --scores a file of its own." Empty when
// there are none. One option given twice is left to its own rule, and two
// files of the run's own clash only through such a link.
std::string same_file_message(const std::vector<NamedFile>& files);

// The same once the start has read what it reads, before any output is
// emptied or written: the first output of the list (or a file of the run's
// own written through a link) that is a file the run has read
// (runtime/files/read_files.h), "OPTION PATH is READ, which the run reads;
// give OPTION a file of its own." (for a file of its own, "The high-score
// file PATH leads to READ, which the run reads; nothing is written through
// the link."), or empty.
std::string read_file_message(const std::vector<NamedFile>& files);
// The words of an output of an option that is a file the run has read
// (the hash files, by the file they opened), as read_file_message gives
// them.
std::string output_read_message(const char* option, const std::string& path, const std::string& read);

// The files of the run, kept by the start-up once they passed the refusal,
// for the files that the run names as it goes (the pause menu's pictures);
// the files the run reads by name among them are noted as read
// (note_file_to_be_read) when the run notes them.
void keep_run_files(const std::vector<NamedFile>& files);
// The files kept.
const std::vector<NamedFile>& kept_run_files();
// What a write to `path` would replace of the run's, in words after "it is
// ": "the file that --scores names", what a file of the run's own is ("the
// high-score file"), for a folder "in the folder that --game names" (after
// the file by name: "set/quorbles.zip in the folder that --game names"),
// or a file the run has read, "set/part.bin, which the run reads". Empty
// when it replaces none of them.
std::string run_file_at(const std::string& path);
// Counts a picture refused for a file of the run; true for the first since
// keep_run_files, whose refusal the log says (the later ones it does not).
bool count_refusal_of_kept_file();
