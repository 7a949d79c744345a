#include "runtime/files/file_guard.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "runtime/files/file_replace.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A named entry as the guard holds it: a folder by its identity, a file by
// the places of its name and of where the links at its name lead.
struct HeldEntry {
    GuardedFile file;
    bool folder_known = false;
    FileId folder;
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

// The words of a file the guard holds that a write landing at `landing`
// would replace or write into (`id`: the identity of the regular file that
// stands there, null where none does), or empty. A writer that owns its
// name (`owns_name`: one of the run's outputs) passes over the entries
// named at the very name it was given; a file of the program's own written
// at that name is passed over by the folders it stands in too.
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
    for (const HeldEntry& entry : held.named) {
        if (is_writers_own(entry)) continue;
        if (entry.file.reach == GuardedReach::file) {
            FileId entry_id;
            const bool same_file = id && file_standing(entry.file.path, &entry_id) == FileStanding::regular_file &&
                                   entry_id == *id;
            if (same_file || entry.name == place || entry.written == place) return entry.file.words;
        } else if (!own_file_at_its_name && entry.folder_known &&
                   lands_in(landing, entry.folder, entry.file.reach == GuardedReach::folder_tree)) {
            return landing_words(landing) + " in " + entry.file.words;
        }
    }
    return std::string();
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
