// The files of a run, each with its option (or, for a file the run writes
// or reads of its own, what it is): two of them may not be one file (the
// same path, or the same file through links or another spelling of its
// path) when either of them is written, since each write would then replace
// the other's data, or the input the other reads. A folder that the run
// reads (a ROM set's, an assets folder) takes no output inside it, nor an
// output that is one of the files it holds by another name (a hard link of
// one, or the file that a link in the folder leads to).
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
};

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

// The file that the folder at `folder` holds, as the run reaches it, that
// is the regular file standing at `path` (the same file by its device and
// inode, or by its volume and file index on Windows), or empty. The run
// reaches the files directly in the folder, or with `whole_tree` anywhere
// under it, links to files followed and, in a tree, links to folders too;
// the file is named by the path that leads to it from `folder` as given
// ("set/quorbles.zip"). Nothing standing at `path` yet, a folder, a device
// or a pipe is no file of any folder. The walk goes into each folder once,
// and no deeper or further than a bound far past any real set or assets
// folder, so that a loop of links or a huge tree ends it in a moment.
std::string folder_file_that_is(const std::string& path, const std::string& folder, bool whole_tree);

// Whether a write to `path` would replace the entry's file, land where the
// entry's folder reaches, or replace a file that the folder holds by
// another name (folder_file_that_is): then *same_file, when given, is that
// file, and it is left as it was otherwise.
bool path_meets_named_file(const std::string& path, const NamedFile& file, std::string* same_file = nullptr);

// For the first two entries of different options that meet, at least one
// of them written: "OPTION PATH and OTHER PATH name one file; give each its
// own."; when the second is a file of the run's own, "OPTION PATH and the
// high-score file PATH name one file; give OPTION a file of its own."; when
// one is a folder the run reads, "OPTION PATH is in --game FOLDER, which the
// run reads; give OPTION a file of its own.", and when the output is a file
// of the folder by another name, "OPTION PATH is FOLDER/NAME in --game
// FOLDER, which the run reads; give OPTION a file of its own." Empty when
// there are none. One option given twice is left to its own rule, and two
// files of the run's own never clash. The folders' entries are looked at
// only when an output stands already, each folder once.
std::string same_file_message(const std::vector<NamedFile>& files);

// The files of the run, kept by the start-up once they passed the refusal,
// for the files that the run names as it goes (the pause menu's pictures).
void keep_run_files(const std::vector<NamedFile>& files);
// The kept file that a write to `path` would replace (or whose folder it
// would land in, or whose folder holds the file at `path` by another name:
// then *same_file, when given, names it), or null.
const NamedFile* kept_run_file_at(const std::string& path, std::string* same_file = nullptr);
// Counts a picture refused for a kept file; true for the first since
// keep_run_files, whose refusal the log says (the later ones it does not).
bool count_refusal_of_kept_file();
// A kept file in words, after "it is ": "the file that --scores names", what
// a file of the run's own is ("the high-score file"), or for a folder "in
// the folder that --game names", "in the ROM set folder", each after the
// file of the folder when `same_file` names one ("set/part.bin in the
// folder that --game names").
std::string run_file_words(const NamedFile& file, const std::string& same_file = std::string());
