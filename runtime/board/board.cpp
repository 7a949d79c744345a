/*
 * Routes the main CPU's 16-bit reads and writes to ROM, work RAM, video, sprite and palette RAM
 * and the ports, with the machine's state in the one global board. A read or write first sends
 * pending record window changes to the bus, then picks its target by address and by the bank bits
 * of video_bank; a write is afterwards copied into the windows that cover it. board_start_frame
 * moves the clock and raises the frame's interrupts. The hash and the state section work on the
 * board block directly, so changes still held in windows must be written back before them.
 */
#include "runtime/board/board.h"

#include <cstring>

#include "runtime/board/state_serializer.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/eeprom.h"
#include "runtime/board/fnv.h"
#include "runtime/board/program_exit.h"

// Reset by memset and saved as raw bytes, so the structure can hold only plain data.
BoardState board;

// Record windows over structures outside work RAM. Each holds a byte-reversed
// copy (data) and the values last exchanged with the bus (shadow); changes
// are written back at the next bus access or wait point.
struct RecordWindow {
    // The bus address of the structure's first byte, which lies at the end of data: for a window
    // of 4 bytes at 2000, the byte at 2000 is data[3] and the one at 2003 is data[0]. A number
    // stored high byte first on the bus thus reads as a little-endian one.
    uint16_t address;
    uint16_t size;
    uint8_t open;
    uint8_t data[256];
    uint8_t shadow[256];
};

// Slots are taken in turn by window_counter, so a pointer from board_window stops standing for its
// structure once its slot is taken again.
static RecordWindow windows[8];
static uint32_t window_counter;
// While this is false, reads and writes skip the window work altogether. It turns true when a
// window opens and false when the windows are closed, not when they are merely flushed.
static bool windows_may_hold_changes;
// Set during a write-back, whose bus writes can call host hooks: a board_read from such a hook
// must not start a second flush inside the first.
static bool flushing_windows;

uint64_t board_time()
{
    // A host hook takes precedence over the board's own cycle count.
    return board.cycle_time_hook ? board.cycle_time_hook() : board.main_cycle_time;
}

void stop_missing_rom_byte(uint32_t offset, uint16_t address)
{
    stop_run(4, "The game read %06X (%04X, bank %02X) in frame %llu: code, which its assets do not give\n",
             offset, address, board.rom_bank, static_cast<unsigned long long>(board.board_frame));
}

int32_t board_rom_offset(uint16_t address)
{
    // The top 32 KiB of the address space show the last 32 KiB of the program region: 8000 maps to
    // 78000 and FFFF to 7FFFF. The window at 6000 shows the 8 KiB bank in rom_bank, so bank 10 at
    // address 6123 gives offset 20123 (hex).
    if (address >= 0x8000) return static_cast<int32_t>(address) + 0x70000;
    if (address >= 0x6000) return static_cast<int32_t>(board.rom_bank) * 0x2000 + (address - 0x6000);
    return -1;
}

const uint8_t* board_rom_byte(uint32_t offset)
{
    // Without a hook the program region is read directly; a bank past its
    // end (only a state block can hold one) gives no byte.
    if (board.rom_byte_hook) return board.rom_byte_hook(offset);
    if (program_region && offset < program_region_size) return &program_region[offset];
    return nullptr;
}

static uint8_t read_rom(uint16_t address)
{
    // The address must be 6000 or more: below that board_rom_offset gives -1, which would become a
    // huge offset here.
    uint32_t offset = static_cast<uint32_t>(board_rom_offset(address));
    const uint8_t* byte = board_rom_byte(offset);
    // The run ends in this call, which is why the byte can be read below without another test.
    if (!byte) stop_missing_rom_byte(offset, address);
    return *byte;
}

uint8_t board_read_video(uint16_t offset)
{
    offset &= 0x3FFF;
    if (!board.tile_regs[tile_reg_rom_readback]) return board.tile_ram[offset];
    uint8_t readback_bank = board.tile_regs[tile_reg_readback_bank];
    int select = (readback_bank >> 2) & 3;
    // The low six bits of the readback bank pick an 8 KiB page within a half of the tile ROM. Bit
    // 2 of either register in the selected pair picks the upper half. Page 5 at offset 2010 in the
    // lower half gives A010 (hex), and the highest values reach FFFFF, the last byte of
    // tiles_region.
    uint32_t upper = ((board.tile_regs[select] | board.tile_regs[select + 4]) & 4) ? 1u : 0u;
    uint32_t at = upper * 0x80000u + (readback_bank & 0x3Fu) * 0x2000u + (offset & 0x1FFFu);
    return tiles_region[at];
}

void board_write_video(uint16_t offset, uint8_t byte)
{
    offset &= 0x3FFF;
    // The byte goes to tile RAM even when the address is also a register, so a later read of that
    // address with ROM readback off gives the written value.
    board.tile_ram[offset] = byte;
    if ((offset & 0x1FFF) < 0x1800) return;
    switch (offset) {
    case 0x1C00: board.tile_regs[tile_reg_attribute_mode] = byte; break;
    case 0x1C80: board.tile_regs[tile_reg_scroll_control] = byte; break;
    case 0x1D00:
        // Turning bit 2 from on to off drops a pending interrupt. The old value must be tested
        // before the register is overwritten below.
        if ((board.tile_regs[tile_reg_control] & 4) && !(byte & 4)) board.irq_pending = 0;
        board.tile_regs[tile_reg_control] = byte;
        break;
    case 0x1D80:
        // One byte sets two 4-bit registers: 52 gives 2 to bank 0 and 5 to bank 1. The writes at
        // 1F00, 3D80 and 3F00 split in the same way.
        board.tile_regs[tile_reg_bank_0] = byte & 0x0F;
        board.tile_regs[tile_reg_bank_1] = byte >> 4;
        break;
    case 0x1E00:
    case 0x3E00: board.tile_regs[tile_reg_readback_bank] = byte; break;
    case 0x1E80: board.tile_regs[tile_reg_flip] = byte & 7; break;
    case 0x1F00:
        board.tile_regs[tile_reg_bank_2] = byte & 0x0F;
        board.tile_regs[tile_reg_bank_3] = byte >> 4;
        break;
    case 0x3D80:
        board.tile_regs[tile_reg_upper_0] = byte & 0x0F;
        board.tile_regs[tile_reg_upper_1] = byte >> 4;
        break;
    case 0x3F00:
        board.tile_regs[tile_reg_upper_2] = byte & 0x0F;
        board.tile_regs[tile_reg_upper_3] = byte >> 4;
        break;
    default: break;
    }
}

static void call_sound_catch_up()
{
    // Called ahead of a latch exchange, so the host's hook runs while the latches still hold their
    // earlier values.
    if (board.sound_catch_up_hook) board.sound_catch_up_hook();
}

uint8_t board_read(uint16_t address)
{
    // Changes made through window pointers reach the bus first, so the read sees them. The windows
    // stay open.
    if (windows_may_hold_changes) board_flush_windows(false);
    if (address >= 0x6000) return read_rom(address);
    if (address >= 0x4000) return *ram_byte_pointer(address);
    if (address >= 0x2000) {
        // Bit 1 of video_bank puts sprite RAM at 2000 and extra RAM at 3000 in place of video; bit
        // 0, tested below, puts palette RAM over 0000-0FFF. board_bus_write must decode in the
        // same way.
        if (board.video_bank & 2) {
            if (address >= 0x3000) return board.extra_ram[address - 0x3000];
            return board.sprite_ram[address - 0x2000];
        }
        return board_read_video(address);
    }
    if (address < 0x1000 && (board.video_bank & 1)) return board.palette_ram[address];
    switch (address) {
    case 0x1F80: return board.coin_port;
    case 0x1F81: {
        // With polling_advances_time set, a loop that waits on this port moves the clock by 16
        // cycles a read.
        if (board.polling_advances_time) board.main_cycle_time += 16;
        // Bits 4 and 5 are cleared from the stored port and then supplied by the EEPROM's data and
        // ready lines.
        uint8_t value = board.test_port & 0xCF;
        if (eeprom_data_out()) value |= 0x10;
        if (eeprom_ready()) value |= 0x20;
        return value;
    }
    case 0x1F90:
    case 0x1F91:
    case 0x1F92:
    case 0x1F93: return board.player_ports[address - 0x1F90];
    case 0x1FC4:
        // Reading this address acts on the sound side, so it must happen exactly when the program
        // does it. The value read is always 0.
        board.sound_interrupt_count += 1;
        call_sound_catch_up();
        if (board.sound_irq_hook) board.sound_irq_hook();
        return 0;
    case 0x1FC6:
    case 0x1FC7:
        if (board.polling_advances_time) board.main_cycle_time += 1024;
        call_sound_catch_up();
        return board.reply_latches[address & 1];
    case 0x1FC8:
    case 0x1FC9: {
        if (!board.sprite_rom_readback) return 0;
        // Registers 6, 7 and 4 build the address from its high to its low part, with the odd byte
        // at 1FC8 and the even one at 1FC9. Values 1, 2 and 3 give 20406, or 20407 at 1FC8. The
        // largest values reach 3FFFFF, the last byte of sprites_region.
        uint32_t at = (board.sprite_regs[6] & 0x1Fu) * 0x20000u + board.sprite_regs[7] * 512u +
                      board.sprite_regs[4] * 2u + (address == 0x1FC8 ? 1u : 0u);
        return sprites_region[at];
    }
    case 0x1FCA:
        board.watchdog_count += 1;
        return 0;
    default: return board_read_video(address);
    }
}

static void write_coin_port(uint8_t byte)
{
    uint8_t old = board.coin_counter_latch;
    // The counters go up only when a bit turns from 0 to 1, so writing 1 twice counts once.
    if ((byte & 1) && !(old & 1)) board.coin_counter_1 += 1;
    if ((byte & 2) && !(old & 2)) board.coin_counter_2 += 1;
    board.coin_counter_latch = byte;
    board.tile_regs[tile_reg_rom_readback] = (byte >> 3) & 1;
    // Bit 5 works the other way round from bit 3: sprite ROM readback is on while it is clear.
    board.sprite_rom_readback = (byte & 0x20) ? 0 : 1;
}

static void write_control_port(uint8_t byte)
{
    if (board.polling_advances_time) board.main_cycle_time += 16;
    // FF changes nothing but the clock above: the latch, the EEPROM lines and the banks keep their
    // values.
    if (byte == 0xFF) return;
    board.control_latch = byte;
    EepromProtocol& chip = board.eeprom_protocol;
    uint8_t select = (byte >> 3) & 1;
    // The chip is told only of changes of a line, with select before clock, so a write that
    // changes both selects or deselects the chip first.
    if (select != chip.select_line) {
        chip.select_line = select;
        if (select) chip.select_time = board_time();
        eeprom_clock(select ? eeprom_select : eeprom_deselect);
    }
    uint8_t clock = (byte >> 4) & 1;
    if (clock != chip.clock_line) {
        chip.clock_line = clock;
        eeprom_clock(clock ? eeprom_clock_rising : eeprom_clock_falling);
    }
    board.video_bank = byte & 3;
    // Set after the clock edge above, so during that eeprom_clock call the field still holds the
    // previous write's bit.
    chip.data_in_line = (byte >> 7) & 1;
    board.firq_enable = (byte >> 2) & 1;
    // Turning the fast interrupt off also drops one that is already pending.
    if (!(byte & 4)) board.firq_pending = 0;
}

void board_bus_write(uint16_t address, uint8_t byte)
{
    // The hook runs before the board changes and also for writes to ROM addresses, which are
    // otherwise only counted. This function leaves the windows alone; board_write and
    // board_flush_windows keep them in step.
    if (board.bus_write_hook) board.bus_write_hook(address, byte);
    if (address >= 0x6000) {
        board.rom_write_count += 1;
        return;
    }
    if (address >= 0x4000) {
        *ram_byte_pointer(address) = byte;
        return;
    }
    if (address >= 0x2000) {
        if (board.video_bank & 2) {
            if (address >= 0x3000)
                board.extra_ram[address - 0x3000] = byte;
            else
                board.sprite_ram[address - 0x2000] = byte;
            return;
        }
        board_write_video(address, byte);
        return;
    }
    if (address < 0x1000 && (board.video_bank & 1)) {
        board.palette_ram[address] = byte;
        return;
    }
    if (address >= 0x1FA0 && address <= 0x1FA7) {
        board.sprite_regs[address - 0x1FA0] = byte;
        return;
    }
    if (address >= 0x1FB0 && address <= 0x1FBF) {
        board.mixer_regs[address & 0xF] = byte & 0x3F;
        return;
    }
    switch (address) {
    case 0x1FC0: write_coin_port(byte); return;
    case 0x1FC2: write_control_port(byte); return;
    case 0x1FC6:
    case 0x1FC7:
        // The sound side catches up before the latch changes, so the new command cannot appear to
        // it too early.
        call_sound_catch_up();
        board.command_latches[address & 1] = byte;
        return;
    default: board_write_video(address, byte); return;
    }
}

void board_write(uint16_t address, uint8_t byte)
{
    if (!windows_may_hold_changes) {
        board_bus_write(address, byte);
        return;
    }
    // Earlier window changes go out first, or a later flush would put them over this newer byte.
    // The mirroring afterwards gives the open windows the new value.
    board_flush_windows(false);
    board_bus_write(address, byte);
    board_mirror_write(address, byte);
}

// Copies a byte the bus now holds into every open window that covers its
// address (except `skip`), data and shadow alike.
static void mirror_into_windows(uint16_t address, uint8_t byte, const RecordWindow* skip)
{
    for (RecordWindow& window : windows) {
        if (!window.open || &window == skip) continue;
        // An address below the window wraps to a large number, so one comparison covers both ends:
        // for a window at 4010, address 400F gives FFFF.
        uint16_t index = static_cast<uint16_t>(address - window.address);
        if (index >= window.size) continue;
        // Data and shadow change together, or the next flush would take the byte for a change by
        // the program and write it again.
        window.data[window.size - 1 - index] = byte;
        window.shadow[window.size - 1 - index] = byte;
    }
}

void board_mirror_write(uint16_t address, uint8_t byte)
{
    mirror_into_windows(address, byte, nullptr);
}

[[noreturn]] static void stop_window_over_ports(uint32_t size, uint16_t address)
{
    stop_run(4, "The program reached a structure of %u bytes at %04X in frame %llu, over the board's ports\n",
             size, address, static_cast<unsigned long long>(board.board_frame));
}

uint8_t* board_window(uint16_t address, uint32_t size)
{
    // Filling a window reads its whole range, and some port reads have effects, so a window that
    // starts below 2000 must end by 1F80: 16 bytes at 1F70 pass and 17 stop the run.
    if (size == 0 || size > 256 || (address < 0x2000 && address + size > 0x1F80))
        stop_window_over_ports(size, address);
    board_flush_windows(false);
    RecordWindow* window = nullptr;
    // The same address and size get the same slot again, so earlier pointers to that structure
    // stay in step with the new one.
    for (RecordWindow& candidate : windows)
        if (candidate.open && candidate.address == address && candidate.size == size) window = &candidate;
    if (!window) {
        // The slot's old contents were written back by the flush above. It is marked closed while
        // it fills, because board_read flushes and would otherwise take half-filled data for
        // changes.
        window = &windows[window_counter & 7];
        window_counter += 1;
        window->open = 0;
        window->address = address;
        window->size = static_cast<uint16_t>(size);
    }
    for (uint32_t i = 0; i < size; ++i) {
        uint8_t byte = board_read(static_cast<uint16_t>(address + i));
        window->data[size - 1 - i] = byte;
        window->shadow[size - 1 - i] = byte;
    }
    window->open = 1;
    windows_may_hold_changes = true;
    return window->data;
}

uint8_t* board_byte_window(uint16_t address)
{
    // Work RAM gets a direct pointer: no window slot is used, and a write through it does not pass
    // the bus.
    if (address >= 0x4000 && address < 0x6000) return ram_byte_pointer(address);
    if (address >= 0x1F80 && address < 0x2000) stop_window_over_ports(1, address);
    return board_window(address, 1);
}

void board_flush_windows(bool close)
{
    if (!windows_may_hold_changes || flushing_windows) return;
    flushing_windows = true;
    for (RecordWindow& window : windows) {
        if (!window.open) continue;
        // Changes go out in rising bus address, which is from the end of data to its start.
        for (uint32_t i = 0; i < window.size; ++i) {
            uint32_t at = window.size - 1 - i;
            if (window.data[at] == window.shadow[at]) continue;
            uint8_t byte = window.data[at];
            // The shadow takes the value before the bus write, so the next flush does not send the
            // same change again.
            window.shadow[at] = byte;
            uint16_t address = static_cast<uint16_t>(window.address + i);
            board_bus_write(address, byte);
            mirror_into_windows(address, byte, &window);
        }
    }
    // A plain flush leaves the windows open, since the program may still write through their
    // pointers. Closing ends that: later changes through an old pointer are not written back.
    if (close) {
        for (RecordWindow& window : windows) window.open = 0;
        windows_may_hold_changes = false;
    }
    flushing_windows = false;
}

void board_close_windows()
{
    board_flush_windows(true);
}

void board_start_frame(bool irq_masked)
{
    // Uses the frame number from before the increment and only ever moves the clock forward: in
    // frame 0 it is raised to board_frame_active_cycles unless it is already past that.
    uint64_t frame_end = board.board_frame * board_frame_cycles + board_frame_active_cycles;
    if (board.main_cycle_time < frame_end) board.main_cycle_time = frame_end;
    board.firq_deferred = 0;
    board.firq_pending = 0;
    board.board_frame += 1;
    if (board.tile_regs[tile_reg_control] & 4) board.irq_pending = 1;
    if (board.sprite_regs[5] & 0x10) {
        size_t place = 0;
        // Packs the sprite entries in use, those with bit 7 set in the first byte and a nonzero
        // second byte, to the front of the list in their order. If only entries 3 and 9 qualify,
        // they become 0 and 1.
        for (size_t entry = 0; entry < 256; ++entry) {
            const uint8_t* source = &board.sprite_ram[entry * 16];
            if ((source[0] & 0x80) && source[1] != 0) {
                std::memcpy(&board.sprite_list[place * 16], source, 16);
                place += 1;
            }
        }
        for (; place < 256; ++place) {
            // Only the first two bytes of an unused place are cleared; its other 14 keep what an
            // earlier frame left, and the board hash covers them too.
            board.sprite_list[place * 16] = 0;
            board.sprite_list[place * 16 + 1] = 0;
        }
        board.firq_time = board.main_cycle_time + 128;
        board.sprite_copy_end_time = board.main_cycle_time + 1152;
    }
    if (board.firq_time) {
        // Both times are back at 0 when this returns, and board_values_possible refuses a saved
        // state in which they are not.
        board.firq_time = 0;
        board.sprite_copy_end_time = 0;
        // The fast interrupt is raised now if no frame interrupt is pending or if that one is
        // masked; otherwise it is only marked as deferred. Taking firq_enable as the value leaves
        // it clear while it is switched off.
        if (!board.irq_pending || irq_masked)
            board.firq_pending = board.firq_enable;
        else
            board.firq_deferred = 1;
    }
}

void board_reset()
{
    // This clears the host's hooks and the polling flag too, so the host must set them after a
    // reset. Window changes not yet written back are dropped.
    std::memset(&board, 0, sizeof board);
    for (RecordWindow& window : windows) window.open = 0;
    windows_may_hold_changes = false;
    flushing_windows = false;
    window_counter = 0;
    board.eeprom_protocol.write_protected = 1;
    board.coin_port = 0xFF;
    board.test_port = 0xCF;
    std::memset(board.player_ports, 0xFF, sizeof board.player_ports);
    // The EEPROM starts from the asset region, so the assets must be loaded before the reset.
    std::memcpy(board.eeprom, eeprom_region, sizeof board.eeprom);
}

namespace {

// The board hash's long parts in runs of at most 512 bytes, each kept with
// its hash continuations (fnv64_add_kept): most of them do not change from
// one frame to the next.
constexpr size_t hash_run_size = 512;
// The sum of the parts that state_hash passes to add_kept_bytes: two of work RAM, then extra,
// palette, tile and sprite RAM and the sprite list. A part added there must be added here and to
// hash_run_count, or the arrays are overrun.
constexpr size_t hash_kept_bytes = 0x1D80 + 0x200 + 0x1000 + 0x1000 + tile_ram_size + 0x1000 + 0x1000;
constexpr size_t runs_of(size_t bytes)
{
    // Rounds up, so the last run may be short: 1D80 bytes (7552) take 15 runs, the last of 384
    // bytes.
    return (bytes + hash_run_size - 1) / hash_run_size;
}
constexpr size_t hash_run_count = runs_of(0x1D80) + runs_of(0x200) + 4 * runs_of(0x1000) + runs_of(tile_ram_size);
FnvKeptRun hash_runs[hash_run_count];
uint8_t hash_run_copies[hash_kept_bytes];

// The run number and the byte position are kept apart because short runs make the position differ
// from the run number times 512.
struct HashRunPlace {
    size_t run;
    size_t copied;
};

// h continued over `size` bytes at `data` (from the last to the first when
// `backwards`) through the kept runs from `place` on; byte by byte, keeping
// nothing, when `place` is null.
uint64_t add_kept_bytes(uint64_t hash, const uint8_t* data, size_t size, bool backwards, HashRunPlace* place)
{
    if (!place) {
        if (!backwards) return fnv64_add(hash, data, size);
        for (size_t i = size; i > 0; --i) hash = fnv64_add_byte(hash, data[i - 1]);
        return hash;
    }
    for (size_t from = 0; from < size; from += hash_run_size) {
        const size_t n = size - from < hash_run_size ? size - from : hash_run_size;
        // Backwards, the first run is the end of the data: for 1D80 bytes it starts at 1B80, and
        // the last run is the first 384 bytes.
        const uint8_t* piece = backwards ? data + size - from - n : data + from;
        hash = fnv64_add_kept(&hash_runs[place->run++], hash_run_copies + place->copied, hash, piece, n, backwards);
        place->copied += n;
    }
    return hash;
}

// The board hash, its long parts through the kept runs (`place` at the
// first) or afresh (null).
uint64_t state_hash(HashRunPlace* place)
{
    // Work RAM by address, 0x4000-0x5D7F then 0x5E00-0x5FFF: held
    // byte-reversed, so its bytes go from the last to the first.
    uint64_t hash = fnv64_basis;
    // Being held reversed, the highest address has the lowest pointer, so 1D80 bytes from 5D7F
    // reach down to 4000. The 128 bytes at 5D80-5DFF are left out.
    hash = add_kept_bytes(hash, ram_byte_pointer(0x5D7F), 0x1D80, true, place);
    hash = add_kept_bytes(hash, ram_byte_pointer(0x5FFF), 0x200, true, place);
    hash = add_kept_bytes(hash, board.extra_ram, sizeof board.extra_ram, false, place);
    hash = add_kept_bytes(hash, board.palette_ram, sizeof board.palette_ram, false, place);
    hash = add_kept_bytes(hash, board.tile_ram, sizeof board.tile_ram, false, place);
    hash = add_kept_bytes(hash, board.sprite_ram, sizeof board.sprite_ram, false, place);
    hash = add_kept_bytes(hash, board.sprite_list, sizeof board.sprite_list, false, place);
    hash = fnv64_add(hash, board.sprite_regs, sizeof board.sprite_regs);
    hash = fnv64_add(hash, board.mixer_regs, sizeof board.mixer_regs);
    hash = fnv64_add(hash, board.eeprom, sizeof board.eeprom);
    hash = fnv64_add(hash, board.tile_regs, sizeof board.tile_regs);
    // The order of the terms is part of the hash, so moving one changes the result for the same
    // state. The clock, the frame number, the pending interrupts and the coin counts are not in
    // it.
    hash = fnv64_add_byte(hash, board.sprite_rom_readback);
    hash = fnv64_add_byte(hash, board.rom_bank);
    hash = fnv64_add_byte(hash, board.video_bank);
    hash = fnv64_add_byte(hash, board.firq_enable);
    hash = fnv64_add_byte(hash, board.coin_counter_latch);
    hash = fnv64_add_byte(hash, board.control_latch);
    hash = fnv64_add(hash, board.command_latches, sizeof board.command_latches);
    hash = fnv64_add(hash, board.reply_latches, sizeof board.reply_latches);
    return hash;
}

} // namespace

uint64_t board_state_hash()
{
    // Starting from the first run on each call gives a part of the state the same kept run every
    // time.
    HashRunPlace place = {0, 0};
    return state_hash(&place);
}

uint64_t board_state_hash_whole()
{
    // Goes over the bytes afresh and neither uses nor changes the kept runs.
    return state_hash(nullptr);
}

// True when a board block read from a state holds only what the board's
// own code makes by a wait point: registers within the bits their ports
// keep, flags of 0 or 1, an EEPROM chip in one of its states, no frame
// interrupt still on its way, and clocks that fit the frame count.
static bool board_values_possible(const BoardState& b)
{
    // The limits match the masks on the ports: video_bank keeps two bits. The last bank allowed,
    // 3F, is the last 8 KiB of the program region.
    if (b.rom_bank > 0x3F || b.video_bank > 3 || b.firq_enable > 1 || b.irq_pending > 1 || b.firq_pending > 1 ||
        b.firq_deferred > 1 || b.sprite_rom_readback > 1)
        return false;
    // Relies on the bank and upper registers having consecutive indexes.
    for (int i = tile_reg_bank_0; i <= tile_reg_upper_3; ++i)
        if (b.tile_regs[i] > 0x0F) return false;
    if (b.tile_regs[tile_reg_flip] > 7 || b.tile_regs[tile_reg_rom_readback] > 1) return false;
    for (uint8_t value : b.mixer_regs)
        if (value > 0x3F) return false;
    const EepromProtocol& chip = b.eeprom_protocol;
    if (chip.state > 5 || chip.command > 5 || chip.select_line > 1 || chip.clock_line > 1 || chip.data_in_line > 1 ||
        chip.write_protected > 1 || chip.address > 0x1FF)
        return false;
    if ((chip.state == 2 && chip.bit_count >= 11) || (chip.state == 4 && chip.bit_count >= 8)) return false;
    if (b.firq_time != 0 || b.sprite_copy_end_time != 0) return false;
    // Checked before the multiplication below, so the start time is worked out only from a bounded
    // frame number.
    if (b.board_frame > board_state_max_frame) return false;
    const uint64_t frame_start = b.board_frame * board_frame_cycles;
    // The least clock is the one board_start_frame raised it to: in frame 1 that is
    // board_frame_active_cycles. Frame 0 is left out because the subtraction would wrap below
    // zero.
    if (b.board_frame != 0 && b.main_cycle_time < frame_start - board_frame_cycles + board_frame_active_cycles)
        return false;
    if (b.main_cycle_time > frame_start + board_state_max_lead) return false;
    if (chip.select_time > b.main_cycle_time || chip.busy_until > b.main_cycle_time + eeprom_erase_busy_cycles)
        return false;
    return true;
}

void board_state_section(StateSerializer* serializer)
{
    state_section(serializer, "board");
    if (serializer->mode == state_mode_write) {
        // The host's function slots are this process's addresses: the file
        // holds zero in their place, so that a save is the same bytes in
        // every process.
        static BoardState saved;
        // Clearing the hooks in a copy leaves those of the running board in place.
        saved = board;
        saved.sound_catch_up_hook = nullptr;
        saved.sound_irq_hook = nullptr;
        for (BoardHook& hook : saved.unused_hooks) hook = nullptr;
        saved.cycle_time_hook = nullptr;
        saved.bus_write_hook = nullptr;
        saved.rom_byte_hook = nullptr;
        state_field(serializer, &saved, sizeof saved);
        return;
    }
    // A mode that neither writes nor reads passes the live block as it is.
    if (!state_is_reading(serializer)) {
        state_field(serializer, &board, sizeof board);
        return;
    }
    // The host's function slots and the polling flag belong to this process,
    // never to the file.
    BoardHook sound_hooks[5] = {board.sound_catch_up_hook, board.sound_irq_hook, board.unused_hooks[0],
                                board.unused_hooks[1], board.unused_hooks[2]};
    CycleTimeHook cycle_time_hook = board.cycle_time_hook;
    BusWriteHook bus_write_hook = board.bus_write_hook;
    RomByteHook rom_byte_hook = board.rom_byte_hook;
    uint8_t polling_advances_time = board.polling_advances_time;
    // The read covers the whole block, hooks included, so they are put back below whether or not
    // it succeeded.
    state_field(serializer, &board, sizeof board);
    board.sound_catch_up_hook = sound_hooks[0];
    board.sound_irq_hook = sound_hooks[1];
    for (int i = 0; i < 3; ++i) board.unused_hooks[i] = sound_hooks[2 + i];
    board.cycle_time_hook = cycle_time_hook;
    board.bus_write_hook = bus_write_hook;
    board.rom_byte_hook = rom_byte_hook;
    board.polling_advances_time = polling_advances_time;
    // The block is already overwritten when it is checked, so refusing the state does not bring
    // the old values back.
    if (!serializer->failed && !board_values_possible(board)) state_refuse(serializer);
    // Windows refer to the state before the read.
    for (RecordWindow& window : windows) window.open = 0;
    windows_may_hold_changes = false;
}
