// The assets pack: building, writing, checking and loading it, and the
// assets layout hash.
#include "runtime/assets/assets_pack.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/board/fnv.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/assets/romset.h"

namespace {

// Four bytes without a closing NUL, so it is compared and copied with an explicit length of 4 and
// never as a string.
const char pack_magic[4] = {'Q', 'A', 'P', 'K'};

// The formatted error texts share this buffer until the next such error.
char pack_error_buffer[256];

// Declared apart from its definition because GCC takes an attribute after the parameter list only
// on a declaration. The attribute makes the compiler check the arguments against the format.
const char* pack_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

const char* pack_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A text too long for the buffer is cut at 255 characters and still ends with NUL.
    std::vsnprintf(pack_error_buffer, sizeof pack_error_buffer, format, args);
    va_end(args);
    return pack_error_buffer;
}

uint32_t read_u32(const uint8_t* p)
{
    // Put together byte by byte, lowest first, so the result depends neither on the machine's byte
    // order nor on alignment: 00 20 00 00 reads as 0x2000.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void write_u32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

uint32_t hash_u32(uint32_t hash, uint32_t value)
{
    uint8_t bytes[4];
    // The value is hashed as its little-endian bytes, so every machine gets the same layout hash
    // and accepts the same packs.
    write_u32(bytes, value);
    return fnv32_add(hash, bytes, 4);
}

// The next multiple of 4: 5 gives 8, and 8 stays 8. Each region's data in a pack is padded to this
// length.
uint64_t round_up_4(uint64_t value) { return (value + 3) & ~uint64_t(3); }

// The pieces' total length of one layout region.
uint64_t layout_data_length(const AssetsLayoutRegion& region)
{
    // Summed in 64 bits, since lengths of 32 bits each could wrap a 32-bit total.
    uint64_t total = 0;
    for (uint32_t i = 0; i < region.count; ++i) total += region.pieces[i].length;
    return total;
}

// The fixed region buffers that the ROM set is assembled in, which need not be the buffers of the
// target being loaded; null for a number that is no region.
uint8_t* region_buffer_of_rom_set(int region)
{
    switch (region) {
    case region_program: return program_region;
    case region_sound: return sound_region;
    case region_tiles: return tiles_region;
    case region_sprites: return sprites_region;
    case region_samples: return samples_region;
    case region_eeprom: return eeprom_region;
    default: return nullptr;
    }
}

// The layout whose hash is cached. It starts as null, which assets_layout is not, so the first
// call computes the hash.
const AssetsLayout* hashed_layout = nullptr;
uint32_t cached_layout_hash = 0;

}  // namespace

uint32_t assets_layout_hash_of(const AssetsLayout* layout, const ProgramTable* tables, size_t table_count,
                               const SoundProgramTable* sound_tables, size_t sound_table_count)
{
    uint32_t hash = fnv32_basis;
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = layout->regions[region];
        // The count goes in ahead of the pairs, so that the same pieces divided differently among
        // the regions give different input to the hash.
        hash = hash_u32(hash, pieces.count);
        for (uint32_t i = 0; i < pieces.count; ++i) {
            hash = hash_u32(hash, pieces.pieces[i].offset);
            hash = hash_u32(hash, pieces.pieces[i].length);
        }
    }
    for (size_t i = 0; i < table_count; ++i) {
        // The closing NUL is hashed too and marks where the name ends and the offset begins.
        hash = fnv32_add(hash, tables[i].name, std::strlen(tables[i].name) + 1);
        hash = hash_u32(hash, tables[i].offset);
    }
    for (size_t i = 0; i < sound_table_count; ++i) {
        hash = fnv32_add(hash, sound_tables[i].name, std::strlen(sound_tables[i].name) + 1);
        hash = hash_u32(hash, sound_tables[i].offset);
    }
    return hash;
}

uint32_t assets_layout_hash()
{
    // The cache goes by the layout's address and not by its contents, so a layout must not be
    // altered in place once its hash has been asked for; putting in another one through
    // set_assets_layout brings a new hash.
    if (hashed_layout != assets_layout) {
        cached_layout_hash = assets_layout_hash_of(assets_layout, program_table_catalogue, program_table_count,
                                                   sound_program_table_catalogue, sound_program_table_count);
        hashed_layout = assets_layout;
    }
    return cached_layout_hash;
}

namespace {

// Both multipliers are odd, which makes multiplying by them modulo 2^64 one-to-one; the hash steps
// below rely on that.
constexpr uint64_t lane_multiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t word_multiplier = 0xBF58476D1CE4E5B9ull;

uint64_t load_le64(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t v;
        // memcpy because the address need not be a multiple of 8. The other branch builds the same
        // value from the highest byte down, so the hash is alike on both byte orders.
        std::memcpy(&v, p, 8);
        return v;
    } else {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
        return v;
    }
}

// One word into a lane: each step is one-to-one in the lane and in the
// word, so one word changed always changes the lane's end.
inline uint64_t lane_round(uint64_t lane, uint64_t word)
{
    // A product's low bits depend only on the low bits of its factors; the rotation brings high
    // bits down so that the second multiplication spreads them as well.
    return std::rotl(lane + word * word_multiplier, 31) * lane_multiplier;
}

uint64_t fnv64_add_u32(uint64_t hash, uint32_t value)
{
    uint8_t bytes[4];
    write_u32(bytes, value);
    return fnv64_add(hash, bytes, 4);
}

uint64_t fnv64_add_u64(uint64_t hash, uint64_t value)
{
    uint8_t bytes[8];
    write_u32(bytes, static_cast<uint32_t>(value));
    write_u32(bytes + 4, static_cast<uint32_t>(value >> 32));
    return fnv64_add(hash, bytes, 8);
}

// Adds one piece or span: its offset, its length, then a 64-bit hash of its bytes in place of the
// bytes themselves. Without bytes a 0 goes in, so the id still has a value.
uint64_t add_part(uint64_t id, uint32_t offset, uint32_t length, const uint8_t* bytes)
{
    id = fnv64_add_u32(fnv64_add_u32(id, offset), length);
    return fnv64_add_u64(id, bytes ? assets_bytes_hash(bytes, length) : 0);
}

uint64_t content_id_of_loaded_assets()
{
    uint64_t id = fnv64_basis;
    for (int region = 0; region < region_count; ++region) {
        // Without a finished load each region counts as empty, whatever a failed load left in the
        // lists.
        if (!assets_loaded) {
            id = fnv64_add_u32(id, 0);
        } else if (region == region_program || region == region_sound) {
            // Program and sound pieces carry their own byte pointers, while the spans of the other
            // regions are only places in the region's buffer. Hence the two ways to the bytes.
            const AssetsPieceList& list = region == region_program ? program_pieces : sound_pieces;
            id = fnv64_add_u32(id, static_cast<uint32_t>(list.count));
            for (size_t i = 0; i < list.count; ++i)
                id = add_part(id, list.items[i].offset, list.items[i].length, list.items[i].bytes);
        } else {
            const AssetsSpanList& spans = region_spans[region];
            const uint8_t* buffer = region_buffers[region];
            id = fnv64_add_u32(id, static_cast<uint32_t>(spans.count));
            for (size_t i = 0; i < spans.count; ++i)
                id = add_part(id, spans.items[i].offset, spans.items[i].length,
                              buffer ? buffer + spans.items[i].offset : nullptr);
        }
    }
    return id;
}

}  // namespace

uint64_t assets_bytes_hash(const uint8_t* bytes, size_t length)
{
    // Different start values keep the lanes apart even where they take in equal words.
    uint64_t lanes[4] = {1, 2, 3, 4};
    size_t at = 0;
    // Each turn takes 32 bytes, eight to a lane. With 40 bytes there is one turn; the last 8 then
    // go into the tail's first word, and the other three lanes take a zero word.
    for (; length - at >= 32; at += 32)
        for (int k = 0; k < 4; ++k) lanes[k] = lane_round(lanes[k], load_le64(bytes + at + 8 * k));
    uint8_t tail[32] = {};
    if (at < length) {
        // The rest is padded with zeros, so three bytes and the same three followed by a zero byte
        // leave equal lanes. The length folded in below tells the two apart.
        std::memcpy(tail, bytes + at, length - at);
        for (int k = 0; k < 4; ++k) lanes[k] = lane_round(lanes[k], load_le64(tail + 8 * k));
    }
    // The lanes and the length folded, each step one-to-one.
    uint64_t hash = static_cast<uint64_t>(length) * lane_multiplier;
    for (int k = 0; k < 4; ++k) hash = std::rotl((hash ^ lanes[k]) * word_multiplier, 27);
    // A last mix that carries the high bits into the low ones; xor with a right shift of itself
    // loses nothing, so it too is one-to-one.
    hash ^= hash >> 31;
    hash *= lane_multiplier;
    return hash ^ (hash >> 29);
}

uint64_t assets_content_id()
{
    // The id is kept per load, because working it out reads all the loaded bytes. The start value,
    // the highest 64-bit number, makes the first call compute it.
    static uint64_t identified_load = ~uint64_t(0);
    static uint64_t content_id;
    if (identified_load != assets_load_count) {
        content_id = content_id_of_loaded_assets();
        identified_load = assets_load_count;
    }
    return content_id;
}

bool is_assets_pack_file(const char* path)
{
    // The pack is the program's own file, which a start may build anew.
    std::FILE* file = open_outside_file(path, assets_pack_file_max, nullptr, nullptr, nullptr, ReadNote::unnoted);
    if (!file) return false;
    char magic[4];
    // Only the magic is looked at, so a pack that is cut short or of another format also gives
    // true; check_pack tells those apart. A file under four bytes gives false.
    const bool read = std::fread(magic, 1, 4, file) == 4;
    std::fclose(file);
    return read && std::memcmp(magic, pack_magic, 4) == 0;
}

namespace {

// Where the bytes of a pack come from while it is checked and loaded: the
// whole pack in memory, or an open file read a part at a time (so that its
// data can go straight into the regions).
struct PackSource {
    // When this is set, the file is not touched; the memory has to outlive the source, which does
    // not own it.
    const uint8_t* bytes;           // the pack in memory, or null
    std::FILE* file;                // else the file
    std::vector<uint8_t> scratch;   // the file's bytes last asked for
};

// `count` bytes of the pack at `position` (inside the pack's length), or
// null when the file cannot give them.
const uint8_t* pack_bytes_at(PackSource* source, size_t position, size_t count)
{
    // From memory the pointer leads into the pack itself. From a file it leads into scratch, which
    // the next call overwrites and may move, so a caller has to finish with one result before
    // asking for another.
    if (source->bytes) return source->bytes + position;
    try {
        // The buffer only grows, so small reads after a large one need no new memory. Running out
        // of memory comes back as null, the same as a failed read.
        if (source->scratch.size() < count) source->scratch.resize(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!read_file_at(source->file, position, source->scratch.data(), count)) return nullptr;
    return source->scratch.data();
}

const char* const pack_unreadable = "the assets pack cannot be read";

// The checks of a pack of `length` bytes against the layout in use, in the
// order their messages go; where each region's data starts.
const char* check_pack(PackSource* source, size_t length, size_t data_start[region_count])
{
    if (length == 0) return "the assets pack is empty";
    // No more than the file's length is asked for, so that a file shorter than the header can
    // still be looked at and gets the fitting message below.
    const uint8_t* header = pack_bytes_at(source, 0, std::min(length, assets_pack_header_size));
    if (!header) return pack_unreadable;
    // A start of the magic too short for the header is a pack cut short.
    if (length < assets_pack_header_size && std::memcmp(header, pack_magic, length < 4 ? length : 4) == 0)
        return "the assets pack is cut short";
    if (length < assets_pack_header_size || std::memcmp(header, pack_magic, 4) != 0)
        return "the file is not an assets pack";
    const uint32_t format = read_u32(header + 4);
    // The format is tested before the hash, since only a known format tells what the later fields
    // mean. Both come before the region walk, so a pack for another layout is told to be made
    // again rather than called cut short.
    if (format != assets_pack_format)
        return pack_error("the assets pack is of another format (%u; this game reads %u): it is to be made again",
                          format, assets_pack_format);
    const uint32_t hash = read_u32(header + 8);
    if (hash != assets_layout_hash())
        return pack_error("the assets pack is of another version of the game (%08X; this one reads %08X): it is "
                          "to be made again from the ROM set",
                          hash, assets_layout_hash());

    // Per region the pack holds a piece count, an offset and length pair for each piece, and then
    // the data padded to a multiple of 4. Every advance of position is first tested against what
    // is left, so length - position cannot wrap.
    size_t position = assets_pack_header_size;
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        size_t left = length - position;
        if (left < 4) return "the assets pack does not hold this game's layout";
        const uint8_t* count = pack_bytes_at(source, position, 4);
        if (!count) return pack_unreadable;
        // The counts and pairs must be exactly the layout's, even after the hash has matched: the
        // loader goes by the layout and never by the pairs, so the data has to lie just where the
        // layout says.
        if (read_u32(count) != pieces.count) return "the assets pack does not hold this game's layout";
        position += 4;
        left -= 4;
        // Dividing what is left avoids a product that could overflow: 64 pieces need 512 bytes of
        // pairs, so left / 8 must be at least 64.
        if (left / 8 < pieces.count) return "the assets pack does not hold this game's layout";
        const uint8_t* pairs = pack_bytes_at(source, position, size_t(pieces.count) * 8);
        if (!pairs) return pack_unreadable;
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const uint8_t* pair = pairs + size_t(i) * 8;
            if (read_u32(pair) != pieces.pieces[i].offset || read_u32(pair + 4) != pieces.pieces[i].length)
                return "the assets pack does not hold this game's layout";
        }
        position += size_t(pieces.count) * 8;
        left -= size_t(pieces.count) * 8;
        const uint64_t data_length = round_up_4(layout_data_length(pieces));
        if (left < data_length) return "the assets pack is cut short";
        data_start[region] = position;
        position += size_t(data_length);
    }
    // Only a surplus can get here, as too few bytes have already returned an error.
    if (position != length) return "the assets pack holds more than this game's layout";
    return nullptr;
}

// Zeroes what no piece of the layout covers in the target's buffers (a pack
// writes every piece's bytes itself).
void zero_layout_gaps(const AssetsTarget* target)
{
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        const uint32_t size = assets_region_size(region);
        uint32_t at = 0;
        // One turn more than there are pieces: the last one takes the gap between the final piece
        // and the region's end. In the built-in layout the sound region's first piece ends at
        // 0x8000 and the next starts at 0x10000, so the 0x8000 bytes between them are zeroed.
        for (uint32_t i = 0; i <= pieces.count; ++i) {
            const uint32_t from = i < pieces.count ? std::min(pieces.pieces[i].offset, size) : size;
            if (from > at) {
                if (target->data[region]) std::memset(target->data[region] + at, 0, from - at);
                if (target->fill[region]) std::memset(target->fill[region] + at, 0, from - at);
            }
            if (i < pieces.count) {
                const uint64_t end = uint64_t(pieces.pieces[i].offset) + pieces.pieces[i].length;
                // Held to the region's size, so a piece reaching past the end cannot push a later
                // memset out of the buffer, and never moved back.
                at = std::max(at, uint32_t(std::min<uint64_t>(end, size)));
            }
        }
    }
}

// True when the region has a data buffer and every piece lies inside it.
bool region_takes_pieces_in_place(const AssetsTarget* target, int region)
{
    if (!target->data[region]) return false;
    const AssetsLayoutRegion& pieces = assets_layout->regions[region];
    const uint32_t size = assets_region_size(region);
    // The length is compared with the room left after the offset, because offset + length could
    // wrap in 32 bits and seem to fit.
    for (uint32_t i = 0; i < pieces.count; ++i)
        if (pieces.pieces[i].offset > size || pieces.pieces[i].length > size - pieces.pieces[i].offset) return false;
    return true;
}

// Loads a checked pack: the regions' bytes that no piece covers are zeroed
// and every piece is put into the target. From a file, a region with a data
// buffer gets its pieces' bytes read straight into their places, and the
// program or sound region without one into the block its pieces keep.
const char* load_checked_pack(PackSource* source, const size_t data_start[region_count], const AssetsTarget* target)
{
    // From here on the target changes, which is why a pack has to pass check_pack first. A failure
    // further down returns without reaching assets_finish.
    if (const char* error = assets_begin_load(target)) return error;
    zero_layout_gaps(target);
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        // Only a pack in a file is read in place; one in memory is already at hand, and its pieces
        // are handed over from there.
        const bool in_place = !source->bytes && region_takes_pieces_in_place(target, region);
        const uint8_t* block = nullptr;
        if (in_place) {
            // The pieces lie back to back in the file: one read for every
            // run of them that lies back to back in the region too.
            size_t at = data_start[region];
            for (uint32_t i = 0; i < pieces.count;) {
                uint32_t j = i + 1;
                uint64_t run = pieces.pieces[i].length;
                // With the built-in layout the 64 program banks form one run, a single read of
                // 0x80000 bytes. The sound region takes two reads: 0x8000 bytes, then its six
                // banks as 0x18000. The padding after a region's data belongs to no run and is not
                // read.
                while (j < pieces.count && pieces.pieces[j].offset == pieces.pieces[j - 1].offset + pieces.pieces[j - 1].length) {
                    run += pieces.pieces[j].length;
                    ++j;
                }
                if (!read_file_at(source->file, at, target->data[region] + pieces.pieces[i].offset, size_t(run)))
                    return pack_unreadable;
                at += size_t(run);
                i = j;
            }
        } else {
            // The program and sound pieces keep their bytes in the block
            // they are read into; other bytes are copied from where they are.
            const size_t length = size_t(layout_data_length(pieces));
            // A pack in memory needs no block, since its bytes can be pointed at directly. From a
            // file, a region that gets no block falls back to the source's scratch buffer, which
            // holds until the next pack_bytes_at.
            uint8_t* own = source->bytes ? nullptr : assets_piece_block(region, length);
            if (own && !read_file_at(source->file, data_start[region], own, length)) return pack_unreadable;
            block = own ? own : pack_bytes_at(source, data_start[region], length);
            if (!block) return pack_unreadable;
        }
        size_t at = 0;
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const AssetsLayoutPiece& piece = pieces.pieces[i];
            // For a region read in place the source is the very spot in the target where the piece
            // belongs, so assets_put_piece has to cope with source and destination being the same.
            const uint8_t* bytes = in_place ? target->data[region] + piece.offset : block + at;
            if (!assets_put_piece(target, region, piece.offset, bytes, piece.length)) return assets_error_text();
            // Pieces follow each other in the block without padding; only the end of the whole
            // region's data is padded.
            at += piece.length;
        }
    }
    return assets_finish();
}

}  // namespace

const char* check_assets_pack_bytes(const uint8_t* bytes, size_t length, size_t data_start[region_count])
{
    // A source without a file: the check reads straight from the caller's bytes. The data_start
    // entries are complete only when the result is null.
    PackSource source = {bytes, nullptr, {}};
    return check_pack(&source, length, data_start);
}

const char* load_assets_pack_bytes(const uint8_t* bytes, size_t length, const AssetsTarget* target)
{
    // The whole pack is checked before anything reaches the regions.
    size_t data_start[region_count];
    PackSource source = {bytes, nullptr, {}};
    if (const char* error = check_pack(&source, length, data_start)) return error;
    return load_checked_pack(&source, data_start, target);
}

std::string read_assets_pack(const char* path, const AssetsTarget* target)
{
    uint64_t size = 0;
    FileFailure failure;
    std::FILE* file = open_outside_file(path, assets_pack_file_max, nullptr, &size, &failure, ReadNote::unnoted);
    if (!file) return std::string(pack_unreadable) + ": " + file_failure_text(failure);
    // The whole pack is checked before anything reaches the regions; its
    // data is then read where it goes.
    size_t data_start[region_count];
    PackSource source = {nullptr, file, {}};
    const char* error = check_pack(&source, size_t(size), data_start);
    if (!error) error = load_checked_pack(&source, data_start, target);
    // Closed whether the pack was taken or refused. The error may sit in a shared text buffer, so
    // it is copied into the returned string, which is empty on success.
    std::fclose(file);
    return error ? error : "";
}

uint8_t* build_assets_pack(AssetsByteSource source, size_t* length, const char** error)
{
    *length = 0;
    *error = nullptr;
    // The first pass tests every piece and adds up the exact size, so that the second can write
    // without testing for room. The built-in sound region, with 7 pieces and 0x20000 bytes of
    // data, takes 4 + 56 + 131072 = 131132 bytes.
    uint64_t total = assets_pack_header_size;
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        const uint32_t size = assets_region_size(region);
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const AssetsLayoutPiece& piece = pieces.pieces[i];
            if (piece.offset > size || piece.length > size - piece.offset) {
                *error = pack_error("the assets' layout is past the %s region's end (%X)",
                                    assets_region_name(region), piece.offset);
                return nullptr;
            }
        }
        total += 4 + 8 * uint64_t(pieces.count) + round_up_4(layout_data_length(pieces));
    }
    // This can only be true where size_t is narrower than 64 bits; there the cast below would cut
    // the size.
    if (total > SIZE_MAX) {
        *error = "no memory for the assets pack";
        return nullptr;
    }
    // calloc's zeros serve as the padding after each region's data, so equal assets give equal
    // packs. The block goes to the caller, who releases it with free.
    uint8_t* pack = static_cast<uint8_t*>(std::calloc(size_t(total), 1));
    if (!pack) {
        *error = "no memory for the assets pack";
        return nullptr;
    }
    std::memcpy(pack, pack_magic, 4);
    write_u32(pack + 4, assets_pack_format);
    write_u32(pack + 8, assets_layout_hash());
    size_t position = assets_pack_header_size;
    for (int region = 0; region < region_count; ++region) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[region];
        write_u32(pack + position, pieces.count);
        position += 4;
        for (uint32_t i = 0; i < pieces.count; ++i) {
            write_u32(pack + position, pieces.pieces[i].offset);
            write_u32(pack + position + 4, pieces.pieces[i].length);
            position += 8;
        }
        const size_t data_start = position;
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const AssetsLayoutPiece& piece = pieces.pieces[i];
            // An empty piece has its pair written but its source is not asked, as a null answer
            // would be taken for missing bytes.
            if (piece.length == 0) continue;
            const uint8_t* piece_bytes = source(region, i, &piece);
            if (!piece_bytes) {
                std::free(pack);
                *error = pack_error("the %s region's bytes at %X are not there to pack", assets_region_name(region),
                                    piece.offset);
                return nullptr;
            }
            std::memcpy(pack + position, piece_bytes, piece.length);
            position += piece.length;
        }
        // The padding is counted from the start of the region's data, the same way as in the sum
        // above and in check_pack: 5 bytes of data move position on by 8.
        position = data_start + size_t(round_up_4(position - data_start));
    }
    *length = size_t(total);
    return pack;
}

const uint8_t* loaded_piece_bytes(int region, uint32_t index, const AssetsLayoutPiece* piece)
{
    if (!assets_loaded || region < 0 || region >= region_count) return nullptr;
    if (region == region_program || region == region_sound) {
        const AssetsPieceList& list = region == region_program ? program_pieces : sound_pieces;
        // The piece is found by its index alone, so the loaded list must run in the layout's
        // order; write_assets_pack makes sure of that beforehand. The length test keeps the copy
        // within the loaded bytes.
        if (index >= list.count || list.items[index].length < piece->length) return nullptr;
        return list.items[index].bytes;
    }
    const AssetsSpanList& spans = region_spans[region];
    if (index >= spans.count || !region_buffers[region] || spans.items[index].length < piece->length) return nullptr;
    return region_buffers[region] + spans.items[index].offset;
}

const uint8_t* rom_region_piece_bytes(int region, uint32_t, const AssetsLayoutPiece* piece)
{
    uint8_t* buffer = region_buffer_of_rom_set(region);
    // The index is not needed: the ROM buffers hold whole regions, so the offset is enough to find
    // a piece.
    const uint32_t size = assets_region_size(region);
    if (!buffer || piece->offset > size || piece->length > size - piece->offset) return nullptr;
    return buffer + piece->offset;
}

// True when the loaded pieces (program, sound) or spans (the others) of a
// region are exactly the layout's.
static bool loaded_region_matches_layout(int region)
{
    const AssetsLayoutRegion& pieces = assets_layout->regions[region];
    size_t count = 0;
    if (region == region_program || region == region_sound) {
        const AssetsPieceList& list = region == region_program ? program_pieces : sound_pieces;
        // Compared one by one in order, so the same pieces in another order, or one piece split in
        // two, do not match.
        if (list.count != pieces.count) return false;
        for (uint32_t i = 0; i < pieces.count; ++i)
            if (list.items[i].offset != pieces.pieces[i].offset || list.items[i].length != pieces.pieces[i].length)
                return false;
        return true;
    }
    const AssetsSpan* spans = assets_region_spans(region, &count);
    if (count != pieces.count) return false;
    for (uint32_t i = 0; i < pieces.count; ++i)
        if (spans[i].offset != pieces.pieces[i].offset || spans[i].length != pieces.pieces[i].length) return false;
    return true;
}

std::string write_assets_pack(const char* path, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    // Only a finished load counts: the lists of a load that failed half way
    // are not assets.
    bool any = false;
    if (assets_loaded) {
        any = program_pieces.count > 0 || sound_pieces.count > 0;
        // Any one region with something in it is enough here; whether the regions are complete is
        // settled by the comparison with the layout that follows.
        for (int region = 0; region < region_count; ++region) any = any || region_spans[region].count > 0;
    }
    if (!any) return "no assets have been loaded to pack";
    for (int region = 0; region < region_count; ++region)
        if (!loaded_region_matches_layout(region))
            return pack_error("the assets loaded do not have this build's layout (their %s region differs): "
                              "runtime/assets/assets_layout is to be written again from them (quorbles_assets_check "
                              "--write-layout) and the game built again",
                              assets_region_name(region));
    size_t length = 0;
    const char* error = nullptr;
    uint8_t* pack = build_assets_pack(loaded_piece_bytes, &length, &error);
    if (!pack) return error;
    const bool written = write_file_replacing(path, pack, length, failure);
    std::free(pack);
    if (written) return {};
    return file_cannot_be_written(path, *failure);
}

std::string load_assets_pack_from_rom_set(const char* path, const AssetsTarget* target)
{
    // A text that is not empty is romset_read's error and ends the load before a pack is built.
    if (std::string unread = romset_read(path); !unread.empty()) return unread;
    size_t length = 0;
    const char* error = nullptr;
    uint8_t* pack = build_assets_pack(rom_region_piece_bytes, &length, &error);
    // The pack now holds copies of the pieces, so the assembled ROM bytes are wiped, even when
    // building failed. This leaves in the fixed buffers no ROM bytes that the layout does not
    // name. A buffer that is also the target's is spared, because the load below zeroes its gaps
    // and fills its pieces.
    for (int region = 0; region < region_count; ++region) {
        uint8_t* buffer = region_buffer_of_rom_set(region);
        bool own = false;
        for (int r = 0; r < region_count; ++r) own = own || target->data[r] == buffer;
        if (buffer && !own) std::memset(buffer, 0, assets_region_size(region));
    }
    if (!pack) return error;
    // The bytes take the same check and load as a pack given in memory, so the regions end up as
    // they would from a written pack.
    const char* result = load_assets_pack_bytes(pack, length, target);
    std::free(pack);
    return result ? result : "";
}
