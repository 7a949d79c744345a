/*
 * Runs the serial EEPROM as a state machine whose whole state lives in the board block.
 * eeprom_clock takes select, deselect and clock events, shifts bits in from data_in_line, and
 * hands a full command to take_command, which picks the read, write or idle path. data_in_line
 * must already hold its level when a rising edge is reported. Busy periods are deadlines compared
 * with board_time.
 */
#include "runtime/board/eeprom.h"

#include <cstring>

#include "runtime/board/board.h"

void (*eeprom_write_hook)();

// These numbers are stored in the board block, which is saved raw, so renumbering them would
// change the meaning of saved states.
enum EepromState : uint8_t {
    chip_idle = 0,
    chip_selected = 1,
    chip_command = 2,
    chip_reading = 3,
    chip_data = 4,
    chip_done = 5,
};

enum EepromCommand : uint8_t {
    command_none = 0,
    command_read = 1,
    command_write = 2,
    command_ewds = 3,
    command_ewen = 4,
    command_eral = 5,
};

bool eeprom_ready()
{
    return board_time() >= board.eeprom_protocol.busy_until;
}

uint8_t eeprom_data_out()
{
    const EepromProtocol& chip = board.eeprom_protocol;
    // Outside a read the line rests at 1. Right after a read command data_bits is 0, so one 0
    // comes out before the first data bit.
    if (chip.state != chip_reading) return 1;
    return static_cast<uint8_t>(chip.data_bits >> 31);
}

static void finish_write()
{
    if (eeprom_write_hook) eeprom_write_hook();
}

// The command's 11th bit has arrived: start bit, 2-bit opcode, 9-bit address
// (only the low 7 bits pick a byte).
static void take_command(EepromProtocol& chip)
{
    chip.command = command_none;
    chip.address = chip.command_bits & 0x1FF;
    // A read of address 5 arrives as binary 10 000000101, or 0x405: opcode 2, address 5. The start
    // bit was used up in chip_selected and is not among the 11.
    uint32_t opcode = (chip.command_bits >> 9) & 3;
    if (opcode == 2) {
        chip.command = command_read;
        chip.data_bits = 0;
        chip.bit_count = 0;
        chip.state = chip_reading;
        return;
    }
    if (opcode == 1 || opcode == 3) {
        chip.command = command_write;
        chip.data_bits = 0;
        chip.bit_count = 0;
        chip.state = chip_data;
        return;
    }
    // With opcode 0 the top two address bits choose the command: address 0x180 gives kind 3, which
    // lifts write protection.
    uint32_t kind = (chip.address >> 7) & 3;
    chip.address = 0;
    chip.bit_count = 0;
    switch (kind) {
    case 0:
        chip.command = command_ewds;
        chip.write_protected = 1;
        chip.state = chip_idle;
        break;
    case 3:
        chip.command = command_ewen;
        chip.write_protected = 0;
        chip.state = chip_idle;
        break;
    case 2:
        chip.command = command_eral;
        if (chip.write_protected) {
            chip.state = chip_idle;
            break;
        }
        std::memset(board.eeprom, 0xFF, sizeof board.eeprom);
        chip.busy_until = board_time() + eeprom_erase_busy_cycles;
        chip.state = chip_done;
        finish_write();
        break;
    default: chip.state = chip_idle; break;
    }
}

void eeprom_clock(int event)
{
    EepromProtocol& chip = board.eeprom_protocol;
    if (event == eeprom_deselect) {
        chip.state = chip_idle;
        return;
    }
    switch (chip.state) {
    case chip_idle:
        if (event == eeprom_select) chip.state = chip_selected;
        break;
    case chip_selected:
        // A start bit is ignored while a write or erase is still busy, and also when the clock has
        // not moved past select_time.
        if (event == eeprom_clock_rising && chip.data_in_line && eeprom_ready() &&
            board_time() > chip.select_time) {
            chip.state = chip_command;
            chip.bit_count = 0;
            chip.command_bits = 0;
        }
        break;
    case chip_command:
        if (event != eeprom_clock_rising) break;
        chip.command_bits = chip.command_bits * 2 + chip.data_in_line;
        chip.bit_count += 1;
        if (chip.bit_count == 11) take_command(chip);
        break;
    case chip_reading:
        if (event != eeprom_clock_rising) break;
        chip.bit_count += 1;
        // The byte's bits 7 to 0 reach bit 31 on this edge and the next
        // seven; the 1s below them follow, so the line reads 1 after the byte.
        if (chip.bit_count == 1)
            chip.data_bits = (static_cast<uint32_t>(board.eeprom[chip.address & 0x7F]) << 24) | 0x00FFFFFFu;
        else
            chip.data_bits = chip.data_bits * 2 + 1;
        break;
    case chip_data:
        if (event != eeprom_clock_rising) break;
        chip.data_bits = chip.data_bits * 2 + chip.data_in_line;
        chip.bit_count += 1;
        if (chip.bit_count == 8) {
            // A protected write still takes its eight bits, but stores nothing, starts no busy
            // time and skips the hook.
            if (chip.write_protected) {
                chip.state = chip_idle;
                break;
            }
            board.eeprom[chip.address & 0x7F] = static_cast<uint8_t>(chip.data_bits & 0xFF);
            chip.busy_until = board_time() + eeprom_write_busy_cycles;
            // chip_done ignores every event but deselect, so the next command needs a new select.
            chip.state = chip_done;
            finish_write();
        }
        break;
    default: break;
    }
}
