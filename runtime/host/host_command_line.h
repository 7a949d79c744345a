// The command lines of both programs. Each is read and checked whole before
// anything is opened, truncated or started, with the checks in this order,
// the same in both programs:
//  1. the reading, left to right: an argument that is no option, an option
//     whose value is missing, a number that is not wholly a decimal number
//     of its range, a dump frame past the 64th, a WIDE kind that is none.
//     The first fault ends the reading, and so does --help (-h);
//  2. the program's own rules (quorbles: --state-save and --state-load need
//     a state file);
//  3. the files (named_files.h): two options on one file, an output that
//     names an input, and an option that names a file the run writes of
//     its own (the settings, scores, state, controls and EEPROM files, the
//     assets pack, the log).
// Only a command line with no fault goes on: then the inputs the options
// name are read, and the hash files opened in the order they stood.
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
// The same for a number: false, with a fault naming the option and the
// text, when it is not wholly a decimal number of the type's range.
bool take_option_u64(CommandLineReader* reader, const char* name, uint64_t* value);
bool take_option_i32(CommandLineReader* reader, const char* name, int32_t* value);
// --video-dump's frames: the arguments after it up to the first that begins
// with "-" (or the end), each a frame number, added to frames[*count ...].
// Faults: no frame after it, a frame that is no number, a frame past the
// 64th in all.
bool take_dump_frames(CommandLineReader* reader, uint64_t* frames, int* count);

// An option that takes one text (its value's name in the usage, "FILE"),
// and one that stands alone; each program lists its own.
struct TextOption {
    const char* option;
    const char** target;
    const char* name;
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
// OptionFileKinds: its file added to `files` (or the fault of one missing);
// true. False when it is none of them.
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

// The files that a run of either program writes of its own, named by no
// option, into `files` for the refusal: the log, when the run writes it
// in the program's folder; with --prepare the assets pack alone; else the
// pack (written by a first start) unless --assets names the assets, and
// controls.ini in a run that is not scripted.
void add_own_files_of_both_programs(std::vector<NamedFile>* files, const char* program_folder, bool prepare,
                                    bool scripted, bool assets_named);

// Opens the hash files among `files` for writing into host_options, in the
// order they stood (one kind named twice: the later file; the earlier is
// not opened). True, or false at the first that cannot be
// opened, with its message ("PATH cannot be written: REASON") and its kind;
// those opened before stay open in host_options.
bool open_hash_files(const std::vector<OptionFile>& files, std::string* message, int32_t* failed_kind);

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
    uint64_t state_save_frame;      // 0 none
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
// least one --video-dump frame (--lan-hashes alone is not).
bool command_line_is_scripted(const QuorblesCommandLine& line);

// The files of the run, for same_file_message: written, the score and state
// files, the settings file of a scripted run (a run that is not scripted
// ignores --settings), every hash file named (each is opened in turn) and
// the pictures of the dump frames ("<dir>/frame_<F>.bmp"); read, the ROM
// set, the script, the actions and the assets; then the files the run
// writes of its own in the program's folder: those of both programs and,
// in a run that is not scripted, quorbles.ini and the score and state files
// that no option replaces.
std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line, const char* program_folder);
