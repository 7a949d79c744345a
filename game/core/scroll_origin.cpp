/*
 * Sets the scroll ports and the matching offset words together, for a normal or flipped screen.
 */
#include "game/core/scroll_origin.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"

void set_scroll_origin()
{
    bool flipped = ram_byte(ram::flip_screen) != 0;
    board_write(0x1FA0, flipped ? 0x02 : 0x00);
    board_write(0x1FA1, flipped ? 0x55 : 0x15);
    board_write(0x1FA2, flipped ? 0x00 : 0x02);
    board_write(0x1FA3, flipped ? 0x71 : 0x61);
    // The words repeat the port pairs: 0x02, 0x55 is 0x255, or 597.
    set_ram_word(ram::screen_offset_x, flipped ? 597 : 21);
    set_ram_word(ram::screen_offset_y, flipped ? 113 : 609);
}
