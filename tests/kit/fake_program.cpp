#include "tests/kit/fake_program.h"

#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/assets/blank_assets.h"

// The entry routines take no arguments, so they reach the caller's FakeProgram through this
// pointer.
static FakeProgram* running;

static void fake_reset()
{
    *ram_byte_pointer(0x4942) = 0x4A;
    *ram_byte_pointer(0x4943) = 0x00;
    *ram_byte_pointer(0x4A00) = 0x80;
    board_write(0x1D00, 0x04);
    board_write(0x1FA5, 0x10);
    board_write(0x1FC2, 0x04);
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

static void fake_firq()
{
    running->firq_count += 1;
    board_write(0x1FC2, 0x00);
}

// A little work that touches RAM, tile RAM, sprite RAM and palette RAM in a
// way that depends on what earlier frames left.
static void fake_irq()
{
    running->irq_count += 1;
    board_write(0x1D00, 0x00);
    uint8_t* seed = ram_byte_pointer(0x4800);
    // Each value follows from the last: a seed of 0 gives 1, 6, 31, 156, then 13 (781 modulo 256).
    uint8_t value = static_cast<uint8_t>(*seed * 5 + 1);
    *seed = value;
    board_write(static_cast<uint16_t>(0x4900 + value % 64), value);
    board_write(static_cast<uint16_t>(0x1000 + value * 4), value);
    board_write(0x1FC2, 0x07);   // palette and sprite RAM on the bus
    board_write(static_cast<uint16_t>(0x0000 + value * 2), value);
    board_write(static_cast<uint16_t>(0x2000 + (value % 32) * 16), 0x80);
    board_write(static_cast<uint16_t>(0x2001 + (value % 32) * 16), value | 1);
    board_write(0x1FC2, 0x04);   // FIRQ on again, then let the deferred one in
    release_deferred_firq();
    if (running->on_irq) running->on_irq();
    board_write(0x1D00, 0x04);
}

static void fake_host_frame()
{
    running->frame_hashes.push_back(board_state_hash());
    if (running->on_host_frame) running->on_host_frame();
    // The test comes after the hash is stored, so frames = 0 still runs one frame. Hashes already
    // in the struct count too.
    if (running->frame_hashes.size() >= running->frames) leave_program(program_leave_exit, 0);
}

int run_fake_program(FakeProgram& program)
{
    running = &program;
    program_entries = {fake_reset, fake_firq, fake_irq};
    host_frame_hook = fake_host_frame;
    int code = exit_code_of([] {
        // A failure in either step gives exit code 1; the board is not started if the assets fail.
        if (load_blank_assets() || start_program(false, false)) leave_program(program_leave_exit, 1);
        run_program();
    });
    host_frame_hook = nullptr;
    running = nullptr;
    return code;
}

int exit_code_of(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ProgramLeave& leave) {
        return leave.exit_code;
    }
    return -1;
}
