// What a reader of outside files may be given in place of a file of its
// kind: a FIFO (that no writer ever opens), /dev/zero through a link, a
// folder, a file one byte over the reader's bound (sparse: no disk is used
// for it), and a name that stands there but cannot be opened (a loop of
// links, which the system refuses for root too).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

enum OddFile { odd_fifo, odd_dev_zero_link, odd_folder, odd_over_bound, odd_link_loop };

constexpr OddFile odd_files[] = {odd_fifo, odd_dev_zero_link, odd_folder, odd_over_bound, odd_link_loop};

inline const char* odd_file_name(OddFile odd)
{
    switch (odd) {
    case odd_fifo: return "a FIFO";
    case odd_dev_zero_link: return "a link to /dev/zero";
    case odd_folder: return "a folder";
    case odd_over_bound: return "a file one byte over the bound";
    case odd_link_loop: return "a loop of links";
    }
    return "";
}

// Puts the odd file at path, its folders made first.
inline bool make_odd_file(OddFile odd, const std::string& path, uint64_t bound)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    switch (odd) {
    case odd_fifo: return mkfifo(path.c_str(), 0600) == 0;
    case odd_dev_zero_link: return symlink("/dev/zero", path.c_str()) == 0;
    case odd_folder: return std::filesystem::create_directory(path, error);
    case odd_link_loop:
        return symlink((path + ".loop").c_str(), path.c_str()) == 0 && symlink(path.c_str(), (path + ".loop").c_str()) == 0;
    case odd_over_bound: {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        std::fclose(file);
        std::filesystem::resize_file(path, bound + 1, error);
        return !error;
    }
    }
    return false;
}
