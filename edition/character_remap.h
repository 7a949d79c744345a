// Player slots that play another character: the hooks that lend a slot the
// chosen character's kind (or picture number) around a call of the game's
// routine and put it back afterwards, the CRUNDLE LIFE blanking of the
// other slots' panels, and the recolouring of the slots' two sprite tiles
// so that a slot showing another character's graphics keeps its own colour.
//
// Nothing of the game's program changes: every hook calls the game's own
// routine (game_routines) and, when no slot plays another character, calls
// only that.
#pragma once

#include <cstdint>

// The hooks (installed in game_hooks by install_edition_hooks).
uint16_t edition_step_object_animation(uint16_t object, uint16_t block);
void edition_update_player_slots();
void edition_update_player_companions();
uint16_t edition_player_palette_effect(uint16_t player);
void edition_insert_ranking_entry(uint16_t argument);
void edition_draw_name_entry_picture(uint16_t picture_word);
void edition_draw_gauge_picture(uint16_t picture_word);

// True when some slot plays a character other than its own.
bool any_slot_remapped();

// The kinds of the remapped slots' player objects lent for a call of the
// players' routines: marks[n] set for the slots that took one; the restore
// gives back the kinds that are still the lent ones.
void swap_in_character_kinds(bool marks[4]);
void restore_character_kinds(const bool marks[4]);
// A shadow byte's slot bits (bits 4-5) written during the players' frame,
// turned back from the character to slot n where they name it.
uint8_t remap_owner_bits(int32_t slot, uint8_t value);

// Sprite tiles 0x7828-0x782F: each slot's two tiles, whose bytes 88-127
// are recoloured.
constexpr int32_t recolour_piece_size = 40;
constexpr int32_t recolour_piece_offset = 88;
struct CharacterColours {
    uint8_t saved;                            // saved_tile_rows holds the first-seen pieces
    uint8_t saved_tile_rows[8 * recolour_piece_size];   // slot 0's two pieces, then slot 1's, ...
    int32_t recolour_marks[4];                // 0 own graphics, else the character + 1 shown
};
extern CharacterColours character_colours;
extern const uint16_t recolour_tiles[4];      // each slot's first tile
extern const uint8_t slot_colour_index[4];

// Once per edition frame: each slot's tiles show the character it plays
// (while a game is in play and not under --arcade-start), else its own.
void update_character_colours();
void recolour_character_graphics(int32_t slot, int32_t source);
