/*
 * Takes the board from power-on to its running state, then executes queued main commands without
 * end. The first stage sets up ports, tests and clears RAM and runs the self test, and it repeats
 * until the self test returns 0. The second stage loads palettes, rings, scores and settings, and
 * enables the interrupts last. The same bus addresses are tested and cleared under different
 * control port values, so each set_control_port call belongs to the accesses after it. Some ports
 * also have a shadow byte in work RAM that later code changes bit by bit. The game and scene
 * clears both end in reset_display_state.
 */
#include "game/core/reset.h"

#include <initializer_list>

#include "game/core/eeprom_access.h"
#include "game/core/eeprom_layout.h"
#include "game/core/hud.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/scroll_origin.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

constexpr uint8_t settings_bank = 0x2F;
constexpr uint8_t main_bank = 0x20;
constexpr uint16_t ram_error_text = 0xE3D0;       // 27 characters
constexpr uint16_t ram_error_cell = 0x0313;
constexpr uint16_t result_texts = 0xE41B;          // "OK" at +0, "BAD" at +3
constexpr uint16_t top_scores_rom = 0xE380;
constexpr uint16_t top_scores_size = 80;

static void watchdog()
{
    board_read(board_address::watchdog_port);
}

static void watchdogs(int count)
{
    for (int i = 0; i < count; ++i) watchdog();
}

// Both ends are included. The 32-bit counter lets the loop end even when last is 0xFFFF, where a
// 16-bit one would wrap to 0.
static void fill_bus(uint16_t first, uint16_t last, uint8_t byte)
{
    for (uint32_t address = first; address <= last; ++address) board_write(static_cast<uint16_t>(address), byte);
}

// Writes the port alone. Code that wants the value to last must also store it in
// video_control_shadow, because later steps rebuild the port from that byte.
static void set_control_port(uint8_t value)
{
    board_write(board_address::control_port, value);
}

// The chips' set-up writes at the start of the reset.
static void set_up_board()
{
    board_write(0x7C00, 0x13);   // a ROM address: counted by the bus, otherwise ignored
    board_write(board_address::tile_chip_control, 0xFB);
    set_control_port(0x00);
    board_write(0x1FA4, 0x24);
    board_write(board_address::coin_counter_port, 0x30);
    board_write(0x1D80, 0x10);
    board_write(0x1F00, 0x32);
    board_read(board_address::line_scroll_control);
    board_write(board_address::line_scroll_control, 0);
    board_write(board_address::sound_latch_code, 0);
    board_write(board_address::sound_latch_parameter, 0);
    board_read(board_address::sound_interrupt_port);
    board_read(board_address::tile_flip_register);
    board_write(board_address::tile_flip_register, 0);
    for (uint16_t port = 0x1FA0; port <= 0x1FA3; ++port) board_write(port, 0);
    // Pairs of register offset and value. Offsets 1 and 5 are not written here.
    static const uint8_t mixer[][2] = {{0x0, 0x3F}, {0x2, 0x04}, {0x3, 0x28}, {0x4, 0x18}, {0x6, 0x17}, {0x7, 0x27},
                                       {0x8, 0x37}, {0x9, 0x13}, {0xA, 0x2C}, {0xB, 0x00}, {0xC, 0x05}};
    for (const auto& write : mixer)
        board_write(static_cast<uint16_t>(board_address::mixer_registers + write[0]), write[1]);
}

// The RAM error display: the error text on the text layer, the sound board
// told to restart. The board's RAM always reads back, so this is never
// reached on it; the run stops here rather than testing the RAM for ever.
[[noreturn]] static void show_ram_error(uint16_t address)
{
    for (uint16_t i = 0; i < 27; ++i) {
        // The character byte lies 0x2000 above its colour byte, and the layer's codes are the ROM
        // text's less 0x30, so 0x41 becomes 0x11.
        uint8_t character = *data_byte_at(static_cast<uint16_t>(ram_error_text + i));
        board_write(static_cast<uint16_t>(ram_error_cell + i), 0);
        board_write(static_cast<uint16_t>(ram_error_cell + 0x2000 + i), static_cast<uint8_t>(character - 0x30));
    }
    watchdogs(8);
    reset_sound_cpu();
    stop_program("the work RAM did not read back at", address);
}

// The byte test of work RAM 0x5D00-0x5FFF; then the range is cleared.
static void test_top_ram()
{
    // Over the four patterns each bit is read back both as 0 and as 1, with 0x55 and 0xAA giving
    // neighbouring bits opposite values.
    static const uint8_t patterns[4] = {0x00, 0x55, 0xAA, 0xFF};
    for (uint8_t pattern : patterns) {
        fill_bus(0x5D00, 0x5FFF, pattern);
        watchdog();
        for (uint32_t address = 0x5D00; address <= 0x5FFF; ++address)
            if (board_read(static_cast<uint16_t>(address)) != pattern) show_ram_error(static_cast<uint16_t>(address));
    }
    fill_bus(0x5D00, 0x5FFF, 0);
}

static void clear_video_memories()
{
    // Needs the RAM tests to be over, since it wipes what they leave. The shadow bytes are given
    // their values afterwards, in wait_first_fast_interrupt.
    fill_bus(ram::work_ram_first, ram::work_ram_last, 0);
    fill_bus(0x1840, 0x19FF, 0);
    set_control_port(0);
    fill_bus(0x3840, 0x39FF, 0);
    fill_bus(0x3C00, 0x3FFF, 0);
    set_control_port(2);
    // Under value 2 this is the whole 0x2000-0x3FFF window, the same 8 KB that the self test
    // checks under value 6 as 4096 words.
    fill_bus(0x2000, 0x3FFF, 0);
    set_control_port(1);
    // These 4096 bytes are the ones the self test checks as odd and even bytes under value 5.
    fill_bus(0x0000, 0x0FFF, 0);
    set_control_port(1);
    watchdog();
}

// The fast interrupt on, then one frame until it has cleared frame_done.
static void wait_first_fast_interrupt()
{
    unmask_firq();
    deliver_interrupts();
    ram_byte(ram::video_control_shadow) = 4;
    set_control_port(4);
    ram_byte(ram::sprite_control_shadow) = 0x34;
    board_write(board_address::sprite_control_port, 0x34);
    ram_byte(ram::frame_done) = 1;
    uint8_t noted;
    do {
        // The byte is noted before the wait, so the loop ends one wait after the interrupt has
        // cleared it. The first pass notes the 1 stored above, so there are at least two passes.
        noted = ram_byte(ram::frame_done);
        wait_point(wait_first_frame);
        deliver_interrupts();
    } while (noted != 0);
}

// The service switch held at power-on: the EEPROM's pattern test, the
// factory settings, then a wait for the switch's release.
static void write_factory_settings()
{
    set_test_text_colours();
    ram_byte(ram::video_control_shadow) &= 0xFC;
    // set_test_text_colours leaves the port at 5. The shadow holds 4 from
    // wait_first_fast_interrupt, and 4 & 0xFC is still 4, so this brings the text layer back for
    // the clears and texts.
    set_control_port(ram_byte(ram::video_control_shadow));
    clear_all_layers();
    watchdog();
    print_game_text(6);
    select_rom_bank(settings_bank);
    // Bit 8 of the result is the failure mark; the other bits are not looked at.
    if (eeprom_pattern_test() & 0x100) {
        print_game_text(8);
        // The game goes no further here; the board would spin without a frame.
        stop_program("the EEPROM failed its pattern test; the reset goes no further at", 0x100);
    }
    print_game_text(7);
    print_game_text(9);
    // Selected again after the texts, so that the EEPROM write does not depend on the bank that
    // printing leaves behind.
    select_rom_bank(settings_bank);
    eeprom_write_defaults();
    print_game_text(10);
    uint8_t port;
    do {
        // Bit 0 reads 0 while the switch is held, the same test that led here from the reset. The
        // port is read before the wait, so one more wait follows the release.
        port = board_read(board_address::test_port);
        wait_point(wait_service_switch);
        deliver_interrupts();
    } while ((port & 1) == 0);
}

static void set_flip_from_eeprom()
{
    select_rom_bank(settings_bank);
    // The EEPROM offset goes in the high byte of the argument, and the stored byte comes back in
    // the low byte of the result.
    uint8_t flip = static_cast<uint8_t>(eeprom_read_byte(eeprom_layout::screen_flip << 8));
    if (flip == 0) board_read(board_address::tile_flip_register);
    // Any nonzero setting is brought down to 1.
    board_write(board_address::tile_flip_register, flip != 0 ? 1 : 0);
}

static void load_palettes()
{
    copy_palette_from_rom(0x0000, 0x71E0, 15 << 8);
    copy_palette_from_rom(0x0400, 0x6F00, 3 << 8);
    copy_palette_from_rom(0x0800, 0x6000, 3 << 8);
    copy_palette_from_rom(0x0A00, 0x6860, 3 << 8);
}

// The start pattern: 32 text rows of 36 cells from column 14.
static void draw_start_pattern()
{
    for (uint16_t row = 0; row < 32; ++row) {
        // Rows are 64 cells apart, so row 1 starts at 0x204E and row 31 at 0x27CE.
        uint16_t cell = static_cast<uint16_t>(0x200E + row * 64);
        // Even rows repeat 0x2F, 0x2E and odd rows 0x2D, 0x2C, which makes a block of two by two
        // characters that repeats over the screen.
        uint8_t first = (row & 1) ? 0x2D : 0x2F;
        for (uint16_t pair = 0; pair < 18; ++pair) {
            board_write(cell++, first);
            board_write(cell++, static_cast<uint8_t>(first - 1));
        }
    }
}

static void set_up_rings()
{
    // Equal pointers and slots of 0xFFFF make an empty ring. The main loop knows a free slot by
    // bit 15, so a slot left at 0 would be run as command 0 with argument 0.
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    for (uint16_t slot = ram::command_ring_first_slot; slot < ram::command_ring_end; slot += 2) set_ram_word(slot, 0xFFFF);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    // The last address belongs to the queue here, while command_ring_end above lies just past its
    // ring.
    for (uint16_t at = ram::sound_queue_first_slot; at <= ram::sound_queue_last_byte; ++at) ram_byte(at) = 0xFF;
}

static void enable_interrupts()
{
    // A reference into work RAM, not a copy: the later |= 4 works on whatever the byte holds after
    // deliver_interrupts.
    uint8_t& video = ram_byte(ram::video_control_shadow);
    video &= 0xFC;
    ram_byte(ram::interrupt_busy) = 0;
    ram_byte(ram::frame_done) = 1;
    set_control_port(video);
    unmask_firq();
    deliver_interrupts();
    video |= 4;
    set_control_port(video);
    uint8_t& sprites = ram_byte(ram::sprite_control_shadow);
    // With the 0x24 stored by the reset this gives 0x34.
    sprites |= 0x10;
    board_write(board_address::sprite_control_port, sprites);
    // The ordinary interrupt is let in after the fast one, when both ports have their running
    // values and the rings are ready.
    unmask_irq();
    deliver_interrupts();
    // Differs from the 0xFB of set_up_board in bit 2, which is now set.
    board_write(board_address::tile_chip_control, 0xFF);
}

// One turn of the main loop: the HUD, then at most one main command, taken
// from the ring after the frame's interrupts.
static void run_main_loop_turn()
{
    select_rom_bank(main_bank);
    update_hud();
    uint16_t read_pointer = ram_word(ram::command_ring_read);
    // The slot is read before the wait. A command that the interrupts put into an empty slot is
    // therefore seen on the next turn, not this one.
    uint16_t command = ram_word(read_pointer);
    wait_point(wait_main_loop);
    deliver_interrupts();
    if (command & 0x8000) return;
    // The slot is marked free and the pointer moved on before the routine runs, so the ring is
    // already consistent while the command executes.
    set_ram_word(read_pointer, 0xFFFF);
    uint16_t next = static_cast<uint16_t>(read_pointer + 2);
    // 0x497E is the last slot: after it, next would be 0x4980 and goes back to the first slot.
    if (next > 0x497E) next = ram::command_ring_first_slot;
    set_ram_word(ram::command_ring_read, next);
    uint8_t number = static_cast<uint8_t>(command >> 8);
    // The high byte is the routine's number and the low byte its argument: 0x0203 calls routine 2
    // with 3. A number of 7 or more is taken from the ring and dropped.
    if (number < 7) main_command_routines[number](static_cast<uint8_t>(command));
}

void reset_and_main_loop()
{
    // A failed self-test line starts the reset again from here.
    for (;;) {
        set_up_board();
        test_top_ram();
        // 3712 words are 0x1D00 bytes, so this covers 0x4000-0x5CFF and joins on to the range
        // test_top_ram has checked. The address shown on failure is the start of the range, since
        // the test does not report where it failed.
        if (test_word_ram(3712, 0x4000) != 0) show_ram_error(0x4000);
        clear_video_memories();
        wait_first_fast_interrupt();
        if ((board_read(board_address::test_port) & 1) == 0) write_factory_settings();
        // Done before the self test so that its screen already has the stored orientation.
        set_flip_from_eeprom();
        if (power_on_self_test() == 0) break;
    }
    ram_byte(ram::sprite_control_shadow) = 0x24;
    board_write(board_address::sprite_control_port, 0x24);
    for (uint16_t port : {0x1A00, 0x1A01, 0x3A00, 0x3A01, 0x180C, 0x380C}) board_write(port, 0);
    load_palettes();
    clear_all_layers();
    watchdog();
    clear_all_layers();
    watchdog();
    ram_byte(ram::video_control_shadow) &= 0xFC;
    ram_byte(ram::frame_done) = 1;
    set_control_port(ram_byte(ram::video_control_shadow));
    draw_start_pattern();
    watchdogs(3);   // the delay's idle loops: only their watchdog reads
    set_up_rings();
    // The score table in work RAM starts as a copy of the 80 bytes in ROM at each reset.
    for (uint16_t i = 0; i < top_scores_size; ++i)
        ram_byte(static_cast<uint16_t>(ram::top_scores + i)) = *data_byte_at(static_cast<uint16_t>(top_scores_rom + i));
    clear_all_objects();
    watchdog();
    select_rom_bank(settings_bank);
    eeprom_load_settings();
    // Follows the load, because it works on the settings just read; the coin outputs written below
    // come after both.
    apply_settings_record();
    ram_byte(ram::game_mode) = 1;
    board_write(board_address::coin_counter_port, ram_byte(ram::coin_meter_outputs));
    watchdog();
    enable_interrupts();
    for (;;) run_main_loop_turn();
}

// Writes each pattern to `count` places 2 bytes apart (a word, or the byte
// at the place), then reads them back: the first pattern that does not read
// back, or none (-1).
static int32_t first_failing_pattern(uint16_t count, uint16_t start, const uint16_t (&patterns)[4], bool words)
{
    // The whole range is written with one pattern before any of it is read back. The test destroys
    // the contents, and a full pass leaves the last pattern, zero.
    for (uint16_t pattern : patterns) {
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t at = static_cast<uint16_t>(start + 2 * i);
            words ? board_write_word(at, pattern) : board_write(at, static_cast<uint8_t>(pattern));
            watchdog();
        }
        watchdogs(4096);
        for (uint32_t i = 0; i < count; ++i) {
            watchdog();
            uint16_t at = static_cast<uint16_t>(start + 2 * i);
            // The 32-bit result keeps a failure at pattern 0x0000 apart from the -1 of success,
            // and 0xFFFF comes back as 65535 instead of a negative number.
            if ((words ? board_read_word(at) : board_read(at)) != pattern) return pattern;
        }
    }
    return -1;
}

uint16_t test_word_ram(uint16_t count, uint16_t start)
{
    static const uint16_t patterns[4] = {0xFFFF, 0xAAAA, 0x5555, 0x0000};
    // 3 is both the failure code and the offset of "BAD" in result_texts, so the self test can
    // hand it straight to print_test_result.
    return first_failing_pattern(count, start, patterns, true) < 0 ? 0 : 3;
}

uint16_t test_byte_ram(uint16_t count, uint16_t start)
{
    static const uint16_t patterns[4] = {0xFF, 0xAA, 0x55, 0x00};
    int32_t failed = first_failing_pattern(count, start, patterns, false);
    // A failure at 0xAA gives 0xAA03. The self test keeps the low byte, which is 0 on success and
    // 3 on failure whatever the pattern.
    return failed < 0 ? 0xAB00 : static_cast<uint16_t>(failed << 8 | 3);
}

uint16_t print_test_result(uint16_t address, uint8_t code)
{
    // Failures add up across lines, and power_on_self_test looks at the flag once at its end.
    ram_byte(ram::power_on_failure_flag) |= code;
    set_control_port(4);
    uint8_t character = 0;
    for (uint16_t i = 0; i < 3; ++i) {
        board_write(static_cast<uint16_t>(address - 0x2000 + i), code != 0 ? 0x40 : 0);
        // The code is used as the text's offset, so it has to be 0 or 3 for a whole word to
        // appear.
        character = *data_byte_at(static_cast<uint16_t>(result_texts + code + i));
        board_write(static_cast<uint16_t>(address + i), static_cast<uint8_t>(character - 0x30));
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(character - 0x30) << 8 | code);
}

void set_test_text_colours()
{
    // Value 5 puts the palette at these addresses. The port is left at 5, so the caller must set
    // it again before touching the text layer, as print_test_result does.
    set_control_port(5);
    // Fifteen words of 0xFFFF, one of 0, then sixteen of 0x001F.
    for (uint16_t at = 0x0400; at <= 0x041C; at += 2) board_write_word(at, 0xFFFF);
    board_write_word(0x041E, 0x0000);
    for (uint16_t at = 0x0420; at <= 0x043E; at += 2) board_write_word(at, 0x001F);
}

void rom_sum_range(uint16_t start, uint16_t length)
{
    // The word is stored, not added to, so the call with the chip's last bank decides it. For
    // banks 0x20 to 0x2F the first fifteen calls change nothing and the sixteenth stores the sum.
    // A rom_line that stopped earlier would compare 0.
    if (start == 0x6000 && length == 0x2000) {
        switch (ram_byte(ram::rom_bank_shadow)) {
        case 0x2F: set_ram_word(ram::rom_sum, table_word(rom_13c_sum, 0)); break;
        case 0x3B: set_ram_word(ram::rom_sum, table_word(rom_15c_sum, 0)); break;
        case 0x0F: set_ram_word(ram::rom_sum, table_word(rom_16c_sum, 0)); break;
        case 0x1F: set_ram_word(ram::rom_sum, table_word(rom_17c_sum, 0)); break;
        default: break;
        }
    }
    watchdog();
}

// The colour of print_hex_word: 0x40 after a failed line.
static void set_result_colour(uint16_t result)
{
    ram_byte(ram::work_word_48f0) = (result & 0xFF) != 0 ? 0x40 : 0;
}

static void sum_banks(uint8_t first, uint8_t last)
{
    for (uint32_t bank = first; bank <= last; ++bank) {
        // rom_sum_range finds the chip through rom_bank_shadow, so the bank must be selected
        // first. The last bank stays selected afterwards.
        select_rom_bank(static_cast<uint8_t>(bank));
        rom_sum_range(0x6000, 0x2000);
    }
}

// One ROM line: the sum the banks give against the chip's expected sum.
static void rom_line(uint16_t line, const LoadedTable& expected, uint8_t first_bank, uint8_t last_bank, bool fixed_rom)
{
    // Cleared for each chip, so that a line cannot show the sum of the one before.
    set_ram_word(ram::rom_sum, 0);
    if (fixed_rom) rom_sum_range(0x8000, 0x8000);
    sum_banks(first_bank, last_bank);
    uint16_t sum = ram_word(ram::rom_sum);
    uint16_t result = print_test_result(line, sum == table_word(expected, 0) ? 0 : 3);
    set_result_colour(result);
    print_hex_word(static_cast<uint16_t>(line + 4), sum);
}

// The sound board's lines: its status after the handshake, and the sum of
// its program that it reports.
static void sound_lines()
{
    RoutineResult answer = sound_cpu_handshake();
    uint8_t status = static_cast<uint8_t>(answer.value >> 8);
    // No answer, or status bit 7, fails both lines without asking for the sum.
    if (!answer.flag || (status & 0x80)) {
        print_test_result(0x26A2, 3);
        print_test_result(0x2722, 3);
        ram_byte(ram::power_on_failure_flag) = 1;
        return;
    }
    // The sum comes as two answers, each in the high byte of the result: 0x12 and then 0x34 make
    // 0x1234.
    uint8_t high = static_cast<uint8_t>(sound_cpu_command(0xF383) >> 8);
    uint8_t low = static_cast<uint8_t>(sound_cpu_command(0xF282) >> 8);
    set_ram_word(ram::rom_sum, static_cast<uint16_t>(high << 8 | low));
    status = static_cast<uint8_t>(sound_cpu_handshake().value >> 8);
    // Status bit 1 decides this line and bit 0 the next one, each from a fresh handshake.
    uint16_t result = print_test_result(0x26A2, (status & 2) ? 3 : 0);
    set_result_colour(result);
    print_hex_word(0x26A6, ram_word(ram::rom_sum));
    status = static_cast<uint8_t>(sound_cpu_handshake().value >> 8);
    print_test_result(0x2722, (status & 1) ? 3 : 0);
}

uint8_t power_on_self_test()
{
    set_ram_word(ram::power_on_failure_flag, 0);
    set_control_port(6);
    // The results are kept in work RAM because the tests overwrite the text layer that the lines
    // are printed on.
    ram_byte(ram::power_on_results + 1) = static_cast<uint8_t>(test_word_ram(4096, 0x2000));
    set_control_port(4);
    // 3072 words cover 0x2000-0x37FF and 224 words 0x1840-0x19FF. The codes are 0 or 3, so OR
    // gives 3 if either range fails.
    ram_byte(ram::power_on_results + 2) = static_cast<uint8_t>(test_word_ram(3072, 0x2000) | test_word_ram(224, 0x1840));
    ram_byte(ram::power_on_results + 3) =
        static_cast<uint8_t>(test_word_ram(3072, 0x0000) | test_word_ram(224, 0x3840) | test_word_ram(512, 0x3C00));
    set_control_port(5);
    // Start 1 with steps of 2 tests the odd bytes up to 0x0FFF; the next test takes the even ones.
    ram_byte(ram::power_on_results + 4) = static_cast<uint8_t>(test_byte_ram(2048, 0x0001));
    set_control_port(5);
    ram_byte(ram::power_on_results + 5) = static_cast<uint8_t>(test_byte_ram(2048, 0x0000));
    select_rom_bank(settings_bank);
    ram_byte(ram::power_on_results + 6) = eeprom_check_sum();
    clear_all_layers();
    watchdog();
    print_game_text(11);
    for (uint16_t i = 0; i < 7; ++i)
        print_test_result(static_cast<uint16_t>(0x2122 + 128 * i), ram_byte(static_cast<uint16_t>(ram::power_on_results + i)));
    set_test_text_colours();
    rom_line(0x24A2, rom_13c_sum, 0x20, 0x2F, false);
    rom_line(0x2522, rom_15c_sum, 0x30, 0x3B, true);
    rom_line(0x25A2, rom_16c_sum, 0x00, 0x0F, false);
    rom_line(0x2622, rom_17c_sum, 0x10, 0x1F, false);
    sound_lines();
    watchdogs(16);
    if (ram_byte(ram::power_on_failure_flag) != 0) return 1;
    clear_text_layer();
    return 0;
}

// Byte `offset` of each of the four players' status records.
static void clear_player_bytes(uint16_t offset)
{
    for (uint16_t n = 0; n < 4; ++n) ram_byte(static_cast<uint16_t>(ram::player_status_records + 8 * n + offset)) = 0;
}

static void clear_game_state_from(bool scores)
{
    if (scores)
        for (uint16_t n = 0; n < 4; ++n) set_ram_word(static_cast<uint16_t>(ram::player_status_records + 8 * n + 4), 0);
    clear_ram(0x4860, 0x48FF);
    fill_bus(0x3840, 0x386F, 0);
    clear_player_bytes(6);
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t record = static_cast<uint16_t>(ram::hud_records + ram::hud_record_size * n);
        // The clear starts at offset 2, so the first two bytes of each HUD record stay.
        clear_ram(static_cast<uint16_t>(record + 2), static_cast<uint16_t>(record + 6));
    }
    reset_display_state();
}

void clear_game_state()
{
    clear_game_state_from(true);
}

void clear_game_state_keep_players()
{
    clear_game_state_from(false);
}

void clear_scene_state()
{
    // Ends at the same address as the range in clear_game_state_from, but leaves the HUD records
    // and the players' bytes 4 to 6 to that function.
    clear_ram(ram::clear_scene_state, 0x48FF);
    reset_display_state();
}

void reset_display_state()
{
    set_scroll_origin();
    ram_byte(ram::screen_offset_x_extra) = 0;
    ram_byte(ram::screen_offset_y_extra) = 0;
    clear_all_objects();
    // These three fills together clear 0x1840-0x18FF.
    fill_bus(0x18E0, 0x18FF, 0);
    fill_bus(0x1860, 0x18DF, 0);
    fill_bus(0x1840, 0x185F, 0);
    clear_all_objects();
    fill_bus(board_address::palette_slots, 0x3DFF, 0);
    clear_player_bytes(3);
}
