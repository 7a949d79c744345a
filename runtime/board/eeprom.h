// The board's 128-byte serial EEPROM, driven bit by bit through port 1FC2
// (select, clock, data in) and read through port 1F81 (data out, ready).
#pragma once

#include <cstdint>

enum EepromEvent : int {
    eeprom_select = 0,
    eeprom_deselect = 1,
    eeprom_clock_rising = 2,
    eeprom_clock_falling = 3,
};

// Busy times after a completed write and erase-all, in main-CPU cycles.
constexpr uint64_t eeprom_write_busy_cycles = 5251;
constexpr uint64_t eeprom_erase_busy_cycles = 24001;

// One protocol step (called by the port 1FC2 write only).
void eeprom_clock(int event);
bool eeprom_ready();
// The data-out line as port 1F81 bit 4 shows it.
uint8_t eeprom_data_out();

// Called after each completed WRITE and ERAL; outside the board block.
extern void (*eeprom_write_hook)();
