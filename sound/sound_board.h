// The sound board as the runtime and the host see it: reset, attachment to
// the main bus, catch-up with the main CPU, and each frame's output.
#pragma once

#include <cstdint>

#include "runtime/board/board.h"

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
// The output rate in Hz: 55930.
uint32_t sound_output_rate();
// FNV-1a 64 of the last frame's FM frame bytes, then its sample-chip frame bytes.
uint64_t sound_stream_hash();
// FNV-1a 64 over sound RAM F000-F77F, then the reply latch bytes (FC02's, FC03's).
uint64_t sound_ram_hash();
// The state sections "sound board" and "sound cpu".
void sound_board_state(StateSerializer* serializer);

// The mixer setting: nonzero sends the FM chip's right channel to the right
// output.
extern uint8_t sound_stereo;

// Where the sound CPU reads its ROM: a sound-region offset to a pointer to
// that byte, or null when the assets do not give it. The runtime installs
// sound_piece_byte; when it is null the sound region is read directly.
extern RomByteHook sound_rom_hook;
