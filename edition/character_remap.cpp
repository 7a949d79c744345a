// Player slots that play another character: the hooks around the game's
// routines, the CRUNDLE LIFE panel blanking and the slots' tile colours.
#include "edition/character_remap.h"

#include <cstring>

#include "edition/edition_flow.h"
#include "game/core/game_hooks.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_status.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"

// Lets a slot show another character by changing what the game's routines read just around each
// call. Most hooks lend a kind byte or rewrite a picture number, call the routine through
// game_routines and put a lent kind back, so between frames a player object still carries its slot
// number. slot_character is the one mapping they all read. The two player frame hooks share
// swap_in_character_kinds and restore_character_kinds, with the marks held by the caller. Apart
// from the hooks, update_character_colours runs before the game's frame and rewrites sprite bytes
// from a copy taken on its first run.
CharacterColours character_colours;
const uint16_t recolour_tiles[4] = {0x7828, 0x782C, 0x782A, 0x782E};
// Colour number, 0-15, that stands for each slot in its tile pieces; recolour_character_graphics
// exchanges the source's number for the slot's.
const uint8_t slot_colour_index[4] = {9, 4, 10, 8};

namespace {

constexpr uint8_t second_set = 10;          // kind of a character's second set of figures: character + 10
constexpr uint8_t bonus_stage_1_step = 3;
constexpr uint8_t bonus_stage_2_step = 12;
constexpr uint8_t portrait_picture = 6;     // gauge picture slot + 6
constexpr uint8_t dead_picture = 3;         // drawn as picture 5
constexpr uint8_t dead_picture_shown = 5;
constexpr uint8_t name_entry_picture = 4;   // name-entry picture slot + 4
constexpr uint8_t blank_tile = 0x10;
constexpr uint16_t row_cells = 64;
constexpr uint16_t score_cell_field = 20;   // word of a gauge_player_records record
constexpr uint16_t score_cells = 4;
constexpr uint16_t ranking_slot = 5;        // byte of the new ranking entry
constexpr uint8_t linked_bit = 0x80;        // player_field::link_state
constexpr uint8_t owner_bits = 0x30;        // bits 4-5 of the shadow byte

uint8_t& kind_of(uint16_t record)
{
    return field_byte(record, object::kind);
}

bool slot_set_up(int32_t slot)
{
    const uint16_t record =
        static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * slot);
    return field_byte(record, status_record::set_up) != 0;
}

// A record of the eight player-slot records (players and companions): its
// index 0-7, or -1.
int32_t player_slot_record_index(uint16_t object)
{
    if (object < object_slots::players) return -1;
    const uint32_t offset = object - object_slots::players;
    // The offset must fall exactly on a record start; an address inside a record, or past the
    // eighth, gives -1.
    if (offset % object::size != 0 || offset / object::size >= object_slots::player_slot_records) return -1;
    return static_cast<int32_t>(offset / object::size);
}

// The new kind for an animation step, or the kind itself when none is lent.
uint8_t animation_kind(uint16_t object, uint8_t kind)
{
    const int32_t index = player_slot_record_index(object);
    if (index >= 0) {
        // Each slot owns two records in a row, player at the even index and companion at the odd
        // one, so index 5 is the companion of slot 2.
        const int32_t slot = index / 2;
        const int32_t character = slot_character[slot];
        if (character == slot) return kind;
        // The plain kind is lent to the player record only, the second-set kind to both records.
        // With slot 1 playing 3, a player's kind 1 becomes 3 and kind 11 becomes 13, while a
        // companion of kind 1 keeps it.
        if (index % 2 == 0 && kind == slot) return static_cast<uint8_t>(character);
        if (kind == slot + second_set) return static_cast<uint8_t>(character + second_set);
        return kind;
    }
    const uint8_t step = ram_byte(ram::game_step);
    const bool bonus_stage = ram_byte(ram::mode_phase) == 1 && (step == bonus_stage_1_step || step == bonus_stage_2_step);
    // Outside the player records a kind of 10-13 is read as a slot's second set only in the two
    // bonus steps. With slot 2 playing 0, kind 12 becomes 10.
    if (bonus_stage && kind >= second_set && kind < second_set + 4)
        return static_cast<uint8_t>(slot_character[kind - second_set] + second_set);
    return kind;
}

// CRUNDLE LIFE: a panel other than the starting player's shows nothing: the
// picture's cells and the four score cells get the blank tile, attribute 0.
void blank_gauge_picture(uint16_t picture_word)
{
    // The word packs the panel in bits 8-14 and the picture in the low byte; bit 15 is dropped
    // here.
    const uint8_t panel = (picture_word >> 8) & 0x7F;
    const int8_t column_offset = static_cast<int8_t>(table_element(gauge_player_columns, panel, 2)[0]);
    uint16_t block = table_word(gauge_pictures, picture_word & 0x7F);
    // A picture's blocks lie in its bank: at most one per 6 bytes up to its end.
    LoopGuard guard = loop_guard("edition_draw_gauge_picture", (0x8000u - (block & 0x1FFFu)) / 6u + 1u);
    for (;;) {
        guard_pass(guard);
        // A block starts with the word of its first tile cell, then a byte for columns and one for
        // rows. The panel's column offset is signed, so it can move the picture left as well as
        // right.
        uint16_t row_start = static_cast<uint16_t>(data_word_at(block) + column_offset);
        const uint8_t columns_across = rom_byte_at(static_cast<uint16_t>(block + 2));
        const uint8_t rows = rom_byte_at(static_cast<uint16_t>(block + 3));
        for (uint8_t row = 0; row < rows; ++row) {
            for (uint8_t across = 0; across < columns_across; ++across)
                set_tile_cell(static_cast<uint16_t>(row_start + across), blank_tile, 0);
            row_start = static_cast<uint16_t>(row_start + row_cells);
        }
        // Five header bytes and one byte per cell come before the end byte. For 3 columns by 2
        // rows it lies at block + 11; zero there means another block follows at block + 12,
        // anything else ends the picture.
        const uint16_t end = static_cast<uint16_t>(block + 5 + columns_across * rows);
        if (rom_byte_at(end) != 0) break;
        block = static_cast<uint16_t>(end + 1);
    }
    const uint16_t record = table_word(gauge_player_records, panel);
    const uint16_t score_cell = data_word_at(static_cast<uint16_t>(record + score_cell_field));
    for (uint16_t n = 0; n < score_cells; ++n) set_tile_cell(static_cast<uint16_t>(score_cell + n), blank_tile, 0);
}

// A tile takes 128 bytes, so the piece runs from byte 88 to the tile's last byte, 127. tile is 0
// or 1, the slot's first tile or the one after it.
uint8_t* tile_piece(int32_t slot, int32_t tile)
{
    return sprites_region + (recolour_tiles[slot] + tile) * 128u + recolour_piece_offset;
}

}  // namespace

bool any_slot_remapped()
{
    for (int32_t n = 0; n < 4; ++n)
        if (slot_character[n] != n) return true;
    return false;
}

// The kind is lent for this one call and then written back whatever the routine left in the byte.
// Outside game mode 2, or when animation_kind lends nothing, the call goes straight through.
uint16_t edition_step_object_animation(uint16_t object, uint16_t block)
{
    if (!any_slot_remapped() || ram_byte(ram::game_mode) != 2) return game_routines.step_object_animation(object, block);
    const uint8_t kind = kind_of(object);
    const uint8_t lent = animation_kind(object, kind);
    if (lent == kind) return game_routines.step_object_animation(object, block);
    kind_of(object) = lent;
    const uint16_t result = game_routines.step_object_animation(object, block);
    kind_of(object) = kind;
    return result;
}

void swap_in_character_kinds(bool marks[4])
{
    for (int32_t n = 0; n < 4; ++n) {
        // Each mark is cleared before the early exits, so the caller may pass an uninitialised
        // array and the restore still touches only lent slots.
        marks[n] = false;
        const int32_t character = slot_character[n];
        if (character == n) continue;
        uint8_t& kind = kind_of(player_object(static_cast<uint16_t>(n)));
        // Only an object that still carries its slot number, in a slot whose status record is set
        // up, is given the character's kind; any other kind is left to the game.
        if (kind != n || !slot_set_up(n)) continue;
        kind = static_cast<uint8_t>(character);
        marks[n] = true;
    }
}

void restore_character_kinds(const bool marks[4])
{
    for (int32_t n = 0; n < 4; ++n) {
        if (!marks[n]) continue;
        uint8_t& kind = kind_of(player_object(static_cast<uint16_t>(n)));
        // A kind the routine changed during the call is kept. The comparison uses slot_character
        // again, so the mapping must not change between swap and restore.
        if (kind == slot_character[n]) kind = static_cast<uint8_t>(n);
    }
}

// With slot 0 playing character 2, a byte 0x25 names owner 2 and becomes 0x05; the other bits
// stay. The slot's own character is tested first, so when two slots play the same character the
// writing slot wins over its partner.
uint8_t remap_owner_bits(int32_t slot, uint8_t value)
{
    const int32_t owner = (value >> 4) & 3;
    const auto with_owner = [value](int32_t bits) {
        return static_cast<uint8_t>((value & ~owner_bits) | (bits << 4));
    };
    if (owner == slot_character[slot]) return with_owner(slot);
    const uint16_t player = player_object(static_cast<uint16_t>(slot));
    if (!(field_byte(player, player_field::link_state) & linked_bit)) return value;
    // A linked player may have written its partner's number instead. If the partner is slot 1
    // playing 3, owner 3 is turned into 1. An owner that matches neither is returned unchanged.
    const uint16_t partner = field_word(player, player_field::partner);
    for (int32_t m = 0; m < 4; ++m)
        if (partner == player_object(static_cast<uint16_t>(m)) && slot_character[m] == owner) return with_owner(m);
    return value;
}

void edition_update_player_slots()
{
    if (!any_slot_remapped()) {
        game_routines.update_player_slots();
        return;
    }
    for (int32_t n = 0; n < 4; ++n) {
        uint8_t& hit = field_byte(player_object(static_cast<uint16_t>(n)), object::hit_received);
        // Runs for all four slots before any kind is lent: a hit byte of 0x80 plus the slot's
        // character is dropped, so slot 0 playing 2 loses 0x82.
        if (hit == 0x80 + slot_character[n]) hit = 0;
    }
    bool marks[4];
    swap_in_character_kinds(marks);
    uint8_t shadows[object_slots::player_slot_records];
    // The shadow bytes are noted before the call, because only those the routine changed can hold
    // character numbers; the rest already name slots and would be turned wrongly by a second pass.
    for (uint16_t i = 0; i < object_slots::player_slot_records; ++i)
        shadows[i] = field_byte(object_at_slot(i), object::shadow);
    game_routines.update_player_slots();
    restore_character_kinds(marks);
    for (uint16_t i = 0; i < object_slots::player_slot_records; ++i) {
        uint8_t& shadow = field_byte(object_at_slot(i), object::shadow);
        // Halving the record index gives the slot for player and companion alike.
        if (shadow != shadows[i]) shadow = remap_owner_bits(i / 2, shadow);
    }
}

// Lends the same kinds as edition_update_player_slots, but without its pass over the hit and
// shadow bytes.
void edition_update_player_companions()
{
    if (!any_slot_remapped()) {
        game_routines.update_player_companions();
        return;
    }
    bool marks[4];
    swap_in_character_kinds(marks);
    game_routines.update_player_companions();
    restore_character_kinds(marks);
}

// Works the other way round from the lending hooks: a player object whose kind is 0-3 but not its
// slot number gets the slot number for the call, so the palette is asked for by slot. This matters
// while a character's kind is lent, and that kind is put back afterwards.
uint16_t edition_player_palette_effect(uint16_t player)
{
    for (uint16_t n = 0; n < 4; ++n) {
        if (player != player_object(n)) continue;
        const uint8_t kind = kind_of(player);
        if (kind > 3 || kind == n) break;
        kind_of(player) = static_cast<uint8_t>(n);
        const uint16_t result = game_routines.request_player_palette(player);
        kind_of(player) = kind;
        return result;
    }
    return game_routines.request_player_palette(player);
}

// When the entry's slot plays another character, a name still equal to the slot's three default
// letters is replaced by the character's. A name the player changed is kept.
void edition_insert_ranking_entry(uint16_t argument)
{
    uint8_t& entry_slot = ram_byte(static_cast<uint16_t>(ram::ranking_entry + ranking_slot));
    const uint8_t slot = entry_slot;
    if (slot < 4 && slot_character[slot] != slot) {
        const int32_t character = slot_character[slot];
        const uint16_t own = static_cast<uint16_t>(player_descriptor_address(slot) + player_descriptor::name);
        const uint16_t chosen = static_cast<uint16_t>(player_descriptor_address(character) + player_descriptor::name);
        bool defaults = true;
        for (uint16_t i = 0; i < 3; ++i)
            defaults = defaults &&
                       ram_byte(static_cast<uint16_t>(ram::ranking_entry + i)) == rom_byte_at(static_cast<uint16_t>(own + i));
        if (defaults)
            for (uint16_t i = 0; i < 3; ++i)
                ram_byte(static_cast<uint16_t>(ram::ranking_entry + i)) = rom_byte_at(static_cast<uint16_t>(chosen + i));
        // Unlike the lent kinds, this stays changed: the ranking entry is filed under the
        // character, not the slot.
        entry_slot = static_cast<uint8_t>(character);
    }
    game_routines.insert_ranking_entry(argument);
}

void edition_draw_name_entry_picture(uint16_t picture_word)
{
    const uint8_t panel = (picture_word >> 8) & 0x7F;
    const uint8_t picture = picture_word & 0xFF;
    // Only the panel's own picture is exchanged: for panel 1 that is 5, and with character 3 it
    // becomes 7. The high byte passes through with bit 15 intact.
    if (panel < 4 && picture == panel + name_entry_picture)
        picture_word = static_cast<uint16_t>((picture_word & 0xFF00) | (slot_character[panel] + name_entry_picture));
    game_routines.draw_name_entry_picture(picture_word);
}

void edition_draw_gauge_picture(uint16_t picture_word)
{
    if (arcade_start) {
        game_routines.draw_gauge_picture(picture_word);
        return;
    }
    const uint8_t panel = (picture_word >> 8) & 0x7F;
    if (edition.edition_mode == mode_crundle_life && panel < 4) {
        const int32_t starter = edition.starting_player;
        // A starter without a slot gives -1, which no panel equals, so all four panels are
        // blanked.
        const int32_t starting_slot = starter >= 0 && starter < 4 ? controller_slot[starter] : -1;
        if (panel != starting_slot) {
            blank_gauge_picture(picture_word);
            return;
        }
    }
    uint8_t picture = picture_word & 0xFF;
    if (picture == dead_picture) picture = dead_picture_shown;
    // Panel 0 asking for its portrait, 6, while playing 2 gets 8. Pictures that are not the
    // panel's own portrait pass through.
    if (panel < 4 && picture == panel + portrait_picture)
        picture = static_cast<uint8_t>(slot_character[panel] + portrait_picture);
    game_routines.draw_gauge_picture(static_cast<uint16_t>((picture_word & 0xFF00) | picture));
}

void update_character_colours()
{
    if (!sprites_region) return;
    // The pieces are copied before the first recolouring and never again. Every recolour reads
    // this copy, so the changes do not pile up from one character to the next.
    if (!character_colours.saved) {
        for (int32_t n = 0; n < 4; ++n)
            for (int32_t tile = 0; tile < 2; ++tile)
                std::memcpy(&character_colours.saved_tile_rows[(2 * n + tile) * recolour_piece_size], tile_piece(n, tile),
                            recolour_piece_size);
        character_colours.saved = 1;
    }
    const bool playing = ram_byte(ram::game_mode) == 2 && !arcade_start;
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t source = playing ? slot_character[n] : n;
        const int32_t wanted = source == n ? 0 : source + 1;
        // The mark tells what the tiles show now, so the bytes are rewritten only when the wanted
        // character changes. When play ends, the wanted mark is 0 and the slot's own graphics
        // return.
        if (character_colours.recolour_marks[n] != wanted) recolour_character_graphics(n, source);
    }
}

// Each byte holds two 4-bit pixels, exchanged separately. For slot 0 showing character 1, colour 4
// becomes 9, so 0x41 turns into 0x91 and 0x44 into 0x99. With source equal to slot both colours
// are the same and the saved bytes are simply put back.
void recolour_character_graphics(int32_t slot, int32_t source)
{
    const uint8_t from = slot_colour_index[source];
    const uint8_t to = slot_colour_index[slot];
    for (int32_t tile = 0; tile < 2; ++tile) {
        const uint8_t* saved = &character_colours.saved_tile_rows[(2 * source + tile) * recolour_piece_size];
        uint8_t* piece = tile_piece(slot, tile);
        for (int32_t i = 0; i < recolour_piece_size; ++i) {
            uint8_t high = saved[i] >> 4;
            uint8_t low = saved[i] & 15;
            if (high == from) high = to;
            if (low == from) low = to;
            piece[i] = static_cast<uint8_t>(high << 4 | low);
        }
    }
    character_colours.recolour_marks[slot] = source == slot ? 0 : source + 1;
}
