// Test helper: writes small RIFF WAV files for the samples of an assets
// folder, with any format fields and extra chunks for refusals.
#pragma once

#include <cstdint>
#include <vector>

struct WavChunk {
    char id[4];
    std::vector<uint8_t> data;
    uint32_t declared_size = 0xFFFFFFFF;  // the size field; default: the data's size
};

// A WAV file: "RIFF", size, "WAVE", then the chunks (each padded to even).
std::vector<uint8_t> wav_file(const std::vector<WavChunk>& chunks);
// A "fmt " chunk of 16 bytes.
WavChunk wav_format_chunk(unsigned format_tag, unsigned channels, unsigned bits, uint32_t rate = 8000);
WavChunk wav_data_chunk(const std::vector<uint8_t>& bytes);
// A mono 8-bit PCM WAV of the bytes.
std::vector<uint8_t> wav_8bit(const std::vector<uint8_t>& samples);
// A mono 16-bit PCM WAV of the samples.
std::vector<uint8_t> wav_16bit(const std::vector<int16_t>& samples);
// A stereo 16-bit PCM WAV of the samples (left and right interleaved) at
// `rate` samples a second.
std::vector<uint8_t> wav_16bit_stereo(const std::vector<int16_t>& samples, uint32_t rate);
