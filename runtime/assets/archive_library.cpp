/*
 * Hands out a table of libarchive's functions, filled in one of two ways chosen at build time.
 * With QUORBLES_ARCHIVE_LIBRARY defined, the first archive_library call opens that file and looks
 * up each listed function by name; otherwise the table holds the linked functions. Either way it
 * is a static, so callers may keep the pointer.
 */
#include "runtime/assets/archive_library.h"

#include <cstdio>

#if defined(QUORBLES_ARCHIVE_LIBRARY)
#include <dlfcn.h>

const char* archive_library_file()
{
    return QUORBLES_ARCHIVE_LIBRARY;
}

bool load_archive_library(const char* file, ArchiveLibrary* library, char* failure, size_t failure_size)
{
    // RTLD_NOW resolves the library's functions at once, so one that lacks something it needs
    // fails here with a reason, not later in the middle of a read. After success the handle stays
    // open, as the table points into the library.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::snprintf(failure, failure_size, "the 7z archive cannot be read: libarchive (%s) cannot be loaded (%s)",
                      file, why ? why : "it is not there");
        return false;
    }
    const char* missing = nullptr;
// The whole list is gone through even after a miss, but only the first missing name is kept for
// the message.
#define QUORBLES_ARCHIVE_LOAD(member, function)                                            \
    library->member = reinterpret_cast<decltype(library->member)>(dlsym(handle, #function)); \
    if (!library->member && !missing) missing = #function;
    QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_LOAD)
#undef QUORBLES_ARCHIVE_LOAD
    if (missing) {
        std::snprintf(failure, failure_size,
                      "the 7z archive cannot be read: libarchive (%s) cannot be loaded (it has no %s)", file, missing);
        *library = ArchiveLibrary{};
        dlclose(handle);
        return false;
    }
    return true;
}

const ArchiveLibrary* archive_library(const char** error)
{
    static ArchiveLibrary library;
    static char failure[400];
    // The initialiser runs once, so a failed load is not tried again: later calls give null and
    // the same text.
    static const bool loaded = load_archive_library(QUORBLES_ARCHIVE_LIBRARY, &library, failure, sizeof failure);
    if (!loaded && error) *error = failure;
    return loaded ? &library : nullptr;
}

#else

const char* archive_library_file()
{
    return nullptr;
}

bool load_archive_library(const char*, ArchiveLibrary* library, char*, size_t)
{
    *library = *archive_library(nullptr);
    return true;
}

const ArchiveLibrary* archive_library(const char**)
{
    // The struct's members and these values come from the same list, so their order agrees.
    static const ArchiveLibrary library = {
#define QUORBLES_ARCHIVE_LINKED(member, function) ::function,
        QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_LINKED)
#undef QUORBLES_ARCHIVE_LINKED
    };
    return &library;
}

#endif
