// Makes the file-replacing writer's every try at a temporary name for one
// path meet a name that is taken, so that its writes fail before anything
// is written and the file at the path is left as it was: the unique part
// of the names is fixed, and a folder stands at the one name it gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/files/file_replace.h"

constexpr uint64_t taken_temporary_unique = 0x7A4E;

struct TakenTemporaryNames {
    std::string folder;
    uint64_t (*kept)();

    explicit TakenTemporaryNames(const std::string& path)
        : folder(replace_file_temporary_name(path.c_str(), taken_temporary_unique)), kept(replace_file_unique_number)
    {
        std::filesystem::create_directories(folder);
        replace_file_unique_number = [] { return taken_temporary_unique; };
    }
    ~TakenTemporaryNames()
    {
        replace_file_unique_number = kept;
        std::error_code ignored;
        std::filesystem::remove(folder, ignored);
    }
    TakenTemporaryNames(const TakenTemporaryNames&) = delete;
    TakenTemporaryNames& operator=(const TakenTemporaryNames&) = delete;
};
