// The longest path the system gives, which every buffer that holds a path
// is sized for: an install folder anywhere the system allows, and the names
// of the program's files in it, are held whole. A path that is longer
// cannot be opened by the system either; the start-ups refuse it with its
// line instead of cutting it short.
#pragma once

#include <climits>
#include <cstddef>

// The bytes of the longest path with its closing zero: PATH_MAX where the
// system defines it (4096 on Linux), 4096 elsewhere, and on Windows the
// long paths' 32,767 characters and the zero. The paths are UTF-8 text,
// counted in bytes: on Windows, whose limit counts UTF-16 characters, a
// path that long with letters outside ASCII is refused a little before
// the system's own limit.
#if defined(_WIN32)
constexpr size_t path_size_max = 32768;
#elif defined(PATH_MAX)
constexpr size_t path_size_max = PATH_MAX;
#else
constexpr size_t path_size_max = 4096;
#endif

// The most characters (bytes) such a path has.
constexpr size_t path_length_max = path_size_max - 1;
