/*
 * Holds the run to the board's frame rate, decides which frames are composed and shown, and hands
 * each frame's sound to the audio queue. Time is read and waited for through host_clock, and sound
 * leaves through audio_sink, so replacing either table changes the behaviour without touching the
 * logic. pace_frame keeps its deadline and lateness counts in the shared pacing state, and
 * decide_next_frame takes the lateness as an argument. Underruns counted while queueing sound go
 * into slow_statistics, which slow_motion_step prints and clears every 600 frames.
 */
#include "runtime/host/pacing.h"

#include <chrono>
#include <thread>

#include "edition/edition_frame.h"
#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/host/host_options.h"
#include "runtime/board/program_exit.h"
#include "sound/sound_board.h"

static uint64_t steady_counter()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

static uint64_t steady_frequency()
{
    return 1000000000u;
}

static void steady_delay(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const HostClock steady_host_clock = {steady_counter, steady_frequency, steady_delay};
HostClock host_clock = steady_host_clock;

HostOptions host_options;

PacingState pacing = {0, 0, 0, 1000, 0, 0, 0};
SlowStatistics slow_statistics;

void reset_pacing()
{
    pacing = PacingState{};
    // Starting high keeps the first late frame from setting the cooldown in pace_frame, which
    // happens only below 30.
    pacing.on_time_frames = 1000;
}

uint64_t frame_period_ticks(uint64_t frequency)
{
    // The product comes first to keep the precision: at 1000000000 ticks a second a frame is
    // 16896000 ticks, or 16.896 ms.
    return frequency * 101376 / 6000000;
}

void pace_frame()
{
    const uint64_t frequency = host_clock.frequency();
    const uint64_t period = frame_period_ticks(frequency);
    uint64_t now = host_clock.counter();
    // After a stall of more than four periods the schedule starts again from now; otherwise the
    // run would race through frames without waiting until it had caught up.
    if (pacing.pacing_deadline == 0 || now > pacing.pacing_deadline + 4 * period) pacing.pacing_deadline = now;
    // The step is added to the old deadline, not to now, so small delays do not add up.
    pacing.pacing_deadline += period;
    const uint64_t threshold = pacing.vsync_on ? period : period / 2;
    // After three late frames in a row the next counts as on time whatever the clock says, so a
    // slow host still gets a paced frame shown at least once in four.
    if (now > pacing.pacing_deadline + threshold && pacing.late_frames_in_row < 3) {
        pacing.late_frames_in_row += 1;
        pacing.frame_late = 1;
        // Late again within 30 on-time frames sets a cooldown of 120, which only frames taken as
        // on time count down.
        if (pacing.on_time_frames < 30) pacing.late_cooldown = 120;
        pacing.on_time_frames = 0;
    } else {
        pacing.late_frames_in_row = 0;
        pacing.frame_late = 0;
        if (pacing.late_cooldown > 0) pacing.late_cooldown -= 1;
        if (pacing.on_time_frames < 120) pacing.on_time_frames += 1;
    }
    // Sleep to within the last millisecond, then poll the counter.
    while (now < pacing.pacing_deadline) {
        const uint64_t ms = frequency ? (pacing.pacing_deadline - now) * 1000 / frequency : 0;
        // One millisecond less is asked for because a sleep may last longer than requested; with 5
        // ms left it sleeps 4.
        if (ms > 1) host_clock.delay(static_cast<uint32_t>(ms - 1));
        now = host_clock.counter();
    }
}

bool vsync_wanted(uint8_t vsync_setting, bool fast_mode, bool no_vsync)
{
    return vsync_setting == 1 && !fast_mode && !no_vsync;
}

void slow_motion_step(int32_t slow_ms, bool present_next_frame, uint64_t frame)
{
    if (slow_ms <= 0) return;
    if (present_next_frame) {
        // In pieces, so that an end signal (SIGINT, SIGTERM, SIGHUP) ends
        // even a very slow run at once: the wait stops and the run ends at
        // its next wait point.
        for (uint32_t left = static_cast<uint32_t>(slow_ms); left > 0 && !end_signal_pending();) {
            const uint32_t piece = left < slow_delay_piece_ms ? left : slow_delay_piece_ms;
            host_clock.delay(piece);
            left -= piece;
        }
        slow_statistics.drawn_frames += 1;
    }
    // Taken after the first frame's delay, so that delay is not part of the first measurement.
    if (slow_statistics.start_time == 0) slow_statistics.start_time = host_clock.counter();
    slow_statistics.frames += 1;
    if (slow_statistics.frames < 600) return;
    const uint64_t now = host_clock.counter();
    const uint64_t elapsed = now - slow_statistics.start_time;
    // 600 frames in 20 seconds give 30.00; no elapsed time gives 0 instead of a division by zero.
    const double rate = elapsed ? static_cast<double>(slow_statistics.frames) *
                                      static_cast<double>(host_clock.frequency()) / static_cast<double>(elapsed)
                                : 0.0;
    log_printf("Slow %d ms, to frame %llu: %.2f frames a second (the board's %.2f), %u of %u drawn, %u shown, "
               "the sound out %u times\n",
               slow_ms, static_cast<unsigned long long>(frame), rate, board_frames_a_second,
               slow_statistics.drawn_frames, slow_statistics.frames, slow_statistics.presented_frames,
               slow_statistics.audio_underruns);
    slow_statistics.start_time = now;
    slow_statistics.frames = 0;
    slow_statistics.drawn_frames = 0;
    slow_statistics.presented_frames = 0;
    slow_statistics.audio_underruns = 0;
}

NextFrame decide_next_frame(bool paced, bool frame_late, bool fast_mode, bool fast_forward, uint64_t next,
                            bool next_dumped, bool video_hashes_open)
{
    // Three cases show a frame: paced and on time, --fast without fast-forward, and each 16th
    // frame of fast-forward.
    if ((paced && !frame_late) || (fast_mode && !fast_forward) || (fast_forward && next % 16 == 0)) return {1, 1};
    // Otherwise a dumped frame is still composed and shown, while open video hashes need it
    // composed only.
    return {static_cast<uint8_t>(next_dumped), static_cast<uint8_t>(next_dumped || video_hashes_open)};
}

static bool no_device()
{
    return false;
}

static uint32_t nothing_queued()
{
    return 0;
}

static void queue_nothing(const void*, uint32_t) {}

static void clear_nothing() {}

AudioSink audio_sink = {no_device, nothing_queued, queue_nothing, clear_nothing};

const int16_t* fetch_frame_sound(uint32_t* stereo_frames)
{
    // The count is of single samples, left and right apart, so it is halved: 1000 samples are 500
    // stereo frames.
    uint32_t count = 0;
    const int16_t* samples = sound_get_mixed(&count);
    *stereo_frames = count / 2;
    return samples;
}

void run_sound_to_frame_time()
{
    sound_end_frame(board.main_cycle_time);
}

void scale_samples(const int16_t* in, int16_t* out, uint32_t count, int32_t volume)
{
    for (uint32_t i = 0; i < count; ++i) {
        // The 64-bit product cannot overflow. At volume 7 a sample of 30000 becomes 42000 and is
        // held at 32767; at volume 3, -7 becomes -4.
        int64_t value = static_cast<int64_t>(volume) * in[i] / 5;   // truncated toward zero
        if (value < -32768) value = -32768;
        if (value > 32767) value = 32767;
        out[i] = static_cast<int16_t>(value);
    }
}

// Each scaled frame overwrites the last, so a sink must have taken the data when its queue
// function returns.
static int16_t volume_buffer[volume_buffer_size];

void queue_audio_frame(const int16_t* samples, uint32_t stereo_frames, int32_t volume, bool fast_mode)
{
    if (!audio_sink.device_open() || stereo_frames == 0 || samples == nullptr || fast_mode) return;
    const uint32_t queued = audio_sink.queued_size();
    if (queued == 0) slow_statistics.audio_underruns += 1;
    const uint64_t frame_bytes = static_cast<uint64_t>(stereo_frames) * 4;
    // Dropping the frame here bounds how far the sound can lag behind the picture.
    if (queued > 6 * frame_bytes) return;
    // Volume 5 is a factor of 1, so the samples go out without a copy.
    if (volume == 5) {
        audio_sink.queue(samples, static_cast<uint32_t>(frame_bytes));
        return;
    }
    uint64_t count = static_cast<uint64_t>(stereo_frames) * 2;
    // The buffer holds 8192 stereo frames; what a longer frame has beyond that is cut off.
    if (count > volume_buffer_size) count = volume_buffer_size;
    scale_samples(samples, volume_buffer, static_cast<uint32_t>(count), volume);
    audio_sink.queue(volume_buffer, static_cast<uint32_t>(count * 2));
}

void queue_frame_audio()
{
    uint32_t stereo_frames = 0;
    const int16_t* samples = fetch_frame_sound(&stereo_frames);
    queue_audio_frame(samples, stereo_frames, frame_volume(), host_options.fast_mode != 0);
}
