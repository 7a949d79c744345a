#include "runtime/host/named_files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "runtime/assets/assets_find.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/read_files.h"

namespace fs = std::filesystem;

namespace {

// Links followed at a path's last name before it is taken as a loop (the
// limit most systems put on a path's links).
constexpr int links_followed_max = 40;

// Where a write to `path` would put a file that is not there yet: the
// links at its last name followed, then the links of the folders on its
// way resolved and "." and ".." taken out.
fs::path place_of_new_file(fs::path path)
{
    std::error_code error;
    for (int i = 0; i < links_followed_max && fs::is_symlink(fs::symlink_status(path, error)); ++i) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path.lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

// Whether an output at `path` stands already as a regular file: only then
// can it be a file that stands elsewhere by another name.
bool output_stands(const std::string& path)
{
    FileId id;
    return !path.empty() && file_standing(path, &id) == FileStanding::regular_file;
}

// Whether the path is a link: what is written there goes where it leads.
bool is_link(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_symlink(fs::symlink_status(path, error));
}

// "The EEPROM image file" from "the EEPROM image file".
std::string sentence_start(const char* words)
{
    std::string text = words;
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// A file of the run's own that a link at its name leads to a file the run
// reads: the link is left as it is, and nothing goes through it.
std::string own_link_message(const NamedFile& own, const std::string& reaches)
{
    return sentence_start(own.option) + " " + own.path + " leads to " + reaches +
           ", which the run reads; nothing is written through the link.";
}

// The entry in the words of a message: "--script s.txt", "the font
// picture P/font.bmp".
std::string entry_words(const NamedFile& file)
{
    return std::string(file.option) + " " + file.path;
}

// How an output of an option (or a file of the run's own written through
// a link) meets a folder the run reads.
struct FolderMeeting {
    enum Kind { none, in_folder, file_by_name } kind = none;
    std::string read;   // the file by name
};

FolderMeeting folder_meeting(const std::string& output, const NamedFile& folder)
{
    if (path_is_in_folder(output, folder.path, folder.reach == named_folder_tree))
        return {FolderMeeting::in_folder, {}};
    if (!output_stands(output)) return {};
    for (const std::string& read : folder_files_read_by_name(folder))
        if (paths_name_one_file(output, read)) return {FolderMeeting::file_by_name, read};
    return {};
}

// The meeting after the output's path: "is in --game FOLDER", "is
// FOLDER/NAME in --game FOLDER".
std::string folder_meeting_words(const FolderMeeting& meeting, const NamedFile& folder)
{
    const std::string in = "in " + entry_words(folder);
    switch (meeting.kind) {
    case FolderMeeting::in_folder: return "is " + in;
    case FolderMeeting::file_by_name: return "is " + meeting.read + " " + in;
    default: return std::string();
    }
}

// Where a link at the path of a file of the run's own leads: the end of
// its chain of links.
std::string link_leads_to(const std::string& path)
{
    std::string written;
    return place_of_new_file(replace_file_written_path(path.c_str(), &written) ? written : path).string();
}

// The message of a file of the run's own written through a link at its
// name that meets a folder the run reads, or empty.
std::string own_link_folder_message(const NamedFile& own, const NamedFile& folder)
{
    if (!is_link(own.path)) return std::string();
    const FolderMeeting meeting = folder_meeting(own.path, folder);
    const std::string in = " in " + entry_words(folder);
    switch (meeting.kind) {
    case FolderMeeting::in_folder: return own_link_message(own, link_leads_to(own.path) + in);
    case FolderMeeting::file_by_name: return own_link_message(own, meeting.read + in);
    default: return std::string();
    }
}

// The message of two entries that meet (at least one written, of
// different options), or empty.
std::string meeting_message(const NamedFile& first, const NamedFile& second)
{
    const bool first_is_folder = first.reach != named_file_itself;
    const bool second_is_folder = second.reach != named_file_itself;
    if (first_is_folder && second_is_folder) return std::string();
    // A file of the run's own goes where it always goes, beside the
    // program, whatever the run reads there: only what a link at its name
    // leads to is written elsewhere. A write of its own replaces its file
    // by a new one, and a file read that is the same file by another name
    // (a hard link) is left as it was.
    if (first.own && second.own) {
        const NamedFile& own = first.written ? first : second;
        const NamedFile& read = first.written ? second : first;
        if (read.written || !is_link(own.path)) return std::string();
        if (read.reach != named_file_itself) return own_link_folder_message(own, read);
        if (!paths_name_one_file(own.path, read.path)) return std::string();
        return own_link_message(own, entry_words(read));
    }
    if (first_is_folder || second_is_folder) {
        const NamedFile& folder = first_is_folder ? first : second;
        const NamedFile& output = first_is_folder ? second : first;
        if (!output.written) return std::string();
        if (output.own) return own_link_folder_message(output, folder);
        const std::string meeting = folder_meeting_words(folder_meeting(output.path, folder), folder);
        if (meeting.empty()) return std::string();
        return entry_words(output) + " " + meeting + ", which the run reads; give " + output.option +
               " a file of its own.";
    }
    if (!paths_name_one_file(first.path, second.path)) return std::string();
    // The files of the run's own come after the options'.
    const std::string both = entry_words(first) + " and " + entry_words(second) + " name one file; ";
    if (second.own) return both + "give " + first.option + " a file of its own.";
    return both + "give each its own.";
}

}  // namespace

bool paths_name_one_file(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code error_a;
    std::error_code error_b;
    const fs::file_status status_a = fs::status(a, error_a);
    const fs::file_status status_b = fs::status(b, error_b);
    const bool there_a = fs::exists(status_a);
    const bool there_b = fs::exists(status_b);
    if (there_a && there_b) {
        if (!fs::is_regular_file(status_a) || !fs::is_regular_file(status_b)) return false;
        std::error_code error;
        return fs::equivalent(a, b, error) && !error;
    }
    if (there_a || there_b) return false;
    return place_of_new_file(a) == place_of_new_file(b);
}

bool path_is_in_folder(const std::string& path, const std::string& folder, bool whole_tree)
{
    if (path.empty() || folder.empty()) return false;
    std::error_code error;
    if (!fs::is_directory(fs::status(folder, error))) return false;
    const fs::path folder_place = fs::canonical(folder, error);
    if (error) return false;
    const fs::path place = place_of_new_file(path);
    if (!whole_tree) return place.parent_path() == folder_place;
    auto at = place.begin();
    for (const fs::path& part : folder_place) {
        if (at == place.end() || *at != part) return false;
        ++at;
    }
    return at != place.end();
}

std::vector<std::string> folder_files_read_by_name(const NamedFile& folder)
{
    if (folder.reach != named_folder_files) return {};
    return {(fs::path(folder.path) / rom_set_zip_name).string()};
}

bool path_meets_named_file(const std::string& path, const NamedFile& file, std::string* same_file)
{
    if (file.reach == named_file_itself) return paths_name_one_file(file.path, path);
    const FolderMeeting meeting = folder_meeting(path, file);
    if (meeting.kind == FolderMeeting::file_by_name && same_file) *same_file = meeting.read;
    return meeting.kind != FolderMeeting::none;
}

void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name)
{
    files->push_back({what, std::string(folder ? folder : "") + name, true, true});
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
    const struct {
        std::FILE* stream;
        StandardStream which;
    } streams[] = {{stdout, standard_output_stream}, {stderr, standard_error_stream}, {stdin, standard_input_stream}};
    for (const auto& s : streams) {
        FileId stream_id;
        const FileStanding stream_standing = open_file_standing(s.stream, &stream_id);
        if (stream_standing != FileStanding::unseen && stream_standing == standing && stream_id == id) return s.which;
    }
    return no_standard_stream;
}

std::string same_file_message(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        // Only a regular file is lost to a write over it: a terminal, a
        // pipe or a device takes what comes.
        if (!file.written || file.own || !output_stands(file.path)) continue;
        const StandardStream stream = standard_stream_at(file.path);
        if (stream == no_standard_stream || (file.lines && stream != standard_input_stream)) continue;
        const char* name = stream == standard_input_stream    ? "input"
                           : stream == standard_output_stream ? "output"
                                                              : "error";
        return entry_words(file) + " is the program's standard " + name + "; give " + file.option +
               " a file of its own.";
    }
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& first = files[i];
            const NamedFile& second = files[j];
            if (std::strcmp(first.option, second.option) == 0 || (!first.written && !second.written)) continue;
            const std::string message = meeting_message(first, second);
            if (!message.empty()) return message;
        }
    return std::string();
}

std::string output_read_message(const char* option, const std::string& path, const std::string& read)
{
    return std::string(option) + " " + path + " is " + read + ", which the run reads; give " + option +
           " a file of its own.";
}

std::string read_file_message(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        if (!file.written || file.reach != named_file_itself || (file.own && !is_link(file.path))) continue;
        const std::string read = read_file_at(file.path);
        if (read.empty()) continue;
        if (file.own) return own_link_message(file, read);
        return output_read_message(file.option, file.path, read);
    }
    return std::string();
}

namespace {

std::vector<NamedFile> kept_files;
bool kept_refusal_said = false;

}  // namespace

void keep_run_files(const std::vector<NamedFile>& files)
{
    kept_files = files;
    kept_refusal_said = false;
    for (const NamedFile& file : files) {
        if (file.written) continue;
        if (file.reach == named_file_itself) note_file_to_be_read(file.path);
        for (const std::string& read : folder_files_read_by_name(file)) note_file_to_be_read(read);
    }
}

const std::vector<NamedFile>& kept_run_files()
{
    return kept_files;
}

bool count_refusal_of_kept_file()
{
    const bool first = !kept_refusal_said;
    kept_refusal_said = true;
    return first;
}

std::string run_file_at(const std::string& path)
{
    for (const NamedFile& file : kept_files) {
        std::string same_file;
        if (!path_meets_named_file(path, file, &same_file)) continue;
        const bool folder = file.reach != named_file_itself;
        const std::string in = folder ? (same_file.empty() ? "" : same_file + " ") + "in " : "";
        if (file.own) return in + file.option;
        return (folder ? in + "the folder that " : std::string("the file that ")) + file.option + " names";
    }
    const std::string read = read_file_at(path);
    return read.empty() ? read : read + ", which the run reads";
}
