// Pieces of a program's start-up that both programs use with their own
// texts: the log file and its rotation when the program has no console,
// paths that must fit their buffers, and the lines of gamecontrollerdb.txt
// (the command line's pieces are in host_command_line.h). No SDL here (the steps that start it are in
// host_startup_sdl.h): the caller gives the program's folder and the
// platform's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/file_identity.h"

// folder + name into out; false, with out empty, when it does not fit in
// size bytes (the terminating zero included).
bool join_path(char* out, size_t size, const char* folder, const char* name);

// The characters of the longest name that the program whose logs are
// named after `stem` keeps in its folder: the files it writes there (the
// player's files of both programs, which may share the folder, and the
// assets pack) with the temporary name each is written through
// (runtime/files/file_replace.h), and its logs (longest_log_name). A folder
// whose path, its separator included, is no longer than path_length_max
// less this holds the path of every one of them.
size_t longest_program_file_name(const char* stem);

// The line that ends a start when the program's folder is too deep for its
// files: "The program's folder is too deep for its files (the longest of
// their paths would be longer than N characters): FOLDER", N being
// path_length_max.
std::string folder_too_deep_message(const char* folder);

// Empty, or folder_too_deep_message when the path of the program's folder
// (with its separator) and the longest name it keeps there
// (longest_program_file_name) is longer than the system gives.
std::string program_folder_fault(const char* folder, const char* stem);

// Where the system gives no path of the program itself (SDL_GetBasePath
// gives none): on Linux, when that is because the program's folder is
// deeper than the system gives a path (/proc/self/exe cannot be read for
// its length, or reads longer than path_length_max), the line that ends
// the start, folder_too_deep_message with the folder that
// program_folder_named_by finds for the program's argv[0]. Empty for any
// other reason, and on other systems: the program then keeps its files in
// the working folder, as it always has where no path is given.
std::string unnamed_program_folder_fault();

// The folder, with its separator, of the program that was started as
// `invocation` (its argv[0]) and is the file `program`: the folder part of
// the invocation, or for a bare name the first folder of PATH that holds
// it, where the file of that name there is the program, by its whole path
// (told from the folder itself, walked up to the root, however deep it
// stands). Where no such folder holds the program, or its whole path cannot
// be told, the folder as the invocation gives it (a bare name as it is).
std::string program_folder_named_by(const char* invocation, const FileId& program);

// The path of a file that the program keeps in its folder (folder + name)
// into out, a buffer of path_size_max bytes. Empty, or the line that ends
// the start, with out empty: the path is longer than the system gives, or,
// for a file the program writes (`written`), the temporary name it is
// written through (runtime/files/file_replace.h) is; the folder is then
// too deep for the file (folder_too_deep_message), which could never be
// kept.
std::string program_file_path(char* out, const char* folder, const char* name, bool written);

// True when the standard error stream has a file descriptor (a console,
// a file or a pipe).
bool standard_error_has_descriptor();

// True when the standard error stream is a terminal: the program was
// started from a shell, whose player reads its messages there.
bool standard_error_is_terminal();

// Rotates the logs of a program in its folder: for n = 2 down to 1, the
// file "<folder><stem>.<n>.log" is removed and the file of n - 1 (for 0,
// "<folder><stem>.log") moved to that name. Only a regular file at one of
// those names is a log, and only a log is removed: anything else there (a
// link, a folder) is moved along as a log is where it can be, never
// removed, and nothing is moved over it. Paths longer than the longest
// path the system gives are passed over.
void rotate_log_files(const char* folder, const char* stem);
// The name of the log that rotate_log_files gives the longest path,
// "<stem>.2.log": the folder holds every log's path when it holds this.
std::string longest_log_name(const char* stem);

// When the standard error stream has no descriptor: rotates the logs and
// reopens the stream on "<folder><stem>.log", a file made new there (never
// through a link or anything else standing at the name, which stays: the
// run then has no log file), unbuffered when that succeeds. True when the
// stream was reopened.
bool start_log_file(const char* folder, const char* stem);
// The path of the log that start_log_file made, or null when the log is
// the stream the program was started with.
const char* log_file_path();

// Whether a line of gamecontrollerdb.txt is taken on a platform: a line
// with "platform:" only when the text right after it is the platform's
// name followed by ","; a line without it always.
bool mapping_line_is_taken(const char* line, const char* platform);

// Appends the taken lines of the file at path to text, each with a line
// feed: lines (up to 2047 characters) lose their trailing line feeds and
// carriage returns; empty lines and lines beginning with "#" are skipped.
// The count of lines taken, or -1 when the file does not open (or is no
// regular file or over controller_mappings_file_max, said on the log).
int append_controller_mappings(const char* path, const char* platform, std::string* text);
