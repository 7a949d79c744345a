// The steps of the attract parts: the demo game, the scrolling story page,
// the two ranking pages drawn with the sprite font, the restart with its
// text page and the coin page. Each step runs once a frame while it is its
// part's current step (attract_table entries 12-26).
#pragma once

#include <cstdint>

// Part 1, the demo.
void start_demo();
void run_demo_frame();

// Part 2, the scrolling story page (after set_up_attract_picture).
void scroll_story_page();
void end_story_page();

// Part 3, the ranking pages.
void clear_for_ranking();
void draw_ranking_backdrop();
void run_ranking_pages();
void end_ranking_part();

// Part 4: back to part 0; entries 21-23 a text page after it.
void restart_attract();
void show_text_page();
void swap_text_page();
void end_text_page();

// Part 5, the coin page.
void clear_layers_next_phase();
void set_up_coin_page();
void blink_coin_text();

// Five ranking rows from the top_scores record at `record`, the first rank
// (BCD) in the high byte of rank_word, with the sprite font from sprite
// entry 0x2000 on.
void draw_ranking_rows(uint16_t record, uint16_t rank_word);
// One sprite-font character (high byte of the argument) with its attribute
// (low byte) at the x and y work words; returns the next entry's address.
uint16_t draw_sprite_font_char(uint16_t entry, uint16_t character_and_attribute);
// One sprite entry from the code, x and y work words; the order byte in the
// high byte of the argument, the attribute in its low byte. Returns the
// address 16 bytes on.
uint16_t write_sprite_entry(uint16_t entry, uint16_t order_and_attribute);
