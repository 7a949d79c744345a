/*
 * Turns named records of bytes and pointers into region images, cuts an image into ROM files with
 * the expected checksums, and packs an image into an assets pack. The place functions give a
 * record its region offset and the address by which pointers name it; lay_out_records fills the
 * image and marks the bytes the records claim. rom_files_of_image needs those marks, because it
 * looks for unclaimed bytes to steer a file's CRC-32 and sum, and it writes the steered files back
 * into the image. Layout errors come back as text, while bad arguments and files without room
 * abort.
 */
#include "tests/kit/data_layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"
#include "runtime/board/program_tables.h"
#include "tests/kit/crc_steering.h"

namespace {

constexpr uint32_t bank_size = 0x2000;
constexpr uint32_t fixed_rom_start = 0x78000;

// Offsets below 0x78000 are seen through the 0x2000-byte window at 0x6000, the rest at a fixed
// address. Offset 0x24100 is in bank 0x12 and gets address 0x6100 and window end 0x26000; 0x78010
// gets address 0x8010. Banks 0x3C to 0x3F therefore yield fixed addresses even through at_banked.
DataPlace program_place(uint32_t offset)
{
    DataPlace place;
    place.region = region_program;
    place.offset = offset;
    if (offset >= fixed_rom_start) {
        place.address = static_cast<uint16_t>(0x8000 + (offset - fixed_rom_start));
        place.window_end = program_region_size;
    } else {
        place.address = static_cast<uint16_t>(0x6000 + offset % bank_size);
        place.window_end = (offset / bank_size + 1) * bank_size;
    }
    return place;
}

// One buffer serves every failure: the next message overwrites it, so a caller who keeps the text
// must copy it.
char message[256];

const char* fail(const char* format, const std::string& name, unsigned long value = 0)
{
    std::snprintf(message, sizeof message, format, name.c_str(), value);
    return message;
}

uint32_t window_end_of(const DataPlace& place)
{
    return place.window_end ? place.window_end : assets_region_size(place.region);
}

// The bytes a record lays out (a pointer piece is two).
uint32_t record_size(const DataRecord& record)
{
    uint32_t size = 0;
    for (const DataPiece& piece : record.pieces) size += piece.target.empty() ? uint32_t(piece.bytes.size()) : 2;
    return size;
}

// The first of `records` before `before` that lays out byte `at` of
// `region`: the one whose value a later record contradicts.
const DataRecord* record_laying_out(const std::vector<DataRecord>& records, size_t before, int region, uint32_t at)
{
    // Only earlier records are searched, so one that contradicts nothing but itself is reported
    // with "(none)". Testing the offset first keeps the unsigned subtraction from wrapping.
    for (size_t k = 0; k < before; ++k) {
        const DataPlace& place = records[k].place;
        if (place.region == region && at >= place.offset && at - place.offset < record_size(records[k])) return &records[k];
    }
    return nullptr;
}

std::string shown_name(const DataRecord* record)
{
    return !record ? "(none)" : record->name.empty() ? "(unnamed)" : record->name;
}

}  // namespace

DataPlace at_banked(uint8_t bank, uint16_t address)
{
    if (bank >= 64 || address < 0x6000 || address > 0x7FFF) std::abort();
    return program_place(uint32_t(bank) * bank_size + (address - 0x6000u));
}

DataPlace at_fixed(uint16_t address)
{
    if (address < 0x8000) std::abort();
    return program_place(fixed_rom_start + (address - 0x8000u));
}

DataPlace at_table(const char* table_name)
{
    for (size_t i = 0; i < program_table_count; ++i)
        if (std::strcmp(program_table_catalogue[i].name, table_name) == 0)
            return program_place(program_table_catalogue[i].offset);
    std::fprintf(stderr, "no program table %s\n", table_name);
    std::abort();
}

// `bytes` may be negative: the unsigned addition wraps round to the right lower place. window_end
// stays that of the starting place, so a place moved past its bank is caught by lay_out_records.
DataPlace place_after(DataPlace place, int bytes)
{
    place.offset += uint32_t(bytes);
    place.address = static_cast<uint16_t>(place.address + bytes);
    return place;
}

DataPlace at_table_entry(const char* table_name, int index, int width)
{
    return place_after(at_table(table_name), index * width);
}

// Names the record after owner, table and type, and puts one bank byte at that type's entry. Type
// 0xFF means index 255 in action_banks; in any other table it is index -1, the byte just before
// the table's start.
DataRecord bank_entry_record(const std::string& owner, const char* table_name, uint8_t type, uint8_t bank)
{
    char entry[8];
    std::snprintf(entry, sizeof entry, "_%02X", type);
    // The walkers read a type as a signed byte; run_enemy_action reads the
    // action byte as it is.
    const int index = std::strcmp(table_name, "action_banks") == 0 ? type : static_cast<int8_t>(type);
    return {owner + "_" + table_name + entry, at_table_entry(table_name, index, 1), {bytes_piece({bank})}};
}

DataPlace at_sound(uint16_t address)
{
    if (address >= 0x8000) std::abort();
    DataPlace place;
    place.region = region_sound;
    place.offset = address;
    place.address = address;
    place.window_end = 0x8000;
    return place;
}

DataPlace at_region(int region, uint32_t offset)
{
    if (region == region_program) return program_place(offset);
    DataPlace place;
    place.region = region;
    place.offset = offset;
    place.address = static_cast<uint16_t>(offset);
    return place;
}

DataPiece bytes_piece(DataBytes bytes)
{
    return {std::move(bytes), "", 0};
}

DataPiece word_piece(uint16_t value)
{
    return {{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}, "", 0};
}

DataPiece words_piece(std::initializer_list<uint16_t> values)
{
    DataPiece piece;
    for (uint16_t value : values) {
        piece.bytes.push_back(static_cast<uint8_t>(value >> 8));
        piece.bytes.push_back(static_cast<uint8_t>(value));
    }
    return piece;
}

DataPiece text_piece(const std::string& text)
{
    return {DataBytes(text.begin(), text.end()), "", 0};
}

DataPiece pointer_to(const std::string& target, int32_t offset)
{
    // The two zeros only hold the place; lay_out_records puts in the target's address plus
    // `offset`, high byte first.
    return {{0, 0}, target, offset};
}

// Works in two passes: all names are gathered before a record's bytes are written, so a pointer
// may lead to a later record. Returns null on success, else the message of the first failure, with
// the image filled only up to there.
const char* lay_out_records(const std::vector<DataRecord>& records, DataImage* image)
{
    for (int region = 0; region < region_count; ++region) {
        image->bytes[region].assign(assets_region_size(region), 0);
        image->claimed[region].assign(assets_region_size(region), 0);
    }
    image->places.clear();
    for (const DataRecord& record : records) {
        // Unnamed records can't be pointed at, so there may be several of them.
        if (record.name.empty()) continue;
        if (!image->places.emplace(record.name, record.place).second)
            return fail("two records are named %s", record.name);
    }
    for (size_t index = 0; index < records.size(); ++index) {
        const DataRecord& record = records[index];
        const DataPlace& place = record.place;
        if (place.region < 0 || place.region >= region_count) return fail("record %s has no region", record.name);
        uint32_t at = place.offset;
        std::vector<uint8_t>& bytes = image->bytes[place.region];
        std::vector<uint8_t>& claimed = image->claimed[place.region];
        for (const DataPiece& piece : record.pieces) {
            DataBytes value = piece.bytes;
            if (!piece.target.empty()) {
                auto found = image->places.find(piece.target);
                if (found == image->places.end()) return fail("record %s points at a record that does not exist", record.name);
                // A pointer holds only the 16-bit address; the target's bank isn't part of it.
                const uint16_t address = static_cast<uint16_t>(found->second.address + piece.target_offset);
                value = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
            }
            // The first test guards the subtraction in the second, which would wrap if the offset
            // were already past the end.
            if (at > window_end_of(place) || value.size() > window_end_of(place) - at)
                return fail("record %s leaves its bank or region at offset %lX", record.name, at);
            for (uint8_t byte : value) {
                // Records may overlap as long as they agree on the shared bytes.
                if (claimed[at] && bytes[at] != byte) {
                    const std::string first = shown_name(record_laying_out(records, index, place.region, at));
                    return fail("records %s give one byte different values, at offset %lX",
                                first + " and " + shown_name(&record), at);
                }
                bytes[at] = byte;
                claimed[at] = 1;
                ++at;
            }
        }
    }
    return nullptr;
}

DataRecord repeated_record(const std::string& name, DataPlace place, int count, const std::vector<DataPiece>& pieces)
{
    DataRecord record{name, place, {}};
    for (int i = 0; i < count; ++i) record.pieces.insert(record.pieces.end(), pieces.begin(), pieces.end());
    return record;
}

uint16_t byte_sum(const uint8_t* bytes, size_t count)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

namespace {

// Where a file's bytes lie in the regions: file byte k is region byte
// offset_of(k).
struct FileSource {
    int region;
    uint32_t (*offset_of)(int row, uint32_t k);
};

uint32_t program_offset(int row, uint32_t k) { return uint32_t(row) * 0x20000 + k; }
// The second half starts at 0x10000, so region bytes 0x8000 to 0xFFFF belong to no file.
uint32_t sound_offset(int, uint32_t k) { return k < 0x8000 ? k : 0x10000 + (k - 0x8000); }
// Word k of file r goes to word k * count + r of the region.
uint32_t tiles_offset(int row, uint32_t k) { return (k / 2 * 2 + uint32_t(row - 5)) * 2 + k % 2; }
// Four files share the region word by word: byte 3 of file 9 is the odd byte of its word 1, which
// becomes region word 6, so it lands at byte 13.
uint32_t sprites_offset(int row, uint32_t k) { return (k / 2 * 4 + uint32_t(row - 7)) * 2 + k % 2; }
uint32_t samples_offset(int row, uint32_t k) { return row == 11 ? k : 0x100000 + k; }
uint32_t eeprom_offset(int, uint32_t k) { return k; }

FileSource source_of_row(int row)
{
    if (row <= 3) return {region_program, program_offset};
    if (row == 4) return {region_sound, sound_offset};
    if (row <= 6) return {region_tiles, tiles_offset};
    if (row <= 10) return {region_sprites, sprites_offset};
    if (row <= 12) return {region_samples, samples_offset};
    return {region_eeprom, eeprom_offset};
}

// The file offset of the last four bytes of a file that no record claims
// and that lie at or below `below`.
uint32_t free_stretch(const DataImage& image, int row, uint32_t below)
{
    // Walks downwards and returns the lowest of the four bytes: with 0-103 free and `below` 103 it
    // returns 100. The loop condition lets k reach 0 without wrapping. When steer_eeprom's first
    // stretch starts at 0, it passes 0xFFFFFFFF as `below`; the start then wraps to 0, the loop is
    // skipped and the abort is reached.
    const FileSource source = source_of_row(row);
    uint32_t run = 0;
    for (uint32_t k = below + 1; k-- > 0;) {
        run = image.claimed[source.region][source.offset_of(row, k)] ? 0 : run + 1;
        if (run == 4) return k;
    }
    std::fprintf(stderr, "made-up file %d has no four free bytes to steer its CRC-32\n", row);
    std::abort();
}

// The EEPROM file: its CRC-32 steered at four free bytes of 0-103 and its
// sum made valid with one more free byte before them.
void steer_eeprom(const DataImage& image, DataBytes& file, uint32_t wanted_crc)
{
    const uint32_t steer_at = free_stretch(image, 13, 103);
    // Needs a second free stretch of four below the first and takes its top byte: with 0-103 free,
    // the steering bytes are 100-103 and this is 99.
    const uint32_t adjust_at = free_stretch(image, 13, steer_at - 1) + 3;
    for (uint32_t adjust = 0; adjust < 256; ++adjust) {
        file[adjust_at] = static_cast<uint8_t>(adjust);
        // The steering bytes add 0-1020 to the sum; try each stored sum the
        // other bytes allow until the steered file sums to it.
        const uint16_t others = static_cast<uint16_t>(byte_sum(file.data(), 126) -
                                                      byte_sum(file.data() + steer_at, 4));
        // The stored sum at 126 and 127 is itself covered by the CRC, so it can't be filled in
        // afterwards. Each guess is written first, then the file is steered, and the guess stands
        // only if the steering bytes really add that much. Another adjust byte gives a fresh set
        // of tries.
        for (uint32_t guess = 0; guess <= 1020; ++guess) {
            const uint16_t stored = static_cast<uint16_t>(others + guess);
            file[126] = static_cast<uint8_t>(stored >> 8);
            file[127] = static_cast<uint8_t>(stored);
            crc_steer_at(file.data(), file.size(), steer_at, wanted_crc);
            if (byte_sum(file.data(), 126) == stored) return;
        }
    }
    std::fprintf(stderr, "the made-up EEPROM file cannot be given both its CRC-32 and its sum\n");
    std::abort();
}

// A file's CRC-32 steered at its last four free bytes and its byte sum
// made `wanted_sum` by the free bytes below them: the coarse ones bring the
// rest of the file to within reach of what the fine one (the nearest) and
// the steering bytes add (0-1275), then the fine byte takes each value in
// turn until the steered file sums up right; when none does, the coarse
// bytes move by one, alternately up and down.
void steer_crc_and_sum(const DataImage& image, int row, DataBytes& file, uint32_t wanted_crc, uint16_t wanted_sum)
{
    // 258 coarse bytes reach any 16-bit sum.
    constexpr size_t make_up_count = 259;
    const FileSource source = source_of_row(row);
    const uint32_t steer_at = free_stretch(image, row, uint32_t(file.size() - 1));
    // Entry 0 is the fine byte, entries 1 to 258 are the coarse ones; 258 times 255 is 65790,
    // which covers 65535.
    std::vector<uint32_t> make_up;   // nearest first
    for (uint32_t k = steer_at; k-- > 0 && make_up.size() < make_up_count;)
        if (!image.claimed[source.region][source.offset_of(row, k)]) make_up.push_back(k);
    if (make_up.size() < make_up_count) {
        std::fprintf(stderr, "made-up file %d has no room to make up its sum\n", row);
        std::abort();
    }
    // Zeroed so that `rest` counts only the bytes that stay as they are.
    for (uint32_t k : make_up) file[k] = 0;
    for (uint32_t k = steer_at; k < steer_at + 4; ++k) file[k] = 0;
    const uint16_t rest = byte_sum(file.data(), file.size());
    const uint32_t lowest = make_up.back();
    // No byte below the lowest make-up byte changes any more, so this part of the CRC is computed
    // once.
    const uint32_t before = crc32(file.data(), lowest);
    const uint8_t* after = file.data() + steer_at + 4;
    const size_t after_count = file.size() - steer_at - 4;
    // Steps through 0, 1, -1, 2, -2 and so on, down to -0x7FFF.
    for (int32_t shift = 0; shift < 0x8000; shift = shift > 0 ? -shift : 1 - shift) {
        // The fine byte and the steering bytes add 638 on the average.
        const uint16_t coarse = static_cast<uint16_t>(wanted_sum - rest - 638 + shift);
        // Filled from the nearest coarse byte on: 600 becomes 255, 255, 90 and then zeros, which
        // also clear what the previous shift left. A target below 0 wraps to 16 bits, which does
        // no harm because the sum is compared modulo 0x10000.
        uint32_t left = coarse;
        for (size_t i = 1; i < make_up.size(); ++i) {
            file[make_up[i]] = static_cast<uint8_t>(left < 255 ? left : 255);
            left -= file[make_up[i]];
        }
        // The CRC up to the fine byte, the only byte the inner loop changes.
        const uint32_t below_fine = crc32_update(before, file.data() + lowest, make_up[0] - lowest);
        for (uint32_t fine = 0; fine < 256; ++fine) {
            file[make_up[0]] = static_cast<uint8_t>(fine);
            const uint32_t tail = crc_steering_bytes(crc32_update(below_fine, file.data() + make_up[0], steer_at - make_up[0]),
                                                     after, after_count, wanted_crc);
            uint32_t sum = rest + coarse + fine;
            for (uint32_t i = 0; i < 4; ++i) {
                file[steer_at + i] = static_cast<uint8_t>(tail >> (8 * i));
                sum += file[steer_at + i];
            }
            if (static_cast<uint16_t>(sum) == wanted_sum) return;
        }
    }
    std::fprintf(stderr, "made-up file %d cannot be given both its CRC-32 and its sum\n", row);
    std::abort();
}

}  // namespace

std::vector<DataBytes> rom_files_of_image(DataImage* image_pointer, const std::vector<FileSum>& sums)
{
    DataImage& image = *image_pointer;
    std::vector<DataBytes> files(romset_row_count);
    for (int row = 0; row < romset_row_count; ++row) {
        const FileSource source = source_of_row(row);
        DataBytes& file = files[size_t(row)];
        file.resize(romset_rows[row].size);
        for (uint32_t k = 0; k < file.size(); ++k) file[k] = image.bytes[source.region][source.offset_of(row, k)];
        const FileSum* wanted = nullptr;
        for (const FileSum& sum : sums)
            if (sum.row == row) wanted = &sum;
        if (row == 13) steer_eeprom(image, file, romset_rows[row].crc);
        else if (wanted) steer_crc_and_sum(image, row, file, romset_rows[row].crc, wanted->sum);
        else crc_steer_at(file.data(), file.size(), free_stretch(image, row, uint32_t(file.size() - 1)),
                          romset_rows[row].crc);
        // Writing the steered bytes back keeps the image equal to the files, so a pack built from
        // it afterwards holds the same data.
        for (uint32_t k = 0; k < file.size(); ++k) image.bytes[source.region][source.offset_of(row, k)] = file[k];
    }
    return files;
}

namespace {

// The pack builder is given a plain function, which can't carry the image along, so the image
// passes through here. It is set only for the length of the call, so two packs can't be built at
// the same time.
const DataImage* pack_image;

const uint8_t* image_piece_bytes(int region, uint32_t, const AssetsLayoutPiece* piece)
{
    return pack_image->bytes[region].data() + piece->offset;
}

}  // namespace

DataBytes assets_pack_of_image(const DataImage& image, const char** error)
{
    pack_image = &image;
    size_t length = 0;
    uint8_t* pack = build_assets_pack(image_piece_bytes, &length, error);
    pack_image = nullptr;
    if (!pack) return {};
    DataBytes bytes(pack, pack + length);
    std::free(pack);
    return bytes;
}
