// The sample chip's ROM from sounds/samples.txt and its WAV files.

#include "runtime/assets/samples.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/media_text.h"

// Fills the samples region from a text list. assets_load_samples hands each line that has words to
// load_bytes_line, which turns hex text into bytes, or to load_sample_line, which fetches a WAV,
// converts it and compares its length with the listed one. WAV data goes through wav_read and
// wav_parse into a malloc'd buffer of unsigned 8-bit samples that the caller releases with
// wav_free. The encoder searches the step table below and the decoder indexes it, so its order is
// part of the data format. The first failing line ends the load, after earlier lines have already
// been stored.
const int8_t tadpcm_steps[16] = {0, 1, 2, 4, 8, 16, 32, 64, -128, -64, -32, -16, -8, -4, -2, -1};

// Built from shifts, so the host's byte order and the alignment of p do not matter; the caller
// makes sure four bytes are there.
static uint32_t read_le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static unsigned read_le16(const uint8_t* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// Clearing the pointer and count makes a second call harmless, since free accepts null.
void wav_free(WavSamples* wav) {
    std::free(wav->samples);
    wav->samples = nullptr;
    wav->count = 0;
}

// Walks the chunks, keeping pointers into data, and converts only once both chunks are known, so
// their order is free. On failure out stays null with a count of 0.
int wav_parse(const uint8_t* data, size_t length, const char* name, WavSamples* out) {
    out->samples = nullptr;
    out->count = 0;
    if (length < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return assets_error("sounds/%s.wav is not a WAV file", name);
    const uint8_t* format = nullptr;
    const uint8_t* samples = nullptr;
    size_t samples_size = 0;
    size_t at = 12;
    // at never passes length: it starts at 12 after the length check and moves only to a smaller
    // next, so the subtraction cannot wrap.
    while (length - at >= 8) {
        uint32_t size = read_le32(data + at + 4);
        size_t left = length - at - 8;
        // A chunk that claims more bytes than remain is cut to what is there, so a truncated data
        // chunk still yields its samples.
        size_t usable = size < left ? size_t(size) : left;
        const uint8_t* body = data + at + 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            // The bit depth lies at bytes 14 and 15 of the body, so fewer than 16 bytes cannot be
            // used.
            format = usable >= 16 ? body : nullptr;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            samples = body;
            samples_size = usable;
        }
        // Chunks are padded to an even length: one at 12 with size 5 is followed by one at 12 + 8
        // + 5 + 1 = 26. The sum is 64-bit so that a huge size cannot wrap it back into the file.
        uint64_t next = uint64_t(at) + 8 + uint64_t(size) + (size & 1u);
        if (next >= length) break;
        at = size_t(next);
    }
    if (!format) return assets_error("sounds/%s.wav is not a mono 8 or 16-bit PCM WAV", name);
    if (read_le16(format) != 1) return assets_error("sounds/%s.wav is not PCM", name);
    unsigned channels = read_le16(format + 2);
    unsigned bits = read_le16(format + 14);
    if (!samples || channels != 1 || (bits != 8 && bits != 16))
        return assets_error("sounds/%s.wav is not a mono 8 or 16-bit PCM WAV", name);
    size_t count = bits == 8 ? samples_size : samples_size / 2;
    // malloc(0) may return null, which would look like a lack of memory for an empty WAV.
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(count > 0 ? count : 1));
    if (!buffer) return assets_error("no memory for sounds/%s.wav", name);
    if (bits == 8) {
        if (count > 0) std::memcpy(buffer, samples, count);
    } else {
        // Keeps the high byte of each little-endian sample and flips its top bit, from signed to
        // unsigned: 0x0000 gives 0x80, and 0xFFFF (-1) gives 0x7F.
        for (size_t i = 0; i < count; i++) buffer[i] = uint8_t(samples[2 * i + 1] ^ 0x80);
    }
    out->samples = buffer;
    out->count = count;
    return 1;
}

int wav_read(const char* folder, const char* name, WavSamples* out) {
    out->samples = nullptr;
    out->count = 0;
    std::vector<uint8_t> bytes;
    try {
        OutsideFileProblem problem = outside_file_ok;
        FileFailure why;
        if (!media_read_file(std::string(folder) + "/sounds/" + name + ".wav", &bytes, &problem, &why)) {
            // An empty refusal text means there is no particular reason to report, and the file is
            // then reported as absent.
            const std::string refusal = media_refusal(std::string("sounds/") + name + ".wav", problem, why);
            if (!refusal.empty()) return assets_error("%s", refusal.c_str());
            return assets_error("no sounds/%s.wav in the assets", name);
        }
    } catch (const std::bad_alloc&) {
        return assets_error("no memory for sounds/%s.wav", name);
    }
    return wav_parse(bytes.data(), bytes.size(), name, out);
}

// Compares modulo 256, because the level wraps: going from -100 to 28 is a step of 128, which
// matches the entry -128 and gives nibble 8.
static int tadpcm_nibble(int step) {
    for (int k = 0; k < 16; k++)
        if (uint8_t(tadpcm_steps[k]) == uint8_t(step)) return k;
    return -1;
}

// The level starts at 0 as in tadpcm_decode, so the first sample too must be one step away from
// the middle. On failure out may be partly written.
int tadpcm_encode(const uint8_t* samples, size_t count, uint8_t* out, size_t* bad_index) {
    int previous = 0;
    for (size_t i = 0; i < count; i++) {
        int level = int8_t(uint8_t(samples[i] ^ 0x80));
        int nibble = tadpcm_nibble(level - previous);
        if (nibble < 0) {
            *bad_index = i;
            return 0;
        }
        // With an odd count the last sample is checked but not stored: for 5 samples, i = 4 gives
        // 2 < 2, false. The even sample assigns the whole byte, so out need not be cleared before
        // the odd one is merged in.
        if (i / 2 < count / 2) {
            if (i % 2 == 0)
                out[i / 2] = uint8_t(nibble);
            else
                out[i / 2] = uint8_t(out[i / 2] | (nibble << 4));
        }
        previous = level;
    }
    return 1;
}

// Sums in uint8_t so that wrapping is well defined. The byte 0x21 from level 0 gives step 1 and
// level 1, then step 2 and level 3.
void tadpcm_decode(const uint8_t* bytes, size_t byte_count, int8_t* levels) {
    uint8_t level = 0;
    for (size_t i = 0; i < byte_count; i++) {
        level = uint8_t(level + uint8_t(tadpcm_steps[bytes[i] & 0x0F]));
        levels[2 * i] = int8_t(level);
        level = uint8_t(level + uint8_t(tadpcm_steps[bytes[i] >> 4]));
        levels[2 * i + 1] = int8_t(level);
    }
}

static int hex_pair(char hi, char lo) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int h = digit(hi), l = digit(lo);
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

static int load_bytes_line(const std::vector<std::string>& tokens, const AssetsTarget* target) {
    uint32_t offset = 0;
    // A line holding only the keyword has no second token, and the error text still needs
    // something to show.
    const char* offset_text = tokens.size() > 1 ? tokens[1].c_str() : "";
    if (tokens.size() != 3 || !media_hex(tokens[1], &offset) || tokens[2].size() % 2 != 0)
        return assets_error("sounds/samples.txt: a line it does not read (bytes %s)", offset_text);
    const std::string& hex = tokens[2];
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); i++) {
        int value = hex_pair(hex[2 * i], hex[2 * i + 1]);
        if (value < 0) return assets_error("sounds/samples.txt: bytes %s are not hex", offset_text);
        bytes[i] = uint8_t(value);
    }
    if (bytes.size() > 0xFFFFFFFFu)
        return assets_error("sounds/samples.txt: a line it does not read (bytes %s)", offset_text);
    return assets_store_piece(target, region_samples, offset, bytes.data(), uint32_t(bytes.size()));
}

static int load_sample_line(const char* folder, const std::vector<std::string>& tokens, size_t line,
                            const AssetsTarget* target) {
    const std::string& name = tokens[0];
    uint32_t offset = 0;
    int64_t size = 0;
    if (tokens.size() != 4 || !media_hex(tokens[1], &offset) || !media_decimal(tokens[2], &size) ||
        size < 0 || size > 0xFFFFFFFFll)
        return assets_error("sounds/samples.txt: a line it does not read (%s)", name.c_str());
    // A nonzero result refuses the name; this has to come before wav_read, which puts the name
    // into a path.
    if (assets_check_file_name("sounds/samples.txt", line, name.data(), name.size())) return 0;
    WavSamples wav{nullptr, 0};
    if (!wav_read(folder, name.c_str(), &wav)) return 0;
    const std::string& kind = tokens[3];
    size_t result_size = kind == "tadpcm" ? wav.count / 2 : wav.count;
    uint8_t* result = static_cast<uint8_t*>(std::malloc(result_size > 0 ? result_size : 1));
    if (!result) {
        wav_free(&wav);
        return assets_error("no memory for the samples");
    }
    if (kind == "tadpcm") {
        size_t bad = 0;
        if (!tadpcm_encode(wav.samples, wav.count, result, &bad)) {
            std::free(result);
            wav_free(&wav);
            return assets_error("sounds/%s.wav: the level %zu is no TADPCM step from the one before",
                                name.c_str(), bad);
        }
    } else if (kind == "pcm") {
        // The WAV buffer is unsigned, so signed PCM needs the top bit flipped; a kind that is
        // neither of the two words is stored as the unsigned bytes.
        for (size_t i = 0; i < wav.count; i++) result[i] = uint8_t(wav.samples[i] ^ 0x80);
    } else if (wav.count > 0) {
        std::memcpy(result, wav.samples, wav.count);
    }
    wav_free(&wav);
    // The listed size was limited to 32 bits above, so once the two are equal the narrowing cast
    // below loses nothing.
    if (result_size != uint64_t(size)) {
        std::free(result);
        return assets_error("sounds/%s.wav: %zu bytes, samples.txt says %u", name.c_str(), result_size,
                            unsigned(size));
    }
    int ok = assets_store_piece(target, region_samples, offset, result, uint32_t(result_size));
    std::free(result);
    return ok;
}

int assets_load_samples(const char* folder, const AssetsTarget* target) {
    try {
        std::vector<uint8_t> list;
        OutsideFileProblem problem = outside_file_ok;
        FileFailure why;
        if (!media_read_file(std::string(folder) + "/sounds/samples.txt", &list, &problem, &why)) {
            const std::string refusal = media_refusal("sounds/samples.txt", problem, why);
            if (!refusal.empty()) return assets_error("%s", refusal.c_str());
            return assets_error("no %s in the assets", "sounds/samples.txt");
        }
        if (size_t line = media_nul_line(list))
            return assets_error("sounds/samples.txt, line %zu: the line holds a NUL byte", line);
        std::vector<std::string> lines =
            media_lines(std::string(reinterpret_cast<const char*>(list.data()), list.size()));
        for (size_t number = 0; number < lines.size(); number++) {
            std::vector<std::string> tokens = media_tokens(lines[number]);
            if (tokens.empty()) continue;
            // The first word decides, so a WAV cannot be listed under the name "bytes". Line
            // numbers in messages count from 1.
            int ok = tokens[0] == "bytes" ? load_bytes_line(tokens, target)
                                          : load_sample_line(folder, tokens, number + 1, target);
            if (!ok) return 0;
        }
    } catch (const std::bad_alloc&) {
        return assets_error("no memory for the samples");
    }
    return 1;
}
