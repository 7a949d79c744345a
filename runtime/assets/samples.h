// The sample chip's ROM as the assets folder keeps it: sounds/samples.txt
// names WAV files (stored as TADPCM, signed PCM or raw bytes) and lines of
// raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/board/assets_regions.h"

// TADPCM: each nibble adds its step (modulo 256) to a signed 8-bit level
// that starts at 0; a byte's low nibble comes before its high nibble.
extern const int8_t tadpcm_steps[16];

// A WAV's samples as the encoders see them: unsigned 8-bit, 0x80 the middle.
struct WavSamples {
    uint8_t* samples;
    size_t count;
};

// Reads FOLDER/sounds/NAME.wav. 1 and the samples (free with wav_free), or 0
// with the loader's error text set.
int wav_read(const char* folder, const char* name, WavSamples* out);
// The same from the file's bytes in memory; name is used in messages only.
int wav_parse(const uint8_t* data, size_t length, const char* name, WavSamples* out);
void wav_free(WavSamples* wav);

// Encodes count unsigned 8-bit samples into count / 2 bytes of TADPCM
// (an odd last nibble is dropped). 1, or 0 with *bad_index set to the first
// sample whose level is no TADPCM step from the one before.
int tadpcm_encode(const uint8_t* samples, size_t count, uint8_t* out, size_t* bad_index);
// Decodes byte_count bytes into 2 x byte_count signed 8-bit levels, as the
// sample chip plays them.
void tadpcm_decode(const uint8_t* bytes, size_t byte_count, int8_t* levels);

// Reads sounds/samples.txt and stores every sample and bytes line in the
// samples region. 1, or 0 with the loader's error text set.
int assets_load_samples(const char* folder, const AssetsTarget* target);
