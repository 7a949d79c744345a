// Writes the made-up game's data for runs without the player's ROM set:
// make_made_up_set FOLDER writes FOLDER/rom (the fourteen files) and
// FOLDER/quorbles.assets (the pack), and says so in one line that names
// both.
//
// It writes only files of its own: each through the program's replacing
// writer (a temporary file renamed into place, so that a hard link's other
// names keep what they held), never through a link (a link at one of its
// names, or at the folder rom, is refused before anything is written), and
// never over a file it did not write, a pack built from a real set least of
// all. What it wrote is noted in its mark, FOLDER/made_up_set.txt (each
// file's size and CRC-32): a file that the mark knows, or that holds
// exactly the bytes it would write, is its own, and a later run (the
// build's, after the made-up data changed) writes it again. Anything else
// at one of its names is named and kept, and nothing is written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/open_folder.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/stand_in_romset.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* mark_name = "made_up_set.txt";
constexpr const char* mark_first_line =
    "make_made_up_set wrote these files of the made-up game here (each with its size and CRC-32):";
// The most bytes of a mark, and of a file of the set's, read back.
constexpr uintmax_t mark_size_max = 65536;
constexpr uintmax_t set_file_size_max = 64u << 20;

// One file of the set: its name in the folder ("rom/part_00.bin"), the
// folder ("rom" or "") and its own name, and its bytes.
struct SetFile {
    std::string name;
    std::string folder;
    std::string own_name;
    const DataBytes* bytes;
};

// A mark's line: "NAME SIZE CRC" (the CRC-32 in 8 lowercase hex digits).
std::string mark_line(const std::string& name, uint64_t size, uint32_t crc)
{
    char crc_text[16];
    std::snprintf(crc_text, sizeof crc_text, "%08x", crc);
    return name + " " + std::to_string(size) + " " + crc_text;
}

std::string mark_line_of(const std::string& name, const DataBytes& bytes)
{
    return mark_line(name, bytes.size(), crc32(bytes.data(), bytes.size()));
}

// The whole of a regular file of at most `most` bytes; false when it
// cannot be read so.
bool read_whole(const fs::path& path, uintmax_t most, DataBytes* bytes)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || fs::file_size(path, error) > most || error)
        return false;
    std::ifstream file(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return bool(file) || file.eof();
}

// What stands at `path` that this tool may not write over, in the words of
// its refusal ("is a link", ...), or empty where it may write: nothing
// there, or a regular file of its own (its mark's lines know it, or it
// holds the very bytes). `wanted`: the bytes it would write (null for a
// folder it makes).
std::string in_the_way(const fs::path& path, const std::string& name, const DataBytes* wanted,
                       const std::set<std::string>& marked)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return "";
    if (error) return "cannot be looked at: " + error.message();
    if (fs::is_symlink(status)) return "is a link: nothing is written through a link";
    if (!wanted) return "";
    if (!fs::is_regular_file(status)) return "is not a regular file and is kept";
    DataBytes held;
    if (!read_whole(path, set_file_size_max, &held)) return "is not the made-up game's and is kept";
    if (held == *wanted || marked.count(mark_line_of(name, held))) return "";
    return "is not the made-up game's (make_made_up_set did not write it) and is kept";
}

// The lines of the mark in the folder (none where there is none); false
// with the words of a refusal where something else stands at its name.
bool read_mark(const fs::path& folder, std::set<std::string>* lines, std::string* refusal)
{
    const fs::path path = folder / mark_name;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return true;
    DataBytes bytes;
    if (fs::is_symlink(status)) {
        *refusal = "is a link: nothing is written through a link";
        return false;
    }
    if (!read_whole(path, mark_size_max, &bytes)) {
        *refusal = "is not make_made_up_set's mark and is kept";
        return false;
    }
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(text, line) || line != mark_first_line) {
        *refusal = "is not make_made_up_set's mark and is kept";
        return false;
    }
    while (std::getline(text, line))
        if (!line.empty()) lines->insert(line);
    return true;
}

std::string mark_text(const std::set<std::string>& lines)
{
    std::string text = std::string(mark_first_line) + "\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Writes the bytes at the name in the folder held open; the failure's
// line, or empty.
std::string write_in(OpenFolder& folder, const std::string& own_name, const std::string& path, const void* bytes,
                     size_t length)
{
    FileFailure failure;
    if (write_file_replacing_in(folder, own_name, bytes, length, &failure)) return "";
    return file_cannot_be_written(path, failure);
}

}  // namespace

int main(int argc, char** argv)
{
    // An option is never taken for a folder: "--help" once made a folder
    // of that name.
    const bool asks_help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(asks_help ? stdout : stderr, "Usage: make_made_up_set FOLDER\n");
        return asks_help ? 0 : 2;
    }
    // The folder's own separator at its end is not doubled.
    const fs::path folder = argv[1];
    const std::string rom = (folder / "rom").string();
    const std::string pack = (folder / "quorbles.assets").string();

    std::vector<SetFile> files;
    for (int row = 0; row < romset_row_count; ++row)
        files.push_back({"rom/" + stand_in_rom_name(row), "rom", stand_in_rom_name(row), &made_up_rom_file(row)});
    files.push_back({"quorbles.assets", "", "quorbles.assets", &made_up_assets_pack()});

    // Everything in the way is found before anything is written.
    std::set<std::string> marked;
    std::string refusal;
    std::string refused = (folder / mark_name).string();
    if (read_mark(folder, &marked, &refusal)) {
        refused = rom;
        refusal = in_the_way(rom, "rom", nullptr, marked);
        for (size_t i = 0; i < files.size() && refusal.empty(); ++i) {
            refused = (folder / files[i].name).string();
            refusal = in_the_way(refused, files[i].name, files[i].bytes, marked);
        }
    }
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s %s. Nothing was written.\n", refused.c_str(), refusal.c_str());
        return 1;
    }

    // The files that do not hold their bytes yet; none, with a mark that
    // knows them all, is a set already written: nothing is written again.
    std::vector<const SetFile*> to_write;
    std::set<std::string> now;
    for (const SetFile& file : files) {
        DataBytes held;
        if (!read_whole(folder / file.name, set_file_size_max, &held) || held != *file.bytes) to_write.push_back(&file);
        now.insert(mark_line_of(file.name, *file.bytes));
    }
    const bool written_before = to_write.empty() && marked == now;

    std::error_code error;
    if (!written_before) fs::create_directories(rom, error);
    if (error) {
        std::fprintf(stderr, "%s cannot be made: %s\n", rom.c_str(), error.message().c_str());
        return 1;
    }
    OpenFolder top, rom_folder;
    FileFailure failure;
    if (!top.open(folder.string(), &failure) || !rom_folder.open(rom, &failure)) {
        std::fprintf(stderr, "%s\n", file_cannot_be_written(rom, failure).c_str());
        return 1;
    }
    // The mark knows the files old and new while they are written, then
    // the new alone: a run cut short leaves every file known. A file that
    // holds its bytes already is left as it is.
    std::string problem;
    if (!written_before) {
        std::set<std::string> both = marked;
        both.insert(now.begin(), now.end());
        const std::string mark_path = (folder / mark_name).string();
        const std::string while_written = mark_text(both);
        problem = write_in(top, mark_name, mark_path, while_written.data(), while_written.size());
        for (size_t i = 0; i < to_write.size() && problem.empty(); ++i) {
            const SetFile& file = *to_write[i];
            problem = write_in(file.folder.empty() ? top : rom_folder, file.own_name, (folder / file.name).string(),
                               file.bytes->data(), file.bytes->size());
        }
        const std::string after = mark_text(now);
        if (problem.empty()) problem = write_in(top, mark_name, mark_path, after.data(), after.size());
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::printf("The made-up game written: the ROM set %s and the assets pack %s\n", rom.c_str(), pack.c_str());
    return 0;
}
