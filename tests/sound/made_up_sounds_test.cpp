// The made-up game's sounds play on the sound program: with the made-up
// sound and samples regions on the sound bench (past the boot), every
// effect code that plays a sound keys a channel of its chip on and is
// heard, and every song code starts a song whose six channels (FM 0-3,
// sample-chip voices 0 and 1) key their first notes on within a bar and
// are heard. A fault in the made-up data (a voice or sample header out of
// place, a table entry naming no chain, a stream that does not play) shows
// as a code that stays silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_ram_map.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_sound.h"
#include "tests/kit/program_image.h"
#include "tests/kit/sound_bench.h"

namespace {

// A fresh bench with the made-up game's sound region (the fixed part and
// banks 2-7) and samples, its driver set up.
void made_up_sound_bench()
{
    sound_bench_reset();
    const DataImage& image = made_up_game_image();
    const std::vector<uint8_t>& sound = image.bytes[region_sound];
    ASSERT_TRUE(region_image_place(&sound_image, 0, sound.data(), 0x8000));
    ASSERT_TRUE(region_image_place(&sound_image, 0x10000, sound.data() + 0x10000, 0x18000));
    std::memcpy(samples_region, image.bytes[region_samples].data(), samples_region_size);
    sound_bench_start_set_up();
}

// What a request did within `ticks` driver ticks: the channels keyed on
// (FM register 0x08 with operator bits; a sample-chip voice's key bit
// rising at FC28, as channel 8 + voice) and the loudest mixed sample.
struct Heard {
    std::set<int> keyed;
    int loudest = 0;
};

Heard request_and_listen(uint8_t code, uint8_t parameter, uint32_t ticks)
{
    Heard heard;
    made_up_sound_bench();
    sound_bench_request(code, parameter);
    run_driver_ticks(ticks);
    sound_end_frame(board.main_cycle_time);
    for (const FmRegisterWrite& w : fm_register_writes())
        if (w.reg == 0x08 && (w.value & 0x78)) heard.keyed.insert(w.value & 7);
    uint8_t keys = 0x0F;   // the driver setup's last write
    for (uint8_t k : sound_writes_to(sound_address::pcm_key)) {
        for (int v = 0; v < 4; ++v)
            if ((k >> v & 1) && !(keys >> v & 1)) heard.keyed.insert(8 + v);
        keys = k;
    }
    uint32_t count = 0;
    const int16_t* values = sound_get_mixed(&count);
    for (uint32_t i = 0; i < count; ++i) heard.loudest = std::max(heard.loudest, std::abs(int(values[i])));
    return heard;
}

struct Request {
    uint8_t code, parameter;
    bool fm;   // an FM effect, else a sample-chip one
};

// The effect codes that play a sound: FM 0x01-0x38, sample chip 0x40-0x7E,
// 0x7F with pair 3, the second set 0x3F + p but for 0x18 and 0x19, which
// only end the sound of the voice they take. (The channel-7 chains of
// 0x3C-0x3F key nothing on: they bend what the channel last played.)
std::vector<Request> sounding_effects()
{
    std::vector<Request> requests;
    for (int c = 0x01; c <= 0x38; ++c) requests.push_back({uint8_t(c), 0, true});
    for (int c = 0x40; c <= 0x7E; ++c) requests.push_back({uint8_t(c), 0, false});
    requests.push_back({0x7F, 3, false});
    for (int p = 0; p < 0x3C; ++p)
        if (p != 0x18 && p != 0x19) requests.push_back({0x3F, uint8_t(p), false});
    return requests;
}

// The delayed effects start up to 112 ticks late; 200 ticks hear them all.
TEST(MadeUpSounds, EveryEffectKeysItsChipOnAndIsHeard)
{
    for (const Request& r : sounding_effects()) {
        SCOPED_TRACE(testing::Message() << std::hex << "code " << int(r.code) << " parameter " << int(r.parameter));
        const Heard heard = request_and_listen(r.code, r.parameter, 200);
        ASSERT_EQ(heard.keyed.size(), 1u);
        // The FM effects take FM channel 7, the sample-chip ones voice 3:
        // the last of the equally free channels. The second set's effect 0
        // looks first for a voice that plays its code, 0, and so takes the
        // first free one, voice 0.
        const bool second_set_0 = r.code == 0x3F && r.parameter == 0;
        EXPECT_EQ(*heard.keyed.begin(), r.fm ? 7 : second_set_0 ? 8 : 11);
        // 0x05 (11EF) starts at volume 32 and fades.
        EXPECT_GT(heard.loudest, 100);
    }
}

// The slowest song (tempo 24) reads a bar in 128 of its ticks, one driver
// tick in eight: 1024 driver ticks, and a few more for the channels' slots.
TEST(MadeUpSounds, EverySongKeysItsSixChannelsOnWithinABarAndIsHeard)
{
    for (int j = 0; j < made_up_sound::song_count; ++j) {
        const uint8_t song = uint8_t(made_up_sound::first_song + j);
        SCOPED_TRACE(testing::Message() << std::hex << "song " << int(song));
        const Heard heard = request_and_listen(song, 0, 1040);
        EXPECT_EQ(heard.keyed, (std::set<int>{0, 1, 2, 3, 8, 9}));
        EXPECT_EQ(channel_field(0, sound_channel::song), song);
        EXPECT_GT(heard.loudest, 1000);
    }
}

}  // namespace
