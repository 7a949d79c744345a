// The game's access to the board's serial EEPROM, bit by bit through the
// board control port 0x1FC2 (bit 3 select, bit 4 clock, bit 7 data into the
// chip) and port 0x1F81 (bit 4 data out of the chip, bit 5 ready), and the
// settings record that it keeps there (eeprom_layout.h).
//
// The signal lists that drive the lines are in ROM bank 0x2F: the callers
// select that bank before calling (the reset, the self test and the test
// mode do). Every routine leaves port 0x1FC2 equal to video_control_shadow.
#pragma once

#include <cstdint>

// The byte at the address in the high byte of `word`; returns
// (address << 8) | byte. RAM 0x5A00 keeps the address, 0x5A02 the bits read.
uint16_t eeprom_read_byte(uint16_t word);
// Forwards to eeprom_read_byte.
uint16_t eeprom_read(uint16_t word);
// Writes the low byte of `word` at the address in its high byte (enabling
// writes before and disabling them after), waiting while the chip is busy.
void eeprom_write_byte(uint16_t word);
// Clocks the 7 address bits of RAM 0x5A00 into the chip, highest first.
void eeprom_send_address();

// EEPROM bytes 104-125 into the settings record, RAM 0x59F0-0x5A05.
void eeprom_load_settings();
// The sum of EEPROM bytes 0-125 into the big-endian word RAM 0x48F0.
void eeprom_sum_bytes();
// The factory settings (bank 0x2F 0x7D36 up to 0xFF) into EEPROM bytes
// 104 on, then the sum into bytes 126-127.
void eeprom_write_defaults();
// The same; returns the word of its last write: (127 << 8) | the sum's low
// byte.
uint16_t eeprom_write_defaults_and_sum();
// Renews the sum in bytes 126-127.
void eeprom_write_sum();
// 0 when bytes 126-127 hold the sum of bytes 0-125, else 3.
uint8_t eeprom_check_sum();
// Writes k into every byte k and reads them all back: 0 when all came back
// right, else the first wrong byte read with bit 8 set (0x100 | byte).
uint16_t eeprom_pattern_test();

// Derives the game's coin, lives, difficulty, demo sound and screen
// variables from the settings record, and sets the screen's orientation.
void apply_settings_record();
