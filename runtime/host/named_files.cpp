#include "runtime/host/named_files.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "runtime/files/file_identity.h"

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

// How far the walk of a folder the run reads goes: the folders below it
// that it goes into, and the entries it looks at in all, far past any set
// or assets folder. A tree of any size or depth (a deep chain of folders, a
// link to a folder far above) cannot hold the start long; what lies past
// these is not looked at.
constexpr int folder_depth_max = 64;
constexpr size_t folder_entries_max = 100000;

// The identity of the regular file that a write to `path` would replace;
// false where none stands yet, or where a folder, a device or a pipe does
// (any number of outputs may go to those).
bool output_file_id(const std::string& path, FileId* id)
{
    return !path.empty() && file_standing(path, id) == FileStanding::regular_file;
}

// Walks the files that a folder the run reads holds, as the run reaches
// them: directly in it, or with `whole_tree` anywhere under it, links to
// files followed and, in a tree, links to folders too. The shallower
// folders come first, and each folder is gone into once however many
// paths lead there, so a loop of links ends where it closes. `visit` gets
// each regular file's identity and path (the folder's path as given, then
// the names below it); true from it ends the walk.
void walk_folder_files(const std::string& folder, bool whole_tree,
                       const std::function<bool(const FileId&, const fs::path&)>& visit)
{
    FileId id;
    if (folder.empty() || file_standing(folder, &id) != FileStanding::folder) return;
    std::set<FileId> folders_seen = {id};
    std::deque<std::pair<fs::path, int>> to_walk = {{fs::path(folder), 0}};
    size_t entries = 0;
    while (!to_walk.empty()) {
        const auto [at, depth] = to_walk.front();
        to_walk.pop_front();
        std::error_code error;
        for (fs::directory_iterator entry(at, error), end; !error && entry != end; entry.increment(error)) {
            if (++entries > folder_entries_max) return;
            const fs::path& path = entry->path();
            const FileStanding standing = file_standing(path, &id);
            if (standing == FileStanding::regular_file && visit(id, path)) return;
            if (standing == FileStanding::folder && whole_tree && depth < folder_depth_max &&
                folders_seen.insert(id).second)
                to_walk.push_back({path, depth + 1});
        }
    }
}

// For each identity wanted, the path by which the folder's walk first
// reaches a file of it.
std::map<FileId, std::string> folder_files_among(const std::string& folder, bool whole_tree,
                                                 const std::set<FileId>& wanted)
{
    std::map<FileId, std::string> found;
    if (wanted.empty()) return found;
    walk_folder_files(folder, whole_tree, [&](const FileId& id, const fs::path& path) {
        if (wanted.count(id) != 0) found.emplace(id, path.string());
        return found.size() == wanted.size();
    });
    return found;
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

std::string folder_file_that_is(const std::string& path, const std::string& folder, bool whole_tree)
{
    FileId id;
    if (!output_file_id(path, &id)) return std::string();
    const std::map<FileId, std::string> found = folder_files_among(folder, whole_tree, {id});
    return found.empty() ? std::string() : found.begin()->second;
}

bool path_meets_named_file(const std::string& path, const NamedFile& file, std::string* same_file)
{
    if (file.reach == named_file_itself) return paths_name_one_file(file.path, path);
    const bool whole_tree = file.reach == named_folder_tree;
    if (path_is_in_folder(path, file.path, whole_tree)) return true;
    std::string same = folder_file_that_is(path, file.path, whole_tree);
    if (same.empty()) return false;
    if (same_file) *same_file = std::move(same);
    return true;
}

void add_own_file(std::vector<NamedFile>* files, const char* what, const char* folder, const char* name)
{
    files->push_back({what, std::string(folder ? folder : "") + name, true, true});
}

namespace {

// Which file of a folder in a list of the run's files each output of the
// list is under another name. Only the outputs that stand already as files
// are looked for, and a folder is walked once, when first asked about: a
// start whose outputs are all new looks at no folder's entries.
class FolderFinds {
public:
    explicit FolderFinds(const std::vector<NamedFile>& files) : files_(files), ids_(files.size())
    {
        for (size_t i = 0; i < files.size(); ++i) {
            const NamedFile& file = files[i];
            FileId id;
            if (file.written && !file.own && file.reach == named_file_itself && output_file_id(file.path, &id)) {
                ids_[i] = {true, id};
                wanted_.insert(id);
            }
        }
    }
    // The file of the folder `folder` that the output `output` is, or
    // empty.
    std::string same_file(size_t folder, size_t output)
    {
        if (!ids_[output].first) return std::string();
        auto walked = found_.find(folder);
        if (walked == found_.end())
            walked = found_.emplace(folder, folder_files_among(files_[folder].path,
                                                               files_[folder].reach == named_folder_tree, wanted_))
                         .first;
        const auto at = walked->second.find(ids_[output].second);
        return at == walked->second.end() ? std::string() : at->second;
    }

private:
    const std::vector<NamedFile>& files_;
    std::vector<std::pair<bool, FileId>> ids_;   // by entry: whether it stands, and its identity
    std::set<FileId> wanted_;
    std::map<size_t, std::map<FileId, std::string>> found_;   // by folder entry
};

}  // namespace

std::string same_file_message(const std::vector<NamedFile>& files)
{
    FolderFinds finds(files);
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& first = files[i];
            const NamedFile& second = files[j];
            if (std::strcmp(first.option, second.option) == 0 || (!first.written && !second.written)) continue;
            if (first.own && second.own) continue;
            // A folder is only ever read: the other entry is the output. The
            // files of the run's own go where they always go, beside the
            // program, whatever folder the set is read from. An output that
            // stands already outside the folder may still be one of its files
            // by another name (a hard link, or the file a link in the folder
            // leads to): then that file is named.
            if (first.reach != named_file_itself || second.reach != named_file_itself) {
                const bool first_is_folder = first.reach != named_file_itself;
                const NamedFile& folder = first_is_folder ? first : second;
                const NamedFile& output = first_is_folder ? second : first;
                if (output.own) continue;
                std::string same;
                if (!path_is_in_folder(output.path, folder.path, folder.reach == named_folder_tree)) {
                    same = finds.same_file(first_is_folder ? i : j, first_is_folder ? j : i);
                    if (same.empty()) continue;
                    same += " ";
                }
                return std::string(output.option) + " " + output.path + " is " + same + "in " + folder.option + " " +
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

const NamedFile* kept_run_file_at(const std::string& path, std::string* same_file)
{
    for (const NamedFile& file : kept_files)
        if (path_meets_named_file(path, file, same_file)) return &file;
    return nullptr;
}

std::string run_file_words(const NamedFile& file, const std::string& same_file)
{
    const bool folder = file.reach != named_file_itself;
    const std::string in = folder ? (same_file.empty() ? "" : same_file + " ") + "in " : "";
    if (file.own) return in + file.option;
    return (folder ? in + "the folder that " : std::string("the file that ")) + file.option + " names";
}
