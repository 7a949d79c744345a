#include "runtime/assets/archive_library.h"

#include <cstdio>

#if defined(QUORBLES_ARCHIVE_LIBRARY)
#include <dlfcn.h>

const ArchiveLibrary* archive_library(const char** error)
{
    static ArchiveLibrary library;
    static bool tried = false;
    static bool loaded = false;
    static char failure[300];
    if (!tried) {
        tried = true;
        void* handle = dlopen(QUORBLES_ARCHIVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        const char* missing = nullptr;
        if (handle) {
#define QUORBLES_ARCHIVE_LOAD(member, function)                                                   \
    library.member = reinterpret_cast<decltype(library.member)>(dlsym(handle, #function)); \
    if (!library.member && !missing) missing = #function;
            QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_LOAD)
#undef QUORBLES_ARCHIVE_LOAD
        }
        if (!handle) {
            const char* why = dlerror();
            std::snprintf(failure, sizeof failure, "the 7z archive cannot be read: libarchive (%s) cannot be loaded (%s)",
                          QUORBLES_ARCHIVE_LIBRARY, why ? why : "it is not there");
        } else if (missing) {
            std::snprintf(failure, sizeof failure,
                          "the 7z archive cannot be read: libarchive (%s) cannot be loaded (it has no %s)",
                          QUORBLES_ARCHIVE_LIBRARY, missing);
        } else {
            loaded = true;
        }
    }
    if (!loaded && error) *error = failure;
    return loaded ? &library : nullptr;
}

#else

const ArchiveLibrary* archive_library(const char**)
{
    static const ArchiveLibrary library = {
#define QUORBLES_ARCHIVE_LINKED(member, function) ::function,
        QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_LINKED)
#undef QUORBLES_ARCHIVE_LINKED
    };
    return &library;
}

#endif
