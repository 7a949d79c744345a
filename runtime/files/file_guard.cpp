#include "runtime/files/file_guard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "runtime/files/file_replace.h"
#include "runtime/files/longest_path.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// What a link in a held folder leads to, held from the start: a regular
// file by its identity, a folder (in a whole tree) as a whole tree of its
// own by its identity, and, where the link leads to nothing yet, the place
// its file would be made.
struct LinkedHold {
    enum Kind { file, folder, nothing } kind = file;
    FileId id;
    NamePlace place;
    // The link's path through the held folder's ("P/rom/part_00.bin"), for
    // the words of a refusal.
    std::string link;
};

// A named entry as the guard holds it: a folder by its identity and what
// the links in it lead to, a file by the places of its name and of where
// the links at its name lead.
struct HeldEntry {
    GuardedFile file;
    bool folder_known = false;
    FileId folder;
    // Shared: the entries are copied for each ask.
    std::shared_ptr<const std::vector<LinkedHold>> linked;
    NamePlace name;
    NamePlace written;
};

struct Guard {
    std::mutex lock;
    bool on = false;
    // The paths each file was read by, in the order first read.
    std::multimap<FileId, std::string> read;
    std::vector<HeldEntry> named;
    std::vector<FileId> run_folders;
};

// Made once and never destroyed: a write made from an exit handler, or
// after the statics of this file would have gone, still finds it.
Guard& guard()
{
    static Guard* const kept = new Guard;
    return *kept;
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

struct HeldNow {
    std::vector<HeldEntry> named;
    std::vector<FileId> run_folders;
};

HeldNow held_now()
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    HeldNow now;
    if (!held.on) return now;
    now.named = held.named;
    now.run_folders = held.run_folders;
    return now;
}

bool holds_trees()
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    return held.on && std::any_of(held.named.begin(), held.named.end(), [](const HeldEntry& e) {
               return e.file.reach == GuardedReach::folder_tree;
           });
}

// The standard streams, output and error before input.
constexpr struct {
    int descriptor;
    StandardStream which;
} standard_streams[] = {
    {1, standard_output_stream},
    {2, standard_error_stream},
    {0, standard_input_stream},
};

int stream_descriptor(StandardStream stream)
{
    for (const auto& s : standard_streams)
        if (s.which == stream) return s.descriptor;
    return -1;
}

// Whether a folder of this identity stands at `landing` or, for a whole
// tree, anywhere above it.
bool lands_in(const LandingMark& landing, const FileId& folder, bool whole_tree)
{
    if (landing.folder == folder) return true;
    if (!whole_tree) return false;
    return std::find(landing.folders_up.begin(), landing.folders_up.end(), folder) != landing.folders_up.end();
}

// The path of the landing made whole, for the words of a refusal.
std::string landing_words(const LandingMark& landing)
{
    std::error_code error;
    const fs::path whole = fs::absolute(fs::path(landing.path), error);
    return (error ? fs::path(landing.path) : whole).lexically_normal().string();
}

// --- What the links in a held folder lead to ---------------------------------

// The walk of one held folder: its entries, and in a whole tree those of
// every folder below it and of every folder a link in it leads to, each
// folder once (by identity, so that a loop of links ends).
struct LinkWalk {
    bool whole_tree = false;
    std::vector<LinkedHold> linked;
    std::set<FileId> seen;
    size_t entries = 0;

    void hold(LinkedHold::Kind kind, const FileId& id, const NamePlace& place, const std::string& link)
    {
        LinkedHold held;
        held.kind = kind;
        held.id = id;
        held.place = place;
        held.link = link;
        linked.push_back(std::move(held));
    }
};

// A folder or a link (not followed) among the entries of a walked folder,
// as its listing tells it. The listing counts every entry it looks at
// (`listed`), and looks at none once `most` are.
enum class WalkedKind { folder, link };
struct WalkedEntry {
    std::string name;
    WalkedKind kind = WalkedKind::link;
};

#if defined(_WIN32)
// A walked folder, by its path: the Windows form.
using WalkedFolder = fs::path;

std::vector<WalkedEntry> entries_listed(const WalkedFolder& folder, size_t most, size_t* listed)
{
    std::vector<WalkedEntry> entries;
    std::error_code error;
    for (fs::directory_iterator at(folder, error), end; !error && at != end && *listed < most; at.increment(error)) {
        ++*listed;
        std::error_code look;
        const fs::file_status status = at->symlink_status(look);
        if (fs::is_symlink(status) || fs::is_directory(status))
            entries.push_back({at->path().filename().string(),
                               fs::is_symlink(status) ? WalkedKind::link : WalkedKind::folder});
    }
    return entries;
}

FileStanding led_to(const WalkedFolder& folder, const std::string& name, FileId* id)
{
    return file_standing(folder / name, id);
}

NamePlace place_a_link_leads_to(const WalkedFolder& folder, const std::string& name)
{
    return written_place_of((folder / name).string());
}

bool open_below(const WalkedFolder& folder, const std::string& name, bool, WalkedFolder* below, FileId* id)
{
    *below = folder / name;
    return file_standing(*below, id) == FileStanding::folder;
}

void let_go_of(const WalkedFolder&) {}
#else
// A walked folder, by a descriptor open for listing.
using WalkedFolder = int;

// The folders and links among the entries of the folder: told by the
// listing where the file system gives their kinds (a regular file is then
// never looked at), else looked at one by one.
std::vector<WalkedEntry> entries_listed(WalkedFolder folder, size_t most, size_t* listed)
{
    std::vector<WalkedEntry> entries;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0) close(copy);
        return entries;
    }
    while (*listed < most) {
        const dirent* entry = readdir(listing);
        if (!entry) break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        ++*listed;
        unsigned char type = entry->d_type;
        struct stat status;
        if (type == DT_UNKNOWN && fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        if (type == DT_DIR || type == DT_LNK) entries.push_back({name, type == DT_DIR ? WalkedKind::folder : WalkedKind::link});
    }
    closedir(listing);
    return entries;
}

// What the link `name` leads to: only a look, the link followed.
FileStanding led_to(WalkedFolder folder, const std::string& name, FileId* id)
{
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, 0) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStanding::nothing : FileStanding::unseen;
    *id = file_id_of(status);
    if (S_ISREG(status.st_mode)) return FileStanding::regular_file;
    return S_ISDIR(status.st_mode) ? FileStanding::folder : FileStanding::other;
}

// Opened to look and to follow links from, not to list: no permission on
// the folder itself is needed where the system has O_PATH.
#if defined(O_PATH)
constexpr int folder_look_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_look_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Where the file of a link `name` that leads to nothing would be made: the
// end of its chain of links, each read from the folder it stands in, as the
// write follows them. Unknown where a folder on the chain's way is not
// there, or the chain is too long.
NamePlace place_a_link_leads_to(WalkedFolder folder, std::string name)
{
    NamePlace place;
    int at = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    std::vector<char> text(path_size_max);
    for (int links = 0; at >= 0 && links <= replace_file_links_max; ++links) {
        const ssize_t length = readlinkat(at, name.c_str(), text.data(), text.size());
        if (length < 0) {
            struct stat status;
            if (errno == ENOENT && fstat(at, &status) == 0) place = {true, file_id_of(status), name};
            break;
        }
        std::string leads_to, last;
        if (size_t(length) == text.size()) break;
        split_last_name(std::string(text.data(), size_t(length)), &leads_to, &last);
        if (last.empty() || last == "." || last == "..") break;
        if (!leads_to.empty()) {
            const int next = openat(at, leads_to.c_str(), folder_look_flags);
            close(at);
            at = next;
        }
        name = last;
    }
    if (at >= 0) close(at);
    return place;
}

// The folder `name` in the walked folder, opened for listing (`follow`: a
// link at the name followed; else only a folder that stands at the name
// itself), and its identity. False where it cannot be listed (no
// permission to read it): what cannot be listed is not known.
bool open_below(WalkedFolder folder, const std::string& name, bool follow, WalkedFolder* below, FileId* id)
{
    *below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    struct stat status;
    if (*below >= 0 && fstat(*below, &status) == 0) {
        *id = file_id_of(status);
        return true;
    }
    if (*below >= 0) close(*below);
    return false;
}

void let_go_of(WalkedFolder folder)
{
    close(folder);
}
#endif

void walk_folder(const WalkedFolder& folder, const std::string& path, int depth, LinkWalk* walk);

// Walks the folder `name` of the walked one, reached by `path`, where the
// bounds let it: a folder that stands there once, by its identity, or the
// folder a link there leads to where it is still the one of identity
// `led_to`.
void walk_below(const WalkedFolder& folder, const std::string& name, const FileId* led_to, const std::string& path,
                int depth, LinkWalk* walk)
{
    WalkedFolder below;
    FileId id;
    if (depth > held_folder_depth_max || !open_below(folder, name, led_to != nullptr, &below, &id)) return;
    if (led_to ? id == *led_to : walk->seen.insert(id).second) walk_folder(below, path, depth, walk);
    let_go_of(below);
}

// The entries of a walked folder reached by `path`, `depth` folders below
// the held one: a link is held by what it leads to (never walked as a
// link: a folder it leads to is walked by itself), and in a whole tree its
// folders are walked in turn.
void walk_folder(const WalkedFolder& folder, const std::string& path, int depth, LinkWalk* walk)
{
    for (const WalkedEntry& entry : entries_listed(folder, held_folder_entries_max, &walk->entries)) {
        if (entry.kind == WalkedKind::folder && !walk->whole_tree) continue;
        const std::string at = (fs::path(path) / entry.name).string();
        if (entry.kind == WalkedKind::folder) {
            walk_below(folder, entry.name, nullptr, at, depth + 1, walk);
            continue;
        }
        FileId id;
        switch (led_to(folder, entry.name, &id)) {
        case FileStanding::regular_file: walk->hold(LinkedHold::file, id, {}, at); break;
        case FileStanding::folder:
            if (!walk->whole_tree || !walk->seen.insert(id).second) break;
            walk->hold(LinkedHold::folder, id, {}, at);
            walk_below(folder, entry.name, &id, at, depth + 1, walk);
            break;
        case FileStanding::nothing:
            if (const NamePlace place = place_a_link_leads_to(folder, entry.name); place.known)
                walk->hold(LinkedHold::nothing, {}, place, at);
            break;
        default: break;
        }
    }
}

// What the links in the held folder at `path`, of identity `id`, lead to:
// its own entries, and with `whole_tree` every entry below it.
std::shared_ptr<const std::vector<LinkedHold>> links_of_held_folder(const std::string& path, const FileId& id,
                                                                    bool whole_tree)
{
    LinkWalk walk;
    walk.whole_tree = whole_tree;
    walk.seen.insert(id);
#if defined(_WIN32)
    const WalkedFolder folder = fs::path(path);
    walk_folder(folder, path, 0, &walk);
#else
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    if (folder >= 0 && fstat(folder, &status) == 0 && file_id_of(status) == id) walk_folder(folder, path, 0, &walk);
    if (folder >= 0) close(folder);
#endif
    if (walk.linked.empty()) return nullptr;
    return std::make_shared<const std::vector<LinkedHold>>(std::move(walk.linked));
}

// The words of what a link in the held entry leads to that a write landing
// at `landing` (its folder and name: `place`; where the regular file of
// identity `id` stands, if any) would replace, write into or make, or
// empty.
std::string linked_words(const HeldEntry& entry, const LandingMark& landing, const NamePlace& place, const FileId* id)
{
    if (!entry.linked) return std::string();
    for (const LinkedHold& hold : *entry.linked) {
        const bool reached = hold.kind == LinkedHold::file      ? id && *id == hold.id
                             : hold.kind == LinkedHold::nothing ? hold.place == place
                                                                : lands_in(landing, hold.id, true);
        if (reached)
            return landing_words(landing) + (hold.kind == LinkedHold::folder ? " in the folder that " : ", which ") +
                   hold.link + " in " + entry.file.words + " leads to";
    }
    return std::string();
}

// The words of a file the guard holds that a write landing at `landing`
// would replace or write into (`id`: the identity of the regular file that
// stands there, null where none does), or empty. A writer that owns its
// name (`owns_name`: one of the run's outputs) passes over the entries
// named at the very name it was given; a file of the program's own written
// at that name is passed over by the folders it stands in too.
//
// An output's path that reaches the file now, though it led elsewhere when
// the start looked at it (a folder on its way swapped for a link while the
// start opened it), is not what that output named: whatever else holds the
// file is said first, and only where nothing does, that the path reached
// it after the start had looked.
std::string named_file_words(const LandingMark& landing, const FileId* id, bool owns_name)
{
    const HeldNow held = held_now();
    const NamePlace place{true, landing.folder, landing.name};
    const auto is_writers_own = [&](const HeldEntry& entry) {
        return owns_name && entry.file.reach == GuardedReach::file && entry.file.written && entry.name == landing.given;
    };
    bool own_file_at_its_name =
        std::find(held.run_folders.begin(), held.run_folders.end(), landing.folder) != held.run_folders.end();
    for (const HeldEntry& entry : held.named)
        if (is_writers_own(entry) && entry.file.own && landing.given_name) own_file_at_its_name = true;
    std::string reached_after;
    for (const HeldEntry& entry : held.named) {
        if (is_writers_own(entry)) continue;
        if (entry.file.reach == GuardedReach::file) {
            if (entry.name == place || entry.written == place) return entry.file.words;
            FileId entry_id;
            if (!id || file_standing(entry.file.path, &entry_id) != FileStanding::regular_file || entry_id != *id)
                continue;
            if (!entry.file.written || written_place_of(entry.file.path) == entry.written) return entry.file.words;
            if (reached_after.empty())
                reached_after = landing_words(landing) + ", which " + entry.file.path +
                                " reached only after the start had looked at it";
        } else if (!own_file_at_its_name && entry.folder_known) {
            if (lands_in(landing, entry.folder, entry.file.reach == GuardedReach::folder_tree))
                return landing_words(landing) + " in " + entry.file.words;
            if (std::string words = linked_words(entry, landing, place, id); !words.empty()) return words;
        }
    }
    return reached_after;
}

// The stream, never a device, whose file is the one of this kind and
// identity; no_standard_stream when none is.
StandardStream stream_of(FileStanding standing, const FileId& id)
{
    for (const auto& s : standard_streams) {
        const DescriptorLook stream = look_at_descriptor(s.descriptor);
        if (stream.device || stream.standing == FileStanding::unseen) continue;
        if (stream.identified && stream.standing == standing && stream.id == id) return s.which;
    }
    return no_standard_stream;
}

// Refuses with the words.
bool refuse(FileFailure* failure, std::string words)
{
    failure->kind = file_failure_guarded;
    failure->guarded = std::move(words);
    return false;
}

}  // namespace

void guard_files(bool on)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    held.on = on;
    held.read.clear();
    held.named.clear();
    held.run_folders.clear();
}

bool files_guarded()
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    return held.on;
}

void note_read_file(const std::string& path, const FileId& id)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    if (!held.on || path.empty()) return;
    const auto [first, last] = held.read.equal_range(id);
    for (auto at = first; at != last; ++at)
        if (at->second == path) return;
    held.read.emplace(id, path);
}

void note_file_to_be_read(const std::string& path)
{
    FileId id;
    if (file_standing(path, &id) == FileStanding::regular_file) note_read_file(path, id);
}

std::string read_file_that_is(const FileId& id)
{
    std::vector<std::string> candidates;
    {
        Guard& held = guard();
        const std::lock_guard<std::mutex> hold(held.lock);
        if (!held.on) return std::string();
        const auto [first, last] = held.read.equal_range(id);
        for (auto at = first; at != last; ++at) candidates.push_back(at->second);
    }
    for (const std::string& path : candidates)
        if (still_leads_to(path, id)) return path;
    return std::string();
}

void guard_named_file(GuardedFile file)
{
    if (file.path.empty() || !files_guarded()) return;
    HeldEntry entry;
    if (file.reach == GuardedReach::file) {
        entry.name = name_place_of(file.path);
        entry.written = written_place_of(file.path);
    } else {
        entry.folder_known = folder_identity(file.path, &entry.folder);
        if (entry.folder_known)
            entry.linked = links_of_held_folder(file.path, entry.folder, file.reach == GuardedReach::folder_tree);
    }
    entry.file = std::move(file);
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    if (held.on) held.named.push_back(std::move(entry));
}

void guard_run_folder(const FileId& folder)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    if (held.on) held.run_folders.push_back(folder);
}

void forget_run_folder(const FileId& folder)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    const auto at = std::find(held.run_folders.begin(), held.run_folders.end(), folder);
    if (at != held.run_folders.end()) held.run_folders.erase(at);
}

StandardStream standard_stream_at(const std::string& path)
{
    FileId id;
    const FileStanding standing = file_standing(path, &id);
    // Where no identity is known (a console on Windows) nothing is told.
#if defined(_WIN32)
    if (standing != FileStanding::regular_file) return no_standard_stream;
#else
    if (standing == FileStanding::nothing || standing == FileStanding::unseen) return no_standard_stream;
#endif
    for (const auto& s : standard_streams) {
        const DescriptorLook stream = look_at_descriptor(s.descriptor);
        if (stream.identified && stream.standing == standing && stream.id == id) return s.which;
    }
    return no_standard_stream;
}

bool standard_stream_is_device(StandardStream stream)
{
    const int descriptor = stream_descriptor(stream);
    return descriptor >= 0 && look_at_descriptor(descriptor).device;
}

std::string standard_stream_words(StandardStream stream)
{
    switch (stream) {
    case standard_input_stream: return "the program's standard input";
    case standard_output_stream: return "the program's standard output";
    case standard_error_stream: return "the program's standard error";
    default: return std::string();
    }
}

LandingMark mark_landing(const Landing& landing)
{
    LandingMark mark;
    mark.folder = landing.folder.id();
    mark.name = landing.name;
    mark.given_name = landing.given_name;
    mark.given = landing.given;
    mark.path = landing.folder.path_of(landing.name);
#if !defined(_WIN32)
    // Named where it stands, as the system gives the folder's place (none
    // past the longest path it gives: then as the path reads).
    const DescriptorLook look = look_at_descriptor(landing.folder.descriptor());
    if (!look.place.empty()) mark.path = (fs::path(look.place) / landing.name).string();
#endif
    // Walked up only where a whole tree is held.
    if (holds_trees()) mark.folders_up = landing.folder.folders_up();
    return mark;
}

GuardVerdict guard_open_output(std::FILE* file, const LandingMark& landing)
{
    GuardVerdict verdict;
    if (!file || !files_guarded()) return verdict;
#if defined(_WIN32)
    const DescriptorLook look = look_at_descriptor(_fileno(file));
#else
    const DescriptorLook look = look_at_descriptor(fileno(file));
#endif
    if (look.device || look.standing == FileStanding::unseen) return verdict;
    const bool regular = look.standing == FileStanding::regular_file;
    const StandardStream stream = look.identified ? stream_of(look.standing, look.id) : no_standard_stream;
    // A pipe or FIFO takes what comes, but for the program's own input.
    if (!regular) {
        if (stream == standard_input_stream) verdict = {GuardVerdict::guarded, standard_stream_words(stream)};
        return verdict;
    }
    if (look.names > 1) return {GuardVerdict::other_names, std::string()};
    if (std::string read = read_file_that_is(look.id); !read.empty())
        return {GuardVerdict::guarded, read + ", which the run reads"};
    if (stream != no_standard_stream) return {GuardVerdict::guarded, standard_stream_words(stream)};
    if (std::string words = named_file_words(landing, &look.id, true); !words.empty())
        return {GuardVerdict::guarded, words};
    return verdict;
}

bool guard_replacing(const Landing& landing, const FileId* old, bool owns_name, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    if (!files_guarded()) return true;
    if (old)
        if (std::string read = read_file_that_is(*old); !read.empty())
            return refuse(failure, read + ", which the run reads");
    // A stream's file would lose its name (and the shell's file its data)
    // to the new one.
    if (old)
        if (const StandardStream stream = stream_of(FileStanding::regular_file, *old); stream != no_standard_stream)
            return refuse(failure, standard_stream_words(stream));
    if (std::string words = named_file_words(mark_landing(landing), old, owns_name); !words.empty())
        return refuse(failure, words);
    return true;
}

std::string guarded_file_a_write_reaches(const std::string& path)
{
    Landing landing;
    if (!land_write(path, &landing, nullptr)) return std::string();
    FileId id;
    const FileStanding standing = standing_at(landing, &id);
    // A device, FIFO or folder is never replaced: the write refuses it.
    if (standing != FileStanding::regular_file && standing != FileStanding::nothing) return std::string();
    FileFailure failure;
    if (guard_replacing(landing, standing == FileStanding::regular_file ? &id : nullptr, true, &failure))
        return std::string();
    return failure.guarded;
}

bool write_lands_in_folder(const std::string& path, const std::string& folder, bool whole_tree)
{
    FileId id;
    Landing landing;
    if (path.empty() || folder.empty() || !folder_identity(folder, &id) || !land_write(path, &landing, nullptr))
        return false;
    LandingMark mark;
    mark.folder = landing.folder.id();
    if (whole_tree) mark.folders_up = landing.folder.folders_up();
    return lands_in(mark, id, whole_tree);
}
