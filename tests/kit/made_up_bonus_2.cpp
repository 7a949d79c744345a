#include "tests/kit/made_up_bonus_2.h"

using namespace made_up_bonus_2;

namespace {

constexpr uint8_t bonus_bank = 0x10;
constexpr uint8_t cutscene_bank = 0x12;
constexpr uint16_t own_room = 0xB000;

DataBytes signed_bytes(std::initializer_list<int> values)
{
    DataBytes bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// The reactions' tables, indexed by half the reaction timer (0-7): a shake
// of 2 pixels to each side, a squash flattening the figure to two thirds
// of its height and back, and per character a wobble of its level object
// out to 4 pixels right and back. The side objects stand 24 to the right of
// the level objects.
void add_reactions(std::vector<DataRecord>& records)
{
    records.push_back({"bonus_2_side_object_x_offsets", at_table("bonus_2_side_object_x_offsets"),
                       {bytes_piece(DataBytes(4, side_object_dx))}});
    records.push_back({"bonus_2_shake_x_offsets", at_table("bonus_2_shake_x_offsets"),
                       {bytes_piece(signed_bytes({0, -2, 2, -2, 2, -2, 2, -2}))}});
    records.push_back({"bonus_2_squash_zooms_x", at_table("bonus_2_squash_zooms_x"),
                       {bytes_piece({64, 60, 56, 52, 48, 52, 56, 60})}});
    records.push_back({"bonus_2_squash_zooms_y", at_table("bonus_2_squash_zooms_y"),
                       {bytes_piece({64, 72, 80, 88, 96, 88, 80, 72})}});
}

// The wobble's moves (8 per character, from 0x7D5D), the figures' x (four
// words from 0x7D7D) and the level objects' offsets by the figures' kind
// (two bytes per kind from 0x7D71: kinds 10-13 take 0x7D85-0x7D8C) overlap:
// the offsets' table starts inside the moves, and its entries 0-9 are the
// last moves and the figures' x. One image holds all three; each level
// object stands 18 to the right of its figure at the same height.
void add_level_image(std::vector<DataRecord>& records)
{
    DataRecord image{"bonus_2_level_image", at_table("bonus_2_level_object_x_moves"), {}};
    for (int n = 0; n < 4; ++n) image.pieces.push_back(bytes_piece(signed_bytes({0, 1, 2, 4, 4, 2, 1, 0})));
    for (int n = 0; n < 4; ++n) image.pieces.push_back(word_piece(figure_x(n)));
    for (int kind = 10; kind < 14; ++kind) image.pieces.push_back(bytes_piece({level_object_dx, 0}));
    records.push_back(image);
}

// The intro's object: entry 0x1B of bonus stage 1's placements (bank 0x10,
// 0x7C00 + 2 x 0x1B) names a placement in the stage's own room.
void add_intro_object(std::vector<DataRecord>& records)
{
    records.push_back({"bonus_2_intro_placement_entry", at_banked(bonus_bank, 0x7C36), {pointer_to("bonus_2_intro_placement")}});
    DataPiece placement = word_piece(intro_object);
    placement.bytes.insert(placement.bytes.end(), {intro_object_kind, 1, 0, 160, 0, 96});
    records.push_back({"bonus_2_intro_placement", at_fixed(own_room), {placement}});
}

// The cutscene (bank 0x12): placement 19 puts the actor, which the scroll
// lifts, into the first child record at x 160; entry 1 of the absent
// players' blanks names the panel record in the stage's own room.
void add_cutscene(std::vector<DataRecord>& records)
{
    records.push_back({"bonus_2_cutscene_placement", at_banked(cutscene_bank, 0x77BA + 8 * 19),
                       {word_piece(cutscene_actor), bytes_piece({cutscene_actor_kind, 2}), words_piece({160, 0})}});
    records.push_back({"bonus_2_absent_blank_entry", at_banked(cutscene_bank, 0x797C), {pointer_to("bonus_2_absent_blank")}});
    DataRecord blank{"bonus_2_absent_blank", at_fixed(own_room + 0x10), {bytes_piece({blank_width, blank_height, blank_tile, 0})}};
    for (int n = 0; n < 4; ++n) blank.pieces.push_back(word_piece(static_cast<uint16_t>(0x2000 + 64 * blank_row + blank_column(n))));
    records.push_back(blank);
}

}  // namespace

void add_made_up_bonus_2(std::vector<DataRecord>& records)
{
    // Game step 12's scene (step_scenes, one byte per game step from 0xE88D).
    records.push_back({"bonus_2_step_scene", at_fixed(0xE88D + 12), {bytes_piece({scene})}});
    add_reactions(records);
    add_level_image(records);
    add_intro_object(records);
    add_cutscene(records);
}
