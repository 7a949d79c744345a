// The per-frame fingerprint lines of regression runs: the board state, the
// picture and the sound, each into its own file, and the LAN line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/files/open_folder.h"

// "%llu %016llx\n": the frame number and a hash (--hashes, --video-hashes).
int format_hash_line(char* buffer, size_t size, uint64_t frame, uint64_t hash);
// "%llu %016llx %016llx\n": the frame number, the sound stream hash and the
// sound RAM hash (--sound-hashes).
int format_sound_hash_line(char* buffer, size_t size, uint64_t frame, uint64_t stream_hash, uint64_t ram_hash);
// "%u %016llx\n": the LAN frame and the board-state hash (--lan-hashes).
int format_lan_hash_line(char* buffer, size_t size, uint32_t lan_frame, uint64_t hash);

// Remembers the path a hash file was opened with, to name it when writing
// it fails, and what the file is: each line goes whole, in a write of its
// own, to a pipe, FIFO or device (two outputs may share one, and no reader
// sees a line cut by another's), and in blocks to a regular file.
// `made_new`: the open made the file (nothing stood at the path, or a link
// there reached nothing), and a start that does not go through removes it
// again (close_hash_files).
// `made_in`: where the start made it (the folder it is removed from again);
// not given, the folder the path lands in when the file is named, where the
// name there stands for the file opened (POSIX; none there: the file is
// never removed).
void name_hash_file(std::FILE* file, const char* path, bool made_new = false, const Landing* made_in = nullptr);
// The whole start has gone through: the hash files it made are the run's
// outputs from here on, kept however the run ends.
void keep_new_hash_files();
// With the end signals taken (catch_end_signals): the run's outputs that a
// reader may hold up (the hash files, the standard output and error, where
// they are pipes, FIFOs or sockets) noted for the end signals to make
// non-blocking (unblock_at_end_signal).
void note_outputs_for_end_signals();
// Flushes and closes every hash file of host_options. A file that could not
// be written whole is said on the log ("PATH cannot be written: REASON",
// unless a failed line said it already) and turns an exit code of 0 into 1;
// the exit code to end with is returned. Before keep_new_hash_files (a start
// that ended on a fault, --prepare, a ROM-set window closed, an end signal
// while it waited for a FIFO's reader), each file that
// the start made new is removed again when it is still that very file
// (its identity when it was made) at its name in the folder it was made in
// (Windows: where the path leads, removed through a handle to that file),
// and it is still empty: through a link, the file the link reached goes,
// and the link stays as it was. A file that stood there before is left as
// it is. The folder each was made in is let go of once it is closed.
// Last, the outputs an end signal made non-blocking are made blocking
// again (block_outputs_again): nothing of the run is written after it but
// what the standard streams still hold.
int close_hash_files(int exit_code);

// The frame's lines into each file that is open (null: none), in the order
// --hashes, --video-hashes, --sound-hashes; frame is board_frame plus the
// frames of earlier runs. Lines to a regular file are not flushed. A line
// that cannot be written ends the run with exit code 1 and "PATH cannot be
// written: REASON". With an end signal pending (which has made the pipes
// non-blocking: a line finds no room in one whose reader stopped) it ends
// the run on the signal instead, as its safe point does ("SIGTERM: the run
// ends at frame N"); the close then says the file's failure, and a reader
// that left no room is said as such: "PATH cannot be written: its reader
// took no more lines before the run ended". Exit code 1 all the same.
void write_hash_lines(std::FILE* hashes, std::FILE* video_hashes, std::FILE* sound_hashes, uint64_t frame);
// The LAN line with the LAN layer's hash frame (multiplayer_hash_frame) and
// the board-state hash, flushed; a failure ends the run as above.
void write_lan_hash_line(std::FILE* lan_hashes, uint32_t lan_frame);
