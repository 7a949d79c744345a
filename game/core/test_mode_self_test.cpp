// Screen 1 of the test mode: the graphics ROMs summed through the tile and
// sprite chips' read-back windows and compared with the sums the program
// keeps, then the sound board's check of its own ROMs.
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/test_mode.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t sound_result_1_cell = 0x251F;
constexpr uint16_t sound_result_2_cell = 0x259F;
constexpr uint16_t progress_cell = 0x26DD;
// send_sound_ping writes this value to the parameter latch and probe_sound_latch looks for the
// same value there, so both ends of the exchange hang on this one constant.
constexpr uint8_t ping_echo = 0x88;

// The port is written whole, so its other bits come from the shadow byte in RAM. A change that
// skipped the shadow would be undone by the next write made from it.
void set_board_control_bit_2(bool on)
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    shadow = static_cast<uint8_t>(on ? (shadow | 4) : (shadow & ~4));
    board_write(board_address::control_port, shadow);
}

// A summing pass runs with both interrupts masked and the frame interrupt
// of the tile chip held off.
void begin_summing_pass()
{
    mask_irq();
    board_write(board_address::tile_chip_control, 0xFB);
    mask_firq();
    set_board_control_bit_2(false);
}

// Undoes begin_summing_pass and has to follow it, or the interrupts would stay masked. Interrupts
// are delivered twice, once after each unmasking, and bit 2 of the control port comes back last.
void end_summing_pass()
{
    unmask_irq();
    pointer_register = 0;
    deliver_interrupts();
    board_write(board_address::tile_chip_control, 0xFF);
    unmask_firq();
    deliver_interrupts();
    set_board_control_bit_2(true);
}

// The ROM read-back uses two bits of this port: 0x08 is set while tile ROM is read, 0x20 is
// cleared while sprite ROM is read. The shadow keeps the remaining bits as they were.
void set_coin_meter_output(uint8_t bit, bool on)
{
    uint8_t& outputs = ram_byte(ram::coin_meter_outputs);
    outputs = static_cast<uint8_t>(on ? (outputs | bit) : (outputs & ~bit));
    board_write(board_address::coin_counter_port, outputs);
}

void set_sprite_register_5_bit_4(bool on)
{
    uint8_t& shadow = ram_byte(ram::sprite_control_shadow);
    shadow = static_cast<uint8_t>(on ? (shadow | 0x10) : (shadow & ~0x10));
    board_write(board_address::sprite_control_port, shadow);
}

void set_tile_banks(uint8_t a, uint8_t b)
{
    board_write(board_address::tile_bank_registers_a, a);
    board_write(board_address::tile_bank_registers_b, b);
}

// One bit of the handshake's answer word is the verdict, 0x0400 for the first result and 0x0800
// for the second. The whole word is printed as the hex value either way.
void print_sound_result(uint16_t cell, uint16_t bad_bit)
{
    uint16_t answer = sound_cpu_handshake().value;
    if (answer & bad_bit) print_rom_bad(answer, cell);
    else print_rom_ok(answer, cell);
}

}  // namespace

// The first frame resets the step and shows the screen text; show_test_text moves the screen step
// on, so later frames reach the test. They run one step and then the menu, so a long summing step
// holds the menu up until it returns.
void run_self_test_screen()
{
    if (ram_byte(ram::test_screen_step) == 0) {
        ram_byte(ram::self_test_step) = 0;
        show_test_text(1 << 8);
        return;
    }
    write_test_tile(progress_cell, 0x1000);
    colour_test_line(progress_cell, 0);
    run_self_test_step();
    run_test_menu();
}

// A state machine that does one step per call and keeps its place in RAM: 0 clears and pings, 1-4
// sum the tile lanes, 5 judges them, 6-9 sum the sprite chips, 10 and 11 deal with the sound
// board. Step 12 does nothing, so the results stay on the screen.
void run_self_test_step()
{
    uint8_t& step = ram_byte(ram::self_test_step);
    uint8_t& part = ram_byte(ram::self_test_part);
    bool sound_board_absent = (ram_byte(ram::sound_board_absent) & 0x80) != 0;
    switch (step) {
    case 0: {
        // The clear begins with the step byte itself, so the step is set to 1 after it. The local
        // sound_board_absent was read before this handshake, so the case tests bit 15 of the
        // answer instead.
        for (uint16_t at = ram::self_test_step; at <= ram::self_test_last; ++at) ram_byte(at) = 0;
        print_game_text(12);
        uint16_t answer = sound_cpu_handshake().value;
        ram_byte(ram::sound_board_absent) = static_cast<uint8_t>((answer >> 8) & 0x80);
        if (!(answer & 0x8000)) send_sound_ping();
        step = 1;
        break;
    }
    case 1: case 2: case 3: case 4: {
        uint8_t lane = part;
        // part is the lane here, 0 to 3. The first pass's sum is handed to the second, so one word
        // covers both sets of banks.
        set_tile_banks(0x10, 0x32);
        uint16_t sum = sum_tile_rom_pass(lane, 0);
        set_tile_banks(0x54, 0x76);
        sum = sum_tile_rom_pass(lane, sum);
        set_ram_word(static_cast<uint16_t>(ram::tile_lane_sums + 2 * (lane & 3)), sum);
        part = static_cast<uint8_t>(part + 1);
        step = static_cast<uint8_t>(step + 1);
        break;
    }
    case 5: {
        auto lane_sum = [](int lane) { return ram_word(static_cast<uint16_t>(ram::tile_lane_sums + 2 * lane)); };
        // Lanes are judged in pairs and the sum wraps at 16 bits: 0xF000 and 0x2000 are checked as
        // 0x1000.
        check_rom_sum(static_cast<uint16_t>(lane_sum(0) + lane_sum(1)));
        check_rom_sum(static_cast<uint16_t>(lane_sum(2) + lane_sum(3)));
        set_tile_banks(0x10, 0x32);
        // part has reached 4 and is now reused as the sprite chip number.
        part = 0;
        step = 6;
        break;
    }
    case 6: case 7: case 8: case 9:
        sum_sprite_rom_chip(part);
        step = static_cast<uint8_t>(step + 1);
        break;
    case 10:
        set_sprite_register_5_bit_4(true);
        // Without a sound board, steps 10 and 11 just pass. With one, the step stays at 10 until
        // the echo is seen, polled once per call.
        if (sound_board_absent) {
            step = 11;
        } else if (probe_sound_latch()) {
            read_sound_board_sum_1();
            print_sound_result(sound_result_1_cell, 0x0400);
            step = 11;
        }
        break;
    case 11:
        if (!sound_board_absent) {
            read_sound_board_sum_2();
            print_sound_result(sound_result_2_cell, 0x0800);
        }
        step = 12;
        break;
    default: break;
    }
}

uint16_t sum_tile_rom_pass(uint8_t lane, uint16_t sum)
{
    begin_summing_pass();
    uint8_t first_bank = ram_byte(ram::tile_read_first_bank);
    for (uint16_t b = 0; b < 64; ++b) {
        // A bank gives 2048 bytes of the lane, 4 addresses apart: lane 1 reads offsets 1, 5, 9 and
        // so on up to 8189.
        board_write(board_address::tile_bank_port, static_cast<uint8_t>(first_bank + b));
        set_coin_meter_output(0x08, true);
        for (uint16_t k = 0; k < 2048; ++k) {
            // The value is dropped; the read is made for its effect on the watchdog, which has to
            // be served inside a loop this long.
            board_read(board_address::watchdog_port);
            sum = static_cast<uint16_t>(sum + board_read(static_cast<uint16_t>(board_address::tile_rom_window + lane + 4 * k)));
        }
        set_coin_meter_output(0x08, false);
    }
    end_summing_pass();
    return sum;
}

// Three RAM bytes hold the read address and go to registers 6, 7 and 4. They live across the eight
// passes, so a pass goes on where the one before stopped, and the split lets interrupts be
// delivered in between.
void sum_sprite_rom_chip(uint8_t chip)
{
    set_sprite_register_5_bit_4(false);
    uint16_t address = ram::sprite_read_address;
    ram_byte(address) = 0;
    ram_byte(static_cast<uint16_t>(address + 1)) = 0;
    ram_byte(static_cast<uint16_t>(address + 2)) = table_byte(sprite_rom_read_banks, chip);
    uint16_t sum = 0;
    for (int pass = 0; pass < 8; ++pass) {
        begin_summing_pass();
        set_coin_meter_output(0x20, false);
        for (uint32_t i = 0; i < 65536; ++i) {
            board_write(board_address::sprite_register_6, ram_byte(address));
            board_write(board_address::sprite_register_7, ram_byte(static_cast<uint16_t>(address + 1)));
            board_write(board_address::sprite_register_4, ram_byte(static_cast<uint16_t>(address + 2)));
            uint8_t high = board_read(board_address::sprite_rom_read_high);
            uint8_t low = board_read(board_address::sprite_rom_read_low);
            uint16_t counter = ram_word(static_cast<uint16_t>(address + 1));
            // The last two bytes count as a word, and a wrap carries into the first byte: 0xFFFC
            // goes to 0x0000 and the first byte rises by 1. Steps of 4 leave the word's two lowest
            // bits as they were at the start.
            uint16_t next = static_cast<uint16_t>(counter + 4);
            set_ram_word(static_cast<uint16_t>(address + 1), next);
            if (next < counter) ram_byte(address) = static_cast<uint8_t>(ram_byte(address) + 1);
            board_read(board_address::watchdog_port);
            sum = static_cast<uint16_t>(sum + high + low);
        }
        set_coin_meter_output(0x20, true);
        end_summing_pass();
    }
    check_rom_sum(sum);
    ram_byte(ram::self_test_part) += 1;
}

// self_test_result picks both the expected sum and the screen place, and both print functions
// raise it. The checks must therefore come in the order of the tables: two tile results, then four
// sprite chips.
void check_rom_sum(uint16_t sum)
{
    uint8_t result = ram_byte(ram::self_test_result);
    uint16_t place = table_word(graphics_rom_result_places, result);
    if (sum == table_word(graphics_rom_sums, result)) print_rom_ok(sum, place);
    else print_rom_bad(sum, place);
}

// Tile codes are the character - 0x30, so 0x1F and 0x1B are O and K. The attribute word must be
// set before print_hex_word, which reads it.
void print_rom_ok(uint16_t value, uint16_t cell)
{
    write_test_tile(write_test_tile(cell, 0x1F00), 0x1B00);
    ram_byte(ram::work_word_48f0) = 0;
    print_hex_word(static_cast<uint16_t>(cell + 5), value);
    ram_byte(ram::self_test_result) += 1;
}

// Codes 0x12, 0x11 and 0x14 are B, A and D. The result index rises on a failure too, so later
// checks keep their own table entries.
void print_rom_bad(uint16_t value, uint16_t cell)
{
    write_test_tile(write_test_tile(write_test_tile(cell, 0x1240), 0x1140), 0x1440);
    ram_byte(ram::work_word_48f0) = 0x40;
    print_hex_word(static_cast<uint16_t>(cell + 5), value);
    ram_byte(ram::self_test_result) += 1;
}

// Both latches are filled before the interrupt port is touched, so code and parameter are in place
// by then. The value read is not used.
void send_sound_ping()
{
    board_write(board_address::sound_latch_code, 0xFE);
    board_write(board_address::sound_latch_parameter, ping_echo);
    board_read(board_address::sound_interrupt_port);
}

uint8_t probe_sound_latch()
{
    return board_read(board_address::sound_latch_parameter) == ping_echo ? 1 : 0;
}

// Sends the two commands and returns nothing; the answer is fetched by the handshake in
// print_sound_result, which has to come after.
void read_sound_board_sum_1()
{
    sound_cpu_command(0xF585);
    sound_cpu_command(0xF484);
}

void read_sound_board_sum_2()
{
    sound_cpu_command(0xF787);
    sound_cpu_command(0xF686);
}
