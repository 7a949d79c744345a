/*
 * Runs the attract sequence as small steps whose progress lives in work RAM: attract_part picks
 * the part, mode_phase the step within it, and game_step a finer step inside the ranking pages. A
 * step that is still waiting returns with these counters untouched and is entered again; a
 * finished one raises its own counter, and a part's last step changes attract_part and clears the
 * lower ones. The demo turns scripted bytes into player input and then runs an ordinary play
 * frame. The ranking pages write sprite entries directly and need their ROM bank selected before
 * the rows are drawn.
 */
#include "game/core/attract.h"

#include "game/core/frame_interrupts.h"
#include "game/core/game_hooks.h"
#include "game/core/hud.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/reset.h"
#include "game/core/sequencing.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/core/title_pages.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t demo_script_bank = 0x2C;
constexpr uint8_t ranking_bank = 0x11;
constexpr uint16_t ranking_icons = 0x76E6;     // bank 0x11: icon character by character number
// Of a record's 8 bytes the row drawing reads six: three characters at 0, the score word at 3 and
// the character number at 5.
constexpr uint16_t ranking_row_size = 8;
constexpr uint16_t sprite_entry_count = 256;

// Fields of a demo record (fixed ROM) and of a player's descriptor.
namespace demo_record {
constexpr uint16_t playing = 0;
constexpr uint16_t length = 1;
constexpr uint16_t game_step = 3;
// One script address per player, so player n's word is at 4 + 2 * n and player 3's is at offset
// 10.
constexpr uint16_t scripts = 4;
}  // namespace demo_record
namespace descriptor {
// These offsets hold addresses, not values: descriptor_address fetches the word and set_link_byte
// is then given the address found there.
constexpr uint16_t lives = 4;
constexpr uint16_t player_byte = 21;
constexpr uint16_t status = 23;
}  // namespace descriptor
namespace demo_input {
constexpr uint16_t script = 0;
constexpr uint16_t frames = 2;
constexpr uint16_t input = 3;
constexpr uint16_t complement = 4;
}  // namespace demo_input

void next_mode_phase()
{
    ram_byte(ram::mode_phase) += 1;
}

void next_game_step()
{
    ram_byte(ram::game_step) += 1;
}

void park_layers_x(uint16_t value)
{
    set_ram_word(ram::layer_a_scroll_x, value);
    set_ram_word(ram::layer_b_scroll_x, value);
}

// The address that field `offset` of player n's descriptor holds.
uint16_t descriptor_address(uint16_t player, uint16_t offset)
{
    // Two lookups: player_records gives the player's record, and the word at `offset` in it is the
    // result. For player 2 and `lives` that is the word 4 bytes into record 2.
    return data_word_at(static_cast<uint16_t>(table_word(player_records, player) + offset));
}

uint16_t demo_input_record(uint16_t player)
{
    return static_cast<uint16_t>(ram::demo_inputs + ram::demo_input_size * player);
}

void advance_demo_index()
{
    // The index goes 0, 1, 2, 0; a value already past 2 also returns to 0.
    uint8_t& index = ram_byte(ram::demo_index);
    index = static_cast<uint8_t>(index + 1);
    if (index >= 3) index = 0;
}

// The next entry of a player's input script (bank 0x2C).
void next_script_entry(uint16_t input)
{
    // A script entry is two bytes, the input bits and then the frames they last, hence the step of
    // 2. The script bank must be selected by the caller, and no end mark is tested, so
    // demo_frames_left alone bounds how far a script is read.
    uint16_t script = static_cast<uint16_t>(field_word(input, demo_input::script) + 2);
    set_field_word(input, demo_input::script, script);
    uint8_t bits = rom_byte_at(script);
    field_byte(input, demo_input::input) = bits;
    field_byte(input, demo_input::complement) = static_cast<uint8_t>(~bits);
    field_byte(input, demo_input::frames) = rom_byte_at(static_cast<uint16_t>(script + 1));
}

void line_scroll(uint8_t on)
{
    board_write(board_address::line_scroll_control, on);
}

// The story page's layers drift apart by a quarter pixel a frame.
void drift_story_layers()
{
    set_ram_position(ram::layer_a_scroll_x, ram_position(ram::layer_a_scroll_x) - 0x40);
    set_ram_position(ram::layer_b_scroll_x, ram_position(ram::layer_b_scroll_x) + 0x40);
}

// The picture object of the ranking pages keeps its animation running.
void hold_ranking_picture()
{
    field_byte(object_slots::enemy_objects, object::animation_flags) = 0x40;
}

// Redraws the rows on each frame of the wait started by reserve_ranking_sprites. The frame that
// ends the wait also switches line scroll on and loads the 128 frames that run_wobble counts.
void draw_ranking_page(uint16_t record, uint16_t rank_word)
{
    draw_ranking_rows(record, rank_word);
    hold_ranking_picture();
    if (!count_down(ram_byte(ram::step_timer))) return;
    line_scroll(3);
    ram_byte(ram::step_timer) = 128;
    request_sound(0x0700);
    next_game_step();
}

// The line scroll words and the sprites' x zoom of one wobble frame.
void wobble_ranking_page()
{
    uint8_t frame = ram_byte(ram::frame_counter_low);
    uint8_t f = static_cast<uint8_t>(frame * 13);
    for (uint16_t i = 0; i < 256; ++i) {
        // Each word's low byte seeds the next, so f becomes 13 * f - 1 modulo 256 and takes each
        // byte value once over the 256 words. With frame 1, f starts at 13 and the word is 0x90A8;
        // f is then 0xA8 and the next word is 0x9887.
        uint16_t word = static_cast<uint16_t>(13 * f + 0x8FFF);
        board_write_word(static_cast<uint16_t>(board_address::line_scroll_words + 2 * i), word);
        f = static_cast<uint8_t>(word);
    }
    // The product wraps at 256, so the zoom jumps from frame to frame: frames 1, 2 and 3 give 169,
    // 82 and 251. Frame 23 gives 47, which is raised to 48.
    uint8_t zoom = static_cast<uint8_t>(frame * 169);
    if (zoom < 48) zoom = 48;
    video_bank_in(2);
    // Only an entry whose first byte is 0 ends the loop, so the guard is given the table's 256
    // entries as its count.
    LoopGuard guard = loop_guard("run_ranking_pages", sprite_entry_count);
    for (uint16_t entry = board_address::sprite_entries;; entry = static_cast<uint16_t>(entry + sprite_entry::size)) {
        guard_pass(guard);
        if (board_read(entry) == 0) break;
        board_write(static_cast<uint16_t>(entry + sprite_entry::zoom_x), zoom);
    }
    video_banks_out();
}

// The rows are not redrawn here; the zoom is applied to the entries the page step left behind.
// When the timer ends, line scroll goes off and sprite RAM is cleared, so the next page starts
// from an empty list.
void run_wobble()
{
    if (count_down(ram_byte(ram::step_timer))) {
        request_sound(0);
        line_scroll(0);
        clear_sprite_ram();
        next_game_step();
        return;
    }
    wobble_ranking_page();
}

void reserve_ranking_sprites()
{
    reserve_sprite_slots(object_slots::players, 0x0800);
    next_game_step();
    ram_byte(ram::step_timer) = 192;
}

// Sets attract_part to 0 instead of raising it, which closes the cycle of parts.
void back_to_title()
{
    request_palette(3, 0);
    clear_ram(ram::mode_phase, ram::step_argument);
    ram_byte(ram::attract_part) = 0;
}

}  // namespace

void start_demo()
{
    clear_all_layers();
    clear_game_state_keep_players();
    clear_all_objects();
    request_palette(1, 0x0880);
    // Zeroing the random word and the frame counter gives each demo the same starting values,
    // which the fixed input scripts depend on to meet the same play.
    set_ram_word(ram::random_word, 0);
    set_ram_word(ram::frame_counter, 0);
    clear_ram(ram::demo_work_area, ram::demo_work_area_last);
    uint16_t record = table_word(demos, ram_byte(ram::demo_index) & 0x7F);
    uint8_t playing = rom_byte_at(static_cast<uint16_t>(record + demo_record::playing));
    ram_byte(ram::playing) = playing;
    set_ram_word(ram::demo_frames_left, data_word_at(static_cast<uint16_t>(record + demo_record::length)));
    ram_byte(ram::game_step) = rom_byte_at(static_cast<uint16_t>(record + demo_record::game_step));
    // The clear starts at step_phase, so the game_step just taken from the record is kept.
    clear_ram(ram::step_phase, ram::step_argument);
    // The demo record is in fixed ROM and could be read before this, but the scripts it points to
    // need their bank selected.
    select_rom_bank(demo_script_bank);
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t status = descriptor_address(n, descriptor::status);
        uint16_t lives = descriptor_address(n, descriptor::lives);
        set_link_byte(status, 0, 0);
        set_link_byte(descriptor_address(n, descriptor::player_byte), 0, static_cast<uint8_t>(n));
        set_link_byte(lives, 0, 0);
        uint16_t input = demo_input_record(n);
        uint16_t script = data_word_at(static_cast<uint16_t>(record + demo_record::scripts + 2 * n));
        set_field_word(input, demo_input::script, script);
        field_byte(input, demo_input::frames) = rom_byte_at(static_cast<uint16_t>(script + 1));
        field_byte(input, demo_input::input) = rom_byte_at(script);
        // Bit n of `playing` marks player n as taking part: 0x05 gives players 0 and 2 the value 2
        // in lives and status, while players 1 and 3 keep the zeros written above. Scripts are
        // loaded for all four either way.
        if (playing & (1 << n)) {
            set_link_byte(lives, 0, 2);
            set_link_byte(status, 0, 2);
        }
    }
    next_mode_phase();
}

void run_demo_frame()
{
    if (ram_byte(ram::step_phase) == 2) {
        select_rom_bank(0x20);
        draw_banner_picture();
        request_palette(2, 0x000B);
    }
    // The test uses the count before the decrement: a count of 3 plays two frames and ends the
    // demo on the third call. A count of 0 would wrap to 0xFFFF and play on.
    uint16_t left = ram_word(ram::demo_frames_left);
    set_ram_word(ram::demo_frames_left, static_cast<uint16_t>(left - 1));
    if (left == 1) {
        advance_demo_index();
        clear_game_state_keep_players();
        ram_byte(ram::attract_part) += 1;
        clear_ram(ram::mode_phase, ram::step_argument);
        return;
    }
    // Selected on each frame, after the banner branch, because that branch leaves bank 0x20
    // selected and the scripts could not be read from it.
    select_rom_bank(demo_script_bank);
    for (uint16_t n = 0; n < 4; ++n) {
        set_link_byte(descriptor_address(n, descriptor::player_byte), 0, static_cast<uint8_t>(n));
        uint16_t input = demo_input_record(n);
        // The byte is fetched again each frame because the second loop inverts it in place;
        // without the reload a held input would flip every frame. When the entry's frames run out,
        // next_script_entry replaces it with the new entry's bits, also not yet inverted.
        field_byte(input, demo_input::input) = rom_byte_at(field_word(input, demo_input::script));
        if (count_down(field_byte(input, demo_input::frames))) next_script_entry(input);
    }
    for (uint16_t n = 0; n < 4; ++n) {
        uint16_t input = demo_input_record(n);
        uint8_t& bits = field_byte(input, demo_input::input);
        bits = static_cast<uint8_t>(~bits);
        read_input_edges(static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n),
                         static_cast<uint16_t>(input + demo_input::input));
    }
    // The edges of all four players must be computed before this call, since the play frame works
    // from the player inputs.
    game_hooks.run_play_frame(0);
    ram_byte(ram::demo_running) = 1;
}

void scroll_story_page()
{
    drift_story_layers();
    if (!count_down(ram_byte(ram::page_timer))) return;
    print_game_text(0x0082);
    print_game_text(0x0010);
    print_game_text(0x0011);
    // page_timer is not reloaded, so end_story_page counts on from the value left by this wait.
    next_mode_phase();
}

void end_story_page()
{
    drift_story_layers();
    if (!count_down(ram_byte(ram::page_timer))) return;
    set_ram_word(ram::layer_a_scroll_y, 0);
    set_ram_word(ram::layer_b_scroll_y, 0);
    clear_all_objects();
    request_palette(3, 0);
    ram_byte(ram::attract_part) += 1;
    // Clearing from mode_phase up makes the next part begin at its first step.
    clear_ram(ram::mode_phase, ram::step_argument);
}

void clear_for_ranking()
{
    queue_main_command(0x0000);
    request_palette(3, 0);
    request_palette(1, 0x0F01);
    // 0xFFF0 is -16 as a signed word; end_ranking_part puts both layers back to 0.
    park_layers_x(0xFFF0);
    ram_byte(ram::page_timer) = 64;
    next_mode_phase();
}

void draw_ranking_backdrop()
{
    // Returning without a phase change repeats this test next frame. Drawing earlier could let a
    // layer clear that is still pending wipe the backdrop.
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    set_ram_word(ram::scene_map, 0x0200);
    set_scene_tile_banks();
    draw_title_layers();
    request_palette(3, 0x7A53);
    next_mode_phase();
}

// Steps run 0 to 7 in order: set up the picture, page one, wobble, reserve again, page two,
// wobble, clear, and a last wait that keeps the picture animating. The bank is selected on each
// call because draw_ranking_rows reads the icon table from it.
void run_ranking_pages()
{
    select_rom_bank(ranking_bank);
    uint16_t picture = object_slots::enemy_objects;
    switch (ram_byte(ram::game_step) & 0x7F) {
    case 0:
        field_byte(picture, object::flags) = 0x80;
        set_field_word(picture, object::x, 312);
        set_field_word(picture, object::y, 152);
        set_field_word(picture, object::animation, 0x9F40);
        field_byte(picture, object::kind) = 15;
        reserve_ranking_sprites();
        return;
    case 1:
        draw_ranking_page(ram::top_scores, 0x0100);
        return;
    case 4:
        // Five records of 8 bytes are skipped, so this page starts 40 bytes in, at rank 6.
        draw_ranking_page(static_cast<uint16_t>(ram::top_scores + 5 * ranking_row_size), 0x0600);
        return;
    case 2:
    case 5:
        run_wobble();
        return;
    case 3:
        reserve_ranking_sprites();
        return;
    case 6:
        request_palette(3, 0);
        clear_layer_a();
        next_game_step();
        ram_byte(ram::step_timer) = 64;
        return;
    case 7:
        hold_ranking_picture();
        if (!count_down(ram_byte(ram::step_timer))) return;
        clear_all_objects();
        next_mode_phase();
        // The range starts at game_step, which leaves the phase raised just above intact.
        clear_ram(ram::game_step, ram::step_argument);
        return;
    default:
        return;
    }
}

void end_ranking_part()
{
    request_palette(3, 0);
    clear_sprite_ram();
    request_palette(1, 0x0F00);
    ram_byte(ram::attract_part) += 1;
    park_layers_x(0);
    clear_ram(ram::mode_phase, ram::step_argument);
}

void restart_attract()
{
    back_to_title();
}

void show_text_page()
{
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    print_game_text(0x0000);
    print_game_text(0x800D);
    print_game_text(0x000E);
    request_palette(3, 0x6D6B);
    ram_byte(ram::page_timer) = 0;
    next_mode_phase();
}

void swap_text_page()
{
    if (!count_down(ram_byte(ram::page_timer))) return;
    print_game_text(0x008E);
    print_game_text(0x000F);
    next_mode_phase();
}

void end_text_page()
{
    if (!count_down(ram_byte(ram::page_timer))) return;
    back_to_title();
}

void clear_layers_next_phase()
{
    queue_main_command(0x0000);
    next_mode_phase();
}

void set_up_coin_page()
{
    if (ram_byte(ram::layer_clears_pending) != 0) return;
    clear_game_state();
    line_scroll(0);
    request_sound(0);
    clear_all_objects();
    set_up_attract_picture_now();
    // 0xFF80 is -128, so the two layers start 128 to either side of zero.
    set_ram_word(ram::layer_a_scroll_x, 0xFF80);
    set_ram_word(ram::layer_b_scroll_x, 128);
}

void blink_coin_text()
{
    // Bit 5 of the frame counter changes every 32 frames: counts 0 to 31 print 0x8012, counts 32
    // to 63 print 0x0092.
    print_game_text((ram_byte(ram::frame_counter_low) & 0x20) ? 0x0092 : 0x8012);
}

// Code, x and y come from the sprite_font work words, so the caller must set all three first. The
// sprite RAM bank is switched in and out around each single entry.
uint16_t write_sprite_entry(uint16_t entry, uint16_t order_and_attribute)
{
    uint8_t order = static_cast<uint8_t>(order_and_attribute >> 8);
    uint8_t attribute = static_cast<uint8_t>(order_and_attribute);
    video_bank_in(2);
    board_write(static_cast<uint16_t>(entry + sprite_entry::attribute), static_cast<uint8_t>(order | 0x80));
    board_write(static_cast<uint16_t>(entry + sprite_entry::priority), order);
    board_write(static_cast<uint16_t>(entry + sprite_entry::colour), static_cast<uint8_t>(attribute | 0x20));
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::code), ram_word(ram::sprite_font_code));
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::x), ram_word(ram::sprite_font_x));
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::y), ram_word(ram::sprite_font_y));
    board_write_word(static_cast<uint16_t>(entry + 8), 0x0040);
    board_write_word(static_cast<uint16_t>(entry + 10), 0x0040);
    video_banks_out();
    return static_cast<uint16_t>(entry + sprite_entry::size);
}

uint16_t draw_sprite_font_char(uint16_t entry, uint16_t character_and_attribute)
{
    // The index counts from character 0x30, so 0x41 gives 17; it is signed because a character
    // below 0x30 gives a negative one, such as -16 for 0x20.
    int32_t index = static_cast<int32_t>(character_and_attribute >> 8) - 0x30;
    set_ram_word(ram::sprite_font_code,
                 static_cast<uint16_t>(table_byte(sprite_font_code_high, 0) << 8 | table_byte(sprite_font_codes, index)));
    // The mask drops the character from the high byte, which makes the order byte 0 for font
    // sprites.
    return write_sprite_entry(entry, character_and_attribute & 0x00FF);
}

// Needs the ranking bank selected. draw_at moves `entry` on with each character, so a row uses as
// many sprite entries as it shows characters.
void draw_ranking_rows(uint16_t record, uint16_t rank_word)
{
    uint16_t entry = board_address::sprite_entries;
    uint8_t rank = static_cast<uint8_t>(rank_word >> 8);
    uint16_t y = 304;
    auto draw_at = [&](uint16_t x, uint8_t character) {
        set_ram_word(ram::sprite_font_x, x);
        entry = draw_sprite_font_char(entry, static_cast<uint16_t>(character << 8));
    };
    for (int row = 0; row < 5; ++row) {
        set_ram_word(ram::sprite_font_y, y);
        // The rank is BCD, so ten is 0x10 and not 0x0A: it passes the test, draws 1 here and 0 in
        // the next column. Ranks 1 to 9 leave the tens column empty.
        if (rank > 9) draw_at(136, static_cast<uint8_t>(0x30 + (rank >> 4)));
        draw_at(152, static_cast<uint8_t>(0x30 + (rank & 0x0F)));
        for (uint16_t i = 0; i < 3; ++i)
            draw_at(static_cast<uint16_t>(184 + 16 * i), field_byte(record, i));
        uint16_t score = field_word(record, 3);
        bool shown = false;
        for (int digit = 0; digit < 4; ++digit) {
            uint8_t value = static_cast<uint8_t>((score >> (12 - 4 * digit)) & 0x0F);
            // Leading zeros are skipped until a non-zero digit, and the last digit is drawn
            // regardless. A score word of 0x0120 shows 120 from x 240 on, and 0 shows a single 0
            // at x 272.
            shown = shown || value != 0 || digit == 3;
            if (shown) draw_at(static_cast<uint16_t>(224 + 16 * digit), static_cast<uint8_t>(0x30 + value));
        }
        uint8_t icon = rom_byte_at(static_cast<uint16_t>(ranking_icons + field_byte(record, 5)));
        // The icon rests for 64 frames and then steps through four characters, 16 frames each; a =
        // 0x65 gives phase 2. Adding the entry's position shifts the cycle from row to row, so the
        // icons do not change together.
        uint8_t a = static_cast<uint8_t>(ram_byte(ram::frame_counter_low) + (entry >> 3));
        uint8_t phase = (a & 0x40) ? static_cast<uint8_t>((a >> 4) & 3) : 0;
        draw_at(296, static_cast<uint8_t>(icon + phase));
        y = static_cast<uint16_t>(y - 24);
        rank = bcd_add(rank, 1, 0).value;
        record = static_cast<uint16_t>(record + ranking_row_size);
    }
}
