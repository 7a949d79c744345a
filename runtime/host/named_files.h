// The files of a run, each with its option (or, for a file the run writes
// of its own, what it is): two of them may not be one file (the same path,
// or the same file through links or another spelling of its path) when
// either of them is written, since each write would then replace the
// other's data, or the input the other reads.
#pragma once

#include <string>
#include <vector>

struct NamedFile {
    const char* option;   // as the command line gives it: "--scores"; for
                          // a file of the run's own, what it is: "the high-score file"
    std::string path;
    bool written;         // false: only read (a script, the actions, the assets)
    bool own = false;     // a file the run writes of its own, named by no option
};

// The file FOLDER + NAME that the run writes of its own, as `what`.
void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name);

// Whether two paths name one file: one regular file that both reach, or,
// where nothing stands yet, one place once the links on the way are
// followed. A device, pipe or terminal (/dev/null, /dev/stdout to a
// terminal) is no such file: any number of outputs may go there. An empty
// path names nothing.
bool paths_name_one_file(const std::string& a, const std::string& b);

// "OPTION PATH and OTHER PATH name one file; give each its own." for the
// first two entries of different options that name one file, at least one
// of them written; when the second is a file of the run's own, "OPTION PATH
// and the high-score file PATH name one file; give OPTION a file of its
// own." Empty when there are none. One option given twice is left to its
// own rule, and two files of the run's own never clash.
std::string same_file_message(const std::vector<NamedFile>& files);

// The files of the run, kept by the start-up once they passed the refusal,
// for the files that the run names as it goes (the pause menu's pictures).
void keep_run_files(const std::vector<NamedFile>& files);
// The kept file that names the same file as `path`, or null.
const NamedFile* kept_run_file_at(const std::string& path);
// True the first time it is asked after keep_run_files: the refusals of
// files the run names as it goes are said once on the log.
bool first_refusal_of_kept_files();
// A kept file in words: "the file that --scores names", or what a file of
// the run's own is ("the high-score file").
std::string run_file_words(const NamedFile& file);
