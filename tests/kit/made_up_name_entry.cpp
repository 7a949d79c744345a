#include "tests/kit/made_up_name_entry.h"

#include <string>

#include "game/core/ram_map.h"
#include "game/objects/player_status.h"

using namespace made_up_name_entry;

namespace {

constexpr uint8_t bank = 0x11;

uint16_t score_word(int n)
{
    return static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * n + status_record::score);
}

uint16_t input_byte(int n, int offset)
{
    return static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * n + offset);
}

// Picture k's one block: its first cell on the fixed layer, its size, its
// attribute 0 and every cell the tile 0x40 + k (a box spelling the code's
// bits), then the end mark.
DataPiece picture_block(int k, uint16_t cell, uint8_t columns, uint8_t rows)
{
    DataPiece block = word_piece(cell);
    block.bytes.insert(block.bytes.end(), {columns, rows, 0});
    block.bytes.insert(block.bytes.end(), size_t(columns) * rows, static_cast<uint8_t>(0x40 + k));
    block.bytes.push_back(0xFF);
    return block;
}

}  // namespace

// The records at the places the screen's code reads them, one after the
// other from 0x7516 as the game keeps them:
// - the score words of players 0-3 (for the order of the players), the
//   place suffixes "ST", "ND", "RD", then "TH";
// - the player records (0x753A + 25 n): sprite entries, input bytes,
//   initials (the screen's own bytes 0x3852 + 3 n), score, repeat timer,
//   rank and score displays, attribute base n (the initials drawn in
//   sprite colour 10 + n, as the player's rank and score);
// - the cursor zooms, then the pictures on the fixed layer (whose shown
//   columns are 12-51): picture p (0-3), drawn on panel 0, a label of
//   2 x 1 cells at row 3 above player p's initials (column 15 + 9 p);
//   picture 4 + c, drawn on player p's panel for his character c, a
//   portrait of 4 x 4 cells from row 5 of the panel's column. Panel n's
//   columns lie 9 n cells to the right, with no attribute bits of their
//   own.
void add_name_entry_records(std::vector<DataRecord>& records)
{
    DataRecord scores{"name_entry_score_words", at_banked(bank, 0x7516), {}};
    for (int n = 0; n < 4; ++n) scores.pieces.push_back(word_piece(score_word(n)));
    records.push_back(scores);
    std::string suffixes = "STNDRD";
    for (int place = 3; place < 10; ++place) suffixes += "TH";
    records.push_back({"name_entry_place_suffixes", at_banked(bank, 0x751E), {text_piece(suffixes)}});

    DataRecord table{"name_entry_player_records", at_table("name_entry_player_records"), {}};
    DataRecord players{"name_entry_players", at_banked(bank, 0x753A), {}};
    for (int n = 0; n < 4; ++n) {
        table.pieces.push_back(pointer_to("name_entry_players", 25 * n));
        players.pieces.push_back(words_piece(
            {sprite_entries(n), 0, input_byte(n, 2),
             static_cast<uint16_t>(board_address::name_entry_initials + 3 * n), score_word(n), input_byte(n, 3), 0,
             repeat_timer(n), rank_x(n), rank_y, score_x(n), score_y}));
        players.pieces.push_back(bytes_piece({static_cast<uint8_t>(n)}));
    }
    records.push_back(table);
    records.push_back(players);

    DataRecord zooms{"name_entry_cursor_zooms", at_table("name_entry_cursor_zooms"), {}};
    for (int i = 0; i < 16; ++i) zooms.pieces.push_back(bytes_piece({cursor_zoom(i)}));
    records.push_back(zooms);

    DataRecord pictures{"name_entry_pictures", at_table("name_entry_pictures"), {}};
    DataRecord blocks{"name_entry_picture_blocks", at_banked(bank, 0x75BE), {}};
    int32_t at = 0;
    for (int k = 0; k < 8; ++k) {
        const uint16_t cell = k < 4 ? static_cast<uint16_t>(0x2000 + 64 * 3 + 15 + 9 * k) : static_cast<uint16_t>(0x2000 + 64 * 5 + 15);
        const DataPiece block = k < 4 ? picture_block(k, cell, 2, 1) : picture_block(k, cell, 4, 4);
        pictures.pieces.push_back(pointer_to("name_entry_picture_blocks", at));
        at += static_cast<int32_t>(block.bytes.size());
        blocks.pieces.push_back(block);
    }
    records.push_back(pictures);
    records.push_back(blocks);

    DataRecord columns{"name_entry_columns", at_table("name_entry_columns"), {}};
    for (int n = 0; n < 4; ++n) columns.pieces.push_back(bytes_piece({0, static_cast<uint8_t>(9 * n)}));
    records.push_back(columns);
}
