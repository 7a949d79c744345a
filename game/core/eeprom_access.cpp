#include "game/core/eeprom_access.h"

#include "game/core/eeprom_layout.h"
#include "game/core/ram_map.h"
#include "game/core/scroll_origin.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

// Signal lists in bank 0x2F: port 0x1FC2 values, each list ending with 0xFF
// (which the board ignores when it is written).
constexpr uint16_t read_start_signals = 0x7D08;     // select, start bit, READ
constexpr uint16_t write_enable_signals = 0x7C7C;   // the whole write-enable command
constexpr uint16_t write_start_signals = 0x7C9A;    // select, start bit, WRITE
constexpr uint16_t read_out_signals = 0x7D23;       // 8 pairs, each clocks one bit out
constexpr uint16_t end_signals = 0x7CC7;            // end of a command
constexpr uint16_t after_write_signals = 0x7CCC;    // the write-disable command
constexpr uint16_t factory_settings = 0x7D36;       // settings bytes up to 0xFF
// Where the named signal tables lie in the bank: their lists must end before
// the bank window does.
constexpr uint16_t address_signals_at = 0x7CA7;
constexpr uint16_t data_signals_at = 0x7CB6;
constexpr uint16_t bank_window_end = 0x8000;

constexpr uint8_t signals_end = 0xFF;
constexpr uint8_t chip_data_out = 0x10;             // port 0x1F81
constexpr uint8_t chip_ready = 0x20;

static_assert(ram::settings_coinage - ram::settings_record == eeprom_layout::coinage - eeprom_layout::settings_first);
static_assert(ram::settings_flip - ram::settings_record == eeprom_layout::screen_flip - eeprom_layout::settings_first);
static_assert(ram::settings_extra_coins - ram::settings_record ==
              eeprom_layout::first_credit_extra_coins - eeprom_layout::settings_first);
static_assert(ram::eeprom_address - ram::settings_record == 120 - eeprom_layout::settings_first);

static void write_control(uint8_t value)
{
    board_write(board_address::control_port, value);
}

static void watchdog_read()
{
    board_read(board_address::watchdog_port);
}

// One port value of a signal list, then a watchdog read.
static void send_signal(uint8_t value)
{
    write_control(value);
    watchdog_read();
}

// A list of the bank window, every value written in order, its closing 0xFF
// included.
static void write_signal_list(uint16_t list)
{
    for (uint16_t at = list; at < bank_window_end; ++at) {
        uint8_t value = *data_byte_at(at);
        send_signal(value);
        if (value == signals_end) return;
    }
    stop_program("an EEPROM signal list runs past its bank at", list);
}

// Clocks the bits of `value` into the chip, the bit `top_bit` first, from a
// list of a first base value and then per bit a clock value and the next
// base value, ending where a base value is 0xFF.
static void send_signal_bits(const LoadedTable& list, uint16_t list_at, uint8_t value, uint8_t top_bit)
{
    uint32_t length = bank_window_end - list_at;
    uint8_t base = table_byte(list, 0);
    uint32_t next = 1;
    do {
        if (next + 1 >= length) stop_program("an EEPROM signal list runs past its bank at", list_at);
        uint8_t level = static_cast<uint8_t>(base | ((value & top_bit) ? 0x80 : 0));
        send_signal(level);
        send_signal(static_cast<uint8_t>(level | table_byte(list, static_cast<int32_t>(next))));
        base = table_byte(list, static_cast<int32_t>(next + 1));
        next += 2;
        value = static_cast<uint8_t>(value << 1);
    } while (base != signals_end);
}

// Pair `pair` of the read-out list; returns the data-out line after it.
static uint8_t clock_bit_out(uint16_t pair)
{
    uint16_t at = static_cast<uint16_t>(read_out_signals + 2 * pair);
    send_signal(*data_byte_at(at));
    send_signal(*data_byte_at(static_cast<uint16_t>(at + 1)));
    return (board_read(board_address::test_port) & chip_data_out) ? 1 : 0;
}

static void end_access()
{
    write_control(ram_byte(ram::video_control_shadow));
}

void eeprom_send_address()
{
    send_signal_bits(eeprom_address_signals, address_signals_at, ram_byte(ram::eeprom_address), 0x40);
}

uint16_t eeprom_read_byte(uint16_t word)
{
    uint8_t address = static_cast<uint8_t>(word >> 8);
    ram_byte(ram::eeprom_address) = address;
    write_signal_list(read_start_signals);
    eeprom_send_address();
    uint8_t& bits = ram_byte(ram::eeprom_bits_read);
    bits = 0;
    for (uint16_t pair = 0; pair < 8; ++pair) bits = static_cast<uint8_t>(bits << 1 | clock_bit_out(pair));
    write_signal_list(end_signals);
    end_access();
    return static_cast<uint16_t>(address << 8 | bits);
}

uint16_t eeprom_read(uint16_t word)
{
    return eeprom_read_byte(word);
}

void eeprom_write_byte(uint16_t word)
{
    ram_byte(ram::eeprom_write_data) = static_cast<uint8_t>(word);
    ram_byte(ram::eeprom_address) = static_cast<uint8_t>(word >> 8);
    write_signal_list(write_enable_signals);
    write_signal_list(write_start_signals);
    eeprom_send_address();
    send_signal_bits(eeprom_data_signals, data_signals_at, ram_byte(ram::eeprom_write_data), 0x80);
    write_signal_list(end_signals);
    // The board waits on the ready line without limit; the chip is ready
    // after its write time, so a chip that stays busy this long means the
    // board's time stands still, and the run stops instead of hanging.
    uint8_t wait = table_byte(eeprom_wait_signal, 0);
    for (uint32_t polls = 0;; ++polls) {
        if (polls == 0x100000) stop_program("the EEPROM stayed busy after writing address", word >> 8);
        write_control(wait);
        if (board_read(board_address::test_port) & chip_ready) break;
    }
    write_signal_list(after_write_signals);
    end_access();
}

void eeprom_load_settings()
{
    // The READ sequence of eeprom_read_byte with the address and the bits
    // kept in the CPU's registers: only the settings bytes are stored, so
    // RAM 0x5A00-0x5A02 end up holding EEPROM bytes 120-122.
    for (uint32_t i = eeprom_layout::settings_first; i <= eeprom_layout::settings_last; ++i) {
        write_signal_list(read_start_signals);
        send_signal_bits(eeprom_address_signals, address_signals_at, static_cast<uint8_t>(i), 0x40);
        uint8_t bits = 0;
        for (uint16_t pair = 0; pair < 8; ++pair) bits = static_cast<uint8_t>(bits << 1 | clock_bit_out(pair));
        write_signal_list(end_signals);
        end_access();
        ram_byte(static_cast<uint16_t>(ram::settings_record + i - eeprom_layout::settings_first)) = bits;
    }
}

void eeprom_sum_bytes()
{
    set_ram_word(ram::work_word_48f0, 0);
    for (uint32_t i = 0; i < eeprom_layout::summed_count; ++i) {
        uint8_t byte = static_cast<uint8_t>(eeprom_read_byte(static_cast<uint16_t>(i << 8)));
        set_ram_word(ram::work_word_48f0, static_cast<uint16_t>(ram_word(ram::work_word_48f0) + byte));
    }
}

// The sum into bytes 126 and 127; returns the word of the last write.
static uint16_t store_sum()
{
    eeprom_sum_bytes();
    uint16_t sum = ram_word(ram::work_word_48f0);
    eeprom_write_byte(static_cast<uint16_t>(eeprom_layout::sum_high << 8 | sum >> 8));
    uint16_t last = static_cast<uint16_t>(eeprom_layout::sum_low << 8 | (sum & 0xFF));
    eeprom_write_byte(last);
    return last;
}

uint16_t eeprom_write_defaults_and_sum()
{
    // The list is taken up to its 0xFF however long it is; a shorter one
    // leaves the later settings bytes as they were. The address is a byte.
    uint8_t address = eeprom_layout::settings_first;
    for (uint16_t at = factory_settings;; ++at) {
        if (at == bank_window_end) stop_program("the factory settings run past their bank at", factory_settings);
        uint8_t byte = *data_byte_at(at);
        if (byte == signals_end) break;
        eeprom_write_byte(static_cast<uint16_t>(address << 8 | byte));
        address = static_cast<uint8_t>(address + 1);
    }
    return store_sum();
}

void eeprom_write_defaults()
{
    eeprom_write_defaults_and_sum();
}

void eeprom_write_sum()
{
    store_sum();
}

uint8_t eeprom_check_sum()
{
    eeprom_sum_bytes();
    uint8_t high = static_cast<uint8_t>(eeprom_read_byte(eeprom_layout::sum_high << 8));
    uint8_t low = static_cast<uint8_t>(eeprom_read_byte(eeprom_layout::sum_low << 8));
    return ram_word(ram::work_word_48f0) == (high << 8 | low) ? 0 : 3;
}

uint16_t eeprom_pattern_test()
{
    for (uint16_t word = 0; word < 0x8080; word = static_cast<uint16_t>(word + 0x0101)) eeprom_write_byte(word);
    for (uint16_t k = 0; k < eeprom_layout::size; ++k) {
        uint8_t byte = static_cast<uint8_t>(eeprom_read_byte(static_cast<uint16_t>(k << 8)));
        if (byte != k) return static_cast<uint16_t>(0x100 | byte);
    }
    return 0;
}

void apply_settings_record()
{
    uint8_t coinage = table_byte(coinages, ram_byte(ram::settings_coinage));
    ram_byte(ram::slot_1_coins_per_credit) = coinage >> 4;
    ram_byte(ram::slot_2_coins_per_credit) = coinage >> 4;
    ram_byte(ram::slot_1_credits_per_coinage) = coinage & 0x0F;
    ram_byte(ram::slot_2_credits_per_coinage) = coinage & 0x0F;

    uint8_t separate = ram_byte(ram::settings_coin_slots) == 0 ? 1 : 0;
    ram_byte(ram::separate_coin_slots) = separate;
    ram_byte(ram::four_coin_slots) = separate;

    ram_byte(ram::lives_per_credit) = static_cast<uint8_t>(ram_byte(ram::settings_lives) + 1);
    ram_byte(ram::difficulty_setting) = ram_byte(ram::settings_difficulty);
    ram_byte(ram::attract_sounds) = ram_byte(ram::settings_demo_sound);

    uint8_t& sprite_control = ram_byte(ram::sprite_control_shadow);
    if (ram_byte(ram::settings_flip) != 0) {
        board_write(board_address::tile_flip_register, 1);
        sprite_control |= 3;
        board_write(board_address::sprite_control_port, sprite_control);
        ram_byte(ram::flip_screen) = 1;
    } else {
        board_write(board_address::tile_flip_register, 0);
        sprite_control &= 0xFC;
        board_write(board_address::sprite_control_port, sprite_control);
        ram_byte(ram::flip_screen) = 0;
    }
    set_scroll_origin();

    ram_byte(ram::screen_offset_x_extra) = 0;
    ram_byte(ram::coin_meter_outputs) = ram_byte(ram::settings_counter_mode) != 0 ? 0x34 : 0x30;
    ram_byte(ram::first_credit_extra_coins) = ram_byte(ram::settings_extra_coins);
    ram_byte(ram::screen_offset_y_extra) = 0;
}
