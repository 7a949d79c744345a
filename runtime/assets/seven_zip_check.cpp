// The bounded walk over a 7z archive's database. Every read goes through a
// cursor that never passes its end; every loop runs over a count already
// checked against the bytes left or a bound, or stops at the end of its
// bytes; nothing recurses.
#include "runtime/assets/seven_zip_check.h"

#include <lzma.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/crc32.h"

// Checks that a 7z archive's structure holds together and stays within fixed bounds, giving null
// when it does and an error text otherwise; members are not unpacked. check_7z_file and
// check_7z_bytes wrap their input as a SevenZipSource for check_7z_structure, which loads the
// database into memory and, when that is itself packed, describes it with read_streams and expands
// it with unpack_database. read_header then walks the plain database. The readers share one
// Cursor, which each leaves after what it consumed, and one Walk, whose bounds must be set before
// a walk starts and which keeps the first error.
const char* const seven_zip_member_too_large =
    "the 7z archive is damaged (a file in it is larger than any ROM set file)";

namespace {

// Property numbers of the database.
enum : uint8_t {
    id_end = 0x00,
    id_header = 0x01,
    id_archive_properties = 0x02,
    id_additional_streams = 0x03,
    id_main_streams = 0x04,
    id_files = 0x05,
    id_pack_info = 0x06,
    id_unpack_info = 0x07,
    id_substreams = 0x08,
    id_size = 0x09,
    id_crc = 0x0A,
    id_folder = 0x0B,
    id_unpack_size = 0x0C,
    id_unpack_stream_count = 0x0D,
    // Stands where id_header would when the database is itself packed; check_7z_structure unpacks
    // it and then expects id_header in the result.
    id_encoded_header = 0x17,
};

constexpr size_t signature_header_size = seven_zip_signature_header_size;

const char* damaged() { return seven_zip_error_text(seven_zip_damaged_data); }

// The unread bytes, from at up to but not including end. It is passed by reference so that a
// reader's progress carries over to the next one; at never exceeds end, which keeps left from
// wrapping.
struct Cursor {
    const uint8_t* at;
    const uint8_t* end;
};

size_t left(const Cursor& c) { return size_t(c.end - c.at); }

bool read_byte(Cursor& c, uint8_t* value)
{
    if (c.at == c.end) return false;
    *value = *c.at++;
    return true;
}

// The format's number: the first byte's leading 1 bits say how many bytes
// follow (little-endian), its other bits are the value's top.
bool read_number(Cursor& c, uint64_t* value)
{
    uint8_t first = 0;
    if (!read_byte(c, &first)) return false;
    uint64_t result = 0;
    uint8_t mask = 0x80;
    // The bytes 0x81 0x02 read as 258: the top bit is set, so 0x02 becomes the low byte, then the
    // clear second bit ends the count and the remaining 1 is shifted up by 8. A first byte of 0xFF
    // runs the loop to its end and takes all 64 bits from the eight bytes after it.
    for (int i = 0; i < 8; ++i) {
        if ((first & mask) == 0) {
            result |= uint64_t(first & (mask - 1)) << (8 * i);
            *value = result;
            return true;
        }
        uint8_t next = 0;
        if (!read_byte(c, &next)) return false;
        result |= uint64_t(next) << (8 * i);
        mask >>= 1;
    }
    *value = result;
    return true;
}

bool skip(Cursor& c, uint64_t count)
{
    // Compared with the room left instead of advancing first, since a huge count could carry the
    // pointer past the buffer.
    if (count > left(c)) return false;
    c.at += count;
    return true;
}

// A set of CRCs: all-defined byte or a bit field, then 4 bytes each.
bool skip_digests(Cursor& c, uint64_t count, std::vector<bool>* defined)
{
    uint8_t all = 0;
    if (!read_byte(c, &all)) return false;
    if (defined) defined->assign(count, all != 0);
    uint64_t defined_count = count;
    if (!all) {
        if ((count + 7) / 8 > left(c)) return false;
        defined_count = 0;
        for (uint64_t i = 0; i < count; ++i) {
            // Bits run from the highest down: of 10 flags in two bytes, flag 0 is bit 7 of the
            // first byte and flag 9 is bit 6 of the second.
            const bool bit = (c.at[i / 8] >> (7 - i % 8)) & 1;
            if (defined) (*defined)[i] = bit;
            defined_count += bit;
        }
        c.at += (count + 7) / 8;
    }
    // Dividing the room by 4 first means the product cannot overflow when it is computed.
    return defined_count <= left(c) / 4 && skip(c, defined_count * 4);
}

// One group of coders that turns packed streams into a single output. The method and properties
// fields describe the first coder, and unpack_database relies on them only after checking that it
// is the sole one.
struct Folder {
    uint64_t out_count;
    // The in streams that no bind pair feeds, which therefore read from the archive's packed
    // streams.
    uint64_t packed_count;
    uint64_t final_out;  // the out stream no bind pair takes
    uint64_t unpack_size;
    uint64_t method_bytes;  // the single coder's method id (for the packed database)
    int method_size;
    uint64_t coder_count;
    std::vector<uint8_t> properties;  // the single coder's properties
};

// Filled section by section by read_streams. The two have_ flags tell an absent section from one
// with a count of zero, and an entry of folder_crcs means something only where folder_crc_defined
// is set.
struct Streams {
    uint64_t pack_position = 0;
    std::vector<uint64_t> pack_sizes;
    bool have_pack = false;
    std::vector<Folder> folders;
    std::vector<bool> folder_crc_defined;
    std::vector<uint32_t> folder_crcs;
    bool have_unpack = false;
};

struct Walk {
    uint64_t body_size = 0;     // bytes between the signature header and the database
    uint64_t unpack_bound = 0;  // the most one folder may unpack to
    const char* error = nullptr;
};

// The first text wins, so outer readers can call this again with the general damage message
// without hiding the more exact one from deeper down. It returns false so that a failing reader
// can return it directly.
bool fail(Walk& w, const char* error)
{
    if (!w.error) w.error = error;
    return false;
}

// The id's first byte is the most significant: 03 01 01 becomes 0x030101. Sizes above 8 would lose
// the leading bytes, and read_folder refuses them.
uint64_t method_of(const uint8_t* id, int size)
{
    uint64_t method = 0;
    for (int i = 0; i < size; ++i) method = method << 8 | id[i];
    return method;
}

constexpr uint64_t method_copy = 0x00;
constexpr uint64_t method_lzma = 0x030101;
constexpr uint64_t method_lzma2 = 0x21;

// The length is compared too, because leading zero bytes vanish in the number: the two-byte id 00
// 21 has the same value as the one-byte 21.
bool method_taken(uint64_t method, int size)
{
    static const struct {
        uint64_t method;
        int size;
    } taken[] = {
        {method_copy, 1},  {method_lzma2, 1}, {method_lzma, 3}, {0x03, 1},        // delta
        {0x03030103, 4},   {0x0303011B, 4},                                        // x86 branch, its 4-stream form
        {0x03030205, 4},   {0x03030401, 4},   {0x03030501, 4}, {0x03030701, 4}, {0x03030805, 4},
    };
    for (const auto& t : taken)
        if (t.method == method && t.size == size) return true;
    return false;
}

// The dictionary an LZMA or LZMA2 coder's properties ask for.
bool dictionary_of(uint64_t method, const std::vector<uint8_t>& properties, uint64_t* size)
{
    // LZMA has five property bytes: one that packs three settings, with 9 * 5 * 5 combinations,
    // then the dictionary size in little-endian order.
    if (method == method_lzma) {
        if (properties.size() != 5 || properties[0] >= 9 * 5 * 5) return false;
        *size = uint64_t(properties[1]) | uint64_t(properties[2]) << 8 | uint64_t(properties[3]) << 16 |
                uint64_t(properties[4]) << 24;
        return true;
    }
    // Any method other than LZMA is taken as LZMA2 here, so callers ask only about these two. Its
    // one byte encodes the size: 24 gives 2 << 23, or 16 MiB, and 25 gives 3 << 23, or 24 MiB. For
    // 40 the formula would give 4 GiB, one more than 32 bits hold, hence the special case.
    if (properties.size() != 1 || properties[0] > 40) return false;
    const unsigned p = properties[0];
    *size = p == 40 ? 0xFFFFFFFFull : uint64_t(2 | (p & 1)) << (p / 2 + 11);
    return true;
}

// Reads the coders, then the bind pairs, then the packed stream indexes, in the order they are
// stored; the later parts have no counts of their own and depend on the totals from the coders.
bool read_folder(Walk& w, Cursor& c, Folder* folder)
{
    uint64_t coder_count = 0;
    if (!read_number(c, &coder_count)) return fail(w, damaged());
    if (coder_count == 0 || coder_count > seven_zip_coders_max) return fail(w, damaged());
    uint64_t in_total = 0, out_total = 0;
    folder->coder_count = coder_count;
    for (uint64_t i = 0; i < coder_count; ++i) {
        uint8_t flags = 0;
        if (!read_byte(c, &flags)) return fail(w, damaged());
        const int id_size = flags & 0x0F;
        if ((flags & 0x80) || id_size > 8 || !skip(c, uint64_t(id_size))) return fail(w, damaged());
        // skip has already moved the cursor past the id, so the id lies just behind it.
        const uint64_t method = method_of(c.at - id_size, id_size);
        uint64_t in = 1, out = 1;
        // Without this flag a coder has one in stream and one out stream, and no counts are
        // stored.
        if ((flags & 0x10) && (!read_number(c, &in) || !read_number(c, &out))) return fail(w, damaged());
        // Bounding each count, with the number of coders bounded above, keeps the totals from
        // overflowing before they are checked after the loop.
        if (in == 0 || out == 0 || in > seven_zip_coders_max || out > seven_zip_coders_max)
            return fail(w, damaged());
        in_total += in;
        out_total += out;
        std::vector<uint8_t> properties;
        if (flags & 0x20) {
            uint64_t size = 0;
            if (!read_number(c, &size) || !skip(c, size)) return fail(w, damaged());
            // The size was checked against the bytes left, so this copy can never be larger than
            // the database.
            properties.assign(c.at - size, c.at);
        }
        if (!method_taken(method, id_size)) return fail(w, seven_zip_error_text(seven_zip_unsupported));
        // A decoder needs memory for its dictionary, so the size asked for is limited here, before
        // anything is decoded.
        if (method == method_lzma || (method == method_lzma2 && id_size == 1)) {
            uint64_t dictionary = 0;
            if (!dictionary_of(method, properties, &dictionary) || dictionary > seven_zip_dictionary_max)
                return fail(w, damaged());
        }
        if (i == 0) {
            folder->method_bytes = method;
            folder->method_size = id_size;
            folder->properties = properties;
        }
    }
    if (in_total > 2 * seven_zip_coders_max || out_total > 2 * seven_zip_coders_max) return fail(w, damaged());
    // Bind pairs join all but one out stream to an in stream; the in streams
    // left over are the folder's packed streams.
    const uint64_t pair_count = out_total - 1;
    // At least one in stream must remain to take packed data. A branch filter over LZMA has two in
    // and two out streams, so one pair, which leaves one packed stream.
    if (pair_count >= in_total) return fail(w, damaged());
    std::vector<bool> bound_out(out_total, false);
    for (uint64_t i = 0; i < pair_count; ++i) {
        uint64_t in_index = 0, out_index = 0;
        if (!read_number(c, &in_index) || !read_number(c, &out_index)) return fail(w, damaged());
        if (in_index >= in_total || out_index >= out_total || bound_out[out_index]) return fail(w, damaged());
        bound_out[out_index] = true;
    }
    folder->out_count = out_total;
    folder->packed_count = in_total - pair_count;
    folder->final_out = 0;
    // The pairs took out_total - 1 different out streams, as repeats were refused, so exactly one
    // is left for this loop to find.
    for (uint64_t i = 0; i < out_total; ++i)
        if (!bound_out[i]) folder->final_out = i;
    // With a single packed stream its index is implied and not stored, so trying to read one would
    // swallow the next property.
    if (folder->packed_count > 1)
        for (uint64_t i = 0; i < folder->packed_count; ++i) {
            uint64_t index = 0;
            if (!read_number(c, &index) || index >= in_total) return fail(w, damaged());
        }
    return true;
}

bool read_pack_info(Walk& w, Cursor& c, Streams* s)
{
    uint64_t count = 0;
    if (!read_number(c, &s->pack_position) || !read_number(c, &count)) return fail(w, damaged());
    if (count > seven_zip_items_max) return fail(w, damaged());
    s->have_pack = true;
    s->pack_sizes.assign(count, 0);
    bool have_sizes = false;
    for (;;) {
        uint8_t id = 0;
        if (!read_byte(c, &id)) return fail(w, damaged());
        if (id == id_end) break;
        if (id == id_size && !have_sizes) {
            // Each size takes at least one byte, so a count above the bytes left cannot be
            // satisfied.
            if (count > left(c)) return fail(w, damaged());
            have_sizes = true;
            for (uint64_t& size : s->pack_sizes)
                if (!read_number(c, &size)) return fail(w, damaged());
        } else if (id == id_crc) {
            if (!skip_digests(c, count, nullptr)) return fail(w, damaged());
        } else {
            return fail(w, damaged());
        }
    }
    // The packed streams lie one after another from the pack position.
    uint64_t end = s->pack_position;
    if (end > w.body_size) return fail(w, seven_zip_error_text(seven_zip_input_ends));
    for (uint64_t size : s->pack_sizes) {
        // end never exceeds body_size, so the subtraction cannot wrap, while adding first could.
        // With a body of 1000, position 600 and sizes 300 and 200, the first moves end to 900 and
        // the second is refused against the 100 left.
        if (size > w.body_size - end) return fail(w, seven_zip_error_text(seven_zip_input_ends));
        end += size;
    }
    return true;
}

bool read_unpack_info(Walk& w, Cursor& c, Streams* s)
{
    uint8_t id = 0;
    uint64_t count = 0;
    if (!read_byte(c, &id) || id != id_folder || !read_number(c, &count)) return fail(w, damaged());
    // A folder takes two bytes at least: its coder count and a coder's flags.
    if (count > seven_zip_items_max || count > left(c) / 2) return fail(w, damaged());
    uint8_t external = 0;
    // A nonzero byte says the folder definitions are kept in another stream, which this walk does
    // not follow.
    if (!read_byte(c, &external) || external != 0) return fail(w, damaged());
    s->folders.assign(count, Folder{});
    uint64_t packed_total = 0;
    for (Folder& folder : s->folders) {
        // read_folder has already recorded its error, so plain false is enough.
        if (!read_folder(w, c, &folder)) return false;
        packed_total += folder.packed_count;
    }
    // The folders draw their inputs from the packed streams in turn, so together they cannot need
    // more than were listed.
    if (s->have_pack && packed_total > s->pack_sizes.size()) return fail(w, damaged());
    if (!read_byte(c, &id) || id != id_unpack_size) return fail(w, damaged());
    for (Folder& folder : s->folders)
        for (uint64_t i = 0; i < folder.out_count; ++i) {
            uint64_t size = 0;
            // Sizes come for every out stream, intermediate ones included, and each is held to the
            // bound; only the final one is kept as the folder's size.
            if (!read_number(c, &size) || size > w.unpack_bound) return fail(w, damaged());
            if (i == folder.final_out) folder.unpack_size = size;
        }
    s->folder_crc_defined.assign(count, false);
    s->folder_crcs.assign(count, 0);
    for (;;) {
        if (!read_byte(c, &id)) return fail(w, damaged());
        if (id == id_end) break;
        if (id != id_crc) return fail(w, damaged());
        // Remembered because skip_digests moves the cursor past the values, which are read below
        // from here. With 10 folders and a bit field the CRCs start at digests + 1 + 2.
        const uint8_t* digests = c.at;
        if (!skip_digests(c, count, &s->folder_crc_defined)) return fail(w, damaged());
        // Where the CRCs lie: after the all-defined byte and any bit field.
        const uint8_t* crc = digests + 1 + (digests[0] ? 0 : (count + 7) / 8);
        // Only folders marked as defined have four bytes stored, so crc advances for those alone;
        // skip_digests has already made sure the bytes are there.
        for (uint64_t i = 0; i < count; ++i)
            if (s->folder_crc_defined[i]) {
                s->folder_crcs[i] = uint32_t(crc[0]) | uint32_t(crc[1]) << 8 | uint32_t(crc[2]) << 16 |
                                    uint32_t(crc[3]) << 24;
                crc += 4;
            }
    }
    s->have_unpack = true;
    return true;
}

// Splits each folder's output into members and checks their sizes. Without a stream count every
// folder is one member. The id read last is carried from one optional part to the next.
bool read_substreams(Walk& w, Cursor& c, Streams* s)
{
    const size_t folder_count = s->folders.size();
    std::vector<uint64_t> per_folder(folder_count, 1);
    uint64_t total = folder_count;
    uint8_t id = 0;
    if (!read_byte(c, &id)) return fail(w, damaged());
    if (id == id_unpack_stream_count) {
        total = 0;
        for (uint64_t& n : per_folder) {
            // Comparing with what remains of the limit keeps the running total within it and free
            // of overflow.
            if (!read_number(c, &n) || n > seven_zip_items_max - total) return fail(w, damaged());
            total += n;
        }
        if (!read_byte(c, &id)) return fail(w, damaged());
    }
    // Each member's size; the last of a folder's is what its others leave.
    const bool sizes_given = id == id_size;
    for (size_t f = 0; f < folder_count; ++f) {
        if (per_folder[f] == 0) continue;
        uint64_t used = 0;
        // A folder of n members stores n - 1 sizes: for 1000 bytes with 300 and 500 given, the
        // third member has 200. Several members without any sizes are refused, while a single one
        // needs none.
        for (uint64_t i = 0; i + 1 < per_folder[f]; ++i) {
            uint64_t size = 0;
            if (!sizes_given || !read_number(c, &size)) return fail(w, damaged());
            if (size > s->folders[f].unpack_size - used) return fail(w, damaged());
            if (size > extracted_member_size_max) return fail(w, seven_zip_member_too_large);
            used += size;
        }
        if (s->folders[f].unpack_size - used > extracted_member_size_max)
            return fail(w, seven_zip_member_too_large);
    }
    // If sizes were present, id still holds id_size and the next one has to be read; otherwise it
    // already holds the next property.
    if (sizes_given && !read_byte(c, &id)) return fail(w, damaged());
    // The CRCs not already given by a folder of one member.
    uint64_t unknown = 0;
    // A folder with one member and a known CRC does not repeat it. For folders of 1, 1 and 4
    // members where only the first has a CRC, 1 + 4 = 5 digests follow.
    for (size_t f = 0; f < folder_count; ++f)
        if (!(per_folder[f] == 1 && s->folder_crc_defined[f])) unknown += per_folder[f];
    for (;;) {
        if (id == id_end) return true;
        if (id != id_crc || !skip_digests(c, unknown, nullptr)) return fail(w, damaged());
        if (!read_byte(c, &id)) return fail(w, damaged());
    }
}

// Pack info, unpack info and sub-streams, each at most once and in order.
bool read_streams(Walk& w, Cursor& c, Streams* s, bool members)
{
    uint8_t id = 0;
    if (!read_byte(c, &id)) return fail(w, damaged());
    if (id == id_pack_info) {
        if (!read_pack_info(w, c, s) || !read_byte(c, &id)) return fail(w, damaged());
    }
    if (id == id_unpack_info) {
        if (!read_unpack_info(w, c, s) || !read_byte(c, &id)) return fail(w, damaged());
    }
    if (id == id_substreams) {
        // Sub-streams divide the folders of the unpack info, so they make no sense before it.
        if (!s->have_unpack || !read_substreams(w, c, s) || !read_byte(c, &id)) return fail(w, damaged());
    } else if (members) {
        // No sub-streams: each folder is one member.
        for (const Folder& folder : s->folders)
            if (folder.unpack_size > extracted_member_size_max) return fail(w, seven_zip_member_too_large);
    }
    if (id != id_end) return fail(w, damaged());
    return true;
}

// Steps over each property by its stored size without looking inside; names, times and attributes
// have no part in this check.
bool read_files(Walk& w, Cursor& c)
{
    uint64_t count = 0;
    if (!read_number(c, &count) || count > seven_zip_items_max) return fail(w, damaged());
    for (;;) {
        uint8_t id = 0;
        uint64_t size = 0;
        if (!read_byte(c, &id)) return fail(w, damaged());
        if (id == id_end) return true;
        if (!read_number(c, &size) || !skip(c, size)) return fail(w, damaged());
    }
}

// Walks the sections after id_header, each optional but in this fixed order; a section out of
// place leaves an id other than id_end and fails at the bottom.
bool read_header(Walk& w, Cursor& c)
{
    uint8_t id = 0;
    if (!read_byte(c, &id)) return fail(w, damaged());
    if (id == id_archive_properties) {
        for (;;) {
            uint8_t type = 0;
            uint64_t size = 0;
            if (!read_byte(c, &type)) return fail(w, damaged());
            if (type == id_end) break;
            if (!read_number(c, &size) || !skip(c, size)) return fail(w, damaged());
        }
        if (!read_byte(c, &id)) return fail(w, damaged());
    }
    if (id == id_additional_streams) {
        // Kept only while this section is checked; nothing later uses its contents.
        Streams additional;
        if (!read_streams(w, c, &additional, false) || !read_byte(c, &id)) return fail(w, damaged());
    }
    if (id == id_main_streams) {
        Streams main;
        if (!read_streams(w, c, &main, true) || !read_byte(c, &id)) return fail(w, damaged());
    }
    if (id == id_files) {
        if (!read_files(w, c) || !read_byte(c, &id)) return fail(w, damaged());
    }
    if (id != id_end) return fail(w, damaged());
    return true;
}

// Unpacks the packed database (one copy, LZMA or LZMA2 coder) into out.
bool unpack_database(Walk& w, const SevenZipSource& source, const Streams& s, std::vector<uint8_t>* out)
{
    if (!s.have_pack || s.folders.size() != 1 || s.pack_sizes.empty()) return fail(w, damaged());
    const Folder& folder = s.folders[0];
    if (folder.coder_count != 1 || folder.packed_count != 1) return fail(w, seven_zip_error_text(seven_zip_unsupported));
    const bool lzma = folder.method_bytes == method_lzma && folder.method_size == 3;
    const bool lzma2 = folder.method_bytes == method_lzma2 && folder.method_size == 1;
    const bool copy = folder.method_bytes == method_copy && folder.method_size == 1;
    if (!lzma && !lzma2 && !copy) return fail(w, seven_zip_error_text(seven_zip_unsupported));
    const uint64_t packed_size = s.pack_sizes[0];
    // The packed size is limited before memory is taken for it. The unpacked size was already held
    // to unpack_bound while the folder was read.
    if (packed_size > seven_zip_header_max || folder.unpack_size == 0) return fail(w, damaged());
    std::vector<uint8_t> packed(static_cast<size_t>(packed_size));
    // pack_position counts from the end of the signature header, not from the start of the
    // archive.
    if (!source.read_at(source.context, signature_header_size + s.pack_position, packed.data(), packed.size()))
        return fail(w, seven_zip_error_text(seven_zip_input_ends));
    out->assign(size_t(folder.unpack_size), 0);
    if (copy) {
        // The copy takes out->size() bytes from packed, so packed must hold at least that many;
        // extra bytes are ignored.
        if (packed_size < folder.unpack_size) return fail(w, damaged());
        std::memcpy(out->data(), packed.data(), out->size());
    } else {
        uint64_t dictionary = 0;
        if (!dictionary_of(folder.method_bytes, folder.properties, &dictionary)) return fail(w, damaged());
        lzma_options_lzma options;
        lzma_filter filters[2] = {{lzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, nullptr},
                                  {LZMA_VLI_UNKNOWN, nullptr}};
        void* decoded_options = nullptr;
        filters[0].options = nullptr;
        // With a null allocator liblzma allocates the options with malloc, so they must be
        // released with free.
        if (lzma_properties_decode(&filters[0], nullptr, folder.properties.data(), folder.properties.size()) !=
            LZMA_OK)
            return fail(w, damaged());
        decoded_options = filters[0].options;
        // The dictionary need not be larger than what is unpacked.
        std::memcpy(&options, decoded_options, sizeof options);
        const uint64_t enough = folder.unpack_size < 4096 ? 4096 : folder.unpack_size;
        // A match cannot reach back further than the start of the output, so a smaller dictionary
        // decodes the same data with less memory: a 10000-byte database that asks for 16 MiB gets
        // 10000. The floor of 4096 is the smallest size LZMA dictionaries have.
        if (options.dict_size > enough) options.dict_size = uint32_t(enough);
        filters[0].options = &options;
        lzma_stream stream = LZMA_STREAM_INIT;
        const bool started = lzma_raw_decoder(&stream, filters) == LZMA_OK;
        // The settings were copied into the local options above, so this can be released whether
        // or not the decoder started.
        std::free(decoded_options);
        if (!started) return fail(w, seven_zip_error_text(seven_zip_no_memory));
        stream.next_in = packed.data();
        stream.avail_in = packed.size();
        stream.next_out = out->data();
        stream.avail_out = out->size();
        lzma_ret result = LZMA_OK;
        // Each step takes input or gives output; it ends when either runs out.
        while (result == LZMA_OK && stream.avail_out > 0) {
            const size_t in_before = stream.avail_in, out_before = stream.avail_out;
            result = lzma_code(&stream, LZMA_FINISH);
            if (stream.avail_in == in_before && stream.avail_out == out_before) break;
        }
        // A full output buffer is the test, not the decoder's result, because a raw LZMA stream
        // need not carry an end marker and may leave result at LZMA_OK.
        const bool whole = stream.avail_out == 0;
        lzma_end(&stream);
        if (!whole) return fail(w, damaged());
    }
    // The CRC covers the unpacked bytes and is checked before any of them are parsed.
    if (s.folder_crc_defined[0] && crc32(out->data(), out->size()) != s.folder_crcs[0])
        return fail(w, seven_zip_error_text(seven_zip_crc_error));
    return true;
}

struct Memory {
    const uint8_t* bytes;
    size_t size;
};

bool memory_read_at(void* context, uint64_t offset, uint8_t* out, size_t length)
{
    const Memory* memory = static_cast<const Memory*>(context);
    // The offset is compared first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow.
    if (offset > memory->size || length > memory->size - offset) return false;
    std::memcpy(out, memory->bytes + offset, length);
    return true;
}

bool file_read_at(void* context, uint64_t offset, uint8_t* out, size_t length)
{
    std::FILE* file = static_cast<std::FILE*>(context);
    // fseek takes a long, which is 32 bits on some platforms, so an offset it cannot hold is
    // refused before the cast.
    if (offset > uint64_t(LONG_MAX) || std::fseek(file, long(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, length, file) == length;
}

}  // namespace

// Reads the signature header, then the database it points at. The source must stay readable
// throughout, since a packed database needs a second read for its packed bytes.
const char* check_7z_structure(const SevenZipSource& source)
{
    uint8_t start[signature_header_size];
    if (source.size < signature_header_size || !source.read_at(source.context, 0, start, sizeof start) ||
        std::memcmp(start, seven_zip_signature, sizeof seven_zip_signature) != 0)
        return seven_zip_error_text(seven_zip_no_archive);
    Walk w;
    const uint64_t after_start = source.size - signature_header_size;
    const uint64_t offset = seven_zip_u64(start + 12);
    const uint64_t size = seven_zip_u64(start + 20);
    // Both tests are written without adding offset and size, which come from the archive and could
    // overflow 64 bits.
    if (offset > after_start || size > after_start - offset) return seven_zip_error_text(seven_zip_input_ends);
    // The packed streams lie before the database.
    w.body_size = offset;
    if (size == 0) return nullptr;  // an empty archive
    // Checked before the buffer below is allocated, so the archive's own figure cannot demand
    // unlimited memory.
    if (size > seven_zip_header_max) return damaged();
    std::vector<uint8_t> database(static_cast<size_t>(size));
    if (!source.read_at(source.context, signature_header_size + offset, database.data(), database.size()))
        return seven_zip_error_text(seven_zip_input_ends);

    Cursor c{database.data(), database.data() + database.size()};
    uint8_t id = 0;
    if (!read_byte(c, &id)) return damaged();
    // Declared outside the block below because the cursor points into it until read_header is
    // done.
    std::vector<uint8_t> unpacked;
    if (id == id_encoded_header) {
        Streams s;
        // At this stage the folder holds the packed database, so it gets the database's limit; the
        // limit for folders of members replaces it before read_header.
        w.unpack_bound = seven_zip_header_max;
        if (!read_streams(w, c, &s, false)) return w.error;
        if (!unpack_database(w, source, s, &unpacked)) return w.error;
        c = Cursor{unpacked.data(), unpacked.data() + unpacked.size()};
        if (!read_byte(c, &id)) return damaged();
    }
    // Also refuses a database that unpacks to another packed one, so there is at most one layer to
    // expand.
    if (id != id_header) return damaged();
    w.unpack_bound = seven_zip_folder_max;
    if (!read_header(w, c)) return w.error;
    return nullptr;
}

// Takes the size by seeking to the end and leaves the file position moved; the file stays open and
// belongs to the caller.
const char* check_7z_file(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return damaged();
    const long size = std::ftell(file);
    if (size < 0) return damaged();
    return check_7z_structure(SevenZipSource{file, file_read_at, uint64_t(size)});
}

// The archive bytes are borrowed, not owned, and must stay valid until the call returns.
const char* check_7z_bytes(const uint8_t* archive, size_t size)
{
    Memory memory{archive, size};
    return check_7z_structure(SevenZipSource{&memory, memory_read_at, size});
}
