/*
 * Maps the identity of a file to the paths it was read by, and answers queries by identity or by
 * path. Entries are added only while noting is on. A path gone stale stays in the table and is
 * passed over when a query looks at it again. One mutex guards both the switch and the table.
 */
#include "runtime/files/read_files.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct ReadFiles {
    std::mutex lock;
    bool on = false;
    // The paths each file was read by, in the order first read.
    std::multimap<FileId, std::string> paths;
};

ReadFiles& read_files()
{
    static ReadFiles files;
    return files;
}

// Whether `path` still leads to the file noted with `id`, or may: a path
// that can no longer be looked at is not known to lead elsewhere.
bool still_leads_to(const std::string& path, const FileId& id)
{
    FileId now;
    switch (file_standing(path, &now)) {
    case FileStanding::unseen: return true;
    case FileStanding::regular_file: return now == id;
    default: return false;
    }
}

}  // namespace

void note_read_files(bool on)
{
    ReadFiles& files = read_files();
    const std::lock_guard<std::mutex> guard(files.lock);
    files.on = on;
    files.paths.clear();
}

bool read_files_noted()
{
    ReadFiles& files = read_files();
    const std::lock_guard<std::mutex> guard(files.lock);
    return files.on;
}

void note_read_file(const std::string& path, const FileId& id)
{
    ReadFiles& files = read_files();
    const std::lock_guard<std::mutex> guard(files.lock);
    if (!files.on || path.empty()) return;
    const auto [first, last] = files.paths.equal_range(id);
    // A file read as "a" and through a hard link "b" keeps two entries; reading "a" again adds
    // none.
    for (auto at = first; at != last; ++at)
        if (at->second == path) return;
    // Equal keys keep their insertion order, so the path noted first is tried first.
    files.paths.emplace(id, path);
}

void note_file_to_be_read(const std::string& path)
{
    FileId id;
    if (file_standing(path, &id) == FileStanding::regular_file) note_read_file(path, id);
}

std::string read_file_that_is(const FileId& id)
{
    // Copied under the lock and looked at after its release, so no thread waits on another's file
    // system calls.
    std::vector<std::string> candidates;
    {
        ReadFiles& files = read_files();
        const std::lock_guard<std::mutex> guard(files.lock);
        if (!files.on) return std::string();
        const auto [first, last] = files.paths.equal_range(id);
        for (auto at = first; at != last; ++at) candidates.push_back(at->second);
    }
    for (const std::string& path : candidates)
        if (still_leads_to(path, id)) return path;
    return std::string();
}

std::string read_file_at(const std::string& path)
{
    FileId id;
    // The mutex is not recursive: read_files_noted releases it before read_file_that_is takes it
    // again.
    if (path.empty() || !read_files_noted() || file_standing(path, &id) != FileStanding::regular_file)
        return std::string();
    return read_file_that_is(id);
}
