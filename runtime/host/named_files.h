// The files a command line names, each with its option: two options may not
// name one file (the same path, or the same file through links or another
// spelling of its path) when either of them writes it, since each write
// would then replace the other's data, or the input the other reads.
#pragma once

#include <string>
#include <vector>

struct NamedFile {
    const char* option;   // as the command line gives it: "--scores"
    std::string path;
    bool written;         // false: only read (a script, the actions, the assets)
};

// Whether two paths name one file: one regular file that both reach, or,
// where nothing stands yet, one place once the links on the way are
// followed. A device, pipe or terminal (/dev/null, /dev/stdout to a
// terminal) is no such file: any number of outputs may go there. An empty
// path names nothing.
bool paths_name_one_file(const std::string& a, const std::string& b);

// "OPTION PATH and OTHER PATH name one file; give each its own." for the
// first two entries of different options that name one file, at least one
// of them written; empty when there are none. One option given twice is
// left to its own rule.
std::string same_file_message(const std::vector<NamedFile>& files);
