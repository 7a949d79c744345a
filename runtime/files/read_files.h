// The files this run reads, which none of its writes may replace: every
// regular file that a reader of outside input opened (the assets, the ROM
// set and what it was unpacked to, a script, the actions, the pictures and
// mappings beside the program), noted by the file it opened, and the files
// the start names as ones the run reads before it opens them. A file is
// known by its identity (runtime/files/file_identity.h), so that a hard link,
// a link or another spelling of its path is the same file; no folder is
// walked to find one.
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
// Nothing is noted until a program's start asks for it (note_read_files),
// so that a tool or a test that reads and then writes files of its own is
// not held by it.
#pragma once

#include <string>

#include "runtime/files/file_identity.h"

// Starts (or stops) noting the files the run reads; what was noted is
// forgotten either way.
void note_read_files(bool on);
// Whether the files the run reads are noted.
bool read_files_noted();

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
std::string read_file_at(const std::string& path);
