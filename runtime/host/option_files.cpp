#include "runtime/host/option_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "runtime/files/file_failure.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/held_names.h"
#include "runtime/files/longest_path.h"
#include "runtime/files/open_folder.h"
#include "runtime/log/log.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_options.h"

void (*hash_file_found_step)() = nullptr;
void (*hash_file_wait_step)() = nullptr;

void guard_run_files(const std::vector<NamedFile>& files)
{
    guard_files(true);
    keep_run_files(files);
}

std::string first_unreadable_input(const std::vector<OptionInput>& inputs)
{
    for (const OptionInput& input : inputs) {
        std::error_code error;
        if (input.folder_allowed && std::filesystem::is_directory(std::filesystem::status(input.path, error))) {
            std::filesystem::directory_iterator listed(input.path, error);
            if (error) return file_cannot_be_read(input.path, system_file_failure(error));
            continue;
        }
        OutsideFileProblem problem = outside_file_ok;
        FileFailure failure;
        // Only a look: each input's reader notes the file it reads.
        std::FILE* file =
            open_outside_file(input.path.c_str(), UINT64_MAX, &problem, nullptr, &failure, ReadNote::unnoted);
        if (!file) return file_cannot_be_read(input.path, failure);
        std::fclose(file);
    }
    return std::string();
}

std::string dump_folder_fault(const char* dir, const uint64_t* frames, int count)
{
    // Without --video-dir the pause pictures go to the working folder:
    // nothing to try for them.
    if (!dir && count <= 0) return std::string();
    const char* folder = dir ? dir : ".";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status)) return std::string();
    const int reason = std::filesystem::exists(status) ? ENOTDIR : error ? error.value() : ENOENT;
    // The first frame's picture names the fault; the pause pictures, whose
    // names are the frames they are taken at, by the folder given.
    return file_cannot_be_written(count > 0 ? dump_file_path(dir, video_dump_name(frames[0]).c_str()) : folder,
                                  errno_file_failure(reason));
}

namespace {

// The hash file of each kind, as host_options holds it.
std::FILE** hash_file_slot(int32_t kind)
{
    return kind == option_file_hashes         ? &host_options.hashes_file
           : kind == option_file_video_hashes ? &host_options.video_hashes_file
           : kind == option_file_sound_hashes ? &host_options.sound_hashes_file
                                              : &host_options.lan_hashes_file;
}

// An open descriptor as a file to write to; null, the descriptor closed and
// *failure the reason, when it cannot be.
std::FILE* file_of_descriptor(int descriptor, FileFailure* failure)
{
#if defined(_WIN32)
    std::FILE* file = _fdopen(descriptor, "w");
#else
    std::FILE* file = fdopen(descriptor, "w");
#endif
    if (!file) {
        *failure = errno_file_failure();
#if defined(_WIN32)
        _close(descriptor);
#else
        close(descriptor);
#endif
    }
    return file;
}

#if !defined(_WIN32)
// What an open gave, as the guard is to judge it.
enum class OpenedFile {
    // Taken as it is: a FIFO, a device or a socket (judged by what it is),
    // a regular file with no name left (one a descriptor holds, reached by
    // /dev/fd/N: no folder holds it, and it is judged by its identity
    // alone), or a regular file found again at its name, *landing its
    // folder.
    taken,
    // A regular file that its name no longer stands for: moved, or another
    // put in its place, since the open.
    moved,
    // Its folder, or what the open gave, cannot be looked at: refused.
    failed,
};

// Looks at what the open gave. A regular file is found again at its name in
// the folder it stands in, held open in *landing: the folder the guard
// judges it by. Anything else, and a file that the path reaches by a link
// to a file with no name left, leaves *landing empty.
OpenedFile look_at_opened(int descriptor, const char* path, Landing* landing, FileFailure* failure)
{
    *landing = Landing{};
    struct stat opened;
    if (fstat(descriptor, &opened) != 0) {
        *failure = errno_file_failure();
        return OpenedFile::failed;
    }
    if (!S_ISREG(opened.st_mode)) return OpenedFile::taken;
    if (hash_file_found_step) hash_file_found_step();
    if (!land_write(path, landing, failure)) {
        // Only the file opened, which no name leads to any more: one that
        // was removed from its folder since the open is opened again.
        if (failure->kind != file_failure_removed || opened.st_nlink != 0) return OpenedFile::failed;
        *landing = Landing{};
        *failure = FileFailure{};
        return OpenedFile::taken;
    }
    FileId named;
    if (standing_at(*landing, &named) == FileStanding::regular_file &&
        named == file_id_of(opened))
        return OpenedFile::taken;
    return OpenedFile::moved;
}

// The open of a path that the open without a wait refused with ENXIO: a
// FIFO that no reader has open yet is said on the log, then opened with a
// wait for its reader (what stands at the path by then is what it opens,
// and is looked at after). Anything else keeps its ENXIO.
int open_waiting_for_reader(const char* path)
{
    struct stat status;
    const bool fifo = stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
    errno = ENXIO;
    if (!fifo) return -1;
    log_printf("waiting for a reader of %s\n", path);
    if (hash_file_wait_step) hash_file_wait_step();
    return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}
#endif

// Opens the path for writing as it stands, nothing emptied, and tells
// whether the open made the file. What stands there is opened as it is;
// where nothing stands (or a link there reaches nothing) the file is made
// new where the path leads, in the folder it lands in, never over a file put
// there in between (that one is then opened as it stands). A regular file
// is found again by its name in the folder it stands in, held open in
// *landing: the folder the guard judges it by (and, for a file made new,
// the one it is removed from again); one whose folder cannot be learned is
// refused, and one that keeps being moved (file_failure_kept_moving) too.
// A regular file with no name left (POSIX) has no folder: *landing stays
// empty. A FIFO that no reader has open is said on the log before the open
// waits for one; anything else that cannot be opened at once (a socket, a
// terminal device the run cannot have) fails with its own reason in
// *failure.
std::FILE* open_for_writing_as_it_is(const char* path, bool* made_new, Landing* landing, FileFailure* failure)
{
    *made_new = false;
#if defined(_WIN32)
    for (int tries = 0; tries < 8; ++tries) {
        int descriptor = _open(path, _O_WRONLY | _O_TEXT | _O_NOINHERIT);
        if (descriptor < 0 && errno == ENOENT) {
            descriptor = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
            if (descriptor < 0 && errno == EEXIST) continue;
            *made_new = descriptor >= 0;
        }
        if (descriptor < 0) break;
        // The path form: the folder its path leads to. A regular file is
        // judged by it, and refused where it cannot be learned.
        if (look_at_descriptor(descriptor).standing == FileStanding::regular_file &&
            !land_write(path, landing, failure)) {
            _close(descriptor);
            return nullptr;
        }
        return file_of_descriptor(descriptor, failure);
    }
    *failure = errno_file_failure();
    return nullptr;
#else
    constexpr int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = -1;
    bool moved = false;
    for (int tries = 0; tries < 8 && descriptor < 0; ++tries) {
        moved = false;
        descriptor = open(path, flags);
        if (descriptor < 0 && errno == ENXIO) descriptor = open_waiting_for_reader(path);
        if (descriptor >= 0) {
            const OpenedFile opened = look_at_opened(descriptor, path, landing, failure);
            if (opened == OpenedFile::taken) break;
            close(descriptor);
            if (opened == OpenedFile::failed) return nullptr;
            descriptor = -1;
            moved = true;
            continue;
        }
        if (errno != ENOENT) break;
        // Where the path leads: a link that reaches nothing is followed to
        // the place its file is made, in the folder it lands in.
        if (!land_write(path, landing, failure)) return nullptr;
        descriptor = openat(landing->folder.descriptor(), landing->name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW,
                            0666);
        *made_new = descriptor >= 0;
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0 && moved) {
        failure->kind = file_failure_kept_moving;
        return nullptr;
    }
    if (descriptor < 0) {
        *failure = errno_file_failure();
        return nullptr;
    }
    // Writes to a FIFO or a terminal wait for room, as any file's do.
    const int status_flags = fcntl(descriptor, F_GETFL);
    if (status_flags != -1) fcntl(descriptor, F_SETFL, status_flags & ~O_NONBLOCK);
    return file_of_descriptor(descriptor, failure);
#endif
}

// The program's standard output or error for an output of lines, its own
// descriptor: the stream written as it is, from where it stands.
std::FILE* open_standard_stream(StandardStream stream, FileFailure* failure)
{
    const int standard = stream == standard_error_stream ? 2 : 1;
#if defined(_WIN32)
    const int descriptor = _dup(standard);
#else
    const int descriptor = fcntl(standard, F_DUPFD_CLOEXEC, 3);
#endif
    if (descriptor < 0) {
        *failure = errno_file_failure();
        return nullptr;
    }
    return file_of_descriptor(descriptor, failure);
}

// The paths the hash files were opened with, by kind, for empty_hash_files,
// which of them are the program's standard output or error (never
// emptied), and where each regular file was found, for the guard.
std::string opened_hash_paths[option_file_lan_hashes + 1];
bool opened_as_stream[option_file_lan_hashes + 1];
LandingMark opened_landings[option_file_lan_hashes + 1];

// The mark of an output that stands in no folder: a FIFO, a device, a file
// with no name left. Only the name it was given is placed, so that the
// entry the start named it by is its own; no folder holds it.
LandingMark folderless_mark(const char* path)
{
    LandingMark mark;
    mark.given_name = false;
    mark.given = name_place_of(path);
    mark.path = path;
    return mark;
}

// The message of a hash file that the guard keeps from it, judged by the
// file its open gave; empty when it is free. A standard stream taken as it
// stands is the stream's, and only ever appended to.
std::string hash_file_guard_message(int32_t kind)
{
    std::FILE* file = *hash_file_slot(kind);
    if (!file || opened_as_stream[kind]) return std::string();
    const char* option = option_file_names[kind];
    const std::string& path = opened_hash_paths[kind];
    const GuardVerdict verdict = guard_open_output(file, opened_landings[kind]);
    switch (verdict.kind) {
    case GuardVerdict::other_names:
        return std::string(option) + " " + path + " has other names (hard links), and its lines would change the " +
               "file by every one of them; give " + option + " a file of its own.";
    case GuardVerdict::guarded: return output_guarded_message(option, path, verdict.words);
    default: return std::string();
    }
}

}  // namespace

bool open_hash_files(const std::vector<OptionFile>& files, std::string* message)
{
    for (size_t i = 0; i < files.size(); ++i) {
        const OptionFile& file = files[i];
        if (file.kind == option_file_actions) continue;
        // A kind named twice writes its later file: the earlier is never
        // opened, so that nothing of it is lost.
        if (std::any_of(files.begin() + static_cast<std::ptrdiff_t>(i) + 1, files.end(),
                        [&](const OptionFile& later) { return later.kind == file.kind; }))
            continue;
        bool made_new = false;
        FileFailure failure;
        Landing landing;
        const StandardStream stream = standard_stream_at(file.path);
        const bool as_stream = stream == standard_output_stream || stream == standard_error_stream;
        std::FILE* opened = as_stream ? open_standard_stream(stream, &failure)
                                      : open_for_writing_as_it_is(file.path, &made_new, &landing, &failure);
        if (!opened) {
            *message = file_cannot_be_written(file.path, failure);
            return false;
        }
        *hash_file_slot(file.kind) = opened;
        opened_hash_paths[file.kind] = file.path;
        opened_as_stream[file.kind] = as_stream;
        opened_landings[file.kind] = landing.folder.is_open() ? mark_landing(landing) : folderless_mark(file.path);
        name_hash_file(opened, file.path, made_new, made_new ? &landing : nullptr);
        // The file that was opened, whatever its path reached by then: one
        // the guard keeps is refused before anything is written to it.
        *message = hash_file_guard_message(file.kind);
        if (!message->empty()) return false;
    }
    return true;
}

bool empty_hash_files(const std::vector<NamedFile>& files, std::string* message)
{
    // What the start has read by now (the assets, the ROM set, the pictures
    // beside the program) is no output either.
    for (int32_t kind = option_file_hashes; kind <= option_file_lan_hashes; ++kind) {
        *message = hash_file_guard_message(kind);
        if (!message->empty()) return false;
    }
    *message = read_file_message(files);
    if (!message->empty()) return false;
    for (int32_t kind = option_file_hashes; kind <= option_file_lan_hashes; ++kind) {
        std::FILE* file = *hash_file_slot(kind);
        if (!file || !open_file_is_regular(file) || opened_as_stream[kind]) continue;
#if defined(_WIN32)
        const bool emptied = _chsize_s(_fileno(file), 0) == 0;
#else
        const bool emptied = ftruncate(fileno(file), 0) == 0;
#endif
        if (!emptied) {
            *message = file_cannot_be_written(opened_hash_paths[kind], errno_file_failure());
            return false;
        }
    }
    keep_new_hash_files();
    return true;
}

namespace {

// Whether the failure to make a file in a folder says the folder is not
// there, or is no folder: a write there can never be made.
bool folder_missing(const FileFailure& failure)
{
    return failure.kind == file_failure_errno && (failure.code == ENOENT || failure.code == ENOTDIR);
}

// One file that an option names for the run to write later
// (later_outputs_fault); `certain`: the run writes it for certain.
std::string later_output_fault(const char* option, const char* path, bool certain)
{
    // The write goes through a temporary name beside the file, whose path
    // the system must hold too: the path given, and where its links lead.
    const std::string too_long = std::string("The path given to ") + option + " is too long: with the temporary " +
                                 "name its file is written through, it would be longer than " +
                                 std::to_string(path_length_max) + " characters: " + path;
    if (replace_file_temporary_name(path, 0).size() > path_length_max) return too_long;
    std::string target;
    FileFailure failure;
    // A name that leads to a file that was removed (a descriptor's link to
    // it) takes no write, but a run that only reads it reads it as ever.
    const bool reached = replace_file_written_path(path, &target, &failure);
    if (!reached && failure.kind != file_failure_removed) return file_cannot_be_written(path, failure);
    if (reached && replace_file_temporary_name(target.c_str(), 0).size() > path_length_max) return too_long;
    // Looked at, judged and tried through the folder the file lands in,
    // opened once, as its writer will.
    Landing landing;
    if (reached && land_write(path, &landing, &failure)) {
        FileId id;
        const FileStanding standing = standing_at(landing, &id);
        switch (standing) {
        case FileStanding::folder: return file_cannot_be_written(path, errno_file_failure(EISDIR));
        // A device, a FIFO, a socket or a terminal: read as no regular file
        // and never replaced, whatever its folder takes. A run that writes
        // it for certain would only fail at its write: that ends the start
        // instead.
        case FileStanding::other: {
            if (!certain) return std::string();
            FileFailure not_regular;
            not_regular.kind = file_failure_not_regular;
            return file_cannot_be_written(path, not_regular);
        }
        default: break;
        }
        // What the guard keeps is no output, whatever the path led to when
        // the command line was read.
        FileFailure guarded;
        if (!guard_replacing(landing, standing == FileStanding::regular_file ? &id : nullptr, true, &guarded))
            return output_guarded_message(option, path, guarded.guarded);
        // The folder takes a new file: one made at a temporary name of its
        // own and removed again.
        for (int tries = 0; tries < replace_file_name_tries; ++tries) {
            const std::string probe =
                name_with_unique_part(landing.name, replace_file_unique_number(), replace_file_suffix);
            NameHold hold = no_hold;
            const MadeName made = make_held_file_in(landing.folder, probe, &hold);
            if (made == name_made) {
                remove_held_file_in(hold, landing.folder, probe);
                let_go(&hold);
                return std::string();
            }
            if (made == name_failed) {
                failure = held_name_failure();
                break;
            }
        }
    }
    if (failure.kind == file_failure_none) failure.kind = file_failure_no_temporary_name;
    // A folder that is there but takes no file now (read-only, another
    // user's), or a removed file, may never be written to by a run that
    // only reads the file: a state loaded from it, a settings file never
    // changed.
    if (certain || folder_missing(failure)) return file_cannot_be_written(path, failure);
    log_printf("%s (the run goes on; its writes of the file fail the same way while that lasts)\n",
               file_cannot_be_written(path, failure).c_str());
    return std::string();
}

}  // namespace

std::string later_outputs_fault(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        // The hash files are opened at the start (open_hash_files), the dump
        // frames' folder is looked at (dump_folder_fault) and a picture
        // that cannot be written ends the run at its frame; the files of the
        // run's own are beside the program.
        if (!file.written || file.own || file.lines || file.reach != GuardedReach::file ||
            std::strcmp(file.option, "--video-dump") == 0)
            continue;
        if (std::string fault = later_output_fault(file.option, file.path.c_str(), file.certain); !fault.empty())
            return fault;
    }
    return std::string();
}

