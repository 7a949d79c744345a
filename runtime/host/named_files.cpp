#include "runtime/host/named_files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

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

bool path_meets_named_file(const std::string& path, const NamedFile& file)
{
    if (file.reach == named_file_itself) return paths_name_one_file(file.path, path);
    return path_is_in_folder(path, file.path, file.reach == named_folder_tree);
}

void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name)
{
    files->push_back({what, std::string(folder ? folder : "") + name, true, true});
}

std::string same_file_message(const std::vector<NamedFile>& files)
{
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& first = files[i];
            const NamedFile& second = files[j];
            if (std::strcmp(first.option, second.option) == 0 || (!first.written && !second.written)) continue;
            if (first.own && second.own) continue;
            // A folder is only ever read: the other entry is the output. The
            // files of the run's own go where they always go, beside the
            // program, whatever folder the set is read from.
            if (first.reach != named_file_itself || second.reach != named_file_itself) {
                const NamedFile& folder = first.reach != named_file_itself ? first : second;
                const NamedFile& output = first.reach != named_file_itself ? second : first;
                if (output.own || !path_meets_named_file(output.path, folder)) continue;
                return std::string(output.option) + " " + output.path + " is in " + folder.option + " " +
                       folder.path + ", which the run reads; give " + output.option + " a file of its own.";
            }
            if (!paths_name_one_file(first.path, second.path)) continue;
            // The files of the run's own come after the options'.
            const std::string both = std::string(first.option) + " " + first.path + " and " + second.option + " " +
                                     second.path + " name one file; ";
            if (second.own) return both + "give " + first.option + " a file of its own.";
            return both + "give each its own.";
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
}

bool count_refusal_of_kept_file()
{
    const bool first = !kept_refusal_said;
    kept_refusal_said = true;
    return first;
}

const NamedFile* kept_run_file_at(const std::string& path)
{
    for (const NamedFile& file : kept_files)
        if (path_meets_named_file(path, file)) return &file;
    return nullptr;
}

std::string run_file_words(const NamedFile& file)
{
    const bool folder = file.reach != named_file_itself;
    if (file.own) return (folder ? std::string("in ") : std::string()) + file.option;
    return std::string(folder ? "in the folder that " : "the file that ") + file.option + " names";
}
