// Writing a file the program owns without ever leaving a damaged one under
// its name: the bytes go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the old file. A failed or
// interrupted write leaves the previous file as it was.
#pragma once

#include <cstddef>

// The temporary name used for path: path + ".tmp".
constexpr const char* replace_file_suffix = ".tmp";

// Writes length bytes to path through the temporary file. False when any
// step fails; the temporary file is then removed and path is untouched.
bool write_file_replacing(const char* path, const void* bytes, size_t length);
