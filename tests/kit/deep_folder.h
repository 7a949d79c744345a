// A folder far deeper than the longest path the system takes, made by
// descriptors one folder in the other below `base`, and two relative links
// that reach it by a short path: base/top leads half way down, and a link
// `rest` there leads the rest of the way ("top/rest"). Taken away by
// descriptors again, with the files left in the deepest folder.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

class DeepFolder {
public:
    DeepFolder(const std::string& base, int levels, size_t name_length)
    {
        int at = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string first_half;
        for (int level = 0; level < levels && at >= 0; ++level) {
            const std::string name(name_length, char('a' + level % 26));
            if (mkdirat(at, name.c_str(), 0755) != 0) break;
            folders_.push_back(at);
            names_.push_back(name);
            std::string& half = level < levels / 2 ? first_half : second_half_;
            half += (half.empty() ? "" : "/") + name;
            at = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (level + 1 == levels / 2) middle_ = at;
        }
        deepest_ = at;
        made_ = deepest_ >= 0 && int(names_.size()) == levels && middle_ >= 0 &&
                symlink(first_half.c_str(), (base + "/top").c_str()) == 0 &&
                symlinkat(second_half_.c_str(), middle_, "rest") == 0;
        base_ = base;
        length_ = base.size() + first_half.size() + second_half_.size() + 2;
    }
    ~DeepFolder()
    {
        if (middle_ >= 0) unlinkat(middle_, "rest", 0);
        unlink((base_ + "/top").c_str());
        if (deepest_ >= 0) {
            for (const std::string& name : names_in_deepest()) unlinkat(deepest_, name.c_str(), 0);
            close(deepest_);
        }
        for (size_t i = folders_.size(); i-- > 0;) {
            unlinkat(folders_[i], names_[i].c_str(), AT_REMOVEDIR);
            if (folders_[i] != middle_) close(folders_[i]);
        }
        if (middle_ >= 0) close(middle_);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool made() const { return made_; }
    // The length of the deepest folder's whole path.
    size_t path_length() const { return length_; }
    // The deepest folder, open.
    int deepest() const { return deepest_; }
    // The path from the middle folder (where `rest` stands) to the deepest,
    // by the folders' names.
    const std::string& second_half() const { return second_half_; }
    // The names in the deepest folder.
    std::vector<std::string> names_in_deepest() const
    {
        std::vector<std::string> names;
        const int listed = deepest_ >= 0 ? fcntl(deepest_, F_DUPFD_CLOEXEC, 0) : -1;
        DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
        if (!listing) {
            if (listed >= 0) close(listed);
            return names;
        }
        while (const dirent* entry = readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        closedir(listing);
        return names;
    }

private:
    std::vector<int> folders_;
    std::vector<std::string> names_;
    std::string second_half_;
    int middle_ = -1;
    int deepest_ = -1;
    bool made_ = false;
    size_t length_ = 0;
    std::string base_;
};
