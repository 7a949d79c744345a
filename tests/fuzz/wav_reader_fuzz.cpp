// Fuzz target: the WAV reader of the samples, then TADPCM encoding of its
// samples and decoding of what the encoder gives (which must give the
// samples back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/assets/samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WavSamples wav{nullptr, 0};
    if (!wav_parse(data, size, "fuzz", &wav)) return 0;
    std::vector<uint8_t> packed(wav.count / 2 + 1);
    size_t bad = 0;
    if (tadpcm_encode(wav.samples, wav.count, packed.data(), &bad)) {
        std::vector<int8_t> levels(packed.size() * 2);
        tadpcm_decode(packed.data(), wav.count / 2, levels.data());
        for (size_t i = 0; i < (wav.count / 2) * 2; i++)
            if (uint8_t(levels[i]) != uint8_t(wav.samples[i] ^ 0x80)) std::abort();
    } else if (bad >= wav.count) {
        std::abort();
    }
    wav_free(&wav);
    return 0;
}
