// Raw DEFLATE decoding.
//
// Codes are canonical: a table holds the count of codes of each length and
// the symbols sorted by (length, value), and decoding walks the lengths bit
// by bit. In front of that walk sits a small direct-lookup table of the
// short codes (the frequent ones), so most symbols take one lookup; long
// codes and bit patterns that lead to no code go the canonical way. Bits are
// held in a 64-bit buffer, least significant first; past the end of the
// input the buffer is fed zero bits that are counted, and a symbol that used
// any of them fails the stream. No allocation: dynamic tables live on the
// stack, the fixed ones in static storage.
#include "runtime/assets/inflate.h"

#include <bit>
#include <cstring>

namespace {

// Symbol descriptions kept in the lookup entries:
// bits 0-3 code length (0: not in the direct table), bits 4-7 extra bits,
// bits 8-9 kind, bits 16-31 value (literal, length base or distance base).
constexpr uint32_t kind_literal = 0u << 8;
constexpr uint32_t kind_end = 1u << 8;
constexpr uint32_t kind_base = 2u << 8;
constexpr uint32_t kind_bad = 3u << 8;
constexpr uint32_t kind_mask = 3u << 8;

constexpr uint32_t describe(uint32_t kind, uint32_t extra, uint32_t value)
{
    return (value << 16) | kind | (extra << 4);
}

struct SymbolInfo {
    uint32_t items[288];
};

constexpr SymbolInfo make_literal_length_info()
{
    constexpr uint16_t bases[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr uint8_t extras[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    SymbolInfo info = {};
    for (uint32_t s = 0; s < 256; ++s) info.items[s] = describe(kind_literal, 0, s);
    info.items[256] = describe(kind_end, 0, 0);
    for (uint32_t s = 257; s < 286; ++s) info.items[s] = describe(kind_base, extras[s - 257], bases[s - 257]);
    info.items[286] = info.items[287] = describe(kind_bad, 0, 0);
    return info;
}

constexpr SymbolInfo make_distance_info()
{
    constexpr uint16_t bases[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    constexpr uint8_t extras[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    SymbolInfo info = {};
    for (uint32_t s = 0; s < 30; ++s) info.items[s] = describe(kind_base, extras[s], bases[s]);
    for (uint32_t s = 30; s < 288; ++s) info.items[s] = describe(kind_bad, 0, 0);
    return info;
}

constexpr SymbolInfo make_plain_info()
{
    SymbolInfo info = {};
    for (uint32_t s = 0; s < 288; ++s) info.items[s] = describe(kind_literal, 0, s);
    return info;
}

constexpr SymbolInfo literal_length_info = make_literal_length_info();
constexpr SymbolInfo distance_info = make_distance_info();
constexpr SymbolInfo code_length_info = make_plain_info();

constexpr int max_code_length = 15;

// A canonical code with a direct table of the codes up to fast_bits long.
template <int fast_bits>
struct HuffmanTable {
    uint16_t counts[max_code_length + 1];
    uint16_t symbols[288];
    const uint32_t* info;
    uint32_t fast[1u << fast_bits];
};

constexpr int literal_fast_bits = 10;
constexpr int distance_fast_bits = 8;
constexpr int code_length_fast_bits = 7;

using LiteralTable = HuffmanTable<literal_fast_bits>;
using DistanceTable = HuffmanTable<distance_fast_bits>;
using CodeLengthTable = HuffmanTable<code_length_fast_bits>;

struct ByteReversal {
    uint8_t items[256];
};

constexpr ByteReversal make_byte_reversal()
{
    ByteReversal table = {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t reversed = 0;
        for (int bit = 0; bit < 8; ++bit) reversed |= ((n >> bit) & 1u) << (7 - bit);
        table.items[n] = static_cast<uint8_t>(reversed);
    }
    return table;
}

constexpr ByteReversal byte_reversal = make_byte_reversal();

// The length low bits of code in reverse order (length 1 to 15): codes are
// stored from their first bit while the buffer is read from its lowest.
inline uint32_t reverse_code(uint32_t code, int length)
{
    const uint32_t reversed16 =
        uint32_t(byte_reversal.items[code & 0xFF]) << 8 | byte_reversal.items[(code >> 8) & 0xFF];
    return reversed16 >> (16 - length);
}

// Builds the table of count code lengths; false when over-subscribed.
// An incomplete code is accepted: its unused bit patterns decode to nothing.
template <int fast_bits>
bool build_table(HuffmanTable<fast_bits>& table, const uint8_t* lengths, int count, const uint32_t* info)
{
    table.info = info;
    std::memset(table.counts, 0, sizeof table.counts);
    for (int s = 0; s < count; ++s) ++table.counts[lengths[s]];
    table.counts[0] = 0;
    int left = 1;
    for (int length = 1; length <= max_code_length; ++length) {
        left = (left << 1) - table.counts[length];
        if (left < 0) return false;
    }
    uint16_t next[max_code_length + 2];
    next[1] = 0;
    for (int length = 1; length <= max_code_length; ++length) next[length + 1] = next[length] + table.counts[length];
    for (int s = 0; s < count; ++s)
        if (lengths[s]) table.symbols[next[lengths[s]]++] = static_cast<uint16_t>(s);

    std::memset(table.fast, 0, sizeof table.fast);
    uint32_t code = 0;
    int index = 0;
    for (int length = 1; length <= fast_bits; ++length) {
        for (int k = 0; k < table.counts[length]; ++k, ++code) {
            const uint32_t entry = info[table.symbols[index++]] | static_cast<uint32_t>(length);
            const uint32_t reversed = reverse_code(code, length);
            for (uint32_t slot = reversed; slot < (1u << fast_bits); slot += 1u << length) table.fast[slot] = entry;
        }
        code <<= 1;
    }
    return true;
}

struct BitReader {
    const uint8_t* input;
    size_t length;
    size_t position;     // next input byte to load
    uint64_t bits;       // valid bits from bit 0 up
    unsigned count;      // number of valid bits (some may be padding)
    unsigned padding;    // zero bits fed after the input's end
};

inline uint64_t load_le64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t r = 0;
        for (int i = 0; i < 8; ++i) r |= uint64_t((v >> (8 * i)) & 0xFF) << (56 - 8 * i);
        v = r;
    }
    return v;
}

// Fills the buffer to at least 56 bits.
inline void refill(BitReader& r)
{
    if (r.length - r.position >= 8) {
        // Bits above count keep the next byte's bits, the same ones a later
        // load puts there.
        r.bits |= load_le64(r.input + r.position) << r.count;
        r.position += (63 - r.count) >> 3;
        r.count |= 56;
        return;
    }
    while (r.count <= 56) {
        uint64_t byte = 0;
        if (r.position < r.length) byte = r.input[r.position++];
        else r.padding += 8;
        r.bits |= byte << r.count;
        r.count += 8;
    }
}

inline void consume(BitReader& r, unsigned n)
{
    r.bits >>= n;
    r.count -= n;
}

inline uint32_t take(BitReader& r, unsigned n)
{
    const uint32_t v = static_cast<uint32_t>(r.bits & ((uint64_t(1) << n) - 1));
    consume(r, n);
    return v;
}

// True when a consumed bit lay past the input's end.
inline bool overrun(const BitReader& r) { return r.count < r.padding; }

// The canonical walk for codes not in the direct table over the buffer's
// low bits: the symbol's description with its code length in bits 0-3 (the
// bits are not consumed), or 0 for no code. Needs at least 15 bits.
template <int fast_bits>
uint32_t decode_slow(const HuffmanTable<fast_bits>& table, uint64_t bits)
{
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= max_code_length; ++length) {
        code |= static_cast<int>(bits & 1);
        bits >>= 1;
        const int count = table.counts[length];
        if (code - first < count)
            return table.info[table.symbols[index + code - first]] | static_cast<uint32_t>(length);
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return 0;
}

// One symbol's description, or 0 when no code matches; its bits are
// consumed. Needs 15 bits.
template <int fast_bits>
inline uint32_t decode(const HuffmanTable<fast_bits>& table, BitReader& r)
{
    uint32_t entry = table.fast[r.bits & ((1u << fast_bits) - 1)];
    if (!(entry & 15)) entry = decode_slow(table, r.bits);
    consume(r, entry & 15);
    return entry;
}

struct Output {
    uint8_t* data;
    size_t size;
    size_t position;
};

// Copies length bytes from distance back; the caller has checked both.
inline void copy_match(Output& out, size_t distance, size_t length)
{
    uint8_t* to = out.data + out.position;
    const uint8_t* from = to - distance;
    const size_t room = out.size - out.position;
    out.position += length;
    if (distance >= 8 && room >= length + 8) {
        // Eight bytes at a time: each read lies wholly before its write, so
        // overlapping copies still repeat the pattern; up to 7 bytes past the
        // match are written and later overwritten.
        uint8_t* const end = to + length;
        do {
            uint64_t chunk;
            std::memcpy(&chunk, from, 8);
            std::memcpy(to, &chunk, 8);
            to += 8;
            from += 8;
        } while (to < end);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        for (size_t i = 0; i < length; ++i) to[i] = from[i];
    }
}

bool decode_block(BitReader& reader, Output& output, const LiteralTable& literals, const DistanceTable& distances)
{
    // Worked on in locals and put back at the end: the output is written
    // through a byte pointer, which could otherwise alias the reader and the
    // output's position and make the compiler reload them after each byte.
    BitReader r = reader;
    uint8_t* const data = output.data;
    const size_t size = output.size;
    size_t position = output.position;
    bool ok = false;
    // A literal takes at most 15 bits; a length with its distance at most
    // 15 + 5 + 15 + 13 = 48. The buffer is filled only when it holds fewer
    // than a symbol may need, so a run of literals takes several per fill.
    for (;;) {
        if (overrun(r)) break;
        if (r.count < max_code_length) refill(r);
        uint32_t entry = decode(literals, r);
        const uint32_t kind = entry & kind_mask;
        if (kind == kind_literal) {
            if (entry == 0 || position >= size) break;
            data[position++] = static_cast<uint8_t>(entry >> 16);
            continue;
        }
        if (kind == kind_end) {
            ok = !overrun(r);
            break;
        }
        if (kind == kind_bad) break;
        if (r.count < 5 + max_code_length + 13) refill(r);
        const size_t length = (entry >> 16) + take(r, (entry >> 4) & 15);
        const uint32_t d = decode(distances, r);
        if ((d & kind_mask) != kind_base) break;
        const size_t distance = (d >> 16) + take(r, (d >> 4) & 15);
        if (overrun(r)) break;
        if (distance > position) break;
        if (length > size - position) break;
        Output out = {data, size, position};
        copy_match(out, distance, length);
        position = out.position;
    }
    reader = r;
    output.position = position;
    return ok;
}

struct FixedTables {
    LiteralTable literals;
    DistanceTable distances;
};

FixedTables build_fixed_tables()
{
    FixedTables tables;
    uint8_t lengths[288];
    for (int s = 0; s < 144; ++s) lengths[s] = 8;
    for (int s = 144; s < 256; ++s) lengths[s] = 9;
    for (int s = 256; s < 280; ++s) lengths[s] = 7;
    for (int s = 280; s < 288; ++s) lengths[s] = 8;
    build_table(tables.literals, lengths, 288, literal_length_info.items);
    for (int s = 0; s < 30; ++s) lengths[s] = 5;
    build_table(tables.distances, lengths, 30, distance_info.items);
    return tables;
}

const FixedTables& fixed_tables()
{
    // Built on the first fixed block and kept for the process.
    static const FixedTables tables = build_fixed_tables();
    return tables;
}

bool stored_block(BitReader& r, Output& out)
{
    consume(r, r.count & 7);
    if (overrun(r)) return false;
    // The next unread input byte: the buffer's whole real bytes go back.
    size_t at = r.position - (r.count - r.padding) / 8;
    r.bits = 0;
    r.count = 0;
    r.padding = 0;
    if (r.length - at < 4) return false;
    const uint32_t length = r.input[at] | (r.input[at + 1] << 8);
    const uint32_t complement = r.input[at + 2] | (r.input[at + 3] << 8);
    if ((length ^ complement) != 0xFFFF) return false;
    at += 4;
    if (length > r.length - at || length > out.size - out.position) return false;
    if (length) std::memcpy(out.data + out.position, r.input + at, length);
    out.position += length;
    r.position = at + length;
    return true;
}

bool dynamic_block(BitReader& r, Output& out)
{
    refill(r);
    const int literal_count = static_cast<int>(take(r, 5)) + 257;
    const int distance_count = static_cast<int>(take(r, 5)) + 1;
    const int code_length_count = static_cast<int>(take(r, 4)) + 4;
    if (literal_count > 286 || distance_count > 30) return false;

    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < code_length_count; ++i) {
        refill(r);
        lengths[order[i]] = static_cast<uint8_t>(take(r, 3));
    }
    if (overrun(r)) return false;
    CodeLengthTable code_lengths;
    if (!build_table(code_lengths, lengths, 19, code_length_info.items)) return false;

    const int total = literal_count + distance_count;
    std::memset(lengths, 0, sizeof lengths);
    for (int i = 0; i < total;) {
        refill(r);
        const uint32_t entry = decode(code_lengths, r);
        if (entry == 0) return false;
        const uint32_t symbol = entry >> 16;
        if (symbol < 16) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        int repeat;
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(take(r, 2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(take(r, 3));
        } else {
            repeat = 11 + static_cast<int>(take(r, 7));
        }
        if (repeat > total - i) return false;
        std::memset(lengths + i, value, static_cast<size_t>(repeat));
        i += repeat;
    }
    if (overrun(r)) return false;
    if (lengths[256] == 0) return false;

    LiteralTable literals;
    DistanceTable distances;
    if (!build_table(literals, lengths, literal_count, literal_length_info.items)) return false;
    if (!build_table(distances, lengths + literal_count, distance_count, distance_info.items)) return false;
    return decode_block(r, out, literals, distances);
}

}  // namespace

bool inflate(const uint8_t* input, size_t input_length, uint8_t* output, size_t output_size)
{
    static const uint8_t nothing = 0;
    BitReader r = {input ? input : &nothing, input ? input_length : 0, 0, 0, 0, 0};
    Output out = {output, output ? output_size : 0, 0};
    bool final = false;
    while (!final) {
        refill(r);
        final = take(r, 1) != 0;
        const uint32_t type = take(r, 2);
        if (overrun(r)) return false;
        bool ok;
        switch (type) {
        case 0: ok = stored_block(r, out); break;
        case 1: ok = decode_block(r, out, fixed_tables().literals, fixed_tables().distances); break;
        case 2: ok = dynamic_block(r, out); break;
        default: ok = false; break;
        }
        if (!ok) return false;
    }
    return out.position == output_size;
}
