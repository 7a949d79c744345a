#include "runtime/host/named_files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "runtime/assets/assets_find.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/file_replace.h"

namespace fs = std::filesystem;

namespace {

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

// A file of the run's own that a link at its name leads to a file the
// run keeps (`reaches`: "SET/part.bin, which the run reads", "the
// program's standard output"): the link is left as it is, and nothing goes
// through it.
std::string own_link_message(const NamedFile& own, const std::string& reaches)
{
    return sentence_start(own.option) + " " + own.path + " leads to " + reaches +
           "; nothing is written through the link.";
}

// The words of a file that the run reads.
std::string read_words(const std::string& read)
{
    return read + ", which the run reads";
}

// What follows the words of a folder an output meets: one an option names
// is read by the run; one of the program's own (a ROM set folder or an
// assets folder beside it or above) is one it looks for, and may not read.
const char* folder_reading_words(const NamedFile& folder)
{
    return folder.own ? ", which the program looks for" : ", which the run reads";
}

// The entry in the words of a message: "--script s.txt", "the font
// picture P/font.bmp".
std::string entry_words(const NamedFile& file)
{
    return std::string(file.option) + " " + (file.named.empty() ? file.path : file.named);
}

// How an output of an option (or a file of the run's own written through
// a link) meets a folder the run reads.
struct FolderMeeting {
    enum Kind { none, in_folder, file_by_name } kind = none;
    std::string read;   // the file by name
};

FolderMeeting folder_meeting(const std::string& output, const NamedFile& folder)
{
    if (write_lands_in_folder(output, folder.path, folder.reach == GuardedReach::folder_tree))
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
// its chain of links, made whole, for the words of a message only.
std::string link_leads_to(const std::string& path)
{
    std::string written;
    return place_of_file(replace_file_written_path(path.c_str(), &written) ? written : path).string();
}

// The message of a file of the run's own written through a link at its
// name that meets a folder the run reads, or empty.
std::string own_link_folder_message(const NamedFile& own, const NamedFile& folder)
{
    if (!is_link(own.path)) return std::string();
    const FolderMeeting meeting = folder_meeting(own.path, folder);
    const std::string in = " in " + entry_words(folder) + folder_reading_words(folder);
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
    const bool first_is_folder = first.reach != GuardedReach::file;
    const bool second_is_folder = second.reach != GuardedReach::file;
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
        if (read.reach != GuardedReach::file) return own_link_folder_message(own, read);
        if (!paths_name_one_file(own.path, read.path)) return std::string();
        return own_link_message(own, read_words(entry_words(read)));
    }
    if (first_is_folder || second_is_folder) {
        const NamedFile& folder = first_is_folder ? first : second;
        const NamedFile& output = first_is_folder ? second : first;
        if (!output.written) return std::string();
        if (output.own) return own_link_folder_message(output, folder);
        const std::string meeting = folder_meeting_words(folder_meeting(output.path, folder), folder);
        if (meeting.empty()) return std::string();
        return entry_words(output) + " " + meeting + folder_reading_words(folder) + "; give " + output.option +
               " a file of its own.";
    }
    if (!paths_name_one_file(first.path, second.path)) return std::string();
    // The files of the run's own come after the options'.
    const std::string both = entry_words(first) + " and " + entry_words(second) + " name one file; ";
    if (second.own) return both + "give " + first.option + " a file of its own.";
    return both + "give each its own.";
}

// Where a write to a path would put its file, told by identity: the
// deepest folder on its way that stands (the links at its last name
// followed first) and the names below that folder, read as they read
// ("a/./b" and "a/c/../b" are "a/b": nothing stands there to lead
// elsewhere). Unknown where no folder on the way can be looked at.
struct PathPlace {
    bool known = false;
    FileId folder;
    std::vector<std::string> names;
    bool operator==(const PathPlace& other) const
    {
        return known && other.known && folder == other.folder && names == other.names;
    }
};

// `written`: the path with the links at its last name followed
// (replace_file_written_path). Each step up takes the last name off as
// text, so that a path of thousands of folders costs a look a folder.
PathPlace path_place_of(const std::string& written)
{
    std::string at = written;
    PathPlace place;
    std::vector<std::string> below;
    for (std::string folder, name; !place.known; at = folder) {
        split_last_name(at, &folder, &name);
        if (name.empty()) break;
        below.push_back(name);
        place.known = folder_identity(folder, &place.folder);
    }
    for (auto name = below.rbegin(); name != below.rend(); ++name) {
        if (*name == "..") {
            if (!place.names.empty()) place.names.pop_back();
        } else if (*name != ".") {
            place.names.push_back(*name);
        }
    }
    return place;
}

}  // namespace

bool paths_name_one_file(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    FileId id_a, id_b;
    const FileStanding standing_a = file_standing(a, &id_a);
    const FileStanding standing_b = file_standing(b, &id_b);
    const bool there_a = standing_a != FileStanding::nothing && standing_a != FileStanding::unseen;
    const bool there_b = standing_b != FileStanding::nothing && standing_b != FileStanding::unseen;
    if (there_a && there_b)
        return standing_a == FileStanding::regular_file && standing_b == FileStanding::regular_file && id_a == id_b;
    if (there_a || there_b) return false;
    // Neither is there yet: one place once the links at their names are
    // followed, by the identity of the deepest folder on the way that
    // stands and the names below it. Two last names that differ are two
    // places, whatever the folders.
    std::string written_a, written_b, folder, name_a, name_b;
    if (!replace_file_written_path(a.c_str(), &written_a)) written_a = a;
    if (!replace_file_written_path(b.c_str(), &written_b)) written_b = b;
    split_last_name(written_a, &folder, &name_a);
    split_last_name(written_b, &folder, &name_b);
    if (name_a != name_b && name_a != "." && name_a != ".." && name_b != "." && name_b != "..") return false;
    const PathPlace place_a = path_place_of(written_a);
    return place_a.known && place_a == path_place_of(written_b);
}

std::vector<std::string> folder_files_read_by_name(const NamedFile& folder)
{
    if (folder.reach != GuardedReach::folder_files) return {};
    return {(fs::path(folder.path) / rom_set_zip_name).string()};
}

void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name)
{
    files->push_back({.option = what, .path = std::string(folder ? folder : "") + name, .written = true, .own = true});
}

std::string same_file_message(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        // A terminal or a device (/dev/null) takes what comes. An output of
        // lines goes through the standard output or error as it stands;
        // any other output would replace the stream's file, or reach a
        // pipe as a file it cannot be; and nothing is written into the
        // program's own input.
        if (!file.written || (file.own && !is_link(file.path))) continue;
        const StandardStream stream = standard_stream_at(file.path);
        if (stream == no_standard_stream || standard_stream_is_device(stream)) continue;
        if (file.own) return own_link_message(file, standard_stream_words(stream));
        if (file.lines && stream != standard_input_stream) continue;
        return entry_words(file) + " is " + standard_stream_words(stream) + "; give " + file.option +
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

std::string output_guarded_message(const char* option, const std::string& path, const std::string& words)
{
    return std::string(option) + " " + path + " is " + words + "; give " + option + " a file of its own.";
}

std::string read_file_message(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        if (!file.written || file.lines || file.reach != GuardedReach::file || (file.own && !is_link(file.path)))
            continue;
        const std::string words = guarded_file_a_write_reaches(file.path);
        if (words.empty()) continue;
        if (file.own) return own_link_message(file, words);
        return output_guarded_message(file.option, file.path, words);
    }
    return std::string();
}

namespace {

// What an entry is, after "It is ".
std::string guarded_words(const NamedFile& file)
{
    if (file.own) return entry_words(file);
    return std::string(file.reach == GuardedReach::file ? "the file that " : "the folder that ") + file.option +
           " names";
}

}  // namespace

void keep_run_files(const std::vector<NamedFile>& files)
{
    for (const NamedFile& file : files) {
        const std::string words = guarded_words(file);
        guard_named_file({.words = words, .path = file.path, .reach = file.reach, .written = file.written, .own = file.own});
        for (const std::string& read : folder_files_read_by_name(file)) {
            guard_named_file({.words = read + " in " + words, .path = read});
            note_file_to_be_read(read);
        }
        if (!file.written && file.reach == GuardedReach::file) note_file_to_be_read(file.path);
    }
}
