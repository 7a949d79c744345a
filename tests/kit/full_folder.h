// A folder with no room left in it: a small memory file system mounted on
// it and filled. Only a process allowed to mount (root, outside a locked
// container) can make one; ready stays false elsewhere and the tests that
// need it skip.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct FullFolder {
    std::string path;
    bool ready = false;

    explicit FullFolder(const std::string& folder) : path(folder)
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        ready = true;
        // Filled up to its last byte.
        std::FILE* filler = std::fopen((path + "/filler").c_str(), "wb");
        if (!filler) return;
        const std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::clearerr(filler);
        while (std::fputc('f', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    ~FullFolder()
    {
        if (ready) umount2(path.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
};
