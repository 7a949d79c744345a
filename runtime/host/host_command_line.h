// The command lines of both programs. Each is read and checked whole before
// anything is opened, truncated or started, with the checks in this order,
// the same in both programs:
//  1. the reading, left to right: an argument that is no option, an option
//     whose value is missing or, for a file, folder or ROM set, empty, a
//     number that is not wholly a decimal number of its range (a frame
//     from 1), a dump frame past the 64th, a WIDE kind that is none. The
//     first fault ends the reading, and so does --help (-h);
//  2. the program's own rules (quorbles: --state-save and --state-load need
//     a state file);
//  3. the files (named_files.h): two options on one file, an output that
//     names an input or lands in a folder the run reads (--game's, --assets',
//     the ROM set and assets folders the start looks for), an option that
//     names a file of the run's own: the player's files in the program's
//     folder (settings, scores, state, controls and EEPROM, in every run),
//     the assets pack, the log, the ROM set beside the program, the files of
//     the install (install_files.h); a file of the run's own whose link
//     leads to a file the run reads; an output that is the program's
//     standard input.
// Only a command line with no fault goes on, and then the start takes the
// files it names (runtime/host/option_files.h), still before anything is
// written.
// quorbles' own command line is read here into a record; the arcade
// program's is read in arcade/arcade_options.h with the same pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/host/frame_dump.h"
#include "runtime/host/named_files.h"

extern const char* const quorbles_usage_text;
extern const char* const wide_option_message;

constexpr int command_line_dump_capacity = video_dump_capacity;

// --- The pieces both programs read their command lines with -------------

// What the start-up does with a file named by an option, in argument order.
enum OptionFileKind : int32_t {
    option_file_hashes = 0,
    option_file_video_hashes = 1,
    option_file_sound_hashes = 2,
    option_file_lan_hashes = 3,
    option_file_actions = 4,
};

struct OptionFile {
    int32_t kind;   // OptionFileKind
    const char* path;
};
// The option of each OptionFileKind, "--hashes" to "--actions".
extern const char* const option_file_names[5];

// The option that makes a run scripted, in both programs: --script, else the
// first of the files' options but --lan-hashes (a hash file, the actions),
// else --video-dump with a frame; null where none does (the run is then the
// player's).
const char* scripting_option(const char* script_path, const std::vector<OptionFile>& files, int dump_count);

// A command line being read: where the reading stands, and what ended it.
struct CommandLineReader {
    int argc;
    char* const* argv;
    int index;            // the argument being read
    std::string fault;    // the first fault, a sentence; empty while there is none
    bool help;            // --help or -h was read
};

CommandLineReader command_line_reader(int argc, char* const* argv);
// True while arguments are left and neither a fault nor --help ended the
// reading.
bool reading_goes_on(const CommandLineReader& reader);
// The argument being read.
const char* reader_argument(const CommandLineReader& reader);
// Moves to the next argument.
void reader_next(CommandLineReader* reader);

// The value of the option being read (its next argument, which the reader
// moves onto); null, with the fault "OPTION needs its NAME after it.",
// when the option stands last. `name` is the value's name in the usage
// ("FILE").
const char* take_option_text(CommandLineReader* reader, const char* name);
// The same for a path (a FILE, DIR, ROMSET or FOLDER|PACK): an empty one
// names nothing and is the fault "OPTION \"\": NAME cannot be empty."
const char* take_option_path(CommandLineReader* reader, const char* name);
// The same for a number: false, with a fault naming the option and the
// text, when it is not wholly a decimal number of the type's range.
bool take_option_i32(CommandLineReader* reader, const char* name, int32_t* value);
// The same for a frame (--state-save): a run's frames start at 1, so 0 is
// no frame either.
bool take_option_frame(CommandLineReader* reader, uint64_t* frame);
// --video-dump's frames: the arguments after it up to the first that begins
// with "-" (or the end), each a frame number from 1, added to
// frames[*count ...]. Faults: no frame after it, a frame that is no number
// of its range, a frame past the 64th in all.
bool take_dump_frames(CommandLineReader* reader, uint64_t* frames, int* count);

// An option that takes one text (its value's name in the usage, "FILE"; a
// path unless said otherwise, which may not be empty), and one that stands
// alone; each program lists its own.
struct TextOption {
    const char* option;
    const char** target;
    const char* name;
    bool path = true;
};
struct FlagOption {
    const char* option;
    uint8_t* flag;
};
// When the argument being read is one of the listed options: its value
// taken (or the fault of one missing), or its flag set; true. False when
// it is none of them.
bool read_text_option(CommandLineReader* reader, const TextOption* options, size_t count);
bool read_flag_option(CommandLineReader* reader, const FlagOption* options, size_t count);

// When the argument being read is the option of one of the first `kinds`
// OptionFileKinds: its file added to `files` (or the fault of one missing
// or empty); true. False when it is none of them.
bool read_file_option(CommandLineReader* reader, int32_t kinds, std::vector<OptionFile>* files);

// Where the options that both programs take go.
struct OptionsOfBoth {
    const char** script_path;   // --script
    const char** assets_path;   // --assets
    const char** video_dir;     // --video-dir
    const char** game;          // --game ROMSET, --game=ROMSET
    uint8_t* fast_mode;         // --fast
    uint8_t* service;           // --service
    uint8_t* no_vsync;          // --no-vsync
    uint8_t* prepare;           // --prepare
    int32_t* slow_ms;           // --slow MS
    uint64_t* dump_frames;      // --video-dump FRAME ... (take_dump_frames)
    int* dump_count;
    std::vector<OptionFile>* files;   // --hashes, --video-hashes, --sound-hashes
};
// When the argument being read is an option both programs take: read, and
// true; --help and -h end the reading, and --game= takes the text after
// "=" when there is one. False when it is none of them.
bool read_option_of_both(CommandLineReader* reader, const OptionsOfBoth& options);

// The fault of an argument that no option matches.
void refuse_argument(CommandLineReader* reader);
// The message of a reading's fault: the fault, a line feed and the usage.
std::string command_line_fault_message(const CommandLineReader& reader, const char* usage);

// Whole decimal numbers: an optional sign (a "-" only for the signed form),
// then digits and nothing else, within the type's range. False otherwise,
// with *value untouched.
bool read_whole_decimal_u64(const char* text, uint64_t* value);
bool read_whole_decimal_i32(const char* text, int32_t* value);

// The player's files in the program's folder. No output of any run may
// name one (the edition and the arcade program may stand in one folder,
// and each has its player's files there), whether or not the run itself
// reads or writes it.
enum PlayerFile : int {
    player_controls = 0,   // controls.ini
    player_settings = 1,   // quorbles.ini
    player_scores = 2,     // quorbles.scores
    player_state = 3,      // quorbles.state
    player_eeprom = 4,     // quorbles.nv
    player_file_count = 5,
};
// The name of a player's file (PlayerFile) in the program's folder.
const char* player_file_name(int kind);

// How a run uses the player's files: whether it writes each, and the path
// of the option that gives the file of its kind (--scores for the scores),
// or null. An option that names the player's own file of its kind stands
// for that file and is no clash.
struct PlayerFilesOfTheRun {
    bool written[player_file_count];
    const char* option_path[player_file_count];
};

// The files of the run's own, named by no option, into `files` for the
// refusal: the log, when the run writes it in the program's folder; the
// compose times' file that QUORBLES_COMPOSE_TIMES names (an output as an
// option's, runtime/board/compose_times.h); the
// assets pack, written by --prepare and by a first start unless --assets
// gives the assets; the player's files; and what the run reads of its own
// or would look for: the files of the install (install_files.h), the ROM
// set beside the program (quorbles.zip, quorbles.7z, the folder rom's
// files) and the assets folders of the search (the whole of each, readable
// or not; look_at_assets_folder).
void add_own_files_of_both_programs(std::vector<NamedFile>* files, const char* program_folder, bool prepare,
                                    bool assets_named, const PlayerFilesOfTheRun& player_files);

// The files of --hashes, --video-hashes, --sound-hashes, --lan-hashes
// (outputs of lines) and --actions (read), as entries of the run's files.
void add_option_files(std::vector<NamedFile>* files, const std::vector<OptionFile>& option_files);
// The pictures of the dump frames, "<dir>/frame_<F>.bmp", as outputs.
void add_dump_files(std::vector<NamedFile>* files, const char* video_dir, const uint64_t* frames, int count);

// An option's path that the run reads, as an entry of the run's files: a
// folder (`folder_reach`) when one stands at the path, else
// the file.
NamedFile read_path_entry(const char* option, const char* path, GuardedReach folder_reach);

// An input that the run is sure to read, checked before anything is
// written: a file, or where `folder_allowed` a folder too.
struct OptionInput {
    std::string path;
    bool folder_allowed;
};

// --- quorbles --------------------------------------------------------------

struct QuorblesCommandLine {
    // Empty when the command line is fine; else the message that ends the
    // program with exit code 1: a reading's fault and the usage, the state
    // rule's, or the refusal of the files.
    std::string error;
    // --help or -h: the usage goes to the standard output, exit code 0.
    bool help;
    const char* script_path;
    uint8_t fast_mode;
    uint8_t service;
    int32_t slow_ms;
    uint8_t no_vsync;
    const char* assets_path;
    const char* video_dir;          // null: "."
    uint64_t video_dump_frames[command_line_dump_capacity];
    int video_dump_count;
    const char* game;               // --game ROMSET or --game=ROMSET
    uint8_t prepare;
    int32_t wide;                   // -1 none, else 0 to 4
    uint8_t wide_check;
    uint8_t arcade_start;
    uint8_t stereo;
    const char* lan_name;
    const char* scores_path;
    const char* settings_path;
    const char* state_path;
    uint64_t state_save_frame;      // 0 none, else from 1
    uint8_t state_load_requested;
    std::vector<OptionFile> files;  // in argument order
    // Every file of the run, by option and of its own, once the reading
    // had no fault (command_line_named_files).
    std::vector<NamedFile> named_files;
};

// Reads argv[1 ...] and checks the whole line (the order above); the
// program's folder (with its separator, or empty) places the files the run
// writes of its own. The arguments stay owned by the caller.
void read_quorbles_command_line(int argc, char* const* argv, const char* program_folder, QuorblesCommandLine* out);

// The WIDE kind of a --wide argument, 0 to 4, or -1 when it is none of
// "off", "16:9", "20:9", "16:10", "auto" or a single digit 0 to 4.
int32_t wide_kind_of_argument(const char* text);

// A scripted run: actions, a script, any of the three hash files, or at
// least one --video-dump frame (--lan-hashes alone is not): scripting_option.
bool command_line_is_scripted(const QuorblesCommandLine& line);

// The files of the run, for same_file_message: written, the score and state
// files, the settings file of a scripted run (a run that is not scripted
// ignores --settings), every hash file named (each is opened in turn) and
// the pictures of the dump frames ("<dir>/frame_<F>.bmp"); read, the ROM
// set (a folder's files), the script, the actions and the assets (a
// folder's whole tree); then the files of the run's own
// (add_own_files_of_both_programs): quorbles.ini, controls.ini and the
// score and state files that no option replaces are written in a run that
// is not scripted.
std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line, const char* program_folder);

// The inputs the run is sure to read (first_unreadable_input): the script,
// the assets (not with --prepare), and with --state-load the state file.
// --game is not among them: a start that finds its pack never reads it.
std::vector<OptionInput> command_line_inputs(const QuorblesCommandLine& line, const char* program_folder);
