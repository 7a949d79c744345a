// The player's own files (the settings, the controls, the high scores, the
// saved state, the EEPROM image): what this run has learned of each, so
// that
// - a file that stands there but cannot be read (no permission on it or on
//   a folder on the way, an input/output error) is not written over in
//   this run (unless a later reading of it succeeds): what it holds may be
//   all the player has, and a write would replace it with the defaults;
// - each failure of a file is said once, not at every retry (a setting
//   changed every frame, a table written at every change).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_read.h"

struct OwnFile {
    // The path this record is of: a read or write of another path starts
    // the record anew.
    std::string path;
    // Read, or looked at before a first write, in this run.
    bool looked = false;
    // Why it could not be read (kind none: it was read, or is missing).
    FileFailure unread;
    // The failure last said on the log; none after a write that succeeded.
    FileFailure said;
};

// Reads the whole file through read_outside_file, starting the record
// anew, and notes what the reading met: a file that stands there and
// cannot be read is kept as it is from then on (until a later reading of
// it succeeds, its permissions mended). A reading
// that found no file on the way (a loop of links, a name too long) keeps
// nothing: the write meets the same refusal. Null with the problem and
// *failure (when not null) as read_outside_file gives them.
char* read_own_file(OwnFile* file, const char* path, uint64_t max_bytes, size_t* length, OutsideFileProblem* problem,
                    FileFailure* failure = nullptr);

// Writes the file through write_file_replacing, unless it stands there and
// could not be read in this run: then nothing is written and *failure
// (when not null) is the reading's failure marked unread. A file never read
// in this run is looked at first, as a read would.
bool write_own_file(OwnFile* file, const char* path, const void* bytes, size_t length,
                    FileFailure* failure = nullptr);

// Whether a write's failure is to be said on the log: true when it differs
// from the one said last for the file (which it then becomes), false while
// the same one repeats.
bool own_file_failure_is_news(OwnFile* file, const FileFailure& failure);

// The record forgets what it learned (a new run, or a test's fresh start).
void forget_own_file(OwnFile* file);
