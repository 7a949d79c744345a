/*
 * Runs the bonus results screen as a state machine whose phase and timer live in board memory.
 * Phase 0 sets up and falls into phase 1; phases 1 to 4 place the characters, one group of equal
 * levels at a time; 5 and 6 wait; 7 counts the levels up and returns the phase to 0. Texts and
 * hops advance only before phase 7, from fields in each marker. The bonus stage must have set
 * marker_state first, since it picks the text. bonus_marker_x serves here as the print cursor, so
 * any marker position kept in it is lost.
 */
#include "game/stages/bonus_results.h"

#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t first_figure = 0x4A40;
constexpr uint16_t first_marker = 0x4F80;
constexpr uint16_t first_companion = 0x4FE0;
constexpr uint16_t slot_step = 0xC0;

// Marker fields of the results screen.
constexpr uint16_t sound_played = 0x2E;
constexpr uint16_t marker_state = 0x2F;
constexpr uint16_t cleared_at_set_up = 0x30;
constexpr uint16_t type_delay = 0x31;
constexpr uint16_t print_address = 0x40;
constexpr uint16_t type_timer = 0x42;
constexpr uint16_t text_address = 0x43;
constexpr uint16_t rank = 0x45;
constexpr uint16_t shown_value = 0x46;
constexpr uint16_t hop_frames = 0x47;
constexpr uint16_t level_zero = 0x48;

constexpr uint8_t played_state = 3;
constexpr uint8_t type_idle = 0xFF;
constexpr uint8_t type_frames = 4;

constexpr uint16_t text_not_played = 0x7DBC;
constexpr uint16_t text_played = 0x7DCF;
constexpr uint16_t text_level_zero = 0x7DE3;
constexpr uint16_t box_picture = 0x7DF1;
constexpr uint16_t box_top_left = 0x22C0;
constexpr uint16_t colour_offset = 0x2000;
constexpr uint16_t count_print_start = 0x2411;

uint16_t figure_of(int n) { return static_cast<uint16_t>(first_figure + slot_step * n); }
uint16_t marker_of(int n) { return static_cast<uint16_t>(first_marker + slot_step * n); }
uint16_t companion_of(int n) { return static_cast<uint16_t>(first_companion + slot_step * n); }

uint8_t level_of(int n) { return field_byte(figure_of(n), object::type); }

// Acts on the call that finds the timer at 1, so a timer of 14 acts on the 14th call. A timer of 0
// wraps to 255 and does not act.
bool results_timer_acts()
{
    uint8_t timer = board_read(board_address::results_timer);
    board_write(board_address::results_timer, static_cast<uint8_t>(timer - 1));
    return timer == 1;
}

void copy_ranks()
{
    for (int n = 0; n < 4; ++n)
        ram_byte(static_cast<uint16_t>(ram::bonus_ranks + n)) = field_byte(marker_of(n), rank);
}

void set_up_results()
{
    board_write(board_address::results_phase, 1);
    // With 0xFF as the last placed level, the first pass takes the highest level below 255.
    board_write(board_address::results_last_level, 0xFF);
    for (int n = 0; n < 4; ++n) {
        uint16_t marker = marker_of(n);
        field_byte(marker, cleared_at_set_up) = 0;
        field_byte(marker, type_delay) = 0;
        // Nine tiles per character match the 72 pixels between boxes. 0x2310 lies 0x50 past
        // box_top_left: one row down and 16 columns in.
        set_field_word(marker, print_address, static_cast<uint16_t>(0x2310 + 9 * n));
        // Idle keeps the text from being typed until the delay set by place_next_rank has run.
        field_byte(marker, type_timer) = type_idle;
    }
    board_write(board_address::results_rank_pass, 1);
    board_write(board_address::results_placed, 0);
}

void place_marker_object(uint16_t object_address, uint16_t x, uint16_t kind_and_pose)
{
    field_byte(object_address, object::flags) = 0x80;
    set_field_word(object_address, object::x, x);
    set_field_word(object_address, object::y, 96);
    set_field_word(object_address, object::z, 208);
    set_field_word(object_address, object::kind, kind_and_pose);
}

void draw_results_box(uint16_t x, uint8_t rows, uint8_t colour)
{
    // Pixels become 8-pixel columns: with a scroll word of 0, x 192 gives column 24 and the first
    // tile 0x22D8.
    uint16_t column = static_cast<uint16_t>(static_cast<uint16_t>(x - board_read_word(board_address::results_scroll_word)) >> 3);
    for (uint8_t row = 0; row < rows; ++row) {
        uint16_t tiles = static_cast<uint16_t>(box_top_left + column + 64 * row);
        for (uint16_t k = 0; k < 8; ++k) {
            uint16_t at = static_cast<uint16_t>(tiles + k);
            board_write(at, rom_byte_at(static_cast<uint16_t>(box_picture + 8 * row + k)));
            board_write(static_cast<uint16_t>(at - colour_offset), colour);
        }
    }
}

}  // namespace

void print_decimal_byte(uint16_t argument)
{
    uint8_t value = static_cast<uint8_t>(argument >> 8);
    uint16_t at = static_cast<uint16_t>(ram_word(ram::bonus_marker_x) + 1);
    // The tens digit is written here even when it is 0: 105 gives tiles 1, 0, 5, while 42 gives 4,
    // 2. Nothing to the right is erased, so a shorter number would leave old digits behind.
    if (value >= 100) {
        board_write(at++, static_cast<uint8_t>(value / 100));
        value = static_cast<uint8_t>(value % 100);
        board_write(at++, static_cast<uint8_t>(value / 10));
    } else if (value >= 10) {
        board_write(at++, static_cast<uint8_t>(value / 10));
    }
    board_write(at, static_cast<uint8_t>(value % 10));
}

// Finds the highest level below the last placed one, then places each character that has it, so
// equal levels share a pass number. Levels 30, 30, 12 and 0 use passes 1, 1, 2 and 3, and the
// phase goes to 3, 4 and 5. When no level is found nothing changes, the phase included.
void place_next_rank(uint16_t kind_and_pose)
{
    uint8_t last = board_read(board_address::results_last_level);
    bool found = false;
    uint8_t best = 0;
    for (int n = 0; n < 4; ++n) {
        uint8_t level = level_of(n);
        // The found flag lets a level of 0 be picked; comparing with best alone would miss it.
        if (level < last && (!found || level > best)) {
            best = level;
            found = true;
        }
    }
    if (!found) return;
    board_write(board_address::results_last_level, best);
    uint8_t pass = board_read(board_address::results_rank_pass);
    for (int n = 0; n < 4; ++n) {
        if (level_of(n) != best) continue;
        uint16_t marker = marker_of(n);
        uint16_t x = static_cast<uint16_t>(120 + 72 * n);
        place_marker_object(marker, x, kind_and_pose);
        place_marker_object(companion_of(n), x, static_cast<uint16_t>(kind_and_pose + 5));
        field_byte(marker, hop_frames) = 31;
        field_byte(marker, type_delay) = 10;
        bool played = field_byte(marker, marker_state) == played_state;
        uint16_t text = text_not_played;
        field_byte(marker, rank) = pass;
        if (played) text = text_played;
        // A player still at level 0 gets rank 4 even when this is pass 1, and level_zero also bars
        // the marker in bonus_award_vitality.
        if (played && best == 0) {
            text = text_level_zero;
            field_byte(marker, level_zero) = 1;
            field_byte(marker, rank) = 4;
        }
        set_field_word(marker, text_address, text);
        // count_up_results prints in row 5, counted from 0, which only the seven-row box has. A
        // level of 0 has nothing to count up.
        draw_results_box(x, best == 0 ? 4 : 7, played ? 0xB2 : 0xF2);
        // The stored level goes up by one for two reasons. It is now above results_last_level, so
        // later passes cannot pick this character again, and count_up_results needs the extra one
        // to stop on the true level.
        field_byte(figure_of(n), object::type) = static_cast<uint8_t>(best + 1);
        board_write(board_address::results_placed, static_cast<uint8_t>(board_read(board_address::results_placed) + 1));
    }
    uint8_t placed = board_read(board_address::results_placed);
    // The phase follows the characters placed, not the passes: a tie of two goes from phase 1 to
    // 3, and the next pose is then 0x8D.
    board_write(board_address::results_phase, placed == 4 ? 5 : static_cast<uint8_t>(placed + 1));
    board_write(board_address::results_timer, 14);
    board_write(board_address::results_rank_pass, static_cast<uint8_t>(pass + 1));
}

// Types one text code every four frames: bit 7 in the timer means idle, and a code is taken on the
// call that finds the timer at 1.
void type_results_text(uint16_t marker)
{
    uint8_t timer = field_byte(marker, type_timer);
    if (timer & 0x80) return;
    field_byte(marker, type_timer) = static_cast<uint8_t>(timer - 1);
    if (timer != 1) return;
    uint16_t text = field_word(marker, text_address);
    // Each '$' moves the text on by three bytes; a text of nothing but '$'
    // codes would go round the address space for ever.
    LoopGuard guard = loop_guard("type_results_text", 0x10000 / 3 + 1);
    for (;;) {
        uint8_t code = rom_byte_at(text);
        if (code != '$') break;
        guard_pass(guard);
        // The word after '$' is added in 16 bits, so it can move the print address either way;
        // 0x0040 is one row down.
        set_field_word(marker, print_address,
                       static_cast<uint16_t>(field_word(marker, print_address) + data_word_at(static_cast<uint16_t>(text + 1))));
        text = static_cast<uint16_t>(text + 3);
    }
    set_field_word(marker, text_address, text);
    uint8_t code = rom_byte_at(text);
    if (code == 0) {
        field_byte(marker, type_timer) = type_idle;
        return;
    }
    uint16_t at = field_word(marker, print_address);
    if (code == '%') {
        set_ram_word(ram::bonus_marker_x, at);
        // update_results_markers has just set bonus_ranks to 0, so '%' types a 0 one cell right of
        // the print address, which itself does not move.
        print_decimal_byte(static_cast<uint16_t>(ram_byte(ram::bonus_ranks) << 8));
    } else {
        // ASCII digits land on the tiles print_decimal_byte uses: '7' is 0x37 and becomes tile 7.
        board_write(at, static_cast<uint8_t>(code - 0x30));
        set_field_word(marker, print_address, static_cast<uint16_t>(at + 1));
    }
    set_field_word(marker, text_address, static_cast<uint16_t>(text + 1));
    field_byte(marker, type_timer) = type_frames;
}

void update_results_markers()
{
    for (int n = 0; n < 4; ++n) {
        uint16_t marker = marker_of(n);
        // The zero test keeps a marker without a running delay from starting its text.
        if (field_byte(marker, type_delay) != 0 && count_down(field_byte(marker, type_delay)))
            field_byte(marker, type_timer) = type_frames;
        // This overwrites character 0's copied rank, so copy_ranks has to run again after the
        // loop.
        ram_byte(ram::bonus_ranks) = 0;
        type_results_text(marker);
        uint8_t frames = field_byte(marker, hop_frames);
        if (frames != 0) {
            field_byte(marker, hop_frames) = static_cast<uint8_t>(frames - 1);
            // The count is read before it drops, so entries 31 down to 1 are used over 31 frames.
            // The companion gets the same speed as its marker.
            uint8_t speed = table_byte(bonus_results_hop_speeds, frames);
            field_byte(marker, object::z_speed) = speed;
            field_byte(companion_of(n), object::z_speed) = speed;
        }
    }
    copy_ranks();
}

void count_up_results()
{
    if (!results_timer_acts()) return;
    board_write(board_address::results_timer, type_frames);
    set_ram_word(ram::bonus_marker_x, count_print_start);
    uint8_t finished = 0;
    for (int n = 0; n < 4; ++n) {
        uint16_t marker = marker_of(n);
        uint8_t value = static_cast<uint8_t>(field_byte(marker, shown_value) + 1);
        // Level 50 is stored as 51, so from 0 the steps print 1 to 50 and the 51st finds the
        // character finished. The value is not stored then, so the character stays finished on
        // later steps.
        if (value == level_of(n)) {
            ++finished;
            if (field_byte(marker, sound_played) == 0) {
                request_sound(0x0A01);
                field_byte(marker, sound_played) += 1;
            }
        } else {
            field_byte(marker, shown_value) = value;
            print_decimal_byte(static_cast<uint16_t>(value << 8));
        }
        // The cursor moves on for finished characters too, which keeps the other counts in their
        // own columns.
        set_ram_word(ram::bonus_marker_x, static_cast<uint16_t>(ram_word(ram::bonus_marker_x) + 9));
    }
    request_sound(0x0801);
    copy_ranks();
    if (finished == 4) {
        board_write(board_address::results_phase, 0);
        board_write(board_address::results_timer, 0);
    }
}

uint8_t bonus_results_update()
{
    uint8_t phase = board_read(board_address::results_phase) & 0x7F;
    switch (phase) {
    case 0:
        set_up_results();
        [[fallthrough]];
    case 1:
        place_next_rank(0x0E8B);
        update_results_markers();
        return 0;
    case 2:
    case 3:
    case 4:
        if (results_timer_acts()) {
            // place_next_rank replaces this with 14 when it places someone; otherwise the 1 makes
            // it try again on the next frame.
            board_write(board_address::results_timer, 1);
            place_next_rank(static_cast<uint16_t>(0x0E8A + phase));
        }
        update_results_markers();
        return 0;
    case 5:
    case 6:
        if (results_timer_acts()) {
            board_write(board_address::results_phase, phase == 5 ? 6 : 7);
            // The last text placed has 14 + 60 = 74 frames to be typed, because phase 7 no longer
            // advances the texts.
            board_write(board_address::results_timer, phase == 5 ? 60 : 4);
        }
        update_results_markers();
        return 0;
    case 7:
        count_up_results();
        return board_read(board_address::results_phase) == 0 ? 1 : 0;
    default:
        return 0;
    }
}
