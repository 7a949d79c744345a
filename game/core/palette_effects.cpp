/*
 * Changes the palette over time through 64 slots in board RAM. A request looks up its handler by
 * kind, and the handler fills a free slot; update_palette_effects then runs the used slots, and
 * byte 0 of a slot, its kind, decides the effect. Sets, backdrop colours and clears are done in
 * one run and free their slots, while programs, fades and flashes keep their progress in the slot
 * from run to run. Code that touches the palette brings video bank 1 in first and puts it out
 * afterwards.
 */
#include "game/core/palette_effects.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

// Fixed-ROM tables of the palette effects.
constexpr uint16_t fade_blocks = 0xE97F;        // 16 blocks of 4 bytes: count of colour words, palette address
constexpr uint16_t clear_regions = 0xE9BB;      // 4 regions of 4 bytes: byte count - 1, start address
constexpr uint16_t palette_sets = 0xE9CB;       // one word per set: the address of its four 5-byte records
// These words don't follow the first 128 directly: those end at 0xEACA, and these start at 0xEAEB.
constexpr uint16_t palette_sets_high = 0xE9CB + 0x120;  // the words of sets 0x80-0xFF
constexpr uint16_t palette_program_index = 0x6000;      // bank 0x2E: one word per program

constexpr uint8_t palette_set_bank = 0x2D;
constexpr uint8_t palette_program_bank = 0x2E;

// Byte 0 is the kind, with 0 for a free slot; the meaning of bytes 1-7 depends on the kind. Words
// are stored high byte first.
constexpr uint16_t palette_slot_size = 8;
constexpr uint16_t palette_slots_end = board_address::palette_slots + 64 * palette_slot_size;

using board_address::backdrop_colour;
using board_address::flash_block_first;
using board_address::flash_block_last;
using board_address::mixer_register_9;
using board_address::mixer_register_10;

// The mixer's registers 9 and 10 outside a flash.
constexpr uint8_t mixer_normal_9 = 0x13;
constexpr uint8_t mixer_normal_10 = 0x2C;

// The handlers' ROM addresses, as the words of palette_request_handlers
// name them.
constexpr uint16_t handler_set = 0xBAEC;
constexpr uint16_t handler_restart_program = 0xBB12;
constexpr uint16_t handler_start_program = 0xBB1F;
constexpr uint16_t handler_backdrop = 0xBB71;
constexpr uint16_t handler_fade = 0xBB85;
constexpr uint16_t handler_flash = 0xBBF6;
constexpr uint16_t handler_clear = 0xBC78;

static uint16_t slot_field(uint16_t slot, uint16_t offset)
{
    return static_cast<uint16_t>(slot + offset);
}

// Clears the kind byte alone, so the other bytes can still be read after the slot is freed, as the
// set and clear effects do.
static void free_slot(uint16_t slot)
{
    board_write(slot, 0);
}

// The first slot whose kind byte is 0, searched from 0x3C00 upwards; 0 when
// all 64 are in use.
static uint16_t find_free_slot()
{
    for (uint16_t slot = board_address::palette_slots; slot < palette_slots_end; slot += palette_slot_size)
        if (board_read(slot) == 0) return slot;
    return 0;
}

// Both ends are included. The 32-bit counter lets the loop end even if last is 0xFFFF.
static void fill_palette(uint16_t first, uint16_t last, uint8_t byte)
{
    video_bank_in(1);
    for (uint32_t address = first; address <= last; ++address) board_write(static_cast<uint16_t>(address), byte);
    video_banks_out();
}

// ---- Requests ------------------------------------------------------------

using PaletteRequestRoutine = uint16_t (*)(uint16_t slot, uint16_t argument);

struct PaletteRequestHandler {
    uint16_t address;
    PaletteRequestRoutine routine;
};

// Ties the handler addresses found in the ROM table to the routines here. Only the restart handler
// uses the caller's slot; the others look for a free one.
static const PaletteRequestHandler palette_request_routines[] = {
    {handler_set, [](uint16_t, uint16_t argument) { return palette_set_request(argument); }},
    {handler_restart_program, [](uint16_t slot, uint16_t argument) { return restart_palette_program(slot, argument); }},
    {handler_start_program, [](uint16_t, uint16_t argument) { return start_palette_program(argument); }},
    {handler_backdrop, [](uint16_t, uint16_t argument) { return backdrop_request(argument); }},
    {handler_fade, [](uint16_t, uint16_t argument) { return start_palette_fade(argument); }},
    {handler_flash, [](uint16_t, uint16_t argument) { return start_palette_flash(argument); }},
    {handler_clear, [](uint16_t, uint16_t argument) { return palette_clear_request(argument); }},
};

// The kind travels in RAM, where request_palette_effect and the fade handler read it; slot 0 is
// passed as there is no calling slot.
uint16_t request_palette(uint8_t kind, uint16_t argument)
{
    ram_byte(ram::palette_request_kind) = kind;
    return request_palette_effect(0, argument);
}

uint16_t request_palette_effect(uint16_t slot, uint16_t argument)
{
    // One word per kind byte, 0-255; the table reaches to the end of the
    // fixed ROM, so every kind has a word.
    uint16_t handler = table_word(palette_request_handlers, ram_byte(ram::palette_request_kind));
    for (const PaletteRequestHandler& entry : palette_request_routines)
        if (entry.address == handler) return entry.routine(slot, argument);
    // An address without a routine gives 0, the same result as a request that found no free slot.
    return 0;
}

// The set, backdrop and clear requests: a slot of `kind` with its bytes +1
// (and +2) from the argument; the ROM bank of rom_bank_shadow is selected
// again afterwards.
static uint16_t make_argument_slot(uint8_t kind, uint16_t argument, bool with_low_byte)
{
    uint16_t slot = find_free_slot();
    // With all slots in use the request is dropped.
    if (slot == 0) return 0;
    uint8_t kept_bank = ram_byte(ram::rom_bank_shadow);
    board_write(slot, kind);
    board_write(slot_field(slot, 1), static_cast<uint8_t>(argument >> 8));
    if (with_low_byte) board_write(slot_field(slot, 2), static_cast<uint8_t>(argument));
    select_rom_bank(kept_bank);
    return slot;
}

uint16_t palette_set_request(uint16_t argument)
{
    return make_argument_slot(1, argument, true);
}

uint16_t backdrop_request(uint16_t argument)
{
    return make_argument_slot(3, argument, true);
}

uint16_t palette_clear_request(uint16_t argument)
{
    // The region bits are in the high byte, so byte +2 of the slot is left as it was.
    return make_argument_slot(7, argument, false);
}

// Sets up `slot` to run palette program n from its start.
static void set_up_palette_program(uint16_t slot, uint16_t n)
{
    // The program's header has to be read from its own bank; the bank selected on entry is put
    // back at the end, so the caller can go on reading its data.
    uint8_t kept_bank = ram_byte(ram::rom_bank_shadow);
    select_rom_bank(palette_program_bank);
    // Programs 0-4095 are the index's own words; a larger n reads where
    // 0x6000 + 2n falls, as the board's bus does.
    uint16_t program = n < 0x1000 ? table_word(palette_effects, n)
                                  : data_word_at(static_cast<uint16_t>(palette_program_index + 2 * n));
    // Header byte +2 is the number of colours per step less one, and the records start at +4.
    uint8_t colours_per_step = *data_byte_at(static_cast<uint16_t>(program + 2));
    uint8_t frames_per_step = *data_byte_at(static_cast<uint16_t>(program + 3));
    board_write(slot, 2);
    board_write(slot_field(slot, 1), 0);
    board_write(slot_field(slot, 7), 0);
    board_write(slot_field(slot, 6), colours_per_step);
    // The counter starts equal to its limit, so the first run of the slot takes a step at once.
    // After that it counts up from 0: a value of 3 gives one step every 4 runs.
    board_write(slot_field(slot, 4), frames_per_step);
    board_write(slot_field(slot, 5), frames_per_step);
    board_write_word(slot_field(slot, 2), static_cast<uint16_t>(program + 4));
    select_rom_bank(kept_bank);
}

uint16_t start_palette_program(uint16_t argument)
{
    uint16_t slot = find_free_slot();
    if (slot == 0) return 0;
    set_up_palette_program(slot, argument);
    return slot;
}

// A slot that is running a program is reused in place, with the whole argument as program number.
// For another kind, that kind becomes the high byte of the number and a free slot is taken: kind 3
// with argument 0x0012 starts program 0x0312.
uint16_t restart_palette_program(uint16_t slot, uint16_t argument)
{
    uint8_t kind = board_read(slot);
    if (kind == 2) {
        set_up_palette_program(slot, argument);
        return slot;
    }
    return start_palette_program(static_cast<uint16_t>(kind << 8 | (argument & 0xFF)));
}

// The argument's high byte chooses the colour blocks, its low byte the number of steps. Bit n of
// the mask stands for block n: flag 0x01 gives blocks 0-1, 0x02 blocks 2-3, 0x04 blocks 4-5, 0x08
// blocks 6-13 and 0x10 block 14. Argument 0x0310 thus means blocks 0-3 for 16 steps.
uint16_t start_palette_fade(uint16_t argument)
{
    uint16_t slot = find_free_slot();
    if (slot == 0) return 0;
    uint8_t flags = static_cast<uint8_t>(argument >> 8);
    uint8_t mask_high = 0;
    uint8_t mask_low = 0;
    if (flags & 0x10) mask_high = 0x40;
    if (flags & 0x08) {
        mask_high = (flags & 0x10) ? 0x7F : 0x3F;
        mask_low = 0xC0;
    }
    if (flags & 0x04) mask_low |= 0x30;
    if (flags & 0x02) mask_low |= 0x0C;
    if (flags & 0x01) mask_low |= 0x03;
    uint16_t mask = static_cast<uint16_t>(mask_high << 8 | mask_low);
    // The requested kind is stored as it is, and update_palette_effects darkens for kind 4 and
    // brightens for kind 5.
    board_write(slot, ram_byte(ram::palette_request_kind));
    board_write_word(slot_field(slot, 3), argument & 0xFF);
    board_write_word(slot_field(slot, 1), mask);
    // The copy at +5 is shifted away as the blocks are worked through; the one at +1 stays whole
    // to refill it.
    board_write_word(slot_field(slot, 5), mask);
    board_write(slot_field(slot, 7), 0);
    return slot;
}

uint16_t start_palette_flash(uint16_t argument)
{
    uint16_t slot = find_free_slot();
    if (slot == 0) return 0;
    // The flash block is filled at the request itself; the slot's runs then switch the mixer
    // registers and clear the block at the end.
    fill_palette(flash_block_first, flash_block_last, 0xFF);
    // The high byte's bits 0-3 shape the two register values, which are worked out once and kept
    // in the slot. Flags 0x0F give 0x3C and 0x36; flags 0 give 0x10 and 0x2C.
    uint8_t flags = static_cast<uint8_t>(argument >> 8);
    uint8_t value_9 = 0x10;
    if (flags & 0x08) value_9 |= 0x0C;
    if (flags & 0x01) value_9 |= 0x20;
    uint8_t value_10 = (flags & 0x04) ? 0x30 : 0x28;
    if (flags & 0x02) value_10 |= 0x02;
    value_10 |= 0x04;
    board_write(slot, 6);
    // Puts the flags at +1 and the low byte, the number of runs, at +2, where step_palette_flash
    // counts it down.
    board_write_word(slot_field(slot, 1), argument);
    board_write(slot_field(slot, 3), value_9);
    board_write(slot_field(slot, 4), value_10);
    return slot;
}

// ---- The frame's run of the slots ------------------------------------------

void copy_palette_from_rom(uint16_t destination, uint16_t source, uint16_t count_word)
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    shadow |= 1;
    board_write(board_address::control_port, shadow);
    select_rom_bank(palette_set_bank);
    // The high byte counts blocks of 16 words and the low byte is ignored: 0x0200 copies 32 words.
    uint32_t words = (count_word >> 8) * 16u;
    for (uint32_t i = 0; i < words; ++i) {
        board_write_word(destination, data_word_at(source));
        destination = static_cast<uint16_t>(destination + 2);
        source = static_cast<uint16_t>(source + 2);
    }
    // Clears bits 0 and 1, the lower of which was set above. The ROM bank is not put back:
    // palette_set_bank stays selected.
    shadow &= 0xFC;
    board_write(board_address::control_port, shadow);
}

// Kind 1: the records 0-3 of the set whose bits are set in +1 are copied.
static void load_palette_set(uint16_t slot)
{
    select_rom_bank(palette_set_bank);
    free_slot(slot);
    uint8_t records = board_read(slot_field(slot, 1));
    uint8_t set = board_read(slot_field(slot, 2));
    // Set 2 has its word at 0xE9CF, set 0x81 at 0xEAED.
    uint16_t word_at = set < 0x80 ? static_cast<uint16_t>(palette_sets + 2 * set)
                                  : static_cast<uint16_t>(palette_sets_high + 2 * (set - 0x80));
    uint16_t record = data_word_at(word_at);
    for (int r = 0; r < 4; ++r) {
        if (records & (1 << r)) {
            // A record is the source word, the destination word and a byte counting blocks of 16
            // colours.
            uint16_t source = data_word_at(record);
            uint16_t destination = data_word_at(static_cast<uint16_t>(record + 2));
            uint8_t blocks = *data_byte_at(static_cast<uint16_t>(record + 4));
            copy_palette_from_rom(destination, source, static_cast<uint16_t>(blocks << 8));
        }
        // Moves on for skipped records too, so bit r keeps matching record r.
        record = static_cast<uint16_t>(record + 5);
    }
}

// Kind 3: the backdrop colour is written once.
static void set_backdrop_colour(uint16_t slot)
{
    uint16_t colour = board_read_word(slot_field(slot, 1));
    video_bank_in(1);
    board_write_word(backdrop_colour, colour);
    video_banks_out();
    free_slot(slot);
}

// Kind 7: the regions 0-3 whose bits are set in +1 are cleared once.
static void clear_palette_regions(uint16_t slot)
{
    free_slot(slot);
    uint8_t regions = board_read(slot_field(slot, 1));
    video_bank_in(1);
    for (int r = 0; r < 4; ++r) {
        if (!(regions & (1 << r))) continue;
        uint16_t entry = static_cast<uint16_t>(clear_regions + 4 * r);
        // The table holds the count less one; adding in 32 bits keeps 0xFFFF from wrapping to 0.
        uint32_t count = data_word_at(entry) + 1u;
        uint16_t start = data_word_at(static_cast<uint16_t>(entry + 2));
        for (uint32_t i = 0; i < count; ++i) board_write(static_cast<uint16_t>(start + i), 0);
    }
    video_banks_out();
}

void update_palette_effects()
{
    // Slots run in ascending order, so when two of them write the same colour in one run, the
    // higher slot's value stays.
    for (uint16_t slot = board_address::palette_slots; slot < palette_slots_end; slot += palette_slot_size) {
        uint8_t kind = board_read(slot);
        if (kind == 0) continue;
        // Bit 7 is dropped for the choice, though it still makes the slot count as in use.
        switch (kind & 0x7F) {
        case 0:   // 0x80 runs as kind 1
        case 1: load_palette_set(slot); break;
        case 2: step_palette_program(slot); break;
        case 3: set_backdrop_colour(slot); break;
        case 4:
            // A darkening fade is freed on the run after its last step, so a count of N gives N
            // steps.
            if (board_read_word(slot_field(slot, 3)) == 0)
                free_slot(slot);
            else
                step_palette_fade(slot, darken_colour);
            break;
        case 5: step_palette_fade(slot, brighten_colour); break;
        case 6: step_palette_flash(slot); break;
        case 7: clear_palette_regions(slot); break;
        default: break;   // kinds 8-127 are left as they are
        }
    }
}

// Each run handles one of 16 blocks, so a full pass takes 16 runs. Blocks whose mask bit is clear
// also use up a run and a count: 32 steps are two passes, and change a chosen colour twice.
void step_palette_fade(uint16_t slot, ColourStepRoutine step)
{
    board_write_word(slot_field(slot, 3), static_cast<uint16_t>(board_read_word(slot_field(slot, 3)) - 1));
    uint8_t index = board_read(slot_field(slot, 7));
    // After block 15 the working mask has been shifted empty; it is refilled from +1 and the pass
    // starts again at block 0.
    if (index == 16) {
        board_write_word(slot_field(slot, 5), board_read_word(slot_field(slot, 1)));
        index = 0;
    }
    uint16_t current = board_read_word(slot_field(slot, 5));
    if (current & 1) {
        uint16_t block = static_cast<uint16_t>(fade_blocks + 4 * index);
        uint8_t count = *data_byte_at(block);
        uint16_t colour = data_word_at(static_cast<uint16_t>(block + 1));
        video_bank_in(1);
        for (uint8_t i = 0; i < count; ++i) step(static_cast<uint16_t>(colour + 2 * i));
        video_banks_out();
    }
    board_write_word(slot_field(slot, 5), static_cast<uint16_t>(current >> 1));
    board_write(slot_field(slot, 7), static_cast<uint8_t>(index + 1));
}

// Takes 2 from each 5-bit component that is at least 2, so no component borrows from the next:
// 0x7FFF becomes 0x77BD. A component of 1 stays at 1.
void darken_colour(uint16_t colour_address)
{
    uint16_t colour = board_read_word(colour_address);
    if (((colour >> 10) & 31) >= 2) colour = static_cast<uint16_t>(colour - 0x0800);
    if (((colour >> 5) & 31) >= 2) colour = static_cast<uint16_t>(colour - 0x0040);
    if ((colour & 31) >= 2) colour = static_cast<uint16_t>(colour - 0x0002);
    board_write_word(colour_address, colour);
}

// Adds 1 to each component up to 29, so rising components stop at 30 and one at 31 stays: 0x0000
// becomes 0x0421. This is half the pace of darken_colour.
void brighten_colour(uint16_t colour_address)
{
    uint16_t colour = board_read_word(colour_address);
    if (((colour >> 10) & 31) <= 29) colour = static_cast<uint16_t>(colour + 0x0400);
    if (((colour >> 5) & 31) <= 29) colour = static_cast<uint16_t>(colour + 0x0020);
    if ((colour & 31) <= 29) colour = static_cast<uint16_t>(colour + 0x0001);
    board_write_word(colour_address, colour);
}

void step_palette_flash(uint16_t slot)
{
    uint8_t left = board_read(slot_field(slot, 2));
    board_write(slot_field(slot, 2), static_cast<uint8_t>(left - 1));
    // The last run clears the flash block and puts the normal mixer values back. A starting count
    // of 0 wraps to 255 first and so lasts 256 runs.
    if (left == 1) {
        fill_palette(flash_block_first, flash_block_last, 0x00);
        free_slot(slot);
        board_write(mixer_register_9, mixer_normal_9);
        board_write(mixer_register_10, mixer_normal_10);
        return;
    }
    // Odd frames show the normal mixer values and even frames the flash values, which makes the
    // flicker.
    if (ram_byte(ram::frame_counter_low) & 1) {
        board_write(mixer_register_9, mixer_normal_9);
        board_write(mixer_register_10, mixer_normal_10);
    } else {
        board_write(mixer_register_9, board_read(slot_field(slot, 3)));
        board_write(mixer_register_10, board_read(slot_field(slot, 4)));
    }
}

// A record is a palette address and the colour to write there, 4 bytes in all. The pointer is
// saved past the last record, ready for the next step. The program's ROM bank and video bank 1
// must already be selected, as step_palette_program does.
void palette_write_forward(uint16_t slot)
{
    uint32_t records = board_read(slot_field(slot, 6)) + 1u;
    uint16_t pointer = board_read_word(slot_field(slot, 2));
    for (uint32_t i = 0; i < records; ++i) {
        board_write_word(data_word_at(pointer), data_word_at(static_cast<uint16_t>(pointer + 2)));
        pointer = static_cast<uint16_t>(pointer + 4);
    }
    board_write_word(slot_field(slot, 2), pointer);
}

// Writes as the forward routine does, but walks down, leaving the pointer one record before the
// last one written.
void palette_write_backward(uint16_t slot)
{
    uint32_t records = board_read(slot_field(slot, 6)) + 1u;
    uint16_t pointer = board_read_word(slot_field(slot, 2));
    for (uint32_t i = 0; i < records; ++i) {
        board_write_word(data_word_at(pointer), data_word_at(static_cast<uint16_t>(pointer + 2)));
        pointer = static_cast<uint16_t>(pointer - 4);
    }
    // The record before the new position starts with a command byte: the
    // program turns forward again from the last record written.
    if (*data_byte_at(static_cast<uint16_t>(pointer - 4)) & 0x80) {
        board_write(slot_field(slot, 1), 0);
        pointer = static_cast<uint16_t>(pointer + 4);
    }
    board_write_word(slot_field(slot, 2), pointer);
}

// The loop command at the pointer: byte 1 the count (0xFF for ever), word
// +2 the address 4 bytes before the jump target.
static void run_palette_loop(uint16_t slot)
{
    uint16_t pointer = board_read_word(slot_field(slot, 2));
    uint8_t count = *data_byte_at(static_cast<uint16_t>(pointer + 1));
    uint16_t target = static_cast<uint16_t>(data_word_at(static_cast<uint16_t>(pointer + 2)) + 4);
    if (count != 0xFF) {
        uint8_t loops = board_read(slot_field(slot, 7));
        // Byte +7 counts the jumps made. With a count of 2 the program jumps back twice and then
        // goes on after the command, so the looped part plays three times. The slot has this one
        // counter, so loops inside one another would share it.
        if (count == loops) {
            board_write(slot_field(slot, 7), 0);
            target = static_cast<uint16_t>(pointer + 4);
        } else {
            board_write(slot_field(slot, 7), static_cast<uint8_t>(loops + 1));
        }
    }
    board_write_word(slot_field(slot, 2), target);
}

// The program's actions by number: the mode actions 0-6, which the control
// commands 0xFE, 0xFF and 0x80-0x84 also reach (command byte + 2, bit 7
// dropped). Other numbers do nothing.
static void run_palette_action(uint16_t slot, uint8_t action)
{
    switch (action) {
    case 0: palette_write_forward(slot); break;
    case 1: palette_write_backward(slot); break;
    case 2: free_slot(slot); break;
    // Command 0x81 turns the program round: backward mode is set and the pointer steps from the
    // command to the record before it.
    case 3:
        board_write(slot_field(slot, 1), 1);
        board_write_word(slot_field(slot, 2), static_cast<uint16_t>(board_read_word(slot_field(slot, 2)) - 4));
        break;
    case 4: run_palette_loop(slot); break;
    case 5: darken_colour(slot); break;     // the slot's own first word
    case 6: brighten_colour(slot); break;
    default: break;
    }
}

void step_palette_program(uint16_t slot)
{
    select_rom_bank(palette_program_bank);
    uint8_t counter = board_read(slot_field(slot, 4));
    // Until the counter reaches the frames per step, a run just counts and leaves the palette
    // alone.
    if (counter != board_read(slot_field(slot, 5))) {
        board_write(slot_field(slot, 4), static_cast<uint8_t>(counter + 1));
        return;
    }
    board_write(slot_field(slot, 4), 0);
    video_bank_in(1);
    uint8_t command = *data_byte_at(board_read_word(slot_field(slot, 2)));
    // A record begins with the high byte of its palette address, so bit 7 tells commands from
    // records; a record's address must therefore lie below 0x8000.
    if (command & 0x80) {
        // The end command returns before the mode action below, which would otherwise write
        // records for a freed slot. The video bank has to be put out on this path as well.
        if (command == 0x80) {
            free_slot(slot);
            video_banks_out();
            return;
        }
        run_palette_action(slot, static_cast<uint8_t>((command + 2) & 0x7F));
    }
    // Runs in the same step as a command, so a loop or a turn costs no extra frames. One command
    // is taken per step: what the pointer reaches after it is written as records without another
    // check.
    run_palette_action(slot, board_read(slot_field(slot, 1)));
    video_banks_out();
}
