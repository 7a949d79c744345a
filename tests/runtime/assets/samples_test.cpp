// WAV samples, TADPCM coding and sounds/samples.txt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/assets/samples.h"
#include "tests/kit/png_writer.h"
#include "tests/kit/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Levels (signed) as WAV bytes: the top bit inverted.
Bytes wav_bytes_of_levels(const std::vector<int>& levels) {
    Bytes out;
    // Narrowing to uint8_t first keeps the two's complement bits, so negative levels map cleanly:
    // -1 becomes 0xFF and then 0x7F, -128 becomes 0x80 and then 0x00, and 0 becomes 0x80.
    for (int level : levels) out.push_back(uint8_t(uint8_t(level) ^ 0x80));
    return out;
}

TEST(Tadpcm, EveryStepRoundTripsThroughTheChipsDecoding) {
    // Every step of the table once, up and down, with the wrap of 127 + 1
    // and the 128 step in both directions.
    const std::vector<int> ok = {0, 1, 3, 7, 15, 31, 63, 127, 126, 124, 120, 112, 96, 64, 0, -128, 0, -1};
    Bytes samples = wav_bytes_of_levels(ok);
    // Two levels share a byte, so the 18 levels need 9 bytes. The caller sizes the output; the
    // encoder gets no capacity argument.
    Bytes packed(ok.size() / 2);
    size_t bad = 99;
    ASSERT_EQ(tadpcm_encode(samples.data(), samples.size(), packed.data(), &bad), 1);
    // Nibbles 0 1 2 3 4 5 6 7 F E D C B A 9 8 8 F, the earlier one low.
    EXPECT_EQ(packed, (Bytes{0x10, 0x32, 0x54, 0x76, 0xEF, 0xCD, 0xAB, 0x89, 0xF8}));
    // Decoding yields two levels per byte. They are signed, without the inverted top bit of WAV
    // bytes, so they compare with the list directly and not with samples.
    std::vector<int8_t> decoded(packed.size() * 2);
    tadpcm_decode(packed.data(), packed.size(), decoded.data());
    for (size_t i = 0; i < ok.size(); i++) EXPECT_EQ(decoded[i], int8_t(ok[i])) << i;
}

TEST(Tadpcm, WrapsModulo256AndPacksLowNibbleFirst) {
    // 0x80 0x00 0x80 = levels 0, -128, 0: nibbles 0, 8, 8; the odd last
    // nibble is dropped.
    Bytes samples = {0x80, 0x00, 0x80};
    // Three samples give 3 / 2 = 1 byte. Low nibble 0 and high nibble 8 make 0x80; the opposite
    // packing order would give 0x08.
    Bytes packed(1);
    size_t bad = 0;
    ASSERT_EQ(tadpcm_encode(samples.data(), 3, packed.data(), &bad), 1);
    EXPECT_EQ(packed[0], 0x80);
    // Up by 64, 32 ... 1 to 127, then to -128: a step of +1 modulo 256
    // (checked, though its nibble is the odd one dropped).
    Bytes wrap = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0x00};
    // Nine samples make four whole bytes. The steps 0, +64, +32, +16, +8, +4, +2, +1 are nibbles 0
    // 7 6 5 4 3 2 1, and as pairs with the earlier one low they read 0x70, 0x56, 0x34, 0x12.
    Bytes out(4);
    ASSERT_EQ(tadpcm_encode(wrap.data(), wrap.size(), out.data(), &bad), 1);
    EXPECT_EQ(out, (Bytes{0x70, 0x56, 0x34, 0x12}));
    std::vector<int8_t> levels(8);
    tadpcm_decode(out.data(), 4, levels.data());
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 64);
    EXPECT_EQ(levels[7], 127);
}

// The encoder has no separate start level: the first sample is itself coded as a difference from
// level 0. 0x7F is level -1 and gets nibble 15, while 0x83 is level 3, which no single step
// reaches.
TEST(Tadpcm, TheFirstLevelIsAStepFromZero) {
    struct Case {
        uint8_t first;
        int encodes;
        uint8_t nibble;
    };
    const Case cases[] = {{0x80, 1, 0}, {0x81, 1, 1}, {0x7F, 1, 15}, {0x00, 1, 8}, {0x83, 0, 0}};
    for (const Case& c : cases) {
        // Repeating the sample makes the second step 0. The high nibble is then 0 and the whole
        // output byte equals the first nibble.
        Bytes samples = {c.first, c.first};
        Bytes out(1, 0xEE);
        // The starting values 0xEE and 99 match no expected result, so a byte or index that the
        // encoder failed to write would show up.
        size_t bad = 99;
        EXPECT_EQ(tadpcm_encode(samples.data(), 2, out.data(), &bad), c.encodes) << int(c.first);
        if (c.encodes)
            EXPECT_EQ(out[0], c.nibble) << int(c.first);
        else
            EXPECT_EQ(bad, 0u);
    }
    Bytes later = {0x80, 0x81, 0x84};  // 1 -> 4 is a step of 3
    Bytes out(1);
    size_t bad = 0;
    // The bad sample is the odd last one, whose nibble would be dropped anyway. It still makes the
    // encoding fail, and bad holds its index counted from 0.
    EXPECT_EQ(tadpcm_encode(later.data(), 3, out.data(), &bad), 0);
    EXPECT_EQ(bad, 2u);
}

TEST(WavParse, SixteenBitSamplesKeepTheirHighByteWithTheTopBitInverted) {
    // The low byte is cut off, not rounded: -1 is 0xFFFF, its high byte 0xFF turns into 0x7F, and
    // 0x1234 gives 0x12 and then 0x92.
    Bytes file = wav_16bit({0x7FFF, int16_t(0x8000), 0x0000, 0x1234, -1});
    WavSamples wav{};
    ASSERT_EQ(wav_parse(file.data(), file.size(), "w", &wav), 1) << assets_error_text();
    EXPECT_EQ(Bytes(wav.samples, wav.samples + wav.count), (Bytes{0xFF, 0x00, 0x80, 0x92, 0x7F}));
    // A successful parse leaves samples for the caller to release with wav_free; the comparison
    // above has to come before it.
    wav_free(&wav);
}

// A reader that ignored the padding byte after the three-byte chunk would look for the next chunk
// header one byte too early. With the earlier 16-bit format in force, the four data bytes would
// make two samples instead of four.
TEST(WavParse, ChunksArePaddedCutToTheFileAndTheLaterOneCounts) {
    WavChunk odd;
    std::memcpy(odd.id, "LIST", 4);
    odd.data = {1, 2, 3};  // padded to 4
    WavChunk first_data = wav_data_chunk({9, 9});
    WavChunk cut = wav_data_chunk({1, 2, 3, 4});
    cut.declared_size = 1000;  // says more than the file holds
    Bytes file = wav_file({odd, wav_format_chunk(1, 1, 16), wav_format_chunk(1, 1, 8), first_data, cut});
    WavSamples wav{};
    ASSERT_EQ(wav_parse(file.data(), file.size(), "w", &wav), 1) << assets_error_text();
    EXPECT_EQ(Bytes(wav.samples, wav.samples + wav.count), (Bytes{1, 2, 3, 4}));
    wav_free(&wav);
}

TEST(WavParse, BadFilesAreRefusedWithTheirMessage) {
    WavChunk short_format = wav_format_chunk(1, 1, 8);
    // The PCM format fields take 16 bytes. One byte less and the chunk counts as absent, which
    // gives the same message as a file without "fmt ".
    short_format.data.resize(15);
    Bytes not_riff = wav_8bit({1, 2});
    not_riff[0] = 'X';
    Bytes not_wave = wav_8bit({1, 2});
    // Bytes 8 to 11 hold "WAVE", so this spoils its last letter and leaves "RIFF" intact.
    not_wave[11] = 'X';
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "sounds/s.wav is not a WAV file"},
        {"11 bytes", Bytes(not_riff.begin(), not_riff.begin() + 11), "sounds/s.wav is not a WAV file"},
        {"no RIFF", not_riff, "sounds/s.wav is not a WAV file"},
        {"no WAVE", not_wave, "sounds/s.wav is not a WAV file"},
        {"float", wav_file({wav_format_chunk(3, 1, 32), wav_data_chunk({0, 0, 0, 0})}), "sounds/s.wav is not PCM"},
        {"stereo", wav_file({wav_format_chunk(1, 2, 8), wav_data_chunk({0, 0})}),
         "sounds/s.wav is not a mono 8 or 16-bit PCM WAV"},
        {"24-bit", wav_file({wav_format_chunk(1, 1, 24), wav_data_chunk({0, 0, 0})}),
         "sounds/s.wav is not a mono 8 or 16-bit PCM WAV"},
        {"no data", wav_file({wav_format_chunk(1, 1, 8)}), "sounds/s.wav is not a mono 8 or 16-bit PCM WAV"},
        {"no fmt", wav_file({wav_data_chunk({1})}), "sounds/s.wav is not a mono 8 or 16-bit PCM WAV"},
        {"fmt of 15 bytes", wav_file({short_format, wav_data_chunk({1})}),
         "sounds/s.wav is not a mono 8 or 16-bit PCM WAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavSamples wav{};
        // The empty case passes a null pointer with size 0. The name "s" is what the messages show
        // as sounds/s.wav.
        EXPECT_EQ(wav_parse(c.file.empty() ? nullptr : c.file.data(), c.file.size(), "s", &wav), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
        // A refused file leaves samples null, so there is nothing to free on this path.
        EXPECT_EQ(wav.samples, nullptr);
    }
    // A "fmt " chunk cut by the file's end is no usable format.
    Bytes cut_format = wav_8bit({1});
    // 12 bytes of RIFF header, 8 of chunk header and 10 of the 16 format bytes remain. Unlike a
    // data chunk, which is used up to the file's end, a shortened format is refused.
    cut_format.resize(12 + 8 + 10);
    WavSamples wav{};
    EXPECT_EQ(wav_parse(cut_format.data(), cut_format.size(), "s", &wav), 0);
    EXPECT_STREQ(assets_error_text(), "sounds/s.wav is not a mono 8 or 16-bit PCM WAV");
}

// Gives every test its own assets folder on disk and its own memory for the regions. A test writes
// WAV files and a list, calls load() and then looks at the samples region through at() or at the
// error text.
struct SamplesTest : ::testing::Test {
    fs::path folder;
    // Owns the memory that target.data points into, one entry per region so that both share an
    // index. It must live as long as target is used.
    std::vector<Bytes> data;
    AssetsTarget target{};

    void SetUp() override {
        // The clock value separates runs of the program, and the counter separates tests within
        // one run that might read the same clock value.
        static std::atomic<int> serial{0};
        folder = fs::temp_directory_path() /
                 ("quorbles_samples_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                  "_" + std::to_string(serial++));
        fs::remove_all(folder);
        fs::create_directories(folder / "sounds");
        for (int r = 0; r < region_count; r++) {
            // Regions 0 and 1 get an empty vector and a null pointer, which keeps the later
            // indexes aligned. When data grows, the inner vectors are moved and keep their
            // buffers, so pointers already stored in target stay valid.
            data.emplace_back(r >= 2 ? assets_region_size(r) : 0, 0);
            target.data[r] = r >= 2 ? data.back().data() : nullptr;
        }
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
    }
    void TearDown() override {
        // This clears the target that assets_running_target returns, not the fixture's own one,
        // whose buffers disappear with the fixture.
        AssetsTarget running = assets_running_target();
        assets_clear_regions(&running);
        fs::remove_all(folder);
    }
    void write(const std::string& relative, const Bytes& bytes) {
        // ASSERT_TRUE returns without a value, so this helper has to be void. A failure here
        // leaves write() but not the calling test, which is still marked as failed.
        ASSERT_TRUE(write_file_bytes((folder / relative).string(), bytes));
    }
    void list(const std::string& text) { write("sounds/samples.txt", Bytes(text.begin(), text.end())); }
    int load() { return assets_load_samples(folder.string().c_str(), &target); }
    // Copies n bytes out of the samples region. The range is not checked, so offset + n must stay
    // within the region's size.
    Bytes at(uint32_t offset, size_t n) {
        return Bytes(data[region_samples].begin() + offset, data[region_samples].begin() + offset + n);
    }
};

TEST_F(SamplesTest, EachKindIsEncodedAndStoredAtItsOffset) {
    write("sounds/drum.wav", wav_8bit({0x80, 0x81, 0x83, 0x87, 0x8F}));  // 5 samples: 2 bytes
    write("sounds/voice.wav", wav_16bit({0x7FFF, int16_t(0x8000), 0x0000}));
    write("sounds/raw.wav", wav_8bit({0x10, 0x20}));
    // Offsets are hexadecimal with or without 0x, and the size counts stored bytes, not samples. A
    // carriage return and a blank line are accepted, and the kind "other" stores the WAV bytes
    // unchanged. 13FFFE + 2 = 140000 still fits, whereas the 13FFFC + 5 = 140001 of the next test
    // does not, so the region ends exactly at 140000.
    list("drum 10 2 tadpcm\r\n\nvoice 0x20 3 pcm\nraw 13FFFE 2 other\nbytes 100 0A0b0C\n");
    ASSERT_EQ(load(), 1) << assets_error_text();
    EXPECT_EQ(at(0x10, 3), (Bytes{0x10, 0x32, 0x00}));  // nibbles 0 1 2 3, the fifth dropped
    // pcm: 0xFF 0x00 0x80 with the top bit inverted.
    EXPECT_EQ(at(0x20, 3), (Bytes{0x7F, 0x80, 0x00}));
    EXPECT_EQ(at(0x13FFFE, 2), (Bytes{0x10, 0x20}));
    // A "bytes" line carries its data as hex digits of either case and has no size field. The
    // fourth byte is still zero, so nothing was written past the three given.
    EXPECT_EQ(at(0x100, 4), (Bytes{0x0A, 0x0B, 0x0C, 0x00}));
}

TEST_F(SamplesTest, BadLinesAndSamplesFailWithTheirMessage) {
    write("sounds/five.wav", wav_8bit({0x80, 0x81, 0x83, 0x87, 0x8F}));
    // Levels 0 and 3: the step of 3 does not exist. The 1 in the expected message is the index of
    // the failing sample, not its level.
    write("sounds/jump.wav", wav_8bit({0x80, 0x83}));
    write("sounds/stereo.wav", wav_file({wav_format_chunk(1, 2, 8), wav_data_chunk({0, 0})}));
    write("sounds/junk.wav", Bytes{'R', 'I', 'F', 'F'});
    struct Case {
        const char* list;  // null: no samples.txt
        const char* message;
    };
    // For "bytes" lines an odd number of digits makes the line unreadable, while an even number
    // with a wrong digit, such as 0A0G, has its own message. A size must match the encoded data
    // exactly: five samples are 2 bytes as tadpcm but 5 as pcm.
    const Case cases[] = {
        {nullptr, "no sounds/samples.txt in the assets"},
        {"five 0 2\n", "sounds/samples.txt: a line it does not read (five)"},
        {"five 0 2 tadpcm extra\n", "sounds/samples.txt: a line it does not read (five)"},
        {"five 0x 2 tadpcm\n", "sounds/samples.txt: a line it does not read (five)"},
        {"five 0 -2 tadpcm\n", "sounds/samples.txt: a line it does not read (five)"},
        {"five 0 2.0 tadpcm\n", "sounds/samples.txt: a line it does not read (five)"},
        {"five 0 0x2 tadpcm\n", "sounds/samples.txt: a line it does not read (five)"},
        {"bytes\n", "sounds/samples.txt: a line it does not read (bytes )"},
        {"bytes 100\n", "sounds/samples.txt: a line it does not read (bytes 100)"},
        {"bytes 1g0 00\n", "sounds/samples.txt: a line it does not read (bytes 1g0)"},
        {"bytes 100 0A0\n", "sounds/samples.txt: a line it does not read (bytes 100)"},
        {"bytes 100 0A 0B\n", "sounds/samples.txt: a line it does not read (bytes 100)"},
        {"bytes 100 0A0G\n", "sounds/samples.txt: bytes 100 are not hex"},
        {"missing 0 1 pcm\n", "no sounds/missing.wav in the assets"},
        {"bytes 0 00\nsub/../../five 0 5 raw\n",
         "sounds/samples.txt, line 2: the file name sub/../../five leaves the assets folder"},
        {"junk 0 1 pcm\n", "sounds/junk.wav is not a WAV file"},
        {"stereo 0 1 pcm\n", "sounds/stereo.wav is not a mono 8 or 16-bit PCM WAV"},
        {"jump 0 1 tadpcm\n", "sounds/jump.wav: the level 1 is no TADPCM step from the one before"},
        {"five 0 3 tadpcm\n", "sounds/five.wav: 2 bytes, samples.txt says 3"},
        {"five 0 4 pcm\n", "sounds/five.wav: 5 bytes, samples.txt says 4"},
        {"five 13FFFC 5 raw\n", "a piece past the samples region's end (13FFFC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The list of the previous case must go, or the null case would find it. Removing a file
        // that does not exist is no error, which covers the first pass.
        fs::remove(folder / "sounds/samples.txt");
        if (c.list) list(c.list);
        EXPECT_EQ(load(), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
    }
}

TEST_F(SamplesTest, TheFirstFailureEndsTheLoad) {
    write("sounds/a.wav", wav_8bit({1}));
    list("bytes 0 11\nbytes 1 zz\nbytes 2 33\n");
    EXPECT_EQ(load(), 0);
    // The load is not undone on failure: 0x11 from the first line stays in the region, while the
    // third line is never applied and its 0x33 is absent.
    EXPECT_EQ(at(0, 3), (Bytes{0x11, 0x00, 0x00}));
}

}  // namespace
