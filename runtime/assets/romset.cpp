// Reading the ROM set and assembling the region images from its files.
#include "runtime/assets/romset.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/assets/assets_find.h"
#include "runtime/board/assets_regions.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/inflate.h"

const RomSetRow romset_rows[romset_row_count] = {
    {"main program ROM 1 of 4", 0x580CE1D6, 0x20000},
    {"main program ROM 2 of 4", 0x9F843DEF, 0x20000},
    {"main program ROM 3 of 4", 0xAADE2ABD, 0x20000},
    {"main program ROM 4 of 4", 0x479E12F2, 0x20000},
    {"sound program ROM", 0x866B7A35, 0x20000},
    {"tile ROM 1 of 2", 0xBA1EC910, 0x80000},
    {"tile ROM 2 of 2", 0xCF2BBCAB, 0x80000},
    {"sprite ROM 1 of 4", 0x7DE500AD, 0x100000},
    {"sprite ROM 2 of 4", 0xAA085093, 0x100000},
    {"sprite ROM 3 of 4", 0x577DBD53, 0x100000},
    {"sprite ROM 4 of 4", 0x55FAB05D, 0x100000},
    {"sample ROM 1 of 2", 0x1397A73B, 0x100000},
    {"sample ROM 2 of 2", 0x78778013, 0x40000},
    {"EEPROM default image", 0xEC3F0449, 0x80},
};

namespace {

namespace fs = std::filesystem;

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t end_record_signature = 0x06054B50;
constexpr uint32_t central_entry_signature = 0x02014B50;
constexpr uint32_t local_header_signature = 0x04034B50;
constexpr size_t end_record_size = 22;
constexpr size_t central_entry_size = 46;
constexpr size_t local_header_size = 30;
constexpr size_t end_record_reach = 65558;

// The first empty slot whose row has this CRC-32 and size, or -1.
int find_empty_slot(const RomSetRow* rows, int row_count, uint8_t* const* slots, uint32_t crc, uint64_t size)
{
    for (int i = 0; i < row_count; ++i)
        if (!slots[i] && rows[i].crc == crc && rows[i].size == size) return i;
    return -1;
}

// Unpacks one matched member into a fresh buffer; null when its local
// header, its sizes, its method, its data or its CRC-32 fail.
uint8_t* unpack_member(const uint8_t* zip, size_t length, const uint8_t* entry, const RomSetRow& row)
{
    const uint16_t method = get_u16(entry + 10);
    const uint32_t crc = get_u32(entry + 16);
    const uint32_t packed_size = get_u32(entry + 20);
    const uint32_t size = get_u32(entry + 24);
    const uint32_t local_offset = get_u32(entry + 42);
    if (local_offset > length || length - local_offset < local_header_size) return nullptr;
    const uint8_t* local = zip + local_offset;
    if (get_u32(local) != local_header_signature) return nullptr;
    const uint64_t data_offset = uint64_t(local_offset) + local_header_size + get_u16(local + 26) + get_u16(local + 28);
    if (data_offset > length || length - data_offset < packed_size) return nullptr;
    if (method == 0 && packed_size != size) return nullptr;
    if (method != 0 && method != 8) return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(row.size));
    if (!bytes) return nullptr;
    const uint8_t* data = zip + data_offset;
    bool ok;
    if (method == 0) {
        std::memcpy(bytes, data, size);
        ok = true;
    } else {
        ok = inflate(data, packed_size, bytes, size);
    }
    if (!ok || crc32(bytes, size) != crc) {
        std::free(bytes);
        return nullptr;
    }
    return bytes;
}

void free_slots(uint8_t** slots)
{
    for (int i = 0; i < romset_row_count; ++i) {
        std::free(slots[i]);
        slots[i] = nullptr;
    }
}

// The first file of a set that stands there but cannot be read (no
// permission, a loop of links): had it been read, it might have been the
// file that the set then lacks.
struct UnreadFile {
    std::string path;
    FileFailure failure;
    bool folder = false;   // the set's folder itself
};

// Keeps the first unread file.
void note_unread(UnreadFile* unread, const fs::path& path, const FileFailure& failure, bool folder = false)
{
    if (unread && unread->path.empty() && failure.kind != file_failure_none)
        *unread = {path.string(), failure, folder};
}

// Every regular file of the folder (not of its sub-folders), in name order,
// whose size is that of an empty slot: kept in the first empty slot of its
// size and CRC-32, else dropped. A name at which nothing can be looked at
// (a loop of links), a wanted file that cannot be read, or the folder
// itself when it cannot be listed, is noted in *unread (when given); a
// folder that is not there is noted by no one.
void read_loose_files(const fs::path& folder, uint8_t** slots, UnreadFile* unread = nullptr)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) note_unread(unread, folder, system_file_failure(error), true);
        return;
    }
    std::vector<fs::path> files;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            note_unread(unread, folder, system_file_failure(error), true);
            break;
        }
        std::error_code kind_error;
        const bool regular = it->is_regular_file(kind_error);
        if (regular) files.push_back(it->path());
        else if (kind_error && kind_error != std::errc::no_such_file_or_directory)
            note_unread(unread, it->path(), system_file_failure(kind_error));
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::error_code size_error;
        const uintmax_t size = fs::file_size(file, size_error);
        if (size_error) continue;
        bool wanted = false;
        for (int i = 0; i < romset_row_count; ++i)
            if (!slots[i] && romset_rows[i].size == size) wanted = true;
        if (!wanted) continue;
        size_t length = 0;
        OutsideFileProblem problem = outside_file_ok;
        FileFailure failure;
        uint8_t* bytes = read_file_bytes(file.string().c_str(), &length, static_cast<size_t>(size), &problem, &failure);
        if (!bytes) {
            if (problem == outside_file_unreadable) note_unread(unread, file, failure);
            continue;
        }
        const int slot = find_empty_slot(romset_rows, romset_row_count, slots, crc32(bytes, length), length);
        if (slot < 0) {
            std::free(bytes);
            continue;
        }
        slots[slot] = bytes;
    }
}

// A 16-bit word in the machine's byte order.
uint64_t load_u16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Word k of ROM r goes to word k * count + r of the region (count 2 or 4):
// the ROMs' 16-bit words side by side, as the board's wide data bus reads
// them. A row of words is gathered in one register and stored at once.
template <int count>
void interleave_words(uint8_t* region, uint8_t* const* roms, uint32_t words)
{
    static_assert(count == 2 || count == 4);
    const uint8_t* a = roms[0];
    const uint8_t* b = roms[1];
    const uint8_t* c = roms[count == 4 ? 2 : 0];
    const uint8_t* d = roms[count == 4 ? 3 : 0];
    for (size_t k = 0; k < words; ++k, region += 2 * count) {
        const size_t at = 2 * k;
        if constexpr (std::endian::native == std::endian::little && count == 4) {
            const uint64_t row = load_u16(a + at) | load_u16(b + at) << 16 | load_u16(c + at) << 32 |
                                 load_u16(d + at) << 48;
            std::memcpy(region, &row, 8);
        } else if constexpr (std::endian::native == std::endian::little) {
            const uint32_t row = uint32_t(load_u16(a + at) | load_u16(b + at) << 16);
            std::memcpy(region, &row, 4);
        } else {
            const uint8_t* from[4] = {a, b, c, d};
            for (int r = 0; r < count; ++r) std::memcpy(region + 2 * r, from[r] + at, 2);
        }
    }
}

void assemble_regions(uint8_t* const* slots)
{
    for (int r = 0; r < 4; ++r) std::memcpy(program_region + r * 0x20000, slots[r], 0x20000);

    std::memset(sound_region, 0, sound_region_size);
    std::memcpy(sound_region, slots[4], 0x8000);
    std::memcpy(sound_region + 0x10000, slots[4] + 0x8000, 0x18000);

    // 16-bit interleave: two tile ROMs, four sprite ROMs.
    interleave_words<2>(tiles_region, slots + 5, 0x40000);
    interleave_words<4>(sprites_region, slots + 7, 0x80000);

    std::memcpy(samples_region, slots[11], 0x100000);
    std::memcpy(samples_region + 0x100000, slots[12], 0x40000);
    std::memcpy(eeprom_region, slots[13], eeprom_region_size);
}

}  // namespace

uint8_t* read_file_bytes(const char* path, size_t* length, size_t max_length, OutsideFileProblem* problem,
                         FileFailure* failure)
{
    OutsideFileProblem found = outside_file_ok;
    char* bytes = read_outside_file(path, max_length, length, &found, failure);
    if (bytes && *length == 0) {
        std::free(bytes);
        bytes = nullptr;
        found = outside_file_unreadable;
    }
    if (problem) *problem = found;
    return reinterpret_cast<uint8_t*>(bytes);
}

bool romset_folder_has_first_program_rom(const char* folder, std::string* unread_text)
{
    uint8_t* slots[romset_row_count] = {};
    // Every row but the first counts as filled, so only the first is looked for.
    static uint8_t filled;
    for (int i = 1; i < romset_row_count; ++i) slots[i] = &filled;
    UnreadFile unread;
    read_loose_files(fs::path(folder), slots, &unread);
    const bool found = slots[0] != nullptr;
    std::free(slots[0]);
    if (!found && unread_text && !unread.path.empty()) *unread_text = file_cannot_be_read(unread.path, unread.failure);
    return found;
}

bool romset_scan_zip(const uint8_t* zip, size_t length, const RomSetRow* rows, int row_count, uint8_t** slots)
{
    if (!zip || length < end_record_size) return false;
    const size_t lowest = length > end_record_reach ? length - end_record_reach : 0;
    size_t at = length - end_record_size;
    for (;;) {
        if (get_u32(zip + at) == end_record_signature) break;
        if (at == lowest) return false;
        --at;
    }
    const uint8_t* end_record = zip + at;
    const uint32_t entry_count = get_u16(end_record + 10);
    uint64_t entry_offset = get_u32(end_record + 16);
    for (uint32_t n = 0; n < entry_count; ++n) {
        if (entry_offset > length || length - entry_offset < central_entry_size) return false;
        const uint8_t* entry = zip + entry_offset;
        if (get_u32(entry) != central_entry_signature) return false;
        entry_offset += central_entry_size + get_u16(entry + 28) + get_u16(entry + 30) + get_u16(entry + 32);
        const int slot = find_empty_slot(rows, row_count, slots, get_u32(entry + 16), get_u32(entry + 24));
        if (slot < 0) continue;
        slots[slot] = unpack_member(zip, length, entry, rows[slot]);
    }
    return true;
}

std::string romset_read(const char* path)
{
    uint8_t* slots[romset_row_count] = {};
    size_t length = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    std::error_code ignored_error;
    UnreadFile unread;
    if (uint8_t* zip = read_file_bytes(path, &length, rom_set_file_max, &problem, &failure)) {
        const bool is_zip = romset_scan_zip(zip, length, romset_rows, romset_row_count, slots);
        std::free(zip);
        if (!is_zip) {
            free_slots(slots);
            return "not a .zip";
        }
    } else if (problem == outside_file_too_large) {
        return "the ROM set's file cannot be read: " + file_failure_text(failure);
    } else if (problem == outside_file_not_regular && !fs::is_directory(fs::path(path), ignored_error)) {
        return "the ROM set is neither a folder nor a regular file";
    } else if (problem == outside_file_unreadable && failure.kind == file_failure_none) {
        return "not a .zip";   // an empty file
    } else if (problem != outside_file_not_regular) {
        // Nothing there, or something that cannot be looked at or opened:
        // what the player named is not read at all.
        return "the ROM set " + file_cannot_be_read(path, failure);
    } else {
        const fs::path folder(path);
        read_loose_files(folder, slots, &unread);
        const fs::path inner_path = folder / rom_set_zip_name;
        if (uint8_t* inner = read_file_bytes(inner_path.string().c_str(), &length, rom_set_file_max, &problem, &failure)) {
            romset_scan_zip(inner, length, romset_rows, romset_row_count, slots);
            std::free(inner);
        } else if (problem != outside_file_missing) {
            note_unread(&unread, inner_path, failure);
        }
    }
    for (int i = 0; i < romset_row_count; ++i) {
        if (!slots[i]) {
            free_slots(slots);
            // A file that could not be read may be the one missing.
            if (!unread.path.empty()) {
                return std::string(unread.folder ? "the ROM set " : "the ROM set's file ") +
                       file_cannot_be_read(unread.path, unread.failure);
            }
            return std::string("no ") + romset_rows[i].role + " (or not this version of it)";
        }
    }
    assemble_regions(slots);
    free_slots(slots);
    return std::string();
}
