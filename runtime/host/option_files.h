// The files the options name, at the start of both programs: the inputs
// opened, the folder of the dumps looked at, the files to be written later
// tried, the hash files opened and judged by the guard of the run's files
// (runtime/files/file_guard.h) before anything is written, and emptied
// once the whole start has gone through, so that a start that ends early
// leaves them as they were, and removes again those it made
// (close_hash_files). Every fault met on the way is a fault of the command
// line (end_on_command_line_fault).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/host/host_command_line.h"
#include "runtime/host/named_files.h"

// The guard turned on, holding the run's files (keep_run_files): the first
// step, before any input is opened.
void guard_run_files(const std::vector<NamedFile>& files);

// The start's steps with the files the options name, in both programs and
// in this order; each gives an empty text when all is well, else the
// message of the first fault:
// the inputs open for reading ("PATH cannot be read: REASON");
std::string first_unreadable_input(const std::vector<OptionInput>& inputs);
// with dump frames or --video-dir (`dir` null: none given), their folder
// is one ("PATH cannot be written: REASON", PATH the first frame's picture,
// or without dump frames the folder as given: the pause pictures' folder);
std::string dump_folder_fault(const char* dir, const uint64_t* frames, int count);
// each file that an option names for the run to write later (among
// `files`: --scores, --state, a scripted run's --settings, --eeprom,
// QUORBLES_COMPOSE_TIMES), as its writer will (through a temporary name
// beside it, runtime/files/file_replace.h), can ever be written: "PATH
// cannot be written: REASON" when its folder is not there or is no folder,
// a folder stands at it or its links cannot be followed; "The path given
// to OPTION is too long: with the temporary name its file is written
// through, it would be longer than N characters: PATH" (N: path_length_max)
// when that name's path, beside the path given or where its links lead,
// would be longer than the system gives. A folder that is there but takes
// no new file now (read-only, another user's) ends the start only for a
// file the run writes for certain (NamedFile::certain); for any other it is
// one line on the log ("PATH cannot be written: REASON (the run goes
// on; ...)"), and the write says it again if it comes. A device, a FIFO or
// a terminal at the path is taken as it is (its reader takes it as no
// regular file, its writer never replaces it), but for a file the run
// writes for certain, which could never be written there ("PATH cannot be
// written: It is not a regular file"). The path is looked at, judged by the
// guard ("OPTION PATH is WORDS; give OPTION a file of its own.") and tried
// through the folder it lands in, opened once: a file made to try the
// folder is made and removed at once there, and the file itself is never
// touched;
std::string later_outputs_fault(const std::vector<NamedFile>& files);
// and the hash files among `files` open for writing into host_options, in
// the order they stood (one kind named twice: the later file; the earlier
// is not opened), none of them emptied. A path that is the program's
// standard output or error is that stream, written as it is (never opened
// again, never emptied). Where nothing stands the file is made new (never
// over one put there meanwhile), remembered as made by the file opened
// (name_hash_file), so that a start that does not go through removes it
// again (close_hash_files). A FIFO that no reader has open yet is said on
// the log, "waiting for a reader of PATH", before the start waits for one;
// anything else that no open can take at once (a socket, a terminal device)
// fails at once. A regular file (the one a FIFO's open found there too, when
// another was put at its name) is found again at its name in the folder it
// stands in, held open (runtime/files/open_folder.h; a file moved in between
// is opened again, and one that keeps being moved is refused, "It kept
// being moved or replaced while the start opened it"), and a file made new
// is made through that folder; one whose folder cannot be learned is
// refused. A regular file with no name left (an unnamed file that a
// descriptor holds, given as /dev/fd/N) stands in no folder and is
// written into as it is. The file each open gave is judged by the guard,
// with that folder (guard_open_output; none for a file with no name):
// whatever its path reached by then, a regular file
// with other names ("OPTION PATH has other names (hard links), and its
// lines would change the file by every one of them; give OPTION a file of
// its own."), the program's standard input, one the run reads, a file of
// the run or one in a folder it names ("OPTION PATH is WORDS; give OPTION a
// file of its own.") is refused before anything is written to it. False
// at the first that cannot be opened, with its message ("PATH cannot be
// written: REASON", whatever option named it), or that the guard refuses;
// those opened before stay open in host_options, as they were.
bool open_hash_files(const std::vector<OptionFile>& files, std::string* message);

// Called, where not null, between the open of a hash file that is a regular
// file and the look for it in its folder: a test's step, to change what the
// path leads to there.
extern void (*hash_file_found_step)();
// Called, where not null, once the log has said that the start waits for a
// reader of a FIFO, before the open that waits: a test's step, to put
// something else at the FIFO's name.
extern void (*hash_file_wait_step)();

// Once the whole start has gone through and the run is to begin: the
// outputs among `files` are judged again, now that the start has read what
// it reads (a hash file by the file it opened, guard_open_output; the other
// outputs and the files of the run's own written through links by what
// their paths reach: read_file_message), and the first that the guard
// keeps ends the start with its message, nothing emptied.
// Then the hash files that are regular files are emptied (a FIFO, a device
// or the program's standard output is not), and those the start made are
// the run's from then on (keep_new_hash_files). False, with the message or
// "PATH cannot be written: REASON", when one cannot be.
bool empty_hash_files(const std::vector<NamedFile>& files, std::string* message);

