// The host's frame pacing at the board's rate, the slow-motion statistics,
// the decision which board frames are composed and shown, and the frame's
// sound on its way to the audio queue. No SDL here: the clock and the audio
// queue are reached through tables of functions that the host fills (and
// tests replace).
#pragma once

#include <cstdint>

// The clock: a counter with its frequency, and a sleep in milliseconds.
struct HostClock {
    uint64_t (*counter)();
    uint64_t (*frequency)();
    void (*delay)(uint32_t ms);
};
extern HostClock host_clock;
// The clock the core starts with (the steady clock in nanoseconds).
extern const HostClock steady_host_clock;

// Counter ticks of one board frame: frequency x 101376 / 6000000 (integer).
uint64_t frame_period_ticks(uint64_t frequency);
constexpr double board_frames_a_second = 59.18560606060606;

struct PacingState {
    uint64_t pacing_deadline;     // counter time of the next frame, 0: start over
    uint8_t frame_late;
    int32_t late_frames_in_row;   // at most 3
    int32_t on_time_frames;       // 1000 at start, counted up to 120
    int32_t late_cooldown;        // frames
    uint8_t vsync_on;
    uint8_t present_dropped;      // the last present was skipped for lateness
};
extern PacingState pacing;
// The state at start: no deadline, on_time_frames 1000, the rest 0.
void reset_pacing();

// Waits until the next frame's deadline and sets frame_late.
void pace_frame();

// The vsync the settings want: the field on, and neither --fast nor --no-vsync.
bool vsync_wanted(uint8_t vsync_setting, bool fast_mode, bool no_vsync);

struct SlowStatistics {
    uint64_t start_time;
    uint32_t frames;
    uint32_t drawn_frames;
    uint32_t presented_frames;
    uint32_t audio_underruns;
};
extern SlowStatistics slow_statistics;
// The host frame's first step under --slow MS (slow_ms above 0): the delay
// before a shown frame and the statistics line every 600 frames. frame is
// the printed frame number. The delay is taken in pieces of at most
// slow_delay_piece_ms and cut short once an end signal is pending.
constexpr uint32_t slow_delay_piece_ms = 100;
void slow_motion_step(int32_t slow_ms, bool present_next_frame, uint64_t frame);

// Whether the board frame after this one is composed and shown.
struct NextFrame {
    uint8_t present;   // present_next_frame
    uint8_t draw;      // for set_draw_this_frame
};
// paced: pace_frame ran for this frame (neither --fast nor fast-forward);
// next: the next frame's printed number.
NextFrame decide_next_frame(bool paced, bool frame_late, bool fast_mode, bool fast_forward, uint64_t next,
                            bool next_dumped, bool video_hashes_open);

// The audio device's queue as the host uses it.
struct AudioSink {
    bool (*device_open)();
    uint32_t (*queued_size)();
    void (*queue)(const void* data, uint32_t bytes);
    void (*clear)();
};
extern AudioSink audio_sink;   // starts without a device

constexpr int volume_buffer_size = 16384;

// The sound board's frame: its mixed samples (stereo interleaved) and their
// number of stereo frames.
const int16_t* fetch_frame_sound(uint32_t* stereo_frames);
// Runs the sound board up to the main CPU's time at the frame's end.
void run_sound_to_frame_time();
// Scales count values by volume / 5 (0 to 10), truncated toward zero and
// clamped to 16 bits.
void scale_samples(const int16_t* in, int16_t* out, uint32_t count, int32_t volume);
// Queues one frame's samples at a volume: nothing under --fast, without a
// device or without samples; an empty queue counts an underrun; a queue
// holding more than six frames drops the frame.
void queue_audio_frame(const int16_t* samples, uint32_t stereo_frames, int32_t volume, bool fast_mode);
// The host frame's audio step: the sound board's frame at frame_volume.
void queue_frame_audio();
