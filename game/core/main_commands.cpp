/*
 * Queues commands and sound requests as two-byte words in RAM rings, holds the routines that carry
 * the commands out, and talks to the sound board through its latches. The command routines clear
 * tile layers, print texts and add points to the BCD scores; main_command_routines lists them by
 * number. A queue function stores its word first and then moves the write pointer, wrapping it to
 * the first slot at the ring's end. The sound board exchanges bypass the rings and wait on the
 * board directly.
 */
#include "game/core/main_commands.h"

#include <initializer_list>

#include "game/core/ram_map.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

// A two-byte slot at the ring's write pointer; the pointer moves on by 2.
static uint16_t put_ring_word(uint16_t write_pointer_address, uint16_t word)
{
    uint16_t at = ram_word(write_pointer_address);
    ram_byte(at) = static_cast<uint8_t>(word >> 8);
    ram_byte(static_cast<uint16_t>(at + 1)) = static_cast<uint8_t>(word);
    // Only returned, not stored, because each ring has its own end and the caller must wrap the
    // address first.
    return static_cast<uint16_t>(at + 2);
}

void queue_main_command(uint16_t word)
{
    // Words below 0x0100 are counted here as pending clears; run_main_command_0 sets the count
    // back to 0.
    if (word < 0x0100) ram_byte(ram::layer_clears_pending) += 1;
    uint16_t next = put_ring_word(ram::command_ring_write, word);
    // No test for a full ring: the 31st command overwrites the oldest.
    if (next == ram::command_ring_end) next = ram::command_ring_first_slot;
    set_ram_word(ram::command_ring_write, next);
}

void queue_sound_request(uint16_t word)
{
    // 0xFFFF stands for no sound and must not take up a slot.
    if (word == 0xFFFF) return;
    uint16_t next = put_ring_word(ram::sound_queue_write, word);
    // No full test either: 30 requests in one frame make the ring read empty.
    if (next > ram::sound_queue_last_byte) next = ram::sound_queue_first_slot;
    set_ram_word(ram::sound_queue_write, next);
}

void request_sound(uint16_t word)
{
    if (word == 0xFFFF) return;
    // While the demo runs, a sound passes only if attract_sounds is set; request_sound_in_play
    // drops it in either case.
    if (ram_byte(ram::demo_running) && ram_byte(ram::attract_sounds) == 0) return;
    queue_sound_request(word);
}

void request_sound_in_play(uint16_t word)
{
    if (word == 0xFFFF || ram_byte(ram::demo_running)) return;
    queue_sound_request(word);
}

void add_points_bcd(uint16_t score, uint8_t index)
{
    // Entry 2i of the table with 2i taken as a signed byte.
    int32_t offset = static_cast<int8_t>(static_cast<uint8_t>(index * 2));
    // Index 3 gives offset 6 and entry 3. Bit 7 of the index is lost in the doubling, so 0x85
    // gives entry 5, and 0x7F gives offset -2 and entry -1.
    uint16_t points = table_word(score_additions, offset / 2);
    uint8_t& high = ram_byte(score);
    uint8_t& low = ram_byte(static_cast<uint16_t>(score + 1));
    // Low bytes first; the carry out of the high byte is dropped.
    BcdSum low_sum = bcd_add(low, static_cast<uint8_t>(points), 0);
    // 0950 plus 0050 gives 00 with a carry in the low byte, which makes the high byte 10, so the
    // score becomes 1000.
    BcdSum high_sum = bcd_add(high, static_cast<uint8_t>(points >> 8), low_sum.carry);
    low = low_sum.value;
    high = high_sum.value;
}

BcdSum bcd_add(uint8_t a, uint8_t b, uint8_t carry_in)
{
    // Decimal-adjusted with the half carry of the low nibbles.
    uint32_t sum = a + b + carry_in;
    // Needed because a sum can look like valid BCD and still be wrong: 8 + 9 gives 0x11, and only
    // the half carry tells the adjustment to add 6 for 0x17.
    int half = ((a & 0x0F) + (b & 0x0F) + carry_in) > 0x0F;
    int carry = sum > 0xFF;
    return {decimal_adjust(static_cast<uint8_t>(sum), half, carry),
            static_cast<uint8_t>(decimal_adjust_carry(static_cast<uint8_t>(sum), half, carry))};
}

void run_main_command_0(uint8_t argument)
{
    switch (argument & 0x7F) {
    case 0: clear_all_layers(); break;
    case 1: clear_text_layer(); break;
    case 2: clear_layer_a(); break;
    case 3: clear_layer_b(); break;
    default: break;
    }
    // Reset for an unknown number as well, though nothing was cleared.
    ram_byte(ram::layer_clears_pending) = 0;
}

void run_main_command_1(uint8_t argument)
{
    print_game_text(static_cast<uint16_t>(ram_byte(ram::text_page) << 8 | argument));
}

// The page stays in force for later texts, so this command must run before the run_main_command_1
// that needs it.
void run_main_command_2(uint8_t argument)
{
    ram_byte(ram::text_page) = argument;
}

// The two-byte scores lie 8 bytes apart.
void add_score_player_1(uint8_t argument) { add_points_bcd(0x49D4, argument); }
void add_score_player_2(uint8_t argument) { add_points_bcd(0x49DC, argument); }
void add_score_player_3(uint8_t argument) { add_points_bcd(0x49E4, argument); }
void add_score_player_4(uint8_t argument) { add_points_bcd(0x49EC, argument); }

// The position is the command number, so entries must not be reordered; 3 to 6 are the scores of
// players 1 to 4.
const MainCommandRoutine main_command_routines[7] = {
    run_main_command_0, run_main_command_1, run_main_command_2, add_score_player_1,
    add_score_player_2, add_score_player_3, add_score_player_4,
};

static void clear_cells(uint16_t first, uint16_t last)
{
    for (uint32_t address = first; address <= last; ++address) set_tile_cell(static_cast<uint16_t>(address), 0x10, 0);
}

void clear_layer_a()
{
    clear_cells(0x2800, 0x2FFF);
}

void clear_layer_b()
{
    clear_cells(0x3000, 0x37FF);
}

void clear_text_layer()
{
    for (uint16_t row = 0; row < 32; ++row) {
        uint16_t row_start = static_cast<uint16_t>(0x2000 + row * 64);
        // Columns 14 to 49 get the blank tile and the two on either side tile 0x3F; columns 0 to
        // 11 and 52 to 63 are left as they are.
        for (uint16_t column = 14; column <= 49; ++column) set_tile_cell(static_cast<uint16_t>(row_start + column), 0x10, 0);
        for (uint16_t column : {12, 13, 50, 51}) set_tile_cell(static_cast<uint16_t>(row_start + column), 0x3F, 0);
    }
}

void clear_all_layers()
{
    clear_layer_a();
    clear_layer_b();
    clear_text_layer();
}

void clear_sprite_ram()
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    // The loop's addresses are also those of tile cells, so bit 1 has to reach the port before the
    // first write. The shadow keeps the port's other bits.
    shadow |= 2;
    board_write(board_address::control_port, shadow);
    for (uint32_t address = 0x2000; address < 0x3000; ++address) board_write(static_cast<uint16_t>(address), 0);
    // Takes off bit 0 along with bit 1.
    shadow &= 0xFC;
    board_write(board_address::control_port, shadow);
}

static uint16_t latch_word()
{
    uint8_t code = board_read(board_address::sound_latch_code);
    return static_cast<uint16_t>(code << 8 | board_read(board_address::sound_latch_parameter));
}

RoutineResult sound_cpu_handshake()
{
    board_write(board_address::sound_latch_code, 0xF1);
    board_write(board_address::sound_latch_parameter, 0x81);
    // The value read is dropped; the access itself is what counts, and it comes after both latch
    // bytes are in place.
    board_read(board_address::sound_interrupt_port);
    // The answer is the parameter byte coming back. After 8191 reads without it the result is
    // 0x8F00 with flag 0, so the caller can go on.
    for (uint16_t left = 8191; left > 0; --left) {
        if (board_read(board_address::sound_latch_parameter) == 0x81) return {latch_word(), left, 1};
    }
    return {0x8F00, 0, 0};
}

void reset_sound_cpu()
{
    board_write(board_address::sound_latch_code, 0xFF);
    board_write(board_address::sound_latch_parameter, 0x00);
    board_read(board_address::sound_interrupt_port);
}

uint16_t sound_cpu_command(uint16_t word)
{
    board_write(board_address::sound_latch_code, static_cast<uint8_t>(word >> 8));
    board_write(board_address::sound_latch_parameter, static_cast<uint8_t>(word));
    board_read(board_address::sound_interrupt_port);
    // The board waits for the answer without limit; a sound board that never
    // answers would hang the program, so the wait stops the run instead.
    for (uint32_t reads = 0; reads < 0x100000; ++reads)
        if (board_read(board_address::sound_latch_parameter) == static_cast<uint8_t>(word)) return latch_word();
    // No return follows, so stop_program must not come back.
    stop_program("the sound board did not answer the command", word);
}
