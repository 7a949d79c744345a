// Typed access to work RAM by CPU address, and to the game's object records.
//
// Work RAM is held byte-reversed in the board block (see board.h), so these
// accessors are plain pointer arithmetic. Everything the game keeps lives
// there: translated code never keeps game state in native globals.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/core/ram_map.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

// The byte at a work-RAM address, as a reference to read or write.
inline uint8_t& ram_byte(uint16_t address)
{
    return *ram_byte_pointer(address);
}

// A big-endian word at a work-RAM address (the byte at address + 1 is its
// low byte).
inline uint16_t ram_word(uint16_t address)
{
    return static_cast<uint16_t>(ram_byte(address) << 8 | ram_byte(static_cast<uint16_t>(address + 1)));
}

inline void set_ram_word(uint16_t address, uint16_t value)
{
    ram_byte(address) = static_cast<uint8_t>(value >> 8);
    ram_byte(static_cast<uint16_t>(address + 1)) = static_cast<uint8_t>(value);
}

// A 16.8 fixed-point value: the big-endian whole word at address, the
// fraction byte at address + 2. Returned as (whole << 8) | fraction, the
// whole part signed.
inline int32_t ram_position(uint16_t address)
{
    int32_t whole = static_cast<int16_t>(ram_word(address));
    return whole * 256 + ram_byte(static_cast<uint16_t>(address + 2));
}

inline void set_ram_position(uint16_t address, int32_t value)
{
    set_ram_word(address, static_cast<uint16_t>(value >> 8));
    ram_byte(static_cast<uint16_t>(address + 2)) = static_cast<uint8_t>(value);
}

// Clears the work-RAM bytes first..last.
inline void clear_ram(uint16_t first, uint16_t last)
{
    for (uint32_t address = first; address <= last; ++address) ram_byte(static_cast<uint16_t>(address)) = 0;
}

// One frame of a countdown byte: decremented, and true in the frame in
// which it was 1 before (a start value n lasts n frames, 0 lasts 256).
inline bool count_down(uint8_t& counter)
{
    uint8_t before = counter;
    counter = static_cast<uint8_t>(before - 1);
    return before == 1;
}

// Fields of a record (a GameObject or any other record in work RAM) by the
// record's address and the field's offset.
inline uint8_t& field_byte(uint16_t record, uint16_t offset)
{
    return ram_byte(static_cast<uint16_t>(record + offset));
}

inline uint16_t field_word(uint16_t record, uint16_t offset)
{
    return ram_word(static_cast<uint16_t>(record + offset));
}

inline void set_field_word(uint16_t record, uint16_t offset, uint16_t value)
{
    set_ram_word(static_cast<uint16_t>(record + offset), value);
}

// Big-endian words of the board outside work RAM, through the bus: the high
// byte first, as the CPU accesses them.
inline uint16_t board_read_word(uint16_t address)
{
    uint8_t high = board_read(address);
    return static_cast<uint16_t>(high << 8 | board_read(static_cast<uint16_t>(address + 1)));
}

inline void board_write_word(uint16_t address, uint16_t value)
{
    board_write(address, static_cast<uint8_t>(value >> 8));
    board_write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value));
}

// A big-endian word of a reversed record copy (ram_record, board_window,
// data_record_at), at record offset k of a record of n bytes.
inline uint16_t record_word(const uint8_t* record, uint32_t size, uint32_t offset)
{
    uint16_t value;
    std::memcpy(&value, record + size - 2 - offset, 2);
    return value;
}


// Byte k of a reversed record copy of n bytes.
inline uint8_t record_byte(const uint8_t* record, uint32_t size, uint32_t offset)
{
    return record[size - 1 - offset];
}

// ROM data by address, in the bank the game selected (data_byte_at's rules).
inline uint8_t rom_byte_at(uint16_t address)
{
    return *data_byte_at(address);
}

// A big-endian word of readable data (work RAM, the bank window or the
// fixed ROM), through data_byte_at: the high byte first.
inline uint16_t data_word_at(uint16_t address)
{
    uint8_t high = *data_byte_at(address);
    return static_cast<uint16_t>(high << 8 | *data_byte_at(static_cast<uint16_t>(address + 1)));
}

// Selects a ROM bank as the game does: the bank into rom_bank_shadow (RAM
// 0x480E), then into the bank register.
inline void select_rom_bank(uint8_t bank)
{
    ram_byte(ram::rom_bank_shadow) = bank;
    set_rom_bank(bank);
}

// Palette RAM (bit 0) or sprite and extra RAM (bit 1) onto the bus: the
// bits set in video_control_shadow and written to port 0x1FC2; and both
// taken off again.
inline void video_bank_in(uint8_t bits)
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    shadow = static_cast<uint8_t>(shadow | bits);
    board_write(board_address::control_port, shadow);
}

inline void video_banks_out()
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    shadow &= 0xFC;
    board_write(board_address::control_port, shadow);
}
