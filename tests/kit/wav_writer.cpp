/*
 * Builds WAV files in memory as byte vectors. The sample helpers turn samples into little-endian
 * bytes and pass a format chunk and a data chunk to wav_file, which joins them under one RIFF
 * header. Fields and sizes go in unchecked, so a caller can also build a malformed file.
 */
#include "tests/kit/wav_writer.h"

#include <cstring>

static void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

static void put_le16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> wav_file(const std::vector<WavChunk>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const WavChunk& chunk : chunks) {
        body.insert(body.end(), chunk.id, chunk.id + 4);
        put_le32(body, chunk.declared_size == 0xFFFFFFFF ? uint32_t(chunk.data.size()) : chunk.declared_size);
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        // The pad follows the real length, not the declared one, and the chunk's size leaves it
        // out: 3 data bytes give size 3, then 4 bytes.
        if (chunk.data.size() % 2) body.push_back(0);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // Counts "WAVE" and the pads, but not "RIFF" or this field.
    put_le32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

WavChunk wav_format_chunk(unsigned format_tag, unsigned channels, unsigned bits, uint32_t rate) {
    WavChunk chunk;
    std::memcpy(chunk.id, "fmt ", 4);
    put_le16(chunk.data, format_tag);
    put_le16(chunk.data, channels);
    put_le32(chunk.data, rate);
    // Bytes a second: 16-bit stereo at 8000 gives 8000 * 2 * 16 / 8 = 32000.
    put_le32(chunk.data, rate * channels * bits / 8);
    put_le16(chunk.data, channels * bits / 8);
    put_le16(chunk.data, bits);
    return chunk;
}

WavChunk wav_data_chunk(const std::vector<uint8_t>& bytes) {
    WavChunk chunk;
    std::memcpy(chunk.id, "data", 4);
    chunk.data = bytes;
    return chunk;
}

std::vector<uint8_t> wav_8bit(const std::vector<uint8_t>& samples) {
    return wav_file({wav_format_chunk(1, 1, 8), wav_data_chunk(samples)});
}

std::vector<uint8_t> wav_16bit(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t s : samples) put_le16(bytes, uint16_t(s));
    return wav_file({wav_format_chunk(1, 1, 16), wav_data_chunk(bytes)});
}

std::vector<uint8_t> wav_16bit_stereo(const std::vector<int16_t>& samples, uint32_t rate) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) put_le16(bytes, uint16_t(s));
    return wav_file({wav_format_chunk(1, 2, 16, rate), wav_data_chunk(bytes)});
}
