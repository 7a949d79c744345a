/*
 * Drives four character panels through a small state machine, one frame per call. Each frame notes
 * the players who want to join as bits in entry_start_presses, then either performs the set-up
 * (step_sub_phase 0) or calls one state routine for each panel, and finally counts button presses
 * into step_busy. A panel's state lives in the type byte of its figure object, and the state
 * routines write the number of the next state there. Positions, animations, palettes and voices
 * come from panel records in ROM.
 */
#include "game/core/entry_screen.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t panel_colours = 0x7DD8;   // bank 0x2F: 4 bytes per panel
constexpr uint16_t panel_rows = 20;
constexpr uint16_t panel_columns = 9;
constexpr uint8_t join_buttons = 0xB0;        // attack, jump or start

// Fields of a panel record (bank 0x2F).
namespace panel_record {
// The two x fields, figure_z, palette_program and voice are words, read with panel_word; the other
// fields are single bytes.
constexpr uint16_t figure_kind = 2;
constexpr uint16_t figure_animation = 3;
constexpr uint16_t figure_x = 4;
constexpr uint16_t figure_z = 6;
constexpr uint16_t picture_kind = 8;
constexpr uint16_t picture_animation = 9;
constexpr uint16_t picture_x = 10;
constexpr uint16_t palette_set = 12;
constexpr uint16_t palette_program = 13;
constexpr uint16_t voice = 15;
constexpr uint16_t player_bit = 17;
}  // namespace panel_record

// Bytes of the figure that the panel uses in its own way.
constexpr uint16_t panel_state = object::type;
constexpr uint16_t opening_timer = object::action;
constexpr uint16_t opening_animation = object::step;
constexpr uint16_t start_countdown = object::variant;

uint8_t panel_byte(uint16_t panel, uint16_t offset)
{
    return rom_byte_at(static_cast<uint16_t>(panel + offset));
}

uint16_t panel_word(uint16_t panel, uint16_t offset)
{
    return data_word_at(static_cast<uint16_t>(panel + offset));
}

// Byte 2 of an input record holds the buttons that went down in this frame (read_input_edges fills
// it), so a held button counts once.
uint8_t newly_pressed(uint16_t player)
{
    return ram_byte(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * player + 2));
}

// Players who ask to take part: a slot with credit (separate slots), or a
// press while there are credits.
void mark_joining_players()
{
    uint8_t& presses = ram_byte(ram::entry_start_presses);
    bool separate = ram_byte(ram::separate_coin_slots) != 0;
    if (!separate && ram_word(ram::credits) == 0) return;
    for (uint16_t n = 0; n < 4; ++n) {
        // With separate slots a nonzero credit word marks the player without any press. Bits are
        // only added here, so a player stays marked after the press has passed.
        bool asks = separate ? ram_word(static_cast<uint16_t>(ram::coin_slots + ram::coin_slot_size * n)) != 0
                             : (newly_pressed(n) & join_buttons) != 0;
        if (asks) presses = static_cast<uint8_t>(presses | (1 << n));
    }
}

void count_start_presses()
{
    uint8_t& frames = ram_byte(ram::start_check_frames);
    // The counter stops at 255 because a wrap to 0 would shut presses out again.
    if (frames != 255) frames = static_cast<uint8_t>(frames + 1);
    if (frames < 32) return;
    uint8_t presses = ram_byte(ram::entry_start_presses);
    for (uint16_t n = 0; n < 4; ++n) {
        if (!(presses & (1 << n)) || !(newly_pressed(n) & join_buttons)) continue;
        ram_byte(ram::step_busy) += 1;
        // After a counted press the next 31 frames ignore the buttons and the 32nd accepts them.
        // The loop still goes on, so players who press in the same frame are all counted.
        frames = 0;
    }
}

// The panel's colour record: 20 rows of 9 cells get its attribute, the
// address kept inside layer A's cells 0x2800-0x2FFF at every step.
void colour_panel(uint16_t panel)
{
    uint16_t record = static_cast<uint16_t>(panel_colours + 4 * panel);
    uint16_t cell = data_word_at(record);
    uint8_t attribute = rom_byte_at(static_cast<uint16_t>(record + 2));
    // Stepping past the end wraps to the start of the layer: 0x2FFF + 1 gives 0x2800.
    auto step = [&](uint16_t by) { cell = static_cast<uint16_t>(((cell + by) & 0x07FF) | 0x2800); };
    for (uint16_t row = 0; row < panel_rows; ++row) {
        for (uint16_t column = 0; column < panel_columns; ++column) {
            board_write(static_cast<uint16_t>(cell - 0x2000), attribute);
            if (column + 1 < panel_columns) step(1);
        }
        // Eight steps across and 56 more make 64 cells, one layer row: a panel row begun at 0x2800
        // ends at 0x2808 and the next begins at 0x2840.
        step(56);
    }
}

using PanelState = void (*)(uint16_t figure, uint16_t panel);
// The order is the state numbering that the routines write into panel_state, so an entry can't
// move without changing those numbers.
const PanelState panel_states[] = {run_entry_panel_setup,   run_entry_panel_wait, run_entry_panel_start,
                                   run_entry_panel_opening, run_entry_panel_idle, run_entry_panel_idle_end};
const DispatchTable<PanelState> panel_state_table = {"run_entry_screen", panel_states, 0, 6, dispatch_outside_stops};

void run_panels()
{
    for (uint16_t n = 0; n < 4; ++n) {
        // Each panel owns two objects in a row, the figure and then its picture, hence the stride
        // of two object sizes.
        uint16_t figure = static_cast<uint16_t>(object_slots::enemy_objects + 2 * object::size * n);
        uint16_t panel = table_word(test_player_records, n);
        // The state byte is the index as it stands, without signed_state_index: bit 7 is not
        // ignored, and a value of 6 or more stops the program.
        dispatch_entry(panel_state_table, field_byte(figure, panel_state))(figure, panel);
    }
}

}  // namespace

void run_entry_screen()
{
    ram_byte(ram::step_busy) = 0;
    mark_joining_players();
    if (ram_byte(ram::step_sub_phase) == 0)
        set_up_entry_screen();
    else
        run_panels();
    // Runs after the marking, so a press that marks a player can also be counted in the same
    // frame.
    count_start_presses();
}

void set_up_entry_screen()
{
    board_write(board_address::mixer_register_9, 63);
    board_write(board_address::mixer_register_10, 54);
    request_palette(1, 0x0408);
    request_palette(2, 0x001B);
    set_ram_word(ram::scene_map, 0x8000);
    set_scene_tile_banks();
    vec_tilemap_fill_layer(0x002C);
    vec_tilemap_fill_layer(0x012C);
    for (uint16_t n = 0; n < 4; ++n) colour_panel(n);
    board_write(board_address::mixer_register_9, 19);
    board_write(board_address::mixer_register_10, 44);
    // Panels run from the next frame on. Their state bytes are not set here, so they must already
    // be 0 for run_entry_panel_setup to be the first routine called.
    ram_byte(ram::step_sub_phase) += 1;
}

void run_entry_panel_setup(uint16_t figure, uint16_t panel)
{
    uint16_t picture = static_cast<uint16_t>(figure + object::size);
    // Only the figure gets its flags here; the picture is filled in below, but its flags wait
    // until run_entry_panel_opening ends.
    field_byte(figure, object::flags) = 0x80;
    field_byte(figure, object::kind) = panel_byte(panel, panel_record::figure_kind);
    field_byte(figure, object::animation) = static_cast<uint8_t>(panel_byte(panel, panel_record::figure_animation) | 0x80);
    set_field_word(figure, object::x, panel_word(panel, panel_record::figure_x));
    set_field_word(figure, object::y, 128);
    set_field_word(figure, object::z, panel_word(panel, panel_record::figure_z));
    field_byte(picture, object::kind) = panel_byte(panel, panel_record::picture_kind);
    field_byte(picture, object::animation) = panel_byte(panel, panel_record::picture_animation);
    set_field_word(picture, object::x, panel_word(panel, panel_record::picture_x));
    set_field_word(picture, object::y, 128);
    set_field_word(picture, object::z, 88);
    field_byte(figure, panel_state) = 1;
}

void run_entry_panel_wait(uint16_t figure, uint16_t panel)
{
    if (!(ram_byte(ram::entry_start_presses) & panel_byte(panel, panel_record::player_bit))) return;
    field_byte(figure, start_countdown) = 32;
    field_byte(figure, panel_state) = 2;
}

void run_entry_panel_start(uint16_t figure, uint16_t)
{
    // The panel moves on in every frame whose countdown byte was not 1.
    if (count_down(field_byte(figure, start_countdown))) return;
    field_byte(figure, opening_timer) = 3;
    field_byte(figure, opening_animation) = 0x11;
    field_byte(figure, panel_state) = 3;
}

void run_entry_panel_opening(uint16_t figure, uint16_t panel)
{
    if (!count_down(field_byte(figure, opening_timer))) return;
    field_byte(figure, opening_timer) = 3;
    uint8_t animation = static_cast<uint8_t>(field_byte(figure, opening_animation) + 1);
    field_byte(figure, opening_animation) = animation;
    // Starting from 0x11, the figure takes animations 0x92 to 0x95, one each time the timer runs
    // out; 22 (0x16) ends the opening with 0x96.
    if (animation != 22) {
        field_byte(figure, object::animation) = static_cast<uint8_t>(animation | 0x80);
        return;
    }
    field_byte(static_cast<uint16_t>(figure + object::size), object::flags) = 0x80;
    request_palette(1, static_cast<uint16_t>(0x0600 | panel_byte(panel, panel_record::palette_set)));
    request_palette(2, panel_word(panel, panel_record::palette_program));
    queue_sound_request(panel_word(panel, panel_record::voice));
    field_byte(figure, object::animation) = 0x96;
    field_byte(figure, panel_state) = 4;
}

void run_entry_panel_idle(uint16_t figure, uint16_t)
{
    // Adding the figure's low address byte lets panels draw different results from one random
    // word. Only sums 0 and 8 pass the mask, 2 of 256 values: with low byte 0x40, the random high
    // byte must be 0xC0 or 0xC8.
    uint8_t pick = static_cast<uint8_t>((ram_word(ram::random_word) >> 8) + (figure & 0xFF));
    if ((pick & 0xF7) != 0) return;
    field_byte(figure, object::animation) = 0x8B;
    field_byte(figure, panel_state) = 5;
}

void run_entry_panel_idle_end(uint16_t figure, uint16_t)
{
    if (field_byte(figure, object::animation_flags) & 1) field_byte(figure, panel_state) = 4;
}
