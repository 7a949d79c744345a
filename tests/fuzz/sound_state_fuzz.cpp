// The sound board's state sections as outside input (a state file's bytes
// after its header): the check pass, and when it passes the read pass, then
// two frames of the sound board running from what was read, so that the
// chips are tried with every state a file may put into them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"

namespace {

const uint8_t* zero_rom_byte(uint32_t offset)
{
    static const uint8_t zero = 0;
    return offset < 0x28000 ? &zero : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> file;
    board_reset();
    sound_rom_hook = zero_rom_byte;
    if (sound_reset()) return 0;
    attach_sound_board();

    file.assign(state_header_size, 0);
    if (size) file.insert(file.end(), data, data + size);
    StateSerializer checker = state_serializer_for(state_mode_check, file.data(), file.size());
    sound_board_state(&checker);
    if (checker.failed || checker.position != file.size()) return 0;
    StateSerializer reader = state_serializer_for(state_mode_read, file.data(), file.size());
    sound_board_state(&reader);
    if (reader.failed) return 0;

    uint64_t t = sound_cycle_to_main_time(sound_cycle);
    if (t > ~0ull - 3 * board_frame_cycles) return 0;
    // The sound program may stop on what a state gives it (a step routine
    // it does not have, a stream that never waits): a stop is a clean end.
    try {
        for (int frame = 1; frame <= 2; ++frame) {
            board.main_cycle_time = t + frame * board_frame_cycles;
            sound_end_frame(board.main_cycle_time);
            uint32_t count = 0;
            const int16_t* samples = sound_get_mixed(&count);
            volatile int32_t sum = 0;
            for (uint32_t i = 0; i < count; ++i) sum = sum + samples[i];
        }
    } catch (const ProgramLeave&) {
    }
    return 0;
}
