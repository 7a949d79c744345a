// Renders the sound program playing a short song to a WAV file, so that a
// person can listen to the whole road: a song written as a Standard MIDI
// File goes through the music conversion, the game's request for it reaches
// the sound board through the latches, the translated sound program boots
// and plays it on the FM chip and the sample chip, and each frame's mixed
// 16-bit stereo output is kept from the frame the song starts. With
// --effect the song's FM part plays on FM channel 7 and the game requests an
// FM effect 26 frames into the song: the effect takes that channel, ends,
// and the music takes it back at its next note; 10 frames into the song it
// also requests a sample-chip effect that plays a sample four times on a
// free sample voice. With --script the song has its drum channel and the
// game's whole scripted run of requests plays: effects, 0x3F + 2, sound
// 0x7F with parameters, the song change 0xC5 and the fade 0xFD.
//
//   song_test_wav [--effect | --script] OUT.wav [FRAMES]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/files/file_replace.h"
#include "sound/sound_board.h"
#include "tests/kit/sound_song_run.h"
#include "tests/kit/wav_writer.h"

namespace {

const char* const usage = "usage: song_test_wav [--effect | --script] OUT.wav [FRAMES]\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    bool effect = argc > 1 && std::string(argv[1]) == "--effect";
    bool script = argc > 1 && std::string(argv[1]) == "--script";
    if (effect || script) {
        argv += 1;
        argc -= 1;
    }
    // An option is never taken for the file's name.
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    long frames = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 330;
    if (frames < 1 || frames > 100000) {
        std::fprintf(stderr, "FRAMES is a count of frames from 1 to 100000.\n");
        return 2;
    }
    std::string error = prepare_demo_song(effect ? 7 : 0, script);
    if (!error.empty()) {
        std::fprintf(stderr, "The song cannot be made: %s\n", error.c_str());
        return 1;
    }
    SongRun run;
    if (script) {
        run.requests = demo_script_requests();
        demo_song_run_begin(&run);
        for (long f = 0; f < frames; ++f) demo_song_run_frame(&run, true);
        demo_song_run_end();
    } else {
        run = run_demo_song(static_cast<int>(frames), true, effect ? 26 : -1, effect ? 10 : -1);
    }
    if (run.song_start_tick < 0) {
        std::fprintf(stderr, "The song did not start within %ld frames (the boot takes about 127).\n", frames);
        return 1;
    }
    // Frames before the song's are the boot's silence: skip them.
    size_t skip = 0;
    uint64_t frame_pairs = (0xC600ull * 3579545 / 3000000 + 63) / 64;
    if (run.song_start_frame > 1) skip = static_cast<size_t>((run.song_start_frame - 1) * frame_pairs * 2);
    if (skip > run.samples.size()) skip = run.samples.size();
    const std::vector<int16_t> kept(run.samples.begin() + static_cast<long>(skip), run.samples.end());
    std::vector<uint8_t> wav = wav_16bit_stereo(kept, sound_output_rate());
    FileFailure failure;
    if (!write_file_replacing(argv[1], wav.data(), wav.size(), &failure)) {
        std::fprintf(stderr, "The WAV file %s\n", file_cannot_be_written(argv[1], failure).c_str());
        return 1;
    }
    std::printf("%s: %zu stereo samples at %u Hz from frame %llu\n", argv[1], kept.size() / 2, sound_output_rate(),
                static_cast<unsigned long long>(run.song_start_frame));
    return 0;
}
