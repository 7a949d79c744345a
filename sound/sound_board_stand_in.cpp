// A silent sound board, until the sound board itself is built: no sound
// program runs, the reply latches stay as the main CPU finds them and every
// frame has no samples.
#include "sound/sound_board.h"

#include "runtime/src/board.h"

static uint8_t stereo_output;

const char* sound_reset()
{
    return nullptr;
}

void attach_sound_board()
{
    board.sound_catch_up_hook = sound_catch_up;
    board.sound_irq_hook = sound_irq_request;
}

void sound_catch_up() {}
void sound_irq_request() {}
void sound_end_frame(uint64_t) {}

const int16_t* sound_get_mixed(uint32_t* count)
{
    *count = 0;
    return nullptr;
}

void set_stereo_output(bool stereo)
{
    stereo_output = stereo ? 1 : 0;
}

uint64_t sound_stream_hash() { return 0; }
uint64_t sound_ram_hash() { return 0; }
void sound_board_state(StateSerializer*) {}
