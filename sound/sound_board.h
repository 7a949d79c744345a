// The sound board as the runtime and the host see it: reset, attachment to
// the main bus, catch-up with the main CPU, and each frame's output.
#pragma once

#include <cstdint>

struct StateSerializer;

// Returns none (nullptr) or an error text.
const char* sound_reset();
void attach_sound_board();
void sound_catch_up();
void sound_irq_request();
void sound_end_frame(uint64_t main_cycle_time);
// The frame's mixed samples (signed 16-bit, left and right interleaved) and
// their number of 16-bit values; valid until the next frame.
const int16_t* sound_get_mixed(uint32_t* count);
void set_stereo_output(bool stereo);
uint64_t sound_stream_hash();
uint64_t sound_ram_hash();
void sound_board_state(StateSerializer* serializer);
