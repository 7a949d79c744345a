#include "runtime/files/file_guard.h"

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
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct Guard {
    std::mutex lock;
    bool on = false;
    // The paths each file was read by, in the order first read.
    std::multimap<FileId, std::string> read;
    std::vector<GuardedFile> named;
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

std::vector<GuardedFile> named_files_held()
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    return held.on ? held.named : std::vector<GuardedFile>();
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

// The words of a file the guard holds that stands at `place` (with the
// identity `id`, when one stands there), among the named files but the
// writer's own (the outputs named at `own_name`, the place of the writer's
// own name, or empty for none): a file by identity, by the place of its
// name or of where its links lead; a place in a folder, unless the writer's
// own output stands at its own name there (the start judged that). Empty
// when none.
std::string named_file_words(const fs::path& place, const FileId* id, const fs::path& own_name)
{
    const std::vector<GuardedFile> named = named_files_held();
    std::vector<fs::path> names(named.size());
    bool at_own_name = false;
    for (size_t i = 0; i < named.size(); ++i) {
        if (named[i].reach != GuardedReach::file) continue;
        names[i] = place_of_name(named[i].path);
        if (named[i].written && !own_name.empty() && names[i] == own_name) at_own_name = place == own_name;
    }
    for (size_t i = 0; i < named.size(); ++i) {
        const GuardedFile& entry = named[i];
        if (entry.reach == GuardedReach::file) {
            if (entry.written && !own_name.empty() && names[i] == own_name) continue;
            FileId entry_id;
            const bool same_file =
                id && file_standing(entry.path, &entry_id) == FileStanding::regular_file && entry_id == *id;
            if (same_file || names[i] == place || place_of_file(entry.path) == place) return entry.words;
        } else if (!at_own_name &&
                   place_is_in_folder(place, place_of_folder(entry.path), entry.reach == GuardedReach::folder_tree)) {
            return place.string() + " in " + entry.words;
        }
    }
    return std::string();
}

// The stream, never a device, whose file is the one of this kind and
// identity (`id`, null for none) or stands at `place` (empty for none);
// no_standard_stream when none is.
StandardStream stream_of(FileStanding standing, const FileId* id, const fs::path& place)
{
    for (const auto& s : standard_streams) {
        const DescriptorLook stream = look_at_descriptor(s.descriptor);
        if (stream.device || stream.standing == FileStanding::unseen) continue;
        if (id && stream.identified && stream.standing == standing && stream.id == *id) return s.which;
        if (!place.empty() && !stream.place.empty() && fs::path(stream.place) == place) return s.which;
    }
    return no_standard_stream;
}

}  // namespace

void guard_files(bool on)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    held.on = on;
    held.read.clear();
    held.named.clear();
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

std::string read_file_reached_by(const std::string& path)
{
    FileId id;
    if (path.empty() || !files_guarded() || file_standing(path, &id) != FileStanding::regular_file)
        return std::string();
    return read_file_that_is(id);
}

void guard_named_file(GuardedFile file)
{
    Guard& held = guard();
    const std::lock_guard<std::mutex> hold(held.lock);
    if (held.on && !file.path.empty()) held.named.push_back(std::move(file));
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

void open_closed_standard_descriptors([[maybe_unused]] bool error_too)
{
#if !defined(_WIN32)
    for (int descriptor = 0; descriptor <= (error_too ? 2 : 1); ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, the lower ones being open.
        const int opened = open("/dev/null", (descriptor == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
#endif
}

GuardVerdict guard_open_output(std::FILE* file, const std::string& path)
{
    GuardVerdict verdict;
    if (!file || !files_guarded()) return verdict;
#if defined(_WIN32)
    const DescriptorLook look = look_at_descriptor(_fileno(file));
#else
    const DescriptorLook look = look_at_descriptor(fileno(file));
#endif
    if (look.device || look.standing == FileStanding::unseen) return verdict;
    const fs::path place = look.place.empty() ? place_of_file(path) : fs::path(look.place);
    const bool regular = look.standing == FileStanding::regular_file;
    const StandardStream stream =
        stream_of(look.standing, look.identified ? &look.id : nullptr, regular ? place : fs::path());
    // A pipe or FIFO takes what comes, but for the program's own input.
    if (!regular) {
        if (stream == standard_input_stream) verdict = {GuardVerdict::guarded, standard_stream_words(stream)};
        return verdict;
    }
    if (look.names > 1) return {GuardVerdict::other_names, std::string()};
    if (std::string read = read_file_that_is(look.id); !read.empty())
        return {GuardVerdict::guarded, read + ", which the run reads"};
    if (stream != no_standard_stream) return {GuardVerdict::guarded, standard_stream_words(stream)};
    if (std::string words = named_file_words(place, &look.id, place_of_name(path)); !words.empty())
        return {GuardVerdict::guarded, words};
    return verdict;
}

bool guard_replacing(const std::string& path, const std::string& target, const FileId* old, ReplacingWriter writer,
                     FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    if (!files_guarded()) return true;
    const auto refuse = [&](std::string words) {
        failure->kind = file_failure_guarded;
        failure->guarded = std::move(words);
        return false;
    };
    if (old)
        if (std::string read = read_file_that_is(*old); !read.empty()) return refuse(read + ", which the run reads");
    const fs::path place = place_of_file(target);
    // A stream's file would lose its name (and the shell's file its data)
    // to the new one.
    if (const StandardStream stream = stream_of(FileStanding::regular_file, old, place); stream != no_standard_stream)
        return refuse(standard_stream_words(stream));
    // A picture owns no file of the run.
    const fs::path own_name = writer == ReplacingWriter::output ? place_of_name(path) : fs::path();
    if (std::string words = named_file_words(place, old, own_name); !words.empty()) return refuse(words);
    return true;
}

std::string guarded_file_a_write_reaches(const std::string& path)
{
    std::string target;
    if (!replace_file_written_path(path.c_str(), &target)) return std::string();
    FileId id;
    const FileStanding standing = file_standing(target, &id);
    // A device, FIFO or folder is never replaced: the write refuses it.
    if (standing != FileStanding::regular_file && standing != FileStanding::nothing) return std::string();
    const bool there = standing == FileStanding::regular_file;
    FileFailure failure;
    if (guard_replacing(path, target, there ? &id : nullptr, ReplacingWriter::output, &failure)) return std::string();
    return failure.guarded;
}
