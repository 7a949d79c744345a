#include "runtime/host/host_command_line.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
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

#include "runtime/assets/assets_find.h"
#include "runtime/files/file_failure.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/held_names.h"
#include "runtime/files/longest_path.h"
#include "runtime/files/read_files.h"
#include "runtime/log/log.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/install_files.h"

const char* const quorbles_usage_text =
    "Usage: \"The Quorbles Vexton Edition\" [--help|-h] [--game ROMSET] [--prepare] [--assets FOLDER|PACK] "
    "[--script FILE] [--fast] [--actions FILE] [--hashes FILE] [--video-hashes FILE] [--sound-hashes FILE] "
    "[--video-dump FRAME ...] [--video-dir DIR] [--wide KIND] [--wide-check] [--arcade-start] [--stereo] "
    "[--service] [--scores FILE] [--state FILE [--state-save FRAME] [--state-load]] [--lan-name NAME] "
    "[--lan-hashes FILE] [--settings FILE] [--slow MS] [--no-vsync]";

const char* const wide_option_message = "WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4).";

// --- The pieces both programs read their command lines with -------------

namespace {

bool is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

// The digits of a whole decimal number after its sign: their value, false
// past `limit` or when there are none or anything else.
bool read_digits(const char* text, uint64_t limit, uint64_t* value)
{
    if (*text == 0) return false;
    uint64_t read = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (read > (limit - digit) / 10) return false;
        read = read * 10 + digit;
    }
    *value = read;
    return true;
}

// The fault of a value that is no number of its range.
void refuse_number(CommandLineReader* reader, const char* option, const char* name, const char* text,
                   const char* range)
{
    reader->fault = std::string(option) + " \"" + text + "\": " + name + " is a whole decimal number from " + range + ".";
}

// A run's frames start at 1.
const char* const frame_range = "1 (a run's first frame) to 18446744073709551615";

// A frame number: a whole decimal number from 1.
bool read_frame(const char* text, uint64_t* frame)
{
    uint64_t read = 0;
    if (!read_whole_decimal_u64(text, &read) || read == 0) return false;
    *frame = read;
    return true;
}

}  // namespace

bool read_whole_decimal_u64(const char* text, uint64_t* value)
{
    if (!text) return false;
    if (*text == '+') ++text;
    return read_digits(text, UINT64_MAX, value);
}

bool read_whole_decimal_i32(const char* text, int32_t* value)
{
    if (!text) return false;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    uint64_t magnitude = 0;
    if (!read_digits(text, negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX), &magnitude)) return false;
    *value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

CommandLineReader command_line_reader(int argc, char* const* argv)
{
    return CommandLineReader{argc, argv, 1, std::string(), false};
}

bool reading_goes_on(const CommandLineReader& reader)
{
    return reader.index < reader.argc && reader.fault.empty() && !reader.help;
}

const char* reader_argument(const CommandLineReader& reader)
{
    return reader.argv[reader.index];
}

void reader_next(CommandLineReader* reader)
{
    reader->index += 1;
}

const char* take_option_text(CommandLineReader* reader, const char* name)
{
    if (reader->index + 1 >= reader->argc) {
        reader->fault = std::string(reader_argument(*reader)) + " needs its " + name + " after it.";
        return nullptr;
    }
    reader->index += 1;
    return reader_argument(*reader);
}

const char* take_option_path(CommandLineReader* reader, const char* name)
{
    const char* option = reader_argument(*reader);
    const char* path = take_option_text(reader, name);
    if (!path || path[0]) return path;
    reader->fault = std::string(option) + " \"\": " + name + " cannot be empty.";
    return nullptr;
}

bool take_option_frame(CommandLineReader* reader, uint64_t* frame)
{
    const char* option = reader_argument(*reader);
    const char* text = take_option_text(reader, "FRAME");
    if (!text) return false;
    if (read_frame(text, frame)) return true;
    refuse_number(reader, option, "FRAME", text, frame_range);
    return false;
}

bool take_option_i32(CommandLineReader* reader, const char* name, int32_t* value)
{
    const char* option = reader_argument(*reader);
    const char* text = take_option_text(reader, name);
    if (!text) return false;
    if (read_whole_decimal_i32(text, value)) return true;
    refuse_number(reader, option, name, text, "-2147483648 to 2147483647");
    return false;
}

bool take_dump_frames(CommandLineReader* reader, uint64_t* frames, int* count)
{
    const char* option = reader_argument(*reader);
    int taken = 0;
    while (reader->index + 1 < reader->argc && reader->argv[reader->index + 1][0] != '-') {
        const char* text = reader->argv[reader->index + 1];
        if (*count >= command_line_dump_capacity) {
            reader->fault = std::string(option) + " \"" + text + "\": a run dumps at most " +
                            std::to_string(command_line_dump_capacity) + " frames.";
            return false;
        }
        reader->index += 1;
        if (!read_frame(text, &frames[*count])) {
            refuse_number(reader, option, "FRAME", text, frame_range);
            return false;
        }
        *count += 1;
        ++taken;
    }
    if (taken == 0) {
        reader->fault = std::string(option) + " needs its FRAME after it.";
        return false;
    }
    return true;
}

bool read_text_option(CommandLineReader* reader, const TextOption* options, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (is(reader_argument(*reader), options[i].option)) {
            const char* value = options[i].path ? take_option_path(reader, options[i].name)
                                                : take_option_text(reader, options[i].name);
            if (value) *options[i].target = value;
            return true;
        }
    return false;
}

bool read_flag_option(CommandLineReader* reader, const FlagOption* options, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (is(reader_argument(*reader), options[i].option)) {
            *options[i].flag = 1;
            return true;
        }
    return false;
}

const char* const option_file_names[5] = {"--hashes", "--video-hashes", "--sound-hashes", "--lan-hashes",
                                          "--actions"};

bool read_file_option(CommandLineReader* reader, int32_t kinds, std::vector<OptionFile>* files)
{
    for (int32_t kind = 0; kind < kinds; ++kind)
        if (is(reader_argument(*reader), option_file_names[kind])) {
            if (const char* path = take_option_path(reader, "FILE")) files->push_back({kind, path});
            return true;
        }
    return false;
}

bool read_option_of_both(CommandLineReader* reader, const OptionsOfBoth& options)
{
    const TextOption texts[] = {
        {"--script", options.script_path, "FILE"}, {"--assets", options.assets_path, "FOLDER|PACK"},
        {"--video-dir", options.video_dir, "DIR"}, {"--game", options.game, "ROMSET"},
    };
    const FlagOption flags[] = {
        {"--fast", options.fast_mode},
        {"--service", options.service},
        {"--no-vsync", options.no_vsync},
        {"--prepare", options.prepare},
    };
    if (read_text_option(reader, texts, std::size(texts)) || read_flag_option(reader, flags, std::size(flags)) ||
        read_file_option(reader, option_file_sound_hashes + 1, options.files))
        return true;
    const char* argument = reader_argument(*reader);
    if (is(argument, "--slow")) {
        take_option_i32(reader, "MS", options.slow_ms);
    } else if (is(argument, "--video-dump")) {
        take_dump_frames(reader, options.dump_frames, options.dump_count);
    } else if (is(argument, "--help") || is(argument, "-h")) {
        reader->help = true;
    } else if (std::strncmp(argument, "--game=", 7) == 0 && argument[7]) {
        *options.game = argument + 7;
    } else {
        return false;
    }
    return true;
}

void refuse_argument(CommandLineReader* reader)
{
    reader->fault = std::string("\"") + reader_argument(*reader) + "\" is not one of the program's options.";
}

std::string command_line_fault_message(const CommandLineReader& reader, const char* usage)
{
    return reader.fault + "\n" + usage;
}

namespace {

// The player's files: their names in the program's folder, and what each is.
const struct {
    const char* name;
    const char* what;
} player_files[player_file_count] = {
    {"controls.ini", "the controls file"},
    {"quorbles.ini", "the settings file"},
    {"quorbles.scores", "the high-score file"},
    {"quorbles.state", "the state file"},
    {"quorbles.nv", "the EEPROM image file"},
};

// A file or folder that the run reads of its own, as `what`.
void add_own_input(std::vector<NamedFile>* files, const char* what, const std::string& path, int reach)
{
    files->push_back({what, path, false, true, reach});
}

}  // namespace

const char* player_file_name(int kind)
{
    return player_files[kind].name;
}

void add_own_files_of_both_programs(std::vector<NamedFile>* files, const char* program_folder, bool prepare,
                                    bool assets_named, const PlayerFilesOfTheRun& player)
{
    const std::string folder = program_folder ? program_folder : "";
    if (const char* log = log_file_path()) files->push_back({"the log", log, true, true});
    // The pack beside the program: written by --prepare and by a first start
    // without --assets; in every run the first place the next start's search
    // looks, so never an output.
    if (prepare || !assets_named)
        add_own_file(files, "the assets pack", program_folder, assets_pack_name);
    else
        add_own_input(files, "the assets pack", folder + assets_pack_name, named_file_itself);
    for (int kind = 0; kind < player_file_count; ++kind) {
        const std::string path = folder + player_files[kind].name;
        const char* option_path = player.option_path[kind];
        if (option_path && paths_name_one_file(option_path, path)) continue;
        files->push_back({player_files[kind].what, path, player.written[kind], true});
    }
    // The files of the install beside the program.
    for (const InstallFile& file : install_files) add_own_input(files, file.what, folder + file.name, named_file_itself);
    // The ROM set and the assets folders that the start looks for.
    for (const RomSetCandidate& candidate : rom_set_candidates)
        add_own_input(files, candidate.folder ? "the ROM set folder" : "the ROM set", folder + candidate.name,
                      candidate.folder ? named_folder_files : named_file_itself);
    for (const std::string& place : assets_folder_places(folder.c_str()))
        add_own_input(files, "the assets folder", place + "assets", named_folder_tree);
}

NamedFile read_path_entry(const char* option, const char* path, int folder_reach)
{
    std::error_code error;
    const bool folder = std::filesystem::is_directory(std::filesystem::status(path, error));
    return {option, path, false, false, folder ? folder_reach : named_file_itself};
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
    if (count <= 0) return std::string();
    const char* folder = dir ? dir : ".";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status)) return std::string();
    const int reason = std::filesystem::exists(status) ? ENOTDIR : error ? error.value() : ENOENT;
    return file_cannot_be_written(dump_file_path(dir, video_dump_name(frames[0]).c_str()),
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

// Opens the path for writing as it stands, nothing emptied, and tells
// whether the open made the file. What stands there is opened as it is;
// where nothing stands (or a link there reaches nothing) the file is made
// new where the path leads, never over a file put there in between (that
// one is then opened as it stands). A FIFO that no reader has open is said
// on the log before the open waits for one; anything else that cannot be
// opened at once (a socket, a terminal device the run cannot have) fails
// with its own reason in *failure.
std::FILE* open_for_writing_as_it_is(const char* path, bool* made_new, FileFailure* failure)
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
        return file_of_descriptor(descriptor, failure);
    }
    *failure = errno_file_failure();
    return nullptr;
#else
    constexpr int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = -1;
    for (int tries = 0; tries < 8 && descriptor < 0; ++tries) {
        descriptor = open(path, flags);
        if (descriptor >= 0 || errno != ENOENT) break;
        // Where the path leads: a link that reaches nothing is followed to
        // the place its file is made.
        std::string place;
        if (!replace_file_written_path(path, &place, failure)) return nullptr;
        descriptor = open(place.c_str(), flags | O_CREAT | O_EXCL, 0666);
        *made_new = descriptor >= 0;
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0 && errno == ENXIO) {
        // Only a FIFO that no reader has open yet waits for one.
        struct stat status;
        const bool fifo = stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
        errno = ENXIO;
        if (fifo) {
            log_printf("waiting for a reader of %s\n", path);
            descriptor = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        }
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
// and which of them are the program's standard output or error (never
// emptied).
std::string opened_hash_paths[option_file_lan_hashes + 1];
bool opened_as_stream[option_file_lan_hashes + 1];

// The message of a hash file that is a file the run has read, by the file
// it opened; empty when it is none.
std::string hash_file_read_message(int32_t kind)
{
    FileId id;
    std::FILE* file = *hash_file_slot(kind);
    if (!file || open_file_standing(file, &id) != FileStanding::regular_file) return std::string();
    const std::string read = read_file_that_is(id);
    return read.empty() ? read : output_read_message(option_file_names[kind], opened_hash_paths[kind], read);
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
        const StandardStream stream = standard_stream_at(file.path);
        const bool as_stream = stream == standard_output_stream || stream == standard_error_stream;
        std::FILE* opened = as_stream ? open_standard_stream(stream, &failure)
                                      : open_for_writing_as_it_is(file.path, &made_new, &failure);
        if (!opened) {
            *message = file_cannot_be_written(file.path, failure);
            return false;
        }
        *hash_file_slot(file.kind) = opened;
        opened_hash_paths[file.kind] = file.path;
        opened_as_stream[file.kind] = as_stream;
        name_hash_file(opened, file.path, made_new);
        // The file that was opened, whatever its path reached: one the run
        // reads is refused before anything is written to it.
        *message = hash_file_read_message(file.kind);
        if (!message->empty()) return false;
    }
    return true;
}

bool empty_hash_files(std::string* message)
{
    // What the start has read by now (the assets, the ROM set, the pictures
    // beside the program) is no output either.
    for (int32_t kind = option_file_hashes; kind <= option_file_lan_hashes; ++kind) {
        *message = hash_file_read_message(kind);
        if (!message->empty()) return false;
    }
    *message = read_file_message(kept_run_files());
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

// One file that an option names for the run to write later
// (later_outputs_fault).
std::string later_output_fault(const char* option, const char* path)
{
    // The write goes through a temporary name beside the file, whose path
    // the system must hold too: the path given, and where its links lead.
    const std::string too_long = std::string("The path given to ") + option + " is too long: with the temporary " +
                                 "name its file is written through, it would be longer than " +
                                 std::to_string(path_length_max) + " characters: " + path;
    if (replace_file_temporary_name(path, 0).size() > path_length_max) return too_long;
    std::string target;
    FileFailure failure;
    if (!replace_file_written_path(path, &target, &failure)) return file_cannot_be_written(path, failure);
    if (replace_file_temporary_name(target.c_str(), 0).size() > path_length_max) return too_long;
    FileId id;
    FileFailure refused;
    switch (file_standing(target, &id)) {
    case FileStanding::folder: return file_cannot_be_written(path, errno_file_failure(EISDIR));
    case FileStanding::other: refused.kind = file_failure_not_regular; return file_cannot_be_written(path, refused);
    default: break;
    }
    // The folder takes a new file: one made at a temporary name of its own
    // and removed again.
    for (int tries = 0; tries < replace_file_name_tries; ++tries) {
        const std::string probe = replace_file_temporary_name(target.c_str(), replace_file_unique_number());
        NameHold hold = no_hold;
        const MadeName made = make_held_file(probe.c_str(), &hold);
        if (made == name_failed) return file_cannot_be_written(path, held_name_failure());
        if (made == name_made) {
            remove_held_file(hold, probe.c_str());
            let_go(&hold);
            return std::string();
        }
    }
    refused.kind = file_failure_no_temporary_name;
    return file_cannot_be_written(path, refused);
}

}  // namespace

std::string later_outputs_fault(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        // The hash files are opened at the start (open_hash_files), the dump
        // frames' folder is looked at (dump_folder_fault) and a picture
        // that cannot be written ends the run at its frame; the files of the
        // run's own are beside the program.
        if (!file.written || file.own || file.lines || file.reach != named_file_itself ||
            std::strcmp(file.option, "--video-dump") == 0)
            continue;
        if (std::string fault = later_output_fault(file.option, file.path.c_str()); !fault.empty()) return fault;
    }
    return std::string();
}

// --- quorbles --------------------------------------------------------------

int32_t wide_kind_of_argument(const char* text)
{
    static const char* const names[5] = {"off", "16:9", "20:9", "16:10", "auto"};
    for (int32_t kind = 0; kind < 5; ++kind)
        if (std::strcmp(text, names[kind]) == 0) return kind;
    if (text[0] >= '0' && text[0] <= '4' && text[1] == 0) return text[0] - '0';
    return -1;
}

namespace {

// The option being read; a fault ends the reading.
void read_option(CommandLineReader* reader, QuorblesCommandLine* out)
{
    const TextOption texts[] = {
        {"--lan-name", &out->lan_name, "NAME", false}, {"--scores", &out->scores_path, "FILE"},
        {"--settings", &out->settings_path, "FILE"},   {"--state", &out->state_path, "FILE"},
    };
    const FlagOption flags[] = {
        {"--wide-check", &out->wide_check},
        {"--arcade-start", &out->arcade_start},
        {"--stereo", &out->stereo},
        {"--state-load", &out->state_load_requested},
    };
    if (read_text_option(reader, texts, std::size(texts)) || read_flag_option(reader, flags, std::size(flags)) ||
        read_file_option(reader, option_file_actions + 1, &out->files))
        return;
    const char* argument = reader_argument(*reader);
    if (is(argument, "--state-save")) {
        take_option_frame(reader, &out->state_save_frame);
    } else if (is(argument, "--wide")) {
        const char* value = take_option_text(reader, "KIND");
        if (!value) return;
        out->wide = wide_kind_of_argument(value);
        if (out->wide < 0) reader->fault = std::string("--wide \"") + value + "\": " + wide_option_message;
    } else if (!read_option_of_both(reader, {&out->script_path, &out->assets_path, &out->video_dir, &out->game,
                                             &out->fast_mode, &out->service, &out->no_vsync, &out->prepare,
                                             &out->slow_ms, out->video_dump_frames, &out->video_dump_count,
                                             &out->files})) {
        refuse_argument(reader);
    }
}

}  // namespace

void read_quorbles_command_line(int argc, char* const* argv, const char* program_folder, QuorblesCommandLine* out)
{
    *out = QuorblesCommandLine{};
    out->wide = -1;
    CommandLineReader reader = command_line_reader(argc, argv);
    for (; reading_goes_on(reader); reader_next(&reader)) read_option(&reader, out);
    out->help = reader.help;
    if (!reader.fault.empty()) {
        out->error = command_line_fault_message(reader, quorbles_usage_text);
        return;
    }
    if (out->help) return;
    // A scripted run has no state file of its own.
    if ((out->state_save_frame != 0 || out->state_load_requested) && !out->state_path &&
        command_line_is_scripted(*out)) {
        out->error = "--state-save and --state-load need --state FILE.";
        return;
    }
    out->named_files = command_line_named_files(*out, program_folder);
    out->error = same_file_message(out->named_files);
}

bool command_line_is_scripted(const QuorblesCommandLine& line)
{
    if (line.script_path || line.video_dump_count > 0) return true;
    for (const OptionFile& file : line.files)
        if (file.kind != option_file_lan_hashes) return true;
    return false;
}

std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line, const char* program_folder)
{
    std::vector<NamedFile> files;
    const bool scripted = command_line_is_scripted(line);
    const char* settings = scripted ? line.settings_path : nullptr;
    const struct {
        const char* option;
        const char* path;
    } written[] = {
        {"--scores", line.scores_path},
        {"--settings", settings},
        {"--state", line.state_path},
    };
    for (const auto& w : written)
        if (w.path) files.push_back({w.option, w.path, true});
    if (line.game) files.push_back(read_path_entry("--game", line.game, named_folder_files));
    if (line.script_path) files.push_back({"--script", line.script_path, false});
    if (line.assets_path) files.push_back(read_path_entry("--assets", line.assets_path, named_folder_tree));
    for (const OptionFile& file : line.files)
        files.push_back({option_file_names[file.kind], file.path, file.kind != option_file_actions, false,
                         named_file_itself, file.kind != option_file_actions});
    for (int i = 0; i < line.video_dump_count; ++i)
        files.push_back(
            {"--video-dump", dump_file_path(line.video_dir, video_dump_name(line.video_dump_frames[i]).c_str()), true});

    const bool writes = !line.prepare && !scripted;
    PlayerFilesOfTheRun player = {};
    player.written[player_controls] = writes;
    player.written[player_settings] = writes;
    player.written[player_scores] = writes && !line.scores_path;
    player.written[player_state] = writes && !line.state_path;
    player.option_path[player_settings] = settings;
    player.option_path[player_scores] = line.scores_path;
    player.option_path[player_state] = line.state_path;
    add_own_files_of_both_programs(&files, program_folder, line.prepare != 0, line.assets_path != nullptr, player);
    return files;
}

std::vector<OptionInput> command_line_inputs(const QuorblesCommandLine& line, const char* program_folder)
{
    std::vector<OptionInput> inputs;
    if (line.prepare) return inputs;
    if (line.script_path) inputs.push_back({line.script_path, false});
    if (line.assets_path) inputs.push_back({line.assets_path, true});
    if (line.state_load_requested)
        inputs.push_back(
            {line.state_path ? line.state_path : std::string(program_folder ? program_folder : "") + "quorbles.state",
             false});
    return inputs;
}
