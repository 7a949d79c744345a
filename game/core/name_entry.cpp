/*
 * Carries the name entry through three game steps: one call builds the screen, run_name_entry then
 * works a frame at a time, and a last step clears up. Inside run_name_entry, name_entry_state
 * leads from start_name_entry (0) through run_letter_input (1) to a closing wait (other values),
 * with the timer word restarted for both later phases. Two work tables join the parts: the order
 * entries keep the players sorted by score with their places until insertion, while the players
 * entries hold what the letter input changes. The ROM records are read with bank 0x11 selected.
 */
#include "game/core/name_entry.h"

#include "game/core/attract.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/hud.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/stage_flow.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/title_pages.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/sprite_list.h"
#include "game/objects/object_utilities.h"
#include "game/stages/game_sequence_table.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t name_entry_bank = 0x11;
constexpr uint16_t score_addresses = 0x7516;    // bank 0x11: players 0-3's score words
constexpr uint16_t place_suffixes = 0x751E;     // bank 0x11: two characters per place
// Has bit 7 set, which is what the tests with 0x80 look for; real places are 0-9.
constexpr uint8_t no_place = 255;
constexpr uint8_t blank = 0x40;
constexpr uint8_t first_letter = 0x41;
constexpr uint8_t last_letter = 0x62;
constexpr uint8_t input_left = 0x01;
constexpr uint8_t input_right = 0x02;
constexpr uint8_t confirm_buttons = 0x30;       // attack or jump
constexpr uint16_t parade_figures = 7;
constexpr uint16_t letter_time_limit = 1792;
// 64 frames before the limit.
constexpr uint16_t letter_warning = 1728;
// Past this frame the figures are no longer put back to x 48.
constexpr uint16_t parade_wrap_until = 1408;

// Fields of a name entry player record (bank 0x11).
namespace player_record {
// The fields newly_pressed, initials, score, held and repeat_timer hold RAM addresses to be
// followed; the rank and score positions are the coordinates themselves, and attribute_base is a
// single byte.
constexpr uint16_t sprite_entry = 0;
constexpr uint16_t newly_pressed = 4;
constexpr uint16_t initials = 6;
constexpr uint16_t score = 8;
constexpr uint16_t held = 10;
constexpr uint16_t repeat_timer = 14;
constexpr uint16_t rank_x = 16;
constexpr uint16_t rank_y = 18;
constexpr uint16_t score_x = 20;
constexpr uint16_t score_y = 22;
constexpr uint16_t attribute_base = 24;
}  // namespace player_record

// Bytes of a player's name_entry_players entry and of an order entry.
namespace entry_byte {
constexpr uint16_t place = 0;
constexpr uint16_t sprite_entry = 1;
constexpr uint16_t initial = 3;
}  // namespace entry_byte

uint16_t record_of(uint16_t player)
{
    return table_word(name_entry_player_records, player);
}

uint16_t record_field(uint16_t record, uint16_t offset)
{
    return data_word_at(static_cast<uint16_t>(record + offset));
}

uint16_t players_entry(uint16_t player)
{
    return static_cast<uint16_t>(board_address::name_entry_players + 4 * player);
}

// Byte 0 of an order entry is the player, byte 1 his place.
uint16_t order_entry(uint16_t k)
{
    return static_cast<uint16_t>(board_address::name_entry_order + 2 * k);
}

// Two steps: the ROM word gives the address of the player's score, and the score is read there. It
// is packed decimal, so plain word comparison still puts scores in the right order.
uint16_t score_of(uint8_t player)
{
    return link_word(data_word_at(static_cast<uint16_t>(score_addresses + 2 * player)), 0);
}

uint16_t timer()
{
    return board_read_word(board_address::name_entry_timer);
}

// Returns the value after counting, so the first frame after a reset sees 1.
uint16_t count_timer()
{
    uint16_t value = static_cast<uint16_t>(timer() + 1);
    board_write_word(board_address::name_entry_timer, value);
    return value;
}

void next_state()
{
    board_write(board_address::name_entry_state, static_cast<uint8_t>(board_read(board_address::name_entry_state) + 1));
}

// Returns the entry for the next character, so calls can be chained. The caller sets sprite_font_y
// first; character 0x41 with attribute 10 is passed as 0x410A.
uint16_t draw_at(uint16_t entry, uint16_t x, uint8_t character, uint8_t attribute)
{
    set_ram_word(ram::sprite_font_x, x);
    return draw_sprite_font_char(entry, static_cast<uint16_t>(character << 8 | attribute));
}

// Entries of equal score change places too: the later player goes first.
void sort_players_by_score()
{
    for (uint16_t k = 0; k < 4; ++k) {
        board_write(order_entry(k), static_cast<uint8_t>(k));
        board_write(static_cast<uint16_t>(order_entry(k) + 1), 0);
    }
    // Exchange sort, highest score first. Scores 5, 9, 9, 2 of players 0-3 give the order 2, 1, 0,
    // 3.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = static_cast<uint16_t>(i + 1); j < 4; ++j) {
            uint8_t first = board_read(order_entry(i));
            uint8_t second = board_read(order_entry(j));
            if (score_of(second) < score_of(first)) continue;
            board_write(order_entry(i), second);
            board_write(order_entry(j), first);
        }
}

// The player's place and score: the place + 1 and its suffix at the rank
// display, the four score digits (leading zeros blank) at the score
// display.
void draw_player_place(uint16_t player, uint16_t record, uint8_t place)
{
    uint8_t attribute = static_cast<uint8_t>(player + 10);
    uint16_t entry = record_field(record, player_record::sprite_entry);
    uint16_t x = record_field(record, player_record::rank_x);
    set_ram_word(ram::sprite_font_y, record_field(record, player_record::rank_y));
    uint8_t rank = static_cast<uint8_t>(place + 1);   // 1-10
    // Place 9 is shown as 10, with its tens digit at x; for lower places the column at x stays
    // empty and the units digit keeps its position at x + 16.
    if (rank >= 10) entry = draw_at(entry, x, static_cast<uint8_t>(0x30 + rank / 10), attribute);
    entry = draw_at(entry, static_cast<uint16_t>(x + 16), static_cast<uint8_t>(0x30 + rank % 10), attribute);
    uint16_t suffix = static_cast<uint16_t>(place_suffixes + 2 * place);
    entry = draw_at(entry, static_cast<uint16_t>(x + 32), rom_byte_at(suffix), attribute);
    entry = draw_at(entry, static_cast<uint16_t>(x + 48), rom_byte_at(static_cast<uint16_t>(suffix + 1)), attribute);

    x = record_field(record, player_record::score_x);
    set_ram_word(ram::sprite_font_y, record_field(record, player_record::score_y));
    uint16_t score = link_word(record_field(record, player_record::score), 0);
    bool leading = true;
    uint16_t last = entry;
    for (int digit = 0; digit < 4; ++digit) {
        uint8_t value = static_cast<uint8_t>((score >> (12 - 4 * digit)) & 0x0F);
        // The fourth digit is exempt, so a score of 0 still shows one 0. Score 0x0120 is drawn as
        // blank, 1, 2, 0.
        leading = leading && value == 0 && digit < 3;
        // Kept before the draw, because entry moves past the digit; after the loop it is the entry
        // of the fourth digit.
        last = entry;
        entry = draw_at(entry, static_cast<uint16_t>(x + 16 * digit), leading ? blank : static_cast<uint8_t>(0x30 + value),
                        attribute);
    }
    video_bank_in(2);
    board_write_word(static_cast<uint16_t>(last + 8), 0x0030);
    video_banks_out();
}

// Places the figures 48 apart, from x 48 to x 336. Flags 0x80 is above 1, so the walker of the
// child objects treats them as live.
void start_parade()
{
    for (uint16_t i = 0; i < parade_figures; ++i) {
        uint16_t figure = static_cast<uint16_t>(object_slots::child_objects + object::size * i);
        field_byte(figure, object::flags) = 0x80;
        field_byte(figure, object::facing) = 0x20;
        field_byte(figure, object::kind) = 0x11;
        field_byte(figure, object::animation) = 0x01;
        set_field_word(figure, object::x, static_cast<uint16_t>(48 * (i + 1)));
        set_field_word(figure, object::y, 160);
        set_field_word(figure, object::x_speed, 0x0100);
    }
}

void wrap_parade()
{
    for (uint16_t i = 0; i < parade_figures; ++i) {
        uint16_t figure = static_cast<uint16_t>(object_slots::child_objects + object::size * i);
        // A figure reaching 384 goes back by 336, which is seven gaps of 48, so it rejoins the row
        // at the same spacing.
        if (static_cast<int16_t>(field_word(figure, object::x)) > 383) set_field_word(figure, object::x, 48);
    }
}

// One change of the initial being chosen, wrapping within 0x40-0x62.
void change_initial(uint16_t initial, int by, uint16_t repeat_timer)
{
    int value = link_byte(initial, 0) + by;
    // 99 is 0x63, one past last_letter. The range is a ring of 35 characters: up from 0x62 gives
    // the blank, down from the blank gives 0x62.
    if (value >= 99) value = blank;
    if (value < blank) value = last_letter;
    set_link_byte(initial, 0, static_cast<uint8_t>(value));
    // enter_player_initials lowers this by one a frame before testing it, so a held direction
    // repeats every 15 frames.
    set_link_byte(repeat_timer, 0, 15);
    queue_sound_request(0x4500);
}

}  // namespace

uint16_t run_step_program_4()
{
    ram_byte(ram::hud_active) = 0;
    // game_step 0 leads to entry 129, the set-up, which raises game_step so that the next call
    // runs entry 130.
    return run_game_sequence_entry(129 + signed_state_index(ram_byte(ram::game_step)));
}

uint16_t set_up_name_entry_screen()
{
    queue_sound_request(0x9000);
    ram_byte(ram::sprites_frozen) = 0;
    set_scroll_x(0xFFF0);
    set_scroll_y(0);
    request_palette(1, 0x070D);
    request_palette(1, 0x0880);
    request_palette(1, 0x0886);
    request_palette(3, 0x3E36);
    set_ram_word(ram::scene_map, 0x0300);
    set_scene_tile_banks();
    fill_layer_framed(0x002C);
    ram_byte(ram::game_step) += 1;
    return 0;
}

uint16_t run_name_entry()
{
    // Selected again on each call, since the player records, score addresses and suffixes are all
    // read from this bank.
    select_rom_bank(name_entry_bank);
    video_banks_out();
    uint8_t state = board_read(board_address::name_entry_state) & 0x7F;
    if (state == 0) {
        start_name_entry();
    } else if (state == 1) {
        // The flag comes back as 1 when the time limit has ended the entry. The names are then
        // already inserted, and the closing wait below is skipped.
        if (run_letter_input().flag) ram_byte(ram::game_step) += 1;
    } else {
        // Reached when all players finished early. The timer was zeroed on the way here, so the
        // sound comes at the 192nd frame and the insertion at the 256th.
        uint16_t frames = count_timer();
        if (frames == 192) queue_sound_request(0xFD00);
        if (frames == 256 && insert_name_entries().flag) ram_byte(ram::game_step) += 1;
    }
    return 0;
}

uint16_t finish_name_entry()
{
    clear_sprite_ram();
    queue_sound_request(0);
    start_game_with_joined_players();
    request_palette(3, 0);
    // Written last, so this value stands whatever the calls above leave there.
    ram_byte(ram::attract_part) = 3;
    return 0;
}

// Runs once, in state 0. The sort has to come first, because the places below depend on each
// player's position in the order.
void start_name_entry()
{
    reserve_sprite_slots(object_slots::players, 0x0800);
    sort_players_by_score();
    for (uint16_t k = 0; k < 4; ++k) {
        uint8_t player = board_read(order_entry(k));
        // The k better players will be inserted ahead of this one and push him down, so k is added
        // to the place found in the present ranking. If the best two both find place 2, they get 2
        // and 3; a found place of 8 with k = 2 gives 10, which is off the list.
        uint16_t place = static_cast<uint16_t>(find_ranking_place(score_of(player)).value + k);
        uint8_t shown = place > 9 ? no_place : static_cast<uint8_t>(place);
        // Stored twice on purpose: the letter input overwrites the copy in the players entry when
        // a player finishes, while the order entry keeps the place for insert_name_entries.
        board_write(static_cast<uint16_t>(order_entry(k) + 1), shown);
        board_write(players_entry(player), shown);
        board_write_word(static_cast<uint16_t>(players_entry(player) + entry_byte::sprite_entry),
                         record_field(record_of(player), player_record::sprite_entry));
    }
    for (uint16_t p = 0; p < 4; ++p) {
        uint8_t place = board_read(players_entry(p));
        if (place == no_place) continue;
        game_hooks.draw_name_entry_picture(p);
        // For player 1 the word is 0x0105: panel 1, picture 5.
        game_hooks.draw_name_entry_picture(static_cast<uint16_t>(p << 8 | (p + 4)));
        draw_player_place(p, record_of(p), place);
    }
    // All four players get starting initials, with or without a place: the first letter, then two
    // blanks.
    for (uint16_t p = 0; p < 4; ++p) {
        uint16_t initials = static_cast<uint16_t>(board_address::name_entry_initials + 3 * p);
        board_write(initials, first_letter);
        board_write(static_cast<uint16_t>(initials + 1), blank);
        board_write(static_cast<uint16_t>(initials + 2), blank);
    }
    start_parade();
    board_write_word(board_address::name_entry_timer, 0);
    next_state();
}

RoutineResult run_letter_input()
{
    uint16_t frames = count_timer();
    // The time limit inserts the names at once, with the initials as they stand, even one still
    // being chosen.
    if (frames == letter_time_limit) return insert_name_entries();
    if (frames == letter_warning) queue_sound_request(0xFD00);
    if (frames <= parade_wrap_until) wrap_parade();
    bool choosing = false;
    // A player is still choosing while bit 7 of his place byte is clear. When none is, the timer
    // restarts from 0 for the closing wait.
    for (uint16_t p = 0; p < 4; ++p) choosing = choosing || !(board_read(players_entry(p)) & 0x80);
    if (!choosing) {
        board_write_word(board_address::name_entry_timer, 0);
        next_state();
        return {0, 0, 0};
    }
    set_ram_word(ram::sprite_font_y, 216);
    for (uint16_t p = 0; p < 4; ++p) {
        if (board_read(players_entry(p)) & 0x80) continue;
        // Columns start at 96, 168, 240 and 312; three characters of 16 take 48 of the 72 between
        // them. enter_player_initials reads this x back from RAM, so it must be set before the
        // call.
        set_ram_word(ram::sprite_font_x, static_cast<uint16_t>(96 + 72 * p));
        enter_player_initials(players_entry(p), record_of(p));
    }
    return {0, 0, 0};
}

void enter_player_initials(uint16_t entry, uint16_t record)
{
    uint16_t repeat_timer = record_field(record, player_record::repeat_timer);
    if (uint8_t left = link_byte(repeat_timer, 0)) set_link_byte(repeat_timer, 0, static_cast<uint8_t>(left - 1));
    uint8_t pressed = link_byte(record_field(record, player_record::newly_pressed), 0);
    uint8_t held = link_byte(record_field(record, player_record::held), 0);
    uint16_t initials = record_field(record, player_record::initials);
    uint8_t which = board_read(static_cast<uint16_t>(entry + entry_byte::initial));
    uint16_t initial = static_cast<uint16_t>(initials + which);
    // A fresh press acts at once, whatever the repeat timer holds; holding acts when the timer has
    // run down to 0.
    if ((pressed & input_right) || ((held & input_right) && link_byte(repeat_timer, 0) == 0))
        change_initial(initial, 1, repeat_timer);
    // Right has been handled first and has set the timer to 15, so with both directions held only
    // right repeats.
    if ((pressed & input_left) || ((held & input_left) && link_byte(repeat_timer, 0) == 0))
        change_initial(initial, -1, repeat_timer);
    if (pressed & confirm_buttons) {
        queue_sound_request(0x4400);
        if (which < 2) {
            which = static_cast<uint8_t>(which + 1);
            board_write(static_cast<uint16_t>(entry + entry_byte::initial), which);
            set_link_byte(static_cast<uint16_t>(initials + which), 0, first_letter);
        } else {
            // Confirming the third initial ends this player's choice: later frames skip him, and
            // his letters stay as last drawn.
            board_write(static_cast<uint16_t>(entry + entry_byte::place), no_place);
        }
    }
    // Starts 128 past the entry where his place and score were drawn.
    uint16_t sprite = static_cast<uint16_t>(record_field(record, player_record::sprite_entry) + 128);
    uint8_t attribute = static_cast<uint8_t>(rom_byte_at(static_cast<uint16_t>(record + player_record::attribute_base)) + 10);
    uint16_t x = ram_word(ram::sprite_font_x);
    uint16_t last = sprite;
    // Draws the initials reached so far; after the loop, last is the entry of the one being
    // chosen.
    for (uint16_t i = 0; i <= which; ++i) {
        last = sprite;
        sprite = draw_at(sprite, static_cast<uint16_t>(x + 16 * i), link_byte(static_cast<uint16_t>(initials + i), 0), attribute);
    }
    // A player who has just confirmed his third initial gets no cursor effect.
    if (board_read(static_cast<uint16_t>(entry + entry_byte::place)) & 0x80) return;
    video_bank_in(2);
    // The chosen letter pulses in height: the table has 16 steps of two frames, a cycle of 32
    // frames. Frame counter 5 reads step 2.
    board_write(static_cast<uint16_t>(last + sprite_entry::zoom_y),
                table_byte(name_entry_cursor_zooms, (ram_byte(ram::frame_counter_low) >> 1) & 0x0F));
    video_banks_out();
}

RoutineResult insert_name_entries()
{
    // Must run from the best player down, as the places were worked out with the better players
    // already inserted.
    for (uint16_t k = 0; k < 4; ++k) {
        uint8_t player = board_read(order_entry(k));
        uint8_t place = board_read(static_cast<uint16_t>(order_entry(k) + 1));
        if (place & 0x80) continue;
        uint16_t record = record_of(player);
        uint16_t initials = record_field(record, player_record::initials);
        for (uint16_t i = 0; i < 3; ++i)
            ram_byte(static_cast<uint16_t>(ram::ranking_entry + i)) = link_byte(static_cast<uint16_t>(initials + i), 0);
        // The entry handed over is six bytes: three initials, the score word, then the player
        // number.
        set_ram_word(static_cast<uint16_t>(ram::ranking_entry + 3), link_word(record_field(record, player_record::score), 0));
        ram_byte(static_cast<uint16_t>(ram::ranking_entry + 5)) = player;
        // The place goes in the high byte: place 2 is passed as 0x0200.
        game_hooks.insert_ranking_entry(static_cast<uint16_t>(place << 8));
    }
    return {0, 0, 1};
}

void draw_name_entry_picture(uint16_t picture_word)
{
    draw_panel_picture(name_entry_pictures, name_entry_columns, "draw_name_entry_picture", picture_word);
}
