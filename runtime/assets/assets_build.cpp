// Building the assets pack from a ROM set, and taking a 7z set out into the
// temporary folder that the ROM set reader can read (libarchive does the 7z
// decoding: LZMA, LZMA2 and the branch filters).
#include "runtime/assets/assets_build.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include "runtime/files/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "runtime/assets/archive_library.h"
#include "runtime/assets/assets_find.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/seven_zip_check.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/held_names.h"
#include "runtime/files/open_folder.h"

namespace fs = std::filesystem;

namespace {

// libarchive's functions, from the first 7z set read on.
const ArchiveLibrary* archive_calls = nullptr;

const char* const cannot_open = "the 7z archive cannot be opened";
const char* const too_many = "the 7z archive has too many files for a ROM set";

constexpr size_t look_ahead_size = 0x40000;
constexpr size_t signature_header_size = seven_zip_signature_header_size;

uint32_t get_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The checks the 7z format's own reader makes before it reads the archive's
// database: the signature header, its CRC, the database's place within the
// file and the database's CRC. libarchive passes over some of these (a
// cut-short archive gives it no message), so they are made here first.
int check_signature_header(std::FILE* file)
{
    uint8_t header[signature_header_size];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return seven_zip_no_archive;
    if (std::memcmp(header, seven_zip_signature, sizeof seven_zip_signature) != 0) return seven_zip_no_archive;
    if (crc32(header + 12, 20) != get_u32(header + 8)) return seven_zip_crc_error;
    const uint64_t next_offset = seven_zip_u64(header + 12);
    const uint64_t next_size = seven_zip_u64(header + 20);
    const uint32_t next_crc = get_u32(header + 28);
    if (std::fseek(file, 0, SEEK_END) != 0) return seven_zip_damaged_data;
    const long file_size = std::ftell(file);
    if (file_size < 0) return seven_zip_damaged_data;
    const uint64_t after_header = uint64_t(file_size) - signature_header_size;
    if (next_offset > after_header || next_size > after_header - next_offset) return seven_zip_input_ends;
    if (next_size == 0) return seven_zip_ok;  // an empty archive
    if (std::fseek(file, long(signature_header_size + next_offset), SEEK_SET) != 0) return seven_zip_damaged_data;
    uint8_t block[4096];
    uint32_t crc = 0;
    for (uint64_t left = next_size; left > 0;) {
        const size_t want = left < sizeof block ? size_t(left) : sizeof block;
        if (std::fread(block, 1, want, file) != want) return seven_zip_input_ends;
        crc = crc32_update(crc, block, want);
        left -= want;
    }
    return crc == next_crc ? seven_zip_ok : seven_zip_crc_error;
}

// libarchive's failures mapped onto the result codes.
int seven_zip_result_of(struct archive* archive)
{
    if (archive_calls->error_number(archive) == ENOMEM) return seven_zip_no_memory;
    const char* text = archive_calls->error_string(archive);
    if (!text) return seven_zip_damaged_data;
    if (std::strstr(text, "CRC")) return seven_zip_crc_error;
    if (std::strstr(text, "ot supported") || std::strstr(text, "nsupported") || std::strstr(text, "codec") ||
        std::strstr(text, "ncrypt"))
        return seven_zip_unsupported;
    if (std::strstr(text, "runcated") || std::strstr(text, "remature")) return seven_zip_input_ends;
    if (std::strstr(text, "Unrecognized archive format")) return seven_zip_no_archive;
    if (std::strstr(text, "memory")) return seven_zip_no_memory;
    return seven_zip_damaged_data;
}

// UTF-16 code units of a UTF-8 text (a 4-byte sequence is two).
size_t utf16_units(const char* text)
{
    size_t units = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if ((*p & 0xC0) == 0x80) continue;
        units += *p >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The member's own name when it is usable, else null.
const char* usable_own_name(const char* path)
{
    if (!path || utf16_units(path) + 1 > 256) return nullptr;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const size_t length = std::strlen(name);
    if (length == 0 || length > extracted_name_max) return nullptr;
    for (const char* p = name; *p; ++p)
        if (*p < 32 || *p > 126 || *p == ':') return nullptr;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return nullptr;
    // The mark's own name in the folder is never a member's.
    if (std::strcmp(name, extraction_mark_name) == 0) return nullptr;
    return name;
}

// Copies at most size - 1 characters and a NUL.
void copy_text(char* out, size_t size, const char* text)
{
    if (size == 0) return;
    std::snprintf(out, size, "%s", text);
}

// The folder path without its trailing separators.
std::string folder_without_separator(const char* folder)
{
    std::string path(folder);
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

// The files of an extraction that cannot be written: "BASE cannot be
// written: REASON", the base folder that the player knows (the unique part
// of the extraction's own folder is the program's), and why in *unwritten.
std::string files_not_written(const char* base, const FileFailure& failure, FileFailure* unwritten)
{
    *unwritten = failure;
    return file_cannot_be_written(folder_without_separator(base), failure);
}

// The mark of an extraction's folder, the first file written in it: its
// first line says what it is, the second names the folder and its inode,
// and a line for each member's name follows, added before the member is
// written. A leftover folder (its build killed) is known for the program's
// own by it and by nothing else.
constexpr const char* mark_first_line = "The files a 7z ROM set was taken out to, while the game read them";
// Its most bytes: its lines for the most members there may be, and more.
constexpr size_t mark_size_max = 16384;

std::string mark_folder_line(const std::string& name, const FileId& id)
{
    return "folder " + name + " " + std::to_string(id.index) + "\n";
}

// Adds a line to the held mark; false when it cannot be written whole.
bool add_to_mark(NameHold mark, const std::string& line)
{
    return write_held_file(mark, line.data(), line.size());
}

#if !defined(_WIN32)
// The members a leftover folder's mark lists, when the mark is one of the
// program's for this very folder (its name and inode): read through the
// folder held open, a regular file not reached through a link, within its
// bound, every line of its form. A line cut short (its build killed while
// it was added) lists nothing: its member was not yet written.
bool read_mark(const OpenFolder& folder, const std::string& name, const FileId& id, std::vector<std::string>* members)
{
    const int descriptor = openat(folder.descriptor(), extraction_mark_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    std::string text;
    bool whole = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && uint64_t(status.st_size) <= mark_size_max;
    if (whole) {
        text.resize(size_t(status.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t part = read(descriptor, text.data() + got, text.size() - got);
            if (part < 0 && errno == EINTR) continue;
            if (part <= 0) break;
            got += size_t(part);
        }
        whole = got == text.size();
    }
    close(descriptor);
    const std::string head = std::string(mark_first_line) + "\n" + mark_folder_line(name, id);
    if (!whole || text.compare(0, head.size(), head) != 0) return false;
    for (size_t at = head.size(); at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const char* member = line.rfind("file ", 0) == 0 ? usable_own_name(line.c_str() + 5) : nullptr;
        if (!member || member != line.c_str() + 5) return false;
        members->push_back(member);
    }
    return true;
}

// Whether anything but the mark stands in the folder held open.
bool holds_more_than_the_mark(NameHold hold)
{
    const int listing = openat(static_cast<int>(hold), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) close(listing);
        return true;
    }
    bool more = false;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != extraction_mark_name) more = true;
    }
    closedir(entries);
    return more;
}
#endif

// Removes the regular file `name` in the folder when the file of identity
// `id` still stands there and (for a leftover) the guard lets it go.
bool remove_file_that_is(const OpenFolder& folder, const std::string& name, const FileId& id, bool ask_guard)
{
#if defined(_WIN32)
    FileId standing;
    const std::string path = folder.path_of(name);
    if (file_standing(path, &standing) != FileStanding::regular_file || standing != id) return false;
    if (ask_guard && !guard_lets_leftover_go(folder, name, id)) return false;
    return DeleteFileA(path.c_str()) != 0;
#else
    FileId standing;
    if (file_standing_in(folder.descriptor(), name, &standing) != FileStanding::regular_file || standing != id)
        return false;
    if (ask_guard && !guard_lets_leftover_go(folder, name, id)) return false;
    return unlinkat(folder.descriptor(), name.c_str(), 0) == 0;
#endif
}

// The folder `name` in the pack's folder that a build which is gone left
// behind (killed while it read the set), when nobody holds it and its mark
// shows it is the program's own: the files its mark lists (and the marked
// temporaries of their writes) that the guard lets go, then, when nothing
// else is left in it, the mark and the folder. A folder without the mark,
// or whose mark names another folder, is left whole; a file it does not
// list keeps the folder. Windows removes no leftover folder.
void remove_extraction_left_behind([[maybe_unused]] const OpenFolder& parent, [[maybe_unused]] const std::string& name)
{
#if !defined(_WIN32)
    NameHold hold = take_folder_left_behind_in(parent, name);
    if (hold == no_hold) return;
    OpenFolder left;
    FileId id;
    std::vector<std::string> members;
    if (!held_identity(hold, &id) || !open_held_folder(hold, parent.path_of(name), &left) ||
        !read_mark(left, name, id, &members)) {
        let_go(&hold);
        return;
    }
    bool all_gone = true;
    for (const std::string& member : members) {
        remove_file_temporaries_left_behind(left, member);
        FileId member_id;
        if (file_standing_in(left.descriptor(), member, &member_id) == FileStanding::regular_file)
            all_gone = remove_file_that_is(left, member, member_id, true) && all_gone;
    }
    FileId mark_id;
    if (all_gone && !holds_more_than_the_mark(hold) &&
        file_standing_in(left.descriptor(), extraction_mark_name, &mark_id) == FileStanding::regular_file &&
        remove_file_that_is(left, extraction_mark_name, mark_id, true) && guard_lets_leftover_go(parent, name, id)) {
        remove_held_folder_in(&hold, parent, name);
    }
    let_go(&hold);
#endif
}

// The path the ROM set reader reads the folder's files by: on Linux the
// folder held open itself (the system's link to it), so that a folder put
// at its path meanwhile is not read; elsewhere its path.
std::string read_path_of(const ExtractedFiles& list)
{
#if defined(__linux__)
    if (list.folder_hold != no_hold) return "/proc/self/fd/" + std::to_string(static_cast<int>(list.folder_hold));
#endif
    return folder_without_separator(list.folder);
}

// Makes the temporary folder of one extraction in the pack's folder: base
// (without its trailing separators) followed by "." and a unique part,
// made new and held for as long as the extraction's files are in use, so
// that two builds at once never share one, and its mark written first.
// Folders that builds which are gone left behind (killed during a build)
// are removed first where their marks show them to be the program's own;
// the folder of the base's own name, which builds once used, is never
// touched. Its path, with a trailing '/', goes to the list; when it cannot
// be made, why goes to *failure.
bool make_temporary_folder(const char* base, ExtractedFiles* list, FileFailure* failure)
{
    const std::string stem = folder_without_separator(base);
    std::string parent_path, base_name;
    split_last_name(stem, &parent_path, &base_name);
    if (base_name.empty()) {
        *failure = errno_file_failure(ENOENT);
        return false;
    }
    if (!list->parent.open(parent_path, failure)) return false;
    for_each_name_with_unique_part_in(list->parent, base_name, "", [&](const std::string& left) {
        remove_extraction_left_behind(list->parent, left);
    });
    for (int attempt = 0; attempt < replace_file_name_tries; ++attempt) {
        const std::string name = name_with_unique_part(base_name, replace_file_unique_number(), "");
        const std::string folder = list->parent.path_of(name);
        if (folder.size() + 1 >= sizeof list->folder) {
            *failure = errno_file_failure(ENAMETOOLONG);
            return false;
        }
        const MadeName made = make_held_folder_in(list->parent, name, &list->folder_hold);
        if (made == name_failed) {
            *failure = held_name_failure();
            return false;
        }
        if (made != name_made) continue;
        copy_text(list->folder, sizeof list->folder, (folder + "/").c_str());
        list->own_name = name;
        FileId id;
        list->folder_known = held_identity(list->folder_hold, &id);
        list->folder_device = id.device;
        list->folder_index = id.index;
        // Its members are the run's to write, wherever the folder stands:
        // known by the identity of the folder held, not by its path.
        if (list->folder_known) guard_run_folder(id);
        if (list->folder_known && open_held_folder(list->folder_hold, folder, &list->opened) &&
            make_held_file_in(list->opened, extraction_mark_name, &list->mark_hold) == name_made &&
            add_to_mark(list->mark_hold, std::string(mark_first_line) + "\n" + mark_folder_line(name, id)))
            return true;
        *failure = held_name_failure();
        return false;
    }
    *failure = FileFailure{};
    failure->kind = file_failure_no_temporary_name;
    return false;
}

// Writes the current member's data to the file `name` in the list's
// folder, through the folder held open: true when it was written whole.
// The data is taken whole first (a member is at most a ROM file's size) and
// then written through a temporary name, so that nothing already at the
// name, a link least of all, is written through. A write that fails says so
// as files_not_written does, of the base folder.
bool write_member(struct archive* archive, ExtractedFiles* list, const char* name, const char* base,
                  std::string* error, FileFailure* unwritten)
{
    std::vector<uint8_t> data;
    static char buffer[1 << 16];
    for (;;) {
        const la_ssize_t got = archive_calls->read_data(archive, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            *error = seven_zip_error_text(seven_zip_result_of(archive));
            return false;
        }
        // A member that unpacks to more than a ROM file could be is refused.
        if (data.size() + uint64_t(got) > extracted_member_size_max) {
            *error = seven_zip_member_too_large;
            return false;
        }
        try {
            data.insert(data.end(), buffer, buffer + got);
        } catch (const std::bad_alloc&) {
            *error = seven_zip_error_text(seven_zip_no_memory);
            return false;
        }
    }
    // Listed in the mark before it is written: a build killed from here
    // on leaves a file the next one knows for its own.
    FileFailure failure;
    if (!add_to_mark(list->mark_hold, std::string("file ") + name + "\n")) {
        *error = files_not_written(base, held_name_failure(), unwritten);
        return false;
    }
    if (!write_file_replacing_in(list->opened, name, data.data(), data.size(), &failure)) {
        *error = files_not_written(base, failure, unwritten);
        return false;
    }
#if defined(_WIN32)
    file_standing(list->opened.path_of(name), &list->ids[list->count - 1]);
#else
    file_standing_in(list->opened.descriptor(), name, &list->ids[list->count - 1]);
#endif
    return true;
}

// Reads a passed-over member's data to its end. libarchive's own skip of a
// member inside a solid block leaves the next member unreadable ("Truncated
// 7-Zip file body"), so the data is read and dropped instead, as far as a
// member may go: a few bytes of a damaged or made-up stream can unpack
// without end, and the archive is refused once they pass the bound.
const char* drain_member(struct archive* archive)
{
    static char buffer[1 << 16];
    uint64_t drained = 0;
    for (;;) {
        const la_ssize_t got = archive_calls->read_data(archive, buffer, sizeof buffer);
        if (got == 0) return nullptr;
        if (got < 0) return seven_zip_error_text(seven_zip_result_of(archive));
        drained += uint64_t(got);
        if (drained > extracted_member_size_max) return seven_zip_member_too_large;
    }
}

}  // namespace

const char* seven_zip_error_text(int code)
{
    switch (code) {
    case seven_zip_no_memory: return "no memory for the 7z archive";
    case seven_zip_crc_error: return "the 7z archive is damaged (a CRC differs)";
    case seven_zip_unsupported: return "the 7z archive's method is not one the game reads (LZMA, LZMA2)";
    case seven_zip_input_ends: return "the 7z archive is not whole";
    case seven_zip_no_archive: return "not a 7z archive";
    default: return "the 7z archive cannot be read";
    }
}

bool is_7z_path(const char* path)
{
    const size_t length = std::strlen(path);
    if (length <= 3) return false;
    const char* end = path + length - 3;
    return end[0] == '.' && end[1] == '7' && (end[2] == 'z' || end[2] == 'Z');
}

std::string seven_zip_folder_of(const char* pack_path)
{
    size_t folder_length = 0;
    for (size_t i = 0; pack_path[i]; ++i)
        if (pack_path[i] == '/' || pack_path[i] == '\\') folder_length = i + 1;
    return std::string(pack_path, folder_length) + "quorbles-7z/";
}

void remove_extracted_files(ExtractedFiles* list)
{
    // Through the folder held open, wherever its path leads by now: each
    // member that is still the file written, the mark, then the folder
    // when it is still the one held.
    for (int i = 0; i < list->count; ++i)
        if (list->opened.is_open()) remove_file_that_is(list->opened, list->names[i], list->ids[i], false);
    if (list->mark_hold != no_hold) {
        remove_held_file_in(list->mark_hold, list->opened, extraction_mark_name);
        let_go(&list->mark_hold);
    }
    if (list->folder_known) forget_run_folder({list->folder_device, list->folder_index});
    list->folder_known = false;
    list->opened = OpenFolder();
    if (list->folder_hold != no_hold) remove_held_folder_in(&list->folder_hold, list->parent, list->own_name);
    list->parent = OpenFolder();
    list->own_name.clear();
    list->count = 0;
    list->folder[0] = 0;
}

std::string extract_7z_rom_set(const char* archive_path, const char* folder, ExtractedFiles* list,
                               FileFailure* unwritten_out)
{
    OptionalOut<FileFailure> unwritten(unwritten_out);
    *unwritten = FileFailure{};
    list->count = 0;
    list->folder[0] = 0;
    list->folder_hold = no_hold;
    list->folder_known = false;
    list->parent = OpenFolder();
    list->opened = OpenFolder();
    list->mark_hold = no_hold;
    list->own_name.clear();
    if (std::strlen(folder) >= sizeof list->folder)
        return files_not_written(folder, errno_file_failure(ENAMETOOLONG), unwritten);

    FileFailure failure;
    std::FILE* file = open_outside_file(archive_path, rom_set_file_max, nullptr, nullptr, &failure);
    if (!file) return "the 7z archive cannot be read: " + file_failure_text(failure);
    const int checked = check_signature_header(file);
    // The database's counts and sizes, before libarchive sizes its tables
    // and buffers by them.
    const char* unsound = checked == seven_zip_ok ? check_7z_file(file) : nullptr;
    std::fclose(file);
    if (checked != seven_zip_ok) return seven_zip_error_text(checked);
    if (unsound) return unsound;

    const char* unloaded = nullptr;
    archive_calls = archive_library(&unloaded);
    if (!archive_calls) return unloaded;
    struct archive* archive = archive_calls->read_new();
    if (!archive) return seven_zip_error_text(seven_zip_no_memory);
    archive_calls->read_support_format_7zip(archive);
    if (archive_calls->read_open_filename(archive, archive_path, look_ahead_size) != ARCHIVE_OK) {
        const char* error = archive_calls->error_number(archive) == ENOENT || archive_calls->error_number(archive) == EACCES
                                ? cannot_open
                                : seven_zip_error_text(seven_zip_result_of(archive));
        archive_calls->read_free(archive);
        return error;
    }

    // The archive's database is read with the first header.
    struct archive_entry* entry = nullptr;
    int status = archive_calls->read_next_header(archive, &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN && status != ARCHIVE_EOF) {
        const char* error = seven_zip_error_text(seven_zip_result_of(archive));
        archive_calls->read_free(archive);
        return error;
    }
    FileFailure not_made;
    if (!make_temporary_folder(folder, list, &not_made)) {
        archive_calls->read_free(archive);
        return files_not_written(folder, not_made, unwritten);
    }

    std::string error;
    for (; status != ARCHIVE_EOF; status = archive_calls->read_next_header(archive, &entry)) {
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            error = seven_zip_error_text(seven_zip_result_of(archive));
            break;
        }
        if (archive_calls->entry_filetype(entry) != AE_IFREG) {
            if (const char* drained = drain_member(archive)) {
                error = drained;
                break;
            }
            continue;
        }
        const char* path = archive_calls->entry_pathname_utf8(entry);
        if (!path) path = archive_calls->entry_pathname(entry);
        const char* name = usable_own_name(path);
        if (!name ||
            (archive_calls->entry_size_is_set(entry) && uint64_t(archive_calls->entry_size(entry)) > extracted_member_size_max)) {
            if (const char* drained = drain_member(archive)) {
                error = drained;
                break;
            }
            continue;
        }
        if (list->count == extracted_files_max) {
            error = too_many;
            break;
        }
        // Listed before it is written, so that a failed write is removed too.
        copy_text(list->names[list->count], sizeof list->names[0], name);
        list->ids[list->count] = FileId{};
        ++list->count;
        if (!write_member(archive, list, name, folder, &error, unwritten)) break;
    }
    archive_calls->read_free(archive);
    if (!error.empty()) remove_extracted_files(list);
    return error;
}

void format_not_the_set_message(const char* error, const char* path, char* message, size_t message_size)
{
    if (message_size == 0) return;
    const char* prefix = std::strncmp(error, "no ", 3) == 0 ? "Not the set: " : "";
    if (path)
        std::snprintf(message, message_size, "%s%s: %s", prefix, error, path);
    else
        std::snprintf(message, message_size, "%s%s", prefix, error);
    if (message[0] >= 'a' && message[0] <= 'z') message[0] = char(message[0] - 'a' + 'A');
    log_printf("%s\n", message);
}

void format_not_kept_message(const char* what, const char* unwritten, char* message, size_t message_size)
{
    if (message_size == 0) return;
    std::snprintf(message, message_size, "%s%s. %s", what, unwritten, not_kept_advice);
    log_printf("%s\n", message);
}

void format_pack_not_kept_message(const char* pack_path, const char* unwritten, char* message, size_t message_size)
{
    if (message_size == 0) return;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(pack_path, error))) {
        format_not_kept_message("The assets pack ", unwritten, message, message_size);
        return;
    }
    const std::string head = std::string("The assets pack ") + unwritten + ". It is a link";
    const std::string advice = std::string(". ") + link_not_kept_advice;
    std::string text = head + advice;
    std::string leads_to;
    if (replace_file_written_path(pack_path, &leads_to)) {
        const std::string named = head + " to " + leads_to + advice;
        // A file that does not fit beside the pack's path is left unnamed:
        // the advice, at the end, is always whole.
        if (named.size() < message_size) text = named;
    }
    std::snprintf(message, message_size, "%s", text.c_str());
    log_printf("%s\n", message);
}

bool assets_pack_unread(const char* pack_path, char* message, size_t message_size)
{
    std::string unread;
    if (look_at_search_file(pack_path, &unread) != search_unreadable) return false;
    const std::string text = "The assets pack " + unread + ". " + unread_pack_advice;
    log_printf("%s\n", text.c_str());
    copy_text(message, message_size, text.c_str());
    return true;
}

bool build_assets_from_rom_set(const char* rom_set_path, const char* pack_path, char* message, size_t message_size)
{
    if (assets_pack_unread(pack_path, message, message_size)) return false;
    log_printf("The assets out of the ROM set %s into %s\n", rom_set_path, pack_path);
    std::string error;
    FileFailure unwritten;
    if (is_7z_path(rom_set_path)) {
        // Held whole: a folder too long for the list is refused by the
        // extraction as a folder that cannot be written, never cut short.
        const std::string folder = seven_zip_folder_of(pack_path);
        static ExtractedFiles list;
        if (const std::string extract_error = extract_7z_rom_set(rom_set_path, folder.c_str(), &list, &unwritten);
            !extract_error.empty()) {
            if (unwritten.kind != file_failure_none)
                format_not_kept_message("The 7z archive's files in ", extract_error.c_str(), message, message_size);
            else
                format_not_the_set_message(extract_error.c_str(), rom_set_path, message, message_size);
            return false;
        }
        // Read through the folder held open; what the reader says names
        // the folder by its path.
        const std::string read_path = read_path_of(list);
        const std::string set_folder = folder_without_separator(list.folder);
        error = load_assets_from_rom_set(read_path.c_str());
        for (size_t at = error.find(read_path); at != std::string::npos; at = error.find(read_path, at + set_folder.size()))
            error.replace(at, read_path.size(), set_folder);
        remove_extracted_files(&list);
    } else {
        error = load_assets_from_rom_set(rom_set_path);
    }
    if (!error.empty()) {
        format_not_the_set_message(error.c_str(), nullptr, message, message_size);
        return false;
    }
    if (const std::string write_error = write_assets_pack(pack_path, &unwritten); !write_error.empty()) {
        if (unwritten.kind != file_failure_none)
            format_pack_not_kept_message(pack_path, write_error.c_str(), message, message_size);
        else
            format_not_the_set_message(write_error.c_str(), pack_path, message, message_size);
        return false;
    }
    log_printf("The assets pack written (version %08X)\n", assets_layout_hash());
    return true;
}
