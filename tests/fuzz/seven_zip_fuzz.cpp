// The 7z road of the assets build as outside input: the input is the
// archive's bytes. It is written to a file in a fresh temporary folder and
// taken out into a folder of its own there, "quorbles-7z." and 16 hex
// digits: the signature header's checks first, then libarchive's reading,
// member by member. Whatever the bytes:
// - a refused archive gives one of the road's own texts and leaves no
//   folder and no listed file behind;
// - a taken one leaves exactly its listed files in its folder, at most 64,
//   each under a usable own name other than the mark's and no larger than
//   a member may be, and the mark beside them; removing them leaves no
//   folder.
// The temporary folder goes after each input.
//
// Most changed archives would fail the signature header's CRCs, and
// libarchive would never read their database; so in an input of even size
// that begins with the signature, the database's CRC (when its place lies
// within the input) and then the start header's CRC are set right before
// the file is written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/crc32.h"
#include "runtime/files/file_replace.h"
#include "tests/kit/test_folder.h"

namespace fs = std::filesystem;

namespace {

bool known_error(const char* error)
{
    static const char* const texts[] = {
        "the 7z archive cannot be opened",
        "the 7z archive has too many files for a ROM set",
        "the 7z archive is damaged (a file in it is larger than any ROM set file)",
    };
    for (const char* text : texts)
        if (std::strcmp(error, text) == 0) return true;
    // The archive's file refused, with why.
    static const char refused[] = "the 7z archive cannot be read: ";
    if (std::strncmp(error, refused, sizeof refused - 1) == 0) return true;
    // Its files that cannot be written in their folder, with why.
    if (std::strstr(error, " cannot be written: ")) return true;
    for (int code = 0; code <= 17; ++code)
        if (code != seven_zip_ok && std::strcmp(error, seven_zip_error_text(code)) == 0) return true;
    return false;
}

bool usable_name(const char* name)
{
    const size_t length = std::strlen(name);
    if (length == 0 || length > extracted_name_max) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    if (std::strcmp(name, extraction_mark_name) == 0) return false;
    for (const char* p = name; *p; ++p)
        if (*p < 32 || *p > 126 || *p == ':' || *p == '/' || *p == '\\') return false;
    return true;
}

// The names of the files in folder; false when it cannot be listed or holds
// anything but plain files.
bool files_in(const fs::path& folder, std::set<std::string>* names)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) return false;
        if (entry.file_size(error) > extracted_member_size_max) return false;
        names->insert(entry.path().filename().string());
    }
    return !error;
}

// True when the folder holds the archive and nothing else.
bool only_the_archive_in(const fs::path& folder)
{
    std::error_code error;
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename() != "set.7z") return false;
        ++entries;
    }
    return !error && entries == 1;
}

uint64_t get_u64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

void put_u32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void set_header_crcs(uint8_t* bytes, size_t size)
{
    static const uint8_t signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    if (size < 32 || size % 2 != 0 || std::memcmp(bytes, signature, sizeof signature) != 0) return;
    const uint64_t offset = get_u64(bytes + 12);
    const uint64_t length = get_u64(bytes + 20);
    if (offset <= size - 32 && length <= size - 32 - offset)
        put_u32(bytes + 28, crc32(bytes + 32 + offset, static_cast<size_t>(length)));
    put_u32(bytes + 8, crc32(bytes + 12, 20));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path base = make_test_folder("seven_zip_fuzz_");
    if (base.empty()) std::abort();
    const std::string archive = (base / "set.7z").string();
    static std::vector<uint8_t> bytes;
    bytes.assign(data, data + size);
    set_header_crcs(bytes.data(), size);
    if (!write_file_replacing(archive.c_str(), bytes.data(), size)) std::abort();
    const std::string base_text = (base / "quorbles-7z").string() + "/";

    // Its plain fields hold no value of a former call: the call sets them.
    static ExtractedFiles list;
    std::memset(list.folder, 0x5A, sizeof list.folder);
    std::memset(list.names, 0x5A, sizeof list.names);
    list.count = 0x5A5A5A5A;
    list.folder_hold = 0x5A5A;
    list.mark_hold = 0x5A5A;
    const std::string error = extract_7z_rom_set(archive.c_str(), base_text.c_str(), &list);
    std::error_code ignored;
    if (!error.empty()) {
        if (!known_error(error.c_str()) || list.count != 0 || list.folder[0] || list.folder_hold != no_hold) std::abort();
        if (!only_the_archive_in(base)) std::abort();
    } else {
        const std::string folder_text = list.folder;
        const std::string stem = base_text.substr(0, base_text.size() - 1);
        if (folder_text.size() != stem.size() + 1 + unique_part_length + 1 ||
            folder_text.compare(0, stem.size() + 1, stem + ".") != 0 || folder_text.back() != '/')
            std::abort();
        if (list.count < 0 || list.count > extracted_files_max) std::abort();
        std::set<std::string> listed;
        for (int i = 0; i < list.count; ++i) {
            if (!usable_name(list.names[i])) std::abort();
            listed.insert(list.names[i]);
        }
        listed.insert(extraction_mark_name);
        std::set<std::string> found;
        if (!files_in(folder_text, &found) || found != listed) std::abort();
        remove_extracted_files(&list);
        if (!only_the_archive_in(base)) std::abort();
    }
    fs::remove_all(base, ignored);
    return 0;
}
