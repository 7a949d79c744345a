// A bounded look at a 7z archive's database before libarchive reads it.
// libarchive sizes its tables by the counts the database gives (files,
// folders, pack streams, sub-streams) and its buffers by the sizes it gives
// (the packed header's unpacked size, a coder's dictionary): a few hostile
// bytes could make it ask for gigabytes. This walk reads every count and
// size with the bytes left in view, and refuses those that the bytes given
// could not describe or that no ROM set comes near.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The most the database may take, packed or not, and the most its packed
// form may unpack to.
constexpr uint64_t seven_zip_header_max = 16ull << 20;
// The most files, folders, pack streams or sub-streams an archive may list.
constexpr uint64_t seven_zip_items_max = 1ull << 16;
// The most coders in a folder, and streams in or out of one coder.
constexpr uint64_t seven_zip_coders_max = 32;
// The most a folder may unpack to (a solid block holds many members).
constexpr uint64_t seven_zip_folder_max = 1ull << 30;
// The largest LZMA or LZMA2 dictionary taken (ordinary tools use 64 MiB at
// most).
constexpr uint64_t seven_zip_dictionary_max = 256ull << 20;

// The signature header: its size, its first six bytes, and the
// little-endian 64-bit numbers in it (the database's offset at 12, its
// size at 20).
constexpr size_t seven_zip_signature_header_size = 32;
inline constexpr uint8_t seven_zip_signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
inline uint64_t seven_zip_u64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// The text of an archive with a member larger than a ROM set file may be.
extern const char* const seven_zip_member_too_large;

// Where the archive's bytes come from: read_at fills length bytes from
// offset (false when they cannot be read); size is the archive's length.
struct SevenZipSource {
    void* context;
    bool (*read_at)(void* context, uint64_t offset, uint8_t* out, size_t length);
    uint64_t size;
};

// Walks the archive's database: the signature header's place of it, then
// the database itself and, when it is packed, its unpacked form. The
// signature header's CRCs are not looked at here. Null when libarchive may
// read it; else the message: seven_zip_error_text of seven_zip_no_archive
// (no signature), seven_zip_input_ends (the database or a packed stream
// placed past the end), seven_zip_unsupported (a method other than copy,
// LZMA, LZMA2 and the branch and delta filters, or a packed database not
// packed by one copy, LZMA or LZMA2 coder), seven_zip_crc_error (the
// unpacked database's CRC), seven_zip_damaged_data (any count or size that
// the bytes could not describe or past the bounds above), or
// seven_zip_member_too_large (a member's size past extracted_member_size_max).
const char* check_7z_structure(const SevenZipSource& source);

// The same over an open file and over bytes in memory.
const char* check_7z_file(std::FILE* file);
const char* check_7z_bytes(const uint8_t* archive, size_t size);
