#include "runtime/host/host_command_line.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup_without_sdl.h"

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

const char* const frame_range = "0 to 18446744073709551615";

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

bool take_option_u64(CommandLineReader* reader, const char* name, uint64_t* value)
{
    const char* option = reader_argument(*reader);
    const char* text = take_option_text(reader, name);
    if (!text) return false;
    if (read_whole_decimal_u64(text, value)) return true;
    refuse_number(reader, option, name, text, frame_range);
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
        if (!read_whole_decimal_u64(text, &frames[*count])) {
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
            if (const char* value = take_option_text(reader, options[i].name)) *options[i].target = value;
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
            if (const char* path = take_option_text(reader, "FILE")) files->push_back({kind, path});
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

void add_own_files_of_both_programs(std::vector<NamedFile>* files, const char* program_folder, bool prepare,
                                    bool scripted, bool assets_named)
{
    if (const char* log = log_file_path()) files->push_back({"the log", log, true, true});
    if (prepare || !assets_named) add_own_file(files, "the assets pack", program_folder, "quorbles.assets");
    if (!prepare && !scripted) add_own_file(files, "the controls file", program_folder, "controls.ini");
}


bool open_hash_files(const std::vector<OptionFile>& files, std::string* message, int32_t* failed_kind)
{
    for (size_t i = 0; i < files.size(); ++i) {
        const OptionFile& file = files[i];
        if (file.kind == option_file_actions) continue;
        // A kind named twice writes its later file: the earlier is never
        // opened, so that nothing of it is lost.
        if (std::any_of(files.begin() + static_cast<std::ptrdiff_t>(i) + 1, files.end(),
                        [&](const OptionFile& later) { return later.kind == file.kind; }))
            continue;
        std::FILE* opened = std::fopen(file.path, "w");
        if (!opened) {
            *message = file_cannot_be_written(file.path, errno_file_failure());
            *failed_kind = file.kind;
            return false;
        }
        std::FILE** slot = file.kind == option_file_hashes         ? &host_options.hashes_file
                           : file.kind == option_file_video_hashes ? &host_options.video_hashes_file
                           : file.kind == option_file_sound_hashes ? &host_options.sound_hashes_file
                                                                   : &host_options.lan_hashes_file;
        *slot = opened;
        name_hash_file(opened, file.path);
    }
    return true;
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
        {"--lan-name", &out->lan_name, "NAME"},      {"--scores", &out->scores_path, "FILE"},
        {"--settings", &out->settings_path, "FILE"}, {"--state", &out->state_path, "FILE"},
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
        take_option_u64(reader, "FRAME", &out->state_save_frame);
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
    const struct {
        const char* option;
        const char* path;
        bool written;
    } single[] = {
        {"--scores", line.scores_path, true},
        {"--settings", scripted ? line.settings_path : nullptr, true},
        {"--state", line.state_path, true},
        {"--game", line.game, false},
        {"--script", line.script_path, false},
        {"--assets", line.assets_path, false},
    };
    for (const auto& s : single)
        if (s.path) files.push_back({s.option, s.path, s.written});
    for (const OptionFile& file : line.files)
        files.push_back({option_file_names[file.kind], file.path, file.kind != option_file_actions});
    for (int i = 0; i < line.video_dump_count; ++i)
        files.push_back(
            {"--video-dump", dump_file_path(line.video_dir, video_dump_name(line.video_dump_frames[i]).c_str()), true});

    add_own_files_of_both_programs(&files, program_folder, line.prepare != 0, scripted, line.assets_path != nullptr);
    if (!line.prepare && !scripted) {
        add_own_file(&files, "the settings file", program_folder, "quorbles.ini");
        if (!line.scores_path) add_own_file(&files, "the high-score file", program_folder, "quorbles.scores");
        if (!line.state_path) add_own_file(&files, "the state file", program_folder, "quorbles.state");
    }
    return files;
}
