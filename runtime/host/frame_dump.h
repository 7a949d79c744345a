// BMP dumps of the host's picture for regression runs, each announced on the
// standard output with the frame's state line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/file_replace.h"

#include "runtime/host/host_frame.h"

constexpr int video_dump_capacity = 64;

// --video-dump FRAME ... and --video-dir DIR (default "."), filled by the
// start-up. A frame's entry becomes 0 once its dump is taken (a run's
// frames start at 1), so that the ones left at the run's end are those it
// never reached.
extern uint64_t video_dump_frames[video_dump_capacity];
extern int video_dump_count;
extern const char* video_dir;

// The 24-bit BMP of a picture: left + 320 + right pixels wide, 224 rows
// stored bottom-up, each row blue, green, red a pixel padded to 4 bytes.
uint32_t frame_bmp_width(const HostFrame& frame);
uint32_t frame_bmp_row_size(uint32_t width);
void encode_frame_bmp(const HostFrame& frame, std::vector<uint8_t>* out);
// Writes the BMP to a path (through a temporary file beside it) as
// `writer` (runtime/files/file_replace.h): false, with *failure, when it
// cannot be.
bool write_frame_bmp_file(const HostFrame& frame, const char* path, ReplacingWriter writer, FileFailure* failure);
// The same as one of the run's outputs: empty, or the message that it
// failed, "PATH cannot be written: REASON".
std::string write_frame_bmp(const HostFrame& frame, const char* path);

// "<dir>/<name>.bmp" (dir "." when none): where the dump of that name goes;
// a --video-dump frame F's name is "frame_<F>".
std::string dump_file_path(const char* dir, const char* name);
std::string video_dump_name(uint64_t frame);

// Writes "<dir>/<name>.bmp" from the picture and prints "<name>: <state
// line>" on the standard output; when the file cannot be written the log
// says so and nothing is printed. False on failure. A picture (`writer`)
// that the guard keeps from a file of the run is said once for each file:
// "The pause picture PATH is not written: it is WORDS (no pause picture
// is written over a file of the run)"; where no file stands at PATH (the
// name of a file the run is yet to write, a new name in a folder it
// reads), "... (no pause picture is made where the run keeps its files)".
bool dump_frame_bmp(const HostFrame& frame, const char* dir, const char* name,
                    ReplacingWriter writer = ReplacingWriter::output);

// The number of listed frames equal to `frame`, each then taken (its entry
// 0): the dumps that the frame writes.
int take_video_dumps_of_frame(uint64_t frame);
// Dumps host_picture as "frame_<F>" once for every listed frame equal to F;
// one that cannot be written ends the run with exit code 1 after the log's
// "PATH cannot be written: REASON".
void dump_video_frame_bmp(uint64_t frame);
// Dumps host_picture under a given name (the pause menu's dumps); one that
// cannot be written is only said on the log. A picture whose file is one
// the guard keeps (runtime/files/file_guard.h: a file the run reads, a
// standard stream's, a file an option names or one of the run's own, one
// in a folder the run reads or looks for) is not written.
void dump_pause_frame_bmp(const char* name);

// At the run's end, when it writes what is pending: the dump frames and the
// --state-save frame that the run never reached, each said on the log
// ("The run ended before frame F: --video-dump wrote no picture of it.",
// "... --state-save saved no state."), once.
void say_frames_never_reached();
