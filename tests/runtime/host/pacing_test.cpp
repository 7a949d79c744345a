// Pacing at the board's rate with a clock the test drives, the decision
// which frames are composed and shown, the slow-motion statistics and the
// audio queue's bounds and volume.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/board/end_signal.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/pacing.h"

namespace {

// A counter that moves only when slept on or read: each read advances
// 1/6000000 s, as polling takes time.
uint64_t fake_now;
uint64_t fake_frequency = 6000000;
std::vector<uint32_t> fake_delays;

uint64_t fake_counter()
{
    const uint64_t now = fake_now;
    fake_now += fake_frequency / 6000000;
    return now;
}
uint64_t fake_freq()
{
    return fake_frequency;
}
void fake_delay(uint32_t ms)
{
    fake_delays.push_back(ms);
    fake_now += static_cast<uint64_t>(ms) * fake_frequency / 1000;
}

struct PacingTest : ::testing::Test {
    void SetUp() override
    {
        fake_now = 1000000;
        fake_frequency = 6000000;
        fake_delays.clear();
        host_clock = {fake_counter, fake_freq, fake_delay};
        reset_pacing();
        slow_statistics = SlowStatistics{};
    }
    void TearDown() override
    {
        host_clock = steady_host_clock;
        reset_pacing();
    }
};

TEST_F(PacingTest, PeriodIsTheBoardFrameInCounterTicks)
{
    EXPECT_EQ(frame_period_ticks(6000000), 101376u);
    EXPECT_EQ(frame_period_ticks(1000000000), 16896000u);
    // 10 MHz: 10^7 x 101376 / (6 x 10^6) = 168960.
    EXPECT_EQ(frame_period_ticks(10000000), 168960u);
    // A frequency the period does not divide evenly: truncated.
    EXPECT_EQ(frame_period_ticks(3579545), 60479u);
}

TEST_F(PacingTest, SixHundredFramesTakeSixHundredBoardFrames)
{
    for (uint64_t frequency : {uint64_t{6000000}, uint64_t{1000000000}}) {
        fake_frequency = frequency;
        reset_pacing();
        const uint64_t period = frame_period_ticks(frequency);
        // The first frame starts the schedule at the moment it is called.
        const uint64_t start = fake_now;
        for (int frame = 0; frame < 600; ++frame) {
            pace_frame();
            EXPECT_EQ(pacing.frame_late, 0) << frame;
        }
        // 600 x 101376 / 6000000 s, give or take the last polling read.
        const uint64_t elapsed = fake_now - start;
        EXPECT_GE(elapsed, 600 * period);
        EXPECT_LE(elapsed, 600 * period + 2 * (frequency / 6000000));
    }
    // It slept to within the last millisecond instead of polling all along.
    EXPECT_FALSE(fake_delays.empty());
}

TEST_F(PacingTest, WorkInsideTheFrameDoesNotChangeTheRate)
{
    const uint64_t period = frame_period_ticks(fake_frequency);
    const uint64_t start = fake_now;
    for (int frame = 0; frame < 600; ++frame) {
        pace_frame();
        fake_now += period * 3 / 4;   // the frame's work
    }
    const uint64_t elapsed = fake_now - start;
    // The 600th deadline, then the last frame's work.
    EXPECT_GE(elapsed, 600 * period + period * 3 / 4);
    EXPECT_LE(elapsed, 600 * period + period * 3 / 4 + 2);
}

// Work of 1.6 periods a frame puts each frame 0.6 periods further behind:
// without vsync (late after half a period) the frames 0.6, 1.2 and 1.8
// periods behind are late, the fourth in a row may not be; with vsync (late
// after a whole period) the first is not late.
TEST_F(PacingTest, LateFramesAtMostThreeInARow)
{
    struct Case {
        bool vsync;
        std::vector<int> late;
    };
    for (const Case& c : {Case{false, {1, 1, 1, 0}}, Case{true, {0, 1, 1, 1}}}) {
        reset_pacing();
        pacing.vsync_on = c.vsync;
        const uint64_t period = frame_period_ticks(fake_frequency);
        pace_frame();
        pace_frame();
        std::vector<int> late;
        for (int i = 0; i < 4; ++i) {
            fake_now += period * 16 / 10;
            pace_frame();
            late.push_back(pacing.frame_late);
        }
        EXPECT_EQ(late, c.late) << "vsync " << c.vsync;
    }
}

TEST_F(PacingTest, StallOfMoreThanFourPeriodsStartsTheScheduleOver)
{
    const uint64_t period = frame_period_ticks(fake_frequency);
    pace_frame();
    // Three periods behind: late, no wait, the old schedule kept.
    fake_now += 3 * period;
    const uint64_t before = fake_now;
    pace_frame();
    EXPECT_EQ(pacing.frame_late, 1);
    EXPECT_LE(fake_now - before, 2u);
    // The next frame is due on the old grid, already past: no wait.
    const uint64_t deadline = pacing.pacing_deadline;
    pace_frame();
    EXPECT_EQ(pacing.pacing_deadline, deadline + period);
    // Five periods behind: the schedule starts over from now, one period
    // ahead, and the frame is not late.
    const uint64_t grid = pacing.pacing_deadline;
    fake_now = grid + 5 * period;
    const uint64_t stall_end = fake_now;
    pace_frame();
    EXPECT_EQ(pacing.frame_late, 0);
    EXPECT_EQ(pacing.pacing_deadline, stall_end + period);
    EXPECT_GE(fake_now, stall_end + period);
}

TEST_F(PacingTest, LateAfterFewOnTimeFramesStartsTheCooldown)
{
    const uint64_t period = frame_period_ticks(fake_frequency);
    pace_frame();
    // The first late frame after a long on-time run: no cooldown.
    fake_now += 2 * period;
    pace_frame();
    EXPECT_EQ(pacing.frame_late, 1);
    EXPECT_EQ(pacing.late_cooldown, 0);
    EXPECT_EQ(pacing.on_time_frames, 0);
    for (int i = 0; i < 5; ++i) pace_frame();
    EXPECT_EQ(pacing.on_time_frames, 5);
    // Late again after only 5 on-time frames: 120 frames of cooldown, which
    // each on-time frame counts down.
    fake_now += 2 * period;
    pace_frame();
    EXPECT_EQ(pacing.late_cooldown, 120);
    pace_frame();
    EXPECT_EQ(pacing.late_cooldown, 119);
}

TEST(VsyncWanted, TheSettingWithoutFastOrNoVsync)
{
    EXPECT_TRUE(vsync_wanted(1, false, false));
    EXPECT_FALSE(vsync_wanted(0, false, false));
    EXPECT_FALSE(vsync_wanted(1, true, false));    // --fast
    EXPECT_FALSE(vsync_wanted(1, false, true));    // --no-vsync
}

TEST(NextFrameDecision, ComposedAndShownAsPacingFastAndFastForwardAllow)
{
    struct Case {
        bool paced, late, fast, ff;
        uint64_t next;
        bool dumped, video_hashes;
        uint8_t present, draw;
    };
    const Case cases[] = {
        {true, false, false, false, 7, false, false, 1, 1},    // paced on time
        {true, true, false, false, 7, false, false, 0, 0},     // late: skipped
        {true, true, false, false, 7, true, false, 1, 1},      // late but dumped
        {true, true, false, false, 7, false, true, 0, 1},      // late: composed for --video-hashes
        {false, false, true, false, 7, false, false, 1, 1},    // --fast: every frame
        {false, false, true, true, 7, false, false, 0, 0},     // --fast while fast-forwarding
        {false, false, false, true, 32, false, false, 1, 1},   // fast-forward, one frame in 16
        {false, false, false, true, 33, false, true, 0, 1},
        {false, false, false, true, 33, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        const NextFrame n = decide_next_frame(c.paced, c.late, c.fast, c.ff, c.next, c.dumped, c.video_hashes);
        EXPECT_EQ(n.present, c.present) << c.paced << c.late << c.fast << c.ff << " " << c.next;
        EXPECT_EQ(n.draw, c.draw) << c.paced << c.late << c.fast << c.ff << " " << c.next;
    }
}

TEST_F(PacingTest, SlowMotionDelaysShownFramesAndReportsEvery600)
{
    testing::internal::CaptureStderr();
    // Every other frame shown; each frame takes a period besides the delay.
    const uint64_t period = frame_period_ticks(fake_frequency);
    for (int frame = 1; frame <= 600; ++frame) {
        slow_motion_step(100, frame % 2 == 0, 1000 + frame);
        if (frame < 600) fake_now += period;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake_delays.size(), 300u);
    for (uint32_t ms : fake_delays) EXPECT_EQ(ms, 100u);
    // 600 frames from the first slowed frame's start: 599 periods and 300
    // delays of 100 ms (plus the reads of the counter).
    const double seconds = (599.0 * 101376 + 300 * 600000.0) / 6000000;
    char expected_rate[32];
    std::snprintf(expected_rate, sizeof expected_rate, "%.2f", 600 / seconds);
    EXPECT_NE(log.find(std::string("Slow 100 ms, to frame 1600: ") + expected_rate +
                       " frames a second (the board's 59.19), 300 of 600 drawn, 0 shown, the sound out 0 times\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(slow_statistics.frames, 0u);
    EXPECT_EQ(slow_statistics.drawn_frames, 0u);
}

// A fake delay after which a SIGTERM is pending, from its second call on.
void delay_then_signal(uint32_t ms)
{
    fake_delay(ms);
    if (fake_delays.size() == 2) end_signal_caught = SIGTERM;
}

TEST_F(PacingTest, ALongSlowMotionDelayIsTakenInPiecesAndCutShortByASignal)
{
    slow_motion_step(350, true, 1);
    EXPECT_EQ(fake_delays, (std::vector<uint32_t>{100, 100, 100, 50}));
    fake_delays.clear();
    host_clock.delay = delay_then_signal;
    slow_motion_step(350, true, 2);
    EXPECT_EQ(fake_delays, (std::vector<uint32_t>{100, 100}));
    EXPECT_EQ(slow_statistics.drawn_frames, 2u);
    end_signal_caught = 0;
}

TEST(SlowMotion, NothingWithoutSlow)
{
    fake_delays.clear();
    host_clock = {fake_counter, fake_freq, fake_delay};
    slow_statistics = SlowStatistics{};
    slow_motion_step(0, true, 5);
    EXPECT_TRUE(fake_delays.empty());
    EXPECT_EQ(slow_statistics.frames, 0u);
    host_clock = steady_host_clock;
}

// The audio queue through a sink the test keeps.
std::vector<int16_t> queued_values;
uint32_t queued_bytes;
bool sink_open = true;
bool fake_open()
{
    return sink_open;
}
uint32_t fake_queued()
{
    return queued_bytes;
}
void fake_queue(const void* data, uint32_t bytes)
{
    const int16_t* values = static_cast<const int16_t*>(data);
    queued_values.assign(values, values + bytes / 2);
    queued_bytes += bytes;
}
void fake_clear()
{
    queued_bytes = 0;
}

struct AudioQueueTest : ::testing::Test {
    AudioSink saved = audio_sink;
    void SetUp() override
    {
        audio_sink = {fake_open, fake_queued, fake_queue, fake_clear};
        queued_values.clear();
        queued_bytes = 0;
        sink_open = true;
        slow_statistics = SlowStatistics{};
    }
    void TearDown() override
    {
        audio_sink = saved;
    }
};

TEST_F(AudioQueueTest, SixFramesQueuedAtMostThenDropped)
{
    std::vector<int16_t> frame(945 * 2, 100);
    const uint32_t frame_bytes = 945 * 4;
    for (int i = 0; i < 20; ++i) {
        queue_audio_frame(frame.data(), 945, 5, false);
        // Queued while the queue held at most six frames; so seven at most.
        EXPECT_LE(queued_bytes, 7 * frame_bytes);
    }
    EXPECT_EQ(queued_bytes, 7 * frame_bytes);
    // Only the first frame found the queue empty.
    EXPECT_EQ(slow_statistics.audio_underruns, 1u);
    fake_clear();
    queue_audio_frame(frame.data(), 945, 5, false);
    EXPECT_EQ(slow_statistics.audio_underruns, 2u);
}

TEST_F(AudioQueueTest, NothingUnderFastWithoutDeviceOrWithoutSamples)
{
    std::vector<int16_t> frame(945 * 2, 100);
    queue_audio_frame(frame.data(), 945, 5, true);
    EXPECT_EQ(queued_bytes, 0u);
    sink_open = false;
    queue_audio_frame(frame.data(), 945, 5, false);
    EXPECT_EQ(queued_bytes, 0u);
    sink_open = true;
    queue_audio_frame(frame.data(), 0, 5, false);
    EXPECT_EQ(queued_bytes, 0u);
    EXPECT_EQ(slow_statistics.audio_underruns, 0u);
}

TEST_F(AudioQueueTest, VolumeScalesTruncatesAndClamps)
{
    const std::vector<int16_t> samples = {0, 7, -7, 10000, -10000, 20000, -20000, 32767, -32768, 1};
    struct Case {
        int32_t volume;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {5, samples},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // silence of the full length
        {10, {0, 14, -14, 20000, -20000, 32767, -32768, 32767, -32768, 2}},
        {3, {0, 4, -4, 6000, -6000, 12000, -12000, 19660, -19660, 0}},   // 21/5 = 4.2 -> 4; -21/5 -> -4
    };
    for (const Case& c : cases) {
        queued_bytes = 0;
        queue_audio_frame(samples.data(), 5, c.volume, false);
        EXPECT_EQ(queued_bytes, 20u) << c.volume;
        EXPECT_EQ(queued_values, c.expected) << c.volume;
    }
}

// The real queue of SDL's dummy audio driver stays within the bound
// however many frames come in.
TEST(AudioQueueDummyDriver, StaysBounded)
{
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_AudioSpec want{};
    want.freq = 55930;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << SDL_GetError();
    }
    SDL_PauseAudioDevice(audio_device, 0);
    const AudioSink saved = audio_sink;
    const HostClock saved_clock = host_clock;
    install_host_services();
    std::vector<int16_t> frame(945 * 2, 1000);
    const uint32_t frame_bytes = 945 * 4;
    uint32_t most = 0;
    for (int i = 0; i < 300; ++i) {
        queue_audio_frame(frame.data(), 945, 5, false);
        const uint32_t size = SDL_GetQueuedAudioSize(audio_device);
        if (size > most) most = size;
    }
    EXPECT_LE(most, 7 * frame_bytes);
    EXPECT_GE(most, frame_bytes);
    SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    audio_sink = saved;
    host_clock = saved_clock;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

// A --fast run with the dummy audio driver opens no device (nothing would
// be queued or heard); without --fast, or with another driver asked for, the
// device is opened as ever.
TEST(AudioDevice, NoneForAFastRunWithTheDummyDriver)
{
    const uint8_t saved_fast = host_options.fast_mode;
    const struct {
        const char* driver;
        uint8_t fast;
        bool opened;
    } cases[] = {{"dummy", 1, false}, {"DUMMY", 1, false}, {"dummy", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.fast ? " --fast" : ""));
        SDL_setenv("SDL_AUDIODRIVER", c.driver, 1);
        host_options.fast_mode = c.fast;
        open_audio_device();
        EXPECT_EQ(audio_device != 0, c.opened);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.opened);
        if (audio_device) SDL_CloseAudioDevice(audio_device);
        audio_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    host_options.fast_mode = saved_fast;
}
