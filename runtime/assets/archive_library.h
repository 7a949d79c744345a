// The functions of libarchive that the 7z road uses. Where the build names
// the library's file (QUORBLES_ARCHIVE_LIBRARY, on Linux), the programs
// start without it and it is loaded at the first 7z set read: its tree of
// libraries costs every start otherwise. Elsewhere these are the linked
// functions themselves.
#pragma once

#include <cstddef>

#include <archive.h>
#include <archive_entry.h>

#define QUORBLES_ARCHIVE_FUNCTIONS(X)                  \
    X(read_new, archive_read_new)                      \
    X(read_support_format_7zip, archive_read_support_format_7zip) \
    X(read_open_filename, archive_read_open_filename)  \
    X(read_next_header, archive_read_next_header)      \
    X(read_data, archive_read_data)                    \
    X(read_free, archive_read_free)                    \
    X(error_number, archive_errno)                     \
    X(error_string, archive_error_string)              \
    X(entry_filetype, archive_entry_filetype)          \
    X(entry_pathname, archive_entry_pathname)          \
    X(entry_pathname_utf8, archive_entry_pathname_utf8) \
    X(entry_size, archive_entry_size)                  \
    X(entry_size_is_set, archive_entry_size_is_set)

struct ArchiveLibrary {
#define QUORBLES_ARCHIVE_MEMBER(member, function) decltype(&::function) member;
    QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_MEMBER)
#undef QUORBLES_ARCHIVE_MEMBER
};

// The functions, the library loaded at the first call; null when it cannot
// be loaded, with *error saying so ("the 7z archive cannot be read:
// libarchive (libarchive.so.13) cannot be loaded (...)").
const ArchiveLibrary* archive_library(const char** error);

// The file name the library is loaded by, or null where it is linked.
const char* archive_library_file();

// Loads the library by the file name given and fills *library; false, with
// the reason in `failure`, when the file cannot be loaded or lacks one of
// the functions. Where the library is linked, the linked functions.
bool load_archive_library(const char* file, ArchiveLibrary* library, char* failure, size_t failure_size);
