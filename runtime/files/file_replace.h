// Writing a file the program owns without ever leaving a damaged one under
// its name: the bytes go to a temporary file of a name of its own in the
// same folder, created there new (never through a name that exists, a link
// or a folder), flushed to the disk and then renamed over the old file. A
// failed or interrupted write leaves the previous file as it was; of two
// writers of one file at once, each leaves a whole file and the later
// rename wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The temporary names end with this: path + "." + a unique part + ".tmp".
constexpr const char* replace_file_suffix = ".tmp";
// How many temporary names are tried before the write gives up: a name
// that is taken (by anything: a file, a link, a folder) is passed over.
constexpr int replace_file_name_tries = 64;

// Where the unique part of each temporary name comes from: a number that
// differs between processes and between calls. A test may put its own here
// to know the names the writer tries.
extern uint64_t (*replace_file_unique_number)();
// The temporary name for path with the unique part: path + ".%016x.tmp".
std::string replace_file_temporary_name(const char* path, uint64_t unique);

// Writes length bytes to path through a temporary file. False when any step
// fails, or when path names something other than a file or a link (a
// folder, FIFO or device is never replaced); the temporary file is then
// removed and path is untouched.
bool write_file_replacing(const char* path, const void* bytes, size_t length);
