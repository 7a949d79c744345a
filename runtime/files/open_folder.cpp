/*
 * Opens a folder once and keeps its identity with it, so that later steps can tell that folder
 * from whatever its path leads to by then. On POSIX an open descriptor stands for the folder, and
 * looking at names and climbing to the folders above go through it; on Windows only the path and
 * the identity are kept, and the path is looked at anew. land_write builds on this: it works out
 * the path a write really goes to, splits off the last name and opens the folder around it, and
 * standing_at then looks at that name in the opened folder. The place functions give a folder's
 * identity and a name without keeping anything open.
 */
#include "runtime/files/open_folder.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "runtime/files/file_replace.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// A set of single characters, not one string to match: either slash alone separates names here.
constexpr const char* separators = "/\\";
#else
constexpr const char* separators = "/";
#endif

bool is_separator(char c)
{
    for (const char* s = separators; *s; ++s)
        if (*s == c) return true;
    return false;
}

#if !defined(_WIN32)
// Opened to be looked at and walked from, not read: no permission on the
// folder itself is needed where the system has O_PATH.
#if defined(O_PATH)
constexpr int folder_open_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
#endif

}  // namespace

OpenFolder::~OpenFolder()
{
#if !defined(_WIN32)
    if (descriptor_ >= 0) close(descriptor_);
#endif
}

// The folder moved from gives up its descriptor, so that only one of the two destructors closes
// it.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : open_(other.open_), path_(std::move(other.path_)), id_(other.id_)
{
#if !defined(_WIN32)
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
#endif
    other.open_ = false;
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    // Without this, a move onto itself would close the descriptor and then lose it.
    if (this == &other) return *this;
#if !defined(_WIN32)
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
#endif
    open_ = other.open_;
    path_ = std::move(other.path_);
    id_ = other.id_;
    other.open_ = false;
    return *this;
}

// Whatever was open before is closed first, so a failed call leaves nothing open, though path_
// keeps the path that was tried.
bool OpenFolder::open(const std::string& path, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *this = OpenFolder();
    path_ = path.empty() ? std::string(".") : path;
#if defined(_WIN32)
    // No handle is kept here: being open means only that a folder stood at the path and its
    // identity was noted.
    switch (file_standing(path_, &id_)) {
    case FileStanding::folder: open_ = true; return true;
    case FileStanding::nothing: *failure = errno_file_failure(ENOENT); return false;
    case FileStanding::unseen: *failure = errno_file_failure(EACCES); return false;
    default: *failure = errno_file_failure(ENOTDIR); return false;
    }
#else
    int descriptor;
    do {
        descriptor = ::open(path_.c_str(), folder_open_flags);
    } while (descriptor < 0 && errno == EINTR);
    struct stat status;
    // The identity is read from the descriptor, not from the path again, so it is surely that of
    // the folder opened.
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        *failure = errno_file_failure();
        // Closed only after the failure is taken from errno, which close may change.
        if (descriptor >= 0) close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    id_ = file_id_of(status);
    open_ = true;
    return true;
#endif
}

bool OpenFolder::open_same(const OpenFolder& other, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    if (!other.open_) {
        *this = OpenFolder();
        *failure = errno_file_failure(EBADF);
        return false;
    }
#if defined(_WIN32)
    // The path may lead to another folder by now, so it is opened afresh and refused unless the
    // identity is the same.
    if (!open(other.path_, failure)) return false;
    if (id_ == other.id_) return true;
    *this = OpenFolder();
    failure->kind = file_failure_folder_moved;
    return false;
#else
    return open_descriptor(other.descriptor_, other.path_, failure);
#endif
}

#if !defined(_WIN32)
bool OpenFolder::open_descriptor(int descriptor, const std::string& path, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *this = OpenFolder();
    // A duplicate of its own, closed independently of the one given and not passed on to programs
    // started by exec.
    const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    struct stat status;
    const bool looked = own >= 0 && fstat(own, &status) == 0;
    // A descriptor that was looked at but is no folder leaves errno unset, so ENOTDIR is given for
    // it; otherwise errno tells what failed.
    if (!looked || !S_ISDIR(status.st_mode)) {
        *failure = looked ? errno_file_failure(ENOTDIR) : errno_file_failure();
        if (own >= 0) close(own);
        return false;
    }
    descriptor_ = own;
    path_ = path.empty() ? std::string(".") : path;
    id_ = file_id_of(status);
    open_ = true;
    return true;
}
#endif

// For the name "a": "." gives "a", "/" gives "/a" and "/x" gives "/x/a".
std::string OpenFolder::path_of(const std::string& name) const
{
    if (path_.empty() || path_ == ".") return name;
    if (is_separator(path_.back())) return path_ + name;
    return path_ + "/" + name;
}

bool OpenFolder::still_at_its_path() const
{
    FileId now;
    return open_ && folder_identity(path_, &now) && now == id_;
}

// The list begins with the folder itself and goes upwards; it ends early where a folder above
// cannot be looked at.
std::vector<FileId> OpenFolder::folders_up() const
{
    std::vector<FileId> up;
    if (!open_) return up;
    up.push_back(id_);
#if defined(_WIN32)
    std::error_code error;
    fs::path at = fs::absolute(fs::path(path_), error).lexically_normal();
    while (!error && up.size() < size_t(folders_up_max) && at.has_relative_path()) {
        at = at.parent_path();
        FileId id;
        if (file_standing(at, &id) != FileStanding::folder) break;
        up.push_back(id);
    }
#else
    // The walk ends at the root of the file system alone (or at the most
    // folders): a folder whose ".." is the folder itself is no end, for a
    // folder mounted onto a folder inside itself has its own identity as
    // its ".." and the folders above it beyond that.
    struct stat root;
    const FileId root_id = stat("/", &root) == 0 ? file_id_of(root) : FileId{};
    if (id_ == root_id) return up;
    // The walk closes each descriptor as it climbs, so it starts from a duplicate and leaves
    // descriptor_ open.
    int at = dup(descriptor_);
    while (at >= 0 && up.size() < size_t(folders_up_max)) {
        // ".." is taken from the open folder, so the walk follows where the folder is now, even if
        // it was renamed since it was opened.
        const int above = openat(at, "..", folder_open_flags);
        close(at);
        at = above;
        struct stat status;
        if (at < 0 || fstat(at, &status) != 0) break;
        const FileId id = file_id_of(status);
        up.push_back(id);
        if (id == root_id) break;
    }
    // Still open when the root or the limit ended the walk, or fstat failed; already -1 when
    // openat failed.
    if (at >= 0) close(at);
#endif
    return up;
}

// "c" gives an empty folder, which open and folder_identity read as "."; "a/" gives the folder "a"
// and an empty name, which callers must refuse.
void split_last_name(const std::string& path, std::string* folder, std::string* name)
{
    const size_t cut = path.find_last_of(separators);
    if (cut == std::string::npos) {
        folder->clear();
        *name = path;
        return;
    }
    *name = path.substr(cut + 1);
    // "/c": the root; "a//c": "a".
    size_t folder_end = cut;
    while (folder_end > 0 && is_separator(path[folder_end - 1])) --folder_end;
    *folder = folder_end == 0 ? path.substr(0, 1) : path.substr(0, folder_end);
}

bool land_write(const std::string& path, Landing* landing, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    std::string target;
    if (!replace_file_written_path(path.c_str(), &target, failure)) return false;
    std::string folder;
    split_last_name(target, &folder, &landing->name);
    // Such a path, "out/" for one, names a folder and not a file in it, so no file can be written
    // there.
    if (landing->name.empty() || landing->name == "." || landing->name == "..") {
        *failure = errno_file_failure(EISDIR);
        return false;
    }
    // False when the write goes to another path than the one given; the given name then has a
    // place of its own, looked up by its path.
    landing->given_name = target == path;
    if (!landing->folder.open(folder, failure)) return false;
    // The name given is judged through the folder opened where it is the
    // landing's own.
    landing->given = landing->given_name ? NamePlace{true, landing->folder.id(), landing->name} : name_place_of(path);
    return true;
}

FileStanding standing_at(const Landing& landing, FileId* id)
{
#if defined(_WIN32)
    return file_standing(landing.folder.path_of(landing.name), id);
#else
    return file_standing_in(landing.folder.descriptor(), landing.name, id);
#endif
}

bool folder_identity(const std::string& path, FileId* id)
{
    return file_standing(path.empty() ? std::string(".") : path, id) == FileStanding::folder;
}

// When the folder cannot be found, known is false though the name is filled in, so known must be
// checked before places are compared.
NamePlace name_place_of(const std::string& path)
{
    NamePlace place;
    std::string folder;
    split_last_name(path, &folder, &place.name);
    if (place.name.empty() || place.name == "." || place.name == "..") return NamePlace{};
    place.known = folder_identity(folder, &place.folder);
    return place;
}

// Unlike name_place_of, this gives the place where a write to the path would land, not that of the
// path as given.
NamePlace written_place_of(const std::string& path)
{
    std::string target;
    if (!replace_file_written_path(path.c_str(), &target)) return NamePlace{};
    return name_place_of(target);
}
