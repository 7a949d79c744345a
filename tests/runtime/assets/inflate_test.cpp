// Raw DEFLATE decoding: hand-made streams whose output is worked out bit by
// bit, every refusal, and agreement with zlib over data compressed at every
// level and strategy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/inflate.h"
#include "tests/kit/stand_in_romset.h"

#if QUORBLES_ZLIB_REFERENCE
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a bit stream least significant bit first; Huffman codes go most
// significant bit first, as RFC 1951 packs them.
struct BitWriter {
    Bytes bytes;
    unsigned used = 0;   // bits used in the last byte

    void bits(uint32_t value, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            if (used == 0) bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << used);
            used = (used + 1) & 7;
        }
    }
    void code(uint32_t code, unsigned length)
    {
        for (unsigned i = length; i-- > 0;) bits((code >> i) & 1, 1);
    }
    // Fixed-code literal/length symbols.
    void fixed_symbol(unsigned symbol)
    {
        if (symbol < 144) code(0x30 + symbol, 8);
        else if (symbol < 256) code(0x190 + symbol - 144, 9);
        else if (symbol < 280) code(symbol - 256, 7);
        else code(0xC0 + symbol - 280, 8);
    }
};

// Decodes into a buffer of exactly size bytes, with guard bytes after it that
// must stay untouched; returns the result and the output.
bool run(const Bytes& stream, size_t size, Bytes* output = nullptr)
{
    Bytes out(size + 64, 0xA5);
    const bool ok = inflate(stream.data(), stream.size(), out.data(), size);
    for (size_t i = size; i < out.size(); ++i)
        if (out[i] != 0xA5) ADD_FAILURE() << "inflate wrote past its output at " << i;
    out.resize(size);
    if (output) *output = out;
    return ok;
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

TEST(InflateStored, CopiesBlocksAndAcceptsAnEmptyFinalBlock)
{
    // Final stored block: header byte 1 (BFINAL, type 0), LEN 5, NLEN ~5.
    const Bytes hello = {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'};
    Bytes out;
    ASSERT_TRUE(run(hello, 5, &out));
    EXPECT_EQ(out, text("hello"));

    // A non-final stored block "ab", then a final stored block of LEN 0.
    const Bytes two = {0x00, 0x02, 0x00, 0xFD, 0xFF, 'a', 'b', 0x01, 0x00, 0x00, 0xFF, 0xFF};
    ASSERT_TRUE(run(two, 2, &out));
    EXPECT_EQ(out, text("ab"));
}

TEST(InflateStored, RefusesBadLengths)
{
    struct Case {
        const char* what;
        Bytes stream;
        size_t size;
    };
    const Case cases[] = {
        {"NLEN not the complement", {0x01, 0x05, 0x00, 0xFB, 0xFF, 'h', 'e', 'l', 'l', 'o'}, 5},
        {"LEN past the input", {0x01, 0x06, 0x00, 0xF9, 0xFF, 'h', 'e', 'l', 'l', 'o'}, 6},
        {"LEN past the output", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'}, 4},
        {"fewer than 4 length bytes", {0x01, 0x05, 0x00, 0xFA}, 0},
        {"output not filled", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'}, 6},
        {"no final block", {0x00, 0x02, 0x00, 0xFD, 0xFF, 'a', 'b'}, 2},
        {"block type 3", {0x07, 0x00}, 0},
        {"empty input", {}, 0},
    };
    for (const Case& c : cases) EXPECT_FALSE(run(c.stream, c.size)) << c.what;
}

TEST(InflateFixed, DecodesLiteralsAndOverlappingCopies)
{
    // 'a', then length 3 at distance 1 (symbol 257, distance code 0): "aaaa".
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed_symbol('a');
    w.fixed_symbol(257);
    w.code(0, 5);
    // 'b', 'c', then length 10 (symbol 264) at distance 2 (code 1): "bcbcbcbcbcbc".
    w.fixed_symbol('b');
    w.fixed_symbol('c');
    w.fixed_symbol(264);
    w.code(1, 5);
    // Length 258 (symbol 285) at distance 5 (code 4, one extra bit 0).
    w.fixed_symbol(285);
    w.code(4, 5);
    w.bits(0, 1);
    w.fixed_symbol(256);
    std::string expected = "aaaabcbcbcbcbcbc";
    for (int i = 0; i < 258; ++i) expected += expected[expected.size() - 5];
    Bytes out;
    ASSERT_TRUE(run(w.bytes, expected.size(), &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
    // The same stream into one byte less or more is refused.
    EXPECT_FALSE(run(w.bytes, expected.size() - 1));
    EXPECT_FALSE(run(w.bytes, expected.size() + 1));
}

TEST(InflateFixed, EmptyStreamAndTrailingBytes)
{
    // BFINAL 1, type 1, end of block (seven zero bits): 03 00.
    EXPECT_TRUE(run({0x03, 0x00}, 0));
    // Bytes after the final block are ignored.
    EXPECT_TRUE(run({0x03, 0x00, 0xFF, 0x12, 0x34}, 0));
}

TEST(InflateFixed, RefusesBadSymbolsAndDistances)
{
    struct Case {
        const char* what;
        unsigned first_literal_count;   // literals 'x' before the match
        unsigned length_symbol;
        unsigned distance_code;
    };
    const Case cases[] = {
        {"distance code 30", 4, 257, 30},
        {"distance code 31", 4, 257, 31},
        {"length symbol 286", 4, 286, 0},
        {"length symbol 287", 4, 287, 0},
        {"distance 2 after one byte, in the first block", 1, 257, 1},
        {"distance 1 before any byte", 0, 257, 0},
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        for (unsigned i = 0; i < c.first_literal_count; ++i) w.fixed_symbol('x');
        w.fixed_symbol(c.length_symbol);
        w.code(c.distance_code, 5);
        w.fixed_symbol(256);
        EXPECT_FALSE(run(w.bytes, c.first_literal_count + 3)) << c.what;
    }
    // A literal that the output has no room for.
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed_symbol('x');
    w.fixed_symbol('y');
    w.fixed_symbol(256);
    EXPECT_FALSE(run(w.bytes, 1));
}

TEST(InflateFixed, EveryCutShortStreamIsRefused)
{
    // The end-of-block code is seven zero bits, the same as the zeros a
    // cut-short stream would run into.
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    for (char c : std::string("cut short")) w.fixed_symbol(static_cast<unsigned char>(c));
    w.fixed_symbol(256);
    ASSERT_TRUE(run(w.bytes, 9));
    for (size_t cut = 0; cut < w.bytes.size(); ++cut)
        EXPECT_FALSE(run(Bytes(w.bytes.begin(), w.bytes.begin() + cut), 9)) << "cut to " << cut;
}

// A dynamic block's header: code-length code of four 2-bit codes for the
// symbols 0, 1, 2 and 18 (canonical codes 00, 01, 10, 11), HDIST 1.
struct DynamicHeader {
    BitWriter w;
    explicit DynamicHeader(unsigned literal_count = 257)
    {
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(literal_count - 257, 5);
        w.bits(0, 5);    // HDIST 1
        w.bits(14, 4);   // 18 code-length lengths
        // Order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1.
        const unsigned lengths[18] = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
        for (unsigned l : lengths) w.bits(l, 3);
    }
    void length(unsigned value) { w.code(value == 18 ? 3 : value, 2); }
    void zeros(unsigned count)   // 11 to 138
    {
        w.code(3, 2);
        w.bits(count - 11, 7);
    }
};

TEST(InflateDynamic, IncompleteButUsableCodeDecodes)
{
    // Literal/length lengths: 'a' (97) 2, end of block 1, all else 0: one
    // code of each length 1 and 2, a quarter of the code space unused.
    // Canonical codes: 256 -> 0, 'a' -> 10. The one distance length is 0.
    DynamicHeader h;
    h.zeros(97);
    h.length(2);
    h.zeros(138);
    h.zeros(20);
    h.length(1);
    h.length(0);
    h.w.code(2, 2);
    h.w.code(2, 2);
    h.w.code(0, 1);
    Bytes out;
    ASSERT_TRUE(run(h.w.bytes, 2, &out));
    EXPECT_EQ(out, text("aa"));

    // The unused pattern 11 is no code.
    DynamicHeader bad;
    bad.zeros(97);
    bad.length(2);
    bad.zeros(138);
    bad.zeros(20);
    bad.length(1);
    bad.length(0);
    bad.w.code(3, 2);
    bad.w.code(0, 1);
    EXPECT_FALSE(run(bad.w.bytes, 1));
}

TEST(InflateDynamic, RefusesBrokenHeaders)
{
    {
        // Over-subscribed: 'a', 'b' and end of block all of length 1.
        DynamicHeader h;
        h.zeros(97);
        h.length(1);
        h.length(1);
        h.zeros(138);
        h.zeros(19);
        h.length(1);
        h.length(0);
        h.w.code(0, 1);
        EXPECT_FALSE(run(h.w.bytes, 1)) << "over-subscribed";
    }
    {
        // End of block without a code.
        DynamicHeader h;
        h.zeros(97);
        h.length(1);
        h.zeros(138);
        h.zeros(21);
        h.length(1);   // the distance code
        h.w.code(0, 1);
        EXPECT_FALSE(run(h.w.bytes, 1)) << "end of block of length 0";
    }
    {
        // A run of zeros past HLIT + HDIST (258 lengths).
        DynamicHeader h;
        h.zeros(138);
        h.zeros(121);
        EXPECT_FALSE(run(h.w.bytes, 0)) << "repeat past the lengths";
    }
    {
        // HLIT of 287.
        DynamicHeader h(287);
        EXPECT_FALSE(run(h.w.bytes, 0)) << "HLIT 287";
    }
    {
        // Code-length symbol 16 with no length before it. The code-length
        // code gives 16 and 0 one bit each (codes 0 and 1).
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(0, 5);
        w.bits(0, 4);        // HCLEN 4: lengths of 16, 17, 18, 0
        w.bits(1, 3);
        w.bits(0, 3);
        w.bits(0, 3);
        w.bits(1, 3);
        w.code(0, 1);        // 16 first
        w.bits(0, 2);
        for (int i = 0; i < 8; ++i) w.bits(0, 8);
        EXPECT_FALSE(run(w.bytes, 0)) << "repeat with no previous length";
    }
    {
        // HDIST of 31 (5 bits of 30 + 1) is refused.
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(30, 5);
        w.bits(0, 4);
        for (int i = 0; i < 8; ++i) w.bits(0, 8);
        EXPECT_FALSE(run(w.bytes, 0)) << "HDIST 31";
    }
}

TEST(InflateRobustness, GarbageNeverWritesPastTheOutput)
{
    uint64_t state = 0x1234567;
    for (int round = 0; round < 3000; ++round) {
        Bytes stream(1 + round % 300);
        for (uint8_t& b : stream) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            b = static_cast<uint8_t>(state >> 56);
        }
        // Steer towards the block types that reach the decoders.
        stream[0] = static_cast<uint8_t>((stream[0] & ~6) | ((round % 3) << 1));
        run(stream, round % 700);
    }
}

#if QUORBLES_ZLIB_REFERENCE

Bytes zlib_deflate(const Bytes& data, int level, int strategy)
{
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes zlib_inflate(const Bytes& stream, size_t size)
{
    z_stream z = {};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(size + 1);   // zlib wants an output pointer even for no bytes
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(size);
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(size);
    inflateEnd(&z);
    return out;
}

std::vector<std::pair<std::string, Bytes>> sample_data()
{
    std::vector<std::pair<std::string, Bytes>> data;
    uint64_t state = 99;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint8_t>(state);
    };
    Bytes random(100000);
    for (uint8_t& b : random) b = next();
    data.emplace_back("random", random);
    data.emplace_back("zeros", Bytes(70000, 0));
    Bytes small_alphabet(120000);
    for (uint8_t& b : small_alphabet) b = "abcdefgh"[next() % 8];
    data.emplace_back("small alphabet", small_alphabet);
    Bytes words;
    const char* vocabulary[] = {"quorble ", "board ", "tile ", "sprite ", "bank ", "0x8000 ", "\n"};
    while (words.size() < 150000) {
        const char* w = vocabulary[next() % 7];
        words.insert(words.end(), w, w + std::strlen(w));
    }
    data.emplace_back("words", words);
    // Long codes: a skewed alphabet of all 256 byte values.
    Bytes skewed(200000);
    for (uint8_t& b : skewed) {
        uint8_t v = next();
        b = static_cast<uint8_t>(v < 200 ? v % 4 : next());
    }
    data.emplace_back("skewed", skewed);
    const Bytes& program = stand_in_rom_file(0);
    data.emplace_back("stand-in program ROM", program);
    const Bytes& sprites = stand_in_rom_file(7);
    data.emplace_back("stand-in sprite ROM (part)", Bytes(sprites.begin(), sprites.begin() + 300000));
    const Bytes& samples = stand_in_rom_file(12);
    data.emplace_back("stand-in sample ROM", samples);
    data.emplace_back("one byte", Bytes{42});
    data.emplace_back("nothing", Bytes{});
    return data;
}

TEST(InflateAgainstZlib, SameOutputAtEveryLevelAndStrategy)
{
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const auto& [name, data] : sample_data()) {
        for (int level = 0; level <= 9; ++level) {
            for (int strategy : strategies) {
                const Bytes stream = zlib_deflate(data, level, strategy);
                const Bytes reference = zlib_inflate(stream, data.size());
                ASSERT_EQ(reference, data);
                Bytes out;
                ASSERT_TRUE(run(stream, data.size(), &out))
                    << name << " level " << level << " strategy " << strategy;
                ASSERT_EQ(out, reference) << name << " level " << level << " strategy " << strategy;
                if (!data.empty()) {
                    EXPECT_FALSE(run(stream, data.size() - 1)) << name << " level " << level;
                    EXPECT_FALSE(run(Bytes(stream.begin(), stream.end() - 1), data.size()))
                        << name << " level " << level << " strategy " << strategy << " cut by one byte";
                }
            }
        }
    }
}

TEST(InflateAgainstZlib, StreamsOfManyBlocksAndFlushes)
{
    // Sync flushes put empty stored blocks between the compressed ones, and
    // small pieces change the block types along the stream.
    const Bytes& data = stand_in_rom_file(5);
    z_stream z = {};
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes stream(deflateBound(&z, data.size()) + 4096);
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    size_t at = 0;
    int piece = 0;
    while (at < data.size()) {
        const size_t n = std::min<size_t>(data.size() - at, 1 + (piece * 7919) % 20000);
        z.next_in = const_cast<Bytef*>(data.data() + at);
        z.avail_in = static_cast<uInt>(n);
        at += n;
        const int flush = at == data.size() ? Z_FINISH : (piece % 3 == 0 ? Z_SYNC_FLUSH : Z_NO_FLUSH);
        deflateParams(&z, piece % 10, piece % 4 == 1 ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY);
        deflate(&z, flush);
        ++piece;
    }
    stream.resize(z.total_out);
    deflateEnd(&z);
    Bytes out;
    ASSERT_TRUE(run(stream, data.size(), &out));
    EXPECT_EQ(out, data);
}

#endif

}  // namespace
