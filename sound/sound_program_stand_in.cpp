// Stand-in for the translated sound program until it is built. It does the
// least the sound board needs: the reset does nothing, every driver pass is
// the program's idle pass (it reads the FM status, finds no timer B flag
// because no timer was ever started, and spends its 32 T-states), and the
// command interrupt, which the idle pass never opens, reads the command
// latch and answers nothing. No sound is made and no reply is written.
#include "sound/sound_cpu.h"

void sound_program_reset() {}

void sound_driver_pass()
{
    z80_add_cycles(27);
    (void)z80_read8(0xF801);
    z80_add_cycles(5);
}

void sound_command_irq()
{
    z80_add_cycles(10 + 38 + 20);
    (void)z80_read16(0xFC00);
    z80_add_cycles(21);
}
