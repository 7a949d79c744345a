/*
 * Runs the game's frame from the vertical blank interrupt, with a short FIRQ handler beside it.
 * Each vertical blank samples the coin switches, counts coins and sends one sound request; if an
 * earlier one is still at work it stops there. Otherwise it reads the players' inputs, writes the
 * scroll registers, runs the routine for game_mode, then streams the tilemaps and builds the
 * sprite list. Control ports are written from shadow bytes in RAM, which both handlers change, so
 * the order of restoring, unmasking and setting bits matters.
 */
#include "game/core/frame_interrupts.h"

#include <initializer_list>

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/core/test_mode.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/runtime.h"

// coin_slots record fields.
namespace coin_slot {
constexpr uint16_t credits = 0;             // word: the slot's own credits (separate slots)
constexpr uint16_t coins_counted = 2;
constexpr uint16_t meter_pending = 3;
constexpr uint16_t meter_timer = 4;
constexpr uint16_t coins_per_credit = 5;
constexpr uint16_t credits_per_coinage = 6;
constexpr uint16_t had_credit = 7;
}  // namespace coin_slot

// Clears the two control bits that vblank_interrupt sets at its end, and masks itself; the end of
// a full frame unmasks it again.
void firq_interrupt()
{
    mask_firq();
    uint8_t& video = ram_byte(ram::video_control_shadow);
    video &= static_cast<uint8_t>(~4u);
    board_write(board_address::control_port, video);
    uint8_t& sprites = ram_byte(ram::sprite_control_shadow);
    sprites &= static_cast<uint8_t>(~0x10u);
    board_write(board_address::sprite_control_port, sprites);
    ram_byte(ram::frame_done) = 0;
}

// One coin meter: a pending pulse sets the meter's bit for one frame, and
// pulses are at least 8 frames apart.
static void run_coin_meter(uint16_t slot, uint8_t bit)
{
    uint8_t& timer = field_byte(slot, coin_slot::meter_timer);
    // Both meters share this byte, and apply_settings_record puts other bits in it, so each meter
    // changes its own bit and writes the whole byte.
    uint8_t& outputs = ram_byte(ram::coin_meter_outputs);
    if (timer != 0) {
        timer -= 1;
        // A pulse sets the timer to 8; the next frame takes it to 7 and clears the bit. The step
        // to 4 skips the port write, the bit being clear by then. The timer reaches 0 in the
        // eighth frame, so a waiting pulse starts in the ninth.
        if (timer != 4) {
            outputs &= static_cast<uint8_t>(~bit);
            board_write(board_address::coin_counter_port, outputs);
        }
        return;
    }
    uint8_t& pending = field_byte(slot, coin_slot::meter_pending);
    if (pending == 0) return;
    pending -= 1;
    outputs |= bit;
    board_write(board_address::coin_counter_port, outputs);
    timer = 8;
}

static uint16_t coin_slot_record(uint16_t slot)
{
    return static_cast<uint16_t>(ram::coin_slots + ram::coin_slot_size * slot);
}

static void count_coins_and_service()
{
    run_coin_meter(coin_slot_record(0), 1);
    // With four slots count_coin books every pulse on meter 1, so meter 2 is not run.
    if (ram_byte(ram::four_coin_slots) == 0) run_coin_meter(coin_slot_record(1), 2);
    uint16_t slots = ram_byte(ram::four_coin_slots) != 0 ? 4 : 2;
    for (uint16_t slot = 0; slot < slots; ++slot)
        if (test_coin_switch(static_cast<uint16_t>(0x0100 << slot))) count_coin(coin_slot_record(slot));
    // The input is active low. Clearing the counters makes run_mode_frame choose run_boot_mode,
    // which steps attract_part to 1, and from there the test mode runs.
    if ((board_read(board_address::test_port) & 1) == 0) {
        ram_byte(ram::palette_request_kind) = 3;
        request_palette_effect(0, 0);
        for (uint16_t counter : {ram::game_mode, ram::attract_part, ram::mode_phase, ram::game_step})
            ram_byte(counter) = 0;
        ram_byte(ram::demo_running) = 0;
    }
}

// One request of the sound queue to the sound board's latches.
static void send_sound_request()
{
    uint16_t at = ram_word(ram::sound_queue_read);
    // Equal read and write positions mean an empty queue.
    if (at == ram_word(ram::sound_queue_write)) return;
    board_write(board_address::sound_latch_code, ram_byte(at));
    board_write(board_address::sound_latch_parameter, ram_byte(static_cast<uint16_t>(at + 1)));
    // The value read is dropped: the access itself is what counts, and it follows both latch
    // writes so that the code and its parameter are in place.
    board_read(board_address::sound_interrupt_port);
    uint16_t next = static_cast<uint16_t>(at + 2);
    // Requests are two bytes long, and the read position wraps to the first slot once it passes
    // the last byte.
    if (next > ram::sound_queue_last_byte) next = ram::sound_queue_first_slot;
    set_ram_word(ram::sound_queue_read, next);
}

static void write_scroll_registers()
{
    // The subtraction may wrap; the registers take the low nine bits. A scroll of 80 gives 0xFFF6,
    // written as 0xF6 and 1, which is 502, or -10 modulo 512.
    uint16_t a = static_cast<uint16_t>(ram_word(ram::layer_a_scroll_x) - 90);
    board_write(0x1A00, static_cast<uint8_t>(a));
    board_write(0x1A01, static_cast<uint8_t>((a >> 8) & 1));
    board_write(0x180C, static_cast<uint8_t>(ram_word(ram::layer_a_scroll_y) - 16));
    uint8_t& video = ram_byte(ram::video_control_shadow);
    video &= 0xFC;
    board_write(board_address::control_port, video);
    uint16_t b = static_cast<uint16_t>(ram_word(ram::layer_b_scroll_x) - 90);
    board_write(0x3A00, static_cast<uint8_t>(b));
    board_write(0x3A01, static_cast<uint8_t>((b >> 8) & 1));
    board_write(0x380C, static_cast<uint8_t>(ram_word(ram::layer_b_scroll_y) - 16));
}

static void copy_ram(uint16_t from, uint16_t to, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i)
        ram_byte(static_cast<uint16_t>(to + i)) = ram_byte(static_cast<uint16_t>(from + i));
}

// The values the tilemap streaming compares with in the next frame.
static void keep_previous_scroll()
{
    set_ram_word(ram::layer_a_scroll_x_before, ram_word(ram::layer_a_scroll_x));
    set_ram_word(ram::layer_a_scroll_y_before, ram_word(ram::layer_a_scroll_y));
    set_ram_word(ram::layer_b_scroll_x_before, ram_word(ram::layer_b_scroll_x));
    set_ram_word(ram::layer_b_scroll_y_before, ram_word(ram::layer_b_scroll_y));
    copy_ram(ram::camera_x, ram::camera_x_before, 3);
    copy_ram(ram::camera_y, ram::camera_y_before, 3);
    copy_ram(ram::camera_rise, ram::camera_rise_before, 3);
}

static void run_test_mode_frame()
{
    // The test mode reads data in this bank, such as the EEPROM signal lists; vblank_interrupt
    // selects bank 0x20 again at the end of the frame.
    select_rom_bank(0x2F);
    run_test_mode();
}

// The frame of the current game_mode (bit 7 ignored).
static void run_mode_frame()
{
    switch (ram_byte(ram::game_mode) & 0x7F) {
    case 0:
        // In mode 0, part 0 clears the machine and moves on to part 1, the test mode. 0x7E and
        // 0x7F are the entries -2 and -1 of a signed index, as in signed_state_index, and run
        // attract and play frames.
        switch (ram_byte(ram::attract_part) & 0x7F) {
        case 0: run_boot_mode(); break;
        case 0x7E: game_hooks.run_attract_frame(0); break;
        case 0x7F: game_hooks.run_play_frame(0); break;
        default: run_test_mode_frame(); break;
        }
        break;
    case 1: game_hooks.run_attract_frame(0); break;
    case 2: game_hooks.run_play_frame(0); break;
    case 3: run_boot_mode(); break;
    case 4: run_test_mode_frame(); break;
    default: break;
    }
}

void vblank_interrupt()
{
    mask_irq();
    board_write(board_address::tile_chip_control, 0xFB);
    // Unmasked this early, another vertical blank can enter while this one still works;
    // interrupt_busy then sends it down the short path.
    unmask_irq();
    deliver_interrupts();
    board_write(board_address::tile_chip_control, 0xFF);
    uint8_t remembered_video = ram_byte(ram::video_control_shadow);

    // The history moves once per interrupt, ahead of the busy test, so coins are still sampled
    // when a frame overruns. The port is inverted: a set bit is a closed switch.
    ram_byte(ram::coin_switches_two_before) = ram_byte(ram::coin_switches_before);
    ram_byte(ram::coin_switches_before) = ram_byte(ram::coin_switches);
    ram_byte(ram::coins_this_frame) = 0;
    ram_byte(ram::coin_switches) = static_cast<uint8_t>(~board_read(board_address::coin_port));
    uint8_t mode = ram_byte(ram::game_mode);
    release_deferred_firq();
    deliver_interrupts();
    if (mode != 0) count_coins_and_service();
    send_sound_request();

    if (ram_byte(ram::interrupt_busy)) {
        // An earlier frame interrupt still runs: it does the rest.
        ram_byte(ram::video_control_shadow) = remembered_video;
        board_write(board_address::control_port, remembered_video);
        return;
    }
    set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
    ram_byte(ram::interrupt_busy) = 1;
    board_read(board_address::watchdog_port);
    update_palette_effects();
    for (uint16_t p = 0; p < 4; ++p)
        update_player_input(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * p),
                            static_cast<uint16_t>(board_address::player_ports + p));
    // The registers get the scroll that the previous frame's mode routine left. The copies must be
    // taken before run_mode_frame moves the scroll, or tilemap_stream_layers would find no
    // difference.
    write_scroll_registers();
    keep_previous_scroll();
    ram_byte(ram::frame_done) = 1;
    run_mode_frame();
    tilemap_stream_layers();
    build_sprite_list();

    ram_byte(ram::video_control_shadow) = remembered_video;
    board_write(board_address::control_port, remembered_video);
    unmask_firq();
    deliver_interrupts();
    // Set after the delivery above, because a FIRQ taken there would clear both bits again.
    uint8_t& video = ram_byte(ram::video_control_shadow);
    video |= 4;
    board_write(board_address::control_port, video);
    uint8_t& sprites = ram_byte(ram::sprite_control_shadow);
    sprites |= 0x10;
    board_write(board_address::sprite_control_port, sprites);
    select_rom_bank(0x20);
    // Cleared last, so that an interrupt arriving during the frame's work finds it set.
    ram_byte(ram::interrupt_busy) = 0;
}

void run_boot_mode()
{
    clear_all_layers();
    clear_game_state();
    // The range ends just below the settings record at 0x59F0, so the loaded settings survive.
    for (uint16_t at = 0x5900; at <= 0x59EF; ++at) ram_byte(at) = 0;
    ram_byte(ram::attract_part) += 1;
}

uint8_t test_coin_switch(uint16_t mask)
{
    uint8_t bit = static_cast<uint8_t>(mask >> 8);
    // A coin counts on release: closed two samples ago, then open twice. Samples 1, 0, 0 count; 1,
    // 0, 1 do not. The next shift moves the closed sample out, so one coin counts once.
    if (!(ram_byte(ram::coin_switches_two_before) & bit)) return 0;
    if ((ram_byte(ram::coin_switches_before) | ram_byte(ram::coin_switches)) & bit) return 0;
    queue_sound_request(0x4002);
    ram_byte(ram::coins_this_frame) += 1;
    return 1;
}

void count_coin(uint16_t record)
{
    uint8_t& counted = field_byte(record, coin_slot::coins_counted);
    counted += 1;
    if (ram_byte(ram::separate_coin_slots)) {
        // Every slot's coins pulse meter 1 and are priced as slot 1's.
        ram_byte(ram::slot_1_meter_pending) += 1;
        uint8_t price = ram_byte(ram::slot_1_coins_per_credit);
        // The slot's first credit costs the extra coins: with a price of 2 and 1 extra, it takes 3
        // coins and later ones 2. Coins above the price stay counted towards the next credit.
        if (field_byte(record, coin_slot::had_credit) == 0)
            price = static_cast<uint8_t>(price + ram_byte(ram::first_credit_extra_coins));
        if (counted >= price) {
            counted = static_cast<uint8_t>(counted - price);
            set_field_word(record, coin_slot::credits,
                           static_cast<uint16_t>(field_word(record, coin_slot::credits) +
                                                 ram_byte(ram::slot_1_credits_per_coinage)));
            field_byte(record, coin_slot::had_credit) = 1;
        }
        return;
    }
    field_byte(record, coin_slot::meter_pending) += 1;
    uint8_t price = field_byte(record, coin_slot::coins_per_credit);
    if (counted >= price) {
        counted = static_cast<uint8_t>(counted - price);
        // With common slots the price is the slot's own, but the credits go to one shared total.
        set_ram_word(ram::credits,
                     static_cast<uint16_t>(ram_word(ram::credits) + field_byte(record, coin_slot::credits_per_coinage)));
    }
}

void update_player_input(uint16_t record, uint16_t port)
{
    // While the demo runs the record is left as it is, so the real controls can't overwrite the
    // demo's input.
    if (ram_byte(ram::demo_running) == 0) read_input_edges(record, port);
}

void read_input_edges(uint16_t record, uint16_t port)
{
    uint8_t before = field_byte(record, 0);
    uint8_t now = static_cast<uint8_t>(~board_read(port));
    field_byte(record, 1) = before;
    field_byte(record, 0) = now;
    // Byte 3 is held in both frames, byte 2 newly pressed: before 0x10 and now 0x30 give 0x10 and
    // 0x20.
    field_byte(record, 3) = static_cast<uint8_t>(now & before);
    field_byte(record, 2) = static_cast<uint8_t>(now & ~before);
}
