// Until the game's reset routine is built, this stand-in runs in its place:
// it enables the board's frame interrupts, then idles at the main wait point
// and takes its interrupts, so that board frames come and the host can run.
// It shows nothing and plays nothing.
#include "game/core/game_program.h"

#include "runtime/board/board.h"

static void stand_in_reset()
{
    // The command ring's pointer names an empty slot (bit 7 set), so the main
    // loop's wait ends every frame.
    *ram_byte_pointer(0x4942) = 0x4A;
    *ram_byte_pointer(0x4943) = 0x00;
    *ram_byte_pointer(0x4A00) = 0x80;
    board_write(0x1D00, 0x04);   // tile chip: IRQ on
    board_write(0x1FA5, 0x10);   // sprite chip: copy every frame
    board_write(0x1FC2, 0x04);   // FIRQ on
    unmask_firq();
    unmask_irq();
    for (;;) {
        set_rom_bank(0x20);
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

static void stand_in_firq()
{
    board_write(0x1FC2, 0x00);   // acknowledge: FIRQ off
}

static void stand_in_irq()
{
    board_write(0x1D00, 0x00);   // acknowledge
    board_write(0x1D00, 0x04);
    board_write(0x1FC2, 0x04);   // FIRQ on again
    release_deferred_firq();
}

const ProgramEntries game_program = {stand_in_reset, stand_in_firq, stand_in_irq};
const bool game_program_is_stand_in = true;
