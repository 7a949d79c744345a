/*
 * Draws the players' panels, the credit count and the continue screen's pictures as tile cells,
 * from layouts in ROM. For each player a descriptor gives the panel number, the screen cells and
 * the RAM addresses of the values to show, so the drawing code is the same for the four of them.
 * The vitality gauge keeps its shown value and a delay in a RAM record; count_down_hud_timers has
 * to run as well as update_hud, or the gauge stops after one step. Panel pictures go through
 * game_hooks, digits and gauge columns straight to the cells.
 */
#include "game/core/hud.h"

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

// ROM data of bank 0x20 and the screen places of the HUD.
constexpr uint16_t credit_label_picture = 0x7745;
// Cells are addresses from 0x2000 up, 64 to a row: 0x2766 is 0x2000 + 29 * 64 + 38, so row 29,
// column 38.
constexpr uint16_t credit_label_cell = 0x2766;
constexpr uint16_t credit_digits_cell = 0x276D;
// The eleven records end at 0x7779, directly before bcd_weights.
constexpr uint16_t digit_tiles = 0x774E;            // 4 bytes per digit 0-9, blank at 10
constexpr uint8_t blank_digit = 10;
// Indexed by the level itself, so level 1 is read at 0x72FE and the two bytes at the base are not
// used.
constexpr uint16_t gauge_level_tiles = 0x72FC;      // 2 bytes per fill level 1-8
constexpr uint16_t bcd_weights = 0x777A;
constexpr uint16_t continue_picture = 0x76A3;
constexpr uint16_t continue_picture_cell = 0x2213;
constexpr uint16_t continue_tens_cell = 0x2418;
constexpr uint16_t continue_units_cell = 0x2420;
constexpr uint16_t continue_digit_area = 0x7405;
constexpr uint16_t banner_picture = 0x76F4;
constexpr uint16_t banner_cell = 0x2394;
constexpr uint8_t blank_tile = 0x10;
constexpr uint16_t row_cells = 64;

// Fields of a player's HUD descriptor (bank 0x20) and HUD record (RAM).
namespace hud_descriptor {
// Offsets in bytes. The panel is a byte in the descriptor itself; record, lives, vitality, score
// and status hold the RAM address of the value, which takes a second read, and the _cell fields
// hold screen cells.
constexpr uint16_t panel = 1;
constexpr uint16_t record = 2;
constexpr uint16_t lives = 6;
constexpr uint16_t lives_cell = 8;
constexpr uint16_t count_cell = 10;
constexpr uint16_t vitality = 12;
constexpr uint16_t gauge_cell = 14;
constexpr uint16_t score = 18;
constexpr uint16_t score_cell = 20;
constexpr uint16_t status = 22;
}  // namespace hud_descriptor
namespace hud_record {
constexpr uint16_t count = 0;
constexpr uint16_t shown = 2;
constexpr uint16_t timer = 3;
}  // namespace hud_record

static uint16_t descriptor_word(uint16_t descriptor, uint16_t offset)
{
    return data_word_at(static_cast<uint16_t>(descriptor + offset));
}

static uint16_t player_descriptor(uint8_t player)
{
    return table_word(gauge_player_records, player);
}

static uint16_t hud_record_of(uint16_t descriptor)
{
    return descriptor_word(descriptor, hud_descriptor::record);
}

static uint8_t panel_of(uint16_t descriptor)
{
    return *data_byte_at(static_cast<uint16_t>(descriptor + hud_descriptor::panel));
}

// The panel's attribute bits (its pictures' column offset is the other
// byte of the same element).
static uint8_t panel_attribute(uint8_t panel)
{
    return table_element(gauge_player_columns, panel, 2)[1];
}

// The player number goes to draw_player_gauge in the high byte. With separate coin slots the
// credit label and count are left undrawn.
void update_hud()
{
    if (ram_byte(ram::hud_active) == 0) return;
    for (uint8_t n = 0; n < 4; ++n) {
        uint16_t descriptor = player_descriptor(n);
        draw_bcd_word(descriptor_word(descriptor, hud_descriptor::score_cell),
                      data_word_at(descriptor_word(descriptor, hud_descriptor::score)));
        draw_player_gauge(static_cast<uint16_t>(n << 8));
    }
    if (ram_byte(ram::separate_coin_slots)) return;
    draw_tile_picture(credit_label_cell, credit_label_picture, 0);
    uint16_t credits = ram_word(ram::credits);
    // Limited before the cast to a byte: 300 credits would otherwise be cut to 44 and shown as
    // such. As 255 they raise the flag of byte_to_bcd and show 99.
    RoutineResult bcd = byte_to_bcd(credits > 255 ? 255 : static_cast<uint8_t>(credits));
    uint8_t shown = bcd.flag ? 0x99 : static_cast<uint8_t>(bcd.value);
    draw_bcd_byte(credit_digits_cell, static_cast<uint16_t>(shown << 8));
}

// Stops at 0 instead of wrapping to 255, since draw_vitality_gauge moves the gauge only when the
// timer is 0.
void count_down_hud_timers()
{
    for (uint8_t n = 0; n < 4; ++n) {
        uint8_t& timer = field_byte(hud_record_of(player_descriptor(n)), hud_record::timer);
        if (timer != 0) timer -= 1;
    }
}

// A panel below 0x80 leaves bit 15 clear, so the picture is drawn with its attributes.
static uint16_t picture_of_panel(uint8_t panel, uint8_t picture)
{
    return static_cast<uint16_t>(panel << 8 | picture);
}

// Two digits of a byte value, 99 when it is above 99.
static uint8_t capped_bcd(uint8_t value)
{
    RoutineResult bcd = byte_to_bcd(value);
    return bcd.flag ? 0x99 : static_cast<uint8_t>(bcd.value);
}

void draw_player_gauge(uint16_t player_word)
{
    uint16_t descriptor = player_descriptor(static_cast<uint8_t>(player_word >> 8));
    uint8_t panel = panel_of(descriptor);
    uint8_t status = *data_byte_at(descriptor_word(descriptor, hud_descriptor::status));
    // Status 2 is the one state that shows lives and the gauge; the other states get pictures 10
    // and 1 and then one picture chosen by the status.
    if (status == 2) {
        uint16_t lives = data_word_at(descriptor_word(descriptor, hud_descriptor::lives));
        // Shows one life less than the count: 3 lives read as 2. Counts from 256 up become 254
        // before the cast could cut them, and capped_bcd turns that into 99.
        uint8_t shown = lives < 256 ? static_cast<uint8_t>(lives - 1) : 254;
        draw_hud_digits(descriptor, descriptor_word(descriptor, hud_descriptor::lives_cell),
                        static_cast<uint16_t>(capped_bcd(shown) << 8));
        game_hooks.draw_gauge_picture(picture_of_panel(panel, static_cast<uint8_t>(panel + 6)));
        draw_vitality_gauge(descriptor);
        game_hooks.draw_gauge_picture(picture_of_panel(panel, 0));
        return;
    }
    game_hooks.draw_gauge_picture(picture_of_panel(panel, 10));
    game_hooks.draw_gauge_picture(picture_of_panel(panel, 1));
    // Picture 3 stays for a status outside 1 to 5, such as 0.
    uint8_t picture = 3;
    if (status == 3) {
        // The count is passed on without byte_to_bcd, so it must already be two BCD digits.
        uint8_t count = field_byte(hud_record_of(descriptor), hud_record::count);
        draw_hud_digits(descriptor, descriptor_word(descriptor, hud_descriptor::count_cell),
                        static_cast<uint16_t>(count << 8));
        picture = 2;
    } else if (status == 4) {
        picture = 4;
    } else if (status == 1 || status == 5) {
        picture = 5;
    }
    game_hooks.draw_gauge_picture(picture_of_panel(panel, picture));
}

// One gauge column: full, at a fill level of 1-8, or empty.
static void draw_gauge_column(uint16_t cell, uint8_t level)
{
    uint8_t upper = 0x8D;
    uint8_t lower = 0x9D;
    // A level above 8 means that the bar goes on into the next column. At exactly 8 it ends in
    // this one, and the tiles come from the table.
    if (level > 8) {
        upper = 0x85;
        lower = 0x95;
    } else if (level > 0) {
        upper = *data_byte_at(static_cast<uint16_t>(gauge_level_tiles + 2 * level));
        lower = *data_byte_at(static_cast<uint16_t>(gauge_level_tiles + 2 * level + 1));
    }
    set_tile_cell(cell, upper, 0xC0);
    set_tile_cell(static_cast<uint16_t>(cell + row_cells), lower, 0xC0);
}

// Returns without drawing while the timer runs, which leaves the tiles of the last step on screen.
uint16_t draw_vitality_gauge(uint16_t descriptor)
{
    uint8_t vitality = *data_byte_at(descriptor_word(descriptor, hud_descriptor::vitality));
    // Scales vitality to the 32 steps of four columns. The + 1 keeps a step visible for the
    // smallest value: 1 gives 1, 20 gives 16 and 40 gives 32, while 0 alone gives an empty gauge.
    uint8_t target = vitality == 0 ? 0 : static_cast<uint8_t>(vitality * 31 / 40 + 1);
    uint16_t record = hud_record_of(descriptor);
    if (field_byte(record, hud_record::timer) != 0) return descriptor;
    uint8_t& shown = field_byte(record, hud_record::shown);
    // One step per call towards the target, then two ticks of count_down_hud_timers before the
    // next. Once the target is reached the timer stays 0 and each call redraws the gauge.
    if (shown != target) {
        shown = shown < target ? static_cast<uint8_t>(shown + 1) : static_cast<uint8_t>(shown - 1);
        field_byte(record, hud_record::timer) = 2;
    }
    uint16_t cell = descriptor_word(descriptor, hud_descriptor::gauge_cell);
    // Each column takes up to 8 steps from the left: a shown value of 20 gives levels 20, 12, 4
    // and 0, so two full columns, one at level 4 and one empty.
    uint8_t left = shown;
    for (uint16_t column = 0; column < 4; ++column) {
        draw_gauge_column(static_cast<uint16_t>(cell + column), left);
        left = left > 8 ? static_cast<uint8_t>(left - 8) : 0;
    }
    return descriptor;
}

// One HUD digit (0-9, or 10 blank): two cells high.
static void draw_hud_digit(uint16_t cell, uint8_t digit, uint8_t attribute)
{
    // Of the four bytes, the first holds attribute bits that are joined with the panel's, the
    // second the upper tile and the third the lower one.
    uint16_t record = static_cast<uint16_t>(digit_tiles + 4 * digit);
    uint8_t digit_attribute = static_cast<uint8_t>(attribute | *data_byte_at(record));
    set_tile_cell(cell, *data_byte_at(static_cast<uint16_t>(record + 1)), digit_attribute);
    set_tile_cell(static_cast<uint16_t>(cell + row_cells), *data_byte_at(static_cast<uint16_t>(record + 2)),
                  digit_attribute);
}

void draw_hud_digits(uint16_t descriptor, uint16_t address, uint16_t value_word)
{
    uint8_t value = static_cast<uint8_t>(value_word >> 8);
    uint8_t attribute = panel_attribute(panel_of(descriptor));
    // A leading zero is blanked but the units digit is always drawn, so 0x07 shows as 7 and 0x00
    // as a single 0.
    draw_hud_digit(address, value < 0x10 ? blank_digit : static_cast<uint8_t>(value >> 4), attribute);
    draw_hud_digit(static_cast<uint16_t>(address + 1), value & 0x0F, attribute);
}

// Adds in BCD one weight for each set bit, from bit 0 up; a value of 5 takes entries 0 and 2. The
// first carry ends the sum, and the value returned with flag 1 is only what was left after it, so
// callers must test the flag before using it.
RoutineResult byte_to_bcd(uint8_t value)
{
    uint8_t sum = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(value & (1 << bit))) continue;
        BcdSum added = bcd_add(sum, *data_byte_at(static_cast<uint16_t>(bcd_weights + bit)), 0);
        if (added.carry) return {added.value, 0, 1};
        sum = added.value;
    }
    return {sum, 0, 0};
}

void draw_gauge_picture(uint16_t picture_word)
{
    draw_panel_picture(gauge_pictures, gauge_player_columns, "draw_gauge_picture", picture_word);
}

void draw_panel_picture(const LoadedTable& pictures, const LoadedTable& columns, const char* routine,
                        uint16_t picture_word)
{
    // 0x0203 is picture 3 on panel 2; 0x8203 is the same with attribute 0.
    uint8_t panel = (picture_word >> 8) & 0x7F;
    bool plain = (picture_word & 0x8000) != 0;
    const uint8_t* column = table_element(columns, panel, 2);
    uint8_t attribute_bits = column[1];
    // The offset is signed so that a panel can lie left of the picture's stored place: 0xFE moves
    // it two cells left.
    int8_t column_offset = static_cast<int8_t>(column[0]);
    uint16_t block = table_word(pictures, picture_word & 0x7F);
    // A picture's blocks lie in its bank: at most one per 6 bytes up to its end.
    LoopGuard guard = loop_guard(routine, (0x8000u - (block & 0x1FFFu)) / 6u + 1u);
    for (;;) {
        guard_pass(guard);
        // A block is a cell word, the columns, the rows, an attribute byte and then the tile codes
        // row by row. One of 3 columns by 2 rows has its codes in bytes 5 to 10 and its end mark
        // in byte 11.
        uint16_t row_start = static_cast<uint16_t>(data_word_at(block) + column_offset);
        uint8_t columns_across = *data_byte_at(static_cast<uint16_t>(block + 2));
        uint8_t rows = *data_byte_at(static_cast<uint16_t>(block + 3));
        uint8_t attribute = plain ? 0 : static_cast<uint8_t>(attribute_bits | *data_byte_at(static_cast<uint16_t>(block + 4)));
        uint16_t code = static_cast<uint16_t>(block + 5);
        for (uint8_t row = 0; row < rows; ++row) {
            for (uint8_t across = 0; across < columns_across; ++across)
                set_tile_cell(static_cast<uint16_t>(row_start + across), *data_byte_at(code++), attribute);
            row_start = static_cast<uint16_t>(row_start + row_cells);
        }
        // A zero after the codes means that another block follows directly; any other value ends
        // the picture.
        if (*data_byte_at(code) != 0) return;
        block = static_cast<uint16_t>(code + 1);
    }
}

// The picture starts with its columns, rows and attribute, followed by the codes row by row.
// Blanking still reads the size from it, so it clears exactly the area that drawing the same
// picture would fill.
void draw_tile_picture(uint16_t address, uint16_t picture, uint16_t flags)
{
    bool blank = (flags & 0x8000) != 0;
    uint8_t columns = *data_byte_at(picture);
    uint8_t rows = *data_byte_at(static_cast<uint16_t>(picture + 1));
    uint8_t attribute = blank ? 0 : *data_byte_at(static_cast<uint16_t>(picture + 2));
    uint16_t code = static_cast<uint16_t>(picture + 3);
    for (uint8_t row = 0; row < rows; ++row) {
        for (uint8_t column = 0; column < columns; ++column, ++code)
            set_tile_cell(static_cast<uint16_t>(address + column), blank ? blank_tile : *data_byte_at(code), attribute);
        address = static_cast<uint16_t>(address + row_cells);
    }
}

void draw_continue_digits()
{
    draw_tile_picture(continue_picture_cell, continue_picture, 0);
    uint8_t digits = ram_byte(ram::continue_digit);
    uint8_t tens = digits >> 4;
    // A zero tens digit is blanked rather than skipped, which removes the digit left there when
    // the count falls from 10 to 9.
    draw_tile_picture(continue_tens_cell, table_word(continue_digit_pictures, tens), tens == 0 ? 0x8000 : 0);
    draw_tile_picture(continue_units_cell, table_word(continue_digit_pictures, digits & 0x0F), 0);
}

void erase_continue_digits()
{
    draw_tile_picture(continue_picture_cell, continue_picture, 0x8000);
    draw_tile_picture(continue_tens_cell, continue_digit_area, 0x8000);
    draw_tile_picture(continue_units_cell, continue_digit_area, 0x8000);
    // Comes after the blanking, so a cell that both areas cover ends up with the banner.
    draw_banner_picture();
}

void draw_banner_picture()
{
    draw_tile_picture(banner_cell, banner_picture, 0);
}
