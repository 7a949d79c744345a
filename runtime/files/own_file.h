// The player's own files (the settings, the controls, the high scores, the
// saved state, the EEPROM image): one reader and one writer for all five,
// and what this run has learned of each, so that
// - a file that stands there but cannot be read (no permission on it or on
//   a folder on the way, an input/output error) is not written over in
//   this run (unless a later reading of it succeeds): what it holds may be
//   all the player has, and a write would replace it with the defaults;
// - at every write, a file that stands at the name then (through its
//   links) and cannot be read, or that this user may not write (its mode,
//   a read-only mount), is kept as it is: a rename would go around both.
//   A file with no write bit is read-only for everyone, root too, whose
//   own access check passes over the mode: the player marked it so;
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
    // Why a reading in this run could not read it (kind none: it was read,
    // is missing, or was not read in this run).
    FileFailure unread;
    // The failure last said on the log; none after a write that succeeded.
    FileFailure said;
};

// How a file's log lines name it: "<name><path> cannot be read: <reason>
// <instead>" and "<name><path> cannot be written: <reason>" (or
// "<name><path> is read-only and kept as it is"), in the shape of
// file_cannot_be_read and file_cannot_be_written.
struct OwnFileWords {
    const char* name;     // "High scores: ", "EEPROM: ", "The settings file "
    const char* instead;  // what the run takes instead of an unread file: "; the game's own taken"
};

// What a reading met.
enum OwnFileRead : int {
    own_file_read = 0,        // read whole
    own_file_missing = 1,     // nothing stands at the name (nothing said)
    own_file_unreadable = 2,  // it stands there and could not be read: kept as it is from then on
    own_file_refused = 3,     // no regular file, or over the bound
};

// Reads the whole file through read_outside_file, starting the record
// anew, and notes what the reading met: a file that stands there and
// cannot be read is kept as it is from then on (until a later reading of
// it succeeds, its permissions set right). A reading that found no file on
// the way (a loop of links, a name too long) keeps nothing: the write
// meets the same refusal. A file unreadable or refused is said on the log
// with its reason when words are given. Null but for own_file_read; *read
// says what was met and *failure (when not null) why.
char* read_own_file(OwnFile* file, const char* path, uint64_t max_bytes, const OwnFileWords* words, size_t* length,
                    OwnFileRead* read, FileFailure* failure = nullptr);

// Writes the file through write_file_replacing, unless a reading of this
// run could not read it, or a file stands at the name now that cannot be
// read (then *failure is the reason marked unread), that has no write bit
// (file_failure_read_only) or that this user may not write: then nothing
// is written. A failure is said on the log when
// words are given, once for each cause. *failure (when not null) says why.
bool write_own_file(OwnFile* file, const char* path, const void* bytes, size_t length, const OwnFileWords* words,
                    FileFailure* failure = nullptr);

// The record forgets what it learned (a new run, or a test's fresh start).
void forget_own_file(OwnFile* file);
