/*
 * Turns argv into a QuorblesCommandLine in one pass from left to right, and lists the files that
 * the run will touch so that clashes show before anything is opened. A CommandLineReader carries
 * the position and the first fault. Each read_ function tries the current argument against its
 * options and returns whether it recognised it, while a bad value shows only in the fault. Once
 * the reading ends cleanly, command_line_named_files gathers the options' files and the run's own,
 * and same_file_message judges them. The texts in the record point into argv, so argv must outlive
 * it.
 */
#include "runtime/host/host_command_line.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "runtime/assets/assets_find.h"
#include "runtime/board/compose_times.h"
#include "runtime/log/log.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/install_files.h"

// command_line_fault_message puts this below a fault of the reading. The message about --state and
// the refusal of the files go out without it.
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
    // The loop below would take an empty text for 0, so an empty argument or a lone sign is
    // refused here.
    if (*text == 0) return false;
    uint64_t read = 0;
    for (; *text; ++text) {
        // A second sign is refused here too, as the callers skip at most one: "+-5" fails at its
        // "-".
        if (*text < '0' || *text > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Tests for overflow before multiplying, by turning read * 10 + digit > limit around. With
        // the limit 2147483647 and 214748364 read so far, a digit 7 gives (2147483647 - 7) / 10 =
        // 214748364 and passes, while an 8 gives 214748363 and is refused. The limit must be at
        // least 9, or limit - digit would wrap around.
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
    // For --slow x the sentence is: --slow "x": MS is a whole decimal number from -2147483648 to
    // 2147483647.
    reader->fault = std::string(option) + " \"" + text + "\": " + name + " is a whole decimal number from " + range + ".";
}

// A run's frames start at 1.
const char* const frame_range = "1 (a run's first frame) to 18446744073709551615";

// A frame number: a whole decimal number from 1.
bool read_frame(const char* text, uint64_t* frame)
{
    uint64_t read = 0;
    // Zero has to be refused apart from the range, since a state_save_frame of 0 stands for no
    // save at all.
    if (!read_whole_decimal_u64(text, &read) || read == 0) return false;
    *frame = read;
    return true;
}

}  // namespace

bool read_whole_decimal_u64(const char* text, uint64_t* value)
{
    if (!text) return false;
    // Only "+" is skipped. A "-" stays in the text and fails as a non-digit, so even "-0" is
    // refused here, though the signed form takes it.
    if (*text == '+') ++text;
    return read_digits(text, UINT64_MAX, value);
}

bool read_whole_decimal_i32(const char* text, int32_t* value)
{
    if (!text) return false;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    uint64_t magnitude = 0;
    // The negative side reaches one further: "-2147483648" has the magnitude 2147483648, which
    // does not fit an int32_t. That is why the magnitude is read as 64 bits and negated as int64_t
    // before it is narrowed.
    if (!read_digits(text, negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX), &magnitude)) return false;
    *value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

CommandLineReader command_line_reader(int argc, char* const* argv)
{
    // The reading starts at 1 because argv[0] is the program's name.
    return CommandLineReader{argc, argv, 1, std::string(), false};
}

bool reading_goes_on(const CommandLineReader& reader)
{
    // This is the bound check for reader_argument, which has none of its own, so it must hold
    // before each argument is read.
    return reader.index < reader.argc && reader.fault.empty() && !reader.help;
}

const char* reader_argument(const CommandLineReader& reader)
{
    return reader.argv[reader.index];
}

void reader_next(CommandLineReader* reader)
{
    // The take_ functions leave the reader on the last value they took, so one step from there
    // passes the option together with its values.
    reader->index += 1;
}

const char* take_option_text(CommandLineReader* reader, const char* name)
{
    // The value is taken whatever it looks like, even when it begins with "-". This lets --slow -5
    // reach the number check, and it also means that --script --fast names a script called
    // "--fast".
    if (reader->index + 1 >= reader->argc) {
        // The index has not moved yet, so reader_argument still gives the option and not a value.
        reader->fault = std::string(reader_argument(*reader)) + " needs its " + name + " after it.";
        return nullptr;
    }
    reader->index += 1;
    return reader_argument(*reader);
}

const char* take_option_path(CommandLineReader* reader, const char* name)
{
    // Kept before the value is taken, because afterwards reader_argument gives the value and the
    // message needs the option.
    const char* option = reader_argument(*reader);
    const char* path = take_option_text(reader, name);
    // A null already has its fault from take_option_text and passes through, so that the message
    // below does not replace it.
    if (!path || path[0]) return path;
    reader->fault = std::string(option) + " \"\": " + name + " cannot be empty.";
    return nullptr;
}

bool take_option_frame(CommandLineReader* reader, uint64_t* frame)
{
    // Fetched first, as the next call moves the reader off the option.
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
    // This text is written by hand and has to stay in step with the limits in
    // read_whole_decimal_i32.
    refuse_number(reader, option, name, text, "-2147483648 to 2147483647");
    return false;
}

bool take_dump_frames(CommandLineReader* reader, uint64_t* frames, int* count)
{
    const char* option = reader_argument(*reader);
    int taken = 0;
    // Looks one argument ahead and steps only onto what it takes, so the option that ends the list
    // is left for the next round. In --video-dump 5 9 --fast the reader ends on "9" with two
    // frames added. An empty argument does not begin with "-", so it is tried as a frame and
    // refused.
    while (reader->index + 1 < reader->argc && reader->argv[reader->index + 1][0] != '-') {
        const char* text = reader->argv[reader->index + 1];
        // The count runs on over repeated --video-dump options, so the limit holds for the whole
        // command line. It is tested before read_frame writes to frames[*count], which keeps the
        // write inside the caller's array.
        if (*count >= command_line_dump_capacity) {
            reader->fault = std::string(option) + " \"" + text + "\": a run dumps at most " +
                            std::to_string(command_line_dump_capacity) + " frames.";
            return false;
        }
        reader->index += 1;
        // A refused text leaves the slot and the count as they were; frames taken before it stay
        // in the array.
        if (!read_frame(text, &frames[*count])) {
            refuse_number(reader, option, "FRAME", text, frame_range);
            return false;
        }
        *count += 1;
        ++taken;
    }
    // Counts this option's frames and not the total, so a bare --video-dump is a fault even when
    // an earlier one had frames.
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
            // On a fault the target keeps its value, yet the result is still true: the argument
            // was recognised, and the caller must not go on to refuse it as unknown. When an
            // option is repeated, the last value replaces the earlier one.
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

// Indexed by OptionFileKind, so the order must follow that enum. It also decides which options a
// caller of read_file_option gets, since that function takes the first so many of them.
const char* const option_file_names[5] = {"--hashes", "--video-hashes", "--sound-hashes", "--lan-hashes",
                                          "--actions"};

bool read_file_option(CommandLineReader* reader, int32_t kinds, std::vector<OptionFile>* files)
{
    for (int32_t kind = 0; kind < kinds; ++kind)
        if (is(reader_argument(*reader), option_file_names[kind])) {
            // Files are appended, so a repeated option keeps all its files in order, unlike a text
            // option, where the last one wins.
            if (const char* path = take_option_path(reader, "FILE")) files->push_back({kind, path});
            return true;
        }
    return false;
}

bool read_option_of_both(CommandLineReader* reader, const OptionsOfBoth& options)
{
    // The path member is left at its default of true, so an empty value is a fault for all four.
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
    // The first match must end the search: a text or file option has moved the reader onto its
    // value, and a further table would then try that value as an option. For the same reason the
    // argument is fetched below only after all three have declined.
    if (read_text_option(reader, texts, std::size(texts)) || read_flag_option(reader, flags, std::size(flags)) ||
        read_file_option(reader, option_file_sound_hashes + 1, options.files))
        return true;
    const char* argument = reader_argument(*reader);
    if (is(argument, "--slow")) {
        // The result can be dropped, because a failure has set the fault and reading_goes_on stops
        // on that.
        take_option_i32(reader, "MS", options.slow_ms);
    } else if (is(argument, "--video-dump")) {
        take_dump_frames(reader, options.dump_frames, options.dump_count);
    } else if (is(argument, "--help") || is(argument, "-h")) {
        reader->help = true;
    } else if (std::strncmp(argument, "--game=", 7) == 0 && argument[7]) {
        *options.game = argument + 7;
    } else {
        // "--game=" with nothing after it also ends here, so it is refused as an unknown option,
        // whereas --game with an empty value gets the fault of an empty path.
        return false;
    }
    return true;
}

const char* scripting_option(const char* script_path, const std::vector<OptionFile>& files, int dump_count)
{
    // The order here is fixed and does not follow the command line: with --hashes A --script B the
    // answer is "--script".
    if (script_path) return "--script";
    for (const OptionFile& file : files)
        if (file.kind != option_file_lan_hashes) return option_file_names[file.kind];
    return dump_count > 0 ? "--video-dump" : nullptr;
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
void add_own_input(std::vector<NamedFile>* files, const char* what, const std::string& path, GuardedReach reach,
                   const std::string& named = std::string())
{
    files->push_back({.option = what, .path = path, .own = true, .reach = reach, .named = named});
}

}  // namespace

const char* player_file_name(int kind)
{
    // The rows of player_files stand in the order of PlayerFile, and the kind is not checked, so
    // it must be from 0 to player_file_count - 1.
    return player_files[kind].name;
}

void add_own_files_of_both_programs(std::vector<NamedFile>* files, const char* program_folder, bool prepare,
                                    bool assets_named, const PlayerFilesOfTheRun& player)
{
    // Names are joined to the folder by plain concatenation, so it must end with its separator. A
    // null folder becomes empty, which leaves bare names relative to the working directory.
    const std::string folder = program_folder ? program_folder : "";
    if (const char* log = log_file_path())
        files->push_back({.option = "the log", .path = log, .written = true, .own = true});
    // The compose times of a benchmark's run, from the environment: an
    // output as an option's is.
    if (compose_times_on)
        files->push_back({.option = compose_times_variable, .path = compose_times_file(), .written = true});
    // The pack beside the program: written by --prepare and by a first start
    // without --assets; in every run the first place the next start's search
    // looks, so never an output.
    if (prepare || !assets_named)
        add_own_file(files, "the assets pack", program_folder, assets_pack_name);
    else
        add_own_input(files, "the assets pack", folder + assets_pack_name, GuardedReach::file);
    for (int kind = 0; kind < player_file_count; ++kind) {
        const std::string path = folder + player_files[kind].name;
        const char* option_path = player.option_path[kind];
        // The option already has its own entry for this path, so a second one would make the file
        // clash with itself. An example is --scores naming the quorbles.scores in the program's
        // folder.
        if (option_path && paths_name_one_file(option_path, path)) continue;
        files->push_back(
            {.option = player_files[kind].what, .path = path, .written = player.written[kind], .own = true});
    }
    // The files of the install beside the program.
    for (const InstallFile& file : install_files)
        add_own_input(files, file.what, folder + file.name, GuardedReach::file);
    // The ROM sets and the assets folders that the start looks for.
    for (const RomSetCandidate& candidate : rom_set_candidates)
        add_own_input(files, candidate.folder ? "the ROM set folder" : "the ROM set", folder + candidate.name,
                      candidate.folder ? GuardedReach::folder_files : GuardedReach::file);
    // An assets folder only where one stands that the program would take,
    // or passes over only for a file of it that cannot be read (which the
    // player may yet make readable): a folder that is merely named so is
    // none.
    for (const AssetsFolderPlace& place : assets_folder_places(folder.c_str()))
        if (look_at_assets_folder(place) != search_nothing)
            add_own_input(files, "the assets folder", assets_folder_path(place), GuardedReach::folder_tree,
                          place.whole.empty() ? std::string() : place.whole + "assets");
}

void add_option_files(std::vector<NamedFile>* files, const std::vector<OptionFile>& option_files)
{
    for (const OptionFile& file : option_files) {
        // The four hash kinds are outputs, and outputs of lines; only the actions are read, so one
        // test settles both members.
        const bool lines = file.kind != option_file_actions;
        files->push_back({.option = option_file_names[file.kind], .path = file.path, .written = lines, .lines = lines});
    }
}

void add_dump_files(std::vector<NamedFile>* files, const char* video_dir, const uint64_t* frames, int count)
{
    // Repeated frame numbers are not merged: a frame given twice makes two entries with the same
    // path.
    for (int i = 0; i < count; ++i)
        files->push_back({.option = "--video-dump",
                          .path = dump_file_path(video_dir, video_dump_name(frames[i]).c_str()),
                          .written = true});
}

NamedFile read_path_entry(const char* option, const char* path, GuardedReach folder_reach)
{
    std::error_code error;
    // With the error code given, status reports a failure instead of throwing, and a path that is
    // missing or cannot be examined then counts as a file. Links are followed, so a link to a
    // folder counts as a folder.
    const bool folder = std::filesystem::is_directory(std::filesystem::status(path, error));
    return {.option = option, .path = path, .reach = folder ? folder_reach : GuardedReach::file};
}

// --- quorbles --------------------------------------------------------------

int32_t wide_kind_of_argument(const char* text)
{
    // A name's position is its kind, so "20:9" gives 2, the same as the digit "2".
    static const char* const names[5] = {"off", "16:9", "20:9", "16:10", "auto"};
    for (int32_t kind = 0; kind < 5; ++kind)
        if (std::strcmp(text, names[kind]) == 0) return kind;
    // The test of text[1] turns away longer numbers such as "10". An empty text fails on text[0],
    // so text[1] is not read past its end.
    if (text[0] >= '0' && text[0] <= '4' && text[1] == 0) return text[0] - '0';
    return -1;
}

namespace {

// The option being read; a fault ends the reading.
void read_option(CommandLineReader* reader, QuorblesCommandLine* out)
{
    // Only --lan-name is marked as no path, so it alone may be given an empty text.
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
    // The bound option_file_actions + 1 covers all five file kinds, so the three hash options are
    // taken here before read_option_of_both sees them. What this program adds is --lan-hashes and
    // --actions.
    if (read_text_option(reader, texts, std::size(texts)) || read_flag_option(reader, flags, std::size(flags)) ||
        read_file_option(reader, option_file_actions + 1, &out->files))
        return;
    // The braces in the last branch fill OptionsOfBoth by position. Its first four members share
    // one type and the next four another, so two swapped pointers would still compile and store a
    // value under the wrong option.
    const char* argument = reader_argument(*reader);
    if (is(argument, "--state-save")) {
        take_option_frame(reader, &out->state_save_frame);
    } else if (is(argument, "--wide")) {
        const char* value = take_option_text(reader, "KIND");
        if (!value) return;
        out->wide = wide_kind_of_argument(value);
        // A kind of -1 in the record also means that no --wide was given, so only the fault tells
        // a bad kind apart.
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
    // The record starts zeroed, but 0 is the kind "off", so the absence of --wide needs a value of
    // its own.
    out->wide = -1;
    CommandLineReader reader = command_line_reader(argc, argv);
    for (; reading_goes_on(reader); reader_next(&reader)) read_option(&reader, out);
    out->help = reader.help;
    if (!reader.fault.empty()) {
        out->error = command_line_fault_message(reader, quorbles_usage_text);
        return;
    }
    // Help leaves before the state rule and the file checks, so --state-load --script A --help
    // still shows the usage. The list of named files stays empty.
    if (out->help) return;
    // A scripted run has no state file of its own.
    if ((out->state_save_frame != 0 || out->state_load_requested) && !out->state_path &&
        command_line_is_scripted(*out)) {
        // A run that is not scripted gets past this without --state; for --state-load,
        // command_line_inputs then turns to quorbles.state in the program's folder.
        out->error = "--state-save and --state-load need --state FILE.";
        return;
    }
    out->named_files = command_line_named_files(*out, program_folder);
    // The list must be complete before this call, as a clash is found between its entries. The
    // list stays in the record even when the error is set.
    out->error = same_file_message(out->named_files);
}

bool command_line_is_scripted(const QuorblesCommandLine& line)
{
    return scripting_option(line.script_path, line.files, line.video_dump_count) != nullptr;
}

std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line, const char* program_folder)
{
    std::vector<NamedFile> files;
    const bool scripted = command_line_is_scripted(line);
    // Dropping the path here has two effects in a run that is not scripted: --settings gets no
    // entry as an output, and quorbles.ini is listed below as the file that the run writes.
    const char* settings = scripted ? line.settings_path : nullptr;
    const struct {
        const char* option;
        const char* path;
        bool certain;
    } written[] = {
        {"--scores", line.scores_path, false},
        {"--settings", settings, false},
        // A state saved at a frame is written for certain.
        {"--state", line.state_path, line.state_save_frame != 0},
    };
    for (const auto& w : written)
        if (w.path) files.push_back({.option = w.option, .path = w.path, .written = true, .certain = w.certain});
    if (line.game) files.push_back(read_path_entry("--game", line.game, GuardedReach::folder_files));
    if (line.script_path) files.push_back({.option = "--script", .path = line.script_path});
    if (line.assets_path) files.push_back(read_path_entry("--assets", line.assets_path, GuardedReach::folder_tree));
    add_option_files(&files, line.files);
    add_dump_files(&files, line.video_dir, line.video_dump_frames, line.video_dump_count);

    // Preparing and scripted runs leave the player's files alone. The files are still listed
    // below, only not as written, so that an output naming one can be noticed.
    const bool writes = !line.prepare && !scripted;
    // Zeroed because not every kind is set below: the EEPROM image stays unwritten, and neither it
    // nor the controls file has an option path.
    PlayerFilesOfTheRun player = {};
    player.written[player_controls] = writes;
    player.written[player_settings] = writes;
    // With --scores the run writes that file instead, and the player's own is listed as unwritten.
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
    // A preparing run has no inputs to check, even when the line also names a script, assets or a
    // state to load.
    if (line.prepare) return inputs;
    if (line.script_path) inputs.push_back({line.script_path, false});
    if (line.assets_path) inputs.push_back({line.assets_path, true});
    // The file name used without --state must stay the same as the player_state row of
    // player_files, or the file checked here would differ from the one guarded there.
    if (line.state_load_requested)
        inputs.push_back(
            {line.state_path ? line.state_path : std::string(program_folder ? program_folder : "") + "quorbles.state",
             false});
    return inputs;
}
